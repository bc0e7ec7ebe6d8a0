// The caption output object's loading: the folder lock, the pictures and
// records of a caption, the worker-thread load and the clearing.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/Clock.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "system/base/VyrEventKind.h"
#include "system/base/VyrFiles.h"
#include "system/output/OutputCapto.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/output/Lumora3DErrorText.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/pictures/KwImgFillter.h"

using namespace ovrin::plumo;

namespace {

// Numbers the objects for their log names. It is atomic because objects may be constructed on
// several threads, and it counts up only, so a number is not used twice.
std::atomic<int> s_nCaptoInstances{0};

// Opens the lock file whether or not it exists and leaves its content alone. The exclusive share
// mode is what makes it a lock: while one holder has it open, another open fails.
constexpr UINT kLockFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive | CFile::modeWrite;
constexpr DWORD kLockWait = 500;
// In milliseconds, like kLockWait: a busy lock is tried every half second for about a minute.
constexpr uint64_t kLockPatience = 60 * 1000;
constexpr int kCutIn = 1;
constexpr int kSlideKind = 6;

} // namespace

// The running number in the log name tells the log lines of several caption objects apart. The
// timer and the layer object start with this object's log settings, and SetLog keeps them equal
// later.
COutputCapto::COutputCapto() : CLogWrite(u"COutputCapto", kLogCaptionObject)
{
    CString strName;
    strName.Format(u"COutputCapto(%d)", ++s_nCaptoInstances);
    SetLogName(strName.GetString());
    m_timer.SetLog(GetLogLevel(), GetLogFlash());
    m_layer.SetLog(GetLogLevel(), GetLogFlash());
}

// The worker uses this object until its last line, and destroying a std::thread that is still
// joinable ends the program. The join waits for a running load to end and does not cancel it.
COutputCapto::~COutputCapto()
{
    JoinWorker();
}

void COutputCapto::SetLog(LogLevel nLevel, bool bFlush)
{
    CLogWrite::SetLog(nLevel, bFlush);
    m_timer.SetLog(nLevel, bFlush);
    m_layer.SetLog(nLevel, bFlush);
}

// Splits a caption path into folder and bare name, dropping the extension. The loaders join
// folder, name and suffix with nothing between them, so the folder has to keep its closing
// separator. A null path counts as empty.
void COutputCapto::SplitPath(const char16_t* pszPath, CString& strFolder, CString& strName)
{
    CString strDrive, strDir;
    kw::SplitPath(CString(pszPath ? pszPath : u""), &strDrive, &strDir, &strName, nullptr);
    strFolder = strDrive + strDir;
}

// Lets a 3D caption be loaded as a picture caption where there is no 3D support: Load changes the
// type to Image right after this call.
void COutputCapto::Convert3Dto2DCapto(VYR_EVENT_INFO* pEvent)
{
    if (pEvent == nullptr) return;
    std::memset(pEvent->FileName, 0, sizeof(pEvent->FileName));
    // Copies the eight characters without a terminator. The memset before it supplies that, so the
    // two lines belong together.
    std::memcpy(pEvent->FileName, "a000.tga", 8);
    pEvent->TakeCount = 0;
    pEvent->OutTakeCount = 0;
}

// ---- The folder lock ----------------------------------------------------

bool COutputCapto::LockDB(CFile* pFile, const char16_t* pszFolder, const char16_t* pszName)
{
    AddFuncLogFormat(u"LockDB(%s,%s)", pszFolder, pszName);
    CString strPath;
    strPath.Format(u"%s%s%s", pszFolder, pszName, u".iolock");
    const uint64_t nStart = GetTickCount64();
    bool bFailed = false;
    // Leaves the loop with the lock, or without it on an error not worth a retry, on a cancel, or
    // when the patience has run out. The limits are looked at after a failed open, so at least one
    // attempt is made.
    for (;;) {
        CFileException ex;
        if (pFile->Open(strPath.GetString(), kLockFlags, &ex)) {
            // The writer deletes the name while it still holds the file: a
            // file opened in between is no lock, and is opened again.
            if (!pFile->IsNamedByPath()) {
                // Closes the nameless file and tries again at once, without the wait, because the
                // name is free at this moment.
                pFile->Abort();
                continue;
            }
            if (bFailed) AddLogInfoFormat(0, u"LockDB Success ( %s )", strPath);
            return true;
        }
        const CString strMessage = CVyrFiles::GetExceptionMessage(&ex);
        // Logged at the first failure alone. Otherwise a busy lock would add a line every half
        // second.
        if (!bFailed) AddLogWarningFormat(0, u"LockDB Error! ( %s )=%d:%s", strPath, ex.m_cause, strMessage);
        bFailed = true;
        if (!CVyrFiles::FileRetryCheck(ex.m_cause)) {
            AddLogWarningFormat(0, u"LockDB Error! ( %s )=%d:%s", strPath, ex.m_cause, strMessage);
            return false;
        }
        // Looked at in every round, so that a cancel does not have to sit out the whole minute.
        if (m_bCancel) return false;
        Sleep(kLockWait);
        if (GetTickCount64() - nStart >= kLockPatience) return false;
    }
}

void COutputCapto::UnlockDB(CFile* pFile)
{
    // Kept in a local because the path is still needed for the log line after the file has been
    // closed.
    const CString strPath = pFile->GetFilePath();
    // The name goes while the file is still held, so that a writer waiting
    // for the lock never gets a file whose name is then deleted under it.
    if (!strPath.IsEmpty() && pFile->m_hFile != CFile::hFileNull && !pFile->GetLocalPath().empty() &&
        pFile->IsNamedByPath()) {
        // The error code form does not throw, and a failed delete is let pass: a lock file left
        // behind is simply opened by the next LockDB, which does not need it to be new.
        std::error_code ec;
        std::filesystem::remove(pFile->GetLocalPath(), ec);
    }
    pFile->Abort();
    AddFuncLogFormat(u"UnlockDB(%s)", strPath);
}

// ---- Pictures and records ----------------------------------------------

int64_t COutputCapto::LoadImageFile(const char16_t* pszPath, CKWFrameBuffer* pOut)
{
    AddFuncLogFormat(u"LoadImageFile(%s)", pszPath);
    int64_t nResult = SUCCESS;
    // A picture that does not load at first is handled by cause. A missing file is reported at
    // once, while one that exists may still be in the middle of being written and is tried again.
    if (CImgFile::LoadImg(pszPath, pOut, nullptr) != 0) {
        if (!CVyrFiles::FileStat(pszPath)) {
            nResult = ERROR_OUTCTRL_FILE_NOT_FOUND;
        } else {
            nResult = ERROR_OUTCTRL_FILE_LOAD_ERROR;
            // Starts at 1 because the first attempt has been made: a retry count of 3 means two
            // more. The cancel flag ends the loop early.
            for (DWORD i = 1; i < CVyrFiles::GetRetryCount() && !m_bCancel; ++i) {
                AddLogWarningFormat(0, u"LoadImageFile(%s) = retry", pszPath);
                Sleep(CVyrFiles::GetRetryWait());
                if (CImgFile::LoadImg(pszPath, pOut, nullptr) == 0) {
                    nResult = SUCCESS;
                    break;
                }
            }
        }
    }
    // A cancel wins over a picture that did load, so the caller stops instead of building a scene
    // nobody waits for. The filter below runs on a loaded picture alone.
    if (m_bCancel) nResult = ERROR_OUTCTRL_CANCEL;
    if (nResult == SUCCESS) CKwImgFillter::Key0Clear(pOut);
    return AddReturnLogFormat(nResult, u"LoadImageFile(%s)", pszPath);
}

// With equal formats the file is read straight into the out buffer. Otherwise it goes through a
// temporary, and ResizeImage places it in the output's frame.
int64_t COutputCapto::LoadResizeImageFile(const char16_t* pszPath, CKWFrameBuffer* pOut)
{
    if (m_nOutputFormat == CaptionFormat()) return LoadImageFile(pszPath, pOut);
    CKWFrameBuffer fbSource;
    const int64_t nResult = LoadImageFile(pszPath, &fbSource);
    if (nResult != SUCCESS) return nResult;
    return ResizeImage(&fbSource, pOut);
}

// The suffix depends on the caption's own format, not on the output's. The file read is thus the
// one the caption was made with, and the conversion follows the load.
int64_t COutputCapto::LoadCaptoImage(CKWFrameBuffer* pOut)
{
    CString strPath;
    strPath.Format(u"%s%s%s", m_strFolder.GetString(), m_strName.GetString(), VyrStillImageSuffix(CaptionFormat()));
    return LoadResizeImageFile(strPath.GetString(), pOut);
}

int64_t COutputCapto::LoadAnimeImage(CKWFrameBuffer* pOut)
{
    CString strPath;
    strPath.Format(u"%s%s%s", m_strFolder.GetString(), m_strName.GetString(), u"-Anime.tga");
    return LoadResizeImageFile(strPath.GetString(), pOut);
}

// Reads a slide table and makes its records ready for the output. nCount goes in as the table's
// capacity and comes back as the number of records read, so pRecords has to hold kRecordsMax of
// them.
int64_t COutputCapto::LoadSlideInfo(const char16_t* pszPath, VYR_SLIDE_INFO* pRecords, int& nCount)
{
    nCount = kRecordsMax;
    if (!CVyrFiles::LoadSlideInfo(pszPath, pRecords, nCount)) {
        nCount = 0;
        return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    }
    // A slide effect needs at least one slide, so an empty table is an error here. LoadAnimeInfo,
    // by contrast, lets a count of 0 pass.
    if (nCount <= 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    // The reader keeps to the table; a count past it is not trusted.
    if (nCount > kRecordsMax) nCount = kRecordsMax;
    for (int i = 0; i < nCount; ++i) {
        // The order matters: the second call divides a pixel length by the slide's width or
        // height, so both must already be in output pixels.
        ResizeSlideInfo(&pRecords[i], CaptionFormat(), m_nOutputFormat);
        OptimizeSlideInfo(&pRecords[i]);
    }
    return m_bCancel ? ERROR_OUTCTRL_CANCEL : SUCCESS;
}

// Loads the entry and exit tables from two files of fixed name in the caption's folder, and just
// for effects of type 6. It relies on CorrectEffectInfo having run, which takes type 6 from
// captions that cannot slide. With neither effect a slide it succeeds and reads nothing.
int64_t COutputCapto::LoadSlideInfo()
{
    int64_t nResult = SUCCESS;
    CString strPath;
    if (m_event.InEffect.Type == kSlideKind) {
        strPath.Format(u"%s%s%s", m_strFolder.GetString(), u"CptEvIn", u".SLD");
        nResult = LoadSlideInfo(strPath.GetString(), m_inSlides, m_nInSlides);
        if (nResult != SUCCESS) return nResult;
    }
    if (m_event.OutEffect.Type == kSlideKind) {
        strPath.Format(u"%s%s%s", m_strFolder.GetString(), u"CptEvOut", u".SLD");
        nResult = LoadSlideInfo(strPath.GetString(), m_outSlides, m_nOutSlides);
    }
    return nResult;
}

int64_t COutputCapto::LoadScrollInfo(const char16_t* pszPath, VYR_SCROLL_INFO* pRecord)
{
    if (!CVyrFiles::LoadScrollInfo(pszPath, pRecord)) return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    // A roll without a forward step would never end. The value is tested as it stands in the file,
    // before any scaling.
    if (pRecord->RollStep <= 0) return ERROR_OUTCTRL_INVALID_VALUE;
    if (m_nOutputFormat != CaptionFormat()) AdaptScrollInfo(pRecord);
    return m_bCancel ? ERROR_OUTCTRL_CANCEL : SUCCESS;
}

int64_t COutputCapto::LoadZoomInfo(const char16_t* pszPath, VYR_ZOOM_INFO* pRecord)
{
    if (!CVyrFiles::LoadZoomInfo(pszPath, pRecord)) return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    if (pRecord->ZoomSpeed <= 0) return ERROR_OUTCTRL_INVALID_VALUE;
    // Called for equal formats too, because it also adapts the timing and clips the rectangles. A
    // rectangle that lies outside the output makes the whole caption fail.
    if (AdaptZoomInfo(pRecord) != SUCCESS) return ERROR_OUTCTRL_INVALID_VALUE;
    return m_bCancel ? ERROR_OUTCTRL_CANCEL : SUCCESS;
}

// As with the slides, nCount goes in as the capacity and comes back as the count. The records are
// adapted in place for the output.
int64_t COutputCapto::LoadAnimeInfo(const char16_t* pszPath, VYR_ANIME_INFO* pRecords, int& nCount)
{
    nCount = kRecordsMax;
    if (!CVyrFiles::LoadAnimeInfo(pszPath, pRecords, nCount)) {
        std::memset(pRecords, 0, 8);
        nCount = 0;
        return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    }
    // Keeps the loop below inside the table whatever count the file gives. A negative one becomes
    // 0.
    nCount = std::clamp(nCount, 0, kRecordsMax);
    for (int i = 0; i < nCount; ++i) OptimizeAnimeInfo(&pRecords[i], CaptionFormat(), m_nOutputFormat);
    return m_bCancel ? ERROR_OUTCTRL_CANCEL : SUCCESS;
}

int64_t COutputCapto::LoadMovieInfo(const char16_t* pszPath, VYR_MOVIE_INFO_W* pRecord)
{
    if (!CVyrFiles::LoadMovieInfo(pszPath, pRecord)) return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    // Ends the path by force before it is used as a string, in case the file filled the whole
    // field without a terminator.
    pRecord->MoviePath[260] = 0;
    if (!CVyrFiles::FileStat(pRecord->MoviePath)) return ERROR_OUTCTRL_FILE_NOT_FOUND;
    // The end mode has two legal values, 0 and 1, and a loop count cannot be negative. The test
    // comes after the file check, so a missing movie is reported as such, even if the record is
    // bad as well.
    if ((pRecord->MovieEndMode != 0 && pRecord->MovieEndMode != 1) || pRecord->MovieLoopCnt < 0)
        return ERROR_OUTCTRL_INVALID_VALUE;
    return m_bCancel ? ERROR_OUTCTRL_CANCEL : SUCCESS;
}

int64_t COutputCapto::LoadCompInfo(const char16_t* pszPath, VYR_COMP_INFO* pRecord)
{
    if (!CVyrFiles::LoadCompInfo(pszPath, pRecord)) return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    return m_bCancel ? ERROR_OUTCTRL_CANCEL : SUCCESS;
}

// ---- Loaders per type ---------------------------------------------------

int64_t COutputCapto::LoadImageCapto()
{
    // The slides are read once the picture has loaded, and the scene is made when both are there.
    // Without a slide effect m_nInSlides is still 0 from DataClear.
    int64_t nResult = LoadCaptoImage(&m_fbCapto);
    if (nResult == SUCCESS) nResult = LoadSlideInfo();
    if (nResult != SUCCESS) return nResult;
    return MakeImageScene(&m_event, true, &m_fbCapto, m_inSlides, m_nInSlides);
}

int64_t COutputCapto::StartMakeScene()
{
    // The old scene goes before the new one is begun. Without a common object there is nothing to
    // build in, and the method still succeeds, so a caption can be loaded without the 3D side.
    if (m_pCommon != nullptr) {
        m_pCommon->Remove3DScene();
        m_pCommon->SetSceneVersion(1);
        m_pCommon->SetMoniterMode(MoniterMode(0));
        m_pCommon->MakeNewScene();
    }
    return SUCCESS;
}

// Builds a scene from the caption buffer without reading a file. Load uses it after an error, when
// DataClear has just emptied that buffer. A buffer is created here if there is none.
int64_t COutputCapto::LoadBlankCapto()
{
    if (m_fbCapto.GetBufferByte() == nullptr) m_fbCapto.CreateFrameBuffer(m_nOutputWidth, m_nOutputHeight, 1);
    StartMakeScene();
    return EndMakeScene();
}

int64_t COutputCapto::LoadLayerCapto()
{
    // The caption's own picture has to be there first. The layer object loads its part after it,
    // and its result becomes the caption's.
    const int64_t nResult = LoadCaptoImage(&m_fbCapto);
    return nResult != SUCCESS ? nResult : m_layer.Load();
}

int64_t COutputCapto::LoadRcdCapto()
{
    return UNIMPLEMENTED;
}

// ---- Loading ------------------------------------------------------------

int64_t COutputCapto::Load(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath)
{
    // A part loader of a composite caption stays one through its load.
    const bool bTemp = m_bTemp;
    // Clears the old caption and with it m_bTemp, hence the copy. The object's own event and path
    // are emptied too, so pEvent and pszPath must not point into them.
    DataClear();
    m_bTemp = bTemp;
    if (pEvent != nullptr) m_event = *pEvent;
    m_strPath = pszPath ? pszPath : u"";
    SplitPath(m_strPath.GetString(), m_strFolder, m_strName);
    int64_t nResult = UNIMPLEMENTED;

    CFile lock;
    // The lock covers the files of this caption while they are read. Without it the load ends in
    // the same failure path as a bad file, down to the blank caption.
    if (!LockDB(&lock, m_strFolder.GetString(), m_strName.GetString())) {
        nResult = ERROR_OUTCTRL_FILE_USED;
    } else {
        // Type and effects are settled here, in this order. The type follows from the event, the
        // correction may then change both, and just afterwards is it known which loader applies.
        m_nCaptoType = static_cast<CaptoType>(GetCaptoType(&m_event));
        CorrectEffectInfo(m_nCaptoType, m_event);
        if (m_nCaptoType == CaptoType::Scene3D && !m_b3DSupport) {
            Convert3Dto2DCapto(&m_event);
            m_nCaptoType = CaptoType::Image;
        }
        // DataClear left this true. It is set again for a picture with a cut alone, the one
        // caption that has nothing to move.
        m_bStillCut = false;
        switch (m_nCaptoType) {
        case CaptoType::Image:
            nResult = LoadImageCapto();
            if (m_event.InEffect.Type == kCutIn) m_bStillCut = true;
            break;
        case CaptoType::Scroll: nResult = LoadScrollCapto(); break;
        case CaptoType::Zoom: nResult = LoadZoomCapto(); break;
        case CaptoType::Anime: nResult = LoadAnimeCapto(); break;
        case CaptoType::Movie: nResult = LoadMovieCapto(); break;
        case CaptoType::Scene3D: nResult = Load3DCapto(); break;
        case CaptoType::Layer: nResult = LoadLayerCapto(); break;
        case CaptoType::Rcd: nResult = LoadRcdCapto(); break;
        case CaptoType::Comp: nResult = LoadCompCapto(); break;
        default: nResult = UNIMPLEMENTED; break;
        }
        UnlockDB(&lock);
        // The sounds of the old caption are cleared unless the new event has AudioMode 2. Without
        // an event they are cleared as well.
        if ((pEvent == nullptr || pEvent->AudioMode != 2) && m_pSceneAudio != nullptr) m_pSceneAudio->ClearAll(0);
    }

    if (nResult != SUCCESS) {
        // Taken before DataClear, which resets the flag. Asked later, a cancelled load would look
        // like a failed one and get a blank caption.
        const bool bCancelled = m_bCancel;
        // A part loader shares the scene object with its caption, whose
        // other part may be stored already: it drops only its own scene.
        if (!bTemp) {
            SceneClear();
        } else if (m_pCommon != nullptr) {
            m_pCommon->Remove3DScene();
        }
        DataClear();
        m_bTemp = bTemp;
        // The blank caption's result replaces the error, so with m_bBlankOnError at 1 a failed
        // load can end as SUCCESS and be played as an empty picture.
        if (!bCancelled && m_bBlankOnError == 1) nResult = LoadBlankCapto();
    }
    // After a failure DataClear has set type Image and effect kCutIn, so this takes the lower
    // branch and the caption counts as one without motion.
    if (m_nCaptoType != CaptoType::Image || m_event.InEffect.Type != kCutIn) {
        m_bMotion = true;
        m_bChangeTransition = IsChangeTransitionEffect(&m_event.InEffect, true);
    } else {
        m_bMotion = false;
    }
    // Skipped for a part loader. This also runs after a failure, so that the next picture matches
    // the cleared data.
    if (!m_bTemp) MakeNextImage();
    if (nResult == SUCCESS && !m_bTemp) {
        // The layer object prepares its own scenes.
        if (m_nCaptoType != CaptoType::Layer) PrepareScene(true);
        m_bLoaded = true;
    }
    return nResult;
}

// Leaves the loaded scene paused in slot 0 with normal roll speed, ready to be played. The meshes
// are made before the slot is chosen and removed on request after it.
void COutputCapto::PrepareScene(bool bRemoveMesh)
{
    if (m_pMain != nullptr) m_pMain->ResetIDTexLoad();
    if (m_pSceneCtrl == nullptr) return;
    m_pSceneCtrl->AdjustLongrollSpeed(1.0f);
    m_pSceneCtrl->Pause3DMotion(-1);
    m_pSceneCtrl->MakeMesh3DScene();
    m_pSceneCtrl->SwapCurrentScene(0);
    if (bRemoveMesh) m_pSceneCtrl->RemoveMesh3DScene();
    // Stood by, the scene does not change until it is played: the renderer
    // need not draw it meanwhile. Playing it ends the mark.
    m_pSceneCtrl->SetStillPicture(1);
    m_bStillHeld = true;
}

// Loads on the caller's thread and returns when the caption is ready. LoadAsync runs the same Load
// on a worker.
int64_t COutputCapto::LoadSync(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath)
{
    AddFuncLogFormat(u"LoadSync(%p,%s)", pEvent, pszPath);
    return AddReturnLogFormat(Load(pEvent, pszPath), u"LoadSync(%p,%s)", pEvent, pszPath);
}

// Must not be called with m_loadLock held. The worker takes that lock to store its result, so the
// join would wait for ever. It does nothing when no worker was started or it has been joined.
void COutputCapto::JoinWorker()
{
    if (m_worker.joinable()) m_worker.join();
}

// Starts Load on a worker and returns. pStatus has to live until the load has ended, since the
// worker writes the outcome there. The result itself is fetched by GetAsyncReturnValue.
int64_t COutputCapto::LoadAsync(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath,
                                std::atomic<StandbyStatus>* pStatus)
{
    AddFuncLogFormat(u"LoadAsync(%p,%s,%p)", pEvent, pszPath, pStatus);
    {
        std::lock_guard lock(m_loadLock);
        // The pointer doubles as the mark of a running load. While it is set, a second load is
        // refused.
        if (m_pStandbyStatus != nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
        m_pStandbyStatus = pStatus;
        m_nAsyncResult = 0;
        // Reset before the worker exists. Done later, it could wipe out the signal of a very short
        // load, and whoever waits would hang.
        m_loadDone.ResetEvent();
    }
    // The earlier worker has ended (the pointer was clear); it is joined
    // before its handle is reused.
    JoinWorker();
    // Event and path are set on the caller's thread, so the object shows the new caption as soon
    // as this returns. The worker gets its own copies in m_asyncEvent and m_strAsyncPath.
    m_strPath = pszPath ? pszPath : u"";
    SplitPath(m_strPath.GetString(), m_strFolder, m_strName);
    if (pEvent != nullptr) m_event = *pEvent;
    m_asyncEvent = m_event;
    m_strAsyncPath = m_strPath;
    try {
        // Counts as running from now on under a test's virtual clock,
        // which must not step past a load that has not begun.
        m_worker = std::thread(KwClockThreadBody([this] { ThreadLoad(this); }));
    } catch (const std::system_error&) {
        {
            // No worker will end this load, so its marks are taken back here. Otherwise the next
            // LoadAsync would be refused.
            std::lock_guard lock(m_loadLock);
            m_pStandbyStatus = nullptr;
            m_nAsyncResult = 0;
        }
        // Releases those who wait in GetAsyncReturnValue or Cancel, as the worker would have done.
        m_loadDone.SetEvent();
        return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    return AddReturnLogFormat(SUCCESS, u"LoadAsync(%p,%s,%p)", pEvent, pszPath, pStatus);
}

int COutputCapto::ThreadLoad(void* pObject)
{
    KwNameThisThread("kw-capto-load");
    auto* pThis = static_cast<COutputCapto*>(pObject);
    // Its own copies: Load clears the object's event and path first.
    const VYR_EVENT_INFO event = pThis->m_asyncEvent;
    const CString strPath = pThis->m_strAsyncPath;
    const int64_t nResult = pThis->Load(&event, strPath.GetString());
    {
        // The result, the caller's status and the cleared pointer change together under the lock,
        // so ChangeStandbyStatus cannot write a status after the final one.
        std::lock_guard lock(pThis->m_loadLock);
        pThis->m_nAsyncResult = nResult;
        if (pThis->m_pStandbyStatus != nullptr) {
            const StandbyStatus nOld = pThis->m_pStandbyStatus->load();
            const StandbyStatus nNew = nResult != SUCCESS ? StandbyStatus::Error : StandbyStatus::Complete;
            pThis->m_pStandbyStatus->store(nNew);
            if (nNew == StandbyStatus::Error)
                pThis->AddLogErrorFormat(0, u"StandbyStatus %s -> %s", GetStandbyStatusText(nOld),
                                         GetStandbyStatusText(nNew));
            else
                pThis->AddLogInfoFormat(0, u"StandbyStatus %s -> %s", GetStandbyStatusText(nOld),
                                        GetStandbyStatusText(nNew));
        }
        // From here on the caller's status object is not touched again, and a new LoadAsync is let
        // in.
        pThis->m_pStandbyStatus = nullptr;
    }
    // Set after the lock has been released, so that a thread woken by it finds m_loadLock free and
    // the result in place.
    pThis->m_loadDone.SetEvent();
    return 0;
}

// Blocks until the load has ended and then gives its result. The join comes before the lock is
// taken, for the reason given at JoinWorker.
int64_t COutputCapto::GetAsyncReturnValue()
{
    m_loadDone.Wait(INFINITE);
    JoinWorker();
    std::lock_guard lock(m_loadLock);
    return m_nAsyncResult;
}

void COutputCapto::Cancel()
{
    AddFuncLog(u"Cancel()");
    // The loaders look at this flag between files and retries, so a load ends at its next check
    // and not at once. The wait below covers that time. On return no worker is using the object.
    m_bCancel = true;
    m_loadDone.Wait(INFINITE);
    JoinWorker();
    AddFuncEndLog(true, u"Cancel()=END");
}

// Lets a running load report a step to its caller. It does nothing without an object or once the
// load has ended, and an unchanged status is neither stored nor logged.
void COutputCapto::ChangeStandbyStatus(COutputCapto* pObject, StandbyStatus nStatus)
{
    if (pObject == nullptr) return;
    std::lock_guard lock(pObject->m_loadLock);
    if (pObject->m_pStandbyStatus == nullptr) return;
    const StandbyStatus nOld = pObject->m_pStandbyStatus->load();
    if (nOld == nStatus) return;
    pObject->m_pStandbyStatus->store(nStatus);
    pObject->AddLogInfoFormat(0, u"StandbyStatus %s -> %s", GetStandbyStatusText(nOld), GetStandbyStatusText(nStatus));
}

// ---- Picture areas and local copies -------------------------------------

namespace {

struct ClipArea {
    int x, y, w, h;
};

// The part of the w x h area at (x, y) inside the picture; empty sizes
// for none.
ClipArea Clip(const CKWFrameBuffer& fb, int x, int y, int w, int h)
{
    // The edges are computed in 64 bits, because x + w may pass the int range. An area at x -10
    // with w 100 becomes x 0 with w 90.
    const int64_t nWidth = fb.GetWidth(), nHeight = fb.GetHeight();
    int64_t x0 = x, y0 = y, x1 = int64_t{x} + w, y1 = int64_t{y} + h;
    x0 = std::max<int64_t>(x0, 0), y0 = std::max<int64_t>(y0, 0);
    x1 = std::min(x1, nWidth), y1 = std::min(y1, nHeight);
    // Catches an area beyond the picture as well as one whose width or height is 0 or negative.
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

// Whether a relative path has a ".." segment, by either separator.
bool LeadsUp(std::u16string_view path)
{
    size_t nStart = 0;
    // Runs one step past the last character, so that the end of the text closes a segment like a
    // separator does. This way "a\.." is found, while "a..b" is one ordinary segment and passes.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != u'\\' && path[i] != u'/') continue;
        if (path.substr(nStart, i - nStart) == u"..") return true;
        nStart = i + 1;
    }
    return false;
}

} // namespace

// Copies a part of the picture, 4 bytes a pixel, into rows that are w pixels wide. pOut needs room
// for w x h pixels. Where the area reaches past the picture, less is written and the rest of pOut
// keeps its content.
void COutputCapto::CopyFbArea(CKWFrameBuffer* pPicture, int x, int y, int w, int h, unsigned char* pOut)
{
    if (pPicture == nullptr || pOut == nullptr || pPicture->GetBufferDWord() == nullptr || w <= 0) return;
    const ClipArea a = Clip(*pPicture, x, y, w, h);
    if (a.w <= 0 || a.h <= 0) return;
    const size_t nWidth = pPicture->GetWidth();
    const DWORD* pSrc = pPicture->GetBufferDWord() + size_t(a.y) * nWidth + size_t(a.x);
    // Rows of the picture's width and of out's run on: one block.
    if (size_t(a.w) == nWidth && a.w == w) {
        std::memcpy(pOut, pSrc, size_t(a.w) * size_t(a.h) * 4);
        return;
    }
    // The rows lie a picture's width apart, which the hardware's prefetch
    // does not follow: the row after next is asked for while one is copied.
    const size_t nRow = size_t(a.w) * 4;
    for (int row = 0; row < a.h; ++row) {
        // The last two rows have no row after next inside the area, so nothing is asked for there.
        // The prefetch is a hint alone and changes no data.
        if (row + 2 < a.h) {
            const auto* pAhead = reinterpret_cast<const char*>(pSrc + size_t(row + 2) * nWidth);
            for (size_t off = 0; off < nRow; off += 64) __builtin_prefetch(pAhead + off);
        }
        std::memcpy(pOut + size_t(row) * size_t(w) * 4, pSrc + size_t(row) * nWidth, nRow);
    }
}

// Sets an area of the picture to zero after clipping it to the picture, so callers may pass an
// area that reaches past the edges.
void COutputCapto::ClearFbArea(CKWFrameBuffer* pPicture, int x, int y, int w, int h)
{
    if (pPicture == nullptr || pPicture->GetBufferDWord() == nullptr) return;
    const ClipArea a = Clip(*pPicture, x, y, w, h);
    if (a.w <= 0 || a.h <= 0) return;
    const size_t nWidth = pPicture->GetWidth();
    DWORD* pDst = pPicture->GetBufferDWord() + size_t(a.y) * nWidth + size_t(a.x);
    // Rows as wide as the picture follow one another without a gap, so a single memset covers
    // them.
    if (size_t(a.w) == nWidth) {
        std::memset(pDst, 0, size_t(a.w) * size_t(a.h) * 4);
        return;
    }
    for (int row = 0; row < a.h; ++row) std::memset(pDst + size_t(row) * nWidth, 0, size_t(a.w) * 4);
}

// Compares time and size and not the content, which spares reading a large movie. If either file
// has no status the answer is false, and CopyLocalTempAvi then copies.
bool COutputCapto::IsSameFile(const char16_t* pszA, const char16_t* pszB)
{
    CFileStatus a, b;
    if (!CFile::GetStatus(pszA, a) || !CFile::GetStatus(pszB, b)) return false;
    return a.m_mtime == b.m_mtime && a.m_size == b.m_size;
}

// Mirrors a movie file below the temporary folder and returns the copy's path in strLocal. The
// drive letter stays as a folder: D:\clips\a.avi becomes D\clips\a.avi there, so equal names on
// two drives do not meet.
bool COutputCapto::CopyLocalTempAvi(const char16_t* pszPath, CString& strLocal)
{
    CString strRest(pszPath ? pszPath : u"");
    strRest.Remove(u':');
    strRest.TrimLeft(u'\\');
    strLocal.Format(u"%s\\%s", m_strTempFolder.GetString(), strRest.GetString());
    // The rest is the scene's text: it may lead nowhere but below the
    // temporary folder.
    if (strRest.IsEmpty() || LeadsUp(strRest.GetString())) {
        AddLogWarningFormat(0, u"File Copy Error ( %s -> %s )", pszPath, strLocal);
        return false;
    }
    // Saves the copy when an earlier load has made it. Should the time not have been carried over,
    // the file is merely copied again.
    if (IsSameFile(pszPath, strLocal.GetString())) return true;
    AddLogInfoFormat(0, u"File Copy ( %s -> %s )", pszPath, strLocal);
    std::error_code ec;
    const std::filesystem::path local(kw::LocalPath(strLocal));
    // The result is not looked at here. Without its folder the copy fails too and takes the error
    // path below.
    std::filesystem::create_directories(local.parent_path(), ec);
    if (!std::filesystem::copy_file(kw::LocalPath(CString(pszPath)), local,
                                    std::filesystem::copy_options::overwrite_existing, ec)) {
        AddLogWarningFormat(0, u"File Copy Error ( %s -> %s )", pszPath, strLocal);
        return false;
    }
    // The copy carries the source's time, so the next load knows it equal.
    std::filesystem::last_write_time(local, std::filesystem::last_write_time(kw::LocalPath(CString(pszPath)), ec), ec);
    return true;
}

// ---- Clearing -----------------------------------------------------------

void COutputCapto::DataClear()
{
    m_bCancel = false;
    m_strPath.Empty();
    m_strFolder.Empty();
    m_strName.Empty();
    m_event = VYR_EVENT_INFO{};
    // The zeroed event would have effect 0. Type 1 makes it agree with m_bStillCut below and with
    // the test for motion in Load.
    m_event.InEffect.Type = kCutIn;
    m_nCaptoType = CaptoType::Image;
    std::memset(m_inSlides, 0, sizeof(m_inSlides));
    std::memset(m_outSlides, 0, sizeof(m_outSlides));
    m_nInSlides = m_nOutSlides = 0;
    m_timer.DataClear();
    m_layer.Clear();
    // The buffer is kept while its size fits the output, which saves an allocation per load. A
    // kept one still holds the old picture, hence the Clear that follows.
    if (m_fbCapto.GetBufferByte() == nullptr || m_fbCapto.GetWidth() != static_cast<DWORD>(m_nOutputWidth) ||
        m_fbCapto.GetHeight() != static_cast<DWORD>(m_nOutputHeight))
        m_fbCapto.CreateFrameBuffer(m_nOutputWidth, m_nOutputHeight, 1);
    m_fbCapto.Clear();
    m_fbAnime.DeleteFrameBuffer();
    // Both pointers go back to the caption buffer before the two next-image buffers below are
    // deleted, so neither is left pointing at freed pixels.
    m_pNextImage = m_pNextImageBase = &m_fbCapto;
    m_fbNextOverlay.DeleteFrameBuffer();
    m_fbNextImage.DeleteFrameBuffer();
    m_nTake = m_nTakeTotal = 0;
    m_bStillCut = true;
    m_bFramePicture = false;
    m_bTemp = m_bMotion = m_bChangeTransition = m_bLoaded = m_bNextDrawn = m_bStop = false;
    m_nOutEffectState = 0;
    m_bSwappedPriority = false;
    m_repeatObjects.clear();
    m_nPausePoint = m_nPausePoints = 0;
    m_nScrollSpeed = m_nBaseScrollSpeed = 0;
    m_nRenderStatus = RenderStatus::Idle;
    m_nPlayStatus = PlayStatus::Clear;
    if (m_pSceneAudio != nullptr) {
        m_pSceneAudio->ResetDelay();
        m_pSceneAudio->ClearAll(0);
    }
}

// Empties the scene slots in turn and ends with slot 0 current, the one PrepareScene uses. The
// timer is stopped first, so that it does not drive a scene while it is taken down.
void COutputCapto::SceneClear()
{
    m_timer.Stop();
    if (m_pSceneCtrl != nullptr) {
        m_pSceneCtrl->Pause3DMotion(-1);
        m_pSceneCtrl->Disp(0);
        m_pSceneCtrl->Remove3DScene(false);
        m_pSceneCtrl->SwapCurrentScene(2);
        m_pSceneCtrl->Remove3DSceneOnly();
        // The stored scenes go through the bare control: a hundred of them
        // would flood the wrapper's log.
        if (CVyr3DR2_SceneCtrl* pBare = m_pSceneCtrl->GetClass()) {
            // Slots 4 to 103 are the hundred stored scenes. Each has to be made current before it
            // can be removed.
            for (int nSlot = 4; nSlot <= 103; ++nSlot) {
                pBare->SwapCurrentScene(nSlot);
                pBare->Remove3DSceneOnly();
            }
        }
        m_pSceneCtrl->SwapCurrentScene(0);
        m_pSceneCtrl->Remove3DSceneOnly();
        m_pSceneCtrl->AdjustLongrollSpeed(1.0f);
    }

    // Moves the library's recorded errors into this object's log. Reading and clearing happen
    // under one lock, so an error recorded in between is not lost unread.
    const auto drain = [this](CErrorMessenger* pMessenger, const char16_t* pszFormat) {
        if (pMessenger == nullptr) return;
        pMessenger->Lock();
        if (const int nCount = pMessenger->GetCount(); nCount > 0) {
            for (int i = 0; i < nCount; ++i) AddLogWarningFormat(0, pszFormat, Make3DErrorMsg(pMessenger, i));
            pMessenger->ClearRecords();
        }
        pMessenger->Unlock();
    };
    // Runs even without a scene control, since the renderer and the common object keep their own
    // error lists.
    if (CLumora3DRender2* pRender = CPlumo3D_Main::GetClass(m_pMain)) drain(pRender->GetErrorRecoder(), u"Render2Error %s)");
    if (CLumora3DCommon* pCommon = CPlumo3D_Common::GetClass(m_pCommon))
        drain(pCommon->GetErrorRecorder(), u"CommonError %s)");
}

CString COutputCapto::Make3DErrorMsg(CErrorMessenger* pMessenger, int nIndex)
{
    return CString(KwLumora3DErrorText(pMessenger, nIndex).c_str());
}

// Empties both scene and data. The scene goes first, as in the failure path of Load, because
// SceneClear stops the timer whose data DataClear then resets.
int64_t COutputCapto::Clear()
{
    AddFuncLog(u"Clear()");
    EndStillHold();
    SceneClear();
    DataClear();
    return AddReturnLog(SUCCESS, u"Clear()");
}

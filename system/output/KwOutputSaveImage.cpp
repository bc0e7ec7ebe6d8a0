/*
 * Writes a run of frames to disk as still pictures, movies, an animated GIF or MXF, the kind being
 * chosen by the extension of the path. The public calls store their arguments in members and hand
 * a command to one control thread, whose loop runs RunOpen, RunWrite, RunClose or RunEnd; m_lock,
 * m_cv and the request and done flags pass the turn between the two sides. The order is Init,
 * Open, Write for each frame, then Close. Write returns before its frame is written, so a failure
 * shows at a later call. For KIND_TOSHIBAMXF the frames go on to encoder threads, which compress
 * side by side but write in frame order, kept by SlotLock() and a counter.
 */
#include "system/output/KwOutputSaveImage.h"

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "platform/VirtualClock.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/NumberPattern.h"
#include "platform/Process.h"
#include "platform/SafeWrite.h"
#include "platform/ThreadPriority.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWAnimatedGIF.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrSystemW64.h"
#include "system/pictures/KwImgFillter.h"
#include "system/videowriters/GVHQCtrl.h"
#include "system/videowriters/MakeAviCtrl.h"
#include "system/videowriters/MxfWriter.h"
#include "system/videowriters/ToshibaJ2KCtrl.h"
#include "system/videowriters/QtMovieFile.h"

class CGVHQCtrl : public kw::syslib::CGVHQCtrl {};

namespace {

// One row maps the extension the caller gives to a kind number and to the extension on disk. The
// two can differ: ".qth264" selects kind 5, but the file is written as ".mov".
struct CKindEntry {
    const char16_t* pszExt;
    int nKind;
    const char16_t* pszWritten;
};

// The kinds by extension, and the extension of the files written.
constexpr CKindEntry kKinds[] = {
    {u".tga", 1, u".tga"},      {u".jpg", 2, u".jpg"},    {u".bmp", 3, u".bmp"},   {u".mov", 4, u".mov"},
    {u".qth264", 5, u".mov"},   {u".avi", 6, u".avi"},    {u".matrox", 7, u".avi"}, {u".toshibamxf", 9, u".mxf"},
    {u".tga0", 10, u".tga"},    {u".tif", 11, u".tif"},   {u".gvhq", 12, u".avi"}, {u".mxf", 13, u".mxf"},
    {u".gif", 14, u".gif"},     {u".png", 15, u".png"},   {u".gifs", 16, u".gif"},
};

// These values must stay equal to the numbers in kKinds, since KindOfExtension returns the table's
// number and the switches below compare it with these names. Kind 13 is reached by ".mxf", kind 9
// by ".toshibamxf".
enum {
    KIND_TGA = 1, KIND_JPG = 2, KIND_BMP = 3, KIND_MOV = 4, KIND_QTH264 = 5, KIND_AVI = 6, KIND_MATROX = 7,
    KIND_TOSHIBAMXF = 9, KIND_TGA0 = 10, KIND_TIF = 11, KIND_GVHQ = 12, KIND_XDCAM = 13, KIND_GIF = 14,
    KIND_PNG = 15, KIND_GIFS = 16,
};

// For these kinds each frame is a file of its own, saved by SaveStill, so RunOpen and RunClose do
// nothing for them. KIND_GIFS belongs here, one GIF per frame, while KIND_GIF collects its frames
// in one animation.
bool IsStillKind(int nKind)
{
    switch (nKind) {
    case KIND_TGA: case KIND_JPG: case KIND_BMP: case KIND_TGA0: case KIND_TIF: case KIND_PNG: case KIND_GIFS:
        return true;
    default:
        return false;
    }
}

// "CHQX" as the AVI stream handler reads it.
constexpr DWORD kHqxCodec = DWORD('C') | DWORD('H') << 8 | DWORD('Q') << 16 | DWORD('X') << 24;
// A pause comes before each try but the first, so five tries wait four times: at most 2 s in all
// for an open and 1.2 s for a still picture, besides the tries themselves.
constexpr int kTries = 5;
constexpr DWORD kOpenRetryWait = 500;
constexpr DWORD kSaveRetryWait = 300;
// The destructor uses this limit twice, once for the command still running and once for the end
// command.
constexpr DWORD kEndWait = 30000;

void SaveLog(const std::u16string& strLine) { CVyrLog::AddGlobalLog(1, 5, u"CKwOutputSaveImage", strLine.c_str(), 1); }

// The function type is deduced from the pointer passed in. A missing name leaves that pointer
// null, so an optional function can be tested later by its pointer alone.
template <typename F>
bool Bind(void* hModule, const char* pszName, F& pfn)
{
    pfn = reinterpret_cast<F>(::dlsym(hModule, pszName));
    return pfn != nullptr;
}

} // namespace

// Guards the slots' nFrame and the counter m_nNextFrameToWrite. It is separate from m_lock, so
// encoder threads never hold up the exchange between callers and control thread.
CKwClockMutex& SlotLock() { return VyrSystemObjects().m_csOutput[2]; }

// The encoder is a replaceable function. This default makes a fresh encoder object for each call,
// so encoder threads running at the same time share none. The length arguments carry the buffer's
// capacity in and the coded size out.
CKwOutputSaveImage::CKwOutputSaveImage()
    : m_fnEncode([](const uint8_t* pBGRA, uint32_t nWidth, uint32_t nHeight, uint8_t* pBuffer1, int32_t* pnLength1,
                    uint8_t* pBuffer2, int32_t* pnLength2, double dQ) {
          CToshibaJ2KCtrl encoder;
          return CToshibaJ2KCtrl::EncodeFrame(&encoder, pBGRA, nWidth, nHeight, pBuffer1, pnLength1, pBuffer2,
                                              pnLength2, dQ);
      })
{
}

// Lets the running command finish, then sends CMD_END, which makes ThreadMain release the writers
// and leave its loop. Without a successful Init there is no thread and nothing to end.
CKwOutputSaveImage::~CKwOutputSaveImage()
{
    std::unique_lock lock(m_lock);
    if (!m_pThread) return;
    WaitDone(lock, kEndWait);
    HandOver(CMD_END);
    // Bounded like the other waits; a thread that does not end by then is
    // still joined, as the writers it owns die with this object.
    KwWaitFor(m_cv, lock, kEndWait, [this] { return m_bDone; });
    // The lock must be released before the join: the thread takes it once more after RunEnd, and
    // joining with it held would block both for ever.
    lock.unlock();
    m_pThread->join();
    m_pThread.reset();
}

const char16_t* CKwOutputSaveImage::GetErrorText(int nError)
{
    switch (nError) {
    case KWSAVE_SUCCESS: return u"成功";
    case KWSAVE_ERROR_PARAM: return u"パラメータエラー";
    case KWSAVE_ERROR_LIBRARY: return u"出力ライブラリエラー";
    case KWSAVE_ERROR_OPEN: return u"動画ファイルオープンエラー";
    case KWSAVE_ERROR_WRITE: return u"書き込みエラー";
    default: return u"その他のエラー";
    }
}

namespace {

// The condition of a kind that the settings do not meet, as a text for the
// log; null when they meet them. Without bFrames the total is not known
// yet and not asked.
const char16_t* UnmetCondition(int nKind, bool bFrames, int64_t nTotalFrames, int64_t nOption, int nWidth, int nHeight)
{
    // The low four bits of the option select the channels, bits 8 to 11 the rate and field order.
    // Option 0x201 gives channels 1 and rate 0x200: at 1920 x 1080 KIND_XDCAM accepts that, while
    // KIND_TOSHIBAMXF refuses it because its channels must be 0.
    const int nChannels = int(nOption & 0x0F);
    const int nRate = int(nOption & 0xF00);
    const bool b1080 = nWidth == 1920 && nHeight == 1080;
    switch (nKind) {
    case KIND_MOV: case KIND_QTH264: case KIND_AVI: case KIND_GVHQ:
        return bFrames && nTotalFrames == 0 ? u"a movie needs its frame count" : nullptr;
    // RunOpen passes no frame total for this kind or for KIND_XDCAM, so neither is asked for one.
    case KIND_MATROX: return b1080 ? nullptr : u"the kind writes 1920 x 1080 only";
    case KIND_TOSHIBAMXF:
        if (bFrames && nTotalFrames == 0) return u"a movie needs its frame count";
        return b1080 && nChannels == 0 && nRate == 0x200
                   ? nullptr
                   : u"the kind writes 1920 x 1080, the RGB channels (no key, no fill and key) at 30i top field first only";
    case KIND_XDCAM:
        return b1080 && (nChannels == 0 || nChannels == 1) && nRate == 0x200
                   ? nullptr
                   : u"the kind writes 1920 x 1080, the RGB or the K channels at 30i top field first only";
    default: return nullptr;
    }
}

} // namespace

// Judges only the extension and the settings and does not touch the disk, so it can run before the
// number of frames is known. On success strRule is empty, otherwise it holds the reason with the
// values that caused it. A null path is treated as an empty one and matches no kind.
int CKwOutputSaveImage::CheckKind(const char16_t* pszPath, int64_t nOption, int nWidth, int nHeight,
                                  CString& strRule)
{
    strRule.Empty();
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(CString(pszPath ? pszPath : u""), &strDrive, &strDir, &strName, &strExt);
    const int nKind = KindOfExtension(strExt);
    if (nKind == 0) {
        strRule.Format(u"no file kind has the extension \"%s\"", strExt.GetString());
        return KWSAVE_ERROR_PARAM;
    }
    if (const char16_t* pszRule = UnmetCondition(nKind, false, 0, nOption, nWidth, nHeight)) {
        strRule.Format(u"%s (%d x %d, channels %d, rate bits 0x%03X)", pszRule, nWidth, nHeight, int(nOption & 0x0F),
                       unsigned(nOption & 0xF00));
        return KWSAVE_ERROR_PARAM;
    }
    return KWSAVE_SUCCESS;
}

int CKwOutputSaveImage::CheckTarget(const char16_t* pszPath, int64_t nOption, int nWidth, int nHeight,
                                    CString& strRule)
{
    // Despite its name, nKind here holds a KWSAVE result code and not a kind number.
    if (const int nKind = CheckKind(pszPath, nOption, nWidth, nHeight, strRule); nKind != KWSAVE_SUCCESS) return nKind;
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(CString(pszPath ? pszPath : u""), &strDrive, &strDir, &strName, &strExt);
    // A new file in the folder, as the writers make theirs: a missing
    // folder or one without the right to write is found before a frame is
    // counted, not at the first frame written.
    kw::CTempBeside probe;
    // Only the folder matters for this test, so the extension stays as the caller gave it and is
    // not exchanged for the written one.
    const int nCause = kw::CreateTempBeside(strDrive + strDir + strName + strExt, probe);
    kw::DiscardTempFile(probe);
    if (nCause == CFileException::none) return KWSAVE_SUCCESS;
    char16_t szCause[256];
    CFileException(nCause).GetErrorMessage(szCause, 256);
    strRule.Format(u"the folder \"%s%s\" takes no new file: %s", strDrive.GetString(), strDir.GetString(), szCause);
    return KWSAVE_ERROR_WRITE;
}

// The extension is compared with its dot and without regard to case, so ".TGA" gives 1. Zero means
// no match, which is why no row of the table may use the number 0.
int CKwOutputSaveImage::KindOfExtension(const CString& strExt)
{
    for (const CKindEntry& k : kKinds)
        if (strExt.CompareNoCase(k.pszExt) == 0) return k.nKind;
    return 0;
}

// The lock must be held on entry. The wait gives it up meanwhile, since the control thread needs
// the same lock to raise the done flag.
bool CKwOutputSaveImage::WaitDone(std::unique_lock<std::mutex>& lock, DWORD dwMilliseconds)
{
    return KwWaitFor(m_cv, lock, dwMilliseconds, [this] { return m_bDone; });
}

// Starts the control thread and returns 1, or 0 when it could not be started. A further call finds
// the thread and returns 1 without starting another.
int CKwOutputSaveImage::Init()
{
    std::unique_lock lock(m_lock);
    if (m_pThread) return 1;
    try {
        // Highest where the system allows it, else normal.
        m_pThread = std::make_unique<std::thread>(
            KwStartThread("KwSaveImage", THREAD_PRIORITY_HIGHEST, KwClockThreadBody([this] { ThreadMain(); })));
    } catch (...) {
        // With the pointer null, Open, Write and Close answer KWSAVE_ERROR_PARAM, and Init may be
        // tried again.
        m_pThread.reset();
        return 0;
    }
    WaitDone(lock, INFINITE);
    return 1;
}

// The control thread's loop. It holds m_lock except while it waits or runs a command, and the top
// of each pass reports the previous command as finished and the thread as idle in one step.
void CKwOutputSaveImage::ThreadMain()
{
    std::unique_lock lock(m_lock);
    m_nError = 0;
    for (;;) {
        m_bRequest = false;
        m_bDone = true;
        m_cv.notify_all();
        KwWaitFor(m_cv, lock, INFINITE, [this] { return m_bRequest; });
        // An error is cleared only when a new command starts. Write and Close read m_nError before
        // they hand over, so a failed frame's error is not lost here.
        m_nError = 0;
        const int nCommand = m_nCommand;
        // The callers are held off by the done flag, not by the lock.
        lock.unlock();
        switch (nCommand) {
        case CMD_OPEN: RunOpen(); break;
        case CMD_CLOSE: {
            const int64_t nStart = KwStageNow();
            RunClose();
            KwFileOutputTimes().nCloseNs += KwStageNow() - nStart;
            break;
        }
        case CMD_WRITE: {
            const int64_t nStart = KwStageNow();
            RunWrite();
            KwFileOutputTimes().nWriteNs += KwStageNow() - nStart;
            break;
        }
        case CMD_END: RunEnd(); break;
        default: break;
        }
        lock.lock();
        // The loop's top is not reached again after the end command, so the done flag is raised
        // here; the destructor is waiting for it.
        if (nCommand == CMD_END) {
            m_bDone = true;
            m_cv.notify_all();
            return;
        }
    }
}

// The caller holds the lock and saw the control thread idle.
void CKwOutputSaveImage::HandOver(int nCommand)
{
    m_nCommand = nCommand;
    // Lowered by the caller itself, still under the lock. A WaitDone straight after this therefore
    // waits, even if the control thread has not woken yet.
    m_bDone = false;
    m_bRequest = true;
    m_cv.notify_all();
}

// Copies the whole job into members while the control thread is idle, then waits for RunOpen and
// returns its result. When plExtended is not null it must point to eight values: quality, crop
// flag, the cut's x, y, width and height, and the output width and height.
int CKwOutputSaveImage::Open(const char16_t* pszPath, int64_t nTotalFrames, int64_t nStartNumber, int64_t nOption,
                             int nWidth, int nHeight, int64_t nHours, int64_t nMinutes, int64_t nSeconds,
                             int64_t nFrames, const char16_t* pszAudio1, const char16_t* pszAudio2,
                             const char16_t* pszAudio3, const char16_t* pszAudio4, int64_t nAudioDelay,
                             const int64_t* plExtended, int64_t nStepsPerFrame, int nWriterOption)
{
    std::unique_lock lock(m_lock);
    if (!m_pThread) return KWSAVE_ERROR_PARAM;
    WaitDone(lock, INFINITE);
    // A failure of the last file was answered by its Write or Close; kept,
    // it would refuse every later file of this writer.
    m_nError = 0;

    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(CString(pszPath ? pszPath : u""), &strDrive, &strDir, &strName, &strExt);
    const int nKind = KindOfExtension(strExt);
    if (nKind == 0) return KWSAVE_ERROR_PARAM;
    if (UnmetCondition(nKind, true, nTotalFrames, nOption, nWidth, nHeight)) return KWSAVE_ERROR_PARAM;
    for (const CKindEntry& k : kKinds)
        if (k.nKind == nKind) strExt = k.pszWritten;

    m_nKind = nKind;
    // For "clip.qth264" the three paths end in "clip.mov", "clipV.mov" and "clipK.mov". The last
    // two are used, for fill and key, when IsRgbk() holds.
    m_strPath = strDrive + strDir + strName + strExt;
    m_strFillPath = strDrive + strDir + strName + u"V" + strExt;
    m_strKeyPath = strDrive + strDir + strName + u"K" + strExt;
    m_nTotalFrames = nTotalFrames;
    m_nStartNumber = nStartNumber;
    m_nOption = nOption;
    m_nTimeCode[0] = nHours, m_nTimeCode[1] = nMinutes, m_nTimeCode[2] = nSeconds, m_nTimeCode[3] = nFrames;
    const char16_t* apszAudio[4] = {pszAudio1, pszAudio2, pszAudio3, pszAudio4};
    for (int i = 0; i < 4; ++i) m_strAudio[i] = apszAudio[i] ? apszAudio[i] : u"";
    m_nAudioDelay = nAudioDelay;
    int64_t lExt[8] = {};
    if (plExtended)
        for (int i = 0; i < 8; ++i) lExt[i] = plExtended[i];
    // Zero or less lets EncodeSlot search for the quality itself, frame by frame.
    m_nQuality = lExt[0];
    m_nCropFlag = lExt[1];
    m_nCropX = lExt[2], m_nCropY = lExt[3], m_nCropWidth = lExt[4], m_nCropHeight = lExt[5];
    m_nWidth = nWidth, m_nHeight = nHeight;
    // With cropping on, these become the size to which RunWrite scales the cut, in place of the
    // size passed as arguments.
    if (m_nCropFlag == 1) m_nWidth = int(lExt[6]), m_nHeight = int(lExt[7]);
    // The GIF delay is a multiple of this value, so zero would give frames without any delay.
    m_nStepsPerFrame = nStepsPerFrame < 1 ? 1 : nStepsPerFrame;
    m_nWriterOption = nWriterOption;

    HandOver(CMD_OPEN);
    WaitDone(lock, INFINITE);
    return m_nError;
}

// Hands one frame over and returns 0 without waiting for it, so that 0 does not mean the frame was
// written. If frame 5 fails, the call for frame 6 returns that error and frame 6 is dropped; the
// error then stays until the next Open.
int CKwOutputSaveImage::Write(int64_t nFrameNumber, CKWFrameBuffer* pFrame)
{
    std::unique_lock lock(m_lock);
    if (!m_pThread) return KWSAVE_ERROR_PARAM;
    WaitDone(lock, INFINITE);
    if (m_nError != 0) return m_nError;
    m_nFrameNumber = nFrameNumber;
    // Only the pointer is kept. The picture must stay alive and untouched until the next Write or
    // Close has done its first wait, and RunWrite may turn its pixels into the key image in place.
    m_pFrame = pFrame;
    HandOver(CMD_WRITE);
    return 0;
}

// Waits twice: first for the last frame, whose error is returned without running RunClose, then
// for the closing itself.
int CKwOutputSaveImage::Close()
{
    std::unique_lock lock(m_lock);
    if (!m_pThread) return KWSAVE_ERROR_PARAM;
    WaitDone(lock, INFINITE);
    if (m_nError != 0) return m_nError;
    HandOver(CMD_CLOSE);
    WaitDone(lock, INFINITE);
    return m_nError;
}

// Every open of a file is tried five times.
bool CKwOutputSaveImage::TryOpen(const CString& strPath, const std::function<bool()>& fnOpen)
{
    for (int nTry = 0; nTry < kTries; ++nTry) {
        if (nTry) Sleep(kOpenRetryWait);
        if (fnOpen()) return true;
        SaveLog(KwFormat(u"   ファイル(%s)のオープン失敗", strPath.GetString()));
    }
    return false;
}

bool CKwOutputSaveImage::LoadLibrary()
{
    // Never the search path: only the program's folder or a configured
    // absolute path, where no other library of the name can be planted.
    CString strModule = m_strLibraryPath;
    // An empty setting means the program's folder, an absolute path is taken as it is, and a
    // relative one is dropped, which ends in the load error below.
    if (strModule.IsEmpty()) {
        const CString strFolder = kw::ProgramFolder();
        if (!strFolder.IsEmpty()) strModule = strFolder + u"libKwXOpen64.so";
    } else if (strModule[0] != u'/') {
        strModule.Empty();
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at the first call, and RTLD_LOCAL
    // keeps the library's names from serving libraries loaded later.
    if (!strModule.IsEmpty()) m_hLibrary = ::dlopen(strModule.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_hLibrary) {
        OutputDebugStringW(u"KwXOpen.dll Load Error!!\n");
        return false;
    }
    // This result is not judged: a library without the function can still write KIND_MATROX.
    // RunWrite tests the pointer and fails a KIND_XDCAM frame when it is null.
    Bind(m_hLibrary, "WriteVideoFrameXDCAM", m_pfnWriteVideoFrameXDCAM);
    // Every name is looked up, then all are judged together.
    const bool abFound[] = {Bind(m_hLibrary, "XOpenInit", m_pfnXOpenInit), Bind(m_hLibrary, "XOpenClose", m_pfnXOpenClose),
                            Bind(m_hLibrary, "OpenWriteVideoFile", m_pfnOpenWriteVideoFile),
                            Bind(m_hLibrary, "WriteVideoFrame", m_pfnWriteVideoFrame),
                            Bind(m_hLibrary, "CloseWriteVideoFile", m_pfnCloseWriteVideoFile)};
    const bool bAll = std::all_of(std::begin(abFound), std::end(abFound), [](bool b) { return b; });
    if (!bAll) {
        OutputDebugStringW(u"Function Load Error!!\n");
        FreeLibrary();
        return false;
    }
    // The handle is dropped when initialising fails, so outside this method a set m_hLibrary means
    // an initialised library, which RunEnd relies on when it calls m_pfnXOpenClose.
    if (m_pfnXOpenInit(0) == 0) {
        OutputDebugStringW(u"Init Load Error!!\n");
        FreeLibrary();
        return false;
    }
    return true;
}

// The function pointers lead into the unloaded code, so they are cleared with the handle. The null
// handle also makes RunOpen load the library again when it is next needed.
void CKwOutputSaveImage::FreeLibrary()
{
    if (m_hLibrary) ::dlclose(m_hLibrary);
    m_hLibrary = nullptr;
    m_pfnXOpenInit = nullptr, m_pfnXOpenClose = nullptr, m_pfnOpenWriteVideoFile = nullptr;
    m_pfnWriteVideoFrame = nullptr, m_pfnWriteVideoFrameXDCAM = nullptr, m_pfnCloseWriteVideoFile = nullptr;
}

// Opens the writers for the stored job on the control thread and leaves any failure in m_nError.
// Writer 0 takes the only picture or the fill, writer 1 the key. Apart from the MXF writer, the
// writer objects are made at first use and kept for later files.
void CKwOutputSaveImage::RunOpen()
{
    const bool bRgbk = IsRgbk();
    const int nWriters = bRgbk ? 2 : 1;
    const CString astrPath[2] = {bRgbk ? m_strFillPath : m_strPath, m_strKeyPath};
    bool bOk = true;
    switch (m_nKind) {
    case KIND_MOV:
    case KIND_QTH264: {
        const DWORD dwCodec = m_nKind == KIND_MOV ? kQtCodecRle : kQtCodecAvc1;
        for (int i = 0; i < nWriters && bOk; ++i) {
            if (!m_pMovie[i]) m_pMovie[i] = std::make_unique<CQtMovieFile>();
            CQtMovieFile* pMovie = m_pMovie[i].get();
            pMovie->SetWriteTimeCode(int(m_nTimeCode[0]), int(m_nTimeCode[1]), int(m_nTimeCode[2]), int(m_nTimeCode[3]));
            bOk = TryOpen(astrPath[i], [&] {
                return pMovie->OpenWriteMovie(astrPath[i], m_nWidth, m_nHeight, int(m_nTotalFrames), Is60p() ? 1 : 0,
                                              dwCodec) != 0;
            });
        }
        if (!bOk) m_nError = KWSAVE_ERROR_OPEN;
        break;
    }
    case KIND_AVI:
        for (int i = 0; i < nWriters && bOk; ++i) {
            if (!m_pAvi[i]) m_pAvi[i] = std::make_unique<CMakeAviCtrl>();
            CMakeAviCtrl* pAvi = m_pAvi[i].get();
            bOk = TryOpen(astrPath[i], [&] {
                // The total is passed reduced by one: 300 frames arrive as 299.
                return pAvi->Open(astrPath[i], CString(), int(m_nTotalFrames - 1), m_nWidth, m_nHeight,
                                  Is60p() ? 60 : 30) != 0;
            });
        }
        if (!bOk) m_nError = KWSAVE_ERROR_OPEN;
        break;
    case KIND_GVHQ: {
        // The rate is this number over 1001, so 60000 gives 59.94 frames a second and 30000 gives
        // 29.97.
        const int nRate = Is60p() ? 60000 : 30000;
        const int nRateBits = int(m_nOption & 0xF00);
        const GVC_FieldOrder nOrder = nRateBits == 0x200 ? 0 : nRateBits == 0x400 ? 1 : 2;
        for (int i = 0; i < nWriters && bOk; ++i) {
            if (!m_pHq[i]) m_pHq[i] = std::make_unique<CGVHQCtrl>();
            CGVHQCtrl* pHq = m_pHq[i].get();
            pHq->SetWriteEncoders(HqEncoders());
            bOk = TryOpen(astrPath[i], [&] {
                return pHq->OpenWriteVideoFile(astrPath[i].GetString(), CSize(m_nWidth, m_nHeight),
                                               DWORD(m_nTotalFrames), kHqxCodec, -1, -1, nRate,
                                               1001, nOrder, 1000000000) != 0;
            });
        }
        if (!bOk) m_nError = KWSAVE_ERROR_OPEN;
        break;
    }
    case KIND_MATROX:
    case KIND_XDCAM: {
        // The library is loaded at first need and then kept until RunEnd. A failed load reports
        // KWSAVE_ERROR_LIBRARY, so it can be told from a file that would not open.
        if (!m_hLibrary && !LoadLibrary()) {
            m_nError = KWSAVE_ERROR_LIBRARY;
            break;
        }
        const int nFormat = m_nKind == KIND_MATROX ? 0 : 2;
        // The library takes local paths.
        const CString strLocal(kw::LocalPath(m_strPath).c_str());
        const CString strAudio(m_strAudio[0].IsEmpty() ? "" : kw::LocalPath(m_strAudio[0]).c_str());
        bOk = TryOpen(m_strPath, [&] {
            return m_pfnOpenWriteVideoFile(strLocal.GetString(), 0, 1, 250, nFormat, int(m_nTimeCode[0]),
                                           int(m_nTimeCode[1]), int(m_nTimeCode[2]), int(m_nTimeCode[3]),
                                           strAudio.GetString(), int(m_nAudioDelay)) != 0;
        });
        if (!bOk) m_nError = KWSAVE_ERROR_OPEN;
        break;
    }
    case KIND_TOSHIBAMXF: {
        // A file given up after a failed frame was never closed: its
        // encoders end first, and its writer goes with it.
        for (CEncoderSlot& slot : m_slots) JoinSlot(slot);
        m_pMxf = std::make_unique<CMxfWriter>();
        // The material clips name the file package by its own PackageUID,
        // so that standard readers find the pictures as well.
        m_pMxf->SetStandardPackageRef(true);
        BOOL bOpened;
        const auto Audio = [this](int i) { return m_strAudio[i].IsEmpty() ? nullptr : m_strAudio[i].GetString(); };
        // There are three ways to open: a single frame as a still, a movie without sound, and a
        // movie with sound. The first audio name alone decides between the last two, so with it
        // empty the other three are ignored.
        if (m_nTotalFrames == 1) {
            OutputDebugStringW(KwFormat(u"Thread_Open MXF 静止画(%s)\n", m_strPath.GetString()).c_str());
            bOpened = m_pMxf->Open(m_strPath.GetString(), 4, 0, 1, nullptr, nullptr, nullptr, nullptr, 0);
        } else {
            OutputDebugStringW(KwFormat(u"Thread_Open MXF 動画(%s)\n", m_strPath.GetString()).c_str());
            if (m_strAudio[0].IsEmpty()) {
                bOpened = m_pMxf->Open(m_strPath.GetString(), 1, 0, int(m_nTotalFrames), nullptr, nullptr, nullptr,
                                       nullptr, 0);
            } else {
                static const char16_t* const kAudioTexts[4] = {
                    u"Thread_Open MXF 音声1(%s)\n", u"Thread_Open MXF 音声2(%s)\n", u"Thread_Open MXF 音声3(%s)\n",
                    u"Thread_Open MXF 音声4(%s)\n"};
                for (int i = 0; i < 4; ++i) OutputDebugStringW(KwFormat(kAudioTexts[i], m_strAudio[i].GetString()).c_str());
                OutputDebugStringW(KwFormat(u"Thread_Open MXF 音声ディレイ(%d)\n", int(m_nAudioDelay)).c_str());
                bOpened = TRUE;
                // The loop runs through all four names even after a miss, so the log lists each
                // absent file before the open is refused.
                for (int i = 0; i < 4; ++i)
                    if (!m_strAudio[i].IsEmpty() && !CVyrFiles::FileStat(m_strAudio[i].GetString())) {
                        SaveLog(KwFormat(u"%sが見つかりません", m_strAudio[i].GetString()));
                        bOpened = FALSE;
                    }
                if (bOpened)
                    bOpened = m_pMxf->Open(m_strPath.GetString(), 0, int(m_nAudioDelay), int(m_nTotalFrames), Audio(0),
                                           Audio(1), Audio(2), Audio(3), 0);
            }
        }
        if (bOpened) {
            std::lock_guard slotLock(SlotLock());
            // Frame numbers start at 1 because 0 in a slot's nFrame marks it as free. Both
            // counters must restart together, or the first frame would wait for a turn that never
            // comes or find it already past.
            m_nNextMxfFrame = m_nNextFrameToWrite = 1;
        } else {
            m_nError = KWSAVE_ERROR_OPEN;
        }
        break;
    }
    case KIND_GIF: {
        // The delay is counted in steps of a sixtieth of a second, and a frame that is not 60p
        // lasts two of them. With three steps per frame at 30 frames, n is 6 and the product
        // 99.999996, which the cast cuts to 99 ms.
        const int64_t n = Is60p() ? m_nStepsPerFrame : 2 * m_nStepsPerFrame;
        m_dwGifDelay = DWORD(16.666666 * double(n));
        // This loop only sets parameters and cannot report a failure; saving the file, with its
        // repeated tries, is left to RunClose.
        for (int i = 0; i < nWriters; ++i) {
            if (!m_pGif[i]) m_pGif[i] = std::make_unique<CKWAnimatedGIF>();
            m_pGif[i]->SetParam(astrPath[i].GetString(), DWORD(m_nWidth), DWORD(m_nHeight), m_dwGifDelay, 0,
                                m_nWriterOption);
        }
        break;
    }
    default:
        break;
    }
}

// Saves one frame as a file of its own. The number in its name is the start number plus the frame
// number, so start 100 and frame 5 give 105.
bool CKwOutputSaveImage::SaveStill(const CString& strPattern, CKWFrameBuffer* pPicture)
{
    // The path is never a printf format: only its numbering field is
    // expanded, so a "%s" or "%n" in a folder is written as it stands.
    const CString strName = KwFormatNumberPattern(strPattern, int32_t(m_nStartNumber + m_nFrameNumber));
    for (int nTry = 0; nTry < kTries; ++nTry) {
        if (nTry) Sleep(kSaveRetryWait);
        int nResult;
        if (m_nKind == KIND_TGA0) {
            CKWTargaImage tga;
            nResult = tga.SaveImage(strName.GetString(), pPicture, 0);
        } else {
            CImgFile img;
            nResult = img.SaveImage(pPicture, strName.GetString());
        }
        // Both picture classes return 0 for success, the opposite of the movie writers in
        // WritePicture, where 0 is a failure.
        if (nResult == 0) return true;
        SaveLog(KwFormat(u"   ファイル(%s)の保存失敗", strName.GetString()));
    }
    return false;
}

// Passes a picture to the writer of the current kind, nWriter being 0 for the only picture or fill
// and 1 for the key. A writer that was never created counts as a failed write. KIND_MATROX,
// KIND_XDCAM and KIND_TOSHIBAMXF are handled in RunWrite before this point.
bool CKwOutputSaveImage::WritePicture(CKWFrameBuffer* pPicture, int nWriter)
{
    if (IsStillKind(m_nKind)) return SaveStill(IsRgbk() ? (nWriter ? m_strKeyPath : m_strFillPath) : m_strPath, pPicture);
    switch (m_nKind) {
    case KIND_MOV:
    case KIND_QTH264: return m_pMovie[nWriter] && m_pMovie[nWriter]->WriteMovie(pPicture) != 0;
    case KIND_AVI: return m_pAvi[nWriter] && m_pAvi[nWriter]->AddFrame(pPicture, int(m_nFrameNumber)) != 0;
    case KIND_GVHQ: return m_pHq[nWriter] && m_pHq[nWriter]->AddWriteVideoFile(pPicture) != 0;
    case KIND_GIF: return m_pGif[nWriter] && m_pGif[nWriter]->AddFrame(pPicture) != 0;
    default: return false;
    }
}

// One set of sums for the whole process: the times of each CKwOutputSaveImage object are added to
// the same fields.
KW_FILE_OUTPUT_TIMES& KwFileOutputTimes()
{
    static KW_FILE_OUTPUT_TIMES s_times;
    return s_times;
}

// Taken from a steady clock, so only the difference of two readings has a meaning, and setting the
// system time does not disturb it.
int64_t KwStageNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int CKwOutputSaveImage::HqEncoders()
{
    // A value of zero or more fixes the number of encoders; a negative one leaves the choice to
    // the code below.
    if (const int n = s_nHqEncoders; n >= 0) return n;
    // One encoder already codes beside the drawing of the next frame. With
    // more processors, one encoder more than processors keeps a frame ready
    // for each processor that finishes one; past four the frames' copies
    // cost more memory than they gain.
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this process may run on, which can be fewer than the machine has, and
    // assumes 2 if the query fails. One processor gives 1 encoder, two give 3, and three or more
    // give 4.
    const int nCpus = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
    return nCpus <= 1 ? 1 : std::min(nCpus + 1, 4);
}

// Runs on the control thread for the one frame stored by Write: it checks the picture, crops it if
// asked, and sends it to the library, to an encoder slot or to WritePicture. A failure is only
// noted in m_nError.
void CKwOutputSaveImage::RunWrite()
{
    CKWFrameBuffer* pPicture = m_pFrame;
    // A true IsBuffer() is refused here just like a null picture.
    if (!pPicture || pPicture->IsBuffer()) {
        m_nError = KWSAVE_ERROR_WRITE;
        return;
    }
    if (m_nCropFlag == 1) {
        // Cropping takes two steps, each tried only if the one before succeeded: the rectangle is
        // copied to a temporary buffer, then scaled into m_cropped. A 960 x 540 cut can so fill a
        // 1920 x 1080 output. A key conversion further down then changes m_cropped and not the
        // caller's picture.
        CKWFrameBuffer cut;
        if (m_nCropWidth <= 0 || m_nCropHeight <= 0 ||
            cut.CreateFrameBuffer(LONG(m_nCropWidth), LONG(m_nCropHeight), 1) != 0 ||
            cut.FbCopy(pPicture, LONG(m_nCropX), LONG(m_nCropY), LONG(m_nCropWidth), LONG(m_nCropHeight), 0, 0, 0) < 0 ||
            cut.SizeChange(&m_cropped, m_nWidth, m_nHeight) != 0) {
            m_nError = KWSAVE_ERROR_WRITE;
            return;
        }
        pPicture = &m_cropped;
    }
    if (m_nKind == KIND_MATROX || m_nKind == KIND_XDCAM) {
        // Channels RGBK write the picture unchanged, as RGB.
        if ((m_nOption & 0x0F) == 1)
            CKwImgFillter::ConvertKeyImage(pPicture->GetBufferDWord(), pPicture->GetWidth() * pPicture->GetHeight());
        auto pfn = m_nKind == KIND_MATROX ? m_pfnWriteVideoFrame : m_pfnWriteVideoFrameXDCAM;
        // The library receives a bare pointer without a size, so a picture of other dimensions
        // must be stopped here, or the call could read past its end.
        const bool bSized = pPicture->GetWidth() == DWORD(kKwXOpenFrameWidth) &&
                            pPicture->GetHeight() == DWORD(kKwXOpenFrameHeight);
        if (!pfn || !bSized || pfn(pPicture->GetBufferByte(), int(m_nFrameNumber), 0) == 0)
            m_nError = KWSAVE_ERROR_WRITE;
        return;
    }
    if (m_nKind == KIND_TOSHIBAMXF) {
        // Channels RGB only (checked at Open).
        if (!HandToEncoder(m_nNextMxfFrame, pPicture)) m_nError = KWSAVE_ERROR_WRITE;
        ++m_nNextMxfFrame;
        return;
    }
    const int nChannels = int(m_nOption & 0x0F);
    const DWORD dwPixels = pPicture->GetWidth() * pPicture->GetHeight();
    bool bOk;
    if (nChannels == 1) {
        CKwImgFillter::ConvertKeyImage(pPicture->GetBufferDWord(), dwPixels);
        bOk = WritePicture(pPicture, 0);
    } else if (nChannels == 2) {
        // The colours must be written first: the key conversion overwrites the same buffer, and
        // the fill would be lost.
        bOk = WritePicture(pPicture, 0);
        if (bOk) {
            CKwImgFillter::ConvertKeyImage(pPicture->GetBufferDWord(), dwPixels);
            bOk = WritePicture(pPicture, 1);
        }
    } else {
        bOk = WritePicture(pPicture, 0);
    }
    if (!bOk) m_nError = KWSAVE_ERROR_WRITE;
}

// Finishes the files of the current job. Except for the GIFs, one writer's failure does not keep
// the others from being closed, and the error is reported once at the end.
void CKwOutputSaveImage::RunClose()
{
    const int nWriters = IsRgbk() ? 2 : 1;
    bool bOk = true;
    switch (m_nKind) {
    case KIND_MOV:
    case KIND_QTH264:
        for (int i = 0; i < nWriters; ++i)
            if (m_pMovie[i] && m_pMovie[i]->CloseMovie() == 0) bOk = false;
        break;
    case KIND_AVI:
        for (int i = 0; i < nWriters; ++i)
            if (m_pAvi[i] && m_pAvi[i]->Close() == 0) bOk = false;
        break;
    case KIND_GVHQ:
        for (int i = 0; i < nWriters; ++i)
            if (m_pHq[i] && m_pHq[i]->CloseWriteVideoFile() == 0) bOk = false;
        break;
    case KIND_MATROX:
    case KIND_XDCAM:
        if (m_hLibrary && m_pfnCloseWriteVideoFile() == 0) bOk = false;
        break;
    case KIND_TOSHIBAMXF:
        // Each slot is joined before the MXF file is closed, so the frames still being encoded get
        // into it. The result also brings out failures that no later frame has reported.
        for (CEncoderSlot& slot : m_slots)
            if (!JoinSlot(slot)) bOk = false;
        if (m_pMxf && !m_pMxf->Close()) bOk = false;
        break;
    case KIND_GIF:
        for (int i = 0; i < nWriters && bOk; ++i) {
            if (!m_pGif[i]) continue;
            bool bSaved = false;
            for (int nTry = 0; nTry < kTries && !bSaved; ++nTry) {
                if (nTry) Sleep(kOpenRetryWait);
                bSaved = m_pGif[i]->Save() != 0;
                if (!bSaved) SaveLog(u"   GIFファイルの保存失敗");
            }
            bOk = bSaved;
        }
        break;
    default:
        break;
    }
    if (!bOk) m_nError = KWSAVE_ERROR_WRITE;
}

// Releases the writers when the control thread ends. The library's own closing function has to run
// before FreeLibrary, which unloads it and clears the pointer.
void CKwOutputSaveImage::RunEnd()
{
    for (int i = 0; i < 2; ++i) {
        m_pAvi[i].reset();
        m_pHq[i].reset();
        m_pMovie[i].reset();
    }
    if (m_hLibrary) {
        m_pfnXOpenClose();
        FreeLibrary();
    }
    // The encoder threads write through m_pMxf, so they must have ended before it is destroyed.
    for (CEncoderSlot& slot : m_slots) JoinSlot(slot);
    m_pMxf.reset();
    for (auto& p : m_pGif) p.reset();
}

// Lowers dQ for another try and returns true, or returns false when the last result is to be kept:
// it is below kAimBytes, or dQ is already down to 10, whatever the size.
bool CKwOutputSaveImage::ReduceQuality(double& dQ, int64_t nColour, int64_t nKey)
{
    if (nColour + nKey < kAimBytes || dQ <= 10) return false;
    const double g = double(kAimBytes - nKey);
    // The step assumes that size follows quality and that the key's share stays as it is. At dQ
    // 100, colours twice as large as the room left by the key give a step of 50. At dQ 50, colours
    // 5 percent too large give only 2.4, which the minimum raises to 5, so the next try uses 45.
    // The minimum makes the search end.
    double dStep = nColour > 0 ? dQ * (1 - g / double(nColour)) : 0;
    const double dMinimum = dQ > 50 ? 10 : dQ > 40 ? 5 : 1;
    if (dStep < dMinimum) dStep = dMinimum;
    dQ -= dStep;
    if (dQ < 10) dQ = 10;
    return true;
}

// Waits for the slot's thread and frees it; false when its frame failed.
bool CKwOutputSaveImage::JoinSlot(CEncoderSlot& slot)
{
    // A slot that has never run, or was already joined, counts as a success.
    if (!slot.thread.joinable()) return true;
    slot.thread.join();
    // The flag can be read without SlotLock() because its thread has ended. It is cleared next, so
    // the failure is reported once and does not burden the slot's next frame.
    const bool bOk = !slot.bFailed;
    slot.bFailed = false;
    slot.pixels = {};
    return bOk;
}

// Claims a free slot, copies the picture into it and starts a thread on it. While no slot is free
// this blocks the control thread, which limits the picture copies in memory to m_nSlotsUsed. False
// can also mean that the slot's previous frame failed, so an encoding error may surface some
// frames late.
bool CKwOutputSaveImage::HandToEncoder(int nFrame, const CKWFrameBuffer* pPicture)
{
    CEncoderSlot* pSlot = nullptr;
    {
        std::unique_lock lock(SlotLock());
        // The last free slot; a frame number marks it taken at once.
        m_slotChanged.wait(lock, [&] {
            for (int i = m_nSlotsUsed; i-- > 0;)
                if (m_slots[i].nFrame == 0) {
                    pSlot = &m_slots[i];
                    return true;
                }
            return false;
        });
        pSlot->nFrame = nFrame;
    }
    // Its previous thread has freed the slot and only ends now.
    const bool bPrevious = JoinSlot(*pSlot);
    // Needed on each failing path after the claim: a slot left marked as taken, with no thread to
    // free it, would be lost to later frames.
    const auto Release = [&] {
        std::lock_guard lock(SlotLock());
        pSlot->nFrame = 0;
        m_slotChanged.notify_all();
    };
    if (!bPrevious) {
        Release();
        return false;
    }
    try {
        // Four bytes per pixel, so 1920 x 1080 takes 8,294,400 bytes. The copy is needed because
        // the caller may reuse its picture while the encoder is still at work.
        const size_t cb = size_t(pPicture->GetWidth()) * pPicture->GetHeight() * 4;
        pSlot->pixels.assign(pPicture->GetBufferByte(), pPicture->GetBufferByte() + cb);
        pSlot->nWidth = int(pPicture->GetWidth()), pSlot->nHeight = int(pPicture->GetHeight());
        pSlot->nQuality = int(m_nQuality);
        // Started last, since the new thread reads the slot's pixels, size and quality without a
        // lock.
        pSlot->thread = KwStartThread("KwSaveEncoder", THREAD_PRIORITY_HIGHEST,
                                      KwClockThreadBody([this, pSlot] { EncodeSlot(pSlot); }));
    } catch (...) {
        pSlot->pixels = {};
        Release();
        return false;
    }
    return true;
}

// The body of an encoder thread: codes the colours and the key of one frame, waits for the frame's
// turn, writes it and frees the slot.
void CKwOutputSaveImage::EncodeSlot(CEncoderSlot* pSlot)
{
    const int nFrame = pSlot->nFrame;
    // Each of the four buffers has room for half the picture's pixels at four bytes, 4,147,200
    // bytes for 1920 x 1080. Two take the coded colours and two the coded key.
    const size_t cb = size_t(pSlot->nWidth) * size_t(pSlot->nHeight) / 2 * 4;
    std::vector<uint8_t> buffers[4];
    bool bOk = true;
    try {
        for (auto& b : buffers) b.assign(cb, 0);
    } catch (...) {
        bOk = false;
    }
    int32_t anLength[4] = {};
    if (bOk) {
        std::vector<uint8_t> key(pSlot->pixels.size());
        // Builds the key as a grey picture by copying the fourth byte over all four: (10, 20, 30,
        // 200) becomes (200, 200, 200, 200).
        for (size_t i = 0; i + 3 < key.size(); i += 4)
            key[i] = key[i + 1] = key[i + 2] = key[i + 3] = pSlot->pixels[i + 3];
        const bool bAuto = pSlot->nQuality <= 0;
        double dQ = bAuto ? 100 : pSlot->nQuality;
        for (;;) {
            // The encoder replaces the capacities with the coded sizes, so they must be set again
            // before each try.
            for (int i = 0; i < 4; ++i) anLength[i] = int32_t(cb);
            bOk = m_fnEncode(pSlot->pixels.data(), uint32_t(pSlot->nWidth), uint32_t(pSlot->nHeight),
                             buffers[0].data(), &anLength[0], buffers[1].data(), &anLength[1], dQ) &&
                  m_fnEncode(key.data(), uint32_t(pSlot->nWidth), uint32_t(pSlot->nHeight), buffers[2].data(),
                             &anLength[2], buffers[3].data(), &anLength[3], dQ);
            // A fixed quality is coded once and its size accepted as it comes. Only the automatic
            // mode, which starts at 100, goes round again.
            if (!bOk || !bAuto) break;
            const int64_t nColour = int64_t(anLength[0]) + anLength[1], nKey = int64_t(anLength[2]) + anLength[3];
            const double dTried = dQ;
            if (!ReduceQuality(dQ, nColour, nKey)) {
                char szText[128];
                std::snprintf(szText, sizeof(szText), "Bitlate Q=%3.0f size=%7d(f=%d,k=%d)(%d)\n", dTried,
                              int(nColour + nKey), int(nColour), int(nKey), int(kAimBytes));
                OutputDebugStringA(szText);
                break;
            }
        }
    }
    // Its turn, failed or not: a frame that gave up before its write still
    // advances the counter, or every later frame would wait for ever.
    std::unique_lock lock(SlotLock());
    // If frame 3 is coded before frame 2, it waits here until frame 2 has raised the counter to 3.
    m_slotChanged.wait(lock, [&] { return m_nNextFrameToWrite >= nFrame; });
    // The turn has already gone past this frame. Writing it now would break the order in the file,
    // so it counts as failed and leaves the counter alone.
    if (m_nNextFrameToWrite > nFrame) {
        bOk = false;
    } else {
        // Only the frame whose turn it is writes: no lock needed for it.
        lock.unlock();
        if (bOk) {
            try {
                bOk = m_pMxf->WriteFrame(buffers[0].data(), anLength[0], buffers[1].data(), anLength[1],
                                         buffers[2].data(), anLength[2], buffers[3].data(), anLength[3]) != FALSE;
            } catch (...) {
                bOk = false;
            }
        }
        lock.lock();
        ++m_nNextFrameToWrite;
    }
    // The result is stored before the slot is marked free, because from then on HandToEncoder may
    // claim the slot and collect the flag.
    pSlot->bFailed = !bOk;
    pSlot->nFrame = 0;
    // The same condition serves HandToEncoder, which waits for a slot, and the other encoder
    // threads, which wait for their turn. Waking just one could pick a thread that cannot go on
    // yet.
    m_slotChanged.notify_all();
}

// The caption output object's 3D and composite captions: a stored 3D scene
// with the files it uses, and a caption joined from two others.
//
// The list of files a 3D scene uses comes out of the scene file, so each
// name is read no further than its buffer and goes into a log line only
// with its control characters replaced.

#include "system/output/OutputCapto.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "platform/Clock.h"
#include "platform/PlainFile.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"
#include "system/output/Plumo3DCommon.h"

using namespace ovrin::plumo;

namespace {

constexpr int kUpperSlot = 2;
constexpr int kLowerSlot = 3;
constexpr DWORD kPartPoll = 10;
constexpr int kUsedPathChars = 260;

// A name of the scene's list, which need not end inside its buffer.
CString UsedPath(const char16_t (&buffer)[kUsedPathChars])
{
    size_t n = 0;
    while (n < kUsedPathChars && buffer[n] != 0) ++n;
    return CString(std::u16string(buffer, n).c_str());
}

// The files the current scene of the scene object uses, nCount of them;
// null when it names none or the list cannot be held.
std::unique_ptr<char16_t[][kUsedPathChars]> UsedPaths(CPlumo3D_Common& common, LONG& nCount)
{
    nCount = std::max<LONG>(common.GetUseFilePathNum(), 0);
    if (nCount == 0) return nullptr;
    std::unique_ptr<char16_t[][kUsedPathChars]> names(new (std::nothrow) char16_t[size_t(nCount)][kUsedPathChars]());
    if (names) common.GetUseFilePath(names.get());
    return names;
}

bool IsMovieFile(const CString& strPath)
{
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    return strExt.CompareNoCase(u".mov") == 0 || strExt.CompareNoCase(u".avi") == 0;
}

} // namespace

// ---- 3D captions ----------------------------------------------------------

int64_t COutputCapto::Load3DCapto()
{
    int64_t nResult = LoadCaptoImage(&m_fbCapto);
    if (nResult != SUCCESS) return nResult;
    CString strPath;
    strPath.Format(u"%s%s%s", m_strFolder.GetString(), m_strName.GetString(), u".lm3d");
    nResult = Make3DScene(strPath.GetString());
    if (nResult != SUCCESS) return nResult;
    CString strTimers;
    strTimers.Format(u"%s%s%s", m_strFolder.GetString(), m_strName.GetString(), u".TMR");
    if (CVyrFiles::FileStat(strTimers.GetString())) {
        // Both run; the later failure decides. A timer draws within the
        // output's frame, whatever size its pictures claim.
        m_timer.SetFrameLimit(uint32_t(std::max(m_nOutputWidth, 1)), uint32_t(std::max(m_nOutputHeight, 1)));
        if (!m_timer.LoadTMR(strTimers)) nResult = ERROR_OUTCTRL_FILE_LOAD_ERROR;
        if (!m_timer.Standby(m_pCommon)) nResult = ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    return nResult;
}

int64_t COutputCapto::Make3DScene(const char16_t* pszPath)
{
    if (!m_b3DSupport) return AddReturnLog(ERROR_OUTCTRL_NOT_SUPPORTED, u"Make3DScene()");
    if (m_pCommon == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    if (m_pCommon->Load3DScene(pszPath) == 0) return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    if (!CheckEmbPath()) return ERROR_OUTCTRL_FILE_NOT_FOUND;
    if (!ReplacePreRenderFile()) return ERROR_OUTCTRL_INTERNAL_ERROR;
    return SUCCESS;
}

bool COutputCapto::CheckEmbPath()
{
    if (m_pCommon == nullptr) return true;
    m_pCommon->SearchUseFilePath();
    LONG nCount = 0;
    const auto names = UsedPaths(*m_pCommon, nCount);
    // A list that cannot be read proves nothing present.
    if (nCount > 0 && !names) return false;
    for (LONG i = 0; i < nCount; ++i) {
        const CString strPath = UsedPath(names[i]);
        // Relative names are the scene's own, found beside it by the library.
        if (strPath.IsEmpty() || PathIsRelativeW(strPath.GetString())) continue;
        if (!m_bMovieSupport && IsMovieFile(strPath)) {
            AddLogWarningFormat(int(ERROR_OUTCTRL_NOT_SUPPORTED), u"Movie Not Supported ( %s )",
                                kw::LoggableText(strPath));
            return false;
        }
        if (!CVyrFiles::FileStat(strPath.GetString())) {
            AddLogWarningFormat(0, u"File Not Found ( %s )", kw::LoggableText(strPath));
            return false;
        }
    }
    return true;
}

bool COutputCapto::ReplacePreRenderFile()
{
    if (m_strTempFolder.IsEmpty() || m_pCommon == nullptr) return true;
    LONG nCount = 0;
    const auto names = UsedPaths(*m_pCommon, nCount);
    if (nCount != 1 || !names) return true;
    const unsigned int nPreRen = m_pCommon->GetObjectByName(u"PreRen", 0);
    const unsigned int nLoop = m_pCommon->GetObjectByName(u"PreRen_Loop", 0);
    if (nPreRen == 0 && nLoop == 0) return true;
    CString strLocal;
    if (!CopyLocalTempAvi(UsedPath(names[0]).GetString(), strLocal)) return false;
    VYR3D_TEXTURE_HEADER header{};
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.nLoopCount = nLoop != 0 ? 0 : 1;
    header.nDataKind = 1;
    // The library copies the path at once.
    m_pCommon->SetTexture(nPreRen != 0 ? nPreRen : nLoop, &header, const_cast<char16_t*>(strLocal.GetString()),
                          MemReleaseMode_Copy);
    return true;
}

// ---- Composite captions ---------------------------------------------------

int64_t COutputCapto::LoadCompCapto()
{
    CString strPath;
    strPath.Format(u"%s%s%s", m_strFolder.GetString(), m_strName.GetString(), u".COMP");
    VYR_COMP_INFO record{};
    const int64_t nResult = LoadCompInfo(strPath.GetString(), &record);
    return nResult != SUCCESS ? nResult : MakeCompScene(&record, &m_fbCapto);
}

int64_t COutputCapto::MakeCompSubScene(const char16_t* pszPath, CKWFrameBuffer* pPicture, int nSlot)
{
    if (pszPath == nullptr || !CVyrFiles::FileStat(pszPath)) return ERROR_OUTCTRL_FILE_NOT_FOUND;
    VYR_EVENT_INFO event{};
    if (!CVyrFiles::LoadEventInfo(pszPath, &event)) return ERROR_OUTCTRL_FILE_LOAD_ERROR;
    const auto nType = static_cast<CaptoType>(GetCaptoType(&event));
    if (nType == CaptoType::Layer || nType == CaptoType::Comp) return ERROR_OUTCTRL_INVALID_VALUE;
    // A load given up already starts no part.
    if (m_bCancel) return ERROR_OUTCTRL_CANCEL;

    auto pPart = std::make_unique<COutputCapto>();
    pPart->SetLog(GetLogLevel(), GetLogFlash());
    pPart->m_pMain = m_pMain;
    pPart->m_pSceneCtrl = m_pSceneCtrl;
    pPart->m_pCommon = m_pCommon;
    pPart->m_pRenderCtrl = m_pRenderCtrl;
    pPart->m_nOutputFormat = m_nOutputFormat;
    pPart->m_nOutputWidth = m_nOutputWidth;
    pPart->m_nOutputHeight = m_nOutputHeight;
    pPart->m_nSDUpConvert = m_nSDUpConvert;
    pPart->m_nUpConvert = m_nUpConvert;
    pPart->m_nSDDownConvert = m_nSDDownConvert;
    pPart->m_nDownConvert = m_nDownConvert;
    pPart->m_nTimingMode = m_nTimingMode;
    pPart->m_bBlankOnError = 0;
    pPart->SetTemp(true);

    std::atomic<StandbyStatus> status{StandbyStatus::Processing};
    int64_t nResult = pPart->LoadAsync(&event, pszPath, &status);
    if (nResult == SUCCESS) {
        while (status.load() == StandbyStatus::Processing) {
            // Said again at every poll: the part's load clears its flag when
            // it starts, and a cancel that came before would be lost.
            if (m_bCancel) pPart->m_bCancel = true;
            Sleep(kPartPoll);
        }
        nResult = pPart->GetAsyncReturnValue();
    }
    if (nResult == SUCCESS && pPicture != nullptr) *pPicture = pPart->m_fbCapto;
    pPart.reset();
    if (nResult == SUCCESS && m_pCommon != nullptr) m_pCommon->SwapCurrentScene(nSlot);
    return nResult;
}

int64_t COutputCapto::MakeCompScene(const VYR_COMP_INFO* pRecord, CKWFrameBuffer* pPicture)
{
    if (pRecord == nullptr || pPicture == nullptr) return ERROR_OUTCTRL_INVALID_VALUE;
    CKWFrameBuffer fbUpper, fbLower;
    const CString strUpper = ParseCompPath(pRecord->Store2, pRecord->Addr2);
    const CString strLower = ParseCompPath(pRecord->Store1, pRecord->Addr1);
    const int64_t nUpper = MakeCompSubScene(strUpper.GetString(), &fbUpper, kUpperSlot);
    const int64_t nLower = MakeCompSubScene(strLower.GetString(), &fbLower, kLowerSlot);
    if (nUpper != SUCCESS && nLower != SUCCESS) return nUpper;

    if (nUpper != SUCCESS || nLower != SUCCESS) {
        const bool bUpperRequired = pRecord->MustLoad == 1;
        const int64_t nRequired = bUpperRequired ? nUpper : nLower;
        const int64_t nFailed = nUpper != SUCCESS ? nUpper : nLower;
        // A cancelled part is no missing optional one: the load gives up.
        const int64_t nCode = nRequired != SUCCESS ? nRequired : nFailed == ERROR_OUTCTRL_CANCEL ? nFailed : SUCCESS;
        if (m_pCommon == nullptr) return nCode;
        if (nCode != SUCCESS) {
            m_pCommon->Remove3DScene();
            m_pCommon->SwapCurrentScene(kUpperSlot);
            m_pCommon->Remove3DScene();
            m_pCommon->SwapCurrentScene(kLowerSlot);
            return nCode;
        }
        // The part that loaded becomes the caption's scene.
        m_pCommon->SwapCurrentScene(bUpperRequired ? kUpperSlot : kLowerSlot);
        return SUCCESS;
    }

    if (m_pCommon != nullptr) {
        // The upper part's movie players are numbered on from the lower
        // part's, so that the joined scene has no number twice.
        m_pCommon->SwapCurrentScene(kLowerSlot);
        const int nMovies = m_pCommon->GetMaxID_MoviePlayer();
        m_pCommon->SwapCurrentScene(kLowerSlot);
        m_pCommon->SwapCurrentScene(kUpperSlot);
        m_pCommon->ReassignID_MoviePlayer(nMovies);
        m_pCommon->AttachScene_CurrentFromTemp(kLowerSlot, -1, 1, 0, 0);
    }
    *pPicture = fbLower;
    pPicture->FbCopy(&fbUpper, 0, 0, LONG(fbUpper.GetWidth()), LONG(fbUpper.GetHeight()), 0, 0, 1);
    return SUCCESS;
}

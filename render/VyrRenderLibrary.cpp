#include "render/VyrRenderLibrary.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/command/ResourceFont.h"
#include "engine/layers/Layer.h"
#include "engine/objects/DrawInfo.h"
#include "engine/primitives/DrawGraph2.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLog.h"
#include "render/VyrRenderSettings.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace {

constexpr char16_t RENDER_CLASS[] = u"Lumora Render Class";
constexpr char16_t PRODUCT[] = u"VyrRender64";
constexpr int64_t MOVIE_RUNNING = 0x8001;

// The hidden windows only stand as the owner and capture windows of the
// captions and the renderer; nothing is ever sent to them, and every
// message gets the default answer.
LRESULT RenderWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The library's own folder: the fonts it carries lie in "R_FONT" beside
// the library file, wherever the host that loaded it lives.
CString LibraryFolder() { return kw::ModuleFolderOf(reinterpret_cast<const void*>(&RenderWindowProc)); }

} // namespace

void CVyrMovieJob::Reset()
{
    if (writer.joinable()) writer.join();
    pHandle = nullptr;
    strPath.Empty();
    nFrameCount = 0;
    nProgress = 0;
    nCancel = 0;
    nStatus = 0;
    pEvent = nullptr;
}

void CVyrMovieJob::CancelAndJoin()
{
    nCancel = 1;
    if (writer.joinable()) writer.join();
}

CVyrRenderLibrary::~CVyrRenderLibrary()
{
    // A host that unloads the library without its end must not leave the
    // writer running on freed code.
    if (m_movieJob.writer.joinable()) m_movieJob.CancelAndJoin();
}

CVyrRenderLibrary& VyrRenderLibrary()
{
    // The lock is made first so that it is destroyed last: the library's
    // destructor joins a writer that may still take it.
    VyrRenderLock();
    static CVyrRenderLibrary s_library;
    return s_library;
}

std::recursive_mutex& VyrRenderLock()
{
    static std::recursive_mutex s_cs;
    return s_cs;
}

void CVyrRenderLibrary::DestroyWindows()
{
    if (m_hWnd1 != nullptr) DestroyWindow(m_hWnd1);
    if (m_hWnd2 != nullptr) DestroyWindow(m_hWnd2);
    m_bInitialized = 0;
    m_hWnd1 = nullptr;
    m_hWnd2 = nullptr;
}

int CVyrRenderLibrary::Initialize()
{
    m_bSequential = 0;
    WriteLogLine(u"VyrRender::InitializeVyrRender");
    if (m_bInitialized) {
        WriteLogLine(u"既に初期化済みです");
        WriteLogLine(u"VyrRender::InitializeVyrRender End=0");
        return 0;
    }
    m_nBuffMax = BoundBuffMax(ReadVyrRenderSettingInt(u"Editor", u"BuffMax"));
    WriteLogFormat(u"temp buffer = %d", m_nBuffMax);
    m_bDebug = 1;
    WriteLogFormat(u"debug flag = %d", m_bDebug);
    m_bNoError = ReadVyrRenderSettingInt(u"Editor", u"NoError");
    WriteLogFormat(u"noErr flag = %d", m_bNoError);
    m_bDbLock = ReadVyrRenderSettingInt(u"Editor", u"dbLock");
    WriteLogFormat(u"dbLock flag = %d", m_bDbLock);
    m_bManualTake = ReadVyrRenderSettingInt(u"Editor", u"manualTake");
    WriteLogFormat(u"manualTake flag = %d", m_bManualTake);

    // A message target needs no registered class, so the class step has
    // nothing that can fail; the windows are top-level, as a parentless
    // window is, and so are found by their class and name.
    m_hWnd1 = KwCreateMessageTarget(RENDER_CLASS, u"Lumora Render 1", RenderWindowProc, KWMT_TOPLEVEL);
    m_hWnd2 = KwCreateMessageTarget(RENDER_CLASS, u"Lumora Render 2", RenderWindowProc, KWMT_TOPLEVEL);
    if (m_hWnd1 == nullptr || m_hWnd2 == nullptr) {
        WriteLogLine(u"ウィンドウ生成失敗");
        DestroyWindows();
        WriteLogFormat(u"VyrRender::InitializeVyrRender End=%d", 3);
        return 3;
    }

    m_mainRender.Initialize(m_nBuffMax);
    m_bInitialized = 1;

    const VYR_EDITOR_SETTINGS settings = ReadEditorSettings(ReadVyrRenderSetting(u"Editor", u"Path"));
    CLayer::SetStartWaitMode2(settings.nStartWaitMode2);
    CDrawGraph2::SetAnti256Enable(settings.nFigureAnti256);
    CQvoFile::SetConvFontSizeSelToHeight(settings.nCreateFontSizeHeight);
    m_nNtscFlag = m_mainRender.m_nNtscFlag = settings.nNtscFlag;
    m_nNtscRgb100 = m_mainRender.m_nNtscRgb100 = settings.nNtscRgb100;
    m_nNtscRgb0 = m_mainRender.m_nNtscRgb0 = settings.nNtscRgb0;
    m_nNtscUplevel = m_mainRender.m_nNtscUplevel = settings.nNtscUplevel;
    m_nNtscLolevel = m_mainRender.m_nNtscLolevel = settings.nNtscLolevel;

    // The cache logs its own failures; they do not fail the start.
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    pCash->SetDefCashFolder(PRODUCT);
    pCash->SetFileCashMode(1);
    pCash->LoadCashList();

    m_movieJob.Reset();
    CResourceFont::GetInstance().RegisterFonts(LibraryFolder());
    WriteLogFormat(u"VyrRender::InitializeVyrRender End=%d", 0);
    return 0;
}

int CVyrRenderLibrary::Finalize(std::unique_lock<std::recursive_mutex>& lock)
{
    m_bSequential = 0;
    WriteLogLine(u"VyrRender::FinalizeVyrRender");
    GVHQ_Cleanup();
    if (!m_bInitialized) {
        WriteLogFormat(u"VyrRender::FinalizeVyrRender End=%d", 0);
        return 0;
    }
    // The writer takes the library lock around each frame, so the lock is
    // let go while it finishes its frame, sees the request and ends; no
    // caption object goes while it runs.
    if (m_movieJob.nStatus == MOVIE_RUNNING || m_movieJob.writer.joinable()) {
        m_movieJob.nCancel = 1;
        if (m_movieJob.writer.joinable()) {
            std::thread writer = std::move(m_movieJob.writer);
            lock.unlock();
            writer.join();
            lock.lock();
        }
    }
    for (CQvoObject* pQvo : m_arrOpen) delete pQvo;
    m_arrOpen.clear();
    for (CQvoObject* pQvo : m_arrClosed) {
        pQvo->Close();
        delete pQvo;
    }
    m_arrClosed.clear();
    m_arrCloseTime.clear();
    m_mainRender.Finalize();
    DestroyWindows();
    CDrawInfo::GetCashCollection()->ClearCash();
    WriteLogFormat(u"VyrRender::FinalizeVyrRender End=%d", 0);
    const CString strAppData = kw::RoamingAppDataFolder();
    if (!strAppData.IsEmpty())
        kw::ShellDeleteFiles(CString(KwFormat(u"%s/OVRIN/%s/ZIP/", strAppData.GetString(), PRODUCT).c_str()), u"*.*");
    return 0;
}

int CVyrRenderLibrary::SetPlugInType(unsigned int nType)
{
    WriteLogFormat(u"VyrRender::SetPlugInType(%d)", static_cast<int>(nType));
    int nResult = 2;
    if (nType <= 3) {
        m_nPlugInType = static_cast<int>(nType);
        nResult = 0;
    }
    WriteLogFormat(u"VyrRender::SetPlugInType End=%d", nResult);
    return nResult;
}

int CVyrRenderLibrary::Query(const char16_t* pszExport, const char16_t* pszSubKey, const char16_t* pszValue,
                             bool bDocuments, char16_t* pszBuffer, unsigned int nSize)
{
    if (m_bDebug)
        WriteLogFormat(u"VyrRender::%s(%s,%d)", pszExport, VyrLogText(pszBuffer, nSize).GetString(),
                       static_cast<int>(nSize));
    CString strText = ReadVyrRenderSetting(pszSubKey, pszValue);
    if (bDocuments && strText.IsEmpty()) strText = kw::PersonalFolder();
    const size_t nLength = static_cast<size_t>(strText.GetLength());
    int nResult = 2;
    if (pszBuffer != nullptr && nSize >= nLength + 1) {
        std::copy(strText.GetString(), strText.GetString() + nLength + 1, pszBuffer);
        nResult = 0;
    }
    if (nResult != 0 || m_bDebug)
        WriteLogFormat(u"VyrRender::%s(%s,%d)=%d", pszExport, VyrLogText(pszBuffer, nSize).GetString(),
                       static_cast<int>(nSize), nResult);
    return nResult;
}

int CVyrRenderLibrary::GetCaptoDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize)
{
    return Query(u"GetCaptoDefaultSaveFolder", u"Editor", u"DefaultSaveFolder", true, pszBuffer, nSize);
}

int CVyrRenderLibrary::GetImageDefaultSaveFolder(char16_t* pszBuffer, unsigned int nSize)
{
    return Query(u"GetImageDefaultSaveFolder", u"Image", u"DefaultSaveFolder", true, pszBuffer, nSize);
}

int CVyrRenderLibrary::GetCaptoEditorBackgroundImagePath(char16_t* pszBuffer, unsigned int nSize)
{
    return Query(u"GetCaptoEditorBackgroundImagePath", u"Editor", u"BackgroundImage", true, pszBuffer, nSize);
}

int CVyrRenderLibrary::GetCaptoEditorName(char16_t* pszBuffer, unsigned int nSize)
{
    if (!m_bInitialized) {
        const int nStart = Initialize();
        if (nStart != 0) return nStart;
    }
    return Query(u"GetCaptoEditorName", u"Editor", u"Name", false, pszBuffer, nSize);
}

int CVyrRenderLibrary::GetCaptoEditorPath(char16_t* pszBuffer, unsigned int nSize)
{
    return Query(u"GetCaptoEditorPath", u"Editor", u"Path", false, pszBuffer, nSize);
}

int CVyrRenderLibrary::CallCaptoEditor(const char16_t* pszQvoPath)
{
    const CString strText = VyrLogText(pszQvoPath);
    if (m_bDebug) WriteLogFormat(u"VyrRender::CallCaptoEditor(%s)", strText.GetString());
    const CString strEditor = ReadVyrRenderSetting(u"Editor", u"Path");
    int nResult = 0;
    if (pszQvoPath == nullptr) {
        nResult = 2;
    } else {
        // The editor is started by its own file, never looked for along a
        // search path or in the current folder: a relative setting names
        // no program.
        const std::string strLocal = strEditor.IsEmpty() ? std::string() : kw::LocalPath(strEditor);
        CKwProcess editor;
        if (strLocal.empty() || strLocal[0] != '/' ||
            !editor.CreateProcess(CString(strLocal), {CString(strLocal), CString(pszQvoPath)}))
            nResult = 11;
    }
    if (nResult != 0 || m_bDebug) WriteLogFormat(u"VyrRender::CallCaptoEditor(%s)=%d", strText.GetString(), nResult);
    return nResult;
}

void CVyrRenderLibrary::InitLog(const char16_t* pszName, int32_t nDays) { VyrLogInit(pszName, nDays); }

void CVyrRenderLibrary::WriteLog(const char16_t* pszText)
{
    if (pszText == nullptr) return;
    WriteLogLine(VyrLogText(pszText, std::u16string::npos).GetString());
}

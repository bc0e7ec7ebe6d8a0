// The playout engine object: its fields, construction and destruction, the
// settings the stages read, the accessors of the next slot and of the
// output interface, the debug window, and the connection with its
// multi-line groups.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/Allocator.h"
#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "system/base/CGLock.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputInterfaceVac.h"
#include "system/output/KwOutputInterfaceVac3D.h"

namespace {

IKwPlayoutWindows* s_pPlayoutWindows = nullptr;
KWOUTPUTVAC3DFACTORY s_pfnVac3DFactory = nullptr;

constexpr int kTemplateDebug = 2000, kTemplatePreview = 2003, kTemplateRender = 2006;

void CopyFace(char16_t (&szDst)[32], const char16_t* pszFace)
{
    size_t n = 0;
    for (; pszFace && pszFace[n] && n < std::size(szDst) - 1; ++n) szDst[n] = pszFace[n];
    std::fill(szDst + n, std::end(szDst), u'\0');
}

bool IsBoardType(CKwVideo::OutputDevice n)
{
    return n == CKwVideo::deviceBoard || n == CKwVideo::deviceBoard3D || n == CKwVideo::device3D_HDMI ||
           n == CKwVideo::device3D_TC200;
}

// The formats a device can show; the file device and sub lines take any.
bool FormatAccepted(CKwVideo::OutputDevice n, DWORD dwOption)
{
    const DWORD f = dwOption & 0xF;
    switch (n) {
    case CKwVideo::deviceBoard:
    case CKwVideo::deviceBoard3D: return f == 1 || f == 2 || f == 6 || f == 7;
    case CKwVideo::deviceWindow:
    case CKwVideo::device3D_HDMI:
    case CKwVideo::device3D_TC200: return f == 1 || f == 2 || f == 7 || f == 8;
    default: return true;
    }
}

} // namespace

CCriticalSection CKwVideo::m_MultiCriticalSection;

void KwSetPlayoutWindows(IKwPlayoutWindows* pWindows) { s_pPlayoutWindows = pWindows; }
IKwPlayoutWindows* KwGetPlayoutWindows() { return s_pPlayoutWindows; }

CKwOutputInterface* KwCreateOutputInterfaceVac3D(int& nLogLevel, int& nLogFlush)
{
    if (s_pfnVac3DFactory) return s_pfnVac3DFactory(nLogLevel, nLogFlush);
    return new CKwOutputInterfaceVac3D(nLogLevel, nLogFlush);
}

void KwSetOutputInterfaceVac3DFactory(KWOUTPUTVAC3DFACTORY pfnFactory) { s_pfnVac3DFactory = pfnFactory; }

// ---------------------------------------------------------------------------
// Construction

CKwVideo::CKwVideo()
{
    m_nLogLevel = 0;
    m_bLogFlush = 0;
    m_OutputEvent.m_pLogLevel = &m_nLogLevel;
    m_OutputEvent.m_pLogFlush = &m_bLogFlush;
    m_OutputInfo.pEvent = &m_OutputEvent;
    m_OutputInfo.pLogLevel = &m_nLogLevel;
    m_OutputInfo.pLogFlush = &m_bLogFlush;
    m_OutputInfo.pNextPreviewMode = &m_nNextPreviewMode;
    m_OutputInfo.file.nWidth = 1920;
    m_OutputInfo.file.nHeight = 1080;
    m_pCaptureInfo = std::make_unique<CAPTURE_INFO>();
    m_pCaptureInfo->nStatus = statusCapNon;
    m_pCaptureInfo->nOutputLine = lineOutNon;
    m_pCaptureInfo->nInputLine = lineInNon;
    m_pCaptureInfo->pTarget = nullptr;
    std::memset(static_cast<void*>(m_DataInfo), 0, sizeof(m_DataInfo));
    std::memset(static_cast<void*>(&m_NextLoadInfo), 0, sizeof(m_NextLoadInfo));
    for (int i = 0; i < 2; ++i) {
        // Zeroed pages from the allocator: the 100 layer records cost no
        // writing until a load fills them.
        m_pLayerInfo[i] = static_cast<DATA_LAYER_INFO*>(std::calloc(KWVIDEO_LAYER_MAX, sizeof(DATA_LAYER_INFO)));
        m_pLayerImage[i] = std::make_unique<CKWFrameBuffer[]>(KWVIDEO_LAYER_MAX);
        m_pScrollImage[i] = std::make_unique<CKWFrameBuffer[]>(KWVIDEO_SCROLL_MAX);
        m_pLayerScrollImage[i] = std::make_unique<CKWFrameBuffer[]>(KWVIDEO_LAYER_MAX * KWVIDEO_SCROLL_MAX);
    }
    std::lock_guard lock(m_OutputInfo.csPut);
    m_OutputInfo.pPutImage1 = new CKWFrameBuffer;
    m_OutputInfo.pPutImage2 = new CKWFrameBuffer;
    m_OutputInfo.nPendingPut = 0;
}

CKwVideo::~CKwVideo()
{
    // The caller's own Disconnect usually came first: a second would log
    // a refusal on every normal shutdown.
    if (m_nOutputDevice != deviceNon) Disconnect();
    if (m_pNextThread) NextStopThread();   // a load that outlived its connection
    {
        std::lock_guard lock(m_OutputInfo.csPut);
        delete m_OutputInfo.pPutImage1;
        delete m_OutputInfo.pPutImage2;
        m_OutputInfo.pPutImage1 = m_OutputInfo.pPutImage2 = nullptr;
        m_OutputInfo.nPendingPut = 0;
    }
    for (DATA_LAYER_INFO* p : m_pLayerInfo) std::free(p);
    CloseDebugWindow();
}

// ---------------------------------------------------------------------------
// The operations of the stages built elsewhere

int64_t CKwVideo::EnableOutput(int) { return ERROR_KWVIDEO_NO_SUPPORT; }

// ---------------------------------------------------------------------------
// Settings

int64_t CKwVideo::SetStartWaitMode(int nMode)
{
    AddGlobalLogL2Format(0, u"SetStartWaitMode(%d)", nMode);
    m_nStartWaitMode = nMode;
    return SUCCESS_KWVIDEO;
}

void CKwVideo::SetNextTitle(const char16_t* pszFace, int32_t nHeight, uint32_t dwColor, int32_t x, int32_t y,
                            int32_t nWidth, int32_t nBoxHeight, uint32_t dwBoxColor)
{
    CopyFace(m_szNextTitleFace, pszFace);
    m_nNextTitleHeight = nHeight;
    m_dwNextTitleColor = dwColor;
    m_nNextTitleX = x;
    m_nNextTitleY = y;
    m_nNextTitleWidth = nWidth;
    m_nNextTitleBoxHeight = nBoxHeight;
    m_dwNextTitleBoxColor = dwBoxColor;
}

void CKwVideo::SetNextInfo(const char16_t* pszFace, int32_t nHeight, uint32_t dwColor, uint32_t dwBackColor,
                           int32_t x, int32_t y, int32_t nAlign)
{
    CopyFace(m_szNextInfoFace, pszFace);
    m_nNextInfoHeight = nHeight;
    m_dwNextInfoColor = dwColor;
    m_dwNextInfoBackColor = dwBackColor;
    m_nNextInfoX = x;
    m_nNextInfoY = y;
    m_nNextInfoAlign = nAlign;
}

void CKwVideo::SetQGLPluginFolder(const char16_t* pszPath)
{
    m_strQGLPluginFolder = CStringA(kw::Utf16ToCp932(pszPath ? pszPath : u"").c_str());
}

void CKwVideo::SetQGLTransitionFolder(const char16_t* pszPath) { m_strQGLTransitionFolder = pszPath ? pszPath : u""; }

void CKwVideo::SetQGLInfo(const char16_t* pszPluginFolder, const char16_t* pszTransitionFolder)
{
    SetQGLPluginFolder(pszPluginFolder);
    SetQGLTransitionFolder(pszTransitionFolder);
}

namespace {

// Fit and no conversion suit every direction; any other format needs a bit
// of the direction's family.
bool InFamily(CKwVideo::ConvertFormat nFormat, int nFamily)
{
    return nFormat == CKwVideo::formatNonConvert || nFormat == CKwVideo::formatFit || (nFormat & nFamily) != 0;
}

} // namespace

int64_t CKwVideo::SetConvertSD__Up(ConvertFormat nFormat, int nSmooth, int bArea)
{
    const char16_t* pszArea = bArea ? u"4:3 Area" : u"All Area";
    AddGlobalLogL2Format(0, u"SetConvertSD__Up(%s,%d,%s)", GetTextConvertFormat(nFormat), nSmooth, pszArea);
    if (!InFamily(nFormat, 0xFF))
        return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_INVALID_VALUE, u"SetConvertSD__Up(%s,%d,%s)",
                                  GetTextConvertFormat(nFormat), nSmooth, pszArea);
    m_nSDUpFormat = nFormat, m_nSDUpSmooth = nSmooth, m_nSDUpArea = bArea;
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::SetConvertSDW_Down(ConvertFormat nFormat, int nSmooth)
{
    return SetConvertDown(u"SetConvertSDW_Down(%s,%d)", nFormat, nSmooth, m_nSDWDownFormat, m_nSDWDownSmooth);
}

int64_t CKwVideo::SetConvertHD__Down(ConvertFormat nFormat, int nSmooth)
{
    return SetConvertDown(u"SetConvertHD__Down(%s,%d)", nFormat, nSmooth, m_nHDDownFormat, m_nHDDownSmooth);
}

int64_t CKwVideo::SetConvertDown(const char16_t* pszText, ConvertFormat nFormat, int nSmooth,
                                 ConvertFormat& nStoreFormat, int32_t& nStoreSmooth)
{
    AddGlobalLogL2Format(0, pszText, GetTextConvertFormat(nFormat), nSmooth);
    if (!InFamily(nFormat, 0xFF00))
        return ReturnAddLogFormat(2, 1, ERROR_KWVIDEO_INVALID_VALUE, pszText, GetTextConvertFormat(nFormat), nSmooth);
    nStoreFormat = nFormat, nStoreSmooth = nSmooth;
    return SUCCESS_KWVIDEO;
}

// ---------------------------------------------------------------------------
// The output interface

CKwOutputInterface* CKwVideo::GetOutputInterface()
{
    return m_OutputInfo.nConnectDevice != deviceNon ? m_OutputInfo.pOutputInterface : nullptr;
}

CLumora3DRender* CKwVideo::Get3DRender()
{
    CKwOutputInterface* p = GetOutputInterface();
    return p ? p->Get3DRender() : nullptr;
}

CKwVac* CKwVideo::GetVideoBord()
{
    const OutputDevice n = GetOutputMainDevice();
    if (n != deviceBoard && n != deviceBoard3D) return nullptr;
    auto* pBoard = dynamic_cast<CKwOutputInterfaceVacBase*>(GetOutputInterface());
    return pBoard ? pBoard->GetVac() : nullptr;
}

CVyrAudioCtrl* CKwVideo::GetAudioCtrl()
{
    CKwOutputInterface* p = GetOutputInterface();
    return p ? p->GetAudioCtrl() : nullptr;
}

CKwOutputTimer* CKwVideo::GetTimerClass()
{
    CKwOutputInterface* p = GetOutputInterface();
    return p ? p->GetTimerClass() : nullptr;
}

int CKwVideo::SetTimerLayerMode(int nMode)
{
    CKwOutputInterface* p = GetOutputInterface();
    if (p == nullptr) return 0;
    p->SetTimerLayerMode(nMode);
    return 1;
}

void CKwVideo::Lock3DRender()
{
    CKwOutputInterface* p = GetOutputInterface();
    if (p && p->Has3DRender()) p->Lock3DRender();
}

void CKwVideo::Unlock3DRender()
{
    CKwOutputInterface* p = GetOutputInterface();
    if (p && p->Has3DRender()) p->Unlock3DRender();
}

void CKwVideo::ChangeWindowSize(RECT rect)
{
    CKwOutputInterface* p = GetOutputInterface();
    if (p == nullptr || !p->Has3DRender()) return;
    p->Lock3DRender();
    p->SetViewport(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    p->Unlock3DRender();
}

void CKwVideo::PreviewRedraw()
{
    CKwOutputInterface* p = GetOutputInterface();
    if (p == nullptr || !p->Has3DRender()) return;
    p->Lock3DRender();
    p->DoRequestDraw();
    p->Unlock3DRender();
}

// ---------------------------------------------------------------------------
// The debug window and the own dialog

// The windows run on the GUI thread, which a call from another thread
// waits for; the status lock is never held across one, since the debug
// window reads the stage statuses under it on that thread.
void CKwVideo::OpenDebugWindow()
{
    IKwPlayoutWindows* pWindows = KwGetPlayoutWindows();
    if (pWindows == nullptr) return;
    std::unique_lock lock(m_csStatus);
    HKWPLAYOUTWND hWindow = m_pDebugWindow;
    lock.unlock();
    if (hWindow == nullptr) {
        hWindow = pWindows->Create(kTemplateDebug, this, nullptr);
        if (hWindow == nullptr) return;
        lock.lock();
        m_pDebugWindow = hWindow;
        lock.unlock();
    }
    pWindows->Show(hWindow);
}

void CKwVideo::CloseDebugWindow()
{
    std::unique_lock lock(m_csStatus);
    HKWPLAYOUTWND hWindow = std::exchange(m_pDebugWindow, nullptr);
    lock.unlock();
    if (hWindow == nullptr) return;
    if (IKwPlayoutWindows* pWindows = KwGetPlayoutWindows()) pWindows->Destroy(hWindow);
}

namespace {

// The own dialog paints the renderer's frames and hands its size changes
// to the engine only while the output is open.
void TellRenderer(HKWPLAYOUTWND hDialog, CLumora3DRender* pRender)
{
    IKwPlayoutWindows* pWindows = KwGetPlayoutWindows();
    if (hDialog && pWindows) pWindows->SetRenderer(hDialog, pRender);
}

} // namespace

bool CKwVideo::MakeOwnDialog(OutputDevice nDevice, HWND hParent)
{
    IKwPlayoutWindows* pWindows = KwGetPlayoutWindows();
    const int nTemplate = nDevice == deviceFile ? kTemplateRender : kTemplatePreview;
    if (pWindows == nullptr) {
        // Without the GUI part a file output still needs a target for its
        // renderer; it is never shown.
        if (nTemplate != kTemplateRender) return false;
        m_hOwnTarget = KwCreateMessageTarget(u"CRenderDlg", u"", [](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); });
        return m_hOwnTarget != nullptr;
    }
    m_pOwnDialog = pWindows->Create(nTemplate, this, hParent);
    if (m_pOwnDialog == nullptr) return false;
    if (nTemplate == kTemplatePreview) pWindows->Show(m_pOwnDialog);
    return true;
}

void CKwVideo::DestroyOwnDialog()
{
    if (m_pOwnDialog) {
        if (IKwPlayoutWindows* pWindows = KwGetPlayoutWindows()) pWindows->Destroy(m_pOwnDialog);
        m_pOwnDialog = nullptr;
    }
    if (m_hOwnTarget) {
        DestroyWindow(m_hOwnTarget);
        m_hOwnTarget = nullptr;
    }
}

HWND CKwVideo::OwnDialogHandle() const
{
    if (m_hOwnTarget) return m_hOwnTarget;
    IKwPlayoutWindows* pWindows = KwGetPlayoutWindows();
    return m_pOwnDialog && pWindows ? pWindows->GetWindowHandle(m_pOwnDialog) : nullptr;
}

// ---------------------------------------------------------------------------
// Devices and groups

CKwVideo::OutputDevice CKwVideo::GetOutputMainDevice() const
{
    if (m_nOutputDevice == deviceMultiChannelSub) return m_pMainVideo ? m_pMainVideo->GetOutputDevice() : deviceNon;
    return m_nOutputDevice;
}

int CKwVideo::GetMultiLine() const
{
    int nMode, nLine, nLayer, nLines, nLayers;
    SplietMultiOption(m_dwMultiOption, nMode, nLine, nLayer, nLines, nLayers);
    return nMode == 0 ? 0 : nLine;
}

int CKwVideo::GetMultiLayer() const
{
    int nMode, nLine, nLayer, nLines, nLayers;
    SplietMultiOption(m_dwMultiOption, nMode, nLine, nLayer, nLines, nLayers);
    return nMode == 0 ? 0 : nLayer;
}

int CKwVideo::GetMultiLineMax() const
{
    int nMode, nLine, nLayer, nLines, nLayers;
    SplietMultiOption(m_dwMultiOption, nMode, nLine, nLayer, nLines, nLayers);
    return nMode == 0 ? 0 : nLines;
}

int CKwVideo::GetMultiLayerMax() const
{
    int nMode, nLine, nLayer, nLines, nLayers;
    SplietMultiOption(m_dwMultiOption, nMode, nLine, nLayer, nLines, nLayers);
    return nMode == 0 ? 0 : nLayers;
}

int CKwVideo::GetDeviceMaxLine(OutputDevice nDevice)
{
    switch (nDevice) {
    case deviceBoard: case deviceBoard3D: return 2;
    case deviceWindow: case deviceFile: case device3D: case device3D_HDMI: case device3D_TC200: return 1;
    default: return 0;
    }
}

int CKwVideo::GetDeviceMaxLayer(OutputDevice nDevice)
{
    switch (nDevice) {
    case deviceBoard: return 1;
    case deviceBoard3D: return 4;
    case deviceWindow: case deviceFile: case device3D: case device3D_HDMI: case device3D_TC200: return 1;
    default: return 0;
    }
}

int CKwVideo::GetDeviceMaxChannel(OutputDevice nDevice)
{
    switch (nDevice) {
    case deviceBoard: return 2;
    case deviceBoard3D: return 4;
    case deviceWindow: case deviceFile: case device3D: case device3D_HDMI: case device3D_TC200: return 1;
    default: return 0;
    }
}

CSize CKwVideo::GetScreenSize() const
{
    int w = 0, h = 0;
    GetOutputImageSize(int(m_dwOutputOption & 0xF), w, h);
    return CSize(w, h);
}

int CKwVideo::AttachMultiLayer(int nLine, int nLayer, CKwVideo* pVideo)
{
    if (CheckBlankMultiLayer(nLine, nLayer) != 1 || pVideo == nullptr) return 0;
    m_pMultiLayer[nLine - 1][nLayer - 1] = pVideo;
    return 1;
}

int CKwVideo::DetachMultiLayer(int nLine, int nLayer)
{
    if (CheckBlankMultiLayer(nLine, nLayer) != 2) return 0;
    m_pMultiLayer[nLine - 1][nLayer - 1] = nullptr;
    return 1;
}

int CKwVideo::CheckBlankMultiLayer(int nLine, int nLayer)
{
    if (nLine < 1 || nLayer < 1 || nLine > GetMultiLineMax() || nLayer > GetMultiLayerMax()) return 0;
    return m_pMultiLayer[nLine - 1][nLayer - 1] ? 2 : 1;
}

void CKwVideo::DetachFromGroup()
{
    int nMode, nLine, nLayer, nLines, nLayers;
    SplietMultiOption(m_dwMultiOption, nMode, nLine, nLayer, nLines, nLayers);
    if (nMode != 1) return;
    CKwVideo* pTable = m_nOutputDevice == deviceMultiChannelSub ? m_pMainVideo : this;
    if (pTable) pTable->DetachMultiLayer(nLine, nLayer);
}

// ---------------------------------------------------------------------------
// Connect and Disconnect

int CKwVideo::IsConnected() { return m_nOutputDevice != deviceNon ? 1 : 0; }

int64_t CKwVideo::Connect(OutputDevice nDevice, DWORD dwOption, DWORD dwMultiOption, HWND hWnd1, HWND hWnd2,
                          HWND hWnd3, HWND hWnd4, HWND hWnd5, CKwVideo* pMainVideo)
{
    const CString strDevice = GetTextOutputDevice(nDevice), strOption = GetTextOutputOption(dwOption),
                  strMulti = GetTextMultiOption(dwMultiOption);
    const char16_t* pszEntry = u"Connect(%s,%s,%s,0x%08p,0x%08p,0x%08p,0x%08p,0x%08p)";
    const auto refuse = [&](int nThreshold, int nLineLevel, int64_t nCode, const char16_t* pszText) {
        return ReturnAddLogFormat(nThreshold, nLineLevel, nCode, pszText, strDevice.GetString(), strOption.GetString(),
                                  strMulti.GetString(), static_cast<void*>(hWnd1), static_cast<void*>(hWnd2),
                                  static_cast<void*>(hWnd3), static_cast<void*>(hWnd4),
                                  static_cast<void*>(pMainVideo));
    };
    AddGlobalLogL2Format(0, pszEntry, strDevice.GetString(), strOption.GetString(), strMulti.GetString(),
                         static_cast<void*>(hWnd1), static_cast<void*>(hWnd2), static_cast<void*>(hWnd3),
                         static_cast<void*>(hWnd4), static_cast<void*>(pMainVideo));

    // The two garbled texts are the system's own.
    if (m_nOutputDevice != deviceNon)
        return refuse(2, 1, ERROR_KWVIDEO_DEVICE_USED, u"Connect(%s,%s,%s,0x%08p,,0x%08p0x%08p,0x%08p,0x%08p)");
    switch (nDevice) {
    case deviceBoard: case deviceWindow: case deviceFile: case deviceBoard3D: case device3D: case device3D_HDMI:
    case device3D_TC200: case deviceMultiChannelSub: break;
    default: return refuse(2, 1, ERROR_KWVIDEO_INVALID_DEVICE, pszEntry);
    }
    if (nDevice == device3D) return ERROR_KWVIDEO_INVALID_VALUE;
    if (!FormatAccepted(nDevice, dwOption)) return refuse(2, 1, ERROR_KWVIDEO_INVALID_FORMAT, pszEntry);

    int nMode = 0, nLine = 1, nLayer = 1, nLines = 1, nLayers = 1;
    SplietMultiOption(dwMultiOption, nMode, nLine, nLayer, nLines, nLayers);
    if (nDevice == deviceMultiChannelSub) {
        // A sub line shares its main engine's interface, which only the
        // board, window and board-3D devices can open a line of.
        const OutputDevice nMain = pMainVideo ? pMainVideo->GetOutputDevice() : deviceNon;
        if (nMode == 0 || (nMain != deviceBoard && nMain != deviceWindow && nMain != deviceBoard3D))
            return refuse(2, 1, ERROR_KWVIDEO_INVALID_DEVICE, pszEntry);
    }
    if (nMode != 0 && nMode != 1) return refuse(2, 1, ERROR_KWVIDEO_INVALID_MULTI, pszEntry);

    if (dwOption & 0x1000) dwOption = (dwOption & ~0xC000u) | 0x4000u;

    std::unique_lock statusLock(m_csStatus);
    std::unique_lock multiLock(m_MultiCriticalSection);
    // The own dialog is made, told its renderer and destroyed on the GUI
    // thread, which the window device's caller may wait for; neither lock
    // is held meanwhile (the GUI thread may connect another engine, or
    // read this one's statuses). What was checked under them by then is
    // this engine's own arguments, which no other engine changes, and
    // window and file outputs take no device lock.
    const auto unlockBoth = [&] {
        multiLock.unlock();
        statusLock.unlock();
    };

    if (nMode == 1) {
        bool bOk;
        if (nDevice == deviceMultiChannelSub) {
            bOk = nLines == pMainVideo->GetMultiLineMax() && nLayers == pMainVideo->GetMultiLayerMax() &&
                  pMainVideo->CheckBlankMultiLayer(nLine, nLayer) == 1;
        } else {
            bOk = nLines >= 1 && nLines <= GetDeviceMaxLine(nDevice) && nLayers >= 1 &&
                  nLayers <= GetDeviceMaxLayer(nDevice) && nLines * nLayers <= GetDeviceMaxChannel(nDevice) &&
                  nLine >= 1 && nLine <= nLines && nLayer >= 1 && nLayer <= nLayers;
        }
        if (!bOk) return refuse(2, 1, ERROR_KWVIDEO_INVALID_MULTI, u"Connect(%s,%s,%s,0x%08p,0x%08p,,0x%08p,0x%08p,0x%08p)");
    }

    if (IsBoardType(nDevice)) {
        m_pDeviceLock = std::make_unique<CCGLock>();
        if (!m_pDeviceLock->Lock()) {
            m_pDeviceLock.reset();
            return refuse(1, 2, ERROR_KWVIDEO_DEVICE_USED, pszEntry);
        }
    }
    const auto undo = [&] {
        unlockBoth();
        m_pDeviceLock.reset();
        DestroyOwnDialog();
    };
    if ((nDevice == deviceWindow && hWnd2 == nullptr) || nDevice == deviceFile) {
        unlockBoth();
        const bool bMade = MakeOwnDialog(nDevice, hWnd1);
        statusLock.lock();
        multiLock.lock();
        if (!bMade) {
            undo();
            return refuse(1, 2, ERROR_KWVIDEO_INTERNAL_ERROR, pszEntry);
        }
        hWnd2 = OwnDialogHandle();
    }
    // A connected engine makes and frees tens of megabytes of caption
    // frames every cycle, on its own threads and the renderer's: given back
    // as they are freed (platform/Allocator.h), they leave no arena of any
    // thread grown to its largest cycle, and the resident size follows what
    // the engines hold. A program that keeps freed memory keeps it still.
    KwGiveBackFreedFrames();
    if (const int64_t nCode = CreateOutputThread(); nCode != SUCCESS_KWVIDEO) {
        undo();
        return refuse(1, 2, nCode, pszEntry);
    }

    CONNECT_INFO connect{nDevice, dwOption, dwMultiOption, pMainVideo, hWnd1, hWnd2, hWnd3, hWnd5, m_ptDviPos[0]};
    StartOutputEvent(OUTPUT_THREAD_INFO::eventConnect, &connect, 1);
    if (m_OutputInfo.nResult != 0) {
        const int64_t nError = m_OutputInfo.nError ? m_OutputInfo.nError : ERROR_KWVIDEO_INTERNAL_ERROR;
        DestroyOutputThread();
        undo();
        return refuse(1, 2, nError, pszEntry);
    }

    BACKGROUND_INFO background{m_nBackgroundMode, m_dwBackgroundColor, &m_fbBackground};
    StartOutputEvent(OUTPUT_THREAD_INFO::eventBackground, &background, 1);
    TDRenderMode nRenderMode = m_n3DRenderMode;
    StartOutputEvent(OUTPUT_THREAD_INFO::event3DRenderMode, &nRenderMode, 1);
    m_OutputInfo.pOutputInterface->SetEnableNextImageLoaded(m_nNextImageLoaded == 3 ? 1 : 0);

    m_nOutputDevice = nDevice;
    m_dwOutputOption = dwOption;
    m_dwMultiOption = dwMultiOption;
    m_hWnd[0] = hWnd1, m_hWnd[1] = hWnd2, m_hWnd[2] = hWnd3, m_hWnd[3] = hWnd4;
    if (nMode == 1) {
        if (nDevice == deviceMultiChannelSub) {
            m_pMainVideo = pMainVideo;
            pMainVideo->AttachMultiLayer(nLine, nLayer, this);
        } else {
            m_pMainVideo = nullptr;
            AttachMultiLayer(nLine, nLayer, this);
        }
    }
    CLumora3DRender* pRender = m_OutputInfo.pOutputInterface->Get3DRender();
    unlockBoth();
    TellRenderer(m_pOwnDialog, pRender);
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::Disconnect()
{
    AddGlobalLogL2(0, u"Disconnect()");
    if (m_nOutputDevice == deviceNon) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, u"Disconnect()");
    // Frame messages the renderer posted may still arrive after it is
    // released: the own dialog lets go of it first.
    TellRenderer(m_pOwnDialog, nullptr);
    std::unique_lock multiLock(m_MultiCriticalSection);
    AddGlobalLogL2(0, u" --InsideCommand Start-- ");
    // Only a running capture is ended: CaptureEnd refuses, with an error
    // line, when there is none.
    bool bCapturing;
    {
        std::lock_guard lock(m_csStatus);
        bCapturing = m_nCaptureStatus != statusCapNon;
    }
    if (bCapturing) CaptureEnd();
    NextClear();
    OAClear();
    OutClear();
    OAClear();
    OAImageClear();
    AddGlobalLogL2(0, u" --InsideCommand End-- ");
    if (m_pOutputThread) {
        StartOutputEvent(OUTPUT_THREAD_INFO::eventDisconnect, nullptr, 1);
        DetachFromGroup();
        m_nOutputDevice = deviceNon;
        m_dwOutputOption = 0;
        m_dwMultiOption = 0;
        std::fill(std::begin(m_hWnd), std::end(m_hWnd), nullptr);
    }
    DestroyOutputThread();
    m_pDeviceLock.reset();
    m_pMainVideo = nullptr;
    multiLock.unlock();
    DestroyOwnDialog();
    return SUCCESS_KWVIDEO;
}

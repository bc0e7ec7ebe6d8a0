// The engine's output command thread: the hand-shake with the engine, the
// request loop with the thread's own message queue, and the handlers of
// the connection, background, render mode, instant put, output file,
// clears and debug requests.
#include "system/playout/KwVideo.h"

#include <chrono>
#include <exception>

#include "platform/ClockWait.h"
#include "platform/MessageTarget.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputInterfaceVac.h"
#include "system/output/KwOutputInterfaceWnd.h"

// ---------------------------------------------------------------------------
// The hand-shake

void OUTPUT_THREAD_EVENT::Reset()
{
    std::lock_guard lock(m_mutex);
    m_bRequest = false, m_bDone = false;
}

bool OUTPUT_THREAD_EVENT::Post()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_bDone || m_bRequest) return false;
        m_bRequest = true, m_bDone = false;
    }
    m_cv.notify_all();
    return true;
}

void OUTPUT_THREAD_EVENT::Ready()
{
    {
        std::lock_guard lock(m_mutex);
        m_bRequest = false, m_bDone = true;
    }
    m_cv.notify_all();
}

void OUTPUT_THREAD_EVENT::Finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_bRequest = true, m_bDone = true;
    }
    m_cv.notify_all();
}

namespace {

// A hand-over between two threads costs two wake-ups of the scheduler;
// looking a little while first saves them when the other side is quick.
template <class Pred>
bool SpinBriefly(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    do {
        if (pred()) return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

} // namespace

bool OUTPUT_THREAD_EVENT::WaitDone(DWORD dwMilliseconds)
{
    if (dwMilliseconds != 0 && SpinBriefly([this] { return m_bDone.load(); })) {
        std::lock_guard lock(m_mutex);
        if (m_bDone) return true;
    }
    std::unique_lock lock(m_mutex);
    return KwWaitFor(m_cv, lock, dwMilliseconds, [this] { return m_bDone.load(); });
}

bool OUTPUT_THREAD_EVENT::IsDoneNow()
{
    std::lock_guard lock(m_mutex);
    return m_bDone;
}

bool OUTPUT_THREAD_EVENT::WaitRequestOrMessage()
{
    SpinBriefly([this] { return (m_bRequest && !m_bDone) || m_bMessage; });
    std::unique_lock lock(m_mutex);
    KwWaitFor(m_cv, lock, INFINITE, [this] { return (m_bRequest && !m_bDone) || m_bMessage; });
    if (m_bRequest && !m_bDone) return true;
    m_bMessage = false;
    return false;
}

void OUTPUT_THREAD_EVENT::NotifyMessage()
{
    {
        std::lock_guard lock(m_mutex);
        m_bMessage = true;
    }
    m_cv.notify_all();
}

namespace {

// Takes every waiting message, each written when the engine's level is at
// least nMinLevel.
void DrainMessages(CKwVideo::OUTPUT_THREAD_INFO* pInfo, int nMinLevel)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (*pInfo->pLogLevel >= nMinLevel)
            CKwVideoBase::AddGlobalLogL1Format(*pInfo->pLogLevel, 0, *pInfo->pLogFlush, u"msg=%d wParam=%d lParam=%d",
                                               int(msg.message), int(msg.wParam), int(msg.lParam));
        DispatchMessage(&msg);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Thread lifetime

int64_t CKwVideo::CreateOutputThread()
{
    m_OutputEvent.Reset();
    try {
        m_pOutputThread = std::make_unique<std::thread>(KwClockThreadBody([this] { ThreadOutput(&m_OutputInfo); }));
    } catch (const std::exception&) {
        m_pOutputThread.reset();
        return ERROR_KWVIDEO_CREATE_THREAD_FAILED;
    }
    m_OutputEvent.WaitDone(INFINITE);
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::DestroyOutputThread()
{
    if (!m_pOutputThread) return SUCCESS_KWVIDEO;
    // A request still running (an on-air play) is waited for: the thread
    // sees the stop once it is idle again.
    m_OutputEvent.WaitDone(INFINITE);
    {
        std::lock_guard lock(m_OutputEvent.m_mutex);
        m_OutputInfo.nEventType = OUTPUT_THREAD_INFO::eventNon;
        m_OutputInfo.nResult = 0;
        m_OutputInfo.nError = 0;
        m_OutputInfo.bStop = 1;
        m_OutputEvent.m_bRequest = true, m_OutputEvent.m_bDone = false;
    }
    m_OutputEvent.m_cv.notify_all();
    if (m_pOutputThread->joinable()) m_pOutputThread->join();
    m_pOutputThread.reset();
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::StartOutputEvent(OUTPUT_THREAD_INFO::EventType nType, void* pData, int bWait)
{
    if (!m_pOutputThread) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, u"StartOutputEvent");
    OUTPUT_THREAD_INFO& info = m_OutputInfo;
    {
        std::unique_lock lock(m_OutputEvent.m_mutex);
        if (!m_OutputEvent.m_bDone || m_OutputEvent.m_bRequest) {
            const int64_t nCode =
                info.nEventType == OUTPUT_THREAD_INFO::eventOutPlay ? ERROR_KWVIDEO_BAT_OUT_STATUS : ERROR_KWVIDEO_BAT_OA_STATUS;
            lock.unlock();
            return ReturnAddLogFormat(2, 1, nCode, u"StartOutputEvent(%d)", int(nType));
        }
        info.nEventType = nType;
        info.pEventData = pData;
        info.nResult = 0;
        info.nError = 0;
        info.bStop = 0;
        const OutputDevice nDevice =
            nType == OUTPUT_THREAD_INFO::eventConnect ? static_cast<CONNECT_INFO*>(pData)->nDevice : m_nOutputDevice;
        if (nDevice == deviceFile) {
            OUTPUT_FILE_SNAPSHOT& f = info.file;
            f.bWriting = m_bOutputFileStart;
            f.pPath = &m_strOutputFile;
            f.nOption = m_nOutputFileOption;
            f.nStartNumber = m_nOutputFileStartNumber;
            f.nTargetFrames = m_nOutputFileTargetFrames;
            f.nLeadInFrames = m_nOutputFileLeadIn;
            f.nHoldFrames = m_nOutputFileHold;
            f.nTailFrames = m_nOutputFileTail;
            f.nTakeFrames = m_nOutputFileTake;
            f.nWidth = int32_t(m_dwOutputFileWidth);
            f.nHeight = int32_t(m_dwOutputFileHeight);
            f.pCounter = &m_nOutputFileCounter;
            std::copy(std::begin(m_nOutputFileTimeCode), std::end(m_nOutputFileTimeCode), f.nTimeCode);
            std::copy(std::begin(m_nOutputFileExtended), std::end(m_nOutputFileExtended), f.nExtended);
        }
        m_OutputEvent.m_bRequest = true;
        m_OutputEvent.m_bDone = false;
    }
    m_OutputEvent.m_cv.notify_all();
    if (!bWait) return SUCCESS_KWVIDEO;

    WaitOutputThreadDone();
    return SUCCESS_KWVIDEO;
}

void CKwVideo::WaitOutputThreadDone()
{
    if (m_OutputEvent.WaitDone(60000)) return;
    const auto timeout = [&](const char16_t* pszText) {
        if (m_nLogLevel < 2) return;
        AddGlobalLog(1, pszText);
        const OutputDevice nMain = GetOutputMainDevice();
        if (nMain != deviceBoard && nMain != deviceBoard3D) return;
        if (auto* pBoard = dynamic_cast<CKwOutputInterfaceVacBase*>(m_OutputInfo.pOutputInterface))
            pBoard->LogBoardCounters();
    };
    timeout(u"WaitForSingleObject Timeout 60000");
    if (m_OutputEvent.WaitDone(240000)) return;
    timeout(u"WaitForSingleObject Timeout 300000");
    m_OutputEvent.WaitDone(INFINITE);
}

void CKwVideo::MessageLoop(OUTPUT_THREAD_INFO* pInfo)
{
    if (pInfo) DrainMessages(pInfo, 3);
}

int CKwVideo::ThreadOutput(void* pvInfo)
{
    auto* pInfo = static_cast<OUTPUT_THREAD_INFO*>(pvInfo);
    OUTPUT_THREAD_EVENT& ev = *pInfo->pEvent;
    KwNameThisThread("KwVideoOutput");
    KwSetMessageWakeup([&ev] { ev.NotifyMessage(); });
    ev.NotifyMessage();   // anything queued before the wake-up was set
    for (;;) {
        ev.Ready();
        while (!ev.WaitRequestOrMessage()) DrainMessages(pInfo, 2);
        if (pInfo->bStop) break;
        try {
            CKwOutputInterface* pIf = pInfo->pOutputInterface;
            if (pInfo->nConnectDevice == deviceFile && pIf) {
                if (auto* pWnd = dynamic_cast<CKwOutputInterfaceWnd*>(pIf)) {
                    const OUTPUT_FILE_SNAPSHOT& f = pInfo->file;
                    pWnd->SetOutputFileActive(f.bWriting);
                    pWnd->SetOutputFilePath(f.pPath ? f.pPath->GetString() : u"");
                    pWnd->SetOutputFileOption(f.nOption);
                    pWnd->SetOutputFileStartNumber(f.nStartNumber);
                    pWnd->SetOutputFileTotalFrames(f.nTargetFrames);
                    pWnd->SetOutputFileWidth(f.nWidth);
                    pWnd->SetOutputFileHeight(f.nHeight);
                    pWnd->SetOutputFileLeadIn(f.nLeadInFrames);
                    pWnd->SetOutputFileCounterPtr(f.pCounter);
                    pWnd->SetOutputFileTimeCode(f.nTimeCode[0], f.nTimeCode[1], f.nTimeCode[2], f.nTimeCode[3]);
                    for (int i = 0; i < 8; ++i) pWnd->SetOutputFileExtended(i, f.nExtended[i]);
                }
            }
            uint32_t nResult = 0;
            switch (pInfo->nEventType) {
            case OUTPUT_THREAD_INFO::eventConnect: nResult = ThreadConnect(pInfo); break;
            case OUTPUT_THREAD_INFO::eventDisconnect: nResult = ThreadDisconnect(pInfo); break;
            case OUTPUT_THREAD_INFO::eventBackground: nResult = ThreadBackground(pInfo); break;
            case OUTPUT_THREAD_INFO::event3DRenderMode: nResult = Thread3DRenderMode(pInfo); break;
            case OUTPUT_THREAD_INFO::eventInstantPut: nResult = ThreadInstantPut(pInfo); break;
            case OUTPUT_THREAD_INFO::eventRenderStart: nResult = ThreadRenderStart(pInfo); break;
            case OUTPUT_THREAD_INFO::eventRenderEnd: nResult = ThreadRenderEnd(pInfo); break;
            case OUTPUT_THREAD_INFO::eventOutClear: nResult = ThreadOutClear(pInfo); break;
            case OUTPUT_THREAD_INFO::eventOAImageClear: nResult = ThreadOAImageClear(pInfo); break;
            case OUTPUT_THREAD_INFO::eventCommandDebug: nResult = ThreadCommandDebug(pInfo); break;
            case OUTPUT_THREAD_INFO::eventOAEffSet: nResult = ThreadOAEffSet(pInfo); break;
            case OUTPUT_THREAD_INFO::eventOAPlay: nResult = ThreadOAPlay(pInfo); break;
            case OUTPUT_THREAD_INFO::eventOAClear: nResult = ThreadOAClear(pInfo); break;
            case OUTPUT_THREAD_INFO::eventOutSet: nResult = ThreadOutSet(pInfo); break;
            case OUTPUT_THREAD_INFO::eventOutPlay: nResult = ThreadOutPlay(pInfo); break;
            case OUTPUT_THREAD_INFO::eventCaptureStart: nResult = ThreadCaptureStart(pInfo); break;
            case OUTPUT_THREAD_INFO::eventCaptureEnd: nResult = ThreadCaptureEnd(pInfo); break;
            case OUTPUT_THREAD_INFO::eventCaptureLine: nResult = ThreadCaptureLine(pInfo); break;
            case OUTPUT_THREAD_INFO::eventCaptureFreeze: nResult = ThreadCaptureFreeze(pInfo); break;
            case OUTPUT_THREAD_INFO::eventCaptureUnFreeze: nResult = ThreadCaptureUnFreeze(pInfo); break;
            case OUTPUT_THREAD_INFO::eventCaptureImage: nResult = ThreadCaptureImage(pInfo); break;
            default: break;
            }
            pInfo->nResult = nResult;
        } catch (const std::exception& e) {
            // One failed request must not end the thread the engine waits on.
            pInfo->nResult = 1;
            pInfo->nError = ERROR_KWVIDEO_INTERNAL_ERROR;
            CString strLine;
            strLine.Format(u"ThreadOutput(%d) %s", int(pInfo->nEventType), CString(e.what()).GetString());
            CKwVideoBase::AddGlobalLog(2, strLine.GetString(), *pInfo->pLogFlush);
        }
        std::lock_guard lock(pInfo->csPut);
        if (pInfo->nPendingPut == 1 && pInfo->pOutputInterface) {
            pInfo->pOutputInterface->PutNextImage(pInfo->pPutImage1, pInfo->pPutImage2);
            pInfo->nPendingPut = 0;
        }
    }
    KwSetMessageWakeup(nullptr);
    ev.Finish();
    return 0;
}

// ---------------------------------------------------------------------------
// Handlers

uint32_t CKwVideo::ThreadConnect(OUTPUT_THREAD_INFO* pInfo)
{
    const CONNECT_INFO& c = *static_cast<const CONNECT_INFO*>(pInfo->pEventData);
    int& nLevel = *pInfo->pLogLevel;
    int& nFlush = *pInfo->pLogFlush;
    CKwOutputInterface* pIf = nullptr;
    OutputDevice nActual = c.nDevice;
    int64_t nOpen = 0;
    if (c.nDevice == deviceMultiChannelSub) {
        nActual = c.pMainVideo ? c.pMainVideo->GetOutputDevice() : deviceNon;
        switch (nActual) {
        case deviceBoard: pIf = new CKwOutputInterfaceVac(nLevel, nFlush); break;
        case deviceWindow: pIf = new CKwOutputInterfaceWnd(nLevel, nFlush); break;
        case deviceBoard3D: pIf = KwCreateOutputInterfaceVac3D(nLevel, nFlush); break;
        default: pInfo->nError = ERROR_KWVIDEO_INVALID_DEVICE; return 1;
        }
        if (pIf) nOpen = pIf->OpenMultiChannelSub(c.dwOption, c.dwMultiOption, c.pMainVideo->GetOutputInterface());
    } else {
        switch (c.nDevice) {
        case deviceBoard: pIf = new CKwOutputInterfaceVac(nLevel, nFlush); break;
        case deviceWindow:
        case deviceFile: {
            auto* pWnd = new CKwOutputInterfaceWnd(nLevel, nFlush);
            pWnd->SetFileOutputMode(c.nDevice == deviceFile ? 1 : 0);
            pIf = pWnd;
            break;
        }
        case deviceBoard3D: pIf = KwCreateOutputInterfaceVac3D(nLevel, nFlush); break;
        case device3D:
        case device3D_HDMI:
        case device3D_TC200: {
            auto* pDvi = new CKwOutputInterfaceDvi(nLevel, nFlush);
            // The position travels as its two 32-bit halves, x low.
            pDvi->SetDviPosition(int64_t(uint32_t(c.ptDvi.x)) | int64_t(uint64_t(uint32_t(c.ptDvi.y)) << 32));
            pDvi->SetDviSubMode(c.nDevice - device3D);
            pIf = pDvi;
            break;
        }
        default: pInfo->nError = ERROR_KWVIDEO_INVALID_DEVICE; return 1;
        }
        if (pIf) nOpen = pIf->Open(c.dwOption, c.dwMultiOption, c.hWnd1, c.hWnd2, c.hWnd3, c.hWnd5);
    }
    if (pIf == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_INTERNAL_ERROR;
        return 1;
    }
    pInfo->nError = nOpen;
    if (nOpen != 0) {
        delete pIf;
        return 1;
    }
    pInfo->pOutputInterface = pIf;
    pInfo->pVideoLayer = pIf->GetVideoLayer();
    pInfo->nConnectDevice = c.nDevice;
    pInfo->nActualDevice = nActual;
    pInfo->dwOption = c.dwOption;
    return 0;
}

uint32_t CKwVideo::ThreadDisconnect(OUTPUT_THREAD_INFO* pInfo)
{
    if (pInfo->pOutputInterface) {
        pInfo->pOutputInterface->Close();
        delete pInfo->pOutputInterface;
    }
    pInfo->pOutputInterface = nullptr;
    pInfo->pVideoLayer = nullptr;
    pInfo->nConnectDevice = deviceNon;
    pInfo->nActualDevice = deviceNon;
    pInfo->dwOption = 0;
    return 0;
}

uint32_t CKwVideo::ThreadBackground(OUTPUT_THREAD_INFO* pInfo)
{
    if (pInfo->pOutputInterface == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    const BACKGROUND_INFO& b = *static_cast<const BACKGROUND_INFO*>(pInfo->pEventData);
    pInfo->pOutputInterface->SetBackground(b.nMode, b.dwColor, b.pImage);
    return 0;
}

uint32_t CKwVideo::Thread3DRenderMode(OUTPUT_THREAD_INFO* pInfo)
{
    CKwOutputInterface* pIf = pInfo->pOutputInterface;
    if (pIf == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    if (!pIf->Has3DRender()) return 0;
    const TDRenderMode nMode = *static_cast<const TDRenderMode*>(pInfo->pEventData);
    if (nMode != modeRenderSkip && nMode != modeRenderAll) return 0;
    pIf->Lock3DRender();
    pIf->SetFixedSpeed(nMode == modeRenderSkip ? TRUE : FALSE);
    pIf->Unlock3DRender();
    return 0;
}

uint32_t CKwVideo::ThreadInstantPut(OUTPUT_THREAD_INFO* pInfo)
{
    if (pInfo->pOutputInterface == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    pInfo->pOutputInterface->InstantPut(0, static_cast<CKWFrameBuffer*>(pInfo->pEventData));
    return 0;
}

uint32_t CKwVideo::ThreadRenderStart(OUTPUT_THREAD_INFO* pInfo)
{
    if (pInfo->pOutputInterface == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    const int64_t n = pInfo->pOutputInterface->OpenOutputFile();
    if (n == 0) return 0;
    pInfo->nError = n;
    return 1;
}

uint32_t CKwVideo::ThreadRenderEnd(OUTPUT_THREAD_INFO* pInfo)
{
    if (pInfo->pOutputInterface == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    const int64_t n = pInfo->pOutputInterface->CloseOutputFile();
    if (n == 0) return 0;
    pInfo->nError = n;
    return 1;
}

uint32_t CKwVideo::ThreadOutClear(OUTPUT_THREAD_INFO* pInfo)
{
    if (pInfo->pOutputInterface == nullptr) return 1;
    // The interfaces read only the leading event record, which the Out
    // data record shares with the layer record.
    pInfo->pOutputInterface->OutClear(static_cast<DATA_LAYER_INFO*>(pInfo->pEventData));
    return 0;
}

uint32_t CKwVideo::ThreadOAImageClear(OUTPUT_THREAD_INFO* pInfo)
{
    CKwOutputInterface* pIf = pInfo->pOutputInterface;
    if (pIf == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    pIf->BeginSceneUpdate();
    pIf->PutOutputImage(0, nullptr);
    pIf->EndSceneUpdate();
    return 0;
}

uint32_t CKwVideo::ThreadCommandDebug(OUTPUT_THREAD_INFO*) { return 0; }

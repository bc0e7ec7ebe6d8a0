#include "tools/CptMonitor/MonitorSoftPicture.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ThreadPriority.h"
#include "platform/gl/KwPlatformGL.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/output/soft/KwSoftPicture.h"

using ovrin::plumo::BackgroundType;
using ovrin::plumo::PlayStatus;
using ovrin::plumo::StandbyStatus;

namespace {

constexpr int kLogTypeUI = 1;

// The view's pictures go in one at a time, whichever output gives them:
// the one hidden never puts its last after the first of the one shown.
std::mutex g_csView;

// A picture at some size, BGRA, top row first.
struct CPicture {
    int nWidth = 0, nHeight = 0;
    std::vector<uint8_t> bytes;
    void Assign(const CKWFrameBuffer* pFb)
    {
        nWidth = nHeight = 0;
        bytes.clear();
        if (pFb == nullptr || pFb->GetBufferByte() == nullptr) return;
        nWidth = int(pFb->GetWidth());
        nHeight = int(pFb->GetHeight());
        bytes.assign(pFb->GetBufferByte(), pFb->GetBufferByte() + size_t(nWidth) * size_t(nHeight) * 4);
    }
    bool Empty() const { return nWidth < 1 || nHeight < 1; }
    KwSoftLayerPicture Layer() const { return Empty() ? KwSoftLayerPicture{} : KwSoftLayerPicture{bytes.data(), nWidth, nHeight}; }
};

class CSoftPictureOutput : public IMonitorOutput {
public:
    CSoftPictureOutput(std::unique_ptr<IMonitorOutput> pInner, bool bSoft, const CString& strWhy, bool bShown)
        : m_pInner(std::move(pInner)), m_bSoft(bSoft), m_bShown(bShown)
    {
        CString strLine;
        strLine.Format(u"monitor picture: %s (%s)", bSoft ? u"the software path" : u"the render library",
                       strWhy.GetString());
        CVyrLog::AddGlobalLog(0, kLogTypeUI, u"CptMonitor", strLine, 0);
    }
    ~CSoftPictureOutput() override
    {
        // The road's thread ends first (it installs the library's
        // presenter), then the library's pictures stop reaching this
        // object, then the frames' thread and the output with its threads.
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_cs);
                m_bStop = true;
            }
            m_cv.notify_all();
            m_thread.join();
        }
        if (m_hLibrary != nullptr) KwGLSetPresenter(m_hLibrary, 1, 1, nullptr);
        if (m_threadHand.joinable()) {
            {
                std::lock_guard lock(m_csHand);
                m_bStopHand = true;
            }
            m_cvHand.notify_all();
            m_threadHand.join();
        }
        m_pInner.reset();
        if (m_hLibrary != nullptr) DestroyWindow(m_hLibrary);
    }

    void SetMainWnd(HWND hWnd) override { m_pInner->SetMainWnd(hWnd); }
    void SetQglWnd(HWND hWnd) override { m_pInner->SetQglWnd(hWnd); }
    void SetMaxLine(int nLines) override { m_pInner->SetMaxLine(nLines); }
    void SetMaxLayer(int nLayers) override { m_pInner->SetMaxLayer(nLayers); }
    void SetHwNext(bool bOn) override { m_pInner->SetHwNext(bOn); }
    void SetLineHwMode(int nLine, int nMode) override { m_pInner->SetLineHwMode(nLine, nMode); }
    void SetLinePvWnd(int nLine, HWND hWnd) override
    {
        if (!m_bSoft || nLine != 0 || hWnd == nullptr) {
            m_pInner->SetLinePvWnd(nLine, hWnd);
            return;
        }
        m_pInner->SetLinePvWnd(0, StartRoad(hWnd) ? m_hLibrary : hWnd);
    }
    void SetLinePvWaveformWnd(int nLine, HWND hWnd) override { m_pInner->SetLinePvWaveformWnd(nLine, hWnd); }
    void SetTempLocalFolder(const CString& strFolder) override { m_pInner->SetTempLocalFolder(strFolder); }
    int64_t Connect() override
    {
        const int64_t n = m_pInner->Connect();
        std::lock_guard lock(m_cs);
        m_bConnected = n == 0;
        return n;
    }
    void Disconnect() override
    {
        {
            // Once disconnected nothing more reaches the view: a picture
            // on its way there is waited for.
            std::unique_lock lock(m_cs);
            m_bConnected = false;
            m_bHeld = m_bComposed = m_bLibraryNew = false;
            m_cv.wait(lock, [this] { return !m_bShowing; });
        }
        Drain();
        m_pInner->Disconnect();
    }
    int64_t ChangeFixedSpeed(int nOutput, bool bFixed) override { return m_pInner->ChangeFixedSpeed(nOutput, bFixed); }
    int64_t ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture) override
    {
        if (nLine == 0 && (nTarget == 0 || nTarget == 2) && nType >= BackgroundType::Black &&
            nType <= BackgroundType::Image) {
            std::lock_guard lock(m_cs);
            // An image without pixels leaves the background as it was, as
            // the library's preview does.
            if (nType != BackgroundType::Image || (pPicture != nullptr && pPicture->GetBufferByte() != nullptr)) {
                m_nBackground = nType;
                m_dwBackground = dwColor;
                if (nType == BackgroundType::Image) m_background.Assign(pPicture);
            }
            ReleaseLocked();
        }
        Drain();
        return m_pInner->ChangeBackground(nLine, nTarget, nType, dwColor, pPicture);
    }
    int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture) override
    {
        if (nLine == 0) {
            std::lock_guard lock(m_cs);
            if (!bShow) m_bForeground = false;
            else if (pPicture != nullptr && pPicture->GetBufferByte() != nullptr) {
                m_foreground.Assign(pPicture);
                m_bForeground = true;
            }
            ReleaseLocked();
        }
        Drain();
        return m_pInner->ChangePvForeground(nLine, bShow, pPicture);
    }
    int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground) override
    {
        return m_pInner->ChangePvWaveformInfo(nLine, nPattern, nDrawStep, pBackground);
    }
    int64_t ChangePvWaveformBright(int nLine, int nBright) override { return m_pInner->ChangePvWaveformBright(nLine, nBright); }
    int64_t ChangePvWaveformFlag(int nLine, bool bOn) override { return m_pInner->ChangePvWaveformFlag(nLine, bOn); }
    bool TakeOutputCtrl() override
    {
        Drain();
        return m_pInner->TakeOutputCtrl();
    }
    void ReleaseOutputCtrl() override
    {
        Drain();
        m_pInner->ReleaseOutputCtrl();
    }
    bool HasOutputCtrl() const override { return m_pInner->HasOutputCtrl(); }
    bool OutputFailed() const override { return m_pInner->OutputFailed(); }
    // While a frame is on its way to the output, the statuses the last
    // frame left: an editor frame always leaves the same ones.
    StandbyStatus GetStandbyStatus() override
    {
        {
            std::lock_guard lock(m_csHand);
            if (BusyLocked() && m_bStatusKnown) return m_nStandbyAfterFrame;
        }
        Drain();
        return m_pInner->GetStandbyStatus();
    }
    PlayStatus GetPlayStatus() override
    {
        {
            std::lock_guard lock(m_csHand);
            if (BusyLocked() && m_bStatusKnown) return m_nPlayAfterFrame;
        }
        Drain();
        return m_pInner->GetPlayStatus();
    }
    int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override
    {
        Release();
        Drain();
        return m_pInner->Standby(pEvent, pszPath);
    }
    int64_t StandbyClear(bool bUpdateNext) override
    {
        Release();
        Drain();
        return m_pInner->StandbyClear(bUpdateNext);
    }
    int64_t Play(int nMode) override
    {
        Release();
        Drain();
        return m_pInner->Play(nMode);
    }
    int64_t Take(int nTake) override
    {
        Release();
        Drain();
        return m_pInner->Take(nTake);
    }
    int64_t Clear() override
    {
        Release();
        Drain();
        return m_pInner->Clear();
    }
    int64_t Pause() override
    {
        Release();
        Drain();
        return m_pInner->Pause();
    }
    int64_t Resume() override
    {
        Release();
        Drain();
        return m_pInner->Resume();
    }
    // A composed frame goes on to the output from a thread of this layer:
    // the output's Draw waits for the library's render lock, which
    // llvmpipe holds for many frame periods, and the window thread must
    // not wait with it. Frames that come while one is on its way replace
    // each other; the library shows the newest.
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) override
    {
        if (nTarget == 0 && Compose(pPicture)) {
            std::unique_lock lock(m_csHand);
            const LONG w = LONG(pPicture->GetWidth()), h = LONG(pPicture->GetHeight());
            CKWFrameBuffer& pending = *m_pPending;
            if (pending.IsBuffer() || LONG(pending.GetWidth()) != w || LONG(pending.GetHeight()) != h) {
                pending.DeleteFrameBuffer();
                if (pending.CreateFrameBuffer(w, h, 0) != 0 || pending.IsBuffer()) {
                    // Refused: the composed frame does not stay on the view.
                    lock.unlock();
                    Release();
                    return -1;
                }
            }
            std::memcpy(pending.GetBufferByte(), pPicture->GetBufferByte(), size_t(w) * size_t(h) * 4);
            m_bPending = true;
            m_cvHand.notify_all();
            return 0;
        }
        Drain();
        return m_pInner->Draw(nTarget, pPicture);
    }
    int GetNowVolume(int nChannel) override { return m_pInner->GetNowVolume(nChannel); }
    void PlaySoundCue(const CString& strPath) override { m_pInner->PlaySoundCue(strPath); }
    void StopSoundCue() override { m_pInner->StopSoundCue(); }

    // Waits until a picture was shown after nShown were, at most the
    // time given; the pictures shown.
    int WaitForShown(int nShown, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_cs);
        m_cv.wait_for(lock, timeout, [&] { return m_nShown > nShown || m_bStop; });
        return m_nShown;
    }
    int Shown()
    {
        std::lock_guard lock(m_cs);
        return m_nShown;
    }

    void SetShown(bool bShown)
    {
        std::unique_lock lock(m_cs);
        if (!bShown) {
            // Once hidden nothing more of this output reaches the view (a
            // picture on its way looks again as it gets there).
            m_bShown = false;
            return;
        }
        if (m_bShown) return;
        m_bShown = true;
        // A composed frame is the output's state now; a picture the
        // library gave while hidden may be older than what it was told
        // since, so its next one shows.
        m_bLibraryNew = false;
        m_forwarded.bytes.clear();
        m_cv.notify_all();
    }

private:
    // False when no GL context carries the pictures to the view: the
    // library then draws into the view itself, as without this road.
    bool StartRoad(HWND hView)
    {
        if (m_thread.joinable()) return m_hView == hView;
        HGLRC hContext = KwGLCreateContext(nullptr);
        if (hContext == nullptr) {
            CVyrLog::AddGlobalLog(1, kLogTypeUI, u"CptMonitor",
                                  u"monitor picture: no GL context carries composed frames; the render library draws them",
                                  0);
            m_bSoft = false;
            return false;
        }
        m_hView = hView;
        m_hLibrary = KwCreateMessageTarget(u"MonitorLibraryPicture", u"",
                                           [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        int w = 1, h = 1;
        ViewSize(w, h);
        SetLibrarySize(w, h);
        m_thread = KwStartThread("Monitor picture", THREAD_PRIORITY_NORMAL, [this, hContext] { ThreadMain(hContext); });
        m_threadHand = KwStartThread("Monitor frame", THREAD_PRIORITY_NORMAL, [this] { HandMain(); });
        return true;
    }

    bool BusyLocked() const { return m_bPending || m_bInFlight; }
    // Until the frames on their way reached the output: what follows
    // reaches it after them.
    void Drain()
    {
        std::unique_lock lock(m_csHand);
        m_cvHand.wait(lock, [this] { return !BusyLocked(); });
    }

    void HandMain()
    {
        for (;;) {
            {
                std::unique_lock lock(m_csHand);
                m_cvHand.wait(lock, [this] { return m_bStopHand || m_bPending; });
                if (m_bStopHand) break;
                // The next frame is written into the one the output had.
                std::swap(m_pPending, m_pFlight);
                m_bPending = false;
                m_bInFlight = true;
            }
            const int64_t n = m_pFlight->IsBuffer() ? -1 : m_pInner->Draw(0, m_pFlight.get());
            const StandbyStatus nStandby = m_pInner->GetStandbyStatus();
            const PlayStatus nPlay = m_pInner->GetPlayStatus();
            if (n != 0) {
                // The library shows what it has; the view follows it again.
                Release();
                CString strLine;
                strLine.Format(u"monitor picture: the output refused an editor frame (0x%llX)",
                               static_cast<unsigned long long>(n));
                CVyrLog::AddGlobalLog(1, kLogTypeUI, u"CptMonitor", strLine, 0);
            }
            std::lock_guard lock(m_csHand);
            if (n == 0) {
                m_nStandbyAfterFrame = nStandby;
                m_nPlayAfterFrame = nPlay;
                m_bStatusKnown = true;
            }
            m_bInFlight = false;
            m_cvHand.notify_all();
        }
    }

    void ViewSize(int& w, int& h) const
    {
        w = h = 1;
        if (KwGLSurface* p = KwGLGetWindowSurface(m_hView)) KwGLGetSurfaceSize(p, &w, &h);
    }

    // Never called with m_cs held: a swap of the library's holds the
    // presenters' lock while its presenter takes m_cs.
    void SetLibrarySize(int w, int h)
    {
        if (w == m_nLibraryWidth && h == m_nLibraryHeight) return;
        m_nLibraryWidth = w;
        m_nLibraryHeight = h;
        KwGLSetPresenter(m_hLibrary, w, h, [this](const uint8_t* p, int nWidth, int nHeight) {
            std::lock_guard lock(m_cs);
            m_library.nWidth = nWidth;
            m_library.nHeight = nHeight;
            m_library.bytes.assign(p, p + size_t(nWidth) * size_t(nHeight) * 4);
            m_bLibraryNew = true;
            if (!m_bHeld) m_cv.notify_all();
        });
    }

    // The editor frame's picture at the view's size; false when the road
    // does not serve it.
    bool Compose(const CKWFrameBuffer* pFrame)
    {
        if (!m_bSoft || m_hLibrary == nullptr || pFrame == nullptr || pFrame->GetBufferByte() == nullptr) return false;
        int w = 1, h = 1;
        ViewSize(w, h);
        const int W = int(pFrame->GetWidth()), H = int(pFrame->GetHeight());
        if (W < 1 || H < 1) return false;
        std::lock_guard lock(m_cs);
        if (!m_bConnected) return false;
        CPicture& out = m_composed;
        out.nWidth = w;
        out.nHeight = h;
        out.bytes.resize(size_t(w) * size_t(h) * 4);
        uint8_t back[4] = {0, 0, 0, 255};
        switch (m_nBackground) {
        case BackgroundType::White: back[0] = back[1] = back[2] = 255; break;
        case BackgroundType::Gray: back[0] = back[1] = back[2] = 128; break;
        case BackgroundType::Color:
            back[0] = uint8_t(m_dwBackground);
            back[1] = uint8_t(m_dwBackground >> 8);
            back[2] = uint8_t(m_dwBackground >> 16);
            break;
        default: break;
        }
        KwSoftComposePicture(out.bytes.data(), w, h, back,
                             m_nBackground == BackgroundType::Image ? m_background.Layer() : KwSoftLayerPicture{},
                             KwSoftLayerPicture{pFrame->GetBufferByte(), W, H},
                             m_bForeground ? m_foreground.Layer() : KwSoftLayerPicture{});
        m_bHeld = m_bComposed = true;
        m_cv.notify_all();
        return true;
    }

    void Release()
    {
        std::lock_guard lock(m_cs);
        ReleaseLocked();
    }
    // The library's picture is the view's again; its next one shows.
    void ReleaseLocked()
    {
        if (!m_bHeld) return;
        // A picture the library gave while the frame held the view is
        // older than the change that lets it go.
        m_bHeld = m_bComposed = m_bLibraryNew = false;
        m_forwarded.bytes.clear();
    }

    void ThreadMain(HGLRC hContext)
    {
        CPicture picture;
        for (;;) {
            {
                std::unique_lock lock(m_cs);
                m_cv.wait(lock, [this] {
                    return m_bStop || (m_bShown && ((m_bHeld && m_bComposed) || (!m_bHeld && m_bLibraryNew)));
                });
                if (m_bStop) break;
                m_bShowing = true;
                if (m_bHeld) {
                    std::swap(picture, m_composed);
                    m_bComposed = false;
                } else {
                    m_bLibraryNew = false;
                    // The same picture again (the library presents while it
                    // rests, too) changes nothing on the view.
                    if (!m_bConnected || m_library.bytes == m_forwarded.bytes) {
                        m_bShowing = false;
                        m_cv.notify_all();
                        continue;
                    }
                    picture = m_library;
                    m_forwarded = m_library;
                }
            }
            int w = 1, h = 1;
            ViewSize(w, h);
            // A view of another size takes the library's pictures at its size.
            SetLibrarySize(w, h);
            const bool bShown = picture.nWidth == w && picture.nHeight == h && Show(hContext, picture);
            std::lock_guard lock(m_cs);
            m_nShown += bShown;
            if (picture.nWidth != w || picture.nHeight != h) ReleaseLocked();
            m_bShowing = false;
            m_cv.notify_all();
        }
        KwGLDeleteContext(hContext);
    }

    // The picture into the view's surface and on to its presenter; false
    // when it did not get there.
    bool Show(HGLRC hContext, const CPicture& picture)
    {
        std::lock_guard view(g_csView);
        {
            std::lock_guard lock(m_cs);
            if (!m_bShown) return false;
        }
        KwGLSurface* pSurface = KwGLGetWindowSurface(m_hView);
        if (pSurface == nullptr || !KwGLMakeCurrent(pSurface, hContext)) return false;
        const bool bShown = KwSoftPresentPicture(pSurface, picture.bytes.data(), picture.nWidth, picture.nHeight);
        KwGLMakeCurrent(nullptr, nullptr);
        return bShown;
    }

    std::unique_ptr<IMonitorOutput> m_pInner;
    bool m_bSoft;  // the set-up's; fixed once the road started
    HWND m_hView = nullptr;
    HWND m_hLibrary = nullptr;
    int m_nLibraryWidth = 0, m_nLibraryHeight = 0;  // the road's thread's, and the set-up's before it
    std::thread m_thread;

    std::mutex m_cs;
    std::condition_variable m_cv;
    // All below guarded by m_cs.
    bool m_bStop = false;
    bool m_bConnected = false;
    bool m_bHeld = false;        // a composed frame holds the view
    bool m_bComposed = false;    // m_composed waits to be shown
    bool m_bLibraryNew = false;  // m_library came since last looked at
    bool m_bShowing = false;     // the road's thread has a picture on its way to the view
    bool m_bShown;               // this output's pictures reach the view
    int m_nShown = 0;            // the pictures that reached it
    CPicture m_composed, m_library, m_forwarded;
    BackgroundType m_nBackground = BackgroundType::Black;
    DWORD m_dwBackground = 0;
    CPicture m_background, m_foreground;
    bool m_bForeground = false;

    // The frames on their way to the output.
    std::thread m_threadHand;
    std::mutex m_csHand;
    std::condition_variable m_cvHand;
    // All below guarded by m_csHand, but *m_pFlight: the hand-over
    // thread's while it is in the output's Draw.
    bool m_bStopHand = false;
    bool m_bPending = false;   // m_pending waits for the thread
    bool m_bInFlight = false;  // the thread is in the output's Draw
    bool m_bStatusKnown = false;
    StandbyStatus m_nStandbyAfterFrame = StandbyStatus::Clear;
    PlayStatus m_nPlayAfterFrame = PlayStatus::Clear;
    std::unique_ptr<CKWFrameBuffer> m_pPending = std::make_unique<CKWFrameBuffer>();
    std::unique_ptr<CKWFrameBuffer> m_pFlight = std::make_unique<CKWFrameBuffer>();
};

} // namespace

bool ChooseMonitorSoftPicture(const char16_t* pszSetting, const char* pszGlRenderer, CString* pstrWhy)
{
    return KwChooseSoftOutputRenderer(pszSetting, pszGlRenderer, KwRendererWork2D, pstrWhy);
}

std::unique_ptr<IMonitorOutput> MakeSoftPictureMonitorOutput(std::unique_ptr<IMonitorOutput> pInner, bool bSoft,
                                                             const CString& strWhy, bool bShown)
{
    return std::make_unique<CSoftPictureOutput>(std::move(pInner), bSoft, strWhy, bShown);
}

void ShowMonitorPicture(IMonitorOutput& output, bool bShown)
{
    if (auto* p = dynamic_cast<CSoftPictureOutput*>(&output)) p->SetShown(bShown);
}

int MonitorPicturesShown(IMonitorOutput& output)
{
    auto* p = dynamic_cast<CSoftPictureOutput*>(&output);
    return p != nullptr ? p->Shown() : 0;
}

int WaitForMonitorPicture(IMonitorOutput& output, int nShown, std::chrono::milliseconds timeout)
{
    auto* p = dynamic_cast<CSoftPictureOutput*>(&output);
    return p != nullptr ? p->WaitForShown(nShown, timeout) : nShown + 1;
}

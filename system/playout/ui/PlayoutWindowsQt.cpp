#include "system/playout/ui/PlayoutWindowsQt.h"

#include <QApplication>
#include <QScreen>
#include <QPointer>

#include <algorithm>
#include <memory>

#include "board/front/KwVac.h"
#include "platform/qt/Dialog.h"
#include "system/base/ui/GuiThread.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/KwVideo.h"
#include "system/playout/ui/PlayoutWindowOwner.h"
#include "system/playout/ui/RemoteDebugDlg.h"
#include "system/playout/ui/RenderDlg.h"
#include "system/playout/ui/VideoDebugDlg.h"
#include "system/playout/ui/VideoPreviewDlg.h"

namespace {

constexpr int kPlayoutDebug = 2000, kPlayoutPreview = 2003, kPlayoutRender = 2006, kPlayoutRemoteDebug = 2009;

// The engine as the preview's owner, only while its output is open: before
// the open and once the close has begun there is no renderer to size or
// redraw. GUI thread only.
class CEngineOwner final : public IKwPlayoutWindowOwner {
public:
    explicit CEngineOwner(CKwVideo* pVideo) : m_pVideo(pVideo) {}
    void SetOpen(bool bOpen) { m_bOpen = bOpen; }
    void ChangeWindowSize(const RECT& rcClient) override
    {
        if (m_bOpen && m_pVideo) m_pVideo->ChangeWindowSize(rcClient);
    }
    void PreviewRedraw() override
    {
        if (m_bOpen && m_pVideo) m_pVideo->PreviewRedraw();
    }

private:
    CKwVideo* m_pVideo;
    bool m_bOpen = false;
};

// The engine as its debug window reads it.
class CEngineDebugOwner final : public IKwVideoDebugOwner {
public:
    explicit CEngineDebugOwner(CKwVideo* pVideo) : m_pVideo(pVideo) {}
    // The engines connect and disconnect under one lock, which a tick
    // tries rather than waits for. Held by this thread, a connect or
    // disconnect is under way here, pumping messages while it waits.
    bool HoldConnection() override
    {
        if (CKwVideo::m_MultiCriticalSection.HeldByMe()) return false;
        return CKwVideo::m_MultiCriticalSection.TryLock();
    }
    void ReleaseConnection() override { CKwVideo::m_MultiCriticalSection.Unlock(); }
    int GetLogLevel() override { return m_pVideo->GetLogLevel(); }
    void SetLogLevel(int nLevel) override { m_pVideo->SetLogLevel(nLevel); }
    int NextCheckStatus() override { return m_pVideo->NextCheckStatus(); }
    int OACheckStatus() override { return m_pVideo->OACheckStatus(); }
    int OutCheckStatus() override { return m_pVideo->OutCheckStatus(); }
    void OATake(int nTake) override { m_pVideo->OATake(static_cast<CKwVideoBase::TakeMode>(nTake)); }
    int Get3DSceneEnd() override { return m_pVideo->Get3DSceneEnd(); }
    int Get3DTakeEnd() override { return m_pVideo->Get3DTakeEnd(); }
    CLumora3DRender* Get3DRender() override { return m_pVideo->Get3DRender(); }
    bool HasOutputInterface() override { return m_pVideo->GetOutputInterface() != nullptr; }
    bool BeginRenderAccess() override
    {
        // Released on the interface it was taken on, whatever the engine
        // holds by then.
        m_pAccess = m_pVideo->GetOutputInterface();
        if (m_pAccess) m_pAccess->BeginRenderAccess();
        return m_pAccess != nullptr;
    }
    void EndRenderAccess() override
    {
        if (m_pAccess) m_pAccess->EndRenderAccess();
        m_pAccess = nullptr;
    }
    const uint32_t* GetBoardCounters() override
    {
        CKwVac* pVac = m_pVideo->GetVideoBord();
        return pVac ? pVac->GetLogCounter(0) : nullptr;
    }

private:
    CKwVideo* m_pVideo;
    CKwOutputInterface* m_pAccess = nullptr;
};

} // namespace

struct KwPlayoutWindow {
    int nTemplate = 0;
    QPointer<CDialogEx> pDialog;
    std::unique_ptr<CEngineOwner> pOwner;
    std::unique_ptr<CEngineDebugOwner> pDebugOwner;
    HWND hWnd = nullptr;   // read on any thread, fixed once made
};

namespace {

// The debug window opens beside the window it was asked from (the caption
// preview's Debug button), right of it, or left where the screen ends.
void PlaceBesideActive(QWidget* pWindow)
{
    const QWidget* pActive = QApplication::activeWindow();
    if (pActive == nullptr || pActive == pWindow) return;
    const QRect near = pActive->frameGeometry();
    const QScreen* pScreen = pActive->screen();
    const QRect screen = pScreen ? pScreen->availableGeometry() : QRect();
    const QSize frame = pWindow->frameGeometry().size();
    QPoint at(near.right() + 1, near.top());
    if (!screen.isEmpty() && at.x() + frame.width() > screen.right() + 1) at.setX(near.left() - frame.width());
    if (!screen.isEmpty()) {
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())));
        at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    }
    pWindow->move(at);
}

class CKwPlayoutWindowsQt : public IKwPlayoutWindows {
public:
    HKWPLAYOUTWND Create(int nTemplate, CKwVideoBase* pOwner, HWND) override
    {
        // The parent is a message target; no widget stands behind it, so
        // the windows are top-level as the templates' popups are.
        if (nTemplate != kPlayoutDebug && nTemplate != kPlayoutPreview && nTemplate != kPlayoutRender &&
            nTemplate != kPlayoutRemoteDebug)
            return nullptr;
        // The preview sizes and redraws a local engine's output; no other
        // engine has one.
        auto* pVideo = dynamic_cast<CKwVideo*>(pOwner);
        if ((nTemplate == kPlayoutPreview || nTemplate == kPlayoutDebug) && pVideo == nullptr) return nullptr;
        HKWPLAYOUTWND hMade = nullptr;
        KwOnGuiThread([&] {
            auto pWindow = std::make_unique<KwPlayoutWindow>();
            pWindow->nTemplate = nTemplate;
            CDialogEx* pDialog = nullptr;
            if (nTemplate == kPlayoutPreview) {
                auto* pPreview = new CVideoPreviewDlg;
                pWindow->pOwner = std::make_unique<CEngineOwner>(pVideo);
                pPreview->SetOwner(pWindow->pOwner.get());
                pDialog = pPreview;
            } else if (nTemplate == kPlayoutRender) {
                pDialog = new CRenderDlg;
            } else if (nTemplate == kPlayoutDebug) {
                auto* pDebug = new CVideoDebugDlg;
                pWindow->pDebugOwner = std::make_unique<CEngineDebugOwner>(pVideo);
                pDebug->SetOwner(pWindow->pDebugOwner.get());
                pDialog = pDebug;
            } else {
                auto* pDebug = new CRemoteDebugDlg;
                pDebug->SetOwner(pOwner);
                pDialog = pDebug;
            }
            if (!pDialog->CreateDlg(nullptr)) {
                delete pDialog;
                return;
            }
            auto* pPreview = dynamic_cast<CVideoPreviewDlg*>(pDialog);
            pWindow->hWnd = pPreview ? pPreview->GetView().GetHandle() : pDialog->GetSafeHwnd();
            if (pWindow->hWnd == nullptr) {
                delete pDialog;
                return;
            }
            pWindow->pDialog = pDialog;
            hMade = pWindow.release();
        });
        return hMade;
    }

    void Show(HKWPLAYOUTWND hWindow) override
    {
        if (hWindow == nullptr) return;
        KwOnGuiThread([hWindow] {
            if (CDialogEx* pDialog = hWindow->pDialog.data()) {
                const bool bDebug = hWindow->nTemplate == kPlayoutDebug || hWindow->nTemplate == kPlayoutRemoteDebug;
                if (bDebug && !pDialog->isVisible()) PlaceBesideActive(pDialog);
                pDialog->show();
                pDialog->raise();
            }
        });
    }

    HWND GetWindowHandle(HKWPLAYOUTWND hWindow) override { return hWindow ? hWindow->hWnd : nullptr; }

    void Destroy(HKWPLAYOUTWND hWindow) override
    {
        if (hWindow == nullptr) return;
        // Once the application object is gone Qt can no longer destroy a
        // widget; the process is ending and takes the window with it.
        KwOnGuiThread([hWindow] { delete hWindow->pDialog.data(); });
        delete hWindow;
    }

    void SetRenderer(HKWPLAYOUTWND hWindow, CLumora3DRender* pRender) override
    {
        if (hWindow == nullptr || hWindow->nTemplate != kPlayoutPreview) return;
        // On the GUI thread, where the view takes its frame messages: after
        // this no frame of the old renderer is fetched, whatever is queued.
        KwOnGuiThread([hWindow, pRender] {
            if (hWindow->pOwner) hWindow->pOwner->SetOpen(pRender != nullptr);
            if (auto* pPreview = dynamic_cast<CVideoPreviewDlg*>(hWindow->pDialog.data()))
                pPreview->GetView().SetFrameSource(dynamic_cast<CKwSoftRender*>(pRender));
        });
    }
};

CKwPlayoutWindowsQt s_windows;

// Unloading this library takes the factory away while its code is there.
struct CPlayoutWindowsUnload {
    ~CPlayoutWindowsUnload()
    {
        if (KwGetPlayoutWindows() == &s_windows) KwSetPlayoutWindows(nullptr);
    }
} s_unload;

} // namespace

void KwRegisterPlayoutWindows() { KwSetPlayoutWindows(&s_windows); }

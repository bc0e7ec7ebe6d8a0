#pragma once
// CKwRenderView: a window output's picture on screen. It owns a message
// target whose handle a program passes as the output window (the
// software renderer's "KwSoftRenderFrame" frames) or as the next-preview
// window (next-picture hand-overs), and paints the newest picture scaled
// into its rectangle. Only the GUI thread touches it.
//
// GL drawing into the handle's window surface (a 3D preview) reaches it
// through the presenter it installs for the handle at the view's size:
// the swapping thread copies the picture into the view's own slot and
// posts a "KwSoftRenderFrame" frame for that slot; pictures swapped before
// the GUI thread took the last one replace it.

#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>

#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CKwSoftRender;
struct HWND__;
using HWND = HWND__*;

class CKwRenderView : public QWidget {
public:
    explicit CKwRenderView(QWidget* pParent = nullptr);
    ~CKwRenderView() override;

    // The "KwSoftRenderFrame" slot of pictures swapped into the handle's
    // GL surface (the software renderer's slots are below it).
    static constexpr WPARAM kPresentedSlot = 0x100;

    HWND GetHandle() const { return m_hTarget; }
    // The renderer whose window frames this view shows; null stops. The
    // program clears it before it releases the renderer.
    void SetFrameSource(CKwSoftRender* pRender) { m_pSource = pRender; }
    CKwSoftRender* GetFrameSource() const { return m_pSource; }
    // Paints so far; for the program's checks that painting stays on the
    // GUI thread.
    int GetPaintCount() const { return m_nPaints; }
    int GetForeignPaintCount() const { return m_nForeignPaints; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    LRESULT OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // The picture over the frame's own pixels, no copy.
    void Show();
    // The presenter's side, on the swapping thread.
    void Present(const uint8_t* pBGRA, int nWidth, int nHeight);
    void InstallPresenter();

    HWND m_hTarget = nullptr;
    CKwSoftRender* m_pSource = nullptr;
    CKWFrameBuffer m_frame;
    QImage m_image;
    int m_nPaints = 0;
    int m_nForeignPaints = 0;
    std::mutex m_csPresented;
    CKWFrameBuffer m_presented;         // guarded by m_csPresented
    std::atomic<bool> m_bPresentPosted {false};
};

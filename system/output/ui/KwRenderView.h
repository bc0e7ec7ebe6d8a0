#pragma once
// CKwRenderView: a window output's picture on screen. It owns a message
// target whose handle a program passes as the output window (the
// software renderer's "KwSoftRenderFrame" frames) or as the next-preview
// window (next-picture hand-overs), and paints the newest picture scaled
// into its rectangle. Only the GUI thread touches it.

#include <QImage>
#include <QWidget>

#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CKwSoftRender;
struct HWND__;
using HWND = HWND__*;

class CKwRenderView : public QWidget {
public:
    explicit CKwRenderView(QWidget* pParent = nullptr);
    ~CKwRenderView() override;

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

private:
    LRESULT OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // The picture over the frame's own pixels, no copy.
    void Show();

    HWND m_hTarget = nullptr;
    CKwSoftRender* m_pSource = nullptr;
    CKWFrameBuffer m_frame;
    QImage m_image;
    int m_nPaints = 0;
    int m_nForeignPaints = 0;
};

#pragma once
// CGlVisualEditStatic: the GL view of the motion editor in which the
// operator sees the scene, picks objects and drags the manipulator
// handles of the selected one (position, rotation or size keys at the
// current time), or pans the view. The four views of the editor draw in
// one context (view 0's), each on the off-screen surface of its own
// handle; the picture of each swap is kept and painted as the view's
// face. GUI thread only.

#include <cstdint>
#include <memory>

#include "platform/gl/KwPlatformGL.h"
#include "platform/qt/Wnd.h"

class CMPlayerIF;
class CVyr3DObject;
class CVyr3DScene;
class QImage;
struct DrawContext;

// The texture upload of the editor's views: the bound texture is defined
// (UploadTexture2D, null pixels allowed) or overwritten from (0, 0)
// (UpdateTexture2D) with BGRA pixels at the size the hardware holds.
int UploadTexture2D(int nWidth, int nHeight, const void* pBGRA);
void UpdateTexture2D(int nWidth, int nHeight, const void* pBGRA);

class CGlVisualEditStatic : public CStatic {
public:
    enum { kEditView = -1, kEditPosition = 0, kEditRotation = 1, kEditSize = 2 };
    // The size of the off-screen buffer of separate-render layers.
    enum { kPBufferWidth = 1920, kPBufferHeight = 1080 };

    explicit CGlVisualEditStatic(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);
    ~CGlVisualEditStatic() override;

    virtual void CreateGL();
    virtual void ReleaseGL();
    virtual void DrawGL();

    // 1 when the picture was loaded; a failure keeps the old background and
    // records a read error.
    int CreateBG(const char16_t* pszPath);
    void ResizeOverlay();
    // Draws the frame now (the view's picture is then the new frame).
    void Redraw();

    // The picture of the last swap (empty before the first paint).
    const QImage& GetPicture() const;
    // The draw record of the last DrawGL.
    const DrawContext& GetLastDrawContext() const;

    int m_nDragMode = 0;
    int m_nEditKind = kEditPosition;
    int m_nMouseOver = 1;
    float m_fStart[3] = {};
    CPoint m_ptPress;
    CPoint m_ptLast;
    CVyr3DObject* m_pSelected = nullptr;
    HGLRC m_hOwnGLRC = nullptr;
    HGLRC m_hDrawGLRC = nullptr;
    uint32_t m_nBGTexture = 0;
    uint32_t* m_pBGTexture = nullptr;
    CVyr3DScene* m_pRoot = nullptr;
    float m_fZoom = 1.0f;
    float m_fPanX = 0.0f;
    float m_fPanY = 0.0f;
    float m_fPressPanX = 0.0f;
    float m_fPressPanY = 0.0f;
    float m_fAxis[3] = {0.0f, 0.0f, 1.0f};
    float m_fAngle = 0.0f;
    float m_fPickDepth = 0.0f;
    int64_t m_nPressTime = 0;
    int m_nHover = 0;
    uint32_t m_nOverlayTexture = 0;
    uint8_t m_bActive = 0;
    uint8_t m_bPrevActive = 0;
    CRect m_rcSummary;
    int m_bPBufferMade = 0;
    KwGLSurface* m_pPBuffer = nullptr;
    KwGLSurface* m_hPBufferDC = nullptr;
    HGLRC m_hPBufferRC = nullptr;
    CMPlayerIF* m_pPlayers = nullptr;

    // The pose summary and the value readout as the overlay shows them
    // (empty when not shown).
    CString SummaryText();
    CString ReadoutText();
    // The view transform without the camera distance (column-major).
    void GetViewMatrix(float* pOut16) const;

    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void InstallPresenter();
    bool MakeCurrent();
    void RenderFrame();
    void ButtonUp(CPoint point);
    void Pick();
    void StartDrag(int nMode, CPoint point);
    void EndDragByOtherButton(bool bKeepDragged);
    void DragStep(CPoint point);
    void DrawGuides();
    void DrawOverlay();
    void DrawQuad(uint32_t nTexture);
    void SetLayersToView();
    void SendToPane(WPARAM wParam, LPARAM lParam);
    bool HasHandles() const;
    void WriteKeys(const float* pValues, int nMask);

    std::unique_ptr<QImage> m_pPicture;
    std::unique_ptr<DrawContext> m_pContext;
};

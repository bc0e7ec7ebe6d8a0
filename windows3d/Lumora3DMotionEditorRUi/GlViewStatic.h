#pragma once
// The GL previews of the object panels: a material on a lit sphere
// (CGlViewStatic) and a direction as an arrow (CGlViewStatic2). They draw
// on the off-screen surface of their own window handle; the picture of
// each swap is kept and painted as the control's face, so the previews
// need no native window. The owner calls CreateGL once the control exists
// and ReleaseGL before it goes. GUI thread only.

#include <memory>

#include "platform/gl/KwPlatformGL.h"
#include "platform/qt/Wnd.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

class QImage;

class QImage;

// Keeps each picture swapped onto hWnd's surface in *pPicture. The swap runs
// on the GUI thread inside the paint, so the picture is kept directly.
void KeepSwappedPictures(HWND hWnd, int nWidth, int nHeight, QImage* pPicture);
// Ends the pictures and destroys hWnd's GL surface, which would otherwise
// outlive the window: a view of each editor run left its surfaces behind.
void ForgetWindowSurface(HWND hWnd);

class CGlViewStatic : public CStatic {
public:
    explicit CGlViewStatic(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);
    ~CGlViewStatic() override;

    // The light record's defaults (a white directional light from
    // (1, 1, 1)), then the window's context.
    virtual void CreateGL();
    virtual void ReleaseGL();
    // The preview, into the current context.
    virtual void DrawGL();

    // The picture of the last swap (empty before the first paint).
    const QImage& GetPicture() const;

    float m_fDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float m_fAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float m_fSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_fShininess = 0.0f;
    HGLRC m_hGLRC = nullptr;
    VYR3D_LIGHT_INFO m_light{};

protected:
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // Light, projection with the eye at the origin, depth test, material.
    void SetupScene(float fDistance);

private:
    void InstallPresenter();
    std::unique_ptr<QImage> m_pPicture;
};

class CGlViewStatic2 : public CGlViewStatic {
public:
    explicit CGlViewStatic2(QWidget* pParent = nullptr, DWORD dwStyle = SS_LEFT);

    // Stores the direction and makes the orientation matrix: columns
    // d x a, d x (d x a), d for the axis a of d's smallest component, not
    // normalised.
    void SetDirection(const float d[3]);
    void DrawGL() override;

    float m_fDirection[3] = {0.0f, 0.0f, 1.0f};
    float m_fMatrix[16] = {};
    int m_nLButtonDown = 0;
    CPoint m_ptDown;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
};

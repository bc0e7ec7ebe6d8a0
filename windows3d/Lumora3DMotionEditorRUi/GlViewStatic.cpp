/*
 * Draws small OpenGL previews inside ordinary widgets: a lit sphere in the base view, an arrow
 * along a given direction in the derived one. CreateGL must run before anything is rendered; it
 * installs a presenter that copies each swapped frame into a picture owned by the view. OnPaint
 * renders through the virtual DrawGL, swaps, and then paints that picture with QPainter. The
 * presenter holds a plain pointer to the picture, so ReleaseGL has to detach it before the view
 * goes.
 */
#include "windows3d/Lumora3DMotionEditorRUi/GlViewStatic.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

// The result is written while the inputs are still being read, so out must not be the same array
// as a or b.
void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

} // namespace

CGlViewStatic::CGlViewStatic(QWidget* pParent, DWORD dwStyle)
    : CStatic(pParent, dwStyle), m_pPicture(std::make_unique<QImage>())
{
}

CGlViewStatic::~CGlViewStatic()
{
    // Runs while the picture still exists, since members are destroyed after this body; the
    // presenter that points to it is removed in time.
    if (m_hGLRC) ReleaseGL();
}

const QImage& CGlViewStatic::GetPicture() const { return *m_pPicture; }

void KeepSwappedPictures(HWND hWnd, int nWidth, int nHeight, QImage* pPicture)
{
    // The size is held at 1 or more, so a widget with no area still gets a valid surface size. The
    // picture must outlive the presenter, which writes to it through the captured pointer.
    KwGLSetPresenter(hWnd, std::max(nWidth, 1), std::max(nHeight, 1),
                     [pPicture](const uint8_t* pBGRA, int nPictureWidth, int nPictureHeight) {
                         // RGB32 keeps its bytes as blue, green, red on a little-endian machine,
                         // so BGRA rows can be copied without swapping channels.
                         QImage image(nPictureWidth, nPictureHeight, QImage::Format_RGB32);
                         for (int y = 0; y < nPictureHeight; ++y)
                             std::memcpy(image.scanLine(y), pBGRA + static_cast<size_t>(y) * nPictureWidth * 4,
                                         static_cast<size_t>(nPictureWidth) * 4);
                         *pPicture = std::move(image);
                     });
}

void ForgetWindowSurface(HWND hWnd)
{
    // At the smallest size first, so that asking for the surface never
    // makes a large one only to destroy it.
    KwGLSetPresenter(hWnd, 1, 1, KwGLPresenter());
    if (KwGLSurface* pSurface = KwGLGetWindowSurface(hWnd)) KwGLDestroySurface(pSurface);
}

void CGlViewStatic::InstallPresenter()
{
    KeepSwappedPictures(GetSafeHwnd(), width(), height(), m_pPicture.get());
}

void CGlViewStatic::CreateGL()
{
    m_light = VYR3D_LIGHT_INFO{};
    m_light.LightType = 0;
    for (int i = 0; i < 4; ++i) m_light.Diffuse[i] = m_light.Ambient[i] = m_light.Specular[i] = 1.0f;
    m_light.Position[0] = m_light.Position[1] = m_light.Position[2] = 1.0f;
    // Attenuation of 1, 0, 0 means no fall-off with distance, and a cutoff of 180 degrees makes
    // the light shine in all directions rather than in a cone.
    m_light.ConstantAttenuation = 1.0f;
    m_light.LinearAttenuation = 0.0f;
    m_light.QuadraticAttenuation = 0.0f;
    m_light.SpotDirection[0] = 0.0f;
    m_light.SpotDirection[1] = 0.0f;
    m_light.SpotDirection[2] = -1.0f;
    m_light.SpotExponent = 0.0f;
    m_light.SpotCutoff = 180.0f;
    InstallPresenter();
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    m_hGLRC = CreateWindowGLContext(GetSafeHwnd());
    // The caller's context and surface are put back, so creating a view does not disturb drawing
    // in progress elsewhere.
    KwGLMakeCurrent(pOldSurface, hOld);
}

void CGlViewStatic::ReleaseGL()
{
    if (!m_hGLRC) return;
    if (KwGLMakeCurrent(KwGLGetWindowSurface(GetSafeHwnd()), m_hGLRC)) glFinish();
    // The context is made non-current before it is deleted. Nothing is restored afterwards, so a
    // caller that needs a current context must set its own again.
    KwGLMakeCurrent(nullptr, nullptr);
    // The driver is given time to finish with the surface before the
    // context goes.
    Sleep(100);
    KwGLDeleteContext(m_hGLRC);
    m_hGLRC = nullptr;
    ForgetWindowSurface(GetSafeHwnd());
}

void CGlViewStatic::resizeEvent(QResizeEvent* pEvent)
{
    CStatic::resizeEvent(pEvent);
    // Before CreateGL there is nothing to resize; CreateGL itself installs the presenter at the
    // size of that moment.
    if (m_hGLRC) InstallPresenter();
}

void CGlViewStatic::OnPaint()
{
    if (m_hGLRC) {
        KwGLSurface* pSurface = KwGLGetWindowSurface(GetSafeHwnd());
        HGLRC hOld = KwGLGetCurrentContext();
        KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
        if (pSurface && KwGLMakeCurrent(pSurface, m_hGLRC)) {
            int nWidth = 1, nHeight = 1;
            KwGLGetSurfaceSize(pSurface, &nWidth, &nHeight);
            glViewport(0, 0, nWidth, nHeight);
            glClearColor(40 / 255.0f, 40 / 255.0f, 40 / 255.0f, 1.0f);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawGL();
            glFlush();
            KwGLSwapBuffers(pSurface);
        }
        // Restored even when making this view's context current failed.
        KwGLMakeCurrent(pOldSurface, hOld);
    }
    QPainter painter(this);
    // Drawn outside the context test, so a picture kept from an earlier swap still shows when
    // there is no context.
    if (!m_pPicture->isNull()) painter.drawImage(0, 0, *m_pPicture);
}

void CGlViewStatic::SetupScene(float fDistance)
{
    ApplyLightSetting(&m_light);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Half-width 1 at near distance 1 gives a 90 degree field of view. Geometry must stay between
    // depths 1 and 400: the sphere of radius 60 at distance 100 spans 40 to 160.
    glFrustum(-1, 1, -1, 1, 1, 400);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -fDistance);
    glEnable(GL_DEPTH_TEST);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, m_fDiffuse);
    glMaterialfv(GL_FRONT, GL_AMBIENT, m_fAmbient);
    glMaterialfv(GL_FRONT, GL_SPECULAR, m_fSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, m_fShininess);
}

void CGlViewStatic::DrawGL()
{
    static GLUquadric* s_pSphere = gluNewQuadric();
    SetupScene(100.0f);
    if (s_pSphere) gluSphere(s_pSphere, 60.0, 20, 20);
}

CGlViewStatic2::CGlViewStatic2(QWidget* pParent, DWORD dwStyle) : CGlViewStatic(pParent, dwStyle)
{
    m_fMatrix[15] = 1.0f;
}

void CGlViewStatic2::SetDirection(const float d[3])
{
    m_fDirection[0] = d[0];
    m_fDirection[1] = d[1];
    m_fDirection[2] = d[2];
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    float a[3] = {0.0f, 0.0f, 0.0f};
    // Picks the axis on which d has its smallest component, x winning ties, so that the cross
    // product below does not vanish for a nonzero d. For d = (0, 0, 1) that is x, giving c0 = (0,
    // 1, 0) and c1 = (-1, 0, 0).
    if (ay >= ax && ax <= az)
        a[0] = 1.0f;
    else if (ay <= ax && ay <= az)
        a[1] = 1.0f;
    else
        a[2] = 1.0f;
    float c0[3], c1[3];
    Cross(d, a, c0);
    Cross(d, c0, c1);
    // OpenGL matrices are stored by column, so the local z axis maps to d, and an arrow modelled
    // along z points that way.
    for (int i = 0; i < 3; ++i) {
        m_fMatrix[i] = c0[i];
        m_fMatrix[4 + i] = c1[i];
        m_fMatrix[8 + i] = d[i];
    }
    m_fMatrix[3] = m_fMatrix[7] = m_fMatrix[11] = 0.0f;
    m_fMatrix[13] = 0.0f;
    m_fMatrix[15] = 1.0f;
}

void CGlViewStatic2::DrawGL()
{
    static GLUquadric* s_pShaft = gluNewQuadric();
    static GLUquadric* s_pHead = gluNewQuadric();
    SetupScene(130.0f);
    // Multiplied after the view translation, so the arrow turns about its own origin instead of
    // swinging around the eye.
    glMultMatrixf(m_fMatrix);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -70.0f);
    if (s_pShaft) gluCylinder(s_pShaft, 20.0, 20.0, 120.0, 20, 20);
    glPopMatrix();
    // Measured from the arrow's origin, as the pop undid the shaft's offset. The shaft runs from
    // -70 to 50 and the head from 40 to 90, so they overlap by 10 and leave no gap.
    glTranslatef(0.0f, 0.0f, 40.0f);
    if (s_pHead) gluCylinder(s_pHead, 40.0, 0.0, 50.0, 40, 40);
}

void CGlViewStatic2::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_ptDown = point;
    m_nLButtonDown = 1;
    CGlViewStatic::OnLButtonDown(nFlags, point);
}

void CGlViewStatic2::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_nLButtonDown = 0;
    CGlViewStatic::OnLButtonUp(nFlags, point);
}

void CGlViewStatic2::OnMouseMove(UINT nFlags, CPoint point)
{
    // A drag only asks for repainting; the direction itself changes through SetDirection.
    if (m_nLButtonDown) update();
    CGlViewStatic::OnMouseMove(nFlags, point);
}

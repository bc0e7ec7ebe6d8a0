/*
 * Renders the edited scene in a GL context and turns mouse input into picks, pans and motion keys.
 * RenderFrame draws the background, guides, scene, manipulator and, in the active view, the
 * overlay texts; the buffer swap leaves the frame in m_pPicture, which OnPaint copies to the
 * widget. Moves without a button pick the handle mask m_nHover, a press records the start values,
 * and further moves write keys computed from that start. Code that makes the view's context
 * current puts the previous one back afterwards. CreateGL has to run before frames can be drawn,
 * and ReleaseGL while the window still exists.
 */
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditView.h"

#include <GL/gl.h>

#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "windows3d/Lumora3DMotionEditorRUi/GlViewStatic.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/EditorMoviePlayers.h"
#include "windows3d/Lumora3DMotionEditorRUi/RectPlacement.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

constexpr float kAspect = 1.7777778f;
constexpr const char16_t* kLayerType = u"Object_Plain_Group_Layer";
constexpr const char16_t* kSceneType = u"Object_Plain_Scene";
constexpr const char16_t* kTextLineType = u"Object_Plain_Group_GColor_MLine";

float HalfFov() { return std::tan(22.5f * 3.14159265f / 180.0f); }
// World units per pixel of a 1080-line picture seen from distance 100 with a 45 degree field of
// view: 0.4142 * 200 / 1080 is about 0.0767. DrawGuides and the panning in OnMouseMove share it,
// so a guide of 1920 by 1080 units fills the view at zoom 1.
float PixelUnit() { return HalfFov() * 200.0f / 1080.0f; }

bool g_bExtensionsLoaded = false;

// Null for a missing object and for kinds without a motion, such as kEditView. Callers rely on
// that null to leave the keys alone.
CMotion* MotionOfKind(CVyr3DObject* pObject, int nKind)
{
    if (!pObject) return nullptr;
    switch (nKind) {
    case CGlVisualEditStatic::kEditPosition: return &pObject->GetPostureMotion();
    case CGlVisualEditStatic::kEditRotation: return &pObject->GetRotateMotion();
    case CGlVisualEditStatic::kEditSize: return &pObject->GetSizeMotion();
    default: return nullptr;
    }
}

// Names the axis that rotation channel i turns about, by the first component above 0.5. An object
// without an axis for the channel, or with neither x nor y above the limit, reads as z.
const char16_t* AxisLabel(CVyr3DObject* pObject, int i)
{
    const float* a = pObject->GetRotateAxisPtr(i);
    if (!a) return u"z";
    if (a[0] > 0.5f) return u"x";
    if (a[1] > 0.5f) return u"y";
    return u"z";
}

int64_t Counter() { return KwClock().QueryPerformanceCounter(); }

} // namespace

int UploadTexture2D(int nWidth, int nHeight, const void* pBGRA)
{
    // Drops an error flag left by earlier GL calls, so that it is not taken for a failure of this
    // upload.
    glGetError();
    return static_cast<int>(TexImage2DFitRGBA(nWidth, nHeight, GL_BGRA, pBGRA));
}

void UpdateTexture2D(int nWidth, int nHeight, const void* pBGRA)
{
    glGetError();
    TexSubImage2DFitOrigin(nWidth, nHeight, GL_BGRA, pBGRA);
}

CGlVisualEditStatic::CGlVisualEditStatic(QWidget* pParent, DWORD dwStyle)
    : CStatic(pParent, dwStyle), m_pPicture(std::make_unique<QImage>()), m_pContext(std::make_unique<DrawContext>())
{
    // Without tracking Qt sends move events just while a button is down, and the handles could not
    // light up under the cursor.
    setMouseTracking(true);
}

CGlVisualEditStatic::~CGlVisualEditStatic()
{
    if (m_hOwnGLRC) ReleaseGL();
}

const QImage& CGlVisualEditStatic::GetPicture() const { return *m_pPicture; }
const DrawContext& CGlVisualEditStatic::GetLastDrawContext() const { return *m_pContext; }

void CGlVisualEditStatic::InstallPresenter()
{
    // The presenter is given the current size and a pointer to the picture, so it has to be
    // installed again after a resize. The QImage is made in the constructor and lives as long as
    // the view, which keeps the pointer valid.
    KeepSwappedPictures(GetSafeHwnd(), width(), height(), m_pPicture.get());
}

void CGlVisualEditStatic::resizeEvent(QResizeEvent* pEvent)
{
    CStatic::resizeEvent(pEvent);
    // Before CreateGL there is nothing to adapt; CreateGL installs the presenter itself.
    if (!m_hDrawGLRC) return;
    InstallPresenter();
    // The texts are drawn at the client size, so a texture of another size
    // would stretch them.
    if (m_nOverlayTexture) ResizeOverlay();
}

bool CGlVisualEditStatic::MakeCurrent()
{
    // Returns false without a draw context or a window surface, and callers then skip their GL
    // work. It replaces the current context without saving it, so callers fetch the old one first.
    if (!m_hDrawGLRC) return false;
    KwGLSurface* pSurface = KwGLGetWindowSurface(GetSafeHwnd());
    return pSurface && KwGLMakeCurrent(pSurface, m_hDrawGLRC);
}

void CGlVisualEditStatic::CreateGL()
{
    InstallPresenter();
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    m_hOwnGLRC = CreateWindowGLContext(GetSafeHwnd());
    m_hDrawGLRC = m_hOwnGLRC;
    // The extension functions are loaded once per process, by the first view that gets a context,
    // and before the previous context is put back.
    if (m_hOwnGLRC && !g_bExtensionsLoaded) {
        LoadGlExtensions();
        g_bExtensionsLoaded = true;
    }
    KwGLMakeCurrent(pOldSurface, hOld);
}

void CGlVisualEditStatic::ReleaseGL()
{
    if (!m_hOwnGLRC) return;
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    // Texture names can be deleted only with a context that owns them current, so this comes
    // before the contexts go.
    if (KwGLMakeCurrent(KwGLGetWindowSurface(GetSafeHwnd()), m_hOwnGLRC)) {
        glFinish();
        if (m_nBGTexture) {
            glDeleteTextures(1, &m_nBGTexture);
            m_nBGTexture = 0;
        }
        if (m_nOverlayTexture) {
            glDeleteTextures(1, &m_nOverlayTexture);
            m_nOverlayTexture = 0;
        }
    }
    // Nothing may stay current while the contexts and the buffer surface are destroyed below.
    KwGLMakeCurrent(nullptr, nullptr);
    // The separate-render buffer goes with the view instead of staying
    // until the process ends: every editor run made up to four of them.
    if (m_hPBufferRC) KwGLDeleteContext(m_hPBufferRC);
    if (m_pPBuffer) KwGLDestroySurface(m_pPBuffer);
    m_hPBufferRC = nullptr;
    m_pPBuffer = m_hPBufferDC = nullptr;
    // Lets the first frame after a new CreateGL make the buffer again.
    m_bPBufferMade = 0;
    Sleep(100);
    HGLRC hOwn = m_hOwnGLRC;
    KwGLDeleteContext(hOwn);
    // Once this is null MakeCurrent fails, and a late paint shows the last picture instead of
    // using a deleted context.
    if (m_hDrawGLRC == hOwn) m_hDrawGLRC = nullptr;
    m_hOwnGLRC = nullptr;
    // If the view's own context was current on entry it is gone now, so nothing is made current in
    // its place.
    if (hOld != hOwn) KwGLMakeCurrent(pOldSurface, hOld);
    ForgetWindowSurface(GetSafeHwnd());
}

int CGlVisualEditStatic::CreateBG(const char16_t* pszPath)
{
    // Cleared so that the value read after a failed load comes from this load. It is copied to
    // nError before zilReleaseImage, which could change it.
    errno = 0;
    ZilImage* pImage = pszPath ? LoadZilImage(pszPath) : nullptr;
    if (!pImage || !pImage->bits) {
        const int nError = errno;
        if (pImage) zilReleaseImage(pImage);
        GetMEditorErrorRecoder().SetReadError(u"CGlVisualEditStatic::CreateBG", pszPath ? pszPath : u"", nError,
                                              this);
        return 0;
    }
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    if (m_hOwnGLRC && KwGLMakeCurrent(KwGLGetWindowSurface(GetSafeHwnd()), m_hOwnGLRC)) {
        // The old texture is replaced only after the new image has loaded; a failed load returns
        // above and leaves it as it was. DrawGL reads the background through the pointer
        // m_pBGTexture, not from m_nBGTexture directly.
        if (m_nBGTexture) glDeleteTextures(1, &m_nBGTexture);
        GLuint nTexture = 0;
        glGenTextures(1, &nTexture);
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        UploadTexture2D(pImage->width, pImage->height, pImage->bits);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_nBGTexture = nTexture;
    }
    KwGLMakeCurrent(pOldSurface, hOld);
    zilReleaseImage(pImage);
    return 1;
}

void CGlVisualEditStatic::ResizeOverlay()
{
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    if (MakeCurrent()) {
        const int w = width(), h = height();
        glViewport(0, 0, w, h);
        if (m_nOverlayTexture) glDeleteTextures(1, &m_nOverlayTexture);
        m_nOverlayTexture = 0;
        if (w > 0 && h > 0) {
            GLuint nTexture = 0;
            glGenTextures(1, &nTexture);
            glBindTexture(GL_TEXTURE_2D, nTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Zeroed pixels give the texture its storage at client size and leave it fully
            // transparent. DrawOverlay later replaces the contents without allocating, so the two
            // sizes have to agree. The cast makes the product size_t: 640 by 360 needs 921600
            // bytes.
            std::vector<uint8_t> zeros(static_cast<size_t>(w) * h * 4, 0);
            UploadTexture2D(w, h, zeros.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            m_nOverlayTexture = nTexture;
        }
    }
    KwGLMakeCurrent(pOldSurface, hOld);
    Invalidate();
}

void CGlVisualEditStatic::Redraw()
{
    // The frame is drawn now, shown or not, as an immediate redraw of the
    // window would; the face follows with the next paint.
    RenderFrame();
    update();
}

// Uses GL's modelview stack as a calculator, so a context must be current; the matrix mode is left
// at GL_MODELVIEW. A point is rotated first, then panned, then scaled, so a pan of 3 at zoom 2
// moves the picture by 6. The result is column-major and lacks the step back of 100 that
// DrawGuides adds for itself.
void CGlVisualEditStatic::GetViewMatrix(float* pOut16) const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(m_fZoom, m_fZoom, m_fZoom);
    glTranslatef(m_fPanX, m_fPanY, 0.0f);
    glRotatef(m_fAngle, m_fAxis[0], m_fAxis[1], m_fAxis[2]);
    glGetFloatv(GL_MODELVIEW_MATRIX, pOut16);
    glPopMatrix();
}

// Gives the layers this view's matrices before a pick or a drag step, since another view of the
// same scene may have captured its own last. The caller has to have made the context current.
void CGlVisualEditStatic::SetLayersToView()
{
    if (!m_pRoot) return;
    float m[16];
    GetViewMatrix(m);
    glViewport(0, 0, width(), height());
    m_pRoot->CaptureLayerModelViews(nullptr, m);
}

void CGlVisualEditStatic::OnPaint()
{
    // A paint renders a whole frame, so Invalidate is enough to show any change of state. The
    // picture stays null until a first swap has filled it.
    RenderFrame();
    QPainter painter(this);
    if (!m_pPicture->isNull()) painter.drawImage(0, 0, *m_pPicture);
}

void CGlVisualEditStatic::RenderFrame()
{
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    if (MakeCurrent()) {
        if (!m_bPBufferMade) {
            // Set before the attempt, so a failed buffer is not tried again with each frame.
            // m_hPBufferRC then stays null and DrawGL renders in the window's context instead.
            m_bPBufferMade = 1;
            m_pPBuffer = KwGLCreatePbuffer(kPBufferWidth, kPBufferHeight, 1, 0);
            m_hPBufferDC = m_pPBuffer;
            if (m_pPBuffer) {
                m_hPBufferRC = KwGLCreateContext(m_pPBuffer, m_hDrawGLRC);
                // Sharing makes the textures of the draw context usable in the buffer's context.
                if (m_hPBufferRC) wglShareLists(m_hDrawGLRC, m_hPBufferRC);
            }
            // Making the buffer and its context may have changed what is current, and the frame
            // below belongs to the window.
            MakeCurrent();
        }
        glViewport(0, 0, width(), height());
        glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        DrawGL();
        if (m_bActive) DrawOverlay();
        glFlush();
        KwGLSwapBuffers(KwGLGetWindowSurface(GetSafeHwnd()));
    }
    KwGLMakeCurrent(pOldSurface, hOld);
}

// Fills the view with a texture, blended by its alpha. It overwrites both matrices and leaves
// blending on, so callers set their own projection afterwards.
void CGlVisualEditStatic::DrawQuad(uint32_t nTexture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    // Depth is cleared before and after the quad, so the scene drawn earlier cannot hide it and it
    // cannot hide what is drawn later.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    // Image rows run from the top down, so v = 0 goes to the upper edge at y = 1.
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glEnd();
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void CGlVisualEditStatic::DrawGuides()
{
    const float u = PixelUnit();
    auto group = [] {
        glDisable(GL_TEXTURE_2D);
        SetBlackMaterial();
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The step back comes before the zoom in the matrix product, so zooming scales the guides
    // about the view's centre without changing the distance of 100.
    glTranslatef(0.0f, 0.0f, -100.0f);
    glScalef(m_fZoom, m_fZoom, m_fZoom);
    glTranslatef(m_fPanX, m_fPanY, 0.0f);
    glRotatef(m_fAngle, m_fAxis[0], m_fAxis[1], m_fAxis[2]);
    glEnable(GL_DEPTH_TEST);
    group();
    glColor4f(1, 0, 0, 1);
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0), glVertex3f(100, 0, 0);
    glVertex3f(0, 0, 0), glVertex3f(0, 100, 0);
    glVertex3f(0, 0, 0), glVertex3f(0, 0, 100);
    glEnd();
    group();
    glColor4f(0, 1, 0, 1);
    glBegin(GL_LINE_LOOP);
    // Runs from -959 to 960 across and from 540 to -539 down, which is 1920 by 1080 pixel
    // positions.
    glVertex3f(u - 960 * u, 540 * u, 0);
    glVertex3f(960 * u, 540 * u, 0);
    glVertex3f(960 * u, u - 540 * u, 0);
    glVertex3f(u - 960 * u, u - 540 * u, 0);
    glEnd();
    group();
    glColor4f(0, 1, 0, 1);
    glBegin(GL_LINE_LOOP);
    // The inner frame spans about 84% of the outer one in both directions.
    glVertex3f(-806 * u, 454 * u, 0);
    glVertex3f(806 * u, 454 * u, 0);
    glVertex3f(806 * u, -454 * u, 0);
    glVertex3f(-806 * u, -454 * u, 0);
    glEnd();
    group();
    glColor4f(0, 1, 0, 1);
    const float c = 28 * u;
    glBegin(GL_LINES);
    glVertex3f(-c, 0, 0), glVertex3f(c, 0, 0);
    glVertex3f(0, -c, 0), glVertex3f(0, c, 0);
    // Short ticks of 28 units to either side cross the inner frame at the middle of its four
    // edges.
    for (float y : {454 * u, -454 * u}) glVertex3f(0, y - c, 0), glVertex3f(0, y + c, 0);
    for (float x : {806 * u, -806 * u}) glVertex3f(x - c, 0, 0), glVertex3f(x + c, 0, 0);
    glEnd();
}

// Layers and the scene itself can be selected but have no manipulator, so DrawGL draws none and
// OnMouseMove picks none for them.
bool CGlVisualEditStatic::HasHandles() const
{
    return m_pSelected && !m_pSelected->IsTypeOf(kLayerType) && !m_pSelected->IsTypeOf(kSceneType);
}

void CGlVisualEditStatic::DrawGL()
{
    if (m_pPlayers) m_pPlayers->UpdateFor(m_pRoot);
    *m_pContext = DrawContext();
    // The draw record has no background colour of its own; the view's
    // grey (0.5, 0.5, 0.5, 1) is only the clear of the layers' passes.
    for (int32_t& n : m_pContext->anColorMask) n = 1;
    m_pContext->nWidth = width();
    m_pContext->nHeight = height();
    // An inactive view passes 1 and an active one 5. The first frame after activation passes 13,
    // which is 5 with bit 8 added, so m_bPrevActive must be updated after this line.
    m_pContext->nPassFlags = !m_bActive ? 1u : (m_bPrevActive ? 5u : 13u);
    // The exact comparison works because the pane assigns the angle and axis from constants and
    // does not compute them.
    const bool bFront = m_fAngle == 0.0f && m_fAxis[0] == 0.0f && m_fAxis[1] == 0.0f && m_fAxis[2] != 0.0f;
    m_pContext->bKeepCentre = bFront ? 0 : 1;
    if (m_pPlayers) m_pPlayers->FillTextureTable(m_pRoot, m_pContext.get());
    m_bPrevActive = m_bActive;

    // Drawn before the frustum is set, because DrawQuad replaces the projection.
    if (m_pBGTexture && *m_pBGTexture) DrawQuad(*m_pBGTexture);

    const float t = HalfFov();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With the near plane at 1, t = tan 22.5 degrees is half the height there, which gives a
    // vertical field of 45 degrees. The aspect is fixed at 16:9 whatever the widget's shape.
    glFrustum(-kAspect * t, kAspect * t, -t, t, 1, 400);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawGuides();

    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Returns to the fixed pipeline in case a shader is still bound; the pointer is tested because
    // the function may not have been loaded.
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
    // Without a scene the background and guides still show.
    if (!m_pRoot) return;
    m_pRoot->StreamTextures(0);
    float m[16];
    GetViewMatrix(m);
    const float rect[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    m_pRoot->SetLayerProjections(kAspect, rect, m_pContext.get(), 1.0f, nullptr);
    // The layers have to hold this view's projections and matrices before either render call below
    // uses them.
    m_pRoot->CaptureLayerModelViews(m_pContext.get(), m);
    if (m_pRoot->HasSeparateLayer() && m_hPBufferRC)
        m_pRoot->RenderSeparateContext(-1, m_pContext.get(), m_hPBufferDC, m_hPBufferRC);
    else
        m_pRoot->Render(-1, m_pContext.get());

    if (!HasHandles()) return;
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // With depth cleared the handles lie over the scene and cannot be hidden by the object they
    // belong to.
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The handles use the projection of the layer around the selection, so that they line up with
    // the object as that layer shows it.
    if (CEditorObject* pLayer = m_pSelected->FindAncestorByType(kLayerType, 1))
        if (const float* p = static_cast<CVyr3DObject*>(pLayer)->GetProjectionMatrixPtr()) glLoadMatrixf(p);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!m_nMouseOver) return;
    // Cancels the zoom, so handles keep their size on screen: zoom 2 gives 0.5. OnMouseMove passes
    // the same value to PickHandle, and the two must stay equal for the hit areas to match the
    // drawing.
    const float fSize = 1.0f / m_fZoom;
    switch (m_nEditKind) {
    case kEditPosition: m_pSelected->DrawMoveHandle(m_nHover, fSize); break;
    case kEditRotation: m_pSelected->DrawRotateHandle(m_nHover, fSize); break;
    case kEditSize: m_pSelected->DrawScaleHandle(m_nHover, fSize); break;
    default: break;
    }
}

// Position, rotation and size of the selection at its current time. Positions and angles are cut
// to whole numbers towards zero, so -0.9 shows as 0.
CString CGlVisualEditStatic::SummaryText()
{
    if (!m_pSelected) return CString();
    const float t = m_pSelected->GetTime();
    float p[3], r[3], s[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = m_pSelected->GetPostureMotion().GetChannelValue(t, i, 1);
        r[i] = m_pSelected->GetRotateMotion().GetChannelValue(t, i, 1);
        s[i] = m_pSelected->GetSizeMotion().GetChannelValue(t, i, 1);
    }
    CString str;
    str.Format(u"位置 x:%d,y:%d,z:%d\n回転 %s:%d,%s:%d,%s:%d\n縮尺 x:%.2f,y:%.2f,z:%.2f\n", int(p[0]), int(p[1]),
               int(p[2]), AxisLabel(m_pSelected, 0), int(r[0]), AxisLabel(m_pSelected, 1), int(r[1]),
               AxisLabel(m_pSelected, 2), int(r[2]), double(s[0]), double(s[1]), double(s[2]));
    return str;
}

CString CGlVisualEditStatic::ReadoutText()
{
    // Text exists only during a drag on a handle. The range check also protects s_heads, which is
    // indexed by the edit kind.
    if (!m_nDragMode || !m_nHover || m_nEditKind < 0 || m_nEditKind > 2) return CString();
    CMotion* pMotion = MotionOfKind(m_pSelected, m_nEditKind);
    if (!pMotion) return CString();
    const float t = m_pSelected->GetTime();
    float a[3];
    for (int i = 0; i < 3; ++i) {
        CKeyFrameArray* pArray = pMotion->GetChannel(i);
        a[i] = pArray ? pArray->GetValue(t, 1) : 0.0f;
    }
    static const char16_t* const s_xyz[3] = {u"x", u"y", u"z"};
    static const char16_t* const s_heads[3] = {u"位置\n", u"回転\n", u"縮尺\n"};
    CString str = s_heads[m_nEditKind];
    for (int i = 0; i < 3; ++i) {
        // m_nHover is a mask with bit 0 for x, bit 1 for y and bit 2 for z, so 5 means x and z.
        // Dragged channels add their change since the press: a start of 100 and a value of 130
        // read "x:130(30)".
        const bool bHovered = (m_nHover >> i) & 1;
        const char16_t* pszLabel = m_nEditKind == kEditRotation ? AxisLabel(m_pSelected, i) : s_xyz[i];
        CString line;
        if (m_nEditKind == kEditSize) {
            if (bHovered) line.Format(u"  %s:%.2f(%.2f)\n", pszLabel, double(a[i]), double(a[i] - m_fStart[i]));
            else line.Format(u"  %s:%.2f\n", pszLabel, double(a[i]));
        } else {
            if (bHovered) line.Format(u"  %s:%d(%d)\n", pszLabel, int(a[i]), int(a[i] - m_fStart[i]));
            else line.Format(u"  %s:%d\n", pszLabel, int(a[i]));
        }
        str += line;
    }
    return str;
}

void CGlVisualEditStatic::DrawOverlay()
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0 || !m_nOverlayTexture) return;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter lives in its own block, so it has finished before the pixel bytes are
        // rewritten below.
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPointSize(9);
        painter.setFont(font);
        const QColor text(223, 223, 223);
        auto box = [&](const QString& s) { return painter.boundingRect(QRect(0, 0, w, h), 0, s); };
        const CString strReadout = ReadoutText();
        if (!strReadout.IsEmpty() && m_pSelected) {
            const QString s = QString::fromStdU16String(strReadout.GetString());
            const QRect size = box(s);
            float p0[2] = {0, 0}, p1[2] = {0, 0};
            m_pSelected->GetScreenRect(p0, p1, 0);
            // GetScreenRect's corners run from -1 to 1 with y upwards. In a view 640 wide a right
            // edge of 0.5 lands at 480, so the text starts at 482; the y values are subtracted
            // from h to turn them downwards.
            const int left = 2 + int((p1[0] + 1) * w / 2);
            const int centre = h - int(((p0[1] + p1[1]) / 2 + 1) * h / 2);
            // The bottom is the top plus the full height, so an odd height loses no row when
            // halved: 15 gives 7 above the centre and 8 below.
            RECT rc {left, centre - size.height() / 2, left + size.width(), centre - size.height() / 2 + size.height()};
            const int ox = int((p0[0] + 1) * w / 2), oy = h - int((p1[1] + 1) * h / 2);
            // The readout has to keep clear of the summary text and of the object itself.
            // m_rcSummary still holds the place from the previous overlay, since it is updated
            // further down.
            const RECT obstacles[2] = {m_rcSummary,
                                       {ox, oy, ox + int((p1[0] - p0[0]) * w / 2), oy + int((p1[1] - p0[1]) * h / 2)}};
            PlaceRectAvoiding(&rc, obstacles, 2, RECT {0, 0, w, h});
            painter.fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), Qt::black);
            painter.setPen(text);
            painter.drawText(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), 0, s);
            if (m_nEditKind == kEditRotation || m_nEditKind == kEditSize) {
                const QString hint = QString::fromUtf16(u"+↑\n-↓");
                const QRect r = box(hint);
                painter.drawText(QRect(m_ptLast.x + 16, m_ptLast.y, r.width(), r.height()), 0, hint);
            }
        }
        const CString strSummary = SummaryText();
        if (!strSummary.IsEmpty()) {
            const QString s = QString::fromStdU16String(strSummary.GetString());
            const QRect size = box(s);
            m_rcSummary = CRect(1, h - size.height(), 1 + size.width(), h);
            painter.setPen(text);
            painter.drawText(QRect(1, h - size.height(), size.width(), size.height()), 0, s);
        }
    }
    // The texts' brightness is their cover, so the black around them
    // lets the scene through.
    for (int y = 0; y < h; ++y) {
        uint8_t* p = image.scanLine(y);
        // The text colour 223 gets alpha 223 and pure black gets 0; antialiased edges fall in
        // between.
        for (int x = 0; x < w; ++x, p += 4) p[3] = std::max({p[0], p[1], p[2]});
    }
    // UpdateTexture2D writes to the bound texture, so the bind has to come first.
    glBindTexture(GL_TEXTURE_2D, m_nOverlayTexture);
    UpdateTexture2D(w, h, image.constBits());
    glViewport(0, 0, w, h);
    DrawQuad(m_nOverlayTexture);
}

void CGlVisualEditStatic::SendToPane(WPARAM wParam, LPARAM lParam)
{
    // The parent has to be a CWnd; under any other parent the message is dropped. The pane takes 1
    // as a new hover mask and 2 as an activation.
    if (auto* pPane = dynamic_cast<CWnd*>(parentWidget()))
        SendMessage(pPane->GetSafeHwnd(), WM_MEDITOR_MESSAGE, wParam, lParam);
}

void CGlVisualEditStatic::mousePressEvent(QMouseEvent* pEvent)
{
    // The right button is handed to its handler here, and the other buttons go on to CStatic. The
    // release below does the same.
    if (pEvent->button() == Qt::RightButton) {
        const QPoint p = pEvent->position().toPoint();
        OnRButtonDown(0, CPoint(p.x(), p.y()));
        return;
    }
    CStatic::mousePressEvent(pEvent);
}

void CGlVisualEditStatic::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::RightButton) {
        const QPoint p = pEvent->position().toPoint();
        OnRButtonUp(0, CPoint(p.x(), p.y()));
        return;
    }
    CStatic::mouseReleaseEvent(pEvent);
}

void CGlVisualEditStatic::Pick()
{
    Redraw();
    if (!m_pRoot) return;
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    CVyr3DObject* pHit = nullptr;
    if (MakeCurrent()) {
        SetLayersToView();
        // Picks at the press point, not where the button came up. A miss leaves the selection as
        // it was.
        pHit = m_pRoot->PickObject(m_ptPress.x, m_ptPress.y, width(), height(), &m_fPickDepth);
    }
    KwGLMakeCurrent(pOldSurface, hOld);
    if (!pHit) return;
    CVyr3DObject* pCandidate = pHit;
    CVyr3DObject* pGroup = pHit->GetParentObject();
    int d = 0;
    for (CVyr3DObject* a = pHit->GetParentObject(); a; a = a->GetParentObject(), ++d) {
        if (!a->IsTypeOf(kTextLineType)) continue;
        CVyr3DObject* c = a->GetChildObject(0);
        // Looks for the first object in the text line at the same depth as the hit. If the hit is
        // two levels below the line, d is 1: the line's first child, then one step down to that
        // child's first child. The loop goes on upwards, so an outer text line overrides an inner
        // one.
        for (int k = 0; c && k < d; ++k)
            if (CVyr3DObject* n = c->GetChildObject(0)) c = n;
        if (c) pCandidate = c;
        pGroup = a;
    }
    // If the group around the hit is already selected it stays selected; otherwise the candidate
    // replaces the selection.
    if (pGroup != m_pSelected) m_pSelected = pCandidate;
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, 109, reinterpret_cast<LPARAM>(m_pSelected));
    Redraw();
}

void CGlVisualEditStatic::ButtonUp(CPoint point)
{
    const int64_t nFrequency = std::max<int64_t>(KwClock().QueryPerformanceFrequency(), 1);
    // Shorter than 200 ms, compared without a division: at 10000000 ticks a second the limit is
    // 2000000 ticks. A press time of 0 means that no press was recorded.
    const bool bShort = m_nPressTime != 0 && (Counter() - m_nPressTime) * 1000 < 200 * nFrequency;
    // A quick press counts as a click even if the mouse moved a little, and so does a slow one
    // released on the very same pixel.
    if (bShort || (point.x == m_ptPress.x && point.y == m_ptPress.y)) Pick();
    if (m_nDragMode) SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, 105, 0);
    m_nDragMode = 0;
    // The handle is let go together with the drag; the next move without a button picks it afresh.
    if (m_nHover) {
        m_nHover = 0;
        Redraw();
        SendToPane(1, 0);
    }
    releaseMouse();
    m_nPressTime = 0;
}

void CGlVisualEditStatic::OnLButtonUp(UINT, CPoint point) { ButtonUp(point); }
void CGlVisualEditStatic::OnRButtonUp(UINT, CPoint point) { ButtonUp(point); }

// Records the state that later moves are measured from, so a drag is always start plus total
// distance and rounding does not add up. Mode 1 is the left button and 2 the right. Message 108
// goes out before the drag writes its first key.
void CGlVisualEditStatic::StartDrag(int nMode, CPoint point)
{
    m_nPressTime = Counter();
    m_ptPress = point;
    m_nDragMode = nMode;
    if (m_nEditKind == kEditView) {
        m_fPressPanX = m_fPanX;
        m_fPressPanY = m_fPanY;
    } else if (CMotion* pMotion = MotionOfKind(m_pSelected, m_nEditKind)) {
        SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, 108, m_nEditKind);
        const float t = m_pSelected->GetTime();
        for (int i = 0; i < 3; ++i) m_fStart[i] = pMotion->GetChannelValue(t, i, 1);
    }
}

void CGlVisualEditStatic::OnLButtonDown(UINT, CPoint point)
{
    // A handle of a locked object swallows the press: no drag starts, and the pane is not
    // activated.
    if (m_nHover && m_pSelected && MEditorIsLocked(m_pSelected)) {
        m_nHover = 0;
        return;
    }
    // Set before the message, because the pane's Activate(false) clears the siblings and leaves
    // this flag to the view.
    m_bActive = 1;
    SendToPane(2, 0);
    if (QWidget* pMain = FindEditorMessenger(this, CWndMessengerIF::kRoleMainDialog)) pMain->setFocus();
    // The left button during a right drag ends that drag and puts the start values back on all
    // three channels.
    if (m_nEditKind >= 0 && m_nDragMode == 2) {
        EndDragByOtherButton(false);
        return;
    }
    grabMouse();
    StartDrag(1, point);
    Redraw();
}

void CGlVisualEditStatic::OnRButtonDown(UINT, CPoint point)
{
    // The right button during a left drag ends it but keeps what was dragged. Otherwise mode 2
    // starts, which pans like mode 1 in kEditView; DragStep changes values for mode 1 alone.
    if (m_nEditKind >= 0 && m_nDragMode == 1) {
        EndDragByOtherButton(true);
        return;
    }
    grabMouse();
    StartDrag(2, point);
}

namespace {

// Each channel of the mask gets a key of its value at time t: the key
// there is changed, or a new one with the editor's default curve made.
void SetChannelKeys(CMotion* pMotion, float t, const float* pValues, int nMask)
{
    for (int i = 0; i < 3; ++i) {
        if (!((nMask >> i) & 1)) continue;
        CKeyFrameArray* pArray = pMotion->GetChannel(i);
        if (!pArray) continue;
        // A negative index means there is no key at that time.
        const int32_t k = pArray->FindKey(t, 1, 1, 1);
        if (k >= 0) {
            pArray->SetKeyValue(k, pValues[i]);
        } else {
            LM3D_KEY_RECORD key {};
            // Key times are whole numbers, so a fraction of t is cut off.
            key.time = static_cast<int32_t>(t);
            key.value = pValues[i];
            key.prevSpline[0] = key.prevSpline[1] = key.nextSpline[0] = key.nextSpline[1] = 0.2f;
            pArray->InsertKey(key, 1, 1);
        }
    }
}

} // namespace

void CGlVisualEditStatic::WriteKeys(const float* pValues, int nMask)
{
    CMotion* pMotion = MotionOfKind(m_pSelected, m_nEditKind);
    // Kinds without a motion write nothing, and neither does a mask of 0.
    if (!pMotion) return;
    SetChannelKeys(pMotion, static_cast<float>(m_pSelected->GetMappedTime()), pValues, nMask);
}

void CGlVisualEditStatic::EndDragByOtherButton(bool bKeepDragged)
{
    if (CMotion* pMotion = MotionOfKind(m_pSelected, m_nEditKind)) {
        // Channels in the mask go back to their start values. When keeping, these are the ones not
        // dragged: hover 3 (x and y) gives mask 4, so z alone is reset. Otherwise mask 7 resets
        // all three.
        SetChannelKeys(pMotion, m_pSelected->GetTime(), m_fStart, bKeepDragged ? (~m_nHover & 7) : 7);
        m_pSelected->SpreadLineMotion(1, 1);
    }
    // Both messages go out while the selection is still set; it is dropped after them.
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, 103, 0);
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, 100, 0);
    m_pSelected = nullptr;
    m_nDragMode = 0;
}

void CGlVisualEditStatic::OnLButtonDblClk(UINT, CPoint)
{
    if (m_nEditKind != kEditView) return;
    // Recentres the picture and leaves the zoom as it is.
    m_fPanX = m_fPanY = 0.0f;
    Redraw();
}

void CGlVisualEditStatic::OnMouseMove(UINT, CPoint point)
{
    // Shows the manipulator at once instead of waiting for the pane's timer, which is what hides
    // it again.
    if (!m_nMouseOver) {
        m_nMouseOver = 1;
        Invalidate();
    }
    m_ptLast = point;
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    if (m_nDragMode && m_nEditKind == kEditView) {
        const float u = PixelUnit();
        const float dx = static_cast<float>(point.x - m_ptPress.x), dy = static_cast<float>(point.y - m_ptPress.y);
        // Turns widget pixels into world units so the picture follows the cursor. With w = 640,
        // zoom 2 and dx = 32 the pan is 32 / 2 * 0.0767 * 3, about 3.68, which the zoom doubles to
        // 7.36, or 32 pixels on screen. Screen y runs downwards, hence the minus for the other
        // axis.
        m_fPanX = dx / m_fZoom * u * 1920.0f / w + m_fPressPanX;
        m_fPanY = m_fPressPanY - dy / m_fZoom * u * 1080.0f / h;
        Redraw();
        return;
    }
    // Leaving before the pick keeps m_nHover fixed for the whole drag, even when the cursor moves
    // off the handle.
    if (m_nDragMode) {
        DragStep(point);
        return;
    }
    if (!HasHandles() || !m_pRoot || point.x < 0 || point.y < 0 || point.x >= width() || point.y >= height()) return;
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    int nHover = m_nHover;
    if (MakeCurrent()) {
        SetLayersToView();
        nHover = m_pRoot->PickHandle(m_pSelected, m_nEditKind, point.x, point.y, 0, 1.0f / m_fZoom);
    }
    KwGLMakeCurrent(pOldSurface, hOld);
    // Redraws and tells the sibling panes only when the mask has changed, not with each move.
    if (nHover != m_nHover) {
        m_nHover = nHover;
        Redraw();
        SendToPane(1, m_nHover);
    }
}

void CGlVisualEditStatic::DragStep(CPoint point)
{
    if (!m_pSelected || m_nEditKind < 0 || m_nEditKind > 2) return;
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    const float dx = static_cast<float>(point.x - m_ptPress.x), dy = static_cast<float>(point.y - m_ptPress.y);
    HGLRC hOld = KwGLGetCurrentContext();
    KwGLSurface* pOldSurface = KwGLGetCurrentSurface();
    // Refreshes the matrices for this view before the parent's world matrix is read below. The
    // rest of the step is plain arithmetic, so the context can go back at once.
    if (MakeCurrent()) SetLayersToView();
    KwGLMakeCurrent(pOldSurface, hOld);

    // Row k becomes the direction of the parent's axis k, taken from column k of its matrix and
    // scaled to length 1 so that the parent's size does not speed up the drag. Without a parent or
    // matrix the axes stay those of the view; a zero column stays zero.
    float c[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float m3 = 0, m7 = 0, m15 = 1;
    if (CVyr3DObject* pParent = m_pSelected->GetParentObject()) {
        if (const float* m = pParent->GetWorldMatrixPtr()) {
            for (int k = 0; k < 3; ++k) {
                float v[3] = {m[4 * k], m[4 * k + 1], m[4 * k + 2]};
                const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                for (int j = 0; j < 3; ++j) c[k][j] = len != 0.0f ? v[j] / len : v[j];
            }
            m3 = m[3], m7 = m[7], m15 = m[15];
        }
    }
    float n[3] = {m_fStart[0], m_fStart[1], m_fStart[2]};
    const bool bLeft = m_nDragMode == 1;
    if (m_nEditKind == kEditPosition) {
        // The distance in whole pixels of a 1920 by 1080 picture, with y turned upwards: 10 widget
        // pixels at w = 640 and zoom 1 give 30.
        const float fx = static_cast<float>(static_cast<int>(dx * 1920.0f / w / m_fZoom));
        const float fy = static_cast<float>(static_cast<int>(dy * -1080.0f / h / m_fZoom));
        // Projects the movement on the three parent axes. With unrotated axes, fx = 30 and fy =
        // -10 give X = 30, Y = -10 and Z = 0.
        float X = fx * c[0][0] + fy * c[0][1], Y = fx * c[1][0] + fy * c[1][1], Z = fx * c[2][0] + fy * c[2][1];
        const float W = fx * m3 + fy * m7 + m15;
        // The perspective divide; an affine matrix has W = 1 and changes nothing, and W = 0 stops
        // the movement instead of dividing by zero.
        const float f = W != 0.0f ? 1.0f / W : 0.0f;
        X *= f, Y *= f, Z *= f;
        if (bLeft) {
            switch (m_nHover) {
            // A single-axis handle adds up all three projections, so the value moves even when its
            // axis points at the viewer. The z handle counts X and Y negatively: 30 right and 10
            // up on unrotated axes lower z by 40.
            case 1: n[0] += X + Y + Z; break;
            case 2: n[1] += X + Y + Z; break;
            case 4: n[2] -= X + Y - Z; break;
            case 3:
                // If the parent's z axis lies within about 26 degrees of the screen's horizontal
                // (0.9 or more), a sideways drag shows up in Z and hardly in X, so Z is used for
                // this channel. The other two-axis cases swap in their unused axis in the same
                // way.
                n[0] += std::fabs(c[2][0]) >= 0.9f ? Z : X;
                n[1] += std::fabs(c[2][1]) >= 0.9f ? Z : Y;
                break;
            case 5:
                n[0] += std::fabs(c[2][0]) >= 0.9f ? Y : X;
                n[2] += std::fabs(c[2][2]) >= 0.9f ? Y : Z;
                break;
            case 6:
                n[1] += std::fabs(c[2][1]) >= 0.9f ? X : Y;
                n[2] += std::fabs(c[2][2]) >= 0.9f ? X : Z;
                break;
            default: break;
            }
        }
    } else if (m_nEditKind == kEditRotation) {
        if (bLeft) {
            // One unit per widget pixel, growing upwards and independent of the zoom. Masks with
            // more than one axis do not turn anything.
            if (m_nHover == 1) n[0] += -dy;
            else if (m_nHover == 2) n[1] += -dy;
            else if (m_nHover == 4) n[2] += -dy;
        }
    } else if (bLeft) {
        // A factor on the start size: 50 pixels up give 1.25 at zoom 1 and 1.125 at zoom 2. At
        // zoom 1, 200 pixels down reach 0 and going further turns the size negative. One factor
        // for the hovered channels keeps their proportions.
        const float f = 1.0f - dy / m_fZoom / 200.0f;
        for (int i = 0; i < 3; ++i)
            if ((m_nHover >> i) & 1) n[i] *= f;
    }
    // Only the channels of the dragged handle get keys. The line motion is spread before the main
    // dialog is told, and the view is redrawn last.
    WriteKeys(n, m_nHover);
    m_pSelected->SpreadLineMotion(1, 1);
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, 103, 0);
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, 100, 0);
    Redraw();
}

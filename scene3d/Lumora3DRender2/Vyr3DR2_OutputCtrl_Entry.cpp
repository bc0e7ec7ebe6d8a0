/*
 * Posts resource requests to the make thread, keeps the table of attached render controls and
 * stacks their pictures into one frame. A request travels from PostRequest through m_nRequest to
 * RunRequest, which creates or deletes the frame texture and signals m_evRequestDone back. Draw
 * collects the layers' textures under the draw lock, paints them and then feeds the frame-rate
 * meter, whose value DrawFPS turns into text.
 */
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl_Entry.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/gl/KwGLStroke.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

namespace {

// The whole attribute stack, as the text overlay saves it.
constexpr GLbitfield kAllAttribs = 0xFFFFF;
// GLUT's monospaced Roman stroke font.
constexpr int kMonoRoman = 1;

// Holds the draw lock for a scope, so an early return such as the one in DetachRender's loop still
// releases it. A copy would unlock twice, hence the deleted copy operations.
class CHoldDraw {
public:
    explicit CHoldDraw(CSemaphore_& lock) : m_lock(lock) { m_lock.Lock(INFINITE); }
    ~CHoldDraw() { m_lock.Unlock(); }
    CHoldDraw(const CHoldDraw&) = delete;
    CHoldDraw& operator=(const CHoldDraw&) = delete;

private:
    CSemaphore_& m_lock;
};

// Whole milliseconds between two counter values, as the meter keeps them.
// Split so that a counter of many days' nanoseconds cannot overflow.
uint32_t ElapsedMilliseconds(int64_t nFrom, int64_t nTo, int64_t nFrequency)
{
    if (nFrequency <= 0) return 0;
    const int64_t d = nTo - nFrom;
    // With a frequency of 1,000,000,000 and d = 2,500,000,000 this is 2 * 1000 + 500,000,000 *
    // 1000 / 1,000,000,000 = 2500.
    return static_cast<uint32_t>((d / nFrequency) * 1000 + (d % nFrequency) * 1000 / nFrequency);
}

} // namespace

CVyr3DR2_OutputCtrl_Entry::CVyr3DR2_OutputCtrl_Entry(CRenderMain_Interface* pOwner) : m_pOwner(pOwner) {}

// Deletes no GL object: the frame texture goes only through a free request, so Release comes
// first.
CVyr3DR2_OutputCtrl_Entry::~CVyr3DR2_OutputCtrl_Entry() = default;

void CVyr3DR2_OutputCtrl_Entry::PostRequest(int nRequest)
{
    // Reset before the request is published: a later reset could wipe out the make thread's answer
    // and the wait would never end. There is one request slot and one event, so requests to an
    // output must come one at a time, and not from the make thread, which has to serve them.
    m_evRequestDone.ResetEvent();
    m_nRequest = nRequest;
    m_pOwner->Reqest_MakeMesh();
    m_evRequestDone.Wait(INFINITE);
}

int CVyr3DR2_OutputCtrl_Entry::Init()
{
    PostRequest(kRequestCreate);
    return 1;
}

int CVyr3DR2_OutputCtrl_Entry::Release()
{
    m_pOwner->WakeRender();
    PostRequest(kRequestFree);
    return 1;
}

int CVyr3DR2_OutputCtrl_Entry::EnableDraw(int bOn)
{
    m_bDrawEnabled = bOn;
    m_pOwner->WakeRender();
    return 1;
}

int CVyr3DR2_OutputCtrl_Entry::IsDrawEnabled() { return m_bDrawEnabled; }

int CVyr3DR2_OutputCtrl_Entry::AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace)
{
    if (nPlace < 0 || nPlace >= kLayers) return 0;
    {
        // The lock covers only the table write, so the woken render thread does not find it still
        // held here.
        CHoldDraw hold(m_drawLock);
        m_pLayers[nPlace] = pRender;
    }
    m_pOwner->WakeRender();
    return 1;
}

int CVyr3DR2_OutputCtrl_Entry::DetachRender(CVyr3DR2_RenderCtrl* pRender)
{
    // Waits for a running Draw to finish. A control in layers 1 and 3 takes two calls to remove:
    // the first empties 1, the second 3.
    CHoldDraw hold(m_drawLock);
    for (auto*& p : m_pLayers) {
        if (p == pRender) {
            p = nullptr;
            return 1;
        }
    }
    return 0;
}

void CVyr3DR2_OutputCtrl_Entry::Unused() {}

void CVyr3DR2_OutputCtrl_Entry::RunRequest(KwGLSurface*, KwGLContext*, int nWidth, int nHeight)
{
    const int nRequest = m_nRequest;
    if (nRequest == kRequestCreate) {
        GLuint nTexture = 0;
        glGenTextures(1, &nTexture);
        m_nFrameTexture = nTexture;
        glBindTexture(GL_TEXTURE_2D, nTexture);
        // The default minifying filter expects mipmaps; without them the texture would be
        // incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        // Starts the texture black and transparent; 1920 x 1080 takes 8,294,400 bytes. Clamping
        // keeps a negative size from turning into a huge unsigned one.
        const std::vector<uint8_t> zeros(size_t(std::max(nWidth, 0)) * size_t(std::max(nHeight, 0)) * 4, 0);
        TexImage2DFitRGBA(nWidth, nHeight, GL_BGRA, zeros.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    } else if (nRequest == kRequestFree) {
        glBindTexture(GL_TEXTURE_2D, 0);
        if (m_nFrameTexture) {
            const GLuint nTexture = m_nFrameTexture;
            glDeleteTextures(1, &nTexture);
            m_nFrameTexture = 0;
        }
    } else {
        return;
    }
    // The order matters: the GL work is finished before the waiter continues, and the slot is
    // cleared before the event is set. The other way round, a waiter that posts its next request
    // at once could have it overwritten with kRequestNone.
    glFinish();
    m_nRequest = kRequestNone;
    m_evRequestDone.SetEvent();
}

int CVyr3DR2_OutputCtrl_Entry::GetPassCount() { return 1; }

int CVyr3DR2_OutputCtrl_Entry::Draw(int)
{
    CHoldDraw hold(m_drawLock);
    glDisable(GL_LIGHTING);
    // The alpha of a layer over another must add up as coverage does, or a
    // half-transparent layer over an opaque one would read back as
    // half-transparent.
    if (Lm3dGl().glBlendFuncSeparateEXT)
        Lm3dGl().glBlendFuncSeparateEXT(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // A render control without its textures (before its Init) has no
    // picture; texture 0 would draw the layer white.
    GLuint nTextures[kLayers] = {};
    bool bAny = false;
    // The texture call stands left of the ||, so it runs for every layer even once bAny is true.
    // An empty place fails the cast and keeps texture 0.
    for (int i = kLayers - 1; i >= 0; --i)
        if (auto* pRender = dynamic_cast<CVyr3DR2_RenderCtrl_Entry*>(m_pLayers[i]))
            bAny = (nTextures[i] = pRender->GetBackTexture()) != 0 || bAny;
    // The first layer is drawn without blending over the whole buffer and
    // nothing after it reads the depth or stencil it would have cleared.
    glClearColor(0, 0, 0, 0);
    // The clear may be left out only when some layer has a picture and its quad covers the whole
    // target; otherwise old pixels would show through.
    if (!bAny || !Ren2ShortensPasses() || !Ren2QuadWritesWholeTarget(m_pOwner->GetWidth(), m_pOwner->GetHeight()))
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With pictures in layers 0 and 2 only, layer 2 is drawn unblended and layer 0 is blended over
    // it.
    bool bFirst = true;
    for (int i = kLayers - 1; i >= 0; --i) {
        if (!nTextures[i]) continue;
        DrawPictureQuad(nTextures[i], !bFirst, m_bOrientation != 0);
        bFirst = false;
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    CountFPS();
    return 1;
}

void CVyr3DR2_OutputCtrl_Entry::PutFrame(const std::atomic<uint8_t>*, int) {}
void CVyr3DR2_OutputCtrl_Entry::PrepareFrame() {}

void CVyr3DR2_OutputCtrl_Entry::CountFPS()
{
    // Calls 1 to 60 only count and call 61 computes. The count restarts at 1 because the computing
    // call belongs to the next interval, so call 121 computes again: 60 frames in 1001 ms give
    // 59.94.
    if (m_nFPSCount < kFPSFrames) {
        ++m_nFPSCount;
        return;
    }
    IKwClock& clock = KwClock();
    const int64_t nCounter = clock.QueryPerformanceCounter();
    const uint32_t nMilliseconds = ElapsedMilliseconds(m_nFPSTime, nCounter, clock.QueryPerformanceFrequency());
    m_fFPS = static_cast<float>(m_nFPSCount) / (static_cast<float>(nMilliseconds) / 1000.0f);
    m_nFPSTime = nCounter;
    m_nFPSCount = 1;
}

void CVyr3DR2_OutputCtrl_Entry::DrawFPS(int bMirror)
{
    if (!m_bShowFPS) return;
    const double e = std::tan(22.5 * M_PI / 180.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A vertical angle of 45 degrees at 16:9; at the distance of 100 set below, the view reaches
    // about 41.4 units up and down and 73.6 to each side. This projection stays loaded on return,
    // as only the modelview matrix is pushed.
    glFrustum(-e * 16.0 / 9.0, e * 16.0 / 9.0, -e, e, 1.0, 400.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(0, 0, -100);
    CString strFPS;
    strFPS.Format(u"%0.2f", static_cast<double>(m_fFPS.load()));
    DrawText(strFPS.GetString(), 0, 1080, 54, bMirror);
    glPopMatrix();
}

void CVyr3DR2_OutputCtrl_Entry::DrawText(const char16_t* pszText, float x, float y, float fSize, int bMirror)
{
    const std::unique_ptr<char[]> pszAnsi(AllocAnsiFromWide(pszText));
    // Leaves before anything is pushed, so both GL stacks stay balanced.
    if (!pszAnsi) return;
    glPushMatrix();
    glPushAttrib(kAllAttribs);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    const GLfloat black[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, black);
    glMaterialfv(GL_FRONT, GL_SPECULAR, black);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    // Applied before the translation, so it flips the position as well as the glyphs: text for the
    // bottom edge lands at the top edge, upside down.
    if (bMirror) glScalef(1, -1, 1);
    const float u = g_fRen2PixelUnit;
    // Moves the origin from the picture's top left to its centre and turns y upwards: DrawFPS's
    // (0, 1080) becomes (-960u, -540u).
    glTranslatef((x - 960.0f) * u, (540.0f - y) * u, 0);
    const float fScale = fSize * 0.82f / 1080.0f;
    glScalef(fScale, fScale, 1);
    // Without the cast, a byte above 127 would be passed as a negative character code where char
    // is signed.
    for (const char* p = pszAnsi.get(); *p; ++p) KwGLStrokeRoman(kMonoRoman, static_cast<unsigned char>(*p));
    glPopAttrib();
    glPopMatrix();
}

#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/Clock.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Render2Transitions.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

float Ren2SceneChangeProgress(int nCountdown, int nFrames)
{
    if (nCountdown < 0) return 0;
    if (nCountdown >= nFrames) return nFrames <= 0 && nCountdown == 0 ? 1.0f : 0.0f;
    return std::clamp(1.0f - float(nCountdown) / float(nFrames), 0.0f, 1.0f);
}

CVyr3DR2_RenderCtrl_Entry::CVyr3DR2_RenderCtrl_Entry(CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding,
                                                     int nWidth, int nHeight, float fLeft, float fBottom,
                                                     float fRight, float fTop)
    : m_pOwner(pOwner), m_nViewportWidth(nWidth), m_nViewportHeight(nHeight),
      m_fRect {fLeft, fBottom, fRight, fTop}, m_pBinding(pBinding)
{
}

CVyr3DR2_RenderCtrl_Entry::~CVyr3DR2_RenderCtrl_Entry()
{
    for (R2_SCENE_CHANGE& c : m_change) delete[] std::exchange(c.pMatrices, nullptr);
}

// ---- sources ----

int CVyr3DR2_RenderCtrl_Entry::SourceIndex(CVyr3DR2_SceneCtrl* pScene)
{
    if (!pScene) return -1;
    m_lock.Lock();
    int n = -1;
    for (int i = 0; i < 2 && n < 0; ++i)
        if (m_pSources[i] && static_cast<CVyr3DR2_SceneCtrl*>(m_pSources[i]) == pScene) n = i;
    m_lock.Unlock();
    return n;
}

CVyr3DR2_SceneCtrl* CVyr3DR2_RenderCtrl_Entry::GetSource(int n)
{
    if (n != 0 && n != 1) return nullptr;
    m_lock.Lock();
    CVyr3DR2_SceneCtrl* p = m_pSources[n];
    m_lock.Unlock();
    return p;
}

int CVyr3DR2_RenderCtrl_Entry::AttachScene(CVyr3DR2_SceneCtrl* pScene, int nPlace)
{
    if (nPlace != 0 && nPlace != 1) return 0;
    // Only the renderer's own scene controls can be drawn; anything else
    // empties the place.
    auto* pEntry = dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(pScene);
    m_pOwner->SyncRenderLock_inner();
    m_change[nPlace].nCountdown = -1;
    m_lock.Lock();
    m_pSources[nPlace] = pEntry;
    m_lock.Unlock();
    m_pOwner->SyncRenderUnlock_inner();
    m_pOwner->WakeRender();
    return 1;
}

int CVyr3DR2_RenderCtrl_Entry::DetachScene(CVyr3DR2_SceneCtrl* pScene)
{
    int nFound = -1;
    m_pOwner->SyncRenderLock_inner();
    m_lock.Lock();
    for (int i = 0; i < 2 && nFound < 0; ++i)
        if (pScene && m_pSources[i] && static_cast<CVyr3DR2_SceneCtrl*>(m_pSources[i]) == pScene) {
            m_pSources[i] = nullptr;
            m_change[i].nCountdown = -1;
            nFound = i;
        }
    m_lock.Unlock();
    m_pOwner->SyncRenderUnlock_inner();
    if (nFound >= 0) return 1;
    m_pOwner->WakeRender();
    return 0;
}

void CVyr3DR2_RenderCtrl_Entry::SwapPriority()
{
    // The changes belong to the places, not to the scenes: they stay.
    m_pOwner->SyncRenderLock_inner();
    m_lock.Lock();
    std::swap(m_pSources[0], m_pSources[1]);
    m_lock.Unlock();
    m_pOwner->SyncRenderUnlock_inner();
}

void CVyr3DR2_RenderCtrl_Entry::SetViewport(int32_t nWidth, int32_t nHeight)
{
    m_nViewportWidth = nWidth;
    m_nViewportHeight = nHeight;
}

int CVyr3DR2_RenderCtrl_Entry::SetString(int, const char16_t*, float, float, float, int) { return 0; }

int CVyr3DR2_RenderCtrl_Entry::DsipSwitch(int bOn)
{
    m_bDisp = bOn;
    return 1;
}

void CVyr3DR2_RenderCtrl_Entry::WaitRendering(int, uint32_t) {}

// ---- the scene change, by the place that holds the scene ----

void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeFrame(CVyr3DR2_SceneCtrl* pScene, int nFrames)
{
    if (const int n = SourceIndex(pScene); n >= 0) m_change[n].nFrames = nFrames;
}

void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl* pScene, int32_t nType)
{
    if (const int n = SourceIndex(pScene); n >= 0) m_change[n].nType = nType;
}

void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl* pScene, int32_t nDirection)
{
    if (const int n = SourceIndex(pScene); n >= 0) m_change[n].nDirection = nDirection;
}

namespace {

constexpr size_t kPluginNameUnits = 128;

bool SameText(const char16_t* pszA, const char16_t* pszB)
{
    if (!pszA || !pszB) return false;
    while (*pszA && *pszA == *pszB) ++pszA, ++pszB;
    return *pszA == *pszB;
}

} // namespace

void CVyr3DR2_RenderCtrl_Entry::SetSceneChangePlugin(CVyr3DR2_SceneCtrl* pScene, const char16_t* pszEffect,
                                                     const char16_t* pszType)
{
    const int nSource = SourceIndex(pScene);
    if (nSource < 0 || !pszEffect || !*pszEffect || !m_pBinding) return;
    const EFFECT_PLUGIN_BINDING& b = *m_pBinding;
    int nFoundEffect = -1, nFoundType = -1;
    const int nEffects = b.count ? b.count() : 0;
    for (int n = 0; n < nEffects && nFoundType < 0; ++n) {
        // The plug-in writes at most the buffer's units; the last one stays
        // a terminator whatever it wrote.
        char16_t szName[kPluginNameUnits + 1] = {};
        if (!b.name) break;
        b.name(szName, kPluginNameUnits, n);
        if (!SameText(szName, pszEffect)) continue;
        const int nTypes = b.typeCount ? b.typeCount(n) : 0;
        for (int e = 0; e < nTypes && b.typeName; ++e) {
            char16_t szType[kPluginNameUnits + 1] = {};
            b.typeName(szType, kPluginNameUnits, n, e);
            if (SameText(szType, pszType)) {
                nFoundEffect = n;
                nFoundType = e;
                break;
            }
        }
    }
    if (nFoundType < 0) return;
    m_pOwner->SyncRenderLock_inner();
    m_change[nSource].nPluginEffect = nFoundEffect;
    m_change[nSource].nPluginType = nFoundType;
    m_change[nSource].nPluginPass = 0;
    m_pOwner->SyncRenderUnlock_inner();
}

void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeDelay(CVyr3DR2_SceneCtrl* pScene, int nFrames)
{
    if (const int n = SourceIndex(pScene); n >= 0) m_change[n].nDelay = nFrames;
}

void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeSoftWipeWidth(CVyr3DR2_SceneCtrl* pScene, float fWidth)
{
    if (const int n = SourceIndex(pScene); n >= 0) m_change[n].fSoftWipeWidth = fWidth;
}

void CVyr3DR2_RenderCtrl_Entry::Set3DDVEMatriArray(CVyr3DR2_SceneCtrl* pScene, float* pMatrices, int nCount)
{
    const int n = SourceIndex(pScene);
    if (n < 0) return;
    // The copy is made first and put in place under the inner lock, which
    // the render loop holds for a whole frame: a frame drawing the old
    // matrices ends before they are freed.
    float* pNew = nullptr;
    if (nCount > 0 && pMatrices) {
        pNew = new (std::nothrow) float[size_t(nCount) * 16];
        if (pNew) std::memcpy(pNew, pMatrices, sizeof(float) * 16 * size_t(nCount));
    }
    m_pOwner->SyncRenderLock_inner();
    float* pOld = std::exchange(m_change[n].pMatrices, pNew);
    m_change[n].nMatrixCount = pNew ? nCount : (nCount > 0 ? 0 : nCount);
    m_pOwner->SyncRenderUnlock_inner();
    delete[] pOld;
}

int CVyr3DR2_RenderCtrl_Entry::StartSceneChange(CVyr3DR2_SceneCtrl* pScene)
{
    const int n = SourceIndex(pScene);
    if (n < 0) return 0;
    const int nCountdown = m_change[n].nFrames + m_change[n].nDelay;
    m_change[n].nArmedAt = KwClock().QueryPerformanceCounter();
    m_change[n].nArms.fetch_add(1);
    m_change[n].nCountdown = nCountdown;
    return nCountdown;
}

void CVyr3DR2_RenderCtrl_Entry::ResetSceneChange(CVyr3DR2_SceneCtrl* pScene)
{
    if (const int n = SourceIndex(pScene); n >= 0) m_change[n].nCountdown = -1;
}

int CVyr3DR2_RenderCtrl_Entry::CheckEndSceneChange(CVyr3DR2_SceneCtrl* pScene)
{
    const int n = SourceIndex(pScene);
    return n < 0 || m_change[n].nCountdown < 1 ? 1 : 0;
}

// ---- textures, made on the make thread ----

int CVyr3DR2_RenderCtrl_Entry::Init()
{
    m_evRequestDone.ResetEvent();
    m_nRequest = kRequestCreate;
    m_pOwner->Reqest_MakeMesh();
    m_evRequestDone.Wait(INFINITE);
    return 1;
}

int CVyr3DR2_RenderCtrl_Entry::Release()
{
    m_evRequestDone.ResetEvent();
    m_nRequest = kRequestDelete;
    m_pOwner->Reqest_MakeMesh();
    m_evRequestDone.Wait(INFINITE);
    return 1;
}

namespace {

void MakePictureTexture(unsigned int& nTexture, int nWidth, int nHeight)
{
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    TexImage2DFitRGBA(nWidth, nHeight, GL_BGRA, nullptr);
}

void DeleteTextures(unsigned int* pNames, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (pNames[i]) {
            glDeleteTextures(1, &pNames[i]);
            pNames[i] = 0;
        }
}

} // namespace

void CVyr3DR2_RenderCtrl_Entry::ServeRequest(int nCode)
{
    // The render loop draws with these names for a whole frame under the
    // inner lock (the composition, the copy into the back texture, the
    // outputs): they change only between frames. New ones are made first,
    // so a frame waits only for the names to be put in place.
    if (nCode == kRequestCreate) {
        const int w = m_pOwner->GetWidth(), h = m_pOwner->GetHeight();
        unsigned int nFrame[2] = {}, nWork[2] = {}, nBurst[2] = {};
        if (!m_nFrameTex[0] && !m_nFrameTex[1])
            for (unsigned int& n : nFrame) MakePictureTexture(n, w, h);
        if (!m_nWorkTex[0] && !m_nWorkTex[1])
            for (unsigned int& n : nWork) MakePictureTexture(n, w, h);
        if (!m_nBurstTex[0] && !m_nBurstTex[1]) {
            glGenTextures(2, nBurst);
            MakeBurstTexture(nBurst);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        // Complete before another context draws with them.
        glFinish();
        m_pOwner->SyncRenderLock_inner();
        for (int i = 0; i < 2; ++i) {
            // A new texture holds no picture yet.
            if (nFrame[i]) m_nFrameTex[i] = nFrame[i], m_abBlank[i] = false;
            if (nWork[i]) m_nWorkTex[i] = nWork[i];
            if (nBurst[i]) m_nBurstTex[i] = nBurst[i];
        }
        m_pOwner->SyncRenderUnlock_inner();
    } else {
        m_pOwner->SyncRenderLock_inner();
        DeleteTextures(m_nFrameTex, 2);
        m_abBlank[0] = m_abBlank[1] = false;
        DeleteTextures(m_nWorkTex, 2);
        DeleteTextures(m_nBurstTex, 2);
        m_pOwner->SyncRenderUnlock_inner();
    }
}

void CVyr3DR2_RenderCtrl_Entry::RunTextureRequest()
{
    const int nCode = m_nRequest.load();
    if (nCode != kRequestCreate && nCode != kRequestDelete) return;
    ServeRequest(nCode);
    glFinish();
    m_nRequest = kRequestNone;
    m_evRequestDone.SetEvent();
}

// ---- drawing, render thread ----

unsigned int CVyr3DR2_RenderCtrl_Entry::GetBackTexture() { return m_nFrameTex[m_nCurrent ^ 1]; }
void CVyr3DR2_RenderCtrl_Entry::FlipFrameTexture() { m_nCurrent ^= 1; }

bool CVyr3DR2_RenderCtrl_Entry::IsShowing()
{
    m_lock.Lock();
    bool b = false;
    for (auto* p : m_pSources)
        if (p && p->IsShowing()) b = true;
    m_lock.Unlock();
    return b;
}

bool CVyr3DR2_RenderCtrl_Entry::IsShowingOnlyStill()
{
    m_lock.Lock();
    bool bShown = false, bStill = true;
    for (auto* p : m_pSources) {
        if (!p || !p->IsShowing()) continue;
        bShown = true;
        if (!p->IsStillPicture()) bStill = false;
    }
    m_lock.Unlock();
    return bShown && bStill;
}

void CVyr3DR2_RenderCtrl_Entry::DrawPlain(unsigned int nTexture)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    // Framebuffer row 0 (y = -1) takes the texture's last row.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glEnd();
}

namespace {

// The program's uniforms for a type it draws; false for the other types.
struct CShaderChange {
    int nChangeType = 0;
    int nDirection = 0;
    float fEffect = 0;
    float fWipeWidth = 0;
    bool bBurst = false;
};

bool ShaderChangeOf(int nType, int nDirection, float p, float fSoftWidth, CShaderChange& out)
{
    switch (nType) {
    case 7: out = {1, 0, p}; return true;
    case 8: out = {1, 0, 1 - p}; return true;
    case 16: out = {3, 0, p}; return true;
    case 17: out = {3, 0, 1 - p}; return true;
    case 18: out = {5, 0, 1 - p, 0, true}; return true;
    case 19: out = {5, 0, p, 0, true}; return true;
    case 24:
    case 25: {
        // Up and down wipe over rows, left and right over columns.
        static const int kMap24[5] = {0, 2, 3, 1, 0};
        static const int kMap25[5] = {0, 3, 2, 0, 1};
        const bool bKnown = nDirection >= 1 && nDirection <= 4;
        out.nChangeType = 2;
        out.nDirection = bKnown ? (nType == 24 ? kMap24 : kMap25)[nDirection] : 0;
        out.fEffect = nType == 24 ? p : 1 - p;
        out.fWipeWidth = !bKnown ? 0 : fSoftWidth * (nDirection <= 2 ? 1080.0f : 1920.0f);
        return true;
    }
    default: return false;
    }
}

} // namespace

unsigned int CVyr3DR2_RenderCtrl_Entry::SceneChangeProgram(int nChangeType)
{
    // The program made for the type draws the same picture as the general
    // one without paying the other types' work.
    const unsigned int n = m_pOwner->GetSceneChangeProgramOf(nChangeType);
    return n ? n : m_pOwner->GetSceneChangeProgram();
}

bool CVyr3DR2_RenderCtrl_Entry::DrawShaderChange(unsigned int nTexture, const R2_SCENE_CHANGE& c, float p)
{
    CShaderChange sc;
    if (!ShaderChangeOf(c.nType, c.nDirection, p, c.fSoftWipeWidth, sc)) return false;
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nProgram = SceneChangeProgram(sc.nChangeType);
    const GLuint nBack = m_nFrameTex[m_nCurrent ^ 1];
    if (!nProgram || !nBack || !gl.glUseProgram || !gl.glGetUniformLocation || !gl.glUniform1i || !gl.glUniform1f)
        return true;
    // What is below this source so far: the other source, or black.
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nBack);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vp[0], vp[1], vp[2], vp[3]);
    gl.glUseProgram(nProgram);
    auto at = [&](const char* pszName) { return gl.glGetUniformLocation(nProgram, pszName); };
    gl.glUniform1i(at("changeType"), sc.nChangeType);
    gl.glUniform1i(at("direction"), sc.nDirection);
    gl.glUniform1f(at("effect"), sc.fEffect);
    gl.glUniform1f(at("wipeWidth"), sc.fWipeWidth);
    gl.glUniform1f(at("width"), 1920.0f);
    gl.glUniform1f(at("height"), 1080.0f);
    if (sc.bBurst) DrawFourTextureQuad(nTexture, m_nBurstTex[0], m_nBurstTex[1], nBack);
    else DrawTwoTextureQuad(nTexture, nBack);
    gl.glUseProgram(0);
    return true;
}

void CVyr3DR2_RenderCtrl_Entry::DrawPluginChange(unsigned int nTexture, const R2_SCENE_CHANGE& c, float p)
{
    // The plug-in draws over the picture rectangle in world units.
    const float fMin[2] = {m_fRect[0] * g_fRen2PixelUnit, m_fRect[1] * g_fRen2PixelUnit};
    const float fMax[2] = {m_fRect[2] * g_fRen2PixelUnit, m_fRect[3] * g_fRen2PixelUnit};
    if (c.nPluginPass != 0) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, nTexture);
        DrawPluginEffect(m_pBinding, c.nPluginPass, c.nPluginEffect, p, fMin, fMax);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const GLuint nProgram = SceneChangeProgram(4);
    const GLuint nBack = m_nFrameTex[m_nCurrent ^ 1];
    if (!nProgram || !nBack || !m_nWorkTex[0] || !m_nWorkTex[1] || !gl.glUseProgram || !gl.glGetUniformLocation ||
        !gl.glUniform1i)
        return;
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    auto copyInto = [&](GLuint nTarget) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, nTarget);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vp[0], vp[1], vp[2], vp[3]);
    };
    copyInto(nBack);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The effect's shape (its alpha is the mask), then the source in it.
    glDisable(GL_TEXTURE_2D);
    DrawPluginEffect(m_pBinding, c.nPluginEffect, c.nPluginType, p, fMin, fMax);
    copyInto(m_nWorkTex[1]);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    DrawPluginEffect(m_pBinding, c.nPluginEffect, c.nPluginType, p, fMin, fMax);
    copyInto(m_nWorkTex[0]);
    gl.glUseProgram(nProgram);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "changeType"), 4);
    DrawThreeTextureQuad(m_nWorkTex[0], m_nWorkTex[1], nBack);
    gl.glUseProgram(0);
}

void CVyr3DR2_RenderCtrl_Entry::DrawWithChange(unsigned int nTexture, int nSource, float fProgress)
{
    const R2_SCENE_CHANGE& c = m_change[nSource];
    if (DrawShaderChange(nTexture, c, std::clamp(fProgress, 0.0f, 1.0f))) return;
    if (c.nType == 11) {
        SetTransitionView(nTexture);
        DrawPluginChange(nTexture, c, std::clamp(fProgress, 0.0f, 1.0f));
        ResetTransitionView();
        return;
    }
    R2_TRANSITION t;
    t.nType = c.nType;
    t.nDirection = c.nDirection;
    t.fProgress = std::clamp(fProgress, 0.0f, 1.0f);
    t.nTexture = nTexture;
    std::copy(m_fRect, m_fRect + 4, t.fRect);
    t.pMatrices = c.pMatrices;
    t.nMatrixCount = c.nMatrixCount;
    Ren2DrawTransition(t);
}

// With real-time stepping the change keeps the clock's time: a late frame
// steps past the frames it missed, so the change ends on time whatever the
// frame rate. Without it every drawn frame shows the next step, none
// skipped, however late. The whole milliseconds counted are taken off the
// base, so fractions carry from frame to frame.
int CVyr3DR2_RenderCtrl_Entry::ChangeSteps(int n)
{
    R2_SCENE_CHANGE& c = m_change[n];
    const int64_t nNow = KwClock().QueryPerformanceCounter();
    if (const uint32_t nArms = c.nArms.load(); nArms != c.nSeenArms) {
        c.nSeenArms = nArms;
        c.nSteppedAt = c.nArmedAt.load();
        c.nRemainder = 0;
    }
    if (!m_pSources[n] || !m_pSources[n]->IsFixedSpeed()) {
        c.nSteppedAt = nNow;
        return 1;
    }
    const int64_t nFrequency = std::max<int64_t>(1, KwClock().QueryPerformanceFrequency());
    // A loop that slept for weeks must not wrap the count.
    const int nElapsed = static_cast<int>(std::clamp<int64_t>((nNow - c.nSteppedAt) * 1000 / nFrequency, 0, 1 << 24));
    c.nSteppedAt = nNow < c.nSteppedAt ? nNow : c.nSteppedAt + nElapsed * nFrequency / 1000;
    return Ren2FixedSpeedSteps(nElapsed, c.nRemainder);
}

// A caller may have armed the change again meanwhile: only the value read
// for this frame is counted down. Kept by the clock, the frame shows the
// change as it stands at the frame's time; otherwise it shows the step it
// counts.
int CVyr3DR2_RenderCtrl_Entry::CountDown(int n, int nCountdown)
{
    if (nCountdown <= 0) return nCountdown;
    const bool bTimed = m_pSources[n] && m_pSources[n]->IsFixedSpeed();
    const int nSteps = std::min(ChangeSteps(n), nCountdown);
    int nExpected = nCountdown;
    m_change[n].nCountdown.compare_exchange_strong(nExpected, nCountdown - nSteps);
    return bTimed ? nCountdown - nSteps : nCountdown;
}

void CVyr3DR2_RenderCtrl_Entry::DrawFrame()
{
    m_lock.Lock();
    const bool bDisp = m_bDisp != 0;
    // Blank when nothing is drawn over the clear, or only blank pictures
    // without a change (drawn without blending, they leave it as it is).
    bool bBlank = true;
    for (int n = 0; n < 2 && bBlank; ++n) {
        CVyr3DR2_SceneCtrl_Entry* p = m_pSources[n];
        if (p && p->GetFrameTexture() && bDisp && (m_change[n].nCountdown >= 0 || !p->IsFramePictureBlank()))
            bBlank = false;
    }
    const int nBack = m_nCurrent ^ 1;
    m_bBackCurrent = bBlank && Ren2ShortensPasses() && m_nFrameTex[nBack] && m_abBlank[nBack];
    // The loop copies the picture into the back texture after this.
    m_abBlank[nBack] = bBlank;
    m_bDrewIntoBack = false;
    if (m_bBackCurrent) {
        // A change counting down while not displayed still counts.
        for (int n = 0; n < 2; ++n) {
            const int nCountdown = m_change[n].nCountdown;
            if (m_pSources[n] && m_pSources[n]->GetFrameTexture()) CountDown(n, nCountdown);
        }
        m_lock.Unlock();
        return;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // Each value read once: a caller may arm a change meanwhile, and the
    // clear below is left out only for the draws decided here.
    unsigned int nTextures[2] = {};
    int nCountdowns[2] = {-1, -1};
    bool bPlain = false, bChange = false;
    for (int n = 1; n >= 0; --n) {
        if (CVyr3DR2_SceneCtrl_Entry* p = m_pSources[n]) nTextures[n] = p->GetFrameTexture();
        if (!nTextures[n]) continue;
        nCountdowns[n] = m_change[n].nCountdown;
        if (nCountdowns[n] >= 0) bChange = true;
        else if (bDisp) bPlain = true;
    }
    // A plain source covers the whole picture without blending and without
    // the depth test, so the clear under it would be overwritten; a change
    // may draw only part of it, over what is there.
    // Plain pictures (or none) are drawn straight into the back texture:
    // the copy would move the same pixels. A change may read back what is
    // drawn so far and draws in programs of its own, and keeps the buffer.
    if (!bChange && Ren2ShortensPasses())
        if (const unsigned int nBackTexture = m_nFrameTex[nBack])
            m_bDrewIntoBack = m_pOwner->BindOutputTexture(nBackTexture);
    glClearColor(0, 0, 0, 0);
    if (bChange || !bPlain || !Ren2ShortensPasses() ||
        !Ren2QuadWritesWholeTarget(m_pOwner->GetWidth(), m_pOwner->GetHeight()))
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int n = 1; n >= 0; --n) {
        const unsigned int nTexture = nTextures[n];
        if (!nTexture) continue;
        R2_SCENE_CHANGE& c = m_change[n];
        const int nCountdown = nCountdowns[n];
        if (nCountdown >= 0) {
            const int nShown = CountDown(n, nCountdown);
            if (bDisp) DrawWithChange(nTexture, n, Ren2SceneChangeProgress(nShown, c.nFrames));
        } else if (bDisp) {
            DrawPlain(nTexture);
        }
    }
    if (m_bDrewIntoBack) {
        m_pOwner->BindOutputBuffer();
        m_nDrawsIntoBack.fetch_add(1, std::memory_order_relaxed);
    }
    m_lock.Unlock();
}

// One frame of one output channel: BeginFrame clears the context the
// channel draws into, RenderScene places and draws the current scene (or
// the background image), EndFrame counts, fades and presents. A capture
// into an off-screen target brackets the same calls.
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdio>

#include "scene3d/QGLSys4_6_64/render/QglEffect.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

namespace {

const float kWhite[4] = {1, 1, 1, 1};

CqglVideoInputPlugin* VinAt(PluginRecord* p) { return p ? static_cast<CqglVideoInputPlugin*>(p->pObject) : nullptr; }

} // namespace

void CqglRendCtrl::ResetTextureUnits()
{
    for (GLenum n : {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3}) {
        glActiveTexture(n);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

void CqglRendCtrl::BeginFrame()
{
    QglSetStreamMode(0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    CqglStreamPlugin* pStream = StreamPlugin(m_nOutputChannel);
    if (QGL_RENDER_TARGET* pTarget = CaptureTarget()) {
        pTarget->pPBuffer->MakeCurrent();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glViewport(0, 0, pTarget->pPBuffer->m_nWidth, pTarget->pPBuffer->m_nHeight);
        glMatrixMode(GL_MODELVIEW);
    } else if (m_nOutputChannel < 16) {
        if (pStream) QglSetStreamMode(pStream->OnBeginFrame(m_bKeyOutput ? 0 : 1));
        if (QglStreamMode() == 0) {
            MakeOwnCurrent();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
        }
    } else {
        QglSetStreamMode(1);
    }
    if (m_nOutputChannel == 0)
        for (int i = 0; i < 32; ++i)
            if (CqglVideoInputPlugin* p = VinAt(m_videoInputPlugins[i])) p->OnBeginFrame();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield nMask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    if (m_pCaps && m_pCaps->StencilBits > 0) nMask |= GL_STENCIL_BUFFER_BIT;
    if (m_bUseBackground) {
        glClearColor(m_background[0], m_background[1], m_background[2], m_background[3]);
        glClear(nMask);
    } else if (!m_pCurrentScene || m_pCurrentScene->ClearBackground(0, 0, 0) == 0) {
        glClearColor(0, 0, 0, 0);
        glClear(nMask);
    }
    if (pStream) {
        ResetTextureUnits();
        pStream->OnAfterClear(m_nBeginTexture);
    }
    if (m_nOutputChannel == 0)
        for (int i = 0; i < 32; ++i)
            if (CqglVideoInputPlugin* p = VinAt(m_videoInputPlugins[i])) p->OnAfterClear();
}

void CqglRendCtrl::ClearDepth() { glClear(GL_DEPTH_BUFFER_BIT); }

void CqglRendCtrl::RenderScene(int nFrame, void (*pfnCallback)(int))
{
    CqglStreamPlugin* pStream = StreamPlugin(m_nOutputChannel);
    QGL_RENDER_TARGET* pTarget = CaptureTarget();
    if (m_bBackgroundImage) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        if (pTarget) {
            pTarget->pPBuffer->MakeCurrent();
            glLoadIdentity();
            glViewport(0, 0, pTarget->pPBuffer->m_nWidth, pTarget->pPBuffer->m_nHeight);
            gluOrtho2D(-1, 1, -1, 1);
        } else {
            if (pStream) {
                AskStreamMode();
                gluOrtho2D(-1, 1, -1, 1);
            }
            if (QglStreamMode() == 0) {
                MakeOwnCurrent();
                glLoadIdentity();
                glViewport(0, 0, m_nWidth, m_nHeight);
                gluOrtho2D(-1, 1, -1, 1);
            }
        }
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_nBackgroundTexture);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kWhite);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_3D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glColor4f(1, 1, 1, 1);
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
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        return;
    }
    CqglScene* S = m_pCurrentScene;
    if (!S) return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glScalef(m_viewScale[0], m_viewScale[1], m_viewScale[2]);
    glTranslatef(m_viewOffset[0], m_viewOffset[1], m_viewOffset[2]);
    CqglVirtualCamera* pVRCamera = nullptr;
    if (m_pSerialPlugin && m_bVRCameraControl) {
        pVRCamera = S->GetCamera(0);
        if (pVRCamera) {
            pVRCamera->SetExternalProjection(1);
            static_cast<CqglSerialPlugin*>(m_pSerialPlugin->pObject)
                ->UpdatePositions(S->m_nCameraPluginValue, &m_vrPositions);
            pVRCamera->SetProjectionSource(&m_vrPositions);
        }
    }
    if (m_bSecondSet) {
        S->SetActiveStates(&S->m_statesB);
        S->AdvanceFrame();
    } else {
        S->SetActiveStates(&S->m_statesA);
    }
    S->BeginSceneFrame(0);
    if (!pTarget && pStream) AskStreamMode();
    if (pTarget) {
        glMatrixMode(GL_PROJECTION);
        glTranslatef(pTarget->fTranslateX, pTarget->fTranslateY, 0);
        glScalef(pTarget->fScaleX, pTarget->fScaleY, 1);
        glMatrixMode(GL_MODELVIEW);
        const int w = pTarget->pPBuffer->m_nWidth, h = pTarget->pPBuffer->m_nHeight;
        const float fAspect = h ? static_cast<float>(w) / static_cast<float>(h) / 1.7777778f * pTarget->fAspect : 1.0f;
        S->Render(w, h, fAspect);
    } else if (QglStreamMode() == 1) {
        glMatrixMode(GL_MODELVIEW);
        if (m_nOutputChannel >= 16 || !pStream) {
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            S->Render(viewport[2], viewport[3], 1.0f);
        } else {
            S->Render(pStream->m_nWidth, pStream->m_nHeight, pStream->m_fAspect);
        }
    } else {
        glMatrixMode(GL_MODELVIEW);
        S->Render(m_nWidth, m_nHeight, m_fAspect);
    }
    if (pfnCallback) pfnCallback(nFrame);
    if (m_bKeyOutput) {
        S->DrawMaskPass();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    S->EndSceneFrame();
    if (pVRCamera) pVRCamera->SetExternalProjection(0);
    if (m_pSerialPlugin) static_cast<CqglSerialPlugin*>(m_pSerialPlugin->pObject)->OnAfterDraw();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
    if (!m_bFrameHold && nFrame != S->m_nLastDrawnFrame) {
        S->AdvanceFrame();
        S->m_nLastDrawnFrame = nFrame;
    }
}

void CqglRendCtrl::DrawFade()
{
    m_fFadeLevel += m_fFadeStep;
    if (m_fFadeLevel < 0) m_fFadeLevel = 0;
    if (m_fFadeLevel > 1) m_fFadeLevel = 1;
    if (m_fFadeLevel >= 0.99f) return;
    const float v = m_fFadeLevel;
    const float level[4] = {v, v, v, v};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, level);
    glColor4f(v, v, v, v);
    glRectf(0, 0, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}

int CqglRendCtrl::EndFrame()
{
    CqglStreamPlugin* pStream = StreamPlugin(m_nOutputChannel);
    auto videoInputsEnd = [this] {
        for (int i = 0; i < 32; ++i)
            if (CqglVideoInputPlugin* p = VinAt(m_videoInputPlugins[i])) p->OnEndFrame();
    };
    if (m_nOutputChannel != 0) {
        if (!pStream) return 0;
        if (QglStreamMode() != 0) {
            ResetTextureUnits();
            if (pStream->OnPresentFrame(m_nPresentTexture) == 0) return -1;
        } else {
            KwGLSwapBuffers(m_hDC);
        }
        pStream->OnEndFrame();
        return 0;
    }
    CountFrameRate();
    if (m_bShowFps) {
        char sz[64];
        std::snprintf(sz, sizeof sz, "%07.1f FPS(self counter)", static_cast<double>(m_fFps));
        DrawOverlayText(this, 6, 20, sz, 1, 1, 1);
    }
    DrawFade();
    if (CaptureTarget()) {
        glFinish();
        if (pStream) {
            glBindTexture(GL_TEXTURE_2D, 0);
            pStream->OnEndFrame();
        }
        videoInputsEnd();
        return 0;
    }
    if (pStream) {
        for (int i = 0; i < 32; ++i)
            if (CqglVideoInputPlugin* p = VinAt(m_videoInputPlugins[i])) p->OnBeforePresent();
        if (QglStreamMode() != 0) {
            ResetTextureUnits();
            if (pStream->OnPresentFrame(m_nPresentTexture) == 0) return -1;
        } else {
            KwGLSwapBuffers(m_hDC);
        }
        pStream->OnEndFrame();
        videoInputsEnd();
        return 0;
    }
    KwGLSwapBuffers(m_hDC);
    videoInputsEnd();
    return 0;
}

// ---- capture -------------------------------------------------------------

int CqglRendCtrl::BeginCapture(QGL_RENDER_TARGET* pTarget)
{
    if (!pTarget) return -1;
    m_pCaptureTarget = pTarget;
    m_bCapture = 1;
    return 0;
}

int CqglRendCtrl::EndCapture()
{
    if (!m_pCaptureTarget) return -1;
    MakeOwnCurrent();
    m_pCaptureTarget = nullptr;
    m_bCapture = 0;
    return 0;
}

int CqglRendCtrl::ReadCapture(void* pBuffer)
{
    QGL_RENDER_TARGET* pTarget = m_pCaptureTarget;
    if (!pTarget || !pBuffer) return -1;
    const int w = pTarget->pPBuffer->m_nWidth, h = pTarget->pPBuffer->m_nHeight;
    if (pTarget->bTextured && pTarget->nTexture) {
        glBindTexture(GL_TEXTURE_2D, pTarget->nTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(-1, 1, -1, 1);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kWhite);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glColor4f(1, 1, 1, 1);
        auto quad = [] {
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(-1, -1);
            glTexCoord2f(1, 0);
            glVertex2f(1, -1);
            glTexCoord2f(1, 1);
            glVertex2f(1, 1);
            glTexCoord2f(0, 1);
            glVertex2f(-1, 1);
            glEnd();
        };
        if (m_pMRcvkFX) {
            float projection[16];
            glGetFloatv(GL_PROJECTION_MATRIX, projection);
            SetEffectWorldMatrix(m_pMRcvkFX, 0, projection);
            BindEffectTexture(m_pMRcvkFX, "RenderTarget", pTarget->nTexture);
            const int nPasses = GetPassCount(m_pMRcvkFX);
            for (int i = 0; i < nPasses; ++i) {
                ApplyEffectPass(m_pMRcvkFX, i > 0);
                quad();
            }
            ResetEffectPass(m_pMRcvkFX);
        } else {
            quad();
        }
        glEnable(GL_DEPTH_TEST);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pBuffer);
    return 0;
}

void CqglRendCtrl::BeginTextureRenderer()
{
    if (!m_pTextureRenderer) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    m_pTextureRenderer->MakeCurrent();
}

void CqglRendCtrl::EndTextureRenderer()
{
    if (!m_pTextureRenderer) return;
    glPopAttrib();
    MakeOwnCurrent();
}

// ---- pixels of the window --------------------------------------------------

void CqglRendCtrl::SetBackgroundImage(int nWidth, int nHeight, const void* pBGRA)
{
    if (m_nBackgroundTexture) {
        glDeleteTextures(1, &m_nBackgroundTexture);
        m_nBackgroundTexture = 0;
    }
    if (!pBGRA || nWidth <= 0 || nHeight <= 0) {
        m_bBackgroundImage = 0;
        return;
    }
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pBGRA);
    m_nBackgroundTexture = n;
    m_bBackgroundImage = 1;
}

void CqglRendCtrl::DrawPixels(int, int, int nWidth, int nHeight, const void* pBGRA)
{
    if (!pBGRA || nWidth <= 0 || nHeight <= 0) return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, m_nWidth, 0, m_nHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRasterPos2i(0, 0);
    glDrawPixels(nWidth, nHeight, GL_BGRA, GL_UNSIGNED_BYTE, pBGRA);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

int CqglRendCtrl::ReadPixels(int nOrder, void* pBuffer)
{
    if (nOrder != 1 && nOrder != 2) return -1;
    if (!m_hRC) return -2;
    if (!pBuffer) return -1;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_nWidth, m_nHeight, nOrder == 1 ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, pBuffer);
    return 0;
}

void CqglRendCtrl::Begin2D()
{
    static const float s_black[4] = {0, 0, 0, 1};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, m_nWidth, m_nHeight, 0, -m_nHeight, m_nHeight);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kWhite);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s_black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kWhite);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CqglRendCtrl::End2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}

// The hardware (board line) output: the HDR settings, the create and free
// requests of its read-back ring, inputs and hand-over worker, the draw
// through the output program and the asynchronous read-back and hand-over.

#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/GlErrorList2.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_InputSDI.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"
#include "scene3d/Lumora3DRender2/kit/OutputBufferCtrl.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

namespace {

// The ring slot of a frame number, also for the slot two frames before
// frame 0 or 1 (which holds no read yet).
int Slot(int32_t n) { return ((n % 4) + 4) % 4; }

void SetInt(GLuint nProgram, const char* pszName, int v)
{
    const auto& gl = Lm3dGl();
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, pszName), v);
}

void SetFloat(GLuint nProgram, const char* pszName, float v)
{
    const auto& gl = Lm3dGl();
    gl.glUniform1f(gl.glGetUniformLocation(nProgram, pszName), v);
}

bool HasBufferEntries()
{
    const auto& gl = Lm3dGl();
    return gl.glGenBuffersARB && gl.glBindBufferARB && gl.glBufferDataARB && gl.glMapBufferARB &&
           gl.glUnmapBufferARB && gl.glDeleteBuffersARB;
}

} // namespace

Vyr3DR2_HWCtrl_Entry::Vyr3DR2_HWCtrl_Entry(CRenderMain_Interface* pOwner) : CVyr3DR2_OutputCtrl_Entry(pOwner) {}

Vyr3DR2_HWCtrl_Entry::~Vyr3DR2_HWCtrl_Entry()
{
    // Without a free request the worker still ends before the frame
    // control it calls may go; the GL objects go with their contexts.
    delete m_pHandOver;
    m_pHandOver = nullptr;
    for (CInputSDI*& p : m_apInputs) {
        delete p;
        p = nullptr;
    }
}

int Vyr3DR2_HWCtrl_Entry::Init() { return CVyr3DR2_OutputCtrl_Entry::Init(); }
int Vyr3DR2_HWCtrl_Entry::Release() { return CVyr3DR2_OutputCtrl_Entry::Release(); }
int Vyr3DR2_HWCtrl_Entry::EnableDraw(int bOn) { return CVyr3DR2_OutputCtrl_Entry::EnableDraw(bOn); }
int Vyr3DR2_HWCtrl_Entry::IsDrawEnabled() { return CVyr3DR2_OutputCtrl_Entry::IsDrawEnabled(); }
int Vyr3DR2_HWCtrl_Entry::AttachRender(CVyr3DR2_RenderCtrl* p, int n)
{
    return CVyr3DR2_OutputCtrl_Entry::AttachRender(p, n);
}
int Vyr3DR2_HWCtrl_Entry::DetachRender(CVyr3DR2_RenderCtrl* p) { return CVyr3DR2_OutputCtrl_Entry::DetachRender(p); }
void Vyr3DR2_HWCtrl_Entry::SetShowFPS(int bOn) { m_bShowFPS = bOn; }
float Vyr3DR2_HWCtrl_Entry::GetFPS() { return m_fFPS; }

void Vyr3DR2_HWCtrl_Entry::SetVyrFrameCtrl(CVyrFrameCtrl* pFrameCtrl) { m_pFrameCtrl = pFrameCtrl; }

void Vyr3DR2_HWCtrl_Entry::EnableInputSDI(int nInput, int bOn)
{
    if (nInput < 0 || nInput >= kInputs) return;
    if (CInputSDI* p = m_apInputs[nInput]) p->m_bEnabled = bOn;
}

void Vyr3DR2_HWCtrl_Entry::SetCvk(int bOn) { m_bCvk = bOn; }

float Vyr3DR2_HWCtrl_Entry::HlgLinear(float fLevel, float a, float b, float c)
{
    if (fLevel <= 0.5f) return fLevel * fLevel / 3.0f;
    return (std::pow(2.71828f, (fLevel - c) / a) + b) / 12.0f;
}

float Vyr3DR2_HWCtrl_Entry::HlgLevel(float fLinear, float a, float b, float c)
{
    if (fLinear <= 0.083333336f) return std::sqrt(3.0f * fLinear);
    return a * std::log(12.0f * fLinear - b) + c;
}

void Vyr3DR2_HWCtrl_Entry::shvhdr_SetHdr(int bHlg, float fLevel, int bBt2020)
{
    m_bHlg = bHlg;
    m_bBt2020 = bBt2020;
    m_fScalingGain = HlgLinear(fLevel, m_fA, m_fB, m_fC);
}

void Vyr3DR2_HWCtrl_Entry::shvhdr_SetCoefficient_ABC(float a, float b, float c)
{
    const float fLevel = HlgLevel(m_fScalingGain, m_fA, m_fB, m_fC);
    m_fA = a;
    m_fB = b;
    m_fC = c;
    m_fScalingGain = HlgLinear(fLevel, a, b, c);
}

void Vyr3DR2_HWCtrl_Entry::shvhdr_SetCoefficient_R(float r) { m_fR = r; }

float Vyr3DR2_HWCtrl_Entry::GetCoefficient(char c) const
{
    switch (c) {
    case 'A': return m_fA;
    case 'B': return m_fB;
    case 'C': return m_fC;
    case 'R': return m_fR;
    default: return 0.0f;
    }
}

void Vyr3DR2_HWCtrl_Entry::GetReadSize(int nFormat, int nPass, int nWidth, int nHeight, int* pnWidth, int* pnHeight)
{
    // A v210 row of 6-pixel groups, 16 bytes each, padded to 48 pixels:
    // ((width + 47) / 48) x 128 bytes, read as BGRA pixels of 4 bytes.
    const int nV210 = (nWidth + 47) / 48 * 32;
    int w = 0, h = 0;
    if (nPass == 0) {
        w = nFormat == 2 ? nV210 : nWidth;
        h = nHeight;
    } else if (nPass == 1 && nFormat == 2) {
        w = nV210;
        h = nHeight;
    } else if (nPass == 1 && nFormat == 3) {
        w = nWidth;
        h = nHeight / 2;
    }
    *pnWidth = w;
    *pnHeight = h;
}

int Vyr3DR2_HWCtrl_Entry::GetPassCount()
{
    if (!m_pFrameCtrl) return 1;
    const int nFormat = m_pFrameCtrl->GetOutputDevice();
    return nFormat == 2 || nFormat == 3 ? 2 : 1;
}

void Vyr3DR2_HWCtrl_Entry::CreateResources(int nWidth, int nHeight)
{
    const auto& gl = Lm3dGl();
    if (HasBufferEntries()) {
        const GLsizeiptrARB cb = static_cast<GLsizeiptrARB>(nWidth) * nHeight * 4;
        const auto make = [&](unsigned int* pNames) {
            gl.glGenBuffersARB(kRing, pNames);
            for (int i = 0; i < kRing; ++i) {
                gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, pNames[i]);
                gl.glBufferDataARB(GL_PIXEL_PACK_BUFFER_ARB, cb, nullptr, GL_STREAM_READ_ARB);
            }
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
        };
        make(m_anFillBuffers);
        if (GetPassCount() > 1) make(m_anKeyBuffers);
    }
    Ren2RecordGlError();
    for (int i = 0; i < kInputs; ++i) {
        delete m_apInputs[i];
        m_apInputs[i] = nullptr;
        if (m_pFrameCtrl && i < m_pFrameCtrl->GetInputCount() && m_pFrameCtrl->IsInputEnable(i)) {
            m_apInputs[i] = new CInputSDI;
            m_apInputs[i]->Create(nWidth, nHeight);
        }
    }
    if (!m_pHandOver) m_pHandOver = new COutputBufferCtrl(0);
}

void Vyr3DR2_HWCtrl_Entry::FreeResources()
{
    if (m_pHandOver) {
        m_pHandOver->Close();
        delete m_pHandOver;
        m_pHandOver = nullptr;
    }
    const auto& gl = Lm3dGl();
    const auto free = [&](unsigned int* pNames) {
        for (int i = 0; i < kRing; ++i) {
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, pNames[i]);
            gl.glUnmapBufferARB(GL_PIXEL_PACK_BUFFER_ARB);
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
        }
        gl.glDeleteBuffersARB(kRing, pNames);
        for (int i = 0; i < kRing; ++i) pNames[i] = 0;
    };
    if (m_anFillBuffers[0] && HasBufferEntries()) free(m_anFillBuffers);
    if (m_anKeyBuffers[0] && HasBufferEntries()) free(m_anKeyBuffers);
    // The scenes must not go on drawing textures that are about to go.
    m_drawLock.Lock(INFINITE);
    for (int i = 0; i < kInputs; ++i) {
        if (!m_apInputs[i]) continue;
        for (int l = 0; l < kLayers; ++l)
            if (CVyr3DR2_RenderCtrl* pRender = GetLayer(l)) PublishSdiTexture(pRender, i, 0);
    }
    m_drawLock.Unlock();
    for (CInputSDI*& p : m_apInputs) {
        if (!p) continue;
        p->ReleaseGL();
        delete p;
        p = nullptr;
    }
    // Decided: the buffer states stay as they are (a second Init after
    // Release is not used).
}

void Vyr3DR2_HWCtrl_Entry::RunRequest(KwGLSurface* hDC, KwGLContext* hMakeRC, int nWidth, int nHeight)
{
    const int nRequest = GetRequest();
    if (nRequest == kRequestCreate || nRequest == kRequestFree) {
        m_pOwner->SyncRenderLock_inner();
        if (nRequest == kRequestCreate) CreateResources(nWidth, nHeight);
        else FreeResources();
        m_pOwner->SyncRenderUnlock_inner();
    }
    CVyr3DR2_OutputCtrl_Entry::RunRequest(hDC, hMakeRC, nWidth, nHeight);
}

void Vyr3DR2_HWCtrl_Entry::PublishSdiTexture(CVyr3DR2_RenderCtrl* pRender, int n, unsigned int nTexture)
{
    auto* pEntry = dynamic_cast<CVyr3DR2_RenderCtrl_Entry*>(pRender);
    if (!pEntry) return;
    for (int s = 0; s < 2; ++s)
        if (auto* pScene = dynamic_cast<CVyr3DR2_SceneCtrl_Entry*>(pEntry->GetSource(s)))
            pScene->SetSdiTexture(n, nTexture);
}

void Vyr3DR2_HWCtrl_Entry::PrepareFrame()
{
    if (!m_pFrameCtrl) return;
    for (CInputSDI* p : m_apInputs) {
        if (!p) continue;
        p->DrawInput(m_pFrameCtrl->GetInputSingle() == 0, m_pFrameCtrl->GetInputFieldOrder(),
                     m_pFrameCtrl->GetInputOption());
    }
}

int Vyr3DR2_HWCtrl_Entry::Draw(int nPass)
{
    if (!m_pFrameCtrl) return 0;
    // An interlaced line takes one frame per two renderer frames (its
    // fields), drawn in the odd ones.
    if (m_pFrameCtrl->GetOutputFieldOrder() != 0 && m_pOwner->GetFrameCount() % 2 == 0) return 0;
    m_drawLock.Lock(INFINITE);
    const bool bOrientation = m_pFrameCtrl->GetOutputOption() == 0;
    m_bOrientation = bOrientation ? 1 : 0;
    const int w = m_pFrameCtrl->GetOutputWidth(), h = m_pFrameCtrl->GetOutputHeight();
    const int nFormat = m_pFrameCtrl->GetOutputDevice();
    const int nInterlace = m_pFrameCtrl->GetOutputFieldOrder();
    glViewport(0, 0, w, h);

    // Layer 3 (the bottom) first; each layer gives this frame's picture,
    // then the frame before's.
    GLuint anList[8] = {};
    int n = 0;
    bool bAllBlank = true;
    for (int l = 3; l >= 0; --l) {
        auto* pRender = dynamic_cast<CVyr3DR2_RenderCtrl_Entry*>(GetLayer(l));
        if (!pRender) continue;
        const unsigned int* pFrames = pRender->GetFrameTextures();
        // A render control before its Init has no pictures: unit texture 0
        // would show it as opaque black over the layers below.
        if (!pFrames[0] && !pFrames[1]) continue;
        if (!pRender->HoldsBlankPictures()) bAllBlank = false;
        const GLuint nBack = pRender->GetBackTexture();
        const GLuint nCurrent = pFrames[0] == nBack ? pFrames[1] : pFrames[0];
        anList[n++] = nCurrent;
        anList[n++] = nBack;
    }

    const auto& gl = Lm3dGl();
    // The program made for this line's settings runs only their own
    // path: first the one with the layer count, the curve and a
    // progressive line fixed too, then the one of the format and pass;
    // without either the general program does the same work.
    const bool bYCbCr = nFormat == 1 || nFormat == 2 || nFormat == 3;
    const int bKeyPass = bYCbCr && nFormat != 1 && nPass == 1 ? 1 : 0;
    // Read once: the setting may change on another thread meanwhile. A
    // key pass draws no colours, so its curve does not matter.
    const int bHlg = m_bHlg ? 1 : 0;
    GLuint nProgram = 0;
    if (n > 0) nProgram = m_pOwner->GetOutputProgramFor(bYCbCr ? nFormat : 0, bKeyPass, n / 2, bKeyPass ? 0 : bHlg, nInterlace == 0);
    if (!nProgram) nProgram = m_pOwner->GetOutputProgramOf(bYCbCr ? nFormat : 0, bKeyPass);
    if (!nProgram) nProgram = m_pOwner->GetOutputProgram();

    // Over blank layers the pass draws what it drew last with the same
    // settings; when the buffer still holds that, the clear and the
    // format pass are left out. The frame rate and the inputs change the
    // picture on their own.
    CBlankDraw blank;
    blank.nProgram = nProgram;
    blank.nFormat = nFormat;
    blank.nPass = nPass;
    blank.nInterlace = nInterlace;
    blank.nTextures = n;
    blank.bCvk = m_bCvk;
    blank.bHlg = bHlg;
    blank.bBt2020 = m_bBt2020;
    blank.w = w;
    blank.h = h;
    blank.bOrientation = bOrientation;
    if (bHlg) {
        const float afCurve[5] = {m_fScalingGain, m_fA, m_fB, m_fC, m_fR};
        std::copy(std::begin(afCurve), std::end(afCurve), blank.afCurve);
    }
    bool bNoInputs = true;
    for (const CInputSDI* p : m_apInputs)
        if (p) bNoInputs = false;
    bAllBlank = bAllBlank && bNoInputs && !m_bShowFPS && Ren2ShortensPasses();
    const bool bKept = bAllBlank && m_bBufferHoldsLastDraw && m_bLastDrawBlank && m_lastBlankDraw == blank;
    m_bLastDrawBlank = bAllBlank;
    m_lastBlankDraw = blank;
    if (bKept) {
        ++m_nKeptDraws;
        CountFPS();
        m_drawLock.Unlock();
        return 1;
    }

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    Lm3dApplyStandardBlend();
    if (nProgram && gl.glUseProgram) {
        gl.glUseProgram(nProgram);
        SetInt(nProgram, "interlace_flag", nInterlace);
        SetInt(nProgram, "cvk_flag", m_bCvk);
        SetInt(nProgram, "tex_num", n);
        SetFloat(nProgram, "width", static_cast<float>(w));
        SetFloat(nProgram, "height", static_cast<float>(h));
        if (bYCbCr) {
            SetInt(nProgram, "ycrcb_flag", 1);
            SetInt(nProgram, "ycrcb10bit_flag", nFormat);
            SetInt(nProgram, "mat709to2020_flag", m_bBt2020);
            SetInt(nProgram, "scaling_flag", 1);
            SetInt(nProgram, "Put_v210Key", bKeyPass);
        } else {
            SetInt(nProgram, "ycrcb_flag", 0);
            SetInt(nProgram, "ycrcb10bit_flag", 0);
            SetInt(nProgram, "mat709to2020_flag", 0);
            SetInt(nProgram, "scaling_flag", 0);
            // The program is the renderer's, shared by its lines: a key
            // pass of another line must not leave this one drawing keys.
            SetInt(nProgram, "Put_v210Key", 0);
        }
        SetInt(nProgram, "hlg_flag", bHlg);
        if (bHlg) {
            SetFloat(nProgram, "scaling_gain", m_fScalingGain);
            SetFloat(nProgram, "A", m_fA);
            SetFloat(nProgram, "B", m_fB);
            SetFloat(nProgram, "C", m_fC);
            SetFloat(nProgram, "R", m_fR);
        }
    }

    // Interlaced, the program picks a layer's picture by the row (even
    // rows texture 2i); progressive, it always shows texture 2i + 1, this
    // frame's picture.
    GLuint anUnits[8] = {};
    for (int k = 0; k + 1 < n; k += 2) {
        if (nInterlace != 0) {
            anUnits[k] = anList[k];
            anUnits[k + 1] = anList[k + 1];
        } else {
            anUnits[k] = anList[k + 1];
            anUnits[k + 1] = anList[k];
        }
    }
    DrawPictureQuad8(anUnits, bOrientation);

    if (nProgram && gl.glUseProgram) gl.glUseProgram(0);
    glDisable(GL_BLEND);
    CountFPS();
    DrawFPS(bOrientation);
    m_drawLock.Unlock();
    return 1;
}

void Vyr3DR2_HWCtrl_Entry::PutFrame(const std::atomic<uint8_t>*, int nPass)
{
    if (!m_pFrameCtrl || !m_anFillBuffers[0]) return;
    if (m_pFrameCtrl->GetOutputFieldOrder() != 0 && m_pOwner->GetFrameCount() % 2 == 0) return;
    const auto& gl = Lm3dGl();
    const int nFormat = m_pFrameCtrl->GetOutputDevice();
    const int w = m_pFrameCtrl->GetOutputWidth(), h = m_pFrameCtrl->GetOutputHeight();
    const int s = Slot(m_nFrameNumber);
    const int r = Slot(m_nFrameNumber - 2);
    int rw = 0, rh = 0;

    if (nPass == 0) {
        // The board must have returned from the frame handed over last
        // before any memory it was given goes: this wait paces the loop.
        if (m_pHandOver && m_pHandOver->m_pFill) m_pHandOver->WaitDone(INFINITE);
        if (m_anFillStates[s] == 2) {
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, m_anFillBuffers[s]);
            gl.glUnmapBufferARB(GL_PIXEL_PACK_BUFFER_ARB);
            m_anFillStates[s] = 0;
        }
        if (m_anKeyBuffers[s] && m_anKeyStates[s] == 2) {
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, m_anKeyBuffers[s]);
            gl.glUnmapBufferARB(GL_PIXEL_PACK_BUFFER_ARB);
            m_anKeyStates[s] = 0;
        }
        if (m_anFillStates[s] == 0) {
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, m_anFillBuffers[s]);
            GetReadSize(nFormat, 0, w, h, &rw, &rh);
            glReadPixels(0, 0, rw, rh, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            m_anFillStates[s] = 1;
        }
    } else if (nPass == 1 && m_anKeyBuffers[s] && m_anKeyStates[s] == 0) {
        gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, m_anKeyBuffers[s]);
        GetReadSize(nFormat, 1, w, h, &rw, &rh);
        glReadPixels(0, 0, rw, rh, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        m_anKeyStates[s] = 1;
    }

    const bool bLast = nPass == GetPassCount() - 1;
    if (bLast) {
        unsigned char* pPicture = nullptr;
        unsigned char* pKey = nullptr;
        if (m_anFillStates[r] == 1) {
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, m_anFillBuffers[r]);
            pPicture = static_cast<unsigned char*>(gl.glMapBufferARB(GL_PIXEL_PACK_BUFFER_ARB, GL_READ_ONLY_ARB));
            m_anFillStates[r] = 2;
            if (m_anKeyBuffers[r] && m_anKeyStates[r] == 1) {
                gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, m_anKeyBuffers[r]);
                pKey = static_cast<unsigned char*>(gl.glMapBufferARB(GL_PIXEL_PACK_BUFFER_ARB, GL_READ_ONLY_ARB));
                m_anKeyStates[r] = 2;
            }
            gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
        }
        const bool bPair = nFormat == 2 || nFormat == 3;
        if (!bPair) pKey = pPicture;
        if (m_pHandOver) {
            m_pHandOver->m_pFrameCtrl = m_pFrameCtrl;
            m_pHandOver->m_pFill = pPicture;
            m_pHandOver->m_pKey = pKey;
            m_pHandOver->m_bSingle = bPair ? 0 : 1;
            m_pHandOver->Request();
        } else if (pPicture && pKey) {
            unsigned char* pair[2] = {pPicture, pKey};
            m_pFrameCtrl->OutputBuffer(bPair ? reinterpret_cast<const unsigned char*>(pair) : pPicture);
        }

        // The layer table is read under the draw lock, as the draw reads it.
        m_drawLock.Lock(INFINITE);
        for (int i = 0; i < kInputs; ++i) {
            CInputSDI* pInput = m_apInputs[i];
            if (!pInput) continue;
            pInput->Upload(m_pFrameCtrl->InputBuffer(i));
            for (int l = kLayers - 1; l >= 0; --l)
                if (CVyr3DR2_RenderCtrl* pRender = GetLayer(l)) PublishSdiTexture(pRender, i, pInput->GetTexture());
        }
        m_drawLock.Unlock();
    }
    gl.glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    if (bLast) ++m_nFrameNumber;
}

// The SHD output: conversion, read-back ring, hand-over and the output
// thread's counting.

#include "scene3d/Lumora3DRender/ShdOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/DebugOutput.h"
#include "platform/ThreadPriority.h"
#include "platform/WinTypes.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender/BoardCalls.h"
#include "scene3d/Lumora3DRender/OutputShaders.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Guards s_observer and is held while the observer runs, so an observer must not call
// SetFrameObserverForTest: the mutex is not recursive.
std::mutex s_csObserver;
CRender_SHD::FRAME_OBSERVER s_observer;

// Formats 2 and 3 go out as two planes, stacked in a picture of double height and handed over as a
// pair of addresses.
bool Planar(int nFormat) { return nFormat == 2 || nFormat == 3; }

// The null data pointer allocates storage without filling it. glCopyTexSubImage2D needs that
// storage to exist, and EndFrame fills it with each copied picture. Clamping keeps linear
// filtering from mixing in the opposite edge.
void MakeTexture(unsigned& nTexture, int w, int h, GLint nFilter, GLint nEnv)
{
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, nEnv);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// One quad over the viewport, texture (0,0) top-left; with the texture a
// copy of a picture (row 0 its bottom) the read-back's row 0 is the top.
void DrawQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
}

// Texture coordinates and positions reach the quad unchanged once all three matrices are reset.
// Modelview is left selected.
void Ortho()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// Texture a goes to unit 0 and b to unit 1, a being the even pass and b the odd one. Both units
// are unbound afterwards and unit 0 is left active, as the single-texture drawing expects.
void DrawTwo(unsigned a, unsigned b)
{
    auto& gl = Lm3dGl();
    Ortho();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    if (gl.glActiveTextureARB) gl.glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, b);
    if (gl.glActiveTextureARB) gl.glActiveTextureARB(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, a);
    DrawQuad();
    if (gl.glActiveTextureARB) gl.glActiveTextureARB(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    if (gl.glActiveTextureARB) gl.glActiveTextureARB(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// Program 0 is skipped, so a failed build needs no check by the caller. The program must be in
// use, since glUniform1i writes to the current one; a name it lacks gives location -1, which GL
// ignores.
void Uniform1i(unsigned n, const char* psz, int v)
{
    if (n) Lm3dGl().glUniform1i(Lm3dGl().glGetUniformLocation(n, psz), v);
}
void Uniform1f(unsigned n, const char* psz, float v)
{
    if (n) Lm3dGl().glUniform1f(Lm3dGl().glGetUniformLocation(n, psz), v);
}
void UseProgram(unsigned n)
{
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(n);
}

} // namespace

// nWidth and nHeight are the pixels to read; nBytes is the length of the first plane, and so the
// offset of the second in the planar formats. At 3840 by 2160, format 2 reads 2560 by 4320 with
// 22,118,400 bytes per plane. Format 3 reads 3840 by 3240: a first plane of 33,177,600 bytes, then
// one half as long.
SHD_READ_SIZE ShdReadSize(int nFormat, int nWidth, int nHeight, bool bHdPass)
{
    SHD_READ_SIZE s;
    if (bHdPass) {
        s.nWidth = 1920;
        s.nHeight = 1080;
        s.nBytes = size_t(1920) * 1080 * 4;
    } else if (nFormat == 2) {
        s.nWidth = ((nWidth + 47) / 48) * 32;
        s.nHeight = 2 * nHeight;
        s.nBytes = size_t(s.nWidth) * nHeight * 4;
    } else if (nFormat == 3) {
        s.nWidth = nWidth;
        s.nHeight = (nHeight / 2) * 3;
        s.nBytes = size_t(nWidth) * nHeight * 4;
    } else {
        s.nWidth = nWidth;
        s.nHeight = nHeight;
        s.nBytes = size_t(nWidth) * nHeight * 4;
    }
    return s;
}

// Each call moves the time on by 30 and returns the position within the current period. With a
// sweep of 600 and a pause of 400, time 1150 is 150 into the second period: 0.25, or 0.75 for
// directions 1 and 3. During the pause the value leaves the range 0 to 1, for example 1.5 at time
// 1900.
float AdvanceLightSweep(SHD_LIGHT_SWEEP& s)
{
    s.fTime += 30.0f;
    int nPeriod = s.nSweepMs + s.nPauseMs;
    // Keeps the division and remainder below from dividing by zero when both times are zero.
    if (nPeriod <= 0) nPeriod = 1;
    const int t = std::max(0, int(s.fTime));
    const int n = t / nPeriod;
    // nRepeat 0 sweeps without end; with nRepeat 1 the result stays 0 from the second period on.
    if (s.nRepeat != 0 && n >= s.nRepeat) return 0.0f;
    float fPoint = float(t % nPeriod) / float(std::max(1, s.nSweepMs));
    if (s.nDirection == 1 || s.nDirection == 3) fPoint = 1.0f - fPoint;
    return fPoint;
}

void CRender_SHD::SetFrameObserverForTest(FRAME_OBSERVER fn)
{
    std::lock_guard lock(s_csObserver);
    s_observer = std::move(fn);
}

// A null link is accepted: frames are still converted and shown to the observer, but HandOver
// sends them nowhere.
CRender_SHD::CRender_SHD(CTR57Simple* pLink, bool bHd) : m_pLink(pLink)
{
    if (bHd) m_nWidth = 1920, m_nHeight = 1080;
    if (!pLink) OutputDebugStringA("CTR57Simple(void)\n");
}

CRender_SHD::~CRender_SHD()
{
    // Only the thread is ended here. The GL objects are left to Destroy, which needs their context
    // current.
    StopOutputThread();
}

// Needs a current GL context. The planar formats get a picture of double height because conversion
// draws into the same picture the scene was drawn in, and both planes must fit.
bool CRender_SHD::Create(int nSamples)
{
    auto& gl = Lm3dGl();
    const int nPictureHeight = Planar(m_nFormat) ? m_nHeight * 2 : m_nHeight;
    auto* pPicture = new CR2FrameBuffer();
    // Buffer support is as essential as the picture itself: without it no frame could be read back
    // and mapped.
    if (!pPicture->Create(m_nWidth, nPictureHeight, nSamples) || !gl.glGenBuffers || !gl.glMapBuffer) {
        delete pPicture;
        if (Lm3dGl().glBindFramebufferEXT) Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return false;
    }
    m_pPicture = pPicture;
    if (gl.glBindFramebufferEXT) gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Sized for the largest read of the format. At 3840 by 2160 a planar buffer holds 66,355,200
    // bytes, while format 3 reads 49,766,400. A read beyond the buffer's end would fail in GL.
    const size_t nBytes = size_t(m_nWidth) * m_nHeight * (Planar(m_nFormat) ? 8 : 4);
    gl.glGenBuffers(7, m_aBuffers);
    // The unpack target only serves to allocate: a buffer object is not tied to a target, and
    // EndFrame binds the same ones for packing.
    for (unsigned n : m_aBuffers) {
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, n);
        gl.glBufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(nBytes), nullptr, GL_STREAM_DRAW);
    }
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    for (unsigned& n : m_a4kTextures) MakeTexture(n, m_nWidth, m_nHeight, GL_LINEAR, GL_DECAL);
    for (unsigned& n : m_aHdTextures) MakeTexture(n, 1920, 1080, GL_NEAREST, GL_MODULATE);
    const bool bRgb = m_nFormat == 0;
    // The format is the output's for its lifetime: the programs take it as
    // constants, not as their ycrcb uniforms.
    m_nConversion = BuildConversionProgramFor(bRgb ? 0 : 1, bRgb ? 1 : m_nFormat);
    if (m_nConversion) {
        UseProgram(m_nConversion);
        Uniform1i(m_nConversion, "cvk_flag", 1);
        Uniform1i(m_nConversion, "scaling_flag", bRgb ? 0 : 1);
        Uniform1i(m_nConversion, "hlg_flag", m_bHlg);
        Uniform1i(m_nConversion, "mat709to2020_flag", m_bBt2020);
        Uniform1f(m_nConversion, "scaling_gain", m_fGain);
        Uniform1i(m_nConversion, "interlace", 0);
        Uniform1f(m_nConversion, "width", float(m_nWidth));
        Uniform1f(m_nConversion, "height", float(m_nHeight));
        UseProgram(0);
    }
    // The HD program takes two pictures at once, bound by DrawTwo, and makes one frame of them;
    // hence interlace is 1 here and 0 above.
    m_nHdProgram = BuildConversionProgramFor(0, 0);
    if (m_nHdProgram) {
        UseProgram(m_nHdProgram);
        Uniform1i(m_nHdProgram, "cvk_flag", 1);
        for (const char* psz : {"scaling_flag", "hlg_flag", "mat709to2020_flag", "lighting_flag"})
            Uniform1i(m_nHdProgram, psz, 0);
        Uniform1f(m_nHdProgram, "scaling_gain", 0.0f);
        Uniform1i(m_nHdProgram, "interlace", 1);
        Uniform1f(m_nHdProgram, "width", 1920.0f);
        Uniform1f(m_nHdProgram, "height", 1080.0f);
        UseProgram(0);
    }
    // Clearing the fill marks keeps HandOver from sending places that have not been read into
    // since this start.
    std::fill(std::begin(m_aFilled), std::end(m_aFilled), 0);
    std::fill(std::begin(m_aMapped), std::end(m_aMapped), 0);
    m_nRing = 0;
    return true;
}

// Needs the context that Create ran in. Unmapping ends the life of the addresses given to the
// link, so it must be done with them by now. Names and pointers are zeroed, so a second call finds
// nothing to delete.
void CRender_SHD::Destroy()
{
    auto& gl = Lm3dGl();
    if (m_aBuffers[0] && gl.glDeleteBuffers) {
        for (int i = 0; i < kRing; ++i)
            if (m_aMapped[i]) {
                gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, m_aBuffers[i]);
                gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
                m_aMapped[i] = 0;
            }
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        gl.glDeleteBuffers(7, m_aBuffers);
    }
    std::fill(std::begin(m_aBuffers), std::end(m_aBuffers), 0u);
    for (unsigned& n : m_a4kTextures)
        if (n) glDeleteTextures(1, &n), n = 0;
    for (unsigned& n : m_aHdTextures)
        if (n) glDeleteTextures(1, &n), n = 0;
    if (gl.glDeleteProgram) {
        if (m_nConversion) gl.glDeleteProgram(m_nConversion);
        if (m_nHdProgram) gl.glDeleteProgram(m_nHdProgram);
    }
    m_nConversion = m_nHdProgram = 0;
    delete m_pPicture;
    m_pPicture = nullptr;
    if (gl.glBindFramebufferEXT) gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Holds the renderer back while the output lags, unless the state leaves 2 or a stop comes.
// Threaded, it waits while the unsent frames equal the queue depth, then takes the SHD lock, which
// EndFrame releases on the same thread: the two calls must be paired. Otherwise it waits while two
// or more frames are in flight.
void CRender_SHD::BeginFrame(int bHd)
{
    auto ends = [&] { return m_bStop.load() || m_nState.load() != 2; };
    if (m_bThreaded) {
        while (!ends() && m_nQueued.load() - m_nSent.load() == uint64_t(m_nQueueDepth)) std::this_thread::yield();
        m_csShd.lock();
    } else {
        while (!ends() && m_nInFlight.load() >= 2) std::this_thread::yield();
    }
    if (m_pPicture) m_pPicture->Bind();
    m_bHdMode = bHd;
}

// The drawn picture is copied to a texture, converted by a shader back into the same picture, and
// read into a ring buffer; an earlier ring place is then handed over and the output thread woken.
int CRender_SHD::EndFrame(int bCopy)
{
    auto& gl = Lm3dGl();
    // With a queue depth of 6 this waits once four frames are unsent. It is one wait for the
    // output thread's next round, not a loop; StopOutputThread signals the event as well, so a
    // stop does not leave the renderer here.
    if (!m_bThreaded && int64_t(m_nQueued.load() - m_nSent.load()) >= m_nQueueDepth - 2 && m_nState.load() == 2 &&
        !m_bStop.load()) {
        m_evSlotFree.Wait(INFINITE);
        m_evSlotFree.ResetEvent();
    }
    glFlush();
    // The parity of the pass count picks one of two textures, so the previous picture survives
    // beside the current one.
    const int a = int(m_n4kPasses & 1), b = int(m_nHdPasses & 1);
    if (!m_pPicture) {
        // BeginFrame took the lock even without a picture, so this early way out must release it.
        if (m_bThreaded) m_csShd.unlock();
        return 1;
    }
    // Conversion overwrites the picture, so the scene has to be saved first. A repeat pass must
    // not copy: the picture then holds converted words, and it works from the two saved 4K
    // textures instead.
    if (bCopy && !m_bRepeating) {
        m_pPicture->BindPictureForRead();
        const bool bHd = m_bHdMode != 0;
        glBindTexture(GL_TEXTURE_2D, bHd ? m_aHdTextures[b] : m_a4kTextures[a]);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, bHd ? 1920 : m_nWidth, bHd ? 1080 : m_nHeight);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_pPicture->Bind();
    }
    glFlush();
    // An HD frame needs two passes: the even one only stores its picture, the odd one converts
    // both. A 4K pass always goes on.
    const bool bGoOn = !m_bHdMode || b == 1;
    if (bGoOn) {
        glEnable(GL_BLEND);
        // One and zero replace the target outright. The alpha channel carries output data here and
        // must not act as a weight.
        glBlendFunc(GL_ONE, GL_ZERO);
        if (m_bHdMode) {
            glViewport(0, 0, 1920, 1080);
            UseProgram(m_nHdProgram);
            if (m_bRepeating) DrawTwo(m_a4kTextures[0], m_a4kTextures[1]);
            else DrawTwo(m_aHdTextures[0], m_aHdTextures[1]);
        } else {
            glViewport(0, 0, m_nWidth, Planar(m_nFormat) ? m_nHeight * 2 : m_nHeight);
            UseProgram(m_nConversion);
            SetHlgUniforms(m_nConversion);
            SetLightingUniforms(m_nConversion);
            Ortho();
            glEnable(GL_BLEND);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_LIGHTING);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, m_a4kTextures[a]);
            // Only the words read back are converted: the planar formats
            // read a part of their doubled picture.
            const SHD_READ_SIZE r = ShdReadSize(m_nFormat, m_nWidth, m_nHeight, false);
            glScissor(0, 0, r.nWidth, r.nHeight);
            glEnable(GL_SCISSOR_TEST);
            DrawQuad();
            glDisable(GL_SCISSOR_TEST);
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
        }
        UseProgram(0);
        glFinish();
        // Read-back into place p.
        const int p = m_nRing;
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, m_aBuffers[p]);
        // A place handed over earlier is still mapped, and GL refuses to read pixels into a mapped
        // buffer. The link may thus use an address only until the ring comes round to its place
        // again.
        if (m_aMapped[p]) {
            gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
            m_aMapped[p] = 0;
        }
        const SHD_READ_SIZE s = ShdReadSize(m_nFormat, m_nWidth, m_nHeight, m_bHdMode != 0);
        m_pPicture->BindPictureForRead();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // With a pack buffer bound, the null pointer means offset 0 in that buffer, not client
        // memory.
        glReadPixels(0, 0, s.nWidth, s.nHeight, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        m_pPicture->Bind();
        // Kind and size are kept per place, because the mode may have changed by the time the
        // place is handed over.
        m_aPlaceKind[p] = m_bHdMode;
        m_aPlaceBytes[p] = s.nBytes;
        m_aFilled[p] = 1;
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // Hand-over of the frame read four frames ago.
        HandOver((p + 8) % kRing);
        m_nRing = (p + 1) % kRing;
        if (m_bThreaded) m_csShd.unlock();
        // Raised only after HandOver, which takes its slot number from this count, and before the
        // event, so that the woken thread finds a frame to count. It rises even when HandOver had
        // nothing to send.
        m_nQueued.fetch_add(1);
        m_nInFlight.fetch_add(1);
        m_evWork.SetEvent();
    } else if (m_bThreaded) {
        m_csShd.unlock();
    }
    if (m_bHdMode) ++m_nHdPasses;
    else ++m_n4kPasses;
    glViewport(0, 0, m_nWidth, m_nHeight);
    // Each 4K pass is followed by a nested HD pass, with m_bRepeating stopping further nesting.
    // Counting both from zero, HD pass 0 converts nothing and HD pass 1 combines 4K textures 0 and
    // 1, so two 4K frames give one HD frame. The lock is already released here, so BeginFrame can
    // take it again.
    if (m_bRepeat.load() && !m_bRepeating) {
        m_bRepeating = 1;
        BeginFrame(1);
        EndFrame(1);
        glViewport(0, 0, m_nWidth, m_nHeight);
        m_bRepeating = 0;
    }
    return 1;
}

void CRender_SHD::HandOver(int q)
{
    auto& gl = Lm3dGl();
    // The clamp keeps the divisor above zero and the slot inside the array, whatever depth is set.
    const int k = int(m_nQueued.load() % uint64_t(std::clamp(m_nQueueDepth, 1, kMaxQueueDepth)));
    m_aKinds[k] = m_aPlaceKind[q];
    // A place never read into since the start holds no picture: nothing
    // leaves for it.
    if (!m_aFilled[q]) return;
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, m_aBuffers[q]);
    // Mapping waits until GL has finished writing the buffer. An earlier place is used so that
    // this wait is short or absent.
    auto* pData = static_cast<uint8_t*>(gl.glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    if (!pData) {
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        return;
    }
    m_aMapped[q] = 1;
    const bool bHd = m_aPlaceKind[q] != 0;
    const bool bPair = !bHd && Planar(m_nFormat);
    const int nChannel = bHd || bPair ? 2 : 0;
    const size_t nBytes = m_aPlaceBytes[q];
    {
        std::lock_guard lock(s_csObserver);
        if (s_observer) s_observer(nChannel, pData, bPair ? pData + nBytes : nullptr, nBytes, bHd ? 1 : 0);
    }
    // Through the link to its front: type 0 to output 0, HD frames (1) and
    // the plane pair (3) to output 2.
    const REN_BOARD_CALLS* pCalls = RenBoardCalls();
    if (m_pLink && pCalls && pCalls->pfnLinkOutput) {
        // The second plane starts right after the first, nBytes in. Only the array is local to
        // this call; the memory it points to stays mapped.
        void* aBuffers[2] = {pData, bPair ? pData + nBytes : nullptr};
        pCalls->pfnLinkOutput(m_pLink, bPair ? 3 : bHd ? 1 : 0, aBuffers);
    }
    // Unbinding does not unmap, so the address stays valid for the link. EndFrame unmaps the place
    // before reusing it, or Destroy does.
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void CRender_SHD::SetHlgUniforms(unsigned n)
{
    if (!n) return;
    // Written even when off, so that switching HLG off reaches the shader; the curve values matter
    // only when it is on.
    Uniform1i(n, "hlg_flag", m_bHlg);
    if (!m_bHlg) return;
    Uniform1f(n, "A", m_fA);
    Uniform1f(n, "B", m_fB);
    Uniform1f(n, "C", m_fC);
    Uniform1f(n, "R", m_fR);
    Uniform1f(n, "scaling_gain", m_fGain);
}

void CRender_SHD::SetLightingUniforms(unsigned n)
{
    if (!n) return;
    SHD_LIGHT_SWEEP& s = m_light;
    Uniform1i(n, "lighting_flag", s.bOn);
    if (!s.bOn) return;
    // The sweep moves one step per 4K conversion and stands still while the light is off.
    const float fPoint = AdvanceLightSweep(s);
    Uniform1f(n, "point", fPoint);
    Uniform1i(n, "x_or_y", s.nXorY);
    Uniform1i(n, "light_kind", s.nKind);
    Uniform1f(n, "light_center_size", s.fCenterSize);
    Uniform1f(n, "light_rim_size", s.fRimSize);
    Lm3dGl().glUniform4f(Lm3dGl().glGetUniformLocation(n, "light_color"), s.afColour[0], s.afColour[1],
                         s.afColour[2], s.afColour[3]);
    const float fAspect = float(m_nWidth) / float(std::max(1, m_nHeight));
    // Corrects the tilt for the picture's shape. At 3840 by 2160 a tilt of 0.9 becomes 1.6 with
    // nXorY set and about 0.51 without.
    Uniform1f(n, "tilt", s.nXorY ? s.fTilt * fAspect : s.fTilt / fAspect);
    Uniform1f(n, "height_st", s.fHeightSt);
    Uniform1f(n, "height_ed", s.fHeightEd);
}

// ---- the output thread ----

void CRender_SHD::StartOutputThread()
{
    // A second start while the thread exists does nothing.
    if (m_thread.joinable()) return;
    m_bStop = false;
    m_thread = KwStartThread("Lm3dShdOut", THREAD_PRIORITY_HIGHEST, [this] {
        m_evStarted.SetEvent();
        // The loop waits for the go signal but starts without it after three seconds.
        m_evGo.Wait(3000);
        m_evGo.ResetEvent();
        OutputLoop();
    });
    // Returns only once the thread is really running.
    m_evStarted.Wait(INFINITE);
}

// The idle event is reset before the state changes, so that an old signal cannot pass for the new
// one. The stop flag must be set before the work event, or the loop could wake, see no stop and
// sleep again. The slot event frees a renderer waiting in EndFrame.
void CRender_SHD::StopOutputThread()
{
    if (!m_thread.joinable()) return;
    m_evIdle.ResetEvent();
    SetState(0);
    m_evIdle.Wait(2000);
    m_bStop = true;
    m_evWork.SetEvent();
    m_evSlotFree.SetEvent();
    m_thread.join();
}

void CRender_SHD::OutputLoop()
{
    // The thread runs at the highest priority: it waits for a queued frame,
    // a change of state or the stop, never spins, or an idle output would
    // hold a processor and starve the render thread of the one it needs.
    // The work event keeps a signal given while the thread was busy.
    while (!m_bStop.load()) {
        const int nState = m_nState.load();
        if (nState == 0) {
            m_evIdle.SetEvent();
        } else {
            // Nothing to count: the loop sleeps without reporting a free slot, and looks at stop
            // and state again when woken.
            if (uint32_t(m_nQueued.load()) == uint32_t(m_nSent.load())) {
                m_evWork.Wait(INFINITE);
                continue;
            }
            if (nState == 2) {
                // Asks a renderer that calls Wait to let go of the SHD lock for a moment.
                m_bYield = true;
                if (m_bThreaded) {
                    // Taking and dropping the lock at once waits for a pass between BeginFrame and
                    // EndFrame to finish, without blocking the next one while the frame is
                    // counted.
                    m_csShd.lock();
                    m_csShd.unlock();
                }
                m_evCounted.ResetEvent();
                if (m_nSent.load() < m_nQueued.load()) m_nSent.fetch_add(1);
                m_evCounted.SetEvent();
            }
        }
        // Reached in other states too, so a renderer held back in BeginFrame or EndFrame is
        // released when output is idle.
        m_evSlotFree.SetEvent();
        m_nInFlight = 0;
        // A frame is counted in state 2 only; in the others the frames
        // wait for it.
        if (nState != 2) m_evWork.Wait(INFINITE);
    }
}

// In threaded mode the caller must hold the SHD lock, which is dropped and retaken here if the
// output thread asked for it. The context is released first and made current again afterwards; 0
// means that failed or that none was current. Without threading it waits up to 16 ms for a free
// slot.
int CRender_SHD::Wait()
{
    if (!m_bThreaded) return m_evSlotFree.Wait(16) == WAIT_OBJECT_0 ? 1 : 0;
    if (!m_bYield.load()) return 1;
    HGLRC hContext = KwGLGetCurrentContext();
    KwGLSurface* pSurface = KwGLGetCurrentSurface();
    if (!hContext) {
        m_bYield = false;
        return 0;
    }
    KwGLMakeCurrent(nullptr, nullptr);
    m_csShd.unlock();
    std::this_thread::yield();
    m_csShd.lock();
    const bool bMade = KwGLMakeCurrent(pSurface, hContext);
    m_bYield = false;
    return bMade ? 1 : 0;
}

// Takes the same lock that BeginFrame holds through a pass, so a caller must not already be inside
// one. Without threading no lock is taken, and 0 reports that no slot came free in time.
int CRender_SHD::Lock()
{
    if (m_bThreaded) {
        m_csShd.lock();
        return 1;
    }
    return m_evSlotFree.Wait(16) == WAIT_OBJECT_0 ? 1 : 0;
}

int CRender_SHD::Unlock()
{
    // The mutex must be released by the thread that took it in Lock.
    if (m_bThreaded) {
        m_csShd.unlock();
        return 1;
    }
    return m_evSlotFree.Wait(16) == WAIT_OBJECT_0 ? 1 : 0;
}

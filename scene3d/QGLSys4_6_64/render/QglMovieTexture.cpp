/*
 * Plays a movie into a GL texture with two threads sharing a pair of pixel buffers. The GL side
 * uploads the buffer named by m_nCurrent and then posts a frame number; the reader thread decodes
 * that frame, scales it into the other buffer and flips m_nCurrent. The mutex m_cs guards the
 * request, exit and uploading marks, not the pixels, which are kept apart by those marks and the
 * flip. Requests are not queued: when several arrive during one decode, the newest frame number is
 * the one decoded next. Closing joins the reader before the buffers go.
 */
#include "scene3d/QGLSys4_6_64/render/QglMovieTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "raster/MovieDecoder.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"

namespace {

// Doubles from 1 while the result still fits, up to 32768: 720 gives 512 and 480 gives 256.
// Anything below 2 gives 1.
int LargestPowerOfTwoNotAbove(int n)
{
    int nPower = 1;
    while (nPower < 32768 && nPower * 2 <= n) nPower *= 2;
    return nPower;
}

std::string Local(const char* pszPath) { return kw::LocalPath(CString(kw::Cp932ToUtf16(pszPath))); }

} // namespace

CqglMovieTexture::CqglMovieTexture(uint32_t nTexture) : m_nTexture(nTexture) {}

CqglMovieTexture::~CqglMovieTexture() { CloseMovieTexture(this); }

// Runs on the reader thread at its first request, so the decoder is opened, used and released on
// one thread. A failure leaves m_bStreamOpen false, and the next request tries again.
bool CqglMovieTexture::OpenMovieStream()
{
    if (m_bStreamOpen) return true;
    auto p = std::make_unique<CMovieDecoder>();
    // The buffers were sized from the probe in OpenMovieTexture, so a file that now reports
    // another frame size is refused rather than copied with wrong row lengths.
    if (!p->Open(Local(m_szPath).c_str()) || p->GetWidth() != m_nFrameWidth || p->GetHeight() != m_nFrameHeight)
        return false;
    m_pFrame.reset(new (std::nothrow) uint8_t[size_t(m_nFrameWidth) * size_t(m_nFrameHeight) * 4]);
    if (!m_pFrame) return false;
    m_pDecoder = std::move(p);
    m_nStreamStart = 0;
    m_nStreamLength = m_pDecoder->GetFrameCount();
    m_nRequestedFrame.store(m_nStreamStart, std::memory_order_release);
    m_bStreamOpen = true;
    return true;
}

// The decoded frame is top row first, as the texture's rows are meant to
// be: the bitmap the rule was written for came bottom-up and was turned,
// which is the identity here for the exact copy. Sampling keeps the rule's
// integer row choice counted from the bottom, so the first and last rows
// and columns of the frame are both on the texture.
void CqglMovieTexture::WriteFrame(const uint8_t* pFrame, uint8_t* pDst) const
{
    const size_t nRow = size_t(m_nTextureWidth) * 4;
    if (m_bExactSize) {
        std::memcpy(pDst, pFrame, nRow * size_t(m_nTextureHeight));
        return;
    }
    const int64_t fw = m_nFrameWidth, fh = m_nFrameHeight, tw = m_nTextureWidth, th = m_nTextureHeight;
    for (int64_t i = 0; i < th; ++i) {
        // With fh = 480 and th = 256, i = 0 takes the bottom row 479 into texture row 255, i = 128
        // gives 61312 / 255 = 240 and so source row 239, and i = 255 takes row 0 into row 0. A
        // height of 1 would divide by zero, hence the test.
        const int64_t nSourceUp = th > 1 ? i * (fh - 1) / (th - 1) : 0;
        const uint8_t* pSource = pFrame + size_t(fh - 1 - nSourceUp) * size_t(fw) * 4;
        uint32_t* pOut = reinterpret_cast<uint32_t*>(pDst + size_t(th - 1 - i) * nRow);
        for (int64_t j = 0; j < tw; ++j) {
            const int64_t nColumn = tw > 1 ? j * (fw - 1) / (tw - 1) : 0;
            std::memcpy(pOut + j, pSource + nColumn * 4, 4);
        }
    }
}

void CqglMovieTexture::MovieReaderThread()
{
    pthread_setname_np(pthread_self(), "qgl-movie");
    for (;;) {
        {
            std::unique_lock lock(m_cs);
            m_cvRequest.wait(lock, [this] { return m_bRequest || m_bExit; });
            if (m_bExit) break;
            // Cleared before decoding, so a request that arrives during the decode sets it again
            // and gets a pass of its own.
            m_bRequest = false;
        }
        try {
            // Each continue goes back to waiting and leaves m_nCurrent alone, so the last good
            // picture stays on show.
            if (!m_bReady.load(std::memory_order_acquire) || !OpenMovieStream()) continue;
            if (!m_pDecoder->DecodeFrame(m_nRequestedFrame.load(std::memory_order_acquire), m_pFrame.get())) continue;
            // The buffer off show may still be under an upload that began
            // before the last flip: wait for it rather than write under GL.
            std::unique_lock lock(m_cs);
            const int nTarget = 1 - m_nCurrent.load(std::memory_order_acquire);
            m_bWaitingForUploadForTest = m_nUploading == nTarget;
            m_cvUploaded.wait(lock, [&] { return m_nUploading != nTarget || m_bExit; });
            m_bWaitingForUploadForTest = false;
            if (m_bExit) break;
            // The lock can go before the slow copy: uploads take the buffer m_nCurrent names, and
            // that is the other one until the store below. This thread alone changes m_nCurrent.
            lock.unlock();
            WriteFrame(m_pFrame.get(), m_buffers[nTarget]);
            // Flipped after the last pixel is written; the release store pairs with the acquire
            // load in UpdateMovieTexture, so an upload sees the whole frame.
            m_nCurrent.store(nTarget, std::memory_order_release);
            ++m_nDecodedForTest;
        } catch (const std::exception& e) {
            // An exception leaving a thread function ends the process, so it is reported here and
            // the reader waits for the next request.
            std::fprintf(stderr, "CqglMovieTexture: frame of %s failed: %s\n", m_szPath, e.what());
        }
    }
    m_pDecoder.reset();
    m_bStreamOpen = false;
}

// Needs the GL context of the texture current. The probe decoder serves just to learn the frame
// size. A movie that is already open must be closed first, since assigning over a joinable
// std::thread terminates the program.
int OpenMovieTexture(CqglMovieTexture* pMovie, const char* pszPath)
{
    // At most 255 bytes pass, which leaves room for the end mark, so the copy into m_szPath below
    // cannot cut the path.
    if (!pMovie || !pszPath || std::strlen(pszPath) >= sizeof pMovie->m_szPath) return -1;
    CMovieDecoder probe;
    if (!probe.Open(Local(pszPath).c_str())) return -1;
    const int fw = probe.GetWidth(), fh = probe.GetHeight();
    // Below 2 x 2 no power of two fits the sampling rule: refused.
    if (fw < 2 || fh < 2) return -1;
    pMovie->m_nFrameWidth = fw;
    pMovie->m_nFrameHeight = fh;
    if (QglHasNonPowerOfTwo()) {
        pMovie->m_nTextureWidth = fw;
        pMovie->m_nTextureHeight = fh;
    } else {
        pMovie->m_nTextureWidth = LargestPowerOfTwoNotAbove(fw);
        pMovie->m_nTextureHeight = LargestPowerOfTwoNotAbove(fh);
    }
    pMovie->m_bExactSize = pMovie->m_nTextureWidth == fw && pMovie->m_nTextureHeight == fh;
    const size_t nBuffer = size_t(pMovie->m_nTextureWidth) * size_t(pMovie->m_nTextureHeight) * 4;
    // The trailing parentheses zero both halves, so the texture starts as transparent black until
    // a decoded frame is uploaded.
    pMovie->m_pAllocation.reset(new (std::nothrow) uint8_t[nBuffer * 2]());
    if (!pMovie->m_pAllocation) return -1;
    pMovie->m_buffers[0] = pMovie->m_pAllocation.get();
    pMovie->m_buffers[1] = pMovie->m_pAllocation.get() + nBuffer;
    glBindTexture(GL_TEXTURE_2D, pMovie->m_nTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, pMovie->m_nTextureWidth, pMovie->m_nTextureHeight, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, pMovie->m_buffers[0]);
    std::snprintf(pMovie->m_szPath, sizeof pMovie->m_szPath, "%s", pszPath);
    {
        std::lock_guard lock(pMovie->m_cs);
        pMovie->m_bExit = false;
        pMovie->m_bRequest = false;
    }
    // Started after the path, sizes and buffers are set, because the reader uses them without a
    // lock.
    pMovie->m_thread = std::thread([pMovie] { pMovie->MovieReaderThread(); });
    pMovie->m_bReady.store(1, std::memory_order_release);
    // Uploads the still blank buffer and posts the request for frame 0 that gives the reader its
    // first work.
    UpdateMovieTexture(pMovie, 0);
    return 0;
}

void UpdateMovieTexture(CqglMovieTexture* pMovie, int nFrame)
{
    if (!pMovie || !pMovie->m_bReady.load(std::memory_order_acquire)) return;
    int nBuffer;
    {
        // Choosing the buffer and marking it happen under one lock, so the reader cannot pick the
        // same buffer as its target in between.
        std::lock_guard lock(pMovie->m_cs);
        nBuffer = pMovie->m_nCurrent.load(std::memory_order_acquire);
        pMovie->m_nUploading = nBuffer;
    }
    if (pMovie->m_fnDuringUploadForTest) pMovie->m_fnDuringUploadForTest();
    glBindTexture(GL_TEXTURE_2D, pMovie->m_nTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pMovie->m_nTextureWidth, pMovie->m_nTextureHeight,
                    pMovie->m_nPixelSize == 4 ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE, pMovie->m_buffers[nBuffer]);
    // Stored before the request flag is raised, so a reader woken by the flag finds this number or
    // a newer one.
    pMovie->m_nRequestedFrame.store(nFrame, std::memory_order_release);
    {
        std::lock_guard lock(pMovie->m_cs);
        pMovie->m_nUploading = -1;
        pMovie->m_bRequest = true;
    }
    pMovie->m_cvUploaded.notify_all();
    pMovie->m_cvRequest.notify_all();
}

void CqglMovieTexture::RequestForTest(int nFrame)
{
    m_nRequestedFrame.store(nFrame, std::memory_order_release);
    {
        std::lock_guard lock(m_cs);
        m_bRequest = true;
    }
    m_cvRequest.notify_all();
}

void CloseMovieTexture(CqglMovieTexture* pMovie)
{
    if (!pMovie) return;
    // Cleared first, so later calls of UpdateMovieTexture return at once instead of touching
    // buffers about to be freed.
    pMovie->m_bReady.store(0, std::memory_order_release);
    // The reader is stopped and joined before anything it uses is freed,
    // however long its frame takes.
    {
        std::lock_guard lock(pMovie->m_cs);
        pMovie->m_bExit = true;
    }
    pMovie->m_cvRequest.notify_all();
    // The reader may be asleep on either condition, for a request or for the end of an upload, so
    // both are woken.
    pMovie->m_cvUploaded.notify_all();
    // Not joinable when the movie was never opened or is already closed, which is what lets the
    // destructor call this again.
    if (pMovie->m_thread.joinable()) pMovie->m_thread.join();
    pMovie->m_buffers[0] = pMovie->m_buffers[1] = nullptr;
    pMovie->m_pAllocation.reset();
    pMovie->m_pFrame.reset();
}

/*
 * Runs the GL platform layer for real: contexts, pbuffers, window surfaces and presenters are
 * made, drawn into with plain GL calls and judged by the bytes that come back. The common path is
 * ClearTo or a drawn shape, then a read or a swap, then AllPixels or RowsAre on BGRA data, so a
 * colour goes in as r, g, b, a and is checked as b, g, r, a. The current context belongs to the
 * calling thread, so KwGLMakeCurrent or a test context has to come before the GL calls of that
 * thread. Tests with threads share locals by reference and join before those locals end.
 */
#include "platform/gl/KwPlatformGL.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/gl/KwGLTestContext.h"

namespace {

// F appears only as the return type, so it cannot be deduced and the caller names it. The cast
// checks nothing, so the PFN type has to fit the name asked for.
template <class F> F Proc(const char* pszName)
{
    return reinterpret_cast<F>(KwGLGetProcAddress(pszName));
}

// Every pixel of a BGRA picture equals b, g, r, a.
::testing::AssertionResult AllPixels(const std::vector<uint8_t>& bgra, uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    // Writing i + 3 < size() instead of subtracting from size() keeps an empty vector from
    // wrapping round. An empty picture therefore passes, and bytes short of a whole pixel are
    // ignored; where the size matters it has to be checked first.
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
        if (bgra[i] != b || bgra[i + 1] != g || bgra[i + 2] != r || bgra[i + 3] != a)
            return ::testing::AssertionFailure() << "pixel " << i / 4 << " is " << int(bgra[i]) << "," << int(bgra[i + 1])
                                                 << "," << int(bgra[i + 2]) << "," << int(bgra[i + 3]);
    return ::testing::AssertionSuccess();
}

// Takes channels as 0 to 255. Dividing by 255 gives the very fraction an 8-bit channel stores, so
// 10 reads back as 10. The scissor box limits a clear, which is how single rows are painted below.
void ClearTo(int r, int g, int b, int a)
{
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace

TEST(KwPlatformGL, PbufferClearReadsBackExactly)
{
    ASSERT_TRUE(KwGLIsAvailable());
    CKwGLTestContext gl(64, 48);
    ASSERT_TRUE(gl.IsValid());
    EXPECT_EQ(KwGLGetCurrentSurface(), gl.Surface());
    ClearTo(10, 20, 30, 40);
    const std::vector<uint8_t> picture = gl.ReadBGRA();
    // Comes before AllPixels, which would accept an empty picture.
    ASSERT_EQ(picture.size(), 64u * 48u * 4u);
    // Four different channel values make any swap of two channels show.
    EXPECT_TRUE(AllPixels(picture, 30, 20, 10, 40));
    int w = 0, h = 0;
    EXPECT_TRUE(KwGLGetSurfaceSize(gl.Surface(), &w, &h));
    // One number checks both sides: 64 * 1000 + 48.
    EXPECT_EQ(w * 1000 + h, 64048);
    // The compatibility profile, 4.5 on llvmpipe.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("Compatibility"),
              std::string::npos);
}

TEST(KwPlatformGL, TextureOfOneContextDrawsInAnother)
{
    CKwGLTestContext first(4, 4);
    ASSERT_TRUE(first.IsValid());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Four opaque red texels in BGRA order. A row is 8 bytes, which suits the default unpack
    // alignment of 4.
    const uint8_t red[4 * 4] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, red);
    // The default minifying filter wants mipmaps. With level 0 alone the texture would be
    // incomplete and the quad would not show its red.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Another context is sure to see a shared object's new contents only once the commands that
    // wrote them are complete and the object is bound there again.
    glFinish();

    // A second context, made without naming a partner, is in the same
    // share group; so is one shared with the first explicitly.
    for (bool bPartner : {false, true}) {
        SCOPED_TRACE(bPartner ? "shared with the first" : "share group only");
        KwGLSurface* pSurface = KwGLCreatePbuffer(8, 8, 1, 0);
        HGLRC hSecond = KwGLCreateContext(pSurface, bPartner ? first.Context() : nullptr);
        ASSERT_NE(hSecond, nullptr);
        // In both rounds the two contexts already share, and asking again is expected to succeed.
        EXPECT_TRUE(wglShareLists(first.Context(), hSecond));
        ASSERT_TRUE(KwGLMakeCurrent(pSurface, hSecond));
        glViewport(0, 0, 8, 8);
        // The background is transparent black and an untextured quad would be white, so neither
        // can be taken for the red of the texture.
        ClearTo(0, 0, 0, 0);
        EXPECT_TRUE(glIsTexture(texture));
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The new context's matrices are still identity, so -1 to 1 covers the whole viewport, and
        // the default white colour leaves the texels unchanged.
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(-1, -1);
        glTexCoord2f(1, 0), glVertex2f(1, -1);
        glTexCoord2f(1, 1), glVertex2f(1, 1);
        glTexCoord2f(0, 1), glVertex2f(-1, 1);
        glEnd();
        std::vector<uint8_t> pixels(8 * 8 * 4);
        glReadPixels(0, 0, 8, 8, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_TRUE(AllPixels(pixels, 0, 0, 255, 255));
        // The first context is made current again so that the second and its surface are free to
        // go, and so that glDeleteTextures after the loop has a context of the share group.
        ASSERT_TRUE(KwGLMakeCurrent(first.Surface(), first.Context()));
        EXPECT_TRUE(KwGLDeleteContext(hSecond));
        EXPECT_TRUE(KwGLDestroySurface(pSurface));
    }
    glDeleteTextures(1, &texture);
}

TEST(KwPlatformGL, WindowSurfaceHandsItsPictureToThePresenterTopRowFirst)
{
    HWND hWnd = KwCreateMessageTarget(u"KwGLTestWindow", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(hWnd, nullptr);
    std::vector<uint8_t> received;
    int nCalls = 0, nWidth = 0, nHeight = 0;
    // The pixels are copied within the call, 6 * 4 * 4 = 96 bytes here. The lambda holds locals by
    // reference, so it has to be replaced before the test ends, which the empty presenter further
    // down does.
    KwGLSetPresenter(hWnd, 6, 4, [&](const uint8_t* p, int w, int h) {
        ++nCalls;
        nWidth = w, nHeight = h;
        received.assign(p, p + static_cast<size_t>(w) * h * 4);
    });
    KwGLSurface* pSurface = KwGLGetWindowSurface(hWnd);
    ASSERT_NE(pSurface, nullptr);
    // As long as the size stays the same, the window keeps the same surface.
    EXPECT_EQ(KwGLGetWindowSurface(hWnd), pSurface);
    HGLRC hContext = KwGLCreateContext(pSurface);
    ASSERT_TRUE(KwGLMakeCurrent(pSurface, hContext));
    EXPECT_TRUE(KwGLSwapInterval(1));
    EXPECT_EQ(KwGLGetSwapInterval(), 1);
    // The top row green, the rest blue; a framebuffer object bound for
    // reading does not change what is presented.
    glViewport(0, 0, 6, 4);
    ClearTo(0, 0, 255, 255);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so row 3 of 4 is the top one.
    glScissor(0, 3, 6, 1);
    ClearTo(0, 255, 0, 255);
    glDisable(GL_SCISSOR_TEST);
    auto pfnGen = Proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    auto pfnBind = Proc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    GLuint fbo = 0;
    pfnGen(1, &fbo);
    // This framebuffer object has no attachments, so a swap that read from whatever is bound would
    // find no picture. The swap also has to leave the binding in place.
    pfnBind(GL_READ_FRAMEBUFFER, fbo);
    ASSERT_TRUE(KwGLSwapBuffers(pSurface));
    GLint nBound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &nBound);
    EXPECT_EQ(nBound, static_cast<GLint>(fbo));
    pfnBind(GL_READ_FRAMEBUFFER, 0);
    ASSERT_EQ(nCalls, 1);
    // 6 * 10 + 4 checks both sides at once.
    ASSERT_EQ(nWidth * 10 + nHeight, 64);
    // The first 24 bytes are one row of 6 pixels, here the top one; the other 72 are the three
    // blue rows.
    const std::vector<uint8_t> top(received.begin(), received.begin() + 24);
    const std::vector<uint8_t> rest(received.begin() + 24, received.end());
    EXPECT_TRUE(AllPixels(top, 0, 255, 0, 255));
    EXPECT_TRUE(AllPixels(rest, 255, 0, 0, 255));

    // Swapping a surface the thread has not current does nothing.
    KwGLSurface* pOther = KwGLCreatePbuffer(2, 2, 0, 0);
    EXPECT_FALSE(KwGLSwapBuffers(pOther));
    // A new size gives a new surface; without a presenter nobody sees it.
    KwGLSetPresenter(hWnd, 3, 3, {});
    KwGLSurface* pResized = KwGLGetWindowSurface(hWnd);
    ASSERT_NE(pResized, pSurface);
    ASSERT_TRUE(KwGLMakeCurrent(pResized, hContext));
    EXPECT_TRUE(KwGLSwapBuffers(pResized));
    // The count is still 1: the swap succeeded without calling the replaced presenter.
    EXPECT_EQ(nCalls, 1);
    KwGLMakeCurrent(nullptr, nullptr);
    KwGLDeleteContext(hContext);
    KwGLDestroySurface(pOther);
    KwGLDestroySurface(pResized);
    DestroyWindow(hWnd);
}

#ifndef GL_PACK_INVERT_MESA
// Only passed to GL when the driver lists the extension; elsewhere it would raise GL_INVALID_ENUM.
#define GL_PACK_INVERT_MESA 0x8758
#endif

// Rows told apart by their colour: picture row y (top first) has green
// 10 * (y % 25) + nShift and red 255 - y % 200. One scissored clear a row.
void ClearRows(int nWidth, int nHeight, int nShift)
{
    glViewport(0, 0, nWidth, nHeight);
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < nHeight; ++y) {
        // Turns a row counted from the top into GL's count from the bottom: with a height of 4,
        // row 0 is scissored at y = 3.
        glScissor(0, nHeight - 1 - y, nWidth, 1);
        // Row 27 with a shift of 5 gets red 255 - 27 = 228 and green 10 * 2 + 5 = 25. Green ends
        // in 0 or 5 according to the shift, so two pictures are told apart in every row, and its
        // largest value, 245, still fits a byte.
        ClearTo(255 - y % 200, 10 * (y % 25) + nShift, 7, 255);
    }
    glDisable(GL_SCISSOR_TEST);
}

::testing::AssertionResult RowsAre(const std::vector<uint8_t>& bgra, int nWidth, int nHeight, int nShift)
{
    // The slices below index by width and height, so the size has to be right before they are cut.
    if (bgra.size() != size_t(nWidth) * nHeight * 4) return ::testing::AssertionFailure() << "size " << bgra.size();
    for (int y = 0; y < nHeight; ++y) {
        const std::vector<uint8_t> row(bgra.begin() + y * nWidth * 4, bgra.begin() + (y + 1) * nWidth * 4);
        if (auto r = AllPixels(row, 7, uint8_t(10 * (y % 25) + nShift), uint8_t(255 - y % 200), 255); !r)
            return r << " in row " << y;
    }
    return ::testing::AssertionSuccess();
}

// Each swap presents its own picture top row first, whatever the caller
// left set for packing pixels (kept as it was), at any width, also on a
// driver without GL_MESA_pack_invert (the same test run again with the
// extension taken away, see CMakeLists.txt).
TEST(KwPlatformGL, EverySwapPresentsItsPictureTopRowFirstWhateverThePackState)
{
    const struct {
        const char* what;
        int nWidth, nHeight;
        bool bPackState;        // alignment 1, row length, skips, and inverted rows where offered
    } cases[] = {
        {"6 x 4, the default pack state", 6, 4, false},
        {"3 x 5: rows of 12 bytes, a pack state of the caller's", 3, 5, true},
        {"1 x 1", 1, 1, true},
        {"1920 x 1080", 1920, 1080, false},
    };
    HWND hWnd = KwCreateMessageTarget(u"KwGLTestWindow", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(hWnd, nullptr);
    // One context serves all the cases, so pack state set in one would carry over to the next if
    // it were not put back.
    HGLRC hContext = KwGLCreateContext(nullptr);
    ASSERT_NE(hContext, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> received;
        // received lives for one round only while the presenter stays registered longer. No swap
        // happens between the end of a round and the next KwGLSetPresenter, so the reference is
        // not used after its vector is gone.
        KwGLSetPresenter(hWnd, c.nWidth, c.nHeight, [&](const uint8_t* p, int w, int h) {
            received.emplace_back(p, p + size_t(w) * h * 4);
        });
        KwGLSurface* pSurface = KwGLGetWindowSurface(hWnd);
        ASSERT_TRUE(KwGLMakeCurrent(pSurface, hContext));
        const char* pszExt = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // The spaces on both sides let only the whole name match, not part of a longer one. A null
        // extension string counts as not offered.
        const bool bInvert =
            pszExt && (" " + std::string(pszExt) + " ").find(" GL_MESA_pack_invert ") != std::string::npos;
        // A plain read under the caller's values would go astray: with row length 9, one skipped
        // row and two skipped pixels the first pixel lands (1 * 9 + 2) * 4 = 44 bytes into the
        // buffer.
        const GLint set[] = {c.bPackState ? 1 : 4, c.bPackState ? 9 : 0, c.bPackState ? 1 : 0, c.bPackState ? 2 : 0,
                             c.bPackState && bInvert ? 1 : 0};
        const GLenum names[] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS,
                                GL_PACK_INVERT_MESA};
        for (int i = 0; i < (bInvert ? 5 : 4); ++i) glPixelStorei(names[i], set[i]);
        // Two different pictures on one surface show whether a swap hands over its own picture or
        // the one before.
        for (int nShift : {0, 5}) {
            ClearRows(c.nWidth, c.nHeight, nShift);
            ASSERT_TRUE(KwGLSwapBuffers(pSurface));
        }
        ASSERT_EQ(received.size(), 2u);
        EXPECT_TRUE(RowsAre(received[0], c.nWidth, c.nHeight, 0));
        EXPECT_TRUE(RowsAre(received[1], c.nWidth, c.nHeight, 5));
        for (int i = 0; i < (bInvert ? 5 : 4); ++i) {
            // None of the values set is -1, so a query that writes nothing is noticed.
            GLint n = -1;
            glGetIntegerv(names[i], &n);
            EXPECT_EQ(n, set[i]) << "pack parameter " << i;
        }
        // Back to GL's defaults, alignment 4 and 0 for the others.
        for (int i = 0; i < (bInvert ? 5 : 4); ++i) glPixelStorei(names[i], i == 0 ? 4 : 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        KwGLMakeCurrent(nullptr, nullptr);
    }
    // The last presenter refers to a vector of the finished loop, so it is taken away here.
    KwGLSetPresenter(hWnd, 1, 1, {});
    KwGLDeleteContext(hContext);
    DestroyWindow(hWnd);
}

// Three threads take part: the drawer is held inside the presenter, the remover takes that
// presenter away, and the test's own thread watches that the removal does not return before the
// call has ended.
TEST(KwPlatformGL, RemovingAPresenterWaitsForItsLastCall)
{
    HWND hWnd = KwCreateMessageTarget(u"KwGLTestWindow", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    std::mutex cs;
    std::condition_variable cv;
    bool bEntered = false, bRelease = false, bRemoved = false;
    std::atomic<bool> bFinished {false};
    KwGLSetPresenter(hWnd, 2, 2, [&](const uint8_t*, int, int) {
        std::unique_lock lock(cs);
        bEntered = true;
        cv.notify_all();
        // Waiting gives up the mutex, so the other threads can read and set the flags while the
        // presenter is still running.
        cv.wait(lock, [&] { return bRelease; });
        bFinished = true;
    });
    std::thread drawer([&] {
        KwGLSurface* p = KwGLGetWindowSurface(hWnd);
        HGLRC h = KwGLCreateContext(p);
        KwGLMakeCurrent(p, h);
        KwGLSwapBuffers(p);
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(h);
    });
    {
        std::unique_lock lock(cs);
        // The removal may start only once the presenter has been entered; before that there would
        // be no call for it to wait for.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return bEntered; }));
    }
    bool bFinishedAtReturn = false;
    std::thread remover([&] {
        KwGLSetPresenter(hWnd, 2, 2, {});
        // Sampled before the lock is taken. Waiting for the lock first could give the presenter
        // time to finish and hide a removal that returned too early.
        bFinishedAtReturn = bFinished;
        std::lock_guard lock(cs);
        bRemoved = true;
        cv.notify_all();
    });
    {
        // The removal cannot finish while the presenter runs.
        std::unique_lock lock(cs);
        // wait_for returns the predicate's value, so false means still not removed after 100 ms. A
        // slow machine cannot make this fail by itself.
        EXPECT_FALSE(cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return bRemoved; }));
        bRelease = true;
        cv.notify_all();
    }
    remover.join();
    drawer.join();
    EXPECT_TRUE(bFinishedAtReturn);
    DestroyWindow(hWnd);
}

TEST(KwPlatformGL, DisplayListsAndSelectionPicking)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(0, 1);
    glEnd();
    glEndList();
    GLuint hits[16] = {};
    // Shrinks the projection to a box 0.02 wide round the point and replays the list in selection
    // mode. The buffer has to be set before entering that mode and the names after it, since name
    // calls are ignored outside it. Leaving the mode returns the number of hit records.
    const auto pick = [&](float x, float y) {
        glSelectBuffer(16, hits);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(7);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(x - 0.01, x + 0.01, y - 0.01, y + 0.01, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(list);
        return glRenderMode(GL_RENDER);
    };
    ASSERT_EQ(pick(0.0f, 0.0f), 1);
    EXPECT_EQ(hits[0], 1u);                         // one name on the stack
    // A record holds the name count, the least and greatest depth, then the names, so the pushed 7
    // is at index 3.
    EXPECT_EQ(hits[3], 7u);
    // At y = 0.9 the triangle's right edge is at x = 0.05.
    EXPECT_EQ(pick(0.9f, 0.9f), 0);                 // outside the triangle
    glDeleteLists(list, 1);
}

TEST(KwPlatformGL, SurfacelessContextDrawsIntoAFramebufferObject)
{
    HGLRC hContext = KwGLCreateContext(nullptr);
    ASSERT_NE(hContext, nullptr);
    ASSERT_TRUE(KwGLMakeCurrent(nullptr, hContext));
    EXPECT_EQ(KwGLGetCurrentSurface(), nullptr);
    auto pfnGen = Proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    auto pfnBind = Proc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    auto pfnTex = Proc<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
    auto pfnStatus = Proc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    auto pfnDelete = Proc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    // Checked before the first call, because calling through a null pointer would end the whole
    // run.
    ASSERT_TRUE(pfnGen && pfnBind && pfnTex && pfnStatus && pfnDelete);
    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null data reserves 5 x 3 texels without defined contents; the clear fills them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 5, 3, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    pfnGen(1, &fbo);
    // Binds for drawing and reading alike, so glReadPixels reads what the clear wrote.
    pfnBind(GL_FRAMEBUFFER, fbo);
    pfnTex(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(pfnStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 5, 3);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels(5 * 3 * 4);
    glReadPixels(0, 0, 5, 3, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_TRUE(AllPixels(pixels, 0, 0, 255, 255));
    pfnBind(GL_FRAMEBUFFER, 0);
    pfnDelete(1, &fbo);
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(KwGLMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(KwGLGetCurrentContext(), nullptr);
    EXPECT_TRUE(KwGLDeleteContext(hContext));
}

// A context made and used on a thread other than the one that first opened
// the display is a desktop GL context of the share group like any other
// (the bound API is each thread's own).
TEST(KwPlatformGL, AContextMadeOnAnotherThreadIsDesktopGLInTheShareGroup)
{
    CKwGLTestContext first(4, 4);
    ASSERT_TRUE(first.IsValid());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glFinish();
    std::string version;
    bool bShared = false;
    std::thread([&] {
        CKwGLTestContext second(4, 4);
        // Leaves version empty and bShared false, which the checks after the join report.
        if (!second.IsValid()) return;
        if (const GLubyte* p = glGetString(GL_VERSION)) version = reinterpret_cast<const char*>(p);
        bShared = glIsTexture(texture);
    }).join();
    EXPECT_NE(version, "");
    EXPECT_EQ(version.find("OpenGL ES"), std::string::npos) << version;
    EXPECT_TRUE(bShared);
    glDeleteTextures(1, &texture);
}

TEST(KwPlatformGL, ContextsAreCurrentOnOneThreadAtATime)
{
    HGLRC hContext = KwGLCreateContext(nullptr);
    ASSERT_TRUE(KwGLMakeCurrent(nullptr, hContext));
    // Both start as TRUE, so a FALSE can only come from the calls on the other thread.
    BOOL bOther = TRUE, bDeleteOther = TRUE;
    std::thread([&] {
        bOther = KwGLMakeCurrent(nullptr, hContext);
        bDeleteOther = KwGLDeleteContext(hContext);
    }).join();
    EXPECT_FALSE(bOther);
    EXPECT_FALSE(bDeleteOther);
    KwGLMakeCurrent(nullptr, nullptr);
    // A thread that ends lets go of its context.
    std::thread([&] { bOther = KwGLMakeCurrent(nullptr, hContext); }).join();
    EXPECT_TRUE(bOther);
    EXPECT_TRUE(KwGLMakeCurrent(nullptr, hContext));
    // Deleting the thread's own current context releases it first.
    EXPECT_TRUE(KwGLDeleteContext(hContext));
    EXPECT_EQ(KwGLGetCurrentContext(), nullptr);

    // A real address that is no object of the platform layer.
    int notOurs[4] = {};
    // The entries are evaluated in order while the array is built, with no context current after
    // the deletion above; the swap interval entry depends on that.
    const struct { const char* what; BOOL result; } refused[] = {
        {"a context already deleted", KwGLMakeCurrent(nullptr, hContext)},
        {"a handle not ours", KwGLMakeCurrent(nullptr, reinterpret_cast<HGLRC>(notOurs))},
        {"sharing with a handle not ours", wglShareLists(reinterpret_cast<HGLRC>(notOurs), nullptr)},
        {"a surface not ours", KwGLDestroySurface(reinterpret_cast<KwGLSurface*>(notOurs))},
        {"swap interval without a context", KwGLSwapInterval(1)},
        {"a pbuffer of no size", KwGLCreatePbuffer(0, 5, 1, 0) != nullptr},
    };
    for (const auto& c : refused) EXPECT_FALSE(c.result) << c.what;
    // Still without a current context: looking up a function has to work then too.
    EXPECT_NE(KwGLGetProcAddress("glGenFramebuffers"), nullptr);
}

TEST(KwPlatformGL, MultisampledPbuffer)
{
    CKwGLTestContext gl(8, 8, 4);
    ASSERT_TRUE(gl.IsValid());
    GLint nSamples = 0;
    glGetIntegerv(GL_SAMPLES, &nSamples);
    // Takes any count from 1 up rather than insisting on the 4 asked for.
    EXPECT_GE(nSamples, 1);
    ClearTo(1, 2, 3, 4);
    // A clear gives all samples of a pixel the same value, so resolving them changes nothing.
    EXPECT_TRUE(AllPixels(gl.ReadBGRA(), 3, 2, 1, 4));
}

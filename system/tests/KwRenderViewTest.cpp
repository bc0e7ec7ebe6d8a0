#include "system/output/ui/KwRenderView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <GL/gl.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/gl/KwPlatformGL.h"

#include "platform/qt/QtMessagePump.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"

namespace {

QRgb Centre(QWidget& w)
{
    const QImage img = w.grab().toImage();
    return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
}

// A window output drawing through the software renderer into a view, and
// its next picture handed to a second view.
TEST(KwRenderView, ShowsTheOutputAndTheNextPicture)
{
    CKwQtMessagePump pump;
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    CKwRenderView view, next;
    view.resize(480, 270);
    next.resize(480, 270);
    view.show();
    next.show();
    int nLevel = 0, nFlush = 0;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        ASSERT_EQ(out.Open(0x02, 0, nullptr, view.GetHandle(), nullptr, nullptr), 0);
        view.SetFrameSource(dynamic_cast<CKwSoftRender*>(out.Get3DRender()));
        out.SetNextPv(next.GetHandle());

        CKWFrameBuffer onair(1920, 1080, 0), preview(1920, 1080, 0);
        onair.ClearCol(0xFF2080C0);
        preview.ClearCol(0xFFC08020);
        ASSERT_EQ(out.InstantPut(0, &onair), 1);
        ASSERT_EQ(out.InstantPut(1, &preview), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(view) == 0x2080C0; }, 5000)) << std::hex << Centre(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(next) == 0xC08020; }, 5000)) << std::hex << Centre(next);
        view.SetFrameSource(nullptr);
        out.Close();
    }
    KwSetSoftOutputRenderer(nullptr);
    EXPECT_GT(view.GetPaintCount(), 0);
    EXPECT_EQ(view.GetForeignPaintCount(), 0);
    EXPECT_EQ(next.GetForeignPaintCount(), 0);
}

// A GL drawer on another thread (as a 3D preview's thread) swaps into the
// view's window surface: the view shows each picture, painting only on the
// GUI thread, and the surface follows the view's size.
TEST(KwRenderView, ShowsPicturesSwappedIntoItsGLSurface)
{
    if (!KwGLIsAvailable()) GTEST_SKIP() << "no GL";
    CKwQtMessagePump pump;
    CKwRenderView view;
    view.resize(320, 180);
    view.show();
    const auto swap = [&](float r, float g, float b, int* pnWidth, int* pnHeight) {
        std::thread drawer([&] {
            KwGLSurface* pSurface = KwGLGetWindowSurface(view.GetHandle());
            HGLRC hContext = KwGLCreateContext(pSurface);
            ASSERT_TRUE(KwGLMakeCurrent(pSurface, hContext));
            KwGLGetSurfaceSize(pSurface, pnWidth, pnHeight);
            glClearColor(r, g, b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            KwGLSwapBuffers(pSurface);
            KwGLDeleteContext(hContext);
        });
        drawer.join();
    };
    int w = 0, h = 0;
    swap(0.0f, 0.5f, 1.0f, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(view) == 0x0080FF; }, 5000)) << std::hex << Centre(view);
    view.resize(200, 100);
    QApplication::processEvents();
    swap(1.0f, 0.0f, 0.0f, &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(view) == 0xFF0000; }, 5000)) << std::hex << Centre(view);
    EXPECT_EQ(view.GetForeignPaintCount(), 0);
}

// Once the view is gone its handle has no presenter: a late swap reaches
// nobody instead of a deleted view.
TEST(KwRenderView, SwapAfterTheViewIsGoneReachesNobody)
{
    if (!KwGLIsAvailable()) GTEST_SKIP() << "no GL";
    CKwQtMessagePump pump;
    auto pView = std::make_unique<CKwRenderView>();
    pView->resize(64, 32);
    const HWND hWnd = pView->GetHandle();
    KwGLSurface* pSurface = KwGLGetWindowSurface(hWnd);
    HGLRC hContext = KwGLCreateContext(pSurface);
    ASSERT_TRUE(KwGLMakeCurrent(pSurface, hContext));
    pView.reset();
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(KwGLSwapBuffers(pSurface));
    KwGLDeleteContext(hContext);
}

} // namespace

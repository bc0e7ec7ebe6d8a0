#include "system/output/ui/KwRenderView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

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

} // namespace

#include "system/output/VacLineCtrl.h"

#include <gtest/gtest.h>

#include <QTest>

#include <thread>

#include "platform/qt/QtMessagePump.h"
#include "system/output/ui/KwRenderView.h"

namespace {

QRgb At(QWidget& w, double fx, double fy)
{
    const QImage img = w.grab().toImage();
    return img.pixel(int(img.width() * fx), int(img.height() * fy)) & 0xFFFFFF;
}

// The output thread hands the line's next picture over; the view paints
// it, stretched to its size, on the GUI thread only.
TEST(VacLineNextWindow, TheNextPictureIsPaintedStretchedOnTheGuiThread)
{
    CKwQtMessagePump pump;
    CKwRenderView view;
    view.resize(480, 270);
    view.show();
    ovrin::plumo::CVacLineCtrl line;
    line.m_nOutputWidth = 1920;
    line.m_nOutputHeight = 1080;
    line.m_hNextWnd = view.GetHandle();
    // The left half of the output in one colour.
    CKWFrameBuffer half(960, 1080, 0);
    half.ClearCol(0xFF2080C0);
    std::thread output([&] { EXPECT_EQ(line.OutputBufferNextLayer(1, &half), 0); });
    output.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return At(view, 0.25, 0.5) == 0x2080C0; }, 5000))
        << std::hex << At(view, 0.25, 0.5);
    // The right half is transparent, which shows black.
    EXPECT_EQ(At(view, 0.75, 0.5), 0u);
    EXPECT_GT(view.GetPaintCount(), 0);
    EXPECT_EQ(view.GetForeignPaintCount(), 0);
}

} // namespace

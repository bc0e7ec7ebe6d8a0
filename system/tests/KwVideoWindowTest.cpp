#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/qt/QtMessagePump.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"

namespace {

class CWindowVideo : public CKwVideo {
public:
    int64_t Put(CKWFrameBuffer* p) { return StartOutputEvent(OUTPUT_THREAD_INFO::eventInstantPut, p, 1); }
    int64_t Error() const { return m_OutputInfo.nError; }
};

QRgb Centre(QWidget& w)
{
    const QImage img = w.grab().toImage();
    return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
}

} // namespace

// An engine connected to a window output draws, on its output thread and
// through the software renderer, into the view it was given.
TEST(KwVideoWindow, ConnectDrawsIntoTheGivenViewAndDisconnectCloses)
{
    CKwQtMessagePump pump;
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    CKwRenderView view;
    view.resize(480, 270);
    view.show();
    {
        CWindowVideo video;
        ASSERT_EQ(video.Connect(CKwVideo::deviceWindow, 0x02, 0, nullptr, view.GetHandle(), nullptr, nullptr, nullptr,
                                nullptr),
                  0);
        auto* pWnd = dynamic_cast<CKwOutputInterfaceWnd*>(video.GetOutputInterface());
        ASSERT_NE(pWnd, nullptr);
        EXPECT_EQ(pWnd->IsFileOutputMode(), 0);
        view.SetFrameSource(dynamic_cast<CKwSoftRender*>(video.Get3DRender()));
        CKWFrameBuffer onair(1920, 1080, 0);
        onair.ClearCol(0xFF2080C0);
        ASSERT_EQ(video.Put(&onair), SUCCESS_KWVIDEO);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(view) == 0x2080C0; }, 5000)) << std::hex << Centre(view);
        view.SetFrameSource(nullptr);
        EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
        EXPECT_EQ(video.Get3DRender(), nullptr);
    }
    KwSetSoftOutputRenderer(nullptr);
}

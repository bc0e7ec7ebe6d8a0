// The motion selector as an operator meets it on a display of the test's
// own (MotionSelectShow): the preview shows the renderer's grey, a click
// on the second motion file puts the blue picture at the motion's start,
// play moves it across the preview until pause, and OK returns the file
// with the motion written into the scene image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionSelectOnDisplay : public CHostOnDisplayTest {};

bool IsPreviewGrey(QRgb c) { return std::abs(qRed(c) - 76) <= 3 && std::abs(qBlue(c) - 76) <= 3; }

// The blue of the show's picture.
bool IsBlue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 90; }

// The middle column of the blue picture in the preview's middle row, -1
// when the row shows none.
int BlueMiddle(const QImage& screen, const QRect& preview)
{
    int nFirst = -1, nLast = -1;
    for (int x = preview.left(); x <= preview.right(); ++x)
        if (IsBlue(screen.pixel(x, preview.center().y()))) {
            if (nFirst < 0) nFirst = x;
            nLast = x;
        }
    return nFirst < 0 ? -1 : (nFirst + nLast) / 2;
}

TEST_F(MotionSelectOnDisplay, AClickedMotionPlaysInThePreviewAndOkWritesItBack)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MSELECT_SHOW_PATH), {u"MotionSelectShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "second", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション選択"); })) << Shot("active");
    const QRect preview = dialog["preview"];
    // The renderer's background, a quarter in from the corner.
    ASSERT_TRUE(m_x.WaitFor([&] { return IsPreviewGrey(ScreenAt(preview.topLeft() + QPoint(preview.width() / 4, preview.height() / 4))); }, 30000))
        << Shot("preview");
    Shot("opened");

    const QRect second = dialog["second"];
    m_x.Click(second.left() + 20, second.center().y());
    // The motion's first frame: the picture left of the middle.
    ASSERT_TRUE(m_x.WaitFor([&] {
        const int x = BlueMiddle(m_x.Grab(), preview);
        return x >= 0 && x < preview.center().x();
    })) << Shot("loaded");
    Shot("loaded");
    const QRect play = dialog["play"];
    m_x.Click(play.center().x(), play.center().y());
    std::vector<int> middles;
    ASSERT_TRUE(m_x.WaitFor(
        [&] {
            const int x = BlueMiddle(m_x.Grab(), preview);
            if (x >= 0 && (middles.empty() || x != middles.back())) middles.push_back(x);
            if (middles.size() == 3) Shot("playing");
            return middles.size() >= 4;
        },
        30000))
        << Shot("playing");
    EXPECT_TRUE(std::is_sorted(middles.begin(), middles.end()));
    m_x.Click(play.center().x(), play.center().y());
    SettleShow();

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 3; })) << Shot("ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);   // IDOK
    EXPECT_EQ(r[1], 1);   // the second file
    EXPECT_EQ(r[2], 1);   // its keys on the image's group
}

// The blue picture's first and last column in the preview's middle row as
// fractions of the preview's width; {-1, -1} when the row shows none.
std::pair<double, double> BlueSpan(const QImage& screen, const QRect& preview)
{
    int nFirst = -1, nLast = -1;
    for (int x = preview.left(); x <= preview.right(); ++x)
        if (IsBlue(screen.pixel(x, preview.center().y()))) {
            if (nFirst < 0) nFirst = x;
            nLast = x;
        }
    if (nFirst < 0) return {-1.0, -1.0};
    return {double(nFirst - preview.left()) / preview.width(), double(nLast - preview.left()) / preview.width()};
}

// Enlarged (the list's top edge dragged down), the dialog's preview draws the whole picture at
// its new size: the still picture keeps its place and size relative to the
// preview (a picture drawn at the old size and stretched, or the new
// viewport on the old surface, would move and magnify it).
TEST_F(MotionSelectOnDisplay, TheEnlargedPreviewDrawsThePictureAtItsNewSize)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MSELECT_SHOW_PATH), {u"MotionSelectShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "second", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション選択"); })) << Shot("active");
    const QRect preview = dialog["preview"];
    const QRect second = dialog["second"];
    m_x.Click(second.left() + 20, second.center().y());
    std::pair<double, double> before;
    ASSERT_TRUE(m_x.WaitFor([&] {
        before = BlueSpan(m_x.Grab(), preview);
        return before.first >= 0 && before.second > before.first;
    })) << Shot("loaded");
    SettleShow();
    before = BlueSpan(m_x.Grab(), preview);

    // The list's top edge dragged down: the preview takes the room.
    ASSERT_TRUE(Reactivate("モーション選択"));
    const auto drag = [&](QPoint from, QPoint step) {
        m_x.Press(from.x(), from.y());
        for (int i = 1; i <= 4; ++i) {
            const QImage before = m_x.Grab();
            m_x.MoveTo(from.x() + step.x() * i, from.y() + step.y() * i);
            // The window manager's first motion of a drag starts the resize
            // and resizes nothing.
            if (m_x.SettleWindowManager() && SettleShow() && m_x.Grab() == before) continue;
        }
        m_x.Release();
        SettleShow();
    };
    QRect enlarged;
    for (int nTry = 0; nTry < 3 && enlarged.width() <= preview.width() + 50; ++nTry) {
        const QRect list = ReadHostRects(File("dialog.txt"))["list"];
        drag(QPoint(list.center().x(), list.top() - 2), QPoint(0, 60));
        CHostRects now;
        m_x.WaitFor([&] {
            now = ReadHostRects(File("dialog.txt"));
            return now.count("preview") && now["preview"].width() > preview.width() + 50;
        }, 5000);
        if (now.count("preview")) enlarged = now["preview"];
    }
    ASSERT_GT(enlarged.width(), preview.width() + 50) << Shot("not enlarged");
    std::pair<double, double> after;
    EXPECT_TRUE(m_x.WaitFor([&] {
        after = BlueSpan(m_x.Grab(), enlarged);
        return after.first >= 0 && std::abs(after.first - before.first) < 0.03 &&
               std::abs(after.second - before.second) < 0.03;
    }, 15000)) << "before " << before.first << "-" << before.second << ", after " << after.first << "-"
               << after.second << " " << Shot("enlarged");
    Shot("enlarged");
}

} // namespace

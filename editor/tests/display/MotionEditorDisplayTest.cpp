// The motion editor's small controls as an operator meets them on a
// display of the test's own (MotionEditorShow): keys typed into the decimal
// edit keep only a signed number, a click checks the image check box, a
// drag on the pad moves its marker to where the pointer let go, the sphere
// preview shows lit in the middle, and the OK text button closes the
// dialog. Its setting-cell rows take clicks on their key buttons and
// trackbar and a number typed into a key-frame row, and write keys; its
// design tree opens rows with their expand buttons and scrolls with the
// wheel.

#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorOnDisplay : public CHostOnDisplayTest {};

TEST_F(MotionEditorOnDisplay, CheckBoxEditPadAndSphereAnswerRealInput)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH), {u"MotionEditorShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "sphere", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーションエディタ部品"); })) << Shot("active");
    SettleShow();
    Shot("opened");

    const QRect sphere = dialog["sphere"];
    // The shaded sphere read from the server's words is what Xlib reads
    // of it pixel by pixel.
    EXPECT_TRUE(m_x.Grab(sphere) == m_x.GrabPixelByPixel(sphere)) << Shot("sphere grabbed");
    const QRgb centre = ScreenAt(sphere.center());
    EXPECT_GT(qRed(centre), 80) << Shot("sphere");
    const QRgb corner = ScreenAt(sphere.topLeft() + QPoint(3, 3));
    EXPECT_NEAR(qRed(corner), 40, 3);

    // The edit has the focus the dialog starts with.
    m_x.Type("-1a2.5.x");
    SettleShow();

    // The tick of the checked picture crosses (8, 12) of the box.
    const QRect check = dialog["check"];
    m_x.Click(check.left() + 9, check.top() + 9);
    EXPECT_TRUE(m_x.WaitFor([&] { return qRed(ScreenAt(check.topLeft() + QPoint(8, 12))) > 150; }))
        << Shot("checked");

    // The marker's vertical line follows the pointer to where it let go.
    const QRect pad = dialog["pad"];
    m_x.Drag(pad.center().x(), pad.center().y(), pad.left() + 10, pad.top() + 20);
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QRgb c = ScreenAt(pad.topLeft() + QPoint(10, 70));
        return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80;
    })) << Shot("dragged");
    Shot("edited");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 6; })) << Shot("ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 10);
    EXPECT_EQ(r[4], 20);
    EXPECT_EQ(r[5], -125);
}

TEST_F(MotionEditorOnDisplay, SettingCellRowsWriteKeysFromRealInput)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"cells"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("cells");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("設定セル"); })) << Shot("cells-active");
    SettleShow();
    Shot("cells-opened");

    // The key dot at time 5 (no key there) adds one on frame 4.
    const QRect add = dialog["add"];
    m_x.Click(add.center().x(), add.center().y());
    SettleShow();
    // A number typed into the row's edit goes into that key on Return.
    const QRect edit = dialog["edit"];
    m_x.Click(edit.center().x(), edit.center().y());
    SettleShow();
    m_x.Key("End");
    for (int i = 0; i < 12; ++i) m_x.Key("BackSpace");
    m_x.Type("1.5");
    SettleShow();
    Shot("cells-typed");
    m_x.Key("Return");
    SettleShow();
    // The red slider pressed at its middle: 0 on a relative colour.
    const QRect track = dialog["track"];
    m_x.Click(track.left() + 4 + (track.width() - 8) / 4, track.center().y());
    SettleShow();
    Shot("cells-edited");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 4; })) << Shot("cells-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 15);
    EXPECT_EQ(r[3], -50);
}

TEST_F(MotionEditorOnDisplay, DesignTreeOpensRowsAndWritesAKeyFromRealInput)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"tree"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("tree");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("デザインツリー"); })) << Shot("tree-active");
    SettleShow();
    Shot("tree-opened");

    // The first mesh opens to its position heading, which opens to X, Y, Z
    // one line and one indentation step further.
    const QRect expand = dialog["expand"];
    const int nLine = 22;
    m_x.Click(expand.center().x(), expand.center().y());
    SettleShow();
    m_x.Click(expand.center().x() + 16, expand.center().y() + nLine);
    SettleShow();
    Shot("tree-expanded");
    // X's number edit: its row's cell starts 96 pixels into the row, the
    // edit 100 pixels into the cell.
    const int xRow = expand.left() - 64;
    const QPoint edit(xRow + 96 + 150, expand.center().y() + 2 * nLine);
    m_x.Click(edit.x(), edit.y());
    SettleShow();
    m_x.Key("End");
    for (int i = 0; i < 12; ++i) m_x.Key("BackSpace");
    m_x.Type("2.5");
    m_x.Key("Return");
    SettleShow();
    // The wheel scrolls the lines; the rows follow.
    const QRect tree = dialog["tree"];
    m_x.Wheel(tree.center().x(), tree.center().y(), 3);
    SettleShow();
    Shot("tree-scrolled");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 4; })) << Shot("tree-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1 + 40 + 1 + 3 + 2);
    EXPECT_EQ(r[2], 25);
}

} // namespace

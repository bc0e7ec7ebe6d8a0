// The motion editor's small controls as an operator meets them on a
// display of the test's own (MotionEditorShow): keys typed into the decimal
// edit keep only a signed number, a click checks the image check box, a
// drag on the pad moves its marker to where the pointer let go, the sphere
// preview shows lit in the middle, and the OK text button closes the
// dialog.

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

} // namespace

// The motion editor's property panels as an operator meets them on a
// display of the test's own (MotionEditorShow FOLDER panels): the
// key-frame panel opens its position heading with a click and moves the
// scene to the frame typed into its Time row, the object panel's pad takes
// the rotation centre where it is pressed (y upward), and the sound panel
// stores the delay typed for its first take.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorPanelsOnDisplay : public CHostOnDisplayTest {};

TEST_F(MotionEditorPanelsOnDisplay, PanelsTakeClicksAndTypedNumbers)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"panels"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("panels");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("プロパティパネル"); })) << Shot("panels-active");
    SettleShow();
    Shot("panels-opened");

    // "位置" opens to its three rows.
    const QRect expand = dialog["expand"];
    m_x.Click(expand.center().x(), expand.center().y());
    SettleShow();
    Shot("panels-expanded");

    // The Time row: 12 frames typed over what it shows.
    const QRect time = dialog["time"];
    m_x.Click(time.center().x(), time.center().y());
    SettleShow();
    m_x.Key("End");
    for (int i = 0; i < 12; ++i) m_x.Key("BackSpace");
    m_x.Type("12");
    SettleShow();

    // The pad pressed left of and above its centre.
    const QRect pad = dialog["pad"];
    const QPoint at(pad.left() + pad.width() / 4, pad.top() + pad.height() / 4);
    m_x.Click(at.x(), at.y());
    // The marker's vertical line (yellow) moves to where the pointer let go.
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QRgb c = ScreenAt(QPoint(at.x(), pad.bottom() - 10));
        return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80;
    })) << Shot("panels-pad");
    SettleShow();

    // Take 1's delay.
    const QRect delay = dialog["delay"];
    m_x.Click(delay.center().x(), delay.center().y());
    SettleShow();
    m_x.Key("End");
    for (int i = 0; i < 6; ++i) m_x.Key("BackSpace");
    m_x.Type("7");
    SettleShow();
    Shot("panels-edited");

    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 6; })) << Shot("panels-ok");
    const std::vector<int> r = Result();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 24);
    // Headings 0, 2, 6, 10, 14, the Time row and X, Y, Z.
    EXPECT_EQ(r[2], 9);
    EXPECT_LT(r[3], -30);
    EXPECT_GT(r[4], 30);
    EXPECT_EQ(r[5], 14);
}

// The effect rows of the key-frame panel with both width rows shown, as
// the window tree holds them: no two rows share a pixel, and each caption
// lies inside its row with room for its whole text.
TEST_F(MotionEditorPanelsOnDisplay, EffectRowsNeverOverlapAndEveryCaptionIsWhole)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"effectrows"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("effect rows");
    SettleShow();
    Shot("effect rows");
    std::vector<int> rows;
    for (int i = 19; i <= 29; ++i)
        if (dialog.count("row" + std::to_string(i))) rows.push_back(i);
    for (int i : {21, 24, 26, 29}) ASSERT_NE(std::find(rows.begin(), rows.end(), i), rows.end()) << i;
    for (size_t a = 0; a < rows.size(); ++a)
        for (size_t b = a + 1; b < rows.size(); ++b)
            EXPECT_FALSE(dialog["row" + std::to_string(rows[a])].intersects(dialog["row" + std::to_string(rows[b])]))
                << rows[a] << " and " << rows[b] << Shot("overlap");
    int nCaptions = 0;
    for (int i : rows) {
        const std::string n = std::to_string(i);
        if (!dialog.count("cap" + n)) continue;
        ++nCaptions;
        const QRect row = dialog["row" + n], cap = dialog["cap" + n];
        EXPECT_TRUE(row.contains(cap)) << "row " << i << Shot("caption cut");
        EXPECT_LE(dialog["text" + n].width(), cap.width()) << "row " << i;
    }
    // "イン・アウト:" twice and "幅:" twice.
    EXPECT_GE(nCaptions, 4);
}

} // namespace

// The autotext settings dialog and the updater on a display of the test's
// own, as an operator meets them: the lists filled from the data file, a
// target deleted by its row, "－" and the question answered with Enter,
// OK; then an interval typed into the updater, started with the mouse and
// closed with Escape. Both run alone (AutotextSettingShow), which reports
// where their controls are and what they gave back.

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class AutotextSettingOnDisplay : public CHostOnDisplayTest {
protected:
    std::vector<std::string> Results() const
    {
        std::vector<std::string> lines;
        std::ifstream in(File("result.txt"));
        for (std::string strLine; std::getline(in, strLine);) lines.push_back(strLine);
        return lines;
    }
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
};

TEST_F(AutotextSettingOnDisplay, DeleteATargetByItsRowThenStartAndCloseTheUpdater)
{
    std::ofstream(File("data.csv"), std::ios::binary) << "x,980\r\n";
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_AUTOTEXT_SETTING_SHOW_PATH),
                                     {u"AutotextSettingShow", CString(m_strRoot.c_str())}));
    CHostRects setting;
    ASSERT_TRUE(WaitForRects("dialog.txt", "minus", setting)) << Shot("setting");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("リアルタイム設定"); })) << Shot("setting-active");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel(setting["ok"].center()) != 0xFF000000u; }))
        << Shot("setting-painted");
    Shot("setting-lists");

    ClickAt(setting["target0"]);
    ClickAt(setting["minus"]);
    // The question takes the focus from the dialog; Enter answers OK.
    ASSERT_TRUE(m_x.WaitFor([&] { return !IsActive("リアルタイム設定"); })) << Shot("question");
    Shot("question-shown");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("リアルタイム設定"); })) << Shot("question-answered");
    Shot("setting-deleted");
    ClickAt(setting["ok"]);

    CHostRects update;
    ASSERT_TRUE(WaitForRects("dialog.txt", "start", update)) << Shot("update");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("リアルタイム更新"); })) << Shot("update-active");
    // The interval starts as "10", focused and selected: typing replaces it.
    m_x.Type("2");
    const QImage before = m_x.Grab().copy(update["start"]);
    ClickAt(update["start"]);
    // The button now reads "更新停止".
    EXPECT_TRUE(m_x.WaitFor([&] { return m_x.Grab().copy(update["start"]) != before; })) << Shot("update-start");
    Shot("update-started");
    m_x.Key("Escape");
    ASSERT_TRUE(m_x.WaitFor([&] { return Results().size() == 2; })) << Shot("closed");
    EXPECT_EQ(Results(), (std::vector<std::string>{"setting 1 1 1 T2", "update 2 2 更新開始"}));
    EXPECT_EQ(m_show.WaitForSingleObject(10000), WAIT_OBJECT_0);
}

} // namespace

// The tag editor as an operator meets it on a display of the test's own:
// "＋" asks a tag and then its description in boxes of their own, typed
// and ended with Enter; "∧" moves the new row up, and OK hands the list
// back (TagEditShow).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class TagEditOnDisplay : public CHostOnDisplayTest {
protected:
    std::string Rows() const
    {
        std::ifstream in(File("state.txt"));
        std::string strLine;
        std::getline(in, strLine);
        return strLine.rfind("rows ", 0) == 0 ? strLine.substr(5) : std::string();
    }
    bool WaitRows(const std::string& strRows, int nMs = 4000)
    {
        return m_x.WaitFor([&] { return Rows() == strRows; }, nMs);
    }
    // A click given again while the window of the title does not become
    // the active one (a click lost while the activation moved).
    bool ClickFor(const QRect& rc, const char* pszTitle)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            Reactivate("タグ編集ダイアログ");
            m_x.Click(rc.center().x(), rc.center().y());
            SettleShow();
            if (m_x.WaitFor([&] { return IsActive(pszTitle); }, 4000)) return true;
        }
        return false;
    }
};

TEST_F(TagEditOnDisplay, AddAskedInTwoBoxesThenMovedUpAndHandedBack)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_TAG_EDIT_SHOW_PATH), {u"TagEditShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(WaitRows("Weather=forecast,Flash=")) << Shot("rows");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("タグ編集ダイアログ"); })) << Shot("active");
    Shot("opened");

    ASSERT_TRUE(ClickFor(dialog["add"], "タグ")) << Shot("tag box");
    Shot("tag box");
    m_x.Type("News");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("説明"); }, 5000)) << Shot("text box");
    ASSERT_TRUE(WaitRows("Weather=forecast,Flash=,News=")) << Shot("added");
    m_x.Type("late");
    m_x.Key("Return");
    ASSERT_TRUE(WaitRows("Weather=forecast,Flash=,News=late")) << Shot("described");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("タグ編集ダイアログ"); })) << Shot("back");
    Shot("described");

    // The new row stays selected: "∧" moves it above "Flash".
    for (int nTry = 0; nTry < 3 && Rows() != "Weather=forecast,News=late,Flash="; ++nTry) {
        Reactivate("タグ編集ダイアログ");
        m_x.Click(Centre(dialog["up"]).x(), Centre(dialog["up"]).y());
        WaitRows("Weather=forecast,News=late,Flash=");
    }
    ASSERT_EQ(Rows(), "Weather=forecast,News=late,Flash=") << Shot("moved");
    Shot("moved");
    for (int nTry = 0; nTry < 3 && Result().empty(); ++nTry) {
        Reactivate("タグ編集ダイアログ");
        m_x.Click(Centre(dialog["ok"]).x(), Centre(dialog["ok"]).y());
        SettleShow();
        m_x.WaitFor([&] { return !Result().empty(); }, 4000);
    }
    EXPECT_EQ(Result(), (std::vector<int>{1, 3})) << Shot("ok");
}

} // namespace

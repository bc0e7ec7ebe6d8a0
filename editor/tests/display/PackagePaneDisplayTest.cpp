// The package pane as an operator meets it: on a display of the test's
// own, a click selects the package "p" in the folder view, "開く" enters it
// and takes its lock, clicks select its entries, and "戻る" goes back up
// and lets the lock go. The pane floats beside the editor's frame
// (PackagePaneShow), which reports where its rows are and its state.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PackagePaneOnDisplay : public CHostOnDisplayTest {
protected:
    std::string State(const char* pszName) const
    {
        std::ifstream in(File("state.txt"));
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.rfind(pszName, 0) == 0 &&
                (strLine.size() == std::strlen(pszName) || strLine[std::strlen(pszName)] == ' '))
                return strLine.size() > std::strlen(pszName) ? strLine.substr(std::strlen(pszName) + 1) : "";
        return "?";
    }
    // Clicks at the centre of the reported control until the state shows
    // the value: a click the pane lost is given again.
    bool ClickUntil(const char* pszRect, const char* pszName, const std::string& strValue)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            CHostRects rects;
            if (!WaitForRects("state.txt", pszRect, rects)) return false;
            const QPoint at = Centre(rects[pszRect]);
            m_x.Click(at.x(), at.y());
            SettleShow();
            if (m_x.WaitFor([&] { return State(pszName) == strValue; }, 4000)) return true;
        }
        return false;
    }
};

TEST_F(PackagePaneOnDisplay, EnterAPackageSelectAndGoBack)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PACKAGE_PANE_SHOW_PATH),
                                     {u"PackagePaneShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("state.txt", "row1", rects)) << Shot("pane");
    ASSERT_TRUE(m_x.WaitFor([&] { return State("view") == "1"; }, 10000)) << Shot("start");
    Shot("folders");

    ASSERT_TRUE(ClickUntil("row1", "select", "1")) << Shot("select package");
    ASSERT_TRUE(ClickUntil("open", "view", "0")) << Shot("open");
    EXPECT_EQ(State("lock"), "1");
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/packages/p/package.loc"));
    ASSERT_TRUE(ClickUntil("row2", "select", "2")) << Shot("entry");
    Shot("entries");

    ASSERT_TRUE(ClickUntil("up", "view", "1")) << Shot("up");
    EXPECT_EQ(State("lock"), "0");
    EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/packages/p/package.loc"));
    Shot("back");
}

} // namespace

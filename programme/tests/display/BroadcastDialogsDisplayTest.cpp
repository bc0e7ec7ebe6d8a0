// The broadcast and date-broadcast dialogs on a display, driven with the
// mouse and the keyboard as an operator does: a typed name and "ＯＫ" save
// a new broadcast; a typed end date and "ＯＫ" make every date of the
// range. The host (BroadcastDialogsShow) reports the places and results.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class BroadcastDialogsOnDisplay : public CHostOnDisplayTest {
protected:
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
    bool Exists(const std::string& strRel) const { return std::filesystem::exists(m_strRoot + "/root/D/" + strRel); }
};

} // namespace

TEST_F(BroadcastDialogsOnDisplay, TypedNameSavesABroadcast)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_BROADCAST_DIALOGS_SHOW_PATH),
                                     {u"BroadcastDialogsShow", CString(m_strRoot.c_str()), u"broadcast"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("broadcast");
    Shot("before");
    ASSERT_TRUE(ClickChanges(dialog["name"], dialog["name"])) << Shot("name focused");
    m_x.Type("NEWS");
    Shot("typed");
    ClickAt(dialog["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 1; }, 10000)) << Shot("after ok");
    EXPECT_EQ(Result(), std::vector<int>{1});
    EXPECT_TRUE(Exists("DATA/P1/NEWS/Event.QVS"));
    EXPECT_TRUE(Exists("DATA/P1/NEWS/EventEx.Dat"));
}

TEST_F(BroadcastDialogsOnDisplay, TypedRangeMakesEveryDate)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_BROADCAST_DIALOGS_SHOW_PATH),
                                     {u"BroadcastDialogsShow", CString(m_strRoot.c_str()), u"date"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("date broadcast");
    Shot("before");
    // The line-settings page lies inside the dialog, and its "系統設定"
    // frame closes there: a light line across the frame in the page's last
    // rows.
    const QRect page = dialog["page"];
    EXPECT_LE(page.bottom(), dialog["dialog"].bottom());
    const QImage shown = m_x.Grab();
    int nLongest = 0;
    for (int y = page.bottom() - 3; y <= page.bottom(); ++y) {
        int n = 0;
        for (int x = page.left(); x <= page.right(); ++x)
            if (qGray(shown.pixel(x, y)) > 0xC0) ++n;
        nLongest = std::max(nLongest, n);
    }
    EXPECT_GE(nLongest, page.width() / 2) << Shot("frame bottom");
    // The focus selects the whole date: typing replaces it.
    ASSERT_TRUE(ClickChanges(dialog["end"], dialog["end"])) << Shot("end focused");
    m_x.Type("20240103");
    Shot("typed");
    ClickAt(dialog["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return !Result().empty(); }, 20000)) << Shot("after ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 20240101, 20240102, 20240103}));
    for (const char* psz : {"20240101.T1A", "20240102.T2B", "20240103.T1A"})
        EXPECT_TRUE(Exists(std::string("DATA/P1/") + psz)) << psz;
}

// The effect dialog on a display of the test's own, driven by the mouse
// and keys as an operator drives it: a click on a cell of the pattern grid
// chooses that pattern and highlights its slot, the speed is typed, and OK
// hands the effect back; the caption settings open it from an effect's
// picture and take its choice back. Each dialog runs alone in a window of
// its own (EffectDialogShow), which reports where the controls are and
// what the dialog returned.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class EffectDialogOnDisplay : public CHostOnDisplayTest {
protected:
    // The controls the program wrote, once the file names the key.
    bool WaitForControls(const char* pszFile, const char* pszKey, std::map<std::string, QRect>& controls)
    {
        return m_x.WaitFor([&] {
            controls = ReadHostRects(File(pszFile));
            return controls.count(pszKey) != 0;
        });
    }
    bool WaitForResult(std::vector<int>& result)
    {
        return m_x.WaitFor([&] {
            std::ifstream in(File("result.txt"));
            result.clear();
            for (int n; in >> n;) result.push_back(n);
            return result.size() == 7;
        });
    }
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
};

TEST_F(EffectDialogOnDisplay, ACellChoosesThePatternAndOkHandsTheEffectBack)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_EFFECT_SHOW_PATH), {u"EffectDialogShow", CString(m_strRoot.c_str())}));
    std::map<std::string, QRect> controls;
    ASSERT_TRUE(WaitForControls("dialog.txt", "ok", controls)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("エフェクト設定ダイアログ"); })) << Shot("active");

    // The roll's third pattern: its slot turns to the highlight colour.
    const QRect slot = controls["slot2"];
    m_x.Click(slot.center().x(), slot.center().y());
    EXPECT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel(slot.topLeft() + QPoint(1, 1)) == 0xFF326EB4u; }, 10000))
        << Shot("slot");
    // A click into the speed selects it all and whitens the box, which then
    // takes the keys: the typed number replaces the text.
    const QRect speed = controls["speed"];
    m_x.Click(speed.center().x(), speed.center().y());
    const QPoint blank(speed.right() - 2, speed.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return qGray(m_x.Grab().pixel(blank)) > 200; }, 10000)) << Shot("speed-focused");
    const QImage before = m_x.Grab().copy(speed);
    m_x.Type("40");
    EXPECT_TRUE(m_x.WaitFor([&] { return m_x.Grab().copy(speed) != before; }, 10000)) << Shot("typed");
    Shot("chosen");
    const QRect ok = controls["ok"];
    m_x.Click(ok.center().x(), ok.center().y());

    std::vector<int> result;
    ASSERT_TRUE(WaitForResult(result)) << Shot("ok");
    EXPECT_EQ(result, (std::vector<int>{1, 2, 3, 0, 40, 4, 6}));
}

// The caption settings open the effect dialog from the out-effect's
// picture; the pattern chosen there comes back into the settings, and
// their OK hands it on.
TEST_F(EffectDialogOnDisplay, TheCaptionSettingsTakeTheOutEffectFromTheEffectDialog)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_EFFECT_SHOW_PATH),
                                     {u"EffectDialogShow", CString(m_strRoot.c_str()), u"global"}));
    std::map<std::string, QRect> settings;
    ASSERT_TRUE(WaitForControls("dialog.txt", "ok", settings)) << Shot("settings");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("テロップ全体エフェクト設定"); })) << Shot("settings-active");
    Shot("settings-open");
    ClickAt(settings["outPicture"]);

    std::map<std::string, QRect> detail;
    ASSERT_TRUE(WaitForControls("detail.txt", "ok", detail)) << Shot("detail");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("エフェクト設定ダイアログ"); })) << Shot("detail-active");
    const QRect slot = detail["slot3"];
    // A click the dialog lost under load is given again.
    const auto chosen = [&] { return m_x.Grab().pixel(slot.topLeft() + QPoint(1, 1)) == 0xFF326EB4u; };
    bool bChosen = false;
    for (int nTry = 0; nTry < 3 && !bChosen; ++nTry) {
        Reactivate("エフェクト設定ダイアログ");
        ClickAt(slot);
        SettleShow();
        bChosen = m_x.WaitFor(chosen, 4000);
    }
    EXPECT_TRUE(bChosen) << Shot("detail-chosen");
    ClickAt(detail["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("テロップ全体エフェクト設定"); })) << Shot("back");
    // The pattern comes back into its box once the settings repaint: the
    // screen is kept once the program has handled the dialog's going.
    EXPECT_TRUE(m_x.WaitFor([&] {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == "エフェクト設定ダイアログ") return false;
        return true;
    })) << Shot("detail-closed");
    SettleShow();
    Shot("settings-after");
    ClickAt(settings["ok"]);

    std::vector<int> result;
    ASSERT_TRUE(WaitForResult(result)) << Shot("ok");
    EXPECT_EQ(result, (std::vector<int>{1, 5, 4, 0, 12, 0, 0}));
}

} // namespace

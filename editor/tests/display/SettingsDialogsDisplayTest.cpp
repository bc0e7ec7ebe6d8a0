// The safe-area and long-roll settings dialogs as an operator meets them
// on a display of the test's own: a typed width moves both margins, a
// typed running time gives its step and Up steps it on, and OK hands the
// values back. Each dialog runs alone (SettingsDialogsShow).

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class SettingsDialogsOnDisplay : public CHostOnDisplayTest {
protected:
    std::vector<double> Values()
    {
        std::ifstream in(File("result.txt"));
        std::vector<double> v;
        for (double d; in >> d;) v.push_back(d);
        return v;
    }
    // An edit turns light once it has the focus (dark without); a click
    // the just-activated window lost is given again. The face is read at
    // the edit's right end: the focus selects the text at its left.
    bool ClickToFocus(const QRect& rcEdit)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            // An inactive window draws its focused edit dark as well.
            if (nTry > 0) Reactivate(m_strTitle.c_str());
            m_x.Click(rcEdit.center().x(), rcEdit.center().y());
            const auto light = [&] {
                const QRgb c = m_x.Grab().pixel(rcEdit.right() - 3, rcEdit.center().y());
                return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
            };
            if (m_x.WaitFor(light, 3000))
                return true;
        }
        return false;
    }
    void Start(const char16_t* pszWhich, const char* pszTitle, CHostRects& dialog)
    {
        ASSERT_TRUE(m_show.CreateProcess(CString(KW_SETTINGS_SHOW_PATH),
                                         {u"SettingsDialogsShow", CString(m_strRoot.c_str()), CString(pszWhich)}));
        ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
        ASSERT_TRUE(m_x.WaitFor([&] { return IsActive(pszTitle); })) << Shot("active");
        m_strTitle = pszTitle;
    }
    std::string m_strTitle;
};

TEST_F(SettingsDialogsOnDisplay, SafetyWidthTypedMovesBothMarginsAndOkKeepsThem)
{
    CHostRects dialog;
    Start(u"safety", "セーフティ設定", dialog);
    Shot("safety opened");
    ASSERT_TRUE(ClickToFocus(dialog["width"])) << Shot("safety width");
    m_x.Key("a", {"Control_L"});
    m_x.Type("80");
    m_x.Key("Tab");
    // Tab taken: the width box goes dark, its final value shown.
    const QRect width = dialog["width"];
    ASSERT_TRUE(m_x.WaitFor([&] { return qRed(m_x.Grab().pixel(width.right() - 4, width.center().y())) < 150; }))
        << Shot("safety tab");
    Shot("safety typed");
    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Values().size() >= 7; })) << Shot("safety ok");
    EXPECT_EQ(Values(), (std::vector<double>{1, 10, 5, 10, 5, 50, 50}));
}

TEST_F(SettingsDialogsOnDisplay, RollTimeTypedGivesItsStepAndUpStepsOn)
{
    CHostRects dialog;
    Start(u"scroll", "長尺ロール設定", dialog);
    Shot("roll opened");
    ASSERT_TRUE(ClickToFocus(dialog["time"])) << Shot("roll time");
    m_x.Key("a", {"Control_L"});
    m_x.Type("16");
    ASSERT_TRUE(ClickToFocus(dialog["step"])) << Shot("roll step");
    m_x.Key("Up");
    Shot("roll stepped");
    const QRect ok = dialog["ok"];
    m_x.Click(ok.center().x(), ok.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Values().size() >= 3; })) << Shot("roll ok");
    EXPECT_EQ(Values(), (std::vector<double>{1, 21, 2}));
}

} // namespace

// The importer's setup dialog as an operator meets it on a display of the
// test's own (GeneratorImporterShow): 300 typed into V becomes 255 when
// the focus leaves it, the disabled Cancel does nothing, and OK tells the
// host that the parameter changed and the setup closed with OK.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class GeneratorImporterOnDisplay : public CHostOnDisplayTest {
protected:
    // The dialog's client as the window manager placed it (its title is
    // empty: it is found by its program).
    bool Placed(CHostRects& rects)
    {
        if (!WaitForRects("dialog.txt", "window", rects)) return false;
        const int nPid = static_cast<int>(m_show.GetProcessId());
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == nPid) {
                const QPoint shift = w.client.topLeft() - rects["window"].topLeft();
                for (auto& [name, rc] : rects) rc.translate(shift);
                return true;
            }
        return false;
    }
    bool Active()
    {
        const int nPid = static_cast<int>(m_show.GetProcessId());
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == nPid && m_x.ActiveWindow() == w.id) return true;
        return false;
    }
    void ClickAt(const QRect& rc)
    {
        m_x.Click(rc.center().x(), rc.center().y());
        SettleShow();
    }
    // Whether the host still runs, or how it ended.
    std::string ShowState()
    {
        if (m_show.WaitForSingleObject(0) == WAIT_TIMEOUT) return "the host runs";
        DWORD dwExit = 0;
        m_show.GetExitCodeProcess(&dwExit);
        return "the host ended with " + std::to_string(dwExit);
    }
    std::vector<std::string> Words() const
    {
        std::ifstream in(File("result.txt"));
        std::vector<std::string> v;
        for (std::string s; in >> s;) v.push_back(s);
        return v;
    }
};

TEST_F(GeneratorImporterOnDisplay, TypedValueIsClampedAndOkClosesTheSetup)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_GENERATOR_IMPORTER_SHOW_PATH),
                                     {u"GeneratorImporterShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(Placed(dialog)) << Shot("placed") << "; " << ShowState();
    // An empty corner of the client activates a dialog the manager did not.
    if (!m_x.WaitFor([&] { return Active(); }, 5000)) ClickAt(QRect(dialog["window"].topLeft() + QPoint(3, 3), QSize(1, 1)));
    ASSERT_TRUE(m_x.WaitFor([&] { return Active(); })) << Shot("active");
    // The window shows its items: not one flat colour.
    const QImage opened = m_x.Grab(dialog["window"]);
    ASSERT_FALSE(opened.isNull());
    bool bDrawn = false;
    for (int y = 0; y < opened.height() && !bDrawn; ++y)
        for (int x = 0; x < opened.width() && !bDrawn; ++x) bDrawn = opened.pixel(x, y) != opened.pixel(0, 0);
    EXPECT_TRUE(bDrawn) << Shot("flat");
    Shot("opened");

    // Typed into V, then the focus goes to Y: the box says 255. A click or
    // keys the just-activated window lost are given again.
    const auto vIs = [&](const char* psz) { return m_x.WaitFor([&] { return FirstLine("v.txt") == psz; }, 3000); };
    bool bTyped = false;
    for (int nTry = 0; nTry < 3 && !bTyped; ++nTry) {
        ClickAt(dialog["v"]);
        m_x.Key("End");
        for (int i = 0; i < 12; ++i) m_x.Key("BackSpace");
        m_x.Type("300");
        SettleShow();
        bTyped = vIs("300");
    }
    ASSERT_TRUE(bTyped) << Shot("typed") << "; V: " << FirstLine("v.txt");
    Shot("typed");
    bool bClamped = false;
    for (int nTry = 0; nTry < 3 && !bClamped; ++nTry) {
        ClickAt(dialog["y"]);
        bClamped = vIs("255");
    }
    ASSERT_TRUE(bClamped) << Shot("clamped") << "; V: " << FirstLine("v.txt");
    Shot("clamped");

    // Cancel is disabled: nothing reaches the host.
    ClickAt(dialog["cancel"]);
    EXPECT_TRUE(Words().empty()) << Shot("cancel");

    ClickAt(dialog["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Words().size() >= 4; })) << Shot("ok");
    EXPECT_EQ(Words(), (std::vector<std::string>{"1", "1", "255", "65541"})) << Shot("result");
    ASSERT_EQ(m_show.WaitForSingleObject(30000), WAIT_OBJECT_0);
    DWORD dwExit = 99;
    m_show.GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);  // every host object released
}

}  // namespace

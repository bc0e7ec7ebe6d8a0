// The script window as an operator meets it: a script typed into the upper
// box and run from the menu prints into the lower box (ScriptShow, over the
// stand-in script library).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ScriptOnDisplay : public CHostOnDisplayTest {
protected:
    std::string StateLine(int nLine) const
    {
        std::ifstream in(File("state.txt"));
        std::string s;
        for (int i = 0; i <= nLine; ++i)
            if (!std::getline(in, s)) return {};
        return s;
    }
};

TEST_F(ScriptOnDisplay, ATypedScriptRunFromTheMenuPrintsBelow)
{
    const std::string strProgram = m_strRoot + "/program";
    std::filesystem::create_directories(strProgram);
    std::filesystem::copy_file(KW_FAKE_SCRIPT_PATH, strProgram + "/libCptDrawScript64.so");
    SaveEnv("KW_PROGRAM_DIR", strProgram);
    SaveEnv("KW_FAKE_SCRIPT_LOG", m_strRoot + "/script.log");
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_SCRIPT_SHOW_PATH), {u"ScriptShow", CString(m_strRoot.c_str())}));
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("スクリプト"); })) << Shot("active");
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("dialog.txt", "exec", rects)) << Shot("rects");
    QRect client;
    for (const CXWindow& w : m_x.Clients())
        if (w.title == "スクリプト") client = w.client;
    ASSERT_FALSE(client.isNull());
    const QPoint shift = client.topLeft() - rects["window"].topLeft();
    for (auto& [name, rc] : rects) rc.translate(shift);

    bool bTyped = false;
    for (int nTry = 0; nTry < 3 && !bTyped; ++nTry) {
        Reactivate("スクリプト");
        m_x.Click(rects["script"].center().x(), rects["script"].center().y());
        m_x.Type("print hello");
        bTyped = m_x.WaitFor([&] { return StateLine(0).find("print hello") != std::string::npos; }, 3000);
    }
    ASSERT_TRUE(bTyped) << Shot("typed");
    // Only the script's own text is run: clear any repeat of a lost try.
    ASSERT_EQ(StateLine(0).find("print hello"), 0u) << StateLine(0);

    bool bRun = false;
    for (int nTry = 0; nTry < 3 && !bRun; ++nTry) {
        Reactivate("スクリプト");
        m_x.Click(rects["exec"].center().x(), rects["exec"].center().y());
        bRun = m_x.WaitFor([&] { return StateLine(1).find("hello") != std::string::npos; }, 3000);
    }
    ASSERT_TRUE(bRun) << Shot("run");
    Shot("script_run");
    EXPECT_EQ(StateLine(1).substr(0, 5), "hello");
}

} // namespace

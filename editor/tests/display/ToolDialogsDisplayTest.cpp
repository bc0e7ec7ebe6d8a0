// The tool dialogs on a display of the test's own, driven by mouse and
// keys as an operator drives them: in the text processing dialog a row
// switched on, its range typed, a mode picked, the preview drawn over its
// dark grey and OK pressed; in the texture dialog a value typed past its
// range, stepped with the arrow key and a slider paged. Each dialog runs
// alone in a window of its own (ToolDialogsShow), which reports where its
// controls are, what they show and what the dialog answered.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"
#include "platform/MessageBox.h"

namespace {

std::map<int, QRect> ReadToolRects(const std::string& strPath)
{
    std::map<int, QRect> rects;
    std::ifstream in(strPath);
    int nID, x, y, w, h;
    while (in >> nID >> x >> y >> w >> h) rects[nID] = QRect(x, y, w, h);
    return rects;
}

class ToolDialogsOnDisplay : public CHostOnDisplayTest {
protected:
    // Starts the program on one dialog; the dialog's control places once
    // the window manager has placed and activated it.
    bool Launch(const char16_t* pszWhich, const char* pszTitle, std::map<int, QRect>& rects)
    {
        if (!m_show.CreateProcess(CString(KW_TOOL_DIALOGS_SHOW_PATH),
                                  {u"ToolDialogsShow", CString(m_strRoot.c_str()), pszWhich}))
            return false;
        return m_x.WaitFor([&] {
            rects = ReadToolRects(File("dialog.txt"));
            return rects.count(IDOK) != 0;
        }) && m_x.WaitFor([&] { return IsActive(pszTitle); });
    }
    // The end code and result the program wrote, once there are n numbers.
    bool WaitForResult(size_t n, std::vector<int>& result)
    {
        return m_x.WaitFor([&] {
            std::ifstream in(File("result.txt"));
            result.clear();
            for (int k; in >> k;) result.push_back(k);
            return result.size() == n;
        });
    }
    // A line the program wrote, once it reads so.
    bool WaitForLine(const std::string& strWanted)
    {
        return m_x.WaitFor([&] {
            std::ifstream in(File("dialog.txt"));
            for (std::string strLine; std::getline(in, strLine);)
                if (strLine == strWanted) return true;
            return false;
        });
    }
    bool WaitForState(const std::string& strState) { return WaitForLine("state " + strState); }
    void ClickOn(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
};

TEST_F(ToolDialogsOnDisplay, TextProcessingPreviewsATypedFallingWidthAndAnswersIt)
{
    std::map<int, QRect> rects;
    ASSERT_TRUE(Launch(u"textproc", "文字列加工", rects)) << Shot("dialog");

    // The width row on, its range typed into edits that select their
    // text when clicked, falling order.
    // Each step once the dialog shows the one before.
    ClickOn(rects[8220]);
    ASSERT_TRUE(WaitForState("1 0 0 0% 0%")) << Shot("checked");
    ClickOn(rects[8221]);
    ASSERT_TRUE(WaitForLine("focus 8221")) << Shot("minimum-focus");
    m_x.Type("80");
    ASSERT_TRUE(WaitForState("1 0 0 80 0%")) << Shot("minimum");
    ClickOn(rects[8222]);
    ASSERT_TRUE(WaitForLine("focus 8222")) << Shot("maximum-focus");
    m_x.Type("120");
    ASSERT_TRUE(WaitForState("1 0 0 80% 120")) << Shot("maximum");
    ClickOn(rects[8225]);
    ASSERT_TRUE(WaitForState("1 1 0 80% 120%")) << Shot("falling");
    ClickOn(rects[8281]);
    ASSERT_TRUE(WaitForState("1 1 1 80% 120%")) << Shot("previewing");

    // The picture shows the characters, lighter than its dark grey.
    const QRect picture = rects[8280];
    const auto drawn = [&] {
        const QImage screen = m_x.Grab();
        if (screen.pixel(picture.topLeft() + QPoint(1, 1)) != 0xFF3C3C3Cu) return false;
        int nLight = 0;
        for (int y = picture.top(); y < picture.bottom(); y += 2)
            for (int x = picture.left(); x < picture.right(); x += 2)
                if (qGray(screen.pixel(x, y)) > 0x80) ++nLight;
        return nLight > 20;
    };
    EXPECT_TRUE(m_x.WaitFor(drawn, 10000)) << Shot("preview");
    Shot("previewed");

    ClickOn(rects[1]);
    std::vector<int> result;
    ASSERT_TRUE(WaitForResult(29, result)) << Shot("ok");
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(std::vector<int>(result.begin() + 5, result.begin() + 9), (std::vector<int>{1, 80, 120, 1}));
    EXPECT_EQ(result[1], 0);
}

TEST_F(ToolDialogsOnDisplay, TextureTakesATypedHueStepsItAndPagesTheSaturation)
{
    std::map<int, QRect> rects;
    ASSERT_TRUE(Launch(u"texture", "テクスチャ", rects)) << Shot("dialog");

    // State: hue stored, its slider, its edit; saturation stored, its
    // slider; whether the preview shows the fill.
    ClickOn(rects[5107]);
    ASSERT_TRUE(WaitForLine("focus 5107")) << Shot("hue-focus");
    m_x.Type("-250");
    ASSERT_TRUE(WaitForState("-180 -180 -250 0 0 1")) << Shot("typed");
    m_x.Key("Up");
    ASSERT_TRUE(WaitForState("-179 -179 -179 0 0 1")) << Shot("stepped");
    const QRect saturation = rects[5109];
    m_x.Click(saturation.right() - 3, saturation.center().y());
    ASSERT_TRUE(WaitForState("-179 -179 -179 10 10 1")) << Shot("paged");
    Shot("texture");

    ClickOn(rects[1]);
    std::vector<int> result;
    ASSERT_TRUE(WaitForResult(6, result)) << Shot("ok");
    EXPECT_EQ(result, (std::vector<int>{1, 0, -179, 10, 0, 0}));
}

} // namespace

// The autotext item and target dialogs on a display of the test's own,
// driven by mouse and keys as an operator drives them: a click on a cell of
// the preview fills in the row and column, a data name dragged from the
// list lands in the condition text, and typing a format shows its result.
// The dialogs run alone in a program of their own (AutotextShow), which
// reports where their controls are and what each dialog gave back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

using CShowRects = std::map<std::string, QRect>;

std::vector<std::string> ReadLines(const std::string& strPath)
{
    std::vector<std::string> lines;
    std::ifstream in(strPath);
    for (std::string strLine; std::getline(in, strLine);) lines.push_back(strLine);
    return lines;
}

class AutotextOnDisplay : public CHostOnDisplayTest {
protected:
    bool WaitForRects(const char* pszFile, CShowRects& rects)
    {
        return m_x.WaitFor([&] {
            rects = ReadHostRects(File(pszFile));
            return rects.count("ok") != 0;
        });
    }
    bool WaitForResults(size_t n, std::vector<std::string>& lines)
    {
        return m_x.WaitFor([&] {
            lines = ReadLines(File("result.txt"));
            return lines.size() >= n;
        });
    }
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
    // A click into an edit, true once it has the focus and turns white,
    // ready for keys: keys sent before that would go elsewhere.
    bool ClickInto(const QRect& rc)
    {
        ClickAt(rc);
        const QPoint pt(rc.right() - 4, rc.center().y());
        return m_x.WaitFor([&] { return m_x.Grab().pixel(pt) == 0xFFFFFFFF; });
    }
};

TEST_F(AutotextOnDisplay, PreviewClickDragIntoConditionAndTypedFormat)
{
    std::ofstream(File("data.csv"), std::ios::binary) << "a,b,c\r\nd,e,f\r\n";
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_AUTOTEXT_SHOW_PATH), {u"AutotextShow", CString(m_strRoot.c_str())}));

    CShowRects exdata;
    ASSERT_TRUE(WaitForRects("exdata.txt", exdata)) << Shot("exdata");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("外部データ設定"); })) << Shot("exdata-window");
    ASSERT_TRUE(WaitForRects("exdata.txt", exdata));
    ASSERT_TRUE(ClickInto(exdata["name"])) << Shot("name-focus");
    m_x.Type("sales");
    ClickAt(exdata["cell_1_2"]);
    Shot("exdata-filled");
    ClickAt(exdata["ok"]);
    std::vector<std::string> results;
    ASSERT_TRUE(WaitForResults(1, results)) << Shot("exdata-ok");
    EXPECT_EQ(results[0], "exdata 1 sales 1 2");

    CShowRects visible;
    ASSERT_TRUE(WaitForRects("visible.txt", visible)) << Shot("visible");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("変更対象設定"); })) << Shot("visible-window");
    // Read again: the window may have moved into place since.
    ASSERT_TRUE(WaitForRects("visible.txt", visible));
    // The object's box has the focus the dialog starts with (its field
    // stays dark while focused, so the program tells).
    ASSERT_TRUE(m_x.WaitFor([&] { return ReadLines(File("focus.txt")) == std::vector<std::string>{"9201"}; }))
        << Shot("object-focus");
    m_x.Type("T1");
    const QPoint item = visible["item0"].center();
    const QPoint left = visible["left"].center();
    m_x.Drag(item.x(), item.y(), left.x(), left.y());
    Shot("visible-dropped");
    ClickAt(visible["ok"]);
    ASSERT_TRUE(WaitForResults(2, results)) << Shot("visible-ok");
    // "f" against an empty text: different, so hidden.
    EXPECT_EQ(results[1], "visible 1 T1 [[sales]] 表示しない");

    CShowRects text;
    ASSERT_TRUE(WaitForRects("text.txt", text)) << Shot("text");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("変更対象設定"); })) << Shot("text-window");
    ASSERT_TRUE(WaitForRects("text.txt", text));
    ASSERT_TRUE(ClickInto(text["format"])) << Shot("format-focus");
    m_x.Type("x[sales]");
    Shot("text-typed");
    ClickAt(text["ok"]);
    ASSERT_TRUE(WaitForResults(3, results)) << Shot("text-ok");
    EXPECT_EQ(results[2], "text 1 x[sales] xf");
    EXPECT_EQ(m_show.WaitForSingleObject(10000), WAIT_OBJECT_0);
}

} // namespace

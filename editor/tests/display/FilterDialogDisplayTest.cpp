// The filter editor and its bevel dialog on a display of the test's own,
// driven by mouse, keys and wheel as an operator drives them: a click on a
// row's icon opens the dialog, typing and the wheel change the stage and
// its sample, the preview and OK apply it. The editor runs alone in a
// window of its own (FilterEditorShow), which reports where its controls
// are and what each apply sent.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

using CRects = CHostRects;

std::vector<std::vector<int>> ReadApplies(const std::string& strPath)
{
    std::vector<std::vector<int>> applies;
    std::ifstream in(strPath);
    for (std::string strLine; std::getline(in, strLine);) {
        std::istringstream line(strLine);
        std::vector<int> v;
        for (int n; line >> n;) v.push_back(n);
        applies.push_back(v);
    }
    return applies;
}

class FilterEditorOnDisplay : public CHostOnDisplayTest {
protected:
    // The applies the program wrote, once there are n of them.
    bool WaitForApplies(size_t n, std::vector<std::vector<int>>& applies)
    {
        return m_x.WaitFor([&] {
            applies = ReadApplies(File("applies.txt"));
            return applies.size() == n;
        });
    }
};

TEST_F(FilterEditorOnDisplay, TheBevelDialogTakesTypingAndTheWheelAndPreviewsThenApplies)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_FILTER_SHOW_PATH), {u"FilterEditorShow", CString(m_strRoot.c_str())}));
    CRects editor;
    ASSERT_TRUE(WaitForRects("editor.txt", "icon0", editor)) << Shot("editor");
    // The window may still be moving into place when the file appears.
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("FilterEditorShow"); })) << Shot("active");
    const QPoint icon = Centre(editor["icon0"]);
    m_x.Click(icon.x(), icon.y());

    CRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    // Keys reach the dialog once the window manager has given it the focus.
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("内側フィルター"); })) << Shot("dialog-window");

    // The dialog opens with the width focused and all of it selected: the
    // typed number replaces it.
    m_x.Type("12");
    // A notch of the wheel up on the angle: 135 becomes 136.
    const QPoint angle = Centre(dialog["angle"]);
    m_x.Click(angle.x(), angle.y());
    m_x.Wheel(angle.x(), angle.y(), -1);
    // The sample's square is lighter at its lit corner than at the shaded one.
    const QRect sample = dialog["sample"];
    const int s = std::min(sample.width() * 3 / 4, sample.height() * 3 / 4);
    const QPoint square = sample.center() - QPoint(s / 2, s / 2);
    // Read once the dialog has drawn it, which a loaded machine delays.
    const auto sampleShown = [&] {
        const QImage screen = m_x.Grab();
        return qGray(screen.pixel(square + QPoint(2, 2))) > qGray(screen.pixel(square + QPoint(s - 3, s - 3))) &&
               screen.pixel(sample.topLeft() + QPoint(1, 1)) == 0xFF808080u;
    };
    EXPECT_TRUE(m_x.WaitFor(sampleShown, 10000)) << Shot("sample");

    const QPoint preview = Centre(dialog["preview"]);
    m_x.Click(preview.x(), preview.y());
    std::vector<std::vector<int>> applies;
    ASSERT_TRUE(WaitForApplies(1, applies)) << Shot("preview");
    EXPECT_EQ(applies[0], (std::vector<int>{1, 12, 5, 136, 50, 0})) << Shot("previewed");

    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(WaitForApplies(2, applies)) << Shot("ok");
    EXPECT_EQ(applies[1], applies[0]);
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("内側フィルター"); })) << Shot("closed");
}

} // namespace

// The export dialogs as an operator meets them, on a display of the
// test's own. The still export: an area dragged out on the picture with
// the mouse, the TGA save chosen, a path typed into the file dialog and
// Enter, then "キャンセル"; the file holds the area with its key and the
// dialog stayed open after the save. The movie export: a folder typed, a
// kind clicked, a spin arrow pressed, then Enter. The dialogs run alone
// (ExportShow), which reports where their controls are and what they
// returned.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ExportOnDisplay : public CHostOnDisplayTest {
protected:
    std::vector<long long> Result() const
    {
        std::ifstream in(File("result.txt"));
        std::vector<long long> v;
        for (long long n; in >> n;) v.push_back(n);
        return v;
    }
    std::vector<std::string> Words() const
    {
        std::ifstream in(File("result.txt"));
        std::vector<std::string> v;
        for (std::string s; in >> s;) v.push_back(s);
        return v;
    }
    // What the movie export's kind buttons, frames-before and folder show.
    QRect State() const { return ReadHostRects(File("dialog.txt"))["state"]; }
    // A window of another title than the dialog's has the focus.
    bool OtherWindowActive(const char* pszTitle)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title != pszTitle && m_x.ActiveWindow() == w.id) return true;
        return false;
    }
};

TEST_F(ExportOnDisplay, AnAreaDraggedOutIsSavedAsTargaAndTheDialogStaysOpen)
{
    const std::string strSaved = m_strRoot + "/still.tga";
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_EXPORT_SHOW_PATH),
                                     {u"ExportShow", CString(m_strRoot.c_str()), CString(strSaved.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "cancel", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("静止画保存"); })) << Shot("active");

    // Zoom 1: one screen pixel per picture pixel. The band from (100, 50)
    // to (300, 200) of the picture.
    ASSERT_TRUE(WaitForRects("dialog.txt", "cancel", dialog)) << Shot("placed");
    const QRect image = dialog["image"];
    ASSERT_EQ(image.size(), QSize(640, 360));
    m_x.Drag(image.left() + 100, image.top() + 50, image.left() + 300, image.top() + 200);
    // The red edges of the area run across the whole preview, so they
    // show above the picture too, one pixel outside the area.
    const auto edges = [&] {
        const QImage screen = m_x.Grab();
        const int y = image.top() - 10;
        return screen.pixel(image.left() + 99, y) == 0xFFFF0000u && screen.pixel(image.left() + 301, y) == 0xFFFF0000u &&
               screen.pixel(image.left() + 200, y) != 0xFFFF0000u;
    };
    EXPECT_TRUE(m_x.WaitFor(edges, 10000)) << Shot("edges");
    Shot("area");

    const QPoint tga = Centre(dialog["tga"]);
    m_x.Click(tga.x(), tga.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return OtherWindowActive("静止画保存"); })) << Shot("file dialog");
    ASSERT_TRUE(SettleShow()) << Shot("file dialog unsettled");
    m_x.Type(strSaved);
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return std::filesystem::exists(strSaved); })) << Shot("saved");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("静止画保存"); })) << Shot("back");
    Shot("after save");

    const QPoint cancel = Centre(dialog["cancel"]);
    m_x.Click(cancel.x(), cancel.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 8; })) << Shot("closed");
    // Cancelled, with the area as dragged; the file is 200 × 150 of red.
    EXPECT_EQ(Result(), (std::vector<long long>{2, 100, 50, 200, 150, 200, 150, 0xFFFF0000LL}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("静止画保存"); })) << Shot("gone");
}

TEST_F(ExportOnDisplay, MovieSettingsTypedClickedAndSteppedAreTakenByEnter)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_EXPORT_SHOW_PATH),
                                     {u"ExportShow", CString(m_strRoot.c_str()), u"movie"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("動画ファイル出力"); })) << Shot("active");

    // The places once the window manager has placed the active dialog.
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("placed");
    const QRect folder = dialog["folder"];
    m_x.Click(folder.center().x(), folder.center().y());
    // An edit turns white once it has the focus; keys typed earlier would
    // reach the title.
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel(folder.right() - 3, folder.center().y()) == 0xFFFFFFFFu; }, 10000))
        << Shot("folder");
    m_x.Type("/tmp/movies");
    // Each step shown before the next: keys and the pointer reach the
    // program by separate roads, so a click sent while keys are still
    // queued can come first.
    const auto shows = [&](int nKind, int nTop) {
        return m_x.WaitFor([&] { return State() == QRect(nKind, nTop, 11, 0); }, 10000);
    };
    ASSERT_TRUE(shows(0, 0)) << Shot("typed");
    const QPoint tiff = Centre(dialog["tiff"]);
    m_x.Click(tiff.x(), tiff.y());
    ASSERT_TRUE(shows(1, 0)) << Shot("kind");
    const QPoint up = Centre(dialog["spinup"]);
    m_x.Click(up.x(), up.y());
    ASSERT_TRUE(shows(1, 1)) << Shot("stepped");
    Shot("settings");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return Words().size() == 6; })) << Shot("closed");
    EXPECT_EQ(Words(), (std::vector<std::string>{"1", "1", "1", "1280", "720", "/tmp/movies"}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("動画ファイル出力"); })) << Shot("gone");
}

} // namespace

// The editor's panes inside the real main frame, with a site's settings: a
// CptDraw2.ini beside the program naming a colour palette table (written by
// the editor's own writer) and a package root, and the script and cut-split
// switches on, as every station has them. Driven by mouse and keys on a
// display of the test's own; each step's screen can be kept.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/FramePlacesFile.h"
#include "editor/tests/display/XSession.h"
#include "platform/NamedSync.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

constexpr const char* s_pszFrameTitle = "CAPTO BOARD 5";
// The site table's first swatch, as the page paints it.
constexpr QRgb s_rgbRedSwatch = 0xFFDC1E1E;

constexpr const char* s_pszKeyFile =
    "ID_FILE_WS_NEW,F4,,,,ワークスペースを追加表示\r\n"
    "ID_LAYER_ADD_2D,F2,,,,２Ｄレイヤー\r\n"
    "ID_FILE_SAVE_AS,F7,,,,別名保存\r\n"
    "ID_EDIT_CURSOR_TEXT,F6,,,,文字列\r\n"
    "ID_CURSOR_RECT,F5,,,,四角形\r\n"
    "ID_CURSOR_PICTURE,F9,,,,静止画\r\n";

// A package of three captions under the site's package root: its list
// (UTF-16, with its byte-order mark) and the captions it names.
void MakePackage(const std::string& strFolder)
{
    std::filesystem::create_directories(strFolder);
    std::ofstream list(strFolder + "/package.dat", std::ios::binary);
    list << "\xFF\xFE";
    for (char16_t ch : std::u16string(u"3\r\n000,赤\r\n001,緑\r\n002,青\r\n"))
        list << static_cast<char>(ch & 0xFF) << static_cast<char>(ch >> 8);
    for (int i = 0; i < 3; ++i)
        std::ofstream(strFolder + "/00" + std::to_string(i) + ".qvo", std::ios::binary) << "QVO4,x,y,2\r\n";
}

void PutLe(std::ostream& out, uint32_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i) out.put(static_cast<char>((n >> (8 * i)) & 0xFF));
}

// A one-colour picture as a painting program stores it: an uncompressed
// 24-bit Targa with its rows from the top, and a 24-bit Windows bitmap.
void WriteTga(const std::string& strPath, int w, int h, QRgb rgb)
{
    std::ofstream out(strPath, std::ios::binary);
    const char header[12] = {0, 0, 2};
    out.write(header, sizeof header);
    PutLe(out, uint32_t(w), 2);
    PutLe(out, uint32_t(h), 2);
    out.put(24);
    out.put(0x20);
    for (int i = 0; i < w * h; ++i) PutLe(out, rgb & 0xFFFFFF, 3);
}

void WriteBmp(const std::string& strPath, int w, int h, QRgb rgb)
{
    std::ofstream out(strPath, std::ios::binary);
    const uint32_t nRow = (uint32_t(w) * 3 + 3) / 4 * 4;
    out << "BM";
    PutLe(out, 54 + nRow * uint32_t(h), 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, uint32_t(w), 4);
    PutLe(out, uint32_t(h), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) PutLe(out, rgb & 0xFFFFFF, 3);
        PutLe(out, 0, int(nRow) - 3 * w);
    }
}

class CptBoardPanesOnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    CptBoardPanesOnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run", "docs", "packages"})
            std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        std::ofstream(m_strRoot + "/program/CptDrawKey.Env", std::ios::binary) << s_pszKeyFile;
        MakePackage(m_strRoot + "/packages/p");
        // The site's picture folder, where the picture dialog opens, with a
        // picture of each kind the stations keep.
        std::filesystem::create_directories(m_strRoot + "/pictures");
        WriteTga(m_strRoot + "/pictures/red.tga", 192, 108, 0xE02020);
        WriteBmp(m_strRoot + "/pictures/blue.bmp", 90, 160, 0x2040E0);
        std::ofstream(m_strRoot + "/program/CptDraw.Env", std::ios::binary)
            << "SetCptDrawFolderPictLoad=" << m_strRoot << "/pictures\r\n";
        const std::string strTable = m_strRoot + "/program/site.ccp";
        CKwProcess writer;
        ASSERT_TRUE(writer.CreateProcess(CString(KW_PALETTE_TABLE_WRITER_PATH),
                                         {u"ColorPaletteTableWriter", CString(strTable.c_str())}, nullptr));
        ASSERT_EQ(writer.WaitForSingleObject(30000), WAIT_OBJECT_0);
        ASSERT_TRUE(std::filesystem::exists(strTable));
        std::ofstream(m_strRoot + "/program/CptDraw2.ini", std::ios::binary)
            << "[Initial]\r\n"
            << "ColorPaletteInitFile=" << strTable << "\r\n"
            << "ColorPaletteFolder=" << m_strRoot << "/program\r\n"
            << "PackageRootFolder=" << m_strRoot << "/packages\r\n"
            << "EnableScript=1\r\nEnableCutInfo=1\r\n";
        // An operator's editor holds the instance name outside the test's
        // namespace; the editors here never meet it.
        ASSERT_TRUE(m_operatorEditor.CreateMutex(TRUE, u"CptBoard"));
        SaveEnv("KW_PROGRAM_DIR", m_strRoot + "/program");
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "panes-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        SaveEnv("KW_FRAME_PLACES", m_strRoot + "/run");
        m_places.SetFolder(m_strRoot + "/run");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
    }
    void TearDown() override
    {
        if (m_editor.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_editor.TerminateProcess(9);
            m_editor.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }

    // The display at a size, then the editor on it; false with the reason
    // in strWhy. No display at all skips the test.
    bool Start(int nWidth, int nHeight, std::string& strWhy)
    {
        if (!m_x.Start(nWidth, nHeight)) {
            strWhy = m_x.Why();
            return false;
        }
        KW_STARTUPINFO startup;
        startup.strCurrentDirectory = CString(Docs().c_str());
        if (m_editor.CreateProcess(CString(KW_CPTBOARD_PATH), {u"CptBoard"}, &startup) == FALSE) {
            strWhy = "the editor did not start";
            return false;
        }
        if (!m_x.WaitFor([&] { return Main().has_value(); })) {
            strWhy = "no main window";
            return false;
        }
        return true;
    }

    std::string Docs() const { return m_strRoot + "/docs"; }
    // Once the editor has handled every event sent to it so far (and the
    // layout and paints they posted).
    bool SettleEditor()
    {
        const std::optional<CXWindow> main = Main();
        return main && m_x.Settle(main->id);
    }
    // The same once the main window has the window manager's focus, so
    // that keys typed next reach the frame.
    bool SettleActiveEditor()
    {
        return m_x.WaitFor([&] {
            const std::optional<CXWindow> main = Main();
            return main && m_x.ActiveWindow() == main->id;
        }) && SettleEditor();
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    std::optional<CXWindow> Main()
    {
        return FindMainWindow(m_x, static_cast<int>(m_editor.GetProcessId()), s_pszFrameTitle);
    }
    std::string Title()
    {
        const auto main = Main();
        return main ? main->title : std::string();
    }
    std::optional<CXWindow> Dialog() { return FindOtherWindow(m_x, Main()); }
    bool TypePath(const std::string& strPath) { return TypeIntoFileDialog(m_x, Main(), strPath); }
    bool ReturnUntilClosed() { return ReturnUntilFileDialogCloses(m_x, Main()); }
    // A dialog shown is waited for until it has the window manager's focus
    // and the editor has handled that, so that keys typed next reach it.
    bool WaitForDialog(bool bShown)
    {
        if (!bShown) return m_x.WaitFor([&] { return !Dialog().has_value(); });
        std::optional<CXWindow> dialog;
        return m_x.WaitFor([&] { return (dialog = Dialog()).has_value() && m_x.ActiveWindow() == dialog->id; }) &&
               m_x.Settle(dialog->id);
    }

    // What the frame reports of its controls.
    using CPlace = CFramePlacesFile::CPlace;
    std::multimap<std::string, CPlace> Places() { return m_places.Places(); }
    std::string PlacesText() { return m_places.Text(); }
    std::optional<CPlace> Place(const std::string& strKey) { return m_places.Place(strKey); }
    bool ClickPlace(const std::string& strKey)
    {
        std::optional<CPlace> place;
        if (!m_x.WaitFor([&] { return (place = Place(strKey)).has_value(); })) return false;
        m_x.Click(place->rect.center().x(), place->rect.center().y());
        return true;
    }
    std::vector<CPlace> Rows(const std::string& strPane) { return m_places.Rows(strPane); }

    // What a shown pane cuts off, one line a fault: a child of its content
    // (a property page's control; across only, a style editor's, which
    // scroll down in their own list) outside the content, or content
    // outside the part of the dock that shows it with no scroll bar that
    // way. bWhole: no pane may scroll either.
    std::vector<std::string> CutControls(bool bWhole)
    {
        std::vector<std::string> faults;
        const auto places = Places();
        for (const auto& [strKey, content] : places) {
            if (strKey.rfind("content ", 0) != 0) continue;
            const std::string strPane = strKey.substr(8);
            const auto view = places.find("view " + strPane);
            if (view == places.end()) {
                faults.push_back(strPane + ": no view");
                continue;
            }
            const QRect& rcView = view->second.rect;
            const bool bAcross = view->second.strMore.rfind("1", 0) == 0;
            const bool bDown = view->second.strMore.size() >= 3 && view->second.strMore[2] == '1';
            const QRect& rc = content.rect;
            if ((rc.left() < rcView.left() || rc.right() > rcView.right()) && !bAcross)
                faults.push_back(strPane + ": content cut across");
            if ((rc.top() < rcView.top() || rc.bottom() > rcView.bottom()) && !bDown)
                faults.push_back(strPane + ": content cut down");
            if (bWhole && (bAcross || bDown)) faults.push_back(strPane + ": scrolls");
            const auto inside = [&](const std::string& strWhat, const QRect& rcChild, bool bAcrossOnly) {
                const bool bIn = bAcrossOnly ? rcChild.left() >= rc.left() && rcChild.right() <= rc.right()
                                             : rc.contains(rcChild);
                if (!bIn) faults.push_back(strPane + ": " + strWhat + " cut");
            };
            const auto children = places.equal_range("child " + strPane);
            for (auto it = children.first; it != children.second; ++it) inside("child", it->second.rect, false);
            for (const auto& [strControl, control] : places)
                if (strControl.rfind("control " + strPane + "-", 0) == 0 && (strPane == "property" || strPane == "style"))
                    inside(strControl, control.rect, strPane == "style");
        }
        return faults;
    }
    // Checks the panes that show now, and again with the tabbed panes behind
    // them brought forward.
    void ExpectNoPaneCut(bool bWhole, const std::string& strSize)
    {
        for (const char* pszTab : {"", "tab 一括入力", "tab オブジェクトパレット"}) {
            SCOPED_TRACE(pszTab);
            if (*pszTab != '\0') { ASSERT_TRUE(ClickPlace(pszTab)) << PlacesText(); }
            // The docks follow the frame's first sizes a moment behind: the
            // report is read once it holds still across the editor's
            // handling of what it had been sent.
            std::string strLast;
            m_x.WaitFor([&] {
                SettleEditor();
                const std::string strNow = PlacesText();
                const bool bStill = strNow == strLast;
                strLast = strNow;
                return bStill;
            }, 10000);
            std::vector<std::string> faults;
            const bool bNone = m_x.WaitFor([&] { return (faults = CutControls(bWhole)).empty(); }, 15000);
            std::string strFaults;
            for (const std::string& str : faults) strFaults += str + "\n";
            const std::string strStep = strSize + (*pszTab != '\0' ? std::string("-") + (pszTab + 4) : "");
            EXPECT_TRUE(bNone) << strFaults << PlacesText() << Shot(strStep);
            Shot(strStep);
        }
    }

    // The light pixels in a rectangle: a text's letters are drawn white.
    int LightPixels(const QRect& rect)
    {
        const QImage image = m_x.Grab().copy(rect);
        int nLight = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                nLight += std::min({qRed(p), qGreen(p), qBlue(p)}) >= 200;
            }
        return nLight;
    }

    // A text typed at the canvas's middle with the 文字列 tool (its button
    // lies behind the object bar's drop-down), then selected whole: its
    // letters' rectangle, the points the selection clicks and the light
    // pixels the letters had while typed.
    struct CTypedText {
        QRect letters;
        QPoint ptEmpty, ptLetters;
        int nTyped = 0;
    };
    bool TypeAndSelectText(CTypedText& t)
    {
        std::optional<CPlace> area;
        if (!m_x.WaitFor([&] { return (area = Place("area mdi")).has_value() && Place("button 35331"); })) return false;
        const QPoint at = area->rect.center();
        t.letters = QRect(at - QPoint(10, 30), QSize(140, 60));
        t.ptEmpty = QPoint(area->rect.left() + 40, area->rect.top() + 40);
        // The letters' middle, above the base line the typing began on: at
        // the view's half size the letters are a few pixels high, and a
        // click below them misses.
        t.ptLetters = QPoint(at.x() + 20, at.y() - 8);
        // The tool's key goes to the frame once the frame has the keyboard
        // (a frame that has just shown may not have it yet), and the click
        // once the key is handled.
        if (!SettleActiveEditor()) return false;
        m_x.Key("F6");
        if (!SettleEditor()) return false;
        m_x.Click(at.x(), at.y());
        if (!SettleActiveEditor()) return false;
        const int nEmpty = LightPixels(t.letters);
        m_x.Type("KWKW");
        if (!m_x.WaitFor([&] { return (t.nTyped = LightPixels(t.letters)) >= nEmpty + 60; })) return false;
        return SelectTypedText(t.ptEmpty, t.ptLetters);
    }
    // The select tool, then the typed text selected by a click on its
    // letters: the text page shows the whole text's fields (a selection,
    // not its editing). A click on the empty canvas first makes the one on
    // the letters a fresh selection; each click goes once the editor has
    // handled what came before it, and the two stay two, as the pointer
    // moves between them by far more than a double click's distance.
    bool SelectTypedText(const QPoint& ptEmpty, const QPoint& ptLetters)
    {
        if (!ClickPlace("button 33281") || !SettleEditor()) return false;
        const auto selected = [&] { return Place("control property-5312") && !Place("control property-5374"); };
        m_x.Click(ptEmpty.x(), ptEmpty.y());
        if (!SettleEditor()) return false;
        m_x.Click(ptLetters.x(), ptLetters.y());
        return SettleEditor() && m_x.WaitFor(selected);
    }

    // The middle of the first swatch of the site's palette page.
    std::optional<QPoint> RedSwatch()
    {
        const QImage screen = m_x.Grab();
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.pixel(x, y) == s_rgbRedSwatch) return QPoint(x + 8, y + 8);
        return std::nullopt;
    }
    // Whether the operator's profile holds an ASCII text as the profile
    // keeps a text value: its UTF-16LE code units in hexadecimal.
    bool ProfileHolds(const std::string& str)
    {
        std::string strHex;
        char sz[8];
        for (unsigned char ch : str) {
            std::snprintf(sz, sizeof sz, "%02X00", ch);
            strHex += sz;
        }
        return ProfileText().find(strHex) != std::string::npos;
    }
    std::string ProfileText()
    {
        std::string strAll;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_strRoot + "/config")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            strAll += ss.str();
        }
        return strAll;
    }

    // The editor's processor time in clock ticks so far.
    long long CpuTicks()
    {
        std::ifstream in("/proc/" + std::to_string(m_editor.GetProcessId()) + "/stat");
        std::string strStat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t nEnd = strStat.rfind(')');
        if (nEnd == std::string::npos) return -1;
        std::istringstream fields(strStat.substr(nEnd + 2));
        std::string strField;
        long long nUser = 0, nSystem = 0;
        // After the name: state is field 3; utime and stime are 14 and 15.
        for (int i = 3; i <= 15 && fields >> strField; ++i) {
            if (i == 14) nUser = std::stoll(strField);
            if (i == 15) nSystem = std::stoll(strField);
        }
        return nUser + nSystem;
    }

    CXSession m_x;
    CKwNamedMutex m_operatorEditor;
    CKwProcess m_editor;
    CFramePlacesFile m_places;
};

#define START_OR_SKIP(w, h)                                                                                  \
    do {                                                                                                     \
        std::string strWhy;                                                                                  \
        if (!Start(w, h, strWhy)) {                                                                          \
            if (m_x.XvfbMissing()) GTEST_SKIP() << strWhy;                                                   \
            FAIL() << strWhy << "; " << Shot("start");                                                       \
        }                                                                                                    \
    } while (0)

} // namespace

// The palette page's own menu answers the right button and the Menu key,
// and its 新規ページの追加 adds a page the palette keeps.
TEST_F(CptBoardPanesOnDisplay, ThePalettePageOpensItsOwnMenuAndAddsAPage)
{
    START_OR_SKIP(1920, 1080);
    std::optional<QPoint> swatch;
    // The docks take their first sizes a moment after the frame shows: the
    // swatch is looked for once it holds still.
    ASSERT_TRUE(m_x.WaitFor([&] {
        SettleEditor();
        const auto now = RedSwatch();
        const bool bStill = now.has_value() && now == swatch;
        swatch = now;
        return bStill;
    })) << Shot("palette");
    // The Ups from the bottom of the menu to 新規ページの追加 pass the
    // page commands the pages leave enabled: one page first, then two with
    // the new last one current (現在ページを前へ enabled).
    const struct { const char* what; bool bMenuKey; const char* pszName; int nUps; } ways[] = {
        {"menu-key", true, "second", 6},
        {"right-button", false, "third", 7},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        if (way.bMenuKey) {
            // The page takes the focus with a click below its one row of
            // swatches, whatever the pane's width.
            m_x.Click(swatch->x(), swatch->y() + 40);
            ASSERT_TRUE(SettleEditor()) << Shot(std::string(way.what) + "-focus");
            m_x.Key("Menu");
        } else {
            m_x.RightClick(swatch->x(), swatch->y());
        }
        // Menu 160 is a tall one (the frame's pane list is not).
        ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Popup().height() > 400; })) << Shot(std::string(way.what) + "-menu");
        Shot(std::string(way.what) + "-menu");
        // 新規ページの追加: up from the bottom (the first Up takes the last
        // item), past the table commands and the page commands one page
        // leaves enabled.
        for (int i = 0; i < way.nUps; ++i) m_x.Key("Up");
        m_x.Key("Return");
        ASSERT_TRUE(WaitForDialog(true)) << Shot(std::string(way.what) + "-prompt");
        m_x.Type(way.pszName);
        m_x.Key("Return");
        ASSERT_TRUE(WaitForDialog(false)) << Shot(std::string(way.what) + "-added");
        EXPECT_TRUE(m_x.WaitFor([&] { return ProfileHolds(way.pszName); }))
            << Shot(std::string(way.what) + "-kept");
    }
    Shot("pages");
}

// An idle editor with every pane open and the palette showing a page
// paints nothing: nearly none of a core over three seconds (a pane that
// kept painting would take a good part of one over any span).
TEST_F(CptBoardPanesOnDisplay, AnIdleFrameWithEveryPaneOpenUsesNearlyNoProcessor)
{
    START_OR_SKIP(1920, 1080);
    ASSERT_TRUE(m_x.WaitFor([&] { return RedSwatch().has_value(); })) << Shot("palette");
    // The start's own work (fonts, pictures, the first paints) settles first.
    long long nLast = CpuTicks();
    ASSERT_GE(nLast, 0);
    ASSERT_TRUE(m_x.WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const long long nNow = CpuTicks();
            const bool bQuiet = nNow - nLast <= 5;
            nLast = nNow;
            return bQuiet;
        },
        60000))
        << "the editor never went idle; " << Shot("busy");
    const long long nTicksPerSecond = ::sysconf(_SC_CLK_TCK);
    constexpr int kSeconds = 3;
    const long long nBefore = CpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    const long long nUsed = CpuTicks() - nBefore;
    Shot("idle");
    EXPECT_LT(nUsed * 100, 5 * nTicksPerSecond * kSeconds) << nUsed << " ticks in " << kSeconds << " idle seconds";
}

// The question on closing a modified caption saved under a long path shows
// its whole text in a box that fits it, and answers as its buttons say:
// Y and Return (the default はい) save, N does not, Escape keeps the caption.
TEST_F(CptBoardPanesOnDisplay, TheSaveQuestionShowsItsWholeTextAndAnswersItsKeys)
{
    START_OR_SKIP(1920, 1080);
    const std::string strFolder = Docs() + "/station-captions/2026-12-28/evening-news/headlines";
    std::filesystem::create_directories(strFolder);
    // The caption Escape keeps stays open behind the others, so that the
    // new-caption key (a caption's own accelerator) always has a caption.
    const struct { const char* what; const char* pszKey; bool bSaved, bClosed; } answers[] = {
        {"escape", "Escape", false, false},
        {"y", "y", true, true},
        {"n", "n", false, true},
        {"return", "Return", true, true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        const std::string strName = std::string("caption-") + a.what;
        const std::string strPath = strFolder + "/" + strName + ".qvo";
        m_x.Key("F4");
        ASSERT_TRUE(m_x.WaitFor([&] { return Title().find("新規.qvo") == 0; })) << Title() << "; " << Shot(strName + "-new");
        m_x.Key("F2");
        m_x.Key("F7");
        ASSERT_TRUE(WaitForDialog(true)) << Shot(strName + "-save-as");
        ASSERT_TRUE(TypePath(strPath)) << Shot(strName + "-typed");
        ASSERT_TRUE(ReturnUntilClosed()) << Shot(strName + "-return");
        ASSERT_TRUE(m_x.WaitFor([&] { return Title() == strName + " - " + s_pszFrameTitle; }))
            << Title() << "; " << Shot(strName + "-saved");
        const auto nSavedSize = std::filesystem::file_size(strPath);
        m_x.Key("F2");
        ASSERT_TRUE(m_x.WaitFor([&] { return Title().find(strName + "*") == 0; }))
            << Title() << "; " << Shot(strName + "-modified");
        m_x.Key("F4", {"Control_L"});
        std::optional<CXWindow> question;
        ASSERT_TRUE(m_x.WaitFor([&] { return (question = Dialog()).has_value() && question->client.width() > 0; }))
            << Shot(strName + "-question");
        // The box fits on the screen and is wide enough for the path on one
        // line: the path alone is wider than the box's template.
        EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(question->frame)) << Shot(strName + "-fits");
        EXPECT_GT(question->client.width(), static_cast<int>(strPath.size()) * 5) << Shot(strName + "-width");
        Shot(strName + "-question");
        m_x.Key(a.pszKey);
        EXPECT_TRUE(WaitForDialog(false)) << Shot(strName + "-answered");
        if (a.bClosed)   // the kept caption is the active one again
            EXPECT_TRUE(m_x.WaitFor([&] { return !Title().empty() && Title().find(strName) == std::string::npos; }))
                << Title() << "; " << Shot(strName + "-closed");
        else
            EXPECT_TRUE(m_x.WaitFor([&] { return Title().find(strName + "*") == 0; }))
                << Title() << "; " << Shot(strName + "-kept");
        EXPECT_EQ(std::filesystem::file_size(strPath) != nSavedSize, a.bSaved);
    }
}

// A text on the canvas takes 太字 from the edit bar's button: the button
// shows checked for the selected text and its letters are drawn thicker.
TEST_F(CptBoardPanesOnDisplay, TheBoldButtonMakesTheSelectedTextBold)
{
    START_OR_SKIP(1920, 1080);
    CTypedText text;
    ASSERT_TRUE(TypeAndSelectText(text)) << PlacesText() << Shot("selected");
    Shot("selected");
    const QRect& letters = text.letters;
    const int nPlain = text.nTyped;
    ASSERT_EQ(Place("button 35331")->strMore, "0") << Shot("plain");
    ASSERT_TRUE(ClickPlace("button 35331"));
    EXPECT_TRUE(m_x.WaitFor([&] { return Place("button 35331")->strMore == "1"; })) << Shot("bold-checked");
    EXPECT_TRUE(m_x.WaitFor([&] { return LightPixels(letters) > nPlain + nPlain / 10; }))
        << nPlain << " light pixels plain, " << LightPixels(letters) << " bold; " << Shot("bold");
    Shot("bold");
}

// The text page's 太字 check inside the frame on a selected text: on, it
// draws bold; off again, as thin as before, also when the bold came from
// the bar's button.
TEST_F(CptBoardPanesOnDisplay, TheTextPagesBoldCheckTakesTheBoldOffAgain)
{
    START_OR_SKIP(1920, 1080);
    CTypedText text;
    ASSERT_TRUE(TypeAndSelectText(text)) << PlacesText() << Shot("bold-off-selected");
    const QRect& letters = text.letters;
    const auto checked = [&] {
        const auto box = Place("control property-5301");
        return box ? box->strMore : std::string();
    };
    ASSERT_EQ(checked(), "0") << PlacesText();
    int nPlain = 0;
    // The selection's marks stay where they are: the count settles.
    m_x.WaitFor([&] {
        const int nBefore = nPlain;
        nPlain = LightPixels(letters);
        return nBefore == nPlain;
    }, 3000);
    const auto isBold = [&] { return LightPixels(letters) > nPlain + nPlain / 10; };
    const auto isPlain = [&] { return std::abs(LightPixels(letters) - nPlain) <= nPlain / 50; };
    // bReselect: the text is let go and selected afresh first, so that the
    // page shows it bold from the object itself.
    const struct {
        const char* pszStep;
        bool bReselect;
        const char* pszClick;
        const char* pszChecked;
        bool bBold;
    } steps[] = {
        {"page-on", false, "control property-5301", "1", true},
        {"page-off", false, "control property-5301", "0", false},
        {"bar-on", false, "button 35331", "1", true},
        {"bar-then-page-off", false, "control property-5301", "0", false},
        {"page-on-again", false, "control property-5301", "1", true},
        {"reselected-page-off", true, "control property-5301", "0", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pszStep);
        if (step.bReselect) {
            ASSERT_TRUE(SelectTypedText(text.ptEmpty, text.ptLetters)) << PlacesText() << Shot(step.pszStep);
            ASSERT_EQ(checked(), "1") << Shot(step.pszStep);
        }
        ASSERT_TRUE(ClickPlace(step.pszClick)) << PlacesText();
        EXPECT_TRUE(m_x.WaitFor([&] { return checked() == step.pszChecked; })) << Shot(step.pszStep);
        EXPECT_TRUE(m_x.WaitFor([&] { return step.bBold ? isBold() : isPlain(); }))
            << nPlain << " light pixels plain, " << LightPixels(letters) << " now; " << Shot(step.pszStep);
        Shot(std::string("bold-") + step.pszStep);
    }
}

// The picture dialog inside the frame, opened by the picture tool and by
// the picture page's file button: it opens in the site's picture folder
// (the page's on its picture, previewed at once), and a click on a
// picture's row shows it in the dialog's preview.
TEST_F(CptBoardPanesOnDisplay, ThePictureDialogPreviewsTheChosenPicture)
{
    START_OR_SKIP(1920, 1080);
    ASSERT_TRUE(m_x.WaitFor([&] { return Place("area mdi").has_value(); })) << Shot("places");
    const auto shown = [&] {
        return Place("file-row red.tga") && Place("file-row blue.bmp") && Place("file-preview picture");
    };
    const auto previews = [&](QRgb rgb) {
        const auto preview = Place("file-preview picture");
        return preview && preview->strMore == "1" && (m_x.Grab().pixel(preview->rect.center()) & 0xFFFFFF) == rgb;
    };
    const auto pickShows = [&](const char* pszRow, QRgb rgb, const std::string& strStep) {
        SCOPED_TRACE(pszRow);
        const auto previewed = [&] { return previews(rgb); };
        // The dialog sorts its rows once it has read the folder: the row is
        // looked up again for a click that found nothing.
        bool bShown = false;
        for (int nTry = 0; nTry < 3 && !bShown; ++nTry) {
            if (!ClickPlace(std::string("file-row ") + pszRow)) break;
            bShown = m_x.WaitFor(previewed, 4000);
        }
        EXPECT_TRUE(bShown) << PlacesText() << Shot(strStep);
        Shot(strStep);
        return bShown;
    };

    // The picture tool asks for the pictures to add at once.
    m_x.Key("F9");
    ASSERT_TRUE(m_x.WaitFor(shown)) << PlacesText() << Shot("tool-dialog");
    Shot("tool-dialog");
    pickShows("blue.bmp", 0x2040E0, "tool-blue");
    ASSERT_TRUE(pickShows("red.tga", 0xE02020, "tool-red"));
    // Return opens the picture chosen: it is added and selected, and the
    // property pane shows its page.
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Place("file-preview picture") && Place("control property-5703"); }))
        << PlacesText() << Shot("picture-added");
    Shot("picture-added");

    ASSERT_TRUE(ClickPlace("control property-5703"));
    ASSERT_TRUE(m_x.WaitFor(shown)) << PlacesText() << Shot("page-dialog");
    // It opens on the page's picture, previewed before any click.
    EXPECT_TRUE(m_x.WaitFor([&] { return previews(0xE02020); })) << PlacesText() << Shot("page-dialog");
    Shot("page-dialog");
    pickShows("blue.bmp", 0x2040E0, "page-blue");
    pickShows("red.tga", 0xE02020, "page-red");
    m_x.Key("Escape");
    EXPECT_TRUE(m_x.WaitFor([&] { return !Place("file-preview picture"); })) << Shot("page-dialog-closed");
}

// The layer pane inside the frame: a click on a layer's row makes it the
// active one, and the layer-kind button opens its own menu of kinds,
// which Escape closes.
TEST_F(CptBoardPanesOnDisplay, TheLayerPaneSelectsALayerByClickAndOpensItsKindMenu)
{
    START_OR_SKIP(1920, 1080);
    ASSERT_TRUE(m_x.WaitFor([&] { return Rows("layer").size() == 1; })) << PlacesText() << Shot("first-layer");
    // The new layer goes on top and is the active one, as the pane's name
    // field shows.
    m_x.Key("F2");
    const auto activeName = [&] {
        const auto name = Place("text layer-name");
        return name ? name->strMore : std::string();
    };
    ASSERT_TRUE(m_x.WaitFor([&] { return Rows("layer").size() == 2 && activeName() == "レイヤー2"; }))
        << PlacesText() << Shot("second-layer");
    const std::vector<CPlace> rows = Rows("layer");
    const struct { size_t nRow; const char* pszName; } clicks[] = {{1, "レイヤー1"}, {0, "レイヤー2"}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.pszName);
        // A point of the row clear of its eye and kind icons.
        const QRect& row = rows[c.nRow].rect;
        m_x.Click(row.left() + row.width() * 3 / 4, row.center().y());
        EXPECT_TRUE(m_x.WaitFor([&] { return activeName() == c.pszName; }))
            << PlacesText() << Shot(std::string("clicked-") + std::to_string(c.nRow));
        Shot(std::string("clicked-") + std::to_string(c.nRow));
    }

    ASSERT_TRUE(ClickPlace("button layer-kind"));
    EXPECT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot("kind-menu");
    Shot("kind-menu");
    m_x.Key("Escape");
    EXPECT_TRUE(m_x.WaitFor([&] { return !m_x.PopupShown(); })) << Shot("kind-menu-closed");
}

// The package pane inside the frame with the site's package root, brought
// forward by its tab, showing its package as a row.
#define SHOW_PACKAGE_PANE(pane)                                                                              \
    do {                                                                                                     \
        ASSERT_TRUE(ClickPlace("tab 一括入力")) << PlacesText() << Shot("tab");                              \
        ASSERT_TRUE(m_x.WaitFor([&] { return (pane = Place("pane package")) && Place("row package"); }))     \
            << PlacesText() << Shot("package-pane");                                                         \
        Shot("package-pane");                                                                                \
    } while (0)

// A click on the root's package, then 開く in the pane's button column,
// enters it and takes its lock.
TEST_F(CptBoardPanesOnDisplay, ThePackagePaneOpensAPackageOfTheSiteRoot)
{
    START_OR_SKIP(1920, 1080);
    std::optional<CPlace> pane;
    SHOW_PACKAGE_PANE(pane);
    const QRect row = Place("row package")->rect;
    m_x.Click(row.center().x(), row.center().y());
    std::optional<CPlace> open;
    ASSERT_TRUE(m_x.WaitFor([&] { return (open = Place("button package-2306")) && open->strMore == "1"; }))
        << PlacesText() << Shot("selected");
    m_x.Click(open->rect.center().x(), open->rect.center().y());
    EXPECT_TRUE(m_x.WaitFor([&] { return std::filesystem::exists(m_strRoot + "/packages/p/package.loc"); }))
        << PlacesText() << Shot("opened");
    // Inside, the pane shows the package's entries (as many rows as its
    // height holds) and the entry view's buttons in place of the folder
    // view's.
    EXPECT_TRUE(m_x.WaitFor([&] {
        return Places().count("row package") >= 1 && Place("button package-2312") && !Place("button package-2306");
    })) << PlacesText() << Shot("entries");
    Shot("entries");
}

// The pane's button column lies whole inside the pane at 1920 x 1080.
TEST_F(CptBoardPanesOnDisplay, ThePackagePaneShowsItsWholeButtonColumn)
{
    START_OR_SKIP(1920, 1080);
    std::optional<CPlace> pane;
    SHOW_PACKAGE_PANE(pane);
    // The column's buttons by their control ids (2304 is the rows' scroll
    // bar).
    int nButtons = 0;
    for (const auto& [strKey, place] : Places()) {
        if (strKey.rfind("button package-", 0) != 0) continue;
        ++nButtons;
        EXPECT_TRUE(pane->rect.contains(place.rect)) << strKey << "; " << PlacesText();
    }
    EXPECT_GE(nButtons, 5) << PlacesText();
}

// At a first start every pane shows its controls whole: at 1920 x 1080
// each dock is as large as its panes ask, at 1280 x 720 a dock too small
// for its pane scrolls to the rest.
TEST_F(CptBoardPanesOnDisplay, NoPaneCutsItsControlsAt1920x1080)
{
    START_OR_SKIP(1920, 1080);
    ASSERT_TRUE(m_x.WaitFor([&] { return Place("content property").has_value(); })) << PlacesText() << Shot("places");
    ExpectNoPaneCut(true, "1920x1080");
}

TEST_F(CptBoardPanesOnDisplay, NoPaneCutsItsControlsAt1280x720)
{
    START_OR_SKIP(1280, 720);
    ASSERT_TRUE(m_x.WaitFor([&] { return Place("content property").has_value(); })) << PlacesText() << Shot("places");
    ExpectNoPaneCut(false, "1280x720");
}

// The style pane inside the frame, whose face colour field lay past the
// right column's edge: a new rectangle's face colour typed into it and
// Enter recolour the rectangle on the canvas.
TEST_F(CptBoardPanesOnDisplay, TheStylePaneFaceColourFieldRecoloursTheRectangle)
{
    START_OR_SKIP(1920, 1080);
    std::optional<CPlace> area;
    ASSERT_TRUE(m_x.WaitFor([&] { return (area = Place("area mdi")).has_value(); })) << Shot("places");
    const QPoint at = area->rect.center();
    m_x.Key("F5");
    m_x.Drag(at.x() - 80, at.y() - 50, at.x() + 80, at.y() + 50);
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().pixel(at + QPoint(30, 20)) == 0xFFFFFFFF; })) << Shot("rectangle");

    std::optional<CPlace> field;
    ASSERT_TRUE(m_x.WaitFor([&] {
        const auto view = Place("view style");
        return (field = Place("control style-4408")) && view && view->rect.contains(field->rect);
    })) << PlacesText() << Shot("field");
    // The keys wait for the field's focus: the pane lays itself out again
    // for the new selection, and a click meanwhile may not give it.
    ASSERT_TRUE(ClickIntoLightEdit(m_x, field->rect)) << Shot("field focus");
    ASSERT_TRUE(SettleActiveEditor()) << Shot("field focus");
    m_x.Key("Home");
    m_x.Key("End", {"Shift_L"});
    m_x.Type("00FF00");
    m_x.Key("Return");
    // Off the selection's centre mark.
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QRgb p = m_x.Grab().pixel(at + QPoint(30, 20));
        return qGreen(p) >= 200 && qRed(p) <= 60 && qBlue(p) <= 60;
    })) << Shot("recoloured");
    Shot("recoloured");
}

// The property pane inside the frame: the picture page, wider than the
// pane's own template, shows whole, and its 左右反転 box at the page's
// right flips a new picture (red left, blue right) on the canvas.
TEST_F(CptBoardPanesOnDisplay, ThePicturePageFlipsThePictureFromItsRightColumn)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(0xFFFF0000);
    for (int y = 0; y < 200; ++y)
        for (int x = 150; x < 300; ++x) image.setPixel(x, y, 0xFF0000FF);
    const std::string strPicture = Docs() + "/halves.png";
    ASSERT_TRUE(image.save(QString::fromStdString(strPicture), "PNG"));
    START_OR_SKIP(1920, 1080);
    std::optional<CPlace> area;
    ASSERT_TRUE(m_x.WaitFor([&] { return (area = Place("area mdi")).has_value(); })) << Shot("places");
    m_x.Key("F9");
    ASSERT_TRUE(WaitForDialog(true)) << Shot("file-dialog");
    ASSERT_TRUE(TypePath(strPicture)) << Shot("file-typed");
    ASSERT_TRUE(ReturnUntilClosed()) << Shot("file-return");
    ASSERT_TRUE(WaitForDialog(false)) << Shot("chosen");
    // The middles of the picture's red and blue halves on the screen.
    const auto middles = [&](QPoint& red, QPoint& blue) {
        const QImage screen = m_x.Grab();
        const QRect rc = area->rect.intersected(screen.rect());
        QPoint sumRed, sumBlue;
        int nRed = 0, nBlue = 0;
        for (int y = rc.top(); y <= rc.bottom(); y += 2)
            for (int x = rc.left(); x <= rc.right(); x += 2) {
                const QRgb p = screen.pixel(x, y);
                if (p == 0xFFFF0000) sumRed += QPoint(x, y), ++nRed;
                if (p == 0xFF0000FF) sumBlue += QPoint(x, y), ++nBlue;
            }
        if (nRed < 100 || nBlue < 100) return false;
        red = sumRed / nRed;
        blue = sumBlue / nBlue;
        return true;
    };
    QPoint red, blue;
    ASSERT_TRUE(m_x.WaitFor([&] { return middles(red, blue) && red.x() < blue.x(); })) << Shot("picture");
    // The page was drawn while the dialog was active; a click on the
    // picture and an arrow key's step show it again in the active window.
    m_x.Click(red.x(), red.y());
    ASSERT_TRUE(SettleActiveEditor()) << Shot("picture focus");
    m_x.Key("Right");

    std::optional<CPlace> flip;
    ASSERT_TRUE(m_x.WaitFor([&] {
        const auto view = Place("view property");
        return (flip = Place("control property-5723")) && view && view->rect.contains(flip->rect);
    })) << PlacesText() << Shot("page");
    Shot("page");
    m_x.Click(flip->rect.left() + 8, flip->rect.center().y());
    EXPECT_TRUE(m_x.WaitFor([&] { return middles(red, blue) && red.x() > blue.x(); })) << Shot("flipped");
    Shot("flipped");
}


// The caption editor as an operator meets it: the real CptBoard on a display
// of the test's own with a window manager, driven by mouse and keys, with
// the window tree and the screen read back. A failing step leaves its
// screen in the test's output folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/FramePlacesFile.h"
#include "editor/tests/display/RenderLibraryMapped.h"
#include "editor/tests/display/XSession.h"
#include "platform/CodePage.h"
#include "platform/NamedSync.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

constexpr const char* s_pszFrameTitle = "CAPTO BOARD 5";
constexpr int s_nScreenWidth = 1920;
constexpr int s_nScreenHeight = 1080;
// The squares of the canvas's transparency checker.
constexpr QRgb s_rgbCheckerLight = 0xFF8C8C8C;
constexpr QRgb s_rgbCheckerDark = 0xFF5A5A5A;

// The shortcuts the operator's key file gives the tools and commands the
// cases use, so that they reach them by key wherever the bars put them. A
// first start (no stored profile) takes the key file's shortcuts alone.
constexpr const char* s_pszKeyFile =
    "ID_CURSOR_RECT,F5,,,,四角形\r\n"
    "ID_CURSOR_TEXT,F6,,,,文字列\r\n"
    "ID_FILE_SAVE_AS,F7,,,,別名保存\r\n"
    "ID_FILE_OPEN,O,,ctrl,,開く\r\n"
    "ID_FILE_NEW,N,,ctrl,,新規作成\r\n"
    "ID_FILE_SAVE,S,,ctrl,,上書き保存\r\n"
    "ID_EDIT_SELECT_ALL,A,,ctrl,,全選択\r\n"
    "ID_EDIT_MOVE_LIST,F8,,,,オブジェクト移動リスト\r\n"
    "ID_CURSOR_PICTURE,F9,,,,静止画\r\n"
    "ID_EDIT_CURSOR_CONT_IMAGE,F11,,,,連番静止画\r\n"
    "ID_EDIT_CURSOR_TXT_TIMER,F12,,,,文字列タイマー\r\n"
    "ID_LAYER_ADD_2D,F2,,,,２Ｄレイヤー\r\n"
    "ID_LAYER_STEP,F3,,,,レイヤーステップ設定\r\n"
    "ID_CURSOR_IN_SLIDE,F5,shift,,,インスライド\r\n"
    "ID_EDIT_CURSOR_VIDEO,F6,shift,,,ビデオ入力\r\n"
    "ID_LAYER_SWITCH_2D3D,F7,shift,,,２Ｄ／３Ｄレイヤーへ切り替え\r\n"
    "ID_EDIT_3D_TEXTURE_MODE,F8,shift,,,テクスチャモード\r\n"
    "ID_EDIT_DELETE,Del,,,,削除\r\n";

// The buttons of a message box: the runs of its button frames' top edge.
std::vector<QPoint> DialogButtons(const QImage& screen, const QRect& dialog)
{
    constexpr QRgb rgbEdge = 0xFF141414;
    for (int y = dialog.center().y(); y < dialog.bottom(); ++y) {
        std::vector<QPoint> buttons;
        int nRun = 0;
        for (int x = dialog.left(); x <= dialog.right() + 1; ++x) {
            if (x <= dialog.right() && screen.pixel(x, y) == rgbEdge) {
                ++nRun;
                continue;
            }
            if (nRun >= 30) buttons.emplace_back(x - nRun / 2, y + 10);
            nRun = 0;
        }
        if (!buttons.empty()) return buttons;
    }
    return {};
}

class CptBoardOnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    CptBoardOnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run", "docs"})
            std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        std::ofstream(m_strRoot + "/program/CptDrawKey.Env", std::ios::binary) << s_pszKeyFile;
        // An operator's editor holds the instance name outside the test's
        // namespace; the editors here never meet it.
        ASSERT_TRUE(m_operatorEditor.CreateMutex(TRUE, u"CptBoard"));
        SaveEnv("KW_PROGRAM_DIR", m_strRoot + "/program");
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "display-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        SaveEnv("KW_FRAME_PLACES", m_strRoot + "/run");
        m_places.SetFolder(m_strRoot + "/run");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(s_nScreenWidth, s_nScreenHeight)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
    }
    void TearDown() override
    {
        for (CKwProcess* p : {&m_editor, &m_second}) {
            if (p->WaitForSingleObject(0) == WAIT_TIMEOUT) {
                p->TerminateProcess(9);
                p->WaitForSingleObject(10000);
            }
        }
        CTempRootTest::TearDown();
    }

    std::string Docs() const { return m_strRoot + "/docs"; }

    // Saves the screen as the step's picture; the text to add to a failure.
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    bool StartEditor(CKwProcess& process, const std::vector<CString>& extra = {})
    {
        std::vector<CString> args{u"CptBoard"};
        args.insert(args.end(), extra.begin(), extra.end());
        KW_STARTUPINFO startup;
        startup.strCurrentDirectory = CString(Docs().c_str());
        return process.CreateProcess(CString(KW_CPTBOARD_PATH), args, &startup) != FALSE;
    }
    // The first editor's main window once it shows.
    bool StartFirst()
    {
        return StartEditor(m_editor) && m_x.WaitFor([&] { return Main().has_value(); });
    }
    std::optional<CXWindow> Main()
    {
        return FindMainWindow(m_x, static_cast<int>(m_editor.GetProcessId()), s_pszFrameTitle);
    }
    std::string Title()
    {
        const auto main = Main();
        return main ? main->title : std::string();
    }
    bool WaitForTitle(const std::string& strTitle)
    {
        return m_x.WaitFor([&] { return Title() == strTitle; });
    }
    // Another window of the first editor's: a question or a file dialog.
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
    // The engine's settings of a site that uses 3D layers.
    void Allow3DLayers()
    {
        std::ofstream ini(m_strRoot + "/program/CptDraw2.ini", std::ios::binary);
        ini << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(u"[Initial]\r\nSupportEnable3D=1\r\n");
    }
    // The white pixels round a point where text is typed: the letters of
    // a new text are drawn white there.
    int WhitePixelsNear(QPoint at) { return WhitePixelsIn(QRect(at - QPoint(10, 20), QSize(80, 40))); }
    int WhitePixelsIn(const QRect& area)
    {
        const QImage image = m_x.Grab().copy(area);
        int nWhite = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                nWhite += std::min({qRed(p), qGreen(p), qBlue(p)}) >= 200;
            }
        return nWhite;
    }
    // Whether a frame of the editor's strong red (a slide piece's, a video
    // rectangle's) shows within a few pixels of a point, whatever of the
    // grey checker shows through it.
    bool RedNear(const QPoint& at)
    {
        const QImage image = m_x.Grab().copy(QRect(at - QPoint(6, 6), QSize(13, 13)));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) >= 150 && qGreen(p) <= 100 && qRed(p) >= qBlue(p) + 40) return true;
            }
        return false;
    }

    bool MainIsActive()
    {
        const auto main = Main();
        return main && m_x.ActiveWindow() == main->id;
    }

    // The caption's canvas in the main window: the rows' long runs of the
    // transparency checker, together. Empty when no canvas shows.
    QRect Canvas(const QImage& screen)
    {
        const auto main = Main();
        if (!main) return QRect();
        const QRect area = main->client.intersected(screen.rect());
        QRect canvas;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* pLine = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
            for (int x = area.left(); x <= area.right();) {
                int nEnd = x;
                while (nEnd <= area.right() && (pLine[nEnd] == s_rgbCheckerLight || pLine[nEnd] == s_rgbCheckerDark))
                    ++nEnd;
                if (nEnd - x >= 200) canvas |= QRect(x, y, nEnd - x, 1);
                x = nEnd + 1;
            }
        }
        return canvas;
    }
    QRect Canvas() { return Canvas(m_x.Grab()); }
    // Returns once the editor has handled everything it was sent, so keys
    // typed next reach what the last click opened (a busy machine may take
    // longer to open a text's editor than the keys take to arrive).
    // False when the editor did not answer in time: a step taken then
    // would run ahead of it.
    bool SettleMain()
    {
        const std::optional<CXWindow> main = Main();
        return main && m_x.Settle(main->id) && m_x.Settle(main->id);
    }
    // Waits until the canvas shows and has settled: the same on two looks,
    // each after the editor has handled what it had been sent.
    bool WaitForCanvas(QRect& rc)
    {
        QRect last;
        return m_x.WaitFor([&] {
            if (const std::optional<CXWindow> main = Main()) m_x.Settle(main->id);
            const QRect now = Canvas();
            const bool bSettled = now.width() > 200 && now == last;
            last = now;
            rc = now;
            return bSettled;
        });
    }
    static QPoint At(const QRect& rc, double fx, double fy)
    {
        return QPoint(rc.left() + static_cast<int>(rc.width() * fx), rc.top() + static_cast<int>(rc.height() * fy));
    }
    // The middle of the white pixels inside a rectangle of the screen.
    QPoint WhiteCentre(const QRect& rc)
    {
        const QImage image = m_x.Grab();
        QRect box;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::min({qRed(p), qGreen(p), qBlue(p)}) >= 200) box |= QRect(x, y, 1, 1);
            }
        return box.center();
    }
    bool WhiteAt(const QPoint& pt) { return m_x.Grab().pixel(pt) == 0xFFFFFFFF; }

    // A control as the frame reports it ("control property-5802"), once its
    // middle, where a click goes, shows inside its pane ("pane property").
    std::optional<QRect> Control(const std::string& strKey)
    {
        const auto control = m_places.Place(strKey);
        const std::string strPane = strKey.substr(0, strKey.find('-')).replace(0, strKey.find(' '), "pane");
        const auto pane = m_places.Place(strPane);
        if (!control || !pane || !pane->rect.adjusted(0, 0, 0, -4).contains(control->rect.center())) return std::nullopt;
        return control->rect;
    }
    bool ClickControl(const std::string& strKey)
    {
        std::optional<QRect> rc;
        if (!m_x.WaitFor([&] { return (rc = Control(strKey)).has_value(); })) return false;
        m_x.Click(rc->center().x(), rc->center().y());
        return true;
    }
    // A click into a number edit of the property page; true once the edit
    // has the focus and turns white, ready for keys.
    bool ClickPageEdit(UINT nID)
    {
        const std::string strKey = "control property-" + std::to_string(nID);
        if (!ClickControl(strKey)) return false;
        const QRect rc = *Control(strKey);
        return m_x.WaitFor([&] {
            const QImage screen = m_x.Grab();
            for (int x = rc.left() + 2; x < rc.right() - 2; ++x)
                if (screen.pixel(x, rc.center().y()) == 0xFFFFFFFF) return true;
            return false;
        });
    }
    // Drags a dock's splitter from a point in steps until a control shows
    // in its pane; the docks follow the splitter a step behind, so
    // each step waits for it. Nothing is dragged while the control already
    // shows.
    bool DragUntilShown(const std::string& strKey, QPoint from, QPoint step)
    {
        const auto shown = [&] { return Control(strKey).has_value(); };
        if (m_x.WaitFor(shown, 2000)) return true;
        m_x.Press(from.x(), from.y());
        bool bShown = false;
        for (int i = 1; i <= 8 && !bShown; ++i) {
            m_x.MoveTo(from.x() + i * step.x(), from.y() + i * step.y());
            bShown = m_x.WaitFor(shown, 3000);
        }
        m_x.Release();
        return bShown || m_x.WaitFor(shown, 3000);
    }

    // A rectangle with the 四角形 tool, from one point of the canvas to
    // another (fractions of its size); true once it shows.
    bool DrawRectangle(const QRect& canvas, double fx1, double fy1, double fx2, double fy2)
    {
        m_x.Key("F5");
        const QPoint a = At(canvas, fx1, fy1), b = At(canvas, fx2, fy2);
        m_x.Drag(a.x(), a.y(), b.x(), b.y());
        const QPoint mid = (a + b) / 2;
        return m_x.WaitFor([&] { return WhiteAt(mid); });
    }
    // 別名保存 to a path the operator types; true once the caption shows
    // the file's name.
    bool SaveAs(const std::string& strName)
    {
        m_x.Key("F7");
        if (!WaitForDialog(true)) return false;
        if (!TypePath(Docs() + "/" + strName + ".qvo")) return false;
        if (!ReturnUntilClosed()) return false;
        return WaitForTitle(strName + " - " + s_pszFrameTitle);
    }
    // 開く by its key, a caption of the folder typed into the dialog; true
    // once the dialog has closed.
    bool OpenByDialog(const std::string& strName)
    {
        m_x.Key("o", {"Control_L"});
        return WaitForDialog(true) && TypePath(Docs() + "/" + strName + ".qvo") && ReturnUntilClosed();
    }
    // Presses the button of the question that is shown (0 the first).
    bool Answer(size_t nButton)
    {
        std::vector<QPoint> buttons;
        if (!m_x.WaitFor([&] {
                const auto dialog = Dialog();
                buttons = dialog ? DialogButtons(m_x.Grab(), dialog->client) : std::vector<QPoint>();
                return buttons.size() > nButton;
            }))
            return false;
        m_x.Click(buttons[nButton].x(), buttons[nButton].y());
        return WaitForDialog(false);
    }
    // The caption's tab close button: the red box on the tab above the
    // canvas.
    std::optional<QPoint> TabCloseButton(const QImage& screen, const QRect& canvas)
    {
        const auto main = Main();
        if (!main) return std::nullopt;
        int nCount = 0;
        QPoint sum;
        for (int y = std::max(0, main->client.top()); y < canvas.top(); ++y)
            for (int x = canvas.left(); x < screen.width(); ++x) {
                const QRgb p = screen.pixel(x, y);
                if (qRed(p) >= 200 && qGreen(p) <= 110 && qBlue(p) <= 90) {
                    ++nCount;
                    sum += QPoint(x, y);
                }
            }
        if (nCount < 10) return std::nullopt;
        return sum / nCount;
    }
    // The captions in the folder; a save writes its files under hidden
    // temporary names first (".<name>.kwsave-…"), which are not captions.
    std::set<std::string> CaptionFiles() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Docs())) {
            const std::string strName = e.path().filename();
            if (strName == ".qvo" || (e.path().extension() == ".qvo" && strName.rfind(".", 0) != 0))
                names.insert(strName);
        }
        return names;
    }
    // Every file under the folder with its bytes.
    std::map<std::string, std::string> FolderBytes() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Docs())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
    static bool IsDrawFile(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        std::string head(4, '\0');
        return in.read(head.data(), 4) && head == "QVO4";
    }

    // One way of sizing a text: on a 2D or a 3D layer, the size typed or
    // chosen from the list, the layer made 3D after the text was typed, the
    // caption saved and opened again before the text is selected, the 3D
    // text's letters made of the font's outlines in place of pictures
    // (テクスチャモード off).
    struct CSizeCase {
        const char* what;
        bool b3D;
        bool bList;
        bool bSwitchAfter;
        bool bReopen;
        bool bOutlines;
    };
    // Types a text in a caption of its own for each case, selects it and
    // sizes it with the tool bar's size box: its letters grow at least five
    // times.
    void SizeTypedTexts(const std::vector<CSizeCase>& cases)
    {
        QRect canvas;
        ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
        const auto whiteInCanvas = [&] { return WhitePixelsIn(canvas); };
        for (const CSizeCase& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string strWhat = c.what;
            // A caption of its own each time, from the 新規作成 key, the last
            // one's discarded.
            if (&c != &cases[0]) {
                m_x.Key("n", {"Control_L"});
                ASSERT_TRUE(WaitForDialog(true)) << Shot(strWhat + "-discard");
                ASSERT_TRUE(Answer(0)) << Shot(strWhat + "-discarded");
                ASSERT_TRUE(m_x.WaitFor([&] { return whiteInCanvas() == 0; })) << Shot(strWhat + "-empty");
            }
            std::optional<CFramePlacesFile::CPlace> box;
            ASSERT_TRUE(m_x.WaitFor([&] { return (box = m_places.Place("button 35344")).has_value(); }))
                << m_places.Text() << Shot(strWhat + "-box");
            // The keys go to the box once the frame has the keyboard and the
            // editor has handled the click into it; the size is taken once
            // the editor has handled them.
            const auto typeSize = [&](const char* pszSize) {
                if (!m_x.WaitFor([&] { return MainIsActive(); }) || !SettleMain()) return false;
                m_x.Click(box->rect.center().x() - 10, box->rect.center().y());
                if (!SettleMain()) return false;
                m_x.Key("End");
                for (int i = 0; i < 10; ++i) m_x.Key("BackSpace");
                m_x.Type(pszSize);
                m_x.Key("Return");
                return SettleMain();
            };
            // With nothing selected the size is the next text's.
            ASSERT_TRUE(typeSize("40")) << Shot(strWhat + "-next-size");
            if (c.b3D && !c.bSwitchAfter) m_x.Key("F7", {"Shift_L"});
            m_x.Key("F6");
            const QPoint at = At(canvas, 0.2, 0.4);
            m_x.Click(at.x(), at.y());
            SettleMain();
            m_x.Type("KW");
            ASSERT_TRUE(m_x.WaitFor([&] { return whiteInCanvas() >= 40; })) << Shot(strWhat + "-text");
            if (c.bOutlines) {
                m_x.Key("F8", {"Shift_L"});
                SettleMain();
            }
            if (c.bSwitchAfter) {
                m_x.Key("F7", {"Shift_L"});
                SettleMain();
            }
            // The 選択 tool, then a click on the letters selects the text.
            std::optional<CFramePlacesFile::CPlace> select;
            ASSERT_TRUE(m_x.WaitFor([&] { return (select = m_places.Place("button 33281")).has_value(); }))
                << m_places.Text();
            m_x.Click(select->rect.center().x(), select->rect.center().y());
            SettleMain();
            if (c.bReopen) {
                ASSERT_TRUE(SaveAs("sized")) << Shot(strWhat + "-saved");
                // Nothing is done to it after the save: the reopen reads it
                // without asking whether to drop changes.
                ASSERT_TRUE(SettleMain()) << Shot(strWhat + "-saved");
                ASSERT_EQ(Title(), std::string("sized - ") + s_pszFrameTitle)
                    << "the saved caption shows itself modified; " << Shot(strWhat + "-modified-after-the-save");
                ASSERT_TRUE(OpenByDialog("sized")) << Shot(strWhat + "-open");
                // The dialog gone, the frame has the keyboard again and has
                // read the caption before the select tool is clicked.
                ASSERT_TRUE(m_x.WaitFor([&] { return MainIsActive(); })) << Shot(strWhat + "-reopened");
                ASSERT_TRUE(SettleMain()) << Shot(strWhat + "-reopened");
                m_x.Click(select->rect.center().x(), select->rect.center().y());
                ASSERT_TRUE(SettleMain()) << Shot(strWhat + "-select");
            }
            const QPoint letters = WhiteCentre(canvas);
            m_x.Click(letters.x(), letters.y());
            ASSERT_TRUE(SettleMain()) << Shot(strWhat + "-selected");
            int nSmall = 0;
            ASSERT_TRUE(m_x.WaitFor([&] {
                const int n = whiteInCanvas();
                const bool bSame = n == nSmall && n > 0;
                nSmall = n;
                return bSame;
            })) << Shot(strWhat + "-settled");

            if (c.bList) {
                m_x.Click(box->rect.right() - 6, box->rect.center().y());
                ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot(strWhat + "-list");
                // The list's top, where its first entry shows, then that entry.
                const QRect list = m_x.Popup();
                m_x.Wheel(list.center().x(), list.center().y(), -60);
                SettleMain();
                m_x.Click(list.center().x(), list.top() + 6);
            } else {
                ASSERT_TRUE(typeSize("200")) << Shot(strWhat + "-size-typed");
            }
            EXPECT_TRUE(m_x.WaitFor([&] { return whiteInCanvas() >= 5 * nSmall; }))
                << nSmall << " -> " << whiteInCanvas() << "; " << Shot(strWhat + "-sized");
        }
    }
    CXSession m_x;
    CKwNamedMutex m_operatorEditor;
    CKwProcess m_editor;
    CKwProcess m_second;
    CFramePlacesFile m_places;
};

}  // namespace

TEST_F(CptBoardOnDisplay, TheFirstCaptionShowsActiveAndTakesARectangleAndAText)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    ASSERT_TRUE(WaitForTitle(std::string("新規.qvo - ") + s_pszFrameTitle)) << Title() << "; " << Shot("title");
    EXPECT_TRUE(m_x.WaitFor([&] { return MainIsActive(); })) << Shot("active");
    EXPECT_FALSE(Main()->hidden);
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    // The whole caption shows: 16:9, well inside the window.
    EXPECT_NEAR(canvas.width() * 9.0 / 16.0, canvas.height(), 3.0) << Shot("canvas-size");

    ASSERT_TRUE(DrawRectangle(canvas, 0.2, 0.2, 0.4, 0.4)) << Shot("rectangle");
    EXPECT_TRUE(WaitForTitle(std::string("新規.qvo*  - ") + s_pszFrameTitle)) << Title() << "; " << Shot("modified");

    // A text with the 文字列 tool: a click, then the letters.
    m_x.Key("F6");
    const QPoint at = At(canvas, 0.6, 0.7);
    m_x.Click(at.x(), at.y());
    SettleMain();
    // The letters are drawn white; nothing else near the click is.
    const auto whitePixels = [&] { return WhitePixelsNear(at); };
    const int nBefore = whitePixels();
    m_x.Type("KW");
    EXPECT_TRUE(m_x.WaitFor([&] { return whitePixels() >= nBefore + 40; })) << Shot("text");
}

// A typed letter as the operator sees it: from the key event the server
// takes to the text's changed pixels on the screen, for each of a run of
// letters, each taken out again before the next. The times depend on the
// machine, so they are logged (median and 95th percentile), not asserted;
// every letter must reach the screen.
TEST_F(CptBoardOnDisplay, TypedLettersReachTheScreenAndTheirTimesAreLogged)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    ASSERT_TRUE(WaitForTitle(std::string("新規.qvo - ") + s_pszFrameTitle)) << Title() << "; " << Shot("title");
    ASSERT_TRUE(m_x.WaitFor([&] { return MainIsActive(); })) << Shot("active");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    m_x.Key("F6");
    const QPoint at = At(canvas, 0.3, 0.5);
    m_x.Click(at.x(), at.y());
    SettleMain();
    const int nBefore = WhitePixelsNear(at);
    m_x.Type("KW");
    ASSERT_TRUE(m_x.WaitFor([&] { return WhitePixelsNear(at) >= nBefore + 40; })) << Shot("text");
    const QRect area(at - QPoint(20, 40), QSize(400, 80));
    // Waits for the area to change from what it showed; the milliseconds
    // since t0, or a negative number when it did not change in 5 s.
    const auto changed = [&](const QImage& before, std::chrono::steady_clock::time_point t0) {
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5))
            if (m_x.Grab(area) != before)
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return -1.0;
    };
    constexpr int kKeys = 40;
    std::vector<double> aMs;
    for (int i = 0; i < kKeys; ++i) {
        QImage before = m_x.Grab(area);
        const auto t0 = std::chrono::steady_clock::now();
        m_x.Key("a");
        const double dMs = changed(before, t0);
        ASSERT_GE(dMs, 0) << "letter " << i << "; " << Shot("typed");
        aMs.push_back(dMs);
        before = m_x.Grab(area);
        m_x.Key("BackSpace");
        ASSERT_GE(changed(before, std::chrono::steady_clock::now()), 0) << "letter " << i << "; " << Shot("erased");
    }
    std::sort(aMs.begin(), aMs.end());
    const double dMedian = aMs[aMs.size() / 2], dP95 = aMs[std::min(aMs.size() - 1, aMs.size() * 95 / 100)];
    RecordProperty("key_to_screen_median_ms", std::to_string(dMedian));
    RecordProperty("key_to_screen_p95_ms", std::to_string(dP95));
    std::printf("key to screen over %d letters: median %.1f ms, 95th percentile %.1f ms, longest %.1f ms\n", kKeys,
                dMedian, dP95, aMs.back());
}

TEST_F(CptBoardOnDisplay, SaveAsWritesTheProposedNameThenAChosenOne)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.3, 0.3, 0.5, 0.6)) << Shot("rectangle");

    // The name the dialog proposes, as it stands.
    m_x.Key("F7");
    ASSERT_TRUE(WaitForDialog(true)) << Shot("save-dialog");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForDialog(false)) << Shot("proposed-name");
    ASSERT_TRUE(m_x.WaitFor([&] { return CaptionFiles().size() == 1; })) << Shot("proposed-file");
    const std::string strProposed = *CaptionFiles().begin();
    EXPECT_TRUE(m_x.WaitFor([&] { return IsDrawFile(Docs() + "/" + strProposed); }));
    EXPECT_TRUE(m_x.WaitFor([&] { return Title().find('*') == std::string::npos; })) << Title() << "; " << Shot("saved");

    // A name of the operator's own.
    ASSERT_TRUE(SaveAs("chosen")) << Title() << "; " << Shot("chosen-name");
    EXPECT_TRUE(m_x.WaitFor([&] { return IsDrawFile(Docs() + "/chosen.qvo"); }));
    EXPECT_EQ(CaptionFiles(), (std::set<std::string>{strProposed, "chosen.qvo"}));
}

// 新規作成 on an opened caption, from the menu or by its key, leaves the
// window untitled: 上書き保存 then asks for a name, and the file that was
// open keeps every byte.
TEST_F(CptBoardOnDisplay, NewOnAnOpenedCaptionLeavesItUntitledAndSaveAsksForAName)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.2, 0.2, 0.5, 0.6)) << Shot("rectangle");
    ASSERT_TRUE(SaveAs("opened")) << Title() << "; " << Shot("saved");
    const std::string strOpened = std::string("opened - ") + s_pszFrameTitle;
    const std::string strUntitled = std::string("新規.qvo*  - ") + s_pszFrameTitle;
    ASSERT_TRUE(m_x.WaitFor([&] { return Title() == strOpened && IsDrawFile(Docs() + "/opened.qvo"); }));
    const auto before = FolderBytes();

    const struct { const char* what; bool bMenu; } ways[] = {{"menu", true}, {"ctrl-n", false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        if (Title() != strOpened) {
            ASSERT_TRUE(OpenByDialog("opened")) << Shot(std::string(way.what) + "-open");
            ASSERT_TRUE(WaitForTitle(strOpened)) << Title() << "; " << Shot(std::string(way.what) + "-opened");
        }
        ASSERT_TRUE(m_x.WaitFor([&] { return MainIsActive(); })) << Shot(std::string(way.what) + "-active");
        if (way.bMenu) {
            // ファイル(&F) → 新規作成(&N), once the menu shows.
            m_x.Key("f", {"Alt_L"});
            ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot(std::string(way.what) + "-file-menu");
            m_x.Key("n");
        } else {
            m_x.Key("n", {"Control_L"});
        }
        ASSERT_TRUE(WaitForTitle(strUntitled)) << Title() << "; " << Shot(std::string(way.what) + "-new");

        m_x.Key("s", {"Control_L"});
        ASSERT_TRUE(WaitForDialog(true)) << Shot(std::string(way.what) + "-name-asked");
        m_x.Key("Escape");
        ASSERT_TRUE(WaitForDialog(false)) << Shot(std::string(way.what) + "-cancelled");
        SettleMain();
        EXPECT_EQ(Title(), strUntitled) << Shot(std::string(way.what) + "-still-untitled");
        EXPECT_TRUE(FolderBytes() == before) << "the opened caption's files changed";
    }
}

TEST_F(CptBoardOnDisplay, ClosingAModifiedCaptionAsksAndItsFileReopensWithTheSameObjects)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.1, 0.1, 0.3, 0.5)) << Shot("rectangle");
    ASSERT_TRUE(SaveAs("kept")) << Title() << "; " << Shot("saved");
    const QPoint inSaved = At(canvas, 0.2, 0.3);
    const QPoint inUnsaved = At(canvas, 0.75, 0.75);
    ASSERT_TRUE(DrawRectangle(canvas, 0.6, 0.6, 0.9, 0.9)) << Shot("second-rectangle");
    const std::string strModified = std::string("kept*  - ") + s_pszFrameTitle;
    ASSERT_TRUE(WaitForTitle(strModified)) << Title() << "; " << Shot("modified");

    // Every way of closing the caption's window asks; キャンセル keeps it.
    const struct { const char* what; bool bTabButton; } ways[] = {{"tab-button", true}, {"ctrl-f4", false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        if (way.bTabButton) {
            const auto button = TabCloseButton(m_x.Grab(), canvas);
            ASSERT_TRUE(button.has_value()) << Shot(std::string(way.what) + "-find");
            m_x.Click(button->x(), button->y());
        } else {
            m_x.Key("F4", {"Control_L"});
        }
        ASSERT_TRUE(WaitForDialog(true)) << Shot(std::string(way.what) + "-question");
        ASSERT_TRUE(Answer(2)) << Shot(std::string(way.what) + "-cancel");
        EXPECT_EQ(Title(), strModified) << Shot(std::string(way.what) + "-kept");
        EXPECT_TRUE(m_x.WaitFor([&] { return Canvas() == canvas; })) << Shot(std::string(way.what) + "-canvas");
    }

    // いいえ: the caption goes with its window, unsaved.
    const auto button = TabCloseButton(m_x.Grab(), canvas);
    ASSERT_TRUE(button.has_value()) << Shot("close-find");
    m_x.Click(button->x(), button->y());
    ASSERT_TRUE(WaitForDialog(true)) << Shot("close-question");
    ASSERT_TRUE(Answer(1)) << Shot("close-no");
    ASSERT_TRUE(WaitForTitle(s_pszFrameTitle)) << Title() << "; " << Shot("closed");
    EXPECT_TRUE(m_x.WaitFor([&] { return Canvas().isEmpty(); })) << Shot("closed-canvas");

    // Opened again it shows, active, with what was saved.
    m_x.Key("o", {"Control_L"});
    ASSERT_TRUE(WaitForDialog(true)) << Shot("open-dialog");
    ASSERT_TRUE(TypePath(Docs() + "/kept.qvo")) << Shot("open-typed");
    ASSERT_TRUE(ReturnUntilClosed()) << Shot("open-return");
    ASSERT_TRUE(WaitForTitle(std::string("kept - ") + s_pszFrameTitle)) << Title() << "; " << Shot("reopened");
    EXPECT_TRUE(m_x.WaitFor([&] { return MainIsActive(); })) << Shot("reopened-active");
    QRect again;
    ASSERT_TRUE(WaitForCanvas(again)) << Shot("reopened-canvas");
    EXPECT_EQ(again, canvas);
    EXPECT_TRUE(m_x.WaitFor([&] { return WhiteAt(inSaved); })) << Shot("reopened-saved-object");
    EXPECT_FALSE(WhiteAt(inUnsaved)) << Shot("reopened-unsaved-object");
    // The reopened caption takes the tools again.
    EXPECT_TRUE(DrawRectangle(again, 0.6, 0.1, 0.8, 0.3)) << Shot("reopened-draws");
}

TEST_F(CptBoardOnDisplay, ClosingTheMainWindowWithAModifiedCaptionAsksAndCancelKeepsItRunning)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.2, 0.2, 0.6, 0.6)) << Shot("rectangle");
    const std::string strModified = std::string("新規.qvo*  - ") + s_pszFrameTitle;
    ASSERT_TRUE(WaitForTitle(strModified)) << Title() << "; " << Shot("modified");

    enum class EWay { AltF4, TitleBarButton, WindowManager, ExitMenu };
    const struct { const char* what; EWay way; } ways[] = {
        {"alt-f4", EWay::AltF4},
        {"title-bar-button", EWay::TitleBarButton},
        {"window-manager", EWay::WindowManager},
        {"exit-menu", EWay::ExitMenu},
    };
    const auto close = [&](EWay way) {
        const auto main = Main();
        ASSERT_TRUE(main.has_value());
        // Keys reach the editor only once the window manager has given the
        // main window back its focus after the last question.
        ASSERT_TRUE(m_x.WaitFor([&] { return MainIsActive(); })) << Shot("not-active");
        switch (way) {
        case EWay::AltF4: m_x.Key("F4", {"Alt_L"}); break;
        case EWay::TitleBarButton:
            m_x.Click(main->frame.right() - 10, main->frame.top() + (main->client.top() - main->frame.top()) / 2);
            break;
        case EWay::WindowManager: m_x.CloseWindow(main->id); break;
        case EWay::ExitMenu:
            // ファイル(&F) → アプリケーションの終了(&X); the item's key
            // reaches the menu only once it shows, which a loaded machine
            // can delay.
            m_x.Key("f", {"Alt_L"});
            ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot("file-menu");
            m_x.Key("x");
            break;
        }
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        close(w.way);
        ASSERT_TRUE(WaitForDialog(true)) << Shot(std::string(w.what) + "-question");
        ASSERT_TRUE(Answer(2)) << Shot(std::string(w.what) + "-cancel");
        EXPECT_EQ(m_editor.WaitForSingleObject(0), WAIT_TIMEOUT);
        EXPECT_EQ(Title(), strModified) << Shot(std::string(w.what) + "-kept");
    }

    // いいえ: the editor ends.
    close(EWay::AltF4);
    ASSERT_TRUE(WaitForDialog(true)) << Shot("end-question");
    ASSERT_TRUE(Answer(1)) << Shot("end-no");
    ASSERT_EQ(m_editor.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("end");
    DWORD dwExit = STILL_ACTIVE;
    ASSERT_TRUE(m_editor.GetExitCodeProcess(&dwExit));
    EXPECT_EQ(dwExit, 0u);
}

TEST_F(CptBoardOnDisplay, ASecondStartWithAFileShowsItInTheFirst)
{
    const std::string strFile = Docs() + "/handed.qvo";
    std::ofstream(strFile) << "QVO4,2,0,2,0,0,0,0,0,,2,0,0,9000,0,1,\"\",\"\",0,0,0,0,0,0,0,0,0\r\n";
    ASSERT_TRUE(StartFirst()) << Shot("start");
    ASSERT_TRUE(WaitForTitle(std::string("新規.qvo - ") + s_pszFrameTitle)) << Title() << "; " << Shot("first");

    ASSERT_TRUE(StartEditor(m_second, {CString(strFile.c_str())}));
    ASSERT_EQ(m_second.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("second");
    DWORD dwExit = STILL_ACTIVE;
    ASSERT_TRUE(m_second.GetExitCodeProcess(&dwExit));
    EXPECT_EQ(dwExit, 0u);
    ASSERT_TRUE(WaitForTitle(std::string("handed - ") + s_pszFrameTitle)) << Title() << "; " << Shot("handed");
    QRect canvas;
    EXPECT_TRUE(WaitForCanvas(canvas)) << Shot("handed-canvas");
    EXPECT_TRUE(DrawRectangle(canvas, 0.4, 0.4, 0.6, 0.6)) << Shot("handed-draws");
    // The second start made no window of its own.
    for (const CXWindow& w : m_x.Clients()) EXPECT_NE(w.pid, static_cast<int>(m_second.GetProcessId()));
}

// The draw control library's launcher, as another program calls it, hands
// a file to the running editor: the editor opens it, its name with blanks
// and Japanese whole, and no second editor starts.
TEST_F(CptBoardOnDisplay, TheLauncherHandsAFileToTheRunningEditor)
{
    const std::string strFile = Docs() + "/launched 新しい 字幕.qvo";
    std::ofstream(strFile) << "QVO4,2,0,2,0,0,0,0,0,,2,0,0,9000,0,1,\"\",\"\",0,0,0,0,0,0,0,0,0\r\n";
    ASSERT_TRUE(StartFirst()) << Shot("start");
    ASSERT_TRUE(WaitForTitle(std::string("新規.qvo - ") + s_pszFrameTitle)) << Title() << "; " << Shot("first");

    CKwProcess caller;
    ASSERT_TRUE(caller.CreateProcess(CString(KW_LAUNCH_SHOW_PATH),
                                     {u"CptDrawLaunchShow", u"open", CString(m_strRoot.c_str()),
                                      CString(KW_CPTBOARD_PATH), CString(strFile.c_str())}));
    ASSERT_EQ(caller.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("caller");
    std::ifstream result(m_strRoot + "/open.txt");
    int nResult = -1;
    result >> nResult;
    EXPECT_EQ(nResult, 1);
    ASSERT_TRUE(WaitForTitle(std::string("launched 新しい 字幕 - ") + s_pszFrameTitle)) << Title() << "; " << Shot("launched");
    QRect canvas;
    EXPECT_TRUE(WaitForCanvas(canvas)) << Shot("launched-canvas");
    int nEditors = 0;
    for (const CXWindow& w : m_x.Clients()) nEditors += w.title.find(s_pszFrameTitle) != std::string::npos ? 1 : 0;
    EXPECT_EQ(nEditors, 1);
}

// The property pane as the operator uses it: a rectangle and a text
// selected together leave the pane the one tab "共通", whose page shows at
// once; a click on its full-lock picture button locks both, and the canvas
// draws their frames in the locked red.
TEST_F(CptBoardOnDisplay, TheCommonPropertyPageLocksTheSelection)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.2, 0.2, 0.4, 0.4)) << Shot("rectangle");
    m_x.Key("F6");
    const QPoint at = At(canvas, 0.6, 0.7);
    m_x.Click(at.x(), at.y());
    const auto whiteNear = [&] { return WhitePixelsNear(at); };
    const int nBefore = whiteNear();
    m_x.Type("KW");
    ASSERT_TRUE(m_x.WaitFor([&] { return whiteNear() >= nBefore + 40; })) << Shot("text");
    m_x.Key("Escape");
    m_x.Key("a", {"Control_L"});

    // The page's full-lock button (完全ロック).
    const auto redPixels = [&] {
        const QImage image = m_x.Grab().copy(canvas);
        int nRed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) nRed += image.pixel(x, y) == 0xFFFF0000;
        return nRed;
    };
    ASSERT_TRUE(m_x.WaitFor([&] { return Control("control property-5204").has_value(); }))
        << m_places.Text() << Shot("padlocks");
    EXPECT_EQ(redPixels(), 0) << Shot("before-lock");
    ASSERT_TRUE(ClickControl("control property-5204"));
    EXPECT_TRUE(m_x.WaitFor([&] { return redPixels() >= 200; })) << Shot("locked");
    EXPECT_TRUE(m_x.WaitFor([&] { return Title().find('*') != std::string::npos; })) << Title();
    // The page stays, showing the same object again.
    EXPECT_TRUE(m_x.WaitFor([&] { return Control("control property-5204").has_value(); })) << Shot("page-after");
}

// The layer list as the operator reorders with it: two rectangles give two
// object rows under the active layer's row, the second (just drawn) in the
// selected colour. Where the docked pane shows too few rows, the operator
// turns the wheel over the list to see both; dragging the selected row
// onto the upper half of the other's puts it first, so the selected row is
// now the upper one, and the caption is modified.
TEST_F(CptBoardOnDisplay, DraggingAnObjectRowInTheLayerListReordersTheObjects)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.1, 0.1, 0.3, 0.3)) << Shot("first");
    ASSERT_TRUE(DrawRectangle(canvas, 0.5, 0.5, 0.7, 0.7)) << Shot("second");

    // The object rows as the frame reports them (a layer's own row names
    // the layer alone, an object's the layer and the object), the selected
    // one in the selected colour at its right end, clear of its icons and
    // label.
    constexpr QRgb rgbSelected = 0xFF326EB4;
    std::optional<CFramePlacesFile::CPlace> selected, other, any;
    const auto look = [&] {
        selected = other = any = std::nullopt;
        const QImage screen = m_x.Grab();
        for (const auto& row : m_places.Rows("layer")) {
            any = row;
            std::istringstream texts(row.strMore);
            std::string strFlag, strPath;
            if (!(texts >> strFlag >> strPath) || strPath.size() <= 4) continue;
            const bool bSelected = screen.pixel(row.rect.right() - 3, row.rect.center().y()) == rgbSelected;
            (bSelected ? selected : other) = row;
        }
        return selected && other;
    };
    ASSERT_TRUE(m_x.WaitFor([&] { return look() || any.has_value(); })) << m_places.Text() << Shot("rows");
    // Where the list shows too few rows for both, the operator turns the
    // wheel over it.
    if (!look()) m_x.Wheel(any->rect.center().x(), any->rect.center().y(), 1);
    ASSERT_TRUE(m_x.WaitFor(look)) << m_places.Text() << Shot("scrolled");
    ASSERT_GT(selected->rect.top(), other->rect.bottom()) << m_places.Text() << Shot("rows-before");

    const int x = selected->rect.left() + selected->rect.width() * 3 / 4;
    m_x.Drag(x, selected->rect.center().y(), x, other->rect.top() + 2);
    EXPECT_TRUE(m_x.WaitFor([&] { return look() && selected->rect.bottom() < other->rect.top(); }))
        << m_places.Text() << Shot("rows-after");
    EXPECT_NE(Title().find('*'), std::string::npos) << Title();
}

// Delete as the operator gives it from the layer list, with the key file
// binding it to 削除: a click on an object's row selects that object and
// hands the keys back to the canvas, so Delete removes the clicked object
// and nothing else, also right after typing into a text (the click on
// another row ends that text's editing).
TEST_F(CptBoardOnDisplay, DeleteAfterAClickOnALayerListRowRemovesThatObject)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.1, 0.1, 0.3, 0.3)) << Shot("rectangle");
    const QPoint rectangleMid = (At(canvas, 0.1, 0.1) + At(canvas, 0.3, 0.3)) / 2;
    m_x.Key("F6");
    const QPoint at = At(canvas, 0.6, 0.7);
    m_x.Click(at.x(), at.y());
    SettleMain();
    const int nBefore = WhitePixelsNear(at);
    m_x.Type("KW");
    ASSERT_TRUE(m_x.WaitFor([&] { return WhitePixelsNear(at) >= nBefore + 40; })) << Shot("text");

    // An object's row by the object number its path ends with.
    const auto objectRow = [&](const std::string& strNumber) -> std::optional<CFramePlacesFile::CPlace> {
        for (const auto& row : m_places.Rows("layer")) {
            std::istringstream texts(row.strMore);
            std::string strFlag, strPath;
            if (texts >> strFlag >> strPath && strPath.size() == 8 && strPath.substr(4) == strNumber) return row;
        }
        return std::nullopt;
    };
    // Where the docked pane shows too few rows, the operator turns the
    // wheel over the list to see the row.
    const auto showRow = [&](const std::string& strNumber) {
        if (m_x.WaitFor([&] { return objectRow(strNumber).has_value(); }, 3000)) return objectRow(strNumber);
        const auto rows = m_places.Rows("layer");
        if (!rows.empty()) m_x.Wheel(rows.front().rect.center().x(), rows.front().rect.center().y(), 1);
        m_x.WaitFor([&] { return objectRow(strNumber).has_value(); });
        return objectRow(strNumber);
    };
    // A click on the row's label, clear of its icon cells; the second
    // lands apart from the first, so the two never make a double click
    // (which renames).
    const auto clickRow = [&](const CFramePlacesFile::CPlace& row, int nEighths) {
        m_x.Click(row.rect.left() + row.rect.width() * nEighths / 8, row.rect.center().y());
        SettleMain();
    };

    const auto rectangleRow = showRow("5000");
    ASSERT_TRUE(rectangleRow.has_value()) << m_places.Text() << Shot("rectangle-row");
    clickRow(*rectangleRow, 5);
    // The row in the selected colour at its right end, clear of its label.
    ASSERT_TRUE(m_x.WaitFor([&] {
        const auto row = objectRow("5000");
        return row && m_x.Grab().pixel(row->rect.right() - 3, row->rect.center().y()) == 0xFF326EB4;
    })) << m_places.Text() << Shot("rectangle-row-selected");
    m_x.Key("Delete");
    EXPECT_TRUE(m_x.WaitFor([&] { return !WhiteAt(rectangleMid); })) << Shot("rectangle-deleted");
    EXPECT_GE(WhitePixelsNear(at), nBefore + 40) << Shot("text-kept");

    // The text is now the layer's only object.
    const auto textRow = showRow("5000");
    ASSERT_TRUE(textRow.has_value()) << m_places.Text() << Shot("text-row");
    clickRow(*textRow, 7);
    m_x.Key("Delete");
    EXPECT_TRUE(m_x.WaitFor([&] { return WhitePixelsNear(at) <= nBefore + 10 && !objectRow("5000"); }))
        << m_places.Text() << Shot("text-deleted");
}

// The object move list as the operator opens it: the dialog shows over the
// frame with the file's entries, the first selected, and Enter applies it
// (absolute, top left at 0, 0), so the rectangle drawn in the middle now
// sits in the canvas's top-left corner.
TEST_F(CptBoardOnDisplay, TheMoveListAppliesItsFirstEntryOnEnter)
{
    const std::string strList = Docs() + "/move.ini";
    const std::u16string strText = u"[List]\r\nCount=2\r\n[Data1]\r\nTitle=左上へ\r\nXPos=0\r\nYPos=0\r\n"
                                   u"[Data2]\r\nTitle=右下へ\r\nBase=8\r\nXPos=1920\r\nYPos=1080\r\n";
    std::ofstream(strList, std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(strText);
    std::ofstream(m_strRoot + "/program/CptDraw2.ini", std::ios::binary)
        << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(u"[Initial]\r\nMoveListPath=" + CString(strList.c_str()).str() + u"\r\n");
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.4, 0.4, 0.6, 0.6)) << Shot("rectangle");
    m_x.Key("F8");
    ASSERT_TRUE(WaitForDialog(true)) << Shot("dialog");
    EXPECT_EQ(Dialog()->title, "オブジェクト移動リスト") << Shot("dialog-title");
    m_x.Key("Return");
    EXPECT_TRUE(WaitForDialog(false)) << Shot("closed");
    EXPECT_TRUE(m_x.WaitFor([&] { return WhiteAt(At(canvas, 0.05, 0.05)) && !WhiteAt(At(canvas, 0.5, 0.5)); }))
        << Shot("moved");
}

// The rectangle page as the operator uses it: a new rectangle shows its
// page at once; a click into its X, a new value and Enter move the
// rectangle on the canvas.
TEST_F(CptBoardOnDisplay, TheRectanglePageMovesTheRectangle)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    ASSERT_TRUE(DrawRectangle(canvas, 0.2, 0.2, 0.4, 0.4)) << Shot("rectangle");

    ASSERT_TRUE(ClickPageEdit(5802)) << m_places.Text() << Shot("page");
    m_x.Type("100");
    m_x.Key("Return");
    // The rectangle, 384 wide, now starts at 100 of the caption's 1920.
    const QPoint moved = At(canvas, (100 + 192) / 1920.0, 0.3), before = At(canvas, 0.3, 0.3);
    EXPECT_TRUE(m_x.WaitFor([&] { return WhiteAt(moved) && !WhiteAt(before); })) << Shot("moved");
}

// The picture page as the operator uses it: a picture chosen in the file
// dialog lands in the middle of the caption and its page shows at once; a
// click into its X, a new value and Enter move the picture on the canvas.
TEST_F(CptBoardOnDisplay, ThePicturePageMovesANewPicture)
{
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFF);
    const std::string strPicture = Docs() + "/white.png";
    ASSERT_TRUE(image.save(QString::fromStdString(strPicture), "PNG"));
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    m_x.Key("F9");
    ASSERT_TRUE(WaitForDialog(true)) << Shot("file-dialog");
    ASSERT_TRUE(TypePath(strPicture)) << Shot("file-typed");
    ASSERT_TRUE(ReturnUntilClosed()) << Shot("file-return");
    ASSERT_TRUE(WaitForDialog(false)) << Shot("chosen");
    const QPoint middle = At(canvas, 0.5, 0.5);
    ASSERT_TRUE(m_x.WaitFor([&] { return WhiteAt(middle); })) << Shot("picture");
    // The page was drawn while the dialog was active; a click on the
    // picture and an arrow key's step show it again in the active window.
    m_x.Click(middle.x(), middle.y());
    ASSERT_TRUE(m_x.WaitFor([&] {
        const std::optional<CXWindow> main = Main();
        return main && m_x.ActiveWindow() == main->id && m_x.Settle(main->id);
    })) << Shot("picture focus");
    m_x.Key("Right");

    ASSERT_TRUE(ClickPageEdit(5709)) << m_places.Text() << Shot("page");
    m_x.Type("100");
    m_x.Key("Return");
    // The picture, 300 wide, now starts at 100 of the caption's 1920.
    const QPoint moved = At(canvas, (100 + 150) / 1920.0, 0.5);
    EXPECT_TRUE(m_x.WaitFor([&] { return WhiteAt(moved) && !WhiteAt(middle); })) << Shot("moved");
    EXPECT_TRUE(m_x.WaitFor([&] { return Title().find('*') != std::string::npos; })) << Title();
}

// The continuous-image page as the operator uses it: the 連番静止画 tool
// and a click on the canvas ask for the files (red, green and blue
// squares, chosen in that order); the page shows them as rows of its list.
// The first row selected and "↓" put the green file first, which the canvas
// now shows in the object's place, and the moved row stays selected.
TEST_F(CptBoardOnDisplay, TheContinuousImagePageMovesAFileDownTheList)
{
    const std::filesystem::path folder = Docs() + "/squares";
    std::filesystem::create_directories(folder);
    const struct {
        const char* pszName;
        QRgb rgb;
    } squares[] = {{"red.png", 0xFFFF0000}, {"green.png", 0xFF00FF00}, {"blue.png", 0xFF0000FF}};
    for (const auto& sq : squares) {
        QImage image(240, 240, QImage::Format_RGB32);
        image.fill(sq.rgb);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / sq.pszName).string())));
    }
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    m_x.Key("F11");
    const QPoint at = At(canvas, 0.5, 0.5);
    m_x.Click(at.x(), at.y());
    ASSERT_TRUE(WaitForDialog(true)) << Shot("dialog");
    ASSERT_TRUE(TypePath(folder.string())) << Shot("folder-typed");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForDialog(true)) << Shot("folder-shown");
    m_x.Type("\"red.png\" \"green.png\" \"blue.png\"");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForDialog(false)) << Shot("chosen");
    // Off the centre mark of the selection.
    const QPoint inside = at + QPoint(6, 6);
    const auto colourAt = [&] { return m_x.Grab().pixel(inside); };
    ASSERT_TRUE(m_x.WaitFor([&] { return colourAt() == 0xFFFF0000; })) << Shot("red");

    // The page's list shows the files as rows; where the docked pane shows
    // the list's left part only, the operator drags the splitter at its
    // right until the list's buttons show.
    ASSERT_TRUE(m_x.WaitFor([&] { return m_places.Rows("property").size() == 3; })) << m_places.Text() << Shot("list");
    const QRect pane = m_places.Place("pane property")->rect;
    ASSERT_TRUE(DragUntilShown("control property-8439", QPoint(pane.right() + 3, pane.center().y()), QPoint(50, 0)))
        << m_places.Text() << Shot("buttons");
    // Row 0 (red) selected, then "↓".
    const auto row = [&](size_t n) {
        const auto rows = m_places.Rows("property");
        return n < rows.size() ? rows[n] : CFramePlacesFile::CPlace{};
    };
    const QRect first = row(0).rect;
    m_x.Click(first.left() + first.width() / 4, first.center().y());
    ASSERT_TRUE(m_x.WaitFor([&] { return CFramePlacesFile::Selected(row(0)); })) << m_places.Text() << Shot("row-selected");
    ASSERT_TRUE(ClickControl("control property-8439"));
    EXPECT_TRUE(m_x.WaitFor([&] { return colourAt() == 0xFF00FF00; })) << Shot("green");
    // The row moved stays selected.
    EXPECT_TRUE(m_x.WaitFor([&] {
        return CFramePlacesFile::Selected(row(1)) && row(1).strMore.find("red") != std::string::npos &&
               !CFramePlacesFile::Selected(row(0));
    })) << m_places.Text() << Shot("row-moved");
    EXPECT_NE(Title().find('*'), std::string::npos) << Title();
}

// The timer page as the operator uses it: the 文字列タイマー tool and a click
// on the canvas place a text timer, whose common page shows at once; a
// click into its X, a new value and Enter move the timer's drawing (and its
// selection) to the left of the canvas.
TEST_F(CptBoardOnDisplay, TheTimerPageMovesANewTextTimer)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    // What the canvas shows since it was empty: the timer and its handles.
    const QImage empty = m_x.Grab();
    const auto drawn = [&] {
        const QImage screen = m_x.Grab();
        QRect box;
        for (int y = canvas.top(); y <= canvas.bottom(); ++y)
            for (int x = canvas.left(); x <= canvas.right(); ++x)
                if (screen.pixel(x, y) != empty.pixel(x, y)) box |= QRect(x, y, 1, 1);
        return box;
    };
    m_x.Key("F12");
    const QPoint at = At(canvas, 0.5, 0.5);
    m_x.Click(at.x(), at.y());
    QRect placed;
    ASSERT_TRUE(m_x.WaitFor([&] { return (placed = drawn()).width() > 10 && placed.right() > at.x(); })) << Shot("timer");

    ASSERT_TRUE(ClickPageEdit(8702)) << m_places.Text() << Shot("page");
    m_x.Type("100");
    m_x.Key("Return");
    // The timer now starts at 100 of the caption's 1920.
    const int xMoved = At(canvas, 100 / 1920.0, 0.5).x();
    QRect moved;
    EXPECT_TRUE(m_x.WaitFor([&] {
        moved = drawn();
        return moved.right() < placed.right() - (at.x() - xMoved) / 2 && std::abs(moved.left() - xMoved) < 30;
    })) << Shot("moved");
    Shot("timer-page");
    EXPECT_TRUE(m_x.WaitFor([&] { return Title().find('*') != std::string::npos; })) << Title();
}

// The layer step settings as the operator opens them on a caption with two
// layers: the timeline shows plane 1's first free cell "--"; a click on it
// opens the cell's menu, the first layer of its insert rows comes in as
// the light red IN label, and closing the window cancels.
TEST_F(CptBoardOnDisplay, TheLayerStepDialogInsertsALayerOnTheTimeline)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    m_x.Key("F2");
    m_x.Key("F3");
    ASSERT_TRUE(m_x.WaitFor([&] {
        const auto dialog = Dialog();
        return dialog && dialog->title == "レイヤーステップ設定";
    })) << Shot("dialog");
    const QRect client = Dialog()->client;

    // A run of one colour in the dialog's rows: the first whose length is
    // within the bounds and which starts right of xMin, in the dialog's
    // left half (the timeline's first columns; the layer list is right).
    const auto findRun = [&](const QImage& screen, QRgb rgb, int xMin, int nMin, int nMax) -> std::optional<QRect> {
        const QRect area = client.intersected(screen.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int nRun = 0;
            for (int x = area.left(); x <= area.right() + 1; ++x) {
                if (x <= area.right() && screen.pixel(x, y) == rgb) {
                    ++nRun;
                    continue;
                }
                if (nRun >= nMin && nRun <= nMax && x - nRun > xMin && x < client.center().x())
                    return QRect(x - nRun, y, nRun, 1);
                nRun = 0;
            }
        }
        return std::nullopt;
    };
    constexpr QRgb rgbDark = 0xFF282828;
    constexpr QRgb rgbIn = 0xFFFF8080;
    // The label column's backing is the first dark run from the left; the
    // free cell lies right of it.
    std::optional<QRect> backing, freeCell;
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QImage screen = m_x.Grab();
        backing = findRun(screen, rgbDark, client.left(), 20, 200);
        freeCell = backing ? findRun(screen, rgbDark, backing->right() + 2, 50, 200) : std::nullopt;
        return freeCell.has_value();
    })) << Shot("timeline");
    Shot("opened");
    const QPoint cell(freeCell->left() + freeCell->width() / 4, freeCell->top() + 4);
    m_x.Click(cell.x(), cell.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot("menu");
    // "挿入", its rows (their black pictures show), the first row: layer 1.
    m_x.Key("Down");
    m_x.Key("Right");
    ASSERT_TRUE(m_x.WaitFor([&] { return findRun(m_x.Grab(), 0xFF000000, cell.x(), 10, 400).has_value(); }))
        << Shot("insert-menu");
    Shot("insert-menu");
    m_x.Key("Return");
    std::optional<QRect> inLabel;
    EXPECT_TRUE(m_x.WaitFor([&] {
        inLabel = findRun(m_x.Grab(), rgbIn, backing->right(), 10, 400);
        return inLabel.has_value() && !m_x.PopupShown();
    })) << Shot("inserted");
    Shot("inserted");
    m_x.CloseWindow(Dialog()->id);
    EXPECT_TRUE(WaitForDialog(false)) << Shot("closed");
}

// The slide page as the operator uses it: the インスライド tool draws a
// piece, a half-transparent red frame on the canvas, and the page shows at
// once. A click into the source X edit (the first number edit of the page's
// left half, below the separator), a new value and Enter move the frame.
TEST_F(CptBoardOnDisplay, TheSlidePageMovesTheSlideInPiece)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    const auto redNear = [&](const QPoint& at) { return RedNear(at); };
    m_x.Key("F5", {"Shift_L"});
    const QPoint a = At(canvas, 0.5, 0.2), b = At(canvas, 0.7, 0.4);
    m_x.Drag(a.x(), a.y(), b.x(), b.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return redNear(QPoint(a.x(), (a.y() + b.y()) / 2)); })) << Shot("piece");

    // Where the docked panes below the canvas show the page's first rows
    // only, the operator drags the splitter above them upwards until the
    // source X edit (the first number edit of the page's left half, below
    // the separator) shows.
    ASSERT_TRUE(m_x.WaitFor([&] { return m_places.Place("pane property").has_value(); })) << Shot("pane");
    const QRect pane = m_places.Place("pane property")->rect;
    ASSERT_TRUE(DragUntilShown("control property-6329", QPoint(pane.center().x(), pane.top() - 3), QPoint(0, -60)))
        << m_places.Text() << Shot("page");
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("smaller-canvas");
    const QPoint leftEdge(At(canvas, 960 / 1920.0, 0).x(), At(canvas, 0, 0.3).y());
    ASSERT_TRUE(m_x.WaitFor([&] { return redNear(leftEdge); })) << Shot("piece-again");

    ASSERT_TRUE(ClickPageEdit(6329)) << m_places.Text() << Shot("focused");
    m_x.Type("100");
    m_x.Key("Return");
    // The piece now starts at 100 of the caption's 1920.
    const QPoint moved(At(canvas, 100 / 1920.0, 0).x(), leftEdge.y());
    EXPECT_TRUE(m_x.WaitFor([&] { return redNear(moved) && !redNear(leftEdge); })) << Shot("moved");
    EXPECT_TRUE(m_x.WaitFor([&] { return Title().find('*') != std::string::npos; })) << Title();
    Shot("done");
}

// The video-input page as the operator uses it: the ビデオ入力 command puts
// a live-video rectangle over the whole canvas and its page shows at once;
// a click into its X, a new value and Enter move it to the right.
TEST_F(CptBoardOnDisplay, TheVideoInputPageMovesTheVideoRectangle)
{
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    m_x.Key("F6", {"Shift_L"});
    const QPoint leftEdge(canvas.left(), At(canvas, 0, 0.3).y()), middle = At(canvas, 0.5, 0.3);
    ASSERT_TRUE(m_x.WaitFor([&] { return RedNear(leftEdge) && !RedNear(middle); })) << Shot("video");
    ASSERT_TRUE(ClickPageEdit(8602)) << m_places.Text() << Shot("page");
    m_x.Type("960");
    m_x.Key("Return");
    // Its left edge now runs down the middle of the caption's 1920.
    EXPECT_TRUE(m_x.WaitFor([&] { return RedNear(middle) && !RedNear(leftEdge); })) << Shot("moved");
    Shot("done");
}

// The 3D page as the operator uses it: with 3D layers allowed, the active
// layer switched to 3D and a rectangle drawn on it, the pane offers the tab
// "３Ｄ" after the rectangle's own; on its page a depth typed into "Z座標"
// with Enter is sent, and the saved caption shows itself modified again.
TEST_F(CptBoardOnDisplay, The3DPageSendsANewDepth)
{
    Allow3DLayers();
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    m_x.Key("F7", {"Shift_L"});
    ASSERT_TRUE(DrawRectangle(canvas, 0.2, 0.2, 0.4, 0.4)) << Shot("rectangle");
    ASSERT_TRUE(SaveAs("three-d")) << Shot("saved");

    // The pane's tab "３Ｄ", then "Z座標", the page's first number edit.
    ASSERT_TRUE(ClickControl("tab property-３Ｄ")) << m_places.Text() << Shot("tabs");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_places.Place("tab property-３Ｄ")->strMore == "1"; }))
        << m_places.Text() << Shot("tab-3d");
    ASSERT_TRUE(ClickPageEdit(5602)) << m_places.Text() << Shot("focused");
    m_x.Type("30");
    m_x.Key("Return");
    EXPECT_TRUE(WaitForTitle(std::string("three-d*  - ") + s_pszFrameTitle)) << Title() << "; " << Shot("sent");
}

// The tool bar's size box on a text the operator has typed and selected, on
// a 2D layer and on a 3D one (made 3D before the text or after it, or read
// again from its file): a size typed with Enter, or the list's first entry
// (200Pixel) chosen, makes the letters that much larger.
TEST_F(CptBoardOnDisplay, TheSizeBoxSizesATextOnA2DAndA3DLayer)
{
    Allow3DLayers();
    ASSERT_TRUE(StartFirst()) << Shot("start");
    SizeTypedTexts({
        {"2d-typed", false, false, false, false, false},
        {"3d-typed", true, false, false, false, false},
        {"3d-list", true, true, false, false, false},
        {"3d-switched-after-typing", true, true, true, false, false},
        {"3d-saved-and-read-again", true, false, false, true, false},
    });
}

// The same on an editor installed with the render library beside it, as a
// site runs it: the 3D layer is drawn in the library's own scene then, not
// in the one the editor makes for itself when the library is missing.
TEST_F(CptBoardOnDisplay, TheSizeBoxSizesA3DTextDrawnInTheRenderLibrarysScene)
{
    Allow3DLayers();
    std::filesystem::create_symlink(KW_RENDER_LIBRARY, m_strRoot + "/program/libLumora3DRender.so");
    ASSERT_TRUE(StartFirst()) << Shot("start");
    SizeTypedTexts({
        {"3d-typed", true, false, false, false, false},
        {"3d-list", true, true, false, false, false},
        {"3d-saved-and-read-again", true, false, false, true, false},
        {"3d-outlines", true, false, false, false, true},
    });
    EXPECT_TRUE(HasRenderLibrary(m_editor.GetProcessId()));
}

// 厚み... as the operator opens it, from the 編集 menu's ３D pop-up by
// clicks, over the objects of a 3D layer selected each way the operator
// selects them: the box's edit shows the first selected object's thickness
// as typed (10.3, not the float's long widening), in letters that show
// beside the spin's arrows, a short number too (0 once hid wholly under
// them). The two-number box (オブジェクト移動...) shows both its numbers.
TEST_F(CptBoardOnDisplay, TheNumberBoxesOpenShowingTheirValues)
{
    Allow3DLayers();
    ASSERT_TRUE(StartFirst()) << Shot("start");
    QRect canvas;
    ASSERT_TRUE(WaitForCanvas(canvas)) << Shot("canvas");
    m_x.Key("F7", {"Shift_L"});
    ASSERT_TRUE(DrawRectangle(canvas, 0.1, 0.1, 0.3, 0.3)) << Shot("first");
    ASSERT_TRUE(DrawRectangle(canvas, 0.5, 0.5, 0.7, 0.7)) << Shot("second");
    m_x.Key("Escape");

    // A menu item by its text, once it shows and is enabled. The frame
    // reports a menu's items as it opens it, before the server shows it: an
    // item of a pop-up is clicked once the pop-up shows there, or the click
    // lands on what lies under it. A title whose menu does not show (once,
    // at a load of 39, a click on 編集 opened nothing for 30 s) is clicked
    // again, as the operator would.
    const auto clickItem = [&](const std::string& strText, bool bInPopup) {
        std::optional<CFramePlacesFile::CPlace> item;
        if (!m_x.WaitFor([&] {
                return (item = m_places.Place("menu-item " + strText)) && item->strMore == "1" &&
                       (!bInPopup || m_x.PopupAt(item->rect.center()));
            }))
            return false;
        if (bInPopup) {
            m_x.Click(item->rect.center().x(), item->rect.center().y());
            return true;
        }
        return m_x.WaitFor([&] {
            if (!m_x.PopupShown()) m_x.Click(item->rect.center().x(), item->rect.center().y());
            return m_x.WaitFor([&] { return m_x.PopupShown(); }, 5000);
        });
    };
    const auto menu = [&](std::initializer_list<const char*> path) {
        SettleMain();
        bool bInPopup = false;
        for (const char* pszItem : path) {
            if (!clickItem(pszItem, bInPopup)) return false;
            bInPopup = true;
        }
        return true;
    };
    // The edits of the box shown, each with its text and how many columns
    // of it show letters: pixels of the field's inside, clear of its frame
    // and of whatever spin lies over it, that stand out from the field's
    // background. The caret is one column. The letters are waited for a
    // little: the box paints them after it shows.
    const auto boxEdits = [&](const std::vector<std::string>& ids) {
        std::vector<std::pair<std::string, int>> edits;
        if (!WaitForDialog(true)) return edits;
        for (const std::string& strId : ids) {
            std::optional<CFramePlacesFile::CPlace> edit;
            if (!m_x.WaitFor([&] { return (edit = m_places.Place("dialog-edit " + strId)).has_value(); })) return edits;
            const QRect rcField = edit->rect.adjusted(3, 3, -3, -3);
            std::vector<QRect> spins;
            for (const auto& [strKey, place] : m_places.Places())
                if (strKey.rfind("dialog-spin ", 0) == 0) spins.push_back(place.rect);
            const auto letterColumns = [&] {
                const QImage screen = m_x.Grab();
                const int nBack = qGray(screen.pixel(rcField.topLeft()));
                int nColumns = 0;
                for (int x = rcField.left(); x <= rcField.right(); ++x) {
                    bool bInk = false;
                    for (int y = rcField.top(); y <= rcField.bottom() && !bInk; ++y) {
                        const bool bUnderSpin =
                            std::any_of(spins.begin(), spins.end(), [&](const QRect& rc) { return rc.contains(x, y); });
                        bInk = !bUnderSpin && std::abs(qGray(screen.pixel(x, y)) - nBack) > 100;
                    }
                    nColumns += bInk;
                }
                return nColumns;
            };
            int nColumns = 0;
            m_x.WaitFor([&] { return (nColumns = letterColumns()) >= 3; }, 5000);
            edits.emplace_back(edit->strMore, nColumns);
        }
        return edits;
    };
    // 厚み... opened over the selection shows the thickness; Escape
    // closes the box.
    const auto expectThickness = [&](const std::string& strWay, const std::string& strShown) {
        SCOPED_TRACE(strWay);
        ASSERT_TRUE(menu({"編集(E)", "３D", "厚み..."})) << m_places.Text() << Shot(strWay + "-menu");
        const auto edits = boxEdits({"1102"});
        ASSERT_EQ(edits.size(), 1u) << m_places.Text() << Shot(strWay + "-box");
        Shot(strWay);
        EXPECT_EQ(edits[0].first, strShown) << Shot(strWay + "-text");
        EXPECT_GE(edits[0].second, 3) << edits[0].first << Shot(strWay + "-letters");
        m_x.Key("Escape");
        ASSERT_TRUE(WaitForDialog(false)) << Shot(strWay + "-closed");
    };

    // Both rectangles out of texture mode (a new object's), where they take
    // a thickness: a new one's 0.
    m_x.Key("a", {"Control_L"});
    ASSERT_TRUE(menu({"編集(E)", "３D", "テクスチャモード"})) << Shot("texture");
    expectThickness("new", "0");
    // 10.3 typed into the box over both.
    ASSERT_TRUE(menu({"編集(E)", "３D", "厚み..."})) << Shot("set-menu");
    ASSERT_TRUE(WaitForDialog(true)) << Shot("set-box");
    m_x.Key("a", {"Control_L"});
    m_x.Type("10.3");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForDialog(false)) << Shot("set-closed");
    expectThickness("select-all", "10.3");
    const QPoint first = At(canvas, 0.2, 0.2);
    m_x.Click(first.x(), first.y());
    expectThickness("canvas-click", "10.3");
    // The second rectangle by its row in the layer list (its path).
    std::optional<CFramePlacesFile::CPlace> row;
    ASSERT_TRUE(m_x.WaitFor([&] { return (row = m_places.RowWith("layer", "00005001")).has_value(); }))
        << m_places.Text() << Shot("rows");
    m_x.Click(row->rect.left() + row->rect.width() * 5 / 8, row->rect.center().y());
    expectThickness("layer-row", "10.3");
    // The 3D page shows it too, in its own whole pixels.
    ASSERT_TRUE(ClickControl("tab property-３Ｄ")) << m_places.Text() << Shot("tabs");
    EXPECT_TRUE(m_x.WaitFor([&] {
        const auto edit = m_places.Place("control property-5628");
        return Control("control property-5628").has_value() && edit && edit->strMore == "10px";
    })) << m_places.Text() << Shot("page");
    // A text being typed, taken out of texture mode as it is edited.
    m_x.Key("F6");
    const QPoint textAt = At(canvas, 0.3, 0.8);
    m_x.Click(textAt.x(), textAt.y());
    SettleMain();
    m_x.Type("KW");
    ASSERT_TRUE(m_x.WaitFor([&] { return WhitePixelsNear(textAt) >= 40; })) << Shot("text");
    ASSERT_TRUE(menu({"編集(E)", "３D", "テクスチャモード"})) << Shot("text-texture");
    expectThickness("text-being-typed", "0");
    // オブジェクト移動... shows its two amounts, 0 each.
    ASSERT_TRUE(menu({"編集(E)", "オブジェクト移動..."})) << m_places.Text() << Shot("move-menu");
    const auto moves = boxEdits({"1107", "1108"});
    ASSERT_EQ(moves.size(), 2u) << m_places.Text() << Shot("move-box");
    Shot("move");
    for (const auto& [strText, nColumns] : moves) {
        EXPECT_EQ(strText, "0");
        EXPECT_GE(nColumns, 3) << Shot("move-letters");
    }
    m_x.Key("Escape");
    EXPECT_TRUE(WaitForDialog(false)) << Shot("move-closed");
}

// The graph maker on a display of the test's own, as the editor starts it
// (the graph file alone), with a template tree and a saved data file
// written by the system's own writers: the first template selection with
// its scroll bar, the fixed frame, a second start raising the minimised
// first, the version dialog from the menu, the form's buttons, the number
// format's spin control, typing, the preview and OK; closing by the window
// manager asks first only once a template was loaded.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

constexpr int s_nScreenWidth = 1600;
constexpr int s_nScreenHeight = 1200;
constexpr const char* s_pszTitle = "CptGraphCreate 5.0.0.1";
constexpr const char* s_pszTemplates = "テンプレート選択";

void WriteUtf16(const std::string& strPath, const std::u16string& text)
{
    std::ofstream(strPath, std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
}

} // namespace

class CptGraphCreateOnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    CptGraphCreateOnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run", "logs"})
            std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        const std::string strProgram = m_strRoot + "/program/";
        WriteUtf16(strProgram + "CptSystem.Env",
                   u"SetQvsLogFolder=" + kw::Utf8ToUtf16(m_strRoot + "/logs") + u"\r\nSetQvsLogType=1\r\n");
        WriteUtf16(strProgram + "CptDraw.Env", u"SetCptDrawGrafFile=\r\n");
        WriteUtf16(strProgram + "CptGraphCreate.ini",
                   u"[Template]\r\nPath=" + kw::Utf8ToUtf16(m_strRoot + "/templates") + u"\r\n");
        CKwProcess writer;
        ASSERT_TRUE(writer.CreateProcess(CString(KW_CHART_TEMPLATE_WRITER_PATH),
                                         {u"ChartTemplateWriter", CString(m_strRoot + "/templates"),
                                          CString(m_strRoot + "/graph.qvo")}));
        ASSERT_EQ(writer.WaitForSingleObject(60000), static_cast<DWORD>(WAIT_OBJECT_0));
        DWORD dwWritten = 1;
        writer.GetExitCodeProcess(&dwWritten);
        ASSERT_EQ(dwWritten, 0u);
        SaveEnv("KW_PROGRAM_DIR", strProgram);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "graphdisplay-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(s_nScreenWidth, s_nScreenHeight)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        for (CKwProcess* p : {&m_first, &m_second}) {
            if (p->GetProcessId() != 0 && p->WaitForSingleObject(0) == WAIT_TIMEOUT) {
                p->TerminateProcess(9);
                p->WaitForSingleObject(10000);
            }
        }
        CTempRootTest::TearDown();
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    bool Start(CKwProcess& process)
    {
        const CString strGraph(m_strRoot + "/graph.qvo");
        return process.CreateProcess(CString(KW_CPTGRAPHCREATE_PATH), {u"CptGraphCreate", strGraph}) != FALSE;
    }
    std::optional<CXWindow> Frame()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_first.GetProcessId()) && w.title == s_pszTitle) return w;
        return std::nullopt;
    }
    std::optional<CXWindow> Question()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_first.GetProcessId()) && w.title != s_pszTitle) return w;
        return std::nullopt;
    }
    std::optional<CXWindow> Window(const char* pszTitle)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_first.GetProcessId()) && w.title == pszTitle) return w;
        return std::nullopt;
    }
    // A dialog once it is active and painted in the dialogs' background.
    std::optional<CXWindow> Settled(const char* pszTitle)
    {
        std::optional<CXWindow> found;
        m_x.WaitFor([&] {
            found = Window(pszTitle);
            if (!found || m_x.ActiveWindow() != found->id) return false;
            const QRgb c = m_x.Grab().pixel(found->client.right() - 2, found->client.bottom() - 2);
            return qRed(c) == 0x53 && qGreen(c) == 0x53 && qBlue(c) == 0x53;
        });
        return found;
    }
    // Clicks into an edit until it takes the focus (its face turns white),
    // then types.
    bool TypeInto(const QRect& rcEdit, const std::string& strText)
    {
        if (!ClickIntoLightEdit(m_x, rcEdit)) return false;
        const QImage before = m_x.Grab().copy(rcEdit);
        m_x.Key("a", {"Control_L"});
        m_x.Type(strText);
        return m_x.WaitFor([&] { return m_x.Grab().copy(rcEdit) != before; }, 5000);
    }
    // Clicks at the point until the area shows something else.
    bool ClickChanging(QPoint pt, const QRect& rcWatch)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            const QImage before = m_x.Grab().copy(rcWatch);
            ClickAt(pt);
            m_x.SettleClients();
            if (m_x.WaitFor([&] { return m_x.Grab().copy(rcWatch) != before; }, 3000)) return true;
        }
        return false;
    }
    // The template dialog gone and the frame active, and the frame done
    // with the choice: the window manager activates the frame while the
    // program is still closing the dialog and loading the template, when
    // the form does not yet show as it will (its origin read rows off) and
    // a click and the keys after it miss the cell.
    bool TemplateChosen(const CXWindow& frame)
    {
        return m_x.WaitFor([&] { return !Window(s_pszTemplates).has_value() && m_x.ActiveWindow() == frame.id; }) &&
               m_x.Settle(frame.id);
    }
    // A point of a dialog's client area on the screen.
    QPoint At(const CXWindow& w, int x, int y) const { return w.client.topLeft() + QPoint(x, y); }
    void ClickAt(QPoint pt) { m_x.Click(pt.x(), pt.y()); }
    // The form's origin: the first row of the black preview under the
    // menu bar.
    QPoint ViewOrigin(const CXWindow& frame)
    {
        const QImage screen = m_x.Grab();
        for (int y = frame.client.top(); y < frame.client.top() + 80; ++y) {
            const QRgb p = screen.pixel(frame.client.left() + 300, y);
            if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0) return QPoint(frame.client.left(), y);
        }
        return frame.client.topLeft();
    }
    std::u16string Utf16File(const std::string& strPath) const
    {
        std::ifstream in(strPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return kw::Utf16LeBytesToUnits(bytes.size() >= 2 ? bytes.substr(2) : bytes);
    }
    // The frame's message target.
    HWND Target()
    {
        HWND hFound = nullptr;
        m_x.WaitFor([&] {
            hFound = KwFirstWindowOfProcess(m_first.GetProcessId());
            return hFound != nullptr && GetProp(hFound, u"CptGraphCreate") != 0;
        });
        return hFound;
    }
    DWORD ExitOf(CKwProcess& process)
    {
        if (process.WaitForSingleObject(30000) != WAIT_OBJECT_0) return 0xFFFF;
        DWORD dwExit = 0;
        process.GetExitCodeProcess(&dwExit);
        return dwExit;
    }
    void Iconify(unsigned long id)
    {
        Display* pDisplay = XOpenDisplay(m_x.DisplayName().c_str());
        ASSERT_NE(pDisplay, nullptr);
        XIconifyWindow(pDisplay, id, DefaultScreen(pDisplay));
        XCloseDisplay(pDisplay);
    }

    CXSession m_x;
    CKwProcess m_first;
    CKwProcess m_second;
};

TEST_F(CptGraphCreateOnDisplay, FixedFrameIsRaisedBySecondStartAndAsksOnlyAfterATemplate)
{
    ASSERT_TRUE(Start(m_first));
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame().has_value() && Window(s_pszTemplates).has_value(); }))
        << Shot("frame");
    const CXWindow frame = *Frame();
    EXPECT_EQ(frame.client.size(), QSize(1280, 1024)) << Shot("size");
    ASSERT_NE(Target(), nullptr);

    // The first template: its tile double-clicked.
    const CXWindow templates = *Window(s_pszTemplates);
    EXPECT_EQ(templates.client.size(), QSize(915, 728));
    ClickAt(At(templates, 275, 72));
    ClickAt(At(templates, 275, 72));
    ASSERT_TRUE(m_x.WaitFor([&] { return !Window(s_pszTemplates).has_value(); })) << Shot("template chosen");

    // Minimised, it comes back at a second start, which ends at once.
    Iconify(frame.id);
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame() && Frame()->hidden; })) << Shot("iconic");
    ASSERT_TRUE(Start(m_second));
    EXPECT_EQ(ExitOf(m_second), 0u);
    EXPECT_TRUE(m_x.WaitFor([&] { return Frame() && !Frame()->hidden && m_x.ActiveWindow() == frame.id; }))
        << Shot("raised");

    // The version dialog from the Help menu by its keys.
    m_x.Key("h", {"Alt_L"});
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot("help menu");
    m_x.Key("a");
    ASSERT_TRUE(m_x.WaitFor([&] { return Question() && Question()->title == "バージョン情報"; })) << Shot("about");
    m_x.Key("Escape");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Question().has_value(); })) << Shot("about closed");

    // A template loaded: closing asks, and No keeps the frame.
    m_x.CloseWindow(frame.id);
    ASSERT_TRUE(m_x.WaitFor([&] { return Question().has_value(); })) << Shot("question");
    m_x.Key("Escape");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Question().has_value(); })) << Shot("answered no");
    EXPECT_TRUE(Frame().has_value());
    EXPECT_EQ(m_first.WaitForSingleObject(0), static_cast<DWORD>(WAIT_TIMEOUT));
    m_x.CloseWindow(frame.id);
    ASSERT_TRUE(m_x.WaitFor([&] { return Question().has_value(); })) << Shot("question again");
    m_x.Key("Return");
    EXPECT_EQ(ExitOf(m_first), 0u) << Shot("closed");
}

TEST_F(CptGraphCreateOnDisplay, CancelledFirstSelectionEndsWithoutAsking)
{
    ASSERT_TRUE(Start(m_first));
    ASSERT_TRUE(m_x.WaitFor([&] { return Window(s_pszTemplates).has_value(); })) << Shot("templates");
    m_x.Key("Escape");
    EXPECT_EQ(ExitOf(m_first), 0u) << Shot("closed");
}

TEST_F(CptGraphCreateOnDisplay, OperatorScrollsPicksFormatsTypesPreviewsAndEndsByOk)
{
    ASSERT_TRUE(Start(m_first));
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame().has_value() && Window(s_pszTemplates).has_value(); }))
        << Shot("frame");
    const CXWindow frame = *Frame();
    // One row down by the scroll bar's second arrow, then the first tile
    // shown (the fourth template).
    ASSERT_TRUE(Settled(s_pszTemplates).has_value()) << Shot("templates");
    const CXWindow templates = *Window(s_pszTemplates);
    ClickAt(At(templates, 905, 686));
    Shot("scrolled");
    ClickAt(At(templates, 275, 72));
    ClickAt(At(templates, 275, 72));
    ASSERT_TRUE(TemplateChosen(frame)) << Shot("template chosen");

    const QPoint view = ViewOrigin(frame);
    const int W = frame.client.width();
    const int H = frame.client.bottom() + 1 - view.y();
    // 前回データ fills the grid, then the title is typed.
    const QRect rcGrid(view + QPoint(320, 505), QSize(400, 60));
    ASSERT_TRUE(ClickChanging(view + QPoint(W - 164 + 36, 478 + 12), rcGrid)) << Shot("previous data");
    // A value typed into the third row's first series: double click, the
    // digits, Enter.
    const QPoint cell = view + QPoint(320 + 3 + 102 + 50, 505 + 1 + 3 * 20 + 10);
    ClickAt(cell);
    ClickAt(cell);
    const QRect rcCell(cell - QPoint(45, 8), QSize(90, 16));
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QRgb c = m_x.Grab().pixel(rcCell.right(), rcCell.center().y());
        return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
    }, 5000)) << Shot("cell editor");
    m_x.Type("7");
    m_x.Key("Return");
    // Enter commits and opens the cell below; Escape leaves it empty.
    m_x.Key("Escape");
    Shot("cell typed");
    ASSERT_TRUE(TypeInto(QRect(view + QPoint(100, 508), QSize(216, 18)), "Sales")) << Shot("title");
    ClickAt(view + QPoint(600, 600));

    // 書式設定: two decimals by the spin's up button, separators off.
    ClickAt(view + QPoint(W - 82 + 36, 478 + 12));
    ASSERT_TRUE(Settled("書式設定").has_value()) << Shot("format");
    const CXWindow format = *Window("書式設定");
    const QRect rcSpin(At(format, 105, 30), QSize(60, 18));
    ASSERT_TRUE(ClickChanging(At(format, 105 + 70, 28 + 6), rcSpin)) << Shot("up");
    ASSERT_TRUE(ClickChanging(At(format, 105 + 70, 28 + 6), rcSpin)) << Shot("up again");
    ASSERT_TRUE(ClickChanging(At(format, 15 + 12, 68 + 12), QRect(At(format, 15, 68), QSize(30, 24))))
        << Shot("separators");
    Shot("format set");
    ClickAt(At(format, 210 - 82 + 36, 190 - 30 + 12));
    ASSERT_TRUE(m_x.WaitFor([&] { return !Window("書式設定").has_value(); })) << Shot("format closed");

    // プレビュー: the chart is built; no converter stands in the program
    // folder, so the conversion fails and says so.
    ClickAt(view + QPoint(W - 246 + 36, H - 60 + 12));
    ASSERT_TRUE(m_x.WaitFor([&] {
        const auto w = Question();
        return w.has_value() && w->title != "書式設定";
    })) << Shot("conversion failed");
    Shot("preview box");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Question().has_value(); })) << Shot("box closed");

    ClickAt(view + QPoint(W - 82 + 36, H - 60 + 12));
    EXPECT_EQ(ExitOf(m_first), 1u) << Shot("ok");
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/graph.qvo"));
    const std::u16string data = Utf16File(m_strRoot + "/graph-Data.txt");
    EXPECT_EQ(data.rfind(u"Sales\r\n", 0), 0u) << kw::Utf16ToUtf8(data);
    EXPECT_NE(data.find(u"\r\n2,0\r\n"), std::u16string::npos) << "two decimals, no separators";
    EXPECT_NE(data.find(u"a\t10.00\t20.00"), std::u16string::npos) << "the previous data in the new format";
    EXPECT_NE(data.find(u"\r\n\t7.00\t\r\n"), std::u16string::npos) << "the typed cell";
    std::u16string logs;
    for (const auto& entry : std::filesystem::directory_iterator(m_strRoot + "/logs")) logs += Utf16File(entry.path());
    EXPECT_NE(logs.find(u"t04.qvo]"), std::u16string::npos) << "the template after one row";
}

TEST_F(CptGraphCreateOnDisplay, KeysTypedAsTheCellEditorOpensLandInItInOrder)
{
    ASSERT_TRUE(Start(m_first));
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame().has_value() && Window(s_pszTemplates).has_value(); }))
        << Shot("frame");
    const CXWindow frame = *Frame();
    ASSERT_TRUE(Settled(s_pszTemplates).has_value()) << Shot("templates");
    const CXWindow templates = *Window(s_pszTemplates);
    ClickAt(At(templates, 275, 72));
    ClickAt(At(templates, 275, 72));
    ASSERT_TRUE(TemplateChosen(frame)) << Shot("template chosen");
    const QPoint view = ViewOrigin(frame);
    const int W = frame.client.width();
    const int H = frame.client.bottom() + 1 - view.y();
    // Eight digits into the open editor, Enter, which commits and asks for
    // the cell below's editor, and at once a burst of eight more.
    const QPoint cell = view + QPoint(320 + 3 + 102 + 50, 505 + 1 + 1 * 20 + 10);
    ClickAt(cell);
    ClickAt(cell);
    const QRect rcCell(cell - QPoint(45, 8), QSize(90, 16));
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QRgb c = m_x.Grab().pixel(rcCell.right(), rcCell.center().y());
        return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
    }, 5000)) << Shot("cell editor");
    m_x.Type("12345678");
    m_x.Key("Return");
    m_x.Type("87654321");
    m_x.Key("Return");
    m_x.Key("Escape");
    const QRect rcCells(cell - QPoint(50, 10), QSize(100, 40));
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QImage shown = m_x.Grab().copy(rcCells);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) > 200) return true;
        return false;
    }, 5000)) << Shot("burst typed");
    Shot("burst typed");
    // プレビュー writes the values (its conversion fails here and says so),
    // then OK.
    ClickAt(view + QPoint(W - 246 + 36, H - 60 + 12));
    ASSERT_TRUE(m_x.WaitFor([&] { return Question().has_value(); })) << Shot("conversion failed");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Question().has_value(); })) << Shot("box closed");
    ClickAt(view + QPoint(W - 82 + 36, H - 60 + 12));
    EXPECT_EQ(ExitOf(m_first), 1u) << Shot("ok");
    std::u16string data = Utf16File(m_strRoot + "/graph-Data.txt");
    std::erase(data, u',');
    EXPECT_NE(data.find(u"\t12345678"), std::u16string::npos) << kw::Utf16ToUtf8(data);
    EXPECT_NE(data.find(u"\t87654321"), std::u16string::npos) << kw::Utf16ToUtf8(data);
}

// A click selects a cell and typing on it opens its editor with what was
// typed, as data grids do: 120 and Enter land in the cell.
TEST_F(CptGraphCreateOnDisplay, TypingOnASelectedCellLandsInIt)
{
    ASSERT_TRUE(Start(m_first));
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame().has_value() && Window(s_pszTemplates).has_value(); }))
        << Shot("frame");
    const CXWindow frame = *Frame();
    ASSERT_TRUE(Settled(s_pszTemplates).has_value()) << Shot("templates");
    const CXWindow templates = *Window(s_pszTemplates);
    ClickAt(At(templates, 275, 72));
    ClickAt(At(templates, 275, 72));
    ASSERT_TRUE(TemplateChosen(frame)) << Shot("template chosen");
    const QPoint view = ViewOrigin(frame);
    const int W = frame.client.width();
    const int H = frame.client.bottom() + 1 - view.y();
    const QPoint cell = view + QPoint(320 + 3 + 102 + 50, 505 + 1 + 1 * 20 + 10);
    ClickAt(cell);
    m_x.Type("120");
    m_x.Key("Return");
    const QRect rcCell(cell - QPoint(50, 10), QSize(100, 20));
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QImage shown = m_x.Grab().copy(rcCell);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) > 200) return true;
        return false;
    }, 5000)) << Shot("typed");
    Shot("typed");
    // プレビュー writes the values (its conversion fails here and says so),
    // then OK.
    ClickAt(view + QPoint(W - 246 + 36, H - 60 + 12));
    ASSERT_TRUE(m_x.WaitFor([&] { return Question().has_value(); })) << Shot("conversion failed");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Question().has_value(); })) << Shot("box closed");
    ClickAt(view + QPoint(W - 82 + 36, H - 60 + 12));
    EXPECT_EQ(ExitOf(m_first), 1u) << Shot("ok");
    const std::u16string data = Utf16File(m_strRoot + "/graph-Data.txt");
    EXPECT_NE(data.find(u"\t120"), std::u16string::npos) << kw::Utf16ToUtf8(data);
}

// The font replacer on a display of the test's own, as the editor's
// template pane starts it: the folder it was given stands in the folder
// edit, programme mode is hidden, the dialog stays above other windows, and
// the window manager's close ends it with its end line. An operator's
// clicks extract the fonts, choose a replacement in the table and start a
// run against the scripted server, whose wait dialog is cancelled by a
// click while a refresh is under way. Started by hand on a programme site,
// the operator's "…" opens the programme library's selection window over
// the dialog and the broadcast chosen there becomes the programme path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/CodePage.h"
#include "platform/NamedSegment.h"
#include "platform/ComputerName.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"
#include "system/tests/QvoConvertTestSupport.h"

namespace {

constexpr const char* s_pszTitle = "フォント置換ツール";

} // namespace

class QvoFontChangerOnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    QvoFontChangerOnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run", "logs", "tmpl"})
            std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        const std::string strProgram = m_strRoot + "/program/";
        std::ofstream(strProgram + "CptSystem.Env", std::ios::binary)
            << "SetQvsLogFolder=" << m_strRoot << "/logs\r\nSetQvsLogType=1\r\n";
        SaveEnv("KW_PROGRAM_DIR", strProgram);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "qvodisplay-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1280, 1024)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        if (m_program.GetProcessId() != 0 && m_program.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_program.TerminateProcess(9);
            m_program.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }
    std::optional<CXWindow> Dialog(const char* pszTitle = s_pszTitle)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_program.GetProcessId()) && w.title == pszTitle) return w;
        return std::nullopt;
    }
    std::string LogText() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(m_strRoot + "/logs")) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string wide(bytes.size() / 2, u'\0');
            std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
            text += CString(wide).ToUtf8();
        }
        return text;
    }
    std::string Read(const std::string& strLocal) const
    {
        std::ifstream in(m_strRoot + "/" + strLocal, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A point of a window given in its dialog units.
    static QPoint At(const CXWindow& w, QSize sizeDlu, int x, int y)
    {
        return QPoint(w.client.left() + x * w.client.width() / sizeDlu.width(),
                      w.client.top() + y * w.client.height() / sizeDlu.height());
    }
    bool ClickChanges(const QPoint& pt, const QRect& rcWatch)
    {
        const QImage before = m_x.Grab().copy(rcWatch);
        m_x.Click(pt.x(), pt.y());
        return m_x.WaitFor([&] { return m_x.Grab().copy(rcWatch) != before; });
    }
    // The window once the window manager has placed it and the program has
    // painted its grey background.
    std::optional<CXWindow> Settled(const char* pszTitle)
    {
        std::optional<CXWindow> last;
        const bool bSettled = m_x.WaitFor([&] {
            const std::optional<CXWindow> now = Dialog(pszTitle);
            const bool bSame = now && last && now->client == last->client;
            last = now;
            // Compared again once the program has handled what moved it.
            if (!bSame) {
                if (now) m_x.Settle(now->id, 5000);
                return false;
            }
            const QImage shot = m_x.Grab();
            int n = 0;
            for (int y = now->client.top(); y <= now->client.bottom(); y += 2)
                for (int x = now->client.left(); x <= now->client.right(); x += 2)
                    if ((shot.pixel(x, y) & 0xFFFFFF) == 0x555555) ++n;
            return n > 200;
        });
        return bSettled ? last : std::nullopt;
    }
    bool Active(const char* pszTitle)
    {
        const std::optional<CXWindow> w = Dialog(pszTitle);
        return w && m_x.ActiveWindow() == w->id;
    }

    CXSession m_x;
    CKwProcess m_program;
};

TEST_F(QvoFontChangerOnDisplay, StartsOnTheTemplateFolderAndClosesByTheWindowManager)
{
    const CString strFolder((m_strRoot + "/tmpl/").c_str());
    ASSERT_TRUE(m_program.CreateProcess(CString(KW_QVOFONTCHANGER_PATH), {u"QvoFontChanger", strFolder}));
    ASSERT_TRUE(m_x.WaitFor([&] { return Dialog().has_value(); })) << Shot("dialog");
    Shot("qvofontchanger-folder");
    // Started by the editor: kept above the editor's windows.
    EXPECT_TRUE(m_x.WaitFor([&] { return Dialog() && Dialog()->above; }, 10000)) << Shot("not above");
    m_x.CloseWindow(Dialog()->id);
    ASSERT_EQ(m_program.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("close");
    EXPECT_NE(LogText().find("メインダイアログを閉じました。"), std::string::npos) << LogText();
}

#ifdef KW_FAKE_CWC2_PATH
TEST_F(QvoFontChangerOnDisplay, TheOperatorChoosesAFontAndCancelsTheRunDuringARefresh)
{
    namespace fs = std::filesystem;
    // The scripted server as the folder mode's CptWebConv2; it holds its
    // replies while the hold file is there.
    fs::create_directories(m_strRoot + "/cwc");
    fs::create_symlink(CString(KW_FAKE_CWC2_PATH).ToUtf8(), m_strRoot + "/cwc/CptWebConv2");
    std::ofstream(m_strRoot + "/program/QvoFontChanger.ini", std::ios::binary)
        << "[TemplateQvo]\r\nCptWebConv2Path=" << m_strRoot << "/cwc\r\n";
    SaveEnv("KW_FAKE_CWC2_RECORD", m_strRoot + "/record.txt");
    SaveEnv("KW_FAKE_CWC2_HOLD_FILE", m_strRoot + "/hold");
    const std::string strText = QvoItemBase(1, "t") + "\r\n" + QvoRecord("ITEM_EX", 27) + "\r\nTEXT_START,\r\n" +
                                QvoRecord("TEXT_DATA", 17, {{1, "\"abc\""}, {5, "\"IPAゴシック\""}, {6, "24.0000"}}) +
                                "\r\nTEXT_END,\r\n";
    const std::string strFile = "QVO4,1,0,2,0,0,0,0,0,\"t\",\r\nLAYER,0,\r\n" + strText;
    for (const char* pszName : {"a.qvo", "b.qvo"}) std::ofstream(m_strRoot + "/tmpl/" + pszName, std::ios::binary) << strFile;

    const CString strFolder((m_strRoot + "/tmpl").c_str());
    ASSERT_TRUE(m_program.CreateProcess(CString(KW_QVOFONTCHANGER_PATH), {u"QvoFontChanger", strFolder}));
    const std::optional<CXWindow> dialog = Settled(s_pszTitle);
    ASSERT_TRUE(dialog.has_value()) << Shot("no dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return Active(s_pszTitle); })) << Shot("inactive");
    const QSize dlu(365, 337);
    const QRect rcTabs(At(*dialog, dlu, 7, 90), At(*dialog, dlu, 358, 110));

    // Extract: one font, one tab.
    ASSERT_TRUE(ClickChanges(At(*dialog, dlu, 116, 67), rcTabs)) << Shot("extract");
    ASSERT_TRUE(m_x.WaitFor([&] { return LogText().find("  IPAゴシック") != std::string::npos; })) << LogText();

    // The replacement box drops its list; its second row is the first
    // program font. Rows are the dialog font's height and 2 pixels.
    const QRect rcRun(At(*dialog, dlu, 210, 56), At(*dialog, dlu, 287, 79));
    const QImage runBefore = m_x.Grab().copy(rcRun);
    const QPoint ptCombo = At(*dialog, dlu, 187, 161);
    m_x.Click(ptCombo.x(), ptCombo.y());
    // Its place once it rests: the same on two looks.
    QRect rcList;
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QRect rcLast = rcList;
        rcList = m_x.PopupShown() ? m_x.Popup() : QRect();
        return !rcList.isEmpty() && rcList == rcLast;
    })) << Shot("no list");
    const int nRow = dialog->client.height() * 8 / dlu.height() + 2;
    Shot("qvofontchanger-list");
    m_x.Click(rcList.left() + 30, rcList.top() + 1 + nRow + nRow / 2);
    // The run's button comes alive.
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().copy(rcRun) != runBefore; })) << Shot("no choice");
    Shot("qvofontchanger-chosen");

    // Run, confirm, and cancel while the first file's refresh is held.
    std::ofstream(m_strRoot + "/hold") << "1";
    const QPoint ptRun = rcRun.center();
    m_x.Click(ptRun.x(), ptRun.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Active("確認"); })) << Shot("no question");
    // The question takes the key once the program has handled its activation.
    const std::optional<CXWindow> question = Dialog("確認");
    ASSERT_TRUE(question && m_x.Settle(question->id)) << Shot("question unsettled");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] { return Read("record.txt").find("10 526") != std::string::npos; })) << Shot("no refresh");
    const std::optional<CXWindow> wait = Settled("テロップフォント置換");
    ASSERT_TRUE(wait.has_value()) << Shot("no wait dialog");
    Shot("qvofontchanger-wait");
    const QPoint ptCancel = At(*wait, QSize(176, 67), 144, 53);
    m_x.Click(ptCancel.x(), ptCancel.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return !Dialog("テロップフォント置換"); })) << Shot("wait dialog stays");
    fs::remove(m_strRoot + "/hold");

    ASSERT_TRUE(m_x.WaitFor([&] { return Active("中断"); })) << Shot("no result box");
    Shot("qvofontchanger-cancelled");
    m_x.Key("Return");
    ASSERT_TRUE(m_x.WaitFor([&] {
        return LogText().find("メッセージ表示：\"フォント置換処理は中断されました。\"") != std::string::npos;
    })) << LogText();
    // The first file was handled whole, the second not at all.
    EXPECT_EQ(Read("record.txt"), "10 526\n51 526\n");
    EXPECT_NE(Read("tmpl/a.qvo").find("\"TT-JTCウインM8N\""), std::string::npos);
    EXPECT_EQ(Read("tmpl/b.qvo"), strFile);

    m_x.CloseWindow(Dialog()->id);
    ASSERT_EQ(m_program.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("close");
    EXPECT_EQ(Read("record.txt"), "10 526\n51 526\n1 0\n");   // asked to quit as the dialog went
}
#endif

// The programme selection window of variant 4 (Tx) over a site of one
// location whose schedule folder D:\\SC\\ holds the programmes Evening
// (broadcast NEWS) and Morning (CLOSE and OPEN), static broadcasts in line
// T1A, made through the programme library's data layer (a terminal whose
// settings show the programme's system lines writes its visible flag). The operator picks
// Morning and OPEN and presses 開く: edit 1002 holds the broadcast path cut
// before its line suffix, which extraction then scans. A second opening
// closed by the window manager leaves the edit as it was.
TEST_F(QvoFontChangerOnDisplay, TheProgrammePickerChoosesABroadcastOfTheSite)
{
    namespace fs = std::filesystem;
    const std::string strProgram = m_strRoot + "/program/";
    std::ofstream(strProgram + "CptSystem.Env", std::ios::binary)
        << "SetQvsLogFolder=" << m_strRoot << "/logs\r\nSetQvsLogType=1\r\n"
        << "SETQVSFOLDER=D:\\DATA\\,Main,D:\\SC\\,0,t0,0\r\n"
        << "SETHARDINFORMATION=7F.00.00.01,," << KwGetComputerName().ToUtf8() << "\r\n";
    std::ofstream(strProgram + "CptSystem.ini", std::ios::binary)
        << "\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=4\r\nStaticProgramFlag=1\r\n"
           "[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\nSystemShowFlag=1\r\n";
    for (const char* pszName : {"CptItemLink.ini", "SKIN.INI"}) std::ofstream(strProgram + pszName, std::ios::binary);
    std::ofstream(strProgram + "CptDraw.Env", std::ios::binary) << "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n";
    {
        // The engine would move this process's log to the site's.
        const CString strLogPath = CVyrLog::m_GlobalLogPath;
        const int nLogMode = CVyrLog::m_GlobalFileMode;
        CQvsScSelectInit engine;
        engine.Initialize(u"QvoFontChangerOnDisplay");
        CVyrLog::m_GlobalLogPath = strLogPath;
        CVyrLog::m_GlobalFileMode = nLogMode;
        ASSERT_EQ(engine.IsInitFailed(), 0);
        const struct { const char16_t* programme; std::vector<const char16_t*> broadcasts; } site[] = {
            {u"Evening", {u"NEWS.T1A"}}, {u"Morning", {u"CLOSE.T1A", u"OPEN.T1A"}}};
        for (const auto& p : site) {
            fs::create_directories(m_strRoot + "/root/D/SC/" + CString(p.programme).ToUtf8());
            CQVSProgramDataEnv master;
            master.SetEngine(&engine);
            master.SetPaths(u"D:\\SC\\", CString(u"D:\\SC\\") + p.programme + u"\\");
            master.m_strProgramTitle = p.programme;
            master.m_nProgramVisible = 1;
            master.m_nLineFlagA[0] = 1;   // T1A
            ASSERT_EQ(master.Save(), 1) << master.GetErrorText().ToUtf8();
            for (const char16_t* pszBroadcast : p.broadcasts) {
                fs::create_directories(m_strRoot + "/root/D/SC/" + CString(p.programme).ToUtf8() + "/" +
                                       CString(pszBroadcast).ToUtf8());
                CQvsScData events;
                events.m_nPageCount = 1;
                ASSERT_EQ(events.AllocItems(), 1);
                events.SetEventPath(u"D:\\SC\\", p.programme, pszBroadcast);
                ASSERT_EQ(events.Save(), 1);
            }
        }
    }
    const std::string strText = QvoItemBase(1, "t") + "\r\n" + QvoRecord("ITEM_EX", 27) + "\r\nTEXT_START,\r\n" +
                                QvoRecord("TEXT_DATA", 17, {{1, "\"abc\""}, {5, "\"IPAゴシック\""}, {6, "24.0000"}}) +
                                "\r\nTEXT_END,\r\n";
    std::ofstream(m_strRoot + "/root/D/SC/Morning/OPEN.T1A/001.qvo", std::ios::binary)
        << "QVO4,1,0,2,0,0,0,0,0,\"t\",\r\nLAYER,0,\r\n" + strText;

    ASSERT_TRUE(m_program.CreateProcess(CString(KW_QVOFONTCHANGER_PATH), {u"QvoFontChanger"}));
    const std::optional<CXWindow> dialog = Settled(s_pszTitle);
    ASSERT_TRUE(dialog.has_value()) << Shot("no dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return Active(s_pszTitle); })) << Shot("inactive");
    const QSize dlu(365, 337);
    const QRect rcEdit(At(*dialog, dlu, 96, 13), At(*dialog, dlu, 334, 25));
    const QPoint ptPick = At(*dialog, dlu, 346, 19);
    const auto count = [&](const std::string& strPart) {
        const std::string text = LogText();
        int n = 0;
        for (size_t at = text.find(strPart); at != std::string::npos; at = text.find(strPart, at + 1)) ++n;
        return n;
    };
    const char* const pszWindow = "プレイリスト選択(番組管理:4)";
    // The selection window of this program, once it shows over the dialog.
    const auto opened = [&]() -> std::optional<CXWindow> {
        const std::optional<CXWindow> w = Settled(pszWindow);
        return w && m_x.WaitFor([&] { return Active(pszWindow); }, 10000) ? w : std::nullopt;
    };

    // Programme mode, then "…".
    const QPoint ptRadio = At(*dialog, dlu, 17, 19);
    m_x.Click(ptRadio.x(), ptRadio.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return count("Radio Button: Program Folder selected") == 1; })) << LogText();
    m_x.Click(ptPick.x(), ptPick.y());
    const std::optional<CXWindow> window = opened();
    ASSERT_TRUE(window.has_value()) << Shot("no selection window");
    EXPECT_EQ(count("Open QvsScSelect Dialog ..."), 1);
    Shot("qvofontchanger-programme-window");

    // The window's own layout in pixels: the programme list at 5,68 under
    // a 22-pixel header, the static list right of it at 406 under a
    // one-pixel one, rows of 47 pixels; 開く at the bottom right.
    const QRect& rc = window->client;
    const int cx = rc.width(), cy = rc.height();
    const QRect rcStatic(rc.left() + cx - 357, rc.top() + 406, 350, cy - 496);
    const QImage staticBefore = m_x.Grab(rcStatic);
    m_x.Click(rc.left() + 60, rc.top() + 68 + 22 + 47 + 23);   // Morning
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab(rcStatic) != staticBefore; }, 10000)) << Shot("no broadcasts");
    const QImage staticShown = m_x.Grab(rcStatic);
    m_x.Click(rcStatic.left() + 120, rcStatic.top() + 1 + 47 + 23);   // OPEN
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab(rcStatic) != staticShown; }, 10000)) << Shot("no broadcast chosen");
    Shot("qvofontchanger-programme-chosen");
    m_x.Click(rc.left() + cx - 148 + 69, rc.top() + cy - 85 + 26);
    ASSERT_TRUE(m_x.WaitFor([&] { return !Dialog(pszWindow); }, 10000)) << Shot("window stays");
    ASSERT_TRUE(m_x.WaitFor([&] { return count("Selected Program Path: \"D:\\SC\\Morning\\OPEN\"") == 1; }))
        << LogText();
    // The edit now names a programme path whose line folder exists.
    ASSERT_TRUE(m_x.WaitFor([&] { return count("[抽出] ボタンを enabled に変更.") == 1; })) << LogText();
    ASSERT_TRUE(m_x.WaitFor([&] { return Active(s_pszTitle); }, 10000)) << Shot("dialog inactive");
    Shot("qvofontchanger-programme-path");
    m_x.Click(At(*dialog, dlu, 116, 67).x(), At(*dialog, dlu, 116, 67).y());
    ASSERT_TRUE(m_x.WaitFor([&] {
        return count("Processing QVO file: \"D:\\SC\\Morning\\OPEN.T1A") == 1 && count("  IPAゴシック") == 1;
    })) << LogText();

    // Opened again and closed by the window manager: the edit stays.
    const QImage editBefore = m_x.Grab(rcEdit);
    m_x.Click(ptPick.x(), ptPick.y());
    const std::optional<CXWindow> again = opened();
    ASSERT_TRUE(again.has_value()) << Shot("no second window");
    m_x.CloseWindow(again->id);
    ASSERT_TRUE(m_x.WaitFor([&] { return !Dialog(pszWindow); }, 10000)) << Shot("window stays");
    ASSERT_TRUE(m_x.WaitFor([&] { return count("Selected Program Path: \"\"") == 1; })) << LogText();
    EXPECT_EQ(count("Open QvsScSelect Dialog ..."), 2);
    ASSERT_TRUE(m_x.WaitFor([&] { return Active(s_pszTitle); }, 10000)) << Shot("dialog inactive");
    EXPECT_EQ(m_x.Grab(rcEdit), editBefore) << Shot("edit changed");
    Shot("qvofontchanger-programme-cancelled");

    m_x.CloseWindow(Dialog()->id);
    ASSERT_EQ(m_program.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("close");
}

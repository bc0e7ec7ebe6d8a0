// The main dialog under the offscreen platform: its start state, the
// program fonts of the command-line strategy, extraction and the choice
// table, programme paths, keys and resizing, and a run through the real
// wait dialog with the run on its own thread.
#include "tools/QvoFontChanger/QvoFontChangerDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/controls/CptDrawTabCtrl.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/FontSetup.h"
#include "platform/tests/FilesTestSupport.h"
#include "tools/QvoFontChanger/tests/FontChangerTestSupport.h"

using namespace OVRIN::QvoFontChanger;
namespace fs = std::filesystem;
using fctest::DrawFile;

namespace {

// Answers every request with success and keeps the codes.
class CAgreeingServer : public CCptWebConv2Ctrl {
public:
    // Reports success without using the path or the window handle, so a run gets as far as sending
    // its requests.
    bool Init(const CString&, HWND) override { return true; }
    // Filled from Send during a run. The test reads it after RunModal has returned, when the run
    // is over, so the list carries no lock.
    std::vector<int> codes;

protected:
    // The payload is ignored and 0 is the success reply. Codes are appended in call order, which
    // lets a test check the sequence of requests as well as their number.
    int Send(int nCode, const void*, size_t) override
    {
        codes.push_back(nCode);
        return 0;
    }
};

// Tests build their files under the temporary root, construct a dialog on them and drive it inside
// RunModal, mostly by calling its handlers directly with control numbers. Controls are reached by
// the same numbers, so renumbering one in the dialog breaks the helpers here.
class QvoFontChangerDlgTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // The last argument 0 leaves a platform already set in the environment in place. The
        // variable has to be set before the application object is created, because Qt reads it at
        // that moment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureKitApplication();
        KwFontSetup();
        fs::create_directories(P("program"));
    }
    std::string P(const std::string& s) const { return m_strRoot + "/" + s; }
    CString C(const std::string& s) const { return CString(P(s)); }
    // The dialog run modally; fnBody runs once it is up, then it is closed.
    void RunModal(CQvoFontChangerDlg& dialog, const std::function<void()>& fnBody)
    {
        // The zero timer fires once DoModal's event loop is running, so fnBody sees an
        // initialised, visible dialog. Capturing by reference works because DoModal does not
        // return before the body has run.
        QTimer::singleShot(0, &dialog, [&] {
            fnBody();
            // A failed ASSERT inside fnBody returns from that lambda alone, so this line is still
            // reached and the modal loop ends instead of hanging the test.
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
    }
    static CString Text(CQvoFontChangerDlg& d, int nID) { return d.GetDlgItem(nID)->GetWindowText(); }
    // The cast result is dereferenced unchecked: control 1010 must exist and be a CComboBox. The
    // same holds for 1006 and the tab control below.
    static CComboBox& Combo(CQvoFontChangerDlg& d) { return *dynamic_cast<CComboBox*>(d.GetDlgItem(1010)); }
    static CCptDrawTabCtrl& Tabs(CQvoFontChangerDlg& d) { return *dynamic_cast<CCptDrawTabCtrl*>(d.GetDlgItem(1006)); }
    // Gives the first row whose text equals strName exactly, or -1 when there is none. Row 0 is
    // the "(置換なし)" entry, so a real face has an index above 0, which is what the tests compare
    // against.
    static int IndexOf(CQvoFontChangerDlg& d, const CString& strName)
    {
        for (int i = 0; i < Combo(d).GetCount(); ++i) {
            CString s;
            Combo(d).GetLBText(i, s);
            if (s == strName) return i;
        }
        return -1;
    }
    static void Choose(CQvoFontChangerDlg& d, int nItem)
    {
        // The row has to be set before the handler is called, since the handler works from the
        // current selection. Calling it by hand stands for the operator's pick.
        Combo(d).SetCurSel(nItem);
        d.OnReplaceFontChange();
    }
    // Joins the tab texts with commas. Two tabs of which the first has a replacement give "1*,2".
    static std::string Labels(CQvoFontChangerDlg& d)
    {
        std::string str;
        for (int i = 0; i < Tabs(d).GetItemCount(); ++i) str += (i ? "," : "") + Tabs(d).GetItemText(i).ToUtf8();
        return str;
    }
    static bool Enabled(CQvoFontChangerDlg& d, int nID) { return d.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }

    // Takes the dialog's message boxes: answers holds the replies to give, shown collects the
    // boxes that came up. The list grows over the whole test, so a later box is found at a higher
    // index.
    fctest::CBoxHost m_boxes;
};

} // namespace

TEST_F(QvoFontChangerDlgTest, StartsInFolderModeWithTheFontsOffered)
{
    CQvoFontChangerDlg dialog(new DefaultFolderByEnvFile(C("program/")), C("program/"));
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.window()->windowTitle().toStdString(), "フォント置換ツール");
        EXPECT_FALSE(dialog.window()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(dialog.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        CString s;
        Combo(dialog).GetLBText(0, s);
        EXPECT_EQ(s, u"(置換なし)");
        // One row more than there are font names, because "(置換なし)" takes row 0.
        EXPECT_EQ(Combo(dialog).GetCount(), int(dialog.Work().fontList.names.size()) + 1);
        EXPECT_GT(IndexOf(dialog, u"IPAゴシック"), 0);
        EXPECT_EQ(IndexOf(dialog, u"----------"), -1);   // the program fonts are the command line's only
        EXPECT_FALSE(dialog.IsProgramMode());
        // Neither button has anything to work on yet: 1007 extracts from a folder and 1008 runs
        // the choices of an extracted table.
        EXPECT_FALSE(Enabled(dialog, 1007));
        EXPECT_FALSE(Enabled(dialog, 1008));
        EXPECT_FALSE(dialog.GetDlgItem(1012)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(1013)->isVisible());
        EXPECT_TRUE(dialog.GetDlgItem(1000)->isVisible());
    });
}

TEST_F(QvoFontChangerDlgTest, CommandLineStrategyOffersTheProgramFontsFirstAndStaysOnTop)
{
    const char* pszFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!fs::exists(pszFont)) GTEST_SKIP() << "no IPA Gothic to stand in for the program's fonts";
    fs::create_directories(P("program/R_FONT"));
    fs::copy_file(pszFont, P("program/R_FONT/IDF_NIS_NPU.ttf"));
    fs::copy_file(pszFont, P("program/R_FONT/IDF_MORI_UDSGDB.ttf"));
    fs::create_directories(P("tmpl"));
    CQvoFontChangerDlg dialog(new DefaultFolderByCmdLine(C("tmpl")), C("program/"));
    RunModal(dialog, [&] {
        EXPECT_TRUE(dialog.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The folder holds two font files, yet all ten names of kPrivateFontNames are expected, in
        // their order. They begin at row 1, after "(置換なし)", hence i + 1.
        for (int i = 0; i < 10; ++i) {
            CString s;
            Combo(dialog).GetLBText(i + 1, s);
            EXPECT_EQ(s, kPrivateFontNames[i]);
        }
        EXPECT_EQ(Text(dialog, 1003).ToUtf8(), P("tmpl"));
        EXPECT_TRUE(Enabled(dialog, 1007));   // the edit's change checked the folder
        // With the folder given on the command line the programme mode's radio button and its
        // picker are hidden.
        EXPECT_FALSE(dialog.GetDlgItem(1000)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(1004)->isVisible());
    });
}

TEST_F(QvoFontChangerDlgTest, ExtractionAndTheChoiceTable)
{
    // Three files give two table entries: IPAゴシック occurs in a.qvo and in sub/b.qvo but gets one
    // tab, so the labels become "1,2". The subfolder is scanned too, and the empty bad.qvo is
    // logged as a load error without stopping the extraction.
    fctest::WriteFile(P("tmpl/a.qvo"), DrawFile({{{"IPAゴシック", 24}, {"No Such Face 42", 10}}}));
    fctest::WriteFile(P("tmpl/sub/b.qvo"), DrawFile({{{"IPAゴシック", 12}}}));
    fctest::WriteFile(P("tmpl/bad.qvo"), "");
    fctest::CLogCatcher log;
    CQvoFontChangerDlg dialog(new DefaultFolderByCmdLine(C("tmpl")), C("program/"));
    RunModal(dialog, [&] {
        dialog.OnCommand(1007);
        EXPECT_EQ(Labels(dialog), "1,2");
        EXPECT_EQ(Text(dialog, 1009), u"IPAゴシック");
        EXPECT_EQ(Combo(dialog).GetCurSel(), 0);
        EXPECT_TRUE(dialog.GetDlgItem(1012)->isVisible());
        EXPECT_EQ(Text(dialog, 1012).ToUtf8(), "漢字ひらがなカタカナＡｈｉｊ０１２３Ahij0124");
        EXPECT_EQ(dialog.SampleFont(1012).lfHeight, 26);
        EXPECT_TRUE(log.Has("2 0 |Error loading QVO file: "));
        EXPECT_TRUE(log.Has("0 0 FONT|  IPAゴシック"));
        EXPECT_TRUE(log.Has("0 0 FONT|  No Such Face 42"));

        // The entry's own font: no replacement.
        Choose(dialog, IndexOf(dialog, u"IPAゴシック"));
        EXPECT_EQ(Combo(dialog).GetCurSel(), 0);
        EXPECT_TRUE(dialog.Work().table[0].to.IsEmpty());
        // A face: "*" on the tab, the run enabled, its sample and ratio.
        const int nMincho = IndexOf(dialog, u"IPA明朝");
        // IndexOf gives -1 for a face that is not installed, and the steps below would then choose
        // no row at all.
        ASSERT_GT(nMincho, 0);
        Choose(dialog, nMincho);
        EXPECT_EQ(Labels(dialog), "1*,2");
        EXPECT_TRUE(Enabled(dialog, 1008));
        EXPECT_TRUE(dialog.GetDlgItem(1013)->isVisible());
        EXPECT_EQ(Text(dialog, 1015).Left(9), u"変換比率　高さ: ");
        // The separator keeps the choice.
        Choose(dialog, IndexOf(dialog, u"----------"));
        EXPECT_EQ(Combo(dialog).GetCurSel(), nMincho);
        EXPECT_EQ(dialog.Work().table[0].to, u"IPA明朝");
        // Another tab shows its own entry; back again, the choice is there.
        Tabs(dialog).SetCurSel(1);
        dialog.OnTabChange();
        EXPECT_EQ(Text(dialog, 1009), u"No Such Face 42");
        EXPECT_EQ(Combo(dialog).GetCurSel(), 0);
        EXPECT_FALSE(dialog.GetDlgItem(1013)->isVisible());
        EXPECT_TRUE(Text(dialog, 1015).IsEmpty());
        Tabs(dialog).SetCurSel(0);
        dialog.OnTabChange();
        EXPECT_EQ(Combo(dialog).GetCurSel(), nMincho);

        // Extracting again asks first; Cancel keeps the table.
        m_boxes.answers = {IDCANCEL};
        dialog.OnCommand(1007);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown[0].strText, "変換後のフォント指定がクリアされます。\n　よろしいですか？");
        EXPECT_EQ(m_boxes.shown[0].nType, MB_OKCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(Labels(dialog), "1*,2");
        // "(置換なし)" again: the mark goes and so does the run.
        Choose(dialog, 0);
        EXPECT_EQ(Labels(dialog), "1,2");
        EXPECT_FALSE(Enabled(dialog, 1008));
        // Tabs and table entries correspond by index, so their counts must stay equal.
        EXPECT_EQ(dialog.Work().table.size(), size_t(Tabs(dialog).GetItemCount()));
    });
}

TEST_F(QvoFontChangerDlgTest, ProgrammePathsAndThePickers)
{
    fs::create_directories(P("prog/Day1.TX"));
    CQvoFontChangerDlg dialog(new DefaultFolderByEnvFile(C("program/")), C("program/"));
    // Captured by reference: whatever a step stores here is what the next press of 1004 gets back
    // from the selection window.
    CString strPicked;
    dialog.SetScSelectOpen([&](const CString& strLogName, QWidget*) {
        EXPECT_EQ(strLogName, u"QvoFontChanger");
        return strPicked;
    });
    dialog.SetPickFolder([&](QWidget*, const CString&) { return C("prog"); });
    RunModal(dialog, [&] {
        static_cast<CButton*>(dialog.GetDlgItem(1000))->Click();
        EXPECT_TRUE(dialog.IsProgramMode());
        EXPECT_EQ(static_cast<CButton*>(dialog.GetDlgItem(1001))->GetCheck(), 0);
        strPicked = C("prog/Day1.T1A");   // the path is cut before its last "."
        dialog.OnCommand(1004);
        EXPECT_EQ(Text(dialog, 1002).ToUtf8(), P("prog/Day1"));
        EXPECT_FALSE(Enabled(dialog, 1007));   // only .TX is there
        fs::create_directories(P("prog/Day1.T1A"));
        dialog.GetDlgItem(1002)->SetWindowText(C("prog/Day1"));
        EXPECT_FALSE(Enabled(dialog, 1007));   // the same text is no change
        // The folder check runs when the text changes. Passing through another text makes the
        // return to Day1 a change, and the new T1A folder is then noticed.
        dialog.GetDlgItem(1002)->SetWindowText(C("prog/Day"));
        dialog.GetDlgItem(1002)->SetWindowText(C("prog/Day1"));
        EXPECT_TRUE(Enabled(dialog, 1007));
        const std::vector<CString> targets = dialog.GetTargetFolders();
        // Day1.TX did not enable extraction by itself, but once Day1.T1A exists both line folders
        // are targets, T1A first.
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(targets[0].ToUtf8(), P("prog/Day1.T1A"));
        EXPECT_EQ(targets[1].ToUtf8(), P("prog/Day1.TX"));
        strPicked = CString();   // cancelled: the path stays
        dialog.OnCommand(1004);
        EXPECT_EQ(Text(dialog, 1002).ToUtf8(), P("prog/Day1"));
        // The folder picker works in either mode; its folder counts only in folder mode.
        dialog.OnCommand(1005);
        EXPECT_EQ(Text(dialog, 1003).ToUtf8(), P("prog"));
        static_cast<CButton*>(dialog.GetDlgItem(1001))->Click();
        EXPECT_TRUE(Enabled(dialog, 1007));
        // Folder mode yields the chosen folder itself as the single target, although prog has two
        // subfolders.
        EXPECT_EQ(dialog.GetTargetFolders().size(), 1u);
    });
}

TEST_F(QvoFontChangerDlgTest, KeysAndResizing)
{
    CQvoFontChangerDlg dialog(new DefaultFolderByEnvFile(C("program/")), C("program/"));
    RunModal(dialog, [&] {
        QWidget* pTop = dialog.window();
        const QSize first = pTop->size();
        // The keys go to the inner input field as well as to the top window, since either could
        // pass Return or Escape on as OK or Cancel and end the dialog.
        QWidget* pEdit = static_cast<CEdit*>(dialog.GetDlgItem(1003))->GetField();
        for (int nKey : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
            QApplication::sendEvent(pEdit, &press);
            QApplication::sendEvent(pTop, &press);
            QApplication::processEvents();
            EXPECT_TRUE(dialog.IsModalRunning()) << nKey;
        }
        EXPECT_TRUE(m_boxes.shown.empty());

        const QRect edit = dialog.GetDlgItem(1002)->geometry();
        const QRect pick = dialog.GetDlgItem(1004)->geometry();
        const QRect tabs = dialog.GetDlgItem(1006)->geometry();
        const QRect list = dialog.GetDlgItem(1014)->geometry();
        const QRect extract = dialog.GetDlgItem(1007)->geometry();
        pTop->resize(first.width() - 50, first.height() - 50);
        QApplication::processEvents();
        EXPECT_EQ(pTop->size(), first);   // never below the first size
        // Growing by 100 by 40 shows how the extra space is shared: the edit and the tabs widen by
        // 100, the picker button moves right by 100, the list takes both the 100 and the 40, and
        // the extract button stays put.
        pTop->resize(first.width() + 100, first.height() + 40);
        QApplication::processEvents();
        EXPECT_EQ(dialog.GetDlgItem(1002)->geometry(), edit.adjusted(0, 0, 100, 0));
        EXPECT_EQ(dialog.GetDlgItem(1004)->geometry(), pick.translated(100, 0));
        EXPECT_EQ(dialog.GetDlgItem(1006)->geometry(), tabs.adjusted(0, 0, 100, 0));
        EXPECT_EQ(dialog.GetDlgItem(1014)->geometry(), list.adjusted(0, 0, 100, 40));
        EXPECT_EQ(dialog.GetDlgItem(1007)->geometry(), extract);
    });
}

TEST_F(QvoFontChangerDlgTest, RunThroughTheWaitDialog)
{
    fctest::WriteFile(P("tmpl/a.qvo"), DrawFile({{{"IPAゴシック", 10}}}));
    fctest::WriteFile(P("tmpl/b.qvo"), DrawFile({{{"IPAゴシック", 20}}}));
    CQvoFontChangerDlg dialog(new DefaultFolderByCmdLine(C("tmpl")), C("program/"));
    // Shared with the dialog's work data, so the recorded codes can still be read after the modal
    // loop has ended.
    auto pServer = std::make_shared<CAgreeingServer>();
    RunModal(dialog, [&] {
        // Has to be in place before command 1008, or the run would not talk to this server.
        dialog.Work().pCtrl = pServer;
        dialog.OnCommand(1007);
        Choose(dialog, IndexOf(dialog, u"IPA明朝"));
        ASSERT_TRUE(Enabled(dialog, 1008));
        dialog.OnCommand(1008);
        // The first box is the question before the run, the second the completion message.
        // OnCommand returns after both, although the run has its own thread.
        ASSERT_EQ(m_boxes.shown.size(), 2u);
        EXPECT_EQ(m_boxes.shown[1].strText, "フォント置換が完了しました。");
        EXPECT_EQ(Labels(dialog), "1*");   // the table stays as it was
        QApplication::processEvents();     // the run's mirrored lines arrive
    });
    // A file takes request 10 and then 51, and is finished before the next begins: two files give
    // 10, 51, 10, 51.
    EXPECT_EQ(pServer->codes, (std::vector<int>{10, 51, 10, 51}));
    CQvoConvert qvo;
    // Loaded afresh from disk, so the check covers what the run saved. b.qvo is the second file,
    // which shows that the run went past the first.
    ASSERT_TRUE(qvo.Load(C("tmpl/b.qvo")));
    ASSERT_TRUE(qvo.FindFirstAllObject());
    EXPECT_EQ(qvo.GetTextBlockFontName(0), u"IPA明朝");
}

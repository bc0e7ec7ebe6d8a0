/*
 * Drives a main frame through loading, closing and command routing, and compares the results as
 * plain data: accelerator rows, logged command names, clipboard text, written files. The fixture
 * starts one application per test, and NewFrame loads a frame in it that takes its accelerators
 * from the stored keyboard state or the resource, joined with CptDrawKey.Env. Stored state and key
 * file therefore have to be in place before NewFrame is called. A frame that really closes stores
 * its keyboard state, which the tests read back with LoadKeyboardState.
 */
#include "editor/frame/MainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <fstream>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/view/CptDrawView.h"
#include "editor/frame/FrameKeyboard.h"
#include "editor/frame/KeyAccelerators.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/ShowInFolder.h"
#include "editor/tests/AccelFlags.h"

namespace {

// ACCEL has no equality of its own; rows of flags, key and command compare with == and print
// readably when a test fails.
std::vector<std::array<int, 3>> AccelRows(const std::vector<ACCEL>& table)
{
    std::vector<std::array<int, 3>> rows;
    for (const ACCEL& a : table) rows.push_back({a.fVirt, a.key, a.cmd});
    return rows;
}

class MainFrameKeyboard : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        m_app = std::make_unique<CCptDrawAppMain>();
        StartApp(*m_app);
    }
    // Posted events are delivered while frame, document and application are still there to receive
    // them. The explicit resets matter: left to the member order, m_doc, declared last, would be
    // destroyed before m_frame.
    void TearDown() override
    {
        DeliverPostedEvents();
        m_frame.reset();
        m_doc.reset();
        m_app.reset();
        CAppTest::TearDown();
    }
    // Binary mode keeps the \r\n of the tests' lines as written. The stream is a temporary, so the
    // file is flushed and closed when the statement ends, before a frame reads it.
    void WriteKeyFile(const std::string& strText) const
    {
        std::ofstream(m_strProgram + "/CptDrawKey.Env", std::ios::binary) << strText;
    }
    // The old frame is destroyed before the next is constructed; assigning the new one directly
    // would let two frames exist for a moment. A reference from an earlier call dangles after this
    // one. A failed load is reported with EXPECT, since ASSERT cannot leave a function that
    // returns a value.
    CMainFrame& NewFrame()
    {
        m_frame.reset();
        m_frame = std::make_unique<CMainFrame>();
        m_app->m_pMainWnd = m_frame.get();
        EXPECT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME));
        return *m_frame;
    }
    // Keeps the entries of level 0 and type 1 without a source, so a test can compare the whole
    // list without other log lines getting in.
    std::vector<std::u16string> Logged() const
    {
        std::vector<std::u16string> lines;
        for (const auto& l : m_log)
            if (l.level == 0 && l.type == 1 && l.source.empty()) lines.push_back(l.message);
        return lines;
    }
    std::unique_ptr<CCptDrawAppMain> m_app;
    std::unique_ptr<CMainFrame> m_frame;
    // Outlives the frame, whose caption windows may still show it.
    std::unique_ptr<CCptDrawDoc> m_doc;
};

}  // namespace

TEST_F(MainFrameKeyboard, KeyFileBindingsJoinAtLoadingAndNeverReachTheStoredState)
{
    const std::vector<ACCEL> resource = LoadAcceleratorResource(IDR_MAINFRAME);
    // The row that the key file line ID_EDIT_CLEAR,Del has to become, set before the resource's
    // rows.
    std::vector<ACCEL> withDelete{{V, 46, 33314}};
    withDelete.insert(withDelete.end(), resource.begin(), resource.end());
    // Ctrl+N for 57600 is in the resource already, so the second case gains no row. With the reset
    // flag set the same line gives a table of that single row.
    const struct { const char* what; const char* keyFile; int resetFlag2; std::vector<ACCEL> loaded; } cases[] = {
        {"no key file", nullptr, 0, resource},
        {"a binding the frame has", "ID_FILE_NEW,N,,ctrl,,新規\r\n", 0, resource},
        {"an old profile: the key file alone", "ID_FILE_NEW,N,,ctrl,,新規\r\n", 1, {{V | C, 'N', 57600}}},
        {"a new binding goes first", "ID_EDIT_CLEAR,Del,,,,削除\r\nID_FILE_NEW,N,,ctrl,,新規\r\n", 0, withDelete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the state stored by the previous case's closing would be loaded in place of
        // the resource table.
        RegDeleteTree(HKEY_CURRENT_USER, m_app->GetRegSectionPath(u"Keyboard-0"));
        std::filesystem::remove(m_strProgram + "/CptDrawKey.Env");
        if (c.keyFile) WriteKeyFile(c.keyFile);
        m_app->m_bResetFlag[1] = c.resetFlag2;

        EXPECT_EQ(AccelRows(NewFrame().GetFrameAccelerators()), AccelRows(c.loaded));
        m_frame->close();
        std::vector<ACCEL> stored;
        if (c.resetFlag2) {
            // Nothing is left to store, and nothing stored replaces the
            // frame's own table at the next start.
            EXPECT_FALSE(LoadKeyboardState(*m_app, stored));
        } else {
            ASSERT_TRUE(LoadKeyboardState(*m_app, stored));
            // The key file's row is loaded but not stored: in the last case Del leads the frame's
            // table and is absent here.
            EXPECT_EQ(AccelRows(stored), AccelRows(resource));
        }
        m_app->m_bResetFlag[1] = 0;
        if (!c.resetFlag2) {
            // A second start, now from the stored state, gives the same table: the key file's rows
            // join again and are not doubled.
            EXPECT_EQ(AccelRows(NewFrame().GetFrameAccelerators()), AccelRows(c.loaded));
        }
    }
}

TEST_F(MainFrameKeyboard, AClosingCancelledAtTheSaveQuestionKeepsTheKeyFilesBindings)
{
    WriteKeyFile("ID_EDIT_CLEAR,Del,,,,削除\r\n");
    CMainFrame& frame = NewFrame();
    m_app->AddDocTemplate(new CMultiDocTemplate(
        129, [] { return new CDocument; }, [] { return new CMDIChildWndEx; }, [] { return new CView; }));
    m_app->OnFileNew();
    ASSERT_EQ(m_app->m_pDocManager->GetDocuments().size(), 1u);
    // An unmodified document would close without a question, and there would be nothing to cancel.
    m_app->m_pDocManager->GetDocuments().front()->SetModifiedFlag(TRUE);
    // Taken before the closing, with the Del row in it. A close that dropped the key file's rows
    // before asking would show up as a difference afterwards.
    const auto loaded = AccelRows(frame.GetFrameAccelerators());
    std::vector<ACCEL> stored;
    {
        CMsgBoxAnswerer cancel(IDCANCEL);
        EXPECT_FALSE(frame.close());
        EXPECT_EQ(cancel.m_texts.size(), 1u);
    }
    EXPECT_EQ(AccelRows(frame.GetFrameAccelerators()), loaded);
    // The cancelled close stores nothing either; storing happens in the second close, which is
    // answered with No.
    EXPECT_FALSE(LoadKeyboardState(*m_app, stored));
    {
        CMsgBoxAnswerer no(IDNO);
        EXPECT_TRUE(frame.close());
    }
    EXPECT_TRUE(m_app->m_pDocManager->GetDocuments().empty());
    ASSERT_TRUE(LoadKeyboardState(*m_app, stored));
    EXPECT_EQ(AccelRows(stored), AccelRows(LoadAcceleratorResource(IDR_MAINFRAME)));
}

TEST_F(MainFrameKeyboard, StoredKeyboardStateReplacesTheResourceTable)
{
    // A table of one row shows that the stored state replaces the resource's rows and is not
    // merged with them.
    SaveKeyboardState(*m_app, {{V | C, 'Q', 57665}});
    EXPECT_EQ(AccelRows(NewFrame().GetFrameAccelerators()), (std::vector<std::array<int, 3>>{{V | C, 'Q', 57665}}));
}

TEST_F(MainFrameKeyboard, MenuAndAcceleratorCommandsAreLoggedByName)
{
    CMainFrame& frame = NewFrame();
    int nOpened = 0;
    frame.m_cmdTarget.OnCommand(57601, [&] { ++nOpened; });
    // Three ways in: a menu command (high word 0) is logged by name, an accelerator gets (ACC)
    // added, and a command without a name is logged as hex, 32778 being 0x800A. The handler runs
    // three times, as the control's notice is routed too.
    frame.OnCommand(MAKEWPARAM(57601, 0), 0);
    EXPECT_TRUE(frame.TranslateAccelerator('O', V | C));
    frame.OnCommand(MAKEWPARAM(32778, 0), 0);
    frame.OnCommand(MAKEWPARAM(57601, 5), 0);   // a control's notice: routed, not logged
    EXPECT_EQ(nOpened, 3);
    EXPECT_EQ(Logged(), (std::vector<std::u16string>{u"ID_FILE_OPEN", u"ID_FILE_OPEN(ACC)", u"cmd:0x0000800A"}));
}

TEST_F(MainFrameKeyboard, CtrlCInTheSizeComboCopiesItsTextAndNotTheCaption)
{
    CMainFrame& frame = NewFrame();
    m_app->InstallKeyFilter();
    int nCanvasCopies = 0;
    frame.m_cmdTarget.OnCommand(57634, [&] { ++nCanvasCopies; });
    CComboBox combo(&frame, CBS_DROPDOWN);
    combo.SetDlgCtrlID(ID_TOOLBAR_COMBO_SIZE_PIXEL);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QLineEdit* pEdit = combo.GetEditField();
    ASSERT_NE(pEdit, nullptr);
    pEdit->setText(u"72"_qs);
    pEdit->selectAll();
    pEdit->setFocus(Qt::OtherFocusReason);
    // Lets the activation and the focus change take effect before the focus is checked.
    QApplication::processEvents();
    ASSERT_TRUE(pEdit->hasFocus());
    // A different text beforehand, so that a copy that does not happen is noticed.
    QApplication::clipboard()->setText(u"before"_qs);

    QTest::keyClick(pEdit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"72"_qs);
    EXPECT_EQ(nCanvasCopies, 0);
    // The accelerator did take the key, as the log shows; it was the combo's text that got copied,
    // and the canvas handler did not run.
    EXPECT_EQ(Logged(), (std::vector<std::u16string>{u"ID_EDIT_COPY(ACC)"}));

    // Without the combo's focus the same key copies on the canvas.
    pEdit->clearFocus();
    frame.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(nCanvasCopies, 1);
}

TEST_F(MainFrameKeyboard, ExportCommandWritesTheChosenFileAndShowsIt)
{
    CMainFrame& frame = NewFrame();
    std::vector<CString> shown;
    KwSetShowFileInFolderHook([&](const CString& strPath) {
        shown.push_back(strPath);
        return true;
    });
    const QString target = QString::fromStdString(m_strRoot + "/shortcuts.csv");
    KwSetFileDialogShownHook([target](CCptDrawFileDialog& dlg) {
        dlg.GetFileDialog().selectFile(target);
        // QFileDialog declares accept() protected. Through the QDialog base it can be called, and
        // the virtual call still reaches the file dialog's own version.
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    frame.OnCommand(MAKEWPARAM(ID_APP_SHORTCUT_EXPORT, 0), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], CString(target.toStdU16String().c_str()));
    EXPECT_NE(ReadBytes(m_strRoot + "/shortcuts.csv").find("ID_FILE_OPEN, ID_FILE_OPEN_QVS, Ctrl+O, \r\n"),
              std::string::npos);

    // Cancel writes nothing and shows nothing.
    std::filesystem::remove(m_strRoot + "/shortcuts.csv");
    // The first export was removed above, so a file found after this cancel could come from this
    // command alone.
    KwSetFileDialogShownHook([](CCptDrawFileDialog& dlg) { dlg.GetFileDialog().reject(); });
    frame.OnCommand(MAKEWPARAM(ID_APP_SHORTCUT_EXPORT, 0), 0);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/shortcuts.csv"));
    KwSetFileDialogShownHook(nullptr);
    // The hook holds a reference to the local vector, so it must not stay set after the test
    // returns.
    KwSetShowFileInFolderHook(nullptr);
}

TEST_F(MainFrameKeyboard, SaveCommandsMarkTheActiveCaption)
{
    CMainFrame& frame = NewFrame();
    frame.OnCommand(MAKEWPARAM(57603, 0), 0);   // no caption window: nothing to mark

    // Kept in the fixture, not as a local, so that it is still there when TearDown destroys the
    // frame.
    m_doc = std::make_unique<CCptDrawDoc>();
    CCptDrawDoc& doc = *m_doc;
    auto* pChild = new CChildFrame;
    auto* pView = new CCptDrawView;
    pView->setParent(pChild);
    doc.AddView(pView);
    pChild->SetActiveView(pView);
    frame.AddChild(pChild);
    ASSERT_EQ(frame.MDIGetActive(), pChild);

    // The caption's save and open commands reach their file dialogs.
    KwSetFileDialogShownHook([](CCptDrawFileDialog& dlg) { dlg.GetFileDialog().reject(); });
    // The mark is set although the hook rejects the dialogs. It is cleared before each command, so
    // one command's mark cannot pass for the next one's.
    for (UINT nID : {32778u, 32779u, 32780u, 32781u, 57603u, 57604u}) {
        doc.m_bSaveByCommand = 0;
        frame.OnCommand(MAKEWPARAM(nID, 0), 0);
        EXPECT_EQ(doc.m_bSaveByCommand, 1) << nID;
    }
    doc.m_bSaveByCommand = 0;
    frame.OnCommand(MAKEWPARAM(57601, 1), 0);
    EXPECT_EQ(doc.m_bSaveByCommand, 0);
    KwSetFileDialogShownHook(nullptr);
}

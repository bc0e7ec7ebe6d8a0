// The motion editor's main dialog run modally over real scenes (offscreen,
// real mouse and key events, file dialogs answered through the kit's hook,
// a scripted motion selector and recording motion edit dialogs): the
// transport, the current frame, the keys and the wheel, the closing
// question and export 2 end to end, the window state between runs, and
// the scene and motion file commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <malloc.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/document/MotionSelect.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/CodePage.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/TestThreadSettleClock.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRun.h"
#include "windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/SelectObjectDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/TimeEditDlg.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// A motion edit dialog that records what the main dialog asks of it.
class CRecordingEditor : public CMEditorMotionEditor, public CUnderBaseActiveEditor {
public:
    // The kind is kept as the prefix of the log entries, so one log shared by several editors
    // still tells which of them was called. The log is not owned and must outlive the editor; the
    // fixture passes its own m_log.
    CRecordingEditor(QWidget* pParent, int nKind, std::vector<std::string>* pLog) : wnd(pParent), m_nKind(nKind), m_pLog(pLog)
    {
        wnd.hide();
    }
    CWnd* GetEditorWnd() override { return &wnd; }
    // The editor is its own layout editor, so a test can compare the dialog's m_pActiveEditor
    // directly with an entry of m_editors.
    CUnderBaseActiveEditor* GetLayoutEditor() override { return this; }
    void ApplyLayoutAnchors() override {}
    void UpdateScrollRanges(bool) override {}
    void SetKeyFramePage(CKeyFrameProp_R_Dlg*) override {}
    // Keeps the owner and the motion and drops the first argument. The test of the plane's rows
    // reads motion to see which part a clicked row handed to the editor.
    void SetEditTarget(CEditorObject*, CEditorObject* pOwner, CEditorObject* pMotion) override
    {
        owner = pOwner;
        motion = pMotion;
    }
    // Null until a target was set, and also when the target is not a CMotion.
    CMotion* GetMotion() override { return dynamic_cast<CMotion*>(motion); }
    void ShowKeyFrameDisplay() override {}
    void Undo() override { Log("Undo"); }
    void Redo() override { Log("Redo"); }
    void Copy() override { Log("Copy"); }
    void Paste() override { Log("Paste"); }
    void Add() override { Log("Add"); }
    void Delete() override { Log("Delete"); }
    // The key handlers log the virtual-key code as a decimal number: 17 is Ctrl, 67 is C and 46 is
    // Delete.
    void OnCtrlKey(UINT n) override { Log("Ctrl " + std::to_string(n)); }
    void OnShiftKey(UINT n) override { Log("Shift " + std::to_string(n)); }
    void OnPlainKey(UINT n) override { Log("Key " + std::to_string(n)); }
    void OnKeyUp(UINT n) override { Log("Up " + std::to_string(n)); }
    bool RedrawGraph() override { return true; }
    void Reread() override {}
    void SetActiveChannel(int, int) override {}

    CWnd wnd;
    CEditorObject* owner = nullptr;
    CEditorObject* motion = nullptr;

private:
    // Kind 0 with "Undo" becomes "0:Undo". The tests compare whole vectors of such entries, so
    // order and repeats count too.
    void Log(const std::string& s) { m_pLog->push_back(std::to_string(m_nKind) + ":" + s); }
    int m_nKind;
    std::vector<std::string>* m_pLog;
};

// Answers the message boxes for as long as it lives. The constructor installs it and the
// destructor sets the host to null, not to an earlier host, so two of them must not overlap in one
// test.
class CScriptedBox : public IKwMessageBoxHost {
public:
    CScriptedBox() { KwSetMessageBoxHost(this); }
    ~CScriptedBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT) override
    {
        // Text and caption are joined with a bar, so one comparison checks both.
        shown.push_back(strText.str() + u"|" + strCaption.str());
        // With no answer left a box is taken as acknowledged with IDOK. Plain notices therefore
        // need no script, and a test that expects no question checks shown instead.
        if (answers.empty()) return IDOK;
        const int n = answers.front();
        answers.pop_front();
        return n;
    }
    std::deque<int> answers;
    std::vector<std::u16string> shown;
};

// A motion selector without a window: it records what it was given to show and returns the path
// and the answer the test has set.
class CScriptedSelect : public CMotionSelect {
public:
    void SetCommonSceneObjects(CLumora3DCommon*, const UINT*, int) override { calls.push_back("objects"); }
    void SetCommonSceneObject(CLumora3DCommon*, UINT) override { calls.push_back("object"); }
    void SetSceneImageObjects(CMemFile* pImage, const UINT* pIds, int nCount) override
    {
        // Three objects with an image give "image objects 3". A missing image adds " no image", so
        // an exact comparison of the entry also proves that an image was passed.
        calls.push_back(std::string("image objects ") + std::to_string(nCount) + (pImage ? "" : " no image"));
        // The ids are copied, so the test can read them after the caller's array is gone.
        ids.assign(pIds, pIds + nCount);
    }
    void SetSceneImageObject(CMemFile* pImage, UINT nId) override
    {
        calls.push_back(std::string("image object") + (pImage ? "" : " no image"));
        ids.assign(1, nId);
    }
    // A null root is written down as "(null)", which keeps it apart from an empty folder.
    void SetInitialPath(const char16_t* pszRoot, const char16_t*) override { folder = pszRoot ? pszRoot : u"(null)"; }
    void SetLineMotionOptions(int, int, int, int) override {}
    // The pointer leads into path, so the test must leave path unchanged while the dialog may
    // still use it.
    const char16_t* GetMotionPath() override { return path.c_str(); }
    int DoModal() override { return answer; }

    std::vector<std::string> calls;
    std::vector<UINT> ids;
    std::u16string folder;
    std::u16string path;
    // 1 makes the dialog take the path. The open-motion test sets 2 to see that another answer
    // leaves the object's motions alone.
    int answer = 1;
};
// The creating lambdas in the tests capture nothing and find the selector through this pointer. A
// test sets it before it runs the command and clears it before its own selector goes out of scope.
CScriptedSelect* s_pSelect = nullptr;

// Makes a key whose other fields are zero. Times count two per frame, so time 200 is frame 100.
LM3D_KEY_RECORD Key(int t, float v)
{
    LM3D_KEY_RECORD k{};
    k.time = t;
    k.value = v;
    return k;
}

// The scene the tests share holds one rectangle, the box, on layer 0. Recording editors take the
// place of the real motion edit dialogs: they write to m_log and can be reached through m_editors
// while a dialog runs.
class MotionEditorMainDialog : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // A closing view's pause between its GL contexts is a driver's
        // settling, which the test's process does not need.
        CTestThreadSettleClock::Get().Install();
        EnsureApplication();
        m_scene.MakeNewScene();
        m_nLayer = m_scene.GetLayer(0);
        m_pBox = Add(m_nLayer, u"Object_Plain_Mesh_Figure_Rect", u"box");
        ASSERT_NE(m_pBox, nullptr);
        // The single key lies at frame 100. The time edit test counts on this: it expects a range
        // up to 100 and moves the end to 50.
        m_pBox->GetPostureMotion().GetChannel(0)->InsertKey(Key(200, 5.0f), 0, 0);
        // The dialog gets the ownership and the fixture keeps a bare pointer. The kind is used as
        // an index without a check, so it must lie between 0 and 4.
        SetMEditorMotionEditorFactoryForTest([this](QWidget* pParent, int nKind, const char16_t*) {
            auto p = std::make_unique<CRecordingEditor>(pParent, nKind, &m_log);
            m_editors[nKind] = p.get();
            return p;
        });
    }
    void TearDown() override
    {
        // The factory captures this fixture and the hooks are global, so they are taken out before
        // the fixture goes away. Left in place, they would act in the next test.
        SetMEditorMotionEditorFactoryForTest(nullptr);
        KwSetFileDialogShownHook(nullptr);
        SetMotionSelectEntriesForTest(nullptr);
        CTestThreadSettleClock::Get().Uninstall();
        CTempRootTest::TearDown();
    }
    CVyr3DObject* Add(int nParent, const char16_t* pszType, const char16_t* pszName)
    {
        // AddObject gives the new object's id, and the lookup turns it into the pointer the tests
        // work with.
        return m_scene.FindObject(m_scene.AddObject(nParent, pszType, pszName));
    }
    // Runs a dialog over the scene; fn drives it once it shows and the
    // dialog is ended with IDOK after it when fn did not end it.
    int Run(const std::function<void(CLumora3DMotionEditorDlg&)>& fn)
    {
        // Each run makes a new dialog. What a second run shows of the first one therefore came
        // through the stored settings or the scene, not through members of the dialog.
        CLumora3DMotionEditorDlg dlg;
        dlg.m_pScene = &m_scene;
        dlg.m_strFolder = CString(u"/motions");
        // The timer is set before DoModal blocks and fires once the modal loop turns. The captures
        // by reference hold because this function does not return before the loop has ended.
        QTimer::singleShot(0, &dlg, [&] {
            if (QWidget* pHost = dlg.HostWindow()) {
                // The focus and key tests need an active window that is on screen, so the window
                // is activated and its exposure awaited before fn starts.
                pHost->activateWindow();
                (void)QTest::qWaitForWindowExposed(pHost);
            }
            fn(dlg);
            // When fn ended the dialog with a button or a key, that result is kept. A failed
            // ASSERT inside fn leaves just fn, so the dialog still ends here and the test does not
            // hang in the modal loop.
            if (Running(dlg)) dlg.EndDialog(IDOK);
        });
        return dlg.DoModal();
    }
    // EndDialog hides the modal window; its loop returns afterwards.
    static bool Running(CLumora3DMotionEditorDlg& d) { return d.HostWindow() && d.HostWindow()->isVisible(); }
    static void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.rect().center()); }
    // Null when the field behind the frame edit is not a line edit, which is why tests assert the
    // pointer before they type.
    static QLineEdit* FrameLine(CLumora3DMotionEditorDlg& d) { return qobject_cast<QLineEdit*>(d.m_editFrame.GetField()); }
    static std::u16string Text(CWnd& w) { return w.GetWindowText().str(); }
    // The scene root's row is the sibling that follows the tree's first row. The root is compared
    // separately and other objects are searched for below it. A failed assertion leaves this
    // helper, not the calling test.
    void SelectInTree(CLumora3DMotionEditorDlg& d, CEditorObject* pObject)
    {
        COrgDesignTreeCtrl& tree = d.m_underBase.m_tree;
        HTREEITEM hRoot = tree.GetTree().GetNextSiblingItem(tree.GetTree().GetRootItem());
        HTREEITEM h = tree.GetItemObject(hRoot) == pObject ? hRoot : tree.FindItemByObject(hRoot, pObject);
        ASSERT_NE(h, nullptr);
        tree.SelectItem(h);
    }
    // The file dialog answered with a path.
    void AnswerFileDialog(const std::string& strPath)
    {
        // The path is captured by value because the hook runs later, when a command opens its file
        // dialog. The hook stays for further dialogs until it is replaced or TearDown removes it.
        KwSetFileDialogShownHook([strPath](CCptDrawFileDialog& file) {
            file.GetFileDialog().selectFile(QString::fromStdString(strPath));
            // accept is protected in QFileDialog but public in QDialog, so the call goes through
            // the base class.
            static_cast<QDialog&>(file.GetFileDialog()).accept();
        });
    }

    CLumora3DScene m_scene{1};
    int m_nLayer = 0;
    CVyr3DObject* m_pBox = nullptr;
    // Entries add up over the whole test, so a test clears the log just before the keys it wants
    // to look at.
    std::vector<std::string> m_log;
    // Indexed by the editor's kind. The dialog owns the editors, so an entry may be used only
    // while the run that made it goes on.
    CRecordingEditor* m_editors[5] = {};
};

// C linkage lets this declaration name the module's entry even from inside the unnamed namespace.
extern "C" int Lumora3DMotionEditorRunDialog(const MEditorRunInfo* pInfo);

// Export 2 runs the module's real dialog over the scene.
class MotionEditorMainDialogExport : public MotionEditorMainDialog {};

namespace {

// The tick count as the test sets it; everything else from the clock that
// was in use, which comes back when it ends.
class CManualTicks : public IKwClock {
public:
    // The clock in use is remembered before this one is installed. The destructor puts it back, so
    // nested replacements must end in the reverse order.
    CManualTicks() : m_other(KwClock()) { KwSetClock(this); }
    ~CManualTicks() override { KwSetClock(&m_other); }
    // A copy would put the old clock back a second time, at a moment of its own.
    CManualTicks(const CManualTicks&) = delete;
    CManualTicks& operator=(const CManualTicks&) = delete;
    void GetLocalTime(SYSTEMTIME* p) override { m_other.GetLocalTime(p); }
    // The low 32 bits of the same counter, so both tick counts move together.
    DWORD GetTickCount() override { return static_cast<DWORD>(m_nTicks); }
    uint64_t GetTickCount64() override { return m_nTicks; }
    int64_t QueryPerformanceCounter() override { return m_other.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_other.QueryPerformanceFrequency(); }
    // Sleeping really waits but leaves m_nTicks as it is; the ticks move when a test changes them.
    void Sleep(DWORD n) override { m_other.Sleep(n); }
    uint64_t m_nTicks = 100000;

private:
    IKwClock& m_other;
};

} // namespace

TEST_F(MotionEditorMainDialog, TransportPlaysFromFrameZeroPausesStepsOnlyWhilePausedAndStopsBackToZero)
{
    // Installed before the dialog is made and removed after it is gone, so the dialog sees a
    // single clock for its whole life.
    CManualTicks ticks;
    Run([&](CLumora3DMotionEditorDlg& d) {
        CVyr3DScene* pRoot = m_scene.GetRoot2();
        EXPECT_FALSE(d.m_btnTake.IsWindowEnabled());
        // The button is disabled while the transport is stopped, so the click has no effect and
        // the caption stays without a number.
        Click(d.m_btnTake);
        EXPECT_EQ(Text(d.m_btnTake), u"Take");
        // Playing starts from a frame other than 0, so the 0 expected after the click on Play
        // shows a jump and not just the starting state.
        d.SetFrame(7);
        Click(d.m_btnPlay);
        EXPECT_EQ(d.m_nPlayState, CLumora3DMotionEditorDlg::kPlayPlaying);
        EXPECT_EQ(d.GetFrame(), 0);
        EXPECT_EQ(Text(d.m_btnTake), u"Take:1");
        EXPECT_TRUE(d.m_btnStop.IsWindowEnabled());
        // Step does nothing while playing; the frames follow the clock at
        // 30 a second, whatever the ticks: 35 ticks of 29 ms are 30 frames.
        Click(d.m_btnStep);
        // 35 times 29 ms is 1015 ms, and at 30 frames a second that is 30.45, so frame 30.
        // Counting one frame per tick would give 35. OnTimer is called directly, so the test does
        // not wait for a real timer.
        for (int i = 0; i < 35; ++i) {
            ticks.m_nTicks += 29;
            d.OnTimer(1);
        }
        EXPECT_EQ(d.GetFrame(), 30);
        Click(d.m_btnPlay);
        EXPECT_EQ(d.m_nPlayState, CLumora3DMotionEditorDlg::kPlayPaused);
        // A whole second goes by while paused and must not move the frame.
        ticks.m_nTicks += 1000;
        d.OnTimer(1);
        EXPECT_EQ(d.GetFrame(), 30);
        Click(d.m_btnStep);
        // Frame 30 is time 60 and the step adds one frame, which is time 62. The earlier click on
        // Step, made while playing, therefore left nothing behind.
        EXPECT_EQ(pRoot->GetTimeInt(), 62);
        Click(d.m_btnStop);
        EXPECT_EQ(d.m_nPlayState, CLumora3DMotionEditorDlg::kPlayStopped);
        EXPECT_EQ(d.GetFrame(), 0);
        // Stop has to bring back both the transport's frame and the scene's time.
        EXPECT_EQ(pRoot->GetTimeInt(), 0);
        EXPECT_EQ(Text(d.m_btnTake), u"Take");
        EXPECT_FALSE(d.m_btnStep.IsWindowEnabled());
        EXPECT_EQ(Text(d.m_editFrame), u"0 F");
    });
}

TEST_F(MotionEditorMainDialog, TypedFramesMoveTheSceneAndShowFramesAndSecondsOnceTheEditIsLeft)
{
    Run([&](CLumora3DMotionEditorDlg& d) {
        QLineEdit* pLine = FrameLine(d);
        ASSERT_NE(pLine, nullptr);
        QTest::mouseClick(pLine, Qt::LeftButton, Qt::NoModifier, pLine->rect().center());
        EXPECT_TRUE(pLine->hasFocus());
        // While the edit has the focus it shows the bare number. The " F" comes back when the
        // focus leaves.
        EXPECT_EQ(Text(d.m_editFrame), u"0");
        pLine->selectAll();
        QTest::keyClicks(pLine, QStringLiteral("45"));
        // The scene follows the typing itself, before Enter or a change of focus: frame 45 is time
        // 90.
        EXPECT_EQ(m_scene.GetRoot2()->GetTimeInt(), 90);
        // The dialog takes the focus, and leaving the edit is what writes the frame with its unit.
        // 45 frames at 30 a second are 1.50 seconds.
        d.setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(Text(d.m_editFrame), u"45 F");
        EXPECT_EQ(Text(d.m_stcSeconds), u"1.50sec");
    });
}

TEST_F(MotionEditorMainDialog, KeysReachTheActiveEditorByTheirModifiersAndMoveTheFrame)
{
    Run([&](CLumora3DMotionEditorDlg& d) {
        ASSERT_NE(m_editors[0], nullptr);
        EXPECT_EQ(d.m_pActiveEditor, m_editors[0]);
        QLineEdit* pLine = FrameLine(d);
        pLine->setFocus(Qt::MouseFocusReason);
        pLine->selectAll();
        // The typed text gives the line edit an undo history of its own, so an undo that reached
        // it would show in its text.
        QTest::keyClicks(pLine, QStringLiteral("12"));
        // Drops whatever opening and typing have logged, so the comparison below starts with the
        // Ctrl key.
        m_log.clear();
        // Ctrl Z is the editor's undo and the edit never sees it (its own
        // undo would take the typed text back).
        QTest::keyClick(pLine, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(pLine->text(), QStringLiteral("12"));
        // Ctrl itself goes to the Ctrl-key handling; its release clears the
        // bit without reaching the editor.
        const std::vector<std::string> ctrlZ = {"0:Ctrl 17", "0:Undo"};
        EXPECT_EQ(m_log, ctrlZ);
        m_log.clear();
        QTest::keyClick(pLine, Qt::Key_C, Qt::ControlModifier);
        // C is reported twice, first as the copy command and then as the Ctrl key 67. Z above is
        // used up by the undo and gives no such second entry.
        const std::vector<std::string> ctrlC = {"0:Ctrl 17", "0:Copy", "0:Ctrl 67"};
        EXPECT_EQ(m_log, ctrlC);
        // The release of Ctrl has to clear its bit, or the next plain key would count as a Ctrl
        // key.
        EXPECT_EQ(d.m_nModifiers, 0);
        m_log.clear();
        d.setFocus(Qt::MouseFocusReason);
        QTest::keyClick(&d, Qt::Key_Delete);
        // Without a modifier the editor gets the command, then the key code and finally the
        // release.
        const std::vector<std::string> del = {"0:Delete", "0:Key 46", "0:Up 46"};
        EXPECT_EQ(m_log, del);
        // Right and Down move on without an active editor.
        d.m_pActiveEditor = nullptr;
        // Two steps forward and one back leave one frame more: from 12 the dialog goes to 13, and
        // the scene to time 26.
        const int nFrame = d.GetFrame();
        QTest::keyClick(&d, Qt::Key_Right);
        QTest::keyClick(&d, Qt::Key_Down);
        QTest::keyClick(&d, Qt::Key_Left);
        EXPECT_EQ(d.GetFrame(), nFrame + 1);
        EXPECT_EQ(m_scene.GetRoot2()->GetTimeInt(), 2 * (nFrame + 1));
        // The text is plain ASCII, so widening it character by character gives the UTF-16 form.
        const std::string strShown = std::to_string(nFrame + 1) + " F";
        EXPECT_EQ(Text(d.m_editFrame), std::u16string(strShown.begin(), strShown.end()));
    });
}

TEST_F(MotionEditorMainDialog, WheelNotchesMoveOneFrameEachWhateverTheirSize)
{
    Run([&](CLumora3DMotionEditorDlg& d) {
        // Sends one wheel message straight to the dialog, with nDelta as the vertical angle and no
        // pixel distance.
        const auto wheel = [&](int nDelta) {
            const QPointF at(d.width() / 2.0, d.height() / 2.0);
            QWheelEvent e(at, d.mapToGlobal(at), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(&d, &e);
        };
        d.SetFrame(10);
        // Three notches of 120 go from 10 to 13 and the one of -120 goes back to 12. These are the
        // first four messages.
        for (int i = 0; i < 3; ++i) wheel(120);
        EXPECT_EQ(d.GetFrame(), 13);
        wheel(-120);
        EXPECT_EQ(d.GetFrame(), 12);
        // The fifth message resets the divisor: a fine wheel then moves a
        // frame per reported step.
        wheel(30);
        wheel(30);
        // The two messages of 30 count one frame each, from 12 to 14, although together they make
        // half a usual notch.
        EXPECT_EQ(d.GetFrame(), 14);
        EXPECT_EQ(m_scene.GetRoot2()->GetTimeInt(), 28);
    });
}

TEST_F(MotionEditorMainDialog, ClosingAsksAndOnlyTheButtonsEndDirectly)
{
    CScriptedBox box;
    // 0 and 1 in nKey stand for the two buttons; other values are sent as Qt keys. Each answer
    // serves one question, so the number of questions equals the number of answers, and the
    // buttons have none.
    const struct {
        const char* what;
        std::deque<int> answers;
        int nKey;            // 0: the ＯＫ button, 1: the キャンセル button
        int nResult;
        size_t nQuestions;
    } cases[] = {
        {"Esc, Cancel, then Esc, No", {IDCANCEL, IDNO}, Qt::Key_Escape, IDCANCEL, 2},
        {"Enter, Yes", {IDYES}, Qt::Key_Return, IDOK, 1},
        {"the OK button", {}, 0, IDOK, 0},
        {"the Cancel button", {}, 1, IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.answers = c.answers;
        box.shown.clear();
        const int nResult = Run([&](CLumora3DMotionEditorDlg& d) {
            if (c.nKey == 0) return Click(d.m_btnOK);
            if (c.nKey == 1) return Click(d.m_btnCancel);
            // The keys must arrive at the dialog itself, because an edit that has the focus takes
            // Enter for its own use.
            d.setFocus(Qt::OtherFocusReason);
            // Each key press uses up one answer. With Cancel and then No, the first Esc leaves the
            // dialog open and the second ends it. The check of Running stops further keys once the
            // dialog has closed.
            while (Running(d) && !box.answers.empty()) {
                QTest::keyClick(&d, static_cast<Qt::Key>(c.nKey));
                // When answers are left the last one was not final, so the dialog must still be
                // open.
                if (!box.answers.empty()) {
                    EXPECT_TRUE(Running(d));
                }
            }
        });
        EXPECT_EQ(nResult, c.nResult);
        // Run would also end a dialog that stayed open, and with IDOK, so the count of questions
        // is checked besides the result.
        ASSERT_EQ(box.shown.size(), c.nQuestions);
        for (const auto& s : box.shown) EXPECT_EQ(s, u"編集シーンを反映しますか？|motion editor");
    }
}

// Enter that an edit took stays with the edit: the Time box sets its frame
// and the dialog neither asks nor ends.
TEST_F(MotionEditorMainDialog, EnterInTheTimeBoxSetsTheFrameAndKeepsTheDialogOpen)
{
    CScriptedBox box;
    // If Enter did raise the closing question, this No would end the dialog with IDCANCEL, and
    // both the result and the list of boxes would show it.
    box.answers = {IDNO};
    bool bStillRunning = false;
    const int nResult = Run([&](CLumora3DMotionEditorDlg& d) {
        QLineEdit* pLine = FrameLine(d);
        ASSERT_NE(pLine, nullptr);
        QTest::mouseClick(pLine, Qt::LeftButton, Qt::NoModifier, pLine->rect().center());
        pLine->selectAll();
        QTest::keyClicks(pLine, QStringLiteral("12"));
        QTest::keyClick(pLine, Qt::Key_Return);
        // The keypad's Enter is a Qt key of its own and must be taken by the edit as well.
        QTest::keyClick(pLine, Qt::Key_Enter, Qt::KeypadModifier);
        // A close that was merely queued gets its chance to happen before the dialog's state is
        // read.
        QApplication::processEvents();
        bStillRunning = Running(d);
        EXPECT_EQ(d.GetFrame(), 12);
        EXPECT_EQ(m_scene.GetRoot2()->GetTimeInt(), 24);
        EXPECT_TRUE(pLine->hasFocus());
    });
    EXPECT_TRUE(bStillRunning);
    EXPECT_EQ(nResult, IDOK);   // ended by the test after its steps
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(MotionEditorMainDialogExport, NoEndsExportTwoWithCancelAndTheSceneComesBack)
{
    CScriptedBox box;
    box.answers = {IDNO};
    int nRuns = 0;
    // Tries again every 10 ms until the modal window holds the dialog, because the entry makes the
    // dialog itself and hands out no pointer. The function reschedules itself by reference, so it
    // must live until the entry has returned.
    std::function<void()> drive = [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pDlg = pModal ? pModal->findChild<CLumora3DMotionEditorDlg*>() : nullptr;
        if (!pDlg) {
            QTimer::singleShot(10, drive);
            return;
        }
        ++nRuns;
        // A change made while the dialog is open gives the cancel something to take back.
        m_scene.AddObject(m_nLayer, u"Object_Plain_Mesh_Figure_Rect", u"added");
        pDlg->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(pDlg, Qt::Key_Escape);
    };
    QTimer::singleShot(0, drive);
    EXPECT_EQ(DoModalMEditorCommonR(&m_scene, u""), IDCANCEL);
    EXPECT_EQ(nRuns, 1);
    // The search takes its counter as a variable, so it is set to 0 again before the second
    // search.
    int32_t nNth = 0;
    EXPECT_EQ(m_scene.GetRoot2()->FindObjectByName(u"added", nNth), nullptr);
    nNth = 0;
    // The box is looked up by name, so the check does not depend on the pointer from SetUp still
    // being valid after the scene came back.
    EXPECT_NE(m_scene.GetRoot2()->FindObjectByName(u"box", nNth), nullptr);
}


// The view area's shown panes.
int ShownViews(CLumora3DMotionEditorDlg& d)
{
    int n = 0;
    // isVisible is true just for panes whose window is on screen, so the count makes sense only
    // while a dialog runs.
    for (CVisualEdit_Sub_Dlg& v : d.m_views) n += v.isVisible() ? 1 : 0;
    return n;
}

// The rectangle is in the parent's coordinates. Those of the dialog's areas can be handed to Drag
// as points of the dialog, while a view's are relative to the view area.
CRect RectOf(QWidget& w)
{
    CRect rc;
    GetRectInParent(&w, &rc);
    return rc;
}

// A drag with the real mouse from one point of the dialog to another.
void Drag(CLumora3DMotionEditorDlg& d, QPoint from, QPoint to)
{
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, from);
    // The mouse goes by way of the middle, so a splitter has to follow more than one move. The
    // release is at the last point, so it adds no distance.
    QTest::mouseMove(&d, (from + to) / 2);
    QTest::mouseMove(&d, to);
    QTest::mouseRelease(&d, Qt::LeftButton, Qt::NoModifier, to);
}

TEST_F(MotionEditorMainDialog, AFreshRegistryOpensOneViewAndTheFourViewButtonIsKeptForTheNextRun)
{
    Run([&](CLumora3DMotionEditorDlg& d) {
        EXPECT_EQ(ShownViews(d), 1);
        EXPECT_TRUE(d.m_btnView1.IsChecked());
        Click(d.m_btnView4);
        EXPECT_EQ(ShownViews(d), 4);
        // A 2 x 2 grid of the view area.
        const CRect rcArea = RectOf(d.m_stcViews);
        // The fourth view starts at half the width and half the height, counted from the view
        // area's own corner.
        EXPECT_EQ(RectOf(d.m_views[3]).left, rcArea.Width() / 2);
        EXPECT_EQ(RectOf(d.m_views[3]).top, rcArea.Height() / 2);
        // Each picture keeps 16:9.
        const CRect rcPicture = RectOf(d.m_views[0].m_view);
        // Whole pixels cannot hold 16:9 exactly, hence the tolerance of one pixel.
        EXPECT_NEAR(rcPicture.Width() * 9.0 / 16.0, rcPicture.Height(), 1.0);
    });
    // The second run uses a new dialog, so the four views and the checked button come from what
    // the first one stored.
    Run([&](CLumora3DMotionEditorDlg& d) {
        EXPECT_EQ(ShownViews(d), 4);
        EXPECT_TRUE(d.m_btnView4.IsChecked());
        EXPECT_FALSE(d.m_btnView1.IsChecked());
    });
}

// Counts the paints a widget is given.
class CPaintCounter : public QObject {
public:
    // The counter watches the widget without owning it. Qt drops the filter when the counter is
    // destroyed.
    explicit CPaintCounter(QWidget& w) { w.installEventFilter(this); }
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* p) override
    {
        if (p->type() == QEvent::Paint) ++m_nPaints;
        // The event is passed on, so the widget still paints as usual.
        return false;
    }
};

TEST_F(MotionEditorMainDialog, PaintingTheDialogRepaintsEveryShownViewsPicture)
{
    Run([&](CLumora3DMotionEditorDlg& d) {
        Click(d.m_btnView4);
        ASSERT_EQ(ShownViews(d), 4);
        // Paints still waiting from the change to four views are done before the counters exist,
        // so they cannot be mistaken for the ones the test asks for.
        QApplication::processEvents();
        std::vector<std::unique_ptr<CPaintCounter>> counters;
        for (CVisualEdit_Sub_Dlg& v : d.m_views) counters.push_back(std::make_unique<CPaintCounter>(v.m_view));
        // Only the dialog's own face is asked for, as a window laid over
        // it and taken away asks.
        QWidget& face = d;
        QPaintEvent paint(face.rect());
        QApplication::sendEvent(&face, &paint);
        QApplication::processEvents();
        for (size_t k = 0; k < counters.size(); ++k) EXPECT_GE(counters[k]->m_nPaints, 1) << "view " << k;
    });
}

TEST_F(MotionEditorMainDialog, TheViewTypesArrangeTheirViewsByTheTallRule)
{
    // Rectangles are left, top, right, bottom, and the last shown view is the one compared. In
    // type 3 at 900 x 300 it starts at a third, 300, and in type 5 at 800 x 300 at a quarter, 200.
    // In type 4 at 801 x 401 the halves round down to 400 x 200, which leaves the odd pixel at the
    // right and bottom unused.
    const struct {
        int nType, w, h;
        int nShown;
        CRect last;
    } cases[] = {
        {0, 800, 400, 1, CRect(0, 0, 800, 400)},
        {1, 800, 400, 2, CRect(400, 0, 800, 400)},      // wide: columns
        {1, 400, 800, 2, CRect(0, 400, 400, 800)},      // tall: rows
        {2, 900, 300, 3, CRect(600, 0, 900, 300)},
        {3, 900, 300, 3, CRect(300, 0, 900, 300)},
        {3, 400, 900, 3, CRect(0, 300, 400, 900)},
        {4, 801, 401, 4, CRect(400, 200, 800, 400)},
        {5, 800, 300, 4, CRect(200, 0, 800, 300)},
        {5, 400, 800, 4, CRect(0, 200, 400, 800)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nType) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        CRect out[4];
        ASSERT_EQ(MEditorArrangeViews(c.nType, c.w, c.h, out), c.nShown);
        EXPECT_EQ(out[c.nShown - 1], c.last);
    }
    // Wide pictures keep the width, high ones the height, centred.
    EXPECT_EQ(MEditorFitPicture(CRect(0, 20, 320, 400), 320, 400), CRect(0, 120, 320, 300));
    // Here the room is 640 by 180. The full height allows a width of 320, so 160 stay free on each
    // side.
    EXPECT_EQ(MEditorFitPicture(CRect(0, 20, 640, 200), 640, 200), CRect(160, 20, 480, 200));
}

TEST_F(MotionEditorMainDialog, AMaximisedRunWithMovedSplittersComesBackMaximisedAndTheNormalRectangleStays)
{
    CRect rcNormal;
    int nTimeLineTop = 0;
    int nPropRight = 0;
    Run([&](CLumora3DMotionEditorDlg& d) {
        QWidget* pHost = d.HostWindow();
        ASSERT_NE(pHost, nullptr);
        // The normal geometry is set first, so the window has one to go back to when it is
        // maximised afterwards.
        pHost->setGeometry(40, 50, 1100, 700);
        QApplication::processEvents();
        // QRect's right and bottom are the last pixels inside, so 1 is added to get CRect's outer
        // edges. The rectangle is read back from the window and not taken from the numbers
        // requested above.
        rcNormal = CRect(pHost->geometry().left(), pHost->geometry().top(), pHost->geometry().right() + 1,
                         pHost->geometry().bottom() + 1);
        pHost->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pHost->isMaximized(); }));
        QApplication::processEvents();
        // The time-line area's top edge and the property area's right edge.
        CRect rcTime = RectOf(d.m_stcTimeLine);
        Drag(d, QPoint(rcTime.left + 300, rcTime.top), QPoint(rcTime.left + 300, rcTime.top - 60));
        // Read after the first drag, since moving the time-line's edge may have changed the areas
        // above it.
        CRect rcProp = RectOf(d.m_stcProperty);
        Drag(d, QPoint(rcProp.right, rcProp.top + 40), QPoint(rcProp.right + 80, rcProp.top + 40));
        nTimeLineTop = RectOf(d.m_stcTimeLine).top;
        nPropRight = RectOf(d.m_stcProperty).right;
        EXPECT_EQ(nTimeLineTop, rcTime.top - 60);
        EXPECT_EQ(nPropRight, rcProp.right + 80);
        // The view area and the transport follow the property area's edge.
        EXPECT_GT(RectOf(d.m_stcViews).left, nPropRight);
        EXPECT_GT(RectOf(d.m_btnPlay).left, nPropRight);
    });
    int nState = 0;
    // The value is read after the run has ended. The returned 1 says that an entry was found, and
    // the 1 in nState stands for the maximised window.
    EXPECT_EQ(RegGetEditorInt(u"CLumora3DMotionEditorDlg", u"DialogState", &nState), 1);
    EXPECT_EQ(nState, 1);
    Run([&](CLumora3DMotionEditorDlg& d) {
        QWidget* pHost = d.HostWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pHost->isMaximized(); }));
        QApplication::processEvents();
        EXPECT_EQ(RectOf(d.m_stcTimeLine).top, nTimeLineTop);
        EXPECT_EQ(RectOf(d.m_stcProperty).right, nPropRight);
        // Leaving the maximised state must give the first run's normal rectangle. Had the
        // maximised size been stored in its place, the comparison below would fail.
        pHost->showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pHost->isMaximized(); }));
        QApplication::processEvents();
        const QRect g = pHost->geometry();
        EXPECT_EQ(CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1), rcNormal);
    });
}

TEST_F(MotionEditorMainDialog, ThePropertyAreasEdgeStopsAHundredPixelsBeforeTheDialogsEdge)
{
    Run([&](CLumora3DMotionEditorDlg& d) {
        const CRect rcProp = RectOf(d.m_stcProperty);
        // The mouse goes 200 pixels past the right side, yet the edge stops 100 pixels before it.
        Drag(d, QPoint(rcProp.right, rcProp.top + 40), QPoint(d.width() + 200, rcProp.top + 40));
        EXPECT_EQ(RectOf(d.m_stcProperty).right, d.width() - 100);
        // The edge is looked up again because the first drag moved it. Pulled far past the left
        // side, the area still keeps a width of 100.
        Drag(d, QPoint(RectOf(d.m_stcProperty).right, rcProp.top + 40), QPoint(-300, rcProp.top + 40));
        EXPECT_EQ(RectOf(d.m_stcProperty).Width(), 100);
    });
}


// The value of channel 0's key at time 100 of the object's position, or -1.
float ValueAt100(CVyr3DObject* p)
{
    // Time 100 is frame 50. The -1 for a missing key is unmistakable because the tests give their
    // keys no negative values.
    CKeyFrameArray* pKeys = p->GetPostureMotion().GetChannel(0);
    for (int32_t i = 0; i < pKeys->GetKeyCount(); ++i)
        if (pKeys->GetKey(i, 0).time == 100) return pKeys->GetKey(i, 0).value;
    return -1.0f;
}

// Returns the first n bytes, fewer when the file is shorter and an empty string when it cannot be
// opened.
std::string Head(const std::string& strPath, size_t n)
{
    std::ifstream in(strPath, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

TEST_F(MotionEditorMainDialog, SavedScenesAndMotionsTakeTheirExtensionUnlessItEndsTheName)
{
    // The extension counts only at the very end: "a.lm3d.bak" contains it but still gets another
    // one, while "a.lm3d" stays as typed.
    const struct {
        std::string typed;
        std::string written;
    } scenes[] = {{"a.lm3d.bak", "a.lm3d.bak.lm3d"}, {"a.lm3d", "a.lm3d"}, {"b", "b.lm3d"}};
    CScriptedBox box;
    Run([&](CLumora3DMotionEditorDlg& d) {
        for (const auto& c : scenes) {
            SCOPED_TRACE(c.typed);
            AnswerFileDialog(m_strRoot + "/" + c.typed);
            d.OnCommand(CLumora3DMotionEditorDlg::ID_SAVE_SCENE);
            EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/" + c.written));
        }
        EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/a.lm3d.lm3d"));
        // Motions: the scene root is no owner; the box is.
        AnswerFileDialog(m_strRoot + "/walk");
        SelectInTree(d, m_scene.GetRoot2());
        d.OnCommand(CLumora3DMotionEditorDlg::ID_SAVE_MOTION);
        EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/walk.txt"));
        // The selected row is a motion, and the dialog has to find the box as its owner.
        SelectInTree(d, &m_pBox->GetPostureMotion());
        d.OnCommand(CLumora3DMotionEditorDlg::ID_SAVE_MOTION);
    });
    // The single notice belongs to the attempt on the root. Neither the scene saves nor the motion
    // save put up a box.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0], u"オブジェクトが選択されていません。|モーションエディット");
    const std::string strHead = Head(m_strRoot + "/walk.txt", 32);
    EXPECT_EQ(strHead.substr(0, 4), "txt ");
    EXPECT_NE(strHead.find("version=3"), std::string::npos) << strHead;
    EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/walk"));
}

TEST_F(MotionEditorMainDialog, OpenMotionReplacesTheOwnersMotionsOnlyWhenTheSelectorAnswersOne)
{
    // The motion to load comes from another object of the same scene, whose key at time 100 holds
    // 7. The box has no key there, so the value shows whether the file was loaded.
    CVyr3DObject* pSource = Add(m_nLayer, u"Object_Plain_Mesh_Figure_Rect", u"source");
    pSource->GetPostureMotion().GetChannel(0)->InsertKey(Key(100, 7.0f), 0, 0);
    const std::u16string strMotion = kw::Utf8ToUtf16(m_strRoot + "/seven.txt");
    ASSERT_EQ(pSource->PutMotionText(strMotion.c_str(), 1, 1), 1);
    CScriptedSelect select;
    select.path = strMotion;
    s_pSelect = &select;
    // The first function hands out the test's own selector and the second deletes nothing, because
    // that selector is a local variable here. The entries are passed by address and must stay
    // alive until they are taken out again.
    CMotionSelectEntries entries{[] { return static_cast<CMotionSelect*>(s_pSelect); }, [](CMotionSelect*) { return 1; }};
    SetMotionSelectEntriesForTest(&entries);
    CScriptedBox box;
    Run([&](CLumora3DMotionEditorDlg& d) {
        SelectInTree(d, m_scene.GetRoot2());
        d.OnCommand(CLumora3DMotionEditorDlg::ID_OPEN_MOTION);
        // The check for an owner comes first: without one the selector is not even given an
        // object.
        EXPECT_TRUE(select.calls.empty());
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0], u"オブジェクトが選択されていません。|モーションエディット");

        SelectInTree(d, &m_pBox->GetPostureMotion());
        // The selector runs and receives its object, but its answer is not 1, so the box still has
        // no key at time 100.
        select.answer = 2;
        d.OnCommand(CLumora3DMotionEditorDlg::ID_OPEN_MOTION);
        EXPECT_EQ(ValueAt100(m_pBox), -1.0f);
        const std::vector<std::string> calls = {"image object"};
        EXPECT_EQ(select.calls, calls);
        EXPECT_EQ(select.ids, std::vector<UINT>{static_cast<UINT>(m_pBox->GetID())});
        EXPECT_EQ(select.folder, u"/motions");

        select.answer = 1;
        // Moves away from 0 so that the return to 0 after the command can be seen.
        d.SetFrame(30);
        d.OnCommand(CLumora3DMotionEditorDlg::ID_OPEN_MOTION);
        EXPECT_EQ(ValueAt100(m_pBox), 7.0f);
        EXPECT_TRUE(d.IsWindowEnabled());
        EXPECT_EQ(m_scene.GetRoot2()->GetTimeInt(), 0);
        // The transport stands where the scene and the graph stand.
        EXPECT_EQ(d.GetFrame(), 0);
        EXPECT_EQ(Text(d.m_editFrame), u"0 F");
        // The editors start again from the scene root.
        EXPECT_EQ(d.m_underBase.m_tree.GetItemObject(d.m_underBase.m_tree.GetTree().GetSelectedItem()),
                  static_cast<CEditorObject*>(m_scene.GetRoot2()));
    });
    // Both the entries and the selector are locals of this test, so the global pointers to them
    // are cleared before they go.
    SetMotionSelectEntriesForTest(nullptr);
    s_pSelect = nullptr;
}

TEST_F(MotionEditorMainDialog, OpenMotionIntoSeveralObjectsGivesEachTheMotionAndSpreadsTextLines)
{
    // Builds a text line with two or three characters. A negative value means that the character
    // gets no key at time 100.
    const auto line = [&](const char16_t* pszName, float fFirst, float fSecond, bool bThird) {
        CVyr3DObject* pLine = Add(m_nLayer, u"Object_Plain_Group_GColor_MLine", pszName);
        CVyr3DObject* p1 = Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"一");
        CVyr3DObject* p2 = Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"二");
        if (bThird) Add(static_cast<int>(pLine->GetID()), u"Object_Plain_Mesh_Moji", u"三");
        if (fFirst >= 0) p1->GetPostureMotion().GetChannel(0)->InsertKey(Key(100, fFirst), 0, 0);
        if (fSecond >= 0) p2->GetPostureMotion().GetChannel(0)->InsertKey(Key(100, fSecond), 0, 0);
        return pLine;
    };
    // The characters in the file differ, 7 in the first and 3 in the second. The 7 expected below
    // in every character of a target can therefore come only from the first.
    CVyr3DObject* pSource = line(u"source", 7.0f, 3.0f, false);
    const std::u16string strMotion = kw::Utf8ToUtf16(m_strRoot + "/line.txt");
    ASSERT_EQ(pSource->PutMotionText(strMotion.c_str(), 1, 1), 1);
    // The targets have a character more than the file holds.
    CVyr3DObject* pTargets[] = {line(u"t1", -1, -1, true), line(u"t2", -1, -1, true), line(u"t3", -1, -1, true)};
    // This line is not ticked in the chooser and must keep its motions as they were.
    CVyr3DObject* pUntouched = line(u"t4", -1, -1, true);

    CScriptedSelect select;
    select.path = strMotion;
    s_pSelect = &select;
    CMotionSelectEntries entries{[] { return static_cast<CMotionSelect*>(s_pSelect); }, [](CMotionSelect*) { return 1; }};
    SetMotionSelectEntriesForTest(&entries);
    int nChooserRuns = 0;
    // Waits for the object chooser in the same way, then ticks the three targets and presses OK.
    std::function<void()> choose = [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pSelectDlg = pModal ? pModal->findChild<CSelectObjectDlg*>() : nullptr;
        if (!pSelectDlg) {
            QTimer::singleShot(10, choose);
            return;
        }
        ++nChooserRuns;
        CTreeCtrl& tree = pSelectDlg->m_tree;
        // Goes through the siblings and, for each, through its children, so a line is found at
        // whatever depth the chooser lists it.
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM hFirst) {
            for (HTREEITEM h = hFirst; h; h = tree.GetNextSiblingItem(h)) {
                const std::u16string s = tree.GetItemText(h).str();
                if (s == u"t1" || s == u"t2" || s == u"t3") tree.SetCheck(h, TRUE);
                walk(tree.GetChildItem(h));
            }
        };
        walk(tree.GetRootItem());
        QTest::mouseClick(&pSelectDlg->m_btnOK, Qt::LeftButton);
    };
    Run([&](CLumora3DMotionEditorDlg& d) {
        // Playback is started first, so the stopped state after the command is the command's
        // doing.
        Click(d.m_btnPlay);
        // The command blocks in the chooser, so the answer has to be scheduled before it is
        // called.
        QTimer::singleShot(0, choose);
        d.OnCommand(CLumora3DMotionEditorDlg::ID_OPEN_MOTIONS);
        EXPECT_EQ(nChooserRuns, 1);
        EXPECT_EQ(d.m_nPlayState, CLumora3DMotionEditorDlg::kPlayStopped);
        EXPECT_TRUE(d.IsWindowEnabled());
    });
    const std::vector<std::string> calls = {"image objects 3"};
    EXPECT_EQ(select.calls, calls);
    ASSERT_EQ(select.ids.size(), 3u);
    for (CVyr3DObject* pLine : pTargets) {
        SCOPED_TRACE(CString(pLine->GetName()).ToUtf8());
        // The order in which the ids arrive is left open.
        EXPECT_NE(std::find(select.ids.begin(), select.ids.end(), static_cast<UINT>(pLine->GetID())), select.ids.end());
        EXPECT_EQ(ValueAt100(pLine->GetChildObject(0)), 7.0f);
        // The other characters take the first's motions.
        EXPECT_EQ(ValueAt100(pLine->GetChildObject(1)), 7.0f);
        EXPECT_EQ(ValueAt100(pLine->GetChildObject(2)), 7.0f);
    }
    EXPECT_EQ(ValueAt100(pUntouched->GetChildObject(0)), -1.0f);
    SetMotionSelectEntriesForTest(nullptr);
    s_pSelect = nullptr;
}

TEST_F(MotionEditorMainDialogExport, TheModuleEntryRunsTheDialogAndAnswersItsButtons)
{
    const struct {
        bool bOk;
        int nResult;
    } cases[] = {{true, IDOK}, {false, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bOk ? "OK" : "Cancel");
        // Waits until the entry's dialog is up, checks what was handed over to it and presses the
        // button of the case.
        std::function<void()> press = [&] {
            QWidget* pModal = QApplication::activeModalWidget();
            auto* pDlg = pModal ? pModal->findChild<CLumora3DMotionEditorDlg*>() : nullptr;
            if (!pDlg) {
                QTimer::singleShot(10, press);
                return;
            }
            EXPECT_EQ(pDlg->m_pScene, &m_scene);
            EXPECT_EQ(pDlg->m_strFolder.str(), u"/folder");
            Click(c.bOk ? pDlg->m_btnOK : pDlg->m_btnCancel);
        };
        QTimer::singleShot(0, press);
        const MEditorRunInfo info{&m_scene, m_scene.GetRoot2(), u"/folder"};
        EXPECT_EQ(Lumora3DMotionEditorRunDialog(&info), c.nResult);
    }
}

namespace {

// The process's resident memory in kB, once the allocator has handed back
// the free blocks it keeps. A freed block stays with the arena of the
// thread that freed it, and Qt's pool starts more threads, each with an
// arena of its own, when a busy machine keeps the ones it has from coming
// back in time: what was freed would count as kept.
long ResidentKb()
{
    // Has the allocator return free memory first, so the figure comes close to what is really in
    // use.
    malloc_trim(0);
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long n = 0;
    // Reads line by line up to the VmRSS entry, which the kernel gives in kB.
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &n) == 1) break;
    std::fclose(f);
    return n;
}

} // namespace

// What an opening makes goes with it: a shift of openings does not add up.
TEST_F(MotionEditorMainDialogExport, TwentyOpeningsAndCancelsKeepTheSecondOnesMemory)
{
    // The recording editors are taken out, so the openings make the module's own motion edit
    // dialogs and their memory is measured too.
    SetMEditorMotionEditorFactoryForTest(nullptr);
    // Objects on six further layers give each opening more to build.
    for (int i = 0; i < 6; ++i) Add(m_scene.GetLayer(i + 1), u"Object_Plain_Mesh_Figure_Rect", u"more");
    long nSecond = 0;
    for (int nRun = 1; nRun <= 20; ++nRun) {
        std::function<void()> press = [&] {
            QWidget* pModal = QApplication::activeModalWidget();
            auto* pDlg = pModal ? pModal->findChild<CLumora3DMotionEditorDlg*>() : nullptr;
            // Besides the dialog's existence its m_nStarted must be set, so that Cancel does not
            // cut the opening short.
            if (!pDlg || !pDlg->m_nStarted) {
                QTimer::singleShot(10, press);
                return;
            }
            // Draws the dialog at once, so whatever painting allocates is part of each opening.
            pDlg->repaint();
            QApplication::processEvents();
            Click(pDlg->m_btnCancel);
        };
        QTimer::singleShot(0, press);
        const MEditorRunInfo info{&m_scene, m_scene.GetRoot2(), u"/folder"};
        ASSERT_EQ(Lumora3DMotionEditorRunDialog(&info), IDCANCEL);
        // Lets events left by the closed dialog run before the memory is read.
        QApplication::processEvents();
        // The first opening also fills what stays for the life of the process, so the second is
        // the base.
        if (nRun == 2) nSecond = ResidentKb();
    }
    // The 18 openings after the base may add less than 20480 kB together, about 1.1 MB each. This
    // leaves room for ordinary fluctuation but not for a dialog that stays behind.
    EXPECT_LT(ResidentKb() - nSecond, 20 * 1024) << "kB after the second opening: " << nSecond;
}

TEST_F(MotionEditorMainDialog, OpenSceneStopsAndShowsTheNewRootInEveryWindow)
{
    // The scene to open is built and saved apart from the one being edited. Its object has a name
    // of its own, so the two scenes can be told apart by name.
    CLumora3DScene other(1);
    other.MakeNewScene();
    other.AddObject(other.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"opened");
    const std::string strPath = m_strRoot + "/other.lm3d";
    ASSERT_EQ(other.Save3DScene(kw::Utf8ToUtf16(strPath).c_str()), 1);
    Run([&](CLumora3DMotionEditorDlg& d) {
        Click(d.m_btnPlay);
        AnswerFileDialog(strPath);
        d.OnCommand(CLumora3DMotionEditorDlg::ID_OPEN_SCENE);
        EXPECT_EQ(d.m_nPlayState, CLumora3DMotionEditorDlg::kPlayStopped);
        // The root is fetched after the command, since opening a scene may have replaced it. The
        // box is gone by then, so m_pBox must not be used from here on.
        CVyr3DScene* pRoot = m_scene.GetRoot2();
        int32_t nNth = 0;
        CVyr3DObject* pOpened = pRoot->FindObjectByName(u"opened", nNth);
        ASSERT_NE(pOpened, nullptr);
        nNth = 0;
        EXPECT_EQ(pRoot->FindObjectByName(u"box", nNth), nullptr);
        for (CVisualEdit_Sub_Dlg& v : d.m_views) {
            EXPECT_EQ(v.m_view.m_pRoot, pRoot);
            // The root, selected as edited object, is its own owner.
            EXPECT_EQ(v.m_view.m_pSelected, pRoot);
        }
        COrgDesignTreeCtrl& tree = d.m_underBase.m_tree;
        HTREEITEM hRoot = tree.GetTree().GetNextSiblingItem(tree.GetTree().GetRootItem());
        EXPECT_EQ(tree.GetItemObject(hRoot), static_cast<CEditorObject*>(pRoot));
        EXPECT_NE(tree.FindItemByObject(hRoot, pOpened), nullptr);
        // With the root selected, the editor of kind 0 is the active one again.
        EXPECT_EQ(d.m_pActiveEditor, m_editors[0]);
    });
}

TEST_F(MotionEditorMainDialog, TimeEditMapsTheSelectedObjectsKeysAndDoesNothingWithoutASelection)
{
    int nTimeEdits = 0;
    // Waits for the time edit dialog, shortens its range and presses OK. The counter shows how
    // often the dialog was really opened.
    std::function<void()> answer = [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pTime = pModal ? pModal->findChild<CTimeEdit_Dlg*>() : nullptr;
        if (!pTime) {
            QTimer::singleShot(10, answer);
            return;
        }
        ++nTimeEdits;
        // The box's keys run from frame 0 to 100: the end moves to 50.
        EXPECT_EQ(pTime->GetMaxPos(), 100);
        pTime->m_editMax.SetWindowText(CString(u"50"));
        Click(pTime->m_btnOK);
    };
    Run([&](CLumora3DMotionEditorDlg& d) {
        // Without a selected row the command has to return without a dialog. No answer is
        // scheduled yet, so a dialog opened here would keep the test waiting.
        d.m_underBase.m_tree.GetTree().SelectItem(nullptr);
        d.OnCommand(CLumora3DMotionEditorDlg::ID_TIME_EDIT);
        EXPECT_EQ(nTimeEdits, 0);
        SelectInTree(d, m_pBox);
        // The click blocks until the time edit is closed, so its answer is scheduled first.
        QTimer::singleShot(0, answer);
        Click(d.m_btnTimeEdit);
        EXPECT_EQ(nTimeEdits, 1);
    });
    // Halving the range moves the key from frame 100 to 50, which is from time 200 to 100, and its
    // value 5 goes along.
    EXPECT_EQ(ValueAt100(m_pBox), 5.0f);
}

TEST_F(MotionEditorMainDialog, StoredSplittersOutsideTheDialogKeepTheMinimums)
{
    const struct {
        const char* what;
        int nTop, nRight;
    } cases[] = {{"far beyond", 100000, 100000}, {"negative", -500, -500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The values are stored before the dialog is made, as if an earlier run had left them.
        // Both must be pulled back so that each area keeps its 100 pixels.
        RegSetEditorInt(u"CLumora3DMotionEditorDlg", u"Dialog_UnderBase_Top", c.nTop);
        RegSetEditorInt(u"CLumora3DMotionEditorDlg", u"Dialog_PropTabRight", c.nRight);
        Run([&](CLumora3DMotionEditorDlg& d) {
            const CRect rcTime = RectOf(d.m_stcTimeLine);
            const CRect rcProp = RectOf(d.m_stcProperty);
            EXPECT_GE(rcTime.top, 100);
            EXPECT_GE(rcTime.Height(), 100);
            EXPECT_LE(rcProp.right, d.width() - 100);
            EXPECT_GE(rcProp.Width(), 100);
        });
    }
}

// A click on a row of a plane's branch shows the page of the part the row
// stands for, whatever transition the plane's In side holds: its own row
// the object page (the character delay only for a text line), its
// effect's sides and its filter the key-frame page with its position.
TEST_F(MotionEditorMainDialog, APlanesRowsShowTheirPartsPageWhateverItsInSideHolds)
{
    const struct {
        const char* what;
        const char16_t* type;
        int nInType;
        int nRole;   // the row clicked: 0 the object's own, 2 In, 3 Out, 4 filter
        bool bObjectPage;
    } cases[] = {
        {"a plane cut in, its own row", u"Object_Plain_2DEffect", 1, 0, true},
        {"a plane wiped in, its own row", u"Object_Plain_2DEffect", 3, 0, true},
        {"a plane always shown, its own row", u"Object_Plain_2DEffect", 30, 0, true},
        {"a plane cut in, its In row", u"Object_Plain_2DEffect", 1, 2, false},
        {"a plane wiped in, its In row", u"Object_Plain_2DEffect", 3, 2, false},
        {"a plane wiped in, its Out row", u"Object_Plain_2DEffect", 3, 3, false},
        {"a plane faded in, its filter row", u"Object_Plain_2DEffect", 7, 4, false},
        {"a rectangle mesh, its own row", u"Object_Plain_Mesh_Figure_Rect", 0, 0, true},
        {"a text line, its own row", u"Object_Plain_Group_GColor_MLine", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty scene. This makes m_pBox and m_nLayer from SetUp stale,
        // so the layer is asked for again.
        m_scene.MakeNewScene();
        CVyr3DObject* pObject = Add(m_scene.GetLayer(0), c.type, u"part");
        ASSERT_NE(pObject, nullptr);
        // The transition is set on planes only; for the other types the cast gives null and
        // nInType has no effect.
        if (auto* pEffect = dynamic_cast<CVyr2DEffect*>(pObject)) pEffect->SetEffectType(c.nInType, 0);
        pObject->GetPostureMotion().GetChannel(0)->InsertKey(Key(0, 1.0f), 0, 0);
        pObject->GetPostureMotion().GetChannel(0)->InsertKey(Key(60, 9.0f), 0, 0);
        const bool bTextLine = pObject->IsTypeOf(u"Object_Plain_Group_GColor_MLine") != 0;
        Run([&](CLumora3DMotionEditorDlg& d) {
            COrgDesignTreeCtrl& tree = d.m_underBase.m_tree;
            CTreeCtrl& t = tree.GetTree();
            const HTREEITEM hRoot = t.GetNextSiblingItem(t.GetRootItem());
            HTREEITEM hRow = tree.FindItemByObject(hRoot, pObject);
            ASSERT_NE(hRow, nullptr);
            // The part's row is looked for below the object's own row. Role 0 keeps the object's
            // row.
            if (c.nRole != 0) hRow = tree.FindItemByRole(hRow, c.nRole);
            ASSERT_NE(hRow, nullptr);
            tree.SelectItem(hRow);
            QApplication::processEvents();
            CObjectProp_R_Dlg& objectPage = d.m_propBase.m_objectProp;
            // The two pages exclude each other, so both are checked: the one expected must show
            // and the other must be hidden.
            EXPECT_EQ(objectPage.isVisible(), c.bObjectPage);
            EXPECT_EQ(d.m_propBase.m_keyFrameProp.isVisible(), !c.bObjectPage);
            if (c.bObjectPage) {
                EXPECT_EQ(d.m_pActiveEditor, m_editors[0]);
                // isVisibleTo asks whether a heading would show within its list, so the answer
                // does not depend on the windows around it.
                auto& headings = objectPage.m_list.m_headings;
                EXPECT_TRUE(headings[0]->isVisibleTo(&objectPage.m_list)) << "回転中心";
                EXPECT_TRUE(headings[1]->isVisibleTo(&objectPage.m_list)) << "回転軸";
                EXPECT_EQ(headings[2]->isVisibleTo(&objectPage.m_list), bTextLine) << "文字ディレイ";
                // One below the other, not stacked on one line.
                EXPECT_GT(headings[1]->y(), headings[0]->y());
                if (bTextLine) {
                    EXPECT_GT(headings[2]->y(), headings[1]->y());
                }
                EXPECT_EQ(objectPage.m_list.m_parts[0]->m_pObject, pObject);
            } else {
                ASSERT_NE(m_editors[1], nullptr);
                // The key-frame page works with the editor of kind 1 and the object page with that
                // of kind 0.
                EXPECT_EQ(d.m_pActiveEditor, m_editors[1]);
                // The In, Out and filter rows all lead to the object's own position motion.
                EXPECT_EQ(m_editors[1]->motion, &pObject->GetPostureMotion());
                EXPECT_TRUE(d.m_propBase.m_keyFrameProp.m_list.GetRow(19)->isVisibleTo(&d.m_propBase.m_keyFrameProp.m_list))
                    << "エフェクト";
            }
        });
    }
}

} // namespace

// The motion editor's key-frame, object and sound property panels on Qt
// widgets (offscreen, real mouse and key events through QTest) over real
// scenes: which rows each kind of object shows, the time and filter rows
// written into the scene, scrolling, the part panels of the object panel
// with their lock refusals, and the sound panel's take table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/controls/CptDrawFileDialog.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/Vyr3DSound.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFramePropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/ObjectPropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/SoundPropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "system/tests/WaveTestSupport.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// These strings pick the class the scene creates. The tests rely on kEffect yielding an object
// that casts to CVyr2DEffect and kLine one that casts to CVyr3DMojiLine.
const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";
const char16_t* const kLine = u"Object_Plain_Group_GColor_MLine";
const char16_t* const kEffect = u"Object_Plain_2DEffect";

// While an instance lives, message boxes go to Show, which records the text and answers IDOK, so a
// refused edit cannot block the test. The destructor sets the host to null and does not bring back
// an earlier one, so two instances must not overlap.
class CCountingBox : public IKwMessageBoxHost {
public:
    CCountingBox() { KwSetMessageBoxHost(this); }
    ~CCountingBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT) override
    {
        texts.push_back(strText.str());
        return IDOK;
    }
    std::vector<std::u16string> texts;
};

// The main dialog's stand-in: the editor messages that reach it.
class CMainWnd : public CWnd, public CWndMessengerIF {
public:
    // The role given to CWndMessengerIF makes this window the receiver of what the panels send to
    // the main dialog.
    CMainWnd() : CWnd(nullptr), CWndMessengerIF(kRoleMainDialog) { resize(700, 500); }
    struct CCode {
        int nCode;
        LPARAM lParam;
    };
    std::vector<CCode> received;
    std::vector<int> Codes() const
    {
        std::vector<int> v;
        for (const auto& c : received) v.push_back(c.nCode);
        return v;
    }
    // Counts the deliveries of one code. Messages that were posted are missing from the count
    // until DrainMessages has dispatched them.
    int Count(int nCode) const
    {
        int n = 0;
        for (const auto& c : received) n += c.nCode == nCode ? 1 : 0;
        return n;
    }

protected:
    // Records editor messages in order of arrival, with wParam as the code and lParam as its
    // argument. The base class is not called and the result is 0 for every message.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE) received.push_back({static_cast<int>(wParam), lParam});
        return 0;
    }
};

// Empties two queues: Qt's events first, then the posted window messages. The loop also takes
// messages posted by the handlers it runs. Call it before clearing `received`, so that leftovers
// of the set-up are not counted later, and again before checking anything that is posted.
void DrainMessages()
{
    QApplication::processEvents();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// A new scene with its first layer. MakeNewScene has to run before GetLayer, because the layer ID
// kept here is the default parent of what Add creates.
struct CScene {
    CLumora3DScene scene{1};
    int nLayer = 0;
    CScene()
    {
        scene.MakeNewScene();
        nLayer = scene.GetLayer(0);
    }
    // AddObject gives an ID and FindObject turns it into the pointer. A parent of 0 means the
    // first layer. The scene keeps the object, so callers must not delete it, and a failed lookup
    // shows up as null.
    CVyr3DObject* Add(const char16_t* pszType, const char16_t* pszName, int nParent = 0)
    {
        return scene.FindObject(scene.AddObject(nParent ? nParent : nLayer, pszType, pszName));
    }
    CVyr3DObject* Root() { return scene.GetRoot(); }
};

// Asks isHidden and not isVisible, so a row counts as shown even when it is scrolled out of the
// list or its panel is not on screen.
std::set<int> ShownRows(CInputKFListCtrl& list)
{
    std::set<int> shown;
    for (int i = 0; i < CInputKFListCtrl::kRowCount; ++i)
        if (!list.GetRow(i)->isHidden()) shown.insert(i);
    return shown;
}

// Both ends are included. `extra` is taken by value and extended, so calls can be nested to leave
// gaps: Range(0, 23, Range(25, 36)) is 0 to 36 without 24.
std::set<int> Range(int nFrom, int nTo, std::set<int> extra = {})
{
    for (int i = nFrom; i <= nTo; ++i) extra.insert(i);
    return extra;
}

// Replaces the field's text by real key strokes. Focus comes first and its events are processed
// before selectAll, because a field may change its text on gaining focus. Each key is an edit of
// its own: typing "12" passes through "1", so handlers may run more than once.
void Type(CEdit& edit, const char* psz)
{
    edit.GetField()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (auto* pLine = qobject_cast<QLineEdit*>(edit.GetField())) pLine->selectAll();
    QTest::keyClicks(edit.GetField(), psz);
}

// The events are processed after the click, so a layout change it causes is in place before the
// next click is aimed.
void ClickCentre(QWidget& w)
{
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(w.width() / 2, w.height() / 2));
    QApplication::processEvents();
}

// Holds the scene, the main window and at most one panel of each kind. The panels point into
// m_scene and at m_pMain, so both must outlive them.
class MotionEditorPanels : public CTempRootTest {
protected:
    // The application must exist before the first widget. The main window has to be active because
    // Qt gives keyboard focus only within an active window, and the typing tests depend on focus.
    // If the wait fails, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        m_pMain = std::make_unique<CMainWnd>();
        m_pMain->show();
        m_pMain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pMain.get()));
    }
    // Pending messages are dispatched while their target windows still exist. The dialog hook is
    // cleared because the tests' lambdas capture their locals by reference and must not be called
    // from a later test. The panels go before the main window they were created with.
    void TearDown() override
    {
        DrainMessages();
        KwSetFileDialogShownHook(nullptr);
        m_pKeyFrame.reset();
        m_pObject.reset();
        m_pSound.reset();
        m_pMain.reset();
        CTempRootTest::TearDown();
    }
    // The scene is handed over before CreateDlg. The height decides how many rows fit, which the
    // scrolling test uses with a small value. A second call destroys the earlier panel, so
    // references to it end there.
    CKeyFrameProp_R_Dlg& KeyFramePanel(int nHeight = 480)
    {
        m_pKeyFrame = std::make_unique<CKeyFrameProp_R_Dlg>(m_pMain.get());
        m_pKeyFrame->SetSceneInterface(&m_scene.scene);
        m_pKeyFrame->CreateDlg(m_pMain.get());
        m_pKeyFrame->setGeometry(0, 0, 640, nHeight);
        m_pKeyFrame->show();
        return *m_pKeyFrame;
    }
    // Every heading of the list opened, as clicks on their buttons do.
    static void ExpandAll(CInputKFListCtrl& list)
    {
        // Rows without a tree button are passed over. SetExpanded changes only the heading's
        // state; the single LayoutRows after the loop is what shows the opened rows.
        for (int i = 0; i < CInputKFListCtrl::kRowCount; ++i)
            if (CSettingCellBase_Dlg* p = list.GetRow(i); p->m_pTree) p->m_pTree->SetExpanded(1);
        list.LayoutRows();
    }
    CObjectProp_R_Dlg& ObjectPanel()
    {
        m_pObject = std::make_unique<CObjectProp_R_Dlg>(m_pMain.get());
        m_pObject->CreateDlg(m_pMain.get());
        m_pObject->setGeometry(0, 0, 640, 480);
        m_pObject->Show(1);
        return *m_pObject;
    }
    // Left hidden, unlike the other two panels: the take table is built on show, so a test calls
    // SetObject first and then show.
    CSoundObjectPropDlg& SoundPanel()
    {
        m_pSound = std::make_unique<CSoundObjectPropDlg>(m_pMain.get());
        m_pSound->CreateDlg(m_pMain.get());
        m_pSound->setGeometry(0, 0, 480, 400);
        return *m_pSound;
    }
    CScene m_scene;
    std::unique_ptr<CMainWnd> m_pMain;
    std::unique_ptr<CKeyFrameProp_R_Dlg> m_pKeyFrame;
    std::unique_ptr<CObjectProp_R_Dlg> m_pObject;
    std::unique_ptr<CSoundObjectPropDlg> m_pSound;
};

// ---------------------------------------------------------------- key frames

TEST_F(MotionEditorPanels, RowsShownFollowTheKindOfObjectAndItsEffectTypes)
{
    // One panel serves all the cases, so each starts from the rows the previous object left and
    // SetObject has to hide as well as show. For example, "In type 10" must take away the rows
    // above 13, and the next case must bring them back.
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel();
    CInputKFListCtrl& list = panel.m_list;
    // Rows 0 to 13 are all that remains for In types 256, 512, 9 and 10, whatever the Out and
    // filter types are.
    const std::set<int> motionGroups = Range(0, 13);
    // In the sets, row 24 is the In width and row 29 the Out width. Out type 24 with In type 0
    // therefore gives 0 to 36 without 24, and In type 25 with filter type 3 gives 0 to 40 without
    // 29. The two lights differ at the end: the line light has row 44, the point light has 45 and
    // 46 in its place.
    const struct {
        const char* what;
        const char16_t* type;
        int inType, outType, filterType;
        std::set<int> shown;
    } cases[] = {
        {"a mesh: colour rows, no effect rows", kRect, 0, 0, 0, Range(0, 18)},
        {"a text line counts as a colour group", kLine, 0, 0, 0, Range(0, 18)},
        {"In type 256", kEffect, 256, 24, 3, motionGroups},
        {"In type 512", kEffect, 512, 0, 0, motionGroups},
        {"In type 9", kEffect, 9, 0, 0, motionGroups},
        {"In type 10", kEffect, 10, 25, 1, motionGroups},
        {"Out width only for Out type 24", kEffect, 0, 24, 0, Range(0, 23, Range(25, 36))},
        {"In width for In type 25; filter type 3 shows the colours", kEffect, 25, 0, 3, Range(0, 28, Range(30, 40))},
        {"line light", kEffect, 4, 4, 1, Range(0, 23, Range(25, 28, Range(30, 44)))},
        {"point light", kEffect, 4, 4, 2, Range(0, 23, Range(25, 28, Range(30, 43, {45, 46})))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DObject* pObject = m_scene.Add(c.type, u"o");
        ASSERT_NE(pObject, nullptr);
        // Only the effect takes the type columns; for the mesh and the text line they are unused.
        // The second argument of SetEffectType is the side, 0 for In and 1 for Out. The types are
        // set before SetObject because the rows are chosen from them.
        if (auto* pEffect = dynamic_cast<CVyr2DEffect*>(pObject)) {
            pEffect->SetEffectType(c.inType, 0);
            pEffect->SetEffectType(c.outType, 1);
            pEffect->SetFilterType(c.filterType, 4);
        }
        panel.SetObject(pObject);
        ExpandAll(list);
        EXPECT_EQ(ShownRows(list), c.shown);
        // One list line for every row that is shown, a disabled one too.
        EXPECT_EQ(list.GetItemCount(), int(c.shown.size()));
    }
    // Null unbinds the key-frame rows and changes nothing else.
    const std::set<int> before = ShownRows(list);
    panel.SetObject(nullptr);
    // Row 3 stands for the number inputs and row 15 for the sliders, the two kinds of row that
    // hold a key array. After unbinding, neither still points at the previous object's keys.
    EXPECT_EQ(list.GetRow(3)->m_pKFNumInput->m_pKeyArray, nullptr);
    EXPECT_EQ(list.GetRow(15)->m_pKFSlider->m_pKeyArray, nullptr);
    EXPECT_EQ(ShownRows(list), before);
}

// Every effect row open (both width rows too): no two shown rows share a
// pixel, and each caption lies inside its row with room for its text.
TEST_F(MotionEditorPanels, ShownRowsNeverOverlapAndEveryCaptionIsWhole)
{
    // Tall, and not scrolled: rows that leave the list at the top are all parked at the same y,
    // where they would overlap each other and fail the pair test.
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel(1400);
    CInputKFListCtrl& list = panel.m_list;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(m_scene.Add(kEffect, u"e"));
    ASSERT_NE(pEffect, nullptr);
    // In type 25 opens row 24 and Out type 24 opens row 29, so the list is as full as the two
    // sides can make it.
    pEffect->SetEffectType(25, 0);
    pEffect->SetEffectType(24, 1);
    panel.SetObject(pEffect);
    ExpandAll(list);
    const std::set<int> shown = ShownRows(list);
    // Makes sure the rows of interest are among those compared; without this the loops below would
    // pass just as well on a shorter list.
    for (int i : {21, 24, 26, 29}) ASSERT_TRUE(shown.count(i)) << i;
    for (int i : shown)
        for (int j : shown)
            if (i < j) {
                EXPECT_FALSE(list.GetRow(i)->geometry().intersects(list.GetRow(j)->geometry())) << i << " and " << j;
            }
    for (int i : shown) {
        CSettingCellBase_Dlg* pRow = list.GetRow(i);
        // findChildren searches all depths, so a caption may sit inside another child. That is why
        // its position is mapped to the row below and not read from geometry().
        for (QWidget* pChild : pRow->findChildren<QWidget*>()) {
            auto* pCaption = dynamic_cast<CCellCaption*>(pChild);
            if (pCaption == nullptr || pCaption->isHidden()) continue;
            const QString strText = QString::fromStdU16String(pCaption->GetWindowText().str());
            if (strText.trimmed().isEmpty()) continue;
            // QRect::right() is left plus width minus 1, so the last column allowed is
            // pRow->width() - 1. The text is measured in the caption's own font and without its
            // padding blanks.
            const QRect rc(pCaption->mapTo(pRow, QPoint(0, 0)), pCaption->size());
            SCOPED_TRACE(testing::Message() << "row " << i << " " << strText.toStdString());
            EXPECT_GE(rc.left(), 0);
            EXPECT_LE(rc.right(), pRow->width() - 1);
            EXPECT_LE(pCaption->fontMetrics().horizontalAdvance(strText.trimmed()), rc.width());
        }
    }
}

TEST_F(MotionEditorPanels, RowsAreBoundToTheMotionsOfTheirGroup)
{
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel();
    CVyr3DObject* pMesh = m_scene.Add(kRect, u"m");
    panel.SetObject(pMesh);
    // Samples of each group, including first and last channels: rows 3 to 5 are the three position
    // channels, and rows 15 to 18 the four of the diffuse colour. An off-by-one in the binding
    // changes either the motion or the channel.
    const struct { int row; const char16_t* motion; int channel; } cases[] = {
        {3, u"motion_posture", 0}, {5, u"motion_posture", 2}, {7, u"motion_rotate", 0},
        {13, u"motion_size", 2},   {15, u"motion_color_diffuse", 0}, {18, u"motion_color_diffuse", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        CSettingCellBase_Dlg* pRow = panel.m_list.GetRow(c.row);
        // A row has either a number input or a slider, so the slider is read only when there is no
        // number input. From the array, FindAncestorByType finds the motion it belongs to and
        // KeyArrayComponent tells which channel it is.
        CKeyFrameArray* pArray = pRow->m_pKFNumInput ? pRow->m_pKFNumInput->m_pKeyArray : pRow->m_pKFSlider->m_pKeyArray;
        ASSERT_NE(pArray, nullptr);
        EXPECT_NE(pArray->FindAncestorByType(c.motion, 0), nullptr);
        EXPECT_EQ(KeyArrayComponent(pArray), c.channel);
    }
    // Sizes and colours are shown as percentages.
    EXPECT_EQ(panel.m_list.GetRow(11)->m_pKFNumInput->m_fScale, 100.0f);
    EXPECT_EQ(panel.m_list.GetRow(16)->m_pKFSlider->m_fScale, 100.0f);
}

TEST_F(MotionEditorPanels, TimeRowMovesTheSceneOnlyWhenItDiffersAndNotWhileRefreshing)
{
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel();
    CInputKFListCtrl& list = panel.m_list;
    CVyr3DObject* pMesh = m_scene.Add(kRect, u"m");
    // The scene counts two units to a frame, so time 10 is shown as 5.
    m_scene.Root()->SetTime(10.0f, 1);
    panel.SetObject(pMesh);
    ExpandAll(list);
    CSettingCellBase_Dlg* pTime = list.GetRow(1);
    EXPECT_EQ(pTime->m_pSpin->m_spin.GetPos32(), 5);
    // Binding the object may have posted messages of its own. They are delivered and dropped here,
    // so the empty check further down sees only what the edits cause.
    DrainMessages();
    m_pMain->received.clear();

    // A change that arrives while the values are refreshed writes nothing.
    list.m_nRefreshing = 1;
    // 40 frames would be time 80. The message is sent, not posted, so it is handled while
    // m_nRefreshing is still 1; the scene must stay at 10.
    pTime->SetSpinValue(40);
    SendMessage(list.GetSafeHwnd(), WM_MEDITOR_MESSAGE, kCellChanged, reinterpret_cast<LPARAM>(pTime));
    list.m_nRefreshing = 0;
    EXPECT_EQ(m_scene.Root()->GetTimeInt(), 10);
    // The row still shows 40 while the scene is at 10, so the display is put back in step before
    // the next part.
    pTime->SetSpinValue(5);

    // The scene's own time posts nothing.
    pTime->m_pSpin->m_edit.SetWindowText(CString(u"5"));
    DrainMessages();
    EXPECT_EQ(m_scene.Root()->GetTimeInt(), 10);
    EXPECT_TRUE(m_pMain->received.empty());

    // Typed 12: the scene moves to 24, the change posted and the views told.
    Type(pTime->m_pSpin->m_edit, "12");
    DrainMessages();
    EXPECT_EQ(m_scene.Root()->GetTimeInt(), 24);
    EXPECT_GE(m_pMain->Count(kMEditorSceneChanged), 1);
    EXPECT_GE(m_pMain->Count(kMEditorRefreshReread), 1);

    // The panel reads the time back as frames.
    m_scene.Root()->SetTime(31.0f, 1);
    panel.RefreshValues();
    EXPECT_EQ(pTime->m_pSpin->m_spin.GetPos32(), 15);
}

TEST_F(MotionEditorPanels, ClickedRowsSelectTheirMotionKindOrEffectSide)
{
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel();
    CInputKFListCtrl& list = panel.m_list;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(m_scene.Add(kEffect, u"fx"));
    ASSERT_NE(pEffect, nullptr);
    panel.SetObject(pEffect);
    ExpandAll(list);
    // The kinds are numbered in the order of the groups: 0 position, 1 rotation, 2 size, 3 colour.
    // Rows 2 and 14 are headings and 7 and 12 are value rows, so both sorts of row must select
    // their group.
    const struct { int row; int code; LPARAM lParam; } cases[] = {
        {2, kMEditorSelectKind, 0}, {7, kMEditorSelectKind, 1}, {12, kMEditorSelectKind, 2}, {14, kMEditorSelectKind, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        m_pMain->received.clear();
        // The activation is sent directly and the list must pass it on within the call; no
        // DrainMessages stands between this and the check for exactly one message.
        SendMessage(list.GetSafeHwnd(), WM_MEDITOR_MESSAGE, kCellActivated, reinterpret_cast<LPARAM>(list.GetRow(c.row)));
        ASSERT_EQ(m_pMain->received.size(), 1u);
        EXPECT_EQ(m_pMain->received[0].nCode, c.code);
        EXPECT_EQ(m_pMain->received[0].lParam, c.lParam);
    }
    // A press on the Out heading shows the Out side and posts 1009, 100.
    m_pMain->received.clear();
    QTest::mouseClick(list.GetRow(25), Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
    DrainMessages();
    // Only the presence of the two codes is checked; their order and any further messages are left
    // open.
    const std::vector<int> codes = m_pMain->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kMEditorGoOutRow), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), kMEditorSceneChanged), codes.end());
}

TEST_F(MotionEditorPanels, FilterRowsScaleWidthsAndHeightsByTheDirection)
{
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel();
    CFilterCellGroup& filter = panel.m_list.m_filter;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(m_scene.Add(kEffect, u"fx"));
    ASSERT_NE(pEffect, nullptr);
    // The picture size is written straight into the channel, so no image has to be loaded. Width
    // and height differ on purpose: using the wrong side gives a different number in every scaled
    // row.
    pEffect->GetTextureChannel().m_info.nWidth = 200;
    pEffect->GetTextureChannel().m_info.nHeight = 100;
    const float rgba[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    // Widths are stored as fractions of the side the wipe runs along, heights as fractions of the
    // other. Directions 4 and 3 use 200 for the width: 0.5 shows 100, and 80 typed is stored as 80
    // / 200 = 0.4. Directions 2 and 1 use 100: 0.5 shows 50, and 80 is stored as 0.8. The heights
    // swap likewise: 40 typed becomes 40 / 100 = 0.4 or 40 / 200 = 0.2.
    const struct {
        const char* what;
        // The list runs opposite to the stored codes: entry = 4 - direction, so code 4 is entry 0
        // and code 1 is entry 3.
        int direction, entry;
        int width, decay, heightIn, heightOut;   // shown
        float storedWidth, storedHeight;         // for 80 and 40 typed
    } cases[] = {
        {"右へ", 4, 0, 100, 20, 25, 75, 0.4f, 0.4f},
        {"左へ", 3, 1, 100, 20, 25, 75, 0.4f, 0.4f},
        {"下へ", 2, 2, 50, 10, 50, 150, 0.8f, 0.2f},
        {"上へ", 1, 3, 50, 10, 50, 150, 0.8f, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pEffect->SetFilterType(2, c.direction);
        // The arguments are speed, first wait, delay and loop count, but the rows follow another
        // order: row 2 shows the first wait (10 units, 5 frames), row 3 the delay (20, 10), row 4
        // the speed (30, 15). Row 5 shows the loop count as it is, not halved.
        pEffect->SetFilterParameter(30, 10, 20, 3);
        pEffect->SetFilterLighting(0.5f, 0.1f, rgba, 0.0f, 0.25f, 0.75f);
        panel.SetObject(pEffect);
        EXPECT_EQ(filter.m_pRows[11]->m_pCombo->m_combo.GetCurSel(), c.entry);
        EXPECT_EQ(filter.m_pRows[12]->m_pSpin->m_spin.GetPos32(), c.width);
        EXPECT_EQ(filter.m_pRows[13]->m_pSpin->m_spin.GetPos32(), c.decay);
        EXPECT_EQ(filter.m_pRows[15]->m_pSpin->m_spin.GetPos32(), c.heightIn);
        EXPECT_EQ(filter.m_pRows[16]->m_pSpin->m_spin.GetPos32(), c.heightOut);
        // Times as frames, the colours as tenths of a percent.
        EXPECT_EQ(filter.m_pRows[2]->m_pSpin->m_spin.GetPos32(), 5);
        EXPECT_EQ(filter.m_pRows[3]->m_pSpin->m_spin.GetPos32(), 10);
        EXPECT_EQ(filter.m_pRows[4]->m_pSpin->m_spin.GetPos32(), 15);
        EXPECT_EQ(filter.m_pRows[5]->m_pSpin->m_spin.GetPos32(), 3);
        EXPECT_EQ(filter.m_pRows[8]->m_pSlider->m_track.GetPos(), 250);

        // These calls change only the display; Store then writes all the rows at once. That is why
        // the untouched colour, speed, first wait and loop count are checked afterwards too: they
        // must survive the round trip. The 7 frames come back as 14 units.
        filter.m_pRows[12]->SetSpinValue(80);
        filter.m_pRows[15]->SetSpinValue(40);
        filter.m_pRows[3]->SetSpinValue(7);
        filter.Store(pEffect);
        float w = 0, d = 0, col[4] = {}, slope = 0, hin = 0, hout = 0;
        pEffect->GetFilterLighting(&w, &d, col, &slope, &hin, &hout);
        EXPECT_FLOAT_EQ(w, c.storedWidth);
        EXPECT_FLOAT_EQ(hin, c.storedHeight);
        EXPECT_FLOAT_EQ(col[1], 0.25f);
        int32_t nSpeed = 0, nFirst = 0, nDelay = 0, nLoop = 0;
        pEffect->GetFilterParameter(&nSpeed, &nFirst, &nDelay, &nLoop);
        EXPECT_EQ(nSpeed, 30);
        EXPECT_EQ(nFirst, 10);
        EXPECT_EQ(nDelay, 14);
        EXPECT_EQ(nLoop, 3);
    }
    // A direction code that is none of the list's leaves the list as it was.
    pEffect->SetFilterType(2, 7);
    filter.Load(pEffect);
    EXPECT_EQ(filter.m_pRows[11]->m_pCombo->m_combo.GetCurSel(), 3);

    // A type the list does not offer stays as stored.
    pEffect->SetFilterType(6, 4);
    filter.Load(pEffect);
    filter.Store(pEffect);
    int32_t nType = 0, nDirection = 0;
    pEffect->GetFilterType(&nType, &nDirection);
    EXPECT_EQ(nType, 6);
    EXPECT_EQ(nDirection, 4);

    // An effect with no picture yet keeps its fractions.
    pEffect->SetFilterType(2, 4);
    pEffect->SetFilterLighting(0.5f, 0.1f, rgba, 0.0f, 0.25f, 0.75f);
    pEffect->GetTextureChannel().m_info.nWidth = 0;
    pEffect->GetTextureChannel().m_info.nHeight = 0;
    filter.Load(pEffect);
    filter.Store(pEffect);
    float w = 0, d = 0, col[4] = {}, slope = 0, hin = 0, hout = 0;
    pEffect->GetFilterLighting(&w, &d, col, &slope, &hin, &hout);
    EXPECT_FLOAT_EQ(w, 0.5f);
    EXPECT_FLOAT_EQ(hout, 0.75f);
}

TEST_F(MotionEditorPanels, TiltRoundTripsThroughTheSliderInTenthsOfADegree)
{
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel();
    CFilterCellGroup& filter = panel.m_list.m_filter;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(m_scene.Add(kEffect, u"fx"));
    panel.SetObject(pEffect);
    CSettingCell_Slider_Dlg* pTilt = filter.m_pRows[14]->m_pSlider;
    // The slider's unit is a tenth of a degree, so -450 is 45 degrees to the left end. The effect
    // itself stores the slope, the tangent of the angle.
    EXPECT_EQ(pTilt->m_track.GetRangeMin(), -450);
    const float rgba[4] = {1, 1, 1, 1};
    for (int nTenths : {300, -300, 450, 0, 125}) {
        SCOPED_TRACE(nTenths);
        pEffect->SetFilterLighting(0.1f, 0.1f, rgba, std::tan(static_cast<float>(nTenths) / 10.0f * 3.1415927f / 180.0f),
                                   0.1f, 0.1f);
        filter.Load(pEffect);
        const int nShown = pTilt->m_track.GetPos();
        // The angle goes through a float tangent and back, which may cost one tenth. What must not
        // happen is drift: storing the shown value and loading it again has to give the same
        // position.
        EXPECT_LE(std::abs(nShown - nTenths), 1);
        filter.Store(pEffect);
        filter.Load(pEffect);
        EXPECT_EQ(pTilt->m_track.GetPos(), nShown);
    }
    // Repeats 30 degrees without the tolerance of the loop, which would also accept 299.
    pEffect->SetFilterLighting(0.1f, 0.1f, rgba, std::tan(30.0f * 3.1415927f / 180.0f), 0.1f, 0.1f);
    filter.Load(pEffect);
    EXPECT_EQ(pTilt->m_track.GetPos(), 300);
}

TEST_F(MotionEditorPanels, ScrollingParksRowsAboveTheListAndMovesTheOthersWithTheirLines)
{
    // A low panel, so that the 19 lines of the mesh do not fit and the list can scroll.
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel(160);
    CInputKFListCtrl& list = panel.m_list;
    panel.SetObject(m_scene.Add(kRect, u"m"));
    ExpandAll(list);
    ASSERT_EQ(list.GetItemCount(), 19);
    // Each line is two pixels higher than its row, which leaves one pixel above and one below: row
    // i stands at i * h + 1 while the list is at the top.
    const int h = list.GetItemHeight();
    EXPECT_EQ(h, list.GetRow(0)->height() + 2);
    EXPECT_EQ(list.GetRow(4)->y(), 4 * h + 1);
    // With three lines gone, row 3 takes the top place at y = 1. Rows above the top line are moved
    // to y = -99, out of sight, but are not hidden, so they still count as shown.
    list.ScrollLines(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetRow(i)->y(), -99) << i;
    EXPECT_EQ(list.GetRow(3)->y(), 1);
    EXPECT_EQ(list.GetRow(4)->y(), h + 1);
    // The wheel scrolls three lines further.
    QWheelEvent wheel(QPointF(20, 20), list.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &wheel);
    EXPECT_EQ(list.GetTopIndex(), 6);
    EXPECT_EQ(list.GetRow(5)->y(), -99);
    EXPECT_EQ(list.GetRow(7)->y(), h + 1);
    // Collapsing the position heading drops its lines.
    list.GetRow(2)->m_pTree->SetExpanded(0);
    SendMessage(list.GetSafeHwnd(), WM_MEDITOR_MESSAGE, kCellCollapse, reinterpret_cast<LPARAM>(list.GetRow(2)));
    EXPECT_EQ(list.GetItemCount(), 16);
    EXPECT_TRUE(list.GetRow(3)->isHidden());
}

TEST_F(MotionEditorPanels, EffectRowsWriteWidthsAndTransitionsOfTheirSide)
{
    CKeyFrameProp_R_Dlg& panel = KeyFramePanel();
    CInputKFListCtrl& list = panel.m_list;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(m_scene.Add(kEffect, u"fx"));
    pEffect->SetEffectType(24, 0);
    // The fraction is dropped for display: 33.7 is shown as 33.
    pEffect->SetSoftWipeWidth(33.7f, 0);
    panel.SetObject(pEffect);
    ExpandAll(list);
    EXPECT_EQ(list.GetRow(24)->m_pSpin->m_spin.GetPos32(), 33);
    m_pMain->received.clear();
    Type(list.GetRow(24)->m_pSpin->m_edit, "48");
    DrainMessages();
    EXPECT_FLOAT_EQ(pEffect->GetSoftWipeWidth(0), 48.0f);
    // Selector 0 is the In side, the side row 24 belongs to. A width edit asks for a re-read but
    // must not ask for new effect captions.
    EXPECT_EQ(pEffect->GetSelector(), 0);
    EXPECT_GE(m_pMain->Count(kMEditorRefreshReread), 1);
    EXPECT_EQ(m_pMain->Count(kMEditorEffectCaptions), 0);
    // The filter type row lays the rows out again.
    list.GetRow(36)->m_pTree->SetExpanded(1);
    // Setting the selection from code does not count as the user's choice, so the change message
    // is sent separately. Entry 3 is filter type 3, which brings the colour rows and takes away
    // the direction row 41.
    list.GetRow(31)->m_pCombo->m_combo.SetCurSel(3);
    SendMessage(list.GetSafeHwnd(), WM_MEDITOR_MESSAGE, kCellChanged, reinterpret_cast<LPARAM>(list.GetRow(31)));
    int32_t nType = 0, nDirection = 0;
    pEffect->GetFilterType(&nType, &nDirection);
    EXPECT_EQ(nType, 3);
    EXPECT_FALSE(list.GetRow(37)->isHidden());
    EXPECT_TRUE(list.GetRow(41)->isHidden());
    // A locked effect refuses the edit: the operator is told.
    CCountingBox box;
    pEffect->SetMark(1);
    Type(list.GetRow(24)->m_pSpin->m_edit, "5");
    EXPECT_FLOAT_EQ(pEffect->GetSoftWipeWidth(0), 48.0f);
    ASSERT_FALSE(box.texts.empty());
    EXPECT_EQ(box.texts[0], u"このオブジェクトはロックされています。");
}

// ---------------------------------------------------------------- object

TEST_F(MotionEditorPanels, AxisRadiosNameTheAxisAndTheFirstCannotBeNone)
{
    CObjectProp_R_Dlg& page = ObjectPanel();
    CVyr3DObject* pMesh = m_scene.Add(kRect, u"m");
    // One axis for each state of the radios: the first is X, the second is the null vector and so
    // "none", the third is a diagonal that matches no radio and leaves all four unchecked.
    pMesh->SetRotateAxis(0, 1, 0, 0);
    pMesh->SetRotateAxis(1, 0, 0, 0);
    pMesh->SetRotateAxis(2, 0.5f, 0.5f, 0);
    page.SetObjectEx(pMesh);
    CObjectProp_R_Parts_Dlg& axes = *page.m_list.m_parts[1];
    // The radios stand in the order none, X, Y, Z, so {0, 1, 0, 0} reads as X.
    auto checks = [&axes] {
        std::vector<int> v;
        for (auto& r : axes.m_radio) v.push_back(r.GetCheck());
        return v;
    };
    const struct { int entry; bool noneEnabled; std::vector<int> checked; } cases[] = {
        {0, false, {0, 1, 0, 0}}, {1, true, {1, 0, 0, 0}}, {2, true, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Selecting from code does not run the handler, so OnAxisSelChange is called as a choice
        // in the list would do.
        axes.m_cmbAxis.SetCurSel(c.entry);
        axes.OnAxisSelChange();
        EXPECT_EQ(axes.m_radio[0].isEnabled(), c.noneEnabled);
        EXPECT_EQ(checks(), c.checked);
    }
    // A click on "Z軸" for the third axis writes it.
    page.m_list.m_headings[1]->m_pTree->SetExpanded(1);
    page.m_list.LayoutRows();
    ClickCentre(axes.m_radio[3]);
    float a[3] = {};
    pMesh->GetRotateAxis(2, a);
    EXPECT_EQ(a[2], 1.0f);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(checks(), (std::vector<int>{0, 0, 0, 1}));
    // "なし" cannot be clicked for the first axis.
    axes.m_cmbAxis.SetCurSel(0);
    axes.OnAxisSelChange();
    // The radio is disabled for this entry and Qt does not deliver clicks to disabled widgets, so
    // the axis stays X.
    ClickCentre(axes.m_radio[0]);
    pMesh->GetRotateAxis(0, a);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(CObjectProp_R_Parts_Dlg::RadioIndexOf(a), 1);
}

// The pad maps pixels to about -1 to 1 around its middle pixel. With a height of 101, cy is 50:
// the top pixel gives 2 * 50 / 100 = 1 and the bottom one -1. With an even size the middle is half
// a pixel off, so the expected values are computed from the real size.
TEST_F(MotionEditorPanels, PadCentreIsTheOriginAndYGrowsUpward)
{
    CObjectProp_R_Dlg& page = ObjectPanel();
    CVyr3DObject* pMesh = m_scene.Add(kRect, u"m");
    page.SetObjectEx(pMesh);
    page.m_list.m_headings[0]->m_pTree->SetExpanded(1);
    page.m_list.LayoutRows();
    CObjectProp_R_Parts_Dlg& centre = *page.m_list.m_parts[0];
    CCoordStatic& pad = centre.m_coord;
    const int cx = pad.width() / 2, cy = pad.height() / 2;
    const struct { QPoint at; float x, y; } cases[] = {
        {QPoint(cx, cy), 0.0f, 0.0f},
        {QPoint(cx, 0), 0.0f, 2.0f * cy / (pad.height() - 1)},
        {QPoint(0, pad.height() - 1), -2.0f * cx / (pad.width() - 1), -2.0f * (pad.height() - 1 - cy) / (pad.height() - 1)},
    };
    DrainMessages();
    m_pMain->received.clear();
    for (const auto& c : cases) {
        QTest::mousePress(&pad, Qt::LeftButton, Qt::NoModifier, c.at);
        QTest::mouseRelease(&pad, Qt::LeftButton, Qt::NoModifier, c.at);
        float v[3] = {};
        pMesh->GetRotateCenter(v);
        EXPECT_FLOAT_EQ(v[0], c.x);
        EXPECT_FLOAT_EQ(v[1], c.y);
    }
    DrainMessages();
    // One message for each of the three presses; the release of the button must not add another.
    EXPECT_EQ(m_pMain->Count(kMEditorSceneChanged), 3);
    // "リセット" puts the centre back with depth 0.
    ClickCentre(centre.m_btnReset);
    // Starts from ones, so the zeros checked below can only come from the object.
    float v[3] = {1, 1, 1};
    pMesh->GetRotateCenter(v);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(centre.m_stcDepth.GetWindowText().str(), u"奥行：0");
    // The depth trackbar pressed near its bottom.
    QTest::mouseClick(&centre.m_depth, Qt::LeftButton, Qt::NoModifier, QPoint(5, centre.m_depth.height() - 4));
    pMesh->GetRotateCenter(v);
    EXPECT_FLOAT_EQ(v[2], 1.0f);
    EXPECT_EQ(centre.m_stcDepth.GetWindowText().str(), u"奥行：1");
}

TEST_F(MotionEditorPanels, DelayEditShowsTheBareNumberWhileFocused)
{
    CObjectProp_R_Dlg& page = ObjectPanel();
    CVyr3DObject* pLine = m_scene.Add(kLine, u"line");
    ASSERT_NE(pLine, nullptr);
    // The two children are added under the text line itself by passing its ID as the parent.
    ASSERT_NE(m_scene.Add(kRect, u"c", pLine->GetID()), nullptr);
    ASSERT_NE(m_scene.Add(kRect, u"d", pLine->GetID()), nullptr);
    auto* pMoji = dynamic_cast<CVyr3DMojiLine*>(pLine);
    ASSERT_NE(pMoji, nullptr);
    // The delay of 8 units appears as "4 F", at two units to a frame. The first wait of 4 is there
    // to show that editing one value leaves the other alone.
    pMoji->SetMotionDelay(1, 1, 8, 4);
    page.SetObjectEx(pLine);
    EXPECT_FALSE(page.m_list.m_headings[2]->isHidden());
    page.m_list.m_headings[2]->m_pTree->SetExpanded(1);
    page.m_list.LayoutRows();
    CObjectProp_R_Parts_Dlg& delay = *page.m_list.m_parts[2];
    CCellEdit& edit = delay.m_editChar;
    EXPECT_EQ(edit.GetWindowText().str(), u"4 F");
    edit.GetField()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edit.GetWindowText().str(), u"4");
    // Selected only after the focus change, because gaining focus replaces "4 F" by "4". The 6 is
    // stored as 12 units at once, without waiting for the focus to leave.
    if (auto* p = qobject_cast<QLineEdit*>(edit.GetField())) p->selectAll();
    QTest::keyClicks(edit.GetField(), "6");
    EXPECT_EQ(pMoji->GetMotionDelay(), 12);
    EXPECT_EQ(pMoji->GetFirstWait(), 4);
    // Moving the focus to the neighbouring field is what brings the " F" back.
    delay.m_editFirst.GetField()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edit.GetWindowText().str(), u"6 F");
    // "ランダム" switches the random order.
    ClickCentre(delay.m_chkRandom);
    EXPECT_EQ(pMoji->GetRandomMotion(), 1);
    // Another object than a text line hides the heading.
    page.SetObjectEx(m_scene.Add(kRect, u"m"));
    EXPECT_TRUE(page.m_list.m_headings[2]->isHidden());
}

TEST_F(MotionEditorPanels, CollapsingAHeadingMovesTheNextUpAndTheLinesFollow)
{
    CObjectProp_R_Dlg& page = ObjectPanel();
    CInputObjListCtrl& list = page.m_list;
    CVyr3DObject* pLine = m_scene.Add(kLine, u"line");
    page.SetObjectEx(pLine);
    // Each click opens one part and pushes the later headings down. ClickCentre lets that layout
    // finish, so the next button is hit at its new place.
    for (auto& h : list.m_headings) ClickCentre(h->m_pTree->m_btnExpand);
    for (auto& p : list.m_parts) EXPECT_FALSE(p->isHidden());
    const int nLines = list.GetItemCount();
    const int yDelay = list.m_headings[2]->y();
    EXPECT_GT(yDelay, list.m_parts[1]->y() + list.m_parts[1]->height());
    ClickCentre(list.m_headings[1]->m_pTree->m_btnExpand);
    EXPECT_TRUE(list.m_parts[1]->isHidden());
    // The next heading moves up by the height of the closed part plus the one-pixel gap.
    EXPECT_EQ(list.m_headings[2]->y(), yDelay - list.m_parts[1]->height() - 1);
    EXPECT_LT(list.GetItemCount(), nLines);
    // The lines cover the rows, no more than one line beyond them.
    RECT r{};
    list.GetItemRect(list.GetItemCount() - 1, &r);
    // The lines have one fixed height while the parts have their own, so the two ends rarely meet.
    // The end of the last part may lie at most one line height below the last line, and not above
    // the top of that line.
    const int yEnd = list.m_parts[2]->y() + list.m_parts[2]->height() + 1;
    EXPECT_GE(r.bottom + (r.bottom - r.top), yEnd);
    EXPECT_GE(yEnd, r.top);
}

TEST_F(MotionEditorPanels, ALockedObjectRefusesEveryPartAndShowsItsValuesAgain)
{
    CObjectProp_R_Dlg& page = ObjectPanel();
    CVyr3DObject* pMesh = m_scene.Add(kRect, u"m");
    pMesh->SetRotateCenter(0.5f, 0.0f, 0.2f);
    page.SetObjectEx(pMesh);
    for (auto& h : page.m_list.m_headings) h->m_pTree->SetExpanded(1);
    page.m_list.LayoutRows();
    CObjectProp_R_Parts_Dlg& centre = *page.m_list.m_parts[0];
    CObjectProp_R_Parts_Dlg& axes = *page.m_list.m_parts[1];
    // Noted before the lock, to compare with the marker after the refused reset.
    const int xMarker = centre.m_coord.m_nMarkerX;
    // The mark is put on the root and not on the mesh: an object is locked through its ancestors
    // as well.
    m_scene.Root()->SetMark(1);
    CCountingBox box;
    ClickCentre(centre.m_btnReset);
    ClickCentre(centre.m_chkDepth);
    QTest::mouseClick(&centre.m_depth, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    // Even looking at another axis is refused: the combo box must fall back to entry 0. The click
    // on the Y radio that follows therefore concerns the first axis, whose X radio has to stay
    // checked.
    axes.m_cmbAxis.SetCurSel(1);
    axes.OnAxisSelChange();
    ClickCentre(axes.m_radio[2]);
    // The trackbar asks again on the release of its press.
    EXPECT_GE(box.texts.size(), 4u);
    for (const auto& t : box.texts) EXPECT_EQ(t, u"このオブジェクトはロックされています。");
    float v[3] = {};
    pMesh->GetRotateCenter(v);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[2], 0.2f);
    EXPECT_EQ(centre.m_coord.m_nMarkerX, xMarker);
    // The trackbar has 100 steps to a depth of 1, so the stored 0.2 is position 20.
    EXPECT_EQ(centre.m_depth.GetPos(), 20);
    EXPECT_EQ(centre.m_chkDepth.GetCheck(), pMesh->GetEnableCenterMposZ() != 0 ? 1 : 0);
    float a[3] = {};
    pMesh->GetRotateAxis(1, a);
    EXPECT_EQ(CObjectProp_R_Parts_Dlg::RadioIndexOf(a), 2);
    EXPECT_EQ(axes.m_cmbAxis.GetCurSel(), 0);
    EXPECT_EQ(axes.m_radio[1].GetCheck(), 1);
}

// ---------------------------------------------------------------- sound

TEST(MotionEditorSoundNames, FileColumnTakesTheNameAfterALateSeparator)
{
    // A separator counts only from index 3 on. In "C:\a.wav" it is at index 2, so the column says
    // "no file", while "abc\d.wav" has it at 3 and shows the name. Both kinds of slash are
    // accepted, and the last one decides. Nothing after it, or no separator at all, also gives "no
    // file".
    const struct { const char16_t* path; const char16_t* shown; } cases[] = {
        {u"C:\\snd\\a.wav", u"a.wav"}, {u"C:\\a.wav", u"no file"},   {u"abc\\d.wav", u"d.wav"},
        {u"/tmp/x/b.wav", u"b.wav"},    {u"", u"no file"},            {u"D:\\snd\\", u"no file"},
        {u"name.wav", u"no file"},
    };
    for (const auto& c : cases) EXPECT_EQ(SoundFileColumnText(CString(c.path)).str(), c.shown) << CString(c.path).ToUtf8();
}

TEST_F(MotionEditorPanels, SoundPanelEditsTheFocusedTakeAndRebuildsOnShow)
{
    CVyr3D_Sound sound;
    // An odd delay on a take that is not focused: 31 units show as 15 frames, which lets a
    // needless write-back be noticed later.
    sound.SetSoundDelay(4, 31.0f);
    CSoundObjectPropDlg& panel = SoundPanel();
    panel.SetObject(&sound);
    panel.show();
    QApplication::processEvents();
    CSoundTakeListCtrl& list = panel.m_list;
    // The table has a fixed 99 lines, one for each take, with or without a sound. Column 1 is the
    // number counted from 1, column 2 the delay in frames, column 3 the file and column 4 the
    // length.
    ASSERT_EQ(list.GetItemCount(), 99);
    EXPECT_EQ(list.GetFocusedItem(), 0);
    EXPECT_EQ(list.GetItemText(98, 1).str(), u"99");
    EXPECT_EQ(list.GetItemText(4, 2).str(), u"15");
    EXPECT_EQ(list.GetItemText(0, 3).str(), u"no file");

    // A second of 48 kHz sound written here: 61 units, 30 frames.
    wavetest::CWave wave;
    // The mask keeps the samples within the positive 16-bit range, up to 32767, where the counter
    // would otherwise run past it.
    wave.data = wavetest::Samples16(48000, 2, [](uint32_t i, int) { return int(i & 0x7FFF); });
    const std::string strFile = m_strRoot + "/take.wav";
    {
        // The inner block closes the stream, so the whole file is on disk before the panel reads
        // it.
        std::ofstream out(strFile, std::ios::binary);
        out << wavetest::WaveBytes(wave);
    }
    int nShown = 0;
    // The dialog is answered from this hook once it is shown, so it must be set before the click
    // on the file button. The cast is needed because accept() is protected in QFileDialog but
    // public in QDialog.
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& file) {
        ++nShown;
        file.GetFileDialog().selectFile(QString::fromStdString(strFile));
        static_cast<QDialog&>(file.GetFileDialog()).accept();
    });
    DrainMessages();
    m_pMain->received.clear();
    ClickCentre(panel.m_btnFile);
    EXPECT_EQ(nShown, 1);
    char16_t szPath[520] = {};
    sound.GetSoundPath(0, szPath, 520);
    EXPECT_EQ(CString(szPath).ToUtf8(), strFile);
    EXPECT_EQ(list.GetItemText(0, 3).str(), u"take.wav");
    EXPECT_EQ(list.GetItemText(0, 4).str(), u"30");
    EXPECT_EQ(m_pMain->Count(kMEditorRefreshReread), 1);

    // The delay typed for the focused take is stored in units.
    Type(panel.m_editDelay, "12");
    EXPECT_FLOAT_EQ(sound.GetSoundDelay(0), 24.0f);
    EXPECT_EQ(list.GetItemText(0, 2).str(), u"12");
    // Another row shows its delay without writing it.
    const int nChanges = m_pMain->Count(kMEditorRefreshReread);
    // Moving the focus fills the edit field with the new take's delay. If that were taken for
    // typing, 15 frames would be written back as 30 units and the stored 31 would be lost.
    list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(panel.m_editDelay.GetWindowText().str(), u"15");
    EXPECT_FLOAT_EQ(sound.GetSoundDelay(4), 31.0f);
    EXPECT_EQ(m_pMain->Count(kMEditorRefreshReread), nChanges);

    panel.hide();
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemText(0, 2).str(), u"12");
    EXPECT_EQ(list.GetFocusedItem(), 0);

    // Removal shows "no file" at once; the length waits for the next show.
    ClickCentre(panel.m_btnDelete);
    sound.GetSoundPath(0, szPath, 520);
    EXPECT_EQ(szPath[0], u'\0');
    EXPECT_EQ(list.GetItemText(0, 3).str(), u"no file");
    EXPECT_EQ(list.GetItemText(0, 4).str(), u"30");
    panel.hide();
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(list.GetItemText(0, 4).str(), u"0");
}

TEST_F(MotionEditorPanels, SoundPanelWithoutAFocusedRowChangesNothing)
{
    CVyr3D_Sound sound;
    // Take 2 gets a path and take 0 a delay, so a write that fell back to some take would have
    // something to destroy.
    sound.SetSoundPath(2, u"C:\\snd\\keep.wav");
    sound.SetSoundDelay(0, 6.0f);
    CSoundObjectPropDlg& panel = SoundPanel();
    panel.SetObject(&sound);
    panel.show();
    QApplication::processEvents();
    // A state of 0 under both mask bits clears focus and selection line by line, which is the only
    // way here to leave the panel without a current take.
    for (int i = 0; i < panel.m_list.GetItemCount(); ++i) panel.m_list.SetItemState(i, 0, LVIS_FOCUSED | LVIS_SELECTED);
    ASSERT_EQ(panel.m_list.GetFocusedItem(), -1);
    int nShown = 0;
    // Expected not to run. If the dialog did open, it would be dismissed at once and counted, and
    // the test would fail instead of waiting for input.
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& file) {
        ++nShown;
        static_cast<QDialog&>(file.GetFileDialog()).reject();
    });
    DrainMessages();
    m_pMain->received.clear();
    ClickCentre(panel.m_btnFile);
    ClickCentre(panel.m_btnDelete);
    Type(panel.m_editDelay, "40");
    EXPECT_EQ(nShown, 0);
    EXPECT_FLOAT_EQ(sound.GetSoundDelay(0), 6.0f);
    char16_t szPath[520] = {};
    sound.GetSoundPath(2, szPath, 520);
    EXPECT_EQ(std::u16string(szPath), u"C:\\snd\\keep.wav");
    // The display must be untouched as well: the 6 units of take 0 still read 3, the others 0, and
    // the typed 40 appears nowhere.
    for (int i = 0; i < 99; ++i) EXPECT_EQ(panel.m_list.GetItemText(i, 2).str(), i == 0 ? u"3" : u"0") << i;
    EXPECT_TRUE(m_pMain->received.empty());
}

} // namespace

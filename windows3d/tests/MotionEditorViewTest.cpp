// The motion editor's GL visual edit views and their panes on Qt widgets
// (offscreen, Mesa, real mouse events through QTest), over small scenes
// made here: a root whose pick answers are set by the test, layers, a
// colour text line, and a fixed performance counter.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/gl/KwPlatformGL.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"
#include "scene3d/tests/RedSquareObject.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditPane.h"
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditView.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"

namespace {

// Qt allows one application object in a process, so an existing one is used. QApplication keeps
// references to argc and argv, which is why they are static; the object itself stays until the
// process ends.
void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    static int s_argc = 1;
    static char s_szName[] = "scene3d_meditor_view_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QApplication(s_argc, s_argv);
}

// A counter of 1000 ticks a second that moves only when told.
class CFixedClock : public IKwClock {
public:
    // Creating the object makes it the program's clock and destroying it takes it out again, so it
    // has to outlive the code that asks for the time. In the view fixture it is the first member
    // and therefore goes last.
    CFixedClock() { KwSetClock(this); }
    ~CFixedClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME {}; }
    DWORD GetTickCount() override { return static_cast<DWORD>(m_nNow); }
    int64_t QueryPerformanceCounter() override { return m_nNow; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // Returns at once and does not move the time; only a change of m_nNow does.
    void Sleep(DWORD) override {}
    // At 1000 ticks a second one step is one millisecond, so a test adds the milliseconds it wants
    // to pass.
    int64_t m_nNow = 5000;
};

// While it exists, message boxes come here and are answered with OK at once. A real box would wait
// for a user and hang the test.
class CCountingBox : public IKwMessageBoxHost {
public:
    CCountingBox() { KwSetMessageBoxHost(this); }
    ~CCountingBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT) override
    {
        m_texts.push_back(strText);
        return IDOK;
    }
    std::vector<CString> m_texts;
};

// The main dialog and the pane in one: it records the editor messages
// that reach it.
class CMainStandIn : public CWnd, public CWndMessengerIF {
public:
    CMainStandIn() : CWnd(nullptr), CWndMessengerIF(kRoleMainDialog) { resize(960, 540); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE) {
            m_codes.push_back(static_cast<int>(wParam));
            // This code brings the picked object in lParam; it is kept so that a test can compare
            // it with the object it expected.
            if (wParam == 109) m_pLastSelection = reinterpret_cast<CVyr3DObject*>(lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Messages that come with every mouse move are checked with at least one, since their number
    // depends on the moves; the others are checked exactly.
    int Count(int nCode) const { return static_cast<int>(std::count(m_codes.begin(), m_codes.end(), nCode)); }
    std::vector<int> m_codes;
    CVyr3DObject* m_pLastSelection = nullptr;
};

// A root whose pick answers come from the test.
class CPickRoot : public CVyr3DScene {
public:
    // Stands in for a real scene, so a test decides what lies under the mouse without drawing or
    // placing anything.
    CPickRoot() : CVyr3DScene(0, 0, nullptr) {}
    CVyr3DObject* PickObject(int32_t x, int32_t y, int32_t, int32_t, float*) override
    {
        // The answer is the same at every point, so the number of calls and the last point are
        // kept to show whether and where the view asked.
        ++m_nPicks;
        m_nX = x, m_nY = y;
        return m_pHit;
    }
    // The answer is a set of axis bits, which the view takes over as its hover flags: 1 for x, 2
    // for y, 4 for z.
    int32_t PickHandle(CVyr3DObject*, int32_t, int32_t, int32_t, int32_t, float) override { return m_nHandle; }
    CVyr3DObject* m_pHit = nullptr;
    int32_t m_nHandle = 0;
    int m_nPicks = 0, m_nX = -1, m_nY = -1;
};

// Makes a plain object that has only the type's name. That is enough here, as the view's rules for
// text lines and groups go by the type name and the place in the tree.
CVyr3DObject* Child(CVyr3DObject* pParent, const char16_t* pszType, int32_t nID)
{
    auto* p = new CVyr3DObject(nID);
    p->SetTypeName(pszType);
    pParent->AttachChild(p, 0);
    return p;
}

// Reads channel i at time 0, where the drags in these tests write.
float ValueAt(CMotion& motion, int i) { return motion.GetChannelValue(0.0f, i, 1); }

class MotionEditorView : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        // A skip in SetUp leaves out the test body, but TearDown still runs. That is why TearDown
        // must cope with a view that was never made.
        if (!KwGLIsAvailable()) GTEST_SKIP() << "no GL";
        m_pMain = std::make_unique<CMainStandIn>();
        m_view = new CGlVisualEditStatic(m_pMain.get());
        m_view->setGeometry(0, 0, 960, 540);
        m_pMain->show();
        m_view->CreateGL();
        ASSERT_NE(m_view->m_hOwnGLRC, nullptr);
        m_pLayer = m_root.GetLayer(0, 1, 1);
        m_pObject = Child(m_pLayer, u"Object_Plain", 7);
        // The view only points to the root. It is deleted in TearDown, before the fixture's
        // members are destroyed.
        m_view->m_pRoot = &m_root;
    }
    void TearDown() override
    {
        // GL is released while the widget still exists. The view is then deleted before its
        // parent, which drops it from its children, so it is not deleted twice.
        if (m_view) m_view->ReleaseGL();
        delete m_view;
    }
    // Hovers a handle, as a mouse move over it does.
    void Hover(int nFlags, QPoint at = QPoint(480, 270))
    {
        // Set before the moves, because the view asks for the handle while it handles them.
        m_root.m_nHandle = nFlags;
        // A move without a button moves the cursor, which moves nothing
        // when it already stands there.
        QTest::mouseMove(m_view, at + QPoint(1, 1));
        QTest::mouseMove(m_view, at);
    }

    CFixedClock m_clock;
    std::unique_ptr<CMainStandIn> m_pMain;
    CGlVisualEditStatic* m_view = nullptr;
    CPickRoot m_root;
    CVyr3DLayer* m_pLayer = nullptr;
    CVyr3DObject* m_pObject = nullptr;
};

TEST_F(MotionEditorView, AClickPicksWhenShortOrWhenItEndsWhereItBegan)
{
    m_root.m_pHit = m_pObject;
    struct {
        const char* what;
        int nHeldMs;
        int nMoved;
        bool bPicked;
    } const cases[] = {
        {"short and moved", 150, 12, true},
        {"slow on the same point", 900, 0, true},
        {"slow and moved", 900, 12, false},
        {"just at the limit, moved", 200, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Selection, pick count and messages are cleared for each case, so a pick in one cannot
        // hide a missing pick in the next.
        m_view->m_pSelected = nullptr;
        m_root.m_nPicks = 0;
        m_pMain->m_codes.clear();
        QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(300, 200));
        // The clock stands still by itself; this step between press and release is the whole time
        // the button is held.
        m_clock.m_nNow += c.nHeldMs;
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(300 + c.nMoved, 200));
        EXPECT_EQ(m_root.m_nPicks, c.bPicked ? 1 : 0);
        EXPECT_EQ(m_view->m_pSelected, c.bPicked ? m_pObject : nullptr);
        EXPECT_EQ(m_pMain->Count(109), c.bPicked ? 1 : 0);
        // The pick uses the point of the press: in the first case the release comes at 312, but
        // the view asks at 300.
        if (c.bPicked) { EXPECT_EQ(m_root.m_nX, 300); }
        // A press in the view makes it the active one and starts a drag,
        // which its release ends.
        EXPECT_EQ(m_view->m_bActive, 1);
        EXPECT_EQ(m_pMain->Count(105), 1);
        EXPECT_EQ(m_view->m_nDragMode, 0);
    }
}

TEST_F(MotionEditorView, APickOnATextLineSelectsItsFirstCharacterAndAChildKeepsItsSelectedParent)
{
    // A text line with two characters that have one part each, and beside it an ordinary group
    // with one member, where the rule for text lines must not apply.
    CVyr3DObject* pLine = Child(m_pLayer, u"Object_Plain_Group_GColor_MLine", 20);
    CVyr3DObject* pFirst = Child(pLine, u"Object_Plain_Group", 21);
    CVyr3DObject* pSecond = Child(pLine, u"Object_Plain_Group", 22);
    CVyr3DObject* pFirstPart = Child(pFirst, u"Object_Plain_Mesh", 23);
    CVyr3DObject* pSecondPart = Child(pSecond, u"Object_Plain_Mesh", 24);
    CVyr3DObject* pGroup = Child(m_pLayer, u"Object_Plain_Group", 30);
    CVyr3DObject* pMember = Child(pGroup, u"Object_Plain_Mesh", 31);
    struct {
        const char* what;
        CVyr3DObject* pBefore;
        CVyr3DObject* pHit;
        // A hit in a later character is carried over to the same level of the first one: the
        // second character gives the first, and its part gives the first one's part.
        CVyr3DObject* pAfter;
    } const cases[] = {
        {"a character", nullptr, pSecond, pFirst},
        {"a part of a character, one level further down", nullptr, pSecondPart, pFirstPart},
        {"a child of the selected group", pGroup, pMember, pGroup},
        {"a child of an unselected group", m_pObject, pMember, pMember},
        {"nothing", m_pObject, nullptr, m_pObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection before the click decides between the two cases that hit the same member:
        // with its group selected the group stays, otherwise the member itself is taken.
        m_view->m_pSelected = c.pBefore;
        m_root.m_pHit = c.pHit;
        // The clock does not move between press and release, so each click is a short one and
        // picks.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_EQ(m_view->m_pSelected, c.pAfter);
    }
}

TEST_F(MotionEditorView, OnlyTheFrontViewAppliesTheLayersCentresAndActivityShowsInTheRenderFlags)
{
    for (const VISUAL_EDIT_VIEW_TYPE& t : kVisualEditViewTypes) {
        SCOPED_TRACE(std::string(QString::fromUtf16(t.pszLabel).toStdString()));
        m_view->m_fAngle = t.fAngle;
        for (int i = 0; i < 3; ++i) m_view->m_fAxis[i] = t.fAxis[i];
        m_view->Redraw();
        // The front view is the one with angle 0. The others turn the scene and keep the centre,
        // so there the flag is 1.
        EXPECT_EQ(m_view->GetLastDrawContext().bKeepCentre, t.fAngle == 0.0f ? 0 : 1);
        EXPECT_EQ(m_view->GetLastDrawContext().nWidth, 960);
    }
    // Inactive, the first paint after activation, then active.
    m_view->Redraw();
    EXPECT_EQ(m_view->GetLastDrawContext().nPassFlags, 1u);
    m_view->m_bActive = 1;
    m_view->Redraw();
    // 13 is 1 + 4 + 8 and 5 is 1 + 4: the 4 stays as long as the view is active, while the 8 is
    // there only for the first paint after activation.
    EXPECT_EQ(m_view->GetLastDrawContext().nPassFlags, 13u);
    m_view->Redraw();
    EXPECT_EQ(m_view->GetLastDrawContext().nPassFlags, 5u);
    // The view's grey and the guides show in the picture.
    const QImage& picture = m_view->GetPicture();
    ASSERT_EQ(picture.size(), QSize(960, 540));
    EXPECT_NEAR(qRed(picture.pixel(5, 5)), 77, 1);
    // Equal red and blue, with the red near 77, tell the grey from a coloured background.
    EXPECT_EQ(qRed(picture.pixel(5, 5)), qBlue(picture.pixel(5, 5)));
}

TEST_F(MotionEditorView, AViewKindDragPansByTheOutputPixelsAndADoubleClickResetsThePan)
{
    m_view->m_nEditKind = CGlVisualEditStatic::kEditView;
    m_view->m_fZoom = 2.0f;
    QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(400, 300));
    // The mouse goes 96 to the right and 54 up. Up gives a positive pan, although widget
    // coordinates grow downwards.
    QTest::mouseMove(m_view, QPoint(496, 246));
    // 96 and 54 pixels of a 960 x 540 view are 192 and 108 output pixels,
    // halved by the zoom.
    const float u = GetMEditorViewScale();
    EXPECT_NEAR(m_view->m_fPanX, 96.0f * u, 1e-4f);
    EXPECT_NEAR(m_view->m_fPanY, 54.0f * u, 1e-4f);
    // Held long and released away from the start, so the release ends a drag and must not pick as
    // well.
    m_clock.m_nNow += 1000;
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(496, 246));
    EXPECT_EQ(m_root.m_nPicks, 0);
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(m_view->m_fPanX, 0.0f);
    EXPECT_EQ(m_view->m_fPanY, 0.0f);
}

TEST_F(MotionEditorView, AnXHandleDragUnderAnUnrotatedParentMovesXByTheWholeProjectedMovement)
{
    m_view->m_pSelected = m_pObject;
    m_view->m_nEditKind = CGlVisualEditStatic::kEditPosition;
    // The handle has to be hovered before the press; the press then takes the axes from the hover
    // flags.
    Hover(1);
    ASSERT_EQ(m_view->m_nHover, 1);
    QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(480, 270));
    EXPECT_EQ(m_pMain->Count(108), 1);
    // 100 px right and 50 px up on a 960 x 540 view: 200 and 100 output
    // pixels, both along x.
    QTest::mouseMove(m_view, QPoint(580, 220));
    // 200 + 100 = 300: the way to the right and the way up are added, and the whole sum goes to
    // the x axis while y stays 0.
    EXPECT_FLOAT_EQ(ValueAt(m_pObject->GetPostureMotion(), 0), 300.0f);
    EXPECT_FLOAT_EQ(ValueAt(m_pObject->GetPostureMotion(), 1), 0.0f);
    EXPECT_GE(m_pMain->Count(103), 1);
    EXPECT_GE(m_pMain->Count(100), 1);
    // The readout shows the difference on the hovered axis only.
    const std::u16string readout = m_view->ReadoutText().GetString();
    EXPECT_NE(readout.find(u"  x:300(300)\n"), std::u16string::npos);
    EXPECT_NE(readout.find(u"  y:0\n"), std::u16string::npos);
    // rfind with position 0 finds the heading only at the very beginning of the text.
    EXPECT_EQ(readout.rfind(u"位置\n", 0), 0u);
    m_clock.m_nNow += 1000;
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(580, 220));
    EXPECT_EQ(m_view->m_nDragMode, 0);
    EXPECT_EQ(m_view->m_nHover, 0);
    EXPECT_EQ(m_pMain->Count(105), 1);
}

TEST_F(MotionEditorView, ARightDragOnAHandleWritesKeysAtTheTimeWithTheValuesUnchanged)
{
    for (int i = 0; i < 3; ++i) {
        // -1 removes all the channel's keys, so the keys counted below were written by the drag.
        m_pObject->GetSizeMotion().GetChannel(i)->DeleteKey(-1);
        m_pObject->GetSizeMotion().GetChannel(i)->SetDefaultValue(1.0f);
    }
    m_view->m_pSelected = m_pObject;
    m_view->m_nEditKind = CGlVisualEditStatic::kEditSize;
    // 3 is 1 + 2, the x and y axes, so channels 0 and 1 get a key and channel 2 gets none.
    Hover(3);
    QTest::mousePress(m_view, Qt::RightButton, {}, QPoint(480, 270));
    // With the left button 100 pixels up would scale the size by 1.5. That the key still holds 1
    // shows that the right button only sets keys.
    QTest::mouseMove(m_view, QPoint(480, 170));
    CMotion& size = m_pObject->GetSizeMotion();
    EXPECT_EQ(size.GetChannel(0)->GetKeyCount(), 1);
    EXPECT_EQ(size.GetChannel(1)->GetKeyCount(), 1);
    EXPECT_EQ(size.GetChannel(2)->GetKeyCount(), 0);
    EXPECT_FLOAT_EQ(size.GetChannel(0)->GetKey(0, 0).value, 1.0f);
    EXPECT_EQ(size.GetChannel(0)->GetKey(0, 0).time, 0);
    EXPECT_FLOAT_EQ(size.GetChannel(0)->GetKey(0, 0).prevSpline[0], 0.2f);
}

TEST_F(MotionEditorView, ASizeDragScalesTheHoveredAxesByOneMinusTheMovementOver200)
{
    m_view->m_nEditKind = CGlVisualEditStatic::kEditSize;
    struct {
        int dy;
        float f;
    } const cases[] = {{-100, 1.5f}, {100, 0.5f}, {200, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        // A new object for each case, so that every drag starts from a size of 2 and not from the
        // result of the one before.
        CVyr3DObject* p = Child(m_pLayer, u"Object_Plain", 40);
        CMotion& size = p->GetSizeMotion();
        for (int i = 0; i < 3; ++i) {
            size.GetChannel(i)->DeleteKey(-1);
            size.GetChannel(i)->SetDefaultValue(2.0f);
        }
        m_view->m_pSelected = p;
        // 5 is 1 + 4, so x and z are scaled and y keeps its 2. From a height of 250 the longest
        // drag ends at 450, still inside the view.
        Hover(5, QPoint(480, 250));
        ASSERT_EQ(m_view->m_nHover, 5);
        QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(480, 250));
        QTest::mouseMove(m_view, QPoint(480, 250 + c.dy));
        EXPECT_FLOAT_EQ(ValueAt(size, 0), 2.0f * c.f);
        EXPECT_FLOAT_EQ(ValueAt(size, 1), 2.0f);
        EXPECT_FLOAT_EQ(ValueAt(size, 2), 2.0f * c.f);
        // The time passes and the button is released before the next object is selected, so its
        // drag does not run into this one.
        m_clock.m_nNow += 1000;
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(480, 250 + c.dy));
    }
}

TEST_F(MotionEditorView, ALockedObjectStopsAHandleDragWithTheBox)
{
    CCountingBox box;
    // The mark is set on the layer and not on the object: a lock further up the tree holds for the
    // objects below it.
    m_pLayer->SetMark(1);
    m_view->m_pSelected = m_pObject;
    Hover(1);
    QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(480, 270));
    ASSERT_EQ(box.m_texts.size(), 1u);
    EXPECT_EQ(box.m_texts[0], CString(u"このオブジェクトはロックされています。"));
    EXPECT_EQ(m_view->m_nDragMode, 0);
    EXPECT_EQ(m_view->m_nHover, 0);
    // The press is refused before it has any effect: the view does not even become the active one.
    EXPECT_EQ(m_view->m_bActive, 0);
    // The button was pressed and refused, so this move must not be taken for the rest of a drag;
    // no key may appear.
    QTest::mouseMove(m_view, QPoint(600, 270));
    EXPECT_EQ(m_pObject->GetPostureMotion().GetChannel(0)->GetKeyCount(), 0);
}

TEST_F(MotionEditorView, ReleaseGLFreesTheSeparateLayerBufferAndTheBackgroundTexture)
{
    m_view->Redraw();
    ASSERT_EQ(m_view->m_bPBufferMade, 1);
    // Kept in a local variable because ReleaseGL clears the member. Afterwards it is only handed
    // to the size query, which must refuse it.
    KwGLSurface* pBuffer = m_view->m_pPBuffer;
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_NE(m_view->m_hPBufferRC, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(KwGLGetSurfaceSize(pBuffer, &w, &h));
    // The buffer has the output's size, 1920 by 1080, and not that of the view, which is half as
    // large each way.
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    // TearDown calls this once more, so a second release has to do no harm.
    m_view->ReleaseGL();
    // A released surface is refused: the buffer is gone, not kept.
    EXPECT_FALSE(KwGLGetSurfaceSize(pBuffer, &w, &h));
    EXPECT_EQ(m_view->m_pPBuffer, nullptr);
    EXPECT_EQ(m_view->m_hPBufferRC, nullptr);
    EXPECT_EQ(m_view->m_nBGTexture, 0u);
}

// For tests that need files or a view of their own. Each makes its view at the size it wants and
// releases GL itself, while the view still exists.
class MotionEditorBackground : public CTempRootTest {
protected:
    void SetUp() override
    {
        EnsureApplication();
        if (!KwGLIsAvailable()) GTEST_SKIP() << "no GL";
        CTempRootTest::SetUp();
    }
};

TEST_F(MotionEditorBackground, AMissingPictureRecordsAReadErrorAndKeepsTheOldBackground)
{
    QWidget parent;
    parent.resize(320, 180);
    CGlVisualEditStatic view(&parent);
    view.setGeometry(0, 0, 320, 180);
    view.CreateGL();
    // This view has no pane around it, so it is pointed at its own texture for its background.
    view.m_pBGTexture = &view.m_nBGTexture;
    // 16 by 9 is the shape of the 320 by 180 view, so the picture can fill it up to the corner,
    // where the pixel is read.
    QImage red(16, 9, QImage::Format_RGB32);
    red.fill(qRgb(250, 0, 0));
    const std::string strPicture = m_strRoot + "/bg.png";
    ASSERT_TRUE(red.save(QString::fromStdString(strPicture), "PNG"));
    // Copies each char into one char16_t, which holds for a path of ASCII characters.
    const std::u16string uPicture(strPicture.begin(), strPicture.end());
    ASSERT_EQ(view.CreateBG(uPicture.c_str()), 1);
    const uint32_t nTexture = view.m_nBGTexture;
    ASSERT_NE(nTexture, 0u);
    view.Redraw();
    // The mask takes away the alpha byte, which is not part of the comparison.
    EXPECT_EQ(view.GetPicture().pixel(5, 5) & 0xFFFFFF, qRgb(250, 0, 0) & 0xFFFFFFu);

    CErrorRecoder& recorder = GetMEditorErrorRecoder();
    // The recorder is shared, so it is emptied first; the single record counted below then comes
    // from the failed call.
    recorder.ClearRecords();
    const std::string strMissing = m_strRoot + "/none.png";
    const std::u16string uMissing(strMissing.begin(), strMissing.end());
    EXPECT_EQ(view.CreateBG(uMissing.c_str()), 0);
    // The same texture name as before: the old background is given up only when a new picture
    // could be read.
    EXPECT_EQ(view.m_nBGTexture, nTexture);
    ASSERT_EQ(recorder.GetCount(), 1);
    char16_t szFunc[64] = {}, szPath[260] = {};
    recorder.GetFunc(0, szFunc, 64);
    recorder.GetPath(0, szPath, 260);
    EXPECT_EQ(std::u16string(szFunc), u"CGlVisualEditStatic::CreateBG");
    EXPECT_EQ(std::u16string(szPath), uMissing);
    view.Redraw();
    EXPECT_EQ(view.GetPicture().pixel(5, 5) & 0xFFFFFF, qRgb(250, 0, 0) & 0xFFFFFFu);
    view.ReleaseGL();
}

class MotionEditorPane : public CTempRootTest {
protected:
    void SetUp() override
    {
        EnsureApplication();
        if (!KwGLIsAvailable()) GTEST_SKIP() << "no GL";
        CTempRootTest::SetUp();
    }
};

TEST_F(MotionEditorPane, ZoomTextsReadTheirLeadingNumberWithinATenthAndTen)
{
    const struct {
        const char16_t* text;
        float zoom;
    } cases[] = {{u"300", 3.0f}, {u"2000", 10.0f}, {u"5", 0.1f}, {u"75%", 0.75f}, {u"", 0.1f}, {u"x", 0.1f}};
    // The number is a percentage: 300 gives 3. 2000 would give 20 and is cut to 10, 5 would give
    // 0.05 and is raised to 0.1. What follows the number is ignored, and a text with no number in
    // front ends at the lower limit.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(VisualEditZoomOfText(c.text), c.zoom);

    QWidget parent;
    CVisualEdit_Sub_Dlg pane(&parent);
    ASSERT_TRUE(pane.CreateDlg(&parent));
    QLineEdit* pEdit = pane.m_comboZoom.GetEditField();
    ASSERT_NE(pEdit, nullptr);
    pEdit->clear();
    // No Enter follows: the zoom has to follow the text of the field while it is typed.
    QTest::keyClicks(pEdit, "300");
    EXPECT_FLOAT_EQ(pane.m_view.m_fZoom, 3.0f);
}

TEST_F(MotionEditorPane, PanesLookFromTheirDefaultSidesAndAViewTypeResetsThePanButNotTheZoom)
{
    QWidget parent;
    // Declared after the parent and so destroyed before it. Otherwise the parent would try to
    // delete panes that are not on the heap.
    CVisualEdit_Sub_Dlg panes[4];
    for (int i = 0; i < 4; ++i) {
        panes[i].setParent(&parent);
        // The pane's number must be set before CreateDlg, which chooses the starting view and the
        // stored setting by it.
        panes[i].m_nPane = i;
        ASSERT_TRUE(panes[i].CreateDlg(&parent));
    }
    const struct {
        float angle;
        float axis[3];
    } expected[4] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {90, {0, 1, 0}}, {180, {0, 1, 0}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panes[i].m_view.m_fAngle, expected[i].angle);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(panes[i].m_view.m_fAxis[k], expected[i].axis[k]);
        EXPECT_FLOAT_EQ(panes[i].m_view.m_fZoom, 1.0f);
    }
    CGlVisualEditStatic& view = panes[2].m_view;
    // None of these is a starting value, so a reset of the pan and an untouched zoom can both be
    // seen.
    view.m_fPanX = 3.0f, view.m_fPanY = -2.0f, view.m_fZoom = 2.5f;
    panes[2].m_comboViewType.SetCurSel(7);
    // The test calls the handler itself after setting the selection.
    panes[2].OnViewTypeChanged();
    EXPECT_EQ(view.m_fAngle, -45.0f);
    EXPECT_EQ(view.m_fAxis[0], -1.0f);
    EXPECT_EQ(view.m_fPanX, 0.0f);
    EXPECT_EQ(view.m_fPanY, 0.0f);
    EXPECT_EQ(view.m_fZoom, 2.5f);

    // Closing stores the view type, which the next pane of that number
    // starts with; the zoom text is written but never read.
    for (CVisualEdit_Sub_Dlg& p : panes) p.OnDestroy();
    int nStored = -1;
    // The key ends in the pane's number, so each pane remembers a view type of its own.
    ASSERT_EQ(RegGetEditorInt(u"CVisualEdit_Sub_Dlg", u"VIEW_TYPE_2", &nStored), 1);
    EXPECT_EQ(nStored, 7);
    CVisualEdit_Sub_Dlg again(&parent);
    again.m_nPane = 2;
    ASSERT_TRUE(again.CreateDlg(&parent));
    // Without the stored type pane 2 would start at 90 degrees, as it did above.
    EXPECT_EQ(again.m_view.m_fAngle, -45.0f);
}

TEST_F(MotionEditorPane, HoverFlagsAndActivityAreSharedWithTheSiblingPanes)
{
    QWidget parent;
    CVisualEdit_Sub_Dlg panes[2];
    for (int i = 0; i < 2; ++i) {
        panes[i].setParent(&parent);
        panes[i].m_nPane = i;
        ASSERT_TRUE(panes[i].CreateDlg(&parent));
    }
    // The panes know each other only through these pointers, so they are linked in both
    // directions.
    panes[0].m_pSiblings[0] = &panes[1];
    panes[1].m_pSiblings[0] = &panes[0];
    // The second pane starts as the active one, so that the press in the first has something to
    // switch off.
    panes[1].m_view.m_bActive = 1;
    // The hover flags of one view arrive at its own pane, which hands them on, so the same handles
    // light up in the other views.
    SendMessage(panes[0].GetSafeHwnd(), WM_MEDITOR_MESSAGE, 1, 6);
    EXPECT_EQ(panes[1].m_view.m_nHover, 6);
    QTest::mousePress(&panes[0].m_view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&panes[0].m_view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(panes[0].m_view.m_bActive, 1);
    EXPECT_EQ(panes[1].m_view.m_bActive, 0);
}

TEST_F(MotionEditorPane, TheManipulatorHidesOnTheTimerAfterTheMouseLeftButStaysDuringADrag)
{
    QWidget parent;
    parent.resize(1200, 700);
    CVisualEdit_Sub_Dlg pane(&parent);
    ASSERT_TRUE(pane.CreateDlg(&parent));
    pane.move(0, 0);
    parent.show();
    CGlVisualEditStatic& view = pane.m_view;
    const QPoint inside = view.mapToGlobal(QPoint(view.width() / 2, view.height() / 2));
    // 30 pixels beyond the lower right corner, clearly outside the view.
    const QPoint outside = view.mapToGlobal(QPoint(view.width() + 30, view.height() + 30));
    struct {
        const char* what;
        QPoint cursor;
        int nDrag;
        int nOver;
    } const cases[] = {
        {"inside", inside, 0, 1},
        {"left the view", outside, 0, 0},
        {"outside while dragging", outside, 1, 1},
        {"outside after the drag", outside, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCursor::setPos(c.cursor);
        view.m_nDragMode = c.nDrag;
        // Called directly, so the test does not have to wait for the timer.
        pane.OnTimer(1);
        EXPECT_EQ(view.m_nMouseOver, c.nOver);
    }
}

// The view's own drawing and pick, through the scene library's layers,
// find a square in the middle of the front view.
TEST_F(MotionEditorBackground, AClickOnASquareInTheMiddlePicksItThroughTheLayers)
{
    CMainStandIn main;
    CGlVisualEditStatic view(&main);
    view.setGeometry(0, 0, 960, 540);
    view.CreateGL();
    // A real scene this time, with no prepared answers: drawing and picking both have to find the
    // square themselves.
    CVyr3DScene root(0, 0, nullptr);
    CVyr3DLayer* pLayer = root.GetLayer(0, 1, 1);
    auto* pSquare = new CRedSquareObject(70, 1.0f, 0.0f);
    pLayer->AttachChild(pSquare, 0);
    view.m_pRoot = &root;
    view.Redraw();
    const QImage& picture = view.GetPicture();
    ASSERT_EQ(picture.size(), QSize(960, 540));
    // Bounds instead of exact values, so small differences in rendering do not matter. It is the
    // pixel clicked below, which ties the picture to the pick.
    EXPECT_GT(qRed(picture.pixel(480, 275)), 200);
    EXPECT_LT(qGreen(picture.pixel(480, 275)), 50);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(480, 275));
    EXPECT_EQ(view.m_pSelected, pSquare);
    EXPECT_EQ(main.m_pLastSelection, pSquare);
    // A corner of the view holds nothing: the selection stays.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(view.m_pSelected, pSquare);

    // The active view lays the pose summary over its bottom-left corner.
    EXPECT_EQ(std::u16string(view.SummaryText().GetString()),
              u"位置 x:0,y:0,z:0\n回転 x:0,y:0,z:0\n縮尺 x:1.00,y:1.00,z:1.00\n");
    // Lays out the overlay before its rectangle is read below.
    view.ResizeOverlay();
    view.m_bActive = 1;
    view.Redraw();
    const QRect summary(view.m_rcSummary.left, view.m_rcSummary.top, view.m_rcSummary.Width(),
                        view.m_rcSummary.Height());
    ASSERT_FALSE(summary.isEmpty());
    // QRect's bottom is the last row inside, so 539 means that the summary touches the lower edge
    // of the 540 rows.
    EXPECT_EQ(summary.bottom(), 539);
    int nLit = 0;
    for (int y = summary.top(); y <= summary.bottom(); ++y)
        for (int x = summary.left(); x <= summary.right(); ++x) nLit += qGreen(view.GetPicture().pixel(x, y)) > 180;
    // Counts pixels with strong green. The grey background and the red square stay well below 180,
    // so what is counted is the summary's text; the number depends on the font, hence only a lower
    // bound.
    EXPECT_GT(nLit, 50);
    view.ReleaseGL();
}

} // namespace

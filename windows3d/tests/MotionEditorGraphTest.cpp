// The key-frame graph over real objects, motions and takes (offscreen): the
// mapping, the ruler's steps, the cursor and readouts, the order of the
// channels' key points, the strips beside a design tree (hidden rows,
// takes, jumps, the wide boxes of take 10 on), the spans' moves and
// stretches with their notices, and the tooltip's placement.

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/RectPlacement.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// The main dialog: answers 101 with the tree.
class CTreeOwner : public CWnd, public CWndMessengerIF {
public:
    // The graph isn't handed its tree in these tests. It has to ask whoever holds the main
    // dialog's role, so this window must exist before a render or a mouse call that needs strips.
    CTreeOwner() : CWndMessengerIF(kRoleMainDialog) {}
    COrgDesignTreeCtrl* pTree = nullptr;
    // Counts the requests for the tree, so a test can tell that a render fetched it afresh instead
    // of keeping an earlier pointer.
    int nAsked = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // lParam is the address of the asker's tree pointer, written in place; a request with a
        // null lParam is neither answered nor counted.
        if (message == WM_MEDITOR_MESSAGE && wParam == 101 && lParam) {
            ++nAsked;
            *reinterpret_cast<COrgDesignTreeCtrl**>(lParam) = pTree;
        }
        return 0;
    }
};

// The motion edit dialog: records the graph's notices.
class CNoticeHost : public CWnd, public CWndMessengerIF {
public:
    explicit CNoticeHost(QWidget* pParent) : CWnd(pParent), CWndMessengerIF(kRoleEditMotion) {}
    // Notice number and raw lParam in order of arrival. Tests compare the lParam with the address
    // of the graph or the object and don't follow it.
    std::vector<std::pair<int, LPARAM>> notices;

protected:
    // Nothing is passed on to CWnd, so the host has no effect on the graph beyond recording.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE) notices.emplace_back(static_cast<int>(wParam), lParam);
        return 0;
    }
};

// Times are in half frames, 60 to the second: t = 100 is shown as frame 50. The remaining fields
// stay zero.
LM3D_KEY_RECORD Key(int t, float v)
{
    LM3D_KEY_RECORD k{};
    k.time = t;
    k.value = v;
    return k;
}

// nOut = -1 leaves the take open-ended. With nType = 1 the take ends in a jump and nParam is the
// time it jumps to, in the same units as nIn and nOut.
LM3D_TAKE_RECORD Take(int nIn, int nOut, int nType = 0, int nParam = 0, int nCount = 0)
{
    LM3D_TAKE_RECORD r{};
    r.inTime = nIn;
    r.outTime = nOut;
    r.actionType = nType;
    r.actionParam = nParam;
    r.actionCount = nCount;
    return r;
}

// Stands in for the message box while it is in scope, so a message neither blocks the run nor goes
// unnoticed. It must be constructed before the call expected to show one; the destructor clears
// the host again.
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

// The graph sits in the notice host, which sits in the tree owner, and the tree sits in the owner
// too. Qt's parent links therefore free host, graph and tree along with m_pOwner, and the raw
// pointers here must not be deleted.
class MotionEditorGraph : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // Qt needs its application object before the first widget is constructed below.
        EnsureApplication();
        // The view mode is a global and outlives a test, so it is reset here and again in
        // TearDown; tests of the time mode set it to 1 themselves.
        g_graphViewMode = 0;
        m_scene.MakeNewScene();
        m_pBox = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
        ASSERT_NE(m_pBox, nullptr);
        m_pOwner = std::make_unique<CTreeOwner>();
        m_pOwner->resize(900, 400);
        m_pHost = new CNoticeHost(m_pOwner.get());
        m_pHost->setGeometry(0, 0, 800, 300);
        m_pGraph = new CKFEditStatic(m_pHost);
        m_pGraph->setGeometry(0, 0, kWidth, kHeight);
        m_pTree = new COrgDesignTreeCtrl(m_pOwner.get());
        m_pOwner->pTree = m_pTree;
    }
    void TearDown() override
    {
        g_graphViewMode = 0;
        // The windows go before the base class cleans up, and before m_scene, which as a member
        // lives until the fixture is destroyed. The graph's pointers to scene objects thus stay
        // valid as long as the graph does.
        m_pOwner.reset();
        CTempRootTest::TearDown();
    }
    // Renders straight into a memory bitmap, with no paint event involved. It also renews
    // m_drawnTexts, so Texts() and the HasText helpers describe the latest Paint() and need one
    // first.
    std::unique_ptr<CDC> Paint()
    {
        auto p = std::make_unique<CDC>(kWidth, kHeight);
        m_pGraph->Render(*p);
        return p;
    }
    std::vector<std::u16string> Texts() const
    {
        std::vector<std::u16string> out;
        for (const auto& t : m_pGraph->m_drawnTexts) out.push_back(t.text.str());
        return out;
    }
    bool HasText(const std::u16string& s) const
    {
        for (const auto& t : Texts())
            if (t == s) return true;
        return false;
    }
    // For texts whose tail depends on values a test doesn't fix, such as the readout.
    bool HasTextStarting(const std::u16string& s) const
    {
        for (const auto& t : Texts())
            if (t.rfind(s, 0) == 0) return true;
        return false;
    }
    HTREEITEM Row(const char16_t* pszCaption, CEditorObject* pNode, HTREEITEM hParent, int nKind = kCellSubHeading)
    {
        const HTREEITEM h = m_pTree->InsertRow(CString(pszCaption), nKind, FALSE, hParent);
        m_pTree->SetItemObject(h, pNode);
        // The parent is expanded after the child is in, so that the new row is open and gets a
        // strip of its own. TVI_ROOT is a marker and not an item, hence the exception.
        if (hParent != TVI_ROOT) m_pTree->ExpandItem(hParent);
        return h;
    }
    // The header row the first strip skips, then the object's row.
    HTREEITEM ObjectRow()
    {
        Row(u"オブジェクト名", nullptr, TVI_ROOT, kCellRoot);
        return Row(u"box", m_pBox, TVI_ROOT, kCellObject);
    }
    int RowHeight() const { return m_pTree->GetItemHeight(); }
    // The strips begin under the 24 pixel ruler band. Strip 0 belongs to the object's row, since
    // the header row has no strip; a row's n is therefore its place in the tree minus one.
    int StripTop(int n) const { return 24 + n * RowHeight(); }
    int StripMid(int n) const { return StripTop(n) + RowHeight() / 2; }

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 300;
    CLumora3DScene m_scene{1};
    CVyr3DObject* m_pBox = nullptr;
    std::unique_ptr<CTreeOwner> m_pOwner;
    CNoticeHost* m_pHost = nullptr;
    CKFEditStatic* m_pGraph = nullptr;
    COrgDesignTreeCtrl* m_pTree = nullptr;
};

// Time maps to x as 8 + zoom * (time + scroll), where 8 is the left margin. With zoom 1.5 and
// scroll -10, time 30 lands at 8 + 30 = 38.
TEST_F(MotionEditorGraph, MappingAndDefaults)
{
    CKFEditStatic& g = *m_pGraph;
    EXPECT_EQ(g.m_channelCount, 3);
    EXPECT_EQ(g.m_vZoom, 0.0f);
    EXPECT_EQ(g.m_timeGridStep, 60.0f);
    EXPECT_EQ(g.m_valueGridStep, 250.0f);
    g.m_hZoom = 1.5f;
    // Left of the margin is time 0.
    EXPECT_EQ(g.XToTime(0), 0);
    // The scroll now makes the margin time 10, so x = 0 gives 10 - 8 / 1.5 = 4.67, which goes down
    // to 4. Before the scroll the same x gave a negative time, which stops at 0.
    g.m_hScroll = -10.0f;
    EXPECT_EQ(g.TimeToX(30), static_cast<int>(8 + 1.5 * 20));
    // Odd times go down to whole frames.
    EXPECT_EQ(g.XToTime(0), 4);
    // Three units right of the margin is time 13, which falls to the even 12; five units is 15 and
    // falls to 14.
    EXPECT_EQ(g.XToTime(8 + 3 * 1.5), 12);
    EXPECT_EQ(g.XToTime(8 + 5 * 1.5), 14);
    // Zoom times scale is 1 here, so a value of 20.5 less the scroll of 10 is 10.5 above the
    // centre and lands 10 pixels up. The way back from that whole pixel yields 20, not 20.5.
    g.m_vZoom = 0.5f;
    g.m_vScale = 2.0f;
    g.m_vScroll = 10.0f;
    EXPECT_EQ(g.CentreY(), kHeight / 2);
    EXPECT_EQ(g.ValueToY(20.5), kHeight / 2 - 10);
    EXPECT_DOUBLE_EQ(g.YToValue(kHeight / 2 - 10), 20.0);
}

// The channel is taken out and put in front while the others close up. A swap would turn {0, 1, 2,
// 3} into {3, 1, 2, 0} for channel 3, where {3, 0, 1, 2} is wanted.
TEST_F(MotionEditorGraph, BringChannelToFrontKeepsTheOthersInOrder)
{
    struct Case {
        int channel, key;
        std::vector<int> order;
        int active, frontKey;
    };
    const Case cases[] = {
        {2, 5, {2, 0, 1, 3}, 2, 5},
        {3, -1, {3, 0, 1, 2}, 3, -1},
        {0, 4, {0, 1, 2, 3}, 0, 4},
        // Not among the entries: the order stays, the channel is active.
        {7, -1, {0, 1, 2, 3}, 7, -1},
        // Negative: nothing at all.
        {-1, 9, {0, 1, 2, 3}, 0, -1},
    };
    for (const Case& c : cases) {
        // A fresh graph per case, because the order left by one call is the starting point of the
        // next.
        CKFEditStatic g;
        g.BringChannelToFront(c.channel, c.key);
        std::vector<int> order;
        for (const auto& e : g.m_entries) order.push_back(e.channel);
        EXPECT_EQ(order, c.order) << c.channel;
        EXPECT_EQ(g.m_activeChannel, c.active) << c.channel;
        EXPECT_EQ(g.m_entries[0].currentKey, c.frontKey) << c.channel;
    }
}

TEST_F(MotionEditorGraph, RulerStepsAndLabels)
{
    struct Case {
        float hZoom;
        std::vector<std::u16string> labels;   // the first ones
        size_t labelCount;
        bool ticksBeyondZero;
    };
    // At zoom 1 the ten labels are times 0 to 540, at x = 8 to 548; the next, 600, would be at
    // 608, beyond the 600 pixel width.
    const Case cases[] = {
        // s = 1: labels every 60 (50 px), ticks every 10.
        {1.0f, {u"0F", u"30F", u"60F"}, 10, true},
        // s x 6000 = 30 < 50: only "0F"; ticks every 6000 (30 px).
        {0.005f, {u"0F"}, 1, true},
        // s x 6000 = 3 < 5: no steps at all, only time 0.
        {0.0005f, {u"0F"}, 1, false},
    };
    for (const Case& c : cases) {
        m_pGraph->m_hZoom = c.hZoom;
        const auto dc = Paint();
        std::vector<std::u16string> labels;
        // Ruler labels end in F, which sets them apart from other drawn texts.
        for (const auto& t : Texts())
            if (!t.empty() && t.back() == u'F') labels.push_back(t);
        ASSERT_EQ(labels.size(), c.labelCount) << c.hZoom;
        for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(labels[i], c.labels[i]) << c.hZoom;
        // The tick at 0 is white on the ruler band; further ticks only with a step.
        EXPECT_EQ(dc->GetPixel(8, 23), RGB(255, 255, 255)) << c.hZoom;
        bool bMore = false;
        // The scan starts at 30 to leave out the tick of time 0 at x = 8. At zoom 0.005 the tick
        // of time 6000 is at 8 + 30 = 38, still inside the scan.
        for (int x = 30; x < kWidth - 2; ++x)
            if (dc->GetPixel(x, 23) == RGB(255, 255, 255)) bMore = true;
        EXPECT_EQ(bMore, c.ticksBeyondZero) << c.hZoom;
    }
    // The label of t = 60 is centred on x(60).
    m_pGraph->m_hZoom = 1.0f;
    Paint();
    for (const auto& t : m_pGraph->m_drawnTexts) {
        if (t.text.str() != u"30F") continue;
        // x(60) is 8 + 60 = 68 and the label reads 30F, as two time units make a frame. One pixel
        // of slack covers a text of odd width.
        EXPECT_NEAR((t.rc.left + t.rc.right) / 2.0, 68, 1);
    }
}

TEST_F(MotionEditorGraph, CursorReadoutGridAndValueRulerNeedTheirInputs)
{
    // No object, vZoom 0: neither cursor nor readout, no value grid.
    auto dc = Paint();
    EXPECT_FALSE(HasTextStarting(u"F:"));
    EXPECT_FALSE(HasTextStarting(u"位置"));
    // Plain background at the centre row: with a zoom of 0 there is no zero line here.
    EXPECT_EQ(dc->GetPixel(20, kHeight / 2), RGB(75, 75, 75));
    for (const auto& t : Texts()) EXPECT_EQ(t.back(), u'F');

    m_pBox->GetPostureMotion().GetChannel(0)->InsertKey(Key(0, 12.7f), 0, 0);
    m_pBox->GetSizeMotion().GetChannel(0)->InsertKey(Key(10, 1.5f), 0, 0);
    // Time 60 is past both keys, so the readout shows the values they hold from there on.
    m_pBox->SetTime(60, 1);
    m_pGraph->m_editObject = m_pBox;
    m_pGraph->m_vZoom = 0.1f;
    m_pGraph->m_unitText = CString(u"px");
    dc = Paint();
    // 60 time units are 30 frames, or one second.
    EXPECT_TRUE(HasText(u"F:30 (1.00sec)"));
    // The position is cut to a whole number, 12.7 to 12, while the scale further down keeps two
    // decimals.
    EXPECT_TRUE(HasTextStarting(u"位置 x:12,y:"));
    const std::vector<std::u16string> texts = Texts();
    EXPECT_NE(texts.end(), std::find_if(texts.begin(), texts.end(), [](const std::u16string& t) {
                  return t.find(u"縮尺 x:1.50") != std::u16string::npos;
              }));
    // The cursor line at x(60), the readout's rectangle from x(60) + 1 on the bottom.
    EXPECT_EQ(dc->GetPixel(68, kHeight / 2 + 40), RGB(255, 0, 0));
    EXPECT_EQ(m_pGraph->m_readoutRect.left, 69);
    EXPECT_EQ(m_pGraph->m_readoutRect.bottom, kHeight);
    // The zero line (2 px) at the centre and the ruler's labels with the unit.
    EXPECT_EQ(dc->GetPixel(20, kHeight / 2), RGB(128, 128, 128));
    EXPECT_TRUE(HasText(u"0px"));
    // One grid step below zero, from the default step of 250 checked in MappingAndDefaults.
    EXPECT_TRUE(HasText(u"-250px"));
}

// Three channels have a key at the same time and value, so their points cover each other and the
// colour left on top tells which entry was drawn last.
TEST_F(MotionEditorGraph, EntryZeroIsDrawnOverTheOthers)
{
    CMotion& m = m_pBox->GetPostureMotion();
    for (int c = 0; c < 3; ++c) m.GetChannel(c)->InsertKey(Key(100, 0.0f), 0, 0);
    m_pGraph->m_motion = &m;
    m_pGraph->m_vZoom = 0.1f;
    // Keys are assigned while slot c still holds channel c; after a reorder the index would no
    // longer match the channel.
    for (int c = 0; c < 3; ++c) {
        m_pGraph->m_entries[c].keys = m.GetChannel(c);
        m_pGraph->m_entries[c].currentKey = -1;
    }
    const int x = m_pGraph->TimeToX(100), y = kHeight / 2;
    struct Case {
        int channel;
        COLORREF colour;
    };
    // The calls build on each other: the front goes 0, 2, 1 and the order ends as 1, 2, 0. Channel
    // 1 staying in front is why the checks below expect green and its complement, magenta.
    for (const Case& c : {Case{0, RGB(255, 0, 0)}, Case{2, RGB(0, 0, 255)}, Case{1, RGB(0, 255, 0)}}) {
        m_pGraph->BringChannelToFront(c.channel, -1);
        const auto dc = Paint();
        EXPECT_EQ(dc->GetPixel(x, y + 2), c.colour) << c.channel;
    }
    // The current key of entry 0 is a selected point: the complement ring around the colour.
    m_pGraph->m_entries[0].currentKey = 0;
    const auto dc = Paint();
    EXPECT_EQ(dc->GetPixel(x, y), RGB(0, 255, 0));
    EXPECT_EQ(dc->GetPixel(x + 3, y), RGB(255, 0, 255));
    EXPECT_TRUE(HasText(u"F:50\nV:0"));
}

TEST_F(MotionEditorGraph, HiddenRowsKeepTheirStripsEmpty)
{
    CMotion& posture = m_pBox->GetPostureMotion();
    CMotion& size = m_pBox->GetSizeMotion();
    posture.GetChannel(0)->InsertKey(Key(100, 1.0f), 0, 0);
    size.GetChannel(0)->InsertKey(Key(200, 1.0f), 0, 0);
    const HTREEITEM hBox = ObjectRow();
    const HTREEITEM hPosture = Row(u"posture", &posture, hBox);
    const HTREEITEM hX = Row(u"x", posture.GetChannel(0), hPosture);
    Row(u"size", &size, hBox);
    (void)hX;
    // The colour of a key's mark in a strip, looked for at the key's time and halfway down the
    // strip.
    const COLORREF kMark = RGB(48, 48, 32);
    auto dc = Paint();
    // Strips: 0 box, 1 posture, 2 x, 3 size.
    EXPECT_EQ(dc->GetPixel(m_pGraph->TimeToX(100), StripMid(1)), kMark);
    EXPECT_EQ(dc->GetPixel(m_pGraph->TimeToX(200), StripMid(3)), kMark);
    // "S" off on the posture row: its strip is empty, the size strip stays in place.
    m_pTree->GetRow(hPosture)->m_nShown = 0;
    dc = Paint();
    EXPECT_NE(dc->GetPixel(m_pGraph->TimeToX(100), StripMid(1)), kMark);
    EXPECT_EQ(dc->GetPixel(m_pGraph->TimeToX(200), StripMid(3)), kMark);
    // Off on the object row: every row under it is empty too.
    m_pTree->GetRow(hPosture)->m_nShown = 1;
    m_pTree->GetRow(hBox)->m_nShown = 0;
    dc = Paint();
    EXPECT_NE(dc->GetPixel(m_pGraph->TimeToX(100), StripMid(1)), kMark);
    EXPECT_NE(dc->GetPixel(m_pGraph->TimeToX(200), StripMid(3)), kMark);
    // At least one request for each of the three paints.
    EXPECT_GE(m_pOwner->nAsked, 3);
}

// A jump target outside its take is drawn at the nearer end: 40 is before the start and shows at
// 100, while 300 is past the end and shows at 200.
TEST_F(MotionEditorGraph, SingleTakesRunToTheirEndsAndJumpWithinThem)
{
    CFrameGroupArray& takes = m_pBox->GetTakeList();
    takes.AddTake(Take(20, -1), 0);                     // open-ended
    takes.AddTake(Take(100, 200, 1, 40), 0);            // jump before InTime
    takes.AddTake(Take(100, 200, 1, 300), 0);           // jump after OutTime
    const HTREEITEM hBox = ObjectRow();
    const HTREEITEM hList = Row(u"takes", &takes, hBox);
    // The three rows carry the same array and caption, so their order under the list's row is what
    // ties a row to its take.
    for (int i = 0; i < 3; ++i) Row(u"take", &takes, hList);
    const auto dc = Paint();
    const int h = RowHeight();
    // Strips: 0 box, 1 all takes, 2..4 the single takes.
    const int yBar = StripTop(2) + h / 3 + 1;
    // The open-ended take's bar is still there three pixels from the right edge.
    EXPECT_EQ(dc->GetPixel(kWidth - 3, yBar), RGB(32, 208, 208));
    const int yJump = StripTop(3) + h / 3 + 1;
    EXPECT_EQ(dc->GetPixel(m_pGraph->TimeToX(100), yJump), RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(m_pGraph->TimeToX(150), yJump), RGB(142, 137, 11));
    const int yJump2 = StripTop(4) + h / 3 + 1;
    EXPECT_EQ(dc->GetPixel(m_pGraph->TimeToX(200), yJump2), RGB(0, 0, 0));
}

TEST_F(MotionEditorGraph, TakeTenHasABoxTwiceAsWide)
{
    CFrameGroupArray& takes = m_pBox->GetTakeList();
    for (int i = 0; i < 10; ++i) takes.AddTake(Take(i * 50, i * 50 + 40), 0);
    const HTREEITEM hBox = ObjectRow();
    Row(u"takes", &takes, hBox);
    const auto dc = Paint();
    const int h = RowHeight();
    const int yTop = StripTop(1) - h / 4 + h / 2;
    // The dark top row of each box.
    const COLORREF kDark = RGB(48, 48, 48);
    // Counts dark pixels within 20 of a take's end. The ends are 50 pixels apart, so the 41 pixel
    // window leaves the centre of the next box well outside.
    const auto width = [&](int xOut) {
        int n = 0;
        for (int x = xOut - 20; x <= xOut + 20; ++x)
            if (dc->GetPixel(x, yTop) == kDark) ++n;
        return n;
    };
    const int w9 = width(m_pGraph->TimeToX(8 * 50 + 40));
    const int w10 = width(m_pGraph->TimeToX(9 * 50 + 40));
    // Without this check, two boxes that weren't drawn would pass the next line as 0 == 2 * 0.
    EXPECT_GT(w9, 0) << "row height " << h;
    EXPECT_EQ(w10, 2 * w9) << "row height " << h;
    EXPECT_TRUE(HasText(u"10"));
    EXPECT_TRUE(HasText(u"9"));
}

TEST_F(MotionEditorGraph, SpansStretchMoveAndTellTheHost)
{
    CKeyFrameArray* pKeys = m_pBox->GetPostureMotion().GetChannel(0);
    pKeys->InsertKey(Key(100, 0.0f), 0, 0);
    pKeys->InsertKey(Key(300, 1.0f), 0, 0);
    const HTREEITEM hBox = ObjectRow();
    const HTREEITEM hPosture = Row(u"posture", &m_pBox->GetPostureMotion(), hBox);
    Row(u"x", pKeys, hPosture);
    g_graphViewMode = 1;
    const int y = StripMid(2);
    CKFEditStatic& g = *m_pGraph;
    // Stretch by the end handle far to the left: the scale stops at 0.02.
    g.TimePress(CPoint(g.TimeToX(300) + 1, y));
    ASSERT_EQ(g.m_spanDrag, pKeys);
    EXPECT_EQ(g.m_spanPart, 1);
    // This asks for a length of at most 1 out of 200, a scale of 0.005 or less, which is under the
    // floor of 0.02.
    g.TimeMove(CPoint(g.TimeToX(101), y));
    EXPECT_FLOAT_EQ(pKeys->GetExtendTime(), 0.02f);
    g.TimeRelease(CPoint(0, y));
    ASSERT_GE(m_pHost->notices.size(), 4u);
    // The first two notices and the last two are checked by place; how many come in between is
    // left open. Notice 7 carries the graph, and notice 2, which ends the drag, carries the
    // object.
    const size_t n = m_pHost->notices.size();
    EXPECT_EQ(m_pHost->notices[0].first, 3);
    EXPECT_EQ(m_pHost->notices[1].first, 5);
    EXPECT_EQ(m_pHost->notices[n - 2], std::make_pair(7, reinterpret_cast<LPARAM>(&g)));
    EXPECT_EQ(m_pHost->notices[n - 1], std::make_pair(2, reinterpret_cast<LPARAM>(m_pBox)));
    EXPECT_EQ(g.m_spanDrag, nullptr);

    // Moving by the start handle: right moves the offset; far left would
    // start before 0 and leaves it.
    pKeys->SetExtendTime(1.0f);
    // With no drag in progress this just puts the pointer at the left edge, off the span, before
    // the next press.
    g.TimeMove(CPoint(0, y));
    g.TimePress(CPoint(g.TimeToX(100), y));
    ASSERT_EQ(g.m_spanPart, -1);
    // The pointer goes 40 units right of the press, so the offset goes from 0 to 40 and the first
    // key's time of 100 becomes a start of 140.
    g.TimeMove(CPoint(g.TimeToX(140), y));
    EXPECT_EQ(pKeys->GetWaitFirst(), 40);
    EXPECT_EQ(pKeys->GetStartTime(1), 140);
    // An offset at the press so far back that the start would fall before
    // 0: the offset stays.
    g.m_spanOffset = -200;
    g.TimeMove(CPoint(g.TimeToX(100), y));
    EXPECT_EQ(pKeys->GetWaitFirst(), 40);
    g.TimeRelease(CPoint(0, y));
    // The tooltip of the hovered span.
    g.TimeMove(CPoint(g.TimeToX(200), y));
    EXPECT_EQ(g.m_hoverSpan, pKeys);
    Paint();
    // The span is 140 to 340 with the offset of 40: frames 70 and 170, and at 60 units a second
    // 2.33 and 5.67 seconds, 3.33 long.
    EXPECT_TRUE(HasText(u"始点:70F(2.33sec)\n終点:170F(5.67sec)\n持続時間:100F(3.33sec)"));
}

// The box is first pulled inside the bounds, then slides sideways past obstacles; its height on
// the screen changes by the pull alone. Rightwards is tried first: a box at 100 passes a handle
// ending at 110, while one at the right edge backs up to 530, the obstacle's left side.
TEST_F(MotionEditorGraph, TooltipBoxesAvoidTheReadoutAndTheHandles)
{
    const RECT bounds{0, 24, 600, 300};
    struct Case {
        const char* name;
        RECT box;
        RECT obstacles[3];
        bool free;
        RECT placed;
    };
    // Unused obstacle slots are zero rectangles. In the last case no place is free, so the result
    // is false and the box is left at the right edge, 540 to 600.
    const Case cases[] = {
        {"free already", {100, 50, 160, 90}, {{0, 0, 0, 0}, {300, 200, 400, 300}, {10, 50, 30, 70}}, true,
         {100, 50, 160, 90}},
        {"past a handle to the right", {100, 50, 160, 90}, {{90, 40, 110, 60}, {0, 0, 0, 0}, {0, 0, 0, 0}}, true,
         {110, 50, 170, 90}},
        {"left of obstacles at the right edge", {540, 50, 600, 90},
         {{530, 40, 600, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}}, true, {470, 50, 530, 90}},
        {"pulled inside first", {-20, 10, 40, 50}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, true,
         {0, 24, 60, 64}},
        {"a band over the whole width", {100, 50, 160, 90}, {{-10, 40, 610, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         false, {540, 50, 600, 90}},
    };
    for (const Case& c : cases) {
        // The function moves the box in place and the cases are const, hence a copy.
        RECT box = c.box;
        EXPECT_EQ(PlaceRectAvoidingHorizontally(&box, c.obstacles, bounds), c.free) << c.name;
        EXPECT_EQ(box.left, c.placed.left) << c.name;
        EXPECT_EQ(box.top, c.placed.top) << c.name;
        EXPECT_EQ(box.right, c.placed.right) << c.name;
        EXPECT_EQ(box.bottom, c.placed.bottom) << c.name;
    }
}

TEST_F(MotionEditorGraph, ALockedObjectsSpansDoNotMove)
{
    CKeyFrameArray* pKeys = m_pBox->GetPostureMotion().GetChannel(0);
    pKeys->InsertKey(Key(100, 0.0f), 0, 0);
    pKeys->InsertKey(Key(300, 1.0f), 0, 0);
    const HTREEITEM hBox = ObjectRow();
    const HTREEITEM hPosture = Row(u"posture", &m_pBox->GetPostureMotion(), hBox);
    Row(u"x", pKeys, hPosture);
    g_graphViewMode = 1;
    // Mark 1 locks the object.
    m_pBox->SetMark(1);
    CCountingBox box;
    m_pGraph->TimePress(CPoint(m_pGraph->TimeToX(300), StripMid(2)));
    // One message for the press, and the press starts no drag, so the move below finds nothing to
    // stretch.
    EXPECT_EQ(box.texts, std::vector<std::u16string>{u"このオブジェクトはロックされています。"});
    EXPECT_EQ(m_pGraph->m_spanDrag, nullptr);
    m_pGraph->TimeMove(CPoint(m_pGraph->TimeToX(150), StripMid(2)));
    EXPECT_FLOAT_EQ(pKeys->GetExtendTime(), 1.0f);
    EXPECT_TRUE(m_pHost->notices.empty());
}

TEST_F(MotionEditorGraph, TheSpanTooltipKeepsOffTheReadoutAndTheHandles)
{
    CKeyFrameArray* pKeys = m_pBox->GetPostureMotion().GetChannel(0);
    pKeys->InsertKey(Key(100, 0.0f), 0, 0);
    pKeys->InsertKey(Key(300, 1.0f), 0, 0);
    const HTREEITEM hBox = ObjectRow();
    const HTREEITEM hPosture = Row(u"posture", &m_pBox->GetPostureMotion(), hBox);
    Row(u"x", pKeys, hPosture);
    g_graphViewMode = 1;
    m_pGraph->m_editObject = m_pBox;
    struct Case {
        int height, time;
    };
    // Room below the strip; the readout just under the tooltip's place.
    for (const Case c : {Case{300, 0}, Case{130, 330}, Case{130, 300}}) {
        m_pGraph->setGeometry(0, 0, kWidth, c.height);
        m_pBox->SetTime(static_cast<float>(c.time), 1);
        // The hover is set after the new size and time, so the render below works with the state
        // of this case.
        m_pGraph->TimeMove(CPoint(m_pGraph->TimeToX(200), StripMid(2)));
        ASSERT_EQ(m_pGraph->m_hoverSpan, pKeys);
        CDC dc(kWidth, c.height);
        m_pGraph->Render(dc);
        // Points into m_drawnTexts, so it holds until the graph is rendered again.
        const RECT* pTip = nullptr;
        for (const auto& t : m_pGraph->m_drawnTexts)
            if (t.text.str().rfind(u"始点:", 0) == 0) pTip = &t.rc;
        ASSERT_NE(pTip, nullptr) << c.height << " " << c.time;
        const int top = StripTop(2);
        const int xa = m_pGraph->TimeToX(100), xb = m_pGraph->TimeToX(300);
        // The handles are 20 pixel squares at the top of the strip, going right from the start and
        // from the end of the span. The readout's rectangle is the one the render above has just
        // set.
        const RECT obstacles[3] = {{xb, top, xb + 20, top + 20}, m_pGraph->m_readoutRect, {xa, top, xa + 20, top + 20}};
        for (const RECT& o : obstacles) EXPECT_FALSE(RectsOverlapByCorner(*pTip, o, false)) << c.height << " " << c.time;
        EXPECT_GE(pTip->top, 24);
        EXPECT_LE(pTip->bottom, c.height);
    }
}

} // namespace

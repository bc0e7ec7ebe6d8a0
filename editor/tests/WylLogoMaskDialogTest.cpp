// The logo edge mask dialog over a real logo object with an edge: the
// coordinates between the logo and the dialog, zooming, drawing rectangles
// and polygons, dragging vertices, the trash, and Cancel giving back the
// areas the logo had. Mouse events go to computed points of the dialog.

#include "editor/tools/WylLogoMaskDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "editor/controls/CptDrawScrollBar.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/objects/DrawInfo.h"
#include "engine/tests/MediaTestFiles.h"

namespace {

// A 200 x 60 picture with a coloured edge, and one dialog working on it. The edge lies outside the
// picture, so logo coordinates may be negative: y = -3 is a point above the picture's first row.
class LogoMaskDialog : public CMediaFilesTest {
protected:
    void SetUp() override
    {
        CMediaFilesTest::SetUp();
        EnsureKitApplication();
        WriteImage(u"C:\\logo\\mask.png", 200, 60, 0xFF0000FF);
        m_logo.SetLogoPath(u"C:\\logo\\mask.png");
        m_logo.SetIsMono(false);
        m_logo.SetLogoW(200), m_logo.SetLogoH(60);
        m_logo.ChangeLogoEdge(4, CDrawInfo::GetMonoBrush(0xFFFF0000));
        ASSERT_EQ(m_logo.Create(), 1);
    }
    void TearDown() override
    {
        // The dialog holds a plain pointer to m_logo, so it goes first, before the base class
        // clears up.
        m_pDlg.reset();
        CMediaFilesTest::TearDown();
    }
    CWylLogoMaskDialog& Open()
    {
        m_pDlg = std::make_unique<CWylLogoMaskDialog>();
        m_pDlg->m_pLogo = &m_logo;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(m_pDlg->CreateDlg(nullptr));
        m_pDlg->show();
        return *m_pDlg;
    }
    // The dialog's point of a logo point.
    QPoint At(double x, double y) const
    {
        // Worked out anew for each call, since zoom and placement shift the result.
        const CPoint p = m_pDlg->LogoToScreen({x, y});
        return QPoint(p.x, p.y);
    }
    void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(m_pDlg.get(), button, {}, p); }
    void Release(QPoint p) { QTest::mouseRelease(m_pDlg.get(), Qt::LeftButton, {}, p); }
    void Move(QPoint p)
    {
        // Built by hand so that the event names the left button as held but not as its cause, as a
        // real move during a drag does.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(m_pDlg->mapToGlobal(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pDlg.get(), &move);
    }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move(to);
        Release(to);
    }
    // The command numbers of the mode buttons follow the mode values without gaps, so both must
    // keep the same order.
    void Mode(int nMode) { m_pDlg->OnCommand(9561 + static_cast<UINT>(nMode)); }
    // This is the logo's own list, not a copy: assigning to it changes the logo, and a test that
    // needs the earlier state must copy it.
    std::vector<LOGO_MASK_AREA>& Areas() { return m_logo.GetLogoMask(); }
    static std::vector<tagDBLPOINT> Points(const LOGO_MASK_AREA& a)
    {
        // The count is clamped so that a wrong nCount shows up as a failed comparison and not as a
        // bad range.
        return std::vector<tagDBLPOINT>(a.pt, a.pt + std::clamp(a.nCount, 0, 100));
    }
    // Takes picture coordinates and adds the edge offset, as the frame buffer begins with the
    // edge. For y = -2 the row is oy - 2, so the edge must be at least that thick there.
    DWORD LogoPixel(LONG x, LONG y)
    {
        int ox = 0, oy = 0;
        m_logo.CalcLogoEdgeOffset(ox, oy);
        CKWFrameBuffer* pFb = m_logo.GetFrameBuffer();
        return pFb->GetBufferDWord()[static_cast<size_t>(oy + y) * pFb->GetWidth() + static_cast<size_t>(ox + x)];
    }

    CCptDrawLogo m_logo;
    std::unique_ptr<CWylLogoMaskDialog> m_pDlg;
};

// The order of the points counts too. The small tolerance absorbs rounding in the conversion from
// screen to logo.
bool SamePoints(const std::vector<tagDBLPOINT>& a, const std::vector<tagDBLPOINT>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x - b[i].x) > 1e-9 || std::abs(a[i].y - b[i].y) > 1e-9) return false;
    return true;
}

} // namespace

TEST_F(LogoMaskDialog, LogoPointsGoToTheCanvasAndBack)
{
    CWylLogoMaskDialog& d = Open();
    int ox = 0, oy = 0;
    m_logo.CalcLogoEdgeOffset(ox, oy);
    // Ten steps of 10 lead from the opening zoom of 100 to 200.
    for (int z = 100; z < 200; z += 10) d.OnCommand(9553);
    ASSERT_EQ(d.m_nZoom, 200);
    const CPoint p = d.LogoToScreen({10, 20});
    const CPoint dxy = d.Placement();
    const CRect canvas = d.GetCanvasRect();
    // The edge offset is scaled together with the picture, while the placement is already in
    // canvas pixels and is added unscaled.
    EXPECT_EQ(p.x - canvas.left, (ox + 10) * 2 + dxy.x);
    EXPECT_EQ(p.y - canvas.top, (oy + 20) * 2 + dxy.y);

    // Back from the dialog exactly at 100 %, within a third of a pixel at 300 %.
    const struct { int nZoom; double dTolerance; } zooms[] = {{100, 1e-9}, {300, 1.0 / 3 + 1e-9}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.nZoom);
        while (d.m_nZoom > z.nZoom) d.OnCommand(9554);
        while (d.m_nZoom < z.nZoom) d.OnCommand(9553);
        for (const tagDBLPOINT pt : {tagDBLPOINT {10, 20}, tagDBLPOINT {33.3, 7.7}, tagDBLPOINT {199, 59}}) {
            const tagDBLPOINT back = d.ScreenToLogo(d.LogoToScreen(pt));
            // Dialog points are whole pixels, so 33.3 at 100 % can return up to half a pixel off.
            // At 300 % it lies at 99.9, and losing less than one screen pixel costs less than a
            // third of a logo pixel.
            EXPECT_NEAR(back.x, pt.x, z.nZoom == 100 ? 0.5 : z.dTolerance);
            EXPECT_NEAR(back.y, pt.y, z.nZoom == 100 ? 0.5 : z.dTolerance);
        }
        const tagDBLPOINT whole = d.ScreenToLogo(d.LogoToScreen({10, 20}));
        if (z.nZoom == 100) { EXPECT_TRUE(whole.x == 10 && whole.y == 20); }
    }
}

TEST_F(LogoMaskDialog, ZoomStopsAtItsEndsAndTheBarsFollowTheScaledPicture)
{
    CWylLogoMaskDialog& d = Open();
    const LONG w = m_logo.GetFrameBuffer()->GetWidth();
    // More steps than needed: 100 steps of 10 would lead to 1100, so the limit is what stops at
    // 800.
    for (int i = 0; i < 100; ++i) d.OnCommand(9553);
    EXPECT_EQ(d.m_nZoom, 800);
    EXPECT_EQ(d.m_fbScaled.GetWidth(), w * 8);
    SCROLLINFO si {};
    auto* pBar = dynamic_cast<CCptDrawScrollBar*>(d.GetDlgItem(9551));
    ASSERT_NE(pBar, nullptr);
    pBar->GetScrollInfo(&si);
    // nMax is the last pixel and not the width, hence the minus one; the page is the visible part.
    EXPECT_EQ(si.nMax, w * 8 - 1);
    EXPECT_EQ(si.nPage, static_cast<UINT>(d.GetCanvasRect().Width()));
    for (int i = 0; i < 100; ++i) d.OnCommand(9554);
    EXPECT_EQ(d.m_nZoom, 10);
    // A background button colours the canvas around the logo.
    d.OnCommand(9559);
    EXPECT_EQ(d.m_dwBack, 0xFF0000FFu);
    EXPECT_EQ(d.m_fbCanvas.GetBufferDWord()[0], 0xFF0000FFu);
}

TEST_F(LogoMaskDialog, RectanglesAndPolygonsAreDrawnIntoTheLogo)
{
    CWylLogoMaskDialog& d = Open();
    // Makes sure that the edge is there beforehand, so that the zero alpha found later is the
    // polygon's work.
    ASSERT_GT(LogoPixel(100, -2) >> 24, 0u);    // the edge above the picture
    Mode(CWylLogoMaskDialog::ModeRect);
    // Dragged from the bottom right to the top left: stored normalised.
    Drag(At(60, 30), At(20, 10));
    ASSERT_EQ(Areas().size(), 1u);
    EXPECT_EQ(Areas()[0].nKind, 1);
    // Whatever the drag direction, the corners are stored as top left, bottom left, bottom right,
    // top right.
    EXPECT_TRUE(SamePoints(Points(Areas()[0]), {{20, 10}, {20, 30}, {60, 30}, {60, 10}}));
    // A press and a release at one point: a rectangle of no size.
    Drag(At(5, 5), At(5, 5));
    ASSERT_EQ(Areas().size(), 2u);
    EXPECT_TRUE(SamePoints(Points(Areas()[1]), {{5, 5}, {5, 5}, {5, 5}, {5, 5}}));

    Mode(CWylLogoMaskDialog::ModePolygon);
    // Two placed points and the right button: nothing.
    Press(At(80, -3)), Release(At(80, -3));
    Press(At(120, -3)), Release(At(120, -3));
    Press(At(100, 20), Qt::RightButton);
    EXPECT_EQ(Areas().size(), 2u);
    // The refused polygon is also given up, so the next press starts a new one.
    EXPECT_FALSE(d.m_bDragging);
    // Three placed points: a triangle, and the edge goes inside it.
    for (const QPoint p : {At(80, -4), At(120, -4), At(100, 20)}) Press(p), Release(p);
    Press(At(100, 20), Qt::RightButton);
    ASSERT_EQ(Areas().size(), 3u);
    EXPECT_EQ(Areas()[2].nKind, 2);
    EXPECT_TRUE(SamePoints(Points(Areas()[2]), {{80, -4}, {120, -4}, {100, 20}}));
    // At y = -2 the triangle reaches from about x = 82 to 118. So 100 is inside and loses its
    // edge, while 150 is outside and keeps it.
    EXPECT_EQ(LogoPixel(100, -2) >> 24, 0u);
    EXPECT_GT(LogoPixel(150, -2) >> 24, 0u);
}

TEST_F(LogoMaskDialog, APolygonHoldsAHundredPointsAtMost)
{
    Open();
    Mode(CWylLogoMaskDialog::ModePolygon);
    for (int i = 0; i < 120; ++i) {
        const QPoint p = At(i % 100, (i / 100) * 10);
        Press(p), Release(p);
    }
    // Twenty presses more than the limit leave the count at 100. The right button then stores 99
    // points, one fewer than the shape held while it was being drawn.
    ASSERT_EQ(m_pDlg->m_shape.nCount, 100);
    Press(At(10, 40), Qt::RightButton);
    ASSERT_EQ(Areas().size(), 1u);
    EXPECT_EQ(Areas()[0].nCount, 99);
}

TEST_F(LogoMaskDialog, VerticesDragAndTheTrashTakesAWholeArea)
{
    LOGO_MASK_AREA rect = CWylLogoMaskDialog::MakeRectArea(CPoint(20, 10), CPoint(60, 30));
    LOGO_MASK_AREA tri {};
    tri.nKind = 2, tri.nCount = 3;
    tri.pt[0] = {100, 10}, tri.pt[1] = {150, 10}, tri.pt[2] = {125, 40};
    // Put into the logo before the dialog opens, so these are areas it finds and not ones drawn in
    // it.
    Areas() = {rect, tri};
    CWylLogoMaskDialog& d = Open();

    // The rectangle's top-left corner dragged past the bottom right.
    Drag(At(20, 10), At(70, 40));
    // The opposite corner (60, 30) stays fixed and the dragged one lands at (70, 40). The
    // rectangle has turned over, so its corners are put in order again.
    EXPECT_TRUE(SamePoints(Points(Areas()[0]), {{60, 30}, {60, 40}, {70, 40}, {70, 30}}));
    // A polygon vertex moves alone.
    Drag(At(125, 40), At(125, 50));
    EXPECT_TRUE(SamePoints(Points(Areas()[1]), {{100, 10}, {150, 10}, {125, 50}}));

    Mode(CWylLogoMaskDialog::ModeTrash);
    Press(At(125, 20)), Release(At(125, 20));    // inside, away from the vertices
    EXPECT_EQ(Areas().size(), 2u);
    // A press on one vertex removes the whole triangle, not just that point.
    Press(At(150, 10)), Release(At(150, 10));
    ASSERT_EQ(Areas().size(), 1u);
    EXPECT_EQ(Areas()[0].nKind, 1);
    EXPECT_FALSE(d.m_bDragging);
}

TEST_F(LogoMaskDialog, CancelGivesBackTheAreasTheLogoHad)
{
    LOGO_MASK_AREA rect = CWylLogoMaskDialog::MakeRectArea(CPoint(20, 10), CPoint(60, 30));
    Areas() = {rect};
    // Drawn once with the area in place, so the pixels kept below already show its effect.
    ASSERT_EQ(m_logo.Create(), 1);
    const std::vector<LOGO_MASK_AREA> before = Areas();
    const CKWFrameBuffer* pFb = m_logo.GetFrameBuffer();
    // Copied out, because the edits redraw the logo and its buffer would no longer hold the old
    // picture.
    const std::vector<DWORD> pixels(pFb->GetBufferDWord(), pFb->GetBufferDWord() + pFb->GetWidth() * pFb->GetHeight());

    CWylLogoMaskDialog& d = Open();
    Mode(CWylLogoMaskDialog::ModeRect);
    Drag(At(80, 5), At(120, 25));
    Mode(CWylLogoMaskDialog::ModeArrow);
    // Dragging the bottom right corner leaves (20, 10) in place, so the trash press below still
    // meets a vertex of this rectangle.
    Drag(At(60, 30), At(65, 35));
    Mode(CWylLogoMaskDialog::ModeTrash);
    Press(At(20, 10)), Release(At(20, 10));
    ASSERT_EQ(Areas().size(), 1u);
    // The original area is gone and the newly drawn one is left, so Cancel has to undo an
    // addition, a move and a removal.
    EXPECT_EQ(Areas()[0].pt[0].x, 80);
    d.OnCommand(IDCANCEL);
    ASSERT_EQ(Areas().size(), before.size());
    // Compares the whole structures, including the points beyond nCount.
    EXPECT_EQ(std::memcmp(Areas().data(), before.data(), before.size() * sizeof(LOGO_MASK_AREA)), 0);
    // The buffer is fetched again, as redrawing may have replaced it. Equal pixels show that
    // Cancel also redraws the logo and does not just put the list back.
    pFb = m_logo.GetFrameBuffer();
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), pFb->GetBufferDWord()));
}

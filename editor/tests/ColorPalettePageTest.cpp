// The colour palette's page and pane on the program's main frame: the
// grid and title layouts with their hit test, the entry labels, the
// swatch pixels, drags onto the page, the trash and the style pane, the
// context commands and the pane's buttons and layout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/palettes/ColorPalettePane.h"
#include "editor/styles/GradationDialog.h"
#include "editor/tools/TextureDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocFileBoxOperator.h"
#include "editor/tests/StylePaneTestSupport.h"
#include "platform/CodePage.h"

namespace {

_CPP_DATA Colour(const char16_t* pszName, COLORREF cr) { return _CPP_DATA::NewColor(pszName, cr); }

// n colour entries named by their index.
_CPP_GROUP_DATA Group(int n)
{
    _CPP_GROUP_DATA g;
    // The index goes into red while the name is the same for all, so after a removal the entry
    // that was third is known by RGB(2, 0, 0).
    for (int i = 0; i < n; ++i) g.entries.push_back(Colour(u"c", RGB(i, 0, 0)));
    return g;
}

// Each number in groups makes one group of that size, and 0 makes an empty one. The swatches are
// square. Inside the fixture it is called as ::Page, because the member Page() hides it there.
_CPP_PAGE Page(const char16_t* pszName, std::vector<int> groups, int64_t cx = 36)
{
    _CPP_PAGE page;
    page.SetName(pszName);
    page.cx = page.cy = cx;
    for (int n : groups) page.groups.push_back(Group(n));
    return page;
}

// Flattens the palette into text, so that two palettes can be compared with one check, for
// instance before and after saving.
std::vector<std::u16string> Lines(const CColorPalettePages& pages)
{
    std::vector<std::u16string> lines;
    for (const _CPP_PAGE& p : pages) {
        // The display mode is added as one character, which is right for values from 0 to 9.
        lines.push_back(std::u16string(p.szName) + u"/" + std::u16string(1, char16_t(u'0' + p.nDisp)));
        for (const _CPP_GROUP_DATA& g : p.groups) {
            for (const _CPP_DATA& e : g.entries) lines.push_back(FormatColorPaletteLine(e).str());
            // A loaded page ends with an empty group; only the entries count.
            if (!g.entries.empty()) lines.push_back(u"99");
        }
    }
    return lines;
}

// Reads the cell size from the page, so the layout must be up to date. With cells of 36, column 2
// has its centre at 2 * 36 + 18 = 90.
QPoint CellCentre(const CColorPalettePage& page, int c, int r)
{
    return QPoint(int(c * page.m_nCellWidth + page.m_nCellWidth / 2), int(r * page.m_nCellHeight + page.m_nCellHeight / 2));
}

} // namespace

// Shows the palette pane on the real frame with pages chosen by each test. Start makes the frame,
// Use puts the pages in and sets the page's size, and Drag then works with points taken from that
// layout.
class ColorPalettePageTest : public CStylePaneFrameTest {
protected:
    void SetUp() override
    {
        CStylePaneFrameTest::SetUp();
        // Scale and scroll bar size are globals, so they are saved here and put back at the end.
        // Fixed values make the pixel numbers hold on any screen: a page 200 wide less 18 leaves
        // 182 for the cells.
        m_dScaleX = g_dScaleX, m_dScaleY = g_dScaleY, m_nScroll = g_nHScrollHeight;
        g_dScaleX = g_dScaleY = 1.0;
        g_nHScrollHeight = 18;
    }
    void TearDown() override
    {
        CGradationDialog::SetDoModalHook(nullptr);
        KwSetFileDialogShownHook(nullptr);
        // The main window pointer refers to the fixture's frame, so it is cleared before the base
        // class cleans up.
        KwSetMainWnd(nullptr);
        CStylePaneFrameTest::TearDown();
        g_dScaleX = m_dScaleX, g_dScaleY = m_dScaleY, g_nHScrollHeight = m_nScroll;
    }
    // The frame with an empty caption; with bRect a selected rectangle shown
    // in the style pane.
    void Start(const std::u16string& strIni = u"", bool bRect = false)
    {
        StartWith(strIni);
        NewFrame();
        // The frame becomes the main window until TearDown takes it out again.
        KwSetMainWnd(m_frame.get());
        m_frame->resize(1200, 900);
        m_frame->show();
        OpenCaption<CHintView>();
        m_frame->MDIGetActive()->ActivateFrame();
        if (!bRect) return;
        EXPECT_EQ(Engine().AddNewRect({100, 100}, {300, 200}, 0), 1);
        // Writes the rectangle's own style back unchanged and tells the pane to show it, so a drop
        // finds a loaded style.
        CDrawInfo info = *Engine().GetLayerCtrl()->GetOneActiveObject();
        _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
        Engine().GetLayerCtrl()->SetActiveObjectStyle(&info, &all);
        Pane().OnStyleChanged(32788);
        // Leaves a starting step in the undo list, against which later steps can be counted.
        m_doc->AddUndo(0, 0, u"start");
    }
    CColorPalettePane& Colours() { return m_frame->m_wndColorPalettePane; }
    CColorPalettePage& Page() { return Colours().m_wndPage; }
    // The pages put in the pane, the first selected, and the page window
    // given its size.
    void Use(CColorPalettePages pages, int w = 200, int h = 120)
    {
        Colours().m_pages = std::move(pages);
        // Comes after the pages are in place, as the tabs are made from them.
        Colours().RebuildTabs(0);
        Colours().setFloating(true);
        // Apart from the style pane, which a test may float at the origin.
        Colours().move(700, 50);
        Colours().resize(w + 40, h + 120);
        // The pane's own layout must be finished first; otherwise it could resize the page again
        // after the exact size has been set below.
        QApplication::processEvents();
        Page().resize(w, h);
        // Layout before image: the image is painted with the columns and cell size worked out
        // here.
        Page().UpdateLayout();
        Page().BuildImage();
    }
    POINT Screen(QPoint pt) const
    {
        const QPoint q = const_cast<ColorPalettePageTest*>(this)->Page().mapToGlobal(pt);
        return {q.x(), q.y()};
    }
    // A drag from a cell of the page to a screen point.
    void Drag(QPoint from, QPoint toScreen)
    {
        QTest::mousePress(&Page(), Qt::LeftButton, {}, from);
        EXPECT_EQ(Page().m_bDragging, 1);
        // The target may lie outside the page, in the trash or in another pane. The events still
        // go to the page, in its own coordinates, as they do while a mouse button is held.
        const QPoint to = Page().mapFromGlobal(toScreen);
        QTest::mouseMove(&Page(), to);
        QTest::mouseRelease(&Page(), Qt::LeftButton, {}, to);
    }
    // The questions asked through the application, answered with nAnswer.
    std::vector<CString>& Questions(int nAnswer)
    {
        // Returns the application's own list, not a copy: a caller that keeps the reference sees
        // the questions asked later, and the next call of this method empties it.
        auto& app = static_cast<CTestApp&>(*m_pApp);
        app.m_nAnswer = nAnswer;
        app.m_boxes.clear();
        return app.m_boxes;
    }
    double m_dScaleX = 1, m_dScaleY = 1;
    int m_nScroll = 17;
};

TEST_F(ColorPalettePageTest, FirstStartWithoutAPaletteHasNoTabsAndOnlyThePageAndFileCommands)
{
    Start();
    EXPECT_EQ(Colours().m_tabCtrl.GetItemCount(), 0);
    EXPECT_EQ(Page().m_nCurrentPage, -1);
    EXPECT_FALSE(Colours().m_btF.IsWindowEnabled());
    EXPECT_FALSE(Colours().m_btK.IsWindowEnabled());
    EXPECT_FALSE(Colours().m_btTrash.IsWindowEnabled());
    // These commands work on an existing page, so they are off without one. The four checked next,
    // which add a page or reload, import and export a table, stay available.
    for (UINT nID : {37377u, 37381u, 37393u, 37396u, 37409u, 37410u, 37426u, 37427u, 37428u, 37429u})
        EXPECT_FALSE(Page().IsCommandEnabled(nID)) << nID;
    for (UINT nID : {37425u, 37441u, 37442u, 37443u}) EXPECT_TRUE(Page().IsCommandEnabled(nID)) << nID;
    Page().resize(200, 100);
    EXPECT_FALSE(Page().UpdateLayout());
    // Forces a paint with no page selected, which must pass without making an image.
    Page().grab();
    EXPECT_TRUE(Page().m_image.isNull());
}

TEST_F(ColorPalettePageTest, LayoutTakesColumnsFromTheWidthAndStartsEachGroupOnANewRow)
{
    Start();
    // The width of 182 holds 182 / 36 = 5 columns, cut to the largest group: {3, 2} gives 3. Each
    // group starts a row and an empty one takes none, so {7, 0, 3} needs 2 + 1 = 3. The image is
    // at least the page's height of 120; four rows need more and give 4 * 36 + 120 % 36 = 156.
    // Title display uses one column across the full width and a row per entry.
    const struct {
        const char* what;
        std::vector<int> groups;
        int64_t nDisp, cx;
        int64_t nColumns, nRows, nCellWidth, nImageHeight;
    } cases[] = {
        {"ten in one group", {10}, 0, 36, 5, 2, 36, 120},
        {"no group fills a row", {3, 2}, 0, 36, 3, 2, 36, 120},
        {"groups of seven and three", {7, 0, 3}, 0, 36, 5, 3, 36, 120},
        {"taller than the page", {5, 5, 5, 5}, 0, 36, 5, 4, 36, 4 * 36 + 120 % 36},
        {"swatch wider than the page", {3}, 0, 200, 1, 3, 200, 600 + 120 % 200},
        {"title display", {3, 2}, 1, 36, 1, 5, 182, 5 * 36 + 120 % 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _CPP_PAGE page = ::Page(u"p", c.groups, c.cx);
        page.nDisp = c.nDisp;
        Use({page});
        EXPECT_EQ(Page().m_nColumns, c.nColumns);
        EXPECT_EQ(Page().m_nRows, c.nRows);
        EXPECT_EQ(Page().m_nCellWidth, c.nCellWidth);
        EXPECT_EQ(Page().m_nImageHeight, c.nImageHeight);
        // The image never gets narrower than the 182 available: five columns make 180 and are
        // widened, one swatch of 200 stays 200.
        EXPECT_EQ(Page().m_nImageWidth, std::max<int64_t>(c.nColumns * c.nCellWidth, 182));
        // Use has laid the page out already, so a second call finds nothing changed and says so.
        EXPECT_FALSE(Page().UpdateLayout());
    }
}

TEST_F(ColorPalettePageTest, HitTestSkipsTheEmptyCellsOfAGroupAndRightOfTheColumns)
{
    Start();
    Use({::Page(u"p", {7, 0, 3})});
    // With 5 columns the first group fills row 0 and two cells of row 1, so column 1 of row 1 is 5
    // + 1 = index 6 and column 2 is empty. The third group begins on row 2. It keeps its group
    // index 2, although the empty group before it shows nothing.
    const struct { const char* what; QPoint pt; BOOL bHit; int nGroup, nIndex; } cases[] = {
        {"first", CellCentre(Page(), 0, 0), TRUE, 0, 0},
        {"second row", CellCentre(Page(), 1, 1), TRUE, 0, 6},
        {"after the group's last", CellCentre(Page(), 2, 1), FALSE, -1, -1},
        {"next group's row", CellCentre(Page(), 2, 2), TRUE, 2, 2},
        {"after the last group", CellCentre(Page(), 3, 2), FALSE, -1, -1},
        {"right of the columns", QPoint(5 * 36 + 1, 10), FALSE, -1, -1},
        {"outside the page", QPoint(-3, 10), FALSE, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 9 proves that a miss sets both results to -1 instead of leaving them
        // alone.
        int g = 9, i = 9;
        EXPECT_EQ(Page().HitTest(Screen(c.pt), g, i), c.bHit);
        EXPECT_EQ(g, c.nGroup);
        EXPECT_EQ(i, c.nIndex);
    }
}

TEST_F(ColorPalettePageTest, LabelsNameTheEntryAndItsValues)
{
    _CPP_DATA gradient = _CPP_DATA::NewGradient(u"G");
    gradient.gradient.nCount = 3;
    _CPP_DATA keys = _CPP_DATA::NewKeyGradient(u"K");
    keys.keyGradient.nCount = 2;
    _CPP_DATA texture = _CPP_DATA::NewTexture(u"T");
    std::u16string(u"C:\\a.png").copy(texture.texture.szPath, 260);
    texture.texture.nPlacement = 1;
    _CPP_DATA stretched = texture;
    stretched.texture.nPlacement = 2;
    // The percentage is the share of 255: 128 gives 50. A texture shows its file name without the
    // folder, and its first letter follows the placement: the stretched copy is still named T but
    // its label begins with F.
    const struct { const _CPP_DATA entry; const char16_t* pszLabel; } cases[] = {
        {_CPP_DATA::NewKey(u"Name", 128), u"Name 128(50%)"},
        {Colour(u"Red", RGB(255, 0, 0)), u"Red (R:255,G:0,B0)"},
        {gradient, u"G 3色グラデーション"},
        {keys, u"K 2色キーグラデーション"},
        {texture, u"T a.png"},
        {stretched, u"F a.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(CColorPalettePage::GetEntryLabel(c.entry).str(), c.pszLabel);

    Start();
    Use({::Page(u"p", {0})});
    Colours().m_pages[0].groups[0].entries.push_back(Colour(u"Red", RGB(255, 0, 0)));
    // The entry was pushed into the data directly, so the stored layout is out of date and must be
    // dropped before it is worked out again.
    Page().ResetLayout();
    Page().UpdateLayout();
    Page().ShowEntryLabel(Screen(CellCentre(Page(), 0, 0)));
    EXPECT_EQ(Colours().m_stStatus.GetWindowText().str(), u"Red (R:255,G:0,B0)");
    // No entry lies at column 3, so the old label must be wiped rather than left standing.
    Page().ShowEntryLabel(Screen(CellCentre(Page(), 3, 0)));
    EXPECT_EQ(Colours().m_stStatus.GetWindowText().str(), u"");
}

TEST_F(ColorPalettePageTest, SwatchesShowTheirFillAndTheKindColourAtRightAndBottom)
{
    Start();
    _CPP_DATA gradient = _CPP_DATA::NewGradient(u"g");
    gradient.gradient.nCount = 2;
    gradient.gradient.point[0] = {255, 255, 0, 0, 0};
    gradient.gradient.point[1] = {255, 0, 0, 255, 100};
    _CPP_DATA missing = _CPP_DATA::NewTexture(u"t");
    std::u16string(u"/nowhere/none.png").copy(missing.texture.szPath, 260);
    _CPP_PAGE page = ::Page(u"p", {0});
    page.groups[0].entries.push_back(Colour(u"r", RGB(255, 0, 0)));
    page.groups[0].entries.push_back(std::move(gradient));
    page.groups[0].entries.push_back(_CPP_DATA::NewKey(u"k", 128));
    page.groups[0].entries.push_back(std::move(missing));
    Use({std::move(page)});
    // Entry n starts at x = 36 * n. Its fill covers pixels 0 to 34, and pixel 35, at the right and
    // at the bottom, carries the colour of the kind.
    const QImage& img = Page().m_image;
    // The colour and the gradient are marked in blue, the key in red.
    const QColor blueKind(0, 0, 0x50), redKind(0xA0, 0, 0);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(34, 34), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(35, 10), blueKind);
    EXPECT_EQ(img.pixelColor(10, 35), blueKind);
    // The gradient runs from red to blue across its swatch.
    const QColor first = img.pixelColor(36, 17), last = img.pixelColor(36 + 34, 17);
    EXPECT_GT(first.red(), 200);
    EXPECT_LT(first.blue(), 60);
    EXPECT_GT(last.blue(), 200);
    EXPECT_LT(last.red(), 60);
    EXPECT_EQ(img.pixelColor(36 + 35, 17), blueKind);
    // A key is shown as a grey of its own level.
    EXPECT_EQ(img.pixelColor(72 + 5, 5), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(72 + 35, 5), redKind);
    // A texture whose file cannot be found gives a cell that is black throughout, with no line for
    // the kind.
    for (QPoint pt : {QPoint(108, 0), QPoint(108 + 17, 17), QPoint(108 + 34, 34), QPoint(108 + 35, 35)})
        EXPECT_EQ(img.pixelColor(pt), QColor(0, 0, 0)) << pt.x() << "," << pt.y();
    // Beyond the entries the page's grey.
    EXPECT_EQ(img.pixelColor(150, 5), QColor(0x55, 0x55, 0x55));
}

TEST_F(ColorPalettePageTest, DropsOnThePageChangeNothingAndOnTheTrashRemoveAfterTheQuestion)
{
    Start();
    Use({::Page(u"p", {3})});
    const auto before = Lines(Colours().m_pages);
    // Dropping an entry on another cell of its own page must not reorder anything.
    Drag(CellCentre(Page(), 0, 0), Page().mapToGlobal(CellCentre(Page(), 2, 0)));
    EXPECT_EQ(Page().m_bDragging, 0);
    EXPECT_EQ(Lines(Colours().m_pages), before);

    // Dragging enables the trash and disables F and K until the drop.
    QTest::mousePress(&Page(), Qt::LeftButton, {}, CellCentre(Page(), 1, 0));
    EXPECT_TRUE(Colours().m_btTrash.IsWindowEnabled());
    EXPECT_FALSE(Colours().m_btF.IsWindowEnabled());
    EXPECT_FALSE(Colours().m_btK.IsWindowEnabled());
    const QPoint trash = Colours().m_btTrash.mapToGlobal(Colours().m_btTrash.rect().center());
    // The answer is set before the release, because the question is asked while the release is
    // being handled. The reference then shows what was asked.
    const std::vector<CString>& asked = Questions(IDCANCEL);
    QTest::mouseRelease(&Page(), Qt::LeftButton, {}, Page().mapFromGlobal(trash));
    EXPECT_EQ(asked, std::vector<CString>{CString(u"削除してもよろしいですか？")});
    EXPECT_EQ(Lines(Colours().m_pages), before);
    // The end of the drag puts the buttons back, even though the removal was refused.
    EXPECT_FALSE(Colours().m_btTrash.IsWindowEnabled());
    EXPECT_TRUE(Colours().m_btF.IsWindowEnabled());
    Questions(IDOK);
    Drag(CellCentre(Page(), 1, 0), trash);
    ASSERT_EQ(Colours().m_pages[0].groups[0].entries.size(), 2u);
    // With index 1 removed, the former third entry moves up, known by its red value of 2.
    EXPECT_EQ(Colours().m_pages[0].groups[0].entries[1].crColor, RGB(2, 0, 0));
    // Saved to the registry.
    CColorPalettePages saved;
    // Reading the stored table into a new list shows that the removal was also saved, not just
    // made in the pane.
    LoadColorPaletteTable(saved);
    EXPECT_EQ(Lines(saved), Lines(Colours().m_pages));
}

TEST_F(ColorPalettePageTest, DragsAndDoubleClicksRecolourTheSelectedObjectsFace)
{
    Start(u"", true);
    // The style pane floats at a size that shows the face preview; Use then puts the palette pane
    // elsewhere, so the two do not overlap.
    Pane().setFloating(true);
    Pane().resize(400, 800);
    Use({::Page(u"p", {0})});
    Colours().m_pages[0].groups[0].entries.push_back(Colour(u"r", RGB(255, 0, 0)));
    Colours().m_pages[0].groups[0].entries.push_back(Colour(u"g", RGB(0, 255, 0)));
    Page().ResetLayout();
    Page().UpdateLayout();
    QApplication::processEvents();
    CCptDrawObject& object = *Engine().GetLayerCtrl()->GetOneActiveObject();
    // Counted first, so that the check after the drop proves that one drag makes exactly one undo
    // step.
    const size_t nUndo = m_doc->m_undoLabels.size();
    const QWidget& preview = Ctl().m_wndFace.m_fill[0].pvPreview;
    // Aims six pixels into the preview, since its middle may lie outside the visible part of the
    // pane.
    Drag(CellCentre(Page(), 0, 0), preview.mapToGlobal(QPoint(6, preview.height() / 2)));
    _KWK_BRUSH face = object.GetFace();
    EXPECT_EQ(face.solid[1], 255);
    EXPECT_EQ(face.solid[2], 0);
    ASSERT_EQ(m_doc->m_undoLabels.size(), nUndo + 1);
    EXPECT_EQ(m_doc->m_strSnapshotLabel, CString(u"スタイル変更"));

    // A double click has no drop point, so it goes to the pane's current page; page 0 is the face.
    Ctl().m_nCurrentPage = 0;
    QTest::mouseDClick(&Page(), Qt::LeftButton, {}, CellCentre(Page(), 1, 0));
    face = object.GetFace();
    EXPECT_EQ(face.solid[1], 0);
    EXPECT_EQ(face.solid[2], 255);
    // A double click also contains a press, which must not leave a drag behind.
    EXPECT_EQ(Page().m_bDragging, 0);
}

TEST_F(ColorPalettePageTest, PageCommandsAddRemoveAndMovePages)
{
    Start();
    Use({::Page(u"a", {1}), ::Page(u"b", {1})});
    {
        // Must exist before the command runs, since the name prompt holds the call until it is
        // answered. The block ends the operator's life before the later commands.
        CFileBoxOperator box(std::u16string(u"New"));
        Page().OnPaletteCommand(37425);
        EXPECT_EQ(box.m_strComment, CString(u"ページの名前を入力してください。"));
    }
    ASSERT_EQ(Colours().m_pages.size(), 3u);
    const _CPP_PAGE& added = Colours().m_pages[2];
    EXPECT_EQ(std::u16string(added.szName), u"New");
    EXPECT_EQ(added.cx, 16);
    EXPECT_EQ(added.cy, 16);
    EXPECT_EQ(added.groups.size(), 1u);
    EXPECT_EQ(Colours().m_tabCtrl.GetItemCount(), 3);
    // The new page is appended and becomes the selected one.
    EXPECT_EQ(Page().m_nCurrentPage, 2);

    // Moves the page one place to the left, so the order becomes a, New, b. The selection goes
    // with the page, and the next command moves it back.
    Page().OnPaletteCommand(37427);
    EXPECT_EQ(Page().m_nCurrentPage, 1);
    EXPECT_EQ(Colours().m_tabCtrl.GetItemText(1), CString(u"New"));
    Page().OnPaletteCommand(37428);
    EXPECT_EQ(Page().m_nCurrentPage, 2);
    Questions(IDOK);
    Page().OnPaletteCommand(37426);
    ASSERT_EQ(Colours().m_pages.size(), 2u);
    // The last of three pages is gone, so the selection falls back from index 2 to 1, and the tab
    // control must agree.
    EXPECT_EQ(Page().m_nCurrentPage, 1);
    EXPECT_EQ(Colours().m_tabCtrl.GetCurSel(), 1);

    // Sizes carry the radio mark and the title display its check.
    Page().OnPaletteCommand(37413);
    EXPECT_EQ(Colours().m_pages[1].cx, 24);
    // The eight size commands act as one radio group: after 37413 has set the size to 24, that
    // command alone may carry the mark.
    for (UINT nID = 37410; nID <= 37417; ++nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        Page().OnUpdatePaletteCommand(&ui);
        EXPECT_EQ(ui.m_nCheck, nID == 37413 ? 1 : 0) << nID;
    }
    // The command toggles, so running it twice gives 1 and then 0 again, with the check mark
    // following.
    for (int nDisp : {1, 0}) {
        Page().OnPaletteCommand(37409);
        CCmdUI ui;
        ui.m_nID = 37409;
        Page().OnUpdatePaletteCommand(&ui);
        EXPECT_EQ(Colours().m_pages[1].nDisp, nDisp);
        EXPECT_EQ(ui.m_nCheck, nDisp);
    }
}

TEST_F(ColorPalettePageTest, ExportedTablesImportAndTheInitialTableReloads)
{
    const std::string strInit = m_strRoot + "/init.ccp";
    {
        std::ofstream out(strInit, std::ios::binary);
        out << "[cp_manage]\r\npage=1\r\n[cp_page00]\r\nname=Init\r\ndisp=0\r\ncx=20\r\ncy=20\r\ndata=2\r\n"
               "data000=0,Red,255,0,0,\r\ndata001=99\r\n";
    }
    Start(u"ColorPaletteInitFile=" + kw::Utf8ToUtf16(strInit) + u"\r\n");
    ASSERT_EQ(Colours().m_pages.size(), 1u);
    EXPECT_EQ(Colours().m_tabCtrl.GetItemText(0), CString(u"Init"));
    EXPECT_TRUE(Colours().m_btF.IsWindowEnabled());

    // Takes the place of the gradient dialog and returns a second stop, so the new entry must have
    // two colours.
    CGradationDialog::SetDoModalHook([](CGradationDialog& dlg) {
        dlg.m_brWork.nColorCnt = 2;
        dlg.m_brWork.color[1] = {255, 0, 0, 255, 100};
        return IDOK;
    });
    Colours().OnButton(2202);
    // The new entry goes into the last group, which is the empty one that the closing 99 of the
    // table leaves behind.
    ASSERT_EQ(Colours().m_pages[0].groups.back().entries.size(), 1u);
    EXPECT_EQ(Colours().m_pages[0].groups.back().entries[0].gradient.nCount, 2);
    const auto palette = Lines(Colours().m_pages);

    const std::string strTable = m_strRoot + "/out.ccp";
    // One hook serves both the export and the import below, since both ask for a file and get the
    // same path.
    KwSetFileDialogShownHook([strTable](CCptDrawFileDialog& dlg) {
        dlg.GetFileDialog().selectFile(QString::fromStdString(strTable));
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    Page().OnPaletteCommand(37443);
    ASSERT_TRUE(std::filesystem::exists(strTable));

    // A fresh pane imports the table.
    Colours().m_pages.clear();
    // With the pages cleared and the tabs rebuilt, whatever appears after the import must have
    // come from the file.
    Colours().RebuildTabs(0);
    Page().OnPaletteCommand(37442);
    EXPECT_EQ(Lines(Colours().m_pages), palette);

    const std::vector<CString>& asked = Questions(IDOK);
    Page().OnPaletteCommand(37441);
    EXPECT_EQ(asked, std::vector<CString>{CString(u"カラーパレットを初期化しますか？")});
    // A single page shows that the initial table replaces the palette instead of being added to
    // it.
    ASSERT_EQ(Colours().m_pages.size(), 1u);
    EXPECT_EQ(Colours().m_pages[0].groups[0].entries.size(), 1u);
    EXPECT_EQ(Colours().m_tabCtrl.GetItemCount(), 1);
}

TEST_F(ColorPalettePageTest, PaneKeepsButtonsAtTheBottomRightAndTheStatusAtTheBottomLeft)
{
    Start();
    Use({::Page(u"a", {2})});
    for (QSize size : {QSize(300, 260), QSize(180, 400)}) {
        Colours().GetContent()->resize(size);
        QApplication::processEvents();
        const int W = size.width(), H = size.height();
        // Buttons of 24 by 25 sit 4 from the edges and 2 apart. At 300 by 260 their left edges are
        // 272, 246 and 220 from the trash to F, and their top is 231. The tabs take the height
        // above, 260 - 8 - 25 = 227.
        EXPECT_EQ(Colours().m_btTrash.geometry(), QRect(W - 4 - 24, H - 4 - 25, 24, 25));
        EXPECT_EQ(Colours().m_btK.geometry(), QRect(W - 4 - 2 * 24 - 2, H - 4 - 25, 24, 25));
        EXPECT_EQ(Colours().m_btF.geometry(), QRect(W - 4 - 3 * 24 - 4, H - 4 - 25, 24, 25));
        EXPECT_EQ(Colours().m_stStatus.geometry().topLeft(), QPoint(4, H - 4 - 25));
        EXPECT_EQ(Colours().m_tabCtrl.geometry(), QRect(0, 0, W, H - 8 - 25));
        // Whatever the size, the page must stay within the tab control.
        EXPECT_TRUE(Colours().m_tabCtrl.geometry().contains(Page().geometry()));
    }
}

TEST_F(ColorPalettePageTest, EntryEditorTakesTheKeyGradientBackByTheReturnedKind)
{
    Start();
    Use({::Page(u"p", {0})});
    // Kind 0 carries keys in the colour stops and kind 2 in a list of their own. The hook writes
    // the level to both, so either kind must bring it back. A cancelled dialog leaves the entry
    // with its level of 255 and gradation kind 0.
    const struct { const char* what; int nKind; BYTE nLevel; int nResult; } cases[] = {
        {"key per point", 0, 40, 1},
        {"separate key", 2, 90, 1},
        {"cancelled", -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGradationDialog::SetDoModalHook([&c](CGradationDialog& dlg) {
            _KWK_BRUSH& b = dlg.m_brWork;
            // The dialog opens on a separate key gradient of one white point.
            EXPECT_EQ(b.nKind, 2);
            EXPECT_EQ(b.nColorCnt, 1);
            if (c.nKind < 0) return IDCANCEL;
            b.nKind = c.nKind;
            b.color[0].a = b.key[0].nKey = c.nLevel;
            // Both patterns are set alike, so the entry must come back with gradation kind 3
            // whichever of them it is read from.
            b.nGradPattern = b.nKeyPattern = 3;
            return IDOK;
        });
        _CPP_DATA e = _CPP_DATA::NewKeyGradient(u"k");
        EXPECT_EQ(Page().EditColorPaletteEntry(e), c.nResult);
        EXPECT_EQ(e.keyGradient.point[0].nLevel, c.nResult ? c.nLevel : 255);
        EXPECT_EQ(e.keyGradient.nGradationKind, c.nResult ? 3 : 0);
    }

    CTextureDialog::SetDoModalHook([](CTextureDialog& dlg) {
        std::u16string(u"D:\\t.png").copy(dlg.m_brWork.szTextureFile, 260);
        dlg.m_brWork.nTextureType = 2;
        dlg.m_brWork.nTextureKey = -40;
        return IDOK;
    });
    _CPP_DATA texture = _CPP_DATA::NewTexture(u"t");
    EXPECT_EQ(Page().EditColorPaletteEntry(texture), 1);
    // Cleared here because TearDown of this fixture does not reset the hook of the texture dialog.
    CTextureDialog::SetDoModalHook(nullptr);
    // The line puts the name, the placement 2 and the path near the front and the transparency -40
    // at the end, so one comparison covers all that the dialog returned.
    EXPECT_EQ(FormatColorPaletteLine(texture).str(), u"8,t,2,D:\\t.png,0,0,0,-40");
}

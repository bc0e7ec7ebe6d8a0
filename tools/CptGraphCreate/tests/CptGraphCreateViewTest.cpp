// The form view inside the program's own frame, offscreen, over a template
// tree the test writes with the engine: the first template selection, the
// grid's reading and filling, the settings, the clipboard, the imports,
// the number format and the preview cycle with a fake converter. Message
// boxes are answered by the test; the operator's clicks and keys are real
// events.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/tests/FakeToolSupport.h"
#include "platform/Clipboard.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/CodePage.h"
#include "platform/NamedSegment.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWGuideCtrl2.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/KWStatic.h"
#include "system/playout/ui/ImageStatic.h"
#include "tools/CptGraphCreate/CptGraphCreateFrame.h"
#include "tools/CptGraphCreate/CptGraphDialogs.h"
#include "tools/CptGraphCreate/KWSpinCtrl.h"
#include "platform/qt/QtTranslations.h"
#include "tools/CptGraphCreate/tests/ChartTemplateObjects.h"
#include "tools/CptGraphCreate/tests/ChartTemplates.h"
#include "tools/CptGraphCreate/tests/GraphUiTestSupport.h"

namespace {

using View = CCptGraphCreateView;

// A test writes its templates with Template, then calls Open, which builds the frame, answers the
// template dialog and sets m_pView. After that it works on the form through Item, Cell and Click
// and checks the document, the guide line and the boxes recorded in m_boxes. Template has to come
// before Open, because the first selection is made from the files on disk.
class CViewTest : public graphui::CUiTest {
protected:
    void SetUp() override
    {
        CUiTest::SetUp();
        std::filesystem::create_directories(m_strRoot + "/run");
        // The XDG rules ask for a runtime directory that its owner alone can use.
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        // The process id in the namespace keeps test processes running side by side from meeting
        // each other's named objects.
        SaveEnv(kw::kObjectNamespaceVariable, "graphview-" + std::to_string(::getpid()));
        m_pApp = std::make_unique<CCptGraphCreateApp>();
        m_pApp->m_settings.m_strTemplateFolder = CString(m_strRoot + "/templates/");
        CCptGraphPaths paths;
        paths.m_strOutputPath = Path("out.qvo");
        paths.m_strCompanionPath = Path("out.qvd");
        paths.m_strDataPath = Path("out-Data.txt");
        // The document gets its paths directly, in place of a command line, before Open builds a
        // frame over it.
        m_pApp->m_doc.SetPaths(paths);
    }
    void TearDown() override
    {
        // The frame was built on a reference to the application object, so it has to go first.
        m_pFrame.reset();
        m_pApp.reset();
        CUiTest::TearDown();
    }
    CString Path(const char* pszName) const { return CString(m_strRoot + "/" + pszName); }
    // A template of the kind (its number) in the tree.
    void Template(int nKind, int nItems, int nSeries, const char* pszName = "chart")
    {
        // Kinds count from 1 and the table from 0, so kind 3 takes its folder name from
        // ChartKindTable[2].
        const std::string strFolder =
            m_strRoot + "/templates/" + CString(ChartKindTable[nKind - 1].pszName).ToUtf8();
        std::filesystem::create_directories(strFolder);
        ASSERT_TRUE(charttest::WriteDrawFile(CString(strFolder + "/" + pszName + ".qvo"),
                                             charttest::ChartObjects(nKind, nItems, nSeries)));
    }
    // The frame and its first update, the template dialog answered by fn
    // (the default takes the first template of the first kind shown).
    void Open(int nKind, std::function<void(CTemplateDlg&)> fn = {})
    {
        m_pFrame = std::make_unique<CMainFrame>(*m_pApp);
        m_pFrame->show();
        m_pView = m_pFrame->GetView();
        CTemplateDlg& dlg = m_pView->GetTemplateDlg();
        // The kind is chosen before the dialog runs, so accepting it at once takes a template of
        // that kind.
        dlg.m_nKind = nKind;
        // The answer is queued before OnInitialUpdate because that call does not return until the
        // dialog has ended; the timer fires in the event loop running meanwhile.
        QTimer::singleShot(0, [&dlg, fn] {
            if (fn) fn(dlg);
            else dlg.Accept();
            // If the answer left the dialog open, it is cancelled here; otherwise OnInitialUpdate
            // would wait for an operator and the test would hang.
            if (graphui::IsOpen(dlg)) dlg.EndDialog(IDCANCEL);
        });
        m_pView->OnInitialUpdate();
        graphui::Deliver();
    }
    CKWListCtrl& Grid() { return *m_pView->GetGrid(); }
    CCptGraphCreateDoc& Doc() { return m_pApp->m_doc; }
    CWnd& Item(UINT nID) { return *m_pView->GetDlgItem(nID); }
    CKWButton& Button(UINT nID) { return static_cast<CKWButton&>(Item(nID)); }
    // Writes the text straight into the grid. No edit message goes with it, so a test that wants
    // the view to treat it as an edit sends WM_CELL_EDITED itself.
    void Cell(int r, int c, const char16_t* psz) { Grid().SetItemText(r, c, psz); }
    CString Text(int r, int c) { return Grid().GetItemText(r, c); }
    CString Guide()
    {
        // Deliver runs before the text is read, so a guide change still queued by the last action
        // counts too.
        graphui::Deliver();
        return m_pView->GetGuide()->m_strGuide;
    }
    static CString GuideText(int n) { return GuideMessageTable[n].pszText; }
    void Click(UINT nID) { QTest::mouseClick(&Item(nID), Qt::LeftButton, {}, QPoint(10, 10)); }

    graphui::CBoxes m_boxes;
    std::unique_ptr<CCptGraphCreateApp> m_pApp;
    std::unique_ptr<CMainFrame> m_pFrame;
    // Borrowed from the frame; Open sets it again for a new frame.
    View* m_pView = nullptr;
};

} // namespace

TEST_F(CViewTest, FirstSelectionLaysOutTheFormAndLoadsTheTemplate)
{
    Template(3, 3, 2);
    Open(3);
    EXPECT_EQ(m_pApp->m_bTemplateLoaded, 1);
    EXPECT_EQ(Doc().m_nKind, 3);
    EXPECT_TRUE(m_pFrame->isVisible());
    const int W = m_pView->width(), H = m_pView->height();
    EXPECT_EQ(Item(View::IDC_PREVIEW).geometry(), QRect(0, 0, W, 450));
    // The grid ends at 505 + H - 572 = H - 67, seven pixels above the button row at H - 60. The
    // buttons are 24 high and end at H - 36, again seven above the guide line at H - 29.
    EXPECT_EQ(Grid().geometry(), QRect(320, 505, W - 320, H - 572));
    EXPECT_EQ(m_pView->GetGuide()->geometry(), QRect(0, H - 29, W, 29));
    EXPECT_EQ(Item(View::IDC_OK_BUTTON).geometry(), QRect(W - 82, H - 60, 72, 24));
    EXPECT_EQ(Item(1054).geometry(), QRect(160, 739, 50, 19));
    EXPECT_EQ(Item(1035).geometry(), QRect(2, 736, 317, 25));
    // Row 0 holds the series names and column 0 the item names, which leaves 100 items and 20
    // series. The value in row r, column c is therefore kept at index [c - 1][r - 1] in the
    // document.
    EXPECT_EQ(Grid().m_arrItem.size(), 101u);
    EXPECT_EQ(Grid().m_arrColumn.size(), 21u);
    EXPECT_EQ(Grid().m_arrColumn[0]->nAlign, 2);
    EXPECT_EQ(Grid().m_arrColumn[5]->nAlign, 1);
    // The name row and the name column share one background, which sets them apart from the value
    // cells.
    EXPECT_EQ(Grid().m_arrItem[0]->arrCell[4].crBack, 0x3D3D3Du);
    EXPECT_EQ(Grid().m_arrItem[50]->arrCell[0].crBack, 0x3D3D3Du);
    EXPECT_EQ(Guide(), GuideText(0));
    EXPECT_EQ(Button(View::IDC_OK_BUTTON).m_nState, 0);
    EXPECT_EQ(static_cast<KWStatic&>(Item(View::IDC_TEMPLATE_NAME)).m_strText, CString(u"　chart.qvo"));
    EXPECT_EQ(Item(View::IDC_SIZE_X).GetWindowText(), CString(u"1000 pix"));
    EXPECT_EQ(Item(View::IDC_SIZE_Y).GetWindowText(), CString(u"500 pix"));
    EXPECT_EQ(Text(0, 1), CString(u"series")) << "the template's series name";
    // The name is cleared in the document and FillGrid is called by hand, since the grid shows a
    // changed document only after it is filled again.
    Doc().m_seriesNames[0] = CString();
    m_pView->FillGrid();
    EXPECT_EQ(Text(0, 1), CString(u"(数値)")) << "a series without a name";
    EXPECT_FALSE(Item(1049).isVisible()) << "the horizontal group only for scatter charts";
    EXPECT_FALSE(Item(1029).isVisible());
}

TEST_F(CViewTest, CancelledFirstSelectionClosesTheProgram)
{
    Template(3, 3, 2);
    // The dialog is cancelled through the hook, as the operator would do it, so the fallback in
    // Open finds it already closed.
    Open(3, [](CTemplateDlg& dlg) { dlg.EndDialog(IDCANCEL); });
    EXPECT_FALSE(m_pFrame->isVisible());
    // The result stays 0 here; ending by OK makes it 1.
    EXPECT_EQ(m_pApp->m_nResult, 0);
    EXPECT_EQ(m_pApp->m_bTemplateLoaded, 0);
    EXPECT_TRUE(m_boxes.m_shown.empty()) << "no question before a template";
}

TEST_F(CViewTest, GridReadingTakesNumbersByTheirFirstCharacter)
{
    Template(3, 3, 2);
    Open(3);
    const struct {
        const char* what;
        const char16_t* text;
        bool valid;
        double value;
    } cases[] = {
        {"trailing letters", u"12abc", true, 12},
        {"commas removed", u"1,234", true, 1234},
        {"only commas", u",,", true, 0},
        {"a lone point", u".5", true, 0.5},
        {"negative", u"-3", true, -3},
        {"a letter first", u"abc1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.m_shown.clear();
        Cell(1, 1, c.text);
        // The 5 in row 2 gives the grid a good value in every case, so the one box can only be
        // about the cell under test. It also makes row 2 the last one filled, hence the item count
        // of 2 even when row 1 is refused.
        Cell(2, 2, u"5");
        // One bad cell makes the whole reading fail, although the 5 in row 2 is good.
        EXPECT_EQ(m_pView->ReadGrid(true), c.valid);
        EXPECT_EQ(Doc().m_valid[0][0], c.valid ? 1 : 0);
        // Commas are taken out first and the number is then read as far as it goes: 1,234 gives
        // 1234 and 12abc gives 12. A refused cell leaves 0 as its value.
        EXPECT_DOUBLE_EQ(Doc().m_values[0][0], c.value);
        EXPECT_EQ(Doc().m_nItems, 2);
        if (c.valid) {
            EXPECT_TRUE(m_boxes.m_shown.empty());
        } else {
            ASSERT_EQ(m_boxes.Texts(), std::vector<std::string>{"整数を入力してください"});
            EXPECT_EQ(m_boxes.m_shown[0].second & MB_ICONWARNING, MB_ICONWARNING);
            EXPECT_EQ(Guide(), GuideText(2));
            std::vector<UINT> rows;
            Grid().GetSelectedItems(&rows);
            EXPECT_NE(std::find(rows.begin(), rows.end(), 1u), rows.end()) << "the bad row selected";
        }
    }
    // Nothing valid at all.
    m_boxes.m_shown.clear();
    // Both cells are emptied, because the last case left abc1 in the first and that would bring
    // the other warning.
    Cell(1, 1, u"");
    Cell(2, 2, u"");
    EXPECT_FALSE(m_pView->ReadGrid(true));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"有効な入力データがありません"});
}

TEST_F(CViewTest, PreviewWithTwoBadRowsWarnsTwiceAndBuildsNothing)
{
    Template(3, 3, 2);
    Open(3);
    // Row 1 has two bad cells and row 3 has one, yet two boxes are expected, not three. The 4 in
    // row 2 is valid, so the complaint about having no data at all stays out of it.
    Cell(1, 1, u"x");
    Cell(1, 2, u"y");
    Cell(3, 1, u"z");
    Cell(2, 1, u"4");
    // Loading the template already left a chart file here. It is removed so that finding one
    // afterwards would prove that the preview had built it.
    std::filesystem::remove(Path("out.qvo").ToUtf8());
    Click(View::IDC_PREVIEW_BUTTON);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"整数を入力してください", "整数を入力してください"}))
        << "once per row";
    EXPECT_FALSE(std::filesystem::exists(Path("out.qvo").ToUtf8()));
    EXPECT_FALSE(std::filesystem::exists(Path("out-Data.txt").ToUtf8()));
}

TEST_F(CViewTest, PieRowsPastTheTemplateAndSeriesPastItAreUnusable)
{
    // Five items and one series leave rows 1 to 5 of column 1 usable; the cells past them are
    // greyed.
    Template(6, 5, 1);
    Open(6);
    EXPECT_EQ(Grid().m_arrItem[5]->arrCell[1].crBack, 0u) << "item 5 is inside";
    for (int r : {6, 50, 100}) EXPECT_EQ(Grid().m_arrItem[r]->arrCell[1].crBack, 0x4B4B4Bu) << r;
    EXPECT_EQ(Grid().m_arrItem[1]->arrCell[2].crBack, 0x4B4B4Bu) << "the second series";
    EXPECT_EQ(Text(0, 2), CString()) << "no header past the series";
    const struct {
        const char* what;
        int r, c;
        const char16_t* typed;
        const char16_t* shown;
        int valid;
    } cases[] = {
        {"inside, rewritten in the format", 5, 1, u"1500", u"1,500", 1},
        {"a pie row past the template", 7, 1, u"5", u"", 0},
        {"a series past the template", 2, 3, u"5", u"", 0},
        {"emptied", 4, 1, u"", u"", 0},
        {"item name: the cell keeps what was typed", 3, 0, u"a,b", u"a,b", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pView->m_bDataModified = 0;
        Cell(c.r, c.c, c.typed);
        // The message takes the column first and the row second, the reverse of Cell. It is what
        // makes the view check the typed text, store it and rewrite the cell.
        SendMessage(m_pView->GetSafeHwnd(), View::WM_CELL_EDITED, c.c, c.r);
        EXPECT_EQ(Text(c.r, c.c), CString(c.shown));
        // -1 marks a case with no validity to check: an item name sits in column 0, where c - 1
        // would fall outside the array.
        if (c.valid >= 0 && c.c <= 20) { EXPECT_EQ(Doc().m_valid[c.c - 1][c.r - 1], c.valid); }
        // An accepted value or a name marks the data as modified; a refused or emptied cell leaves
        // the flag at 0.
        EXPECT_EQ(m_pView->m_bDataModified, c.valid != 0 || c.c == 0 ? 1 : 0);
    }
    // The stored name loses its comma although the cell still shows a,b.
    EXPECT_EQ(Doc().m_itemNames[2], CString(u"ab"));
    // The 5 typed into row 7 was refused, so it does not raise the count past row 5.
    EXPECT_EQ(Doc().m_nItems, 5);
}

TEST_F(CViewTest, AxisValuesAreWholeAndTheHorizontalGroupShowsForScatterOnly)
{
    Template(7, 3, 3);
    Open(7);
    EXPECT_TRUE(Item(1049).isVisible());
    EXPECT_TRUE(Item(1029).isVisible());
    EXPECT_TRUE(Item(1034).isVisible());
    // "固定" of the value axis's minimum, then the value typed and left.
    Click(1044);
    // The two buttons exclude each other: choosing 1044 releases 1043 and enables the field 1015
    // for typing.
    EXPECT_TRUE(Button(1044).m_bChecked);
    EXPECT_FALSE(Button(1043).m_bChecked);
    EXPECT_TRUE(Item(1015).IsWindowEnabled());
    auto& edit = static_cast<CKWEdit&>(Item(1015));
    // Offscreen windows are never active, so the focus leaving is called.
    edit.SetWindowText(CString());
    QTest::keyClicks(edit.GetField(), QStringLiteral("-3.7"));
    m_pView->OnKillFocusAxisValue(1015);
    // The fraction is cut off towards zero, so -3.7 becomes -3 and not -4. The field is rewritten
    // from the stored value, so both show the same number.
    EXPECT_DOUBLE_EQ(Doc().m_axisValue.dMin, -3);
    EXPECT_EQ(edit.GetWindowText(), CString(u"-3"));
    EXPECT_EQ(m_pView->m_bDataModified, 1);
    // With separators, and the store of a preview for the horizontal axis.
    Doc().m_bThousands = 1;
    Click(1054);
    auto& step = static_cast<CKWEdit&>(Item(1034));
    step.SetWindowText(u"12345.9");
    m_pView->OnKillFocusAxisValue(1034);
    // 12345.9 is cut to 12345 before the separator is put in; rounding would have given 12,346.
    EXPECT_EQ(step.GetWindowText(), CString(u"12,345"));
    Cell(1, 1, u"1");
    Cell(1, 2, u"2");
    // The stored step is wiped so that StoreControls has to fetch it from the field again. That
    // also shows that it can read 12,345 with its separator back as 12345.
    Doc().m_axisHorz.dStep = 0;
    EXPECT_TRUE(m_pView->StoreControls());
    EXPECT_EQ(Doc().m_axisHorz.bAutoStep, 0);
    EXPECT_DOUBLE_EQ(Doc().m_axisHorz.dStep, 12345);
    EXPECT_EQ(Doc().m_axisValue.bAutoMax, 1) << "自動 stays automatic";
}

TEST_F(CViewTest, HorizontalSettingsAreStoredForEveryKind)
{
    Template(3, 3, 2);
    Open(3);
    EXPECT_FALSE(Item(1030).isVisible());
    // The handler is called directly because the horizontal group is hidden for this kind and
    // cannot be clicked.
    m_pView->OnAxisMode(3, 1050);
    Item(1030).SetWindowText(u"-7.5");
    Cell(1, 1, u"1");
    EXPECT_TRUE(m_pView->StoreControls());
    EXPECT_EQ(Doc().m_axisHorz.bAutoMin, 0);
    // No focus handler ran for this field, so StoreControls itself cuts -7.5 to -7.
    EXPECT_DOUBLE_EQ(Doc().m_axisHorz.dMin, -7);
}

TEST_F(CViewTest, ATitleChangeMakesTheImportAskFirst)
{
    Template(3, 3, 2);
    Open(3);
    int nChosen = 0;
    // The hook takes the place of the file chooser and counts its calls, which shows whether an
    // import got as far as asking for a file.
    m_pView->m_fnChooseCsv = [&] {
        ++nChosen;
        return CString();
    };
    Click(View::IDC_CSV_BUTTON);
    EXPECT_EQ(nChosen, 1) << "unchanged input: no question";
    EXPECT_TRUE(m_boxes.m_shown.empty());
    auto& title = static_cast<CKWEdit&>(Item(View::IDC_TITLE));
    title.SetWindowText(u"売上");
    // Leaving the field is what carries the title into the document and marks the input as
    // modified, so the next import has something to lose.
    m_pView->OnKillFocusText(View::IDC_TITLE);
    EXPECT_EQ(Doc().m_strTitle, CString(u"売上"));
    m_boxes.m_nAnswer = IDNO;
    Click(View::IDC_CSV_BUTTON);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"入力データが破棄されますがよろしいですか？"});
    EXPECT_EQ(nChosen, 1) << "No stops the import";

    // Yes, and a file: its values replace the grid and clear the flag.
    std::ofstream(Path("in.csv").ToUtf8(), std::ios::binary) << ",s1\r\na,7\r\nb,8\r\n";
    // The file's first line holds the series names behind an empty corner and each later line an
    // item with its value, so b,8 lands in row 2, column 1.
    m_pView->m_fnChooseCsv = [&] { return Path("in.csv"); };
    m_boxes.m_nAnswer = IDYES;
    Click(View::IDC_CSV_BUTTON);
    EXPECT_EQ(m_pView->m_bDataModified, 0);
    EXPECT_EQ(Text(2, 1), CString(u"8"));
    // A file that cannot be read.
    m_pView->m_fnChooseCsv = [&] { return Path("missing.csv"); };
    // The import before this cleared the modified flag, so no question comes first and the read
    // failure is the one box.
    m_boxes.m_shown.clear();
    Click(View::IDC_CSV_BUTTON);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"CSVデータの読込に失敗しました"});
    // The previous data file when none was saved.
    m_boxes.m_shown.clear();
    Click(View::IDC_PREVIOUS_BUTTON);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"前回入力データの読込に失敗しました"});
}

TEST_F(CViewTest, CopyKeysCopyTheSelectionAndPasteGoesThroughTheContextMenu)
{
    Template(3, 3, 2);
    Open(3);
    Cell(0, 1, u"east");
    Cell(1, 0, u"a");
    Cell(1, 1, u"10");
    // The selection is given as left, top, right and bottom, with both ends included, so this
    // covers four cells.
    Grid().m_rcCell = {0, 0, 1, 1};
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_X, Qt::ControlModifier);
    std::vector<KwClipboardItem> items;
    ASSERT_TRUE(KwGetClipboard()->GetItems(items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nFormat, CF_TEXT);
    // Cells are joined by tabs and rows end in CR LF; the empty corner cell gives the leading tab.
    // The closing zero byte belongs to the clipboard's text format and is appended separately,
    // because a string literal would stop at it.
    EXPECT_EQ(items[0].bytes, std::string("\teast\r\na\t10\r\n") + '\0');
    EXPECT_EQ(Text(1, 1), CString(u"10")) << "Ctrl+X copies only";
    // The frame's own edit keys reach the grid as its forwarded keys do.
    Grid().m_rcCell = {1, 1, 1, 1};
    SendMessage(m_pFrame->GetFrameHwnd(), WM_COMMAND, View::ID_EDIT_COPY, 0);
    ASSERT_TRUE(KwGetClipboard()->GetItems(items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].bytes, std::string("10\r\n") + '\0');

    // Two pasted lines at (0, 1): the series names, then a value row.
    KwGetClipboard()->SetItems({KwClipboardItem{CF_TEXT, kw::Utf16ToCp932(u"東\t西\r\n1\t2\r\n\r\nignored") + '\0'}});
    UINT nShownAt = 0;
    // The hook takes the place of the popup menu and returns the command the operator would pick,
    // since a real menu would wait for a click.
    m_pView->m_fnTrackMenu = [&](CPoint) {
        ++nShownAt;
        return View::ID_EDIT_PASTE;
    };
    const QPoint at(100 + 50, 1 + 20 * 0 + 10);   // column 1 of row 0
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Grid().mapToGlobal(at));
    QCoreApplication::sendEvent(&Grid(), &event);
    EXPECT_EQ(nShownAt, 1u);
    // The paste starts at the cell under the pointer, row 0, although row 1 was selected just
    // before. The first pasted line therefore becomes series names and the second the values of
    // item 1.
    EXPECT_EQ(Doc().m_seriesNames[0], CString(u"東"));
    EXPECT_EQ(Doc().m_seriesNames[1], CString(u"西"));
    EXPECT_EQ(Text(0, 2), CString(u"西"));
    EXPECT_EQ(Text(1, 1), CString(u"1"));
    EXPECT_EQ(Text(1, 2), CString(u"2"));
    EXPECT_EQ(Text(2, 1), CString()) << "the list ends at the empty line";
    EXPECT_EQ(m_pView->m_bDataModified, 0) << "a paste leaves the flag";
}

TEST_F(CViewTest, LinesSplitAtRunsOfLineFeedsUpToAnEmptyOne)
{
    const struct {
        const char* what;
        const char16_t* text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"CR LF lines", u"a\tb\r\nc\r\n", {u"a\tb", u"c"}},
        {"runs of line feeds", u"a\n\n\nb", {u"a", u"b"}},
        {"trailing blanks and tabs", u"a \t\r\nb", {u"a", u"b"}},
        {"an empty piece ends the list", u"a\r\n \r\nb", {u"a"}},
        {"empty", u"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> got;
        // A run of bare line feeds counts as one break. An empty line in CR LF text still holds
        // its CR, so it is a piece of its own, trims to nothing and ends the list; that is why b
        // is dropped after the blank line.
        for (const CString& s : View::SplitLines(c.text)) got.push_back(s.str());
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(CViewTest, FormatDialogRefillsTheGridInTheNewFormat)
{
    Template(3, 3, 2);
    Open(3);
    // Separators start switched off, so the one click on the check box in the dialog turns them
    // on.
    Doc().m_bThousands = 0;
    // The value stands in the grid alone, so it can come back as 1,234.50 only if the grid is read
    // before it is filled again.
    Cell(1, 1, u"1234.5");
    CFormatDlg& dlg = m_pView->GetFormatDlg();
    // Queued before the click, because the dialog holds up the click's handler until it is closed.
    QTimer::singleShot(0, [&dlg] {
        dlg.m_pSpin->GetEdit()->SetWindowText(u"2");
        QTest::mouseClick(dlg.m_pCheck, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(dlg.m_pOK, Qt::LeftButton, {}, QPoint(10, 10));
    });
    Click(View::IDC_FORMAT_BUTTON);
    EXPECT_EQ(Doc().m_nDecimals, 2);
    EXPECT_EQ(Doc().m_bThousands, 1);
    // The format string covers the decimals and nothing else; the thousands separator is added to
    // its result, 1234.50.
    EXPECT_EQ(Doc().m_strNumberFormat, CString(u"%-.2lf"));
    EXPECT_EQ(Text(1, 1), CString(u"1,234.50"));
}

TEST_F(CViewTest, PreviewBuildsConvertsShowsAndSaves)
{
    Template(3, 3, 2);
    Open(3);
    Cell(1, 0, u"a");
    Cell(1, 1, u"10");
    Cell(2, 1, u"20");
    {
        // The fake converter is there as long as this object lives, so the block limits which
        // click finds it.
        CFakeProgramDir programs({"CptWebConv"});
        Click(View::IDC_PREVIEW_BUTTON);
        EXPECT_TRUE(m_boxes.m_shown.empty());
        EXPECT_EQ(programs.LogLines().size(), 1u) << "the converter ran";
    }
    EXPECT_TRUE(std::filesystem::exists(Path("out.qvo").ToUtf8()));
    EXPECT_TRUE(std::filesystem::exists(Path("out-Data.txt").ToUtf8()));
    EXPECT_EQ(Guide(), GuideText(0));
    // The preview control shows the picture named by the document, not the chart file itself.
    EXPECT_EQ(m_pView->GetPreview()->GetLoadPath(), Doc().m_strPreviewImage);

    // A converter that fails: guide 4 and the box, the preview and the
    // data file all the same.
    std::filesystem::remove(Path("out-Data.txt").ToUtf8());
    {
        CFakeProgramDir programs({"CptWebConv"});
        ::setenv("KW_FAKE_TOOL_EXIT", "1", 1);
        Click(View::IDC_PREVIEW_BUTTON);
        ::unsetenv("KW_FAKE_TOOL_EXIT");
    }
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"画像変換に失敗しました"});
    EXPECT_EQ(Guide(), GuideText(4));
    EXPECT_TRUE(std::filesystem::exists(Path("out-Data.txt").ToUtf8()));
    EXPECT_EQ(m_pView->GetPreview()->GetLoadPath(), Doc().m_strPreviewImage);

    // The data file comes back by the previous-data import.
    Cell(1, 1, u"99");
    // With the flag cleared the import asks no question, and the saved 10 replaces the 99.
    m_pView->m_bDataModified = 0;
    Click(View::IDC_PREVIOUS_BUTTON);
    EXPECT_EQ(Text(1, 1), CString(u"10"));

    // OK ends the run with result 1, without the exit question.
    Click(View::IDC_OK_BUTTON);
    graphui::Deliver();
    EXPECT_EQ(m_pApp->m_nResult, 1);
    EXPECT_FALSE(m_pFrame->isVisible());
    // The one box is the converter failure from above; neither the import nor OK has added
    // another.
    EXPECT_EQ(m_boxes.m_shown.size(), 1u);
}

TEST_F(CViewTest, ClosingAfterATemplateLoadAsksFirst)
{
    Template(3, 3, 2);
    Open(3);
    // With No the close event is refused and the frame stays; the second close asks again and goes
    // through with Yes.
    m_boxes.m_nAnswer = IDNO;
    m_pFrame->close();
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"終了してよろしいですか？"});
    EXPECT_TRUE(m_pFrame->isVisible());
    m_boxes.m_nAnswer = IDYES;
    m_pFrame->close();
    EXPECT_FALSE(m_pFrame->isVisible());
    // Closing the window gives result 0 even after a template was loaded, so the caller can tell
    // it from OK.
    EXPECT_EQ(m_pApp->m_nResult, 0);
}

TEST_F(CViewTest, CellTypedInTheGridIsTakenAndRewrittenInTheFormat)
{
    Template(3, 3, 2);
    Open(3);
    // Row 2, column 1: below the one-pixel header, right of column 0.
    const QPoint cell(3 + 102 + 50, 1 + 2 * 20 + 10);
    // The first click selects the cell and the double click opens its editor. The point (155, 51)
    // is the middle of row 2, as rows are 20 pixels high.
    QTest::mouseClick(&Grid(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(&Grid(), Qt::LeftButton, {}, cell);
    // A repaint and a pass of the event queue come before the check, so that the opening of the
    // editor is complete.
    Grid().repaint();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Grid().m_bEditing);
    EXPECT_EQ(Grid().m_nEditPos, 1);
    EXPECT_EQ(Grid().m_nEditRow, 2);
    QWidget* pField = Grid().GetCellEdit()->GetField();
    QTest::keyClicks(pField, QStringLiteral("12345.5"));
    QTest::keyClick(pField, Qt::Key_Return);
    // The cell shows the value rounded to no decimals, while the document keeps 12345.5. A later
    // change of format can therefore bring the fraction back.
    EXPECT_EQ(Text(2, 1), CString(u"12,346"));
    EXPECT_DOUBLE_EQ(Doc().m_values[0][1], 12345.5);
    EXPECT_EQ(Doc().m_nItems, 2);
    EXPECT_EQ(m_pView->m_bDataModified, 1);
}

// As data grids do: a character typed on the selected cell opens its
// editor with that character, and the rest of the typing follows it.
TEST_F(CViewTest, TypingOnASelectedCellStartsItsEditorWithTheCharacter)
{
    Template(3, 3, 2);
    Open(3);
    const QPoint cell(3 + 102 + 50, 1 + 2 * 20 + 10);
    QTest::mouseClick(&Grid(), Qt::LeftButton, {}, cell);
    // One click selects and does not edit; without this check the typing below could be going into
    // an editor that was already open.
    ASSERT_FALSE(Grid().m_bEditing);
    // The keys are sent to the grid, not to the editor. The first one opens the editor and the
    // others have to be passed on to it, so the text 120 shows that none was lost or swapped.
    QTest::keyClicks(&Grid(), QStringLiteral("120"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(Grid().m_bEditing);
    EXPECT_EQ(Grid().m_nEditPos, 1);
    EXPECT_EQ(Grid().m_nEditRow, 2);
    EXPECT_EQ(Grid().GetCellEdit()->GetWindowText(), CString(u"120"));
    QTest::keyClick(Grid().GetCellEdit()->GetField(), Qt::Key_Return);
    EXPECT_EQ(Text(2, 1), CString(u"120"));
    EXPECT_DOUBLE_EQ(Doc().m_values[0][1], 120.0);
    // A shortcut key is no typing: Ctrl+C copies and opens nothing.
    QTest::mouseClick(&Grid(), Qt::LeftButton, {}, cell);
    // The grid has to tell a key with Ctrl from plain typing, or every copy would open an editor.
    QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(Grid().m_bEditing);
}

TEST_F(CViewTest, FailedTemplateLoadShowsItsErrorAndGuideOne)
{
    // A template without chart items loads as a draw file but is refused;
    // a file that is no draw file at all leaves no chart file, so the
    // first selection ends the program.
    const struct {
        const char* what;
        bool drawFile;
        const char* boxStart;
        bool frameStays;
    } cases[] = {
        {"no items", true, "テンプレート内に有効なデータ設定がありません", true},
        {"not a draw file", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tree is cleared so that the dialog can offer nothing but this row's file.
        std::filesystem::remove_all(m_strRoot + "/templates");
        const std::string strFolder = m_strRoot + "/templates/" + CString(ChartKindTable[2].pszName).ToUtf8();
        std::filesystem::create_directories(strFolder);
        if (c.drawFile)
            ASSERT_TRUE(charttest::WriteDrawFile(CString(strFolder + "/empty.qvo"), charttest::ChartObjects(3, 0, 0)));
        else
            std::ofstream(strFolder + "/empty.qvo") << "not a draw file";
        m_boxes.m_shown.clear();
        // A new application object gives the row a fresh document and a loaded flag that no
        // earlier row has touched.
        m_pApp = std::make_unique<CCptGraphCreateApp>();
        m_pApp->m_settings.m_strTemplateFolder = CString(m_strRoot + "/templates/");
        CCptGraphPaths paths;
        paths.m_strOutputPath = Path("out.qvo");
        paths.m_strDataPath = Path("out-Data.txt");
        m_pApp->m_doc.SetPaths(paths);
        m_pFrame.reset();
        Open(3);
        ASSERT_EQ(m_boxes.m_shown.size(), 1u);
        // Searching backwards from position 0 can match at the start alone, so this checks how the
        // box's text begins and lets more follow.
        EXPECT_EQ(m_boxes.m_shown[0].first.rfind(c.boxStart, 0), 0u) << m_boxes.m_shown[0].first;
        // The mask drops the icon bits and leaves the button set.
        EXPECT_EQ(m_boxes.m_shown[0].second & MB_TYPEMASK, MB_OK);
        EXPECT_EQ(m_pApp->m_bTemplateLoaded, 0);
        EXPECT_EQ(Guide(), GuideText(1));
        EXPECT_EQ(m_pFrame->isVisible(), c.frameStays);
        m_pFrame.reset();
        // A chart file left by the first row would keep the program open in the second, which
        // relies on there being none.
        std::filesystem::remove(Path("out.qvo").ToUtf8());
    }
}

TEST_F(CViewTest, ChartFileThatCannotBeWrittenStopsThePreviewWithGuideThree)
{
    Template(3, 3, 2);
    Open(3);
    Cell(1, 1, u"10");
    // The path is changed after the template was loaded, so the load succeeds and the preview is
    // the first to meet the missing folder.
    Doc().m_strOutputPath = Path("missing-folder/out.qvo");
    // A working converter is provided so that an empty log means it was never started, not that it
    // could not be found.
    CFakeProgramDir programs({"CptWebConv"});
    Click(View::IDC_PREVIEW_BUTTON);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"QVOファイルの書込に失敗しました"});
    EXPECT_EQ(Guide(), GuideText(3));
    EXPECT_TRUE(programs.LogLines().empty()) << "no conversion after a failed build";
    EXPECT_FALSE(std::filesystem::exists(Path("out-Data.txt").ToUtf8())) << "nor a saved data file";
}

TEST_F(CViewTest, OkWithoutAPreviewFilesTheChartOfTheFormsData)
{
    // The template load leaves the template's own sample in the chart file;
    // OK must file the chart of what the form shows, built as the preview
    // builds it, and only when it changed since the last build.
    Template(3, 3, 2);
    Open(3);
    Cell(1, 0, u"東京");
    Cell(1, 1, u"10");
    Cell(2, 1, u"20");
    {
        CFakeProgramDir programs({"CptWebConv"});
        // No preview was made, so OK has to read the grid, build the chart, convert it and save
        // the data before it ends the program.
        Click(View::IDC_OK_BUTTON);
        graphui::Deliver();
        EXPECT_EQ(programs.LogLines().size(), 1u) << "the picture made as by the preview";
    }
    EXPECT_TRUE(m_boxes.m_shown.empty());
    EXPECT_EQ(m_pApp->m_nResult, 1);
    EXPECT_FALSE(m_pFrame->isVisible());
    CQvoConvert qvo;
    // The file is read back with the engine, so the check covers what was written and not what the
    // form holds.
    ASSERT_EQ(qvo.Load(Path("out.qvo")), 1);
    EXPECT_EQ(charttest::Placed(qvo, u"要素名1").text, CString(u"東京"));
    EXPECT_EQ(charttest::Placed(qvo, u"数値1-1").text, CString(u"10"));
    // The object names give the series first and the item second, so the cell in row 2, column 1
    // is 数値1-2.
    EXPECT_EQ(charttest::Placed(qvo, u"数値1-2").text, CString(u"20"));
    EXPECT_TRUE(std::filesystem::exists(Path("out-Data.txt").ToUtf8()));
}

TEST_F(CViewTest, OkBuildsOnlyAStaleChartAndStaysWhenTheBuildFails)
{
    Template(3, 3, 2);
    Open(3);
    Cell(1, 1, u"10");
    CFakeProgramDir programs({"CptWebConv"});
    Click(View::IDC_PREVIEW_BUTTON);
    // After this preview the chart file is up to date; the edit below makes it stale, and that is
    // what causes OK to build.
    ASSERT_EQ(programs.LogLines().size(), 1u);

    // Edited after the preview, and the chart file cannot be written: the
    // box, and the program stays with nothing reported as done.
    Cell(1, 1, u"30");
    Doc().m_strOutputPath = Path("missing-folder/out.qvo");
    Click(View::IDC_OK_BUTTON);
    graphui::Deliver();
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"QVOファイルの書込に失敗しました"});
    EXPECT_EQ(Guide(), GuideText(3));
    EXPECT_TRUE(m_pFrame->isVisible());
    // The failed build leaves the result at 0, so a caller is not told that the chart was
    // finished.
    EXPECT_EQ(m_pApp->m_nResult, 0);

    // Written now, and a second OK with nothing changed builds no more.
    Doc().m_strOutputPath = Path("out.qvo");
    Click(View::IDC_PREVIEW_BUTTON);
    // The second run belongs to this preview. The failed OK never reached the converter, and the
    // count must not grow when OK follows.
    ASSERT_EQ(programs.LogLines().size(), 2u);
    Click(View::IDC_OK_BUTTON);
    graphui::Deliver();
    EXPECT_EQ(programs.LogLines().size(), 2u) << "an unchanged chart is not built again";
    EXPECT_EQ(m_pApp->m_nResult, 1);
    EXPECT_FALSE(m_pFrame->isVisible());
    CQvoConvert qvo;
    ASSERT_EQ(qvo.Load(Path("out.qvo")), 1);
    // The 30 typed after the first preview is in the file, so the OK that built nothing did not
    // leave the old chart behind.
    EXPECT_EQ(charttest::Placed(qvo, u"数値1-1").text, CString(u"30"));
}

// The CSV chooser is Qt's own file dialog: it speaks Japanese with the
// rest of the program once the program has installed Qt's translation.
TEST(GraphQtTranslations, TheCsvChooserSpeaksJapanese)
{
    // Qt holds its translators in the application object, so one has to exist before they are
    // installed.
    EnsureKitApplication();
    ASSERT_TRUE(KwInstallQtTranslations());
    // A second call must report success too, so callers need not keep track of whether it was
    // done.
    EXPECT_TRUE(KwInstallQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QFileDialog dlg;
    // A native dialog would have none of Qt's own widgets, and the label looked up below would not
    // be found.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* pLookIn = dlg.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(pLookIn, nullptr);
    // The check is that the English text is gone; the exact Japanese wording belongs to Qt's
    // catalogue.
    EXPECT_NE(pLookIn->text(), QStringLiteral("Look in:"));
}

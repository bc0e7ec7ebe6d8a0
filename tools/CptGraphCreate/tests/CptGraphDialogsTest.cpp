// The template and number-format dialogs run modally as the view runs
// them, over a template tree made by the test; the operator's clicks are
// real mouse events sent once the dialog is up.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/KWStatic.h"
#include "platform/qt/Gdi.h"
#include "system/playout/ui/ImageStatic.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/CptGraphDialogs.h"
#include "tools/CptGraphCreate/KWScrollBar.h"
#include "tools/CptGraphCreate/KWSpinCtrl.h"
#include "tools/CptGraphCreate/tests/GraphUiTestSupport.h"

namespace {

// Each test first writes a folder of template files for a kind, then builds a CTemplateDlg on the
// tree root and checks it from inside the callback given to RunModal, while the dialog's controls
// exist. Where the callback leaves the dialog open, the run ends as Cancel, so tests that only
// look need no closing click.
class CTemplateDlgTest : public graphui::CUiTest {
protected:
    void SetUp() override
    {
        CUiTest::SetUp();
        // The trailing slash matters: Folder appends the kind name with no separator of its own.
        m_strTemplates = m_strRoot + "/templates/";
    }
    // A kind folder (by its row in the kind table) with these files.
    void Files(int nRow, const std::vector<std::string>& names)
    {
        const std::string strFolder = Folder(nRow);
        std::filesystem::create_directories(strFolder);
        // The temporary stream closes at the end of the statement, so each file is on disk before
        // a dialog lists the folder. The one byte of content is no real picture, which is why the
        // tests compare load paths and not pixels.
        for (const std::string& name : names) std::ofstream(strFolder + "/" + name) << "x";
    }
    // n templates "t01".."tNN" with their pictures.
    void Numbered(int nRow, int n)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) {
            char sz[16];
            // Two digits keep name order equal to number order; unpadded, "t10" would sort before
            // "t2" and the index sums in the tests would fail.
            std::snprintf(sz, sizeof sz, "t%02d", i);
            names.push_back(std::string(sz) + ".qvo");
            names.push_back(std::string(sz) + ".jpg");
        }
        Files(nRow, names);
    }
    // The row is the zero-based index into the kind table, not the kind number: row 1 holds kind
    // number 2.
    std::string Folder(int nRow) const { return m_strTemplates + CString(ChartKindTable[nRow].pszName).ToUtf8(); }
    // The result is indexed by place on the screen, not by template: entry i shows template
    // m_nFirst + i, or is empty past the last one.
    std::vector<std::string> Labels(CTemplateDlg& dlg) const
    {
        std::vector<std::string> out;
        for (KWStatic* p : dlg.m_pLabels) out.push_back(p->m_strText.ToUtf8());
        return out;
    }
    static void Click(QWidget* p) { QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(10, 10)); }
    // A click on a row of the kind list; its notice arrives at once.
    static void ClickKind(CTemplateDlg& dlg, int nRow)
    {
        CKWListCtrl& list = *dlg.m_pKindList;
        // Aims at the middle of the row: for row 4 that is the header height plus four and a half
        // row heights. It holds only while the list is not scrolled.
        const int y = list.m_nHeaderHeight + nRow * list.m_nRowHeight + list.m_nRowHeight / 2;
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(60, y));
        graphui::Deliver();
    }

    std::string m_strTemplates;
};

} // namespace

// Tiles stand three to a row, so 13 templates need five rows. With four rows (12 tiles) in view,
// one scroll step is left.
TEST_F(CTemplateDlgTest, ThirteenTemplatesScrollOneRowToShowTheLastAlone)
{
    Numbered(0, 13);
    CTemplateDlg dlg{CString(m_strTemplates)};
    graphui::RunModal(dlg, [&] {
        EXPECT_EQ(dlg.size(), QSize(915, 728));
        EXPECT_EQ(dlg.m_pScroll->m_nMaximum, 1) << "five rows, four shown";
        EXPECT_EQ(dlg.m_pScroll->geometry(), QRect(895, 0, 20, 691));
        EXPECT_EQ(dlg.m_pTiles[4]->geometry(), QRect(400, 169, 240, 135));
        EXPECT_EQ(dlg.m_pLabels[4]->geometry(), QRect(400, 304, 240, 24));
        EXPECT_EQ(dlg.m_pOK->geometry(), QRect(833, 698, 72, 24));
        EXPECT_EQ(Labels(dlg)[11], "t12");
        EXPECT_EQ(dlg.m_nSelect, 0);
        EXPECT_EQ(dlg.m_pLabels[0]->m_crTop, CTemplateDlg::kSelectionColor);
        EXPECT_EQ(dlg.m_pTiles[0]->GetLoadPath(), CString(Folder(0) + "\\t01.jpg"));
        // The second arrow of the bar, as the operator presses it.
        QTest::mouseClick(dlg.m_pScroll, Qt::LeftButton, {}, QPoint(10, 685));
        // The scroll notice has to be handled before the tiles are read, or they would still show
        // the first page.
        graphui::Deliver();
        // m_nFirst counts templates, not rows: one row down is index 3. Label 0 then shows t04,
        // label 9 shows index 12, which is t13, and labels 10 and 11 have nothing to show.
        EXPECT_EQ(dlg.m_nFirst, 3);
        const std::vector<std::string> labels = Labels(dlg);
        EXPECT_EQ(labels[0], "t04");
        EXPECT_EQ(labels[9], "t13");
        EXPECT_EQ(labels[10], "");
        EXPECT_EQ(labels[11], "");
        EXPECT_EQ(dlg.m_pTiles[10]->GetLoadPath(), CString()) << "tiles past the end are cleared";
        EXPECT_EQ(dlg.m_pLabels[0]->m_crTop, CTemplateDlg::kLabelColor) << "the selection scrolled away";
    });
}

TEST_F(CTemplateDlgTest, ATemplateWithoutItsPictureKeepsAnEmptyTile)
{
    Files(0, {"a.qvo", "a.jpg", "b.qvo"});
    CTemplateDlg dlg{CString(m_strTemplates)};
    graphui::RunModal(dlg, [&] {
        const std::vector<std::string> labels = Labels(dlg);
        // Finds which tile got "a" so that the picture checks do not depend on the sort order,
        // which another test covers.
        const int a = labels[0] == "a" ? 0 : 1, b = 1 - a;
        ASSERT_EQ(labels[b], "b") << "the template is offered all the same";
        EXPECT_EQ(dlg.m_pTiles[a]->GetLoadPath(), CString(Folder(0) + "\\a.jpg"));
        EXPECT_EQ(dlg.m_pTiles[b]->GetLoadPath(), CString()) << "no load of a missing picture, so nothing to log";
    });
}

// The chosen template has index 7, in row 2. On reopening, its row comes first if the scroll range
// allows it: 18 templates give six rows and a range up to 2, so row 2 leads; 13 give a range up to
// 1, so the position stops there.
TEST_F(CTemplateDlgTest, ReopeningStartsAtTheKindAndTemplateChosenLast)
{
    Numbered(4, 13);   // 折れ線: five rows, the last page starts at row 1
    Numbered(5, 18);   // 円: six rows, row 2 can come first
    const struct {
        const char* what;
        int row;
        int64_t firstRow;
    } cases[] = {
        {"six rows", 5, 2},
        {"five rows: the last page", 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTemplateDlg dlg{CString(m_strTemplates)};
        EXPECT_EQ(graphui::RunModal(dlg, [&] {
                      ClickKind(dlg, c.row);
                      EXPECT_EQ(dlg.m_arrNames.size(), c.row == 5 ? 18u : 13u);
                      // Writing the field sends no notice, so the handler is called by hand to
                      // refill the tiles.
                      dlg.m_pScroll->m_nPosition = 1;
                      dlg.OnTilesScrolled();
                      // Position 1 makes index 3 the first one shown, and 3 + 4 = 7. File names
                      // count from one, hence t08 below. The click goes to the label, which
                      // selects just as its tile does.
                      Click(dlg.m_pLabels[4]);   // index 7
                      Click(dlg.m_pOK);
                  }),
                  IDOK);
        EXPECT_EQ(dlg.GetTemplatePath(), CString(Folder(c.row) + "\\t08.qvo"));
        EXPECT_EQ(dlg.GetKind(), ChartKindTable[c.row].nNumber);
        EXPECT_EQ(dlg.GetKindName(), CString(ChartKindTable[c.row].pszName));
        // The same dialog object runs again, since the last choice is kept in it between runs.
        graphui::RunModal(dlg, [&] {
            EXPECT_EQ(dlg.m_pKindList->GetSelectedItem(), c.row);
            EXPECT_EQ(dlg.m_pScroll->m_nPosition, c.firstRow);
            EXPECT_EQ(dlg.m_nSelect, 7);
            // Turns the template index into a place on the screen: 7 - 6 = 1 with six rows, 7 - 3
            // = 4 with five. Neither is 0, so label 0 must be plain in both cases.
            const int k = 7 - dlg.m_nFirst;
            EXPECT_EQ(dlg.m_pLabels[k]->m_crTop, CTemplateDlg::kSelectionColor);
            EXPECT_EQ(dlg.m_pLabels[0]->m_crTop, CTemplateDlg::kLabelColor);
        });
        EXPECT_EQ(dlg.GetTemplatePath(), CString(Folder(c.row) + "\\t08.qvo")) << "Cancel keeps the path";
    }
}

TEST_F(CTemplateDlgTest, DoubleClickAcceptsAndAnEmptyKindLeavesOkWithoutEffect)
{
    Numbered(0, 4);
    CTemplateDlg dlg{CString(m_strTemplates)};
    // The widget test sends the double click alone; its first click comes
    // before it, as the window system sends it.
    EXPECT_EQ(graphui::RunModal(dlg, [&] {
                  QTest::mouseClick(dlg.m_pTiles[2], Qt::LeftButton, {}, QPoint(20, 20));
                  QTest::mouseDClick(dlg.m_pTiles[2], Qt::LeftButton, {}, QPoint(20, 20));
              }),
              IDOK);
    EXPECT_EQ(dlg.GetTemplatePath().ToUtf8(), Folder(0) + "\\t03.qvo");

    // 積み上げ縦棒 has no folder: nothing to select, OK does nothing.
    bool bStillOpen = false;
    EXPECT_EQ(graphui::RunModal(dlg, [&] {
                  ClickKind(dlg, 1);
                  // The kind follows the click in the list at once, before anything is accepted,
                  // while the template path changes only on acceptance.
                  EXPECT_EQ(dlg.GetKind(), 2);
                  EXPECT_EQ(dlg.m_nSelect, -1);
                  EXPECT_EQ(Labels(dlg)[0], "");
                  Click(dlg.m_pOK);
                  // Must be read inside the callback, because the dialog is closed by the time
                  // RunModal returns.
                  bStillOpen = graphui::IsOpen(dlg);
              }),
              IDCANCEL);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(dlg.GetTemplatePath(), CString(Folder(0) + "\\t03.qvo"));
}

// Only regular files with the template extension count: the text file, the picture and the
// directory named like a template are all left out. Names are listed without their extension, and
// "A" comes before the longer "Ab".
TEST_F(CTemplateDlgTest, TemplatesOfAnyExtensionCaseInNameOrder)
{
    Files(0, {"b.QVO", "A.qvo", "c.Qvo", "Ab.qvo", "notes.txt", "b.jpg"});
    std::filesystem::create_directories(Folder(0) + "/folder.qvo");
    CTemplateDlg dlg{CString(m_strTemplates)};
    graphui::RunModal(dlg, [&] {
        std::vector<std::string> names;
        for (const CString& s : dlg.m_arrNames) names.push_back(s.ToUtf8());
        EXPECT_EQ(names, (std::vector<std::string>{"A", "Ab", "b", "c"}));
        // Four templates fill two rows, fewer than the four in view, so there is nothing to
        // scroll.
        EXPECT_EQ(dlg.m_pScroll->m_nMaximum, 0);
    });
}

// With a height of 100 the upper band ends at row 100 - 38 = 62 and the lower one starts at 63.
// Samples are taken mid-edge, away from the corners where light and dark lines meet.
TEST_F(CTemplateDlgTest, FramePaintsTheEtchedBands)
{
    CDC dc(200, 100);
    DrawDialogFrame(dc, 200, 100);
    EXPECT_EQ(dc.GetPixel(100, 30), 0x535353u);
    EXPECT_EQ(dc.GetPixel(0, 30), 0x282828u) << "left line of the upper band";
    EXPECT_EQ(dc.GetPixel(100, 62), 0x282828u) << "its bottom, 38 above the end";
    EXPECT_EQ(dc.GetPixel(199, 30), 0x282828u) << "its right line";
    EXPECT_EQ(dc.GetPixel(100, 0), 0x737373u) << "its light top";
    EXPECT_EQ(dc.GetPixel(100, 63), 0x737373u) << "the lower band's light top";
    EXPECT_EQ(dc.GetPixel(100, 99), 0x282828u) << "the lower band's bottom";
}

namespace {

// Needs no template tree, so the base set-up is enough.
class CFormatDlgTest : public graphui::CUiTest {};

} // namespace

// One dialog object runs three times, each run starting from the values the one before left: 2
// decimals, then 4 with the box checked.
TEST_F(CFormatDlgTest, OkTakesDigitsOnlyAndTheCheckBox)
{
    CFormatDlg dlg(u"off.png", u"on.png");
    dlg.m_nDecimals = 2;
    dlg.m_bThousands = 0;
    EXPECT_EQ(graphui::RunModal(dlg, [&] {
                  EXPECT_EQ(dlg.size(), QSize(210, 190));
                  // The spin exists only while the dialog is up. A failure here leaves the
                  // callback before the pointer is used.
                  ASSERT_NE(dlg.m_pSpin, nullptr);
                  EXPECT_EQ(dlg.m_pSpin->geometry(), QRect(105, 28, 80, 24));
                  EXPECT_EQ(dlg.m_pSpin->GetEdit()->GetWindowText(), CString(u"2"));
                  EXPECT_FALSE(dlg.m_pCheck->m_bChecked);
                  // The leading 3 must not be taken: text with any other character is refused
                  // whole, though OK still closes the dialog.
                  dlg.m_pSpin->GetEdit()->SetWindowText(u"3a");
                  QTest::mouseClick(dlg.m_pOK, Qt::LeftButton, {}, QPoint(10, 10));
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nDecimals, 2) << "not digits: kept";
    EXPECT_EQ(dlg.m_pSpin, nullptr) << "the spin goes with the dialog";

    EXPECT_EQ(graphui::RunModal(dlg, [&] {
                  // A new spin starts from the stored 2, and each click adds one, giving 4.
                  QTest::mouseClick(dlg.m_pSpin->GetUpButton(), Qt::LeftButton, {}, QPoint(5, 5));
                  QTest::mouseClick(dlg.m_pSpin->GetUpButton(), Qt::LeftButton, {}, QPoint(5, 5));
                  QTest::mouseClick(dlg.m_pCheck, Qt::LeftButton, {}, QPoint(10, 10));
                  QTest::mouseClick(dlg.m_pOK, Qt::LeftButton, {}, QPoint(10, 10));
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nDecimals, 4);
    EXPECT_EQ(dlg.m_bThousands, 1);

    EXPECT_EQ(graphui::RunModal(dlg, [&] {
                  EXPECT_TRUE(dlg.m_pCheck->m_bChecked);
                  // 7 would be accepted by OK, so only Cancel can explain that 4 remains.
                  dlg.m_pSpin->GetEdit()->SetWindowText(u"7");
                  QTest::mouseClick(dlg.m_pCancel, Qt::LeftButton, {}, QPoint(10, 10));
              }),
              IDCANCEL);
    EXPECT_EQ(dlg.m_nDecimals, 4) << "Cancel leaves both";
    EXPECT_EQ(dlg.m_bThousands, 1);
}

// The template pane on the program's main frame: folders and draw files
// made in the test (companion pictures written by the picture writers), a
// caption open in the frame with its canvas view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/app/AppUtilities.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/palettes/TemplatePane.h"
#include "editor/palettes/TemplateProbe.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/TemplatePaneFixture.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/FontSetup.h"
#include "platform/qt/Menu.h"
#include "raster/ImgFile.h"
#include "system/drawfile/QvoConvert.h"

namespace {

namespace fs = std::filesystem;

// Drives the template pane as an operator would, over folders and draw files made for each test,
// and checks its lists, cells, pictures, labels, menus and kept size. The helpers write the files
// first; Show then lists the folder and fills the cells, so a file written later is not seen until
// the folder is listed again. Expectations read the pane's members directly next to what the
// widgets show. The double click test also opens a caption, because it counts the objects in the
// document, while the format code test needs no frame.
CString Str(const std::string& s) { return CString(s.c_str()); }

void WriteTemplateBytes(const std::string& strPath, const std::string& strBytes)
{
    // Binary mode keeps "\r\n" and zero bytes as given. The temporary stream closes at the end of
    // the statement, so the file is complete before the pane reads it. An empty string still
    // creates the file, which is enough where only names are listed.
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

// A picture of one opaque colour written beside a draw file.
void WriteTemplatePicture(const std::string& strPath, DWORD dwColor, LONG w = 160, LONG h = 90)
{
    CKWFrameBuffer fb;
    // A failed assertion leaves this helper, not the test that called it. The picture calls answer
    // 0 for success, unlike the engine calls further down, which answer 1.
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    fb.ClearCol(dwColor);
    CImgFile img;
    // No format is named in the call; what differs between the callers is the ending of the path,
    // .jpg or .tga.
    ASSERT_EQ(img.SaveImage(&fb, Str(strPath).GetString()), 0);
}

// Rows lie one after another without padding, so (64, 36) in a picture 128 wide is entry 36 * 128
// + 64 = 4672. Nothing checks the range here; callers assert the size of the picture first.
DWORD Pixel(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[y * fb.GetWidth() + x]; }

// Each channel within a few steps: a JPEG companion is not exact.
bool Near(DWORD a, DWORD b)
{
    // The shifts 0, 8, 16 and 24 take in the alpha byte too. Both bytes become int before the
    // subtraction, since an unsigned difference would wrap. 0xFF against 0xF3 differs by 12 and
    // passes, 0xFF against 0xF2 differs by 13 and fails.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 12) return false;
    return true;
}

}  // namespace

class TemplatePane : public CTemplatePaneTest {
protected:
    // A caption saved by the engine with one rectangle.
    void SaveRectCaption(const std::string& strPath)
    {
        // The double click and tag tests load this file back, so it has to be a real caption; the
        // empty files used elsewhere would not do.
        CCptDrawCommand cmd;
        cmd.OpenNew();
        ASSERT_EQ(cmd.AddNewRect({10, 10}, {110, 60}, 0), 1);
        CStringArray errors;
        ASSERT_EQ(cmd.SaveQvo(Str(strPath).GetString(), 0, errors), 1);
    }
    // Lists the test's folder and fills the cells from the top.
    void Show(const std::string& strFolder)
    {
        // Listing comes before refreshing, as the cells are filled from the lists that ListFolder
        // leaves in the pane.
        ASSERT_TRUE(Pane().ListFolder(Str(strFolder)));
        Pane().RefreshCells(TRUE);
    }
    int VisibleCells() const
    {
        int n = 0;
        // Asking for visibility relative to the parent makes the count independent of whether the
        // pane itself is on screen. The pane is reached through the frame because Pane() is not
        // const.
        for (const auto& cell : m_frame->m_wndTemplatePane.m_cells) n += cell.stThumb.isVisibleTo(cell.stThumb.parentWidget());
        return n;
    }
    int ObjectCount() const
    {
        // Only the active layer is counted, and a caption must be open, since m_doc is used
        // without a check.
        CLayerCtrl* pCtrl = m_doc->GetCommand()->GetLayerCtrl();
        return pCtrl->GetLayer(pCtrl->GetActiveLayer())->GetObjectMax();
    }
};

TEST_F(TemplatePane, ListsFoldersFirstThenDrawFilesWhateverTheirCase)
{
    // Two names differ in the case of their ending, one only contains ".qvo", one starts with a
    // dot and one is another type. Three of the five must be listed.
    for (const char* pszName : {"b.qvo", "A.QVO", "c.qvo.bak", ".hidden.qvo", "notes.txt"}) WriteTemplateBytes(Path(pszName), "");
    fs::create_directories(Path("x.y"));
    fs::create_directories(Path("Sub"));
    // The slash at the end must not be kept: the stored folder is compared without it.
    Show(m_strDir + "/");

    EXPECT_EQ(Pane().m_strFolder, Str(m_strDir));
    CStringArray folders{Str(Path("Sub")), Str(Path("x.y"))};
    CStringArray files{Str(Path("A.QVO")), Str(Path("b.qvo")), Str(Path(".hidden.qvo"))};
    // SortStringArray orders the expected paths, so the test does not have to spell out where
    // capitals or a leading dot come.
    SortStringArray(folders);
    SortStringArray(files);
    EXPECT_EQ(Pane().m_arrFolders, folders);
    EXPECT_EQ(Pane().m_arrFiles, files);
    EXPECT_EQ(Pane().m_arrThumbs.size(), 3u);
    EXPECT_EQ(Pane().m_nSelected, -1);
    EXPECT_EQ(Pane().m_stFolder.GetWindowText(), CString(u"forms"));
    // Two folders and three files share the one run of cells.
    EXPECT_EQ(VisibleCells(), 5);
    // Folders show their name without what follows a dot.
    EXPECT_EQ(Pane().m_cells[folders[0] == Str(Path("x.y")) ? 0 : 1].stName.GetWindowText(), CString(u"x"));

    // A file or a missing path changes nothing.
    EXPECT_FALSE(Pane().ListFolder(Str(Path("b.qvo"))));
    EXPECT_FALSE(Pane().ListFolder(Str(Path("none"))));
    // Both refusals must leave the folder and its list as the last successful call made them.
    EXPECT_EQ(Pane().m_strFolder, Str(m_strDir));
    EXPECT_EQ(Pane().m_arrFiles.size(), 3u);

    fs::create_directories(Path("empty"));
    Show(Path("empty"));
    // The structure carries its size and mask before the call, as the scroll functions require. An
    // empty folder must give the range 0 to 0, not a maximum below the minimum.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    Pane().m_sbGrid.GetScrollInfo(&si);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 0);
    EXPECT_EQ(VisibleCells(), 0);
}

TEST_F(TemplatePane, ThumbnailFromTheCompanionPictureByFormatCode)
{
    constexpr DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000;
    // Code 1 fills the whole width, code 0 gives a 4:3 picture between bars, and a case without a
    // usable picture is black at both points. In the QVO2 line, counted from 0, field 3 is 1 and
    // field 8 is 0, so a black edge shows that field 8 was the one read.
    const struct {
        const char* what;
        std::string strLine;
        bool bJpg, bTga;
        DWORD dwInside;  // at the middle
        DWORD dwEdge;    // at x = 8, left of a 4:3 picture
    } cases[] = {
        {"16:9 from the tga", "QVO4,1,2,1,x\r\n", false, true, kRed, kRed},
        {"4:3 centred between bars", "QVO3,1,2,0,x\r\n", false, true, kRed, kBlack},
        {"QVO2 reads field 8", "QVO2,1,2,1,1,1,1,1,0\r\n", false, true, kRed, kBlack},
        {"the jpg wins", "QVO4,1,2,1\r\n", true, true, kBlue, kBlue},
        {"small letters are no draw file", "qvo4,1,2,1\r\n", false, true, kBlack, kBlack},
        {"an empty file", "", false, true, kBlack, kBlack},
        {"no companion", "QVO4,1,2,1\r\n", false, false, kBlack, kBlack},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A base name of its own for each case keeps a companion of an earlier case from being
        // picked up.
        const std::string strBase = Path("t" + std::to_string(n++));
        WriteTemplateBytes(strBase + ".qvo", c.strLine);
        // The two companions differ in colour, so the middle pixel tells which of them was loaded.
        if (c.bJpg) WriteTemplatePicture(strBase + ".jpg", kBlue);
        if (c.bTga) WriteTemplatePicture(strBase + ".tga", kRed);
        // The buffer starts without a size; LoadThumbnail has to create it, also in the cases that
        // end up black.
        CKWFrameBuffer fb;
        Pane().LoadThumbnail(&fb, Str(strBase + ".qvo"));
        ASSERT_EQ(fb.GetWidth(), 128u);
        ASSERT_EQ(fb.GetHeight(), 72u);
        EXPECT_TRUE(Near(Pixel(fb, 64, 36), c.dwInside));
        EXPECT_TRUE(Near(Pixel(fb, 8, 36), c.dwEdge));
        // A 4:3 picture is 96 wide from x = 16.
        if (c.dwInside == kRed && c.dwEdge == kBlack) {
            // 72 rows at 4:3 make 96 columns, and (128 - 96) / 2 = 16, so the picture covers
            // columns 16 to 111. Exact comparison works because the cases that get here have only
            // a tga.
            EXPECT_EQ(Pixel(fb, 15, 36), kBlack);
            EXPECT_EQ(Pixel(fb, 16, 36), kRed);
            EXPECT_EQ(Pixel(fb, 111, 36), kRed);
            EXPECT_EQ(Pixel(fb, 112, 36), kBlack);
        }
    }
}

TEST_F(TemplatePane, PicturesFollowTheThumbnailSize)
{
    // 7 is none of the three sizes and must fall back to the medium one, 128 x 72.
    const struct { int nSize; LONG w, h; } cases[] = {{0, 96, 54}, {1, 128, 72}, {2, 160, 90}, {7, 128, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSize);
        // Setting the member directly tests the size and the folder picture alone; the size
        // command would also list the folder again.
        Pane().m_nThumbSize = c.nSize;
        EXPECT_EQ(Pane().ThumbSize(), CSize(c.w, c.h));
        Pane().MakeFolderPicture();
        ASSERT_EQ(Pane().m_fbFolder.GetWidth(), static_cast<DWORD>(c.w));
        ASSERT_EQ(Pane().m_fbFolder.GetHeight(), static_cast<DWORD>(c.h));
        // The corner lies outside the symbol at all three sizes and shows the plain background.
        EXPECT_EQ(Pixel(Pane().m_fbFolder, 0, 0), 0xFF3C3C3Cu);
    }
    // The 48 x 38 symbol in the middle of the medium picture: its body
    // (x 2 to 46 of the symbol) shows from x = 42, blended over the grey.
    Pane().m_nThumbSize = 1;
    Pane().MakeFolderPicture();
    const CKWFrameBuffer& fb = Pane().m_fbFolder;
    // (128 - 48) / 2 = 40 is the left side of the symbol, so its body runs from 40 + 2 = 42 to 40
    // + 45 = 85. The columns on either side must still be untouched grey.
    EXPECT_EQ(Pixel(fb, 41, 50), 0xFF3C3C3Cu);
    EXPECT_NE(Pixel(fb, 42, 50), 0xFF3C3C3Cu);
    EXPECT_NE(Pixel(fb, 85, 50), 0xFF3C3C3Cu);
    EXPECT_EQ(Pixel(fb, 86, 50), 0xFF3C3C3Cu);
    // (72 - 38) / 2 = 17 puts the symbol on rows 17 to 54. In column 64 its first and last rows
    // leave the grey as it is, while row 53 is already blended.
    EXPECT_EQ(Pixel(fb, 64, 17), 0xFF3C3C3Cu);
    EXPECT_EQ(Pixel(fb, 64, 54), 0xFF3C3C3Cu);
    EXPECT_NE(Pixel(fb, 64, 53), 0xFF3C3C3Cu);
}

TEST(TemplateProbe, FormatCodeOfTheFirstLine)
{
    // A space before the number is skipped and a sign is kept. A missing or non-numeric field
    // counts as 0 in a known format, and a number too large for int stops at 2147483647. The
    // letters of the format name must be capitals.
    const struct { const char16_t* pszLine; BOOL bKnown; int nCode; } cases[] = {
        {u"QVO4,a,b, 7x,c", TRUE, 7},
        {u"QVO3,a,b,-2", TRUE, -2},
        {u"QVO4,a,b", TRUE, 0},
        {u"QVO4,a,b,x1", TRUE, 0},
        {u"QVO4,a,b,99999999999", TRUE, 2147483647},
        {u"QVO2,1,2,0,4,5,6,7,1", TRUE, 1},
        {u"QVO5,a,b,1", FALSE, -1},
        {u"Qvo4,a,b,1", FALSE, -1},
        {u"", FALSE, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.pszLine).ToUtf8());
        // Starting from -1 lets the unknown formats be told from a known one whose code is 0.
        int nCode = -1;
        EXPECT_EQ(TemplateFormatCode(c.pszLine, &nCode), c.bKnown);
        EXPECT_EQ(nCode, c.nCode);
    }
}

TEST_F(TemplatePane, LabelsCarryTheTagWithTheSwitchAndAreShortened)
{
    SaveRectCaption(Path("tagged.qvo"));
    {
        // The tag sits in field 17 of record 0. The loop puts in fields until index 17 can be
        // read, because a freshly saved caption may have fewer.
        CQvoConvert convert;
        ASSERT_EQ(convert.Load(Str(Path("tagged.qvo")).GetString()), 1);
        while (convert.DataGetAt(0, 17) == nullptr) convert.DataInsertAt(0, 1000, u"0");
        convert.DataSetAt(0, 17, convert.StringToBuffer(u"速報").GetString());
        ASSERT_EQ(convert.Save(Str(Path("tagged.qvo")).GetString()), 1);
        // The same converter is saved a second time, so blank.qvo differs from tagged.qvo only in
        // its tag.
        convert.DataSetAt(0, 17, convert.StringToBuffer(u"").GetString());
        ASSERT_EQ(convert.Save(Str(Path("blank.qvo")).GetString()), 1);
    }
    // The length is given because the string would otherwise end at its zero byte.
    WriteTemplateBytes(Path("broken.qvo"), std::string("\xFF\xFE\x00", 3));
    CCptDrawStatic label;
    // The label stands outside the pane, so it needs the pane's font for its text to be measured
    // alike. At 400 wide the short titles fit without being cut.
    label.setFont(Pane().GetContent()->font());
    label.resize(400, 20);

    // An empty tag and a file that cannot be read must look different: "[]" against "[(NULL)]".
    const struct { const char* what; int nSwitch; const char* pszFile; const char16_t* pszText; } cases[] = {
        {"switch off: the title", 0, "tagged.qvo", u"tagged"},
        {"the tag in brackets", 1, "tagged.qvo", u"[速報]tagged"},
        {"an empty tag", 1, "blank.qvo", u"[]blank"},
        {"unreadable", 1, "broken.qvo", u"[(NULL)]broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch has to be set before the label is made, since the label is not updated by a
        // later change.
        m_pApp->m_CptSystemIni.SetTemplateSwitch(c.nSwitch);
        Pane().SetFileLabel(Str(Path(c.pszFile)), &label);
        EXPECT_EQ(label.GetWindowText(), CString(c.pszText));
    }

    m_pApp->m_CptSystemIni.SetTemplateSwitch(0);
    label.resize(60, 20);
    // No file of this name is written; with the switch off, the path alone is enough for the
    // label.
    Pane().SetFileLabel(Str(Path("a_rather_long_caption_name.qvo")), &label);
    const CString strShort = label.GetWindowText();
    // This must hold before the next step, which takes three characters off the end.
    ASSERT_TRUE(strShort.str().ends_with(u"..."));
    const std::u16string strPrefix = strShort.str().substr(0, strShort.GetLength() - 3);
    EXPECT_FALSE(strPrefix.empty());
    // rfind from position 0 finds the prefix only at the very start of the name.
    EXPECT_EQ(std::u16string(u"a_rather_long_caption_name").rfind(strPrefix, 0), 0u);
    const QFontMetrics metrics(label.font());
    EXPECT_LE(metrics.horizontalAdvance(QString::fromStdU16String(strShort.str())), 60);
    const std::u16string strOneMore = std::u16string(u"a_rather_long_caption_name").substr(0, strPrefix.size() + 1);
    // One more character with the dots no longer fits, so the kept prefix is the longest possible,
    // not merely one that fits.
    EXPECT_GT(metrics.horizontalAdvance(QString::fromStdU16String(strOneMore + u"...")), 60);
}

TEST_F(TemplatePane, GridKeepsOneCellAndAtMostFifty)
{
    // Sixty files are more than the fifty cells the pane may show, so the limit is reached by the
    // cells and not by the files.
    for (int i = 0; i < 60; ++i) WriteTemplateBytes(Path("f" + std::to_string(100 + i) + ".qvo"), "");
    Show(m_strDir);
    // -1 leaves a count unchecked. The first size is smaller than a single cell, yet one must
    // stay.
    const struct { const char* what; int w, h; int nColumns, nRows, nVisible; } cases[] = {
        {"narrower and lower than a cell", 40, 60, 1, 1, 1},
        {"large", 2000, 2000, -1, -1, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pane().GetContent()->resize(c.w, c.h);
        Pane().LayoutControls();
        if (c.nColumns > 0) { EXPECT_EQ(Pane().m_nColumns, c.nColumns); }
        if (c.nRows > 0) { EXPECT_EQ(Pane().m_nRows, c.nRows); }
        // The pane's own count and the widgets really shown must agree.
        EXPECT_EQ(Pane().m_nVisibleCells, c.nVisible);
        EXPECT_EQ(VisibleCells(), c.nVisible);
    }
    // At 96 dots per inch: cells of 130 x 98 at pitches of 134 x 102.
    Pane().GetContent()->resize(300, 500);
    Pane().LayoutControls();
    // (4 + 275 - 9) / 134 = 270 / 134, which is 2 in whole numbers.
    EXPECT_EQ(Pane().m_nColumns, (4 + (300 - 8 - 17) - 9) / 134);
    // Cell 1 is the second in the first row: x = 9 + 134 = 143 and y = 12 + 50 + 1 + 4 = 67.
    EXPECT_EQ(Pane().m_cells[1].btFrame.geometry(), QRect(9 + 134, 4 * 3 + 50 + 1 + 4, 130, 98));
    // The selection frame stands out by one dot on each side of the cell, hence 142, 66 and a size
    // of 132 x 100.
    EXPECT_EQ(Pane().m_cells[1].btSelect.geometry(), QRect(9 + 134 - 1, 4 * 3 + 50 + 1 + 4 - 1, 132, 100));
}

TEST_F(TemplatePane, ScrollsByRowsAndTheWheelOnlyRefreshesOnAMove)
{
    // Twenty files in two columns make ten rows, and names of equal length keep the order of their
    // numbers.
    for (int i = 0; i < 20; ++i) WriteTemplateBytes(Path("f" + std::to_string(100 + i) + ".qvo"), "");
    Show(m_strDir);
    const int nColumns = Pane().m_nColumns;
    // The positions and names expected below hold for two columns only, so any other layout ends
    // the test here.
    ASSERT_EQ(nColumns, 2);
    Pane().OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(Pane().GetScrollPos(), 1);
    // One row down passes two files, so the first cell goes from f100 to f102.
    EXPECT_EQ(Pane().m_cells[0].stName.GetWindowText(), CString(u"f102"));
    Pane().OnVScroll(8 /* end of a scroll */, 0);
    EXPECT_EQ(Pane().GetScrollPos(), 1);
    // -240 is two notches of 120 downwards, one row each: from 1 to 3.
    EXPECT_TRUE(Pane().OnMouseWheel(-240));
    EXPECT_EQ(Pane().GetScrollPos(), 3);
    EXPECT_FALSE(Pane().OnMouseWheel(100));  // less than a notch
    // Ten notches up from row 3 stop at 0. The position did change, so the answer is TRUE; the
    // next notch finds it at the top already and gets FALSE.
    EXPECT_TRUE(Pane().OnMouseWheel(1200));
    EXPECT_EQ(Pane().GetScrollPos(), 0);
    EXPECT_FALSE(Pane().OnMouseWheel(120));
    Pane().OnVScroll(7 /* bottom */, 0);
    // The last of the ten rows has index 9 and may become the first one shown.
    EXPECT_EQ(Pane().GetScrollPos(), 9);

    // A size change lists again: thumbnails made anew, back at the top.
    Pane().m_arrThumbs[0].CreateFrameBuffer(1, 1, 1);
    EXPECT_TRUE(Pane().OnCommand(37649));
    EXPECT_EQ(Pane().m_nThumbSize, 0);
    EXPECT_EQ(Pane().GetScrollPos(), 0);
    // The first thumbnail was replaced by a buffer of 1 x 1 before the command, so a width of 96
    // can only come from a new one.
    EXPECT_EQ(Pane().m_arrThumbs[0].GetWidth(), 96u);
}

TEST_F(TemplatePane, SelectionShowsItsFrameAndTheButtonsOfItsKind)
{
    // Folders come before files, so cell 0 is the folder and cell 1 the file.
    fs::create_directories(Path("sub"));
    WriteTemplateBytes(Path("a.qvo"), "");
    Show(m_strDir);
    const struct { const char* what; int nCell; bool bFolder, bFile; } cases[] = {
        {"a folder", 0, true, false}, {"a file", 1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(&Pane().m_cells[c.nCell].stThumb, Qt::LeftButton);
        EXPECT_EQ(Pane().m_nSelected, c.nCell);
        EXPECT_TRUE(Pane().m_cells[c.nCell].btSelect.isVisibleTo(Pane().GetContent()));
        // With two cells, 1 - nCell is the other one. In the second case it was selected just
        // before, so its frame and name colour must have been taken back.
        EXPECT_FALSE(Pane().m_cells[1 - c.nCell].btSelect.isVisibleTo(Pane().GetContent()));
        EXPECT_EQ(Pane().m_cells[c.nCell].stName.m_crBack, RGB(50, 110, 180));
        EXPECT_EQ(Pane().m_cells[1 - c.nCell].stName.m_crBack, RGB(60, 60, 60));
        EXPECT_EQ(Pane().m_btOpenFolder.isVisibleTo(Pane().GetContent()), c.bFolder);
        for (CCptDrawButton* p : {&Pane().m_btOpenFile, &Pane().m_btAppendFile, &Pane().m_btSaveFile})
            EXPECT_EQ(p->isVisibleTo(Pane().GetContent()), c.bFile);
        EXPECT_TRUE(Pane().m_btDelete.IsWindowEnabled());
    }
    // Listing again drops the selection, and with it the buttons of either kind.
    Show(m_strDir);
    EXPECT_FALSE(Pane().m_btOpenFolder.isVisibleTo(Pane().GetContent()));
    EXPECT_FALSE(Pane().m_btOpenFile.isVisibleTo(Pane().GetContent()));
    // The state of the delete button is brought up to date here, so the test calls this itself
    // before looking.
    Pane().OnUpdateCmdUI(nullptr);
    EXPECT_FALSE(Pane().m_btDelete.IsWindowEnabled());
}

TEST_F(TemplatePane, RightReleaseSelectsItsCellThenShowsThePopup)
{
    fs::create_directories(Path("sub"));
    WriteTemplateBytes(Path("a.qvo"), "");
    Show(m_strDir);
    // The Menu key asks the focus window, the pane's content: nothing is
    // selected yet, so no menu; after the right release, the same menu.
    EXPECT_TRUE(CommandsOfPopupShownBy([&] { SendMenuKeyRequest(*Pane().GetContent()); }).empty());
    // There is no press before the release: the release alone has to select the cell, even when it
    // lands on the name and not on the picture.
    const std::vector<UINT> commands =
        CommandsOfPopupShownBy([&] { QTest::mouseRelease(&Pane().m_cells[1].stName, Qt::RightButton); });
    EXPECT_EQ(Pane().m_nSelected, 1);
    EXPECT_EQ(commands, (std::vector<UINT>{37665, 37666, 37667, 37668, 37672}));
    EXPECT_EQ(CommandsOfPopupShownBy([&] { SendMenuKeyRequest(*Pane().GetContent()); }), commands);
}

TEST_F(TemplatePane, TagItemsOnlyWithTheTemplateSwitch)
{
    // Without the switch, 37669 and 37670 are absent from popup 0 and 37671 from popup 1; the
    // other commands and their order stay the same.
    const struct { int nSwitch; int nPopup; std::vector<UINT> ids; } cases[] = {
        {0, 0, {37633, 37649, 37650, 37651}},
        {1, 0, {37633, 37649, 37650, 37651, 37669, 37670}},
        {0, 1, {37665, 37666, 37667, 37668, 37672}},
        {1, 1, {37665, 37666, 37667, 37668, 37671, 37672}},
    };
    for (const auto& c : cases) {
        // The trace joins both values: 11 is switch 1 with popup 1.
        SCOPED_TRACE(c.nSwitch * 10 + c.nPopup);
        m_pApp->m_CptSystemIni.SetTemplateSwitch(c.nSwitch);
        CMenu menu;
        ASSERT_TRUE(Pane().LoadPopup(c.nPopup, menu));
        // Separators answer 0 and are left out, so only the order of the commands is compared.
        std::vector<UINT> ids;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            if (menu.GetMenuItemID(i) != 0) ids.push_back(menu.GetMenuItemID(i));
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(TemplatePane, UpGoesToTheParentButNotFromARootOrNothing)
{
    fs::create_directories(Path("sub/deeper"));
    Show(Path("sub"));
    EXPECT_TRUE(Pane().OnCommand(2401));
    EXPECT_EQ(Pane().m_strFolder, Str(m_strDir));
    // The parent holds nothing but "sub", so a count of one shows that its list was really read.
    EXPECT_EQ(Pane().m_arrFolders.size(), 1u);

    const struct { const char* what; CString strFolder; } cases[] = {{"a root", u"/"}, {"nothing", u""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the path is changed; the list still belongs to the former folder. An unwanted
        // listing would show up in the path or in that list.
        Pane().m_strFolder = c.strFolder;
        Pane().OnCommand(2401);
        EXPECT_EQ(Pane().m_strFolder, c.strFolder);
        EXPECT_EQ(Pane().m_arrFolders.size(), 1u);
    }
}

TEST_F(TemplatePane, DoubleClickOpensAFolderOrLaysAFileOverWithCtrl)
{
    fs::create_directories(Path("sub"));
    SaveRectCaption(Path("sub/rect.qvo"));
    // The last check asks for the focus widget, and Qt has none unless a window of the application
    // is active.
    m_frame->activateWindow();
    QApplication::setActiveWindow(m_frame.get());
    OpenCaption<CCptDrawView>();
    m_frame->MDIGetActive()->ActivateFrame();
    Show(m_strDir);

    QTest::mouseDClick(&Pane().m_cells[0].stName, Qt::LeftButton);
    EXPECT_EQ(Pane().m_strFolder, Str(Path("sub")));
    ASSERT_EQ(Pane().m_arrFiles.size(), 1u);

    // Opening puts the file's single rectangle into the document. With Ctrl the same file is laid
    // over what is there, which makes two.
    QTest::mouseDClick(&Pane().m_cells[0].stThumb, Qt::LeftButton);
    EXPECT_EQ(ObjectCount(), 1);
    QTest::mouseDClick(&Pane().m_cells[0].stThumb, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(ObjectCount(), 2);
    // After the file is laid over, the focus must be in the caption's view and no longer in the
    // pane that was clicked.
    EXPECT_EQ(QApplication::focusWidget(), m_doc->GetViews().front());
}

TEST_F(TemplatePane, ThumbSizeKeptWithThePaneState)
{
    WriteTemplateBytes(Path("a.qvo"), "");
    Show(m_strDir);
    ASSERT_EQ(Pane().m_arrThumbs[0].GetWidth(), 128u);
    // Setting the member makes no new thumbnails; they stay 128 wide until LoadState changes them.
    Pane().m_nThumbSize = 2;
    ASSERT_TRUE(Pane().SaveState(u"Software\\KwTest\\Workspace\\", -1, static_cast<UINT>(-1)));
    // Another value is put in between, so that the 2 found afterwards must have come from the
    // saved state.
    Pane().m_nThumbSize = 1;
    ASSERT_TRUE(Pane().LoadState(u"Software\\KwTest\\Workspace\\", -1, static_cast<UINT>(-1)));
    EXPECT_EQ(Pane().m_nThumbSize, 2);
    // The shown pictures follow the loaded size.
    EXPECT_EQ(Pane().m_arrThumbs[0].GetWidth(), 160u);
    EXPECT_EQ(Pane().m_cells[0].stThumb.width(), 160);
    // Nothing was saved under this pair of numbers, so loading must report failure.
    EXPECT_FALSE(Pane().LoadState(u"Software\\KwTest\\Workspace\\", 7, 3));
}

// The style palette page over a real caption: cells taken in from the
// selection, applied to it, pasted and locked, with the page file written
// after every change.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/palettes/StylePaletteData.h"
#include "editor/palettes/StylePalettePage.h"
#include "editor/palettes/StylePalettePageDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "platform/CodePage.h"
#include "system/base/VyrFiles.h"

namespace {

// Reads the file in binary so two snapshots can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string PageBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// SetUp writes an empty page file, reads it into m_data and lends that record to a page widget
// whose callbacks lead back to the fixture. Tests then drive the widget and check the record, the
// file on disk, the document's journal and the cells reported to m_info.
class StylePalettePageTest : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        // This setting is static and outlives the test, so TearDown has to put the earlier values
        // back.
        CVyrFiles::SetRetry(0, 0);
        m_strPage = m_strRoot + "/page.cdp";
        ASSERT_EQ(CStylePaletteData::CreateEmptyPageFile(CString(m_strPage), u"page", 0, 0), 1);
        ASSERT_TRUE(m_data.ReadFile(CString(m_strPage)));
        m_pPage = std::make_unique<CStylePalettePage>();
        m_pPage->m_fnActiveDocument = [this] { return m_doc.get(); };
        m_pPage->m_fnShowCellInfo = [this](CCptDrawObject* p, int n3D) { m_info.push_back({p, n3D}); };
        m_pPage->CreateDlg(nullptr);
        m_pPage->resize(400, 300);
        // The page only points at m_data, so the record must stay in place while the page lives.
        // The cells are refreshed after the pointer is set because they draw from it.
        m_pPage->m_pData = &m_data;
        for (int i = 0; i < CStylePaletteData::kCellCount; ++i) m_pPage->UpdateCell(i);
    }
    void TearDown() override
    {
        // The page goes before the base TearDown because its callbacks capture this fixture and
        // hand out m_doc.
        m_pPage.reset();
        CVyrFiles::SetRetry(m_nRetryCount, m_nRetryWait);
        CDocCommandTest::TearDown();
    }
    CStylePalettePage& Page() { return *m_pPage; }
    // A filled cell, written to the page file.
    void Fill(int nCell)
    {
        CCptDrawObject figure;
        m_data.SetCell(nCell, &figure, 0);
        m_data.m_strCellTitle[nCell] = u"old";
        // A failed ASSERT returns from Fill only; the calling test would run on with an unsaved
        // cell.
        ASSERT_EQ(m_data.WriteFile(), 1);
    }

    std::string m_strPage;
    CStylePaletteData m_data;
    std::unique_ptr<CStylePalettePage> m_pPage;
    std::vector<std::pair<CCptDrawObject*, int>> m_info;
    // These initialisers run when the fixture is constructed, before SetUp sets the retry to zero,
    // so they hold the values to restore.
    DWORD m_nRetryCount = CVyrFiles::GetRetryCount(), m_nRetryWait = CVyrFiles::GetRetryWait();
};

} // namespace

TEST_F(StylePalettePageTest, GridFollowsTheLayoutUnits)
{
    Page().Layout();
    EXPECT_EQ(Page().m_nColumns, 4);
    EXPECT_EQ(Page().m_nRows, 4);
    // Cell 5 stands in the second row, second column.
    EXPECT_EQ(Page().m_stImage[5].geometry().topLeft(), QPoint(94 + 2, 72 + 2));
}

TEST_F(StylePalettePageTest, TakeInAskedOverAFilledCellAndCancelledWritesNothing)
{
    Fill(7);
    Rect(10, 10, 50, 50);
    Page().SelectCell(7);
    // Taken after Fill, so the comparison is with the page holding the old cell and not with the
    // empty one.
    const std::string before = PageBytes(m_strPage);
    {
        // The inner block ends this answerer before the one that answers OK is made.
        CMsgBoxAnswerer answerer(IDCANCEL);
        Page().TakeInFromObject();
        EXPECT_EQ(answerer.m_texts, (std::vector<std::u16string>{u"上書きしてもよろしいですか？"}));
    }
    EXPECT_EQ(PageBytes(m_strPage), before);
    EXPECT_EQ(m_data.m_strCellTitle[7], CString(u"old"));

    {
        CMsgBoxAnswerer answerer(IDOK);
        Page().TakeInFromObject();
    }
    // Fill had set the title to "old", so an empty title shows that the take-in replaced the whole
    // cell and not just its style.
    EXPECT_TRUE(m_data.m_strCellTitle[7].IsEmpty());
    EXPECT_EQ(m_data.m_nFigure[7], 1);
    EXPECT_EQ(m_data.m_n3D[7], 0);
    EXPECT_NE(PageBytes(m_strPage), before);
    EXPECT_FALSE(Snapshot());
    // The selection is shown in the pane's information area.
    ASSERT_FALSE(m_info.empty());
    // The callback receives the cell's own object, hence the comparison by pointer.
    EXPECT_EQ(m_info.back().first, m_data.m_pObject[7]);
}

TEST_F(StylePalettePageTest, ThreeDStyleOnAPlainLayerAppliesNoThreeD)
{
    Rect(10, 10, 50, 50);
    CCptDrawObject figure;
    // The last argument is the cell's 3D flag. It is set here so that the FALSE expected below can
    // only come from the layer.
    m_data.SetCell(3, &figure, 1);
    Page().SelectCell(3);
    Mark();
    Page().ApplyToObjects();
    const auto lines = Journal();
    ASSERT_FALSE(lines.empty());
    const std::u16string& line = lines.back();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    ASSERT_EQ(line.rfind(u"ApplyActiveObjectStyle( ", 0), 0u);
    // The tenth of the twelve flags is the one for 3D; it alone is FALSE although the cell has 3D
    // set.
    EXPECT_NE(line.find(u", TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE )"),
              std::u16string::npos)
        << std::string(line.begin(), line.end());
    EXPECT_EQ(Label(), u"スタイル変更");
    EXPECT_EQ(m_view->m_hints, (std::vector<LPARAM>{32787}));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(StylePalettePageTest, PasteTakesTheCopiedFlagsAndTitle)
{
    CCptDrawText text;
    Page().m_pCopyObject = CStylePaletteData::MakeStyleObject(&text);
    // The copied object is a text, yet all four kind flags are set by hand. The sum of 4 below
    // therefore shows that the paste takes the flags as copied and does not work them out from the
    // object.
    Page().m_nCopyText = Page().m_nCopyPicture = Page().m_nCopyFigure = Page().m_nCopyGroup = 1;
    Page().m_strCopyTitle = u"写し";
    Page().m_nCopy3D = 1;
    Page().SelectCell(12);
    Page().PasteCell();
    EXPECT_EQ(m_data.m_nText[12] + m_data.m_nPicture[12] + m_data.m_nFigure[12] + m_data.m_nGroup[12], 4);
    EXPECT_EQ(m_data.m_strCellTitle[12], CString(u"写し"));
    EXPECT_EQ(m_data.m_n3D[12], 1);
    ASSERT_NE(m_data.m_pObject[12], nullptr);
    // The cell gets an object of its own, so the copy and the cell do not share one.
    EXPECT_NE(m_data.m_pObject[12], Page().m_pCopyObject);
    CStylePaletteData back;
    ASSERT_TRUE(back.ReadFile(CString(m_strPage)));
    EXPECT_EQ(back.m_strCellTitle[12], CString(u"写し"));
}

TEST_F(StylePalettePageTest, LockMarkDoubleClickOnTheLastCell)
{
    // An empty cell: nothing.
    const std::string before = PageBytes(m_strPage);
    // The first click selects the cell; the double click is what would toggle the lock.
    QTest::mouseClick(&Page().m_stLock[99], Qt::LeftButton);
    QTest::mouseDClick(&Page().m_stLock[99], Qt::LeftButton);
    EXPECT_EQ(Page().m_nSelect, 99);
    EXPECT_EQ(m_data.m_nLock[99], 0);
    EXPECT_EQ(PageBytes(m_strPage), before);

    // A filled cell of a locked page: toggled and saved.
    Fill(99);
    m_data.m_nPageLock = 1;
    QTest::mouseDClick(&Page().m_stLock[99], Qt::LeftButton);
    EXPECT_EQ(m_data.m_nLock[99], 1);
    CStylePaletteData back;
    ASSERT_TRUE(back.ReadFile(CString(m_strPage)));
    EXPECT_EQ(back.m_nLock[99], 1);
    // The locked page refuses a take-in all the same.
    Rect(10, 10, 50, 50);
    // The cell's own lock is cleared so that the page lock alone is left to refuse the take-in.
    m_data.m_nLock[99] = 0;
    Page().TakeInFromObject();
    // A take-in that went through would have emptied the title.
    EXPECT_EQ(m_data.m_strCellTitle[99], CString(u"old"));
}

TEST_F(StylePalettePageTest, PageDialogChecksTheTitle)
{
    const std::string strFolder = m_strRoot + "/pages";
    std::filesystem::create_directories(strFolder);
    // An empty file is enough: the name being taken decides, not a readable page.
    std::ofstream(strFolder + "/taken.cdp") << "";
    CStylePalettePageDialog dlg;
    dlg.m_strFolder = CString(strFolder);
    dlg.m_strOrgTitle = u"Mine";
    dlg.CreateDlg(nullptr);
    // Reserved device names are refused in either letter case, as "CON" and "lpt9" show, with a
    // status different from that of malformed titles.
    const struct {
        const char16_t* title;
        bool valid;
        const char16_t* status;
    } cases[] = {
        {u"", false, u"NG"},        {u"CON", false, u"予約"},  {u"lpt9", false, u"予約"},
        {u"a:b", false, u"NG"},     {u"MINE", true, u""},      {u".", false, u"NG"},
        {u"..", false, u"NG"},      {u"taken", false, u"既存"}, {u"新しいページ", true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.title));
        dlg.m_edTitle.SetWindowText(CString(c.title));
        EXPECT_EQ(dlg.CheckTitle(), c.valid);
        EXPECT_EQ(dlg.m_stStatus.GetWindowText(), CString(c.status));
        // The member takes the typed text even when the check fails, so a caller must go by the
        // return value and not by m_strTitle.
        EXPECT_EQ(dlg.m_strTitle, CString(c.title));
    }
}

TEST_F(StylePalettePageTest, PageDialogRefusesOkForAnInvalidTitle)
{
    CStylePalettePageDialog dlg;
    dlg.m_strFolder = CString(m_strRoot);
    dlg.m_strTitle = u"nul";
    dlg.m_nIcon = 4;
    dlg.m_nPageLock = 1;
    CMsgBoxAnswerer answerer(IDOK);
    // The call is queued before DoModal blocks and runs inside its loop. If the second OK were
    // refused too, DoModal would not return and the test would hang.
    QTimer::singleShot(0, [&dlg] {
        dlg.OnCommand(IDOK);   // refused: the dialog stays
        EXPECT_TRUE(dlg.IsModalRunning());
        EXPECT_EQ(dlg.m_cbIcon.GetCurSel(), 4);
        EXPECT_EQ(dlg.m_btPageLock.GetCheck(), 1);
        dlg.m_edTitle.SetWindowText(CString(u"ok"));
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Two OKs but one message: the valid title closes the dialog without a box.
    EXPECT_EQ(answerer.m_texts, (std::vector<std::u16string>{u"タイトルが有効ではありません。"}));
    EXPECT_EQ(dlg.m_strTitle, CString(u"ok"));
}

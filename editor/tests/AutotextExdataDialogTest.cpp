// The external data item dialog driven as the operator drives it, over CSV
// files and an XLSX workbook the test writes.

#include "editor/autotext/AutotextSettingExdataDialog.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QFileDialog>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "datareaders/ReaderLimits.h"
#include "datareaders/tests/XlsxTestWorkbook.h"
#include "editor/autotext/ExdataPreview.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/tests/AutotextTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/tests/LogLines.h"
#include "platform/CodePage.h"
#include "editor/tests/MemoryRootTest.h"

namespace {

// Runs the external data item dialog through RunBox, with a lambda that fills its fields, browses
// or clicks while it is up, and then compares the item in m_data, the caught message boxes and the
// preview list. The fixture writes the input files under its root folder and turns the preview
// list into rows of strings that can be compared as a whole. The last two tests leave the dialog
// out and call LoadExdataPreview directly, to see which size limit stops a padded table and what
// the log says. Reader limits and the file dialog hook outlive a single dialog, so whatever a test
// changes there has to be put back.
class AutotextExdataDialog : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        CMemoryRootTest::SetUp();
        // The dialogs are widgets, so the application must exist before a test makes one.
        EnsureKitApplication();
    }
    void TearDown() override
    {
        // The hook is shared state, and the browsing test installs a lambda that refers to its
        // local variables; left in place, it would point at dead ones when the next file dialog
        // opens.
        KwSetFileDialogShownHook(nullptr);
        CTempRootTest::TearDown();
    }
    CString Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_strRoot + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode keeps line ends and encoded text exactly as
        // given.
        std::ofstream(path, std::ios::binary) << bytes;
        return CString(path.c_str());
    }
    // The preview's texts, row by row.
    static std::vector<std::vector<std::u16string>> Preview(const CAutotextSettingExdataDialog& dlg)
    {
        std::vector<std::vector<std::u16string>> rows;
        const CAutotextPreviewListCtrl& list = *dlg.m_pListPreview;
        // The width comes from the header, not from the row, so a line shorter than the widest one
        // would show up with empty texts at its end.
        const int nColumns = list.GetHeaderCtrl()->GetItemCount();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            auto& row = rows.emplace_back();
            for (int j = 0; j < nColumns; ++j) row.push_back(list.GetItemText(i, j).str());
        }
        return rows;
    }
};

using Rows = std::vector<std::vector<std::u16string>>;

} // namespace

TEST_F(AutotextExdataDialog, OkChecksNamePathRowAndColumnInThatOrder)
{
    const CString strCsv = Write("a.csv", "1,2\r\n3,4\r\n");
    // Several cases have more than one bad field, and the one message expected tells which check
    // comes first: "row 0" also has column 0, yet only the row is reported. A null message marks
    // the input that is accepted; row 99 passes although the file has two lines, since the row is
    // not compared with the file.
    const struct {
        const char* what;
        const char16_t* pszName;
        bool bPath;
        const char16_t* pszRow;
        const char16_t* pszColumn;
        const char16_t* pszMessage;
    } cases[] = {
        {"nothing given", u"", false, u"", u"", u"データ名を入力してください"},
        {"no file", u"売上", false, u"1", u"1", u"ファイルパスを入力してください"},
        {"row 0", u"売上", true, u"0", u"0", u"データ行を入力してください"},
        {"row -3", u"売上", true, u"-3", u"1", u"データ行を入力してください"},
        {"row abc", u"売上", true, u"abc", u"1", u"データ行を入力してください"},
        {"column 0", u"売上", true, u"2", u"0", u"データ列を入力してください"},
        {"column abc", u"売上", true, u"2", u"abc", u"データ列を入力してください"},
        {"row beyond the file", u"売上", true, u"99", u"2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAutotextBoxCatcher answerer;
        CAutotextSettingExdataDialog dlg;
        if (c.bPath) dlg.m_data.strFilePath = strCsv;
        // OK must not touch the loaded value or its flag, so both get recognizable contents that
        // are compared after the accepted case.
        dlg.m_data.strValue = u"kept";
        dlg.m_data.bLoaded = 1;
        const int nResult = RunBox(dlg, [&] {
            dlg.m_edName.SetWindowText(c.pszName);
            dlg.m_edRow.SetWindowText(c.pszRow);
            dlg.m_edColumn.SetWindowText(c.pszColumn);
            dlg.m_edError.SetWindowText(u"エラー");
            dlg.OnCommand(IDOK);
        });
        if (c.pszMessage != nullptr) {
            // A refused OK does not end the dialog with IDOK, so the run comes back as cancelled,
            // with exactly one message.
            EXPECT_EQ(nResult, IDCANCEL);
            EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{c.pszMessage});
            continue;
        }
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(answerer.m_texts.empty());
        EXPECT_EQ(dlg.m_data.strName, CString(u"売上"));
        // The fields count from one and the item from zero: 99 is stored as 98, and column 2 as 1.
        EXPECT_EQ(dlg.m_data.nRow, 98);
        EXPECT_EQ(dlg.m_data.nColumn, 1);
        EXPECT_EQ(dlg.m_data.strStoreValue, CString(u"エラー"));
        EXPECT_EQ(dlg.m_data.strValue, CString(u"kept"));
        EXPECT_EQ(dlg.m_data.bLoaded, 1);
    }
}

TEST_F(AutotextExdataDialog, ShowsTheItemOneBasedAndUnsetCellsEmpty)
{
    // The stored position is zero-based and -1 means unset: -1 shows as an empty field, 0 as "1"
    // and 4 as "5". Kind 0 leaves the label without a name after the colon.
    const struct { int32_t nRow, nColumn; uint32_t dwKind; const char16_t* row; const char16_t* column; const char16_t* kind; } cases[] = {
        {-1, -1, 0, u"", u"", u"データ形式 : "},
        {0, 4, 1, u"1", u"5", u"データ形式 : 行列"},
    };
    for (const auto& c : cases) {
        CAutotextSettingExdataDialog dlg;
        dlg.m_data.nRow = c.nRow;
        dlg.m_data.nColumn = c.nColumn;
        dlg.m_data.dwKind = c.dwKind;
        RunBox(dlg, [&] {
            EXPECT_EQ(dlg.m_edRow.GetWindowText(), CString(c.row));
            EXPECT_EQ(dlg.m_edColumn.GetWindowText(), CString(c.column));
            EXPECT_EQ(dlg.m_stKind.GetWindowText(), CString(c.kind));
        });
    }
}

TEST_F(AutotextExdataDialog, BrowsingSetsTheFileAndKindAndCancelKeepsThem)
{
    const CString strFirst = Write("first.csv", "a,b\r\n");
    const std::string strSecond = m_strRoot + "/second.csv";
    std::ofstream(strSecond, std::ios::binary) << "c,d,e\r\n";
    CAutotextSettingExdataDialog dlg;
    dlg.m_data.strFilePath = strFirst;
    RunBox(dlg, [&] {
        // The hook must be in place before OnBrowse, which does not return until the file dialog
        // has been answered.
        KwSetFileDialogShownHook([](CCptDrawFileDialog& file) { file.GetFileDialog().reject(); });
        dlg.OnBrowse();
        EXPECT_EQ(dlg.m_edPath.GetWindowText(), strFirst);
        EXPECT_EQ(dlg.m_stKind.GetWindowText(), CString(u"データ形式 : "));
        // Cancelling leaves the old path, the kind and the preview of the first file as they were.
        EXPECT_EQ(Preview(dlg), (Rows{{u"a", u"b"}}));

        QStringList filters;
        KwSetFileDialogShownHook([&](CCptDrawFileDialog& file) {
            filters = file.GetFileDialog().nameFilters();
            file.GetFileDialog().selectFile(QString::fromStdString(strSecond));
            // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so
            // the cast still runs the file dialog's own version.
            static_cast<QDialog&>(file.GetFileDialog()).accept();
        });
        dlg.OnBrowse();
        EXPECT_EQ(filters.size(), 3);
        // The kind was 0 until now; choosing a CSV file sets it together with the path, and the
        // preview is read again.
        EXPECT_EQ(dlg.m_data.dwKind, 1u);
        EXPECT_EQ(dlg.m_edPath.GetWindowText(), CString(strSecond.c_str()));
        EXPECT_EQ(dlg.m_stKind.GetWindowText(), CString(u"データ形式 : 行列"));
        EXPECT_EQ(Preview(dlg), (Rows{{u"c", u"d", u"e"}}));
    });
}

TEST_F(AutotextExdataDialog, PreviewShowsTheFilesTextUnquoted)
{
    const std::string strJapanese = "\xE6\x9D\xB1\xE4\xBA\xAC";   // 東京 in UTF-8
    dsrtest::XlsxTestWorkbook book;
    // The cells refer to these strings by index: A1 holds 0, the text with its quotes, and B1
    // holds 1, the plain one.
    book.sharedStrings = "<si><t>\"quoted\"</t></si><si><t>plain</t></si>";
    book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                   "</sheetData>"};
    const std::string strXlsx = m_strRoot + "/book.xlsx";
    ASSERT_TRUE(book.write(strXlsx));
    // The same Japanese text in UTF-8 and in code page 932 must give equal rows, so the encoding
    // is told from the file itself. In the CSV field, doubled quotes become single ones and the
    // outer pair goes: the cell reads x "y".
    const struct { const char* what; CString strPath; Rows rows; } cases[] = {
        {"UTF-8 with a byte-order mark", Write("utf8.csv", "\xEF\xBB\xBF" + strJapanese + ",1\r\n2,3\r\n"),
         {{u"東京", u"1"}, {u"2", u"3"}}},
        {"code page 932", Write("sjis.csv", kw::Utf16ToCp932(u"東京") + ",1\r\n2,3\r\n"),
         {{u"東京", u"1"}, {u"2", u"3"}}},
        {"doubled quotes", Write("quotes.csv", "\"x \"\"y\"\"\",z\r\n"), {{u"x \"y\"", u"z"}}},
        // The XLSX reader quotes a text that starts with a quote, so the
        // unquoting gives the cell's own text back.
        {"XLSX cell in quotes", CString(strXlsx.c_str()), {{u"\"quoted\"", u"plain"}}},
        {"no such file", CString((m_strRoot + "/missing.csv").c_str()), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAutotextBoxCatcher answerer;
        CAutotextSettingExdataDialog dlg;
        dlg.m_data.strFilePath = c.strPath;
        const int nResult = RunBox(dlg, [&] {
            EXPECT_EQ(Preview(dlg), c.rows);
            // The three fields OK asks for are filled in for each case, including the missing
            // file: a path that can't be previewed gives an empty list but neither a message nor a
            // refusal.
            dlg.m_edName.SetWindowText(u"d");
            dlg.m_edRow.SetWindowText(u"1");
            dlg.m_edColumn.SetWindowText(u"1");
            dlg.OnCommand(IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(answerer.m_texts.empty());
    }
}

TEST_F(AutotextExdataDialog, ClickingThePreviewWritesTheCell)
{
    CAutotextSettingExdataDialog dlg;
    dlg.m_data.strFilePath = Write("grid.csv", "a,b,c\r\nd,e,f\r\n");
    RunBox(dlg, [&] {
        CAutotextPreviewListCtrl& list = *dlg.m_pListPreview;
        RECT rc;
        ASSERT_TRUE(list.GetItemRect(1, &rc));
        // Five pixels past the first two columns, which is inside the third.
        const int xThird = list.GetColumnWidth(0) + list.GetColumnWidth(1) + 5;
        // The row rectangle is in the coordinates of the viewport, while the mouse helper takes
        // points of the whole list control, so the point has to be mapped.
        const QPoint ptView = list.GetViewport()->mapTo(&list, QPoint(xThird, (rc.top + rc.bottom) / 2));
        SendMouse(list, QEvent::MouseButtonPress, ptView.x(), ptView.y(), true);
        SendMouse(list, QEvent::MouseButtonRelease, ptView.x(), ptView.y(), false);
        // The click hits row index 1 and column index 2, written one-based as 2 and 3.
        EXPECT_EQ(dlg.m_edRow.GetWindowText(), CString(u"2"));
        EXPECT_EQ(dlg.m_edColumn.GetWindowText(), CString(u"3"));

        // Three row heights below the last row there is no cell. The row field then gets 0, which
        // OK refuses as a row, while the column still follows from the horizontal position.
        const QPoint ptBelow = list.GetViewport()->mapTo(&list, QPoint(5, rc.bottom + 3 * (rc.bottom - rc.top)));
        SendMouse(list, QEvent::MouseButtonPress, ptBelow.x(), ptBelow.y(), true);
        SendMouse(list, QEvent::MouseButtonRelease, ptBelow.x(), ptBelow.y(), false);
        EXPECT_EQ(dlg.m_edRow.GetWindowText(), CString(u"0"));
        EXPECT_EQ(dlg.m_edColumn.GetWindowText(), CString(u"1"));
    });
}

// A CSV whose first line of commas pads every later line into a wide
// table: the reader takes it within its bound, but the preview's texts
// beside that table would pass the bound again, so there is no preview; a
// narrower table of the same kind still previews.
TEST_F(AutotextExdataDialog, PreviewTextsCountWithTheTableUnderTheReadersBound)
{
    using namespace OVRIN::plumo_extension;
    // The limits set below apply beyond this test, so they are kept here and restored at the end.
    // The checks in the loop are EXPECTs for that reason: a failing ASSERT would leave the
    // function before the restore.
    const DataSheetReaderLimits saved = dataSheetReaderLimits();
    DataSheetReaderLimits limits = saved;
    limits.maxTableBytes = 8u << 20;
    setDataSheetReaderLimits(limits);
    // Each row has 401 cells, so 320 rows make 128,320 cells and 8 MB leaves about 65 bytes for
    // each. That holds the table but not the table with its preview texts. With 100 rows there are
    // about 209 bytes per cell, enough for both.
    const struct { const char* what; int nRows; size_t nPreviewRows; } cases[] = {
        {"table within, table and preview past", 320, 0},
        {"both within", 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 400 commas separate 401 empty cells. This is the first line, so the loop starts at 1 to
        // reach nRows lines in total.
        std::string strCsv = std::string(400, ',') + "\r\n";
        for (int i = 1; i < c.nRows; ++i) strCsv += "x\r\n";
        ExdataPreviewRows rows;
        // Made anew for each case, so a refusal logged by one is not found in the next.
        CLogLines log;
        EXPECT_EQ(LoadExdataPreview(Write("wide.csv", strCsv), rows), c.nPreviewRows != 0 ? TRUE : FALSE);
        EXPECT_EQ(rows.size(), c.nPreviewRows);
        // Refused by the preview's count, not by the reader.
        const bool bSaid = std::any_of(log.lines.begin(), log.lines.end(),
                                       [](const std::u16string& l) { return l.find(u"no preview") != l.npos; });
        EXPECT_EQ(bSaid, c.nPreviewRows == 0);
        // The last line is a lone x, yet its row has 401 cells: the reader padded it to the width
        // of the first line.
        if (!rows.empty()) { EXPECT_EQ(rows.back().size(), 401u); }
    }
    setDataSheetReaderLimits(saved);
}

// A 13 KB CSV whose first line pads 4000 lines to 1000 cells describes a
// 150 MB table, within the program's bound on a table: the preview reads
// it under its own smaller budget, refused by the reader with its line,
// while another analysis on another thread keeps the program's bound.
TEST_F(AutotextExdataDialog, PreviewReadsUnderItsOwnBudget)
{
    using namespace OVRIN::plumo_extension;
    // 999 commas give 1000 cells, and 3999 short lines follow: 1001 + 3999 * 3 = 12,998 bytes that
    // unfold into four million cells.
    std::string strCsv = std::string(999, ',') + "\r\n";
    for (int i = 1; i < 4000; ++i) strCsv += "x\r\n";
    const CString strPath = Write("padded.csv", strCsv);
    ExdataPreviewRows rows;
    CLogLines log;
    EXPECT_EQ(LoadExdataPreview(strPath, rows), FALSE);
    EXPECT_TRUE(rows.empty());
    // This wording is the reader's; the preview's own count says "no preview" instead, so the text
    // shows which of the two refused.
    const bool bSaid = std::any_of(log.lines.begin(), log.lines.end(),
                                   [](const std::u16string& l) { return l.find(u"exceeds the limit") != l.npos; });
    EXPECT_TRUE(bSaid);
    // The preview's smaller budget must not stay behind on the calling thread once the load has
    // returned, whether it succeeded or not.
    EXPECT_EQ(dataSheetReaderLimits().maxTableBytes, DataSheetReaderLimits{}.maxTableBytes);
    std::thread other([] {
        DataSheetReaderLimits limits;
        limits.maxTableBytes = 1;
        // The limit lasts as long as this object, so it needs a name; an unnamed temporary would
        // be gone before the check on the next line.
        const ThreadReaderLimits mine(limits);
        EXPECT_EQ(dataSheetReaderLimits().maxTableBytes, 1u);
    });
    // Joined first, so the last check runs after the other thread has set its one-byte limit and
    // shows that it never reached this one.
    other.join();
    EXPECT_EQ(dataSheetReaderLimits().maxTableBytes, DataSheetReaderLimits{}.maxTableBytes);
}

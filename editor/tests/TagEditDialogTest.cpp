// The tag settings file read and written back, and the tag editor driven
// through its buttons, a real double click on its list and the text boxes
// it asks with.

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/TagIni.h"
#include "editor/palettes/TagEditDialog.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/TextBoxAnswers.h"

namespace {

using TagEntries = std::vector<CTagIni::TAG>;

// Turns one field of each entry into plain strings, the descriptions when bText is set and the
// tags otherwise, so that a whole list is compared in one check and its order counts too.
std::vector<std::u16string> TagColumn(const TagEntries& list, bool bText = false)
{
    std::vector<std::u16string> v;
    for (const CTagIni::TAG& tag : list) v.push_back((bText ? tag.m_strText : tag.m_strTag).str());
    return v;
}

class TagSettings : public CAppTest {
protected:
    std::string IniPath() const { return m_strRoot + "/Tag.ini"; }
    // Counts only lines whose level, type, source and whole message all match, so a test can tell
    // a line logged once from one logged twice. The tests expect level 0 for entries read or
    // written and level 2 for a failed write.
    int LinesLogged(int nLevel, const std::u16string& strMessage) const
    {
        int n = 0;
        for (const CLoggedLine& l : m_log)
            n += l.level == nLevel && l.type == 5 && l.source == u"CTagIni" && l.message == strMessage;
        return n;
    }
};

class TagEditor : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        // m_pApp has to hold a CTestApp, because App() and Messages() cast to that type without a
        // check.
        m_pApp = std::make_unique<CTestApp>();
        StartApp(*m_pApp);
    }
    CTestApp& App() { return static_cast<CTestApp&>(*m_pApp); }
    // The message boxes shown so far.
    std::vector<std::u16string> Messages() const
    {
        std::vector<std::u16string> v;
        for (const CString& s : static_cast<const CTestApp&>(*m_pApp).m_boxes) v.push_back(s.str());
        return v;
    }
    // Runs the editor on the list; act runs once it shows.
    void Run(CTagEditDialog& dlg, const TagEntries& list, const std::function<void()>& act)
    {
        // m_arrTags carries the list both ways: it is filled before the box opens so that the rows
        // show it, and the tests read the result from it after Run returns.
        dlg.m_arrTags = list;
        RunBox(dlg, act);
    }
    // A point inside a row's tag (nColumn 0) or description (1).
    static QPoint RowPoint(CTagEditDialog& dlg, int nRow, int nColumn)
    {
        RECT rc{};
        EXPECT_TRUE(dlg.m_wndList.GetItemRect(nRow, &rc));
        const int x = nColumn == 0 ? 10 : dlg.m_wndList.GetColumnWidth(0) + 10;
        return QPoint(x, rc.top + (rc.bottom - rc.top) / 2);
    }
    // The event goes to the list's viewport, as a user's click would, so the path from the list to
    // the dialog's handler is tested as well.
    static void DoubleClick(CTagEditDialog& dlg, QPoint at)
    {
        QTest::mouseDClick(dlg.m_wndList.GetViewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Reads the cells of the list control and not m_arrTags. Comparing both with the same expected
    // list shows that the display and the data did not drift apart.
    static std::vector<std::u16string> Rows(const CTagEditDialog& dlg, int nColumn = 0)
    {
        std::vector<std::u16string> v;
        for (int i = 0; i < dlg.m_wndList.GetItemCount(); ++i) v.push_back(dlg.m_wndList.GetItemText(i, nColumn).str());
        return v;
    }
};

} // namespace

TEST_F(TagSettings, GapsCloseUpAndTheFileIsWrittenBackWholeWithTheTailDeleted)
{
    WriteUtf16File(IniPath(), u"[Template]\r\nTag03=a,b,c\r\nTag10=x\r\n[Object]\r\nTag00=名前,説明\r\nTag01=旧,古い\r\n");
    CTagIni ini;
    ini.m_strPath = CString(IniPath());
    // The key numbers only give the order: Tag03 and Tag10 become entries 0 and 1. Each section is
    // read by its own call into its own list.
    CTagIni::ReadSection(ini.m_strPath, u"Template", ini.m_arrTemplate);
    CTagIni::ReadSection(ini.m_strPath, u"Object", ini.m_arrObject);
    // All text after the first comma is the description, so a description
    // holding a comma comes back whole.
    EXPECT_EQ(TagColumn(ini.m_arrTemplate), (std::vector<std::u16string>{u"a", u"x"}));
    EXPECT_EQ(TagColumn(ini.m_arrTemplate, true), (std::vector<std::u16string>{u"b,c", u""}));
    // The log names the key's number in the file, 10, and not the entry's place in the list, 1.
    // Nothing follows "text=" because "x" has no comma.
    EXPECT_EQ(LinesLogged(0, u"Template index=10, tag=x, text="), 1);

    // Shortens the list by one, so the old Tag01 of this section must vanish from the file.
    // Writing just the keys that remain would leave it there.
    ini.m_arrObject.pop_back();
    ASSERT_EQ(ini.Write(), 1);
    const std::u16string strFile = ReadUtf16File(IniPath());
    // An entry without a description is still written with its comma, as "x,". The search runs
    // over the whole file, not section by section, which is why Tag00 is looked for with its
    // value.
    for (const char16_t* pszLine : {u"Tag00=a,b,c\r\n", u"Tag01=x,\r\n", u"Tag00=名前,説明\r\n"})
        EXPECT_NE(strFile.find(pszLine), std::u16string::npos) << CString(pszLine).ToUtf8();
    for (const char16_t* pszKey : {u"Tag03", u"Tag10", u"Tag01=旧"})
        EXPECT_EQ(strFile.find(pszKey), std::u16string::npos) << CString(pszKey).ToUtf8();
    EXPECT_EQ(LinesLogged(0, u"タグ設定ファイル[" + CString(IniPath()).str() + u"]書き込み"), 1);
    // One line comes from reading the section and one from writing it. The count has to be taken
    // before Object is read again below, which would log the entry once more.
    EXPECT_EQ(LinesLogged(0, u"Object index=0, tag=名前, text=説明"), 2);

    TagEntries back;
    CTagIni::ReadSection(ini.m_strPath, u"Template", back);
    EXPECT_EQ(TagColumn(back, true), TagColumn(ini.m_arrTemplate, true));
    // The list still holds the two template entries here. Getting just the one object tag back
    // shows that ReadSection replaces the contents and does not append.
    CTagIni::ReadSection(ini.m_strPath, u"Object", back);
    EXPECT_EQ(TagColumn(back), (std::vector<std::u16string>{u"名前"}));
}

TEST_F(TagSettings, WritingNeedsAPathAndGoesOnPastAFailedKey)
{
    CTagIni ini;
    ini.m_arrTemplate = {{u"a", u""}, {u"b", u""}};
    ini.m_arrObject = {{u"c", u""}};
    // Without a path the call returns 0 before it logs a line, although there are entries to
    // write.
    EXPECT_EQ(ini.Write(), 0);
    EXPECT_TRUE(m_log.empty());

    // A folder in the file's place: no key can be written.
    std::filesystem::create_directories(IniPath());
    ini.m_strPath = CString(IniPath());
    // The result is 1 even though no key could be written; it does not report failed keys. Those
    // show up only in the log.
    EXPECT_EQ(ini.Write(), 1);
    // Three failures for three entries, two template tags and one object tag: the first failure
    // does not end the loop or skip the second section.
    EXPECT_EQ(LinesLogged(2, u"タグ設定ファイル[" + ini.m_strPath.str() + u"]の書き込み失敗"), 3);
    EXPECT_EQ(LinesLogged(0, u"Object index=0, tag=c, text="), 1);
}

TEST_F(TagEditor, AddingRefusesEmptyDuplicateAndCommaTagsAndAsksTheDescription)
{
    const TagEntries start = {{u"a", u"first"}};
    // The answers are used up in order, first for the tag and then for the description. Tags are
    // compared with their case, so "A" is accepted beside "a". Cancelling the description still
    // keeps the new tag, with an empty text. After the refused "a,b" the tag box waits for another
    // answer, and the cancel that follows ends the adding.
    const struct {
        const char* what;
        std::vector<CTextBoxAnswers::CAnswer> answers;
        std::vector<std::u16string> tags, texts;
        std::vector<std::u16string> boxes;  // the messages
        int nSelected;
    } cases[] = {
        {"cancelled", {{u"b", IDCANCEL}}, {u"a"}, {u"first"}, {}, -1},
        {"empty", {{u"", IDOK}}, {u"a"}, {u"first"}, {u"未入力のため登録されませんでした。"}, -1},
        {"duplicate", {{u"a", IDOK}}, {u"a"}, {u"first"}, {u"登録済みのため登録されませんでした。"}, -1},
        {"another case", {{u"A", IDOK}, {u"second", IDOK}}, {u"a", u"A"}, {u"first", u"second"}, {}, 1},
        {"description cancelled", {{u"b", IDOK}, {u"x", IDCANCEL}}, {u"a", u"b"}, {u"first", u""}, {}, 1},
        {"a comma refused, the box kept", {{u"a,b", IDOK}, {u"c", IDCANCEL}}, {u"a"}, {u"first"},
         {u"タグに「,」は使用できません。"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App().m_boxes.clear();
        CTagEditDialog dlg;
        // Has to exist before Run, because the text boxes open and are answered while OnCommand is
        // still running.
        CTextBoxAnswers answers(c.answers);
        Run(dlg, start, [&] { dlg.OnCommand(2451); });
        EXPECT_EQ(TagColumn(dlg.m_arrTags), c.tags);
        EXPECT_EQ(TagColumn(dlg.m_arrTags, true), c.texts);
        EXPECT_EQ(Rows(dlg), c.tags);
        EXPECT_EQ(Rows(dlg, 1), c.texts);
        EXPECT_EQ(Messages(), c.boxes);
        EXPECT_EQ(dlg.GetSelectedRow(), c.nSelected);
        ASSERT_FALSE(answers.m_shown.empty());
        EXPECT_EQ(answers.m_shown[0].strCaption, CString(u"タグ"));
        EXPECT_TRUE(answers.m_shown[0].strText.IsEmpty());
        // In the comma case the second answer belongs to the tag box again, so a second caption is
        // checked only where no message was shown.
        if (answers.m_shown.size() > 1 && c.boxes.empty()) {
            EXPECT_EQ(answers.m_shown[1].strCaption, CString(u"説明"));
        }
    }
}

TEST_F(TagEditor, AHundredTagsTakeNoMore)
{
    TagEntries full;
    // The numbers 0 to 99 serve as tags, so none is a duplicate and the limit alone can be the
    // reason for a refusal.
    for (int i = 0; i < CTagIni::s_nMaxTags; ++i) full.push_back({CString(std::to_string(i).c_str()), CString()});
    CTagEditDialog dlg;
    // The answers are there so that a box opened by mistake would be answered and show up in
    // m_shown. The test expects the limit to be checked before any text is asked for.
    CTextBoxAnswers answers({{u"new", IDOK}, {u"", IDOK}});
    Run(dlg, full, [&] {
        dlg.OnCommand(2451);
        // Below the last row, which the full list scrolls past: as "＋".
        dlg.OnDblClkList(CPoint(10, 100000));
    });
    EXPECT_TRUE(answers.m_shown.empty());
    EXPECT_EQ(dlg.m_arrTags.size(), 100u);
}

TEST_F(TagEditor, DoubleClickChangesATagOrADescriptionOrAddsBelowTheRows)
{
    const TagEntries start = {{u"a", u"first"}, {u"b", u"second"}};
    // The duplicate check leaves out the row being renamed, so "a" may become "a" or "A" but not
    // "b", which the other row holds. A comma is refused in a tag but allowed in a description,
    // since the file splits at the first comma. A description may also be emptied, while a tag may
    // not.
    const struct {
        const char* what;
        int nRow, nColumn;  // -1: below the rows
        std::vector<CTextBoxAnswers::CAnswer> answers;
        std::vector<std::u16string> tags, texts, boxes;
    } cases[] = {
        {"renamed", 0, 0, {{u"c", IDOK}}, {u"c", u"b"}, {u"first", u"second"}, {}},
        {"renamed to itself", 0, 0, {{u"a", IDOK}}, {u"a", u"b"}, {u"first", u"second"}, {}},
        {"another case of itself", 0, 0, {{u"A", IDOK}}, {u"A", u"b"}, {u"first", u"second"}, {}},
        {"to another row's tag", 0, 0, {{u"b", IDOK}}, {u"a", u"b"}, {u"first", u"second"},
         {u"登録済みのため更新されませんでした。"}},
        {"to nothing", 1, 0, {{u"", IDOK}}, {u"a", u"b"}, {u"first", u"second"}, {u"未入力のため更新されませんでした。"}},
        {"a comma", 1, 0, {{u"b,c", IDOK}}, {u"a", u"b"}, {u"first", u"second"}, {u"タグに「,」は使用できません。"}},
        {"description emptied", 1, 1, {{u"", IDOK}}, {u"a", u"b"}, {u"first", u""}, {}},
        {"description with a comma", 0, 1, {{u"x,y", IDOK}}, {u"a", u"b"}, {u"x,y", u"second"}, {}},
        {"below the rows", -1, 0, {{u"n", IDOK}, {u"new", IDOK}}, {u"a", u"b", u"n"}, {u"first", u"second", u"new"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App().m_boxes.clear();
        CTagEditDialog dlg;
        CTextBoxAnswers answers(c.answers);
        Run(dlg, start, [&] {
            // Four pixels above the list's lower edge lies below both rows, provided the list is
            // taller than its rows. This works only while the dialog shows, hence inside the
            // lambda.
            DoubleClick(dlg, c.nRow < 0 ? QPoint(10, dlg.m_wndList.height() - 4) : RowPoint(dlg, c.nRow, c.nColumn));
        });
        EXPECT_EQ(TagColumn(dlg.m_arrTags), c.tags);
        EXPECT_EQ(TagColumn(dlg.m_arrTags, true), c.texts);
        EXPECT_EQ(Rows(dlg), c.tags);
        EXPECT_EQ(Rows(dlg, 1), c.texts);
        EXPECT_EQ(Messages(), c.boxes);
        ASSERT_FALSE(answers.m_shown.empty());
        // The box starts from the text clicked.
        if (c.nRow >= 0) {
            EXPECT_EQ(answers.m_shown[0].strText,
                      c.nColumn == 0 ? start[size_t(c.nRow)].m_strTag : start[size_t(c.nRow)].m_strText);
        }
        EXPECT_EQ(answers.m_shown[0].strCaption, CString(c.nColumn == 0 ? u"タグ" : u"説明"));
    }
}

TEST_F(TagEditor, DeleteAndMoveKeepTheSelectionOnTheirRow)
{
    const TagEntries start = {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}};
    // Moving takes the selection along: "down twice" on a gives b,a,c with row 1 selected, then
    // b,c,a with row 2. Deleting keeps the row number, so after row 0 goes the selection is on b,
    // now row 0. With the last row gone no row has that number, and the result is -1.
    const struct {
        const char* what;
        int nSelect;
        std::vector<UINT> buttons;
        std::vector<std::u16string> tags;
        int nSelected;
    } cases[] = {
        {"delete selects the next", 0, {2452}, {u"b", u"c"}, 0},
        {"delete of the last selects none", 2, {2452}, {u"a", u"b"}, -1},
        {"delete without a selection", -1, {2452}, {u"a", u"b", u"c"}, -1},
        {"up on the first", 0, {2453}, {u"a", u"b", u"c"}, 0},
        {"down on the last", 2, {2454}, {u"a", u"b", u"c"}, 2},
        {"down twice", 0, {2454, 2454}, {u"b", u"c", u"a"}, 2},
        {"up", 2, {2453}, {u"a", u"c", u"b"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTagEditDialog dlg;
        Run(dlg, start, [&] {
            // A real click makes the selection; -1 skips it, so the buttons then meet a list with
            // no row selected.
            if (c.nSelect >= 0) QTest::mouseClick(dlg.m_wndList.GetViewport(), Qt::LeftButton, Qt::NoModifier,
                                                  RowPoint(dlg, c.nSelect, 0));
            for (UINT nID : c.buttons) dlg.OnCommand(nID);
        });
        EXPECT_EQ(TagColumn(dlg.m_arrTags), c.tags);
        EXPECT_EQ(Rows(dlg), c.tags);
        // Descriptions travel with their tags.
        std::vector<std::u16string> texts;
        // Works out the description from the tag's letter: b is one after a, so it gives "2". This
        // holds only while the start list pairs a, b, c with 1, 2, 3.
        for (const std::u16string& t : c.tags) texts.push_back(std::u16string(1, char16_t(u'1' + (t[0] - u'a'))));
        EXPECT_EQ(TagColumn(dlg.m_arrTags, true), texts);
        EXPECT_EQ(Rows(dlg, 1), texts);
        EXPECT_EQ(dlg.GetSelectedRow(), c.nSelected);
        // Neither a deletion nor a move past either end shows a message.
        EXPECT_TRUE(App().m_boxes.empty());
    }
}

TEST_F(TagEditor, ColumnsAndOkHandTheListBack)
{
    CTagEditDialog dlg;
    int nResult = 0;
    dlg.m_arrTags = {{u"t", u"d"}};
    // Queued before DoModal, which does not return until the box is closed. The lambda runs inside
    // the box's event loop and ends it with IDOK; without that the test would wait for ever.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("タグ編集ダイアログ"));
        EXPECT_EQ(dlg.m_wndList.GetColumnWidth(0), 150);
        // The second column fills what the first leaves: with a client width of 400 it would be
        // 250. A sum above the client width would no longer fit the list.
        EXPECT_EQ(dlg.m_wndList.GetColumnWidth(0) + dlg.m_wndList.GetColumnWidth(1),
                  dlg.m_wndList.GetClientInWindow().Width());
        EXPECT_TRUE(dlg.m_wndList.GetExtendedStyle() & LVS_EX_GRIDLINES);
        EXPECT_EQ(dlg.m_btAdd.GetWindowText(), CString(u"＋"));
        dlg.OnCommand(IDOK);
    });
    nResult = dlg.DoModal();
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(TagColumn(dlg.m_arrTags), (std::vector<std::u16string>{u"t"}));
}

/*
 * Drives the text editing calls of CQvoConvert over small draw files and holds their answers and
 * the saved bytes against fixed values. Rows are built as strings, written to a file in the test's
 * own folder and loaded; a tag search then selects the object that the following calls act on.
 * Results are checked in two ways: return codes, texts and record names strung into one line, or
 * the whole table saved and compared byte for byte. Row numbers used in the checks are positions
 * in the table built by TextLines, so that table and the expected strings have to change together.
 */
#include "system/drawfile/QvoConvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "system/tests/QvoConvertTestSupport.h"

namespace {

// A text block: its text and line feed, a font in the engine's forms.
std::string TextData(const std::string& strText, int nLineFeed)
{
    // The text goes between the quotes as given, so one that holds a quote would have to be passed
    // with it already doubled. TextData("a", 0) yields TEXT_DATA,"a",0,0,0,"ＭＳ
    // ゴシック",24.0000,90.0000,700,1, then six zeros and 110.0000. Size, width and height carry four
    // decimals, which shows later whether an edit rewrote a field or left it alone.
    return QvoRecord("TEXT_DATA", 17,
                     {{1, "\"" + strText + "\""}, {2, std::to_string(nLineFeed)}, {5, "\"ＭＳ ゴシック\""},
                      {6, "24.0000"}, {7, "90.0000"}, {8, "700"}, {9, "1"}, {16, "110.0000"}});
}

// A text's ITEM_EX line: direction 1, base point (-0.5, 2.5), caret 3, 4,
// 5, text limit 30 and line limit 4.
std::string TextEx()
{
    // The values are picked to show a difference: -0.5 separates rounding down (-1) from cutting
    // off the fraction (0), and the nonzero caret fields 22 to 24 make clearing them visible. 27
    // fields put the line limit, field 26, at the very end of the record.
    return QvoRecord("ITEM_EX", 27,
                     {{1, "1"}, {19, "-0.5000"}, {20, "2.5000"}, {22, "3"}, {23, "4"}, {24, "5"}, {25, "30"}, {26, "4"}});
}

// Texts of three blocks (line feeds 0, 1, 0) and of one block, another
// object, and a last text without an ITEM_EX line. Line numbers in the
// comments.
std::vector<std::string> TextLines()
{
    // The number after each row is its index in the loaded table, and the tests use these
    // directly: rows 5, 9 and 11 are the blocks of "t3", 3 its ITEM_EX line, 19 the block of
    // "one". A row added in the middle shifts them. The first block has three lines below its
    // TEXT_DATA and the others one, so it can be told whose lines a copy took. Row 24 holds a
    // quoted comma, a doubled quote and an empty field, which must survive load and save
    // unchanged.
    return {
        "QVO4,1,0,2,0,0,0,0,0,\"題名\",",                                 // 0
        "LAYER,0,",                                                      // 1
        QvoItemBase(1, "t3"), TextEx(),                                  // 2, 3
        "TEXT_START,",                                                   // 4
        TextData("a", 0),                                                // 5
        "ITEM_FILL,0,1,0x00FFFFFF,",                                     // 6
        "ITEM_EDGE,0,1,3,",                                              // 7
        "ITEM_FILL,0,1,0x00000000,",                                     // 8
        TextData("b", 1),                                                // 9
        "ITEM_FILL,0,1,0x000000FF,",                                     // 10
        TextData("c", 0),                                                // 11
        "ITEM_FILL,0,1,0x0000FF00,",                                     // 12
        "TEXT_END,",                                                     // 13
        "ITEM_SHDW,0,1,0,4,5,",                                          // 14
        "ITEM_FILL,0,1,0x00808080,",                                     // 15
        QvoItemBase(1, "one"), TextEx(),                                 // 16, 17
        "TEXT_START,",                                                   // 18
        TextData("solo", 0),                                             // 19
        "ITEM_FILL,0,1,0x00FFFFFF,",                                     // 20
        "TEXT_END,",                                                     // 21
        QvoItemBase(4, "box"), "ITEM_EX,1,2,3,4,",                       // 22, 23
        "ITEM_FILTER,\"a,\"\"b\"\"\",1.2500,,0xFF00FF00,",               // 24
        QvoItemBase(1, "noex"),                                          // 25
        "TEXT_START,",                                                   // 26
        TextData("q", 0),                                                // 27
        "TEXT_END,",                                                     // 28
    };
}

// The last line gets its CR LF too, as in the saved file, so the result can be compared with
// SavedBytes directly.
std::string Join(const std::vector<std::string>& lines)
{
    std::string str;
    for (const std::string& line : lines) str += line + "\r\n";
    return str;
}

// Texts with line breaks made visible: LF as '|', U+0007 as '^'.
std::string Show(const CString& s)
{
    // Replacing single bytes is sound in UTF-8: LF and U+0007 are ASCII values and never occur
    // inside the bytes of a longer character. A CR is left as it is, so one that slipped into a
    // text makes the comparison fail.
    std::string str = s.ToUtf8();
    for (char& ch : str) {
        if (ch == '\n') ch = '|';
        else if (ch == '\a') ch = '^';
    }
    return str;
}
std::string Field(const CQvoConvert& qvo, int64_t nLine, int64_t nField)
{
    // Gives the field as the table holds it, with its quotes and doubled quotes, unlike the text
    // getters: a block text x" appears here as "x""". A null pointer becomes "(none)", which keeps
    // a field that isn't there apart from one that is empty.
    const char16_t* p = qvo.DataGetAt(nLine, nField);
    return p ? Show(CString(p)) : "(none)";
}
std::string Names(const CQvoConvert& qvo, int64_t nFrom, int64_t nTo)
{
    // The range is half open: 4 to 10 names rows 4 to 9. It also stops at the end of the table, so
    // a table that lost rows gives a shorter list and not a read past the end.
    std::string str;
    for (int64_t i = nFrom; i < nTo && i < qvo.GetLineSize(); ++i) str += (i > nFrom ? " " : "") + Field(qvo, i, 0);
    return str;
}
std::string Pt(const POINT& pt) { return "(" + std::to_string(pt.x) + "," + std::to_string(pt.y) + ")"; }

class CQvoTextsTest : public CQvoFileTest {};

} // namespace

// Codes worth knowing when reading the expected strings: CutTextAfterFirst answers 1 when blocks
// were removed, 0 when there was nothing to cut, and -1 when there was nothing to cut and no text
// object follows. For a missing block the font size is 0, the other numeric getters give -1 and
// the setters 0. A joined copy (last argument 1) empties the line feed field of the block before
// it, and the two blocks then count as one text line.
TEST_F(CQvoTextsTest, TextOperations)
{
    using CCase = std::function<std::string(CQvoConvert&)>;
    // Each case selects by tag and writes what it sees; << sequences left to right.
    const struct { const char* what; const char16_t* tag; CCase run; std::string expected; } cases[] = {
        {"three blocks rebuilt from two lines: copies of the first block", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetTextAllString(u"Line1\r\nLine2\n") << " " << q.GetTextBlockCount()
                              << " " << q.GetTextBlockLineFeed(0) << q.GetTextBlockLineFeed(1) << " " << Show(q.GetTextAllString())
                              << " " << Names(q, 4, 16) << " " << Show(q.GetTextBlockFontName(1)) << q.GetTextBlockFontSize(1);
                              // CR LF and LF each end a piece, and the LF at the end opens no
                              // third, empty block: two pieces, both with line feed 1. Both blocks
                              // are copies of the first with its fill, edge and fill, so rows 5 to
                              // 12 become two groups of four and TEXT_END stays at row 13,
                              // followed by the shadow lines that belong to the object and not to
                              // a block.
                              return o.str(); },
         "1 2 11 Line1|Line2| TEXT_START TEXT_DATA ITEM_FILL ITEM_EDGE ITEM_FILL TEXT_DATA ITEM_FILL ITEM_EDGE ITEM_FILL "
         "TEXT_END ITEM_SHDW ITEM_FILL ＭＳ ゴシック24"},
        {"the empty text is one empty block without a line feed", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetTextAllString(u"") << " " << q.GetTextBlockCount() << " "
                              << q.GetTextBlockLineFeed(0) << " " << Field(q, 5, 1) << " " << Names(q, 4, 10); return o.str(); },
         "1 1 0 \"\" TEXT_START TEXT_DATA ITEM_FILL ITEM_EDGE ITEM_FILL TEXT_END"},
        {"pieces between line feeds, the last without one", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetTextAllString(u"x\n\ny") << " " << q.GetTextBlockCount() << " "
                              << q.GetTextBlockLineFeed(0) << q.GetTextBlockLineFeed(1) << q.GetTextBlockLineFeed(2) << " "
                              << Show(q.GetTextAllString()) << " " << Show(q.GetTextBlockString(1)); return o.str(); },
         "1 3 110 x||y "},
        {"CR LF, CR and LF in a block text each become one U+0007", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetTextBlockString(1, u"x\r\ny\rz\nw\"") << " "
                              << Show(q.GetTextBlockString(1)) << " " << Field(q, 9, 1); return o.str(); },
         "1 x^y^z^w\" \"x^y^z^w\"\"\""},
        {"text lines of line feeds 0, 1, 0", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetTextLineCount() << " " << Show(q.GetTextLineString(0)) << ","
                              << Show(q.GetTextLineString(1)) << "," << Show(q.GetTextLineString(2)) << " "
                              << q.SetTextLineString(0, u"X\nY") << q.SetTextLineString(5, u"q") << " "
                              << Show(q.GetTextBlockString(0)) << "," << Field(q, 9, 1) << "," << Show(q.GetTextBlockString(2));
                              return o.str(); },
         "2 ab,c, 11 X|Y,\"\",c"},
        {"three blocks cut to the first, which keeps its own lines", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.CutTextAfterFirst() << " " << Names(q, 4, 12) << " "
                              << Show(q.GetTextAllString()) << q.GetTextBlockDecCount(0); return o.str(); },
         "1 TEXT_START TEXT_DATA ITEM_FILL ITEM_EDGE ITEM_FILL TEXT_END ITEM_SHDW ITEM_FILL a1"},
        {"one block with a later text object", u"one",
         [](CQvoConvert& q) { std::ostringstream o; o << q.CutTextAfterFirst() << q.GetTextBlockCount(); return o.str(); },
         "01"},
        {"one block and no later text object", u"noex",
         [](CQvoConvert& q) { std::ostringstream o; o << q.CutTextAfterFirst() << q.GetTextBlockCount(); return o.str(); },
         "-11"},
        {"a joined copy leaves the first block without a line feed", u"one",
         [](CQvoConvert& q) { std::ostringstream o; o << q.CopyAndInsertTextBlock(0, u"new", 1) << " " << q.GetTextBlockCount()
                              << " " << Show(q.GetTextBlockString(0)) << "," << Show(q.GetTextBlockString(1)) << " ["
                              << Field(q, 19, 2) << "] " << q.GetTextLineCount() << " " << Names(q, 18, 24); return o.str(); },
         "1 2 solo,new [] 1 TEXT_START TEXT_DATA ITEM_FILL TEXT_DATA ITEM_FILL TEXT_END"},
        {"a copy keeps the old text in block n and the line feeds", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.CopyAndInsertTextBlock(1, u"n\n", 0) << " "
                              << Show(q.GetTextAllString()) << " " << Field(q, 11, 1) << " " << Names(q, 9, 14); return o.str(); },
         "1 ab|n^|c \"n^\" TEXT_DATA ITEM_FILL TEXT_DATA ITEM_FILL TEXT_DATA"},
        {"answers for a missing block", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetTextBlockIndex(3) << q.GetTextBlockIndex(-1) << " "
                              << q.GetTextBlockFontSize(3) << q.GetTextBlockFontWeight(3) << q.GetTextBlockFontWidthPer(3)
                              << q.GetTextBlockFontItalic(3) << q.GetTextBlockFontHeightPer(3) << q.GetTextBlockLineFeed(3)
                              << q.GetTextBlockDecCount(3) << " [" << Show(q.GetTextBlockFontName(3))
                              << Show(q.GetTextBlockString(3)) << Show(q.GetTextLineString(9)) << "] "
                              << q.SetTextBlockFontSize(3, 1) << q.SetTextBlockFontName(3, u"x") << q.SetTextBlockString(3, u"x")
                              << q.CopyAndInsertTextBlock(3, u"x", 0) << q.GetTextLineCount(); return o.str(); },
         "-1-1 0-1-1-1-1-1-1 [] 00002"},
        {"another object is not text", u"box",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetTextBlockCount() << q.GetTextLineCount() << " ["
                              << Show(q.GetTextAllString()) << Show(q.GetTextFirstString()) << "] " << q.SetTextAllString(u"x")
                              << q.SetTextLineString(0, u"x") << q.CutTextAfterFirst() << q.ClearTextCaret()
                              << q.ChangeTextFirstString(u"x") << " " << Pt(q.GetTextBasePoint()) << " " << q.GetTextDir()
                              << q.GetTextLimit() << q.GetTextLineLimit(); return o.str(); },
         "-10 [] 00000 (-2147483648,-2147483648) -1-1-1"},
        {"font fields read as integers and written in decimal", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << Show(q.GetTextFirstFontName()) << " " << q.GetTextFirstFontSize() << " "
                              << q.GetTextFirstFontWidthPer() << " " << q.GetTextBlockFontWeight(0) << " "
                              << q.GetTextFirstFontItalic() << " " << q.GetTextFirstFontHeightPer() << " "
                              << q.SetTextFirstFontSize(30) << q.SetTextBlockFontWeight(2, 400) << q.SetTextFirstFontName(u"M\"x")
                              << q.SetTextFirstFontHeightPer(4294967296LL + 5) << " " << Field(q, 5, 6) << ","
                              << Field(q, 11, 8) << "," << Field(q, 5, 5) << "," << Field(q, 5, 16); return o.str(); },
         "ＭＳ ゴシック 24 90 700 1 110 1111 30,400,\"M\"\"x\",5"},
        {"base point, limits and a string change that clears the caret", u"t3",
         [](CQvoConvert& q) { std::ostringstream o; o << Pt(q.GetTextBasePoint()) << " " << q.GetTextDir() << " "
                              << q.GetTextLimit() << " " << q.GetTextLineLimit() << " " << q.ChangeTextFirstString(u"Z\r\n") << " "
                              << Field(q, 3, 22) << Field(q, 3, 23) << Field(q, 3, 24) << " " << Show(q.GetTextFirstString());
                              // The base point (-0.5, 2.5) rounds down to (-1, 2). Changing the
                              // first string also sets caret fields 22 to 24 from 3, 4, 5 to 0,
                              // and the CR LF after Z becomes a single U+0007. On "noex", which
                              // has no ITEM_EX line to clear, the same call answers 0 and the old
                              // text q stays.
                              return o.str(); },
         "(-1,2) 1 30 4 1 000 Z^"},
        {"a caret that cannot be cleared keeps the text", u"noex",
         [](CQvoConvert& q) { std::ostringstream o; o << q.ChangeTextFirstString(u"Z") << Show(q.GetTextFirstString())
                              << q.ClearTextCaret() << " " << Pt(q.GetTextBasePoint()) << " " << q.GetTextDir(); return o.str(); },
         "0q0 (-2147483648,-2147483648) -1"},
    };
    const std::string strTexts = Join(TextLines());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new converter and a new load for each case, so the edits of one case can't reach the
        // next.
        CQvoConvert qvo;
        // A failed ASSERT leaves the whole test, not just this case, while a failed EXPECT below
        // lets the remaining cases run.
        ASSERT_EQ(LoadBytes(qvo, strTexts), 1);
        ASSERT_EQ(qvo.SearchTag(c.tag), 1);
        EXPECT_EQ(c.run(qvo), c.expected);
    }
}

// Broken or empty text sections have to refuse the edits without touching the table. Reading the
// first block's text needs only a TEXT_DATA line, but counting, joining and rebuilding blocks need
// a TEXT_START with a TEXT_END after it.
TEST_F(CQvoTextsTest, SectionsThatAreNotWhole)
{
    const std::string strHead = QvoLines({"QVO4,1,", QvoItemBase(1, "t"), TextEx()});
    // The expected string lists, in order: SetTextAllString, block count, line count, [first
    // text][all text], SetTextLineString and CopyAndInsertTextBlock. The block count is -1 for a
    // section that isn't whole and 0 for a whole one without blocks. The latter still counts as
    // one empty text line, and setting that line answers 1 though nothing can be stored.
    const struct { const char* what; std::string body; std::string expected; } cases[] = {
        // The first block can still be read without the section.
        {"no TEXT_END", QvoLines({"TEXT_START,", TextData("q", 1)}), "-1 -1 0 [q][] 0 0"},
        {"TEXT_END before TEXT_START", QvoLines({"TEXT_END,", "TEXT_START,", TextData("q", 1)}), "0 -1 0 [q][] 0 0"},
        // A section without a block has no TEXT_DATA line to hold a text.
        {"a section without a block", QvoLines({"TEXT_START,", "ITEM_FILL,0,1,0x00000000,", "TEXT_END,"}),
         "0 0 1 [][] 1 0"},
        {"an empty section", QvoLines({"TEXT_START,", "TEXT_END,"}), "0 0 1 [][] 1 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoConvert qvo;
        ASSERT_EQ(LoadBytes(qvo, strHead + c.body), 1);
        ASSERT_EQ(qvo.SearchTag(u"t"), 1);
        std::ostringstream o;
        // The edit comes first on purpose of the order in the string: the reads after it show the
        // table as the refused edit left it.
        o << qvo.SetTextAllString(u"x\ny") << " " << qvo.GetTextBlockCount() << " " << qvo.GetTextLineCount() << " ["
          << Show(qvo.GetTextFirstString()) << "][" << Show(qvo.GetTextAllString()) << "] " << qvo.SetTextLineString(0, u"x")
          << " " << qvo.CopyAndInsertTextBlock(0, u"x", 0);
        EXPECT_EQ(o.str(), c.expected);
        // The return codes alone wouldn't reveal a half-done edit; the saved bytes must equal the
        // input after all three edit calls.
        EXPECT_EQ(SavedBytes(qvo), strHead + c.body);
    }
}

// Base points round down; values of a damaged file stay inside the 32-bit
// range.
TEST_F(CQvoTextsTest, BasePointRoundsDownInsideTheRange)
{
    // -2147483648.5 rounds down to one below the smallest 32-bit value and is held at INT32_MIN,
    // while 2147483647.9 rounds down to exactly INT32_MAX. Converting a double outside the range
    // to an integer is undefined in C++, so the limit has to apply before the conversion. NaN
    // gives INT32_MIN and an empty field 0. INT32_MIN is also the answer for an object without a
    // base point, so the value alone doesn't tell the two apart.
    const struct { const char* x; const char* y; POINT expected; } cases[] = {
        {"-0.5000", "2.5000", {-1, 2}},
        {"-2147483648.5", "2147483647.9", {INT32_MIN, INT32_MAX}},
        {"1e300", "-inf", {INT32_MAX, INT32_MIN}},
        {"nan", "", {INT32_MIN, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y);
        CQvoConvert qvo;
        // 21 fields make the record end at field 20, the y value, so the base point has to be
        // readable without the caret and limit fields behind it.
        ASSERT_EQ(LoadBytes(qvo, QvoLines({"QVO4,", QvoItemBase(1, "t"), QvoRecord("ITEM_EX", 21, {{19, c.x}, {20, c.y}})})), 1);
        ASSERT_EQ(qvo.SearchTag(u"t"), 1);
        EXPECT_EQ(Pt(qvo.GetTextBasePoint()), Pt(c.expected));
    }
}

// A text whose section holds no block cuts nothing, not even the blocks of
// the text that follows it.
TEST_F(CQvoTextsTest, CutStaysInsideItsOwnText)
{
    const std::string strFile = QvoLines({"QVO4,1,", QvoItemBase(1, "empty"), TextEx(), "TEXT_START,", "TEXT_END,",
                                          QvoItemBase(1, "two"), TextEx(), "TEXT_START,", TextData("a", 1),
                                          TextData("b", 0), "TEXT_END,"});
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, strFile), 1);
    ASSERT_EQ(qvo.SearchTag(u"empty"), 1);
    // The answer is 0 and not -1 because another text object follows. The search for a second
    // block has to end at this object's own TEXT_END; going further would reach the blocks a and b
    // of "two".
    EXPECT_EQ(qvo.CutTextAfterFirst(), 0);
    EXPECT_EQ(SavedBytes(qvo), strFile);
    ASSERT_EQ(qvo.SearchTag(u"two"), 1);
    EXPECT_EQ(qvo.CutTextAfterFirst(), 1);
    // The remaining block keeps its line feed 1, so the whole text ends in LF although no block
    // comes after it.
    EXPECT_EQ(qvo.GetTextAllString().ToUtf8(), "a\n");
}

// Every line the edits do not reach comes back as it was read.
TEST_F(CQvoTextsTest, EditsKeepEveryOtherLine)
{
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, Join(TextLines())), 1);
    ASSERT_EQ(qvo.SearchTag(u"t3"), 1);
    // Three blocks become two, yet the number of rows stays the same: 4 + 2 + 2 before, 4 + 4
    // after.
    ASSERT_EQ(qvo.SetTextAllString(u"甲\n乙"), 1);
    ASSERT_EQ(qvo.SearchTag(u"one"), 1);
    ASSERT_EQ(qvo.SetTextLineString(0, u"丙"), 1);
    ASSERT_EQ(qvo.SetTextFirstFontSize(12), 1);

    std::vector<std::string> expected = TextLines();
    // The expected table is the input with the same edits made by hand. Row 19 is replaced while
    // the indices are still those of TextLines.
    const std::string strFill = "ITEM_FILL,0,1,0x00FFFFFF,", strEdge = "ITEM_EDGE,0,1,3,", strEdgeFill = "ITEM_FILL,0,1,0x00000000,";
    // The size is written as 12 without decimals, while the neighbouring 90.0000 and 110.0000 keep
    // their spelling: a setter rewrites just its own field.
    expected[19] = QvoRecord("TEXT_DATA", 17, {{1, "\"丙\""}, {2, "0"}, {5, "\"ＭＳ ゴシック\""}, {6, "12"}, {7, "90.0000"},
                                                {8, "700"}, {9, "1"}, {16, "110.0000"}});
    // Removes rows 5 to 12, the three blocks with their fill and edge lines; TEXT_START at 4 and
    // the old row 13, TEXT_END, stay around the gap that the two new blocks fill.
    expected.erase(expected.begin() + 5, expected.begin() + 13);
    expected.insert(expected.begin() + 5, {TextData("甲", 1), strFill, strEdge, strEdgeFill, TextData("乙", 0), strFill,
                                           strEdge, strEdgeFill});
    EXPECT_EQ(SavedBytes(qvo), Join(expected));
}

// The render library's text replacement: the tagged text takes the new
// text in its first block, loses its other blocks and is saved.
TEST_F(CQvoTextsTest, TaggedTextReplacedAndSaved)
{
    // The input starts with a UTF-8 byte order mark and is indented with tabs; neither appears in
    // the saved file. The hex escape ends before the Q because Q is no hex digit; a first letter
    // from A to F would be taken into the escape.
    const std::string strIn =
        "\xEF\xBB\xBFQVO4,1,0,2,0,0,0,0,0,\"題名\",\r\n"
        "LAYER,0,0,0,0,0,0,0,0,1920,1080,\r\n"
        "\t" + QvoItemBase(1, "title", 100, 50, 400, 80) + "\r\n"
        "\tITEM_EX,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,100.0000,50.0000,0,12,0,12,0,0,\r\n"
        "\tTEXT_START,\r\n"
        "\t\tTEXT_DATA,\"旧い\",0,0,0,\"ＭＳ ゴシック\",48.0000,100.0000,400,0,0,0,0,0,0,0,100.0000,\r\n"
        "\t\tITEM_FILL,0,1,0x00FFFFFF,\r\n"
        "\t\tITEM_EDGE,0,1,4,\r\n"
        "\t\tITEM_FILL,0,1,0x00000000,\r\n"
        "\t\tTEXT_DATA,\"字幕\",1,0,0,\"ＭＳ ゴシック\",48.0000,100.0000,400,0,0,0,0,0,0,0,100.0000,\r\n"
        "\t\tITEM_FILL,0,1,0x00FFFFFF,\r\n"
        "\t\tTEXT_DATA,\"二行目\",0,0,0,\"ＭＳ 明朝\",36.0000,100.0000,400,0,0,0,0,0,0,0,100.0000,\r\n"
        "\t\tITEM_FILL,0,1,0x0000FFFF,\r\n"
        "\tTEXT_END,\r\n"
        "\tITEM_SHDW,0,1,0,6,6,\r\n"
        "\tITEM_FILL,0,1,0x00404040,\r\n"
        "IN-EFFECT,1,0,5,0,\r\n"
        "OUT-EFFECT,1,0,5,0,\r\n";
    // Besides the byte order mark and tabs, three things differ from the input: the caret fields
    // 22 and 24 go from 12 to 0, the first block holds the new text with U+0007 for its line
    // break, and the second and third blocks are gone with their fill lines. The shadow and its
    // fill stay because they stand after TEXT_END.
    const std::string strGolden =
        "QVO4,1,0,2,0,0,0,0,0,\"題名\",\r\n"
        "LAYER,0,0,0,0,0,0,0,0,1920,1080,\r\n"
        + QvoItemBase(1, "title", 100, 50, 400, 80) + "\r\n"
        "ITEM_EX,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,100.0000,50.0000,0,0,0,0,0,0,\r\n"
        "TEXT_START,\r\n"
        "TEXT_DATA,\"新しい\a字幕\",0,0,0,\"ＭＳ ゴシック\",48.0000,100.0000,400,0,0,0,0,0,0,0,100.0000,\r\n"
        "ITEM_FILL,0,1,0x00FFFFFF,\r\n"
        "ITEM_EDGE,0,1,4,\r\n"
        "ITEM_FILL,0,1,0x00000000,\r\n"
        "TEXT_END,\r\n"
        "ITEM_SHDW,0,1,0,6,6,\r\n"
        "ITEM_FILL,0,1,0x00404040,\r\n"
        "IN-EFFECT,1,0,5,0,\r\n"
        "OUT-EFFECT,1,0,5,0,\r\n";
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, strIn), 1);
    // Finding a tag also selects its object, so the change and the cut need no SearchTag.
    ASSERT_EQ(qvo.FindFirstTag().ToUtf8(), "title");
    ASSERT_EQ(qvo.ChangeTextFirstString(u"新しい\r\n字幕"), 1);
    ASSERT_EQ(qvo.CutTextAfterFirst(), 1);
    // Comes after rows were removed: the walk over the tags must still end properly, with an empty
    // text for no further tag.
    ASSERT_EQ(qvo.FindNextTag().ToUtf8(), "");
    EXPECT_EQ(SavedBytes(qvo), strGolden);
}

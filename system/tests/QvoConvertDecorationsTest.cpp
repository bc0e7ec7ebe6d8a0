/*
 * Loads a small QVO table from memory and checks how CQvoConvert reads and edits body fills and
 * decorations, which are edge or shadow lines followed by the fill that colours them. SearchTag
 * picks the object that the selection-based calls then work on, so it has to come before them. The
 * table-driven test turns return values and raw fields into one string and compares it with a
 * literal. The last test saves the edited table and compares its bytes with an edited copy of the
 * input.
 */
#include "system/drawfile/QvoConvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "system/tests/QvoConvertTestSupport.h"

namespace {

// A group whose members have shadows, a text with block decorations and
// its own, another text after it, and an object of a second layer. Line
// numbers in the comments.
std::vector<std::string> DecorationLines()
{
    // Each element is one line of the file, so the numbers on the right are also the line numbers
    // that the tests pass in; adding or removing an element shifts those after it. A decoration
    // takes two lines: ITEM_EDGE or ITEM_SHDW with its sizes, then an ITEM_FILL with its colour.
    // The ITEM_FILL straight after ITEM_EX or TEXT_DATA is the body fill.
    return {
        "QVO4,2,",                                                       // 0
        "LAYER,0,",                                                      // 1
        QvoItemBase(10, "grp"), "ITEM_EX,10,", "GROUP_START,",          // 2, 3, 4
        QvoItemBase(4, "m1"), "ITEM_EX,4,",                              // 5, 6
        "ITEM_FILL,0,1,0x00FF0000,",                                     // 7
        "ITEM_SHDW,0,1,0,7,8,", "ITEM_FILL,0,1,0x00000000,",             // 8, 9
        QvoItemBase(4, "m2"), "ITEM_EX,4,",                              // 10, 11
        "ITEM_FILL,1,\"tex.png\",3,",                                    // 12
        "ITEM_SHDW,0,1,0,9,9,", "ITEM_FILL,0,1,0x00000000,",             // 13, 14
        "GROUP_END,", "ITEM_FILTER,1,",                                  // 15, 16
        QvoItemBase(1, "txt"), "ITEM_EX,1,",                             // 17, 18
        "TEXT_START,",                                                   // 19
        "TEXT_DATA,\"a\",0,",                                            // 20
        "ITEM_FILL,0,1,0x00FFFFFF,",                                     // 21
        "ITEM_EDGE,0,1,3,", "ITEM_FILL,0,1,0x00000000,",                 // 22, 23
        "TEXT_DATA,\"b\",0,",                                            // 24
        "ITEM_FILL,0,1,0x000000FF,",                                     // 25
        "ITEM_SHDW,0,1,0,2,2,", "ITEM_FILL,0,1,0x00000000,",             // 26, 27
        "TEXT_END,",                                                     // 28
        "ITEM_EDGE,0,1,5,", "ITEM_FILL,0,1,0x00111111,",                 // 29, 30
        "ITEM_SHDW,0,1,0,6,7,", "ITEM_FILL,0,1,0x00222222,",             // 31, 32
        QvoItemBase(1, "next"), "ITEM_EX,1,",                            // 33, 34
        "TEXT_START,", "TEXT_DATA,\"z\",0,", "ITEM_FILL,0,1,0x00FFFFFF,", // 35, 36, 37
        "ITEM_EDGE,0,1,1,", "ITEM_FILL,0,1,0x00000000,", "TEXT_END,",    // 38, 39, 40
        "LAYER,1,",                                                      // 41
        QvoItemBase(4, "plain"), "ITEM_EX,4,",                           // 42, 43
        "ITEM_FILL,0,1,0x00ABCDEF,9,9,",                                 // 44
        "ITEM_EDGE,0,1,2,", "ITEM_FILL,0,1,0x00000000,",                 // 45, 46
    };
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string str;
    for (const std::string& line : lines) str += line + "\r\n";
    return str;
}
// Gives the raw field, so texts keep their quotes. An absent field reads "(none)", which keeps it
// apart from an empty one.
std::string Field(const CQvoConvert& qvo, int64_t nLine, int64_t nField)
{
    const char16_t* p = qvo.DataGetAt(nLine, nField);
    return p ? CString(p).ToUtf8() : "(none)";
}
// A whole line as Save writes it, without the line end.
std::string Line(const CQvoConvert& qvo, int64_t nLine)
{
    std::string str;
    for (int64_t i = 0; qvo.DataGetAt(nLine, i) != nullptr; ++i) str += Field(qvo, nLine, i) + ",";
    return str;
}
std::string Area(int64_t nFirst, int64_t nEnd) { return std::to_string(nFirst) + "-" + std::to_string(nEnd); }

class CQvoDecorationsTest : public CQvoFileTest {};

} // namespace

// Digits in an expected string are consecutive answers without a separator. For txt, 120 is type 1
// (edge), type 2 (shadow) and 0 for index 2, which doesn't exist; 560 is the sizes 5 and 6 and
// again 0.
TEST_F(CQvoDecorationsTest, DecorationsAndFills)
{
    using CCase = std::function<std::string(CQvoConvert&)>;
    // Each case selects by tag and writes what it sees; << sequences left to right.
    const struct { const char* what; const char16_t* tag; CCase run; std::string expected; } cases[] = {
        {"a group whose members have shadows has none of its own", u"grp",
         [](CQvoConvert& q) { std::ostringstream o; int64_t f = -5, e = -5; o << q.GetItemDecArea(f, e) << " " << Area(f, e) << " "
                              << q.GetItemDecCount() << q.GetItemDecType(0) << q.SetItemDecSize1(0, 1); q.ClearDec();
                              o << " " << Field(q, 8, 4) << Field(q, 8, 5) << Field(q, 13, 4); return o.str(); },
         "0 3-17 000 789"},
        {"a member's area ends at the next member or the group's end", u"m2",
         [](CQvoConvert& q) { std::ostringstream o; int64_t f = -5, e = -5; o << q.GetItemDecArea(f, e) << " " << Area(f, e);
                              q.SearchTag(u"m1"); o << " " << q.GetItemDecArea(f, e) << " " << Area(f, e); return o.str(); },
         "1 11-15 1 6-10"},
        {"a text's own decorations leave out its blocks'", u"txt",
         [](CQvoConvert& q) { std::ostringstream o; int64_t f = -5, e = -5; o << q.GetItemDecArea(f, e) << " " << Area(f, e) << " "
                              << q.GetItemDecType(0) << q.GetItemDecType(1) << q.GetItemDecType(2) << " " << q.GetItemDecSize1(0)
                              << q.GetItemDecSize1(1) << q.GetItemDecSize1(2) << " " << q.GetItemDecLine(1, f, e) << " "
                              << q.GetItemDecLine(2, f, e) << q.GetItemDecLine(-1, f, e); return o.str(); },
         "2 18-33 120 560 31 -1-1"},
        {"sizes and colours of the own decorations", u"txt",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetItemDecSize1(1, 11) << q.SetItemDecSize1(2, 1) << " "
                              << q.SetItemDecColor(0, 0x12345678) << q.SetItemDecColor(5, 1) << " " << Line(q, 30) << " "
                              << Field(q, 31, 4); return o.str(); },
         "10 10 ITEM_FILL,0,1,0x12345678, 11"},
        {"clearing sets the own sizes to 0 and nothing else", u"txt",
         [](CQvoConvert& q) { std::ostringstream o; q.ClearDec(); o << Field(q, 29, 3) << Field(q, 31, 4) << Field(q, 31, 5) << " "
                              << Field(q, 31, 3) << Field(q, 22, 3) << Field(q, 26, 4) << Field(q, 38, 3) << " " << Line(q, 30);
                              // The expected 000 is the edge size and both shadow sizes of txt. In
                              // 0321, the 3 and 2 are block sizes and the 1 is the edge of the
                              // next text, which must all survive.
                              return o.str(); },
         "000 0321 ITEM_FILL,0,1,0x00111111,"},
        {"the last block's area ends at its TEXT_END although another text follows", u"txt",
         [](CQvoConvert& q) { std::ostringstream o; int64_t f = -5, e = -5; o << q.GetTextBlockDecArea(1, f, e) << " " << Area(f, e)
                              << " " << q.GetTextBlockDecCount(1) << q.GetTextFirstDecCount() << " "; f = e = -5;
                              // The call before left 25 and 28 in f and e, hence the reset. Block
                              // 2 doesn't exist: the area call answers 0 and leaves them alone,
                              // and the count is -1, not 0.
                              o << q.GetTextBlockDecArea(2, f, e) << " " << Area(f, e) << " " << q.GetTextBlockDecCount(2);
                              return o.str(); },
         "1 25-28 11 0 -5--5 -1"},
        {"block decoration and body colours", u"txt",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetTextBlockDecColor(1, 0, 0xFF) << q.SetTextBlockDecColor(0, 1, 1)
                              << q.SetTextBlockDecColor(2, 0, 1) << " " << q.SetTextBlockBodyColor(1, 0xAB)
                              << q.SetTextBlockBodyColor(3, 1) << " " << Line(q, 27) << " " << Line(q, 25); return o.str(); },
         "100 10 ITEM_FILL,0,1,0x000000FF, ITEM_FILL,0,1,0x000000AB,"},
        {"a texture on a plain fill takes mode 0", u"plain",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetBodyTexture(u"a\"b.png", -1) << " " << Line(q, 44); return o.str(); },
         "1 ITEM_FILL,1,\"a\"\"b.png\",0,"},
        {"a texture fill keeps its own mode", u"m2",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SetBodyTexture(u"n.png", -1) << " " << Line(q, 12) << " "
                              << q.SetBodyTexture(u"o.png", 7) << " " << Line(q, 12); return o.str(); },
         "1 ITEM_FILL,1,\"n.png\",3, 1 ITEM_FILL,1,\"o.png\",7,"},
        {"a body colour replaces the whole fill line", u"plain",
         [](CQvoConvert& q) { std::ostringstream o; int64_t f = -5, e = -5; o << q.GetItemDecArea(f, e) << " " << Area(f, e) << " "
                              << q.SetBodyColor(0x00FF00FF) << " " << Line(q, 44); q.SetSelectObj(1);
                              o << " " << q.SetBodyColor(1) << q.SetBodyTexture(u"x", -1); return o.str(); },
         "1 43-47 1 ITEM_FILL,0,1,0x00FF00FF, 00"},
        {"no selection", u"plain",
         [](CQvoConvert& q) { std::ostringstream o; q.SetSelectObj(999); int64_t f = -5, e = -5;
                              // The count -1 tells no selection apart from an object without
                              // decorations, which answers 0 as grp does. The expected -100000 is
                              // that -1 followed by five zeros from the other calls.
                              o << q.GetItemDecArea(f, e) << " " << Area(f, e) << " " << q.GetItemDecCount() << q.GetItemDecType(0)
                              << q.GetItemDecSize1(0) << q.SetItemDecSize1(0, 1) << q.SetItemDecColor(0, 1) << q.SetBodyColor(1);
                              q.ClearDec(); o << " " << Field(q, 45, 3); return o.str(); },
         "-1 -5--5 -100000 2"},
    };
    const std::string strFile = Join(DecorationLines());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new converter for each case, because cases edit the table and a shared one would carry
        // their changes into the next.
        CQvoConvert qvo;
        ASSERT_EQ(LoadBytes(qvo, strFile), 1);
        ASSERT_EQ(qvo.SearchTag(c.tag), 1);
        EXPECT_EQ(c.run(qvo), c.expected);
    }
}

TEST_F(CQvoDecorationsTest, FillSettersTakeOnlyLinesOfTheTable)
{
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, Join(DecorationLines())), 1);
    // Lines run from 0 to 46, so 47 is the first past the end. A number outside the table throws,
    // while an empty slot inside it only answers 0.
    EXPECT_THROW(qvo.SetFillColor(47, 0), std::invalid_argument);
    EXPECT_THROW(qvo.SetTexture(-1, u"x", 0), std::invalid_argument);
    // Kept so that the same record can go back into slot 2 after the two calls on the empty slot.
    CStringArray* pRecord = qvo.LineGetAt(2);
    qvo.LineSetAt(2, nullptr);
    EXPECT_EQ(qvo.SetFillColor(2, 0), 0);
    EXPECT_EQ(qvo.SetTexture(2, u"x", 0), 0);
    qvo.LineSetAt(2, pRecord);
    // Here -1 is written as the mode. SetBodyTexture instead takes -1 as "keep": mode 3 of a
    // texture fill stays 3, and a plain fill gets 0.
    EXPECT_EQ(qvo.SetTexture(46, u"x", -1), 1);
    EXPECT_EQ(Line(qvo, 46), "ITEM_FILL,1,\"x\",-1,");
}

// Every line the edits do not reach comes back as it was read.
TEST_F(CQvoDecorationsTest, EditsKeepEveryOtherLine)
{
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, Join(DecorationLines())), 1);
    ASSERT_EQ(qvo.SearchTag(u"txt"), 1);
    qvo.ClearDec();
    ASSERT_EQ(qvo.SetItemDecColor(1, 0x80FFFFFF), 1);
    ASSERT_EQ(qvo.SetTextBlockBodyColor(0, 0x01020304), 1);
    ASSERT_EQ(qvo.SearchTag(u"grp"), 1);
    // The group has no decorations of its own, so this call adds no entry to the expected changes
    // below.
    qvo.ClearDec();

    // Starting from the whole input makes a stray change on any line fail the comparison.
    std::vector<std::string> expected = DecorationLines();
    expected[21] = "ITEM_FILL,0,1,0x01020304,";
    expected[29] = "ITEM_EDGE,0,1,0,";
    expected[31] = "ITEM_SHDW,0,1,0,0,0,";
    expected[32] = "ITEM_FILL,0,1,0x80FFFFFF,";
    EXPECT_EQ(SavedBytes(qvo), Join(expected));
}

/*
 * Checks how CQvoConvert finds, measures, moves, hides, renames, copies and deletes the objects of
 * a caption held as a table of lines. Most calls act on one selected line, the cursor, which the
 * find and search calls move, so a case first selects an object and then works on it. Caption()
 * gives the fixed file, and each case writes return values, cursor positions and line names into
 * one string for comparison. An object is more than its ITEM_BASE line, so copy and delete must
 * find the right end of its block.
 */
#include "system/drawfile/QvoConvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "system/tests/QvoConvertTestSupport.h"

namespace {

// A caption with objects of every walkable kind, nested groups and the
// lines that belong to objects. Line numbers are in the comments.
std::string Caption()
{
    return QvoLines({
        "QVO4,1,",                                                     // 0
        "LAYER,0,",                                                    // 1
        QvoRecord("IN-SLIDE", 23, {{12, "30"}, {13, "40"}, {14, "1"}, {15, "2"}, {21, "\"slide\""}}),  // 2
        QvoItemBase(1, "txt", 100, 50, 20, 10, "txt-2"),               // 3
        "ITEM_EX,1,",                                                  // 4
        "TEXT_START,",                                                 // 5
        "TEXT_DATA,\"abc\",0,",                                        // 6
        "ITEM_FILL,0,1,0x00FFFFFF,",                                   // 7
        "TEXT_END,",                                                   // 8
        "ITEM_SHDW,0,2,3,3,",                                          // 9
        QvoItemBase(10, "grp"),                                        // 10
        "ITEM_EX,10,",                                                 // 11
        "GROUP_START,",                                                // 12
        QvoItemBase(4, "m1"),                                          // 13
        "ITEM_EX,4,1,1,3,3,",                                          // 14
        QvoItemBase(10, "inner"),                                      // 15
        "ITEM_EX,10,",                                                 // 16
        "GROUP_START,",                                                // 17
        QvoItemBase(5, ""),                                            // 18
        "ITEM_EX,5,",                                                  // 19
        "GROUP_END,",                                                  // 20
        "ITEM_FILTER,1,",                                              // 21
        QvoItemBase(2, "last"),                                        // 22
        "ITEM_EX,2,1,2,3,4,",                                          // 23
        "GROUP_END,",                                                  // 24
        "ITEM_SHDW,0,4,5,5,",                                          // 25
        QvoItemBase(10, "empty"),                                      // 26
        "ITEM_EX,10,",                                                 // 27
        "GROUP_START,",                                                // 28
        "GROUP_END,",                                                  // 29
        QvoRecord("ANIME", 22, {{1, "\"anim\""}, {5, "64"}, {6, "48"}, {9, "7"}, {10, "8"}}),  // 30
        QvoRecord("OUT-SLIDE", 23, {{21, "\"\""}}),                    // 31
        "LAYER,1,",                                                    // 32
        QvoItemBase(9, "pic"),                                         // 33
        "ITEM_EX,9,",                                                  // 34
    });
}

std::string Str(const CString& s) { return s.ToUtf8(); }
std::string Num(int64_t n) { return std::to_string(n); }
std::string Rect(const RECT& rc)
{
    // The right and bottom edges are position plus size: txt at 100,50 with size 20 by 10 reads
    // "100,50,120,60".
    return Num(rc.left) + "," + Num(rc.top) + "," + Num(rc.right) + "," + Num(rc.bottom);
}
std::string Field(const CQvoConvert& qvo, int64_t nLine, int64_t nField)
{
    const char16_t* p = qvo.DataGetAt(nLine, nField);
    // Null means that the line has no such field, which is not the same as an empty field.
    return p ? CString(p).ToUtf8() : "(none)";
}
// Record names and tag names of lines [from, to), for whole-block checks.
std::string Lines(CQvoConvert& qvo, int64_t nFrom, int64_t nTo)
{
    std::string str;
    // GetObjectTagName reads the line under the cursor, so the cursor has to move along with the
    // loop. It is put back afterwards, so that a case can still print the cursor its own call left
    // behind.
    const int64_t nSaved = qvo.GetSelectObj();
    for (int64_t i = nFrom; i < nTo && i < qvo.GetLineSize(); ++i) {
        qvo.SetSelectObj(i);
        // Lines without a tag, and objects whose tag is empty, are shown by record name alone.
        const std::string strTag = Str(qvo.GetObjectTagName());
        str += Field(qvo, i, 0) + (strTag.empty() ? "" : ":" + strTag) + " ";
    }
    qvo.SetSelectObj(nSaved);
    return str;
}

class CQvoObjectsTest : public CQvoFileTest {};

} // namespace

TEST_F(CQvoObjectsTest, WalksAndObjectOperations)
{
    using CCase = std::function<std::string(CQvoConvert&)>;
    // Each case writes what it sees in order; << sequences left to right.
    const struct { const char* what; CCase run; std::string expected; } cases[] = {
        {"tags start with the draw objects; all-object walk in file order",
         [](CQvoConvert& q) { std::ostringstream o; o << Str(q.FindFirstTag()) << " " << q.GetSelectObj() << " "
                              << q.FindFirstAllObject() << q.GetSelectObj(); return o.str(); },
         "txt 3 12"},
        {"tag order by record, untagged lines passed over",
         [](CQvoConvert& q) { std::ostringstream o;
                              for (CString t = q.FindFirstTag(); !t.IsEmpty(); t = q.FindNextTag()) o << Str(t) << " ";
                              o << q.GetSelectObj(); return o.str(); },
         "txt grp m1 inner last empty pic slide anim 30"},
        {"the tag list in one pass: the walk's tags on the walk's lines, the cursor kept",
         [](CQvoConvert& q) { std::ostringstream o; q.SetSelectObj(5);
                              // TagLines must agree with the FindFirstTag and FindNextTag walk in
                              // both order and lines, but leave the cursor on 5. Code that needs
                              // its selection afterwards can rely on that.
                              for (const auto& [t, n] : q.TagLines()) o << Str(t) << ":" << n << " ";
                              o << q.GetSelectObj(); return o.str(); },
         "txt:3 grp:10 m1:13 inner:15 last:22 empty:26 pic:33 slide:2 anim:30 5"},
        {"the empty tag is never found; a failed search rests on the last tagged line",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SearchTag(u"") << q.SearchTag(u"m1") << " " << q.GetSelectObj()
                              << " " << q.SearchTag(u"none") << " " << q.GetSelectObj(); return o.str(); },
         "01 13 0 30"},
        {"next tag without a selection",
         [](CQvoConvert& q) { std::ostringstream o; q.SetSelectObj(-1); o << "[" << Str(q.FindNextTag()) << "]" << q.GetSelectObj();
                              // A cursor before the first line or past the last one gives an empty
                              // tag and is itself left as it was, at -1 and at 999.
                              q.SetSelectObj(999); o << "[" << Str(q.FindNextTag()) << "]" << q.GetSelectObj(); return o.str(); },
         "[]-1[]999"},
        {"n-th out-slide and counts",
         [](CQvoConvert& q) { std::ostringstream o; o << q.SearchOutSlide(0) << q.GetSelectObj() << " " << q.SearchOutSlide(1)
                              << q.GetSelectObj() << " " << q.GetObjectCount() << q.GetAnimationCount(); return o.str(); },
         "131 031 81"},
        {"all-object search past the count keeps the cursor",
         [](CQvoConvert& q) { std::ostringstream o; q.SetSelectObj(5); o << q.GetAllObjectCount() << " " << q.SearchAllObject(11)
                              << " " << q.GetSelectObj() << " " << q.SearchAllObject(10) << " " << q.GetSelectObj(); return o.str(); },
         "11 0 5 1 33"},
        {"group members, a nested group as one member",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"grp"); o << q.FindFirstObjectInGroup() << q.GetSelectObj();
                              while (q.FindNextObjectInGroup()) o << " " << q.GetSelectObj();
                              q.SearchTag(u"grp"); o << " " << q.SearchObjectInGroup(1) << q.GetSelectObj();
                              q.SearchTag(u"grp"); o << " " << q.SearchObjectInGroup(3) << q.GetSelectObj(); return o.str(); },
         "113 15 22 115 022"},
        {"an empty group has no first member",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"empty"); o << q.FindFirstObjectInGroup() << " " << q.GetSelectObj();
                              return o.str(); },
         "0 26"},
        {"rectangles and types",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"txt"); o << Rect(q.GetObjectRect()) << " " << q.GetObjectType();
                              // An in-slide keeps its size in fields 12 and 13 and its position in
                              // 14 and 15: 1+30 and 2+40 give the edges 31 and 42.
                              q.FindFirstInSlide(); o << " " << Rect(q.GetObjectRect()) << " " << q.GetObjectType();
                              q.SetSelectObj(1); o << " " << Rect(q.GetObjectRect()) << " " << q.GetObjectType(); return o.str(); },
         "100,50,120,60 1 1,2,31,42 11 -9999,-9999,-9999,-9999 0"},
        {"a move to the object's own place is a zero offset; the pen and the second tag name stay",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"txt"); o << q.MoveObject(100, 50, 0) << " " << Field(q, 3, 27)
                              << "," << Field(q, 3, 28) << " " << q.MoveObject(5, -3, 1) << " " << Field(q, 3, 27) << ","
                              << Field(q, 3, 28) << " " << Field(q, 3, 3) << "," << Field(q, 3, 4) << " " << Field(q, 3, 26)
                              << " " << Str(q.GetObjectTagName2()) << " " << q.FindFirstInSlide() << q.MoveObject(0, 0, 0);
                              // A move never rewrites the position in fields 3 and 4; it stores an
                              // offset in 27 and 28. With a last argument of 0 the target is a
                              // place, so 100,50 minus 100,50 gives 0,0. With 1 the numbers are
                              // the offset itself, 5 and -3. An in-slide can't be moved and
                              // answers 0.
                              return o.str(); },
         "1 0,0 1 5,-3 100,50 0 txt-2 10"},
        {"visibility, lock and the inherited values",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"txt"); o << q.SetObjectVisible(5) << " " << Field(q, 3, 7) << " "
                              << q.GetObjectInheritVisible() << q.GetObjectLock();
                              // An item stores the value as given, 5 in field 7. An in-slide
                              // stores the opposite in field 19: visible 5 writes 0 and reads back
                              // as 1, visible 0 writes 1 and reads back as 0. It has no inherited
                              // values, hence the two -1.
                              q.FindFirstInSlide(); o << " " << q.SetObjectVisible(5) << Field(q, 2, 19) << q.GetObjectVisible()
                              << " " << q.SetObjectVisible(0) << Field(q, 2, 19) << q.GetObjectVisible() << " "
                              << q.GetObjectInheritVisible() << q.GetObjectInheritLock(); return o.str(); },
         "1 5 10 101 110 -1-1"},
        {"tag names by record",
         [](CQvoConvert& q) { std::ostringstream o; q.FindFirstAnimation(); o << q.SetObjectTagName(u"a\"b") << " " << Field(q, 30, 1)
                              << " " << Str(q.GetObjectTagName()); q.SetSelectObj(1);
                              // The tag's field depends on the record: field 1 for ANIME, 21 for
                              // the slides. Quotes are doubled on writing and undone on reading. A
                              // LAYER line has no tag, so the call answers 0 and adds no field.
                              o << " " << q.SetObjectTagName(u"x") << Field(q, 1, 21); return o.str(); },
         "1 \"a\"\"b\" a\"b 0(none)"},
        {"deleting an animation takes its one line",
         [](CQvoConvert& q) { std::ostringstream o; q.FindFirstAnimation(); o << q.DeleteObject() << " " << Lines(q, 29, 32);
                              return o.str(); },
         "1 GROUP_END OUT-SLIDE LAYER "},
        {"deleting the last object leaves no selection",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"pic"); o << q.DeleteObject() << " " << q.GetLineSize() << " "
                              << q.GetSelectObj() << " [" << Str(q.GetObjectTagName()) << "]" << q.DeleteObject(); return o.str(); },
         "1 33 33 []0"},
        {"copying a text object copies its own lines before it",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"txt"); o << q.CopyAndInsertObject(u"txt2") << " "
                              << q.GetSelectObj() << " " << Lines(q, 3, 18); return o.str(); },
         "1 3 ITEM_BASE:txt2 ITEM_EX TEXT_START TEXT_DATA ITEM_FILL TEXT_END ITEM_SHDW "
         "ITEM_BASE:txt ITEM_EX TEXT_START TEXT_DATA ITEM_FILL TEXT_END ITEM_SHDW ITEM_BASE:grp "},
        {"copying a group copies its nested group and its own lines, and stands after it",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"grp"); o << q.CopyAndInsertGroup(u"grp2") << " "
                              << q.GetSelectObj() << " " << Lines(q, 20, 27) << "| " << Lines(q, 36, 43); return o.str(); },
         "1 26 GROUP_END ITEM_FILTER ITEM_BASE:last ITEM_EX GROUP_END ITEM_SHDW ITEM_BASE:grp2 | "
         "GROUP_END ITEM_FILTER ITEM_BASE:last ITEM_EX GROUP_END ITEM_SHDW ITEM_BASE:empty "},
        {"a group copy refuses a non-group",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"m1"); o << q.CopyAndInsertGroup(u"x") << q.GetLineSize();
                              // m1 is of type 4, not a group of type 10, so the copy is refused
                              // and the table keeps its 35 lines.
                              return o.str(); },
         "035"},
        {"deleting a group's last member leaves the group closed",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"last"); o << q.DeleteObject() << " " << Lines(q, 20, 25);
                              return o.str(); },
         "1 GROUP_END ITEM_FILTER GROUP_END ITEM_SHDW ITEM_BASE:empty "},
        {"copying a group's last member copies only its own lines",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"last"); o << q.CopyAndInsertObject(u"last2") << " "
                              << Lines(q, 21, 28); return o.str(); },
         "1 ITEM_FILTER ITEM_BASE:last2 ITEM_EX ITEM_BASE:last ITEM_EX GROUP_END ITEM_SHDW "},
        {"deleting a nested group takes its members and its own lines",
         [](CQvoConvert& q) { std::ostringstream o; q.SearchTag(u"inner"); o << q.DeleteObject() << " " << Lines(q, 13, 18);
                              return o.str(); },
         "1 ITEM_BASE:m1 ITEM_EX ITEM_BASE:last ITEM_EX GROUP_END "},
    };
    // Copies and deletions change line numbers, so each case gets a newly loaded table and reads
    // its numbers against Caption().
    const std::string strCaption = Caption();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvoConvert qvo;
        ASSERT_EQ(LoadBytes(qvo, strCaption), 1);
        EXPECT_EQ(c.run(qvo), c.expected);
    }
}

TEST_F(CQvoObjectsTest, UnclosedGroupIsNeitherDeletedNorCopied)
{
    CQvoConvert qvo;
    // GROUP_START has no GROUP_END, so the end of the block is unknown. All three calls must
    // refuse, rather than take everything up to the end of the file, and the six lines must still
    // be there afterwards.
    ASSERT_EQ(LoadBytes(qvo, QvoLines({"QVO4,", QvoItemBase(10, "g"), "ITEM_EX,10,", "GROUP_START,", QvoItemBase(4, "m"),
                                       "ITEM_EX,4,"})), 1);
    ASSERT_EQ(qvo.SearchTag(u"g"), 1);
    EXPECT_EQ(qvo.DeleteObject(), 0);
    EXPECT_EQ(qvo.CopyAndInsertObject(u"x"), 0);
    EXPECT_EQ(qvo.CopyAndInsertGroup(u"x"), 0);
    EXPECT_EQ(qvo.GetLineSize(), 6);
}

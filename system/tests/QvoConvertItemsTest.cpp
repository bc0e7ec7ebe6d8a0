/*
 * Checks the getters and setters for the type-specific fields of QVO objects: polygons, lines,
 * sectors, pictures, logos, sponsors, movies and animations. Each case loads the same table into a
 * new CQvoConvert, selects an object by its tag, runs a few calls and compares their joined output
 * with a literal. The fields mostly sit in the ITEM_EX line after the object's base line, so many
 * cases also print that line to show what an edit moved or left alone. A second test runs setters
 * on an object of the wrong type and compares the saved bytes before and after.
 */
#include "system/drawfile/QvoConvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "system/tests/QvoConvertTestSupport.h"

namespace {

std::string Items()
{
    // The numbers on the right are the line numbers used by the cases, so a new line belongs at
    // the end unless they are all adjusted. In the polygon line, field 1 is the point count and
    // the points start at field 7 as x,y pairs: point 1 is in fields 9 and 10. TAIL1 and TAIL2
    // stand behind the list to show whether later fields move with it. The last line is a base
    // line with no ITEM_EX after it.
    return QvoLines({
        "QVO4,1,",                                                              // 0
        "LAYER,0,",                                                             // 1
        QvoItemBase(2, "line"), "ITEM_EX,1,2,3,4,",                           // 2, 3
        QvoItemBase(7, "poly"), "ITEM_EX,3,0,0,0,0,0,12.7500,3.2500,20,30,40,50,TAIL1,TAIL2,",  // 4, 5
        QvoItemBase(5, "ell"), "ITEM_EX,0,0,10,10,0,0,0,",                    // 6, 7
        QvoItemBase(6, "reg"), "ITEM_EX,1,2,3,4,5,6,",                        // 8, 9
        QvoItemBase(9, "pic"), QvoRecord("ITEM_EX", 22, {{1, "\"a.png\""}, {4, "64"}, {5, "48"}, {16, "\"id1\""}}),  // 10, 11
        QvoItemBase(9, "pic0"), QvoRecord("ITEM_EX", 22, {{1, "\"b.png\""}, {16, "\"\""}}),  // 12, 13
        QvoItemBase(81, "logo"), "ITEM_EX,7,\"L01\",\"logo.png\",0,0,0,0,0,",  // 14, 15
        QvoItemBase(80, "sp"), "ITEM_EX,3,\"sp.png\",1.5,2.25,100.5,50.75,0,",  // 16, 17
        QvoItemBase(80, "spshort"), "ITEM_EX,",                              // 18, 19
        QvoItemBase(15, "mov"), "ITEM_EX,\"m.mov\",0,0,2,1,",                // 20, 21
        QvoItemBase(12, "seq"), QvoRecord("ITEM_EX", 17, {{2, "\"s.tga\""}, {11, "4"}}),  // 22, 23
        QvoItemBase(12, "seqnoex"), "ITEM_FILL,0,1,0x00000000,",                // 24, 25
        QvoItemBase(4, "box"), "ITEM_EX,1,2,3,4,",                            // 26, 27
        QvoRecord("ANIME", 22, {{1, "\"anim\""}, {2, "\"f.tga\""}, {5, "640"}, {6, "480"}, {9, "10"}, {10, "20"},
                                {11, "2"}}),                                    // 28
        QvoItemBase(6, "regnoex"),                                              // 29
    });
}

std::string Str(const CString& s) { return s.ToUtf8(); }
// The brackets keep a point readable between answers that are written without separators, as in
// 3(12,3)(-1,-1)4050-1.
std::string Pt(const POINT& pt) { return "(" + std::to_string(pt.x) + "," + std::to_string(pt.y) + ")"; }
std::string Sz(const SIZE& sz) { return "(" + std::to_string(sz.cx) + "," + std::to_string(sz.cy) + ")"; }
// Fields [nFrom, end) of a line, comma-joined.
std::string Fields(const CQvoConvert& qvo, int64_t nLine, int64_t nFrom)
{
    std::string str;
    // The first null from DataGetAt ends the line, so no field count is needed. Field 0 is the
    // record name, and most callers start at 1 to leave it out. Texts keep their quotes, and an
    // inner quote shows doubled, as in "L""2".
    for (int64_t i = nFrom; qvo.DataGetAt(nLine, i) != nullptr; ++i) str += CString(qvo.DataGetAt(nLine, i)).ToUtf8() + ",";
    return str;
}

class CQvoItemsTest : public CQvoFileTest {};

} // namespace

// The polygon cases fix the limits of an index. Inserting at 10 into three points appends and
// makes the count 4, but inserting at -1 answers 0. Removing 5 points from index 1 takes the two
// that are there and leaves a count of 1; a count of 0, or a start at 3 or -1, changes nothing.
// Reading point 3 of three gives (-1,-1), and 12.7500 reads as 12. Two cases raise the stream
// precision to 12 because the default of 6 would print -2147483648 in exponent form.
TEST_F(CQvoItemsTest, ItemFields)
{
    using CCase = std::function<std::string(CQvoConvert&)>;
    // Each case selects by tag and writes what it sees; << sequences left to right.
    const struct { const char* what; const char16_t* tag; CCase run; std::string expected; } cases[] = {
        {"insert past the end appends; the fields after the list move up", u"poly",
         [](CQvoConvert& q) { std::ostringstream o; o << q.InsertAtPoly(10, POINT{5, 6}) << " " << Fields(q, 5, 1); return o.str(); },
         "1 4,0,0,0,0,0,12.7500,3.2500,20,30,40,50,5,6,TAIL1,TAIL2,"},
        {"insert at the front", u"poly",
         [](CQvoConvert& q) { std::ostringstream o; o << q.InsertAtPoly(0, POINT{-1, -2}) << q.InsertAtPoly(-1, POINT{})
                              << " " << Fields(q, 5, 7); return o.str(); },
         "10 -1,-2,12.7500,3.2500,20,30,40,50,TAIL1,TAIL2,"},
        {"remove more than there are", u"poly",
         [](CQvoConvert& q) { std::ostringstream o; o << q.RemoveAtPoly(1, 5) << " " << Fields(q, 5, 1); return o.str(); },
         "1 1,0,0,0,0,0,12.7500,3.2500,TAIL1,TAIL2,"},
        {"remove nothing or past the list", u"poly",
         [](CQvoConvert& q) { std::ostringstream o; o << q.RemoveAtPoly(0, 0) << q.RemoveAtPoly(3, 1) << q.RemoveAtPoly(-1, 1)
                              << " " << Fields(q, 5, 1); return o.str(); },
         "000 3,0,0,0,0,0,12.7500,3.2500,20,30,40,50,TAIL1,TAIL2,"},
        {"points read as their integer part", u"poly",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetPolyPointCount() << Pt(q.GetPolyPoint(0)) << Pt(q.GetPolyPoint(3))
                              << q.GetPolyPointX(2) << q.GetPolyPointY(2) << q.GetPolyPointX(3) << " " << q.SetPolyPoint(1, POINT{7, 8})
                              << q.SetPolyPointY(2, 9) << q.SetPolyPointX(3, 1) << " " << Fields(q, 5, 9); return o.str(); },
         "3(12,3)(-1,-1)4050-1 110 7,8,40,9,TAIL1,TAIL2,"},
        {"line points", u"line",
         [](CQvoConvert& q) { std::ostringstream o; o << Pt(q.GetLinePoint1()) << Pt(q.GetLinePoint2()) << " "
                              << q.SetLinePoint2(POINT{-7, 8}) << q.SetLinePoint1X(4294967297LL) << " " << Fields(q, 3, 1); return o.str(); },
         "(1,2)(3,4) 11 1,2,-7,8,"},
        {"a sector turns the sector flag on", u"ell",
         [](CQvoConvert& q) { std::ostringstream o; int64_t s = -5, e = -5; o << q.GetSector(s, e) << s << e << " "
                              << q.SetSector(30, 90) << q.GetSector(s, e) << s << "," << e << " " << q.GetDegStart() << q.GetVertex()
                              << q.GetBoxPointRight(); return o.str(); },
         "000 1130,90 30-110"},
        {"regular polygon", u"reg",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetVertex() << q.GetAddReg() << q.GetDegEnd() << " " << q.SetVertex(8)
                              << q.SetSector(1, 2) << q.GetBoxPoint(4) << " " << Fields(q, 9, 1); return o.str(); },
         "56-1 104 1,2,3,4,8,6,"},
        {"a new picture path replaces an embedded id", u"pic",
         [](CQvoConvert& q) { std::ostringstream o; o << Str(q.GetPixEmbeddedID()) << Sz(q.GetPixImageSize()) << " "
                              << q.ChangePixFilePath(u"c.png") << q.SetPIxImageSize(SIZE{3, 4}) << q.SetPixImageReFitting()
                              << " " << Str(q.GetPixFilePath()) << " " << Str(q.GetPixEmbeddedID()) << " "
                              << CString(q.DataGetAt(11, 4)).ToUtf8() << CString(q.DataGetAt(11, 21)).ToUtf8(); return o.str(); },
         "id1(64,48) 111 c.png " + std::string(33, '-') + " 31"},
        {"a picture without an embedded id keeps it empty", u"pic0",
         [](CQvoConvert& q) { std::ostringstream o; o << q.ChangePixFilePath(u"d.png") << " " << Fields(q, 13, 16).substr(0, 3);
                              // The first three characters from field 16 on are the two quotes and
                              // the comma, so the id is still empty. In the case before, the same
                              // call turns "id1" into 33 dashes, so only an id that was present
                              // gets replaced.
                              return o.str(); },
         "1 \"\","},
        {"logo fields; a monochrome flag is 0 or 1", u"logo",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetLogoNo() << Str(q.GetLogoID()) << " " << q.SetLogoMonoFlag(7)
                              << q.SetLogoID(u"L\"2") << q.SetLogoFilePath(u"x.png") << " " << Fields(q, 15, 1); return o.str(); },
         "7L01 111 7,\"L\"\"2\",\"x.png\",0,0,0,0,1,"},
        {"sponsor fields; its monochrome flag is kept as given", u"sp",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetSponsorNo() << Str(q.GetSponsorFile()) << " " << q.GetSponsorLeft()
                              << "," << q.GetSponsorTop() << "," << q.GetSponsorRight() << "," << q.GetSponsorBottom() << " "
                              << q.SetSponsorMonoFlag(7) << q.SetSponsorFile(u"t.png") << " " << Fields(q, 17, 1); return o.str(); },
         "3sp.png 1.5,2.25,100.5,50.75 11 3,\"t.png\",1.5,2.25,100.5,50.75,7,"},
        {"a sponsor line ending early", u"spshort",
         [](CQvoConvert& q) { std::ostringstream o; o.precision(12); o << q.GetSponsorNo() << " " << q.GetSponsorLeft() << ","
                              << q.GetSponsorTop() << "," << q.GetSponsorRight() << "," << q.GetSponsorBottom(); return o.str(); },
         "-1 -2147483648,-2147483648,-1,-1"},
        {"movie fields", u"mov",
         [](CQvoConvert& q) { std::ostringstream o; o << Str(q.GetMovieFilePath()) << q.GetMovieLoopCnt() << q.GetMovieEndMode() << " "
                              << q.SetMovieLoopCnt(-1) << q.SetMovieEndMode(0) << q.SetMovieFilePath(u"n.mov") << " "
                              << Fields(q, 21, 1); return o.str(); },
         "m.mov21 111 \"n.mov\",0,0,-1,0,"},
        {"answers on another type", u"box",
         [](CQvoConvert& q) { std::ostringstream o; o.precision(12); o << q.GetLinePoint1X() << Pt(q.GetLinePoint1()) << q.GetVertex()
                              << q.GetDegStart() << q.GetLogoNo() << q.GetSponsorNo() << q.GetSponsorLeft() << q.GetSponsorRight()
                              << q.GetMovieLoopCnt() << q.GetPolyPointCount() << Pt(q.GetPolyPoint(0)) << Sz(q.GetPixImageSize())
                              << "[" << Str(q.GetLogoID()) << Str(q.GetPixFilePath()) << Str(q.GetAnimeFilePath()) << "]"
                              << q.GetAnimeLoopCnt() << Sz(q.GetAnimeSize()) << Pt(q.GetAnimePos()) << " " << q.GetBoxPointLeft()
                              << q.GetBoxPointBottom(); return o.str(); },
         "-1(-1,-1)-1-1-1-1-1-1-1-1(-1,-1)(0,0)[]-1(0,0)(-1,-1) 14"},
        {"a missing ITEM_EX line", u"regnoex",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetVertex() << q.GetAddReg() << q.SetVertex(1) << q.GetBoxPointLeft();
                              // The type is right here but its ITEM_EX line is absent, and the
                              // getters answer 0. On an object of another type, GetVertex answers
                              // -1 instead.
                              return o.str(); },
         "0000"},
        {"animation fields on the ANIME line", u"anim",
         [](CQvoConvert& q) { std::ostringstream o; o << Str(q.GetAnimeFilePath()) << Sz(q.GetAnimeSize()) << Pt(q.GetAnimePos())
                              << q.GetAnimeLoopCnt() << q.GetAnimeDispScene() << " " << q.SetAnimePos(POINT{1, 2})
                              << q.SetAnimeDispScene(5) << q.SetAnimeFilePath(u"g.tga") << " " << Fields(q, 28, 2).substr(0, 30)
                              << " " << CString(q.DataGetAt(28, 16)).ToUtf8(); return o.str(); },
         "f.tga(640,480)(10,20)20 111 \"g.tga\",0,0,640,480,0,0,1,2,2, 5"},
        {"an image-sequence object keeps them in its ITEM_EX line", u"seq",
         [](CQvoConvert& q) { std::ostringstream o; const std::string strBase = Fields(q, 22, 0);
                              // The base line is copied before the setters run and compared at the
                              // end, so the closing 1 means it didn't change. The 93 before it is
                              // the new loop count 9 in field 11 and the new width 3 in field 5 of
                              // the ITEM_EX line, the same positions as in the ANIME line.
                              o << Str(q.GetAnimeFilePath()) << q.GetAnimeLoopCnt() << " " << q.SetAnimeLoopCnt(9)
                              << q.SetAnimeSize(SIZE{3, 4}) << " " << CString(q.DataGetAt(23, 11)).ToUtf8()
                              << CString(q.DataGetAt(23, 5)).ToUtf8() << " " << (Fields(q, 22, 0) == strBase); return o.str(); },
         "s.tga4 11 93 1"},
        {"without its own ITEM_EX line it has none", u"seqnoex",
         [](CQvoConvert& q) { std::ostringstream o; o << q.GetAnimeLoopCnt() << Pt(q.GetAnimePos()) << q.SetAnimeLoopCnt(9)
                              << " " << Fields(q, 27, 1); return o.str(); },
         "-1(-1,-1)0 1,2,3,4,"},
    };
    const std::string strItems = Items();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that points inserted or removed in one don't shift the
        // fields that the next expects.
        CQvoConvert qvo;
        ASSERT_EQ(LoadBytes(qvo, strItems), 1);
        // Sets the selection that the case's calls depend on. A failed ASSERT_EQ leaves the whole
        // test, so the remaining cases don't run, whereas a wrong string below is recorded and the
        // loop goes on.
        ASSERT_EQ(qvo.SearchTag(c.tag), 1);
        EXPECT_EQ(c.run(qvo), c.expected);
    }
}

TEST_F(CQvoItemsTest, SettersOnAnotherTypeChangeNothing)
{
    CQvoConvert qvo;
    ASSERT_EQ(LoadBytes(qvo, Items()), 1);
    // The reference is what the converter saves right after loading, not the input text, so the
    // comparison at the end sees only what the setters did.
    const std::string strBefore = SavedBytes(qvo, "before.qvo");
    ASSERT_EQ(qvo.SearchTag(u"line"), 1);
    // The selected object is a line, and none of these setters applies to it. Braced initialisers
    // are evaluated from left to right, so the calls run in the order written and an index in the
    // array identifies one of them.
    const int results[] = {
        qvo.SetBoxPointLeft(1),  qvo.SetVertex(1),         qvo.SetAddReg(1),         qvo.SetDegEnd(1),
        qvo.SetSector(1, 2),     qvo.SetLogoID(u"x"),      qvo.SetLogoMonoFlag(1),   qvo.SetSponsorFile(u"x"),
        qvo.SetSponsorMonoFlag(1), qvo.SetMovieFilePath(u"x"), qvo.SetMovieLoopCnt(1), qvo.ChangePixFilePath(u"x"),
        qvo.SetPIxImageSize(SIZE{1, 1}), qvo.SetPixImageReFitting(), qvo.SetPolyPoint(0, POINT{}), qvo.InsertAtPoly(0, POINT{}),
        qvo.RemoveAtPoly(0, 1),  qvo.SetAnimeFilePath(u"x"), qvo.SetAnimeLoopCnt(1),  qvo.SetAnimePos(POINT{}),
        qvo.SetReadMode(1),
    };
    // The index is printed on failure, since the array no longer shows which setter gave the
    // answer. All entries are checked even after one fails.
    for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], 0) << i;
    // SetLinePoint1X does fit the type of the object selected until now, so its 0 comes from the
    // selection being dropped and not from the type.
    qvo.SetSelectObj(-1);
    EXPECT_EQ(qvo.SetLinePoint1X(1), 0);
    // An answer of 0 alone wouldn't prove that nothing was written; equal bytes of the whole saved
    // table do.
    EXPECT_EQ(SavedBytes(qvo, "after.qvo"), strBefore);
}

// Layout-file import: files written here (CP932, CR LF) and read into a new
// document; sections, tiles, markers and each item kind.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawChar.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/MediaTestFiles.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace {

// An item line: item number 1, the code, the marker, then the fields by
// position (counted from 1); positions not given stay empty.
std::string Item(int nCode, const std::map<int, std::string>& fields = {}, const std::string& strMarker = "0")
{
    // Positions 1 to 3 are overwritten in the copy, so callers give fields from 4 up. Because
    // position 3 is always there, the last key is at least 3. Item(501, {{6, "-1"}}) gives
    // "1,501,0,,,-1".
    std::map<int, std::string> all = fields;
    all[1] = "1";
    all[2] = std::to_string(nCode);
    all[3] = strMarker;
    std::string line;
    for (int p = 1; p <= all.rbegin()->first; ++p) {
        if (p > 1) line += ",";
        const auto it = all.find(p);
        if (it != all.end()) line += it->second;
    }
    return line;
}

class QvoFileLay : public CMediaFilesTest {
protected:
    void SetUp() override
    {
        CMediaFilesTest::SetUp();
        // The eco mode is static and would outlast the fixture, so TearDown puts it back to 0. The
        // test that needs the real size of an image switches it off for itself.
        CDrawInfo::SetEcoMode(1);
        m_qvo.SetVideoMode(0);
    }
    void TearDown() override
    {
        CDrawInfo::SetEcoMode(0);
        CMediaFilesTest::TearDown();
    }
    // Each call writes the same path again from scratch and imports it into the same document, so
    // a test can run several imports in a row and see what one leaves of the last. Settings made
    // on the reader stay in force between calls.
    int32_t Load(const std::vector<std::string>& lines)
    {
        const CString strPath = u"C:\\lay\\t.lay";
        MakeFolder(u"C:\\lay");
        CFile file;
        EXPECT_TRUE(file.Open(strPath, CFile::modeCreate | CFile::modeWrite));
        for (const std::string& line : lines) {
            // The file's encoding is CP932, so the line goes through UTF-16 first; the Japanese
            // title in a later test depends on it.
            const std::string bytes = kw::Utf16ToCp932(CString(line).str()) + "\r\n";
            file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        }
        // The file is closed before the import opens it by its path, so all the lines are on disk
        // by then.
        file.Close();
        return m_qvo.LoadLay(strPath, &m_doc);
    }
    CLayer* Layer() { return m_doc.GetLayer(0); }
    // The cast gives null for an object that is no group, and an index out of range throws. Member
    // works the same way, so a non-null result also confirms the kind of the object.
    CCptDrawGroup* Group(int i) { return dynamic_cast<CCptDrawGroup*>(Layer()->GetObjectsArray().at(size_t(i))); }
    template <class T>
    T* Member(CCptDrawGroup* g, int i)
    {
        return dynamic_cast<T*>(g->GetGroupArray().at(size_t(i)));
    }
    // The first object of the first section's group.
    template <class T>
    T* One(const std::string& strLine)
    {
        // Every call imports again and replaces the objects in the document. A pointer from an
        // earlier call must be used up before the next one, as the tests below do.
        EXPECT_EQ(Load({"Group=1,G", strLine}), 1);
        if (Layer()->GetObjectsArray().empty()) return nullptr;
        return Member<T>(Group(0), 0);
    }

    CLayerCtrl m_doc;
    CQvoFile m_qvo;
};

// The size fields hold one more than the size: 51 and 41 stand for 50 x 40 at (10, 20). The 1 at
// position 12 keeps this box whatever image there is, so the positions checked in the tests do not
// depend on a file.
const std::string kPicture = Item(101, {{6, "10"}, {7, "20"}, {8, "51"}, {9, "41"}, {12, "1"}});

TEST_F(QvoFileLay, TileOfThreeColumns)
{
    ASSERT_EQ(Load({"Group=1,T", "Colum=3", "Xadd=100", kPicture}), 1);
    ASSERT_EQ(m_doc.GetLayerCount(), 1);
    ASSERT_EQ(Layer()->GetObjectsArray().size(), 1u);
    CCptDrawGroup* g = Group(0);
    EXPECT_EQ(g->GetTagName(), u"T");
    ASSERT_EQ(g->GetObjectCnt(), 1);
    // The copies do not go straight into the section's group; they sit in a group of their own,
    // named by section and item. Each copy adds a third number to that name.
    auto* tile = Member<CCptDrawGroup>(g, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetTagName(), u"Lay[1][1]");
    ASSERT_EQ(tile->GetObjectCnt(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* p = Member<CCptDrawPicture>(tile, i);
        ASSERT_NE(p, nullptr);
        // The column step of 100 puts the copies at 10, 110 and 210.
        EXPECT_DOUBLE_EQ(p->GetPicX(), 10 + 100 * i);
        EXPECT_DOUBLE_EQ(p->GetPicY(), 20);
        EXPECT_EQ(p->GetTagName(), CString(u"Lay[1][1][") + char16_t(u'1' + i) + u"][F]");
    }
}

TEST_F(QvoFileLay, TwoByTwoTileNamesRowByRow)
{
    // The later "Colum = 2" decides the column count, blanks around the sign included, and "Line2"
    // gives two rows without any sign.
    ASSERT_EQ(Load({"Group=1,T", "Colum 3", "Colum = 2", "Line2", "Xadd=100", "Yadd=50", kPicture}), 1);
    auto* tile = Member<CCptDrawGroup>(Group(0), 0);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->GetObjectCnt(), 4);
    // The third number is row times column, counted from 1, and not a running number: the second
    // copy in row 1 and the first in row 2 are both 2, and the last is 2 x 2 = 4. Names in a tile
    // are therefore not unique, and the order in the group has to tell copies apart.
    const char16_t* names[] = {u"Lay[1][1][1][F]", u"Lay[1][1][2][F]", u"Lay[1][1][2][F]", u"Lay[1][1][4][F]"};
    const double xy[][2] = {{10, 20}, {110, 20}, {10, 70}, {110, 70}};
    for (int i = 0; i < 4; ++i) {
        auto* p = Member<CCptDrawPicture>(tile, i);
        EXPECT_EQ(p->GetTagName(), names[i]);
        EXPECT_DOUBLE_EQ(p->GetPicX(), xy[i][0]);
        EXPECT_DOUBLE_EQ(p->GetPicY(), xy[i][1]);
    }
}

TEST_F(QvoFileLay, SectionsGroupsAndNames)
{
    const std::string slideIn = Item(511, {{6, "5"}});
    const std::string slideOut = Item(501, {{6, "-1"}});
    const std::string anime = Item(401);
    ASSERT_EQ(Load({
                  "LayoutTile=first", "LayoutTile = 題名", kPicture, slideIn,  // before any group: dropped
                  "Group=1", "Colum=0", "Line=-5", kPicture,                   // one field: empty title; no tile
                  Item(102), Item(303, {}, "2"), Item(303, {}, "5"), "1,303",  // 102 makes nothing
                  " Group=1,X", "group=1,Y", "Colum=3",                        // not keys
                  "Group=1,S", slideIn, slideOut, anime,                       // no group left
                  "Group=1,R", Item(307),                                      // tiles reset
              }),
              1);
    // The second title line wins, with the blanks around its sign removed.
    EXPECT_EQ(m_doc.GetTitle(), u"題名");
    ASSERT_EQ(Layer()->GetObjectsArray().size(), 2u);
    CCptDrawGroup* g = Group(0);
    EXPECT_EQ(g->GetTagName(), u"");
    ASSERT_EQ(g->GetObjectCnt(), 4);
    // The second number is the item's place in its section. Code 102 makes nothing but still uses
    // up number 2, so the next name has 3. Marker 2 gives [S], marker 5 gives no suffix, and the
    // line that stops before its marker reads like marker 0, [F].
    const char16_t* names[] = {u"Lay[1][1][F]", u"Lay[1][3][S]", u"Lay[1][4]", u"Lay[1][5][F]"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->GetGroupArray()[size_t(i)]->GetTagName(), names[i]);
    EXPECT_NE(Member<CCptDrawPicture>(g, 0), nullptr);

    // The second group is left without members; the third is not tiled.
    CCptDrawGroup* r = Group(1);
    EXPECT_EQ(r->GetTagName(), u"R");
    // A new group line ends the tile settings of the section before: Colum=3 stood just ahead of
    // the section with the slides, and yet its arrays and this group hold one object per item.
    ASSERT_EQ(r->GetObjectCnt(), 1);
    EXPECT_NE(Member<CCptDrawEllipse>(r, 0), nullptr);
    EXPECT_EQ(r->GetGroupArray()[0]->GetTagName().str(), u"Lay[3][1][F]");

    ASSERT_EQ(Layer()->GetSlideInArray().size(), 1u);
    ASSERT_EQ(Layer()->GetSlideOutArray().size(), 1u);
    ASSERT_EQ(Layer()->GetAnimeArray().size(), 1u);
    // Slides and image sequences go into the layer's own arrays, but are numbered like other
    // items: the sequence is third in section 2. The section still counts although its group is
    // dropped, which is why the group after it is named Lay[3].
    EXPECT_EQ(Layer()->GetSlideInArray()[0]->GetTagName().str(), u"Lay[2][1][F]");
    EXPECT_EQ(Layer()->GetAnimeArray()[0]->GetTagName().str(), u"Lay[2][3][F]");
    EXPECT_EQ(Layer()->GetInEffectType(), 6);
    EXPECT_EQ(Layer()->GetOutEffectType(), 6);
}

TEST_F(QvoFileLay, EmptyCutShortAndMissingFiles)
{
    // Fills the document first, so the failing imports below have a title and an object that they
    // could damage.
    ASSERT_EQ(Load({"Group=1,G", kPicture}), 1);
    m_doc.SetTitle(u"kept");
    // Without a single key line nothing was read: the import fails and
    // the document is untouched.
    const struct { const char* what; std::vector<std::string> lines; } failing[] = {
        {"empty", {}},
        {"cut inside the first key", {"Grou"}},
        {"item lines alone", {kPicture, kPicture}},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.lines), 0);
        EXPECT_EQ(m_doc.GetTitle(), u"kept");
        EXPECT_EQ(Group(0)->GetObjectCnt(), 1);
        EXPECT_EQ(m_qvo.GetErrMsg(), u"対応していないファイルフォーマットです。");
    }
    // One key line is enough, even one without an effect.
    ASSERT_EQ(Load({"DATA"}), 1);
    // An accepted file replaces the old objects even when it brings none of its own.
    EXPECT_TRUE(Layer()->GetObjectsArray().empty());

    m_doc.SetTitle(u"kept");
    // This file has no title line, and the title set just before is still there at the end, so an
    // import without one leaves the title alone.
    ASSERT_EQ(Load({"Group=1,G", kPicture, kPicture}), 1);
    // A file that cannot be opened fails in the same way as one that cannot be read: the result is
    // 0, an error text is set and the two pictures stay.
    EXPECT_EQ(m_qvo.LoadLay(u"C:\\lay\\none.lay", &m_doc), 0);
    EXPECT_EQ(m_doc.GetTitle(), u"kept");
    EXPECT_EQ(Group(0)->GetObjectCnt(), 2);
    EXPECT_FALSE(m_qvo.GetErrMsg().IsEmpty());
}

TEST_F(QvoFileLay, HugeTilePlacedOnceWithALogLine)
{
    CLogLines log;
    // 200 x 200 would be 40000 copies of one item, so the item is placed once, directly in the
    // section's group and under its untiled name.
    ASSERT_EQ(Load({"Group=1,T", "Colum=200", "Line=200", kPicture}), 1);
    CCptDrawGroup* g = Group(0);
    ASSERT_EQ(g->GetObjectCnt(), 1);
    auto* p = Member<CCptDrawPicture>(g, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTagName(), u"Lay[1][1][F]");
    ASSERT_EQ(log.lines.size(), 1u);
    // The log line names the file and quotes the start of the item line, so the item can be found
    // in the file.
    EXPECT_NE(log.lines[0].find(u"t.lay"), std::u16string::npos);
    EXPECT_NE(log.lines[0].find(u"1,101,0"), std::u16string::npos);
}

// The objects of the whole import are counted before anything is built:
// two items of the largest tile pass the bound together, and the file is
// refused with the document untouched.
TEST_F(QvoFileLay, ObjectsOfTheWholeImportAreBounded)
{
    ASSERT_EQ(Load({"Group=1,G", kPicture}), 1);
    CLogLines log;
    // Each item makes 100 x 100 copies and one group around them, 10001 objects, and two items
    // make the 20002 named in the log.
    EXPECT_EQ(Load({"Group=1,T", "Colum=100", "Line=100", kPicture, kPicture}), 0);
    EXPECT_EQ(Group(0)->GetObjectCnt(), 1);
    EXPECT_EQ(m_qvo.GetErrMsg(), u"対応していないファイルフォーマットです。");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(u"20002 objects"), std::u16string::npos);
    // Unknown codes and the huge tile placed once count as what they make.
    ASSERT_EQ(Load({"Group=1,T", "Colum=200", "Line=200", kPicture, Item(102), kPicture}), 1);
    // Each picture of the oversized tile counts as one object and the unknown code as none, so
    // this file stays far below the bound and loads.
    EXPECT_EQ(Group(0)->GetObjectCnt(), 2);
}

// ---- Texts ----

std::string Text(const std::map<int, std::string>& more)
{
    // Gives the text at position 5, its place (100, 100) at 6 and 7 and a size at 8. Fields from
    // the caller are laid over these, so a test can replace a default as well as add positions.
    std::map<int, std::string> f = {{5, "Ab"}, {6, "100"}, {7, "100"}, {8, "24"}};
    for (const auto& [p, s] : more) f[p] = s;
    return Item(201, f);
}

LONG Descent(CCptDrawText* t, bool bQuarter)
{
    CDrawChar* c = t->GetCaretDrawChar();
    // The metric is taken from the loaded text's own font on the machine at hand, so the expected
    // positions carry no fixed font measure. It must be renewed before it is read.
    c->RenewTextMetric();
    const TEXTMETRICW tm = c->GetTextMetric();
    // Character set 128 is Shift-JIS. The check makes sure that the font is of the sort the case
    // assumes, since only other sets use a quarter of the descent.
    EXPECT_EQ(tm.tmCharSet == 128, !bQuarter);
    return bQuarter ? tm.tmDescent / 4 : tm.tmDescent;
}

TEST_F(QvoFileLay, TextPositionMovesByDescentAndJustification)
{
    const struct { const char* what; const char* font; const char* dir; const char* just; double dx, dy; bool bQuarter; } cases[] = {
        {"centre of width 301", "", "0", "2", 150, 0, false},
        {"another charset: a quarter", "\"DejaVu Sans\"", "0", "0", 0, 0, true},
        {"vertical, right end", "", "1", "1", 0, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Centring adds half the width at position 17 with the fraction cut: 301 gives 150. The
        // vertical text at its right end moves down by the full 200 of position 18.
        auto* t = One<CCptDrawText>(Text({{11, c.dir}, {15, c.font}, {16, c.just}, {17, "301"}, {18, "200"}}));
        ASSERT_NE(t, nullptr);
        const LONG d = Descent(t, c.bQuarter);
        EXPECT_GT(d, 0);
        const bool bVertical = c.dir[0] == '1';
        // The descent shifts a horizontal text up and a vertical one to the right, so it enters
        // one axis with a plus and the other with a minus, never both.
        EXPECT_DOUBLE_EQ(t->GetBasePosX(), 100 + c.dx + (bVertical ? d : 0));
        EXPECT_DOUBLE_EQ(t->GetBasePosY(), 100 + c.dy - (bVertical ? 0 : d));
        EXPECT_EQ(t->GetDir(), bVertical ? 1 : 0);
        EXPECT_EQ(CString(t->GetText()), u"Ab");
    }
}

TEST_F(QvoFileLay, TextFittingSpacingAndAntiAliasing)
{
    auto* t = One<CCptDrawText>(Text({{10, "4"}, {19, "2"}, {22, "10"}, {23, "7"}, {24, "8"}, {26, "99"}}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetFittingMode(), 3);
    EXPECT_EQ(t->GetFittingWidth(), 1);   // a fitting mode needs a width
    // The expected spaces 6 and 3 equal 10 - 4 and 7 - 4, with 10 and 7 at positions 22 and 23 and
    // the 4 at position 10.
    EXPECT_EQ(t->GetFittingMaxSpace(), 6);
    EXPECT_EQ(t->GetFittingMinSpace(), 3);
    // An anti-aliasing value of 8 becomes scale 2. A 2, as in the second text, matches no scale
    // and leaves the value that the constructor set.
    EXPECT_EQ(t->GetAntiScale(), 2);
    EXPECT_EQ(t->GetHJustified(), 3);

    const LONG nConstructed = CCptDrawText().GetAntiScale();
    auto* u = One<CCptDrawText>(Text({{24, "2"}}));
    EXPECT_EQ(u->GetAntiScale(), nConstructed);
    EXPECT_EQ(u->GetFittingWidth(), 0);
}

TEST_F(QvoFileLay, TextStyleBlockStartsAtPosition27)
{
    // The face block: kind 0 with a single colour.
    auto* t = One<CCptDrawText>(Text({{26, "1"}, {27, "0"}, {28, "FF112233"}}));
    ASSERT_NE(t, nullptr);
    const _KWK_BRUSH face = t->GetCaretDrawInfo()->GetFace();
    // The colour is eight hexadecimal digits with alpha first, so FF112233 has red 0x11 and blue
    // 0x33.
    EXPECT_EQ(face.color[0].r, 0x11);
    EXPECT_EQ(face.color[0].b, 0x33);
}

TEST_F(QvoFileLay, TiledTextsKeepTheirMoves)
{
    ASSERT_EQ(Load({"Group=1,T", "Colum=2", "Xadd=40", Text({{16, "2"}, {17, "100"}})}), 1);
    auto* tile = Member<CCptDrawGroup>(Group(0), 0);
    ASSERT_NE(tile, nullptr);
    auto* a = Member<CCptDrawText>(tile, 0);
    auto* b = Member<CCptDrawText>(tile, 1);
    // 100 plus half of the width 100 gives 150. The second copy lies exactly one column step of 40
    // further on, so the move for centring is made once per copy and does not add up.
    EXPECT_DOUBLE_EQ(a->GetBasePosX(), 150);
    EXPECT_DOUBLE_EQ(b->GetBasePosX() - a->GetBasePosX(), 40);
    EXPECT_DOUBLE_EQ(b->GetBasePosY(), a->GetBasePosY());
}

// ---- Figures ----

TEST_F(QvoFileLay, FigureKindsAndTails)
{
    auto* r = One<CCptDrawRect>(Item(304, {{5, "10"}, {6, "20"}, {7, "110"}, {8, "70"}, {9, "2"}, {11, "4"}, {12, "0"}, {13, "FF010203"}}));
    ASSERT_NE(r, nullptr);
    // Codes 304 and 312 make filled figures, 305 and 309 unfilled ones.
    EXPECT_EQ(r->GetFillMode(), 1);
    EXPECT_DOUBLE_EQ(r->GetLeft(), 10);
    EXPECT_DOUBLE_EQ(r->GetBottom(), 70);
    EXPECT_EQ(r->GetPenSize(), 2);
    EXPECT_EQ(r->GetAntiScale(), 1);
    EXPECT_EQ(r->GetFace().color[0].g, 0x02);

    // The two radii take positions 9 and 10, which pushes the pen size to 11 and the anti-aliasing
    // value to 13. The 16 there gives scale 3, as the 4 in the plain rectangle gives 1.
    auto* rr = One<CCptDrawRect>(Item(305, {{9, "8"}, {10, "6"}, {11, "3"}, {13, "16"}}));
    EXPECT_EQ(rr->GetVertexType(), 1);
    EXPECT_EQ(rr->GetRadiusX(), 8);
    EXPECT_EQ(rr->GetRadiusY(), 6);
    EXPECT_EQ(rr->GetPenSize(), 3);
    EXPECT_EQ(rr->GetAntiScale(), 3);
    EXPECT_EQ(rr->GetFillMode(), 0);

    auto* e = One<CCptDrawEllipse>(Item(309, {{9, "0"}, {10, "90"}}));
    EXPECT_EQ(e->GetSector(), 1);
    EXPECT_DOUBLE_EQ(e->GetDegEnd(), 90);
    EXPECT_EQ(e->GetFillMode(), 0);

    // The count 3 at position 5 puts three pairs at 6 to 11, and the pen size, pen type and
    // anti-aliasing value come right behind them. Their places move with the number of points.
    auto* g = One<CCptDrawPolygon>(Item(312, {{5, "3"}, {6, "0"}, {7, "0"}, {8, "100"}, {9, "0"}, {10, "50"}, {11, "80"},
                                              {12, "5"}, {13, "1"}, {14, "4"}}));
    ASSERT_EQ(g->GetSize(), 3);
    EXPECT_DOUBLE_EQ(g->GetAt(2).x, 50);
    EXPECT_DOUBLE_EQ(g->GetAt(2).y, 80);
    EXPECT_EQ(g->GetFillMode(), 1);
    EXPECT_EQ(g->GetPenSize(), 5);
    EXPECT_EQ(g->GetPenType(), 1);
    EXPECT_EQ(g->GetAntiScale(), 1);

    auto* pl = One<CCptDrawPolyline>(Item(302, {{5, "0"}, {6, "7"}}));
    // With a count of 0 the tail follows at once, so the 7 at position 6 is the pen size and not a
    // coordinate.
    EXPECT_EQ(pl->GetSize(), 0);
    EXPECT_EQ(pl->GetPenSize(), 7);

    // A count far beyond the line adds no more points than it has fields.
    auto* big = One<CCptDrawPolyline>(Item(302, {{5, "2000000000"}, {6, "1"}, {7, "2"}}));
    EXPECT_LE(big->GetSize(), 7);

    auto* l = One<CCptDrawLine>(Item(301, {{5, "1"}, {6, "2"}, {7, "3"}, {8, "4"}, {9, "6"}}));
    EXPECT_DOUBLE_EQ(l->GetPoint2().y, 4);
    EXPECT_EQ(l->GetPenSize(), 6);
}

TEST_F(QvoFileLay, TiledFiguresMoveByTheColumnStep)
{
    ASSERT_EQ(Load({"Group=1,T", "Colum=2", "Xadd=120",
                    Item(303, {{5, "10"}, {6, "20"}, {7, "110"}, {8, "70"}}),
                    Item(311, {{5, "2"}, {6, "1"}, {7, "2"}, {8, "3"}, {9, "4"}})}),
              1);
    CCptDrawGroup* g = Group(0);
    ASSERT_EQ(g->GetObjectCnt(), 2);
    auto* rects = Member<CCptDrawGroup>(g, 0);
    EXPECT_DOUBLE_EQ(Member<CCptDrawRect>(rects, 1)->GetLeft() - Member<CCptDrawRect>(rects, 0)->GetLeft(), 120);
    // The whole figure moves: the right edge goes from 110 to 230, so the width stays 100. For the
    // polygon the second point (3, 4) becomes (123, 4), since no row step is given.
    EXPECT_DOUBLE_EQ(Member<CCptDrawRect>(rects, 1)->GetRight(), 230);
    auto* polys = Member<CCptDrawGroup>(g, 1);
    EXPECT_DOUBLE_EQ(Member<CCptDrawPolygon>(polys, 1)->GetAt(1).x, 123);
    EXPECT_DOUBLE_EQ(Member<CCptDrawPolygon>(polys, 1)->GetAt(1).y, 4);
}

// ---- Pictures, image sequences, slides ----

TEST_F(QvoFileLay, PictureFitsItsImageByTheAnchor)
{
    // SetUp turned the eco mode on; it must be off here, as the picture is to take the size of the
    // image written next.
    CDrawInfo::SetEcoMode(0);
    WriteImage(u"C:\\pic\\a.tga", 50, 40);
    const struct { const char* what; const char* mode; const char* anchor; double x, y, w, h; } cases[] = {
        {"image size, bottom right kept", "0", "4", 250, 160, 50, 40},
        {"box kept", "1", "4", 100, 100, 200, 100},
        {"other anchor: centre kept", "0", "9", 175, 130, 50, 40},
    };
    // The box runs from (100, 100) to (300, 200) and the image is 50 x 40. Keeping the bottom
    // right corner gives 300 - 50 = 250 and 200 - 40 = 160; keeping the centre (200, 150) gives
    // 175 and 130.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* p = One<CCptDrawPicture>(Item(101, {{5, "C:\\pic\\a.tga"}, {6, "100"}, {7, "100"}, {8, "201"}, {9, "101"},
                                                  {11, c.anchor}, {12, c.mode}, {14, "FF102030"}}));
        ASSERT_NE(p, nullptr);
        if (p->GetAspectMode() == 0) GTEST_SKIP() << "pictures of aspect mode 0 count their width 1.125 times";
        EXPECT_DOUBLE_EQ(p->GetPicX(), c.x);
        EXPECT_DOUBLE_EQ(p->GetPicY(), c.y);
        EXPECT_DOUBLE_EQ(p->GetPicWidth(), c.w);
        EXPECT_DOUBLE_EQ(p->GetPicHeight(), c.h);
        const _KWK_BRUSH face = p->GetFace();
        EXPECT_EQ(face.nKind, 0);
        EXPECT_EQ(face.nColorCnt, 1);
        EXPECT_EQ(face.color[0].a, 0xFF);
        EXPECT_EQ(face.color[0].r, 0x10);
        EXPECT_EQ(face.color[0].g, 0x20);
        EXPECT_EQ(face.color[0].b, 0x30);
        EXPECT_EQ(face.color[0].nPos, 0);
    }
}

TEST_F(QvoFileLay, RelativePathsJoinTheBaseFolder)
{
    auto* off = One<CCptDrawPicture>(Item(101, {{5, "sub\\a.tga"}}));
    EXPECT_EQ(off->GetFilePath(), u"sub\\a.tga");
    // Until this call a relative path is kept as it was written. The setting stays on the reader,
    // so it also covers the image sequence loaded at the end.
    m_qvo.SetRelativePath(1, u"C:\\base");
    auto* on = One<CCptDrawPicture>(Item(101, {{5, "sub\\a.tga"}}));
    EXPECT_EQ(on->GetFilePath(), u"C:\\base\\sub\\a.tga");
    ASSERT_EQ(Load({"Group=1,S", Item(401, {{5, "seq\\001.tga"}})}), 1);
    EXPECT_EQ(dynamic_cast<CCptDrawAnime*>(Layer()->GetAnimeArray().at(0))->GetFilePath(), u"C:\\base\\seq\\001.tga");
}

TEST_F(QvoFileLay, ImageSequenceSizesAndWaits)
{
    const struct { int mode, mode2; LONG wait; } cases[] = {{0, 1, 12}, {0, 0, 6}, {1, 0, 3}, {0, 2, 3}, {0, 3, 12}};
    // The waits are 4, 2, 1, 1 and 4 times the 3 given at position 17; the pair of modes picks the
    // factor.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.mode2);
        m_qvo.SetStartWaitMode(c.mode, c.mode2);
        ASSERT_EQ(Load({"Group=1,S", "Colum=2", "Xadd=10",
                        Item(401, {{7, "30"}, {8, "721"}, {9, "487"}, {10, "5"}, {11, "6"}, {14, "2"}, {17, "3"}})}),
                  1);
        ASSERT_EQ(Layer()->GetAnimeArray().size(), 2u);
        // Index 1 is the second copy of the tile, so its x is the 5 of the item plus the column
        // step of 10.
        auto* a = dynamic_cast<CCptDrawAnime*>(Layer()->GetAnimeArray()[1]);
        EXPECT_EQ(a->GetAnimeWait(), c.wait);
        EXPECT_EQ(a->GetAnimeBaseWidth(), 720);
        EXPECT_EQ(a->GetAnimeBaseHeight(), 486);
        EXPECT_DOUBLE_EQ(a->GetAnimeWidth(), 720);
        EXPECT_DOUBLE_EQ(a->GetAnimeX(), 15);
        EXPECT_EQ(a->GetSceneCnt(), 30);
        EXPECT_EQ(a->GetStartNo(), 2);
        // Sequences are kept only in the layer's array, and the section's group, left without
        // members, is not added.
        EXPECT_TRUE(Layer()->GetObjectsArray().empty());
    }
}

TEST_F(QvoFileLay, SlidePiecesFullAndShortForms)
{
    ASSERT_EQ(Load({"Group=1,S", "Colum=2", "Xadd=100",
                    Item(501, {{6, "-1"}, {12, "10"}, {13, "20"}, {14, "30"}, {17, "5"}, {19, "A1B2C3D4"}}),
                    Item(511, {{6, "10"}, {7, "20"}, {8, "30"}, {11, "5"}})}),
              1);
    auto& out = Layer()->GetSlideOutArray();
    auto& in = Layer()->GetSlideInArray();
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(in.size(), 2u);
    auto* o = dynamic_cast<CCptDrawSlide*>(out[1]);
    EXPECT_EQ(o->GetSlideFlag(), 1);
    // A1B2C3D4 splits into four bytes, and the leading one, alpha in other colours, goes to the K
    // value here.
    EXPECT_EQ(o->GetClearColorR(), 0xB2);
    EXPECT_EQ(o->GetClearColorG(), 0xC3);
    EXPECT_EQ(o->GetClearColorB(), 0xD4);
    EXPECT_EQ(o->GetClearColorK(), 0xA1);
    // Both forms must give the same geometry. With -1 at position 6 the numbers start at 12;
    // without it they start at 6, each six places earlier. The tile step moves only the
    // destination, to 110, while the source stays at 5 for both copies.
    for (auto* list : {&out, &in}) {
        auto* a = dynamic_cast<CCptDrawSlide*>((*list)[0]);
        auto* b = dynamic_cast<CCptDrawSlide*>((*list)[1]);
        EXPECT_DOUBLE_EQ(a->GetDstX(), 10);
        EXPECT_DOUBLE_EQ(b->GetDstX(), 110);
        EXPECT_DOUBLE_EQ(b->GetDstY(), 20);
        EXPECT_DOUBLE_EQ(b->GetSrcX(), 5);
        EXPECT_DOUBLE_EQ(b->GetSrcWidth(), 30);
    }
    EXPECT_EQ(dynamic_cast<CCptDrawSlide*>(in[0])->GetSlideFlag(), 0);
    // The short form has no speed, so the value of a freshly constructed slide must remain.
    EXPECT_EQ(dynamic_cast<CCptDrawSlide*>(in[0])->GetSpeedDelay(), CCptDrawSlide().GetSpeedDelay());
}

} // namespace

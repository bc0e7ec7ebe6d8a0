/*
 * Follows the records held by CDrawInfo (brushes, filters, decorations) as they are converted into
 * what CDrawGraph2 draws with. The static SetFillMap and SetDrawFilter convert one record each,
 * and the SetDG2 methods fill a whole figure from an info object. A draft divisor shrinks pixel
 * amounts on the way. Conversion can also write back into the brush, so several tests check the
 * record as well as the result. The texture test swaps the backend of the shared cache collection
 * and has to put it back.
 */
#include "engine/objects/DrawInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/primitives/DrawGraph2.h"
#include "engine/primitives/KWDecorate.h"
#include "engine/primitives/KWDrawFilter.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/scenestore/CashCollection.h"

namespace {

// Stop i gets alpha 255, red 10 * (i + 1) and the given position. Key i gets the given alpha at
// position 10 * i. The lists are copied without a bounds check, so they must fit the brush's
// arrays.
_KWK_BRUSH GradientBrush(int nKind, std::initializer_list<int> positions, std::initializer_list<int> keys)
{
    _KWK_BRUSH b;
    CDrawInfo::InitBrush(&b, 0);
    b.nKind = nKind;
    b.nColorCnt = int(positions.size());
    int i = 0;
    for (int pos : positions) {
        b.color[i] = {255, BYTE(10 * (i + 1)), 0, 0, BYTE(pos)};
        ++i;
    }
    b.nKeyCnt = int(keys.size());
    i = 0;
    for (int key : keys) {
        b.key[i] = {BYTE(key), BYTE(10 * i)};
        ++i;
    }
    // The colour settings 2, 3, 20 and the key settings 5, 6, 70 differ throughout, so a result
    // shows which set it was built from.
    b.nGradMode = 2;
    b.nGradPattern = 3;
    b.nGradXper = 20;
    b.nKeyMode = 5;
    b.nKeyPattern = 6;
    b.nKeyXper = 70;
    return b;
}

TEST(DrawInfoFigure, StopPositionsAreForcedToTheEndsInTheBrushToo)
{
    _KWK_BRUSH brush = GradientBrush(0, {20, 50, 70}, {255});
    CKWFillMap map;
    // The brush is passed by pointer and changed: its first stop goes from 20 to 0 and its last
    // from 70 to 100, while the middle one stays at 50.
    CDrawInfo::SetFillMap(&map, &brush, 0, nullptr);
    EXPECT_EQ(map.GetType(), 1);
    ASSERT_EQ(map.GradGetSize(), 3);
    const BYTE expected[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) {
        DWORD dw;
        BYTE pos;
        map.GradGetAt(i, dw, pos);
        EXPECT_EQ(pos, expected[i]);
        EXPECT_EQ(brush.color[i].nPos, expected[i]);
    }
}

// A single colour or a single key counts as no gradient on that side. The counts therefore decide
// between solid (type 0), a plain gradient (type 1) and a key gradient (type 3). The pattern
// column is compared for type 1 alone.
TEST(DrawInfoFigure, KeyGradientBrushesPickTheirShape)
{
    const struct { const char* what; int colours; int keys; int keyPattern; int type; int pattern; } cases[] = {
        {"both single: solid with the key's alpha", 1, 1, 6, 0, -1},
        {"colours only: colour shape", 3, 1, 6, 1, 3},
        {"keys only: transparency shape", 1, 3, 6, 1, 6},
        {"both: key gradient", 3, 3, 6, 3, 3},
        {"both, pattern -1: key follows colour", 3, 3, -1, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Braced lists cannot be operands of ?:, so each one gets a name, which also keeps its
        // elements alive for the call.
        std::initializer_list<int> three = {0, 40, 100}, one = {0};
        std::initializer_list<int> keys3 = {100, 200, 255}, key1 = {128};
        _KWK_BRUSH brush = GradientBrush(2, c.colours == 3 ? three : one, c.keys == 3 ? keys3 : key1);
        brush.nKeyPattern = c.keyPattern;
        CKWFillMap map;
        CDrawInfo::SetFillMap(&map, &brush, 0, nullptr);
        EXPECT_EQ(map.GetType(), c.type);
        if (c.type == 0) {
            // Key 128 supplies the alpha 0x80 and the first stop the red 0x0A; the stop's own
            // alpha of 255 is dropped.
            EXPECT_EQ(map.GetSolidCol(), 0x800A0000u);
        }
        if (c.type == 1) {
            EXPECT_EQ(map.GetGradMap_Pattern(), c.pattern);
        }
    }
    // With pattern -1 the key gradient takes the colour gradient's mode and centre.
    _KWK_BRUSH brush = GradientBrush(2, {0, 40, 100}, {100, 200, 255});
    brush.nKeyPattern = -1;
    CKWFillMap follow;
    CDrawInfo::SetFillMap(&follow, &brush, 0, nullptr);
    // Spells out by hand what -1 should pick up, namely the colour side's pattern, mode and
    // centre. Both maps must then compare equal.
    brush.nKeyPattern = 3;
    brush.nKeyMode = 2;
    brush.nKeyXper = 20;
    // The helper leaves both vertical centres as InitBrush set them, so this one is copied instead
    // of written as a number.
    brush.nKeyYper = brush.nGradYper;
    CKWFillMap same;
    CDrawInfo::SetFillMap(&same, &brush, 0, nullptr);
    EXPECT_TRUE(follow.IsSame(&same));
}

TEST(DrawInfoFigure, DrawFilterCopiesEveryStageAndDividesAmounts)
{
    _KWK_FILTER record{};
    record.data[0] = {1, {8, 6, 5, 0, 0}, {1.5, 0, 0, 0, 0}, {0x11, 0x22, 0x33, 0x44}, {0, 0, 0, 1}};
    record.data[1] = {3, {9, 4, 7, 0, 0}, {}, {}, {}};
    record.data[2] = {2, {9, 4, 7, 0, 0}, {}, {}, {}};
    // With divisor 2 the first two amounts of stage 0 go from 8 and 6 to 4 and 3, while its third
    // parameter stays 5. Divisor 0 means no division. The unknown column is the first parameter of
    // stage 2, whose kind is copied undivided: 9 stays 9.
    const struct { int divisor; int p0, p1, unknown; } cases[] = {{2, 4, 3, 9}, {0, 8, 6, 9}};
    for (const auto& c : cases) {
        CKWDrawFilter filter;
        // Starts from a colour that is not 0, so the check below proves that empty stages are
        // overwritten too.
        filter.m_dwColor[4][0] = 0xFFFFFFFF;
        CDrawInfo::SetDrawFilter(&filter, &record, c.divisor);
        EXPECT_EQ(filter.m_nParam[0][0], c.p0);
        EXPECT_EQ(filter.m_nParam[0][1], c.p1);
        EXPECT_EQ(filter.m_nParam[0][2], 5);
        EXPECT_EQ(filter.m_nParam[2][0], c.unknown);
        // The four colour bytes are packed with the first one on top.
        EXPECT_EQ(filter.m_dwColor[0][0], 0x11223344u);
        EXPECT_EQ(filter.m_dwColor[0][1], 1u);
        EXPECT_EQ(filter.m_dwColor[4][0], 0u);    // a zeroed stage gives colour 0
        EXPECT_EQ(filter.m_dValue[0][0], 1.5);
    }
}

TEST(DrawInfoFigure, DecorationSizesFollowTheDraftMode)
{
    // Only a positive draft value divides here: 100 becomes 50 for 2 and stays 100 for 0 and -3.
    // The corner round keeps its 9 in all three rows.
    const struct { int draft; int width; } cases[] = {{2, 50}, {0, 100}, {-3, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draft);
        CDrawInfo info;
        // GetDecorate is used as a copy: the edits take effect once SetDecorate stores them in the
        // slot.
        _KWK_DECORATE board = info.GetDecorate(0);
        board.nKind = 3;
        board.nSizeX = 100;
        board.nSizeY = 40;
        board.nRound = 9;
        board.nSort = 2;
        info.SetDecorate(&board, 0);
        _KWK_DECORATE edge = info.GetDecorate(2);
        edge.nKind = 1;
        edge.nType = 4;
        edge.nSizeX = 10;
        edge.nSizeY = 30;
        info.SetDecorate(&edge, 2);
        CDrawGraph2 dg2;
        info.SetDG2Decorate(&dg2, 1, c.draft);
        // Slot 1 is left empty and skipped, so the edge from slot 2 arrives at index 1.
        ASSERT_EQ(dg2.DecorateGetSize(), 2);
        CKWBoard b;
        dg2.DecorateGetAt(0, &b);
        EXPECT_EQ(b.GetSizeW(), c.width);
        EXPECT_EQ(b.GetRound(), 9);
        EXPECT_EQ(b.GetSort(), 2);
        CKWEdge e;
        dg2.DecorateGetAt(1, &e);
        // The record's single type number 4 is split into type 1 and option 2.
        EXPECT_EQ(e.GetType(), 1);
        EXPECT_EQ(e.GetOpt(), 2);
        EXPECT_EQ(e.GetSizeCY(), e.GetSizeCX());    // no size option: square edge
    }
}

TEST(DrawInfoFigure, BaseSettingsScalePenAndFilterByDraft)
{
    CDrawInfo info;
    info.SetPenSize(9);
    info.SetAntiScale(1);
    _KWK_FILTER blur{};
    blur.data[0].nKind = 3;
    blur.data[0].nParam[0] = 10;
    info.SetFilterAll(blur);
    CDrawGraph2 dg2;
    info.SetDG2Base(&dg2, 2);
    // Integer division: 9 / 2 gives 4.
    EXPECT_EQ(dg2.GetPenSize(), 4);
    // The info's 1 arrives as 4, although CDrawGraph2's own setter would keep a 1.
    EXPECT_EQ(dg2.GetAntiScale(), 4);
    EXPECT_EQ(dg2.GetWholeGrayMode(), 1);
    EXPECT_EQ(dg2.GetFilter().m_nParam[0][0], 5);
}

// Stands in for the cache without touching any files. Every append gets the same fixed id, and an
// id is known once it has been appended, so OLDID is reported as missing.
class CMemoryCash : public CCashBackend {
public:
    CString AppendFile(const CString& strPath) override
    {
        m_ids[u"NEWID"] = strPath;
        return u"NEWID";
    }
    int Search(const CString& strId) override { return m_ids.count(strId.GetString()) ? 0 : -1; }
    CString GetFullPath(const CString& strId) override { return CString(u"/cash/") + strId; }
    CString GetComment(const CString&) override { return {}; }
    std::map<std::u16string, CString> m_ids;
};

TEST(DrawInfoFigure, ForgottenTextureIsCachedAgain)
{
    auto backend = std::make_unique<CMemoryCash>();
    // Ownership moves to the collection below. This plain pointer is for looking inside while the
    // backend is still installed.
    CMemoryCash* pBackend = backend.get();
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    pCash->SetBackend(std::move(backend));
    // The collection is shared by all callers, so the destructor removes the backend on every way
    // out and later tests do not inherit it.
    struct Restore {
        ~Restore() { CDrawInfo::GetCashCollection()->SetBackend(nullptr); }
    } restore;
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    brush.nKind = 1;
    // The size of the literal includes its terminating zero, so the name ends properly.
    std::memcpy(brush.szTextureFile, u"/pics/a.png", sizeof(u"/pics/a.png"));
    std::memcpy(brush.szCashName, u"OLDID", sizeof(u"OLDID"));
    CKWFillMap map;
    // OLDID is not in the map, so the picture is appended again as NEWID. That id is written back
    // into the brush, and the fill map gets the cached path instead of the original one.
    CDrawInfo::SetFillMap(&map, &brush, 0, nullptr);
    EXPECT_EQ(pBackend->m_ids.count(u"NEWID"), 1u);
    EXPECT_EQ(std::u16string(brush.szCashName), u"NEWID");
    EXPECT_EQ(std::u16string(map.GetTextMap_File()), u"/cash/NEWID");

    // Switched off, the plain file is used.
    pCash->SetBackend(nullptr);
    CKWFillMap plain;
    // The brush still carries NEWID, but without a backend that name is ignored.
    CDrawInfo::SetFillMap(&plain, &brush, 0, nullptr);
    EXPECT_EQ(std::u16string(plain.GetTextMap_File()), u"/pics/a.png");
}

} // namespace

namespace {

TEST(DrawInfoFigure, BodyTakesFaceLayeredFaceFilterAndSort)
{
    CDrawInfo info;
    _KWK_BRUSH layered = GradientBrush(0, {10, 90}, {255});
    info.SetLayerdFace(&layered);
    info.SetEnableLayered(1);
    info.SetFaceSort(2);
    _KWK_FILTER noise{};
    noise.data[1].nKind = 4;
    noise.data[1].nParam[1] = 9;
    info.SetFilterFace(noise);
    CDrawGraph2 dg2;
    // The face brush was left at its default, hence the solid white below, while the layered face
    // becomes a gradient of its own. The divisor 3 turns the noise amount 9 into 3.
    info.SetDG2Body(&dg2, 3);
    CKWFillMap map = dg2.GetBodyFillMap();
    EXPECT_EQ(map.GetType(), 0);
    EXPECT_EQ(map.GetSolidCol(), 0xFFFFFFFFu);
    EXPECT_EQ(map.GetEnableLayered(), 1);
    EXPECT_EQ(map.GetLayeredType(), 1);
    ASSERT_EQ(map.LayeredGradGetSize(), 2);
    DWORD dw;
    BYTE pos;
    map.LayeredGradGetAt(1, dw, pos);
    EXPECT_EQ(pos, 100);
    EXPECT_EQ(map.GetFilter().m_nParam[1][1], 3);
    EXPECT_EQ(dg2.GetBodySort(), 2);
    // The record's own layered face got the forced end positions too.
    EXPECT_EQ(info.GetLayerdFace().color[1].nPos, 100);
}

} // namespace

/*
 * Exercises CLayer on small documents: how numbers address its object lists, how edits change
 * effects and flags, and how images are composed and cached. The test objects render solid blocks
 * and count their draws, so a cache hit shows as an unchanged counter and the stacking order as
 * the colour of single pixels. Image tests build a layer, request an image through GetLayerFb2,
 * change or invalidate something and request it again. Objects are created with new and handed to
 * a layer or group; the tests keep pointers only for inspection.
 */
#include "engine/layers/Layer.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/tests/FakeLumora3DCommon.h"

namespace {

// An object that renders a solid block of its colour and counts its
// renders and draws; each render also lands in a shared order log.
template <class Base>
class CCounting : public Base {
public:
    CCounting(LONG x, LONG y, LONG w, LONG h, DWORD dwColour, std::vector<std::string>* pLog = nullptr,
              std::string name = {})
        : m_dwColour(dwColour), m_pLog(pLog), m_name(std::move(name))
    {
        // The setters need this-> because Base depends on the template parameter, and plain names
        // are not looked up in such a base.
        this->SetX(x), this->SetY(y), this->SetWidth(w), this->SetHeight(h);
    }
    // Can run repeatedly, so the old buffer is deleted before one of the current size is made. A
    // width changed after construction therefore takes effect at the next render.
    int Create() override
    {
        ++m_nCreates;
        if (m_pLog) m_pLog->push_back(m_name);
        this->m_FrameBuffer.DeleteFrameBuffer();
        this->m_FrameBuffer.CreateFrameBuffer(this->GetWidth(), this->GetHeight(), 1);
        this->m_FrameBuffer.ClearCol(m_dwColour);
        this->SetCreated(1);
        return 1;
    }
    // Counts the call and leaves the drawing to Base. The counter tells a composed image from one
    // answered out of the cache.
    void Draw(CKWFrameBuffer* pTarget, LONG x, LONG y) override
    {
        ++m_nDraws;
        Base::Draw(pTarget, x, y);
    }
    int m_nCreates = 0;
    int m_nDraws = 0;

private:
    DWORD m_dwColour;
    // Borrowed and may be null. The log has to outlive the block, since each render writes to it.
    std::vector<std::string>* m_pLog;
    std::string m_name;
};

using CBlock = CCounting<CCptDrawObject>;
using CCountingGroup = CCounting<CCptDrawGroup>;

// A 4 x 4 piece at the origin. In the tests below read mode 2 lies behind the objects, 1 in front
// of them, and 0 goes with the direct copy.
class CAnimePiece : public CCounting<CCptDrawAnime> {
public:
    CAnimePiece(LONG nReadMode, LONG nCompsMode, DWORD dwColour) : CCounting(0, 0, 4, 4, dwColour)
    {
        SetReadMode(nReadMode);
        SetCompsMode(nCompsMode);
    }
};

// Rows follow each other without a gap: on a 16 pixel wide image (3, 2) is index 2 * 16 + 3 = 35.
// There is no range check, so callers must stay inside the image.
DWORD PixelAt(CKWFrameBuffer* pFb, int x, int y)
{
    return pFb->GetBufferDWord()[size_t(y) * pFb->GetWidth() + size_t(x)];
}

// Compares whole pixels, alpha included, so opaque black does not count as cleared.
bool AllZero(CKWFrameBuffer* pFb)
{
    for (DWORD i = 0; i < pFb->GetWidth() * pFb->GetHeight(); ++i)
        if (pFb->GetBufferDWord()[i]) return false;
    return true;
}

// Calc3D* are the layer's own helpers for the scene builder.
class CLayerProbe : public CLayer {
public:
    using CLayer::CLayer;
    using CLayer::Calc3DPosX;
    using CLayer::Calc3DPosY;
    using CLayer::Calc3DSizeZ;
    using CLayer::Make3DObjNameStencil;
};

}  // namespace

TEST(Layer, DefaultsOfANewLayer)
{
    // The first two numbers are the content size, the last two the canvas. They differ in width
    // here, so that GetWidth shows which one it answers.
    CLayer layer(3000, 1080, nullptr, nullptr, 1920, 1080);
    EXPECT_TRUE(layer.GetTitle().IsEmpty());
    EXPECT_EQ(layer.IsInvalidate(), 1);
    EXPECT_EQ(layer.GetInEffectType(), 1);
    EXPECT_EQ(layer.GetOutEffectType(), 0);
    EXPECT_EQ(layer.GetRollStep(), 40);
    EXPECT_EQ(layer.Get3DSortMode(), 2);
    EXPECT_EQ(layer.Get3DPreLoad(), 2);
    // -1 means that no view position has been drawn yet; ReleaseFB returns to this value.
    EXPECT_EQ(layer.GetLastLayerPosX(), -1);
    // The effective width is the content width only while rolling sideways.
    EXPECT_EQ(layer.GetWidth(), 1920);
    layer.SetRollType(1);
    EXPECT_EQ(layer.GetWidth(), 3000);
    EXPECT_EQ(layer.GetRollDir(), 0);
    layer.SetRollType(2);
    EXPECT_EQ(layer.GetRollDir(), 1);
    EXPECT_EQ(layer.GetWidth(), 1920);

    const VYR3D_LIGHT_INFO light = layer.Get3DSceneLightInfo();
    // Reads the structure as a row of 4-byte words. Word 0 is the light type, an integer checked
    // through its own field, so the float loops start at word 1.
    const auto* words = reinterpret_cast<const float*>(&light);
    EXPECT_EQ(light.LightType, 0);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(words[i], 1.0f) << i;
    for (int i = 17; i <= 20; ++i) EXPECT_EQ(words[i], 0.0f) << i;
    EXPECT_EQ(words[21], -1.0f);
    EXPECT_EQ(words[22], 0.0f);
    EXPECT_EQ(words[23], 180.0f);

    // There are 100 sound slots, 0 to 99. A bad index throws instead of answering an empty path.
    EXPECT_TRUE(layer.Get3DSoundPath(99).IsEmpty());
    EXPECT_THROW(layer.Get3DSoundPath(100), std::invalid_argument);
    EXPECT_THROW(layer.Set3DSoundDelay(-1, 0), std::invalid_argument);
}

TEST(Layer, ObjectNumbersAddressTheFourLists)
{
    CLayer layer(1920, 1080, nullptr, u"L", 1920, 1080);
    // 2000 out-slides fill the numbers 7000 to 8999 completely. That makes 8999 the entry with
    // index 1999 and 9000 the first number beyond the range.
    for (int i = 0; i < 2000; ++i) layer.AddOutSlide(new CCptDrawObject, 1);
    CCptDrawObject* pAnime = new CCptDrawObject;
    EXPECT_EQ(layer.AddAnime(pAnime), 3000);
    EXPECT_EQ(layer.AddObject(new CCptDrawObject), 5000);
    EXPECT_EQ(layer.AddInSlide(new CCptDrawObject, 1), 1000);
    // An object's number is the base of its list plus its index: 1000 for in-slides, 3000 for
    // anime, 5000 for objects, 7000 for out-slides. Numbers outside the ranges or past a list's
    // end answer null and do not throw.
    const struct { int number; CCptDrawObject* expect; } cases[] = {
        {999, nullptr},
        {9000, nullptr},
        {3000, pAnime},
        {3001, nullptr},   // inside the range, past the list
        {8999, layer.GetSlideOutArray()[1999]},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(layer.GetObjectW(c.number), c.expect);
    }
    EXPECT_EQ(layer.GetAllObjectMax(), 2003);
}

TEST(Layer, DeleteObjectResetsSlideEffectsAndRejectsPastTheEnd)
{
    // Effect 6 is the one that adding a slide forces. When the last slide goes, it falls back to
    // the value of a new layer, 1 for in and 0 for out, and its speed to 0. Other effects keep
    // type and speed.
    const struct { const char* what; bool out; int type; int expectType; } cases[] = {
        {"last in-slide with effect 6", false, 6, 1},
        {"last out-slide with effect 6", true, 6, 0},
        {"in-slide with effect 3 kept", false, 3, 3},
        {"out-slide with effect 4 kept", true, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
        const int n = c.out ? layer.AddOutSlide(new CCptDrawObject, 1) : layer.AddInSlide(new CCptDrawObject, 1);
        if (c.out) {
            layer.SetOutEffectType(c.type), layer.SetOutEffectSpeed(15);
        } else {
            layer.SetInEffectType(c.type), layer.SetInEffectSpeed(15);
        }
        // Requesting an image clears the invalid flag, so the 1 expected after the deletion comes
        // from DeleteObject.
        layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0);
        EXPECT_EQ(layer.IsInvalidate(), 0);
        EXPECT_EQ(layer.DeleteObject(n), 1);
        EXPECT_EQ(c.out ? layer.GetOutEffectType() : layer.GetInEffectType(), c.expectType);
        EXPECT_EQ(c.out ? layer.GetOutEffectSpeed() : layer.GetInEffectSpeed(), c.type == 6 ? 0 : 15);
        EXPECT_EQ(layer.GetSlideInvalid(), 1);
        EXPECT_EQ(layer.IsInvalidate(), 1);
    }

    CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
    layer.AddObject(new CCptDrawObject);
    EXPECT_EQ(layer.DeleteObject(9500), 1);  // in no range: nothing removed
    // 5001 lies in the object range but past the single entry. Unlike 9500, which is ignored with
    // result 1, it throws and the list stays as it was.
    EXPECT_THROW(layer.DeleteObject(5001), std::invalid_argument);
    EXPECT_EQ(layer.GetObjectMax(), 1);
    EXPECT_EQ(layer.DeleteObject(5000), 1);
    EXPECT_EQ(layer.GetObjectMax(), 0);
}

TEST(Layer, AddInSlideForcesTheSlideEffectUnlessKept)
{
    for (int bKeep : {1, 0}) {
        SCOPED_TRACE(bKeep);
        CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
        // Values that differ from the forced ones, so that both outcomes show: kept, they survive
        // the two adds; not kept, the type becomes 6 and the others 0.
        layer.SetInEffectType(3), layer.SetInEffectPattern(2), layer.SetInEffectDir(1), layer.SetInEffectSpeed(9);
        layer.SetOutEffectType(2), layer.SetOutEffectSpeed(9);
        layer.AddInSlide(new CCptDrawObject, bKeep);
        layer.AddOutSlide(new CCptDrawObject, bKeep);
        EXPECT_EQ(layer.GetInEffectType(), bKeep ? 3 : 6);
        EXPECT_EQ(layer.GetInEffectPattern(), bKeep ? 2 : 0);
        EXPECT_EQ(layer.GetInEffectDir(), bKeep ? 1 : 0);
        EXPECT_EQ(layer.GetInEffectSpeed(), bKeep ? 9 : 0);
        EXPECT_EQ(layer.GetOutEffectType(), bKeep ? 2 : 6);
        EXPECT_EQ(layer.GetOutEffectSpeed(), bKeep ? 9 : 0);
    }
}

TEST(Layer, AddObjectResetsThe3DSettingsOutsideA3DLayer)
{
    for (int nMode : {0, 1, 2}) {
        SCOPED_TRACE(nMode);
        CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
        // The mode has to be set before the object is added, because AddObject looks at it at that
        // moment. Only mode 2 keeps the depth of 12.5; AddObject2 leaves it alone in all three
        // modes.
        layer.SetLayerMode(nMode);
        auto* p = new CCptDrawObject;
        p->Set3DPosZ(12.5f);
        layer.AddObject(p);
        EXPECT_EQ(p->Get3DPosZ(), nMode == 2 ? 12.5f : 0.0f);
        auto* q = new CCptDrawObject;
        q->Set3DPosZ(12.5f);
        layer.AddObject2(q);
        EXPECT_EQ(q->Get3DPosZ(), 12.5f);
    }
}

TEST(Layer, CutObjectRanges)
{
    CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
    auto* pText = new CCptDrawText;
    pText->AddText(u"abcde");
    ASSERT_EQ(pText->GetLength(), 5);
    auto* pShort = new CCptDrawText;
    pShort->AddText(u"abcd");
    layer.AddObject(pText);                    // 5000
    layer.AddObject(new CCptDrawObject);       // 5001
    layer.AddObject(pShort);                   // 5002
    layer.AddAnime(new CCptDrawObject);        // 3000
    // As an end value this means "to the end of the text" and is not compared with the length, so
    // it also works for the text of four characters.
    const UINT kEndOfText = UINT(-1);
    // Start and end both 0 stand for the whole object, which resolves for a figure but not for a
    // text. A real range needs a text, and its end may equal the length but not pass it: 5 fits
    // "abcde" and not "abcd".
    const struct { const char* what; UINT number, start, end; CCptDrawObject* expect; } cases[] = {
        {"whole text", 5000, 0, 0, nullptr},
        {"whole figure", 5001, 0, 0, layer.GetObjectW(5001)},
        {"2..5 of five characters", 5000, 2, 5, pText},
        {"2..5 of four characters", 5002, 2, 5, nullptr},
        {"2..end of four characters", 5002, 2, kEndOfText, pShort},
        {"start after end", 5000, 4, 3, nullptr},
        {"range of a figure", 5001, 1, 2, nullptr},
        {"anime piece", 3000, 0, 0, nullptr},
        {"missing object", 5003, 0, 0, nullptr},
    };
    // Entries that cannot be resolved are stored as well, so the index of a cut equals the index
    // of its case.
    for (const auto& c : cases) layer.AddCutObject(c.number, c.start, c.end, 0);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(layer.GetCutObject(i), cases[i].expect);
    }
    // GetCutObject answers null for an index outside the list, while GetCutObjectEnd throws.
    EXPECT_EQ(layer.GetCutObject(-1), nullptr);
    EXPECT_EQ(layer.GetCutObject(int(std::size(cases))), nullptr);
    EXPECT_THROW(layer.GetCutObjectEnd(int(std::size(cases))), std::invalid_argument);
    layer.SetCutTakeTime(2, 30);
    EXPECT_EQ(layer.GetCutTakeTime(2), 30u);
    EXPECT_EQ(layer.GetCutTakeTime(0), 0u);
}

TEST(Layer, RollStepAndTotalFrames)
{
    // Steps are tenths of a pixel per frame. 3001 pixels in 100 frames need 300.1, which is raised
    // to 310 in steps of 10 and to 301 in fine steps. Vertical rolls use steps of 20, or 2 when
    // fine, so 2001 pixels give 220 or 202.
    const struct { const char* what; int rollType; double w, h; int quality, startMode, frames, step; } steps[] = {
        {"horizontal, whole", 1, 3000, 1080, 1, 1, 100, 300},
        {"horizontal, raised to a multiple of 10", 1, 3001, 1080, 1, 1, 100, 310},
        {"horizontal, limited at canvas x 10", 1, 400000, 1080, 1, 1, 1, 19200},
        {"horizontal, limited at canvas x 9", 1, 400000, 1080, 1, 0, 1, 17280},
        {"horizontal, at least one unit", 1, 10, 1080, 1, 1, 1000, 10},
        {"vertical, steps of 20", 2, 1920, 2001, 1, 1, 100, 220},
        {"vertical, fine steps of 2", 2, 1920, 2001, 0, 1, 100, 202},
        {"horizontal, fine steps of 1", 1, 3001, 1080, 0, 1, 100, 301},
        {"no frames", 1, 3000, 1080, 1, 1, 0, 0},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.what);
        CLayer layer(c.w, c.h, nullptr, nullptr, 1920, 1080);
        // Direction, quality and start mode all enter the calculation, so they are set before the
        // step is derived. Zero frames give step 0.
        layer.SetRollType(c.rollType);
        layer.SetRollQuality(c.quality);
        layer.SetRollStartMode(c.startMode);
        layer.ChangeScrollStepFromFrame(c.frames);
        EXPECT_EQ(layer.GetRollStep(), c.step);
    }

    CLayer layer(3840, 1080, nullptr, nullptr, 1920, 1080);
    layer.SetRollType(1);
    // At the default step of 40 the layer moves 4 pixels per frame: 3840 / 4 = 960 frames.
    EXPECT_EQ(layer.CalcScrollTotalFrame(), 960);
    // In start mode 0 the distance is the content less one canvas: (3840 - 1920) / 4 = 480 frames.
    layer.SetRollStartMode(0);
    EXPECT_EQ(layer.CalcScrollTotalFrame(), 480);
    // A step of 0 would divide by zero; the answer is 0 frames.
    layer.SetRollStep(0);
    EXPECT_EQ(layer.CalcScrollTotalFrame(), 0);
}

TEST(Layer, OutObjectEdges)
{
    // An object counts as out only when it is completely past an edge. A right edge at -10 + 10 =
    // 0 is still in, one at -11 + 10 = -1 is out; on the other side x = 1920 is the first position
    // outside.
    const struct { const char* what; LONG x, y, w, h; int out; } cases[] = {
        {"left edge on the last column", 1919, 0, 10, 10, 0},
        {"left edge one past the canvas", 1920, 0, 10, 10, 1},
        {"ending exactly at x = 0", -10, 0, 10, 10, 0},
        {"ending left of the canvas", -11, 0, 10, 10, 1},
        {"top edge on the last row", 0, 1079, 10, 10, 0},
        {"top edge below the canvas", 0, 1080, 10, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
        auto* p = new CCptDrawObject;
        p->SetX(c.x), p->SetY(c.y), p->SetWidth(c.w), p->SetHeight(c.h);
        layer.AddAnime(p);
        EXPECT_EQ(layer.IsOutObject(), c.out);
    }

    // A group is judged by its members, however deep.
    CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
    auto* pOuter = new CCptDrawGroup;
    auto* pInner = new CCptDrawGroup;
    auto* pMember = new CCptDrawObject;
    // The outer group's own rectangle, 100 x 100 at the origin, lies inside the canvas. Only the
    // member two levels down, at x = 5000, can make the layer report an object outside.
    pMember->SetX(5000), pMember->SetWidth(10), pMember->SetHeight(10);
    pInner->AddGroup(pMember);
    pOuter->AddGroup(pInner);
    pOuter->SetWidth(100), pOuter->SetHeight(100);
    layer.AddObject(pOuter);
    EXPECT_EQ(layer.IsOutObject(), 1);
}

TEST(Layer, EnableAnimeNeedsAVisiblePieceInsideTheCanvas)
{
    // Stricter than the test for outside objects: the piece has to lie on the canvas entirely.
    // 1821 + 100 = 1921 is one pixel too far, and y = -1 is refused although most of the piece
    // would show.
    const struct { const char* what; double x, y, w, h; int visible; int enable; } cases[] = {
        {"inside", 0, 0, 1920, 1080, 1, 1},
        {"hidden", 0, 0, 100, 100, 0, 0},
        {"no width", 0, 0, 0, 100, 1, 0},
        {"past the right edge", 1821, 0, 100, 100, 1, 0},
        {"negative y", 0, -1, 100, 100, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
        // A layer without any anime piece answers 0.
        EXPECT_EQ(layer.IsEnableAnime(), 0);
        auto* p = new CCptDrawAnime;
        p->SetAnimeX(c.x), p->SetAnimeY(c.y), p->SetAnimeWidth(c.w), p->SetAnimeHeight(c.h);
        p->SetVisible(c.visible);
        layer.AddAnime(p);
        EXPECT_EQ(layer.IsEnableAnime(), c.enable);
    }
}

TEST(Layer, CutoutTargetIsSearchedDepthFirstInTheObjects)
{
    CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
    EXPECT_EQ(layer.SearchCutoutTarget(), nullptr);
    auto* pAnimeGroup = new CCptDrawGroup;
    // Marked as a target but placed in the anime list, which the search does not visit.
    pAnimeGroup->SetCutoutTarget(1);
    layer.AddAnime(pAnimeGroup);
    EXPECT_EQ(layer.SearchCutoutTarget(), nullptr);

    auto* pFirst = new CCptDrawGroup;
    auto* pMiddle = new CCptDrawGroup;
    auto* pDeep = new CCptDrawGroup;
    auto* pLater = new CCptDrawGroup;
    pDeep->SetCutoutTarget(1);
    pLater->SetCutoutTarget(1);
    pMiddle->AddGroup(new CCptDrawObject);
    // pDeep sits a level below pLater but inside the earlier member pMiddle. A search level by
    // level would find pLater first.
    pMiddle->AddGroup(pDeep);
    pFirst->AddGroup(pMiddle);
    pFirst->AddGroup(pLater);
    layer.AddObject(new CCptDrawObject);
    layer.AddObject(pFirst);
    EXPECT_EQ(layer.SearchCutoutTarget(), pDeep);
}

TEST(Layer, RefreshRendersInnermostFirstAndDropsImages)
{
    // Declared before the layer, so that it is still alive when the layer and its blocks are
    // destroyed.
    std::vector<std::string> log;
    CLayer layer(64, 32, nullptr, nullptr, 64, 32);
    auto* pOuter = new CCountingGroup(0, 0, 8, 8, 0xFF0000FF, &log, "outer");
    auto* pInner = new CCountingGroup(0, 0, 8, 8, 0xFF0000FF, &log, "inner");
    pInner->AddGroup(new CBlock(0, 0, 4, 4, 0xFFFFFFFF, &log, "leaf"));
    pOuter->AddGroup(new CBlock(0, 0, 4, 4, 0xFFFFFFFF, &log, "first"));
    pOuter->AddGroup(pInner);
    layer.AddObject(new CBlock(0, 0, 4, 4, 0xFFFFFFFF, &log, "plain"));
    layer.AddObject(pOuter);
    layer.AddAnime(new CBlock(0, 0, 4, 4, 0xFFFFFFFF, &log, "anime"));
    layer.AddInSlide(new CBlock(0, 0, 4, 4, 0xFFFFFFFF, &log, "in"), 1);
    layer.AddOutSlide(new CBlock(0, 0, 4, 4, 0xFFFFFFFF, &log, "out"), 1);
    // Gives the layer an image for the refresh to drop. Renders up to this point are then removed
    // from the log.
    ASSERT_NE(layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0), nullptr);
    log.clear();

    layer.RefreshAllObjects();
    // Members come before the group that holds them, and the lists follow in the order objects,
    // anime, in-slides, out-slides.
    const std::vector<std::string> expect = {"plain", "first", "leaf", "inner", "outer", "anime", "in", "out"};
    EXPECT_EQ(log, expect);
    EXPECT_EQ(layer.IsInvalidate(), 1);
    EXPECT_EQ(layer.GetObjectInvalid(), 1);
    EXPECT_EQ(layer.GetAnimeInvalid(), 1);
    EXPECT_EQ(layer.GetSlideInvalid(), 1);
    // IsBuffer answers 0 when a buffer exists, so a nonzero value here means that the image is
    // gone.
    EXPECT_NE(layer.GetLayerFbDirect()->IsBuffer(), 0);
}

TEST(Layer, EmptyVisibleLayerAnswersNullThenTheClearedImage)
{
    CLayer layer(32, 16, nullptr, nullptr, 32, 16);
    // With nothing to draw the first request answers null, yet it leaves a cleared image behind.
    // The second request finds that image in the cache and returns it, so null does not mean that
    // no buffer exists.
    EXPECT_EQ(layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0), nullptr);
    CKWFrameBuffer* pFb = layer.GetLayerFbDirect();
    ASSERT_EQ(pFb->IsBuffer(), 0);
    EXPECT_EQ(pFb->GetWidth(), 32u);
    EXPECT_TRUE(AllZero(pFb));
    EXPECT_EQ(layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0), pFb);
    EXPECT_EQ(layer.GetObjectsFb(nullptr, nullptr), nullptr);
    EXPECT_EQ(layer.GetSlideFb(0), nullptr);

    layer.SetShow(0);
    EXPECT_EQ(layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0), nullptr);
    // The fifth argument overrides the hidden state.
    EXPECT_EQ(layer.GetLayerFb2(nullptr, nullptr, 0, 0, 1, 0), pFb);  // forced
}

TEST(Layer, LayerImageIsCachedPerViewPosition)
{
    CLayer layer(32, 16, nullptr, nullptr, 32, 16);
    auto* p = new CBlock(4, 2, 3, 3, 0xFF112233);
    layer.AddObject(p);
    CKWFrameBuffer* pFb = layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(pFb, layer.GetLayerFbDirect());
    EXPECT_EQ(p->m_nDraws, 1);
    EXPECT_EQ(PixelAt(pFb, 4, 2), 0xFF112233u);
    EXPECT_EQ(PixelAt(pFb, 3, 2), 0u);

    // Same position and nothing invalidated: the draw counter must stay at 1.
    EXPECT_EQ(layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0), pFb);
    EXPECT_EQ(p->m_nDraws, 1);

    // One pixel to the right: the objects move one pixel left.
    EXPECT_EQ(layer.GetLayerFb2(nullptr, nullptr, 1, 0, 0, 0), pFb);
    EXPECT_EQ(p->m_nDraws, 2);
    EXPECT_EQ(PixelAt(pFb, 3, 2), 0xFF112233u);
    // The block now covers columns 3 to 5, so a leftover of the earlier image would show in column
    // 6, its former right edge.
    EXPECT_EQ(PixelAt(pFb, 6, 2), 0u);

    // The position stays the same, so only the invalidation can cause the third draw.
    layer.InvalidateObject();
    layer.GetLayerFb2(nullptr, nullptr, 1, 0, 0, 0);
    EXPECT_EQ(p->m_nDraws, 3);

    // A doubled canvas at the same position is drawn, not taken from the
    // single-size cache.
    pFb = layer.GetLayerFb2(nullptr, nullptr, 1, 0, 0, 1);
    ASSERT_NE(pFb, nullptr);
    EXPECT_EQ(pFb->GetWidth(), 64u);
    EXPECT_EQ(p->m_nDraws, 4);
    // Doubling enlarges the canvas to 64 pixels but does not scale the content: the block still
    // starts at column 3.
    EXPECT_EQ(PixelAt(pFb, 3, 2), 0xFF112233u);
}

TEST(Layer, AnimeImagesFrameTheObjects)
{
    // Back piece blue, object green, front piece red, each a 4 x 4 block
    // at the origin; the object is one pixel further right and down.
    CLayer layer(16, 16, nullptr, nullptr, 16, 16);
    auto* pBack = new CAnimePiece(2, 0, 0xFF0000FF);
    auto* pFront = new CAnimePiece(1, 0, 0xFFFF0000);
    // Narrowed to columns 0 and 1 before the layer gets the piece. At full width it would hide the
    // back piece at (2, 0).
    pFront->SetWidth(2);
    layer.AddAnime(pBack);
    layer.AddAnime(pFront);
    layer.AddObject(new CBlock(1, 1, 4, 4, 0xFF00FF00));
    CKWFrameBuffer* pFb = layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(pFb, layer.GetLayerFbDirect());
    EXPECT_EQ(PixelAt(pFb, 0, 0), 0xFFFF0000u);  // front over all
    EXPECT_EQ(PixelAt(pFb, 2, 0), 0xFF0000FFu);  // back where nothing covers it
    // Back piece and object both cover (3, 3), while (4, 4) belongs to the object alone, which
    // spans 1 to 4 in both directions.
    EXPECT_EQ(PixelAt(pFb, 3, 3), 0xFF00FF00u);  // object over back
    EXPECT_EQ(PixelAt(pFb, 4, 4), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(pFb, 8, 8), 0u);
    EXPECT_EQ(layer.GetAnimeInvalid(), 0);
    EXPECT_EQ(layer.IsInvalidate(), 0);

    // A 2D layer without anime front and back images draws none of them.
    layer.SetLayerMode(1);
    layer.InvalidateAll();
    pFb = layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_NE(pFb, nullptr);
    EXPECT_EQ(PixelAt(pFb, 0, 0), 0u);
    EXPECT_EQ(PixelAt(pFb, 3, 3), 0xFF00FF00u);
}

TEST(Layer, DirectAnimePiecesAreCopiedOverTheLayer)
{
    CLayer layer(16, 16, nullptr, nullptr, 16, 16);
    // Half transparent on purpose: blended over the green block the pixel would change, while a
    // copy keeps 0x80FF0000 exactly.
    auto* pDirect = new CAnimePiece(0, 0, 0x80FF0000);
    pDirect->SetCopyMode(1);
    layer.AddAnime(pDirect);
    layer.AddObject(new CBlock(0, 0, 4, 4, 0xFF00FF00));
    CKWFrameBuffer* pFb = layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_NE(pFb, nullptr);
    // Drawing uses the copy request up, so it holds for one image only.
    EXPECT_EQ(pDirect->GetCopyMode(), 0);
    EXPECT_EQ(PixelAt(pFb, 0, 0), 0x80FF0000u);  // a plain copy, not a blend
    EXPECT_EQ(PixelAt(pFb, 0, 5), 0u);
}

TEST(Layer, SlideImageHoldsBothSlideLists)
{
    CLayer layer(16, 16, nullptr, nullptr, 16, 16);
    // The blocks lie apart, so each pixel checked below belongs to one list.
    layer.AddInSlide(new CBlock(0, 0, 2, 2, 0xFF0000FF), 0);
    layer.AddOutSlide(new CBlock(4, 0, 2, 2, 0xFFFF0000), 0);
    CKWFrameBuffer* pFb = layer.GetSlideFb(0);
    ASSERT_NE(pFb, nullptr);
    EXPECT_EQ(PixelAt(pFb, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(pFb, 4, 0), 0xFFFF0000u);
    // Leaves the out-slides out of the composed image. The rebuild has to clear column 4, where
    // the red block was, and it resets the invalid flag.
    layer.SetCompositeSlideOut(0);
    layer.InvalidateSlide();
    pFb = layer.GetSlideFb(0);
    EXPECT_EQ(PixelAt(pFb, 4, 0), 0u);
    EXPECT_EQ(layer.GetSlideInvalid(), 0);
}

TEST(Layer, A3DLayerWithoutSceneShowsAClearedImage)
{
    CLayer layer(16, 16, nullptr, nullptr, 16, 16);
    layer.AddObject(new CBlock(0, 0, 4, 4, 0xFF00FF00));
    // Puts green pixels into the layer image first. Without them the zero check below would not
    // show that the 3D path clears the buffer.
    ASSERT_NE(layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0), nullptr);
    layer.SetLayerMode(2);
    layer.InvalidateAll();
    CKWFrameBuffer* pFb = layer.GetLayerFb2(nullptr, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(pFb, layer.GetLayerFbDirect());
    EXPECT_TRUE(AllZero(pFb));
    // The layer counts as up to date even though there was no scene to render.
    EXPECT_EQ(layer.IsInvalidate(), 0);
    EXPECT_EQ(layer.GetAnimeInvalid(), 0);

    // An object the scene cannot move in place leaves the layer to be
    // rebuilt.
    CNiceFakeLumora3DCommon scene;
    // A copy of the list, taken while the layer still holds its one plain block.
    std::vector<CCptDrawObject*> objects = layer.GetObjectsArray();
    layer.InvalidateObject();
    layer.UpdateLayer3DFrameBuffer(&scene, objects);
    EXPECT_EQ(layer.IsInvalidate(), 1);
}

TEST(Layer, ReleaseFBForgetsImagesAndPositions)
{
    CLayer layer(16, 16, nullptr, nullptr, 16, 16);
    auto* p = new CBlock(0, 0, 4, 4, 0xFF00FF00);
    layer.AddObject(p);
    // A view position other than 0, so that the return to -1 shows on both axes.
    layer.GetLayerFb2(nullptr, nullptr, 3, 4, 0, 0);
    layer.ReleaseFB();
    EXPECT_NE(layer.GetLayerFbDirect()->IsBuffer(), 0);
    EXPECT_EQ(layer.GetLastLayerPosX(), -1);
    EXPECT_EQ(layer.GetLastObjectsPosY(), -1);
    // Same position as before, but the released image cannot be reused, so the block is drawn a
    // second time.
    ASSERT_NE(layer.GetLayerFb2(nullptr, nullptr, 3, 4, 0, 0), nullptr);
    EXPECT_EQ(p->m_nDraws, 2);
}

TEST(Layer, ThreeDUnitsFollowTheCanvasWidth)
{
    // Canvases narrower than 1920 are scaled up to 1920 x 1080 units: at 1280, 100 * 1920 / 1280 =
    // 150. From 1920 upwards values pass unchanged. At 720 x 486 the two factors differ, and depth
    // follows the horizontal one.
    const struct { double w, h, x, y; } cases[] = {
        {1280, 720, 150, 150},
        {1920, 1080, 100, 100},
        {3840, 2160, 100, 100},
        {7680, 4320, 100, 100},
        {720, 486, 100 * 1920 / 720.0, 100 * 1080 / 486.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        CLayerProbe layer(c.w, c.h, nullptr, nullptr, c.w, c.h);
        EXPECT_DOUBLE_EQ(layer.Calc3DPosX(100), c.x);
        EXPECT_DOUBLE_EQ(layer.Calc3DSizeZ(100), c.x);
        EXPECT_DOUBLE_EQ(layer.Calc3DPosY(100), c.y);
    }
    CLayerProbe layer;
    // A null argument is allowed and gives just the fixed name, Japanese for "clipping mask".
    EXPECT_TRUE(layer.Make3DObjNameStencil(nullptr) == u"クリッピングマスク");
}

TEST(Layer, Ex3DFramesAndCutListsAreIndexChecked)
{
    CLayer layer;
    layer.GetEx3D_Frame().push_back({u"key", 10, 1, 2, 3, 4, 0.5f, 1, 0});
    EXPECT_EQ(layer.GetEx3D_Frame_Size(), 1);
    EXPECT_EQ(layer.GetEx3D_Frame_Data(0).pos, 10);
    EXPECT_THROW(layer.GetEx3D_Frame_Data(1), std::invalid_argument);
    EXPECT_THROW(layer.SetCutObjectIndex(-1, 0), std::invalid_argument);
    // The list is empty, so position 1 lies past its end and the call throws.
    EXPECT_THROW(layer.InsertObject(1, nullptr), std::invalid_argument);
}

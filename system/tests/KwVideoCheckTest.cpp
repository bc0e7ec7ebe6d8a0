/*
 * Tests the static helpers that prepare a caption slot before it is played, without an engine
 * object or a device. CheckDataInfo rewrites a DATA_INFO in place, so the cases build a slot,
 * change it, run the check and compare fields. The take information is first tested as numbers and
 * then as the text drawn by MakeNextInfoImage, where measured text extents give the expected
 * boxes. The last tests compare single pixels of the bitmap copy and of the sub picture. Slots
 * hold plain pointers to pictures and layers, which the tests keep alive during the calls.
 */
#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/GdiText.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWMonoBitmap.h"

namespace {

// A zeroed slot with in effect type 1 and both speeds 10. Each test changes just the fields it is
// about.
std::unique_ptr<DATA_INFO> Caption(const std::u16string& name)
{
    auto p = std::make_unique<DATA_INFO>();
    *p = DATA_INFO{};
    // No terminator is copied. The zeroed slot supplies it, except for a name of 40 characters,
    // which fills all the places FileName reads.
    std::copy(name.begin(), name.end(), p->event.FileName);
    p->event.InEffect.Type = 1;
    p->event.InEffect.Speed = 10;
    p->event.OutEffect.Speed = 10;
    return p;
}

std::u16string FileName(const VYR_EVENT_INFO_W& e)
{
    // The search stops at 40, because a full name has no terminator to find.
    return std::u16string(e.FileName, std::find(e.FileName, e.FileName + 40, u'\0'));
}

VYR_SLIDE_INFO Slide(int kind, int len, int duration)
{
    VYR_SLIDE_INFO s{};
    // SpeedMode starts at 1 so that the step length case can see it change to 0.
    s.SlideMode = kind, s.SpeedDelay = len, s.SpeedMode = 1, s.StartDelay = duration;
    return s;
}

VYR_ANIME_INFO_W Anime(int frames, int hold, int start, int repeats = 0)
{
    VYR_ANIME_INFO_W a{};
    // A repeat count of 0 is open and gets filled by the check; a count above 0 is the item's own
    // and stays.
    a.SceneCnt = frames, a.AnimeWait = hold, a.StartWait = start, a.LoopCnt = repeats;
    return a;
}

} // namespace

TEST(KwVideoCheck, NormalisesTheSlotForTheConnection)
{
    struct SArgs {
        // A case lists these in the order movie, use3D, loop, startWait, so {1, 0, 0, 1} is a
        // connection without 3D.
        int movie = 1, use3D = 1, loop = 0, startWait = 1;
    };
    const struct {
        const char* what;
        std::u16string name;
        SArgs args;
        std::function<void(DATA_INFO&)> set;
        std::function<void(const DATA_INFO&)> check;
    } cases[] = {
        {"a movie link without movies plays as a still cut", u"D:\\S\\A001.LIK", {0, 1, 0, 1},
         [](DATA_INFO& d) { d.event.InEffect = {0, 0, 6, 3, 20, 4, {}, {}}, d.slideInCount = 2; },
         [](const DATA_INFO& d) {
             EXPECT_EQ(FileName(d.event), u"D:\\S\\A001.TGA");
             // The array is type, pattern, speed, direction and slide count: the cut is type 1 at
             // speed 1, and the two slides given are dropped.
             EXPECT_EQ((std::array{d.event.InEffect.Type, d.event.InEffect.Pattern, d.event.InEffect.Speed,
                                   d.event.InEffect.Dir, d.slideInCount}),
                       (std::array{1, 0, 1, 0, 0}));
         }},
        {"a movie link with movies keeps its name", u"A001.LIK", {},
         [](DATA_INFO&) {}, [](const DATA_INFO& d) { EXPECT_EQ(FileName(d.event), u"A001.LIK"); }},
        {"a zoom without 3D plays as a still", u"A001.ZOOM", {1, 0, 0, 1}, [](DATA_INFO&) {},
         [](const DATA_INFO& d) { EXPECT_EQ(FileName(d.event), u"A001.TGA"); }},
        {"a 40-character name keeps 40", std::u16string(35, u'x') + u".lm3d", {1, 0, 0, 1}, [](DATA_INFO&) {},
         [](const DATA_INFO& d) { EXPECT_EQ(FileName(d.event), std::u16string(35, u'x') + u".TGA"); }},
        {"durations are halved, at least 1", u"A001.TGA", {},
         [](DATA_INFO& d) { d.event.InEffect.Speed = 7, d.event.OutEffect.Speed = 1; },
         [](const DATA_INFO& d) {
             // Integer halving takes 7 to 3. For the out effect 1 / 2 gives 0, which is raised to
             // 1.
             EXPECT_EQ(d.event.InEffect.Speed, 3);
             EXPECT_EQ(d.event.OutEffect.Speed, 1);
         }},
        {"type 12 only for layers", u"A001.TGA", {},
         [](DATA_INFO& d) { d.event.InEffect.Type = 12, d.event.OutEffect.Type = 12; },
         [](const DATA_INFO& d) {
             EXPECT_EQ(d.event.InEffect.Type, 1);
             EXPECT_EQ(d.event.OutEffect.Type, 1);
         }},
        {"type 12 of a layered caption", u"CptEvLay.LAY", {},
         [](DATA_INFO& d) { d.event.InEffect.Type = 12, d.event.OutEffect.Type = 0; },
         [](const DATA_INFO& d) {
             // The name decides here: the .LAY caption keeps type 12, and an out type of 0 is left
             // alone.
             EXPECT_EQ(d.event.InEffect.Type, 12);
             EXPECT_EQ(d.event.OutEffect.Type, 0);
         }},
        {"types outside the table", u"A001.TGA", {},
         [](DATA_INFO& d) { d.event.InEffect.Type = 0, d.event.OutEffect.Type = 11; },
         [](const DATA_INFO& d) {
             // 0 is replaced for the in effect although the out effect may have it; 11 is replaced
             // for the out effect.
             EXPECT_EQ(d.event.InEffect.Type, 1);
             EXPECT_EQ(d.event.OutEffect.Type, 1);
         }},
        {"3D effects without 3D", u"A001.TGA", {1, 0, 0, 1},
         [](DATA_INFO& d) { d.event.InEffect.Type = 8, d.event.OutEffect.Type = 8; },
         [](const DATA_INFO& d) {
             EXPECT_EQ(d.event.InEffect.Type, 1);
             EXPECT_EQ(d.event.OutEffect.Type, 1);
         }},
        {"timing mode 1", u"A001.AND", {},
         [](DATA_INFO& d) {
             d.event.AnimeStartWaitMode = 1;
             d.animeCount = 1, d.anime[0] = Anime(10, 9, 7, 1);
             d.slideInCount = 1, d.slideIn[0] = Slide(0, 9, 9);
             d.slideOutCount = 1, d.slideOut[0] = Slide(0, 9, 9);
             d.zoom.ZoomSpeed = 9, d.zoom.ZoomDelay = 9;
         },
         [](const DATA_INFO& d) {
             // Mode 1 halves both waits of the animation: 7 becomes 3 and 9 becomes 4.
             EXPECT_EQ((std::array{d.anime[0].StartWait, d.anime[0].AnimeWait}), (std::array{3, 4}));
             // Of a slide just the start delay is halved, 9 to 4; its step length stays 9, and so
             // do both zoom values below.
             EXPECT_EQ((std::array{d.slideIn[0].StartDelay, d.slideIn[0].SpeedDelay}), (std::array{4, 9}));
             EXPECT_EQ((std::array{d.slideOut[0].StartDelay, d.slideOut[0].SpeedDelay}), (std::array{4, 9}));
             EXPECT_EQ((std::array{d.zoom.ZoomSpeed, d.zoom.ZoomDelay}), (std::array{9, 9}));
         }},
        {"timing mode 3", u"A001.AND", {},
         [](DATA_INFO& d) {
             d.event.AnimeStartWaitMode = 3;
             d.animeCount = 1, d.anime[0] = Anime(10, 9, 7, 1);
             d.slideOutCount = 1, d.slideOut[0] = Slide(0, 9, 9);
             d.zoom.ZoomSpeed = 1, d.zoom.ZoomDelay = 9;
         },
         [](const DATA_INFO& d) {
             // Mode 3 is the reverse for animations: both waits stay as given.
             EXPECT_EQ((std::array{d.anime[0].StartWait, d.anime[0].AnimeWait}), (std::array{7, 9}));
             // Slides now have both values halved, the step length too.
             EXPECT_EQ((std::array{d.slideOut[0].StartDelay, d.slideOut[0].SpeedDelay}), (std::array{4, 4}));
             // The zoom speed of 1 would halve to 0 and is held at 1, while the delay goes from 9
             // to 4.
             EXPECT_EQ((std::array{d.zoom.ZoomSpeed, d.zoom.ZoomDelay}), (std::array{1, 4}));
         }},
        {"timing mode 0 halves start offsets with start wait mode 0", u"A001.AND", {1, 1, 0, 0},
         [](DATA_INFO& d) { d.animeCount = 1, d.anime[0] = Anime(10, 9, 7, 1); },
         [](const DATA_INFO& d) {
             // The slot's own mode is 0, so the start wait argument of 0 decides: the start offset
             // is halved, the hold of 9 is not.
             EXPECT_EQ((std::array{d.anime[0].StartWait, d.anime[0].AnimeWait}), (std::array{3, 9}));
         }},
        {"step lengths below 1", u"A001.TGA", {},
         [](DATA_INFO& d) {
             d.slideInCount = 1, d.slideIn[0] = Slide(0, 0, 5);
             d.slideOutCount = 2, d.slideOut[0] = Slide(0, -3, 5), d.slideOut[1] = Slide(0, 2, 5);
         },
         [](const DATA_INFO& d) {
             // Both 0 and the -3 below become a step length of 1 with mode 0. The length 2 is
             // valid and keeps its mode 1.
             EXPECT_EQ((std::array{d.slideIn[0].SpeedDelay, d.slideIn[0].SpeedMode}), (std::array{1, 0}));
             EXPECT_EQ((std::array{d.slideOut[0].SpeedDelay, d.slideOut[0].SpeedMode}), (std::array{1, 0}));
             EXPECT_EQ((std::array{d.slideOut[1].SpeedDelay, d.slideOut[1].SpeedMode}), (std::array{2, 1}));
         }},
        {"loop count -1: a common end", u"A001.AND", {1, 1, -1, 1},
         [](DATA_INFO& d) {
             d.animeCount = 3, d.anime[0] = Anime(10, 0, 0), d.anime[1] = Anime(15, 0, 0), d.anime[2] = Anime(4, 0, 0, 7);
         },
         [](const DATA_INFO& d) {
             // Periods 10 and 15 first end together at 30, so they play 30 / 10 = 3 and 30 / 15 =
             // 2 times. The third item keeps its own 7 and stays out of the sum: with its period
             // of 4 the common end would be 60 and the counts 6 and 4.
             EXPECT_EQ((std::array{d.anime[0].LoopCnt, d.anime[1].LoopCnt, d.anime[2].LoopCnt}), (std::array{3, 2, 7}));
             EXPECT_EQ(d.movie.MovieLoopCnt, 1);
         }},
        {"an item of period 0 plays once", u"A001.AND", {1, 1, -1, 1},
         [](DATA_INFO& d) { d.animeCount = 2, d.anime[0] = Anime(0, 0, 0), d.anime[1] = Anime(10, 0, 5); },
         [](const DATA_INFO& d) {
             // No frames and no hold give no length to fit into a common end, so the item gets 1.
             // The other item then sets the end alone, 10 / 10 = 1.
             EXPECT_EQ((std::array{d.anime[0].LoopCnt, d.anime[1].LoopCnt}), (std::array{1, 1}));
         }},
        {"a count above 0", u"A001.AND", {1, 1, 4, 1},
         [](DATA_INFO& d) {
             d.animeCount = 2, d.anime[0] = Anime(10, 0, 0), d.anime[1] = Anime(10, 0, 0, 2);
         },
         [](const DATA_INFO& d) {
             // The open count takes the 4, the item's own 2 stays.
             EXPECT_EQ((std::array{d.anime[0].LoopCnt, d.anime[1].LoopCnt}), (std::array{4, 2}));
             EXPECT_EQ(d.movie.MovieLoopCnt, 4);
         }},
        {"a count above 0 keeps a movie's own", u"A001.LIK", {1, 1, 4, 1},
         [](DATA_INFO& d) { d.movie.MovieLoopCnt = 3; },
         [](const DATA_INFO& d) { EXPECT_EQ(d.movie.MovieLoopCnt, 3); }},
        {"in-slides 10 to 14 of an animation", u"A001.AND", {},
         [](DATA_INFO& d) {
             d.animeCount = 1, d.anime[0] = Anime(10, 0, 0, 1);
             d.slideInCount = 6;
             // The modes run from 9 to 14, so the first slide lies just below the converted range
             // and must come through unchanged.
             for (int i = 0; i < 6; ++i) d.slideIn[i] = Slide(9 + i, 5, 2);
         },
         [](const DATA_INFO& d) {
             std::array<int, 6> kinds{}, lens{};
             for (int i = 0; i < 6; ++i) kinds[i] = d.slideIn[i].SlideMode, lens[i] = d.slideIn[i].SpeedDelay;
             // Mode 11 becomes -4, the other four become 4, and each converted slide gets step
             // length 1 instead of 5.
             EXPECT_EQ(kinds, (std::array{9, 4, -4, 4, 4, 4}));
             EXPECT_EQ(lens, (std::array{5, 1, 1, 1, 1, 1}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = Caption(c.name);
        c.set(*data);
        // The check works in place, so every case needs its own slot. The 0 in the middle is the
        // key mode, which Key0ModesClearTransparentPixels varies.
        CKwVideo::CheckDataInfo(data.get(), c.args.movie, c.args.use3D, 0, c.args.loop, c.args.startWait);
        c.check(*data);
    }
}

TEST(KwVideoCheck, LayersFollowTheCaptionsTimingAndKeepTheirDurations)
{
    auto data = Caption(u"CptEvLay.lay");
    // make_unique zeroes the array, so layer 0 is an empty but valid layer. The slot gets a plain
    // pointer, and this owner must outlive the call.
    auto layers = std::make_unique<DATA_LAYER_INFO[]>(KWVIDEO_LAYER_MAX);
    data->layers = layers.get();
    data->layerCount = 2;
    data->event.AnimeStartWaitMode = 3;
    DATA_LAYER_INFO& l = layers[1];
    std::u16string name = u"Lay02.TGA";
    std::copy(name.begin(), name.end(), l.event.FileName);
    l.event.InEffect.Type = 12, l.event.InEffect.Speed = 7, l.event.OutEffect.Speed = 0;
    l.slideOutCount = 1, l.slideOut[0] = Slide(0, 8, 8);
    layers[2].event.InEffect.Type = 12;   // past the count: untouched
    CKwVideo::CheckDataInfo(data.get(), 1, 1, 0, 0, 1);
    // The caption is a .lay, but the layer's own file is a .TGA, and that is the name that counts
    // for type 12.
    EXPECT_EQ(l.event.InEffect.Type, 1);
    // A caption's speed of 7 would be halved to 3; a layer's stays. The lower limit still holds,
    // so the out speed of 0 becomes 1.
    EXPECT_EQ(l.event.InEffect.Speed, 7);
    EXPECT_EQ(l.event.OutEffect.Speed, 1);
    // The layer has no mode of its own set: both values go from 8 to 4 by the caption's mode 3.
    EXPECT_EQ((std::array{l.slideOut[0].StartDelay, l.slideOut[0].SpeedDelay}), (std::array{4, 4}));
    EXPECT_EQ(layers[2].event.InEffect.Type, 12);
}

TEST(KwVideoCheck, Key0ModesClearTransparentPixels)
{
    for (const DWORD mode : {0x000000u, 0x100000u, 0x200000u, 0x300000u}) {
        SCOPED_TRACE(mode);
        CKWFrameBuffer oa(4, 1, 1), sub(4, 1, 1), next(4, 1, 1), layerImage(4, 1, 1), unused(4, 1, 1);
        // Alpha 0 with a colour left in it: a cleared pixel can be told from an untouched one.
        for (CKWFrameBuffer* p : {&oa, &sub, &next, &layerImage, &unused}) p->ClearCol(0x00123456);
        auto data = Caption(u"A001.TGA");
        DATA_LAYER_INFO layer{};
        layer.image = &layerImage;
        // Two pointers share one picture here, so the check must cope with meeting the same buffer
        // twice.
        data->imageOA = data->imageBase = &oa;
        data->imageSub = &sub;
        data->imageNext = &next;
        data->imageNext2 = &unused;
        data->layers = &layer;
        data->layerCount = 1;
        CKwVideo::CheckDataInfo(data.get(), 1, 1, mode, 0, 1);
        // Of the four modes, 0x100000 and 0x300000 clear the pixels to 0; the other two leave the
        // colour.
        const DWORD expected = mode == 0x100000u || mode == 0x300000u ? 0u : 0x00123456u;
        for (const CKWFrameBuffer* p : {&oa, &sub, &next, &layerImage}) EXPECT_EQ(p->GetBufferDWord()[3], expected);
        EXPECT_EQ(unused.GetBufferDWord()[0], 0x00123456u) << "the next info picture is not one of them";
    }
}

TEST(KwVideoCheck, TakeInformation)
{
    const struct { const char* what; std::u16string name; int in, out, takes, outTakes, rule, sound;
                   int noTake, nTakes, bSound; } cases[] = {
        {"a roll takes its take count", u"A.SCD", 1, 0, 3, 0, 2, 0, 0, 3, 0},
        {"a still cut has none", u"A.TGA", 1, 0, 3, 0, 2, 0, 1, 0, 0},
        {"a still slide in", u"A.TGA", 2, 0, 3, 0, 2, 0, 0, 1, 0},
        {"a still DVE", u"A.TGA", 7, 0, 0, 0, 2, 0, 0, 1, 0},
        {"a still with take points", u"A.TGA", 6, 0, 4, 0, 2, 0, 0, 4, 0},
        {"take rule 1 makes one take", u"A.TGA", 1, 0, 0, 0, 1, 0, 1, 1, 0},
        {"other take rules count one less", u"A.SCD", 1, 0, 3, 0, 0, 0, 0, 2, 0},
        {"out effect 6 adds its takes", u"A.SCD", 1, 6, 3, 5, 2, 0, 0, 8, 0},
        {"another out effect adds one", u"A.SCD", 1, 3, 3, 5, 2, 0, 0, 4, 0},
        {"sound byte 2", u"A.TGA", 1, 0, 0, 0, 2, 2, 1, 0, 1},
        {"sound byte 1 is no sound", u"A.TGA", 1, 0, 0, 0, 2, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = Caption(c.name);
        VYR_EVENT_INFO_W& e = data->event;
        e.InEffect.Type = c.in, e.OutEffect.Type = c.out, e.TakeCount = c.takes, e.OutTakeCount = c.outTakes;
        // The rule shapes the count: 3 takes give 3 under rule 2 and 2 under rule 0. Out effect 6
        // then adds its own takes, 3 + 5 = 8, while out effect 3 adds one, 3 + 1 = 4.
        e.DirectPlay = c.rule, e.AudioMode = static_cast<int8_t>(c.sound);
        // No case expects -1, so a result that GetTakeInfo fails to write shows up.
        int bNoTake = -1, nTakes = -1, bSound = -1;
        CKwVideo::GetTakeInfo(&e, bNoTake, nTakes, bSound);
        // bNoTake is not the same as a count of 0: take rule 1 on a still cut gives bNoTake 1
        // together with one take.
        EXPECT_EQ((std::array{bNoTake, nTakes, bSound}), (std::array{c.noTake, c.nTakes, c.bSound}));
    }
}

namespace {

// The two colours differ and neither is 0, so Box can tell ink, background and untouched pixels
// apart.
constexpr DWORD kInk = 0xFFEEDD00, kBack = 0x80102030;
const char16_t* const kFace = u"MS Gothic";

// The slot and the info point into the fixture itself, so it must not be copied or moved. A test
// that replaces data has to set imageNext2 and info.data again, or the call would work on the old
// slot.
struct SInfoFixture {
    std::unique_ptr<DATA_INFO> data = Caption(u"A001.SCD");
    CKWFrameBuffer next2;
    NEXT_LOAD_INFO info{};
    SInfoFixture()
    {
        data->imageNext2 = &next2;
        info.data = data.get();
        info.format = 2;
        // The nine characters of the face name are copied without a terminator; the zeroed info
        // supplies it.
        std::copy_n(kFace, 9, info.infoFace);
        info.infoHeight = 40, info.infoColour = kInk, info.infoBackColour = kBack;
        std::copy_n(kFace, 9, info.titleFace);
        info.titleHeight = 40, info.titleColour = kInk, info.titleBackColour = kBack;
    }
    // The box of the pixels that are not 0, and of those that are ink.
    std::array<int, 4> Box(bool bInk) const
    {
        // The limits start inverted. If no pixel matches they stay so, and a right edge of -1
        // means an empty box.
        std::array<int, 4> b{1 << 30, 1 << 30, -1, -1};
        for (int y = 0; y < int(next2.GetHeight()); ++y)
            for (int x = 0; x < int(next2.GetWidth()); ++x) {
                const DWORD px = next2.GetBufferDWord()[size_t(y) * next2.GetWidth() + x];
                if (bInk ? px != kInk : px == 0) continue;
                // Right and bottom are exclusive: a single pixel at (3, 5) gives {3, 5, 4, 6},
                // which compares directly with position plus extent.
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1), std::max(b[3], y + 1)};
            }
        return b;
    }
    // Looks through every row of the columns from x0 up to, but not including, x1.
    bool InkIn(int x0, int x1) const
    {
        for (int y = 0; y < int(next2.GetHeight()); ++y)
            for (int x = x0; x < x1; ++x)
                if (next2.GetBufferDWord()[size_t(y) * next2.GetWidth() + x] == kInk) return true;
        return false;
    }
};

// Measures with the face and height the fixture asks for, so the expected boxes follow whatever
// font the platform picks.
SIZE Extent(const std::u16string& s, int nHeight)
{
    LOGFONTW lf{};
    lf.lfHeight = nHeight;
    lf.lfWeight = FW_NORMAL;
    std::copy_n(kFace, 9, lf.lfFaceName);
    CKwTextDC dc;
    dc.SelectObject(CreateFontIndirectW(&lf));
    SIZE size{};
    dc.GetTextExtentPoint32W(s.c_str(), static_cast<int>(s.size()), &size);
    // Selecting nullptr hands back the font, which is then deleted while no longer in use by the
    // dc.
    DeleteObject(dc.SelectObject(nullptr));
    return size;
}

} // namespace

TEST(KwVideoCheck, InfoTextShowsTheNoteTheRuleAndTheTakes)
{
    SInfoFixture f;
    f.data->event.AudioMode = 2;
    f.data->event.DirectPlay = 1;
    f.data->event.TakeCount = 2;
    f.info.infoX = 100, f.info.infoY = 200;
    CKwVideo::MakeNextInfoImage(&f.info);
    // IsBuffer reads the other way round: it is false once a picture exists and true when there is
    // none. All checks here depend on that.
    ASSERT_FALSE(f.next2.IsBuffer());
    EXPECT_EQ(f.next2.GetWidth(), 1920u);
    EXPECT_EQ(f.next2.GetHeight(), 1080u);
    const SIZE all = Extent(u"\u266AC2", 40), note = Extent(u"\u266A", 40);
    // The painted area starts at the anchor and has just the size of the text: note, rule letter
    // and count in one line.
    EXPECT_EQ(f.Box(false), (std::array{100, 200, 100 + int(all.cx), 200 + int(all.cy)}));
    EXPECT_TRUE(f.InkIn(100, 100 + note.cx)) << "the note first";
    EXPECT_TRUE(f.InkIn(100 + note.cx, 100 + all.cx)) << "then C and the count";

    // Without takes or sound there is nothing to show: no picture.
    SInfoFixture none;
    none.data = Caption(u"A001.TGA");
    none.data->imageNext2 = &none.next2;
    none.info.data = none.data.get();
    // A picture is put there first, so the check shows that an old one is dropped and not merely
    // that none was made.
    none.next2.CreateFrameBuffer(8, 8, 1);
    CKwVideo::MakeNextInfoImage(&none.info);
    EXPECT_TRUE(none.next2.IsBuffer());
}

TEST(KwVideoCheck, InfoAnchorAlignment)
{
    const struct { int align; bool drawn; } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        SInfoFixture f;
        f.data->event.TakeCount = 3;
        // The anchor sits on the far corner, where just a text that ends at the anchor still fits.
        // Alignment 1 does so.
        f.info.infoX = 1920, f.info.infoY = 1080, f.info.infoAlign = c.align;
        CKwVideo::MakeNextInfoImage(&f.info);
        ASSERT_FALSE(f.next2.IsBuffer()) << "the anchor lies in the output";
        // Three takes under rule 0 count one less, so the text is "2" with no letter in front.
        const SIZE s = Extent(u"2", 40);
        if (c.drawn) EXPECT_EQ(f.Box(false), (std::array{1920 - int(s.cx), 1080 - int(s.cy), 1920, 1080}));
        else EXPECT_EQ(f.Box(false)[2], -1) << "a line past the edge is not drawn";
    }
    SInfoFixture outside;
    outside.data->event.TakeCount = 3;
    // One past the width. 1920 itself was still accepted above, so the limit is inclusive.
    outside.info.infoX = 1921;
    CKwVideo::MakeNextInfoImage(&outside.info);
    EXPECT_TRUE(outside.next2.IsBuffer());
}

TEST(KwVideoCheck, TitleWrapsInsideItsBoxAndABoxPastTheEdgeIsNotDrawn)
{
    SInfoFixture f;
    f.data = Caption(u"A001.TGA");   // no takes: the title alone
    f.data->imageNext2 = &f.next2;
    f.info.data = f.data.get();
    const std::u16string title = u"ABCD EFGH IJKL MNOP";
    std::copy(title.begin(), title.end(), f.data->event.Title);
    f.data->event.TitleDraw = 1;
    // Room for two of the four words plus 4 pixels to spare, which forces a break after EFGH and
    // gives two lines.
    const int boxW = Extent(u"ABCD EFGH", 40).cx + 4;
    f.info.titleX = 50, f.info.titleY = 60, f.info.titleWidth = boxW, f.info.titleBoxHeight = 400;
    CKwVideo::MakeNextInfoImage(&f.info);
    ASSERT_FALSE(f.next2.IsBuffer());
    // The right edge is 50 + boxW and the bottom 60 + 400 = 460, also where no text stands.
    EXPECT_EQ(f.Box(false), (std::array{50, 60, 50 + boxW, 460})) << "the box is painted whole";
    const auto ink = f.Box(true);
    const int line = Extent(u"A", 40).cy;
    EXPECT_GE(ink[0], 50);
    EXPECT_LE(ink[2], 50 + boxW);
    EXPECT_GT(ink[3] - ink[1], line) << "more than one line";
    EXPECT_LE(ink[3] - ink[1], 2 * line);
    // Centred in the box, vertically too.
    EXPECT_NEAR((ink[1] + ink[3]) / 2, 260, line / 2 + 2);

    // 1900 + 21 = 1921 is one pixel too wide for the output. The other two rows would fit, were it
    // not for the sign and the flag.
    const struct { const char* what; int x, w; short draw; } refused[] = {
        {"past the right edge", 1900, 21, 1}, {"negative x", -1, 100, 1}, {"the flag not 1", 0, 100, 2},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        f.data->event.TitleDraw = c.draw;
        f.info.titleX = c.x, f.info.titleWidth = c.w;
        // The picture of the first call is still in next2 when the loop starts, so a refusal must
        // also remove it.
        CKwVideo::MakeNextInfoImage(&f.info);
        EXPECT_TRUE(f.next2.IsBuffer());
    }
}

TEST(KwVideoCheck, MonoBitmapCopyPaintsBothColoursOrNothing)
{
    CKWMonoBitmap bitmap;
    ASSERT_EQ(bitmap.Create(10, 1), 0);
    // The highest bit is the leftmost pixel. In the second byte 0x40 is bit 1 from the left, so
    // pixel 8 + 1 = 9.
    bitmap.m_pData[0] = 0x81;   // pixels 0 and 7
    bitmap.m_pData[1] = 0x40;   // pixel 9
    CKWFrameBuffer fb(12, 2, 1);
    // The colour for 0 bits comes before the colour for 1 bits.
    CKwVideo::MonoBmpCopy(&fb, &bitmap, 1, 1, kBack, kInk);
    // Skips row 0. The ten pixels land in columns 1 to 10, so p[0] and p[11] must stay 0.
    const DWORD* p = fb.GetBufferDWord() + 12;
    EXPECT_EQ((std::array{p[0], p[1], p[2], p[8], p[9], p[10], p[11]}),
              (std::array{0u, kInk, kBack, kInk, kBack, kInk, 0u}));
    CKWFrameBuffer small(12, 2, 1);
    // 3 + 10 = 13 exceeds the width of 12. Index 15 is row 1, column 3, the first pixel a clipped
    // copy would have painted.
    CKwVideo::MonoBmpCopy(&small, &bitmap, 3, 1, kBack, kInk);
    EXPECT_EQ(small.GetBufferDWord()[15], 0u) << "a bitmap that does not fit is not copied";
}

TEST(KwVideoCheck, SubImageClearsTheInSlideStartRectangles)
{
    CKWFrameBuffer base(20, 10, 1), sub;
    base.ClearCol(0xFF808080);
    auto data = Caption(u"A001.TGA");
    data->imageOA = data->imageBase = &base;
    data->imageSub = &sub;
    data->event.InEffect.Type = 6, data->event.InEffect.Dir = 2;
    data->slideInCount = 2;
    data->slideIn[0].DstX = 2, data->slideIn[0].DstY = 1, data->slideIn[0].SrcWidth = 3, data->slideIn[0].SrcHeight = 2;
    // Nine by nine from (18, 8) runs over the edge of the 20 by 10 picture, so 2 by 2 pixels
    // remain to be cleared.
    data->slideIn[1].DstX = 18, data->slideIn[1].DstY = 8, data->slideIn[1].SrcWidth = 9, data->slideIn[1].SrcHeight = 9;
    // The result is 1 here and also below, where no sub picture is made; it does not tell the two
    // apart.
    EXPECT_EQ(CKwVideo::MakeSubImage(nullptr, data.get()), 1);
    ASSERT_EQ(sub.GetWidth(), 20u);
    int nCleared = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool bIn = (x >= 2 && x < 5 && y >= 1 && y < 3) || (x >= 18 && y >= 8);
            const DWORD px = sub.GetBufferDWord()[y * 20 + x];
            EXPECT_EQ(px, bIn ? 0u : 0xFF808080u) << x << "," << y;
            nCleared += px == 0;
        }
    // The first rectangle has 3 * 2 pixels, the clipped one 2 * 2.
    EXPECT_EQ(nCleared, 6 + 4);
    EXPECT_EQ(base.GetBufferDWord()[1 * 20 + 2], 0xFF808080u) << "the base stays whole";

    // Another in effect, or another option: no sub picture.
    for (const auto& [type, dir] : {std::pair{6, 1}, std::pair{2, 2}}) {
        // A new empty picture each round, so a picture left from the round before cannot hide a
        // wrong result.
        CKWFrameBuffer none;
        data->imageSub = &none;
        data->event.InEffect.Type = type, data->event.InEffect.Dir = dir;
        EXPECT_EQ(CKwVideo::MakeSubImage(nullptr, data.get()), 1);
        EXPECT_TRUE(none.IsBuffer());
    }
}

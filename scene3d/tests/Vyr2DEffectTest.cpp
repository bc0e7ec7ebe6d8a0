/*
 * Checks CVyr2DEffect from the outside: what it saves and reloads, how its two effect records are
 * selected and played, and how it treats textures, burst masks, motions and extreme numbers. The
 * storage tests save an object to a memory stream, cut the record into its own-data blocks,
 * rebuild it with blocks changed or shortened, and load it into a fresh object under a chosen
 * version. Playback is checked by setting up the records, calling Play and advancing frames, then
 * reading position, selector and done state. Each test builds its own objects, so no effect state
 * passes from one to the next.
 */
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Lm3dRecordBytes.h"
#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

// Uses EXPECT, not ASSERT, because a fatal gtest assertion can only stand in a function that
// returns void. After a failed save the caller still gets whatever bytes the stream holds.
std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// The type is read before the record, from the same stream. An unreadable type gives 0, the same
// value the tests expect from a failed LoadRecord. The version is not taken from the bytes here:
// the caller passes it, which lets one helper load older layouts.
int Load(CEditorObject& object, const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    if (!object.ReadRecordType(stream.Get(), strType)) return 0;
    return object.LoadRecord(stream.Get(), nVersion);
}

// Copies instead of casting, since a field may start at an unaligned offset. The caller must make
// sure that four bytes exist at n.
int32_t I32At(const std::string& s, size_t n)
{
    int32_t v;
    std::memcpy(&v, s.data() + n, 4);
    return v;
}

// The own-data blocks of a saved record (each without its length) and the
// record rebuilt around other blocks, without children.
struct CSavedRecord {
    explicit CSavedRecord(const std::string& bytes) : m_bytes(bytes)
    {
        // The own data starts after a fixed 284 bytes and 8 bytes for each child, so the child
        // count at 280 is needed before the first block can be found. With two children the blocks
        // start at 300.
        const int32_t nChildren = I32At(bytes, 280);
        uint64_t nOwn;
        std::memcpy(&nOwn, bytes.data() + 136, 8);
        size_t n = 284 + 8 * static_cast<size_t>(nChildren);
        const size_t nEnd = n + nOwn;
        while (n < nEnd) {
            const int32_t nLength = I32At(bytes, n);
            // A stored length counts its own four bytes. A length of 14 therefore means 10 bytes
            // of content, and the next block starts 14 bytes further on.
            blocks.push_back(bytes.substr(n + 4, static_cast<size_t>(nLength) - 4));
            n += static_cast<size_t>(nLength);
        }
    }
    // Takes the own data as it will be stored, so the caller decides on the framing: blocks passed
    // through Sized for versions 6 and 8, bare rows for version 3. The value at 144 is carried
    // over from the saved record.
    std::string Rebuilt(const std::string& own) const
    {
        lm3dtest::CBytes b;
        b.Raw(own.data(), own.size());
        return lm3dtest::Record(u"Object_Plain_2DEffect", I32At(m_bytes, 144), 1, u"２Ｄエフェクトオブジェクト", {}, b)
            .Str();
    }
    // The counterpart of the cut in the constructor: 10 bytes of content get the length 14 in
    // front.
    static std::string Sized(const std::string& block)
    {
        const int32_t n = static_cast<int32_t>(block.size() + 4);
        return std::string(reinterpret_cast<const char*>(&n), 4) + block;
    }
    std::vector<std::string> blocks;   // editor, object, 2D effect
    std::string m_bytes;
};

// Bytes of the effect's block before the filter: rows 1 to 25 of an
// object without texture data or matrices.
constexpr size_t kFirstRowsBytes = 4 + 4 + 8 + 8 + 4 + 4 + 188 + 4 + 4 + 256 + 256 + 4 + 4;
// 748 bytes of first rows, then six 4-byte fields of mSecond, its two 256-byte names and 8 more
// bytes put the filter at 1292. This holds only while neither record has matrices and the texture
// has no data, because those make the block longer.
constexpr size_t kFilterAt = kFirstRowsBytes + 6 * 4 + 512 + 8;
constexpr size_t kPoseBlockHead = 4 + 240 + 4;   // pose size, pose, user length

// Compares records by content. A memcmp of the whole struct would compare the matrix container's
// internals, which differ between two equal copies. The two names are taken with their full 256
// bytes, so what follows the terminator counts as well.
std::string RecordBytes(const Lm3d2DEffectRecord& r)
{
    std::string s;
    const auto put = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    put(&r.nEffectType, 4);
    put(&r.nDirection, 4);
    put(&r.fSpeed, 4);
    put(&r.nFirstDelay, 4);
    put(&r.nGoTake, 4);
    put(&r.nDveCount, 4);
    put(r.dve.data(), r.dve.size() * 4);
    put(&r.fSoftWipeWidth, 4);
    put(r.szPlugin, 256);
    put(r.szPluginType, 256);
    return s;
}

} // namespace

TEST(Vyr2DEffect, NewObjectSavesAndReloadsItsDefaults)
{
    std::unique_ptr<CVyr3DObject> pMade(CreateObjectByType(u"Object_Plain_2DEffect", 0));
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(pMade.get());
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(std::u16string(pEffect->GetName()), u"２Ｄエフェクトオブジェクト");
    CVyr2DEffect& e = *pEffect;
    EXPECT_EQ(e.First().nEffectType, 1);
    EXPECT_EQ(e.First().fSpeed, 8.0f);
    EXPECT_EQ(e.First().nGoTake, 0);
    EXPECT_EQ(e.Second().nEffectType, 0);
    EXPECT_EQ(e.Second().nGoTake, -1);
    EXPECT_EQ(e.GetTwoSided(), 1);
    EXPECT_EQ(e.GetSelector(), 2);
    EXPECT_EQ(e.GetCacheSlots(), 10);
    EXPECT_EQ(e.GetPluginRef().nPlugin, -1);
    const float box[4] = {-960, -540, 960, 540};
    EXPECT_EQ(std::memcmp(e.GetBox(), box, sizeof box), 0);

    const std::string bytes = Saved(e);
    CVyr2DEffect loaded;
    // Both values are moved away from their defaults first, so that finding the defaults after the
    // load proves they came from the record.
    loaded.SetTwoSided(0);
    loaded.SetBoundingBox(0, 0, 1, 1);
    ASSERT_EQ(Load(loaded, bytes, 8), 1);
    EXPECT_EQ(RecordBytes(loaded.First()), RecordBytes(e.First()));
    EXPECT_EQ(RecordBytes(loaded.Second()), RecordBytes(e.Second()));
    EXPECT_EQ(loaded.GetTwoSided(), 1);
    EXPECT_EQ(std::memcmp(loaded.GetBox(), box, sizeof box), 0);
    // Selector 0 means mFirst and 1 means mSecond. A new object starts at 2, so loading changes
    // the selector even when the records are equal.
    EXPECT_EQ(loaded.GetSelector(), 0) << "reading ends with mFirst active";
    // The save settles after one reload (the motions' channel names are
    // the loaded ones from then on).
    const std::string second = Saved(loaded);
    CVyr2DEffect again;
    ASSERT_EQ(Load(again, second, 8), 1);
    EXPECT_TRUE(Saved(again) == second);
    // The block holds every row: the filter, stencil, two-sided flag and
    // rectangle follow the records.
    const CSavedRecord saved(bytes);
    ASSERT_EQ(saved.blocks.size(), 3u);
    // 1292 + 408 + 4 + 4 + 32 = 1740 bytes: the filter takes 408, the stencil and the flag 4 each,
    // the rectangle eight floats. The flag is therefore at 1704, which the next check reads.
    EXPECT_EQ(saved.blocks[2].size(), kFilterAt + 408 + 4 + 4 + 32);
    EXPECT_EQ(I32At(saved.blocks[2], kFilterAt + 408 + 4), 1);
}

// Gives the two records different values and moves the settings away from their defaults, so a row
// that is dropped, or read into the wrong record, shows up. In the setters the last argument picks
// the record: 0 for mFirst, 1 for mSecond.
TEST(Vyr2DEffect, SettingsSurviveTheRoundTrip)
{
    CVyr2DEffect e;
    e.SetEffectType(9, 0);
    e.SetEffectType(24, 1);
    e.SetGoTakeNo(2, 1);
    e.SetSpeed(12.5f, 1);
    e.SetFirstDelay(7, 0);
    e.SetSoftWipeWidth(30.0f, 1);
    std::vector<float> dve(3 * 16);
    // Each of the 48 floats is different, so a shifted or shortened matrix block cannot compare
    // equal.
    for (size_t i = 0; i < dve.size(); ++i) dve[i] = static_cast<float>(i);
    ASSERT_EQ(e.SetDveMatrices(dve.data(), 3, 0), 1);
    e.SetPlugin(u"swirl", u"R_OUT", 1);
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    e.SetFilterType(2, 3);
    e.SetFilterParameter(20, 5, 10, 2);
    e.SetFilterLighting(0.5f, 0.25f, colour, 0.1f, 0.2f, 0.8f);
    e.SetContinuityMode(1);
    e.SetStencil(-1);
    e.SetTwoSided(0);
    const float rect[8] = {0, 0, 0, 1080, 1920, 1080, 1920, 0};
    e.SetTexCoord(rect);
    const std::string bytes = Saved(e);
    CVyr2DEffect loaded;
    ASSERT_EQ(Load(loaded, bytes, 8), 1);
    EXPECT_EQ(RecordBytes(loaded.First()), RecordBytes(e.First()));
    EXPECT_EQ(RecordBytes(loaded.Second()), RecordBytes(e.Second()));
    EXPECT_EQ(std::memcmp(&loaded.Filter(), &e.Filter(), sizeof(Lm3dLightFilter)), 0);
    EXPECT_EQ(loaded.GetContinuityMode(), 1);
    EXPECT_EQ(loaded.GetStencil(), -1);
    EXPECT_EQ(loaded.GetTwoSided(), 0);
    EXPECT_EQ(std::memcmp(loaded.GetTexCoordRect(), rect, sizeof rect), 0);
    const std::string second = Saved(loaded);
    CVyr2DEffect again;
    ASSERT_EQ(Load(again, second, 8), 1);
    EXPECT_TRUE(Saved(again) == second);
    // The second generation is compared with the source too, because two saves could agree with
    // each other and both have lost the same value.
    EXPECT_EQ(RecordBytes(again.Second()), RecordBytes(e.Second()));
}

// Values set in the source but absent from an older layout must come back as the defaults of a
// fresh object, not as the source's. The source therefore uses non-default values in the rows that
// each version lacks.
TEST(Vyr2DEffect, OlderBlocksReadWhatTheirVersionHeld)
{
    CVyr2DEffect e;
    e.SetEffectType(3, 0);
    e.SetSpeed(16.0f, 0);
    e.SetEffectType(4, 1);
    e.SetGoTakeNo(1, 1);
    const float colour[4] = {1, 0.5f, 0.25f, 1};
    e.SetFilterType(1, 2);
    e.SetFilterParameter(30, 4, 6, 3);
    e.SetFilterLighting(0.5f, 0.25f, colour, 0.1f, 0.2f, 0.8f);
    e.SetTwoSided(0);
    const CSavedRecord saved(Saved(e));
    ASSERT_EQ(saved.blocks.size(), 3u);
    const std::string& own = saved.blocks[2];

    // Version 3: no block lengths, the object's pose and user data, then
    // the effect's rows up to mFirst's go-take.
    {
        // Takes 248 bytes from the object block, which are the pose size, the 240-byte pose and
        // the user length, then the 748 bytes of first rows. The editor block is left out
        // altogether.
        const std::string v3 = saved.blocks[1].substr(0, kPoseBlockHead) + own.substr(0, kFirstRowsBytes);
        CVyr2DEffect loaded;
        ASSERT_EQ(Load(loaded, saved.Rebuilt(v3), 3), 1);
        EXPECT_EQ(loaded.First().nEffectType, 3);
        EXPECT_EQ(loaded.First().fSpeed, 16.0f);
        // The source had kind 4 at take 1 here. Kind 0 and take -1 are what a new object has, so
        // mSecond was not read.
        EXPECT_EQ(loaded.Second().nEffectType, 0);
        EXPECT_EQ(loaded.Second().nGoTake, -1);
        const Lm3dLightFilter zero {};
        EXPECT_EQ(std::memcmp(&loaded.Filter(), &zero, sizeof zero), 0);
        EXPECT_EQ(loaded.GetTwoSided(), 1);
        const float rect[8] = {};
        EXPECT_EQ(std::memcmp(loaded.GetTexCoordRect(), rect, sizeof rect), 0);
    }
    // Version 6: the filter's head of 20 bytes, then 128 bytes from the
    // centre size on.
    {
        // The filter shrinks from 408 bytes to 20 + 128 = 148, and the rows behind it move up. If
        // the loader skipped 408 bytes, the two-sided flag would be read from the wrong place,
        // which the last check of this block would show.
        std::string v6Own = own.substr(0, kFilterAt) + own.substr(kFilterAt, 20) +
                            own.substr(kFilterAt + offsetof(Lm3dLightFilter, fCentreSize), 128) +
                            own.substr(kFilterAt + 408);
        const std::string v6 = CSavedRecord::Sized(saved.blocks[0]) + CSavedRecord::Sized(saved.blocks[1]) +
                               CSavedRecord::Sized(v6Own);
        CVyr2DEffect loaded;
        ASSERT_EQ(Load(loaded, saved.Rebuilt(v6), 6), 1);
        EXPECT_EQ(loaded.Second().nEffectType, 4);
        EXPECT_EQ(loaded.Second().nGoTake, 1);
        const Lm3dLightFilter& f = loaded.Filter();
        EXPECT_EQ(f.nFilterType, 1);
        EXPECT_EQ(f.nDirection, 2);
        EXPECT_EQ(f.nLength, 30);
        EXPECT_EQ(f.nStart, 4);
        EXPECT_EQ(f.nInterval, 6);
        // The 20 bytes hold five 4-byte fields: type, direction, length, start and interval. The
        // repeat count was 3 in the source and stays 0, since it falls in the gap between the two
        // parts.
        EXPECT_EQ(f.nRepeat, 0) << "not in the head";
        EXPECT_EQ(f.fCentreSize, 0.5f);
        EXPECT_EQ(f.afColour[2], 0.25f);
        EXPECT_EQ(f.fHeightEnd, 0.8f);
        EXPECT_EQ(loaded.GetTwoSided(), 0);
    }
}

// Sizes stored in a block must be checked against the bytes really present before memory is
// reserved for them. Each case changes just the named fields of a valid record, so a failure comes
// from those values and not from the framing.
TEST(Vyr2DEffect, MalformedBlocksFailWithoutAllocating)
{
    CVyr2DEffect e;
    const CSavedRecord saved(Saved(e));
    // Offset of mFirst's matrix count, 224 bytes into the block. It is the fourth-last-but-one
    // group of the first rows, after the 188-byte texture header.
    const size_t nFirstCount = 4 + 4 + 8 + 8 + 4 + 4 + 188 + 4;
    // Takes pairs of offset and value within the effect's block. The block keeps its length, so a
    // larger count promises data that the block does not have.
    const auto patched = [&](std::vector<std::pair<size_t, int32_t>> fields) {
        std::string own = saved.blocks[2];
        for (const auto& [nAt, v] : fields) std::memcpy(own.data() + nAt, &v, 4);
        return saved.Rebuilt(CSavedRecord::Sized(saved.blocks[0]) + CSavedRecord::Sized(saved.blocks[1]) +
                             CSavedRecord::Sized(own));
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        // 2^26 matrices would be 4 GiB; the block has about 2 kB.
        {"2^26 matrices of mFirst", patched({{nFirstCount, 1 << 26}})},
        {"2^26 matrices of mSecond", patched({{kFirstRowsBytes + 5 * 4, 1 << 26}})},
        {"a negative matrix count", patched({{nFirstCount, -1}})},
        {"one matrix more than the bytes left", patched({{nFirstCount, 30}})},
        // 4096 x 4096 pixels of 32 bits in a block of 2 kB.
        {"a picture larger than the block", patched({{32, 32}, {36, 1}, {40, 4096}, {44, 4096}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr2DEffect loaded;
        EXPECT_EQ(Load(loaded, c.bytes, 8), 0);
        // A refused load must also leave no count without its matrices, or later code would read
        // past an empty array.
        EXPECT_EQ(loaded.First().nDveCount, 0);
        EXPECT_TRUE(loaded.First().dve.empty());
        EXPECT_TRUE(loaded.Second().dve.empty());
    }
    // A block that simply ends early keeps the defaults of what is absent.
    std::string own = saved.blocks[2].substr(0, kFilterAt);
    CVyr2DEffect loaded;
    ASSERT_EQ(Load(loaded,
                   saved.Rebuilt(CSavedRecord::Sized(saved.blocks[0]) + CSavedRecord::Sized(saved.blocks[1]) +
                                 CSavedRecord::Sized(own)),
                   8),
              1);
    EXPECT_EQ(loaded.GetTwoSided(), 1);
}

TEST(Vyr2DEffect, WhichSelectsARecordAndABadOneSetsBoth)
{
    CVyr2DEffect e;
    // Index 2 is neither record. The setter then writes to both, whereas the getters below answer
    // with a fixed value: 0 for the kind, -1 for the delay and the take.
    e.SetEffectType(5, 2);
    EXPECT_EQ(e.GetEffectType(0), 5);
    EXPECT_EQ(e.GetEffectType(1), 5);
    EXPECT_EQ(e.GetEffectType(2), 0);
    EXPECT_EQ(e.GetFirstDelay(2), -1);
    EXPECT_EQ(e.GetGoTakeNo(2), -1);
    EXPECT_EQ(e.GetSpeed(7), 0.0f);
    EXPECT_EQ(e.GetDveMatrixCount(-1), 0);
    EXPECT_EQ(e.GetDveMatrices(nullptr, 2), 0);
    // SetPlugin does not follow the set-both rule: it refuses the index with 0 and leaves the
    // names as they were.
    EXPECT_EQ(e.SetPlugin(u"a", u"b", 2), 0);
    EXPECT_EQ(e.First().szPlugin[0], u'\0');
    e.SetDirection(3, 1);
    EXPECT_EQ(e.GetDirection(0), 0);
    EXPECT_EQ(e.GetDirection(1), 3);
    char16_t szName[128], szType[128];
    EXPECT_EQ(e.GetPlugin(szName, szType, 2), 0);
    // A long name keeps 127 units and its terminator.
    const std::u16string longName(200, u'x');
    e.SetPlugin(longName.c_str(), nullptr, 0);
    ASSERT_EQ(e.GetPlugin(szName, szType, 0), 1);
    EXPECT_EQ(std::u16string(szName), longName.substr(0, 127));
}

// Changing either record puts mFirst back in play, even when the change was made to mSecond. Code
// that edits the out effect while it runs has to activate it again afterwards.
TEST(Vyr2DEffect, RecordSettersMakeFirstActiveAgain)
{
    CVyr2DEffect e;
    e.SetEffectType(3, 0);
    e.SetEffectType(4, 1);
    e.SetGoTakeNo(0, 1);
    // A wipe covers 1920 units, so this speed finishes it in a single frame. Both takes are 0, so
    // the hand-over to mSecond needs no NextTake.
    e.SetSpeed(1920.0f, 0);
    e.Play(0);
    e.AdvanceFrames(0, 1, 0, 0);
    e.AdvanceFrames(0, 1, 0, 0);
    ASSERT_EQ(e.GetSelector(), 1) << "the wipe in was done, the wipe out took over";
    ASSERT_EQ(e.Active().nEffectType, 4);
    const std::function<void()> setters[] = {
        [&] { e.SetSpeed(8.0f, 1); },       [&] { e.SetFirstDelay(0, 1); },
        [&] { e.SetGoTakeNo(0, 1); },       [&] { e.SetEffectType(4, 1); },
        [&] { e.SetDirection(1, 1); },      [&] { e.SetSoftWipeWidth(1.0f, 1); },
        [&] { e.SetInOut(1, 1); },          [&] { e.SetPlugin(u"n", u"t", 1); },
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        SCOPED_TRACE(i);
        // The previous setter has put the selector back to 0. Without this call the later rounds
        // would pass even if their setter did nothing.
        e.ActivateEffect(1);
        setters[i]();
        EXPECT_EQ(e.GetSelector(), 0);
        EXPECT_EQ(e.Active().nEffectType, 3);
    }
}

// Kinds have a fixed side, in or out, except kind 11, where the plug-in's type text decides. In
// these cases "L_IN" counts as in, while "IN_X" and "R_OUT" count as neither, so the position of
// the word matters.
TEST(Vyr2DEffect, InOutFollowsTheKindTable)
{
    const struct {
        int nKind;
        const char16_t* pszType;
        int bOut, bIn;
    } kinds[] = {
        {0, u"", 0, 0},   {1, u"", 0, 1},   {2, u"", 1, 0},   {3, u"", 0, 1},   {10, u"", 1, 0},
        {12, u"", 0, 1},  {13, u"", 1, 0},  {29, u"", 1, 0},  {30, u"", 0, 1},  {31, u"", 0, 1},
        {32, u"", 1, 0},  {256, u"", 0, 1}, {512, u"", 0, 1}, {11, u"R_OUT", 0, 0},
        {11, u"L_IN", 0, 1}, {11, u"IN_X", 0, 0},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.nKind);
        CVyr2DEffect e;
        e.SetEffectType(k.nKind, 0);
        e.SetPlugin(u"", k.pszType, 0);
        EXPECT_EQ(e.IsOut(0), k.bOut);
        EXPECT_EQ(e.IsIn(0), k.bIn);
    }
    const struct {
        // A kind that is not yet on the wanted side moves to its neighbour: one up for out, so 3
        // becomes 4 and 0 becomes 1, and one down for in, so 32 becomes 31. Kinds already on that
        // side stay, and so does 11.
        int nFrom, bOut, nTo;
    } moves[] = {{3, 1, 4}, {4, 1, 4}, {0, 1, 1}, {11, 1, 11}, {11, 0, 11}, {4, 0, 3}, {32, 0, 31}, {31, 0, 31}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.nFrom);
        CVyr2DEffect e;
        e.SetEffectType(m.nFrom, 1);
        e.SetInOut(m.bOut, 1);
        EXPECT_EQ(e.GetEffectType(1), m.nTo);
    }
}

TEST(Vyr2DEffect, DveMatricesAreOwnedAndFreedOnce)
{
    std::vector<float> dve(2 * 16, 1.5f);
    CVyr2DEffect e;
    // Index 2 stores the matrices in both records. The rest of the test depends on each having its
    // own copy: clearing mFirst must leave mSecond's two matrices in place.
    ASSERT_EQ(e.SetDveMatrices(dve.data(), 2, 2), 1);
    dve[0] = 9.0f;   // the records hold copies
    std::vector<float> out(2 * 16);
    ASSERT_EQ(e.GetDveMatrices(out.data(), 1), 1);
    EXPECT_EQ(out[0], 1.5f);
    // A null pointer with count 0 is the way to clear a record's matrices and counts as success.
    EXPECT_EQ(e.SetDveMatrices(nullptr, 0, 0), 1);
    EXPECT_EQ(e.GetDveMatrixCount(0), 0);
    EXPECT_TRUE(e.First().dve.empty());
    EXPECT_EQ(e.GetDveMatrixCount(1), 2);
    CVyr2DEffect copy;
    copy.CopyEffectsFrom(&e, 0);
    EXPECT_EQ(copy.GetDveMatrixCount(0), 0);
    EXPECT_TRUE(copy.First().dve.empty());
    ASSERT_EQ(copy.GetDveMatrices(out.data(), 1), 1);
    // Element 31 is the last float of the second matrix, so this shows that the copy is complete
    // and not just its first matrix.
    EXPECT_EQ(out[31], 1.5f);
}

TEST(Vyr2DEffect, CopyEffectsFromMovesGoTakesOrTheFilterDelay)
{
    CVyr2DEffect source;
    source.SetEffectType(7, 0);
    source.SetGoTakeNo(1, 0);
    source.SetEffectType(30, 1);
    source.SetGoTakeNo(1, 1);
    source.SetContinuityMode(1);
    source.SetFilterParameter(10, 2, 3, 4);
    CVyr2DEffect e;
    // The offset of 3 lands in a different place for each kind. mFirst, of kind 7, goes from take
    // 1 to take 4. mSecond, of kind 30, keeps take 1 and gets the 3 as its extra delay in the
    // filter.
    e.CopyEffectsFrom(&source, 3);
    EXPECT_EQ(e.GetGoTakeNo(0), 4);
    EXPECT_EQ(e.GetGoTakeNo(1), 1);
    EXPECT_EQ(e.Filter().anExtraDelay[0], 0);
    EXPECT_EQ(e.Filter().anExtraDelay[1], 3);
    EXPECT_EQ(e.Filter().nLength, 10);
    EXPECT_EQ(e.GetContinuityMode(), 1);
}

// The position starts at minus the delay and rises by 1 per frame until it reaches 0, then by the
// speed. Delay 2 at speed 8 gives -2, -1, 0, 8. With delay 10, frame 249 is at 239 x 8 = 1912, and
// frame 250 reaches 1920, where a wipe or roll is done.
TEST(Vyr2DEffect, TransitionPositionsFollowSpeedDelayAndTakes)
{
    // The steps and positions of the software renderer's cases: a quarter
    // at speed 480, in after two steps at 960, a delay held in frames.
    const struct {
        const char* what;
        int nKind;
        float fSpeed;
        int nDelay;
        int nSteps;
        float fPosition;
        int bDone;
    } cases[] = {
        {"a quarter of a wipe", 3, 480.0f, 0, 1, 480.0f, 0},
        {"half a roll", 5, 960.0f, 0, 1, 960.0f, 0},
        {"a roll in", 5, 960.0f, 0, 2, 1920.0f, 1},
        {"a turn waits its delay", 12, 8.0f, 2, 1, -1.0f, 0},
        {"the delay is over", 12, 8.0f, 2, 2, 0.0f, 0},
        {"then the turn starts", 12, 8.0f, 2, 3, 8.0f, 0},
        {"speed 8 one frame short", 3, 8.0f, 0, 239, 1912.0f, 0},
        {"speed 8 done after 240 frames", 3, 8.0f, 0, 240, 1920.0f, 1},
        {"a delay of 10: still waiting", 3, 8.0f, 10, 9, -1.0f, 0},
        {"a delay of 10: one frame short", 3, 8.0f, 10, 249, 1912.0f, 0},
        {"a delay of 10: done", 3, 8.0f, 10, 250, 1920.0f, 1},
        {"a cut is done once it starts", 1, 8.0f, 0, 1, 8.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr2DEffect e;
        e.SetEffectType(c.nKind, 0);
        e.SetSpeed(c.fSpeed, 0);
        e.SetFirstDelay(c.nDelay, 0);
        // The delay is already visible in the position before Play is called.
        EXPECT_EQ(e.GetPosition(), static_cast<float>(-c.nDelay));
        e.Play(0);
        for (int i = 0; i < c.nSteps; ++i) e.AdvanceFrames(0, 1, 0, 0);
        EXPECT_EQ(e.GetPosition(), c.fPosition);
        EXPECT_EQ(e.IsEffectDone(0), c.bDone);
    }
}

TEST(Vyr2DEffect, GoTakesHoldTheWipeAndHandOverToTheOut)
{
    // In with a wipe at take 1, out with a wipe at take 2, both at 960.
    CVyr2DEffect e;
    e.SetEffectType(3, 0);
    e.SetSpeed(960.0f, 0);
    e.SetGoTakeNo(1, 0);
    e.SetEffectType(4, 1);
    e.SetSpeed(960.0f, 1);
    e.SetGoTakeNo(2, 1);
    e.Play(0);
    // Five frames would be more than enough at 960 a frame, since two finish the wipe. The
    // position stays at 0 because take 1 has not been reached.
    for (int i = 0; i < 5; ++i) e.AdvanceFrames(0, 1, 0, 0);
    EXPECT_EQ(e.GetPosition(), 0.0f) << "the wipe waits for its take";
    EXPECT_EQ(e.CheckEnd(0), 0);
    e.NextTake(0);
    EXPECT_EQ(e.GetSelector(), 0);
    e.AdvanceFrames(0, 1, 0, 0);
    EXPECT_EQ(e.IsEffectDone(0), 0) << "running";
    e.AdvanceFrames(0, 1, 0, 0);
    EXPECT_EQ(e.IsEffectDone(0), 1) << "fully in";
    EXPECT_EQ(e.CheckEnd(0), 0) << "the out effect's take is still to come";
    // Reaching take 2 makes mSecond active and starts its position again from 0. CheckEnd can
    // report the end only after this second wipe has finished as well.
    e.NextTake(0);
    EXPECT_EQ(e.GetSelector(), 1);
    EXPECT_EQ(e.Active().nEffectType, 4);
    EXPECT_EQ(e.GetPosition(), 0.0f);
    e.AdvanceFrames(0, 1, 0, 0);
    e.AdvanceFrames(0, 1, 0, 0);
    EXPECT_EQ(e.IsEffectDone(0), 1) << "wiped out";
    EXPECT_EQ(e.CheckEnd(0), 1);
}

// The frame counter moves on a take change only in mode 1. No frames are advanced here, so the 1
// can come only from NextTake.
TEST(Vyr2DEffect, ContinuityModeAdvancesTheFrameOnNextTake)
{
    // A sequence of five stills in memory, played once.
    TextureSourceInfo info {};
    info.nBits = 32;
    info.nCount = 5;
    info.nWidth = info.nHeight = 1;
    info.nLoopCount = 1;
    std::vector<uint8_t> pixels(5 * 4, 0x80);
    const struct {
        int nMode;
        int nFrameAfter;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        CVyr2DEffect e;
        // The copy mode lets both rounds use the same pixel buffer, which stays with the test.
        ASSERT_EQ(e.SetTexture(&info, pixels.data(), MemReleaseMode_Copy), 1);
        e.SetEffectType(3, 0);
        e.SetContinuityMode(c.nMode);
        e.NextTake(0);
        EXPECT_EQ(e.GetFrameCounter(), c.nFrameAfter);
    }
}

// The length is the number of frames needed to cover 1920 units, rounded up, plus the delay: 1920
// / 8 + 10 = 250, and 1920 / 1000 gives 2. A cut takes one frame, so delay 4 makes 5. Kinds 0 and
// 30 give 0 whatever their delay.
TEST(Vyr2DEffect, LastKeyTimeCountsTheTransitionAndItsDelay)
{
    const struct {
        int nKind;
        float fSpeed;
        int nDelay;
        int32_t nLength;
    } cases[] = {
        {3, 8.0f, 0, 240}, {3, 8.0f, 10, 250}, {1, 8.0f, 4, 5}, {0, 8.0f, 10, 0}, {30, 8.0f, 10, 0}, {7, 1000.0f, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        CVyr2DEffect e;
        e.SetEffectType(c.nKind, 0);
        e.SetSpeed(c.fSpeed, 0);
        e.SetFirstDelay(c.nDelay, 0);
        EXPECT_EQ(e.GetLastKeyTime(0, 0, 0), c.nLength);
    }
}

TEST(Vyr2DEffect, NumberedFilesAreCountedUpToOneHundred)
{
    lm3dtest::CTempFolder folder("effect2dpattern");
    const auto make = [&](int n) {
        char sz[32];
        std::snprintf(sz, sizeof sz, "f%03d.png", n);
        // The content is no real picture, so the count can rest only on whether the file exists.
        // The temporary stream closes at the end of the statement, which puts the file on disk
        // before anything is counted.
        std::ofstream(folder.Path() / sz) << "x";
    };
    const std::u16string pattern = folder.Wide() + u"/f%03d.png";
    EXPECT_EQ(Lm3dCountNumberedFiles(pattern.c_str()), 0);
    for (int n = 0; n < 50; ++n) make(n);
    // Leaves a gap at 50. Counting starts at 0 and stops at the first missing number, so file 51
    // does not add to the result.
    make(51);
    EXPECT_EQ(Lm3dCountNumberedFiles(pattern.c_str()), 50);
    // Now 121 files exist without a gap, so the 100 below is the upper limit and not the end of
    // the files.
    for (int n = 50; n <= 120; ++n) make(n);
    EXPECT_EQ(Lm3dCountNumberedFiles(pattern.c_str()), 100);
    EXPECT_EQ(Lm3dCountNumberedFiles(u"%s"), 0) << "a pattern that is not a number's is refused";
}

TEST(Vyr2DEffect, BurstBitmapsHaveTheirSizesAndLayouts)
{
    const Lm3dBurstBitmap rays = Lm3dLoadBurstBitmap(2000);
    const Lm3dBurstBitmap rings = Lm3dLoadBurstBitmap(2001);
    // An unknown number gives a bitmap without bits instead of an error, so callers have to test
    // for empty.
    EXPECT_TRUE(Lm3dLoadBurstBitmap(2002).bits.empty());
    for (const Lm3dBurstBitmap* p : {&rays, &rings}) {
        EXPECT_EQ(p->nWidth, 512);
        EXPECT_EQ(p->nHeight, 512);
        EXPECT_EQ(p->bits.size(), static_cast<size_t>(p->nStride) * 512);
    }
    EXPECT_EQ(rays.nBits, 24);
    // Rows have no padding: 512 pixels of 3 bytes make 1536, and 512 pixels of half a byte make
    // 256.
    EXPECT_EQ(rays.nStride, 1536);
    EXPECT_EQ(rings.nBits, 4);
    EXPECT_EQ(rings.nStride, 256);
    // Rays: bright just above the centre line on the right, dark just
    // below it; rows run bottom first, so "above" is a higher row.
    const auto ray = [&](int x, int row) { return rays.bits[static_cast<size_t>(row) * 1536 + x * 3]; };
    EXPECT_EQ(ray(456, 266), 255);
    EXPECT_EQ(ray(456, 246), 0);
    // Rings 32 pixels apart: bright at the centre, dark 20 pixels out,
    // bright again at 40.
    const auto ring = [&](int x, int row) {
        const uint8_t b = rings.bits[static_cast<size_t>(row) * 256 + x / 2];
        // Two pixels share a byte, with the even one in the high half. Pixel 276 is the high half
        // of byte 138.
        return x % 2 == 0 ? b >> 4 : b & 0x0F;
    };
    EXPECT_EQ(ring(256, 256), 15);
    EXPECT_EQ(ring(276, 256), 0);
    EXPECT_EQ(ring(296, 256), 15);
}

// The mask is white throughout and only its alpha varies: 255 where the source byte is above 128,
// otherwise 0. Rows keep their order, so row 0 of the mask is row 0 of the bitmap.
TEST(Vyr2DEffect, BurstMasksAreOpaqueWhereTheByteIsBright)
{
    for (int nResource : {2000, 2001}) {
        SCOPED_TRACE(nResource);
        const Lm3dBurstBitmap bitmap = Lm3dLoadBurstBitmap(nResource);
        const std::vector<uint8_t> mask = Lm3dBurstMaskPixels(bitmap);
        ASSERT_EQ(mask.size(), 512u * 512u * 4u);
        // Mismatches are counted and checked once, since a check per pixel could print 262144
        // failures. The other two counters make sure that the mask is not all opaque or all clear.
        size_t nOpaque = 0, nClear = 0, nWrong = 0;
        for (int row = 0; row < 512; ++row)
            for (int x = 0; x < 512; ++x) {
                const uint8_t* pRow = bitmap.bits.data() + static_cast<size_t>(row) * bitmap.nStride;
                // For the 4-bit bitmap the whole byte is compared, not the single pixel, so both
                // pixels of a byte get the same alpha.
                const uint8_t byte = nResource == 2001 ? pRow[x / 2] : pRow[x * 3];
                const uint8_t* px = &mask[(static_cast<size_t>(row) * 512 + x) * 4];
                if (px[0] != 255 || px[1] != 255 || px[2] != 255 || px[3] != (byte > 128 ? 255 : 0)) ++nWrong;
                (px[3] ? nOpaque : nClear)++;
            }
        EXPECT_EQ(nWrong, 0u);
        EXPECT_GT(nOpaque, 0u);
        EXPECT_GT(nClear, 0u);
    }
    // In the 4-bit rings a bright pixel in a byte's low half alone is not
    // enough: the byte 0x0F is 15.
    const Lm3dBurstBitmap rings = Lm3dLoadBurstBitmap(2001);
    Lm3dBurstBitmap one = rings;
    std::fill(one.bits.begin(), one.bits.end(), 0x0F);
    const std::vector<uint8_t> mask = Lm3dBurstMaskPixels(one);
    EXPECT_EQ(mask[3], 0);
    std::fill(one.bits.begin(), one.bits.end(), 0xF0);
    // 0xF0 is 240, above 128. Index 7 is the alpha of pixel 1, whose own half is 0, yet it turns
    // opaque along with its neighbour.
    EXPECT_EQ(Lm3dBurstMaskPixels(one)[7], 255) << "the odd pixel of a bright byte";
}

TEST(Vyr2DEffect, MakeMeshUploadsTheBurstMasksAndKeepsItsOwnProgram)
{
    // The context comes before the effects in this scope, so it is destroyed after them. The
    // extension functions are loaded next, before MakeMesh makes its first call.
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CVyr2DEffect e;
    // Only mSecond gets the burst kind, which shows that one record is enough for both masks to be
    // made.
    e.SetEffectType(19, 1);
    ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_NE(e.GetBurstTexture(0), 0u);
    ASSERT_NE(e.GetBurstTexture(1), 0u);
    const Lm3dBurstBitmap rings = Lm3dLoadBurstBitmap(2001);
    std::vector<uint8_t> texels(512 * 512 * 4);
    glBindTexture(GL_TEXTURE_2D, e.GetBurstTexture(1));
    // Rows of 512 four-byte pixels are 2048 bytes, a multiple of 4, so the texels arrive without
    // padding and can be indexed directly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    size_t nWrong = 0;
    for (int row = 0; row < 512; ++row)
        for (int x = 0; x < 512; ++x) {
            const uint8_t byte = rings.bits[static_cast<size_t>(row) * rings.nStride + x / 2];
            if (texels[(static_cast<size_t>(row) * 512 + x) * 4 + 3] != (byte > 128 ? 255 : 0)) ++nWrong;
        }
    EXPECT_EQ(nWrong, 0u);
    // Without a shared program the object makes its own; when the GL has
    // programs it is the one in use.
    EXPECT_EQ(e.GetProgram(), e.GetOwnProgram());
    // The names are kept because DestroyMesh sets the object's own to 0. Without them there would
    // be nothing left to ask glIsTexture about.
    const GLuint anBurst[2] = {e.GetBurstTexture(0), e.GetBurstTexture(1)};
    EXPECT_EQ(e.DestroyMesh(), 1);
    EXPECT_EQ(e.GetBurstTexture(0), 0u);
    EXPECT_EQ(e.GetOwnProgram(), 0u);
    for (GLuint n : anBurst) EXPECT_EQ(glIsTexture(n), GL_FALSE);
    // A shared program is used and not made again; no burst kind, no
    // masks.
    CVyr2DEffect plain;
    MakeMeshContext context;
    // 77 is no program that GL has made. The object must hand it on without owning it: a
    // glDeleteProgram on it would raise GL_INVALID_VALUE, which the glGetError check at the end is
    // there to notice.
    context.nCutOutProgram = 77;
    ASSERT_EQ(plain.MakeMesh(nullptr, 0, &context), 1);
    EXPECT_EQ(plain.GetProgram(), 77u);
    EXPECT_EQ(plain.GetOwnProgram(), 0u);
    EXPECT_EQ(plain.GetBurstTexture(0), 0u);
    EXPECT_EQ(plain.DestroyMesh(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// For file names the width field holds the size of the data in bytes, not pixels, and SetTexture
// works it out itself. A list has 260 UTF-16 units per name, so 3 names take 3 x 520 = 1560 bytes,
// and a width of 7 passed in is replaced. The single name "a.png" takes 5 x 2 + 4 = 14.
TEST(Vyr2DEffect, SetTextureSizesTheDataByKind)
{
    const struct {
        const char* what;
        int nKind, nCount, nWidth;
        int32_t nWidthAfter;
    } cases[] = {
        {"a name list", kTexKindFileList, 3, 0, 3 * 520},
        {"a channel's name list", 0x100 + 2, 3, 7, 3 * 520},
        {"one file name", kTexKindFile, 1, 0, 2 * 5 + 4},
    };
    std::vector<char16_t> names(3 * 260, u'\0');
    const char16_t* pszFile = u"a.png";
    std::copy(pszFile, pszFile + 5, names.begin());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureSourceInfo info {};
        info.nDataKind = c.nKind;
        info.nCount = c.nCount;
        info.nWidth = c.nWidth;
        info.nLoopCount = 2;
        CVyr2DEffect e;
        ASSERT_EQ(e.SetTexture(&info, names.data(), MemReleaseMode_Copy), 1);
        EXPECT_EQ(e.GetTextureWidth(), c.nWidthAfter);
        EXPECT_NE(e.GetTextureChannel().m_pData, static_cast<void*>(names.data())) << "copied";
        // The copy goes out with the record and comes back.
        CVyr2DEffect loaded;
        ASSERT_EQ(Load(loaded, Saved(e), 8), 1);
        EXPECT_EQ(loaded.GetTextureWidth(), c.nWidthAfter);
        ASSERT_NE(loaded.GetTextureChannel().m_pData, nullptr);
        EXPECT_EQ(std::u16string(static_cast<const char16_t*>(loaded.GetTextureChannel().m_pData)), u"a.png");
    }
}

TEST(Vyr2DEffect, QueriesAnswerFromTheRecordsAndTheBox)
{
    CVyr2DEffect e;
    e.SetGoTakeNo(3, 0);
    e.SetGoTakeNo(5, 1);
    EXPECT_EQ(e.GetMaxTakeCount(1), 5);
    e.SetBoundingBox(-10, -20, 30, 40);
    // The corners start inside out, so whatever GetBounds merges into them replaces the start
    // values. The checks are inequalities and therefore allow bounds larger than the box.
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    e.GetBounds(mn, mx, 1, 0, 1);
    EXPECT_LE(mn[0], -10.0f);
    EXPECT_LE(mn[1], -20.0f);
    EXPECT_GE(mx[0], 30.0f);
    EXPECT_GE(mx[1], 40.0f);
    // The slot count follows the detail level but does not fall below 3: level 1 still gives 3,
    // and level 12 gives 12.
    const struct { int nLevel, nSlots; } levels[] = {{1, 3}, {3, 3}, {12, 12}};
    for (const auto& l : levels) {
        e.SetDetailLevel(l.nLevel);
        EXPECT_EQ(e.GetCacheSlots(), l.nSlots);
    }
    e.SetEffectType(7, 0);
    e.SetEffectType(8, 1);
    e.SetFilterType(3, 1);
    CString text;
    e.DumpOwnInfo(text, CString(u"  "));
    const std::u16string dump = text.GetString();
    for (const char16_t* pszLine : {u"  mFilter.filterType        :3\n", u"  mFirst.effectType         :7\n",
                                    u"  mSecond.effectType        :8\n", u"  mTextureHeader.dataType   :0\n"})
        EXPECT_NE(dump.find(pszLine), std::u16string::npos) << kw::Utf16ToUtf8(pszLine);
    EXPECT_EQ(e.CountPrimitives(0), 1);
    // This kind on mFirst makes the object count one primitive more, although nothing else has
    // changed.
    e.SetEffectType(256, 0);
    EXPECT_EQ(e.CountPrimitives(0), 2);
}

TEST(Vyr2DEffect, EffectMotionGoesOutInItsTextAndComesBackThroughThePack)
{
    CVyr2DEffect source;
    source.GetEffectMotion().GetChannel(0)->InsertKey(lm3dtest::Key(5, 16.0f), 0, 0);
    source.GetEffectMotion().GetChannel(0)->InsertKey(lm3dtest::Key(9, 4.0f), 0, 0);
    lm3dtest::CTempFolder folder("effect2dtext");
    const std::u16string path = folder.Wide() + u"/effect.txt";
    ASSERT_EQ(source.PutMotionText(path.c_str(), 0, 1), 1);
    const std::string text = lm3dtest::ReadBytes(folder.Path() / "effect.txt");
    // The key is searched for from this section onwards, so a matching line in an earlier motion
    // of the same text cannot satisfy the check.
    const size_t nSection = text.find("Motion_2DEffect{\r\n");
    ASSERT_NE(nSection, std::string::npos) << text;
    EXPECT_NE(text.find("key_frame = 5, 16.000000", nSection), std::string::npos) << text;

    struct CDeleter {
        void operator()(CLumora3DMotionLoder* p) const { ReleaseLumora3DMotionLoder(p); }
    };
    // The loader comes from a create function and goes back through its release function, hence
    // the deleter. It is declared before the effect, so the pack it supplied is still there when
    // the effect is destroyed.
    std::unique_ptr<CLumora3DMotionLoder, CDeleter> pLoder(CreateLumora3DMotionLoder());
    ASSERT_EQ(pLoder->LoadFile(text.data(), text.size()), 1);
    auto* pPack = dynamic_cast<FilePackBase*>(pLoder->GetMotionPack());
    ASSERT_NE(pPack, nullptr);
    CVyr2DEffect loaded;
    ASSERT_EQ(loaded.AttachMotion(pPack, 0), 1);
    CKeyFrameArray* pChannel = loaded.GetEffectMotion().GetChannel(0);
    ASSERT_EQ(pChannel->GetKeyCount(), 2);
    EXPECT_EQ(pChannel->GetKey(1, 0).time, 9);
    // InitMotion empties the channel that AttachMotion has just filled. Called after attaching, it
    // would discard the loaded keys.
    EXPECT_EQ(loaded.InitMotion(0), 1);
    EXPECT_EQ(pChannel->GetKeyCount(), 0);
}

// Values from a stored record can sit at either end of the int range, where negating, adding or
// subtracting would overflow, which is undefined for signed integers in C++. The expected result
// is the nearest limit.
TEST(Vyr2DEffect, ExtremeStoredValuesSaturateInsteadOfWrapping)
{
    CVyr2DEffect e;
    e.SetEffectType(3, 0);
    e.SetFirstDelay(INT32_MIN, 0);
    // Minus INT32_MIN is 2147483648, one more than an int32_t can hold, so the negation has to
    // happen in a wider type or in float.
    EXPECT_EQ(e.GetPosition(), 2147483648.0f);
    e.SetGoTakeNo(5, 0);
    // Without a source the object's own records are kept and only the offset is applied: 5 +
    // INT32_MAX stops at INT32_MAX.
    e.CopyEffectsFrom(nullptr, INT32_MAX);
    EXPECT_EQ(e.GetGoTakeNo(0), INT32_MAX);
    e.SetEffectType(INT32_MAX, 1);
    // Switching this kind to out would add one to it, so here it has to stay where it is.
    e.SetInOut(1, 1);
    EXPECT_EQ(e.GetEffectType(1), INT32_MAX);
    e.SetFilterType(1, 0);
    e.SetFilterParameter(INT32_MAX, INT32_MIN, INT32_MAX, 1);
    // The take was left at INT32_MAX above. Set back to 0, the effect can start without waiting
    // for a take change.
    e.SetGoTakeNo(0, 0);
    e.Play(0);
    e.AdvanceFrames(0, 2, 0, 0);
    // Frame 2 minus a start of INT32_MIN is 2147483650, above the limit of 2147483647.
    EXPECT_EQ(e.FilterFrame(), INT32_MAX) << "a start of INT32_MIN";
    EXPECT_EQ(e.IsEffectDone(1), 1);
    // Converting a float this large to an int is undefined in C++, so the value has to be limited
    // before the conversion. The test asks only that the counter does not turn negative.
    e.SetTime(1.0e30f, 0);
    EXPECT_GE(e.GetFrameCounter(), 0);
}

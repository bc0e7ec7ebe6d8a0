// The start of an MXF file (header partition block and header metadata)
// checked against a model written from the file layout's tables: the set
// order and lengths, the fills, the primer, the items and references of
// every set, for all four kinds.

#include "system/videowriters/MxfLayout.h"

#include <gtest/gtest.h>

#include <set>

#include "system/tests/AviTestSupport.h"
#include "system/tests/MxfTestSupport.h"
#include "system/videowriters/MxfPartWriters.h"
#include "system/videowriters/MxfWriter.h"

namespace {

using namespace mxftest;

const Bytes kJ2k = Hex("06.0E.2B.34.04.01.01.07.0D.01.03.01.02.0C.01.00");
// Differs from kJ2k only in its eighth byte. Kind 1 needs both: kJ2k in the partition pack and
// this one in the preface.
const Bytes kJ2k0A = Hex("06.0E.2B.34.04.01.01.0A.0D.01.03.01.02.0C.01.00");
const Bytes kMM = Hex("06.0E.2B.34.04.01.01.03.0D.01.03.01.02.7F.01.00");
const Bytes kAes3 = Hex("06.0E.2B.34.04.01.01.01.0D.01.03.01.02.06.03.00");
const Bytes kVbi = Hex("06.0E.2B.34.04.01.01.09.0D.01.03.01.02.0D.00.00");
const Bytes kPrefixA = Hex("06.0E.2B.34.01.01.01.05.01.01.0D.02.13.00.00.00");
// Differs from kPrefixA only in its second byte, 0A for 0E, so the two are easily mixed up.
const Bytes kPrefixB = Hex("06.0A.2B.34.01.01.01.05.01.01.0D.02.13.00.00.00");
// The date items are expected to hold this constant and not the clock's time, which keeps the
// output repeatable.
const Bytes kStamp = Hex("07 BC 01 01 0C 0F 14 00");
const Bytes kMinusOne = Hex("FF FF FF FF FF FF FF FF");
const Bytes kZero16(16, 0);

// What changes from kind to kind. nMetadata is the number of bytes behind the 512-byte partition
// block, and nPack is the partition pack's value length, 88 plus 16 for each label: five labels
// give 168.
struct CKindModel {
    int nKind;
    uint32_t nMetadata;
    uint32_t nPack;
    // Kept apart from the preface's labels because the order differs: kind 0 has kVbi last here
    // but third in the preface.
    std::vector<Bytes> partitionLabels;
    std::vector<Bytes> prefaceLabels;
};

// Kinds 0 and 1 are treated as movies throughout the test, 3 and 4 are not, and 2 is not modelled.
const CKindModel kKinds[] = {
    {0, 14336, 168, {kJ2k, kJ2k, kMM, kAes3, kVbi}, {kJ2k, kJ2k, kVbi, kMM, kAes3}},
    {1, 10240, 152, {kJ2k, kJ2k, kMM, kVbi}, {kJ2k0A, kJ2k0A, kVbi, kMM}},
    {3, 6144, 120, {kJ2k, kMM}, {kJ2k, kMM}},
    {4, 6144, 136, {kJ2k, kJ2k, kMM}, {kJ2k, kJ2k, kMM}},
};

// The set order of the layout: set byte and value length, 0 for a fill.
std::vector<std::pair<uint8_t, uint32_t>> SetOrder(int nKind)
{
    const bool bMovie = nKind <= 1;
    // Indexed by kind, with an unused 0 for kind 2. Each value is 118 plus 16 for each preface
    // label, so kind 0 with five has 198.
    const uint32_t nPreface[] = {198, 182, 0, 150, 166};
    // The package set 0x36 is 110 bytes plus 16 for each listed track: ten tracks give 270, two
    // give 142 and three give 158.
    std::vector<std::pair<uint8_t, uint32_t>> v = {
        {0x2F, nPreface[nKind]}, {0x30, 120}, {0x18, 92}, {0x23, 72}, {0x36, nKind == 0 ? 270u : nKind == 1 ? 142u : 158u}};
    // A track always takes three sets in a row: the track, its sequence and its component.
    // checkTracks depends on this when it steps on by three.
    auto timecode = [&] { v.insert(v.end(), {{0x3B, 80}, {0x0F, 80}, {0x14, 75}}); };
    auto clip = [&] { v.insert(v.end(), {{0x3B, 80}, {0x0F, 80}, {0x11, 108}}); };
    // One timecode track and one clip track for every kind, one more clip for kinds 3 and 4, and
    // eight more for kind 0.
    auto tracks = [&] {
        timecode();
        clip();
        if (!bMovie) clip();
        if (nKind == 0)
            for (int i = 0; i < 8; ++i) clip();
    };
    tracks();
    v.push_back({0, 0});
    // These lengths grow by 16 for each reference too. Set 0x37 is 112 plus its tracks, and 0x44
    // is 64 plus its descriptors, so eleven descriptors in kind 0 make 240.
    v.insert(v.end(), {{0x37, nKind == 0 ? 272u : nKind == 1 ? 144u : 160u}, {0x44, nKind == 0 ? 240u : nKind == 1 ? 112u : 96u}, {0x28, 368}, {0x28, 368}});
    if (nKind == 0)
        for (int i = 0; i < 8; ++i) v.push_back({0x47, 213});
    v.push_back({0x5C, 92});
    // The file package lists the same tracks as the material package, so the same run of sets
    // comes again. Kind 0 ends up with 80 entries, the two fills included.
    tracks();
    v.push_back({0, 0});
    return v;
}

// Writes the header partition and the header metadata through attached
// part writers and answers the file.
Bytes WriteStart(const avitest::CTempFolder& temp, int nKind, int nBits)
{
    const std::string path = temp / "start.mxf";
    const CString strPath(path.c_str());
    // Shared by both part writers, and its file is closed below once they are done.
    CMxfWriter owner;
    CMxfHeaderPartitionWriter partition;
    partition.Reset();
    partition.SetFilePath(strPath.GetString());
    partition.SetKind(nKind);
    partition.SetOwner(&owner);
    EXPECT_EQ(partition.Write(), 1);
    CMxfHeaderMetadataWriter metadata;
    metadata.Reset();
    metadata.SetFilePath(strPath.GetString());
    metadata.SetKind(nKind);
    metadata.SetOwner(&owner);
    // Only input 0 gets the asked-for size. The others get 8, so a descriptor that followed a
    // wrong input would be noticed.
    for (int i = 0; i < 4; ++i) metadata.SetSampleBits(i, i == 0 ? nBits : 8);
    EXPECT_EQ(metadata.Write(), 1);
    // Must come last: the header's byte count sits in the partition block, but its value is known
    // only when the metadata has been written.
    EXPECT_EQ(metadata.PatchHeaderByteCount(true), 1);
    // Closed before the file is read back, so nothing written is still held in a buffer.
    owner.m_file.Close();
    return avitest::ReadAll(path);
}

TEST(MxfLayout, HeaderPartitionAndMetadataFollowTheLayout)
{
    for (const CKindModel& model : kKinds) {
        SCOPED_TRACE(model.nKind);
        CCountingUuids uuids;
        avitest::CTempFolder temp;
        const Bytes b = WriteStart(temp, model.nKind, 16);
        // Fatal on a mismatch, because the checks below read at fixed offsets and would run past a
        // shorter file.
        ASSERT_EQ(b.size(), 512u + model.nMetadata);

        // Header partition block.
        const std::vector<CKlv> block = Walk(b, 0, 512);
        ASSERT_EQ(block.size(), 2u);
        EXPECT_EQ(block[0].key, Hex("06.0E.2B.34.02.05.01.01.0D.01.02.01.01.02.02.00"));
        EXPECT_EQ(block[0].len, model.nPack);
        // A 16-byte key and a four-byte length put the value at offset 20. The label count is then
        // at 100, the size of a label at 104 and the labels from 108; five of them end at 188,
        // which is 20 + 168.
        EXPECT_EQ(Be(b, 20, 2), 1u);
        EXPECT_EQ(Be(b, 22, 2), 2u);
        EXPECT_EQ(Be(b, 24, 4), 512u);
        EXPECT_EQ(Be(b, 52, 8), model.nMetadata); // patched behind the metadata
        EXPECT_EQ(Slice(b, 84, 16), Hex("06.0E.2B.34.04.01.01.01.0D.01.02.01.01.01.09.00"));
        EXPECT_EQ(Be(b, 100, 4), model.partitionLabels.size());
        EXPECT_EQ(Be(b, 104, 4), 16u);
        for (size_t i = 0; i < model.partitionLabels.size(); ++i)
            EXPECT_EQ(Slice(b, 108 + 16 * i, 16), model.partitionLabels[i]);
        EXPECT_EQ(block[1].key, FillKey());

        // Primer pack.
        EXPECT_EQ(Slice(b, 512, 16), Hex("06.0E.2B.34.02.05.01.01.0D.01.02.01.01.05.01.00"));
        // Byte 528 opens the long form of the length and the three bytes behind it hold the
        // number: 8 + 90 * 18 = 1628.
        EXPECT_EQ(Be(b, 529, 3), 1628u);
        EXPECT_EQ(Be(b, 532, 4), 90u);
        EXPECT_EQ(Be(b, 536, 4), 18u);
        const uint16_t tags[] = {
            0x0201, 0x0202, 0x0601, 0x0602, 0x1001, 0x1101, 0x1102, 0x1201, 0x1501, 0x1502, 0x1503, 0x1901, 0x1902,
            0x2701, 0x3001, 0x3002, 0x3004, 0x3005, 0x3006, 0x3201, 0x3202, 0x3203, 0x3204, 0x3205, 0x3206, 0x3207,
            0x3208, 0x3209, 0x320A, 0x320B, 0x320C, 0x320D, 0x320E, 0x3210, 0x3211, 0x3212, 0x3213, 0x3214, 0x3215,
            0x3216, 0x3217, 0x3218, 0x3301, 0x3302, 0x3303, 0x3304, 0x3305, 0x3306, 0x3307, 0x3308, 0x330B, 0x3B02,
            0x3B03, 0x3B05, 0x3B06, 0x3B09, 0x3B0A, 0x3B0B, 0x3C01, 0x3C02, 0x3C04, 0x3C05, 0x3C06, 0x3C09, 0x3C0A,
            0x3E01, 0x3F01, 0x3F05, 0x3F06, 0x3F07, 0x3F08, 0x3F09, 0x3F0A, 0x3F0B, 0x3F0C, 0x3F0D, 0x4401, 0x4402,
            0x4403, 0x4404, 0x4405, 0x4701, 0x4801, 0x4803, 0x4804, 0x4B01, 0x4B02, 0x6101, 0x6102, 0x6103};
        std::map<uint16_t, Bytes> primer;
        for (size_t i = 0; i < std::size(tags); ++i) {
            // An entry is a two-byte tag and a 16-byte label, so entry 1 begins at 558. The tags
            // must stand in exactly this order.
            EXPECT_EQ(Be(b, 540 + 18 * i, 2), tags[i]) << i;
            primer[tags[i]] = Slice(b, 542 + 18 * i, 16);
            // All labels share these seven bytes; a few are compared in full below.
            EXPECT_EQ(Slice(primer[tags[i]], 0, 7), Hex("06 0E 2B 34 01 01 01")) << i;
        }
        EXPECT_EQ(primer[0x3C0A], Hex("06.0E.2B.34.01.01.01.01.01.01.15.02.00.00.00.00"));
        EXPECT_EQ(primer[0x0202], Hex("06.0E.2B.34.01.01.01.02.07.02.02.01.01.03.00.00"));
        EXPECT_EQ(primer[0x3006], Hex("06.0E.2B.34.01.01.01.05.06.01.01.03.05.00.00.00"));
        EXPECT_EQ(primer[0x3F0A], Hex("06.0E.2B.34.01.01.01.05.04.04.04.02.05.00.00.00"));
        EXPECT_EQ(primer[0x6103], Hex("06.0E.2B.34.01.01.01.05.01.07.01.06.00.00.00.00"));

        // Sets, lengths and fills in order.
        const std::vector<CKlv> sets = Walk(b, 512 + 1648, b.size());
        const auto order = SetOrder(model.nKind);
        // Fatal, because sets, order and items are indexed together from here on.
        ASSERT_EQ(sets.size(), order.size());
        const bool bMovie = model.nKind <= 1;
        std::vector<std::vector<CItem>> items(sets.size());
        for (size_t i = 0; i < sets.size(); ++i) {
            SCOPED_TRACE(i);
            if (order[i].first == 0) {
                EXPECT_EQ(sets[i].key, FillKey());
                continue;
            }
            EXPECT_EQ(sets[i].key, SetKey(order[i].first));
            EXPECT_EQ(sets[i].len, order[i].second);
            items[i] = Items(b, sets[i]);
        }
        // The first fill closes the material half, so the file package starts at a fixed place,
        // 8192 for movies and 4096 for the others, however long the sets before it are.
        const size_t nFill = std::find(order.begin(), order.end(), std::make_pair(uint8_t(0), 0u)) - order.begin();
        EXPECT_EQ(sets[nFill].End(), 512u + (bMovie ? 7680 : 3584));
        EXPECT_EQ(sets.back().End(), b.size());

        // Answers positions in the set list in file order, which are valid for order, sets and
        // items alike.
        auto setsOf = [&](uint8_t nSet) {
            std::vector<size_t> out;
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i].first == nSet) out.push_back(i);
            return out;
        };
        auto id = [&](size_t i) { return Item(items[i], 0x3C0A); };
        // Every identifier that is not all zero must be unique, since references are looked up by
        // value. Zero is passed over because set 0x5C carries it in kinds 3 and 4.
        std::map<Bytes, size_t> byId;
        for (size_t i = 0; i < sets.size(); ++i)
            if (order[i].first) {
                const Bytes v = id(i);
                EXPECT_EQ(v.size(), 16u);
                if (v == kZero16) continue;
                EXPECT_TRUE(byId.emplace(v, i).second) << "identifier used twice at " << i;
            }

        // Preface, Identification, ContentStorage, EssenceContainerData.
        const auto& preface = items[0];
        EXPECT_EQ(Entries(Item(preface, 0x3B06)), std::vector<Bytes>{id(1)});
        EXPECT_EQ(Item(preface, 0x3B03), id(2));
        EXPECT_EQ(Item(preface, 0x3B05), Hex("01 02"));
        EXPECT_EQ(Item(preface, 0x3B02), kStamp);
        EXPECT_EQ(Entries(Item(preface, 0x3B0A)), model.prefaceLabels);
        EXPECT_FALSE(HasItem(preface, 0x3B08));
        EXPECT_EQ(Item(items[1], 0x3C04), bMovie ? Hex("00 76 00 31 00 2E 00 30") : Hex("00 76 00 33 00 2E 00 30"));
        EXPECT_EQ(Item(items[1], 0x3C01).size(), 14u);
        EXPECT_EQ(Item(items[1], 0x3C05), kZero16);
        const std::vector<Bytes> packages = Entries(Item(items[2], 0x1901));
        ASSERT_EQ(packages.size(), 2u);
        const std::string strPackages(packages[0].begin(), packages[0].end());
        // A UUID text has 36 characters, and its first 32 make the two 16-byte references. The
        // hyphens at 8 and 13 fall in the first and those at 18 and 23 in the second, so cutting
        // or ordering them otherwise fails.
        const std::string strBoth = strPackages + std::string(packages[1].begin(), packages[1].end());
        // Both references are cut from one UUID text.
        EXPECT_EQ(strBoth[8], '-');
        EXPECT_EQ(strBoth[13], '-');
        EXPECT_EQ(strBoth[18], '-');
        EXPECT_EQ(strBoth[23], '-');
        EXPECT_EQ(Entries(Item(items[2], 0x1902)), std::vector<Bytes>{id(3)});
        EXPECT_EQ(Slice(Item(items[3], 0x2701), 0, 16), kPrefixB);
        EXPECT_EQ(Be(Item(items[3], 0x3F06), 0, 4), bMovie ? 0u : 1u);
        EXPECT_EQ(Be(Item(items[3], 0x3F07), 0, 4), 2u);

        // Packages and their tracks.
        const size_t nMaterial = setsOf(0x36)[0], nSource = setsOf(0x37)[0];
        EXPECT_EQ(id(nMaterial), packages[0]);
        EXPECT_EQ(id(nSource), packages[1]);
        const Bytes materialUmid = Item(items[nMaterial], 0x4401);
        EXPECT_EQ(Slice(materialUmid, 0, 16), bMovie ? kPrefixA : kPrefixB);
        const Bytes sourceUmid = Item(items[nSource], 0x4401);
        // The file package's own identifier has zeros where the material package has a prefix.
        // Only the second half, taken as fileNumber, tells packages apart.
        EXPECT_EQ(Slice(sourceUmid, 0, 16), kZero16);
        const Bytes fileNumber = Slice(sourceUmid, 16, 16);
        EXPECT_NE(fileNumber, Slice(materialUmid, 16, 16));

        // Each track set is listed by its package, in order, and chains to
        // its sequence and component.
        auto checkTracks = [&](size_t nPackage, size_t nFirstTrack, const std::vector<int>& listed) -> std::vector<Bytes> {
            const std::vector<Bytes> entries = Entries(Item(items[nPackage], 0x4403));
            EXPECT_EQ(entries.size(), listed.size());
            size_t t = nFirstTrack;
            for (size_t nEntry = 0; nEntry < listed.size() && nEntry < entries.size(); ++nEntry) {
                SCOPED_TRACE(listed[nEntry]);
                // Stops before t + 1 and t + 2 are used on something that is not a track. It is
                // ADD_FAILURE with a break because a lambda returning a value cannot use ASSERT.
                if (order[t].first != 0x3B) {
                    ADD_FAILURE() << "no track set at " << t;
                    break;
                }
                EXPECT_EQ(id(t), entries[nEntry]);
                EXPECT_EQ(Item(items[t], 0x4803), id(t + 1));
                EXPECT_EQ(Entries(Item(items[t + 1], 0x1001)), std::vector<Bytes>{id(t + 2)});
                EXPECT_EQ(Item(items[t + 1], 0x0202), kMinusOne);
                EXPECT_EQ(Item(items[t + 2], 0x0202), kMinusOne);
                // Sequence and component must agree on the kind of data they describe.
                EXPECT_EQ(Item(items[t + 1], 0x0201), Item(items[t + 2], 0x0201));
                t += 3;
            }
            return entries;
        };
        std::vector<int> listed = {0, 1};
        if (!bMovie) listed.push_back(2);
        if (model.nKind == 0)
            for (int i = 0; i < 8; ++i) listed.push_back(3 + i);
        const std::vector<Bytes> materialTracks = checkTracks(nMaterial, nMaterial + 1, listed);
        // The file package's tracks follow directly behind the single 0x5C set.
        const size_t nFileFirst = setsOf(0x5C)[0] + 1;
        const std::vector<Bytes> fileTracks = checkTracks(nSource, nFileFirst, listed);
        // A package lists only tracks that have a set: a reference to a set
        // not written is corrupt for every reader.
        for (const std::vector<Bytes>* pTracks : {&materialTracks, &fileTracks})
            for (const Bytes& track : *pTracks) EXPECT_EQ(byId.count(track), 1u);
        // Track values: material picture clip names the file package with
        // prefix A, the file picture track its element.
        const size_t nMaterialPicture = nMaterial + 4;
        EXPECT_EQ(Be(Item(items[nMaterialPicture], 0x4801), 0, 4), 2u);
        EXPECT_EQ(Item(items[nMaterialPicture + 2], 0x1101), [&] {
            Bytes v = kPrefixA;
            v.insert(v.end(), fileNumber.begin(), fileNumber.end());
            return v;
        }());
        EXPECT_EQ(Be(Item(items[nMaterialPicture + 2], 0x1102), 0, 4), 2u);
        EXPECT_EQ(Be(Item(items[nFileFirst + 3], 0x4804), 0, 4), 0x15040801u);
        // The file package's picture clip refers to nothing further: its source is 32 zero bytes,
        // which ends the chain.
        EXPECT_EQ(Item(items[nFileFirst + 5], 0x1101), Bytes(32, 0));
        if (!bMovie) {
            // The next track begins three sets on, so its component is at +5. Unlike the picture
            // clip, it names the file package by the identifier exactly as stored, zero prefix
            // included.
            EXPECT_EQ(Item(items[nMaterialPicture + 5], 0x1101), sourceUmid);
            EXPECT_EQ(Be(Item(items[nFileFirst + 6], 0x4804), 0, 4), 0x17010201u);
        }
        EXPECT_EQ(Be(Item(items[nMaterial + 3], 0x1502), 0, 2), 30u);

        // Descriptors.
        const size_t nMultiple = setsOf(0x44)[0];
        EXPECT_EQ(Item(items[nSource], 0x4701), id(nMultiple));
        const Bytes sub = Item(items[nMultiple], 0x3F01);
        const std::vector<Bytes> subs = Entries(sub);
        // The two 0x28 descriptors are told apart by order: the first belongs to track 2, the
        // second to track 3.
        const std::vector<size_t> cdci = setsOf(0x28);
        const size_t nAnc = setsOf(0x5C)[0];
        EXPECT_EQ(Be(Item(items[cdci[0]], 0x3006), 0, 4), 2u);
        EXPECT_EQ(Be(Item(items[cdci[1]], 0x3006), 0, 4), 3u);
        EXPECT_EQ(Item(items[cdci[0]], 0x3002), kMinusOne);
        EXPECT_EQ(Item(items[cdci[0]], 0x320D), Hex("00000002 00000004 00000015 00000248"));
        if (bMovie) {
            // The AES3 descriptors exist only with sound, and only written
            // descriptors are listed.
            const std::vector<size_t> aes3 = setsOf(0x47);
            EXPECT_EQ(aes3.size(), model.nKind == 0 ? 8u : 0u);
            ASSERT_EQ(subs.size(), 3u + aes3.size());
            EXPECT_EQ(Be(sub, 0, 4), 3u + aes3.size());
            EXPECT_EQ(subs[0], id(cdci[0]));
            EXPECT_EQ(subs[1], id(cdci[1]));
            // The 0x5C descriptor closes the list, behind the sound descriptors, which stand in
            // file order from index 2.
            EXPECT_EQ(subs.back(), id(nAnc));
            for (size_t i = 0; i < aes3.size(); ++i) EXPECT_EQ(subs[2 + i], id(aes3[i]));
        } else {
            ASSERT_EQ(subs.size(), 2u);
            EXPECT_EQ(Be(sub, 0, 4), model.nKind == 3 ? 1u : 2u);
            EXPECT_EQ(subs[0], id(cdci[0]));
            EXPECT_EQ(subs[1], id(cdci[1]));
            EXPECT_EQ(id(nAnc), kZero16);
        }

        // Every duration and date item holds its constant.
        for (size_t i = 0; i < sets.size(); ++i)
            for (const CItem& item : items[i]) {
                if (item.tag == 0x0202 || item.tag == 0x3002) {
                    EXPECT_EQ(item.value, kMinusOne) << i;
                } else if (item.tag == 0x3B02 || item.tag == 0x3C06 || item.tag == 0x4404 || item.tag == 0x4405) {
                    EXPECT_EQ(item.value, kStamp) << i;
                } else if (item.tag == 0x3001 || item.tag == 0x4B01) {
                    EXPECT_EQ(item.value, Hex("00007530 000003E9")) << i;
                }
            }
    }
}

TEST(MxfLayout, SoundDescriptorsFollowTheFirstInput)
{
    // At 48 kHz the bytes per second are 48000 * bits / 8: 96000, 144000 and, for the 20 bits of
    // an input without a file, 120000. Its block alignment is still 3, as 20 bits take three whole
    // bytes.
    const struct { int nBits; uint32_t nQuantization, nAlign, nBytesPerSecond; } cases[] = {
        {16, 16, 2, 96000},
        {24, 24, 3, 144000},
        {8, 20, 3, 120000}, // an input without a file
    };
    const char* statusEnds[] = {"D3 31", "D3 32", "D3 B3", "D3 34"};
    const char* statusLast[] = {"0C", "26", "6E", "72"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBits);
        avitest::CTempFolder temp;
        const Bytes b = WriteStart(temp, 0, c.nBits);
        const std::vector<CKlv> sets = Walk(b, 512 + 1648, b.size());
        int nChannel = 0;
        for (const CKlv& k : sets) {
            if (k.key != SetKey(0x47)) continue;
            const std::vector<CItem> items = Items(b, k);
            // The eight mono channels are numbered on from 2 in the order of their descriptors.
            EXPECT_EQ(Be(Item(items, 0x3006), 0, 4), 2u + nChannel);
            EXPECT_EQ(Be(Item(items, 0x3D01), 0, 4), c.nQuantization);
            EXPECT_EQ(Be(Item(items, 0x3D0A), 0, 2), c.nAlign);
            EXPECT_EQ(Be(Item(items, 0x3D09), 0, 4), c.nBytesPerSecond);
            EXPECT_EQ(Item(items, 0x3D03), Hex("0000BB80 00000001"));
            EXPECT_EQ(Item(items, 0x3D10), Hex("00000001 00000001 01"));
            const Bytes status = Item(items, 0x3D11);
            ASSERT_EQ(status.size(), 32u);
            EXPECT_EQ(Slice(status, 0, 8), Hex("00000009 00000018"));
            EXPECT_EQ(Slice(status, 8, 8), Hex("85 08 2C 00 00 00 C1 45"));
            // Channels go in pairs, so channels 0 and 1 share the first entry and 6 and 7 the
            // last.
            EXPECT_EQ(Slice(status, 16, 2), Hex(statusEnds[nChannel / 2]));
            EXPECT_EQ(Slice(status, 31, 1), Hex(statusLast[nChannel / 2]));
            ++nChannel;
        }
        EXPECT_EQ(nChannel, 8);
    }
}

TEST(MxfLayout, OtherNameLengthsMoveOnlyTheFirstFill)
{
    const std::u16string strLong(40, u'n');
    // The default names take 28 bytes in the identification set, 14 of them for the company, which
    // the material package repeats. The sums take those out and add two bytes for each new
    // character: "ab" and ten letters give 120 - 28 + 4 + 20 = 116.
    const struct { const char16_t* company; const char16_t* product; uint32_t nIdentification, nMaterial; } cases[] = {
        {u"ab", u"abcdefghij", 120 - 28 + 4 + 20, 270 - 14 + 4},
        {strLong.c_str(), u"", 120 - 28 + 64, 270 - 14 + 64}, // cut to 32 characters
    };
    for (const auto& c : cases) {
        avitest::CTempFolder temp;
        const std::string path = temp / "names.mxf";
        CMxfHeaderPartitionWriter partition;
        partition.SetFilePath(CString(path.c_str()).GetString());
        partition.SetKind(0);
        ASSERT_EQ(partition.Write(), 1);
        CMxfHeaderMetadataWriter metadata;
        metadata.Reset();
        metadata.SetIdentificationNames(c.company, c.product);
        metadata.SetFilePath(CString(path.c_str()).GetString());
        metadata.SetKind(0);
        ASSERT_EQ(metadata.Write(), 1);
        const Bytes b = avitest::ReadAll(path);
        // The total stays the same whatever the names are, because the fill takes up the
        // difference.
        ASSERT_EQ(b.size(), 512u + 14336);
        const std::vector<CKlv> sets = Walk(b, 512 + 1648, b.size());
        EXPECT_EQ(sets[1].len, c.nIdentification);
        EXPECT_EQ(sets[4].len, c.nMaterial);
        for (const CKlv& k : sets) {
            if (k.key == SetKey(0x37)) {
                // The file package must still begin at 8192, so the change has not moved past the
                // first fill.
                EXPECT_EQ(k.pos, 512u + 7680);
            }
        }
    }
}

TEST(MxfLayout, FailedIdentifierWritesNothing)
{
    CCountingUuids uuids;
    // From here on making an identifier fails. The partition writer still succeeds, as it needs
    // none.
    uuids.m_bFail = true;
    avitest::CTempFolder temp;
    const std::string path = temp / "noid.mxf";
    CMxfHeaderPartitionWriter partition;
    partition.SetFilePath(CString(path.c_str()).GetString());
    ASSERT_EQ(partition.Write(), 1);
    CMxfHeaderMetadataWriter metadata;
    metadata.SetFilePath(CString(path.c_str()).GetString());
    EXPECT_EQ(metadata.Write(), 0);
    EXPECT_EQ(std::u16string(metadata.GetErrorText().GetString()), u"MXFの識別子を作成できませんでした。");
    // Only the partition block is in the file: the identifiers are needed before the first
    // metadata byte is written.
    EXPECT_EQ(avitest::ReadAll(path).size(), 512u);
    EXPECT_EQ(metadata.GetMetadataSize(), 0);
}

TEST(MxfLayout, SystemItemCountsAndStamps)
{
    const uint8_t material[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    // The time bytes come from the frame count at 30 a second, as decimal digits in half-bytes,
    // with 0x40 added to the frames. Count 1799 is 59 seconds and 29 frames, giving 0x59 and 0x29
    // + 0x40 = 0x69.
    const struct { int c; uint8_t continuity[2]; uint8_t frames, seconds; } cases[] = {
        {0, {0x00, 0x00}, 0x40, 0x00},    {255, {0x00, 0xFF}, 0x55, 0x08},  {256, {0x01, 0x00}, 0x56, 0x08},
        {512, {0x01, 0x00}, 0x42, 0x17}, {1799, {0x01, 0x07}, 0x69, 0x59}, {1800, {0x01, 0x08}, 0x40, 0x60},
        {3000, {0x01, 0xB8}, 0x40, 0xA0},
    };
    for (const auto& c : cases) {
        for (bool bFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.c << (bFirst ? " first" : ""));
            // Filled with 0xEE so that a byte the builder leaves out cannot pass for a zero it
            // wrote.
            Bytes b(512, 0xEE);
            mxf::BuildSystemItem(b.data(), c.c, bFirst, material);
            const std::vector<CKlv> k = Walk(b, 0, 512);
            // The three parts fill the block exactly. For a first frame that is 20 + 57, 20 + 96
            // and 20 + 299, together 512; for the others the fill grows to 328 as the second part
            // shrinks to 67.
            ASSERT_EQ(k.size(), 3u);
            EXPECT_EQ(k[0].key, Hex("06.0E.2B.34.02.05.01.01.0D.01.03.01.04.01.01.00"));
            EXPECT_EQ(k[0].len, 57u);
            EXPECT_EQ(Slice(b, 20, 5), Hex("5E 07 00 00 00"));
            EXPECT_EQ(b[25], c.continuity[0]);
            EXPECT_EQ(b[26], c.continuity[1]);
            EXPECT_EQ(Slice(b, 27, 16), Hex("06.0E.2B.34.04.01.01.01.0D.01.03.01.02.7F.01.00"));
            EXPECT_EQ(Slice(b, 43, 17), Bytes(17, 0));
            EXPECT_EQ(b[60], 0x81);
            EXPECT_EQ(b[61], c.frames);
            EXPECT_EQ(b[62], c.seconds);
            EXPECT_EQ(Slice(b, 63, 14), Bytes(14, 0));
            // The last byte of this key depends on bFirst, so it is left out here and checked by
            // itself.
            EXPECT_EQ(Slice(k[1].key, 0, 15), Slice(Hex("06.0E.2B.34.02.43.01.01.0D.01.03.01.04.01.02.00"), 0, 15));
            EXPECT_EQ(k[1].key[15], bFirst ? 0x01 : 0x02);
            EXPECT_EQ(k[1].len, bFirst ? 96u : 67u);
            const size_t v = k[1].Value();
            // The first item has a three-byte head and 0x40 = 64 bytes of content: a 16-byte
            // label, the 16 bytes of material and 32 zeros. That makes the 67 bytes every frame
            // has.
            EXPECT_EQ(Slice(b, v, 3), Hex("83 00 40"));
            EXPECT_EQ(Slice(b, v + 3, 16), Hex("06 0A 2B 34 01 01 01 05 01 01 06 20 33 00 00 00"));
            EXPECT_EQ(Slice(b, v + 19, 16), Bytes(material, material + 16));
            EXPECT_EQ(Slice(b, v + 35, 32), Bytes(32, 0));
            if (bFirst) {
                // Only the first frame carries this second item: a three-byte head and 0x1A = 26
                // bytes, made of a 16-byte label, the text length 9 and nine characters. So 67 +
                // 29 = 96.
                EXPECT_EQ(Slice(b, v + 67, 3), Hex("88 00 1A"));
                EXPECT_EQ(Slice(b, v + 70, 16), Hex("06.0E.2B.34.01.01.01.05.03.01.02.0A.02.00.00.00"));
                EXPECT_EQ(b[v + 86], 0x09);
                EXPECT_EQ(std::string(b.begin() + long(v) + 87, b.begin() + long(v) + 96), "_RecStart");
            }
            EXPECT_EQ(k[2].key, FillKey());
            EXPECT_EQ(k[2].len, bFirst ? 299u : 328u);
            EXPECT_EQ(Slice(b, k[2].Value(), k[2].len), Bytes(k[2].len, 0));
        }
    }
}

TEST(MxfLayout, FooterTailHoldsItsConstants)
{
    Bytes b(mxf::kFooterTailSize, 0xEE);
    // The identifier is plain text whose bytes are easy to find again, and the two numbers differ,
    // so exchanging them would fail.
    mxf::BuildFooterTail(b.data(), "0123456789abcdef", 0x123456789AULL, 0xABCDEF0123ULL);
    // Only the first 512 bytes are walked; 20 + 148 + 20 + 324 fills them, and the last pack
    // starts right behind.
    const std::vector<CKlv> k = Walk(b, 0, 512);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].key, Hex("06.0E.2B.34.02.53.01.01.0D.01.02.01.01.10.01.00"));
    EXPECT_EQ(k[0].len, 148u);
    const std::vector<CItem> items = Items(b, k[0]);
    const struct { uint16_t tag; const char* value; } expected[] = {
        {0x3C0A, "30313233343536373839616263646566"},
        {0x3F0B, "00007530 000003E9"},
        {0x3F0C, "0000000000000000"},
        {0x3F0D, "0000000000000001"},
        {0x3F05, "00000000"},
        {0x3F06, "00000001"},
        {0x3F07, "00000002"},
        {0x3F08, "01"},
        {0x3F09, "00000004 00000006 0000 00000000 0000 00000200 0000 00027000 0001 00000000"},
        {0x3F0A, "00000001 0000000F 00 00 C0 0000000000000000 0004DC00"},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].tag, expected[i].tag) << i;
        EXPECT_EQ(items[i].value, Hex(expected[i].value)) << i;
    }
    EXPECT_EQ(k[1].key, FillKey());
    EXPECT_EQ(k[1].len, 324u);
    EXPECT_EQ(Slice(b, 512, 16), Hex("06.0E.2B.34.02.05.01.01.0D.01.02.01.01.11.01.00"));
    // 0x28 counts the 40 bytes after the length field. The closing 0x3C is the size of the whole
    // pack: 16 for the key, 4 for the length and 40 for the value make 60.
    EXPECT_EQ(Slice(b, 528, 44), Hex("83000028 00000000 0000000000000000 00000002 000000123456789A "
                                     "00000000 000000ABCDEF0123 0000003C"));
}

TEST(MxfLayout, PictureFillEndsOnTheGrid)
{
    // Picture and fill each have 20 bytes of key and length. With n = 473 that is 513 bytes, so
    // 511 are needed to reach 1024. When the sum is already on the grid, as with 472, the answer
    // is a full 512 and not 0, so the fill is never empty.
    const struct { uint32_t n, fill; } cases[] = {{472, 512}, {984, 512}, {473, 511}, {471, 1}, {0, 472}};
    for (const auto& c : cases) {
        EXPECT_EQ(mxf::PictureFillLength(c.n), c.fill) << c.n;
        EXPECT_EQ((20 + c.n + 20 + c.fill) % 512, 0u) << c.n;
    }
}

}  // namespace

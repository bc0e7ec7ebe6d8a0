// The MXF part writers: content packages and sound runs, whole files made
// step by step through the writers' own files, and how each step fails.

#include "system/videowriters/MxfPartWriters.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <set>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/MxfTestSupport.h"
#include "system/tests/VyrTestClock.h"
#include "system/videowriters/MxfAudioInput.h"
#include "system/videowriters/MxfLayout.h"
#include "system/videowriters/MxfWriter.h"

namespace {

using namespace mxftest;

// The refusal test compares this text whole, so a change of wording in the writer breaks that
// test.
const std::u16string kBadPicture = u"JPEG2000データが不正です";

// Gives the text as a string object, so that expectations compare characters and not pointers.
std::u16string Text(const CString& str) { return str.GetString(); }

// A content package of four copies of one picture.
int WritePackage(CMxfEssenceWriter& essence, const Bytes& picture, int nFrameIndex = 0)
{
    const BYTE* p = picture.data();
    const int n = int(picture.size());
    return essence.WriteContentPackage(nFrameIndex, p, n, p, n, p, n, p, n);
}

// Probes with an exclusive open, which succeeds only while no other handle to the file is open.
// The probe's own handle is closed before the answer is returned, so it can't block the next
// writer.
bool HeldByNobody(const std::string& path)
{
    CFile f;
    const BOOL bOpen = f.Open(CString(path.c_str()).GetString(), CFile::modeReadWrite | CFile::shareExclusive);
    f.Close();
    return bOpen != 0;
}

// A file whose header partition block is already there, and an attached
// essence writer on it.
struct CEssenceFile {
    // The header writer is local, but the file it opens belongs to the owner and stays open after
    // the writer is gone. The header has to be written first: the tests expect the essence to
    // start at byte 512, right behind this block.
    explicit CEssenceFile(int nKind)
    {
        path = temp / "essence.mxf";
        strPath = CString(path.c_str());
        CMxfHeaderPartitionWriter header;
        header.SetFilePath(strPath.GetString());
        header.SetKind(nKind);
        header.SetOwner(&owner);
        EXPECT_EQ(header.Write(), 1);
        essence.Reset();
        essence.SetFilePath(strPath.GetString());
        essence.SetKind(nKind);
        essence.SetOwner(&owner);
        // Sixteen bytes are meant, the size GetMaterialNumber fills elsewhere in these tests; the
        // literal's closing zero is not part of the number.
        essence.SetMaterialNumber(reinterpret_cast<const uint8_t*>("0123456789abcdef"));
    }
    // The file is closed before it is read back, so that nothing written is still held by the open
    // file. No package can be written through the owner after this.
    Bytes Close()
    {
        owner.m_file.Close();
        return avitest::ReadAll(path);
    }
    // Members are destroyed in reverse order, so the folder outlives the owner's open file, and
    // the owner outlives the essence writer that was given its address. That address is also why
    // the struct must not be copied.
    avitest::CTempFolder temp;
    std::string path;
    CString strPath;
    CMxfWriter owner;
    CMxfEssenceWriter essence;
};

// Each element has a 20-byte key and length, and so has its fill. A picture of 100 bytes takes 20
// + 100 + 20 + 372 = 512. One of 472 would end at 512 with an empty fill, but gets 512 bytes of
// fill and ends at 1024.
TEST(MxfPartWriters, ContentPackagesHoldTheCodestreamsOnTheGrid)
{
    // n + 40 a multiple of 512 takes a whole block of fill, not none.
    const uint32_t sizes[4] = {472, 100, 1000, 3};
    std::vector<Bytes> pictures;
    // The second argument differs per picture, so that swapped pictures would show in the
    // comparison below. The codestream proper starts at byte 85 of what Jp2 returns.
    for (int i = 0; i < 4; ++i) pictures.push_back(Jp2(sizes[i], uint8_t(0x10 + i)));
    for (int nKind : {0, 1, 3, 4}) {
        SCOPED_TRACE(nKind);
        CEssenceFile file(nKind);
        for (int nIndex : {0, 1}) {
            EXPECT_EQ(file.essence.WriteContentPackage(nIndex, pictures[0].data(), int(pictures[0].size()),
                                                       pictures[1].data(), int(pictures[1].size()),
                                                       pictures[2].data(), int(pictures[2].size()),
                                                       pictures[3].data(), int(pictures[3].size())),
                      1);
        }
        const Bytes b = file.Close();
        const std::vector<CKlv> k = Walk(b, 512, b.size());
        // Kind 3 takes the first two pictures and leaves out the others, though all four are
        // passed.
        const int nPictures = nKind == 3 ? 2 : 4;
        // A package is three leading items, a picture and a fill per picture, and two closing
        // items. That makes 13 for four pictures and 9 for two, so the two packages give 26 or 18.
        ASSERT_EQ(k.size(), size_t(2 * (3 + 2 * nPictures + 2)));
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            size_t i = size_t(p) * (3 + 2 * nPictures + 2);
            EXPECT_EQ(b[k[i].Value() + 6], p); // continuity count
            // The last key byte tells the package at index 0 from the one at index 1.
            EXPECT_EQ(k[i + 1].key[15], p == 0 ? 0x01 : 0x02);
            EXPECT_EQ(k[i + 2].End() % 512, 0u);
            i += 3;
            for (int e = 0; e < nPictures; ++e, i += 2) {
                Bytes key = Hex("06.0E.2B.34.01.02.01.01.0D.01.03.01.15.04.08.00");
                // Picture elements are numbered from 1 in the last key byte, while the loop counts
                // from 0.
                key[15] = uint8_t(e + 1);
                EXPECT_EQ(k[i].key, key);
                EXPECT_EQ(k[i].len, sizes[e]);
                // Only the codestream goes into the file: the 85 bytes in front of it are dropped,
                // and the element length counts what is left.
                EXPECT_EQ(Slice(b, k[i].Value(), sizes[e]), Slice(pictures[size_t(e)], 85, sizes[e]));
                EXPECT_EQ(k[i + 1].key, FillKey());
                // The edge size is checked against a plain number and not against
                // PictureFillLength, so an error in that function can't hide itself here.
                EXPECT_EQ(k[i + 1].len, sizes[e] == 472 ? 512u : mxf::PictureFillLength(sizes[e]));
                EXPECT_EQ(k[i + 1].End() % 512, 0u);
            }
            // The closing element fills one grid block: 20 + 2 for itself and 20 + 470 for its
            // fill make 512.
            EXPECT_EQ(k[i].key, Hex("06.0E.2B.34.01.02.01.01.0D.01.03.01.17.01.01.00"));
            EXPECT_EQ(k[i].len, 2u);
            EXPECT_EQ(k[i + 1].len, 470u);
        }
    }
}

TEST(MxfPartWriters, PicturesNotShapedAsTheCoderWritesThemAreRefused)
{
    // Jp2(2) is 85 + 2 = 87 bytes long and is refused, while the 3-byte codestream of the test
    // above, 88 bytes in all, is accepted.
    Bytes good = Jp2(100), noBox = Jp2(100), noSoc = Jp2(100), shortOne = Jp2(2);
    // Byte 81 is the first letter of the box type "jp2c". Byte 86 is the second byte of the
    // start-of-codestream marker FF 4F, which stands at 85 and 86.
    noBox[81] = 'x';
    noSoc[86] = 0x51;
    const struct { const char* what; int nKind; const BYTE* p; int n; int nSlot; int result; } cases[] = {
        {"no jp2c box at 81", 1, noBox.data(), int(noBox.size()), 0, 0},
        {"no SOC marker", 4, noSoc.data(), int(noSoc.size()), 2, 0},
        {"87 bytes", 0, shortOne.data(), int(shortOne.size()), 3, 0},
        {"null", 1, nullptr, 0, 1, 0},
        {"kind 3 ignores the key", 3, nullptr, 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEssenceFile file(c.nKind);
        // Three slots keep a good picture and one is replaced, so that a refusal can only come
        // from the slot under test.
        const BYTE* p[4] = {good.data(), good.data(), good.data(), good.data()};
        int n[4] = {int(good.size()), int(good.size()), int(good.size()), int(good.size())};
        p[c.nSlot] = c.p;
        n[c.nSlot] = c.n;
        EXPECT_EQ(file.essence.WriteContentPackage(0, p[0], n[0], p[1], n[1], p[2], n[2], p[3], n[3]), c.result);
        EXPECT_EQ(Text(file.essence.GetErrorText()), c.result ? u"" : kBadPicture);
        // A refused package leaves just the 512-byte header block, even when the bad picture is
        // the last of four, so the pictures must be checked before the first write. The accepted
        // one of kind 3 adds 512 in front, 512 for each of two pictures and 512 at the end.
        EXPECT_EQ(file.Close().size(), c.result ? 512u + 512 + 2 * 512 + 512 : 512u);
    }
}

// The sound elements of a run: per frame, eight channels.
struct CSoundElement {
    // Counted from 0, as it stands in the last key byte, unlike the picture elements, which count
    // from 1.
    int nChannel;
    // In bytes, not samples; the fill behind the sound is not counted.
    uint32_t nLen;
    Bytes samples;
};
// Expects whole frames of eight channels from the given position to the end of the file, as the
// outer loop only looks for room for one more element.
std::vector<std::vector<CSoundElement>> SoundFrames(const Bytes& b, size_t from)
{
    std::vector<std::vector<CSoundElement>> frames;
    for (size_t at = from; at + mxf::kSoundElementSize <= b.size();) {
        std::vector<CSoundElement> frame;
        for (int c = 0; c < 8; ++c, at += mxf::kSoundElementSize) {
            const std::vector<CKlv> k = Walk(b, at, at + mxf::kSoundElementSize);
            EXPECT_EQ(Slice(k[0].key, 0, 15), Slice(Hex("06.0E.2B.34.01.02.01.01.0D.01.03.01.16.08.03.00"), 0, 15));
            EXPECT_EQ(k[1].key, FillKey());
            // Sound and fill share 5080 bytes, so the element has the same size whatever the
            // frame's sound length: 20 + 3204 + 20 + 1876 = 5120, and 20 + 3202 + 20 + 1878 =
            // 5120.
            EXPECT_EQ(k[1].len, 5080 - k[0].len);
            frame.push_back({k[0].key[15], k[0].len, Slice(b, k[0].Value(), k[0].len)});
        }
        frames.push_back(frame);
    }
    return frames;
}
// Samples are 16 bits with the low byte first. The index counts samples, not bytes.
uint16_t Sample(const Bytes& samples, size_t i) { return uint16_t(samples[2 * i] | samples[2 * i + 1] << 8); }

// A block of 48048 samples lasts 30 frames. Of every five frames three carry 1602 samples and two
// carry 1601, which makes 8008, and six such groups make 48048. The 31-frame case therefore has to
// cross into the second block.
TEST(MxfPartWriters, SoundRunsFillFreeInputsAndWaitForTheDelay)
{
    avitest::CTempFolder waves;
    const std::string wave = WriteWave(waves, "in.wav", 3 * 48048);
    const struct { const char* what; int nSlot; int nDelay; int nFrames; } cases[] = {
        {"first input, no delay", 0, 0, 31},
        {"first input, delay 2", 0, 2, 4},
        {"second input only", 1, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMxfAudioInput input;
        input.SetPath(CString(wave.c_str()).GetString());
        // Here 0 means success, the opposite of the writers' methods.
        ASSERT_EQ(input.Prepare(), 0);
        CEssenceFile file(0);
        file.essence.ClearSoundInputs();
        file.essence.SetSoundInput(c.nSlot, &input);
        file.essence.SetSoundDelay(c.nDelay);
        // The first block has to be loaded before the run starts. The test doesn't call this
        // again, so WriteSound has to get the second block by itself.
        file.essence.ReadSoundBlocks(0);
        ASSERT_EQ(file.essence.WriteSound(c.nFrames), 1);
        const std::vector<std::vector<CSoundElement>> frames = SoundFrames(file.Close(), 512);
        ASSERT_EQ(frames.size(), size_t(c.nFrames));
        uint32_t nSounding = 0; // samples handed over so far
        for (int f = 0; f < c.nFrames; ++f) {
            SCOPED_TRACE(f);
            const bool bSilent = f < c.nDelay;
            // The block's frame count starts when the delay is over. With a delay of 2, frames 0
            // and 1 are silent with the length of block frame 0, and frames 2 and 3 are block
            // frames 0 and 1.
            const int nBlockFrame = bSilent ? 0 : (f - c.nDelay) % 30;
            const uint32_t nLen = nBlockFrame % 5 < 3 ? 3204 : 3202;
            for (int ch = 0; ch < 8; ++ch) {
                const CSoundElement& e = frames[size_t(f)][size_t(ch)];
                EXPECT_EQ(e.nChannel, ch);
                // Each input feeds two neighbouring channels: slot 0 gives channels 0 and 1, slot
                // 1 gives 2 and 3.
                const bool bInput = ch / 2 == c.nSlot;
                // A free input takes the left length last handed over in
                // the run: none yet for inputs before the set one in the
                // first frame.
                const uint32_t nExpected = bInput || ch / 2 > c.nSlot || f > 0 ? nLen : 0;
                // With only the second input set, channels 0 and 1 are empty in frame 0 while
                // channels 4 to 7 already have 3204 bytes. In frame 1 all eight have 3204.
                EXPECT_EQ(e.nLen, nExpected) << ch;
                if (!bInput || bSilent) {
                    EXPECT_EQ(e.samples, Bytes(e.nLen, 0)) << ch;
                } else {
                    // The left channel of the wave counts up from 0 and wraps at 65536; the right
                    // one is the same count with the bits of 0x5555 flipped. A lost or repeated
                    // sample and swapped channels both show.
                    const uint16_t nFirst = uint16_t(nSounding), nMask = ch % 2 ? 0x5555 : 0;
                    EXPECT_EQ(Sample(e.samples, 0), uint16_t(nFirst ^ nMask)) << ch;
                    EXPECT_EQ(Sample(e.samples, e.nLen / 2 - 1), uint16_t((nFirst + e.nLen / 2 - 1) ^ nMask)) << ch;
                }
            }
            // The count stands still during the delay, because the delay shifts the sound and
            // skips none of it.
            if (!bSilent) nSounding += nLen / 2;
        }
        if (c.nFrames == 31) {
            EXPECT_EQ(nSounding, 48048u + 1602u); // frame 30 opens the second block
        }
    }
}

// Writes a whole file through unattached part writers, each opening the
// file by its path, and checks after every step that none holds it.
Bytes WriteByPath(const avitest::CTempFolder& temp, int nKind, int nFrames, std::vector<uint64_t>& bodies)
{
    const std::string path = temp / "bypath.mxf";
    const CString strPath(path.c_str());
    // The probe after each step matters because the next writer opens the same path for itself; a
    // handle left open would get in its way.
    auto step = [&](int nResult, const CString& strError) {
        EXPECT_EQ(nResult, 1) << kw::Utf16ToUtf8(strError.GetString());
        EXPECT_TRUE(HeldByNobody(path));
    };
    CMxfHeaderPartitionWriter header;
    CMxfHeaderMetadataWriter metadata;
    CMxfBodyPartitionWriter body;
    CMxfEssenceWriter essence;
    CMxfFooterPartitionWriter footerPartition;
    CMxfFooterWriter footer;
    // Reset comes before the setters, so each writer starts from a clean state and then gets its
    // path and kind.
    header.Reset(), metadata.Reset(), body.Reset(), essence.Reset(), footerPartition.Reset(), footer.Reset();
    header.SetFilePath(strPath.GetString()), header.SetKind(nKind);
    step(header.Write(), header.GetErrorText());
    metadata.SetFilePath(strPath.GetString()), metadata.SetKind(nKind);
    step(metadata.Write(), metadata.GetErrorText());
    step(metadata.PatchHeaderByteCount(false), metadata.GetErrorText());
    uint8_t material[16];
    // The number is read after the metadata is written and handed on, so that the essence carries
    // the one the metadata names.
    metadata.GetMaterialNumber(material);
    body.SetFilePath(strPath.GetString()), body.SetKind(nKind);
    essence.SetMaterialNumber(material);
    essence.SetFilePath(strPath.GetString()), essence.SetKind(nKind);
    const Bytes picture = Jp2(300);
    for (int f = 0; f < nFrames; ++f) {
        // Kinds from 3 up start a body partition for every frame, and their packages all have
        // index 0. The others start one every 30 frames and count the packages from 0 again, so 31
        // frames of kind 1 give partitions at frames 0 and 30.
        const bool bStill = nKind >= 3;
        if (bStill || f % 30 == 0) {
            step(body.Write(), body.GetErrorText());
            bodies.push_back(body.GetFilePos());
            // Entry 0 is overwritten with each new partition, so the random index pack ends up
            // naming the last one.
            footer.SetOffset(body.GetFilePos(), 0);
        }
        step(WritePackage(essence, picture, bStill ? 0 : f % 30), essence.GetErrorText());
    }
    footerPartition.SetFilePath(strPath.GetString()), footerPartition.SetKind(nKind);
    // Without any frames the position is still 0, and the footer partition then names the header
    // at the start of the file as the one before it.
    footerPartition.SetLastBodyPartition(body.GetFilePos());
    step(footerPartition.Write(), footerPartition.GetErrorText());
    footer.SetFilePath(strPath.GetString()), footer.SetKind(nKind);
    // The footer needs a position that exists only after the footer partition has been written.
    footer.SetFooterPos(footerPartition.GetFooterPos());
    // These two indices lie just outside either end of the table. They must be ignored, and the
    // pack checked later still has to hold the real entry.
    footer.SetOffset(7, -1);
    footer.SetOffset(7, CMxfFooterWriter::kOffsetEntries);
    // CopyMetadata puts a zero behind the metadata, so the buffer must be one byte longer than
    // GetMetadataSize says. The 0xEE filling makes that zero visible.
    std::vector<uint8_t> copy(size_t(metadata.GetMetadataSize()) + 1, 0xEE);
    metadata.CopyMetadata(copy.data());
    EXPECT_EQ(copy.back(), 0);
    footer.SetMetadataCopy(metadata.GetMetadataSize(), copy.data());
    step(footer.Write(), footer.GetErrorText());
    // The partitions written earlier can't know where the footer will be, so the header and the
    // last body partition are patched at the end. A file without body partitions has nothing more
    // to patch.
    step(header.PatchFooterPartition(footerPartition.GetFooterPos()), header.GetErrorText());
    if (!bodies.empty()) step(body.PatchFooterPartition(footerPartition.GetFooterPos()), body.GetErrorText());
    return avitest::ReadAll(path);
}

TEST(MxfPartWriters, UnattachedWritersMakeAWholeFileByPath)
{
    const struct { int nKind, nFrames; uint32_t nMetadata; size_t nBodies; } cases[] = {
        {1, 31, 10240, 2}, {4, 2, 6144, 2}, {3, 0, 6144, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        avitest::CTempFolder temp;
        std::vector<uint64_t> bodies;
        const Bytes b = WriteByPath(temp, c.nKind, c.nFrames, bodies);
        ASSERT_EQ(bodies.size(), c.nBodies);
        const std::vector<CKlv> all = Walk(b, 0, b.size());
        // Counted back from the end: 60 bytes of random index pack, 512 in front of it, the
        // metadata copy, and the 512-byte footer partition.
        const uint64_t nFooter = b.size() - 512 - c.nMetadata - 572;
        // In a partition block the footer's position stands at byte 44 and the metadata's byte
        // count at byte 52, both eight bytes long with the high byte first.
        EXPECT_EQ(Be(b, 44, 8), nFooter);
        EXPECT_EQ(Be(b, 52, 8), c.nMetadata);
        uint64_t nPrevious = 0;
        for (size_t i = 0; i < bodies.size(); ++i) {
            SCOPED_TRACE(i);
            const size_t at = bodies[i];
            EXPECT_EQ(at, i == 0 ? 512u + c.nMetadata : at);
            EXPECT_EQ(Slice(b, at, 16), Hex("06.0E.2B.34.02.05.01.01.0D.01.02.01.01.03.02.00"));
            // Each partition holds its own position at 28 and that of the partition before it at
            // 36, which for the first body partition is the header at 0.
            EXPECT_EQ(Be(b, at + 28, 8), at);
            EXPECT_EQ(Be(b, at + 36, 8), nPrevious);
            // Only the last body partition learns where the footer is.
            EXPECT_EQ(Be(b, at + 44, 8), i + 1 == bodies.size() ? nFooter : 0u);
            // This field goes up by one per body partition, from 0, and the next one repeats the
            // position of the partition before.
            EXPECT_EQ(Be(b, at + 68, 4), i);
            EXPECT_EQ(Be(b, at + 72, 8), nPrevious);
            EXPECT_EQ(Be(b, at + 80, 4), 2u);
            nPrevious = at;
        }
        // Footer partition, the metadata copy, the index segment and the
        // random index pack naming the last body partition only.
        EXPECT_EQ(Slice(b, nFooter, 16), Hex("06.0E.2B.34.02.05.01.01.0D.01.02.01.01.04.04.00"));
        EXPECT_EQ(Be(b, nFooter + 28, 8), nFooter);
        EXPECT_EQ(Be(b, nFooter + 36, 8), nPrevious);
        EXPECT_EQ(Be(b, nFooter + 44, 8), nFooter);
        EXPECT_EQ(Be(b, nFooter + 68, 4), 1u);
        EXPECT_EQ(Slice(b, nFooter + 512, c.nMetadata), Slice(b, 512, c.nMetadata));
        // The pack is 20 bytes of key and length, three entries of a 4-byte number and an 8-byte
        // position, and a 4-byte total length: 20 + 36 + 4 = 60. The second entry is the body
        // partition and the third the footer.
        const size_t nRip = b.size() - 60;
        EXPECT_EQ(Slice(b, nRip, 16), Hex("06.0E.2B.34.02.05.01.01.0D.01.02.01.01.11.01.00"));
        EXPECT_EQ(Be(b, nRip + 32, 4), 2u);
        EXPECT_EQ(Be(b, nRip + 36, 8), nPrevious);
        EXPECT_EQ(Be(b, nRip + 48, 8), nFooter);
        EXPECT_EQ(Be(b, nRip + 56, 4), 60u);
        EXPECT_GT(all.size(), 4u);
    }
}

TEST(MxfPartWriters, TwoFilesShareNoIdentifier)
{
    // One set of writers, reset between the files as each new file is.
    avitest::CTempFolder temp;
    CMxfHeaderPartitionWriter header;
    CMxfHeaderMetadataWriter metadata;
    auto writeFile = [&](const char* name, uint8_t (&material)[16]) {
        const CString strPath((temp / name).c_str());
        // The same writers serve both files, so an identifier that survived Reset would turn up in
        // the second set.
        header.Reset(), metadata.Reset();
        header.SetFilePath(strPath.GetString()), header.SetKind(0);
        metadata.SetFilePath(strPath.GetString()), metadata.SetKind(0);
        EXPECT_EQ(header.Write(), 1);
        EXPECT_EQ(metadata.Write(), 1);
        metadata.GetMaterialNumber(material);
        const Bytes b = avitest::ReadAll(temp / name);
        std::set<Bytes> ids;
        for (const CKlv& k : Walk(b, 512 + 1648, b.size())) {
            if (k.key == FillKey()) continue;
            // Single values contribute their last 16 bytes, which is all of a 16-byte identifier
            // and the material number of a 32-byte package identifier. Lists contribute each of
            // their entries.
            for (const CItem& item : Items(b, k))
                if (item.tag == 0x3C0A || item.tag == 0x4401 || item.tag == 0x2701 || item.tag == 0x1101)
                    ids.insert(Slice(item.value, item.value.size() - 16, 16));
                else if (item.tag == 0x1901 || item.tag == 0x4403 || item.tag == 0x3F01)
                    for (const Bytes& entry : Entries(item.value)) ids.insert(entry);
        }
        // An all-zero value names nothing and could stand in both files without being a shared
        // identifier.
        ids.erase(Bytes(16, 0));
        return ids;
    };
    uint8_t material1[16], material2[16];
    const std::set<Bytes> first = writeFile("one.mxf", material1);
    const std::set<Bytes> second = writeFile("two.mxf", material2);
    // Guards the comparison below, which two empty sets would pass.
    EXPECT_GT(first.size(), 80u);
    EXPECT_EQ(first.size(), second.size());
    for (const Bytes& id : second) EXPECT_EQ(first.count(id), 0u) << std::string(id.begin(), id.end());
    // Shows that the number handed to the essence writer is one the metadata really contains.
    EXPECT_EQ(first.count(Bytes(material1, material1 + 16)), 1u);
    EXPECT_NE(Bytes(material1, material1 + 16), Bytes(material2, material2 + 16));
}

// The cases are calls that need an existing file. Writing the header partition is not among them,
// as that step makes the file.
TEST(MxfPartWriters, OwnOpensTryThreeTimes)
{
    avitest::CTempFolder temp;
    const std::string missing = temp / "missing.mxf";
    const CString strPath(missing.c_str());
    // Stands in for the real clock and counts the sleeps, so the waits can be checked as numbers.
    CVyrTestClock clock;
    CMxfBodyPartitionWriter body;
    CMxfEssenceWriter essence;
    CMxfHeaderMetadataWriter metadata;
    CMxfFooterWriter footer;
    body.SetFilePath(strPath.GetString());
    essence.SetFilePath(strPath.GetString());
    metadata.SetFilePath(strPath.GetString());
    footer.SetFilePath(strPath.GetString());
    const Bytes picture = Jp2(100);
    // The error text is fetched by a second function because it can be read only after the call
    // has run.
    const struct { const char* what; std::function<int()> run; std::function<CString()> text; } cases[] = {
        {"body partition", [&] { return body.Write(); }, [&] { return body.GetErrorText(); }},
        {"footer patch", [&] { return body.PatchFooterPartition(9); }, [&] { return body.GetErrorText(); }},
        {"content package", [&] { return WritePackage(essence, picture); }, [&] { return essence.GetErrorText(); }},
        {"header byte count", [&] { return metadata.PatchHeaderByteCount(false); }, [&] { return metadata.GetErrorText(); }},
        {"footer", [&] { return footer.Write(); }, [&] { return footer.GetErrorText(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the sums below belong to one call.
        clock.m_dwSlept = 0;
        clock.m_nSleeps = 0;
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(clock.m_nSleeps, 3);
        // Three waits of 900 in all, so 300 each on average.
        EXPECT_EQ(clock.m_dwSlept, 900u);
        EXPECT_EQ(Text(c.text()), u"The system cannot find the file specified.");
        // A failed open must not leave an empty file behind, so these writers may not open in a
        // way that creates one.
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

TEST(MxfPartWriters, FailedWriteInsideAContentPackageKeepsTheEarlierBytes)
{
    avitest::CTempFolder temp;
    const std::string path = temp / "full.mxf";
    avitest::WriteAll(path, std::string(512, 'h'));
    const Bytes picture = Jp2(1000);
    // A file-size limit makes the file fail after 100 bytes of the first
    // picture element, also for a root user.
    const int nResult = RunInChild([&] {
        // Going over the limit raises this signal, which by default ends the process. Ignored, the
        // write fails with an error instead, and the writer can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 512 bytes already there, the 512 in front of the first picture and 100 bytes more:
        // the file can grow to 1124. The limit holds for the whole process, which is why this runs
        // in a child.
        rlimit limit{512 + 512 + 100, 512 + 512 + 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return -1;
        CMxfWriter owner;
        // A freshly opened file stands at its start, so the writer has to go to the end itself or
        // it would overwrite the 512 bytes already there.
        if (!owner.m_file.Open(CString(path.c_str()).GetString(), CFile::modeReadWrite | CFile::shareExclusive))
            return -2;
        CMxfEssenceWriter essence;
        essence.SetKind(1);
        essence.SetOwner(&owner);
        // Each way to fail has its own number: negative for the setup, 1 for a package that was
        // written after all, 2 for the wrong error text.
        if (WritePackage(essence, picture) != 0) return 1;
        return Text(essence.GetErrorText()) == u"There is not enough space on the disk." ? 0 : 2;
    });
    EXPECT_EQ(nResult, 0);
    const Bytes b = avitest::ReadAll(path);
    ASSERT_EQ(b.size(), 1124u);
    EXPECT_EQ(Slice(b, 512, 16), Hex("06.0E.2B.34.02.05.01.01.0D.01.03.01.04.01.01.00"));
    EXPECT_EQ(Slice(b, 1024, 16), Hex("06.0E.2B.34.01.02.01.01.0D.01.03.01.15.04.08.01"));
    // Of the 100 bytes that fit, 20 are the element's key and length, which leaves 80 of the
    // codestream. They stay in the file; the failed package is not cut off again.
    EXPECT_EQ(Slice(b, 1044, 80), Slice(picture, 85, 80));
}

TEST(MxfPartWriters, FileErrorsOfSeeksAndSizesAnswerZero)
{
    // The owner's file is closed: every seek and size query fails.
    CMxfWriter owner;
    CMxfHeaderMetadataWriter metadata;
    CMxfBodyPartitionWriter body;
    CMxfEssenceWriter essence;
    CMxfFooterPartitionWriter footerPartition;
    CMxfFooterWriter footer;
    CMxfHeaderPartitionWriter header;
    // With an owner set, the writers work on its file and need no path of their own. The header
    // writer takes part only with its patch, because its Write opens the owner's file itself.
    metadata.SetOwner(&owner), body.SetOwner(&owner), essence.SetOwner(&owner);
    footerPartition.SetOwner(&owner), footer.SetOwner(&owner), header.SetOwner(&owner);
    const Bytes picture = Jp2(100);
    const struct { const char* what; std::function<int()> run; std::function<CString()> text; } cases[] = {
        {"metadata", [&] { return metadata.Write(); }, [&] { return metadata.GetErrorText(); }},
        {"header byte count", [&] { return metadata.PatchHeaderByteCount(true); }, [&] { return metadata.GetErrorText(); }},
        {"body partition", [&] { return body.Write(); }, [&] { return body.GetErrorText(); }},
        {"body patch", [&] { return body.PatchFooterPartition(1); }, [&] { return body.GetErrorText(); }},
        {"header patch", [&] { return header.PatchFooterPartition(1); }, [&] { return header.GetErrorText(); }},
        {"content package", [&] { return WritePackage(essence, picture); }, [&] { return essence.GetErrorText(); }},
        {"sound", [&] { return essence.WriteSound(1); }, [&] { return essence.GetErrorText(); }},
        {"footer partition", [&] { return footerPartition.Write(); }, [&] { return footerPartition.GetErrorText(); }},
        {"footer", [&] { return footer.Write(); }, [&] { return footer.GetErrorText(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1, so a call that throws can't pass for one that answered 0.
        int nResult = -1;
        // CFile reports failed seeks and size queries by exceptions; the writers have to turn them
        // into a 0 and an error text and let none through.
        EXPECT_NO_THROW(nResult = c.run());
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(Text(c.text()), u"The handle is invalid.");
    }
}

}  // namespace

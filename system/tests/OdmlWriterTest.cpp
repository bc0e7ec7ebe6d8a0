// The HQ movie writer's file layout, byte for byte, through a codec whose
// frames are known; its failures; and files past 4 GiB through a file that
// only counts what it is given.

#include "outside/gvcodec/OdmlWriter.h"

#include <map>
#include <memory>

#include "platform/File.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/FakeGvcodec.h"
#include "outside/gvcodec/GVHQCore.h"

using namespace avitest;

namespace {

// The array reference admits only literals of four characters and a terminator; another length
// does not compile.
constexpr uint32_t kFourCC(const char (&s)[5]) { return RiffFourCC(s); }

// The declared count is what the open call is told, the written one how many frames are added;
// they may differ in either direction. cbFrame is the size of each encoded frame and dwMaxForm the
// form size limit.
struct CWriteCase {
    uint32_t nDeclared, nWritten, cbFrame, dwMaxForm;
};

// Writes nWritten frames whose first pixel is the frame number.
std::vector<uint8_t> WriteMovie(const CTempFolder& temp, const CWriteCase& c, int32_t w = 1920, int32_t h = 1080)
{
    CGVHQCore hq(fakecodec::Table());
    // The fake codec's settings are shared state and not part of hq, so the frame size is set
    // again for each movie.
    fakecodec::State().cbFrame = c.cbFrame;
    const std::string path = temp / "movie.avi";
    // EXPECT and not ASSERT, since a fatal check returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(hq.OpenWriteVideoFile(CString(path), CSize(w, h), c.nDeclared, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                                    c.dwMaxForm),
              1);
    CKWFrameBuffer fb(w, h, 1);
    for (uint32_t i = 0; i < c.nWritten; ++i) {
        fb.GetBufferDWord()[0] = i;
        EXPECT_EQ(hq.AddWriteVideoFile(&fb), 1) << i;
    }
    // The indexes are in the file only after the close, so it must come before the read.
    EXPECT_EQ(hq.CloseWriteVideoFile(), 1);
    return ReadAll(path);
}

// The headers and indexes of 300 frames of HD at 29.97 in one form.
TEST(OdmlWriter, HeadersAndIndexesOfOneForm)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::vector<uint8_t> b = WriteMovie(temp, {300, 300, 1001, 1000000000});
    const std::vector<CChunk> chunks = Chunks(b);
    ASSERT_EQ(Find(chunks, "avih").size(), 1u);
    const uint64_t avih = Find(chunks, "RIFF:AVI /LIST:hdrl/avih")[0].Data();
    // 1001 / 30000 of a second is 33366.67 microseconds, rounded to the nearest.
    EXPECT_EQ(Le32(b, avih), 33367u);
    // Bytes of uncompressed picture per second, computed in floating point and cut to 248583416.
    EXPECT_EQ(Le32(b, avih + 4), uint32_t(1920 * (30000.0 / 1001) * 1080 * 4));
    EXPECT_EQ(Le32(b, avih + 12), 0x10u);
    EXPECT_EQ(Le32(b, avih + 16), 300u);
    EXPECT_EQ(Le32(b, avih + 24), 1u);
    EXPECT_EQ(Le32(b, avih + 28), 1920u * 1080 * 4);
    EXPECT_EQ(Le32(b, avih + 32), 1920u);
    EXPECT_EQ(Le32(b, avih + 36), 1080u);

    const CChunk strh = Find(chunks, "LIST:strl/strh")[0];
    EXPECT_EQ(strh.size, 56u);
    EXPECT_EQ(Id(b, strh.Data()), "vids");
    EXPECT_EQ(Id(b, strh.Data() + 4), "CHQX");
    // Rate over scale is the frame rate, 30000 / 1001 = 29.97.
    EXPECT_EQ(Le32(b, strh.Data() + 20), 1001u);
    EXPECT_EQ(Le32(b, strh.Data() + 24), 30000u);
    EXPECT_EQ(Le32(b, strh.Data() + 32), 300u);
    const CChunk strf = Find(chunks, "LIST:strl/strf")[0];
    EXPECT_EQ(strf.size, 40u);
    EXPECT_EQ(Le32(b, strf.Data()), 40u);
    // Two 16-bit fields read as one: 1 plane and 32 bits per pixel.
    EXPECT_EQ(Le32(b, strf.Data() + 12), 1u | 32u << 16);
    EXPECT_EQ(Id(b, strf.Data() + 16), "CHQX");

    // The super index fills whole 4096-byte pages.
    const CChunk indx = Find(chunks, "LIST:strl/indx")[0];
    // With its 8-byte header the chunk takes 8192 bytes. The 24 bytes of fields leave 8160, room
    // for 510 entries of 16 bytes, of which one is in use here.
    EXPECT_EQ(indx.size, 24u + 4096 + 4064);
    EXPECT_EQ(Le32(b, indx.Data()), 4u);
    EXPECT_EQ(Le32(b, indx.Data() + 4), 1u);
    EXPECT_EQ(Id(b, indx.Data() + 8), "00dc");
    const CChunk dmlh = Find(chunks, "LIST:odml/dmlh")[0];
    EXPECT_EQ(dmlh.size, 248u);
    EXPECT_EQ(Le32(b, dmlh.Data()), 300u);

    const CChunk junk = Find(chunks, "RIFF:AVI /JUNK")[0];
    // The size puts the chunk's end 4 bytes past a multiple of 1024. A chunk at 9000 would get
    // 1024 - 9004 % 1024 = 212 bytes and end at 9000 + 8 + 212 = 9220.
    EXPECT_EQ(junk.size, 1024 - (junk.pos + 4) % 1024);
    const CChunk movi = Find(chunks, "LIST:movi")[0];
    const std::vector<CChunk> frames = Find(chunks, "LIST:movi/00dc");
    ASSERT_EQ(frames.size(), 300u);
    EXPECT_EQ(frames[0].pos, movi.pos + 12);
    EXPECT_EQ(frames[1].pos, frames[0].pos + 8 + 1002); // odd lengths are padded

    const CChunk ix00 = Find(chunks, "LIST:movi/ix00")[0];
    // 24 bytes of fields and 300 entries of 8 make 2424, rounded up to a multiple of 1024.
    EXPECT_EQ(ix00.size, 3072u);
    EXPECT_EQ(Le32(b, ix00.Data()), 2u | 1u << 24);
    EXPECT_EQ(Le32(b, ix00.Data() + 4), 300u);
    EXPECT_EQ(Le64(b, ix00.Data() + 12), movi.pos + 12);
    // Entries count from just after the "movi" code and point at a frame's data, past its 8-byte
    // chunk header.
    EXPECT_EQ(Le32(b, ix00.Data() + 24), 8u);
    // The length without the padding byte, although the frame takes up 1002 bytes.
    EXPECT_EQ(Le32(b, ix00.Data() + 28), 1001u);
    EXPECT_EQ(Le32(b, ix00.Data() + 24 + 8 * 299), frames[299].Data() - (movi.pos + 12));
    EXPECT_EQ(Le64(b, indx.Data() + 24), ix00.pos);
    EXPECT_EQ(Le32(b, indx.Data() + 32), 3072u);
    EXPECT_EQ(Le32(b, indx.Data() + 36), 300u);

    const CChunk idx1 = Find(chunks, "RIFF:AVI /idx1")[0];
    ASSERT_EQ(idx1.size, 300u * 16);
    for (uint32_t i = 0; i < 300; ++i) {
        const uint64_t e = idx1.Data() + 16 * i;
        ASSERT_EQ(Id(b, e), "00dc");
        ASSERT_EQ(Le32(b, e + 4), 0x10u);
        // This index counts from the "movi" code itself and points at the chunk header, so its
        // first offset is 4 where ix00 holds 8.
        ASSERT_EQ(Le32(b, e + 8), frames[i].pos - (movi.pos + 8)) << i;
        ASSERT_EQ(Le32(b, e + 12), 1001u);
    }
    EXPECT_EQ(Le32(b, idx1.Data() + 8), 4u);
}

// Forms, their standard indexes and the AVI 1.0 index by frame counts and
// maximum form sizes.
TEST(OdmlWriter, FormsAndIndexSizes)
{
    // 24 bytes of fields and 125 entries of 8 are exactly 1024; one entry more makes 1032 and
    // takes the next step. With a maximum of 1000, 25 frames of 100 bytes fall into forms of 10,
    // 10 and 5.
    const struct { const char* what; CWriteCase c; std::vector<uint32_t> forms; std::vector<uint32_t> ix00; } cases[] = {
        {"125 entries fill 1024 bytes", {125, 125, 100, 1000000000}, {125}, {1024}},
        {"126 entries take 2048", {126, 126, 100, 1000000000}, {126}, {2048}},
        {"small forms", {25, 25, 100, 1000}, {10, 10, 5}, {1024, 1024, 1024}},
        {"fewer frames than declared", {300, 12, 100, 1000}, {10, 2}, {1024, 1024}},
        {"more frames than declared", {5, 8, 100, 1000000000}, {8}, {1024}},
        // A frame alone past the maximum still gets a form; none is empty.
        {"frames larger than a form", {3, 3, 2000, 1000}, {1, 1, 1}, {1024, 1024, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder temp;
        ASSERT_TRUE(temp.Made());
        const std::vector<uint8_t> b = WriteMovie(temp, c.c, 64, 48);
        const std::vector<CChunk> chunks = Chunks(b);
        const std::vector<CChunk> forms = Find(chunks, "RIFF:AVIX");
        // The first form is "AVI " and not "AVIX", hence the one added.
        ASSERT_EQ(forms.size() + 1, c.forms.size());
        // Each later form opens with padding to the 1024-byte grid.
        for (const CChunk& f : forms) {
            EXPECT_EQ(Id(b, f.pos + 12), "JUNK");
            EXPECT_EQ(Le32(b, f.pos + 16), 1024 - (f.pos + 12 + 4) % 1024);
        }
        const std::vector<CChunk> ix00 = Find(chunks, "ix00");
        ASSERT_EQ(ix00.size(), c.forms.size());
        const CChunk indx = Find(chunks, "indx")[0];
        EXPECT_EQ(Le32(b, indx.Data() + 4), uint32_t(c.forms.size()));
        const std::vector<CChunk> movis = Find(chunks, "LIST:movi");
        // Counts the frames of the forms before this one, since frame numbers run on through the
        // whole movie.
        uint32_t nFirst = 0;
        for (size_t i = 0; i < c.forms.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ix00[i].size, c.ix00[i]);
            EXPECT_EQ(Le32(b, ix00[i].Data() + 4), c.forms[i]);
            EXPECT_EQ(Le64(b, ix00[i].Data() + 12), movis[i].pos + 12);
            EXPECT_EQ(Le32(b, ix00[i].Data() + 24), 8u);
            EXPECT_EQ(Le64(b, indx.Data() + 24 + 16 * i), ix00[i].pos);
            EXPECT_EQ(Le32(b, indx.Data() + 32 + 16 * i), c.ix00[i]);
            EXPECT_EQ(Le32(b, indx.Data() + 36 + 16 * i), c.forms[i]);
            // Each frame's first pixel says which frame it is.
            std::vector<CChunk> frames;
            // The later forms share one path, so Find returns the frames of all of them; the
            // position picks out those inside this movi list.
            for (const CChunk& f : Find(chunks, movis[i].path + "/00dc"))
                if (f.pos > movis[i].pos && f.pos < movis[i].pos + 8 + movis[i].size) frames.push_back(f);
            ASSERT_EQ(frames.size(), c.forms[i]);
            for (uint32_t k = 0; k < c.forms[i]; ++k) EXPECT_EQ(Le32(b, frames[k].Data()), nFirst + k);
            nFirst += c.forms[i];
        }
        const CChunk idx1 = Find(chunks, "RIFF:AVI /idx1")[0];
        ASSERT_EQ(idx1.size, 16 * c.c.nDeclared);
        for (uint32_t i = 0; i < c.c.nDeclared; ++i) {
            // The index has as many entries as were declared but covers the first form only. With
            // 300 declared, 12 written and 10 in the first form, entries 0 to 9 are real and 10 to
            // 299 are zero, although frames 10 and 11 stand in the second form.
            const bool bReal = i < c.forms[0] && i < c.c.nWritten;
            EXPECT_EQ(Le32(b, idx1.Data() + 16 * i + 4), bReal ? 0x10u : 0u) << i;
            EXPECT_EQ(Le32(b, idx1.Data() + 16 * i + 12), bReal ? c.c.cbFrame : 0u) << i;
        }
    }
}

// A second open leaves the first file open; a failed add finishes the file
// and closes the writer; operations without a file fail.
TEST(OdmlWriter, FailuresAndTheirTexts)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    CKWFrameBuffer fb(64, 48, 1);
    {
        CGVHQCore hq(fakecodec::Table());
        // Counted from 0: three adds succeed and the fourth fails.
        fakecodec::State().nFailEncodeAt = 3;
        ASSERT_EQ(hq.OpenWriteVideoFile(CString(temp / "a.avi"), CSize(64, 48), 10, 0, -1, -1, 30000, 1001, 2, 1000000000), 1);
        EXPECT_EQ(hq.OpenWriteVideoFile(CString(temp / "b.avi"), CSize(64, 48), 10, 0, -1, -1, 30000, 1001, 2, 1000000000), 0);
        // The text says that a video is already open. The refusal comes before the new path is
        // touched, so b.avi must not appear.
        EXPECT_EQ(hq.GetLastError().str(), u"既にビデオがオープンされています");
        EXPECT_FALSE(std::filesystem::exists(temp / "b.avi"));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(hq.AddWriteVideoFile(&fb), 1);
        EXPECT_EQ(hq.AddWriteVideoFile(&fb), 0);
        EXPECT_EQ(hq.GetLastError().str(), u"フレームのエンコードに失敗しました");
        // The failed add has closed the file itself, so this add and the close below both report
        // that no video is open.
        EXPECT_EQ(hq.AddWriteVideoFile(&fb), 0);
        EXPECT_EQ(hq.GetLastError().str(), u"ビデオがオープンされていません");
        EXPECT_EQ(hq.CloseWriteVideoFile(), 0);
        EXPECT_EQ(hq.GetLastError().str(), u"ビデオがオープンされていません");
    }
    const std::vector<uint8_t> b = ReadAll(temp / "a.avi");
    const std::vector<CChunk> chunks = Chunks(b);
    ASSERT_EQ(Find(chunks, "ix00").size(), 1u);
    EXPECT_EQ(Le32(b, Find(chunks, "ix00")[0].Data() + 4), 3u);
    // Ten declared entries of 16 bytes, though only three frames went in.
    EXPECT_EQ(Find(chunks, "idx1")[0].size, 160u);
    EXPECT_EQ(Le32(b, Find(chunks, "indx")[0].Data() + 4), 1u);

    // Each row names the field of the fake codec's state to set and the text it must lead to. For
    // refused settings the text carries the codec's own code in brackets.
    const struct { const char* what; int32_t fakecodec::CState::*pnFail; int32_t nValue; const char16_t* text; } encoder[] = {
        {"settings refused", &fakecodec::CState::nEncoderQuery, 5, u"エンコーダへの設定値が不正です[5]"},
        {"encode fails", &fakecodec::CState::nEncode, 9, u"フレームのエンコードに失敗しました"},
    };
    for (const auto& c : encoder) {
        SCOPED_TRACE(c.what);
        CGVHQCore hq(fakecodec::Table());
        ASSERT_EQ(hq.OpenWriteVideoFile(CString(temp / "c.avi"), CSize(64, 48), 1, 0, -1, -1, 30000, 1001, 2, 1000), 1);
        // Set only after the open has succeeded, so that the first add meets the failure.
        fakecodec::State().*c.pnFail = c.nValue;
        EXPECT_EQ(hq.AddWriteVideoFile(&fb), 0);
        EXPECT_EQ(hq.GetLastError().str(), c.text);
    }
    CGVHQCore hq(fakecodec::Table());
    EXPECT_EQ(hq.OpenWriteVideoFile(CString(temp / "no/such/folder.avi"), CSize(64, 48), 1, 0, -1, -1, 30000, 1001, 2, 1000), 0);
    EXPECT_EQ(hq.GetLastError().str(), u"ファイルの生成に失敗しました");
}

// What the encoder is given for each frame; a writer destroyed while open
// leaves its file unfinished.
TEST(OdmlWriter, EncoderSettingsAndAnUnfinishedFile)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    CKWFrameBuffer fb(64, 48, 1);
    // Aspect -1 falls back to the frame's width and height. A first quality of 0 means here that
    // none is set, which must give 40 and 4. 70000 does not fit a signed 16-bit field, so its low
    // 16 bits are expected, 4464.
    const struct { const char* what; int nAspect1, nAspect2; DWORD q1, q2; int32_t x, y; int16_t n1, n2; } cases[] = {
        {"defaults", -1, -1, 0, 0, 64, 48, 40, 4},
        {"given", 16, 9, 70000, 5, 16, 9, int16_t(70000 - 65536), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CGVHQCore hq(fakecodec::Table());
            if (c.q1) hq.SetWriteVideoQuality(c.q1, c.q2);
            ASSERT_EQ(hq.OpenWriteVideoFile(CString(temp / "u.avi"), CSize(64, 48), 5, 0, c.nAspect1, c.nAspect2, 24000,
                                            1001, 2, 1000000),
                      1);
            ASSERT_EQ(hq.AddWriteVideoFile(&fb), 1);
            ASSERT_EQ(hq.AddWriteVideoFile(&fb), 1);
            const GVC_VideoFormat& f = fakecodec::State().lastFormat;
            EXPECT_EQ(f.dwPixelFormat, GVC_PIXEL_FORMAT_BGRA);
            EXPECT_EQ(f.dwReserved12, 2u);
            EXPECT_EQ(f.nWidth, 64);
            EXPECT_EQ(f.nHeight, 48);
            EXPECT_EQ(f.nAspectX, c.x);
            EXPECT_EQ(f.nAspectY, c.y);
            EXPECT_EQ(f.nRate, 24000);
            EXPECT_EQ(f.nScale, 1001);
            EXPECT_EQ(f.nFieldOrder, 2);
            const GVC_EncoderSettings& e = fakecodec::State().lastSettings;
            EXPECT_EQ(e.dwSize, 16u);
            EXPECT_EQ(e.dwId, GVC_ENCODER_SETTINGS_ID);
            EXPECT_EQ(e.nQuality1, c.n1);
            EXPECT_EQ(e.nQuality2, c.n2);
        }
        const std::vector<uint8_t> b = ReadAll(temp / "u.avi");
        const std::string text(b.begin(), b.end());
        EXPECT_EQ(text.find("ix00"), std::string::npos);
        EXPECT_EQ(text.find("idx1"), std::string::npos);
        // The search starts at "movi" because "00dc" also stands in the super index's header. A
        // file without "movi" fails too, as a search from npos finds nothing.
        EXPECT_NE(text.find("00dc", text.find("movi")), std::string::npos);
    }
}

// A file that keeps only small writes (headers, sizes, indexes) and counts
// the rest, so that a movie past 4 GiB costs no disk.
class CCountingFile : public CFile {
public:
    void Write(const void* p, UINT n) override
    {
        // A larger write only moves the position and its buffer is never read. An index above
        // 65536 bytes would be lost to the checks in the same way.
        if (n <= 65536) m_writes.push_back({m_nPos, std::vector<uint8_t>(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n)});
        m_nPos += n;
        // Going back to rewrite a header must not shorten the file.
        m_nEnd = std::max(m_nEnd, m_nPos);
    }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override
    {
        // A negative offset becomes a huge unsigned number and the addition wraps back: -8 from an
        // end at 100 gives 92.
        m_nPos = uint64_t(lOff) + (nFrom == current ? m_nPos : nFrom == end ? m_nEnd : 0);
        return m_nPos;
    }
    ULONGLONG GetPosition() const override { return m_nPos; }
    ULONGLONG GetLength() const override { return m_nEnd; }
    void Flush() override {}
    // The bytes last written at [at, at + 8).
    uint64_t Le64At(uint64_t at) const
    {
        // Bytes that no kept write covers read as zero.
        uint8_t bytes[8] = {};
        // Runs in the order of writing, so a size filled in later wins over what first stood
        // there.
        for (const auto& w : m_writes)
            for (uint64_t i = 0; i < 8; ++i)
                if (at + i >= w.first && at + i < w.first + w.second.size()) bytes[i] = w.second[at + i - w.first];
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | bytes[i];
        return v;
    }
    uint32_t Le32At(uint64_t at) const { return uint32_t(Le64At(at)); }
    // Positions of the writes that began with the given code.
    std::vector<uint64_t> Starts(uint32_t dwCode) const
    {
        std::vector<uint64_t> out;
        // A write counts when its position now reads as the code, later rewrites included. A
        // position where two kept writes begin would be listed twice.
        for (const auto& w : m_writes)
            if (w.second.size() >= 4 && Le32At(w.first) == dwCode) out.push_back(w.first);
        return out;
    }
    uint64_t End() const { return m_nEnd; }

private:
    uint64_t m_nPos = 0, m_nEnd = 0;
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> m_writes;
};

// Positions past 4 GiB keep their upper bits in the super index and the
// standard index bases, and a form whose maximum would let its 32-bit size
// wrap is closed before it does.
TEST(OdmlWriter, MoviesPastFourGiB)
{
    const uint32_t cbFrame = 1u << 30;
    // Plain new leaves the gigabyte uninitialised, where make_unique would fill all of it with
    // zeros.
    const std::unique_ptr<uint8_t[]> frame(new uint8_t[cbFrame]); // never read by the counting file
    CCountingFile file;
    COdmlWriter writer(file);
    COdmlParams params;
    params.dwWidth = 3840, params.dwHeight = 2160, params.dwDeclaredFrames = 8;
    params.nRate = 60000, params.nScale = 1001;
    // Puts the limit out of reach, so only the 32-bit size field can end a form. Four frames are 4
    // * 2^30 = 2^32 bytes, more than it can hold, so a form takes three and eight frames make 3, 3
    // and 2.
    params.dwMaxFormBytes = UINT32_MAX;
    params.dwHandler = kFourCC("CHQX");
    // Open, AddFrame and Close return null for success.
    ASSERT_EQ(writer.Open(params), nullptr);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(writer.AddFrame(frame.get(), cbFrame), nullptr) << i;
    ASSERT_EQ(writer.Close(), nullptr);
    ASSERT_EQ(writer.GetFormCount(), 3);

    // The super index: 24 bytes after the "indx" chunk header.
    uint64_t nIndx = 0;
    while (file.Le32At(nIndx) != kFourCC("indx")) nIndx += 4;
    // The search above has no end of its own: it relies on the chunk standing at a multiple of 4.
    // The entry count follows the 8-byte header and 4 bytes of fields.
    EXPECT_EQ(file.Le32At(nIndx + 12), 3u);
    const uint32_t framesPerForm[] = {3, 3, 2};
    uint64_t nPrevious = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Skips the chunk header, the 24 bytes of fields and the 16-byte entries of the earlier
        // forms.
        const uint64_t nEntry = nIndx + 8 + 24 + 16 * uint64_t(i);
        const uint64_t nIx00 = file.Le64At(nEntry);
        EXPECT_GT(nIx00, nPrevious);
        nPrevious = nIx00;
        EXPECT_EQ(file.Le32At(nEntry + 12), framesPerForm[i]);
        EXPECT_EQ(file.Le32At(nIx00), kFourCC("ix00"));
        // The base is the form's movi data position: "movi" just before it.
        const uint64_t nBase = file.Le64At(nIx00 + 8 + 12);
        EXPECT_EQ(file.Le32At(nBase - 4), kFourCC("movi"));
        EXPECT_EQ(file.Le32At(nIx00 + 8 + 24), 8u);
    }
    // Six frames of 1 GiB lie before the third form, so its index is found only if the upper half
    // of the 64-bit position was written.
    EXPECT_GT(nPrevious, uint64_t(UINT32_MAX));
    // Every form's 32-bit size holds its whole span.
    const std::vector<uint64_t> forms = file.Starts(kFourCC("RIFF"));
    ASSERT_EQ(forms.size(), 3u);
    for (size_t i = 0; i < forms.size(); ++i) {
        const uint64_t nNext = i + 1 < forms.size() ? forms[i + 1] : file.End();
        EXPECT_EQ(file.Le32At(forms[i] + 8), i == 0 ? kFourCC("AVI ") : kFourCC("AVIX"));
        // The size leaves out the 8 bytes of code and size, and each form must begin right where
        // the one before it ends.
        EXPECT_EQ(uint64_t(file.Le32At(forms[i] + 4)), nNext - forms[i] - 8) << i;
    }
}

} // namespace

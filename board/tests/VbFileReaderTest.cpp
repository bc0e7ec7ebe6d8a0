// The virtual card's file information, play lists and readers against
// files FFmpeg wrote.
#include "outside/vboard/VbFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/tests/MovieClips.h"
#include "board/tests/VirtualBoardFixture.h"
#include "platform/CodePage.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/MvTopology.h"

namespace {

// The card's file interfaces take UTF-16 names, while the path is handed to the converter as
// UTF-8.
std::u16string Wide(const std::filesystem::path& p)
{
    return kw::Utf8ToUtf16(p.string());
}

// The test files are written once for the whole suite and only read by the tests, so no test may
// change them. Info and Reader wrap the steps from a file name to a file record or a ready reader.
class VbFileReader : public CVirtualBoardTest {
protected:
    static void SetUpTestSuite()
    {
        // The process number keeps test runs going on at the same time out of each other's folder.
        s_folder = std::filesystem::temp_directory_path() / ("vbfilereader-" + std::to_string(getpid()));
        std::filesystem::create_directories(s_folder);
        movietest::CClip clip;
        clip.nWidth = 640, clip.nHeight = 360, clip.nFrames = 12;
        ASSERT_TRUE(movietest::WriteClip((s_folder / "clip.mkv").string(), clip));
        // The same clip record is changed step by step, so what is set here also holds for the
        // files after it: r15.mkv is progressive too and differs from p50.mkv only in its rate.
        clip.eOrder = AV_FIELD_PROGRESSIVE;
        clip.rate = {50, 1};
        ASSERT_TRUE(movietest::WriteClip((s_folder / "p50.mkv").string(), clip));
        clip.rate = {15, 1};
        ASSERT_TRUE(movietest::WriteClip((s_folder / "r15.mkv").string(), clip));
        // One second of sound whose left channel counts 0 to 999 over and over and whose right
        // channel is its negative, so a sample shows both its channel and its position within a
        // thousand.
        ASSERT_TRUE(movietest::WriteWav((s_folder / "s48.wav").string(), 48000, 2, 48000,
                                        [](int i, int c) { return int16_t(c == 0 ? i % 1000 : -(i % 1000)); }));
        ASSERT_TRUE(movietest::WriteWav((s_folder / "m441.wav").string(), 44100, 1, 4410,
                                        [](int i, int) { return int16_t(i); }));
        // A file that exists but cannot be opened as a movie; its information must give the same
        // result as a missing file.
        std::ofstream((s_folder / "broken.mkv").string()) << "\x1a\x45\xdf\xa3 not a movie";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

    static SMvFileInformation Info(const char* pszName, HRESULT* pResult)
    {
        TMvSmartPtr<IMvFlexFileInformation3> pInfo;
        MvCreateFileInformation(&pInfo);
        SMvFileInformation info {};
        // The size has to be set before the call, as a record with size 0 is refused.
        info.size = sizeof info;
        *pResult = pInfo->GetFileInformation(Wide(s_folder / pszName).c_str(), SMvGuid {}, &info);
        // The record is returned after a failure as well, so that a test can check that it was
        // left empty.
        return info;
    }

    // Builds a play list with a single element for the file and hands it to a new reader. The
    // default rate and scan codes are those the file information reports for clip.mkv. The list
    // and element pointers are let go on return, so later reads rest on what the reader itself
    // holds.
    static TMvSmartPtr<IMvFlexReaderControl> Reader(const char* pszName, bool bAudio, uint32_t eRate = 5,
                                                     uint32_t eScan = 1)
    {
        TMvSmartPtr<IMvPlayListCreator> pCreator;
        VbCreatePlayListCreator(&pCreator);
        TMvSmartPtr<IMvPlayList> pList;
        bAudio ? pCreator->CreateAudioPlayList(&pList) : pCreator->CreateVideoPlayList(&pList);
        TMvSmartPtr<IMvPlayListElement> pElement;
        if (bAudio) {
            TMvSmartPtr<IMvAudioPlayList> p;
            // Elements are made through the interface of the list's own kind, while appending goes
            // through the general one.
            MvQueryInterface(pList.p(), &p);
            SMvAudioElementInfo e {};
            e.size = sizeof e;
            p->CreateElementWithIndex(Wide(s_folder / pszName).c_str(), 0, e, &pElement);
        } else {
            TMvSmartPtr<IMvVideoPlayList> p;
            MvQueryInterface(pList.p(), &p);
            SMvVideoElementInfo e {};
            e.size = sizeof e;
            e.ui64Values[1] = 12;
            p->CreateElement(Wide(s_folder / pszName).c_str(), e, &pElement);
        }
        EXPECT_EQ(pList->AppendElement(pElement), MV_NOERROR);
        TMvSmartPtr<IMvFlexReaderControl> pReader;
        VbCreateFlexReader(0, &pReader);
        pReader->SetPipelineSize(30);
        SMvReaderSettings s {};
        s.size = sizeof s;
        s.eFrameRate = eRate;
        s.eScanMode = eScan;
        EXPECT_EQ(pReader->SetPlayList(pList, s), MV_NOERROR);
        return pReader;
    }

    static inline std::filesystem::path s_folder;
};

TEST_F(VbFileReader, FileInformationFillsTheRecordFromTheFile)
{
    // A row gives either the picture values or the sound values; the other half must be zero. The
    // rate and scan columns are the board's codes, not frames a second: the 50 frame clip reports
    // 8.
    const struct {
        const char* pszName;
        HRESULT hr;
        uint32_t nWidth, eRate, eScan;
        uint64_t nFrames;
        uint32_t nSampleRate, nChannels;
        uint64_t nSamples;
    } cases[] = {
        {"clip.mkv", MV_NOERROR, 640, 5, 1, 12, 0, 0, 0},
        {"p50.mkv", MV_NOERROR, 640, 8, 3, 12, 0, 0, 0},
        {"s48.wav", MV_NOERROR, 0, 0, 0, 0, 48000, 2, 48000},
        {"m441.wav", MV_NOERROR, 0, 0, 0, 0, 44100, 1, 4410},
        // No code for 15 frames a second: the board cannot play it.
        {"r15.mkv", MV_E_NOT_SUPPORTED, 0, 0, 0, 0, 0, 0, 0},
        {"broken.mkv", MV_E_NOT_FOUND, 0, 0, 0, 0, 0, 0, 0},
        {"missing.mkv", MV_E_NOT_FOUND, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        HRESULT hr = S_OK;
        const SMvFileInformation info = Info(c.pszName, &hr);
        EXPECT_EQ(hr, c.hr);
        // A failed call must not leave a half-filled record, so the width is still 0; the other
        // columns do not apply.
        if (FAILED(hr)) {
            EXPECT_EQ(info.sResolution.ulWidth, 0u);
            continue;
        }
        EXPECT_EQ(info.size, 1000u);
        EXPECT_EQ(info.sResolution.ulWidth, c.nWidth);
        EXPECT_EQ(info.sResolution.eFrameRate, c.eRate);
        EXPECT_EQ(info.sResolution.eScanMode, c.eScan);
        EXPECT_EQ(info.ui64VideoLength, c.nFrames);
        EXPECT_EQ(info.eVideoFormat, c.nWidth ? 5u : 0u);
        EXPECT_EQ(info.sWaveFormat.ulSamplesPerSec, c.nSampleRate);
        EXPECT_EQ(info.sWaveFormat.eChannelType, c.nChannels);
        EXPECT_EQ(info.ui64AudioSampleCount, c.nSamples);
        EXPECT_EQ(info.ui64AudioElementSampleCount, c.nSamples);
    }
    // A record whose size the caller did not set is refused.
    TMvSmartPtr<IMvFlexFileInformation3> pInfo;
    MvCreateFileInformation(&pInfo);
    SMvFileInformation info {};
    EXPECT_EQ(pInfo->GetFileInformation(Wide(s_folder / "clip.mkv").c_str(), SMvGuid {}, &info),
              MV_E_INVALID_PARAMETER);
}

TEST_F(VbFileReader, VideoReadsGiveTheFrameAtThePositionTopFieldFirst)
{
    TMvSmartPtr<IMvFlexReaderControl> pReader = Reader("clip.mkv", false);
    // The positions jump both forward and back, so a reader that merely went on to the next frame
    // would fail.
    for (const uint64_t nFrame : {0u, 7u, 3u, 11u}) {
        SCOPED_TRACE(nFrame);
        pReader->Play(nFrame, false);
        IMvSurface* fields[2] = {};
        ASSERT_EQ(pReader->ReadVideoFields(nullptr, 0, 2, fields), MV_NOERROR);
        TMvSmartPtr<IMvSurface> held[2];
        // The read hands over a reference with each surface. Attach takes it without adding
        // another, so the surfaces are released at the end of the pass.
        held[0].Attach(fields[0]);
        held[1].Attach(fields[1]);
        for (int f = 0; f < 2; ++f) {
            const CVbSurface::CView v = static_cast<CVbSurface*>(held[f].p())->View();
            // Two reads split the 360 lines into fields of 180, the first field in front.
            EXPECT_EQ(v.nHeight, 180u);
            EXPECT_EQ(v.ePolarity, f == 0 ? keMvPolarityFirstField : keMvPolaritySecondField);
            const auto* pRow = reinterpret_cast<const uint32_t*>(v.pMemory);
            // The top row of each field decodes to the frame number, which shows that both fields
            // come from the same frame and that the position was met.
            EXPECT_EQ(movietest::DecodeLine(pRow), int64_t(nFrame));
            // Key full, chroma neutral, the body below the code black.
            EXPECT_EQ(pRow[1] >> 20, 1023u);
            // A word holds luma in bits 0 to 9, chroma in bits 10 to 19 and key from bit 20 up,
            // hence the shifts and masks. 512 is the middle of the 10-bit chroma range, and 64 is
            // black in 10-bit video.
            EXPECT_EQ((pRow[1] >> 10) & 0x3FF, 512u);
            EXPECT_EQ(reinterpret_cast<const uint32_t*>(v.pMemory + v.nPitch)[600] & 0x3FF, 64u);
        }
    }
    // One read: the whole frame.
    pReader->Play(5, false);
    IMvSurface* pFrame = nullptr;
    ASSERT_EQ(pReader->ReadVideoFields(nullptr, 0, 1, &pFrame), MV_NOERROR);
    TMvSmartPtr<IMvSurface> held;
    held.Attach(pFrame);
    const CVbSurface::CView v = static_cast<CVbSurface*>(pFrame)->View();
    EXPECT_EQ(v.nHeight, 360u);
    // nPitch counts bytes, so it is added before the cast. This is row 1 of the whole frame, which
    // carries the number as well.
    EXPECT_EQ(movietest::DecodeLine(reinterpret_cast<const uint32_t*>(v.pMemory + v.nPitch)), 5);
    // Past the end, and parked on an empty list: nothing to read.
    pReader->Play(12, false);
    // The clip has frames 0 to 11, so position 12 is the first one past the end.
    EXPECT_EQ(pReader->ReadVideoFields(nullptr, 0, 1, &pFrame), MV_E_NOT_FOUND);
    TMvSmartPtr<IMvPlayListCreator> pCreator;
    VbCreatePlayListCreator(&pCreator);
    TMvSmartPtr<IMvPlayList> pEmpty;
    pCreator->CreateVideoPlayList(&pEmpty);
    SMvReaderSettings s {};
    s.size = sizeof s;
    ASSERT_EQ(pReader->SetPlayList(pEmpty, s), MV_NOERROR);
    pReader->Play(0, false);
    EXPECT_EQ(pReader->ReadVideoFields(nullptr, 0, 1, &pFrame), MV_E_NOT_FOUND);
}

TEST_F(VbFileReader, AudioReadsGiveTheCountsFromTheOutputFrame)
{
    // 50 frames a second: output frame 10 begins at sample 9600.
    TMvSmartPtr<IMvFlexReaderControl> pReader = Reader("s48.wav", true, 8, 3);
    // Positions are output frames even for sound: at 48000 samples and 50 frames a second a frame
    // is 960 samples, and 10 * 960 = 9600.
    pReader->Play(10, false);
    IMvAudioSamples* buffers[2] = {};
    uint32_t nDelivered = 0;
    ASSERT_EQ(pReader->ReadAudioSamples(nullptr, 0, 960, 800, 2, buffers, &nDelivered), MV_NOERROR);
    ASSERT_EQ(nDelivered, 2u);
    TMvSmartPtr<IMvAudioSamples> held[2];
    held[0].Attach(buffers[0]);
    held[1].Attach(buffers[1]);
    // The two buffers follow each other without a gap: the first covers samples 9600 to 10559 and
    // the second starts at 10560.
    const uint32_t counts[2] = {960, 800};
    int nSample = 9600;
    for (int b = 0; b < 2; ++b) {
        SMvAudioSamplesDescription d {};
        d.size = sizeof d;
        held[b]->GetAudioSamplesDescription(&d);
        EXPECT_EQ(d.sWaveFormat.eChannelType, 2u);
        EXPECT_EQ(d.sWaveFormat.ulBitsPerSample, 32u);
        EXPECT_EQ(d.sWaveFormat.ulValidBitsPerSample, 24u);
        void* pBuffer = nullptr;
        uint32_t nBytes = 0;
        held[b]->GetBufferAndLength(&pBuffer, &nBytes);
        // Two channels of 4 bytes make 8 bytes a sample, so 7680 and 6400 bytes.
        ASSERT_EQ(nBytes, counts[b] * 8);
        const auto* p = static_cast<const int32_t*>(pBuffer);
        for (uint32_t s = 0; s < counts[b]; s += 97, nSample += 97) {
            // The file's 16-bit samples end up in the top half of the 32-bit word: sample 9600 has
            // the value 600 and reads as 600 * 65536. The right side multiplies instead of
            // shifting because its values are negative.
            EXPECT_EQ(p[2 * s], (nSample % 1000) << 16) << s;
            EXPECT_EQ(p[2 * s + 1], -(nSample % 1000) * 65536) << s;
        }
        // Steps of 97 overshoot the buffer's end, leaving nSample at 10570 after the first one, so
        // it is set to the true start of the second.
        nSample = 9600 + int(counts[0]);
    }
    // Past the end of the sound: silence, not a failure.
    pReader->Play(60, false);
    // Frame 60 would begin at sample 57600, beyond the 48000 in the file. The call still succeeds
    // and delivers a buffer.
    ASSERT_EQ(pReader->ReadAudioSamples(nullptr, 0, 960, 0, 1, buffers, &nDelivered), MV_NOERROR);
    held[0].Attach(buffers[0]);
    void* pBuffer = nullptr;
    uint32_t nBytes = 0;
    held[0]->GetBufferAndLength(&pBuffer, &nBytes);
    EXPECT_EQ(static_cast<const int32_t*>(pBuffer)[100], 0);
}

// The notices a topology's callbacks hear.
class CNotices : public IMvSystemTopologyErrorCallback {
public:
    HRESULT NotifyError(const SMvTopologyErrorInfo& info) override
    {
        // Keeps a copy of each notice in order of arrival. A node pointer inside it is copied
        // without a reference, so it must not be used later.
        m_infos.push_back(info);
        return MV_NOERROR;
    }
    std::vector<SMvTopologyErrorInfo> m_infos;
};

TEST_F(VbFileReader, ALateFrameIsToldToTheTopologiesAsATransferNotice)
{
    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem), MV_NOERROR);
    TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pCards;
    TMvSmartPtr<IMvCardConfiguration> pCard;
    TMvSmartPtr<IMvSystemClockEnumerator> pClocks;
    TMvSmartPtr<IMvSystemClock> pClock;
    ASSERT_EQ(pSystem->CreateCardEnumerator(&pCards), MV_NOERROR);
    ASSERT_EQ(pCards->Next(&pCard), MV_NOERROR);
    ASSERT_EQ(pCard->GetSystemClockEnumerator(&pClocks), MV_NOERROR);
    ASSERT_EQ(pClocks->Next(&pClock), MV_NOERROR);
    TMvSmartPtr<IMvSystemTopology> pTopology;
    // The reader below is never connected to this topology; the notice has to find its way through
    // the virtual card to whatever callbacks are registered.
    ASSERT_EQ(pSystem->CreateSystemTopology("late", pClock, &pTopology), MV_NOERROR);
    CNotices notices;
    pTopology->RegisterErrorCallback(&notices);

    TMvSmartPtr<IMvFlexReaderControl> pReader = Reader("clip.mkv", false);
    pReader->Play(2, false);
    // Makes the next read late. The caller sees MV_E_NOT_FOUND, not the injected MV_E_FAIL, and
    // the notice carries that same code with the transfer stream as its source. The read after it
    // succeeds without another Play.
    VbInjectFault("reader.late", 1, MV_E_FAIL);
    IMvSurface* fields[2] = {};
    EXPECT_EQ(pReader->ReadVideoFields(nullptr, 0, 2, fields), MV_E_NOT_FOUND);
    ASSERT_EQ(notices.m_infos.size(), 1u);
    EXPECT_EQ(notices.m_infos[0].hr, MV_E_NOT_FOUND);
    EXPECT_EQ(notices.m_infos[0].eSourceType, uint32_t(keMvTopologyErrorSourceTransferStream));
    // On time again, nothing more is told.
    ASSERT_EQ(pReader->ReadVideoFields(nullptr, 0, 2, fields), MV_NOERROR);
    // No smart pointer took these surfaces, so the references from the read are released by hand.
    for (IMvSurface* p : fields) p->Release();
    EXPECT_EQ(notices.m_infos.size(), 1u);
    // The callback is a local object that registration cannot keep alive, so it is taken off
    // before it goes out of scope.
    pTopology->UnregisterErrorCallback(&notices);
    pTopology->DestroyTopology();
}

TEST(VbPack, RowsPackPlanarFourTwoTwoIntoTheEngineWords)
{
    // Chroma has one pair for two pixels: even pixels carry cb and odd ones cr, so pixel 3 takes
    // cr[1] = 700. The odd width of 5 leaves the last pixel with cb[2] = 64, and cr[2] goes
    // unused.
    const uint16_t y[5] = {64, 100, 940, 500, 1023}, cb[3] = {512, 300, 64}, cr[3] = {600, 700, 0},
                   a[5] = {1023, 0, 512, 1, 2};
    uint32_t out[5] = {};
    VbPackYuv422p10Row(y, cb, cr, a, out, 5);
    // Each word is luma, chroma shifted by 10 and key shifted by 20. Pixel 1 has key 0, so its
    // third term is left out.
    const uint32_t want[5] = {64u | 512u << 10 | 1023u << 20, 100u | 600u << 10, 940u | 300u << 10 | 512u << 20,
                              500u | 700u << 10 | 1u << 20, 1023u | 64u << 10 | 2u << 20};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

} // namespace

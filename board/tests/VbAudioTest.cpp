/*
 * Runs the virtual board's audio copy, volume and multiplex calls on small generated buffers and
 * compares the samples that come out. The fixture opens the engine and makes one pool; Source
 * fills a buffer from a function, Empty supplies an output, and Read checks the output format and
 * returns its samples as signed 24-bit values. Buffers carry counts of pending reads and writes,
 * which the tests raise before a call and the engine takes down as it finishes. GiveBack clears
 * what is left at the end of a test.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "board/tests/VirtualBoardFixture.h"

namespace {

// Samples of the output format: 24 valid bits at the top of 32.
int32_t Value24(const uint8_t* p)
{
    // memcpy avoids an unaligned read, and the shift drops the empty low byte while keeping the
    // sign: -1 is stored as 0xFFFFFF00 and comes back as -1.
    int32_t v;
    std::memcpy(&v, p, 4);
    return v >> 8;
}

} // namespace

class VbAudio : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        OpenEngine();
        SMvCreateAudioSamplesDescription d {};
        d.size = sizeof d;
        d.ulMaxBufferLength = 32032;
        d.ePolarity = keMvPolarityFirstField;
        d.eMemoryLocation = keMvMemoryLocationHost;
        d.sWaveFormat = {24, 2, keMvAudioDataTypePCM, 48000, 32, 24};
        ASSERT_EQ(m_pSystem->CreateAudioSamplesPool("AudioSamples Pool", 16, 32, d, &m_pPool), MV_NOERROR);
    }
    void TearDown() override
    {
        // The buffers go back before their pool is released, and the pool before the engine
        // closes.
        m_buffers.clear();
        m_pPool.Release();
        CloseEngine();
        CVirtualBoardTest::TearDown();
    }

    // A buffer of nChannels x nBits holding fn(sample, channel), with the
    // read and write a pool getter raises.
    template <class F>
    IMvAudioSamples* Source(uint32_t nChannels, uint32_t nBits, uint32_t nSamples, F fn)
    {
        IMvAudioSamples* p = Empty();
        // The pool's buffers start as stereo 32-bit, so the format is changed before the length is
        // set and the memory is filled. 32-bit samples have 24 valid bits; other widths use their
        // full size.
        EXPECT_EQ(p->ChangeWaveFormat({24, nChannels, keMvAudioDataTypePCM, 48000, nBits, nBits == 32 ? 24 : nBits}), MV_NOERROR);
        const uint32_t nBytes = nBits / 8;
        EXPECT_EQ(p->SetLength(nSamples * nChannels * nBytes), MV_NOERROR);
        void* pv = nullptr;
        uint32_t nLength = 0;
        p->GetBufferAndLength(&pv, &nLength);
        auto* pb = static_cast<uint8_t*>(pv);
        for (uint32_t i = 0; i < nSamples; ++i)
            for (uint32_t c = 0; c < nChannels; ++c) {
                const int32_t v = fn(i, c);
                // A 32-bit sample is moved to the top 24 bits by a multiplication, which also
                // suits negative values. The copy below takes the low nBytes of the word, which
                // relies on a little-endian host.
                const uint32_t u = static_cast<uint32_t>(nBits == 32 ? v * 256 : v);
                std::memcpy(pb + (i * nChannels + c) * nBytes, &u, nBytes);
            }
        // Takes down the write raised in Empty, since the data is now complete. The raised read
        // stays for the engine call that will consume the buffer.
        p->SignalWriteCompletion();
        return p;
    }
    IMvAudioSamples* Empty()
    {
        TMvSmartPtr<IMvAudioSamples> p;
        EXPECT_EQ(m_pPool->GetAudioSamples(0, &p), MV_NOERROR);
        p->IncrementReadCount();
        p->IncrementWriteCount();
        // The list holds a reference until TearDown, which is why callers can work with the plain
        // pointer returned here.
        m_buffers.push_back(p);
        return p.p();
    }
    static std::vector<int32_t> Read(IMvAudioSamples* p, uint32_t* pChannels)
    {
        SMvAudioSamplesDescription d {};
        p->GetAudioSamplesDescription(&d);
        EXPECT_EQ(d.sWaveFormat.ulBitsPerSample, 32u);
        EXPECT_EQ(d.sWaveFormat.ulValidBitsPerSample, 24u);
        *pChannels = d.sWaveFormat.eChannelType;
        void* pv = nullptr;
        uint32_t nLength = 0;
        p->GetBufferAndLength(&pv, &nLength);
        std::vector<int32_t> v(nLength / 4);
        for (size_t i = 0; i < v.size(); ++i) v[i] = Value24(static_cast<uint8_t*>(pv) + 4 * i);
        return v;
    }
    // Gives back what the test still holds, as a holder that drops them.
    void GiveBack()
    {
        // Read looks at an output without signalling, so at least that read is still pending here.
        // The comma expression fetches the count afresh before each test of it, and a count
        // already at zero is not signalled.
        for (auto& p : m_buffers) {
            uint32_t n = 0;
            while (p->GetWriteCount(&n), n) p->SignalWriteCompletion();
            while (p->GetReadCount(&n), n) p->SignalReadCompletion();
        }
    }

    TMvSmartPtr<IMvAudioSamplesPool> m_pPool;
    std::vector<TMvSmartPtr<IMvAudioSamples>> m_buffers;
};

TEST_F(VbAudio, MonoToStereoCarriesTheSourceOnBothChannels)
{
    IMvAudioSamples* pMono = Source(1, 16, 100, [](uint32_t i, uint32_t) { return int32_t(i * 300) - 15000; });
    pMono->IncrementReadCount();   // read twice, as left and right
    IMvAudioSamples* pOut = Empty();
    ASSERT_EQ(m_pEngine->CopyAudioSamplesMonoToStereo(pMono, pMono, pOut, 0), MV_NOERROR);
    uint32_t nChannels = 0;
    const auto v = Read(pOut, &nChannels);
    ASSERT_EQ(nChannels, 2u);
    ASSERT_EQ(v.size(), 200u);
    for (uint32_t i = 0; i < 100; ++i) {
        // A 16-bit value moves up 8 bits to become a 24-bit one: sample 0 is -15000 * 256 =
        // -3840000.
        EXPECT_EQ(v[2 * i], (int32_t(i * 300) - 15000) * 256);
        EXPECT_EQ(v[2 * i + 1], v[2 * i]);
    }
    // The starting 9 makes a getter that writes nothing fail the check. The source had two reads
    // raised and is passed twice, so the engine has to signal once for each use.
    uint32_t nRead = 9, nWrite = 9;
    pMono->GetReadCount(&nRead);
    pOut->GetWriteCount(&nWrite);
    EXPECT_EQ(nRead, 0u);
    EXPECT_EQ(nWrite, 0u);
    GiveBack();
}

TEST_F(VbAudio, VolumeRampsLinearlyAndSaturates)
{
    const struct { const char* what; int32_t nValue; float fStart, fEnd; } cases[] = {
        {"0 to 1", 1000000, 0.0f, 1.0f},
        {"even gain", -4000000, 0.5f, 0.5f},
        {"silence", 8388607, 0.0f, 0.0f},
        {"saturates high", 8000000, 2.0f, 2.0f},
        {"saturates low", -8000000, 2.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IMvAudioSamples* pSrc = Source(2, 32, 1000, [&](uint32_t, uint32_t) { return c.nValue; });
        IMvAudioSamples* pOut = Empty();
        const SMvVolumeInfo volumes[2] = {{12, c.fStart, c.fEnd}, {12, c.fStart, c.fEnd}};
        ASSERT_EQ(m_pEngine->ApplyVolume(pSrc, pOut, volumes, 2, 0), MV_NOERROR);
        uint32_t nChannels = 0;
        const auto v = Read(pOut, &nChannels);
        ASSERT_EQ(v.size(), 2000u);
        for (uint32_t i = 0; i < 1000; i += 111) {
            // The gain moves by sample position over the buffer length, so the end value itself is
            // not reached: from 0 to 1, sample 111 has 0.111 and gives 111000, and the last sample
            // has 0.999.
            const double dGain = c.fStart + (c.fEnd - c.fStart) * (i / 1000.0);
            // Results are held to the signed 24-bit range: 8000000 * 2 becomes 8388607 instead of
            // wrapping. The tolerance of 1 below leaves room for float rounding.
            const double dWant = std::clamp(std::nearbyint(c.nValue * dGain), -8388608.0, 8388607.0);
            EXPECT_NEAR(v[2 * i], dWant, 1.0) << i;
            EXPECT_EQ(v[2 * i + 1], v[2 * i]);
        }
    }
    // Fewer records than channels is refused.
    IMvAudioSamples* pSrc = Source(2, 32, 10, [](uint32_t, uint32_t) { return 1; });
    const SMvVolumeInfo one {12, 1.0f, 1.0f};
    EXPECT_EQ(m_pEngine->ApplyVolume(pSrc, Empty(), &one, 1, 0), MV_E_INVALID_PARAMETER);
    GiveBack();
}

TEST_F(VbAudio, StereoToMuxMapsSourceKToChannels2kAnd2kPlus1)
{
    IMvAudioSamples* a = Source(2, 32, 50, [](uint32_t i, uint32_t c) { return int32_t(1000 + i * 10 + c); });
    IMvAudioSamples* b = Source(2, 32, 50, [](uint32_t i, uint32_t c) { return int32_t(-1000 - int32_t(i) * 10 - int32_t(c)); });
    // A null source keeps its place: three entries make six channels, and channels 2 and 3 come
    // out silent while b still lands on 4 and 5.
    IMvAudioSamples* sources[3] = {a, nullptr, b};
    IMvAudioSamples* pOut = Empty();
    // Gains for channels 0 to 3 only; 4 and 5 keep their level.
    const SMvVolumeInfo volumes[4] = {{12, 1, 1}, {12, 1, 1}, {12, 0, 0}, {12, 0, 0}};
    ASSERT_EQ(m_pEngine->CopyAudioSamplesStereoToMux(sources, 3, pOut, volumes, 4, 0), MV_NOERROR);
    uint32_t nChannels = 0;
    const auto v = Read(pOut, &nChannels);
    ASSERT_EQ(nChannels, 6u);
    ASSERT_EQ(v.size(), 300u);
    for (uint32_t i = 0; i < 50; ++i) {
        const int32_t* s = &v[6 * i];
        EXPECT_EQ(s[0], int32_t(1000 + i * 10));
        EXPECT_EQ(s[1], int32_t(1001 + i * 10));
        EXPECT_EQ(s[2], 0);
        EXPECT_EQ(s[3], 0);
        EXPECT_EQ(s[4], -1000 - int32_t(i) * 10);
        EXPECT_EQ(s[5], -1001 - int32_t(i) * 10);
    }
    EXPECT_EQ(m_pEngine->CopyAudioSamplesStereoToMux(sources, 0, pOut, volumes, 4, 0), MV_E_INVALID_PARAMETER);
    GiveBack();
}

TEST_F(VbAudio, CopyWidensSixteenBitSamples)
{
    IMvAudioSamples* pSrc = Source(2, 16, 8, [](uint32_t i, uint32_t c) { return c ? -32768 : int32_t(i * 4096); });
    IMvAudioSamples* pOut = Empty();
    ASSERT_EQ(m_pEngine->CopyAudioSamples(pSrc, pOut, 0), MV_NOERROR);
    uint32_t nChannels = 0, nSamples = 0;
    const auto v = Read(pOut, &nChannels);
    pOut->GetLengthInSamples(&nSamples);
    EXPECT_EQ(nSamples, 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        // Full scale stays full scale: -32768 * 256 is -8388608, the lowest 24-bit value.
        EXPECT_EQ(v[2 * i], int32_t(i * 4096 * 256));
        EXPECT_EQ(v[2 * i + 1], -8388608);
    }
    GiveBack();
}

TEST_F(VbAudio, UserBuffersAreCheckedAgainstTheirSize)
{
    TMvSmartPtr<IMvAudioSamplesPool> pPool;
    ASSERT_EQ(m_pSystem->CreateAudioSamplesUserBufferPool("AudioSamplesUserBuffer Pool", 2, 16, &pPool), MV_NOERROR);
    TMvSmartPtr<IMvAudioSamples> p;
    ASSERT_EQ(pPool->GetAudioSamples(0, &p), MV_NOERROR);
    std::vector<int32_t> memory(1602 * 2);
    SMvUserBufferAudioSamplesDescription d {};
    d.size = 56;
    d.pBuffer = memory.data();
    d.ulBufferSize = static_cast<uint32_t>(memory.size() * 4);
    // The memory is 3204 words or 12816 bytes, so 12820 is refused. The same object then accepts
    // the exact length, which at 8 bytes per stereo sample makes 1602 samples.
    d.ulLength = d.ulBufferSize + 4;   // more than the memory holds
    d.ulFieldNumber = 1;
    d.sWaveFormat = {24, 2, keMvAudioDataTypePCM, 48000, 32, 24};
    EXPECT_EQ(p->AssignUserBuffer(d), MV_E_INVALID_PARAMETER);
    d.ulLength = d.ulBufferSize;
    ASSERT_EQ(p->AssignUserBuffer(d), MV_NOERROR);
    uint32_t nSamples = 0;
    p->GetLengthInSamples(&nSamples);
    EXPECT_EQ(nSamples, 1602u);
}

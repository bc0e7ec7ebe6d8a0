#pragma once
// WAV files of the audio tests, written by the test: any format record
// (plain, 18-byte or extensible), a "data" chunk of the caller's bytes,
// chunks after it, and a folder with the sound output set to the null sink
// on a virtual clock, whose record the tests read.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioSink.h"
#include "platform/CodePage.h"
#include "platform/VirtualClock.h"
#include "platform/WaveFormat.h"

namespace wavetest {

struct CWave {
    uint16_t wTag = WAVE_FORMAT_PCM;
    uint16_t nChannels = 2;
    uint32_t nRate = 48000;
    uint16_t wBits = 16;
    uint16_t wSubTag = WAVE_FORMAT_PCM;    // the extensible record's sub-format
    std::vector<uint8_t> data;
    std::string strAfter;                  // whole chunks after "data"
    int32_t nDataSizeDelta = 0;            // added to the stored "data" size
};

inline void Put(std::string& b, uint32_t v, int cb)
{
    for (int i = 0; i < cb; ++i) b.push_back(char(v >> (8 * i)));
}

inline std::string WaveBytes(const CWave& w)
{
    const uint16_t nBlock = uint16_t(w.nChannels * (w.wBits / 8));
    std::string fmt;
    Put(fmt, w.wTag, 2), Put(fmt, w.nChannels, 2), Put(fmt, w.nRate, 4), Put(fmt, w.nRate * nBlock, 4);
    Put(fmt, nBlock, 2), Put(fmt, w.wBits, 2);
    if (w.wTag == WAVE_FORMAT_EXTENSIBLE) {
        Put(fmt, 22, 2), Put(fmt, w.wBits, 2), Put(fmt, w.nChannels == 1 ? 4 : 3, 4);
        Put(fmt, w.wSubTag, 2);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string b = "RIFF....WAVEfmt ";
    Put(b, uint32_t(fmt.size()), 4);
    b += fmt;
    b += "data";
    Put(b, uint32_t(int64_t(w.data.size()) + w.nDataSizeDelta), 4);
    b.append(w.data.begin(), w.data.end());
    if (w.data.size() & 1) b.push_back('\0');
    b += w.strAfter;
    const uint32_t nRiff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = char(nRiff >> (8 * i));
    return b;
}

// Frames of 16-bit samples from fn(frame, channel).
inline std::vector<uint8_t> Samples16(uint32_t nFrames, int nChannels, const std::function<int(uint32_t, int)>& fn)
{
    std::vector<uint8_t> d;
    d.reserve(size_t(nFrames) * nChannels * 2);
    for (uint32_t i = 0; i < nFrames; ++i)
        for (int c = 0; c < nChannels; ++c) {
            const int v = fn(i, c);
            d.push_back(uint8_t(v)), d.push_back(uint8_t(v >> 8));
        }
    return d;
}

// KW_AUDIO=null while it lives: the sound output is the null sink.
class CNullSoundOutput {
public:
    CNullSoundOutput()
    {
        const char* psz = std::getenv("KW_AUDIO");
        m_bHad = psz != nullptr;
        if (psz) m_strOld = psz;
        setenv("KW_AUDIO", "null", 1);
    }
    ~CNullSoundOutput()
    {
        if (m_bHad) setenv("KW_AUDIO", m_strOld.c_str(), 1);
        else unsetenv("KW_AUDIO");
    }
    CNullSoundOutput(const CNullSoundOutput&) = delete;
    CNullSoundOutput& operator=(const CNullSoundOutput&) = delete;

private:
    bool m_bHad = false;
    std::string m_strOld;
};

// A private folder, KW_AUDIO=null, a virtual clock and the null sinks'
// record; the clock goes before the test ends.
class CAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string sz = ::testing::TempDir() + "kwaudio-test-XXXXXX";
        ASSERT_NE(mkdtemp(sz.data()), nullptr);
        m_folder = sz;
        m_pNullSound = std::make_unique<CNullSoundOutput>();
        m_pClock = std::make_unique<CKwVirtualClock>();
        KwSetClock(m_pClock.get());
        m_pRecord = std::make_shared<CKwAudioRecord>();
        KwSetNullAudioRecord(m_pRecord);
    }
    void TearDown() override
    {
        KwSetNullAudioRecord(nullptr);
        KwSetClock(nullptr);
        m_pClock.reset();
        m_pNullSound.reset();
        std::filesystem::remove_all(m_folder);
    }
    std::u16string Write(const std::string& strName, const CWave& w) { return WriteBytes(strName, WaveBytes(w)); }
    std::u16string WriteBytes(const std::string& strName, const std::string& bytes)
    {
        const std::string strPath = (m_folder / strName).string();
        std::ofstream(strPath, std::ios::binary) << bytes;
        return kw::Utf8ToUtf16(strPath);
    }
    std::u16string Missing() { return kw::Utf8ToUtf16((m_folder / "missing.wav").string()); }
    // The bytes of every write, in order, and the number of opens.
    std::vector<std::vector<uint8_t>> Writes() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& e : m_pRecord->Events())
            if (e.kind == CKwAudioRecord::Event::kWrite) out.push_back(e.data);
        return out;
    }
    int Count(CKwAudioRecord::Event::Kind kind) const
    {
        int n = 0;
        for (const auto& e : m_pRecord->Events()) n += e.kind == kind;
        return n;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<CKwVirtualClock> m_pClock;
    std::shared_ptr<CKwAudioRecord> m_pRecord;
    std::unique_ptr<CNullSoundOutput> m_pNullSound;
};

} // namespace wavetest

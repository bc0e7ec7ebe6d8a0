#pragma once
// The computer's sound output as the audio controls and the WAV player
// use it: a PCM stream opened for one format, fed with whole sample frames
// and asked how much of it has been heard. Writes never wait for the
// device; what is queued plays in the order written.
//
// KwCreateAudioSink chooses the device: the environment variable KW_AUDIO,
// else the setting Device of section [Audio] in "Platform.ini" in
// $KW_ROOT, else "default". "null" is the null sink; any other value names
// an ALSA device. A device that cannot be opened leaves a null sink in its
// place, with one line to the debug output (the first time in the
// process).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct KW_PCM_FORMAT {
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0; // 8 (unsigned), 16, 24 or 32 (signed, little-endian)
};

class IKwAudioSink {
public:
    virtual ~IKwAudioSink() = default;
    // False when the format cannot be played; a sink is opened once.
    virtual bool Open(const KW_PCM_FORMAT& format) = 0;
    // Queues the bytes (whole frames); false when not open.
    virtual bool Write(const void* pData, size_t cb) = 0;
    // Bytes heard since Open or the last Reset; false when not open.
    virtual bool GetPlayed(uint64_t* pcbPlayed) = 0;
    // Drops what is queued and counts from 0 again.
    virtual void Reset() = 0;
    virtual void Close() = 0;
};

// The device the setting names, not yet open.
std::unique_ptr<IKwAudioSink> KwCreateAudioSink();
// KW_AUDIO, the setting or "default".
std::string KwAudioDeviceName();

// What null sinks were given, for the programs that check it (the tests):
// every Open with its format, every Write and Reset in order.
class CKwAudioRecord {
public:
    struct Event {
        enum Kind { kOpen, kWrite, kReset, kClose } kind;
        KW_PCM_FORMAT format;      // kOpen
        std::vector<uint8_t> data; // kWrite
    };
    void Add(Event e)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(e));
    }
    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// The record that null sinks opened from now on write into; null stops it.
void KwSetNullAudioRecord(std::shared_ptr<CKwAudioRecord> pRecord);

// Consumes the bytes at the format's rate on KwClock(): after t
// milliseconds of time with bytes queued, t × bytes per second / 1000 of
// them (whole frames) count as heard. Time with nothing queued is not
// counted, so a late write plays from the moment it came.
class CKwNullAudioSink : public IKwAudioSink {
public:
    CKwNullAudioSink();
    bool Open(const KW_PCM_FORMAT& format) override;
    bool Write(const void* pData, size_t cb) override;
    bool GetPlayed(uint64_t* pcbPlayed) override;
    void Reset() override;
    void Close() override;

private:
    uint64_t PlayedLocked();
    std::mutex m_mutex;
    std::shared_ptr<CKwAudioRecord> m_pRecord;
    KW_PCM_FORMAT m_format;
    bool m_bOpen = false;
    uint64_t m_cbWritten = 0;
    uint64_t m_cbBase = 0;  // heard at m_tBase
    uint64_t m_tBase = 0;   // KwClock milliseconds
};

#pragma once
// The sound of a WAV file as the audio controls and the WAV player read
// it: the "RIFF" form of type "WAVE", its "fmt " chunk and its "data"
// chunk, then the data in pieces, never past the end of "data".
//
// Trusts nothing of the file. The chunk walk refuses a chunk that runs
// past its parent or the file, so the data size is never more than the
// bytes present. The format is taken only as integer PCM (tag 1, or the
// extensible tag with the PCM sub-format) whose block alignment and byte
// rate agree with its channels (1 to 8), bits (8, 16, 24, 32) and rate (up
// to 384 kHz): a float or compressed file would otherwise play as noise,
// and the byte rate sizes buffers and divides lengths. Anything else fails Open, the file closed again.

#include <cstdint>
#include <memory>

#include "platform/CString.h"
#include "platform/WaveFormat.h"

class CFile;
struct KW_PCM_FORMAT;

class CKwWaveFileRead {
public:
    CKwWaveFileRead();
    ~CKwWaveFileRead();
    CKwWaveFileRead(const CKwWaveFileRead&) = delete;
    CKwWaveFileRead& operator=(const CKwWaveFileRead&) = delete;

    // Leaves the file at the first data byte. An empty path fails.
    bool Open(const CString& strPath);
    void Close();

    // The first 18 bytes of "fmt " (a shorter chunk zero-filled).
    const WAVEFORMATEX& GetFormat() const { return m_format; }
    uint32_t GetDataSize() const { return m_cbData; }
    // Up to cb bytes of the data, fewer at its end; false on a read error
    // (*pcbRead then 0).
    bool Read(void* pData, uint32_t cb, uint32_t* pcbRead);

private:
    std::unique_ptr<CFile> m_pFile;
    WAVEFORMATEX m_format {};
    uint32_t m_cbData = 0;
    uint32_t m_cbLeft = 0;
};

// The sound output's form of a format record.
KW_PCM_FORMAT KwPcmFormatOf(const WAVEFORMATEX& f);

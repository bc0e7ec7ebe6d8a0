#pragma once
// Interleaved PCM or float sound converted to 48 kHz signed PCM of 16 or
// 24 bits, keeping the channel count.

#include <cstddef>
#include <cstdint>
#include <vector>

struct CWavSource {
    const uint8_t* pData = nullptr;
    size_t nBytes = 0;
    int nChannels = 0;   // 1 or 2
    int nBits = 0;       // 8, 16, 24 or 32 (PCM); 32 or 64 (float)
    bool bFloat = false;
    int nRate = 0;
};

// False when the source cannot be converted; nOutBits is 16 or 24.
bool ResampleWaveTo48k(const CWavSource& src, int nOutBits, std::vector<uint8_t>& out);

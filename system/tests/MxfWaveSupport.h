#pragma once
// The bytes of a 48 kHz stereo WAV file of 16- or 24-bit PCM for the MXF
// sound inputs, for tests and benchmarks alike (no test framework needed).

#include <cstdint>
#include <string>

namespace mxftest {

// Left sample i is nFirst + i * nStep, right sample i the same ^ nRightMask
// (both modulo 2^16). With 24 bits each of those 16-bit values is the
// sample's upper two bytes, and its lowest byte is 0x5A.
inline std::string WaveBytes(uint32_t nSamples, uint32_t nFirst = 0, uint32_t nStep = 1, uint32_t nRightMask = 0x5555,
                             int nBits = 16)
{
    std::string b = "RIFF....WAVEfmt ";
    auto put = [&](uint32_t v, int cb) {
        for (int i = 0; i < cb; ++i) b.push_back(char(v >> (8 * i)));
    };
    const uint32_t nBytes = nBits == 24 ? 3 : 2;
    put(16, 4), put(1, 2), put(2, 2), put(48000, 4), put(48000 * 2 * nBytes, 4), put(2 * nBytes, 2), put(nBits, 2);
    b += "data";
    put(nSamples * 2 * nBytes, 4);
    auto sample = [&](uint32_t v) {
        if (nBytes == 3) put(0x5A, 1);
        put(v & 0xFFFF, 2);
    };
    for (uint32_t i = 0; i < nSamples; ++i) {
        const uint32_t v = nFirst + i * nStep;
        sample(v), sample(v ^ nRightMask);
    }
    const uint32_t nRiff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = char(nRiff >> (8 * i));
    return b;
}

}  // namespace mxftest

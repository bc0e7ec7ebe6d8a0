#pragma once
// The bytes of a 48 kHz 16-bit stereo WAV file for the MXF sound inputs,
// for tests and benchmarks alike (no test framework needed).

#include <cstdint>
#include <string>

namespace mxftest {

// Left sample i is nFirst + i * nStep, right sample i the same ^ nRightMask
// (both modulo 2^16).
inline std::string WaveBytes(uint32_t nSamples, uint32_t nFirst = 0, uint32_t nStep = 1, uint32_t nRightMask = 0x5555)
{
    std::string b = "RIFF....WAVEfmt ";
    auto put = [&](uint32_t v, int cb) {
        for (int i = 0; i < cb; ++i) b.push_back(char(v >> (8 * i)));
    };
    put(16, 4), put(1, 2), put(2, 2), put(48000, 4), put(192000, 4), put(4, 2), put(16, 2);
    b += "data";
    put(nSamples * 4, 4);
    for (uint32_t i = 0; i < nSamples; ++i) {
        const uint32_t v = nFirst + i * nStep;
        put(v & 0xFFFF, 2), put((v ^ nRightMask) & 0xFFFF, 2);
    }
    const uint32_t nRiff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = char(nRiff >> (8 * i));
    return b;
}

}  // namespace mxftest

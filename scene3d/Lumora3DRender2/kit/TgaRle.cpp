/*
 * Packs a picture of 4-byte pixels into a run-length Targa image in memory, then puts it on disk
 * by way of a temporary file. EncodeTgaRle builds the whole image first, so bad arguments or a
 * lack of memory end the call before any file is touched. WriteTgaRle then writes the bytes to the
 * temporary file and commits it over the target as the last step.
 */
#include "scene3d/Lumora3DRender2/kit/TgaRle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"

namespace {

// A packet header keeps its count less one in seven bits, so 127 stands for 128 pixels.
constexpr int kPacketMax = 128;

bool SamePixel(const uint8_t* p, size_t i, size_t j) { return std::memcmp(p + i * 4, p + j * 4, 4) == 0; }

// The file's bytes, header first; empty for what WriteTgaRle refuses.
std::vector<uint8_t> EncodeTgaRle(const void* pPixels, int nWidth, int nHeight)
{
    std::vector<uint8_t> out;
    if (!pPixels || nWidth < 1 || nHeight < 1 || nWidth > 0xFFFF || nHeight > 0xFFFF) return out;
    const auto* p = static_cast<const uint8_t*>(pPixels);
    const size_t n = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    // At worst one header byte per 128 raw pixels.
    out.reserve(18 + n * 4 + n / kPacketMax + 1);
    // Width and height go low byte first: 1920 is 0x0780 and is stored as 0x80, 0x07.
    const uint8_t header[18] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                static_cast<uint8_t>(nWidth), static_cast<uint8_t>(nWidth >> 8),
                                static_cast<uint8_t>(nHeight), static_cast<uint8_t>(nHeight >> 8), 32, 0x28};
    out.insert(out.end(), header, header + 18);
    size_t i = 0;
    while (i < n) {
        size_t nRun = 1;
        while (i + nRun < n && nRun < kPacketMax && SamePixel(p, i, i + nRun)) ++nRun;
        // Pixels A A A B C C become 0x82 A, 0x00 B, 0x81 C: 15 bytes for 24. B ends its raw packet
        // at once because a pair follows.
        if (nRun >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (nRun - 1)));
            out.insert(out.end(), p + i * 4, p + i * 4 + 4);
            i += nRun;
            continue;
        }
        // Raw pixels up to the next pair of equal pixels, which starts a run.
        size_t nRaw = 1;
        while (i + nRaw < n && nRaw < kPacketMax && !(i + nRaw + 1 < n && SamePixel(p, i + nRaw, i + nRaw + 1))) ++nRaw;
        out.push_back(static_cast<uint8_t>(nRaw - 1));
        out.insert(out.end(), p + i * 4, p + (i + nRaw) * 4);
        i += nRaw;
    }
    return out;
}

} // namespace

int WriteTgaRle(const char16_t* pszPath, const void* pPixels, int nWidth, int nHeight)
{
    if (!pszPath) return 0;
    std::vector<uint8_t> bytes;
    try {
        bytes = EncodeTgaRle(pPixels, nWidth, nHeight);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (bytes.empty()) return 0;
    kw::CTempBeside temp;
    if (kw::CreateTempBeside(CString(pszPath), temp) != CFileException::none) return 0;
    try {
        // CFile writes at most 4 GiB at a time; a 65535 x 65535 picture is more.
        constexpr size_t kChunk = size_t {1} << 30;
        for (size_t nDone = 0; nDone < bytes.size(); nDone += kChunk)
            temp.m_file.Write(bytes.data() + nDone, static_cast<UINT>(std::min(kChunk, bytes.size() - nDone)));
    } catch (CFileException* e) {
        // The exception is thrown as a pointer, and the catcher must delete it.
        e->Delete();
        return 0;
    }
    return kw::CommitTempFile(temp) == CFileException::none ? 1 : 0;
}

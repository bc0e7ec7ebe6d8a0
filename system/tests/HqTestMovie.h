#pragma once
// HQ movies written by the system library's own writer over the counting
// codec stand-in: frame i is filled with pixels[i] whole, so a reader's
// picture tells which frame it holds.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/FakeGvcodec.h"
#include "system/videowriters/GVHQCtrl.h"

namespace hqtest {

// Frame i filled with pixels[i] whole, through the given writer.
inline bool WriteHqFrames(kw::syslib::CGVHQCtrl& writer, const std::string& strPath, int nWidth, int nHeight,
                          const std::vector<uint32_t>& pixels)
{
    if (!writer.OpenWriteVideoFile(CString(strPath), CSize(nWidth, nHeight), DWORD(pixels.size()), GVC_CODEC_HQX, -1,
                                   -1, 30000, 1000, 2, 1000000000))
        return false;
    bool bOk = true;
    CKWFrameBuffer fb(nWidth, nHeight, 1);
    for (uint32_t dwPixel : pixels) {
        DWORD* p = fb.GetBufferDWord();
        for (int i = 0; i < nWidth * nHeight; ++i) p[i] = dwPixel;
        bOk = bOk && writer.AddWriteVideoFile(&fb) == 1;
    }
    return writer.CloseWriteVideoFile() == 1 && bOk;
}

inline bool WriteHqMovie(const std::string& strPath, int nWidth, int nHeight, const std::vector<uint32_t>& pixels)
{
    const fakecodec::CState saved = fakecodec::State();
    bool bOk = false;
    {
        kw::syslib::CGVHQCtrl writer(fakecodec::Table());
        bOk = WriteHqFrames(writer, strPath, nWidth, nHeight, pixels);
    }
    // Writing counts as nothing the reader under test did.
    fakecodec::State() = saved;
    return bOk;
}

// Written through the codec library itself (bin/libgvcodec2.so), for
// readers that bind that library rather than the stand-in.
inline bool WriteHqMovieWithCodecLibrary(const std::string& strPath, int nWidth, int nHeight,
                                         const std::vector<uint32_t>& pixels)
{
    kw::syslib::CGVHQCtrl writer;
    return WriteHqFrames(writer, strPath, nWidth, nHeight, pixels);
}

} // namespace hqtest

// HQ movie files from other machines, as the movie loaders read them: the
// codec check, opening a read slot (the chunk walk), and decoding the
// first frames and the last into the slot's buffer and into a buffer of
// the caller's, through the real codec library; then the same file through
// the system library's build, whose walk and codec check differ.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "raster/KWFrameBuffer.h"
#include "outside/gvcodec/GVHQCore.h"
#include "system/videowriters/GVHQCtrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString path = kwfuzz::WriteInputWide("movie.avi", pData, cb);
    CGVHQCore hq(CGVHQCodec::Linked());
    hq.CheckVideoCodecIsGVHQ(path);
    if (hq.OpenReadVideoFile(0, path)) {
        const int nFrames = static_cast<int>(hq.GetReadVideoFreams(0));
        for (int i = 0; i < nFrames && i < 4; ++i) hq.ReadVideoFrame(0, i);
        hq.ReadVideoFrame(0, nFrames - 1);
        hq.ReadVideoFrame(0, nFrames);
        CKWFrameBuffer target(static_cast<LONG>(hq.GetReadVideoWidth(0)), static_cast<LONG>(hq.GetReadVideoHeight(0)), 1);
        hq.ReadVideoFrame(0, 0, &target);
        hq.CloseReadVideoFile(0);
    }

    kw::syslib::CGVHQCtrl out(CGVHQCodec::Linked());
    if (!out.OpenReadVideoFile(0, path)) return 0;
    const int nFrames = static_cast<int>(out.GetReadVideoFreams(0));
    CKWFrameBuffer target(static_cast<LONG>(out.GetReadVideoWidth(0)), static_cast<LONG>(out.GetReadVideoHeight(0)), 1);
    for (int i = 0; i < nFrames && i < 2; ++i) out.ReadVideoFrame(0, i, &target);
    out.ReadVideoFrame(0, nFrames - 1, &target);
    out.CloseReadVideoFile(0);
    return 0;
}

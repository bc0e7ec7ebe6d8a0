// Movies as the movie host opens them for the engine: any container and
// codec FFmpeg knows, through the decoder's open (where sizes the host
// does not serve are refused) and the first frames, the last and one past
// it, each into a buffer of the size the open answered.

#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "raster/MovieDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string path = kwfuzz::WriteInput("movie.mov", pData, cb);
    CMovieDecoder decoder;
    if (!decoder.Open(path.c_str())) return 0;
    std::vector<uint8_t> frame(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
    const int nFrames = decoder.GetFrameCount();
    for (int i = 0; i < nFrames && i < 3; ++i) decoder.DecodeFrame(i, frame.data());
    decoder.DecodeFrame(nFrames - 1, frame.data());
    decoder.DecodeFrame(nFrames, frame.data());
    return 0;
}

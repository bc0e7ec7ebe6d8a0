// WAV files given as the sound of an MXF movie, as the movie writer reads
// them: preparing the input (the chunk walk, the format, a resampling when
// the rate is not 48 kHz), two blocks and the frames at both ends of one.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "system/videowriters/MxfAudioInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString path = kwfuzz::WriteInputWide("sound.wav", pData, cb);
    CMxfAudioInput in;
    in.SetPath(path);
    if (in.Prepare() != 0) return 0;
    for (int k = 0; k < 2; ++k) {
        in.ReadBlock(k);
        for (int n : {0, 4, 29}) {
            int nLen1 = 0, nLen2 = 0;
            uint8_t *p1 = nullptr, *p2 = nullptr;
            in.GetFrameSamples(n, nLen1, p1, nLen2, p2);
            delete[] p1;
            delete[] p2;
        }
    }
    in.Reset();
    return 0;
}

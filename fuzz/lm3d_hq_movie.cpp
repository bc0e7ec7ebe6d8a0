// HQ movie files from other machines as the 3D library's movie textures
// read them: two back-ends on one file through the library's own reader,
// frames inside and past the movie, the second back-end's reads served
// from the frame cache, then both closed.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"
#include "scene3d/Lumora3DCommon/movie/MovieTexControls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString path = kwfuzz::WriteInputWide("movie.avi", pData, cb);
    CGVHQCtrlOrg reader(CGVHQCodec::Linked());
    CGVHQCtrl a(&reader), b(&reader);
    if (!a.Open(path.GetString())) return 0;
    b.Open(path.GetString());
    const int nFrames = a.GetFrameCount();
    a.GetWidth(), a.GetHeight(), a.GetFps();
    for (int i = 0; i < nFrames && i < 3; ++i) {
        a.GetFrame(i);
        b.GetFrame(i);
    }
    a.GetFrame(nFrames - 1);
    b.GetFrame(nFrames);
    b.GetFrame(-1);
    a.Close();
    b.GetFrame(0);
    b.Close();
    return 0;
}

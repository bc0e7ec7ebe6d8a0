// A WAV file as the 3D scene's own player reads it: the chunk walk and the
// format check of Standby, then a play from a start position on the null
// sink and a level reading.

#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "scene3d/Lumora3DCommon/VyrAudioCtrlPC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const bool s_bNullSink = [] { return setenv("KW_AUDIO", "null", 1) == 0; }();
    (void)s_bNullSink;
    const CString path = kwfuzz::WriteInputWide("sound.wav", pData, cb);
    kw::lumora3d::CVyrAudioCtrlPC ctrl;
    const int nEntry = ctrl.Standby(0, path.GetString());
    if (nEntry < 0) return 0;
    ctrl.GetLength(0, nEntry);
    if (ctrl.Play(0, nEntry, 10) == 1) {
        ctrl.GetNowVolume(0);
        ctrl.GetPlayingIndex(0);
    }
    return 0;
}

// WAV files as the audio controls and the WAV player read them: the chunk
// walk and the PCM format check, the data in the player's pieces, then
// the window output's control loading the file whole, playing it from a
// start position on the null sink and reading its level.

#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "system/output/VyrAudioCtrlPC.h"
#include "system/output/WaveFileRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const bool s_bNullSink = [] { return setenv("KW_AUDIO", "null", 1) == 0; }();
    (void)s_bNullSink;
    const CString path = kwfuzz::WriteInputWide("sound.wav", pData, cb);
    CKwWaveFileRead file;
    if (file.Open(path)) {
        uint8_t buffer[4096];
        uint32_t cbRead = 0;
        while (file.Read(buffer, sizeof buffer, &cbRead) && cbRead != 0) {
        }
    }
    CVyrAudioCtrlPC ctrl;
    const int nSlot = ctrl.Standby(0, path.GetString());
    if (nSlot < 0) return 0;
    ctrl.GetLength(0, nSlot);
    if (ctrl.Play(0, nSlot, 10) == 1) {
        ctrl.GetNowVolume(0);
        ctrl.GetPlayingIndex(0);
    }
    return 0;
}

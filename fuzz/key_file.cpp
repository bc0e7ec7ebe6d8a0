// The editor's key file "CptDrawKey.Env": lines of comma-separated fields
// binding keys to commands by name, in any encoding the text reader takes;
// and the same bytes as the keyboard state stored in the registry profile.

#include <cstdint>

#include "editor/frame/FrameKeyboard.h"
#include "editor/frame/KeyAccelerators.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::vector<ACCEL> keys = ReadKeyFile(kwfuzz::WriteInputWide("CptDrawKey.Env", pData, cb).GetString());
    const std::vector<ACCEL> frame = LoadAcceleratorResource(128);
    SubtractAccelerators(MergeKeyAccelerators(keys, frame), KeyAcceleratorsToMerge(keys, frame));
    std::vector<ACCEL> stored;
    ParseKeyboardState(pData, static_cast<UINT>(cb), stored);
    return 0;
}

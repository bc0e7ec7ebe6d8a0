// Model files as the model import measures what they declare before the
// importer reads them: the first byte picks COLLADA, FBX (text or binary,
// its records walked) or another kind, the rest is the file. The measure
// of a file never passes its bytes but by what its arrays declare
// unpacked, and the memory it gives stays within the most any model gets.

#include <cstdint>

#include "scene3d/Lumora3DCommon/import/ModelDeclared.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const int nFormat = 1 + pData[0] % 3;
    const uint64_t n = Lm3dModelDeclaredBytes(pData + 1, cb - 1, nFormat);
    if (nFormat != CLm3dModelScene::kFormatFbx && n > cb - 1) __builtin_trap();
    if (Lm3dModelImportMemory(pData + 1, cb - 1, nFormat) > (uint64_t(4) << 30)) __builtin_trap();
    return 0;
}

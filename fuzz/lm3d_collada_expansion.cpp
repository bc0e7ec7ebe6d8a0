// COLLADA text as the model import counts it before the importer reads
// it: the nodes its instance expansion would make, with comments, CDATA,
// nesting and instances leading back to themselves. A count never passes
// its stop by more than one, and a smaller stop never gives a larger one.

#include <cstdint>

#include "scene3d/Lumora3DCommon/import/ColladaExpansion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const char* pText = reinterpret_cast<const char*>(pData);
    const uint64_t n = Lm3dColladaExpandedNodes(pText, cb, kLm3dMaxColladaNodes);
    if (n > kLm3dMaxColladaNodes + 1) __builtin_trap();
    const uint64_t nSmall = Lm3dColladaExpandedNodes(pText, cb, 16);
    if (nSmall > 17 || (n <= 16 && nSmall != n) || (n > 16 && nSmall != 17)) __builtin_trap();
    return 0;
}

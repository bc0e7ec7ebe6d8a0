// DDS texture files through the rendering controller's reader: the header,
// the pixel format and every face and level measured against the bytes.

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "scene3d/QGLSys4_6_64/render/QglDds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CqglDdsFile dds;
    std::string strError;
    if (!QglParseDds(pData, cb, &dds, &strError)) return 0;
    // Every level the reader hands back lies inside the input.
    volatile uint8_t nSum = 0;
    for (const auto& face : dds.faces)
        for (const CqglDdsLevel& l : face) {
            if (l.nOffset > cb || l.nSize > cb - l.nOffset) __builtin_trap();
            if (l.nSize) nSum = nSum + pData[l.nOffset] + pData[l.nOffset + l.nSize - 1];
        }
    return 0;
}

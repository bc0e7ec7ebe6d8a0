// The caption path the main program stores for the render library, as it
// reaches a host's buffer: any bytes of any type against any buffer size.
// The copy never writes past the size, always ends in a zero when it
// succeeds, and refuses a value whose units and zero do not fit.

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/VyrRenderCaptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 3) return 0;
    const DWORD dwType = pData[0] % 4;
    const unsigned int nSize = pData[1] | (pData[2] << 8);
    const uint8_t* pValue = pData + 3;
    const DWORD cbValue = static_cast<DWORD>(cb - 3);
    // Exactly nSize units, so that a write past them is seen.
    std::vector<char16_t> buffer(nSize, u'#');
    char16_t* pszBuffer = nSize > 0 ? buffer.data() : nullptr;
    char16_t empty = u'#';
    if (pszBuffer == nullptr) pszBuffer = &empty;
    const int nResult = VyrCopyStoredPath(dwType, pValue, cbValue, pszBuffer, nSize);
    if (nResult == 0) {
        if (nSize < cbValue / 2 + 1) __builtin_trap();
        size_t nLength = 0;
        while (nLength < nSize && pszBuffer[nLength] != 0) ++nLength;
        if (nLength == nSize) __builtin_trap();
        if (std::memcmp(pszBuffer, pValue, nLength * 2) != 0) __builtin_trap();
    } else if (nResult == 2) {
        if (nSize >= cbValue / 2 + 1 || pszBuffer[0] != u'#') __builtin_trap();
    } else if (nResult != 3 || (dwType != 0 && dwType != 3)) {
        __builtin_trap();
    }
    return 0;
}

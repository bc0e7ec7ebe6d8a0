// INI files through the profile functions: the section list, the key list
// of the first section and one value, each into buffers of every size the
// input picks, checking that nothing is written past the buffer.

#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/ProfileIni.h"

namespace {

constexpr char16_t kGuard = 0xFDFD;

// Fills a buffer of nSize units followed by guards, asks for the text and
// aborts when the guard was overwritten.
DWORD Ask(const char16_t* pszSection, const char16_t* pszKey, DWORD nSize, const CString& strPath,
          std::vector<char16_t>& out)
{
    out.assign(nSize + 8, kGuard);
    const DWORD n = GetPrivateProfileString(pszSection, pszKey, u"def", out.data(), nSize, strPath);
    for (size_t i = nSize; i < out.size(); ++i)
        if (out[i] != kGuard) __builtin_trap();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 2) return 0;
    const DWORD nSize = pData[0];
    const CString strPath = kwfuzz::WriteInputWide("in.ini", pData + 1, cb - 1);
    std::vector<char16_t> sections, keys, value;
    Ask(nullptr, nullptr, nSize, strPath, sections);
    Ask(nullptr, nullptr, 4096, strPath, sections);
    const CString strFirst(sections.data());
    Ask(strFirst, nullptr, nSize, strPath, keys);
    Ask(strFirst, nullptr, 4096, strPath, keys);
    const CString strKey(keys.data());
    Ask(strFirst, strKey, nSize, strPath, value);
    GetPrivateProfileInt(strFirst, strKey, 7, strPath);
    return 0;
}

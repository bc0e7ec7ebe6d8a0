// Board-assignment port-role texts (the registry's "AssignMode1" and
// "AssignMode2", typed by an operator) through the facade's parser: the
// input is UTF-16LE, split at the first NUL unit into the two texts. Every
// code kept must be one of the role table's, and never more codes than
// fields.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/core/KwMio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    std::u16string text(cb / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), pData, text.size() * 2);
    const size_t nSplit = text.find(u'\0');
    const std::u16string first = text.substr(0, nSplit);
    const std::u16string second = nSplit == std::u16string::npos ? std::u16string() : text.substr(nSplit + 1);
    const CString texts[2] = {CString(first.c_str()), CString(second.c_str())};
    std::vector<int32_t> lists[2];
    CKwMio::ParsePortTypes(texts, lists);
    for (int n = 0; n < 2; ++n) {
        const std::u16string& s = n == 0 ? first : second;
        size_t nFields = s.empty() ? 0 : 1;
        for (char16_t ch : s) nFields += ch == u',';
        if (lists[n].size() > nFields) __builtin_trap();
        for (int32_t nCode : lists[n])
            if (!((nCode >= 0 && nCode <= 7) || nCode == 10 || (nCode >= 20 && nCode <= 25))) __builtin_trap();
    }
    return 0;
}

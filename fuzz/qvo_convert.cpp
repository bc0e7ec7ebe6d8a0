// Draw files through the tools' converter: loaded, saved and loaded again.
// What a save writes must read back as the same table, since the tools
// edit draw files of other machines and must give back every line they do
// not touch.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/CString.h"
#include "system/drawfile/QvoConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strIn = kwfuzz::WriteInputWide("in.qvo", pData, cb);
    CQvoConvert first;
    if (!first.Load(strIn)) return 0;
    const CString strOut(kwfuzz::Folder() + "/out.qvo");
    if (!first.Save(strOut)) return 0;
    CQvoConvert second;
    if (!second.Load(strOut)) __builtin_trap();
    if (second.GetLineSize() != first.GetLineSize()) __builtin_trap();
    for (int64_t nLine = 0; nLine < first.GetLineSize(); ++nLine) {
        for (int64_t nField = 0;; ++nField) {
            const char16_t* pA = first.DataGetAt(nLine, nField);
            const char16_t* pB = second.DataGetAt(nLine, nField);
            if (!pA || !pB) {
                if (pA != pB) __builtin_trap();
                break;
            }
            if (CString(pA) != CString(pB)) __builtin_trap();
        }
    }
    return 0;
}

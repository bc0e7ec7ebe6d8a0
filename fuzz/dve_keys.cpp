// DVE move records as a caption's move file hands them to the board
// output: the packed record of up to 32 keys. Whatever the record holds,
// the walk of a table's steps picks keys inside the record and each key's
// matrix takes at most five board operations.

#include <cstdint>
#include <cstring>

#include "system/output/KwOutputInterfaceVacBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    DVE_KEY_RECORD record {};
    std::memcpy(&record, pData, cb < sizeof record ? cb : sizeof record);
    const int n = cb > sizeof record ? 4 + pData[sizeof record] % 60 : 8;
    DVE_KEY scratch;
    DVE_MATRIX_STEP steps[5];
    for (int i = 1; i <= n - 5; ++i) {
        const DVE_KEY* pKey = CKwOutputInterfaceVacBase::DveKeyAt(&record, double(i) / double(n - 4), &scratch);
        if (!pKey) return 0;    // a key count outside the record
        const auto* pFirst = reinterpret_cast<const uint8_t*>(&record.keys[0]);
        const auto* p = reinterpret_cast<const uint8_t*>(pKey);
        if (pKey != &scratch && (p < pFirst || p >= pFirst + sizeof record.keys)) __builtin_trap();
        if (CKwOutputInterfaceVacBase::PlanDveKeyMatrix(pKey, &record, steps) > 5) __builtin_trap();
    }
    return 0;
}

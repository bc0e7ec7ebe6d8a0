// The proofreading program's XML result read into a result record whose
// exclusion list holds one word, so the comparison runs too.

#include <cstdint>

#include "editor/proof/ProofBridge.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CJustRight result;
    result.m_arrExclusion = {u"ab"};
    ReadProofResult(result, kwfuzz::WriteInputWide("JSProof.xml", pData, cb));
    for (const CJustRight::_PROOF& p : result.m_arrProof) (void)result.GetWord(p);
    return 0;
}

// Draw files through the tools' converter as a tool uses it: loaded,
// walked object by object and within groups, and saved.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/CString.h"
#include "system/drawfile/QvoConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strIn = kwfuzz::WriteInputWide("in.qvo", pData, cb);
    CQvoConvert conv;
    if (!conv.Load(strIn)) return 0;
    conv.GetAllObjectCount();
    conv.GetAnimationCount();
    int nSteps = 0;
    for (int n = conv.FindFirstAllObject(); n && nSteps < 10000; n = conv.FindNextAllObject(), ++nSteps) {
        conv.GetObjectType();
        conv.GetObjectRect();
        conv.GetObjectTagName();
        for (int m = conv.FindFirstObjectInGroup(); m && nSteps < 10000; m = conv.FindNextObjectInGroup()) ++nSteps;
    }
    conv.Save(CString(kwfuzz::Folder() + "/out.qvo"));
    return 0;
}

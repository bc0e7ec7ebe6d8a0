// Layout files through their import into a new document: key lines,
// sections, tiles (the largest grids included) and item lines of every
// kind, then the document saved. The first byte sets the import: bits 0
// and 1 the anime start-wait modes, bit 2 the relative-path setting.

#include <cstdint>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const uint8_t nSelector = pData[0];
    CMemFile file(pData + 1, static_cast<UINT>(cb - 1));
    // Pictures keep their paths and load nothing: a path read from the
    // input never reaches the file system.
    CDrawInfo::SetEcoMode(1);
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    qvo.SetStartWaitMode(nSelector & 1, (nSelector >> 1) & 1 ? 1 : 2);
    qvo.SetRelativePath((nSelector >> 2) & 1, u"C:\\base");
    qvo.SetApplyAutoText(0);

    CLayerCtrl document;
    qvo.LoadLay(&file, &document);
    qvo.SetUTF8Flag(1);
    CMemFile out;
    qvo.Save(&out, &document);
    CDrawInfo::SetEcoMode(0);
    return 0;
}

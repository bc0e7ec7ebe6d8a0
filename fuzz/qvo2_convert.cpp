// QVO2 draw files through their conversion into a document: the header's
// layer, object records of every kind with figure tails and style blocks,
// pictures, text groups and their members, texts, and the image-sequence,
// effect and slide records; the document is then saved. The first byte
// sets the conversion: bit 0 append to an existing active layer, bit 1 an
// SD file rescaled into an HD document, bit 2 the back-picture redirect,
// bit 3 an offset.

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
    qvo.SetUTF8Flag(0);
    qvo.SetVideoMode(2);
    qvo.SetChangeMode(nSelector & 2 ? 2 : 1);
    qvo.SetChangeSize(nSelector & 2 ? 0 : 2);
    qvo.SetBackCopy((nSelector >> 2) & 1);
    qvo.SetApplyAutoText(0);

    CLayerCtrl document;
    qvo.CreateLayerCtrl(&document, nSelector & 1);
    const int32_t nOffset = nSelector & 8 ? 7 : 0;
    qvo.QVO2ToQVO3(&file, &document, nSelector & 1, nOffset, -nOffset);
    qvo.SetUTF8Flag(1);
    CMemFile out;
    qvo.Save(&out, &document);
    CDrawInfo::SetEcoMode(0);
    return 0;
}

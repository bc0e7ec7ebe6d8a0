// Whole draw files through the document loader: the header, the document
// sections, layer records with their setting lines, object records and
// insert positions, loaded as a document of its own or merged into an open
// one, then saved again. The first byte sets the reader: bit 0 merge,
// bits 1-2 the merge mode, bit 3 3D support, bit 4 movie support, bit 5
// legacy support, bit 6 a canvas other than the file's (format 0 instead
// of 2), bit 7 relative references.

#include <cstdint>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const uint8_t nSelector = pData[0];
    CMemFile file(pData + 1, static_cast<UINT>(cb - 1));
    CQvoFile qvo;
    qvo.SetIsEnable3DSupport((nSelector >> 3) & 1);
    qvo.SetIsEnableMovieSupport((nSelector >> 4) & 1);
    qvo.SetIsEnableLegacySupport((nSelector >> 5) & 1);
    qvo.SetVideoMode(nSelector & 0x40 ? 0 : 2);
    qvo.SetChangeMode(1);
    qvo.SetRelativePath(nSelector >> 7, u"D:\\Base");
    qvo.SetApplyAutoText(0);

    CLayerCtrl document;
    qvo.CreateLayerCtrl(&document, 1);
    const int32_t nMerge = nSelector & 1;
    qvo.Load(&file, &document, nMerge, 0, nMerge ? 3 : 0, nMerge ? -4 : 0, (nSelector >> 1) & 3);
    CMemFile out;
    qvo.Save(&out, &document);
    return 0;
}

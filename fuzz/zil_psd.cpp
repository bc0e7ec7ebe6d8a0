// PSD and PSB documents through the image loader: the merged composite as
// an image, then the whole document model parsed from the same bytes with
// every layer's pixels decoded (the first 16) and each resource's
// descriptor looked into.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene3d/zil30_64/ZilImage.h"
#include "scene3d/zil30_64/psd/PsdAlloc.h"
#include "scene3d/zil30_64/psd/PsdDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    using namespace zil::psd;
    const std::string strPath = kwfuzz::WriteInput("in.psd", pData, cb);
    zilReleaseImage(zilCreateFromPSD(strPath.c_str(), ZIL_FORMAT_ABGR));
    CDocument* pDoc = DocumentCreate();
    const CStream s {pData, cb, 0, 1};
    if (DocumentParse(pDoc, &s) == kOk) {
        DocumentComposite(pDoc);
        for (uint32_t i = 0; i < LayerCount(pDoc) && i < 16; ++i) {
            const CLayer* pLayer = LayerAt(pDoc, i);
            uint32_t* pEntries = nullptr;
            uint64_t n = 0;
            if (LayerPixels(pDoc, pLayer, &pEntries, &n) == kOk) Free(pEntries);
            LayerGroupStart(pLayer);
            LayerGroupEnd(pLayer);
            if (const CInfo* pInfo = LayerInfo(pLayer, "TySh")) DescFind(pInfo->descriptor, "Txt ");
        }
        for (uint32_t i = 0; i < ResourceCount(pDoc); ++i) {
            double d = 0;
            ValueAsDouble(DescFind(ResourceAt(pDoc, i)->descriptor, "Wdth"), &d);
        }
    }
    DocumentFree(pDoc);
    return 0;
}

// zilCreateFromPSD: the document's merged composite, through the loader's
// own PSD parser.
#include "scene3d/zil30_64/ZilImage.h"

#include "scene3d/zil30_64/ZilReaders.h"
#include "scene3d/zil30_64/psd/PsdDocument.h"

#include <cstring>

namespace zil {

// Returns 0 once the composite is copied, even if some pixels had no entry. A failed parse,
// composite or sizing leaves the result at -1.
int ReadPsd(ZilImage* pImage, const Bytes& data, int format)
{
    using namespace psd;
    CDocument* pDoc = DocumentCreate();
    if (!pDoc) return -1;
    const CStream stream {data.data(), data.size(), 0, 1};
    int nResult = -1;
    if (DocumentParse(pDoc, &stream) == kOk && DocumentComposite(pDoc) == kOk &&
        SizeImage(pImage, static_cast<int32_t>(DocWidth(pDoc)), static_cast<int32_t>(DocHeight(pDoc)), format) == 0) {
        uint64_t nCount = 0;
        const uint32_t* pEntries = DocComposite(pDoc, &nCount);
        // Scales the pixel number into an entry index: at 2 bytes a sample and width 100, pixel x
        // 3, y 1 reads entry 206.
        const uint64_t bps = BytesPerSample(pDoc->header);
        const int32_t w = pImage->width, h = pImage->height;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // A 1-bit document has fewer entries than pixels.
                const uint64_t n = (uint64_t(y) * w + x) * bps;
                // Skipped pixels keep the zeros SizeImage filled in.
                if (n >= nCount) continue;
                uint8_t e[4];
                // Bytes are taken in memory order as red, green, blue, alpha; zilSetPixel arranges
                // them for the format.
                std::memcpy(e, pEntries + n, 4);
                zilSetPixel(pImage, x, y, e[0], e[1], e[2], e[3]);
            }
        nResult = 0;
    }
    DocumentFree(pDoc);
    return nResult;
}

} // namespace zil

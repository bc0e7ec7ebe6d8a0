// Device-independent bitmaps: read, then painted whole and in part, the
// way a window paints a picture it was handed.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/File.h"
#include "raster/Dib.h"
#include "raster/DibPainter.h"

namespace {

// Touches every pixel it is given, so a wrong pitch or size shows up as a
// read outside the picture.
class CTouchingPainter : public CDibPainter {
public:
    void StretchPixels(LONG, LONG, LONG, LONG, const BYTE* pPixels, LONG nWidth, LONG nHeight, LONG nPitch, LONG,
                       LONG, LONG, LONG) override
    {
        if (!pPixels || nWidth <= 0 || nHeight <= 0) return;
        for (LONG y = 0; y < nHeight; ++y)
            for (LONG x = 0; x < nWidth; ++x) m_nSum += pPixels[static_cast<int64_t>(y) * nPitch + x * 4];
    }
    unsigned m_nSum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("in.bmp", pData, cb);
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return 0;
    CDib dib;
    if (!dib.Read(&file)) return 0;
    CTouchingPainter painter;
    dib.Draw(&painter, CPoint(0, 0), CSize(64, 64));
    dib.Draw(&painter, CRect(0, 0, 32, 32), CRect(-3, 5, 40, 17));
    return 0;
}

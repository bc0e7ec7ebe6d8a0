// PICT files through the in-house reader.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/File.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWPictImage.h"

// Writes each input to a file, because the reader decodes from an open CFile into a frame buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("in.pct", pData, cb);
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return 0;
    CKWPictImage pict;
    CKWFrameBuffer fb;
    // No outcome is checked, so rejecting a malformed picture is as acceptable as decoding it.
    pict.LoadImg(&file, &fb);
    return 0;
}

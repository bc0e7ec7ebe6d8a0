#pragma once
// CImgFileKit: the imaging kit as the image-file dispatcher sees it. The
// dispatcher decodes Targa, PICT and BMP itself and hands every other
// extension to the kit installed here; the kit's adapter installs itself
// when it is loaded. Until one is installed those formats fail with -1.

#include <cstdint>

#include "platform/WinTypes.h"

class CKWFrameBuffer;

class CImgFileKit {
public:
    virtual ~CImgFileKit() = default;

    // Decodes the file at its own size into the caller's frame buffer.
    // *plViewPerspective receives the kit's view value after the decoding
    // (100 or more: the picture carries its own key). 0 or -1.
    virtual int64_t LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plViewPerspective) = 0;
    // Writes the frame buffer in the format the extension names, with the
    // option (quality and the like). 0 or -1.
    virtual int64_t SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath, LONG lOption) = 0;

    // The installed kit (null when none). The installer keeps ownership and
    // removes it (null) before destroying it.
    static void SetKit(CImgFileKit* pKit);
    static CImgFileKit* GetKit();
};

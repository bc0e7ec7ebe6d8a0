// The one decoding routine behind the BMP, JPEG, PNG and TIFF creators:
// the decoder is picked by the file's content, whichever creator was
// called, and a GIF gives its first frame.
#include "scene3d/zil30_64/ZilReaders.h"

#include <cstring>

namespace zil {

int LoadImageWithCodec(ZilImage* pImage, const char* pszPath, int format)
{
    Bytes data;
    if (!pszPath || ReadWholeFile(pszPath, data) != 0) return -1;
    auto starts = [&](const char* psz, size_t cb) { return data.size() >= cb && std::memcmp(data.data(), psz, cb) == 0; };
    CBgraTarget target(pImage, format);
    int nResult = -1;
    if (starts("BM", 2)) nResult = DecodeBmp(data, target);
    else if (starts("\x89PNG\r\n\x1A\n", 8)) nResult = DecodePng(data, target);
    else if (starts("\xFF\xD8\xFF", 3)) nResult = DecodeJpeg(data, target);
    else if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        nResult = DecodeTiff(data, target);
    else if (starts("GIF", 3)) return ReadGif(pImage, data.data(), data.size(), format, 0, nullptr);
    if (nResult != 0) return -1;
    target.Finish();
    return 0;
}

} // namespace zil

// WebP through libwebp. The library checks the RIFF chunk sizes against the
// data it is given. Still pictures only: an animated file fails like an
// unreadable one.
#include "raster/Kit.h"

#include <webp/decode.h>

#include <cstring>

namespace kit {

bool WebpProbe(const Bytes& data)
{
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

int WebpInfo(const Bytes& data, CKitInfo& info)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK || features.has_animation)
        return kErrorFileFormat;
    info.nFormat = kFormatWebp;
    info.nWidth = features.width;
    info.nHeight = features.height;
    info.nBits = features.has_alpha ? 32 : 24;
    info.strCompression = features.format == 2 ? u"WebP lossless" : u"WebP";
    if (features.has_alpha) info.dwFlags |= kInfoTransparency;
    return kSuccess;
}

int WebpLoad(const Bytes& data, CKitBitmap& bitmap)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK || features.has_animation)
        return kErrorFileFormat;
    if (!bitmap.Allocate(features.width, features.height)) return kErrorNoMemory;
    if (!WebPDecodeBGRAInto(data.data(), data.size(), bitmap.pixels.data(), bitmap.pixels.size(), bitmap.nWidth * 4))
        return kErrorFileFormat;
    return kSuccess;
}

} // namespace kit

// JPEG files through libjpeg-turbo, decoded from the file's bytes and
// encoded to memory. The library's fatal errors arrive by longjmp and fail
// the call. A picture's size is trusted only when the file could hold it:
// every 8 x 8 block of the most finely sampled component carries at least
// one bit of its DC coefficient, so a file codes at most 512 pixels a byte.
// Grey and RGB files arrive as BGRA, CMYK and YCCK through the plain
// formula (Adobe's files store the inks inverted).
#include "scene3d/zil30_64/ZilReaders.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace zil {

namespace {

struct CJpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr p) { longjmp(reinterpret_cast<CJpegError*>(p->err)->jump, 1); }
void OnMessage(j_common_ptr, int) {}

void InitError(CJpegError& error, jpeg_common_struct* p)
{
    p->err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = OnError;
    error.mgr.emit_message = OnMessage;
}

bool Start(jpeg_decompress_struct& j, CJpegError& error, const Bytes& data)
{
    if (setjmp(error.jump)) return false;
    jpeg_mem_src(&j, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&j, TRUE);
    const bool bCmyk = j.jpeg_color_space == JCS_CMYK || j.jpeg_color_space == JCS_YCCK;
    j.out_color_space = bCmyk ? JCS_CMYK : JCS_EXT_BGRA;
    return true;
}

bool Decode(jpeg_decompress_struct& j, CJpegError& error, CBgraTarget& target, const Bytes& data,
            std::vector<uint8_t>& cmyk)
{
    if (setjmp(error.jump)) return false;
    const uint64_t nPixels = uint64_t(j.image_width) * j.image_height;
    if (!PixelsFitData(nPixels, data.size(), 512)) return false;
    jpeg_start_decompress(&j);
    const int32_t w = static_cast<int32_t>(j.output_width), h = static_cast<int32_t>(j.output_height);
    uint8_t* pOut = target.Begin(w, h);
    if (!pOut) return false;
    const bool bCmyk = j.out_color_space == JCS_CMYK;
    if (bCmyk) cmyk.resize(static_cast<size_t>(w) * 4);
    while (j.output_scanline < j.output_height) {
        uint8_t* pRow = pOut + static_cast<size_t>(j.output_scanline) * w * 4;
        JSAMPROW pLine = bCmyk ? cmyk.data() : pRow;
        jpeg_read_scanlines(&j, &pLine, 1);
        if (!bCmyk) continue;
        for (int32_t x = 0; x < w; ++x) {
            int c[4] = {cmyk[x * 4], cmyk[x * 4 + 1], cmyk[x * 4 + 2], cmyk[x * 4 + 3]};
            if (!j.saw_Adobe_marker)
                for (int& v : c) v = 255 - v;
            pRow[x * 4] = static_cast<uint8_t>(c[2] * c[3] / 255);
            pRow[x * 4 + 1] = static_cast<uint8_t>(c[1] * c[3] / 255);
            pRow[x * 4 + 2] = static_cast<uint8_t>(c[0] * c[3] / 255);
            pRow[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&j);
    return true;
}

bool Encode(jpeg_compress_struct& j, CJpegError& error, const ZilImage* p, std::vector<uint8_t>& row,
            unsigned char** ppOut, unsigned long* pcbOut)
{
    if (setjmp(error.jump)) return false;
    jpeg_mem_dest(&j, ppOut, pcbOut);
    j.image_width = static_cast<JDIMENSION>(p->width);
    j.image_height = static_cast<JDIMENSION>(p->height);
    j.input_components = 3;
    j.in_color_space = JCS_RGB;
    jpeg_set_defaults(&j);
    jpeg_start_compress(&j, TRUE);
    row.resize(static_cast<size_t>(p->width) * 3);
    while (j.next_scanline < j.image_height) {
        const uint8_t* s = p->bits + static_cast<size_t>(j.next_scanline) * p->width * 4;
        for (int32_t x = 0; x < p->width; ++x, s += 4) {
            row[x * 3] = s[2];
            row[x * 3 + 1] = s[1];
            row[x * 3 + 2] = s[0];
        }
        JSAMPROW pLine = row.data();
        jpeg_write_scanlines(&j, &pLine, 1);
    }
    jpeg_finish_compress(&j);
    return true;
}

} // namespace

int DecodeJpeg(const Bytes& data, CBgraTarget& target)
{
    jpeg_decompress_struct j {};
    CJpegError error {};
    InitError(error, reinterpret_cast<jpeg_common_struct*>(&j));
    jpeg_create_decompress(&j);
    std::vector<uint8_t> cmyk;
    const bool bOk = Start(j, error, data) && Decode(j, error, target, data, cmyk);
    jpeg_destroy_decompress(&j);
    return bOk ? 0 : -1;
}

int EncodeJpeg(const ZilImage* pImage, Bytes& out)
{
    if (pImage->width <= 0 || pImage->height <= 0 || pImage->width > 65500 || pImage->height > 65500) return -1;
    jpeg_compress_struct j {};
    CJpegError error {};
    InitError(error, reinterpret_cast<jpeg_common_struct*>(&j));
    jpeg_create_compress(&j);
    unsigned char* pOut = nullptr;
    unsigned long cbOut = 0;
    std::vector<uint8_t> row;
    const bool bOk = Encode(j, error, pImage, row, &pOut, &cbOut);
    jpeg_destroy_compress(&j);
    if (bOk) out.assign(pOut, pOut + cbOut);
    std::free(pOut);
    return bOk ? 0 : -1;
}

} // namespace zil

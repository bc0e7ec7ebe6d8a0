// JPEG through libjpeg-turbo, from and to memory. The library checks the
// markers against the data it is given; its fatal errors arrive through
// longjmp and become kErrorFileFormat. Grey, RGB and CMYK files are
// delivered as BGRA with key 255.
#include "raster/Kit.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace kit {

namespace {

// Decodes JPEG bytes into BGRA pixels, reports a file's properties without decoding it, and
// encodes BGRA images back to JPEG. Reading runs through one reader object in a fixed order:
// header, start, rows; probing the properties stops after the header. A fatal library error jumps
// back to the setjmp of whichever step is running, which then returns false, so each step arms the
// jump buffer anew. Saving uses the same error handlers around a separate compressor.
struct CJpegError {
    // Must stay the first member: OnJpegError casts the library's jpeg_error_mgr pointer back to
    // CJpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void OnJpegError(j_common_ptr pInfo)
{
    longjmp(reinterpret_cast<CJpegError*>(pInfo->err)->jump, 1);
}

// Warnings are dropped here, neither printed nor counted, so data that raises only warnings still
// loads.
void OnJpegMessage(j_common_ptr, int) {}

// Owns one decompressor; the functions that call setjmp keep no locals
// that change after it.
class CJpegReader {
public:
    // jpeg_std_error fills in every handler, so the two overrides come after it, and err must be
    // set before the decompressor is created. jpeg_mem_src keeps a pointer to the bytes, so data
    // must outlive the reader.
    explicit CJpegReader(const Bytes& data)
    {
        m_info.err = jpeg_std_error(&m_error.mgr);
        m_error.mgr.error_exit = OnJpegError;
        m_error.mgr.emit_message = OnJpegMessage;
        jpeg_create_decompress(&m_info);
        jpeg_mem_src(&m_info, data.data(), static_cast<unsigned long>(data.size()));
    }
    ~CJpegReader() { jpeg_destroy_decompress(&m_info); }
    // m_info.err points into this object's m_error; a copy would still refer to the original.
    CJpegReader(const CJpegReader&) = delete;
    CJpegReader& operator=(const CJpegReader&) = delete;

    bool ReadHeader()
    {
        if (setjmp(m_error.jump)) return false;
        jpeg_read_header(&m_info, TRUE);
        return true;
    }

    bool Start()
    {
        if (setjmp(m_error.jump)) return false;
        const bool bCmyk = m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK;
        // Takes effect only between reading the header and starting. The library has no CMYK to
        // BGRA conversion, so those files come out as CMYK (YCCK included) and ReadRows converts
        // them.
        m_info.out_color_space = bCmyk ? JCS_CMYK : JCS_EXT_BGRA;
        jpeg_start_decompress(&m_info);
        return true;
    }

    // The bitmap must already have the output dimensions, and cmykRow four bytes per pixel of
    // width. The caller owns the row because longjmp would skip a local vector's destructor.
    bool ReadRows(CKitBitmap& bitmap, std::vector<BYTE>& cmykRow)
    {
        if (setjmp(m_error.jump)) return false;
        const bool bCmyk = m_info.out_color_space == JCS_CMYK;
        while (m_info.output_scanline < m_info.output_height) {
            // Taken before the read, which advances output_scanline.
            const int y = static_cast<int>(m_info.output_scanline);
            JSAMPROW pRow = bCmyk ? cmykRow.data() : bitmap.Row(y);
            jpeg_read_scanlines(&m_info, &pRow, 1);
            if (bCmyk) ConvertCmyk(cmykRow.data(), bitmap.Row(y), bitmap.nWidth);
        }
        jpeg_finish_decompress(&m_info);
        return true;
    }

    jpeg_decompress_struct m_info{};

private:
    // Adobe writes CMYK JPEG inverted; the formula is the plain one on the
    // inverted values.
    void ConvertCmyk(const BYTE* pSrc, BYTE* pDst, int nWidth)
    {
        const bool bInverted = m_info.saw_Adobe_marker;
        for (int x = 0; x < nWidth; ++x, pSrc += 4, pDst += 4) {
            int c = pSrc[0], m = pSrc[1], yl = pSrc[2], k = pSrc[3];
            if (!bInverted) { c = 255 - c; m = 255 - m; yl = 255 - yl; k = 255 - k; }
            // On inverted values 255 means no ink: c = 200 with k = 128 gives red 200 * 128 / 255
            // = 100.
            pDst[0] = static_cast<BYTE>(yl * k / 255);
            pDst[1] = static_cast<BYTE>(m * k / 255);
            pDst[2] = static_cast<BYTE>(c * k / 255);
            pDst[3] = 255;
        }
    }

    CJpegError m_error{};
};

} // namespace

bool JpegProbe(const Bytes& data) { return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

int JpegInfo(const Bytes& data, CKitInfo& info)
{
    CJpegReader reader(data);
    if (!reader.ReadHeader()) return kErrorFileFormat;
    const jpeg_decompress_struct& j = reader.m_info;
    info.nFormat = kFormatJpeg;
    // Luma sampled 2x2 is reported as 411 and 2x1 as 422; anything else keeps the plain JPEG
    // format.
    if (j.num_components == 3 && j.comp_info[0].h_samp_factor == 2)
        info.nFormat = j.comp_info[0].v_samp_factor == 2 ? kFormatJpeg411 : kFormatJpeg422;
    info.nWidth = static_cast<int>(j.image_width);
    info.nHeight = static_cast<int>(j.image_height);
    info.nBits = j.num_components == 1 ? 8 : 24;
    if (j.num_components == 4) info.nBits = 32;
    info.strCompression = j.progressive_mode ? u"JPEG progressive" : u"JPEG";
    if (j.saw_JFIF_marker && j.X_density && j.Y_density) {
        if (j.density_unit == 1) {
            info.nXResolution = j.X_density;
            info.nYResolution = j.Y_density;
        } else if (j.density_unit == 2) {
            // Dots per centimetre to dots per inch, rounded: 118 gives (29972 + 50) / 100 = 300.
            info.nXResolution = (j.X_density * 254 + 50) / 100;
            info.nYResolution = (j.Y_density * 254 + 50) / 100;
        }
    }
    return kSuccess;
}

int JpegLoad(const Bytes& data, CKitBitmap& bitmap)
{
    CJpegReader reader(data);
    if (!reader.ReadHeader() || !reader.Start()) return kErrorFileFormat;
    // The output dimensions are valid only once Start has succeeded.
    if (!bitmap.Allocate(static_cast<int>(reader.m_info.output_width), static_cast<int>(reader.m_info.output_height)))
        return kErrorNoMemory;
    std::vector<BYTE> cmykRow(static_cast<size_t>(bitmap.nWidth) * 4);
    return reader.ReadRows(bitmap, cmykRow) ? kSuccess : kErrorFileFormat;
}

namespace {

// The compressor's memory destination is malloc'd by the library and
// handed back at the end; the caller copies it out.
bool Compress(jpeg_compress_struct& j, CJpegError& error, const CKitImage& image, int nQuality,
              unsigned char** ppOut, unsigned long* pcbOut)
{
    if (setjmp(error.jump)) return false;
    jpeg_mem_dest(&j, ppOut, pcbOut);
    j.image_width = static_cast<JDIMENSION>(image.nWidth);
    j.image_height = static_cast<JDIMENSION>(image.nHeight);
    j.input_components = 4;
    j.in_color_space = JCS_EXT_BGRA;
    // Derives its defaults from in_color_space, and resets quality and sampling, so both are set
    // afterwards.
    jpeg_set_defaults(&j);
    jpeg_set_quality(&j, nQuality, TRUE);
    // 4:2:2: chroma halved across, full down.
    j.comp_info[0].h_samp_factor = 2;
    j.comp_info[0].v_samp_factor = 1;
    for (int c = 1; c < 3; ++c) j.comp_info[c].h_samp_factor = j.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&j, TRUE);
    while (j.next_scanline < j.image_height) {
        JSAMPROW pRow = const_cast<JSAMPROW>(image.pPixels + static_cast<size_t>(j.next_scanline) * image.nWidth * 4);
        jpeg_write_scanlines(&j, &pRow, 1);
    }
    jpeg_finish_compress(&j);
    return true;
}

} // namespace

int JpegSave(const CKitImage& image, int nQuality, Bytes& out)
{
    jpeg_compress_struct j{};
    CJpegError error{};
    j.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = OnJpegError;
    error.mgr.emit_message = OnJpegMessage;
    jpeg_create_compress(&j);
    unsigned char* pOut = nullptr;
    unsigned long cbOut = 0;
    // pOut and cbOut live outside the function that calls setjmp, so a jump does not leave them
    // indeterminate.
    const bool bOk = Compress(j, error, image, nQuality, &pOut, &cbOut);
    jpeg_destroy_compress(&j);
    if (bOk && pOut) out.assign(pOut, pOut + cbOut);
    std::free(pOut);
    return bOk ? kSuccess : kErrorFileWrite;
}

} // namespace kit

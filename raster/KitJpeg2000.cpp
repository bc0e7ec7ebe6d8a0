// JPEG 2000 (JP2 and JPX files, J2K code streams) through OpenJPEG over an
// in-memory stream. OpenJPEG checks the boxes and markers against the
// stream; here every component is checked to cover the whole picture before
// its samples are read. Grey, grey with alpha, RGB and RGBA are delivered;
// other component layouts fail like an unreadable file.
#include "raster/Kit.h"

#include "raster/ImageFileIo.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

const BYTE s_jp2Signature[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};

struct CMemStream {
    Bytes* pData;
    size_t nPos;
};

OPJ_SIZE_T StreamRead(void* pBuf, OPJ_SIZE_T cb, void* pUser)
{
    auto* s = static_cast<CMemStream*>(pUser);
    if (s->nPos >= s->pData->size()) return static_cast<OPJ_SIZE_T>(-1);
    const size_t n = std::min<size_t>(cb, s->pData->size() - s->nPos);
    std::memcpy(pBuf, s->pData->data() + s->nPos, n);
    s->nPos += n;
    return n;
}

OPJ_SIZE_T StreamWrite(void* pBuf, OPJ_SIZE_T cb, void* pUser)
{
    auto* s = static_cast<CMemStream*>(pUser);
    if (s->nPos + cb > s->pData->size()) s->pData->resize(s->nPos + cb);
    std::memcpy(s->pData->data() + s->nPos, pBuf, cb);
    s->nPos += cb;
    return cb;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T n, void* pUser)
{
    auto* s = static_cast<CMemStream*>(pUser);
    const OPJ_OFF_T nNew = static_cast<OPJ_OFF_T>(s->nPos) + n;
    if (nNew < 0) return -1;
    s->nPos = static_cast<size_t>(nNew);
    return n;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T n, void* pUser)
{
    auto* s = static_cast<CMemStream*>(pUser);
    if (n < 0) return OPJ_FALSE;
    s->nPos = static_cast<size_t>(n);
    return OPJ_TRUE;
}

opj_stream_t* MakeStream(CMemStream& mem, bool bInput)
{
    opj_stream_t* pStream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, bInput ? OPJ_TRUE : OPJ_FALSE);
    if (!pStream) return nullptr;
    opj_stream_set_user_data(pStream, &mem, nullptr);
    if (bInput) {
        opj_stream_set_user_data_length(pStream, mem.pData->size());
        opj_stream_set_read_function(pStream, StreamRead);
    } else {
        opj_stream_set_write_function(pStream, StreamWrite);
    }
    opj_stream_set_skip_function(pStream, StreamSkip);
    opj_stream_set_seek_function(pStream, StreamSeek);
    return pStream;
}

int FormatOf(const Bytes& data)
{
    if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0x4F && data[2] == 0xFF && data[3] == 0x51) return kFormatJ2k;
    // The file-type box follows the signature; its brand tells JPX files.
    if (data.size() >= 24 && std::memcmp(data.data() + 16, "ftyp", 4) == 0 && std::memcmp(data.data() + 20, "jpx ", 4) == 0)
        return kFormatJpx;
    return kFormatJp2;
}

// Owns one decoder, its stream and the image it produced.
class CJ2kReader {
public:
    explicit CJ2kReader(const Bytes& data) : m_copy(data), m_mem{&m_copy, 0}
    {
        m_pCodec = opj_create_decompress(FormatOf(data) == kFormatJ2k ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
        m_pStream = MakeStream(m_mem, true);
    }
    ~CJ2kReader()
    {
        if (m_pImage) opj_image_destroy(m_pImage);
        if (m_pStream) opj_stream_destroy(m_pStream);
        if (m_pCodec) opj_destroy_codec(m_pCodec);
    }
    CJ2kReader(const CJ2kReader&) = delete;
    CJ2kReader& operator=(const CJ2kReader&) = delete;

    bool ReadHeader()
    {
        if (!m_pCodec || !m_pStream) return false;
        opj_dparameters_t params;
        opj_set_default_decoder_parameters(&params);
        if (!opj_setup_decoder(m_pCodec, &params)) return false;
        // A stream that ends before its declared picture is complete fails
        // rather than loading as a picture padded with nothing.
        if (!opj_decoder_set_strict_mode(m_pCodec, OPJ_TRUE)) return false;
        if (!opj_read_header(m_pStream, m_pCodec, &m_pImage) || !m_pImage) return false;
        const OPJ_UINT32 w = m_pImage->x1 - m_pImage->x0, h = m_pImage->y1 - m_pImage->y0;
        if (m_pImage->numcomps < 1 || m_pImage->numcomps > 4 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        // Every tile needs at least its tile-part header (12 bytes) and the
        // start of its data (2 bytes); the pixels themselves can be coded
        // in almost nothing, so the picture limit bounds the rest.
        uint64_t nTiles = 0;
        if (opj_codestream_info_v2_t* pInfo = opj_get_cstr_info(m_pCodec)) {
            nTiles = uint64_t{pInfo->tw} * pInfo->th;
            opj_destroy_cstr_info(&pInfo);
        }
        return nTiles >= 1 && kw::PictureFitsData(w, h, m_copy.size(), [&](uint64_t, uint64_t) { return nTiles * 14; });
    }
    bool Decode() { return opj_decode(m_pCodec, m_pStream, m_pImage) && opj_end_decompress(m_pCodec, m_pStream); }

    opj_image_t* m_pImage = nullptr;

private:
    Bytes m_copy;
    CMemStream m_mem;
    opj_codec_t* m_pCodec = nullptr;
    opj_stream_t* m_pStream = nullptr;
};

bool HasAlpha(const opj_image_t* pImage)
{
    // A code stream has no box naming its channels; a second or fourth
    // component is taken as alpha there as in files.
    return pImage->numcomps == 2 || pImage->numcomps == 4;
}

BYTE Sample(const opj_image_comp_t& c, size_t nIndex)
{
    int v = c.data[nIndex] + (c.sgnd ? (1 << (c.prec - 1)) : 0);
    if (c.prec > 8) v >>= (c.prec - 8);
    else if (c.prec < 8) v = v * 255 / ((1 << c.prec) - 1);
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

} // namespace

bool Jpeg2000Probe(const Bytes& data)
{
    return (data.size() >= sizeof(s_jp2Signature) && std::memcmp(data.data(), s_jp2Signature, sizeof(s_jp2Signature)) == 0) ||
           (data.size() >= 4 && data[0] == 0xFF && data[1] == 0x4F && data[2] == 0xFF && data[3] == 0x51);
}

int Jpeg2000Info(const Bytes& data, CKitInfo& info)
{
    CJ2kReader reader(data);
    if (!reader.ReadHeader()) return kErrorFileFormat;
    const opj_image_t* pImage = reader.m_pImage;
    info.nFormat = FormatOf(data);
    info.nWidth = static_cast<int>(pImage->x1 - pImage->x0);
    info.nHeight = static_cast<int>(pImage->y1 - pImage->y0);
    info.nBits = 0;
    for (OPJ_UINT32 c = 0; c < pImage->numcomps; ++c) info.nBits += static_cast<int>(std::min<OPJ_UINT32>(pImage->comps[c].prec, 8));
    info.strCompression = u"JPEG 2000";
    if (HasAlpha(pImage)) info.dwFlags |= kInfoTransparency;
    return kSuccess;
}

int Jpeg2000Load(const Bytes& data, CKitBitmap& bitmap)
{
    CJ2kReader reader(data);
    if (!reader.ReadHeader() || !reader.Decode()) return kErrorFileFormat;
    const opj_image_t* pImage = reader.m_pImage;
    const int w = static_cast<int>(pImage->x1 - pImage->x0), h = static_cast<int>(pImage->y1 - pImage->y0);
    for (OPJ_UINT32 c = 0; c < pImage->numcomps; ++c) {
        const opj_image_comp_t& comp = pImage->comps[c];
        if (!comp.data || comp.w != static_cast<OPJ_UINT32>(w) || comp.h != static_cast<OPJ_UINT32>(h) || comp.prec < 1 ||
            comp.prec > 31)
            return kErrorFileFormat;
    }
    if (!bitmap.Allocate(w, h)) return kErrorNoMemory;
    const bool bGrey = pImage->numcomps <= 2;
    const bool bAlpha = HasAlpha(pImage);
    const opj_image_comp_t* pComps = pImage->comps;
    BYTE* pDst = bitmap.pixels.data();
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i, pDst += 4) {
        if (bGrey) {
            pDst[0] = pDst[1] = pDst[2] = Sample(pComps[0], i);
        } else {
            pDst[0] = Sample(pComps[2], i);
            pDst[1] = Sample(pComps[1], i);
            pDst[2] = Sample(pComps[0], i);
        }
        pDst[3] = bAlpha ? Sample(pComps[pImage->numcomps - 1], i) : 255;
    }
    return kSuccess;
}

int Jpeg2000Save(const CKitImage& image, bool bCodeStream, int nQFactor, Bytes& out)
{
    opj_image_cmptparm_t comps[4];
    std::memset(comps, 0, sizeof(comps));
    for (auto& c : comps) {
        c.dx = c.dy = 1;
        c.w = static_cast<OPJ_UINT32>(image.nWidth);
        c.h = static_cast<OPJ_UINT32>(image.nHeight);
        c.prec = 8;
    }
    opj_image_t* pImage = opj_image_create(4, comps, OPJ_CLRSPC_SRGB);
    if (!pImage) return kErrorNoMemory;
    pImage->x1 = static_cast<OPJ_UINT32>(image.nWidth);
    pImage->y1 = static_cast<OPJ_UINT32>(image.nHeight);
    pImage->comps[3].alpha = 1;
    const size_t nPixels = static_cast<size_t>(image.nWidth) * image.nHeight;
    for (size_t i = 0; i < nPixels; ++i) {
        const BYTE* p = image.pPixels + i * 4;
        pImage->comps[0].data[i] = p[2];
        pImage->comps[1].data[i] = p[1];
        pImage->comps[2].data[i] = p[0];
        pImage->comps[3].data[i] = p[3];
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.cp_disto_alloc = 1;
    // Factor 0 is the lossless reversible transform; any other factor is
    // the compression ratio.
    params.irreversible = nQFactor > 0 ? 1 : 0;
    params.tcp_rates[0] = static_cast<float>(nQFactor > 0 ? nQFactor : 0);
    params.tcp_mct = 1;
    // Every resolution level must keep at least one sample.
    int nLevels = 1;
    while (nLevels < 6 && (std::min(image.nWidth, image.nHeight) >> nLevels) > 0) ++nLevels;
    params.numresolution = nLevels;

    out.clear();
    CMemStream mem{&out, 0};
    opj_codec_t* pCodec = opj_create_compress(bCodeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_stream_t* pStream = MakeStream(mem, false);
    bool bOk = pCodec && pStream && opj_setup_encoder(pCodec, &params, pImage) &&
               opj_start_compress(pCodec, pImage, pStream) && opj_encode(pCodec, pStream) &&
               opj_end_compress(pCodec, pStream);
    if (pStream) opj_stream_destroy(pStream);
    if (pCodec) opj_destroy_codec(pCodec);
    opj_image_destroy(pImage);
    return bOk ? kSuccess : kErrorFileWrite;
}

} // namespace kit

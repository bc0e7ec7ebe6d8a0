/*
 * Codes one BGRA frame as two half-height JPEG 2000 pictures with OpenJPEG. EncodeFrame checks its
 * arguments, sets one parameter block for both fields, lets J2KConvertFrame fill the component
 * planes of both images, then has EncodeField code them in turn. The library writes through the
 * Stream callbacks into the caller's buffers, which are never enlarged: a field that does not fit
 * makes the call fail. CHeld owns the library objects, so an early return releases whatever exists
 * by then.
 */
#include "system/videowriters/ToshibaJ2KCtrl.h"

#include <openjpeg.h>

#include <cstring>

#include "platform/CString.h"
#include "system/base/VyrLog.h"
#include "system/videowriters/J2KFieldConvert.h"

namespace {

// Write cursor over a caller's buffer, with nPosition kept between 0 and nCapacity. The encoder
// seeks back to fill in box lengths, so the final position need not be the end of the file;
// nHighest, the furthest byte written, gives its length.
struct CMemoryStream {
    uint8_t* pBuffer;
    int32_t nCapacity;
    int32_t nPosition;
    int32_t nHighest;
};

// A block that does not fit whole is refused with the library's error value, and none of it is
// copied.
OPJ_SIZE_T StreamWrite(void* pData, OPJ_SIZE_T n, void* pUser)
{
    auto* s = static_cast<CMemoryStream*>(pUser);
    if (n > OPJ_SIZE_T(s->nCapacity - s->nPosition)) return OPJ_SIZE_T(-1);
    std::memcpy(s->pBuffer + s->nPosition, pData, n);
    s->nPosition += int32_t(n);
    if (s->nPosition > s->nHighest) s->nHighest = s->nPosition;
    return n;
}

// Moves as far as the buffer allows and returns the distance really moved, or -1 if already at
// that end. With capacity 100 and position 90, a skip of 20 returns 10; from position 5, a skip of
// -8 returns -5.
OPJ_OFF_T StreamSkip(OPJ_OFF_T n, void* pUser)
{
    auto* s = static_cast<CMemoryStream*>(pUser);
    if (n >= 0) {
        if (s->nPosition == s->nCapacity) return -1;
        const OPJ_OFF_T d = n < OPJ_OFF_T(s->nCapacity - s->nPosition) ? n : OPJ_OFF_T(s->nCapacity - s->nPosition);
        s->nPosition += int32_t(d);
        return d;
    }
    if (s->nPosition == 0) return -1;
    const OPJ_OFF_T d = -n < OPJ_OFF_T(s->nPosition) ? -n : OPJ_OFF_T(s->nPosition);
    s->nPosition -= int32_t(d);
    return -d;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T p, void* pUser)
{
    auto* s = static_cast<CMemoryStream*>(pUser);
    // The position just past the last byte is valid, as it is where a full buffer ends.
    if (p < 0 || p > s->nCapacity) return OPJ_FALSE;
    s->nPosition = int32_t(p);
    return OPJ_TRUE;
}

// The library's warnings and errors of one call, each kind logged once.
struct CMessages {
    bool bWarned = false, bFailed = false;
};

void Log(int nLevel, const char* psz)
{
    CString str(psz);
    // Drops the line break that the library puts at the end of its messages.
    str.TrimRight();
    CVyrLog::AddGlobalLog(nLevel, 0, u"CToshibaJ2KCtrl", str, 0);
}
void OnInfo(const char*, void*) {}
void OnWarning(const char* psz, void* pUser)
{
    auto* m = static_cast<CMessages*>(pUser);
    if (!m->bWarned) m->bWarned = true, Log(1, psz);
}
void OnError(const char* psz, void* pUser)
{
    auto* m = static_cast<CMessages*>(pUser);
    if (!m->bFailed) m->bFailed = true, Log(2, psz);
}

// Everything of one call that the library made, released once.
struct CHeld {
    opj_codec_t* codec[2] = {};
    opj_image_t* image[2] = {};
    opj_stream_t* stream = nullptr;
    ~CHeld()
    {
        if (stream) opj_stream_destroy(stream);
        for (opj_codec_t* p : codec)
            if (p) opj_destroy_codec(p);
        for (opj_image_t* p : image)
            if (p) opj_image_destroy(p);
    }
};

// Takes the buffer's capacity in pnLength and replaces it with the coded length on success only.
// On failure the objects stay in held for its destructor.
bool EncodeField(CHeld& held, int f, opj_cparameters_t& params, uint8_t* pBuffer, int32_t* pnLength)
{
    CMemoryStream mem{pBuffer, *pnLength, 0, 0};
    if (!opj_setup_encoder(held.codec[f], &params, held.image[f])) return false;
    held.stream = opj_stream_default_create(OPJ_FALSE);
    if (!held.stream) return false;
    // No free function is given, because mem lives on this function's stack.
    opj_stream_set_user_data(held.stream, &mem, nullptr);
    opj_stream_set_user_data_length(held.stream, OPJ_UINT64(mem.nCapacity));
    opj_stream_set_write_function(held.stream, StreamWrite);
    opj_stream_set_skip_function(held.stream, StreamSkip);
    opj_stream_set_seek_function(held.stream, StreamSeek);
    if (!opj_start_compress(held.codec[f], held.image[f], held.stream)) return false;
    if (!opj_encode(held.codec[f], held.stream)) return false;
    if (!opj_end_compress(held.codec[f], held.stream)) return false;
    // Released at once so that the first field's memory is gone before the second is coded; the
    // nulls keep CHeld from releasing it again.
    opj_stream_destroy(held.stream);
    held.stream = nullptr;
    opj_destroy_codec(held.codec[f]);
    held.codec[f] = nullptr;
    opj_image_destroy(held.image[f]);
    held.image[f] = nullptr;
    *pnLength = mem.nHighest;
    return true;
}

} // namespace

BOOL CToshibaJ2KCtrl::EncodeFrame(CToshibaJ2KCtrl*, const uint8_t* pBGRA, uint32_t nWidth, uint32_t nHeight,
                                  uint8_t* pBuffer1, int32_t* pnLength1, uint8_t* pBuffer2, int32_t* pnLength2,
                                  double dQ)
{
    // Nothing is written for what cannot be coded: no pixels, odd or empty
    // sizes, or lengths that do not describe the buffers.
    if (!pBGRA || nWidth == 0 || nHeight == 0 || (nWidth | nHeight) & 1 || nWidth > 0x7FFFFFFF ||
        nHeight > 0x7FFFFFFF)
        return FALSE;
    if (!pBuffer1 || !pnLength1 || *pnLength1 < 0) return FALSE;
    const bool bField2 = pBuffer2 != nullptr;
    if (bField2 && (!pnLength2 || *pnLength2 < 0)) return FALSE;
    // The whole capacity is cleared, so bytes behind the coded file are zero.
    std::memset(pBuffer1, 0, size_t(*pnLength1));
    if (bField2) std::memset(pBuffer2, 0, size_t(*pnLength2));

    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // One tile covers the whole field: 1920 by 540 for a 1920 by 1080 frame.
    params.tile_size_on = OPJ_TRUE;
    params.cp_tx0 = 0;
    params.cp_ty0 = 0;
    params.cp_tdx = int(nWidth);
    params.cp_tdy = int(nHeight / 2);
    params.numresolution = 6;
    // 128 by 32 is 4096 samples, the largest code block area JPEG 2000 permits.
    params.cblockw_init = 128;
    params.cblockh_init = 32;
    params.irreversible = 1;
    params.prog_order = OPJ_CPRL;
    params.tcp_numlayers = 1;
    // Makes the encoder aim at the PSNR in tcp_distoratio instead of at a compression rate.
    params.cp_fixed_quality = 1;
    params.tcp_distoratio[0] = float(dQ);
    // Tile parts are split by component, which fits the progression above, where the component is
    // the outermost loop.
    params.tp_on = 1;
    params.tp_flag = 'C';
    // The planes are already luma and chroma, and the transform would need components of equal
    // size.
    params.tcp_mct = 0;

    CHeld held;
    CMessages messages;
    // Codecs and images are made for both fields even if only the first is coded, since
    // J2KConvertFrame is handed the planes of both.
    for (auto& codec : held.codec)
        if (!(codec = opj_create_compress(OPJ_CODEC_JP2))) return FALSE;
    for (opj_codec_t* codec : held.codec) {
        opj_set_info_handler(codec, OnInfo, &messages);
        opj_set_warning_handler(codec, OnWarning, &messages);
        opj_set_error_handler(codec, OnError, &messages);
    }
    opj_image_cmptparm_t comps[3];
    std::memset(comps, 0, sizeof comps);
    // Chroma is halved in width only (4:2:2): a 1920 by 1080 frame gives 1920 by 540 luma and 960
    // by 540 chroma planes per field.
    for (int c = 0; c < 3; ++c) {
        comps[c].dx = c == 0 ? 1 : 2;
        comps[c].dy = 1;
        comps[c].w = c == 0 ? nWidth : nWidth / 2;
        comps[c].h = nHeight / 2;
        comps[c].prec = 8;
        comps[c].sgnd = 0;
    }
    for (auto& image : held.image) {
        if (!(image = opj_image_create(3, comps, OPJ_CLRSPC_SYCC))) return FALSE;
        // opj_image_create does not derive the image area from the components, so it is set here.
        image->x0 = 0;
        image->y0 = 0;
        image->x1 = nWidth;
        image->y1 = nHeight / 2;
        image->color_space = OPJ_CLRSPC_SYCC;
    }
    J2KConvertFrame(pBGRA, nWidth, nHeight,
                    {held.image[0]->comps[0].data, held.image[0]->comps[1].data, held.image[0]->comps[2].data},
                    {held.image[1]->comps[0].data, held.image[1]->comps[1].data, held.image[1]->comps[2].data});
    if (!EncodeField(held, 0, params, pBuffer1, pnLength1)) return FALSE;
    // If this field fails, pnLength1 already holds the first field's coded length, so the lengths
    // count only when TRUE is returned.
    if (bField2 && !EncodeField(held, 1, params, pBuffer2, pnLength2)) return FALSE;
    return TRUE;
}

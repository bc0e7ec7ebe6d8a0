// The field coder's own cost (the conversion and the memory streams) next
// to OpenJPEG coding the same four field images with the same settings
// into a growing buffer. The ratio of the two is the figure to watch.

#include <benchmark/benchmark.h>
#include <openjpeg.h>

#include <cstring>
#include <vector>

#include "system/videowriters/J2KFieldConvert.h"
#include "system/videowriters/ToshibaJ2KCtrl.h"

namespace {

// A field is half the frame's rows, so the field images below are 1920 x 540.
constexpr uint32_t kW = 1920, kH = 1080;

// Packed B, G, R, A bytes: zero down to row 810, then a board with white blocks in place of
// letters. With bKey the alpha is copied into the colours, which gives the key picture of the same
// fill.
std::vector<uint8_t> Caption(bool bKey)
{
    std::vector<uint8_t> p(size_t(kW) * kH * 4);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* q = &p[(size_t(y) * kW + x) * 4];
            uint8_t b = 0, g = 0, r = 0, a = 0;
            if (y >= kH * 3 / 4) {
                // Blue gains one every two rows, from 60 at row 810 to 194 at row 1079, so it
                // stays within a byte.
                b = uint8_t(60 + (y - kH * 3 / 4) / 2), g = 40, r = 20, a = 200;
                // Blocks are 48 pixels wide with gaps of 24. At x = 150 the column is 6, remainder
                // 0, so white; at x = 200 it is 8, remainder 2, so the board shows.
                if (((x / 24) % 3 != 2) && ((y / 12) % 2 == 0) && x > 100 && x < kW - 100) b = g = r = a = 255;
            }
            if (bKey) b = g = r = a;
            q[0] = b, q[1] = g, q[2] = r, q[3] = a;
        }
    return p;
}

// The fill's two fields go to b[0] and b[1], the key's to b[2] and b[3]. Making and destroying the
// encoder is timed too.
void BM_EncodeFrame(benchmark::State& state)
{
    const std::vector<uint8_t> fill = Caption(false), key = Caption(true);
    std::vector<uint8_t> b[4];
    for (auto& v : b) v.resize(size_t(2) * kW * kH);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            // Passed by address holding the buffer's capacity, so they are set again before each
            // call.
            int32_t n1 = int32_t(b[2 * i].size()), n2 = n1;
            CToshibaJ2KCtrl enc;
            const BOOL ok = CToshibaJ2KCtrl::EncodeFrame(&enc, (i ? key : fill).data(), kW, kH, b[2 * i].data(), &n1,
                                                         b[2 * i + 1].data(), &n2, double(state.range(0)));
            if (!ok) state.SkipWithError("coding failed");
            benchmark::DoNotOptimize(n1 + n2);
        }
    }
}

// data grows and is not cut between images, so its size is not the length of the latest one.
struct CGrow {
    std::vector<uint8_t> data;
    size_t pos = 0;
};
OPJ_SIZE_T Write(void* p, OPJ_SIZE_T n, void* u)
{
    auto* g = static_cast<CGrow*>(u);
    if (g->data.size() < g->pos + n) g->data.resize(g->pos + n);
    std::memcpy(g->data.data() + g->pos, p, n);
    g->pos += n;
    return n;
}
// A negative n also works: it wraps as size_t and the unsigned addition moves pos back.
OPJ_OFF_T Skip(OPJ_OFF_T n, void* u)
{
    static_cast<CGrow*>(u)->pos += size_t(n);
    return n;
}
// The JP2 writer returns to fill in a box length after the code stream; Write then overwrites in
// place.
OPJ_BOOL Seek(OPJ_OFF_T p, void* u)
{
    static_cast<CGrow*>(u)->pos = size_t(p);
    return OPJ_TRUE;
}

void BM_OpenJpegFields(benchmark::State& state)
{
    // The four field images, converted once outside the timing.
    std::vector<int32_t> planes[4][3];
    const std::vector<uint8_t> pictures[2] = {Caption(false), Caption(true)};
    for (int i = 0; i < 2; ++i) {
        // 4:2:2 sampling: 1036800 luma samples a field and 518400 in each chroma plane, sized
        // before pl takes their addresses.
        for (int f = 0; f < 2; ++f)
            planes[2 * i + f][0].resize(kW * kH / 2), planes[2 * i + f][1].resize(kW * kH / 4),
                planes[2 * i + f][2].resize(kW * kH / 4);
        auto pl = [&](int k) { return CJ2KFieldPlanes{planes[k][0].data(), planes[k][1].data(), planes[k][2].data()}; };
        J2KConvertFrame(pictures[i].data(), kW, kH, pl(2 * i), pl(2 * i + 1));
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tile_size_on = OPJ_TRUE;
    params.cp_tdx = int(kW), params.cp_tdy = int(kH / 2);
    params.numresolution = 6, params.cblockw_init = 128, params.cblockh_init = 32, params.irreversible = 1;
    params.prog_order = OPJ_CPRL, params.tcp_numlayers = 1, params.cp_fixed_quality = 1;
    // With cp_fixed_quality set, this is a target PSNR in dB, not a compression ratio.
    params.tcp_distoratio[0] = float(state.range(0));
    // No colour transform: the planes are already luma and chroma, and differ in size.
    params.tp_on = 1, params.tp_flag = 'C', params.tcp_mct = 0;
    opj_image_cmptparm_t comps[3] = {};
    for (int c = 0; c < 3; ++c)
        comps[c].dx = c ? 2 : 1, comps[c].dy = 1, comps[c].w = c ? kW / 2 : kW, comps[c].h = kH / 2, comps[c].prec = 8;
    CGrow out;
    out.data.reserve(size_t(2) * kW * kH);
    for (auto _ : state) {
        for (auto& p : planes) {
            // Made anew for each field, because opj_start_compress takes over the sample buffers.
            opj_image_t* image = opj_image_create(3, comps, OPJ_CLRSPC_SYCC);
            image->x1 = kW, image->y1 = kH / 2;
            for (int c = 0; c < 3; ++c) std::memcpy(image->comps[c].data, p[c].data(), p[c].size() * 4);
            opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
            opj_setup_encoder(codec, &params, image);
            opj_stream_t* s = opj_stream_default_create(OPJ_FALSE);
            out.pos = 0;
            // No free function is given, since out lives on the stack and serves the next field
            // too.
            opj_stream_set_user_data(s, &out, nullptr);
            opj_stream_set_write_function(s, Write);
            opj_stream_set_skip_function(s, Skip);
            opj_stream_set_seek_function(s, Seek);
            // A failed step skips the later ones, but the three objects below are still destroyed.
            const bool ok = opj_start_compress(codec, image, s) && opj_encode(codec, s) && opj_end_compress(codec, s);
            if (!ok) state.SkipWithError("coding failed");
            opj_stream_destroy(s);
            opj_destroy_codec(codec);
            opj_image_destroy(image);
        }
    }
}

} // namespace

BENCHMARK(BM_EncodeFrame)->Arg(100)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenJpegFields)->Arg(100)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();

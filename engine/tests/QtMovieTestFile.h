#pragma once
// Writes small QuickTime movies for the movie host's tests and benchmark:
// qtrle with 32-bit ARGB pixels, one picture per frame from a callback
// that gives each pixel as a CKWFrameBuffer value (0xAARRGGBB).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Ffmpeg.h"
#include "platform/tests/FfmpegFileWriter.h"

namespace qttest {

inline bool WriteQtrleMovie(const std::string& strPath, int w, int h, int nFrames,
                            const std::function<uint32_t(int x, int y, int nFrame)>& fnPixel)
{
    kwtest::CFfmpegFileWriter writer;
    const bool bOpen = writer.Open(
        strPath, "mov", AV_CODEC_ID_QTRLE,
        [&](AVCodecContext* p) {
            p->width = w, p->height = h;
            p->pix_fmt = AV_PIX_FMT_ARGB;
            p->time_base = AVRational {1, 30};
            p->framerate = AVRational {30, 1};
            p->gop_size = 4;
        },
        [&](AVFrame* p) { p->width = w, p->height = h, p->format = AV_PIX_FMT_ARGB; }, true);
    if (!bOpen) return false;
    for (int i = 0; i < nFrames; ++i) {
        AVFrame* pFrame = writer.Frame();
        if (!pFrame) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = fnPixel(x, y, i);
                uint8_t* p = pFrame->data[0] + y * pFrame->linesize[0] + x * 4;
                p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
            }
        if (!writer.Send(i)) return false;
    }
    return writer.Finish();
}

} // namespace qttest

#include "platform/Ffmpeg.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/macros.h>
}

namespace {

enum ELibrary { avutil, swresample, swscale, avcodec, avformat };
static_assert(avformat + 1 == kFfmpegLibraries);

// The libraries by the sonames of the headers we were built with, in the
// order of their dependencies. dlopen finds them where the dynamic linker
// would have found them at start-up; a name without a slash never searches
// the current directory.
constexpr const char* s_sonames[kFfmpegLibraries] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

CFfmpeg s_table;
bool s_bLoaded = false;

} // namespace

// The libraries stay loaded for the life of the process (nothing is ever
// unloaded: decoders hand out pointers into them), also when a later one
// is missing.
bool KwBindFfmpeg(const char* const (&sonames)[kFfmpegLibraries], CFfmpeg& result)
{
    result = CFfmpeg();
    void* handles[kFfmpegLibraries] = {};
    for (int i = 0; i < kFfmpegLibraries; ++i) {
        handles[i] = ::dlopen(sonames[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* pszError = ::dlerror();
            std::fprintf(stderr, "KwLoadFfmpeg: %s\n", pszError ? pszError : sonames[i]);
            return false;
        }
    }
    CFfmpeg table;
    std::string strMissing;
#define KW_FFMPEG_BIND(lib, name)                                                   \
    table.name = reinterpret_cast<decltype(table.name)>(::dlsym(handles[lib], #name)); \
    if (!table.name) strMissing += strMissing.empty() ? #name : " " #name;
    KW_FFMPEG_FUNCTIONS(KW_FFMPEG_BIND)
#undef KW_FFMPEG_BIND
    if (!strMissing.empty()) {
        std::fprintf(stderr, "KwLoadFfmpeg: missing functions: %s\n", strMissing.c_str());
        return false;
    }
    result = table;
    return true;
}

const CFfmpeg* KwLoadFfmpeg()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { s_bLoaded = KwBindFfmpeg(s_sonames, s_table); });
    return s_bLoaded ? &s_table : nullptr;
}

const CFfmpeg& Ffmpeg() { return s_table; }

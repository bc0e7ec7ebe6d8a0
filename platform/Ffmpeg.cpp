#include "platform/Ffmpeg.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/FfmpegLog.h"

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
std::atomic<KW_FFMPEG_LOG_SINK> s_pfnLogSink {nullptr};

// FFmpeg's callback: its default one writes to standard error.
void LogCallback(void* pClass, int nLevel, const char* pszFormat, va_list args)
{
    static const int s_nThreshold = KwFfmpegLogThreshold(std::getenv("KW_FFMPEG_LOG"));
    // A message may come in pieces; FFmpeg prefixes only a line's first.
    thread_local int t_bPrefix = 1;
    // A reader that quieted FFmpeg (av_log_set_level) stays quiet.
    if (nLevel > s_nThreshold || nLevel > s_table.av_log_get_level()) return;
    const KW_FFMPEG_LOG_SINK pfnSink = s_pfnLogSink.load();
    char szLine[1024];
    s_table.av_log_format_line2(pClass, nLevel, pszFormat, args, szLine, sizeof szLine, &t_bPrefix);
    if (!pfnSink) return;
    size_t n = std::strlen(szLine);
    while (n > 0 && (szLine[n - 1] == '\n' || szLine[n - 1] == '\r')) szLine[--n] = 0;
    if (n == 0) return;
    pfnSink(nLevel <= AV_LOG_ERROR ? 2 : nLevel <= AV_LOG_WARNING ? 1 : 0, szLine);
}

} // namespace

void KwSetFfmpegLogSink(KW_FFMPEG_LOG_SINK pfnSink) { s_pfnLogSink = pfnSink; }

int KwFfmpegLogThreshold(const char* pszSetting)
{
    constexpr struct { const char* pszName; int nLevel; } kLevels[] = {
        {"quiet", AV_LOG_QUIET}, {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL}, {"error", AV_LOG_ERROR},
        {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO}, {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG},
        {"trace", AV_LOG_TRACE},
    };
    if (!pszSetting || !*pszSetting) return AV_LOG_WARNING;
    for (const auto& l : kLevels)
        if (std::strcmp(pszSetting, l.pszName) == 0) return l.nLevel;
    char* pEnd = nullptr;
    const long n = std::strtol(pszSetting, &pEnd, 10);
    return *pEnd == 0 && n >= AV_LOG_QUIET && n <= AV_LOG_TRACE ? int(n) : AV_LOG_WARNING;
}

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
    std::call_once(s_once, [] {
        s_bLoaded = KwBindFfmpeg(s_sonames, s_table);
        if (s_bLoaded) s_table.av_log_set_callback(&LogCallback);
    });
    return s_bLoaded ? &s_table : nullptr;
}

const CFfmpeg& Ffmpeg() { return s_table; }

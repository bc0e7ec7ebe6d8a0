// bench_vyrrender_first_open_child <library> <caption>: a host of its own,
// as a plain host loads the render library by path: initialises it, opens
// the 3D caption and takes its first picture at 1920 x 1080, then closes
// it and finalises the library. Prints "start=<ms> open=<ms>": the load
// and initialisation, and the open with the first picture (the render
// library over GL started for the caption's scene). Ends with 0, or 10
// and more when a call failed.

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "render/VyrRender64.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const auto t0 = std::chrono::steady_clock::now();
    void* h = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return 3;
    auto* pfnInitLog = reinterpret_cast<void (*)(const char16_t*, int32_t)>(dlsym(h, "InitLog"));
    auto* pfnInitialize = reinterpret_cast<int32_t (*)()>(dlsym(h, "InitializeVyrRender"));
    auto* pfnFinalize = reinterpret_cast<int32_t (*)()>(dlsym(h, "FinalizeVyrRender"));
    auto* pfnOpen = reinterpret_cast<VYRQVOHANDLE (*)(const char16_t*, int32_t, int32_t, int32_t)>(dlsym(h, "OpenQvoEx"));
    auto* pfnClose = reinterpret_cast<int32_t (*)(VYRQVOHANDLE)>(dlsym(h, "CloseQvo"));
    auto* pfnImage = reinterpret_cast<int32_t (*)(VYRQVOHANDLE, unsigned int, unsigned int, void*, int32_t, int32_t)>(
        dlsym(h, "GetQvoImageSequential"));
    if (!pfnInitLog || !pfnInitialize || !pfnFinalize || !pfnOpen || !pfnClose || !pfnImage) return 4;
    pfnInitLog(u"debugger output", 7);
    if (pfnInitialize() != 0) return 5;
    const double dStart = MsSince(t0);
    const auto t1 = std::chrono::steady_clock::now();
    const std::u16string strCaption = kw::Utf8ToUtf16(argv[2]);
    const VYRQVOHANDLE hQvo = pfnOpen(strCaption.c_str(), 0, 60, 0);
    if (hQvo == nullptr) return 10;
    std::vector<uint32_t> frame(size_t(1920) * 1080);
    if (pfnImage(hQvo, 0, 3, frame.data(), 1920, 1080) != 0) return 11;
    const double dOpen = MsSince(t1);
    pfnClose(hQvo);
    if (pfnFinalize() != 0) return 12;
    std::printf("start=%.1f open=%.1f\n", dStart, dOpen);
    return 0;
}

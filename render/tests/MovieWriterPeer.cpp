// A host of the render library in a process of its own, for the movie
// tests that need more than one process or a file system of their own.
//
//   write <library> <caption> <movie> <frames> <ready file>
//     opens the caption, creates the ready file, waits for one byte on its
//     standard input, writes the movie (creating "<ready file>.started"
//     once 10 frames are written) and prints "status=<s>".
//   fulldisk <library> <caption> <folder> <MiB> <out folder>
//     mounts a file system of MiB in folder (in a mount namespace of this
//     process, taken before any thread runs), writes a 30-frame movie
//     there, fills the disk, writes a 300-frame movie over it, then frees
//     the disk and writes a 45-frame one; copies of the movie after each
//     step go to the out folder ("first.mov", "full.mov", "last.mov") and
//     the line printed gives the three statuses and the folder's names.
//   fullruntime <library> <caption> <folder> <movie> <unused>
//     mounts a file system of 1 MiB in folder, makes it the runtime
//     folder, fills it, then starts the library and writes a 10-frame
//     movie; prints "init=<result>" and, once started, " status=<s>", then
//     "ended": a line without its end tells of a process that died.

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/SmallFileSystem.h"
#include "render/VyrRender64.h"

namespace fs = std::filesystem;

namespace {

std::u16string U(const std::string& s)
{
    // The tests' paths are ASCII.
    return std::u16string(s.begin(), s.end());
}

struct CLibrary {
    void* h = nullptr;
    template <class Fn>
    Fn* Bind(const char* pszName)
    {
        return reinterpret_cast<Fn*>(dlsym(h, pszName));
    }
};

// The status of a finished write; -1 when it could not start.
int WriteMovie(CLibrary& lib, VYRQVOHANDLE hQvo, const std::string& strMovie, unsigned int nFrames,
               const std::string& strStarted = std::string())
{
    auto* pfnSave = lib.Bind<int32_t(VYRQVOHANDLE, const char16_t*, unsigned int, void*)>("SaveQvoMovieFile");
    auto* pfnStatus = lib.Bind<int32_t(VYRQVOHANDLE, int32_t*)>("GetQvoMovieFileStatus");
    if (pfnSave(hQvo, U(strMovie).c_str(), nFrames, nullptr) != 0) return -1;
    int32_t nProgress = 0;
    int nStatus = 0;
    bool bTold = strStarted.empty();
    while ((nStatus = pfnStatus(hQvo, &nProgress)) == VYR_CHANGED) {
        if (!bTold && nProgress >= 10) {
            std::ofstream(strStarted) << "started";
            bTold = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nStatus;
}

void Fill(const std::string& strFile)
{
    std::ofstream out(strFile, std::ios::binary);
    const std::string block(64 * 1024, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    out.clear();
    for (int i = 0; i < 64 * 1024 && out.put('f'); ++i) {
    }
}

std::string Names(const std::string& strFolder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(strFolder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ",") + n;
    return s;
}

void CopyOut(const std::string& strFrom, const std::string& strTo)
{
    std::error_code ec;
    fs::copy_file(strFrom, strTo, fs::copy_options::overwrite_existing, ec);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7) return 2;
    const std::string strMode = argv[1];
    if (strMode == "fullruntime") {
        if (!kwtest::MountSmallFileSystem(argv[4], 1)) {
            std::printf("no mount namespace\n");
            return 0;
        }
        ::chmod(argv[4], 0700);
        ::setenv("XDG_RUNTIME_DIR", argv[4], 1);
        ::unsetenv("KW_NAMED_OBJECT_FOLDER");
        Fill(std::string(argv[4]) + "/filler");
        CLibrary lib;
        lib.h = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
        if (lib.h == nullptr) return 3;
        lib.Bind<void(const char16_t*, int32_t)>("InitLog")(u"debugger output", 7);
        const int nInit = lib.Bind<int32_t()>("InitializeVyrRender")();
        std::printf("init=%d", nInit);
        std::fflush(stdout);
        if (nInit == 0) {
            const VYRQVOHANDLE hQvo = lib.Bind<VYRQVOHANDLE(const char16_t*, int32_t, int32_t, int32_t)>("OpenQvoEx")(
                U(argv[3]).c_str(), 0, 60, 0);
            if (hQvo != nullptr) {
                std::printf(" status=%d", WriteMovie(lib, hQvo, argv[5], 10));
                lib.Bind<int32_t(VYRQVOHANDLE)>("CloseQvo")(hQvo);
            }
            lib.Bind<int32_t()>("FinalizeVyrRender")();
        }
        std::printf(" ended\n");
        return 0;
    }
    const bool bFull = strMode == "fulldisk";
    bool bMounted = false;
    if (bFull) {
        bMounted = kwtest::MountSmallFileSystem(argv[4], std::atoi(argv[5]));
        std::error_code ec;
        fs::create_directories(argv[4], ec);
    }
    CLibrary lib;
    lib.h = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (lib.h == nullptr) return 3;
    lib.Bind<void(const char16_t*, int32_t)>("InitLog")(u"debugger output", 7);
    if (lib.Bind<int32_t()>("InitializeVyrRender")() != 0) return 4;
    const VYRQVOHANDLE hQvo =
        lib.Bind<VYRQVOHANDLE(const char16_t*, int32_t, int32_t, int32_t)>("OpenQvoEx")(U(argv[3]).c_str(), 0, 60, 0);
    if (hQvo == nullptr) return 5;
    if (!bFull) {
        std::ofstream(argv[6]) << "ready";
        char c = 0;
        if (::read(0, &c, 1) != 1) return 6;
        std::printf("status=%d\n", WriteMovie(lib, hQvo, argv[4], static_cast<unsigned int>(std::atoi(argv[5])),
                                              std::string(argv[6]) + ".started"));
    } else {
        const std::string strFolder = argv[4], strOut = argv[6], strMovie = strFolder + "/movie.mov";
        const int nFirst = WriteMovie(lib, hQvo, strMovie, 30);
        CopyOut(strMovie, strOut + "/first.mov");
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        if (bMounted) {
            Fill(strFolder + "/filler");
        } else {
            // No file system of its own: the host, started for the next
            // write, inherits a file size limit that stands for the disk.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{64 * 1024, old.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const int nFull = WriteMovie(lib, hQvo, strMovie, 300);
        ::setrlimit(RLIMIT_FSIZE, &old);
        const std::string strNames = Names(strFolder);
        CopyOut(strMovie, strOut + "/full.mov");
        std::error_code ec;
        fs::remove(strFolder + "/filler", ec);
        const int nLast = WriteMovie(lib, hQvo, strMovie, 45);
        CopyOut(strMovie, strOut + "/last.mov");
        std::printf("first=%d full=%d names=%s last=%d\n", nFirst, nFull, strNames.c_str(), nLast);
    }
    lib.Bind<int32_t(VYRQVOHANDLE)>("CloseQvo")(hQvo);
    lib.Bind<int32_t()>("FinalizeVyrRender")();
    return 0;
}

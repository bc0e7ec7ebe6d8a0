/* A plain C host of the render library in a process of its own, showing
 * captions one after another as a playout host does:
 *
 *   sequence <library> <rounds> <caption> <frames> [<caption> <frames> ...]
 *     in each round opens every caption in turn, takes its frames 0 to
 *     frames - 1 in order (GetQvoImageSequential, 1920 x 1080) and closes
 *     it; then finalises the library and prints "rounds=<n> frames=<n>".
 *     A failed call prints what failed and ends with 10 or more.
 *   hashes <library> <rounds> <caption> <frames> [...]
 *     the same, and prints "<caption> <hash>" after each caption shown,
 *     the hash (FNV-1a, 64 bits) of the pixels of every frame it took.
 *
 * The caption paths are ASCII. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "render/VyrRender64.h"

enum { kWidth = 1920, kHeight = 1080, kMaxPath = 1024 };

typedef int32_t (*PFN_VOID)(void);
typedef void (*PFN_INITLOG)(const char16_t*, int32_t);
typedef VYRQVOHANDLE (*PFN_OPEN)(const char16_t*, int32_t, int32_t, int32_t);
typedef int32_t (*PFN_HANDLE)(VYRQVOHANDLE);
typedef int32_t (*PFN_IMAGE)(VYRQVOHANDLE, unsigned int, unsigned int, void*, int32_t, int32_t);

static void Widen(const char* psz, char16_t* pszOut)
{
    size_t i = 0;
    for (; psz[i] != 0 && i + 1 < kMaxPath; ++i) pszOut[i] = (char16_t)(unsigned char)psz[i];
    pszOut[i] = 0;
}

static void* Bind(void* h, const char* pszName)
{
    void* p = dlsym(h, pszName);
    if (p == NULL) fprintf(stderr, "no %s\n", pszName);
    return p;
}

int main(int argc, char** argv)
{
    const int bHashes = argc > 1 && strcmp(argv[1], "hashes") == 0;
    if (argc < 6 || (strcmp(argv[1], "sequence") != 0 && !bHashes) || (argc - 4) % 2 != 0) return 2;
    void* h = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (h == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 3;
    }
    PFN_INITLOG pfnInitLog = (PFN_INITLOG)Bind(h, "InitLog");
    PFN_VOID pfnInitialize = (PFN_VOID)Bind(h, "InitializeVyrRender");
    PFN_VOID pfnFinalize = (PFN_VOID)Bind(h, "FinalizeVyrRender");
    PFN_OPEN pfnOpen = (PFN_OPEN)Bind(h, "OpenQvoEx");
    PFN_HANDLE pfnClose = (PFN_HANDLE)Bind(h, "CloseQvo");
    PFN_IMAGE pfnImage = (PFN_IMAGE)Bind(h, "GetQvoImageSequential");
    if (!pfnInitLog || !pfnInitialize || !pfnFinalize || !pfnOpen || !pfnClose || !pfnImage) return 4;
    static const char16_t szLog[] = u"debugger output";
    pfnInitLog(szLog, 7);
    if (pfnInitialize() != 0) return 5;
    const int nRounds = atoi(argv[3]);
    void* pFrame = malloc((size_t)kWidth * kHeight * 4);
    if (pFrame == NULL) return 6;
    long nFrames = 0;
    int nExit = 0;
    static char16_t szPath[kMaxPath];
    for (int r = 0; r < nRounds && nExit == 0; ++r) {
        for (int a = 4; a + 1 < argc && nExit == 0; a += 2) {
            Widen(argv[a], szPath);
            const VYRQVOHANDLE hQvo = pfnOpen(szPath, 0, 60, 0);
            if (hQvo == NULL) {
                fprintf(stderr, "round %d: %s did not open\n", r, argv[a]);
                nExit = 10;
                break;
            }
            const unsigned int nTotal = (unsigned int)atoi(argv[a + 1]);
            uint64_t nHash = 14695981039346656037ull;
            for (unsigned int f = 0; f < nTotal; ++f) {
                const int32_t nResult = pfnImage(hQvo, f, nTotal, pFrame, kWidth, kHeight);
                if (nResult != 0) {
                    fprintf(stderr, "round %d: frame %u of %s answered %d\n", r, f, argv[a], (int)nResult);
                    nExit = 11;
                    break;
                }
                ++nFrames;
                if (bHashes) {
                    const unsigned char* p = (const unsigned char*)pFrame;
                    for (size_t i = 0; i < (size_t)kWidth * kHeight * 4; ++i) nHash = (nHash ^ p[i]) * 1099511628211ull;
                }
            }
            if (bHashes && nExit == 0) printf("%s %016llx\n", argv[a], (unsigned long long)nHash);
            if (pfnClose(hQvo) != 0 && nExit == 0) {
                fprintf(stderr, "round %d: %s did not close\n", r, argv[a]);
                nExit = 12;
            }
        }
    }
    free(pFrame);
    if (pfnFinalize() != 0 && nExit == 0) nExit = 13;
    if (nExit != 0) return nExit;
    printf("rounds=%d frames=%ld\n", nRounds, nFrames);
    return 0;
}

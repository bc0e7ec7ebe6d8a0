// bench_one_frame_child <draw file> <renders> [cold]: a program that starts,
// sets up its fonts, primes its frame memory as the facade's global
// start-up does (not with "cold") and then loads and renders the caption
// <renders> times,
// each into a new document at 1920 x 1080 and the one output frame it
// keeps, as an output program does. Each render writes a line: its
// milliseconds, the minor page faults it took and the processor time of
// all the program's threads in milliseconds. The one-frame load
// benchmark starts it, so that every figure is what a fresh program sees.

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/OneFrameCaption.h"
#include "platform/FontSetup.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWFrameMemory.h"

namespace {

double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6;
}

long MinorFaults()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    const std::string strPath = argv[1];
    const int nRenders = std::atoi(argv[2]);
    if (!KwFontSetup(KW_SOURCE_DATA_DIR)) return 3;
    const bool bCold = argc > 3 && std::string(argv[3]) == "cold";
    if (!bCold && !KwPrimeFrameMemory(1920, 1080)) return 5;
    const CString strFolder(strPath.substr(0, strPath.rfind('/')).c_str());
    CQvoFile::SetConvFontSizeSelToHeight(1);
    CKWFrameBuffer frame;
    for (int i = 0; i < nRenders; ++i) {
        const long nFaults = MinorFaults();
        const double dCpu = CpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        CQvoFile qvo;
        kwbench::PrepareReader(qvo, strFolder);
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 0);
        if (qvo.Load(CString(strPath.c_str()), &doc, 1) != 1 || doc.MakeCompositeSaveFBuffer2(&frame, 1, 0, 0) != 1)
            return 4;
        const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%.3f %ld %.3f\n", dMs, MinorFaults() - nFaults, CpuMs() - dCpu);
    }
    return 0;
}

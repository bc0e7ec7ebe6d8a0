// Typhoon information and track files; the first byte picks the reader.

#include <cstdint>
#include <memory>
#include <vector>

#include "datareaders/WindTrackIo.h"
#include "fuzz/FuzzSupport.h"

// Saves the input after its first byte as a file and passes the path to one of six readers, with
// the output records on the heap; empty input ends at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const std::string strPath = kwfuzz::WriteInput("in.txt", pData + 1, cb - 1);
    const char* psz = strPath.c_str();
    auto pInfo = std::make_unique<TyphoonInfoRecord>();
    auto pCommon = std::make_unique<CommonTyphoonRecord>();
    std::vector<TyphoonTrackPoint> points(TYPHOON_TRACK_MAX_POINTS);
    int nOld = 0;
    // A byte of 13 leaves 1 and runs ReadTyphoonInfo5; only a remainder of 5 reaches the default
    // case.
    switch (pData[0] % 6) {
    case 0: ReadTyphoonInfo(psz, pInfo.get()); break;
    case 1: ReadTyphoonInfo5(psz, pInfo.get(), &nOld); break;
    case 2: ReadTyphoonKisekiEx(psz, points.data(), static_cast<int>(points.size())); break;
    case 3: ReadTyphoonKiseki5Ex(psz, points.data(), 16); break;
    case 4: ReadCommonTyphoonInfo(psz, pCommon.get()); break;
    default: ReadCommonTyphoonInfo5(psz, pCommon.get()); break;
    }
    return 0;
}

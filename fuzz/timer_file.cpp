// Timer files (".TMR") as a caption's output timers load them: the ten
// records with their part pictures from "TimerParts" beside the file
// (slot 0 finds its ten digits there, other slots none), then every
// loaded timer bound to a texture and redrawn for a few values, so the
// record's flags, spacing, alignment and period reach the picture maker.

#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/PlumoTimerCtrl.h"

namespace {

// Ten 2 × 3 digit pictures for slot 0, written once.
bool WriteDigits()
{
    const std::string strFolder = kwfuzz::Folder() + "/TimerParts";
    std::filesystem::create_directories(strFolder);
    for (int n = 0; n < 10; ++n) {
        CKWFrameBuffer fb;
        if (fb.CreateFrameBuffer(2, 3, 1) != 0) return false;
        fb.GetBufferDWord()[0] = 0xFF000000u | uint32_t(n);
        const std::string strPath = strFolder + "/0_" + std::to_string(n) + ".tga";
        CImgFile img;
        if (img.SaveImage(&fb, kw::Utf8ToUtf16(strPath).c_str()) != 0) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const bool s_bDigits = WriteDigits();
    (void)s_bDigits;
    const CString path = kwfuzz::WriteInputWide("A.TMR", pData, cb);
    ovrin::plumo::CTimerCtrl timers;
    timers.SetFrameLimit(720, 486);   // an SD line, as a caption output sets it
    timers.LoadTMR(path);
    for (int i = 0; i < ovrin::plumo::CTimerCtrl::kTimers; ++i) {
        ovrin::plumo::CTimerObject* pTimer = timers.GetData(i);
        if (!pTimer->IsEnable()) continue;
        for (uint64_t v : {0ULL, 59999ULL, 90061001ULL, ~0ULL}) pTimer->Step(nullptr, v);
    }
    return 0;
}

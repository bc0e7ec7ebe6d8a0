#pragma once
// Runs a test body once on each vector target this processor has, with the
// frame kernels forced to it, and checks that they really run there. The
// portable fallback is whichever of Highway's two the build chose.

#include <string>

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include "raster/KWPixelKernels.h"

template <class F>
void ForEachKernelTarget(F&& fnBody)
{
    const int64_t aTargets[] = {HWY_EMU128 | HWY_SCALAR, HWY_SSE4, HWY_AVX2, HWY_AVX3};
    const int64_t nHave = hwy::SupportedTargets();
    for (int64_t targets : aTargets) {
        if ((nHave & targets) == 0) continue;
        hwy::SetSupportedTargetsForTest(targets);
        const std::string running = KwPixelKernelsTarget();
        SCOPED_TRACE(running);
        bool bForced = false;
        for (int64_t t = targets; t != 0; t &= t - 1) bForced |= running == hwy::TargetName(t & -t);
        EXPECT_TRUE(bForced);
        fnBody();
    }
    hwy::SetSupportedTargetsForTest(0);
}

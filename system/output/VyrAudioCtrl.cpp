#include "system/output/VyrAudioCtrl.h"

#include <algorithm>
#include <cmath>

double VolumeToGain(int nVolume)
{
    // A negative volume is the reciprocal of the positive one, which is the
    // same value as the power itself.
    const double fPositive = std::pow(10.0, (std::abs(double(nVolume)) / 10.0) / 20.0);
    const double fGain = nVolume < 0 ? 1.0 / fPositive : fPositive;
    return std::clamp(fGain, 0.0, 8.0);
}

/*
 * Converts times between a level's local time and global time by walking the owner links up to the
 * top. Scale and offset are gathered afresh on each call, so a changed wait or extend time counts
 * at once.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/ExtendTimeInterface.h"

#include <cmath>

// Extend times 2 and 1.5 with waits 10 and 5 give S = 3 and O = 15: local 20 becomes global 75,
// and 75 maps back to 20.
float CExtendTimeInterface::GetChainScale() const
{
    float s = 1.0f;
    for (const CExtendTimeInterface* p = this; p; p = p->m_pOwnerLink) s *= p->m_fExtendTime;
    return s;
}

int32_t CExtendTimeInterface::GetChainOffset() const
{
    // Wrapping sum: the waits of a file are outside input.
    uint32_t o = 0;
    for (const CExtendTimeInterface* p = this; p; p = p->m_pOwnerLink) o += static_cast<uint32_t>(p->m_nWaitFirst);
    return static_cast<int32_t>(o);
}

float CExtendTimeInterface::ToGlobalTime(float t) const
{
    const float f = GetChainScale() * t + static_cast<float>(GetChainOffset());
    return f > 0.0f ? f : 0.0f;
}

float CExtendTimeInterface::ToLocalTime(float t) const
{
    const float f = (t - static_cast<float>(GetChainOffset())) / GetChainScale();
    return f > 0.0f ? f : 0.0f;
}

int32_t CExtendTimeInterface::ToGlobalFrame(int32_t t) const
{
    return Lm3dTruncTime(ToGlobalTime(static_cast<float>(t)));
}

int32_t CExtendTimeInterface::ToLocalFrame(int32_t t) const
{
    return Lm3dTruncTime(ToLocalTime(static_cast<float>(t)));
}

int32_t Lm3dTruncTime(double f)
{
    // NaN fails both range comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(f);
}

int32_t Lm3dTruncTime(float f)
{
    return Lm3dTruncTime(static_cast<double>(f));
}

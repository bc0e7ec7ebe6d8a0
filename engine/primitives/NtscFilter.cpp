#include "engine/primitives/NtscFilter.h"

#include <algorithm>
#include <cmath>

int CNtscFilter::LimitColor(int nR, int nG, int nB, int& nOutR, int& nOutG, int& nOutB) const
{
    nOutR = nR;
    nOutG = nG;
    nOutB = nB;
    const double L0 = m_nLevel0, delta = double(m_nLevel100) - m_nLevel0;
    // Equal levels leave no range to measure a colour in.
    if (delta == 0) return 0;
    const double r = (nR - L0) / delta * 100, g = (nG - L0) / delta * 100, b = (nB - L0) / delta * 100;
    double Y = 0.3 * r + 0.59 * g + 0.11 * b;
    const double U = (b - Y) / 2.03, V = (r - Y) / 1.14;
    double C = std::sqrt(U * U + V * V);

    // The limit test first: most pixels of a frame pass it, and the hue is
    // needed only for those that do not.
    if (Y + C > m_nUpperLimit) {
        const double m = (Y + C - m_nUpperLimit) * 0.5;
        C -= m;
        Y -= m;
    } else if (Y - C < m_nLowerLimit) {
        const double o = std::fabs((Y - C - m_nLowerLimit) * 0.5);
        C -= o;
        Y += o;
    } else {
        return 0;
    }

    double phi;
    if (U == 0) phi = V >= 0 ? 90 : -90;
    else if (V != 0) phi = std::atan2(V, U) * 57.29577950560105;
    else phi = U >= 0 ? 0 : 180;
    phi *= 0.017453292522222223;
    const double V2 = std::sin(phi) * C * 1.14, U2 = std::cos(phi) * C * 2.03;
    auto out = [&](double x) { return int(std::clamp(x / 100 * delta + L0 + 0.5, 0.0, 255.0)); };
    nOutR = out(V2 + Y);
    nOutG = out(-0.51 * V2 - 0.19 * U2 + Y);
    nOutB = out(U2 + Y);
    return 1;
}

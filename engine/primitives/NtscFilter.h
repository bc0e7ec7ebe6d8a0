#pragma once
// CNtscFilter: limits a colour to the levels an NTSC composite signal can
// carry. Built on the stack with the four levels of the caller's settings
// and asked once per pixel.

#include <cstdint>

class CNtscFilter {
public:
    // The code values of 100 % white and of black, then the upper and
    // lower limits in percent of the range between them.
    CNtscFilter(int32_t nLevel100, int32_t nLevel0, int32_t nUpperLimit, int32_t nLowerLimit)
        : m_nLevel100(nLevel100), m_nLevel0(nLevel0), m_nUpperLimit(nUpperLimit), m_nLowerLimit(nLowerLimit) {}
    virtual ~CNtscFilter() = default;

    // 1 and the limited colour when the colour lies outside the limits;
    // 0 with the colour copied unchanged otherwise. Only one limit is
    // corrected per call.
    int LimitColor(int nR, int nG, int nB, int& nOutR, int& nOutG, int& nOutB) const;

    int32_t m_nLevel100;
    int32_t m_nLevel0;
    int32_t m_nUpperLimit;
    int32_t m_nLowerLimit;
};

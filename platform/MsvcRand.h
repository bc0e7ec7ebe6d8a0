#pragma once
// The Windows C run-time's rand(), as a state object that each caller owns.
// Sequences the system produced from a seed (test patterns, shuffles) come
// out the same, and no caller disturbs another's sequence.

#include <cstdint>

class CMsvcRand {
public:
    // The largest value Rand returns; glibc's RAND_MAX is far larger.
    static constexpr int RandMax = 0x7FFF;

    // Seed 1 is what the run-time starts with before any srand.
    explicit CMsvcRand(uint32_t nSeed = 1) : m_nState(nSeed) {}

    void Seed(uint32_t nSeed) { m_nState = nSeed; }

    int Rand()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFF);
    }

private:
    uint32_t m_nState;
};

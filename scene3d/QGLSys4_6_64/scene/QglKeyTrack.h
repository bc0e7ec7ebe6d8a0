#pragma once
// Animated values of a scene: key tracks evaluated at an integer frame,
// and the per-node animation state that groups and the frame cycle share.

#include <cstdint>

class CqglVirtualAG;

enum EQglInterpolation { QGL_INTERP_NONE = 0, QGL_INTERP_LINEAR = 1, QGL_INTERP_SPLINE = 2 };

struct QGL_KEY {
    int32_t nFrame;
    int32_t nInterpolation;
    int32_t nValues;                // 1 to 16
    float values[16];
    float fEaseFrom;
    float fEaseTo;
    float fTension;
    float fContinuity;
    float fBias;
};
static_assert(sizeof(QGL_KEY) == 96);

enum EQglAnimAction { QGL_ACTION_KEEP = 0, QGL_ACTION_LOOP = 1, QGL_ACTION_JUMP = 2, QGL_ACTION_LOOP_TO = 3 };

// One per node, in node-list order.
struct QGL_ANIM_STATE {
    float fCurrent;
    int32_t nStart;
    int32_t nEnd;
    int32_t nReserved1;
    int32_t nAction;
    int32_t nReserved2;
    CqglVirtualAG* pJump;
    int32_t nTarget;
    float fSpeed;                   // frames added per tick
    int32_t nPasses;                // INT_MAX: not started
};

class CqglKeyTrack {
public:
    CqglKeyTrack() = default;
    ~CqglKeyTrack();
    CqglKeyTrack(const CqglKeyTrack&) = delete;
    CqglKeyTrack& operator=(const CqglKeyTrack&) = delete;

    // Values written, or -1 for a track without keys (nothing written).
    int Evaluate(int nFrame, float* pValues);
    // The new key's index, or -1 when memory runs out.
    int AppendKey(const QGL_KEY& key);
    int GetKeyCount() const { return m_nKeys; }
    const QGL_KEY* GetKeys() const { return m_pKeys; }
    // The keys to change in place (a reader replacing a key's values).
    QGL_KEY* MutableKeys() { return m_pKeys; }

private:
    void Spline(int nFrame, float* pValues);

    QGL_KEY* m_pKeys = nullptr;
    int32_t m_nKeys = 0;
    // Working values of the last spline evaluation.
    int32_t m_nPrev = -1, m_nCurrent = -1, m_nNext = -1, m_nAfter = -1;
    float m_fDelta = 0;
    float m_fOut = 0, m_fIn = 0;
    float m_fA0 = 0, m_fB0 = 0, m_fA1 = 0, m_fB1 = 0;
    float m_fR0 = 0, m_fR1 = 0;
};

// Ease of t with ease-from e1 and ease-to e2.
float QglEase(float t, float e1, float e2);

/*
 * Stores animation keys and computes a track's values at a given frame. Evaluation finds the two
 * keys around the frame, then holds, blends linearly or runs a spline between them; outside the
 * keys the nearest end key is held. The spline reads its key indices from members that the
 * evaluation sets just before, and keeps its working values there too, so evaluations of one track
 * must not overlap.
 */
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"

#include <cstdlib>
#include <cstring>

CqglKeyTrack::~CqglKeyTrack()
{
    std::free(m_pKeys);
}

// Returns the new key's index. Keys must be added in rising frame order, because the search in
// Evaluate stops at the first key past the frame.
int CqglKeyTrack::AppendKey(const QGL_KEY& key)
{
    auto* p = static_cast<QGL_KEY*>(std::realloc(m_pKeys, sizeof(QGL_KEY) * (static_cast<size_t>(m_nKeys) + 1)));
    if (!p) return -1;
    m_pKeys = p;
    m_pKeys[m_nKeys] = key;
    return m_nKeys++;
}

float QglEase(float t, float e1, float e2)
{
    float fSum = e1 + e2;
    if (fSum == 0) return t;
    // Ease values that sum to more than 1 are scaled to share the interval: 1.5 and 0.5 become
    // 0.75 and 0.25.
    if (fSum > 1) {
        e1 /= fSum;
        e2 /= fSum;
    }
    float k = 1.0f / (2.0f - e1 - e2);
    // Speeds up from rest, then runs evenly and slows down at the end. With both eases 0.5, k is 1
    // and t = 0.25 gives 0.125. An e1 of 0 never reaches this division, as t is not below 0.
    if (t < e1) return k / e1 * t * t;
    if (t < 1.0f - e2) return k * (2.0f * t - e1);
    return 1.0f - k / e2 * (1.0f - t) * (1.0f - t);
}

static int CopyValues(const QGL_KEY& key, float* pValues)
{
    int n = key.nValues < 0 ? 0 : key.nValues > 16 ? 16 : key.nValues;
    std::memcpy(pValues, key.values, sizeof(float) * n);
    return n;
}

int CqglKeyTrack::Evaluate(int nFrame, float* pValues)
{
    if (m_nKeys <= 0) return -1;
    if (m_nKeys == 1) return CopyValues(m_pKeys[0], pValues);
    // A key exactly on the frame counts as passed, so it becomes the current key.
    int nNext = 0;
    while (nNext < m_nKeys && m_pKeys[nNext].nFrame <= nFrame) ++nNext;
    if (nNext == m_nKeys) return CopyValues(m_pKeys[m_nKeys - 1], pValues);
    // Before the first key there is no current key: hold the first one,
    // as the last one is held after the end.
    if (nNext == 0) return CopyValues(m_pKeys[0], pValues);
    const QGL_KEY& cur = m_pKeys[nNext - 1];
    const QGL_KEY& next = m_pKeys[nNext];
    // The first key's count decides how many values are written between keys.
    int n = m_pKeys[0].nValues < 0 ? 0 : m_pKeys[0].nValues > 16 ? 16 : m_pKeys[0].nValues;
    if (cur.nInterpolation == QGL_INTERP_NONE) {
        std::memcpy(pValues, cur.values, sizeof(float) * n);
        return n;
    }
    if (cur.nFrame == next.nFrame) {
        const QGL_KEY& src = next.nFrame == 0 ? cur : next;
        std::memcpy(pValues, src.values, sizeof(float) * n);
        return n;
    }
    if (cur.nInterpolation == QGL_INTERP_SPLINE) {
        m_nCurrent = nNext - 1;
        m_nNext = nNext;
        Spline(nFrame, pValues);
        return n;
    }
    // Keys at 10 and 20 with frame 13 give t = 0.3, so 0.7 of the current key plus 0.3 of the
    // next.
    float t = static_cast<float>(nFrame - cur.nFrame) / static_cast<float>(next.nFrame - cur.nFrame);
    for (int j = 0; j < n; ++j) pValues[j] = (1.0f - t) * cur.values[j] + t * next.values[j];
    return n;
}

void CqglKeyTrack::Spline(int nFrame, float* pValues)
{
    const QGL_KEY& cur = m_pKeys[m_nCurrent];
    const QGL_KEY& next = m_pKeys[m_nNext];
    m_nPrev = m_nCurrent > 0 ? m_nCurrent - 1 : -1;
    m_nAfter = m_nNext + 1 < m_nKeys ? m_nNext + 1 : -1;
    const QGL_KEY* pPrev = m_nPrev >= 0 ? &m_pKeys[m_nPrev] : nullptr;
    const QGL_KEY* pAfter = m_nAfter >= 0 ? &m_pKeys[m_nAfter] : nullptr;
    float dt = static_cast<float>(next.nFrame - cur.nFrame);
    float t = static_cast<float>(nFrame - cur.nFrame) / dt;
    t = QglEase(t, cur.fEaseFrom, next.fEaseTo);
    // Tension, continuity and bias weight the slopes on either side of a key, as in a
    // Kochanek-Bartels spline; with all three 0, each factor is 1.
    m_fA0 = (1 - cur.fTension) * (1 + cur.fContinuity) * (1 + cur.fBias);
    m_fB0 = (1 - cur.fTension) * (1 - cur.fContinuity) * (1 - cur.fBias);
    m_fA1 = (1 - next.fTension) * (1 - next.fContinuity) * (1 + next.fBias);
    m_fB1 = (1 - next.fTension) * (1 + next.fContinuity) * (1 - next.fBias);
    m_fR0 = 0;
    // Corrects the slope for uneven key spacing: keys at 0, 10 and 40 give 30 / 40 = 0.75.
    if (pPrev && next.nFrame != pPrev->nFrame) m_fR0 = dt / static_cast<float>(next.nFrame - pPrev->nFrame);
    m_fR1 = 0;
    if (pAfter && pAfter->nFrame != cur.nFrame) m_fR1 = dt / static_cast<float>(pAfter->nFrame - cur.nFrame);
    float t2 = t * t, t3 = t2 * t;
    // Hermite weights: h1 and h2 blend the two key values and sum to 1, while h3 and h4 weight the
    // slopes and are 0 at both ends, so the curve passes through the keys.
    float h2 = 3 * t2 - 2 * t3;
    float h1 = 1 - h2;
    float h3 = t3 - 2 * t2 + t;
    float h4 = t3 - t2;
    int n = m_pKeys[0].nValues < 0 ? 0 : m_pKeys[0].nValues > 16 ? 16 : m_pKeys[0].nValues;
    for (int j = 0; j < n; ++j) {
        m_fDelta = next.values[j] - cur.values[j];
        // At the first key there is no earlier neighbour, so the slope comes from this interval's
        // difference alone; the last key is treated likewise below.
        m_fOut = pPrev ? ((cur.values[j] - pPrev->values[j]) * m_fA0 + m_fDelta * m_fB0) * m_fR0
                       : (m_fA0 + m_fB0) * 0.5f * m_fDelta;
        m_fIn = pAfter ? ((pAfter->values[j] - next.values[j]) * m_fB1 + m_fDelta * m_fA1) * m_fR1
                       : (m_fB1 + m_fA1) * 0.5f * m_fDelta;
        pValues[j] = h1 * cur.values[j] + h2 * next.values[j] + h3 * m_fOut + h4 * m_fIn;
    }
}

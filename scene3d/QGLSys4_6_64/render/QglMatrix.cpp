/*
 * Compares identifiers and texts, and inverts 4 x 4 matrices by cofactors. qglInvert4 takes the
 * determinant from qglDeterminant4, then builds its result one element at a time from qglMinor4
 * and qglDeterminant3. No state is kept between calls.
 */
#include "scene3d/QGLSys4_6_64/render/QglMatrix.h"

#include <cmath>
#include <cstring>

int IsSameId16(const void* pId1, const void* pId2)
{
    const unsigned char* a = static_cast<const unsigned char*>(pId1);
    const unsigned char* b = static_cast<const unsigned char*>(pId2);
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i]) return 0;
    return 1;
}

float qglDeterminant3(const float* m)
{
    return (m[4] * m[8] - m[5] * m[7]) * m[0] - (m[3] * m[8] - m[6] * m[5]) * m[1] +
           (m[3] * m[7] - m[6] * m[4]) * m[2];
}

void qglMinor4(const float* m, float* pOut, int r, int c)
{
    for (int i = 0; i < 4; ++i) {
        if (i == r) continue;
        // Rows past r close up by one: with r = 1, source rows 0, 2 and 3 land in rows 0, 1 and 2.
        // Columns do the same around c.
        const int di = i < r ? i : i - 1;
        for (int j = 0; j < 4; ++j) {
            if (j == c) continue;
            pOut[di * 3 + (j < c ? j : j - 1)] = m[i * 4 + j];
        }
    }
}

float qglDeterminant4(const float* m)
{
    float d = 0.0f;
    float s = 1.0f;
    float minor[9];
    for (int i = 0; i < 4; ++i, s = -s) {
        qglMinor4(m, minor, 0, i);
        d += s * m[i] * qglDeterminant3(minor);
    }
    return d;
}

int qglInvert4(float* pOut, const float* m)
{
    const float d = qglDeterminant4(m);
    // The limit is absolute, so small scales count as singular too: a uniform scale of 0.05 has
    // determinant 0.000125 and is refused.
    if (std::fabs(static_cast<double>(d)) < 0.0005) return 0;
    float minor[9];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            qglMinor4(m, minor, i, j);
            const float sign = ((i + j) & 1) ? -1.0f : 1.0f;
            // The swapped index transposes the cofactors. m is read again for the next element, so
            // writing into m itself would spoil the later minors.
            pOut[j * 4 + i] = sign * qglDeterminant3(minor) / d;
        }
    return 1;
}

namespace qgl {

int IsSameTextNoCase(const char* psz1, const char* psz2)
{
    // A null text equals nothing, not even another null. Equal lengths let the loop below stop at
    // the end of psz1 alone.
    if (!psz1 || !psz2 || std::strlen(psz1) != std::strlen(psz2)) return 0;
    // Everything but a lower-case letter moves up by 32, so upper case meets
    // lower case and no other pair of printable characters meets.
    auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? int {c} : c + 32; };
    for (; *psz1; ++psz1, ++psz2)
        if (fold(static_cast<unsigned char>(*psz1)) != fold(static_cast<unsigned char>(*psz2))) return 0;
    return 1;
}

} // namespace qgl

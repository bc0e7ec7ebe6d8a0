/*
 * Multiplies a point by a column-major matrix and overwrites it with the result divided by w.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/PointTransform.h"

float TransformPointPerspective(float pPoint[3], const float pMatrix[16])
{
    // Copied out first, since pPoint is also the output; the translation is added from m[12] to
    // m[14].
    const float x = pPoint[0], y = pPoint[1], z = pPoint[2];
    const float* m = pMatrix;
    const float ox = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float oy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float oz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (w == 0.0f) {
        pPoint[0] = pPoint[1] = pPoint[2] = 0.0f;
        return 0.0f;
    }
    pPoint[0] = ox / w;
    pPoint[1] = oy / w;
    pPoint[2] = oz / w;
    return 1.0f / w;
}

// Shape-library files through the scene script's reader: the shape count,
// and each shape's vertex, surface and polygon counts measured against the
// bytes left.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene3d/QGLSys4_6_64/script/QglShapeLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    QGL_SHAPE_LIBRARY library = {};
    if (ParseShapeLibrary(&library, pData, cb) == 0) {
        // Everything read back was present in the input: 56 bytes a vertex,
        // 16 a polygon.
        size_t cbUsed = 24;
        volatile float fSum = 0;
        for (int32_t i = 0; i < library.shapeCount; ++i) {
            const QGL_LIBRARY_SHAPE& s = library.shapes[i];
            cbUsed += 72 + size_t(s.vertexCount) * 56;
            if (s.vertexCount) fSum = fSum + s.vertices[s.vertexCount - 1].v[3];
            for (int32_t k = 0; k < s.surfaceCount; ++k) {
                cbUsed += 8 + size_t(s.surfaces[k].polygonCount) * 16;
                if (s.surfaces[k].polygonCount) fSum = fSum + float(s.surfaces[k].polygons[s.surfaces[k].polygonCount - 1][3]);
            }
        }
        if (cbUsed > cb) __builtin_trap();
    }
    FreeShapeLibrary(&library);
    return 0;
}

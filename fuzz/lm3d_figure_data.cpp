// Figure build data as scene records and callers store it, scaled by a
// reduce mode and handed to the figure's shape, which then builds its
// outline (no display lists: those need a GL context). The first byte
// picks the figure kind, the reduce mode and the curve divisions; the rest
// is the build data.

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DFigure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1 || cb > (1u << 20)) return 0;
    static const char16_t* const kTypes[] = {
        u"Object_Plain_Mesh_Figure_Rect",  u"Object_Plain_Mesh_Figure_RRect", u"Object_Plain_Mesh_Figure_Circle",
        u"Object_Plain_Mesh_Figure_Fan",   u"Object_Plain_Mesh_Figure_RPoly", u"Object_Plain_Mesh_Figure_Star",
        u"Object_Plain_Mesh_Figure_Poly",  u"Object_Plain_Mesh_Figure_Bezier", u"Object_Plain_Mesh_Line",
        u"Object_Plain_Mesh_PLine",        u"Object_Plain_Mesh_Figure_Still", u"Object_Plain_Mesh_Figure_Other",
    };
    const uint8_t nPick = pData[0];
    const char16_t* pszType = kTypes[nPick % std::size(kTypes)];
    std::vector<uint8_t> data(pData + 1, pData + cb);
    Lm3dReduceFigureData(pszType, data.data(), data.size(), (nPick >> 4) % 3);
    std::unique_ptr<TdOutline> shape(Lm3dCreateFigureShape(pszType));
    if (!shape) return 0;
    shape->SetDefault();
    shape->m_nCurveDivisions = 1 + (nPick >> 6) * 5;
    const int nParam = Lm3dSetFigureParam(pszType, shape.get(), data.data(), data.size());
    if (nParam < -1 || nParam > 1) __builtin_trap();
    if (nParam != 1) return 0;
    const int nResult = shape->Build(nullptr, 0);
    if (nResult < -1 || nResult > 1) __builtin_trap();
    return 0;
}

#pragma once
// The parts of a 3D layer's exchange with the scene that need no layer:
// the material presets and the names of the transition plug-ins, both ways.

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

struct _KWK_BRUSH;

// Fills the colour fields and the shininess of pOut (diffuse, ambient,
// specular, shininess, emission) for preset nType and leaves the rest.
VYR3D_MATERIAL_INFO* MakeMaterialPreset(VYR3D_MATERIAL_INFO* pOut, const float color[4], int nType);

namespace kw3d {

// A cleared material record with preset nType of the colour, stencil role
// nRole (0 ordinary, 1 key mask, 2 clipping stencil) and the blend codes
// 6, 2, 6, 5 that every material of a layer carries.
VYR3D_MATERIAL_INFO LayerMaterial(const float color[4], int nType, int nRole);

// One 32-bit picture: count 1, the whole texture, opaque, no blending.
VYR3D_TEXTURE_HEADER PictureHeader(int w, int h, int bNearest);

// The picture file of a picture brush: the cache's full path of its cache
// id, or its own file name when the cache gives none.
CString BrushPicturePath(const _KWK_BRUSH& brush);

// The first and last transition codes that select an effect plug-in.
constexpr int kPluginFirst = 1000;
constexpr int kPluginLast = 1011;

// The plug-in name of a code 1000..1011, else nullptr.
const char16_t* EffectPluginName(int nCode);
// The direction name of a plug-in code without its "_IN"/"_OUT" side, or
// nullptr when the direction has none for that effect.
const char16_t* EffectDirectionName(int nCode, int nDirection);
// The code of a plug-in name (0 for none) and the direction of a full
// direction name ("L_IN", "TR_OUT") for that code: 0 when it names none,
// and -1 for an unknown name of a direction-0 effect.
int EffectPluginCode(const char16_t* pszName);
int EffectDirectionCode(int nCode, const char16_t* pszName);

} // namespace kw3d

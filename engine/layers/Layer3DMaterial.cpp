/*
 * Turns colours and codes into the plain records and names a 3D layer exchanges with its scene. A
 * preset number selects the ambient and specular formulas, and the resulting colours are laid into
 * a cleared material record. The transition part works from two constant tables: a code picks an
 * effect row, the row picks a column of direction names, and the same tables are searched
 * backwards to get codes from names. No state is kept between calls, so their order does not
 * matter.
 */
#include "engine/layers/Layer3DMaterial.h"

#include <cstring>
#include <iterator>
#include <string>

// Types 0 to 3 derive ambient and specular from the colour; any other number gives white for both
// and shininess 0. For a white colour, type 1 comes to ambient 0.24 and specular 0.9. Only type 0
// carries the colour's alpha into them, the others use 1.
VYR3D_MATERIAL_INFO* MakeMaterialPreset(VYR3D_MATERIAL_INFO* pOut, const float color[4], int nType)
{
    const float r = color[0], g = color[1], b = color[2], a = color[3];
    float amb[4], spe[4], shin;
    // The constants are the single-precision values the presets were tuned
    // with; 0.16999999f is not 0.17f.
    switch (nType) {
    case 0:
        amb[0] = 0.42f * r; amb[1] = 0.42f * g; amb[2] = 0.42f * b; amb[3] = a;
        spe[0] = 0.4f * r; spe[1] = 0.4f * g; spe[2] = 0.4f * b; spe[3] = a;
        shin = 60.0f;
        break;
    case 1:
        amb[0] = 0.07f + 0.16999999f * r; amb[1] = 0.07f + 0.16999999f * g; amb[2] = 0.07f + 0.16999999f * b;
        spe[0] = 0.5f + 0.39999998f * r; spe[1] = 0.5f + 0.39999998f * g; spe[2] = 0.5f + 0.39999998f * b;
        amb[3] = spe[3] = 1.0f;
        shin = 51.2f;
        break;
    case 2:
        amb[0] = 0.1f * r; amb[1] = 0.1f * g; amb[2] = 0.1f * b;
        spe[0] = 0.4f + 0.29999998f * r; spe[1] = 0.4f + 0.29999998f * g; spe[2] = 0.4f + 0.29999998f * b;
        amb[3] = spe[3] = 1.0f;
        shin = 10.0f;
        break;
    case 3:
        amb[0] = amb[1] = amb[2] = 0.0f;
        spe[0] = 0.45f + 0.15000004f * r; spe[1] = 0.45f + 0.15000004f * g; spe[2] = 0.45f + 0.15000004f * b;
        amb[3] = spe[3] = 1.0f;
        shin = 32.0f;
        break;
    default:
        for (int i = 0; i < 4; ++i) amb[i] = spe[i] = 1.0f;
        shin = 0.0f;
        break;
    }
    for (int i = 0; i < 4; ++i) {
        pOut->fDiffuse[i] = color[i];
        pOut->fAmbient[i] = amb[i];
        pOut->fSpecular[i] = spe[i];
        pOut->fEmission[i] = 0.0f;
    }
    pOut->fShininess = shin;
    return pOut;
}

namespace kw3d {

VYR3D_MATERIAL_INFO LayerMaterial(const float color[4], int nType, int nRole)
{
    VYR3D_MATERIAL_INFO info;
    // Has to come before the preset, which leaves the fields outside its own untouched.
    std::memset(&info, 0, sizeof info);
    MakeMaterialPreset(&info, color, nType);
    info.nRenderKind = nRole;
    info.nBlendMode[0] = 6;
    info.nBlendMode[1] = 2;
    info.nBlendMode[2] = 6;
    info.nBlendMode[3] = 5;
    return info;
}

namespace {

// How an effect names its directions: DirZero knows only direction 0, the last three each read one
// column of s_dirs, and DirNone marks a code that is no plug-in.
enum DirTable { DirNone, DirZero, DirSide, DirCurl, DirPageCurl };

// A row's position is its code minus kPluginFirst, so the order is fixed and the row count has to
// match kPluginLast: LUMORA_TR_DOOR in row 2 is code 1002.
constexpr struct { const char16_t* pszName; DirTable table; } s_effects[] = {
    {u"LUMORA_TR_BOMB", DirZero},   {u"LUMORA_TR_CURL", DirCurl},     {u"LUMORA_TR_DOOR", DirSide},
    {u"LUMORA_TR_FADE", DirZero},   {u"LUMORA_TR_LIGHT", DirZero},    {u"LUMORA_TR_MELT", DirZero},
    {u"LUMORA_TR_NEJI", DirSide},   {u"LUMORA_TR_SCALE", DirSide},    {u"LUMORA_TR_SPIN", DirZero},
    {u"LUMORA_TR_TURN", DirSide},   {u"LUMORA_TR_FOCUS2", DirZero},   {u"LUMORA_TR_PAGECURL", DirPageCurl},
};

// Direction, then its name in the side, curl and page-curl tables.
constexpr struct { int nDir; const char16_t* side; const char16_t* curl; const char16_t* page; } s_dirs[] = {
    {1, u"DN", u"UP", u"DN"},    {2, u"UP", u"DN", u"UP"},    {3, u"L", u"L", u"R"},
    {4, u"R", u"R", u"L"},       {11, nullptr, u"DL", u"UR"}, {12, nullptr, u"DR", u"UL"},
    {13, nullptr, u"UL", u"DR"}, {14, nullptr, u"UR", u"DL"},
};

// The range check also guards the callers' own use of s_effects, which they index only once
// DirNone is ruled out.
DirTable TableOf(int nCode)
{
    if (nCode < kPluginFirst || nCode > kPluginLast) return DirNone;
    return s_effects[nCode - kPluginFirst].table;
}

// i is a row of s_dirs, not a direction, and is not checked. Null means the effect lacks that
// direction, as the side column does for 11 to 14.
const char16_t* NameIn(DirTable table, int i)
{
    switch (table) {
    case DirSide: return s_dirs[i].side;
    case DirCurl: return s_dirs[i].curl;
    case DirPageCurl: return s_dirs[i].page;
    default: return nullptr;
    }
}

} // namespace

const char16_t* EffectPluginName(int nCode)
{
    return TableOf(nCode) == DirNone ? nullptr : s_effects[nCode - kPluginFirst].pszName;
}

const char16_t* EffectDirectionName(int nCode, int nDirection)
{
    const DirTable table = TableOf(nCode);
    if (table == DirNone) return nullptr;
    if (table == DirZero) return nDirection == 0 ? u"TR" : nullptr;
    for (int i = 0; i < static_cast<int>(std::size(s_dirs)); ++i)
        if (s_dirs[i].nDir == nDirection) return NameIn(table, i);
    return nullptr;
}

int EffectPluginCode(const char16_t* pszName)
{
    const std::u16string name = pszName ? pszName : u"";
    for (int i = 0; i < static_cast<int>(std::size(s_effects)); ++i)
        if (name == s_effects[i].pszName) return kPluginFirst + i;
    return 0;
}

// Searches the column of the code's own effect, since one name can mean different directions:
// UP_IN is 1 for code 1001 (curl) but 2 for code 1002 (side).
int EffectDirectionCode(int nCode, const char16_t* pszName)
{
    const std::u16string name = pszName ? pszName : u"";
    const DirTable table = TableOf(nCode);
    if (table == DirZero) return (name == u"TR_IN" || name == u"TR_OUT") ? 0 : -1;
    if (table == DirNone) return 0;
    for (int i = 0; i < static_cast<int>(std::size(s_dirs)); ++i) {
        const char16_t* psz = NameIn(table, i);
        if (!psz) continue;
        const std::u16string base = psz;
        if (name == base + u"_IN" || name == base + u"_OUT") return s_dirs[i].nDir;
    }
    return 0;
}

VYR3D_TEXTURE_HEADER PictureHeader(int w, int h, int bNearest)
{
    VYR3D_TEXTURE_HEADER header;
    std::memset(&header, 0, sizeof header);
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = w;
    header.nHeight = h;
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.fOpacity = 1.0f;
    header.nNearest = bNearest ? 1 : 0;
    return header;
}

} // namespace kw3d

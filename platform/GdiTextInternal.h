#pragma once
// What the three halves of the GDI text layer tell one another: the face
// lookup (fontconfig, FontLookup.cpp), the glyph engine (FreeType,
// FreeTypeGlyphs.cpp) and the shaper (HarfBuzz, Shaping.cpp). Only
// platform/ includes this header; no foreign type appears in it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace kwgdi {

// One font file of a family, as the lookup found it.
struct CFaceMatch {
    std::string strFile;
    int nIndex = 0;
    std::u16string strFamily;     // the name GDI would report
    std::u16string strStyle;
    std::u16string strFullName;
    BYTE nCharSet = 0;            // SHIFTJIS_CHARSET when the face covers Japanese
    int nWeight = 400;            // GDI weight
    bool bItalic = false;
    bool bFixedPitch = false;
};

// FontLookup.cpp
// Sets the project's font set up once, unless the process already did.
void EnsureFontSet();
// True when a family of that name, or an alias of the font set, exists;
// pOut receives its regular style.
bool FindFamily(std::u16string_view strName, CFaceMatch* pOut);
// The face that best matches the name, weight and italic flag; false only
// when the font set has no face at all.
bool MatchFace(std::u16string_view strName, int nWeight, bool bItalic, CFaceMatch* pOut);
// Every style of one family (name given) or one face per family.
std::vector<CFaceMatch> ListFaces(std::u16string_view strFamilyOrEmpty);

// FreeTypeGlyphs.cpp
struct CFace;                         // an open face; lives as long as the process

struct CFaceTables {
    int nUnitsPerEm = 1000;
    int nWinAscent = 800;             // OS/2 Windows metrics, or hhea
    int nWinDescent = 200;
    int nAvgCharWidth = 500;
    int nAdvanceMax = 1000;
    int nHheaAscent = 800;            // the em box's top in vertical forms
    int nHheaDescent = -200;
    int nLineGap = 0;
    int nWeightClass = 400;
    bool bItalic = false;
};

const CFace* OpenFace(const std::string& strFile, int nIndex);
const CFaceTables& GetTables(const CFace* pFace);

// How a glyph is rendered: pixel sizes along the glyph's own x and y in
// 26.6, then the 2 x 2 matrix (16.16, FreeType's order xx, xy, yx, yy, y up)
// applied to the scaled outline.
struct CGlyphKey {
    uint32_t nGlyph = 0;
    int32_t nSizeX = 0;
    int32_t nSizeY = 0;
    int32_t xx = 0x10000, xy = 0, yx = 0, yy = 0x10000;
    int32_t nBold = 0;                // embolden strength, 26.6; 0 none
    bool operator==(const CGlyphKey&) const = default;
};

// A rendered glyph: 1-bit rows (most significant bit leftmost), the top-left
// of the bitmap relative to the origin (y up), and the untransformed
// advance in 26.6 at the key's x size.
struct CGlyphImage {
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 0;
    int nRows = 0;
    int nPitch = 0;
    std::vector<BYTE> bits;
    int32_t nAdvance = 0;
};

// The glyph from the cache, rendered on first use; null when the face
// cannot render it. The image stays valid for the life of the process
// unless the glyph cache is cleared.
const CGlyphImage* GetGlyph(const CFace* pFace, const CGlyphKey& key);
// The glyph index of a code point through the face's character map.
uint32_t CharIndex(const CFace* pFace, uint32_t nCodePoint);
// One point of a glyph contour in pixels, y up, with its TrueType/CFF kind.
enum class EOutlinePoint : uint8_t { On, Conic, Cubic };
struct COutlinePoint {
    double x;
    double y;
    EOutlinePoint kind;
};
using CGlyphContours = std::vector<std::vector<COutlinePoint>>;
// The glyph's unhinted outline at the key's size, emboldened and transformed
// as GetGlyph renders it, and the untransformed advance in 26.6; false when
// the face cannot load the glyph. A glyph that is not an outline (or has
// none) gives no contours.
bool GetGlyphContours(const CFace* pFace, const CGlyphKey& key, CGlyphContours* pOut, int32_t* pnAdvance);
uint64_t GlyphLoads();
uint64_t FaceOpens();
void ClearGlyphs();

// GdiTextOutline.cpp
// The quadratic pieces of the cubic p0 p1 p2 p3 (x, y pairs): the cubic cut
// at equal parameter steps, each piece's control and end point appended to
// pOut as four values, every piece within dTolerance of its part of the
// cubic at the same parameter.
void SplitCubic(const double p[8], double dTolerance, std::vector<double>* pOut);
// The GGO_NATIVE buffer of the contours, every point moved by (dx, dy): one
// polygon record per contour, TrueType-native runs of straight and
// quadratic records, cubic runs as quadratic pieces. Empty for no contours;
// false (and empty) when the buffer would pass 16 MiB, which no glyph of a
// sound font comes near.
bool NativeOutline(const CGlyphContours& contours, double dx, double dy, std::vector<BYTE>* pOut);

// Shaping.cpp
struct CShapedGlyph {
    uint32_t nGlyph;
    int nCluster;                     // the first UTF-16 unit of the glyph's cluster
};
// Glyph indices of the string in logical order, one per cluster, no kerning
// or ligatures (GDI draws one glyph per character); bVertical applies the
// vertical forms (vert, vrt2). Empty when the face cannot be shaped.
std::vector<CShapedGlyph> Shape(const CFaceMatch& face, const char16_t* psz, int nCount, bool bVertical);

} // namespace kwgdi

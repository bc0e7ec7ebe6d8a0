#pragma once
// TdMoji: the outline of one character, asked of the font engine in the
// GGO_NATIVE form through a text DC, so characters go through the same
// flattening, tessellation and extrusion as the figure shapes.

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"

#pragma pack(push, 4)
struct TdMojiGlyph {
    uint32_t nCode;          // character, or glyph index when nGlyphIndex is 1
    MAT2 mat;
    LOGFONTW lf;
    int32_t nGlyphIndex;
    uint8_t extra[124];      // the owner's, carried
};
#pragma pack(pop)
static_assert(sizeof(TdMojiGlyph) == 240);
static_assert(offsetof(TdMojiGlyph, mat) == 4 && offsetof(TdMojiGlyph, lf) == 20);
static_assert(offsetof(TdMojiGlyph, nGlyphIndex) == 112 && offsetof(TdMojiGlyph, extra) == 116);

class TdMoji : public TdOutline {
public:
    // The common defaults, and the font: height 240, weight 400,
    // DEFAULT_CHARSET, "MS ゴシック", identity matrix; code and flag stay.
    void SetDefault() override;
    // The whole 240-byte glyph record.
    void SetParam(const void* pParam) override;
    // The glyph's outline buffer; null with *pnSize 0 when the font, the
    // glyph or the memory is missing, or the glyph has no contours.
    uint8_t* GetOutline(int32_t* pnSize) override;

    TdMojiGlyph m_glyph{};
};

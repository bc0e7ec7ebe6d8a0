#pragma once
// CVyr3DMoji: the mesh object of one extruded character of a 3D caption.
// Its build data is a 240-byte character block (code, glyph matrix, font),
// optionally followed by the glyph's GGO_NATIVE outline, fetched once when
// the block is set so that the character builds the same on every machine;
// without a stored outline the font is asked at every MakeMesh.

#include <cstdint>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"

class CVyr3DMoji : public CVyr3DMesh {
public:
    enum { kBlockBytes = 240 };

    // Type name and label only: the factory adds the five parts.
    explicit CVyr3DMoji(int32_t nID = 0);

    int BuildOutlineGeometry(HDC hDC, const GLuint* pListIDs, int bEdge, int nKind, int nTangentLocation) override;
};

// The library's glyph DC: while it is set, characters store their outline
// when their block is set. Null until set. The outline itself is fetched on
// a text DC of its own, since a DC serves one thread at a time.
HDC Lumora3DGlyphDC();
void SetLumora3DGlyphDC(HDC hDC);

// The character's build data from a caller's block: a working copy of 240
// bytes (a shorter block zero-filled, a longer one cut), the font's height
// and width halved (reduce mode 1) or quartered (mode 2) toward zero, and,
// when the header asks for it and a glyph DC is set, the glyph outline
// appended with the header length grown by its size; otherwise the flag is
// cleared. No data (or a length below 1) keeps no build data. 0 when memory
// runs out.
int Lm3dTakeCharacterBlock(VYR3D_OBJECT_BUILDINFO* pHeader, const void* pData, int nReduceMode,
                           std::vector<uint8_t>* pOut);

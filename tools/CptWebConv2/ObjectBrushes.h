#pragma once
// The brushes and decoration records the object commands build from a
// command's fields, and the rules by which they go into an attribute
// record's 12 decoration slots. The fields come from a structure the
// dispatcher has already sized to the command; the readers take the offset
// of the first field and read within that structure only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/objects/DrawInfoRecords.h"
#include "platform/CString.h"

class CCptDrawObject;
class CDrawInfo;
struct CCommandContext;

// ---- fields -------------------------------------------------------------------

// count, 16 stops of (colour, position), centerMove, centerXpar,
// centerYpar, pattern, from the count's offset on.
struct CGradientFields {
    int32_t nCount = 0;
    struct {
        uint32_t dwColor;
        int32_t nPos;
    } stops[16] = {};
    int32_t nCenterMove = 0, nCenterXpar = 0, nCenterYpar = 0, nPattern = 0;
    // A count the 16 stops of the payload and of the brush can hold.
    bool IsCountValid() const { return nCount >= 0 && nCount <= 16; }
};
CGradientFields ReadGradientFields(const std::vector<uint8_t>& structure, size_t nCountAt);
// "[[color=0x%08X][pos=%d]]" per stop in use (at most 16), then the centre
// group with the pattern.
CString FormatGradientTail(const CGradientFields& fields);

// path, flag, mode, hsbH, hsbS, hsbB, key, from the path's offset on.
struct CTextureFields {
    CString strPath;
    int32_t nFlag = 0, nMode = 0, nHsbH = 0, nHsbS = 0, nHsbB = 0, nKey = 0;
};
CTextureFields ReadTextureFields(const std::vector<uint8_t>& structure, size_t nPathAt);
// "[path=%s][flag=%d][mode=%d][hsbH=%d][hsbS=%d][hsbB=%d][key=%d]".
CString FormatTextureTail(const CTextureFields& fields);

// type, opt, size1, size2, opt1, opt2, opt3, from the type's offset on.
struct CDecorateFields {
    int32_t nType = 0, nOpt = 0, nSize1 = 0, nSize2 = 0, nOpt1 = 0, nOpt2 = 0, nOpt3 = 0;
};
CDecorateFields ReadDecorateFields(const std::vector<uint8_t>& structure, size_t nTypeAt);
// "[type=%d][opt=%d][size1=%d][size2=%d][opt1=%d][opt2=%d][opt3=%d]".
CString FormatDecorateTail(const CDecorateFields& fields);
// The sizes, and a board plate's offsets, within the bound a draw file's
// decoration is held to: the engine widens the object's raster by them on
// every side, and a client's size of a few tens of thousands asked it for
// gigabytes.
bool IsDecorateInRange(const CDecorateFields& fields);

// ---- brushes and records ----------------------------------------------------------

// A reset brush made a single colour 0xAARRGGBB.
_KWK_BRUSH MakeSolidBrush(uint32_t dwColor);
// A reset brush made a gradient of the stops; bFace also moves its centre
// (a decoration's gradient keeps the reset centre). The count must be valid.
_KWK_BRUSH MakeGradientBrush(const CGradientFields& fields, bool bFace);
// A reset brush made a texture of the path. A flag other than 0 copies the
// picture into the engine's image cache and keeps the cache's path; the
// caller has already confined such a path.
_KWK_BRUSH MakeTextureBrush(const CTextureFields& fields);
// A reset decoration of the fields: an edge of equal sizes keeps its
// separate-width switch off and a second size of 0.
_KWK_DECORATE MakeDecorate(const CDecorateFields& fields);

// ---- decoration slots ---------------------------------------------------------------

// Mode 0 first frees all 12 slots. With a free slot the slots are compacted
// and the record goes into the first free one; with none the record is left
// as it was and false comes back.
bool AddDecorate(CDrawInfo& info, const _KWK_DECORATE& decorate, int nMode);
// Slot nNo (0 to 11, else false and nothing changed) takes the record
// between two compactions: kind 0 removes that decoration, a number past
// the used slots appends.
bool PutDecorate(CDrawInfo& info, const _KWK_DECORATE& decorate, int nNo);
// The brush of used slot nNo; false, nothing changed, when nNo is not one
// of the used slots. Kind, option and sizes stay.
bool SetDecorateBrush(CDrawInfo& info, int nNo, const _KWK_BRUSH& brush);

// ---- the texture commands' frame -----------------------------------------------------

// The object-edit frame of a texture command. A path the image cache is to
// copy (flag not 0) must lie under the roots, since the cache never copies
// a file from outside them: else 3 "失敗" after the path's own line, and
// nothing is looked up. With flag 0 the path is only stored.
int RunTextureEdit(CCommandContext& c, const CString& strRequestLine, const CString& strTag,
                   const CTextureFields& fields, const std::function<int(CCptDrawObject&)>& change);

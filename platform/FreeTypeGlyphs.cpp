// The glyph engine over FreeType: open faces with the tables GDI's metrics
// come from, and monochrome glyph bitmaps rendered from the outlines
// (never from embedded bitmaps, which ignore transforms), cached per face,
// glyph, size and transform.
//
// One FT_Library serves the process; FreeType objects are not thread-safe,
// so every call into FreeType runs under one lock. Rendered glyphs are
// immutable once in the cache, so readers keep using them after the lock is
// released.

#include "platform/GdiTextInternal.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace kwgdi {

struct CFace {
    FT_Face face = nullptr;
    CFaceTables tables;
};

namespace {

struct CKeyHash {
    size_t operator()(const std::pair<const CFace*, CGlyphKey>& k) const
    {
        const CGlyphKey& g = k.second;
        uint64_t h = reinterpret_cast<uintptr_t>(k.first);
        for (int32_t v : {static_cast<int32_t>(g.nGlyph), g.nSizeX, g.nSizeY, g.xx, g.xy, g.yx, g.yy, g.nBold}) {
            h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
        }
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

struct CEngine {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<CFace>> faces;
    std::unordered_map<std::pair<const CFace*, CGlyphKey>, std::unique_ptr<CGlyphImage>, CKeyHash> glyphs;
    uint64_t nGlyphLoads = 0;
    uint64_t nFaceOpens = 0;

    CEngine() { FT_Init_FreeType(&library); }
    // Faces and the library live until the process ends: callers hold raw
    // face pointers, and the order of static destruction is not theirs.
};

CEngine& Engine()
{
    static CEngine* s_pEngine = new CEngine;
    return *s_pEngine;
}

CFaceTables ReadTables(FT_Face face)
{
    CFaceTables t;
    t.nUnitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    t.nHheaAscent = face->ascender;
    t.nHheaDescent = face->descender;
    t.nLineGap = face->height - (face->ascender - face->descender);
    t.nAdvanceMax = face->max_advance_width;
    t.nWinAscent = face->ascender;
    t.nWinDescent = -face->descender;
    t.nAvgCharWidth = t.nUnitsPerEm / 2;
    if (auto* pHhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        t.nHheaAscent = pHhea->Ascender;
        t.nHheaDescent = pHhea->Descender;
        t.nLineGap = pHhea->Line_Gap;
        t.nAdvanceMax = pHhea->advance_Width_Max;
    }
    auto* pOs2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (pOs2 && pOs2->version != 0xFFFF) {
        if (pOs2->usWinAscent + pOs2->usWinDescent > 0) {
            t.nWinAscent = pOs2->usWinAscent;
            t.nWinDescent = pOs2->usWinDescent;
        }
        if (pOs2->xAvgCharWidth > 0) t.nAvgCharWidth = pOs2->xAvgCharWidth;
        t.nWeightClass = pOs2->usWeightClass;
        t.bItalic = (pOs2->fsSelection & 1) != 0;
    } else {
        t.bItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        t.nWeightClass = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    }
    if (t.nWinAscent + t.nWinDescent <= 0) {
        t.nWinAscent = t.nUnitsPerEm * 4 / 5;
        t.nWinDescent = t.nUnitsPerEm - t.nWinAscent;
    }
    return t;
}

// Renders one glyph; called under the engine's lock.
std::unique_ptr<CGlyphImage> Render(FT_Face face, const CGlyphKey& key)
{
    if (FT_Set_Char_Size(face, key.nSizeX, key.nSizeY, 72, 72) != 0) return nullptr;
    FT_Matrix matrix{key.xx, key.xy, key.yx, key.yy};
    FT_Set_Transform(face, nullptr, nullptr);
    // Hinting is off: glyphs are drawn at up to 16 times their final size and
    // reduced, and a hinted outline would move with every anti-alias scale.
    if (FT_Load_Glyph(face, key.nGlyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return nullptr;
    auto image = std::make_unique<CGlyphImage>();
    image->nAdvance = static_cast<int32_t>(face->glyph->advance.x);
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return image;
    FT_Outline* pOutline = &face->glyph->outline;
    if (key.nBold > 0) FT_Outline_Embolden(pOutline, key.nBold);
    FT_Outline_Transform(pOutline, &matrix);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return nullptr;
    const FT_Bitmap& bm = face->glyph->bitmap;
    image->nLeft = face->glyph->bitmap_left;
    image->nTop = face->glyph->bitmap_top;
    image->nWidth = static_cast<int>(bm.width);
    image->nRows = static_cast<int>(bm.rows);
    image->nPitch = (image->nWidth + 7) / 8;
    image->bits.resize(static_cast<size_t>(image->nPitch) * image->nRows);
    for (int y = 0; y < image->nRows; ++y) {
        const unsigned char* pSrc = bm.buffer + (bm.pitch >= 0 ? y * bm.pitch : (image->nRows - 1 - y) * -bm.pitch);
        std::copy(pSrc, pSrc + image->nPitch, image->bits.begin() + static_cast<ptrdiff_t>(y) * image->nPitch);
    }
    // A glyph without ink is blank, whatever box the rasteriser gave it.
    if (std::all_of(image->bits.begin(), image->bits.end(), [](BYTE b) { return b == 0; })) {
        image->nWidth = image->nRows = image->nPitch = 0;
        image->bits.clear();
    }
    return image;
}

} // namespace

const CFace* OpenFace(const std::string& strFile, int nIndex)
{
    CEngine& e = Engine();
    std::lock_guard lock(e.mutex);
    auto key = std::make_pair(strFile, nIndex);
    if (auto it = e.faces.find(key); it != e.faces.end()) return it->second.get();
    if (!e.library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(e.library, strFile.c_str(), nIndex, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    ++e.nFaceOpens;
    auto pFace = std::make_unique<CFace>();
    pFace->face = face;
    pFace->tables = ReadTables(face);
    return e.faces.emplace(key, std::move(pFace)).first->second.get();
}

const CFaceTables& GetTables(const CFace* pFace) { return pFace->tables; }

const CGlyphImage* GetGlyph(const CFace* pFace, const CGlyphKey& key)
{
    if (!pFace || key.nSizeX <= 0 || key.nSizeY <= 0) return nullptr;
    CEngine& e = Engine();
    std::lock_guard lock(e.mutex);
    const auto mapKey = std::make_pair(pFace, key);
    if (auto it = e.glyphs.find(mapKey); it != e.glyphs.end()) return it->second.get();
    std::unique_ptr<CGlyphImage> image = Render(pFace->face, key);
    ++e.nGlyphLoads;
    // A glyph the face cannot render is remembered as such, so it is not
    // tried again either.
    return e.glyphs.emplace(mapKey, std::move(image)).first->second.get();
}

bool GetGlyphContours(const CFace* pFace, const CGlyphKey& key, CGlyphContours* pOut, int32_t* pnAdvance)
{
    pOut->clear();
    *pnAdvance = 0;
    if (!pFace || key.nSizeX <= 0 || key.nSizeY <= 0) return false;
    CEngine& e = Engine();
    std::lock_guard lock(e.mutex);
    FT_Face face = pFace->face;
    if (FT_Set_Char_Size(face, key.nSizeX, key.nSizeY, 72, 72) != 0) return false;
    FT_Set_Transform(face, nullptr, nullptr);
    // Unhinted, as the bitmaps are: the outline is extruded at any scale, and
    // grid-fitting at the em size would bend it for nothing.
    if (FT_Load_Glyph(face, key.nGlyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
    *pnAdvance = static_cast<int32_t>(face->glyph->advance.x);
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    FT_Outline* pOutline = &face->glyph->outline;
    if (key.nBold > 0) FT_Outline_Embolden(pOutline, key.nBold);
    FT_Matrix matrix{key.xx, key.xy, key.yx, key.yy};
    FT_Outline_Transform(pOutline, &matrix);
    int nFirst = 0;
    for (int c = 0; c < pOutline->n_contours; ++c) {
        const int nLast = pOutline->contours[c];
        if (nLast < nFirst || nLast >= pOutline->n_points) break;
        std::vector<COutlinePoint> contour;
        contour.reserve(static_cast<size_t>(nLast - nFirst + 1));
        for (int i = nFirst; i <= nLast; ++i) {
            const int nTag = FT_CURVE_TAG(pOutline->tags[i]);
            const EOutlinePoint kind = nTag == FT_CURVE_TAG_ON      ? EOutlinePoint::On
                                       : nTag == FT_CURVE_TAG_CUBIC ? EOutlinePoint::Cubic
                                                                    : EOutlinePoint::Conic;
            contour.push_back({pOutline->points[i].x / 64.0, pOutline->points[i].y / 64.0, kind});
        }
        if (!contour.empty()) pOut->push_back(std::move(contour));
        nFirst = nLast + 1;
    }
    return true;
}

uint32_t CharIndex(const CFace* pFace, uint32_t nCodePoint)
{
    if (!pFace) return 0;
    CEngine& e = Engine();
    std::lock_guard lock(e.mutex);
    return FT_Get_Char_Index(pFace->face, nCodePoint);
}

uint64_t GlyphLoads()
{
    std::lock_guard lock(Engine().mutex);
    return Engine().nGlyphLoads;
}

uint64_t FaceOpens()
{
    std::lock_guard lock(Engine().mutex);
    return Engine().nFaceOpens;
}

void ClearGlyphs()
{
    std::lock_guard lock(Engine().mutex);
    Engine().glyphs.clear();
}

} // namespace kwgdi

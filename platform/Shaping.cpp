// Glyph indices through HarfBuzz: the character map, clusters of several
// code units, and the vertical forms (vert, vrt2) that an "@" face draws
// upright. GDI draws one glyph per character without kerning or ligatures,
// so those features are off and one glyph is kept per cluster.

#include "platform/GdiTextInternal.h"

#include <map>
#include <mutex>

#include <hb.h>

namespace kwgdi {
namespace {

struct CShaperFonts {
    std::mutex mutex;
    // Immutable once made, so shaping with them needs no lock.
    std::map<std::pair<std::string, int>, hb_font_t*> fonts;
};

CShaperFonts& Fonts()
{
    static CShaperFonts* s_pFonts = new CShaperFonts;  // lives with the process, as the faces do
    return *s_pFonts;
}

hb_font_t* FontFor(const CFaceMatch& face)
{
    CShaperFonts& f = Fonts();
    std::lock_guard lock(f.mutex);
    const auto key = std::make_pair(face.strFile, face.nIndex);
    if (auto it = f.fonts.find(key); it != f.fonts.end()) return it->second;
    hb_blob_t* blob = hb_blob_create_from_file(face.strFile.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(face.nIndex));
    hb_blob_destroy(blob);
    hb_font_t* font = nullptr;
    if (hb_face_get_glyph_count(hbFace) > 0) {
        font = hb_font_create(hbFace);
        hb_font_make_immutable(font);
    }
    hb_face_destroy(hbFace);
    f.fonts.emplace(key, font);
    return font;
}

} // namespace

std::vector<CShapedGlyph> Shape(const CFaceMatch& face, const char16_t* psz, int nCount, bool bVertical)
{
    std::vector<CShapedGlyph> glyphs;
    if (!psz || nCount <= 0) return glyphs;
    hb_font_t* font = FontFor(face);
    if (!font) return glyphs;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(psz), nCount, 0, nCount);
    hb_buffer_guess_segment_properties(buffer);
    // Logical order whatever the script, as GDI's TextOut draws.
    hb_buffer_set_direction(buffer, bVertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    static const hb_feature_t s_features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    // vrt2 is asked for only in vertical runs; vert comes with the direction.
    hb_shape(font, buffer, s_features, bVertical ? 5 : 4);
    unsigned nGlyphs = 0;
    const hb_glyph_info_t* pInfo = hb_buffer_get_glyph_infos(buffer, &nGlyphs);
    glyphs.reserve(nGlyphs);
    for (unsigned i = 0; i < nGlyphs; ++i) {
        const int nCluster = static_cast<int>(pInfo[i].cluster);
        if (!glyphs.empty() && glyphs.back().nCluster == nCluster) continue;
        glyphs.push_back({pInfo[i].codepoint, nCluster});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

} // namespace kwgdi

#pragma once
// The "GDI text" stand-in: font families, font objects made from a
// LOGFONTW, text metrics, extents and text drawn into 1-bit bitmaps, and
// glyph outlines in the 1-bit and the native GetGlyphOutline forms, all
// computed from the font file's own tables the way GDI defines them:
//
// - lfHeight > 0 asks for the cell height (ascent + descent from the OS/2
//   Windows metrics), lfHeight < 0 for the em height, 0 for a 16-pixel cell;
// - lfWidth, when not 0, is the average character width the font is scaled
//   to horizontally (along the baseline);
// - lfEscapement (tenths of a degree, counter-clockwise) turns the whole
//   line; an "@" face drawn that way stands its full-width characters
//   upright in their vertical forms, as the Japanese vertical faces do;
// - the character extra is added after every character, the break extra is
//   spread over the break characters of a string.
//
// Faces are found through the current fontconfig configuration, which
// KwFontSetup makes the project's own; the first call here sets it up when
// nobody has. Faces, sizes and rendered glyphs are cached for the life of
// the process, and every function is safe to call from any thread (a DC
// itself belongs to one thread at a time, as in GDI).

#include <cstdint>

#include "platform/WinTypes.h"

struct HWND__;
using HWND = HWND__*;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
constexpr DWORD NTM_ITALIC = 0x00000001;
constexpr DWORD NTM_BOLD = 0x00000020;
constexpr DWORD NTM_REGULAR = 0x00000040;

constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_NATIVE = 2;
constexpr UINT GGO_GLYPH_INDEX = 0x0080;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

// The GGO_NATIVE outline buffer: polygon records of a header and curve
// records, 16.16 fixed point, little-endian.
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr WORD TT_PRIM_CSPLINE = 3;
struct POINTFX { FIXED x; FIXED y; };
struct TTPOLYGONHEADER { DWORD cb; DWORD dwType; POINTFX pfxStart; };
struct TTPOLYCURVE { WORD wType; WORD cpfx; POINTFX apfx[1]; };
static_assert(sizeof(POINTFX) == 8 && sizeof(TTPOLYGONHEADER) == 16 && sizeof(TTPOLYCURVE) == 12);

// A font object: what CreateFontIndirectW made of a LOGFONTW. Opaque.
struct KwGdiFont;
using HFONT = KwGdiFont*;

// Null when no face at all can be opened (an empty font set). A face name
// that no family has gives the face fontconfig substitutes, as GDI does.
HFONT CreateFontIndirectW(const LOGFONTW* plf);
BOOL DeleteObject(HFONT hFont);
// The LOGFONTW the font was made from.
BOOL GetObjectW(HFONT hFont, LOGFONTW* plf);

// Enumeration callback: the record, its metrics at the font's design size,
// the font type; a result of 0 stops the enumeration.
using FONTENUMPROCW = int (*)(const ENUMLOGFONTW* pelf, const NEWTEXTMETRICW* pntm, DWORD dwFontType, LPARAM lParam);

// pszFamily null: one record per family (Japanese families also as their
// "@" vertical form). Otherwise one record per style of that family, when a
// family of that name (or alias of the font set) exists; an "@" name lists
// the vertical form of a Japanese family. Returns the last callback result,
// or 1 when nothing was enumerated. The charset is SHIFTJIS_CHARSET for
// faces that cover Japanese, else ANSI_CHARSET.
int EnumFontFamiliesW(HWND hWnd, const char16_t* pszFamily, FONTENUMPROCW proc, LPARAM lParam);

// The memory device context stand-in for text: a selected font, the
// character extra, the justification and a 1-bit target bitmap. Text is
// drawn with TA_TOP | TA_LEFT alignment, set bits being ink.
class CKwTextDC {
public:
    CKwTextDC();
    ~CKwTextDC();
    CKwTextDC(const CKwTextDC&) = delete;
    CKwTextDC& operator=(const CKwTextDC&) = delete;

    // Returns the font selected before (null for the first call).
    HFONT SelectObject(HFONT hFont);
    // Returns the previous extra.
    int SetTextCharacterExtra(int nExtra);
    int GetTextCharacterExtra() const { return m_nCharExtra; }
    // nBreakCount 0 clears the justification.
    BOOL SetTextJustification(int nBreakExtra, int nBreakCount);
    BOOL GetTextMetricsW(TEXTMETRICW* ptm) const;
    // cx: the advances plus the extra after every character plus the break
    // extra; cy: the cell height.
    BOOL GetTextExtentPoint32W(const char16_t* psz, int nCount, SIZE* pSize) const;

    // The target: nHeight rows of nLineBytes bytes, the most significant
    // bit of a byte leftmost. The DC does not own the bits.
    void SelectBitmap(BYTE* pBits, LONG nWidth, LONG nHeight, LONG nLineBytes);
    // Sets the bits under the string's glyphs; the reference point is the
    // top-left corner of the first character's cell (turned with the line).
    BOOL TextOutW(int x, int y, const char16_t* psz, int nCount);

    // GDI's GetGlyphOutlineW for GGO_METRICS, GGO_BITMAP and GGO_NATIVE
    // (with GGO_GLYPH_INDEX when uChar is a glyph index): the size of the
    // buffer the format needs when cbBuffer is 0, else the bytes written.
    // GGO_BITMAP gives rows of ((gmBlackBoxX - 1) / 32 + 1) * 4 bytes; a
    // blank glyph needs 0 bytes and reports a 1 x 1 black box. GGO_NATIVE
    // gives the unhinted outline in pixels, y up from the baseline, through
    // the matrix: one polygon record per contour, straight runs as
    // TT_PRIM_LINE and quadratic runs as TT_PRIM_QSPLINE records in the
    // TrueType form (on-curve midpoints implied); a cubic (CFF) outline is
    // cut into quadratic pieces within 1/16 pixel, so no TT_PRIM_CSPLINE is
    // written. A glyph without contours needs 0 bytes. GDI_ERROR for other
    // formats, a singular matrix or a buffer too small.
    DWORD GetGlyphOutlineW(UINT uChar, UINT uFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, void* pvBuffer,
                           const MAT2* pmat2) const;

    // The first glyph index the shaper gives for a string (a character of
    // several code units); 0xFFFF when shaping fails or nothing is shaped.
    WORD GetFirstGlyphIndex(const char16_t* psz, int nCount) const;

private:
    HFONT m_hFont = nullptr;
    int m_nCharExtra = 0;
    int m_nBreakExtra = 0;
    int m_nBreakCount = 0;
    BYTE* m_pBits = nullptr;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    LONG m_nLineBytes = 0;
};
using HDC = CKwTextDC*;

#include "platform/DrawTextFlags.h"

// GDI's DrawTextW for DT_LEFT | DT_TOP, DT_WORDBREAK and DT_CALCRECT (other
// flags are ignored). Lines break at CR LF, LF and CR; with DT_WORDBREAK
// also where the next word would pass the rectangle's right edge: at a space
// (dropped) or next to a full-width character (U+2E80 and above). A word
// wider than the rectangle stays whole. DT_CALCRECT sets the rectangle's
// right to its left plus the widest line and its bottom to its top plus
// lines x cell height, drawing nothing; otherwise the lines are drawn
// left-aligned from the rectangle's top into the selected bitmap. nCount -1:
// up to the NUL. Returns the height of the text, 0 on failure.
int DrawTextW(HDC hDC, const char16_t* psz, int nCount, RECT* prc, UINT uFormat);

// Uniscribe's per-font shaping cache. Shaping here keeps its caches per
// face inside this layer, so the handle stays null; freeing clears it.
using SCRIPT_CACHE = void*;
inline int ScriptFreeCache(SCRIPT_CACHE* psc)
{
    if (psc) *psc = nullptr;
    return 0;
}

// Counters of the caches, for tests and benchmarks: glyphs rendered by the
// font engine (a glyph is rendered once per face, size and transform) and
// the faces opened.
struct KwGdiTextStats {
    uint64_t nGlyphLoads;
    uint64_t nFaceOpens;
};
KwGdiTextStats KwGdiTextGetStats();
// Forgets the rendered glyphs (the faces stay open); for cold-cache
// benchmarks.
void KwGdiTextClearGlyphCache();

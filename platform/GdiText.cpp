#include "platform/GdiText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/GdiTextInternal.h"

struct KwGdiFont {
    LOGFONTW lf{};
    kwgdi::CFaceMatch match;
    const kwgdi::CFace* pFace = nullptr;
    bool bVertical = false;   // an "@" face: full-width characters stand upright
    double dEmX = 0;          // em size along the baseline, pixels
    double dEmY = 0;          // em size across it
    TEXTMETRICW tm{};
    double dAngle = 0;        // escapement, radians, counter-clockwise
    int32_t nBold = 0;        // synthetic emboldening, 26.6
    int32_t nShear = 0;       // synthetic italic slant, 16.16
};

namespace {

using kwgdi::CFaceTables;
using kwgdi::CGlyphImage;
using kwgdi::CGlyphKey;

constexpr double kPi = 3.14159265358979323846;
// GDI's cell when a LOGFONTW asks for no height.
constexpr LONG kDefaultCellHeight = 16;
// Slant of a synthesised italic (about 11 degrees) and the emboldening of a
// synthesised bold (a 32nd of the em), as the Windows simulations look.
constexpr double kItalicSlant = 0.2;
constexpr double kBoldPerEm = 1.0 / 32.0;
constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for *variable* pitch, as in GDI
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }
int32_t To26_6(double v) { return static_cast<int32_t>(std::lround(v * 64.0)); }
int32_t To16_16(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }
double FixedToDouble(FIXED f) { return f.value + f.fract / 65536.0; }

std::u16string FaceName(const LOGFONTW& lf)
{
    const WCHAR* p = lf.lfFaceName;
    return std::u16string(p, std::find(p, p + LF_FACESIZE, u'\0'));
}

void CopyName(WCHAR* pDst, int nSize, const std::u16string& s)
{
    std::memset(pDst, 0, sizeof(WCHAR) * nSize);
    std::copy_n(s.begin(), std::min<size_t>(s.size(), nSize - 1), pDst);
}

// Half-width as the caption layout counts it (Latin-1 and half-width
// katakana): a Japanese vertical face keeps these sideways.
bool IsHalfWidth(char16_t ch) { return ch <= 0xFF || (ch >= 0xFF61 && ch <= 0xFF9F); }

struct CScaled {
    TEXTMETRICW tm{};
    double dEmX = 0;
    double dEmY = 0;
};

// TEXTMETRICW as GDI derives it from the OS/2 and hhea tables.
CScaled ScaleFont(const CFaceTables& t, const LOGFONTW& lf, const kwgdi::CFaceMatch& m)
{
    CScaled s;
    const double upem = t.nUnitsPerEm;
    const double cell = t.nWinAscent + t.nWinDescent;
    LONG nAscent = 0, nDescent = 0;
    const LONG nHeight = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
    if (nHeight > 0) {
        s.dEmY = nHeight * upem / cell;
        nAscent = Round(t.nWinAscent * double(nHeight) / cell);
        nDescent = nHeight - nAscent;
    } else {
        s.dEmY = -static_cast<double>(nHeight);
        nAscent = Round(t.nWinAscent * s.dEmY / upem);
        nDescent = Round(t.nWinDescent * s.dEmY / upem);
    }
    s.dEmX = lf.lfWidth > 0 ? lf.lfWidth * upem / t.nAvgCharWidth : s.dEmY;
    TEXTMETRICW& tm = s.tm;
    tm.tmAscent = nAscent;
    tm.tmDescent = nDescent;
    // Heights from files can be near the ends of LONG: the sums saturate.
    const auto saturated = [](int64_t v) {
        return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    };
    tm.tmHeight = saturated(int64_t {nAscent} + nDescent);
    tm.tmInternalLeading = std::max<LONG>(0, saturated(int64_t {tm.tmHeight} - Round(s.dEmY)));
    tm.tmExternalLeading =
        std::max<LONG>(0, Round((t.nHheaAscent - t.nHheaDescent + t.nLineGap - cell) * s.dEmY / upem));
    tm.tmAveCharWidth = Round(t.nAvgCharWidth * s.dEmX / upem);
    tm.tmMaxCharWidth = Round(t.nAdvanceMax * s.dEmX / upem);
    tm.tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmPitchAndFamily = static_cast<BYTE>((m.bFixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE);
    tm.tmCharSet = m.nCharSet;
    return s;
}

// One glyph of a run: its image and where its origin lands on the target.
struct CPlaced {
    const CGlyphImage* pImage;
    double x;
    double y;
};

// The glyph of one character: upright ones of an "@" face have their
// em box turned a quarter left against the line, so they read upright on a
// line that runs downwards.
CGlyphKey KeyFor(const KwGdiFont& f, uint32_t nGlyph, bool bUpright, const double* pM)
{
    CGlyphKey key;
    key.nGlyph = nGlyph;
    key.nSizeX = To26_6(bUpright ? f.dEmY : f.dEmX);
    key.nSizeY = To26_6(bUpright ? f.dEmX : f.dEmY);
    key.nBold = f.nBold;
    const double a = f.dAngle + (bUpright ? kPi / 2 : 0);
    const double c = std::cos(a), s = std::sin(a);
    // Glyph space first: the caller's matrix, then the italic slant.
    double m[4] = {1, f.nShear / 65536.0, 0, 1};
    if (pM) {
        const double g[4] = {pM[0] * m[0] + pM[1] * m[2], pM[0] * m[1] + pM[1] * m[3],
                             pM[2] * m[0] + pM[3] * m[2], pM[2] * m[1] + pM[3] * m[3]};
        std::copy(g, g + 4, m);
    }
    key.xx = To16_16(c * m[0] - s * m[2]);
    key.xy = To16_16(c * m[1] - s * m[3]);
    key.yx = To16_16(s * m[0] + c * m[2]);
    key.yy = To16_16(s * m[1] + c * m[3]);
    return key;
}

struct CRunGlyph {
    uint32_t nGlyph;
    int nCluster;
    bool bUpright;
};

// The glyphs of a string: an "@" face shapes its upright characters with
// the vertical forms and the rest as a plain horizontal run.
std::vector<CRunGlyph> ShapeRun(const KwGdiFont& f, const char16_t* psz, int nCount)
{
    std::vector<CRunGlyph> glyphs;
    int i = 0;
    while (i < nCount) {
        const bool bUpright = f.bVertical && !IsHalfWidth(psz[i]);
        int j = i + 1;
        while (j < nCount && (f.bVertical && !IsHalfWidth(psz[j])) == bUpright) ++j;
        std::vector<kwgdi::CShapedGlyph> shaped = kwgdi::Shape(f.match, psz + i, j - i, bUpright);
        if (shaped.empty()) {
            // No shaper for this face: the character map alone, one glyph per
            // character, the second half of a surrogate pair joining the first.
            for (int k = i; k < j; ++k) {
                uint32_t cp = psz[k];
                if (cp >= 0xD800 && cp < 0xDC00 && k + 1 < j && psz[k + 1] >= 0xDC00 && psz[k + 1] < 0xE000) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (psz[k + 1] - 0xDC00);
                    shaped.push_back({kwgdi::CharIndex(f.pFace, cp), k - i});
                    ++k;
                } else {
                    shaped.push_back({kwgdi::CharIndex(f.pFace, cp), k - i});
                }
            }
        }
        for (const kwgdi::CShapedGlyph& g : shaped) glyphs.push_back({g.nGlyph, i + g.nCluster, bUpright});
        i = j;
    }
    return glyphs;
}

// Where an upright glyph of an "@" face sits against the pen: the shift of
// its origin along the line and across it (towards the ascent), and its
// advance along the line, from its horizontal advance at the font's size.
struct CUpright {
    double dAlong;
    double dAcross;
    double dAdvance;
};

CUpright UprightPlacement(const KwGdiFont& f, double dHorizontalAdvance)
{
    const CFaceTables& t = kwgdi::GetTables(f.pFace);
    const double dEmTop = static_cast<double>(t.nHheaAscent) / std::max(1, t.nHheaAscent - t.nHheaDescent);
    return {f.dEmX * dEmTop, -f.tm.tmDescent + (f.tm.tmHeight - dHorizontalAdvance) / 2,
            dHorizontalAdvance * f.dEmX / f.dEmY};
}

// Walks a string as TextOut draws it from the reference point (x, y):
// advances in whole pixels, the character extra after every character and
// the break extra at every break character. Returns the length of the run
// along the baseline, extras included.
int WalkRun(const KwGdiFont& f, const char16_t* psz, int nCount, int nExtra, int nBreakExtra, int nBreakCount,
            double x, double y, std::vector<CPlaced>* pPlaced)
{
    const double du = std::cos(f.dAngle), dv = -std::sin(f.dAngle);   // along the line, y down
    const double nu = std::sin(f.dAngle), nv = std::cos(f.dAngle);    // down the cell
    const double bx = x + f.tm.tmAscent * nu, by = y + f.tm.tmAscent * nv;
    int nBreaksSeen = 0;
    int nPen = 0;
    for (const CRunGlyph& g : ShapeRun(f, psz, nCount)) {
        const CGlyphImage* pImage = kwgdi::GetGlyph(f.pFace, KeyFor(f, g.nGlyph, g.bUpright, nullptr));
        const double dAdvance = pImage ? pImage->nAdvance / 64.0 : 0;
        int nAdvance = 0;
        double u = nPen, v = 0;
        if (g.bUpright) {
            const CUpright up = UprightPlacement(f, dAdvance);
            nAdvance = Round(up.dAdvance);
            u += up.dAlong;
            v = up.dAcross;
        } else {
            nAdvance = Round(dAdvance);
        }
        if (pPlaced && pImage) pPlaced->push_back({pImage, bx + u * du - v * nu, by + u * dv - v * nv});
        nPen += nAdvance + nExtra;
        if (nBreakCount > 0 && psz[g.nCluster] == f.tm.tmBreakChar) {
            // The break extra is shared out evenly; what does not divide goes
            // to the first breaks.
            const int nRemainder = nBreakExtra % nBreakCount;
            nPen += nBreakExtra / nBreakCount + (std::abs(nRemainder) > nBreaksSeen ? (nRemainder > 0 ? 1 : -1) : 0);
            ++nBreaksSeen;
        }
    }
    return nPen;
}

// ORs a glyph's bits into the target, clipped to its width and height.
void Blit(const CGlyphImage& g, int x0, int y0, BYTE* pBits, LONG nWidth, LONG nHeight, LONG nLineBytes)
{
    for (int j = 0; j < g.nRows; ++j) {
        const int y = y0 + j;
        if (y < 0 || y >= nHeight) continue;
        BYTE* pRow = pBits + static_cast<ptrdiff_t>(y) * nLineBytes;
        const BYTE* pSrc = g.bits.data() + static_cast<ptrdiff_t>(j) * g.nPitch;
        for (int k = 0; k < g.nPitch; ++k) {
            const BYTE b = pSrc[k];
            if (b == 0) continue;
            const int x = x0 + 8 * k;
            if (x >= 0 && x + 8 <= nWidth) {
                const int nShift = x & 7;
                pRow[x >> 3] |= static_cast<BYTE>(b >> nShift);
                if (nShift) pRow[(x >> 3) + 1] |= static_cast<BYTE>(b << (8 - nShift));
                continue;
            }
            for (int bit = 0; bit < 8; ++bit) {
                const int px = x + bit;
                if ((b & (0x80 >> bit)) && px >= 0 && px < nWidth) pRow[px >> 3] |= static_cast<BYTE>(0x80 >> (px & 7));
            }
        }
    }
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* plf)
{
    if (!plf) return nullptr;
    auto pFont = std::make_unique<KwGdiFont>();
    pFont->lf = *plf;
    const std::u16string strFace = FaceName(*plf);
    if (!kwgdi::MatchFace(strFace, plf->lfWeight, plf->lfItalic != 0, &pFont->match)) return nullptr;
    pFont->pFace = kwgdi::OpenFace(pFont->match.strFile, pFont->match.nIndex);
    if (!pFont->pFace) return nullptr;
    pFont->bVertical = !strFace.empty() && strFace.front() == u'@' && pFont->match.nCharSet == SHIFTJIS_CHARSET;
    const CFaceTables& t = kwgdi::GetTables(pFont->pFace);
    const CScaled s = ScaleFont(t, *plf, pFont->match);
    pFont->tm = s.tm;
    pFont->dEmX = s.dEmX;
    pFont->dEmY = s.dEmY;
    pFont->dAngle = plf->lfEscapement / 10.0 * kPi / 180.0;
    if (plf->lfWeight >= 600 && t.nWeightClass < 600) pFont->nBold = To26_6(s.dEmY * kBoldPerEm);
    if (plf->lfItalic && !t.bItalic && !pFont->match.bItalic) pFont->nShear = To16_16(kItalicSlant);
    return pFont.release();
}

BOOL DeleteObject(HFONT hFont)
{
    if (!hFont) return FALSE;
    delete hFont;
    return TRUE;
}

BOOL GetObjectW(HFONT hFont, LOGFONTW* plf)
{
    if (!hFont || !plf) return FALSE;
    *plf = hFont->lf;
    return TRUE;
}

int EnumFontFamiliesW(HWND, const char16_t* pszFamily, FONTENUMPROCW proc, LPARAM lParam)
{
    if (!proc) return 0;
    // An empty name is no family; only a null one asks for all.
    if (pszFamily && !*pszFamily) return 1;
    int nResult = 1;
    for (const kwgdi::CFaceMatch& m : kwgdi::ListFaces(pszFamily ? std::u16string_view(pszFamily) : u"")) {
        const kwgdi::CFace* pFace = kwgdi::OpenFace(m.strFile, m.nIndex);
        if (!pFace) continue;
        const CFaceTables& t = kwgdi::GetTables(pFace);
        LOGFONTW lf{};
        lf.lfHeight = -t.nUnitsPerEm;     // the design size, as ntmSizeEM says
        lf.lfWeight = m.nWeight;
        lf.lfItalic = m.bItalic ? 1 : 0;
        const CScaled s = ScaleFont(t, lf, m);
        ENUMLOGFONTW elf{};
        elf.elfLogFont.lfHeight = s.tm.tmHeight;
        elf.elfLogFont.lfWidth = s.tm.tmAveCharWidth;
        elf.elfLogFont.lfWeight = m.nWeight;
        elf.elfLogFont.lfItalic = m.bItalic ? 1 : 0;
        elf.elfLogFont.lfCharSet = m.nCharSet;
        elf.elfLogFont.lfOutPrecision = 3;    // OUT_STROKE_PRECIS
        elf.elfLogFont.lfClipPrecision = 2;   // CLIP_STROKE_PRECIS
        elf.elfLogFont.lfQuality = 1;         // DRAFT_QUALITY
        elf.elfLogFont.lfPitchAndFamily = m.bFixedPitch ? 0x31 : 0x02;
        CopyName(elf.elfLogFont.lfFaceName, LF_FACESIZE, m.strFamily);
        CopyName(elf.elfFullName, LF_FULLFACESIZE, m.strFullName);
        CopyName(elf.elfStyle, LF_FACESIZE, m.strStyle);
        NEWTEXTMETRICW ntm{};
        ntm.tm = s.tm;
        ntm.tm.tmWeight = m.nWeight;
        ntm.ntmFlags = (m.bItalic ? NTM_ITALIC : 0) | (m.nWeight >= 600 ? NTM_BOLD : 0);
        if (ntm.ntmFlags == 0) ntm.ntmFlags = NTM_REGULAR;
        ntm.ntmSizeEM = static_cast<UINT>(t.nUnitsPerEm);
        ntm.ntmCellHeight = static_cast<UINT>(t.nWinAscent + t.nWinDescent);
        ntm.ntmAvgWidth = static_cast<UINT>(t.nAvgCharWidth);
        nResult = proc(&elf, &ntm, TRUETYPE_FONTTYPE, lParam);
        if (nResult == 0) break;
    }
    return nResult;
}

CKwTextDC::CKwTextDC() = default;
CKwTextDC::~CKwTextDC() = default;

HFONT CKwTextDC::SelectObject(HFONT hFont)
{
    HFONT hOld = m_hFont;
    m_hFont = hFont;
    return hOld;
}

int CKwTextDC::SetTextCharacterExtra(int nExtra)
{
    const int nOld = m_nCharExtra;
    m_nCharExtra = nExtra;
    return nOld;
}

BOOL CKwTextDC::SetTextJustification(int nBreakExtra, int nBreakCount)
{
    m_nBreakExtra = nBreakCount > 0 ? nBreakExtra : 0;
    m_nBreakCount = nBreakCount > 0 ? nBreakCount : 0;
    return TRUE;
}

BOOL CKwTextDC::GetTextMetricsW(TEXTMETRICW* ptm) const
{
    if (!m_hFont || !ptm) return FALSE;
    *ptm = m_hFont->tm;
    return TRUE;
}

BOOL CKwTextDC::GetTextExtentPoint32W(const char16_t* psz, int nCount, SIZE* pSize) const
{
    if (!m_hFont || !pSize || nCount < 0 || (nCount > 0 && !psz)) return FALSE;
    pSize->cx = WalkRun(*m_hFont, psz, nCount, m_nCharExtra, m_nBreakExtra, m_nBreakCount, 0, 0, nullptr);
    pSize->cy = m_hFont->tm.tmHeight;
    return TRUE;
}

void CKwTextDC::SelectBitmap(BYTE* pBits, LONG nWidth, LONG nHeight, LONG nLineBytes)
{
    const bool bOk = pBits && nWidth > 0 && nHeight > 0 && nLineBytes * 8 >= nWidth;
    m_pBits = bOk ? pBits : nullptr;
    m_nWidth = bOk ? nWidth : 0;
    m_nHeight = bOk ? nHeight : 0;
    m_nLineBytes = bOk ? nLineBytes : 0;
}

BOOL CKwTextDC::TextOutW(int x, int y, const char16_t* psz, int nCount)
{
    if (!m_hFont || nCount < 0 || (nCount > 0 && !psz)) return FALSE;
    if (!m_pBits) return TRUE;
    std::vector<CPlaced> placed;
    WalkRun(*m_hFont, psz, nCount, m_nCharExtra, m_nBreakExtra, m_nBreakCount, x, y, &placed);
    for (const CPlaced& p : placed) {
        Blit(*p.pImage, static_cast<int>(std::lround(p.x)) + p.pImage->nLeft,
             static_cast<int>(std::lround(p.y)) - p.pImage->nTop, m_pBits, m_nWidth, m_nHeight, m_nLineBytes);
    }
    return TRUE;
}

DWORD CKwTextDC::GetGlyphOutlineW(UINT uChar, UINT uFormat, GLYPHMETRICS* pgm, DWORD cbBuffer, void* pvBuffer,
                                  const MAT2* pmat2) const
{
    const UINT uKind = uFormat & ~GGO_GLYPH_INDEX;
    if (!m_hFont || !pgm || !pmat2 || (uKind != GGO_METRICS && uKind != GGO_BITMAP && uKind != GGO_NATIVE)) {
        return GDI_ERROR;
    }
    const double m[4] = {FixedToDouble(pmat2->eM11), FixedToDouble(pmat2->eM21), FixedToDouble(pmat2->eM12),
                         FixedToDouble(pmat2->eM22)};
    if (std::fabs(m[0] * m[3] - m[1] * m[2]) < 1e-9) return GDI_ERROR;
    const KwGdiFont& f = *m_hFont;
    bool bUpright = false;
    uint32_t nGlyph = uChar;
    if (!(uFormat & GGO_GLYPH_INDEX)) {
        const char16_t ch = static_cast<char16_t>(uChar);
        bUpright = f.bVertical && uChar <= 0xFFFF && !IsHalfWidth(ch);
        const std::vector<CRunGlyph> glyphs = ShapeRun(f, &ch, 1);
        nGlyph = glyphs.empty() ? kwgdi::CharIndex(f.pFace, uChar) : glyphs.front().nGlyph;
    }
    const CGlyphKey key = KeyFor(f, nGlyph, bUpright, m);
    // The native form needs no bitmap: a glyph far larger than any bitmap
    // could hold is still an outline of a few kilobytes.
    kwgdi::CGlyphContours contours;
    int32_t nAdvance = 0;
    const CGlyphImage* pImage = nullptr;
    if (uKind == GGO_NATIVE) {
        if (!kwgdi::GetGlyphContours(f.pFace, key, &contours, &nAdvance)) return GDI_ERROR;
    } else {
        pImage = kwgdi::GetGlyph(f.pFace, key);
        if (!pImage) return GDI_ERROR;
        nAdvance = pImage->nAdvance;
    }
    // The advance, and for an upright glyph the shift that stands it in the
    // column, go through the same matrix and turn as the outline, so the
    // glyph lands where TextOut draws it. An upright glyph's em box is
    // turned a quarter left against the line: the line runs down its own y
    // and the ascent side lies along its own x. The cell increment is in
    // device terms, y growing downwards.
    const double a = f.dAngle + (bUpright ? kPi / 2 : 0);
    const double c = std::cos(a), s = std::sin(a);
    const double adv = nAdvance / 64.0;
    double advX = adv, advY = 0, shiftX = 0, shiftY = 0;
    if (bUpright) {
        const CUpright up = UprightPlacement(f, adv);
        advX = 0;
        advY = -up.dAdvance;
        shiftX = up.dAcross;
        shiftY = -up.dAlong;
    }
    // Glyph space to device space, y up.
    auto toDevice = [&](double x, double y, double* pX, double* pY) {
        const double gx = m[0] * x + m[1] * y, gy = m[2] * x + m[3] * y;
        *pX = gx * c - gy * s;
        *pY = gx * s + gy * c;
    };
    double incX = 0, incY = 0, offX = 0, offY = 0;
    toDevice(advX, advY, &incX, &incY);
    toDevice(shiftX, shiftY, &offX, &offY);
    // The black box of the native form is the outline's pixel box.
    int nLeft = 0, nTop = 0, nWidth = 0, nRows = 0;
    if (pImage) {
        nLeft = pImage->nLeft, nTop = pImage->nTop, nWidth = pImage->nWidth, nRows = pImage->nRows;
    } else {
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (const auto& contour : contours) {
            for (const kwgdi::COutlinePoint& q : contour) {
                box[0] = std::min(box[0], q.x), box[1] = std::min(box[1], q.y);
                box[2] = std::max(box[2], q.x), box[3] = std::max(box[3], q.y);
            }
        }
        if (box[0] <= box[2]) {
            auto clampPx = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
            nLeft = clampPx(std::floor(box[0]));
            nTop = clampPx(std::ceil(box[3]));
            nWidth = clampPx(std::ceil(box[2])) - nLeft;
            nRows = nTop - clampPx(std::floor(box[1]));
        }
    }
    const bool bBlank = nWidth == 0 || nRows == 0;
    pgm->gmBlackBoxX = bBlank ? 1 : static_cast<UINT>(nWidth);
    pgm->gmBlackBoxY = bBlank ? 1 : static_cast<UINT>(nRows);
    pgm->gmptGlyphOrigin = {nLeft + Round(offX), nTop + Round(offY)};
    pgm->gmCellIncX = static_cast<SHORT>(Round(incX));
    pgm->gmCellIncY = static_cast<SHORT>(-Round(incY));
    if (uKind == GGO_METRICS) return 1;
    if (uKind == GGO_NATIVE) {
        // The outline lands where the bitmap's origin says, the upright
        // shift of a vertical face included.
        std::vector<BYTE> native;
        if (!kwgdi::NativeOutline(contours, Round(offX), Round(offY), &native)) return GDI_ERROR;
        const DWORD nSize = static_cast<DWORD>(native.size());
        if (cbBuffer == 0 || !pvBuffer) return nSize;
        if (cbBuffer < nSize) return GDI_ERROR;
        if (nSize > 0) std::memcpy(pvBuffer, native.data(), nSize);
        return nSize;
    }
    if (bBlank) return 0;
    const DWORD nLine = (static_cast<DWORD>(pImage->nWidth) - 1) / 32 * 4 + 4;
    const DWORD nSize = nLine * static_cast<DWORD>(pImage->nRows);
    if (cbBuffer == 0 || !pvBuffer) return nSize;
    if (cbBuffer < nSize) return GDI_ERROR;
    BYTE* pDst = static_cast<BYTE*>(pvBuffer);
    std::memset(pDst, 0, nSize);
    for (int y = 0; y < pImage->nRows; ++y) {
        std::memcpy(pDst + y * nLine, pImage->bits.data() + static_cast<size_t>(y) * pImage->nPitch,
                    static_cast<size_t>(pImage->nPitch));
    }
    return nSize;
}

WORD CKwTextDC::GetFirstGlyphIndex(const char16_t* psz, int nCount) const
{
    if (!m_hFont || !psz || nCount <= 0) return 0xFFFF;
    const std::vector<kwgdi::CShapedGlyph> glyphs = kwgdi::Shape(m_hFont->match, psz, nCount, false);
    if (glyphs.empty() || glyphs.front().nGlyph > 0xFFFF) return 0xFFFF;
    return static_cast<WORD>(glyphs.front().nGlyph);
}

KwGdiTextStats KwGdiTextGetStats() { return {kwgdi::GlyphLoads(), kwgdi::FaceOpens()}; }

void KwGdiTextClearGlyphCache() { kwgdi::ClearGlyphs(); }

// The glyph rasterisation of a character: three fonts (the line font whose
// advance moves the pen, the glyph font whose raster is drawn, and the
// measuring font at the sampling factor whose metrics give the cell), the
// glyph transform, the 1-bit raster at f times the size, and its reduction
// to coverage at the glyph's place.

#include "engine/primitives/DrawChar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/primitives/CharDevice.h"
#include "engine/primitives/EngineLimits.h"
#include "engine/primitives/GlyphCoverageCache.h"
#include "engine/primitives/KWRound.h"
#include "raster/KWMonoBitmap.h"

namespace {

// Draws one character as a coverage bitmap and works out the pen position, cell and selection that
// go with it. DispBwBmp_Char makes the fonts, derives scale and pen, then sends control characters
// to their handlers and the rest to DispBwBmp_Char_Normal. The order matters: RenewFont leaves
// m_tmLine and m_dDescent, which the later steps read. Sizes taken from the raster or the
// measuring font are f times too large and are divided by f before they meet the pen. Without a
// device handed in, finished coverage is kept in a shared cache and placed again relative to the
// pen.
constexpr double kPi = 3.14159;

bool IsSpaceChar(const CString& str) { return str.GetLength() == 1 && (str[0] == 0x0020 || str[0] == 0x3000); }

// The face name a lookup and a font use: at most 31 characters, and one
// "@" in front for vertical faces.
CString FaceName(const CString& strName, bool bVertical)
{
    CString str = strName.Left(31);
    if (bVertical) str = CString(u"@") + str;
    return str;
}

void SetFaceName(LOGFONTW& lf, const CString& str)
{
    // Clearing the whole field first supplies the terminator, since the loop copies no zero of its
    // own. A vertical name can reach 32 characters with its mark, and the limit then drops the
    // last one.
    std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    // The record holds 31 characters and its terminator.
    const int n = std::min(str.GetLength(), LF_FACESIZE - 1);
    for (int i = 0; i < n; ++i) lf.lfFaceName[i] = str[i];
}

// Angles are in tenths of a degree, so full turns such as 3600 or -7200 count as upright while 900
// does not. The cell padding further down works along the axes and relies on this test.
bool IsUpright(LONG nEscapement, LONG nOrientation, double dDistortX, double dDistortY)
{
    return nEscapement % 3600 == 0 && nOrientation % 3600 == 0 && dDistortX == 0 && dDistortY == 0;
}

// Copies src's rows into dst shifted right by nShiftX bits and down by
// nShiftY rows; dst is zeroed. Each destination byte takes the two source
// bytes it straddles, so the loop has no carry from byte to byte.
void BlitShifted(const CKWMonoBitmap& src, CKWMonoBitmap& dst, int nShiftX, int nShiftY)
{
    // A shift of 13 splits into one whole byte and 5 bits.
    const int nByte = nShiftX / 8, nBit = nShiftX % 8;
    const int nSrcLine = int(src.m_dwLineByte), nDstLine = int(dst.m_dwLineByte);
    if (nByte >= nDstLine) return;
    // Limits the bytes per row to what fits in the destination after the whole-byte shift, so a
    // wide source is cut instead of running into the next row.
    const int n = std::min(nSrcLine, nDstLine - nByte);
    for (int r = 0; r < src.m_nHeight && r + nShiftY < dst.m_nHeight; ++r) {
        const BYTE* s = src.m_pData + size_t(r) * nSrcLine;
        BYTE* d = dst.m_pData + size_t(r + nShiftY) * nDstLine + nByte;
        // Whole-byte shifts need their own path: with nBit 0 the word loop below would shift a
        // 64-bit value by 64, which C++ leaves undefined.
        if (nBit == 0) {
            std::memcpy(d, s, size_t(n));
            continue;
        }
        d[0] = BYTE(s[0] >> nBit);
        int i = 1;
        // Eight bytes at a time as one big-endian word: the leftmost pixel
        // is each byte's highest bit, so the row is one stream of bits.
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, s + i, 8);
            // The low nBit bits of the byte before the word become its top bits. With nBit 3 and a
            // previous byte of 0x05, the word starts with the bits 101.
            v = (__builtin_bswap64(v) >> nBit) | (uint64_t(s[i - 1]) << (64 - nBit));
            v = __builtin_bswap64(v);
            std::memcpy(d + i, &v, 8);
        }
        for (; i < n; ++i) d[i] = BYTE((s[i] >> nBit) | (s[i - 1] << (8 - nBit)));
        // The bits pushed out of the last source byte land in one further byte, if the destination
        // row still has room for it.
        if (n < nDstLine - nByte) d[n] = BYTE(s[n - 1] << (8 - nBit));
    }
}

} // namespace

// A string of several code units, such as a surrogate pair, has no single character code, so it is
// looked up as a glyph index. An index of 0 or 0xFFFF counts as no glyph, and the first code unit
// is used instead. Normal calls this with the line font selected.
void CDrawChar::PickGlyph(IKWCharDevice& dc, UINT& uChar, UINT& uFormat)
{
    uChar = m_strChar[0];
    uFormat = GGO_BITMAP;
    if (m_strChar.GetLength() > 1) {
        const WORD nIndex = dc.GetGlyphIndex(m_strChar);
        if (nIndex != 0 && nIndex != 0xFFFF) {
            uChar = nIndex;
            uFormat = GGO_BITMAP | GGO_GLYPH_INDEX;
        }
    }
}

// Returns 1 when a character was handled and 0 for an empty string, a cell beyond the bound or a
// failed outline query. The first two leave both next pens on m_BasePos.
int CDrawChar::DispBwBmp_Char(CKWGrayBitmap* pGray, CBox& box)
{
    pGray->Delete();
    if (m_strChar.IsEmpty()) {
        m_NextBase = m_NextBaseNs = m_BasePos;
        return 0;
    }
    std::unique_ptr<CKWGdiCharDevice> own;
    IKWCharDevice* pDc = m_pDevice;
    // The owner is declared outside this block so that the device lives until the fonts are
    // deleted at the end. CreateBitmap looks at the same null m_pDevice to decide whether it may
    // use the cache.
    if (!pDc) {
        own = std::make_unique<CKWGdiCharDevice>();
        pDc = own.get();
    }
    IKWCharDevice& dc = *pDc;

    LOGFONTW lfLine{}, lfGlyph{};
    int hLine = -1, hGlyph = -1;
    TEXTMETRICW tm{};
    RenewFont(dc, lfLine, hLine, lfGlyph, hGlyph, tm);

    double sx = 1, sy = 1, penX = 0, penY = 0, spaceX = 0, spaceY = 0;
    DispBwBmp_Char_CalcOption(sx, sy, penX, penY, spaceX, spaceY, tm);

    int nResult;
    // A longer string yields 0 here, so it can't be mistaken for a control character by its first
    // unit.
    const UINT ch = m_strChar.GetLength() == 1 ? m_strChar[0] : 0;
    // A cell beyond the bound comes only from a damaged ratio or shear: the
    // character is drawn as nothing rather than overflow its raster sizes.
    const double dCell = std::fabs(double(tm.tmHeight)) / Factor() *
                         std::max(std::fabs(sx) + std::fabs(m_dDistortX), std::fabs(sy) + std::fabs(m_dDistortY));
    // Written as a negated comparison so that a NaN, which fails every ordering test, is turned
    // away together with values that are too large.
    if (!(dCell <= kw::limits::kGlyphCellMax)) {
        m_NextBase = m_NextBaseNs = m_BasePos;
        nResult = 0;
    } else if (ch == 9) nResult = DispBwBmp_Char_Tab(pGray, box);
    else if (ch == 10) nResult = DispBwBmp_Char_LineFeed(pGray, box, penX, penY);
    else if (ch == 12) nResult = DispBwBmp_Char_HinV(pGray, box, penX, penY);
    else
        nResult = DispBwBmp_Char_Normal(pGray, box, tm, dc, hLine, lfLine, hGlyph, lfGlyph, sx, sy, penX, penY,
                                        spaceX, spaceY);
    // The branches above all come back here instead of returning directly, so both fonts are
    // released on failure too.
    dc.DeleteFont(hLine);
    dc.DeleteFont(hGlyph);
    return nResult;
}

// Starts from the record of the installed face, probes its natural size, then derives the line and
// glyph fonts, which differ in m_nOrientation alone. The caller owns hLine and hGlyph; the probe
// and measuring fonts are deleted here. tmMeasured is f times the drawn size, while m_tmLine and
// m_tmGlyph are not enlarged.
void CDrawChar::RenewFont(IKWCharDevice& dc, LOGFONTW& lfLine, int& hLine, LOGFONTW& lfGlyph, int& hGlyph,
                          TEXTMETRICW& tmMeasured)
{
    const double f = Factor();
    const CString strName = FaceName(m_strFontName, false);
    LOGFONTW lf{};
    int nFound;
    {
        std::lock_guard lock(s_csFont);
        nFound = dc.LookupFace(m_hWnd, strName, &lf);
    }
    // A result of 0 means the face was found. For Shift-JIS faces in vertical text the "@" face
    // replaces the record if it is found as well; otherwise the upright record stays. The locks
    // cover just the lookups.
    if (nFound == 0) {
        if (m_nDir == 1 && lf.lfCharSet == SHIFTJIS_CHARSET) {
            LOGFONTW lfV{};
            int nV;
            {
                std::lock_guard lock(s_csFont);
                nV = dc.LookupFace(m_hWnd, FaceName(m_strFontName, true), &lfV);
            }
            if (nV == 0) lf = lfV;
        }
    } else {
        lf = LOGFONTW{};
        SetFaceName(lf, FaceName(m_strFontName, m_nDir == 1));
    }
    // The sign matters to GDI: a positive height asks for a cell height, a negative one for a
    // character height. Width 0 leaves the natural proportions to the font mapper.
    lf.lfHeight = RoundHalfAway(m_dSize);
    lf.lfWidth = 0;
    lf.lfWeight = m_nBold ? 700 : 400;
    lf.lfItalic = m_nItalic ? 1 : 0;

    TEXTMETRICW tmProbe{};
    {
        const int hProbe = dc.CreateFont(lf);
        const int hPrev = dc.SelectFont(hProbe);
        dc.GetTextMetrics(&tmProbe);
        dc.SelectFont(hPrev);
        dc.DeleteFont(hProbe);
    }

    // Turned text takes its percentages through the font, and unturned text through the matrix in
    // CalcOption. The two conditions are exact opposites, so a percentage is not applied twice. An
    // average width of 10 at 80 percent gives lfWidth 8.
    if (m_nEscapement != 0 || m_nOrientation != 0) {
        double pw = m_nDir == 0 ? m_dWidthPer : m_dHeightPer;
        double ph = m_nDir == 0 ? m_dHeightPer : m_dWidthPer;
        if (pw == 0) pw = 100;
        if (ph == 0) ph = 100;
        double w = tmProbe.tmAveCharWidth * pw / 100;
        if (m_nSpCodePer != 0 && IsSpaceChar(m_strChar)) w = w * m_nSpCodePer / 100;
        lf.lfWidth = RoundHalfAway(w);
        // A width of 0 would hand the choice back to the font mapper. An average width of 10 at 4
        // percent rounds to 0 and falls back to 10.
        if (lf.lfWidth == 0) lf.lfWidth = tmProbe.tmAveCharWidth;
        // A space under a space percentage keeps the common height: only
        // its width follows the percentage.
        lf.lfHeight = RoundHalfAway(tmProbe.tmHeight * ph / 100);
    }

    lfLine = lfGlyph = lf;
    if (m_nDir == 0 || m_nDir == 1) {
        // 2700 is 270 degrees, which makes the baseline of vertical text run down the page.
        const LONG nTurn = m_nDir == 1 ? 2700 : 0;
        lfLine.lfEscapement = lfLine.lfOrientation = m_nEscapement + nTurn;
        lfGlyph.lfEscapement = lfGlyph.lfOrientation = m_nEscapement + m_nOrientation + nTurn;
    }
    m_lfLine = lfLine;
    m_lfGlyph = lfGlyph;
    hLine = dc.CreateFont(lfLine);
    hGlyph = dc.CreateFont(lfGlyph);
    const int hPrev = dc.SelectFont(hLine);
    m_tmLine = TEXTMETRICW{};
    dc.GetTextMetrics(&m_tmLine);
    dc.SelectFont(hGlyph);
    m_tmGlyph = TEXTMETRICW{};
    dc.GetTextMetrics(&m_tmGlyph);

    double p;
    if (m_nDir == 0) {
        p = m_dHeightPer == 0 ? 100 : m_dHeightPer;
    } else {
        p = m_dWidthPer == 0 ? 100 : m_dWidthPer;
        if (m_nAspcetMode == 0) p *= 1.125;
    }
    LOGFONTW lfMeasure = lfLine;
    // The measuring font carries the sampling factor and the percentage across the line: height
    // 20, f 4 and 150 percent give 120. Its metrics are therefore in raster units.
    lfMeasure.lfHeight = RoundHalfAway(lfLine.lfHeight * f * p / 100);
    if (m_nFittingMode2) lfMeasure.lfHeight = RoundHalfAway(lfMeasure.lfHeight * m_dFittingSize);
    const int hMeasure = dc.CreateFont(lfMeasure);
    dc.SelectFont(hMeasure);
    tmMeasured = TEXTMETRICW{};
    dc.GetTextMetrics(&tmMeasured);
    // The previous font goes back in before hMeasure is deleted, because a font should not be
    // deleted while it is selected.
    dc.SelectFont(hPrev);
    dc.DeleteFont(hMeasure);
    m_dDescent = tmMeasured.tmDescent / f;
}

// Works out the signed glyph scale, the pen on the baseline and the spacing vector. sx and sy must
// come in as 1, since most steps multiply them. tm and m_dDescent must come from the same
// RenewFont call.
void CDrawChar::DispBwBmp_Char_CalcOption(double& sx, double& sy, double& penX, double& penY, double& spaceX,
                                          double& spaceY, const TEXTMETRICW& tm)
{
    const double f = Factor();
    const bool bUnrotated = m_nEscapement == 0 && m_nOrientation == 0;
    if (bUnrotated) {
        if (m_dWidthPer != 0) sx = m_dWidthPer / 100;
        if (m_dHeightPer != 0) sy = m_dHeightPer / 100;
        // The space percentage acts along the writing direction, so a 50 percent space is half as
        // wide in horizontal text and half as tall in vertical text.
        if (m_nSpCodePer != 0 && IsSpaceChar(m_strChar)) {
            if (m_nDir == 0) sx *= m_nSpCodePer / 100.0;
            else if (m_nDir == 1) sy *= m_nSpCodePer / 100.0;
        }
    }
    if (m_nAspcetMode == 0) sx *= 1.125;
    if (m_nTextDrawMode == 1 && bUnrotated) {
        // A metric of 0 (no font at all) leaves the scale unsnapped rather
        // than dividing by it.
        if (m_nDir == 0) {
            // Snaps the scale so that the average character width comes out whole: width 7 at 1.1
            // is 7.7, rounds to 8, and sx becomes 8 / 7.
            if (tm.tmAveCharWidth != 0) sx = RoundHalfAway(tm.tmAveCharWidth * sx) / double(tm.tmAveCharWidth);
        } else {
            const int s = RoundHalfAway(m_dSize);
            // The same idea on the font size at raster resolution: size 10, sx 1.03 and f 4 give
            // 41.2, rounded to 41, so sx becomes 1.025.
            if (s != 0) sx = RoundHalfAway(s * sx * f) / double(s) / f;
        }
    }
    if (m_nFittingMode) {
        if (m_dFittingWidthPer != 0) sx *= m_dFittingWidthPer;
        if (m_dFittingHeightPer != 0) sy *= m_dFittingHeightPer;
    }
    if (m_nFittingMode2 && m_dFittingSize != 0) {
        sx *= m_dFittingSize;
        sy *= m_dFittingSize;
    }

    if (m_nDir == 0 || m_nDir == 1) {
        const double a = (m_nEscapement / 10.0 - (m_nDir == 1 ? 90 : 0)) * kPi / 180;
        spaceX = TextRound(std::cos(a) * m_nSpace);
        spaceY = TextRound(-(std::sin(a) * m_nSpace));
    } else {
        spaceX = spaceY = 0;
    }

    penX = m_BasePos.x + m_nBaseAddX;
    penY = m_BasePos.y + m_nBaseAddY;

    double fx = m_dFittingWidthPer == 0 ? 1 : m_dFittingWidthPer;
    double fy = m_dFittingHeightPer == 0 ? 1 : m_dFittingHeightPer;
    if (m_dFittingSize != 0) {
        fx *= m_dFittingSize;
        fy *= m_dFittingSize;
    }
    const double H = tm.tmHeight / f;
    const double D = m_dDescent;
    // Moves the pen from the given position to the baseline. With H 20, D 4 and no fit, horizontal
    // text goes down 6 for case 1 and 16 for case 2; vertical text goes left by the same amounts.
    switch (m_nHJustfied) {
    case 0:
        if (m_nTextDrawMode == 1) {
            if (m_nDir == 0) penY -= fy * D;
            else if (m_nDir == 1) penX += fx * D;
        }
        break;
    case 1:
        if (m_nDir == 0) penY += (H * 0.5 - D) * fy;
        else if (m_nDir == 1) penX += (D - H * 0.5) * fx;
        break;
    case 2:
        if (m_nDir == 0) penY += (H - D) * fy;
        else if (m_nDir == 1) penX += (D - H) * fx;
        break;
    default: break;
    }

    // The signs come last, so the snapping and fitting above work on unmirrored sizes. Later code
    // that needs a size takes the absolute value.
    if (m_nMirror) {
        sx = -sx;
        spaceX = -spaceX;
    }
    if (m_nReflect) {
        sy = -sy;
        spaceY = -spaceY;
    }
}

int CDrawChar::DispBwBmp_Char_Normal(CKWGrayBitmap* pGray, CBox& box, const TEXTMETRICW& tm, IKWCharDevice& dc,
                                     int hLine, const LOGFONTW& lfLine, int hGlyph, const LOGFONTW& lfGlyph, double sx,
                                     double sy, double penX, double penY, double spaceX, double spaceY)
{
    const double f = Factor();
    const double m = m_nMirror ? -1 : 1;
    const double r = m_nReflect ? -1 : 1;
    // The shear terms take the mirror and reflection signs here because sx and sy already carry
    // theirs. m_matKept is the same transform without the sampling factor.
    MAT2 mat{DoubleToFixed(f * sx), DoubleToFixed(r * m_dDistortY * f), DoubleToFixed(m * m_dDistortX * f),
             DoubleToFixed(f * sy)};
    m_matKept = MAT2{DoubleToFixed(sx), DoubleToFixed(r * m_dDistortY), DoubleToFixed(m * m_dDistortX),
                     DoubleToFixed(sy)};
    m_nSpecialCode = 0;

    UINT uChar = 0, uFormat = GGO_BITMAP;
    const int hPrev = dc.SelectFont(hLine);
    PickGlyph(dc, uChar, uFormat);
    GLYPHMETRICS gmLine{}, gmGlyph{};
    // A null buffer asks for the metrics and the byte count alone. The line font goes first
    // because its advance moves the pen, even when the raster comes from the glyph font.
    DWORD dwSize = dc.GetGlyphOutline(uChar, uFormat, &gmLine, 0, nullptr, &mat);
    if (dwSize == GDI_ERROR) {
        // The old font is selected again before leaving, as the caller deletes hLine and hGlyph
        // right after.
        dc.SelectFont(hPrev);
        return 0;
    }
    // Equal records mean no extra orientation, so the line metrics serve for both. Either way the
    // font whose raster is wanted stays selected for CreateBitmap.
    if (std::memcmp(&lfLine, &lfGlyph, sizeof(LOGFONTW)) != 0) {
        dc.SelectFont(hGlyph);
        dwSize = dc.GetGlyphOutline(uChar, uFormat, &gmGlyph, 0, nullptr, &mat);
        if (dwSize == GDI_ERROR) {
            dc.SelectFont(hPrev);
            return 0;
        }
    } else {
        gmGlyph = gmLine;
    }

    // Zero bytes means a glyph without ink, such as a space. With m_nBoardClip 2 it gets a blank
    // bitmap the size of its cell if that can be made; otherwise a 1 x 1 blank stands at the pen.
    if (dwSize != 0) {
        DispBwBmp_Char_CreateBitmap(pGray, box, tm, dc, gmLine, gmGlyph, hLine, lfLine, mat, f, dwSize, uFormat,
                                    uChar, sx, sy, penX, penY);
    } else if (m_nBoardClip != 2 || !DispBwBmp_Char_CreateBoardSpace(pGray, box, tm, f, sx, sy, penX, penY)) {
        pGray->Delete();
        pGray->Create(1, 1);
        box = CBox(RoundHalfAway(penX), RoundHalfAway(penY), 1, 1);
    }

    // Must follow CreateBitmap, because the proportional fit there shortens the advance in gmLine.
    const double x = gmLine.gmCellIncX / f, y = gmLine.gmCellIncY / f;
    const double ix = TextRound(x), iy = TextRound(y);
    // With base 100, advance 12, spacing 3 and fit spacing 2, m_NextBase is 117. m_NextBaseNs
    // leaves out the fit spacing and is 115, or 112 under the flag, which drops the character
    // spacing too.
    m_NextBase = tagDBLPOINT{m_BasePos.x + ix + spaceX + m_dFittingSpaceX, m_BasePos.y + iy + spaceY + m_dFittingSpaceY};
    m_NextBaseNs = m_nNextBaseNsFlag ? tagDBLPOINT{m_BasePos.x + ix, m_BasePos.y + iy}
                                     : tagDBLPOINT{m_BasePos.x + ix + spaceX, m_BasePos.y + iy + spaceY};

    const double A = tm.tmAscent / f, D = tm.tmDescent / f;
    if (m_nDir == 0) {
        const int nTop = m_nReflect ? RoundHalfAway(penY + A) : RoundHalfAway(penY - A);
        // The selection reaches over the spacing up to the next character, while m_Area below ends
        // with the advance itself.
        m_SelArea = CRect(RoundHalfAway(penX), nTop, RoundHalfAway(penX + x + spaceX),
                          RoundHalfAway(penY + y + spaceY + D));
        m_Area = CRect(RoundHalfAway(penX), nTop, RoundHalfAway(penX + x), RoundHalfAway(penY + y + D));
    } else if (m_nDir == 1) {
        m_SelArea = CRect(RoundHalfAway(penX - D), RoundHalfAway(penY), RoundHalfAway(penX + x + spaceX + A),
                          RoundHalfAway(penY + y + spaceY));
        m_Area = CRect(RoundHalfAway(penX) - m_tmLine.tmDescent, RoundHalfAway(penY), RoundHalfAway(penX + x + A),
                       RoundHalfAway(penY + y));
    }
    dc.SelectFont(hPrev);
    return 1;
}

// Looks the finished coverage up in the cache first; on a miss it fetches the raster, reduces it
// and stores the result. Expects the font of the wanted raster to be selected. May change gmLine
// and gmGlyph through the fit, and sets m_InkBox on both paths.
int CDrawChar::DispBwBmp_Char_CreateBitmap(CKWGrayBitmap* pGray, CBox& box, const TEXTMETRICW& tm,
                                           IKWCharDevice& dc, GLYPHMETRICS& gmLine, GLYPHMETRICS& gmGlyph, int hLine,
                                           const LOGFONTW& lfLine, const MAT2& mat, double f, DWORD dwSize,
                                           UINT uFormat, UINT uChar, double sx, double sy, double penX, double penY)
{
    const bool bProp = m_nPropMode == 1 && !IsSpaceChar(m_strChar);
    // Only the font engine's own device draws the same raster for the same
    // font every time; a device handed in may not.
    const bool bKeep = m_pDevice == nullptr;
    CKWGlyphCoverageCache::CKey key;
    if (bKeep) {
        // The fit moves the origin the coverage is placed by, so it comes
        // first; it leaves the line font selected, and the raster is the
        // glyph font's.
        if (bProp) {
            // SelectFont returns the font it replaces, so selecting hLine and then putting the
            // result back reads the current handle. It is needed after the fit, which ends with
            // hLine selected.
            const int hGlyphSel = dc.SelectFont(hLine);
            dc.SelectFont(hGlyphSel);
            DispBwBmp_Char_AutoProp(dc, gmGlyph, gmLine, hLine, lfLine, f, uFormat, uChar);
            dc.SelectFont(hGlyphSel);
        }
        FillCoverageKey(key, tm, gmGlyph, mat, f, dwSize, uFormat, uChar, sx, sy, penX, penY);
        CKWGlyphCoverageCache::CValue kept;
        if (CKWGlyphCoverageCache::Shared().Lookup(key, kept)) {
            // Nothing in a kept value is tied to a position, so ink box and box are rebuilt from
            // this pen. An nDx of -2 puts the box at 98 for base 100 and at 248 for base 250.
            SetInkBox(gmGlyph, kept.nRasterWidth, kept.nRasterHeight, f, penX, penY);
            pGray->Delete();
            pGray->Swap(kept.gray);
            const CPoint base = CoverageBase(penX, penY);
            box = CBox(base.x + kept.nDx, base.y + kept.nDy, pGray->m_nWidth, pGray->m_nHeight);
            return 1;
        }
    }

    // The fetch writes the glyph's metrics again; the fit's must stay.
    GLYPHMETRICS gmFetched = gmGlyph;
    GLYPHMETRICS& gmRaster = bKeep ? gmFetched : gmGlyph;
    std::vector<BYTE> buffer(dwSize, 0);
    // A failed fetch becomes a blank raster, and the caller still advances the pen.
    if (dc.GetGlyphOutline(uChar, uFormat, &gmRaster, dwSize, buffer.data(), &mat) == GDI_ERROR)
        std::fill(buffer.begin(), buffer.end(), BYTE(0));
    CKWMonoBitmap raster;
    const bool bRaster = CreateGlyphOutlineMono(&raster, gmRaster, uFormat, buffer.data(), int(f), int(dwSize)) == 1;
    if (bProp && !bKeep) DispBwBmp_Char_AutoProp(dc, gmGlyph, gmLine, hLine, lfLine, f, uFormat, uChar);
    // Read before the reduction, since CreateNonSubPixel widens the raster to its padded row
    // length and the ink would then seem too wide.
    const LONG nRasterWidth = raster.m_nWidth, nRasterHeight = raster.m_nHeight;
    SetInkBox(gmGlyph, nRasterWidth, nRasterHeight, f, penX, penY);

    if (m_nTextDrawMode == 1) DispBwBmp_Char_CreateSubPixel(pGray, box, &raster, gmGlyph, tm, f, sx, sy, penX, penY);
    else DispBwBmp_Char_CreateNonSubPixel(pGray, box, &raster, gmGlyph, f, penX, penY);
    // A raster or coverage that could not be allocated is not kept.
    if (bKeep && bRaster && pGray->m_pData) {
        CKWGlyphCoverageCache::CValue value;
        const CPoint base = CoverageBase(penX, penY);
        value.nDx = box.x - base.x;
        value.nDy = box.y - base.y;
        value.nRasterWidth = nRasterWidth;
        value.nRasterHeight = nRasterHeight;
        value.gray = *pGray;
        CKWGlyphCoverageCache::Shared().Insert(key, value);
    }
    return 1;
}

// Glyph origins count upward from the baseline and the page counts downward, so y is subtracted.
// Origin (8, 40) with f 4 and pen (100, 50) puts left at 102 and top at 40. Fractions are kept.
void CDrawChar::SetInkBox(const GLYPHMETRICS& gmGlyph, LONG nRasterWidth, LONG nRasterHeight, double f, double penX,
                          double penY)
{
    m_InkBox.left = gmGlyph.gmptGlyphOrigin.x / f + penX;
    m_InkBox.top = penY - gmGlyph.gmptGlyphOrigin.y / f;
    m_InkBox.right = m_InkBox.left + nRasterWidth / f;
    m_InkBox.bottom = m_InkBox.top + nRasterHeight / f;
}

CPoint CDrawChar::CoverageBase(double penX, double penY) const
{
    if (m_nTextDrawMode == 1) return CPoint(LONG(std::floor(penX)), LONG(std::floor(penY)));
    return CPoint(RoundHalfAway(penX), RoundHalfAway(penY));
}

// Whatever changes the coverage or its offset has to be part of the key, or a lookup would return
// another glyph's picture. A new input to the placing methods therefore needs a field here too.
void CDrawChar::FillCoverageKey(CKWGlyphCoverageKey& key, const TEXTMETRICW& tm, const GLYPHMETRICS& gmGlyph,
                                const MAT2& mat, double f, DWORD dwSize, UINT uFormat, UINT uChar, double sx, double sy,
                                double penX, double penY) const
{
    // Doubles go in by bit pattern, so a match means exactly the same value, without tolerance;
    // 0.0 and -0.0 count as different.
    key.nScaleX = std::bit_cast<uint64_t>(sx);
    key.nScaleY = std::bit_cast<uint64_t>(sy);
    key.nDistortX = std::bit_cast<uint64_t>(m_dDistortX);
    key.nDistortY = std::bit_cast<uint64_t>(m_dDistortY);
    key.lfGlyph = m_lfGlyph;
    // The face name past its terminator names no other font.
    bool bEnd = false;
    for (WCHAR& ch : key.lfGlyph.lfFaceName) {
        if (bEnd) ch = 0;
        else if (ch == 0) bEnd = true;
    }
    key.mat = mat;
    key.uChar = uChar;
    key.uFormat = uFormat;
    key.dwRasterBytes = dwSize;
    key.nFactor = int32_t(f);
    key.nOriginX = gmGlyph.gmptGlyphOrigin.x;
    key.nOriginY = gmGlyph.gmptGlyphOrigin.y;
    key.nHeight = tm.tmHeight;
    key.nAscent = tm.tmAscent;
    key.nDescent = tm.tmDescent;
    key.nInternalLeading = tm.tmInternalLeading;
    if (m_nTextDrawMode == 1) {
        const int nf = int(f);
        // Just the fraction of the pen enters, so the same glyph at 10.75 and 20.75 shares one
        // entry, with phase 3 for f 4. The formula must stay equal to the one in CreateSubPixel.
        // Other modes place by whole pixels and need no phase.
        key.nPhaseX = RoundHalfAway((penX - std::floor(penX)) * nf);
        key.nPhaseY = RoundHalfAway((penY - std::floor(penY)) * nf);
    }
    key.nEscapement = m_nEscapement;
    key.nOrientation = m_nOrientation;
    key.nDir = m_nDir;
    key.nReflect = m_nReflect;
    key.nMirror = m_nMirror;
    key.nBoardClip = m_nBoardClip;
    key.nTextDrawMode = m_nTextDrawMode == 1 ? 1 : 0;
}

int CDrawChar::CreateGlyphOutlineMono(CKWMonoBitmap* pMono, GLYPHMETRICS& gm, UINT uFormat, BYTE* pBuffer, int f,
                                      int nBufferSize)
{
    if (!(uFormat & GGO_BITMAP)) return 0;
    pMono->Delete();
    // Rows and line length come from the buffer's own size, so every row
    // copied lies inside it.
    if (nBufferSize <= 0 || f < 1) return 0;
    int nRows = int(gm.gmBlackBoxY);
    int nLine;
    // If the buffer divides evenly by the reported rows, the quotient is the line length: 96 bytes
    // in 24 rows make 4. Otherwise the length follows from the width padded to 32 bits, so 33
    // pixels take 8 bytes, and the row count is derived from that or taken as one more than
    // reported.
    if (nRows > 0 && nBufferSize % nRows == 0) {
        nLine = nBufferSize / nRows;
    } else {
        nLine = (int(gm.gmBlackBoxX > 0 ? gm.gmBlackBoxX : 1) - 1) / 32 * 4 + 4;
        if (nBufferSize % nLine == 0) {
            nRows = nBufferSize / nLine;
        } else if (nBufferSize % (nRows + 1) == 0) {
            nRows = nRows + 1;
            nLine = nBufferSize / nRows;
        } else {
            nRows = nBufferSize / nLine;
        }
    }
    if (nRows < 1 || nLine < 1) return 0;
    // Rounds the height up to a multiple of f so that the reduction gets full blocks: 10 rows with
    // f 4 become 12.
    const int nHeight = nRows + f - 1 - (nRows - 1) % f;
    if (pMono->Create(nLine * 8, nHeight) != 0) return 0;
    const size_t nCopy = std::min<size_t>(size_t(nLine), pMono->m_dwLineByte);
    for (int r = 0; r < nRows; ++r)
        std::memcpy(pMono->m_pData + size_t(r) * pMono->m_dwLineByte, pBuffer + size_t(r) * nLine, nCopy);
    return 1;
}

// Trims the blank sides of a glyph from its advance. The sides are measured on an upright copy of
// the line font, where they lie along x, and then carried over to the real advance as proportions.
// Leaves hLine selected on every exit.
void CDrawChar::DispBwBmp_Char_AutoProp(IKWCharDevice& dc, GLYPHMETRICS& gmGlyph, GLYPHMETRICS& gmLine, int hLine,
                                       const LOGFONTW& lfLine, double f, UINT uFormat, UINT uChar)
{
    LOGFONTW lfUp = lfLine;
    lfUp.lfEscapement = lfUp.lfOrientation = 0;
    const int hUp = dc.CreateFont(lfUp);
    dc.SelectFont(hUp);
    const MAT2 mat{DoubleToFixed(f), DoubleToFixed(0), DoubleToFixed(0), DoubleToFixed(f)};
    GLYPHMETRICS gm{};
    const DWORD dw = dc.GetGlyphOutline(uChar, uFormat, &gm, 0, nullptr, &mat);
    auto done = [&] {
        dc.SelectFont(hLine);
        dc.DeleteFont(hUp);
    };
    if (dw == GDI_ERROR) return done();
    const int w = int(gm.gmBlackBoxX);
    const int L = gm.gmptGlyphOrigin.x > 0 ? gm.gmptGlyphOrigin.x : 0;
    int c = gm.gmCellIncX;
    // The unsigned comparison also sends a negative right edge to 0. With advance 40, ink width 24
    // and origin 6, L is 6 and R is 40 - 24 - 6 = 10.
    const int R = uint32_t(w + gm.gmptGlyphOrigin.x) < uint32_t(c) ? c - w - L : 0;
    // Past this point L > 0 implies c > 0, and after L is taken off, R > 0 still does, so the
    // divisions by c below have a nonzero divisor.
    if (c - (L + R) < 0) return done();

    const double len = std::hypot(double(gmLine.gmCellIncX), double(gmLine.gmCellIncY));
    // The direction of the advance as a unit vector, so the trim follows turned text. Without an
    // advance it falls back to the x axis.
    const double ct = len > 0 ? gmLine.gmCellIncX / len : 1;
    const double st = len > 0 ? gmLine.gmCellIncY / len : 0;
    if (L > 0) {
        const double s = len * L / c;
        const int dx = RoundHalfAway(ct * s), dy = RoundHalfAway(st * s);
        gmLine.gmptGlyphOrigin.x -= dx;
        gmLine.gmptGlyphOrigin.y -= dy;
        gmLine.gmCellIncX = SHORT(gmLine.gmCellIncX - dx);
        gmLine.gmCellIncY = SHORT(gmLine.gmCellIncY - dy);
        const double s2 = std::hypot(double(gmGlyph.gmCellIncX), double(gmGlyph.gmCellIncY)) * L / c;
        const int dx2 = RoundHalfAway(ct * s2), dy2 = RoundHalfAway(st * s2);
        gmGlyph.gmptGlyphOrigin.x -= dx2;
        gmGlyph.gmCellIncX = SHORT(gmGlyph.gmCellIncX - dx2);
        gmGlyph.gmptGlyphOrigin.y += dy2;
        gmGlyph.gmCellIncY = SHORT(gmGlyph.gmCellIncY + dy2);
        // The right side is now measured against the shortened advance. A line advance of 80 with
        // c 40, L 6 and R 10 goes to 68 and then to 68 * 24 / 34 = 48.
        c -= L;
    }
    if (R > 0) {
        gmLine.gmCellIncX = SHORT(RoundHalfAway(double(gmLine.gmCellIncX) * (c - R) / c));
        gmLine.gmCellIncY = SHORT(RoundHalfAway(double(gmLine.gmCellIncY) * (c - R) / c));
    }
    done();
}

// Places the raster on a grid of f steps per pixel, so the fraction of the pen survives into the
// coverage. If the placed bitmap can't be created, pGray stays empty and box is untouched;
// CreateBitmap then keeps nothing.
void CDrawChar::DispBwBmp_Char_CreateSubPixel(CKWGrayBitmap* pGray, CBox& box, CKWMonoBitmap* pRaster,
                                              GLYPHMETRICS& gmGlyph, const TEXTMETRICW& tm, double df, double sx,
                                              double sy, double penX, double penY)
{
    const int f = int(df);
    // The phase can reach f itself: a fraction of 0.9 with f 4 rounds to 4. The carry into the
    // next pixel happens through oxp, in the division for box.x.
    const int px = RoundHalfAway((penX - std::floor(penX)) * f);
    const int py = RoundHalfAway((penY - std::floor(penY)) * f);
    int W = pRaster->m_nWidth, H = pRaster->m_nHeight;
    int ox = gmGlyph.gmptGlyphOrigin.x, oy = gmGlyph.gmptGlyphOrigin.y;
    int pl = 0, pt = 0;

    // Upright text is widened from its ink to the whole cell; pl and pt are the blank columns and
    // rows before the ink. With ascent 64 and an ink top of 40, pt is 24 and the origin moves up
    // to 64.
    if (IsUpright(m_nEscapement, m_nOrientation, m_dDistortX, m_dDistortY)) {
        if (m_nDir == 0) {
            if (!m_nReflect && H < tm.tmHeight) {
                pt = tm.tmAscent - oy;
                H = tm.tmHeight;
                oy = tm.tmAscent;
            }
            if (m_nBoardClip != 0) {
                const int bw = RoundHalfAway(std::fabs((tm.tmHeight - tm.tmInternalLeading) * sx));
                if (W < bw) W = bw;
                if (ox > 0) {
                    // Moves whole pixels into the padding and leaves the remainder in ox: 10 with
                    // f 4 splits into 8 and 2, so the subpixel position stays.
                    pl = ox - ox % f;
                    ox = ox % f;
                }
            }
        } else {
            if (W < tm.tmHeight) {
                pl = (m_nMirror ? tm.tmAscent : tm.tmDescent) + ox;
                ox -= pl;
                W = tm.tmHeight;
            }
            if (m_nBoardClip != 0) {
                const int bh = RoundHalfAway(std::fabs((tm.tmHeight - tm.tmInternalLeading) * sy));
                if (H < bh) H = bh;
                if (oy > 0) {
                    pt = oy;
                    oy = 0;
                }
            }
        }
    }

    const int oxp = ox + px;
    int qx = oxp % f;
    // The remainder of a negative number is not positive in C++, so f is added: -5 with f 4 gives
    // 3, and the box starts 2 pixels left. An exact -8 gives 4 and a box 3 pixels left, the same
    // position with one blank pixel before it.
    if (oxp < 0) qx += f;
    // Rows above the ink up to the pixel edge: a height of 10 over the pen with f 4 gives 2, so
    // the box starts 3 pixels above and the ink 2 rows lower.
    const int qy = (f - ((oy - py) % f)) % f;
    const int sx0 = pl + qx, sy0 = pt + qy;
    int nW = std::max(W + std::abs(qx), std::abs(sx0) + pRaster->m_nWidth);
    int nH = std::max(H + std::abs(qy), std::abs(sy0) + pRaster->m_nHeight);
    // Adds between 1 and f, a full f when the size already fits: with f 4, both 16 and 17 become
    // 20.
    nW += f - nW % f;
    nH += f - nH % f;

    CKWMonoBitmap placed;
    pGray->Delete();
    if (placed.Create(nW, nH) != 0) return;
    if (pRaster->m_pData) BlitShifted(*pRaster, placed, std::abs(sx0), std::abs(sy0));
    // The coverage takes the raster's whole padded rows.
    placed.m_nWidth = LONG(placed.m_dwLineByte * 8);
    ReduceRaster(f, &placed, pGray);
    box.x = LONG(std::floor(penX)) + (oxp - qx) / f;
    box.y = LONG(std::floor(penY)) - ((oy - py) + qy) / f;
    box.width = pGray->m_nWidth;
    box.height = pGray->m_nHeight;
}

// Works in whole pixels and changes the raster's width on the way. Pen and origin are rounded
// separately: pen 10.4 and origin 5 with f 4 give 10 + 1 = 11, although the sum is 11.65. That
// keeps the offset independent of the pen's fraction.
void CDrawChar::DispBwBmp_Char_CreateNonSubPixel(CKWGrayBitmap* pGray, CBox& box, CKWMonoBitmap* pRaster,
                                                 GLYPHMETRICS& gmGlyph, double f, double penX, double penY)
{
    pGray->Delete();
    if (pRaster->m_pData) {
        pRaster->m_nWidth = LONG(pRaster->m_dwLineByte * 8);
        ReduceRaster(int(f), pRaster, pGray);
    }
    box.x = RoundHalfAway(penX) + RoundHalfAway(gmGlyph.gmptGlyphOrigin.x / f);
    box.y = RoundHalfAway(penY) - RoundHalfAway(gmGlyph.gmptGlyphOrigin.y / f);
    box.width = pGray->m_nWidth;
    box.height = pGray->m_nHeight;
}

// Gives a character without ink a blank bitmap covering its cell. Returns 0 for turned or sheared
// text, and the caller then uses the 1 x 1 blank.
int CDrawChar::DispBwBmp_Char_CreateBoardSpace(CKWGrayBitmap* pGray, CBox& box, const TEXTMETRICW& tm, double f,
                                               double sx, double sy, double penX, double penY)
{
    if (!IsUpright(m_nEscapement, m_nOrientation, m_dDistortX, m_dDistortY)) return 0;
    const double ax = std::fabs(sx), ay = std::fabs(sy);
    // A zero scale has no cell; it gets the 1 x 1 blank instead.
    if (ax == 0 || ay == 0) return 0;
    double left, top, width, height;
    if (m_nDir == 0) {
        left = penX;
        top = penY - (m_nReflect ? tm.tmDescent : tm.tmAscent) / f;
        // For horizontal text tm was measured at the height percentage, so the vertical scale is
        // divided out before the horizontal one applies: height 80, leading 16, ax 1 and ay 2 give
        // 32.
        width = ax * (tm.tmHeight - tm.tmInternalLeading) / ay;
        height = tm.tmHeight;
    } else {
        left = penX - tm.tmDescent / f;
        top = penY;
        width = tm.tmHeight;
        height = (tm.tmHeight - tm.tmInternalLeading) / ax * ay;
    }
    // Turns the cell over about the pen: a cell from 10 to 26 with the pen at 10 moves to -6 to
    // 10.
    if (m_nMirror) left = 2 * penX - left - width / f;
    // Rounds outward so that partly covered pixels belong to the cell: 10.3 to 26.3 becomes 10 to
    // 27.
    const LONG x = LONG(std::floor(left)), y = LONG(std::floor(top));
    const LONG right = LONG(std::ceil(left + width / f)), bottom = LONG(std::ceil(top + height / f));
    pGray->Delete();
    pGray->Create(right - x, bottom - y);
    box = CBox(x, y, pGray->m_nWidth, pGray->m_nHeight);
    return 1;
}

// Expands an outline buffer to one byte per pixel, from 0 to 255. Returns 1 even when the bitmap
// can't be created, so the result does not tell the two apart.
int CDrawChar::CreateGlyphOutlineBmp(CKWGrayBitmap* pGray, GLYPHMETRICS& gm, UINT uFormat, BYTE* pBuffer)
{
    const int w = int(gm.gmBlackBoxX), h = int(gm.gmBlackBoxY);
    pGray->Delete();
    if (pGray->Create(w, h) != 0) return 1;
    if (uFormat == GGO_BITMAP) {
        // One-bit rows are padded to 32 bits with the leftmost pixel in the highest bit, so column
        // 10 is mask 0x20 in byte 1.
        const int nLine = (w - 1) / 32 * 4 + 4;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                pGray->m_pData[size_t(r) * pGray->m_dwLineByte + c] =
                    (pBuffer[size_t(r) * nLine + c / 8] & (0x80 >> (c % 8))) ? 255 : 0;
        return 1;
    }
    const int nLine = (w - 1) / 4 * 4 + 4;
    // The gray formats have 4, 16 or 64 as their top level, and k stretches that to 255: 4 * 64 -
    // 1 = 255, and level 2 gives 127. Another format gets k 0 and comes out blank through the
    // clamp.
    const int k = uFormat == 4 ? 64 : uFormat == 5 ? 16 : uFormat == 6 ? 4 : 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int v = pBuffer[size_t(r) * nLine + c];
            pGray->m_pData[size_t(r) * pGray->m_dwLineByte + c] = BYTE(v == 0 ? 0 : std::clamp(k * v - 1, 0, 255));
        }
    return 1;
}

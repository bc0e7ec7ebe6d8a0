// The layout routines of CKWFont on a metrics device: fonts, measuring,
// fitting to the layout area, the coverage bitmap and its placement. All
// integer divisions truncate toward zero, as the layout's arithmetic is
// defined; trunc() marks the double-precision values made integers.

#include "raster/KWFont.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <string>

#include "raster/KWMonoBitmap.h"
#include "raster/TextDevice.h"

namespace {

constexpr char16_t kHalfRunMark = 0x25CB;  // white circle: the cell of a half-width run
constexpr double kAspect = 1.125;

LONG Trunc(double v) { return static_cast<LONG>(std::trunc(v)); }
LONG RoundUpTo(LONG v, LONG s) { return (v + s - 1) - (v + s - 1) % s; }
int Length(const CString& s) { return s.GetLength(); }

bool IsHalfWidthUnit(char16_t ch) { return ch <= 0xFF || (ch >= 0xFF61 && ch <= 0xFF9F); }

enum class EFit { None, H, H2, V, V2 };

struct CRoutine {
    bool bVertical;
    bool bMixed;
    EFit fit;
};

CRoutine Describe(CKWFont::ERoutine r)
{
    switch (r) {
    case CKWFont::NomH: return {false, false, EFit::None};
    case CKWFont::NomV: return {true, false, EFit::None};
    case CKWFont::NomV2: return {true, true, EFit::None};
    case CKWFont::FitH: return {false, false, EFit::H};
    case CKWFont::FitH2: return {false, false, EFit::H2};
    case CKWFont::FitV: return {true, false, EFit::V};
    case CKWFont::FitV2: return {true, true, EFit::V2};
    }
    return {false, false, EFit::None};
}

// The run-length rule shared by every routine: a positive extra is counted
// by the extent after every character, so the last one is taken off; a
// negative one is measured apart and applied n - 2 times.
struct CMeasure {
    LONG L;
    LONG cy;
};

CMeasure Measure(IKWTextDevice& dev, const CString& s, int x)
{
    const int n = Length(s);
    if (x < 0) {
        dev.SetTextCharacterExtra(0);
        const SIZE size = dev.GetTextExtent(s.GetString(), n);
        dev.SetTextCharacterExtra(x);
        return {size.cx + (n - 2) * x, size.cy};
    }
    const SIZE size = dev.GetTextExtent(s.GetString(), n);
    return {size.cx - x, size.cy};
}

struct CFitResult {
    int x;
    bool bWidth;       // the width changes
    LONG lfWidth;
};

// Fits a run of scaled length L into A by the character spacing first,
// then the width, as the variant says.
CFitResult Fit(EFit fit, const tagKWFONTINFO& fi, LONG L, LONG A, int n, int sp, LONG W, LONG A1, LONG A2)
{
    const LONG S = fi.nAntiScale;
    const double k = fi.nAspectMode == 0 ? kAspect : 1.0;
    CFitResult r{sp, false, 0};
    auto widthFromPercent = [&](double P) {
        if (fit == EFit::H2) return Trunc((P * A1 * k + 50) / 100);
        return Trunc((P * A2 + 50) / 100);
    };
    if (L > A) {
        LONG over = L - A;
        if (n > 1) {
            const int g = n - 1;
            r.x = sp - over / g;
            const int m = fi.nFitSpMin * S;
            if (r.x > m) {
                over = 0;
            } else {
                r.x = m;
                over -= (sp - m) * g;
            }
        }
        if (over > 0) {
            r.bWidth = true;
            if (fit == EFit::V2) {
                r.lfWidth = Trunc((static_cast<double>(A) / (A + over) * 100 * A2 + 50) / 100);
            } else {
                const double dP = static_cast<double>(W) * A / (A + over);
                LONG P = fit == EFit::H ? Trunc(dP) : Trunc(dP + 0.5);
                P = std::max(P, fi.nFitStrMin);
                r.lfWidth = widthFromPercent(P);
            }
        }
    } else if (L < A && fi.nFitMode == 2) {
        LONG shortBy = A - L;
        if (n > 1) {
            const int g = n - 1;
            r.x = sp + shortBy / g;
            const int M = fi.nFitSpMax * S;
            if (r.x > M) {
                r.x = M;
                shortBy -= (M - sp) * g;
            } else {
                shortBy = 0;
            }
        }
        // A text measured at nothing or less cannot be widened to fill the
        // area; its width stays.
        if (shortBy > 0 && A - shortBy > 0) {
            r.bWidth = true;
            if (fit == EFit::V2) {
                r.lfWidth = Trunc((static_cast<double>(A) / (A - shortBy) * 100 * A2 + 50) / 100);
            } else {
                const double dP = static_cast<double>(W) * A / (A - shortBy);
                LONG P = fit == EFit::H ? Trunc(dP) : Trunc(dP + 0.5);
                P = std::min(P, fi.nFitStrMax);
                r.lfWidth = widthFromPercent(P);
            }
        }
    }
    return r;
}

std::atomic<CKWFont::LogHook> s_pfnLog{nullptr};

void KWFontLog(const char16_t* pszSource, const char16_t* pszMessage)
{
    if (CKWFont::LogHook pfn = s_pfnLog.load()) {
        pfn(pszSource, pszMessage);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", CString(pszSource).ToUtf8().c_str(), CString(pszMessage).ToUtf8().c_str());
}

// The face name with control characters replaced, so that a stored record
// cannot forge log lines.
CString Printable(const CString& s)
{
    CString out;
    for (int i = 0; i < s.GetLength(); ++i) out += s[i] < 0x20 || s[i] == 0x7F ? u'?' : s[i];
    return out;
}

} // namespace

int CKWFont::Layout(IKWTextDevice& dev, ERoutine nRoutine, tagKWFONTINFO* pInfo, const char16_t* pszText,
                    CKWMonoBitmap* pBmp, POINT* pPt)
{
    tagKWFONTINFO& fi = *pInfo;
    const CRoutine routine = Describe(nRoutine);
    const LONG S = fi.nAntiScale;
    pBmp->Delete();
    pPt->x = fi.nPosX;
    pPt->y = fi.nPosY;
    // A record read from outside may carry any scale; below 1 there is no
    // bitmap to size, and the rasteriser refuses such a record anyway.
    if (S < 1) return 0;
    const LONG W = fi.nWidthPer != 0 ? fi.nWidthPer : 100;
    const int x0 = fi.nSpace * S;
    CString str(pszText ? pszText : u"");

    // Font lookup: the face buffer takes 31 characters and the terminator.
    WCHAR szFace[LF_FACESIZE] = {};
    std::copy_n(fi.szFaceName, LF_FACESIZE - 1, szFace);
    szFace[LF_FACESIZE - 1] = 0;
    LOGFONTW lf{};
    if (dev.LookupFace(szFace, &lf) != 0) {
        CString strMsg;
        strMsg.Format(u"face \"%s\" not found; drawing with \"%s\"", Printable(CString(szFace)).GetString(),
                      kKWDefaultFaceName);
        KWFontLog(u"CKWFont", strMsg.GetString());
        if (dev.LookupFace(kKWDefaultFaceName, &lf) != 0) {
            std::copy_n(szFace, LF_FACESIZE, lf.lfFaceName);
        }
    }
    const LOGFONTW lfFace = lf;
    if (routine.bVertical && lf.lfCharSet == SHIFTJIS_CHARSET) {
        // The at sign, 30 characters and the terminator.
        WCHAR szVertical[LF_FACESIZE] = {u'@'};
        for (int i = 0; i < LF_FACESIZE - 2 && lfFace.lfFaceName[i]; ++i) szVertical[i + 1] = lfFace.lfFaceName[i];
        dev.LookupFace(szVertical, &lf);
    }

    // Font 1: the base font.
    lf.lfHeight = fi.nHeight * S;
    lf.lfWidth = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = fi.nWeight != 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = static_cast<BYTE>(fi.nItalic & 0xFF);
    if (routine.bVertical) lf.lfEscapement = -900;
    dev.CreateFont(lf);
    dev.SetTextCharacterExtra(x0);
    const LONG A1 = dev.GetTextMetrics().tmAveCharWidth;

    // Font 2: the width-adjusted font.
    if (routine.bVertical) {
        lf.lfHeight = Trunc((fi.nHeight * S * W * kAspect + 50) / 100);
        lf.lfWidth = A1;
    } else {
        lf.lfWidth = Trunc((A1 * W * (fi.nAspectMode == 0 ? kAspect : 1.0) + 50) / 100);
    }
    int nFont = dev.CreateFont(lf);
    TEXTMETRICW tm = dev.GetTextMetrics();
    const LONG A2 = tm.tmAveCharWidth;

    // Space width.
    if (fi.nSpPer != 0) {
        dev.SetTextJustification(-Trunc(A2 * -0.5 * fi.nSpPer / 100) - A2 / 2, 1);
        if (tm.tmBreakChar < 256 && tm.tmBreakChar != 0x20) CKWFont().ChBreakChar(str, tm.tmBreakChar);
    }

    CStringArray runs;
    CString strLayout = routine.bMixed ? CString() : str;
    if (routine.bMixed) CKWFont().SplitMultiAndSingle(str.GetString(), runs, strLayout);

    const LONG A = S * (routine.bVertical ? fi.nEriaHeight : fi.nEriaWidth);
    int x = x0;
    CMeasure m = Measure(dev, strLayout, x);
    if (routine.fit != EFit::None) {
        const CFitResult fit = Fit(routine.fit, fi, m.L, A, Length(strLayout), x0, W, A1, A2);
        if (fit.bWidth) lf.lfWidth = fit.lfWidth;
        x = fit.x;
        dev.SetTextCharacterExtra(x);
        nFont = dev.CreateFont(lf);
        tm = dev.GetTextMetrics();
        m = Measure(dev, strLayout, x);
    }
    const LONG L = m.L;
    const LONG cy = m.cy;
    const LONG I = fi.nItalic != 0 ? tm.tmAveCharWidth / 2 : 0;

    // The coverage bitmap, S times the output size, rows of 16 pixels.
    const LONG nWidth = routine.bVertical ? (cy + 15) / 16 * 16 : (L + I + 15) / 16 * 16;
    const LONG nHeight = routine.bVertical ? RoundUpTo(L + I, S) : RoundUpTo(cy, S);
    if (nWidth > 0 && nHeight > 0 && pBmp->Create(nWidth, nHeight) == 0) {
        dev.SelectBitmap(pBmp);
        if (!routine.bMixed) {
            dev.TextOut(routine.bVertical ? cy : 0, 0, str.GetString(), Length(str));
        } else {
            // Half-width runs stand upright side by side in one cell; the run
            // font is as tall as two advances of the column and as wide as
            // half its width-adjusted column.
            LOGFONTW lfRun = lfFace;
            lfRun.lfHeight = 2 * lf.lfWidth;
            lfRun.lfWidth = lf.lfHeight / 2;
            lfRun.lfOrientation = 0;
            lfRun.lfWeight = fi.nWeight != 0 ? FW_BOLD : FW_NORMAL;
            lfRun.lfItalic = static_cast<BYTE>(fi.nItalic & 0xFF);
            const int nRunFont = dev.CreateFont(lfRun);
            const LONG Ah = dev.GetTextMetrics().tmAveCharWidth;
            LONG y = 0;
            for (const CString& run : runs) {
                if (run.IsEmpty()) continue;
                dev.SelectFont(nFont);
                dev.SetTextCharacterExtra(x);
                if (IsHalfWidthUnit(run[0])) {
                    const CMeasure cell = Measure(dev, CString(kHalfRunMark), x);
                    const LONG w = cell.cy;
                    dev.SelectFont(nRunFont);
                    dev.SetTextCharacterExtra(0);
                    const LONG r = Measure(dev, run, 0).L;
                    LONG xRun = 0;
                    if (r > w) {
                        LOGFONTW lfNarrow = lfRun;
                        lfNarrow.lfWidth = Trunc((Trunc(static_cast<double>(w) / r * 100) * Ah + 50) / 100);
                        dev.CreateFont(lfNarrow);
                    } else {
                        xRun = w / 2 - r / 2;
                        dev.CreateFont(lfRun);
                    }
                    dev.SetTextCharacterExtra(0);
                    dev.TextOut(xRun, y, run.GetString(), Length(run));
                    y += cell.L;
                } else {
                    const LONG c = Measure(dev, run, x).L;
                    dev.TextOut(cy, y, run.GetString(), Length(run));
                    y += c;
                }
            }
        }
        dev.SelectBitmap(nullptr);
    }

    // Placement in output pixels and the next address.
    const bool bJapanese = tm.tmCharSet == SHIFTJIS_CHARSET;
    LONG px = 0, py = 0;
    if (!routine.bVertical) {
        const bool bFromNext = fi.nAddressMode == 1;
        px = bFromNext ? fi.nNextX : fi.nPosX;
        py = bFromNext ? fi.nNextY : fi.nPosY;
        py -= tm.tmHeight / S;
        if (!bJapanese) py += tm.tmDescent / S - Trunc(tm.tmHeight * 0.05 / S);
        if (fi.nFormat == 1) px += fi.nEriaWidth - L / S;
        else if (fi.nFormat == 2) px += fi.nEriaWidth / 2 - (L / S) / 2;
        fi.nNextX = (routine.fit == EFit::None ? px : fi.nPosX) + L / S;
        fi.nNextY = fi.nPosY;
    } else {
        px = fi.nPosX;
        if (!bJapanese) px = fi.nPosX + Trunc(tm.tmHeight * 0.05 / S) - tm.tmDescent / S;
        py = fi.nPosY;
        if (fi.nFormat == 1) py += fi.nEriaHeight - L / S;
        else if (fi.nFormat == 2) py += fi.nEriaHeight / 2 - (L / S) / 2;
        fi.nNextX = fi.nPosX;
        fi.nNextY = (routine.fit == EFit::None ? py : fi.nPosY) + L / S;
    }
    pPt->x = px;
    pPt->y = py;
    return 0;
}

void CKWFont::SetLogHook(LogHook pfnHook) { s_pfnLog = pfnHook; }

int CKWFont::ChBreakChar(CString& str, WCHAR chBreak)
{
    if (chBreak == 0x20) return 0;
    if (chBreak >= 256) return -1;
    str.Replace(u' ', chBreak);
    return 1;
}

void CKWFont::SplitMultiAndSingle(const char16_t* pszText, CStringArray& runs, CString& strLayout)
{
    enum { None, Half, Full } last = None;
    CString strRun;
    bool bOpen = false;
    auto close = [&] {
        if (bOpen) runs.push_back(strRun);
        strRun.Empty();
        bOpen = false;
    };
    for (const char16_t* p = pszText ? pszText : u""; *p; ++p) {
        const char16_t ch = *p;
        if (ch == 0x20) {
            close();
            last = None;
            continue;
        }
        const bool bHalf = IsHalfWidthUnit(ch);
        if (bHalf && last != Half) {
            strLayout += char16_t(0x25CB);
            close();
            bOpen = true;
        } else if (!bHalf && last != Full) {
            close();
            bOpen = true;
        }
        if (!bHalf) strLayout += ch;
        strRun += ch;
        last = bHalf ? Half : Full;
    }
    // The run still open goes in even when empty.
    runs.push_back(strRun);
}

#pragma once
// CKWFont: the text rasteriser. It turns a string and a text settings
// record into a 1-bit coverage bitmap drawn at the anti-alias scale and the
// output position where it belongs, and hands both to CKWBwDraw. It holds
// no state: every call works on its arguments only.

#include <cstddef>

#include "platform/CString.h"
#include "platform/GdiText.h"
#include "platform/GlobalMemory.h"
#include "platform/WinTypes.h"
#include "raster/Box.h"
#include "raster/KWBwDrawInfo.h"

class CKWFrameBuffer;
class CKWMonoBitmap;
class IKWTextDevice;

// The face a new text object starts with, and the one text falls back to
// when its face cannot be found.
inline constexpr char16_t kKWDefaultFaceName[] = u"ＭＳ ゴシック";

// The text settings; "DTO0" records store it byte for byte.
struct tagKWFONTINFO {
    LONG nAntiScale;
    LONG nAspectMode;      // 0 widens horizontal characters by 1.125
    WCHAR szFaceName[34];  // at most 32 characters; units 32 and 33 stay zero
    LONG nHeight;
    LONG nWidthPer;        // 0 means 100
    LONG nDir;             // 0 horizontal, 1 vertical, 2 horizontal (second fitting), 3 vertical mixed
    LONG nSpace;
    LONG nSpPer;
    LONG nWeight;
    LONG nItalic;
    LONG nFormat;          // 0 start, 1 end, 2 centre
    LONG nEriaWidth;
    LONG nEriaHeight;
    LONG nFitMode;         // 0 none, 1 shrink, 2 shrink or stretch
    LONG nFitStrMax;
    LONG nFitStrMin;
    LONG nFitSpMax;
    LONG nFitSpMin;
    LONG nPosX;
    LONG nPosY;
    LONG nNextX;
    LONG nNextY;
    LONG nAddressMode;
    LONG nReserved;
    tagKWBWDRAWINFO DrawInfo;
};

static_assert(sizeof(tagKWFONTINFO) == 344);
static_assert(offsetof(tagKWFONTINFO, szFaceName) == 8);
static_assert(offsetof(tagKWFONTINFO, nHeight) == 76);
static_assert(offsetof(tagKWFONTINFO, nFitMode) == 116);
static_assert(offsetof(tagKWFONTINFO, nPosX) == 136);
static_assert(offsetof(tagKWFONTINFO, nAddressMode) == 152);
static_assert(offsetof(tagKWFONTINFO, DrawInfo) == 160);

// Records of 364 bytes: font type (32-bit), ENUMLOGFONTW, NEWTEXTMETRICW,
// in one block that the receiver frees with GlobalFree.
struct tagENUMER {
    HGLOBAL hGlobal;
    DWORD dwCount;
};
constexpr size_t KWFONT_ENUM_RECORD = 4 + sizeof(ENUMLOGFONTW) + sizeof(NEWTEXTMETRICW);
static_assert(KWFONT_ENUM_RECORD == 364);

class CKWFont {
public:
    CKWFont() = default;
    CKWFont(const CKWFont&) = default;
    CKWFont& operator=(const CKWFont&) = default;
    virtual ~CKWFont() = default;

    // 0 and the family's first LOGFONTW; 254 when no family has the name
    // (the LOGFONTW untouched); -1 when the work block cannot be had.
    int GetFontLogfont(HWND hWnd, const char16_t* pszFaceName, LOGFONTW* plf);
    // 0 with every family in the list; -1 (and a null block) when the work
    // block cannot be had.
    int GetAllFontList(HWND hWnd, tagENUMER* pList);

    int NomDispBwBmpH(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt);
    int NomDispBwBmpV(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt);
    int NomDispBwBmpV2(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt);
    int FitDispBwBmpH(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt);
    int FitDispBwBmpH2(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt);
    int FitDispBwBmpV(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt);
    int FitDispBwBmpV2(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt);

    // Lay out and paint into the existing picture; the box receives the area
    // written. Always 0.
    int FontFbDisp(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWFrameBuffer* pFb, CBox* pBox);
    // Lay out and make the picture of the decorated text alone. Always 0.
    int FontFbSet(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWFrameBuffer* pFb, CBox& boxArea,
                  CBox& boxBody, CBox& boxEdge, CBox& boxShad);

    // 0 (no change) for the space, -1 for 256 and above, else 1 after every
    // space became the break character.
    int ChBreakChar(CString& str, WCHAR chBreak);
    // Runs of half-width and full-width characters for vertical mixed text,
    // and the layout string: every full-width character and one white
    // circle per half-width run; spaces are dropped.
    void SplitMultiAndSingle(const char16_t* pszText, CStringArray& runs, CString& strLayout);

    // Where the library's own lines go: the source names the class. The
    // default writes to stderr; a program with a log installs its own.
    using LogHook = void (*)(const char16_t* pszSource, const char16_t* pszMessage);
    static void SetLogHook(LogHook pfnHook);

    // The layout on any metrics device; the seven routines run it on the
    // font engine. nRoutine is one of the ERoutine values.
    enum ERoutine { NomH, NomV, NomV2, FitH, FitH2, FitV, FitV2 };
    static int Layout(IKWTextDevice& device, ERoutine nRoutine, tagKWFONTINFO* pInfo, const char16_t* pszText,
                      CKWMonoBitmap* pBmp, POINT* pPt);

private:
    int RunOnFontEngine(HWND hWnd, ERoutine nRoutine, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp,
                        POINT* pPt);
    bool Dispatch(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp);
};

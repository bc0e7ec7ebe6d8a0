/*
 * Enumerates fonts and turns text into decorated pictures. For text, Dispatch chooses a layout
 * routine, RunOnFontEngine runs it on a device made for that call, and the resulting 1-bit bitmap
 * goes with the record's DrawInfo to a temporary CKWBwDraw. The layout position travels through
 * DrawInfo, so the caller's record is changed on the way. Enumeration gathers fixed-size records
 * in one heap block, which is either freed here or handed to the caller.
 */
#include "raster/KWFont.h"

#include <cstdlib>
#include <cstring>

#include "raster/KWBwDraw.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWMonoBitmap.h"
#include "raster/TextDevice.h"

namespace {

// The enumeration's work block: grown a record at a time; when it cannot
// grow, the enumeration stops and what was gathered stays.
struct CFontBlock {
    BYTE* pData;
    DWORD dwCount;
};

// A record is the 4-byte font type, then the ENUMLOGFONTW, then the NEWTEXTMETRICW, so
// KWFONT_ENUM_RECORD must be at least their sum. Returning 0 ends the enumeration and 1 continues
// it.
int AppendRecord(const ENUMLOGFONTW* pelf, const NEWTEXTMETRICW* pntm, DWORD dwType, LPARAM lParam)
{
    auto* pBlock = reinterpret_cast<CFontBlock*>(lParam);
    const size_t nSize = (static_cast<size_t>(pBlock->dwCount) + 1) * KWFONT_ENUM_RECORD;
    auto* pGrown = static_cast<BYTE*>(std::realloc(pBlock->pData, nSize));
    // A failed realloc leaves the old block valid, so pData may be replaced only after this test.
    if (!pGrown) return 0;
    pBlock->pData = pGrown;
    BYTE* pRecord = pGrown + nSize - KWFONT_ENUM_RECORD;
    std::memcpy(pRecord, &dwType, 4);
    std::memcpy(pRecord + 4, pelf, sizeof(ENUMLOGFONTW));
    std::memcpy(pRecord + 4 + sizeof(ENUMLOGFONTW), pntm, sizeof(NEWTEXTMETRICW));
    ++pBlock->dwCount;
    return 1;
}

// -1 when the first byte of the block cannot be had.
int EnumerateInto(HWND hWnd, const char16_t* pszFace, CFontBlock& block)
{
    // The one-byte block keeps pData non-null even when no font is found, so null can only mean
    // that memory ran out.
    block = {static_cast<BYTE*>(std::calloc(1, 1)), 0};
    if (!block.pData) return -1;
    EnumFontFamiliesW(hWnd, pszFace, AppendRecord, reinterpret_cast<LPARAM>(&block));
    return 0;
}

} // namespace

int CKWFont::GetFontLogfont(HWND hWnd, const char16_t* pszFaceName, LOGFONTW* plf)
{
    CFontBlock block{};
    if (EnumerateInto(hWnd, pszFaceName ? pszFaceName : u"", block) != 0) return -1;
    // 254 means that no font was found; plf is then left untouched.
    int nResult = 254;
    if (block.dwCount > 0) {
        // Takes the first record found. The 4 skips the font type, and a LOGFONTW is the first
        // member of ENUMLOGFONTW, so its bytes can be copied straight from there.
        if (plf) std::memcpy(plf, block.pData + 4, sizeof(LOGFONTW));
        nResult = 0;
    }
    std::free(block.pData);
    return nResult;
}

int CKWFont::GetAllFontList(HWND hWnd, tagENUMER* pList)
{
    CFontBlock block{};
    const int nResult = EnumerateInto(hWnd, nullptr, block);
    if (pList) {
        // The block now belongs to the list's holder and, coming from calloc or realloc, has to be
        // released with free. After a failure the list receives null and 0.
        pList->hGlobal = block.pData;
        pList->dwCount = block.dwCount;
    } else {
        std::free(block.pData);
    }
    return nResult;
}

int CKWFont::RunOnFontEngine(HWND hWnd, ERoutine nRoutine, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp,
                             POINT* pPt)
{
    CKWGdiTextDevice device(hWnd);
    return Layout(device, nRoutine, pInfo, pszText, pBmp, pPt);
}

int CKWFont::NomDispBwBmpH(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt)
{
    return RunOnFontEngine(hWnd, NomH, pInfo, pszText, pBmp, pPt);
}
int CKWFont::NomDispBwBmpV(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt)
{
    return RunOnFontEngine(hWnd, NomV, pInfo, pszText, pBmp, pPt);
}
int CKWFont::NomDispBwBmpV2(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt)
{
    return RunOnFontEngine(hWnd, NomV2, pInfo, pszText, pBmp, pPt);
}
int CKWFont::FitDispBwBmpH(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt)
{
    return RunOnFontEngine(hWnd, FitH, pInfo, pszText, pBmp, pPt);
}
int CKWFont::FitDispBwBmpH2(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt)
{
    return RunOnFontEngine(hWnd, FitH2, pInfo, pszText, pBmp, pPt);
}
int CKWFont::FitDispBwBmpV(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt)
{
    return RunOnFontEngine(hWnd, FitV, pInfo, pszText, pBmp, pPt);
}
int CKWFont::FitDispBwBmpV2(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp, POINT* pPt)
{
    return RunOnFontEngine(hWnd, FitV2, pInfo, pszText, pBmp, pPt);
}

// Picks the routine from the direction and fit mode and lays the text out;
// false for a direction no routine serves (the bitmap then stays empty).
bool CKWFont::Dispatch(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWMonoBitmap* pBmp)
{
    static const ERoutine s_fitting[] = {FitH, FitV, FitH2, FitV2};
    // Both tables are indexed by nDir, hence the range check below. Without fitting, direction 2
    // shares NomH with direction 0.
    static const ERoutine s_plain[] = {NomH, NomV, NomH, NomV2};
    if (pInfo->nDir < 0 || pInfo->nDir > 3) return false;
    POINT pt{};
    RunOnFontEngine(hWnd, pInfo->nFitMode != 0 ? s_fitting[pInfo->nDir] : s_plain[pInfo->nDir], pInfo, pszText, pBmp, &pt);
    // DispFb places the picture at the record's position, so the layout's result must be stored
    // before drawing.
    pInfo->DrawInfo.x = pt.x;
    pInfo->DrawInfo.y = pt.y;
    return true;
}

int CKWFont::FontFbDisp(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWFrameBuffer* pFb, CBox* pBox)
{
    CKWMonoBitmap bmp;
    // For an unserved direction the bitmap stays empty and DrawInfo keeps its old position; the
    // drawing call is still made.
    Dispatch(hWnd, pInfo, pszText, &bmp);
    CBox box;
    CKWBwDraw().DispFb(pFb, &pInfo->DrawInfo, &bmp, pBox ? pBox : &box);
    return 0;
}

int CKWFont::FontFbSet(HWND hWnd, tagKWFONTINFO* pInfo, const char16_t* pszText, CKWFrameBuffer* pFb, CBox& boxArea,
                       CBox& boxBody, CBox& boxEdge, CBox& boxShad)
{
    CKWMonoBitmap bmp;
    Dispatch(hWnd, pInfo, pszText, &bmp);
    CKWBwDraw().SetFb(pFb, &pInfo->DrawInfo, &bmp, boxArea, boxBody, boxEdge, boxShad);
    return 0;
}

// Conversion of a loaded caption to the output size: the target box of
// each conversion, the scaling and smoothing of the pictures, and the
// rescaling of the roll, slide, animation and zoom records.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "raster/KWFrameBuffer.h"
#include "system/pictures/KwImgFillter.h"
#include "system/playout/KwVideoBase.h"

namespace {

// The target box of a conversion on a W x H output.
struct STargetBox {
    // The conversion code by which GetResizeInfo finds the row.
    int nConvert;
    // How the box is worked out: the caption's own size, a 4:3 box of full height, a 4:3 box of
    // full width, the whole output, a 4:3 box some sixteenths of the width wide, or the numbers of
    // the row.
    enum { kBase, kSide, kUpDown, kWhole, kWide, kFixed } kind;
    int nAlign;      // kSide: 0 centred, 1 left, 2 right; kWide: 14 or 13 sixteenths
    int w, h, x, y;  // kFixed
};

// The kFixed rows hold finished pixels for a 720 x 486 screen and do not follow the output size.
// The letter box is 360 high, so (486 - 360) / 2 gives its y of 63 and the bottom form has 126. A
// negative x means the sides are cut: a width of 960 on 720 starts at -120.
constexpr STargetBox s_targetBoxes[] = {
    {CKwVideo::formatNonConvert, STargetBox::kBase, 0, 0, 0, 0, 0},
    {CKwVideo::formatSidePanel, STargetBox::kSide, 0, 0, 0, 0, 0},
    {CKwVideo::formatSidePanel_L, STargetBox::kSide, 1, 0, 0, 0, 0},
    {CKwVideo::formatSidePanel_R, STargetBox::kSide, 2, 0, 0, 0, 0},
    {CKwVideo::formatUpDownCut, STargetBox::kUpDown, 0, 0, 0, 0, 0},
    {CKwVideo::formatAnamorphic, STargetBox::kWhole, 0, 0, 0, 0, 0},
    {CKwVideo::format149SP, STargetBox::kWide, 14, 0, 0, 0, 0},
    {CKwVideo::format139SP, STargetBox::kWide, 13, 0, 0, 0, 0},
    {CKwVideo::formatLetterBox, STargetBox::kFixed, 0, 720, 360, 0, 63},
    {CKwVideo::formatLetterBox_T, STargetBox::kFixed, 0, 720, 360, 0, 0},
    {CKwVideo::formatLetterBox_B, STargetBox::kFixed, 0, 720, 360, 0, 126},
    {CKwVideo::formatSidecut, STargetBox::kFixed, 0, 960, 486, -120, 0},
    {CKwVideo::formatSqueeze, STargetBox::kFixed, 0, 720, 486, 0, 0},
    {CKwVideo::format149LB, STargetBox::kFixed, 0, 840, 420, -60, 33},
    {CKwVideo::format139LB, STargetBox::kFixed, 0, 780, 390, -30, 48},
    {CKwVideo::formatFit, STargetBox::kWhole, 0, 0, 0, 0, 0},
};

// The caption already has the output's size.
bool SameSize(int nBaseFormat, int nOutFormat)
{
    // The two formats are numbered differently, so equal sizes have to be listed: caption format 2
    // and outputs 1 and 2 are all 1920 x 1080. Caption format 1, 864 x 486, has no output of its
    // size.
    switch (nBaseFormat) {
    case 2: return nOutFormat == 1 || nOutFormat == 2;
    case 3: return nOutFormat == 3 || nOutFormat == 4;
    case 4: return nOutFormat == 7;
    case 5: return nOutFormat == 8;
    default: return false;
    }
}

// value x num / den with the product first, truncated toward zero.
int Scale(int nValue, int nNum, int nDen)
{
    // A zero base size leaves the value unscaled instead of dividing by zero.
    if (nDen == 0) return nValue;
    // The 64-bit product keeps a long roll from overflowing before the division. Scale(100, 1440,
    // 720) gives 200, and Scale(-5, 1, 2) gives -2, not -3.
    return static_cast<int>(int64_t{nValue} * nNum / nDen);
}

// The weights add up to 32, of which the centre has 20, so one pass softens lightly; a stronger
// effect comes from repeated passes.
constexpr int32_t s_smoothKernel[3][3] = {{1, 2, 1}, {2, 20, 2}, {1, 2, 1}};

// The filter has no inner neighbourhood at the picture's edge; the
// outermost rows and columns keep the pass's source pixels there.
void SmoothPass(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst)
{
    CKwImgFillter::ImageFilter(pSrc, pDst, s_smoothKernel);
    // IsBuffer() answers true while the frame holds no pixels, which is how this code uses it
    // throughout. A target without pixels or of another size is left alone, as the copies below
    // would run past it.
    if (pDst->IsBuffer() || pDst->GetWidth() != pSrc->GetWidth() || pDst->GetHeight() != pSrc->GetHeight()) return;
    const size_t w = pSrc->GetWidth(), h = pSrc->GetHeight();
    const DWORD* pIn = pSrc->GetBufferDWord();
    DWORD* pOut = pDst->GetBufferDWord();
    std::memcpy(pOut, pIn, w * 4);
    std::memcpy(pOut + (h - 1) * w, pIn + (h - 1) * w, w * 4);
    // The first and last rows are already whole, corners included, so just the two outer columns
    // of the rows between remain.
    for (size_t r = 1; r + 1 < h; ++r) {
        pOut[r * w] = pIn[r * w];
        pOut[r * w + w - 1] = pIn[r * w + w - 1];
    }
}

// The picture as a canvas of the size, reusing its block, cleared outside
// the rectangle (x, y, w, h) that the caller fills next.
bool MakeCanvas(CKWFrameBuffer* pFb, int nWidth, int nHeight, int x, int y, int w, int h)
{
    // The block is kept when the size already fits; its old pixels are then still there, which is
    // why the parts outside the box have to be cleared below.
    if (pFb->IsBuffer() || pFb->GetWidth() != static_cast<DWORD>(nWidth) ||
        pFb->GetHeight() != static_cast<DWORD>(nHeight)) {
        pFb->DeleteFrameBuffer();
        if (pFb->CreateFrameBuffer(nWidth, nHeight, 0) != 0) return false;
    }
    // The box is cut to the canvas, with the sum in 64 bits so that it cannot overflow. An x of
    // -120 with width 960 on 720 gives 0 to 720, so no column is cleared; a y of 63 with height
    // 360 on 486 gives rows 63 to 422, and the rows above and below are cleared.
    const int64_t x0 = std::clamp<int64_t>(x, 0, nWidth), x1 = std::clamp<int64_t>(int64_t{x} + w, 0, nWidth);
    const int64_t y0 = std::clamp<int64_t>(y, 0, nHeight), y1 = std::clamp<int64_t>(int64_t{y} + h, 0, nHeight);
    DWORD* p = pFb->GetBufferDWord();
    const size_t nRow = static_cast<size_t>(nWidth);
    for (int64_t r = 0; r < nHeight; ++r) {
        DWORD* pRow = p + static_cast<size_t>(r) * nRow;
        if (r < y0 || r >= y1 || x0 >= x1) {
            std::memset(pRow, 0, nRow * 4);
            continue;
        }
        // Within the box's rows just the left and right margins are cleared. The inside stays
        // undefined until the caller writes it.
        std::memset(pRow, 0, static_cast<size_t>(x0) * 4);
        std::memset(pRow + x1, 0, static_cast<size_t>(nWidth - x1) * 4);
    }
    return true;
}

// Accepts null, so an optional picture can be tested directly.
bool HasPixels(const CKWFrameBuffer* pFb) { return pFb != nullptr && !pFb->IsBuffer(); }

// The geometry of one conversion, as GetResizeInfo gives it.
struct SResize {
    // The zeros matter: for a 720 x 486 caption on an SD output GetResizeInfo sets neither
    // nConvert nor nSmooth and goes on with these.
    int nBaseW = 0, nBaseH = 0, nOutW = 0, nOutH = 0, x = 0, y = 0, w = 0, h = 0, nConvert = 0, nSmooth = 0;
    bool Get(const NEXT_LOAD_INFO* pInfo, int nBaseFormat)
    {
        return CKwVideo::GetResizeInfo(pInfo, nBaseFormat, nBaseW, nBaseH, nOutW, nOutH, x, y, w, h, nConvert,
                                       nSmooth) != 0;
    }
};

// Returns 1 on success and 0 on failure, and empties the source. A roll gets a canvas as long as
// its scaled length needs, any other picture one of the output's size. The roll record must still
// hold its original size here, so pictures are converted before ThreadNext_ResizeDat_Scroll
// rewrites it.
int ConvertPicture(const SResize& r, const VYR_SCROLL_INFO_W* pRoll, CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst)
{
    if (pRoll != nullptr) {
        int cw = 0, ch = 0, ox = 0, oy = 0, sw = 0, sh = 0;
        CKwVideo::CalcResizeRollImage(pRoll, cw, ch, ox, oy, sw, sh, r.nBaseW, r.nBaseH, r.nOutW, r.nOutH, r.x, r.y,
                                      r.w, r.h);
        return CKwVideo::ThreadNext_ResizeImg_Tga(pSrc, pDst, r.nSmooth, ox, oy, sw, sh, cw, ch);
    }
    return CKwVideo::ThreadNext_ResizeImg_Tga(pSrc, pDst, r.nSmooth, r.x, r.y, r.w, r.h, r.nOutW, r.nOutH);
}

// Steps shared by a caption and its layers: the roll, the slides, the
// animations and the zoom.
template <class TData>
void ResizeRecords(TData& d, const SResize& r)
{
    if (d.scroll.RollStep > 0)
        CKwVideo::ThreadNext_ResizeDat_Scroll(&d.scroll, r.nBaseW, r.nBaseH, r.nOutW, r.nOutH, r.x, r.y, r.w, r.h);
    // The counts come from the loaded data, so they are limited to the size of the arrays.
    if (d.slideInCount > 0)
        CKwVideo::ThreadNext_ResizeDat_Slide(d.slideIn, std::min(d.slideInCount, KWVIDEO_SLIDE_MAX), r.nBaseW,
                                             r.nBaseH, r.nOutW, r.nOutH, r.x, r.y, r.w, r.h);
    if (d.slideOutCount > 0)
        CKwVideo::ThreadNext_ResizeDat_Slide(d.slideOut, std::min(d.slideOutCount, KWVIDEO_SLIDE_MAX), r.nBaseW,
                                             r.nBaseH, r.nOutW, r.nOutH, r.x, r.y, r.w, r.h);
    if (d.animeCount > 0)
        CKwVideo::ThreadNext_ResizeDat_Anime(d.anime, std::min(d.animeCount, KWVIDEO_ANIME_MAX), r.nBaseW, r.nBaseH,
                                             r.nOutW, r.nOutH, r.x, r.y, r.w, r.h);
    if (d.zoom.ZoomSpeed != 0) {
        // Positions are scaled and then moved by the box's corner, sizes are only scaled. With a
        // 720 wide base and a box 1440 wide at x 240, a zoom x of 100 becomes 440 and a width of
        // 100 becomes 200.
        const auto rect = [&](int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
            x = Scale(x, r.w, r.nBaseW) + r.x;
            y = Scale(y, r.h, r.nBaseH) + r.y;
            w = Scale(w, r.w, r.nBaseW);
            h = Scale(h, r.h, r.nBaseH);
        };
        rect(d.zoom.ZoomStopX, d.zoom.ZoomStopY, d.zoom.ZoomStopW, d.zoom.ZoomStopH);
        rect(d.zoom.ZoomStartX, d.zoom.ZoomStartY, d.zoom.ZoomStartW, d.zoom.ZoomStartH);
    }
}

} // namespace

// Gives 0 for an unknown format, which GetResizeInfo takes as a failure. The rows of this table
// and of the height table below belong together by index.
int CKwVideo::GetBaseImageSizeW(int nFormat)
{
    constexpr int s_width[] = {720, 864, 1920, 1280, 3840, 7680};
    return nFormat >= 0 && nFormat < 6 ? s_width[nFormat] : 0;
}

int CKwVideo::GetBaseImageSizeH(int nFormat)
{
    constexpr int s_height[] = {486, 486, 1080, 720, 2160, 4320};
    return nFormat >= 0 && nFormat < 6 ? s_height[nFormat] : 0;
}

// These are output codes, not the caption codes of the two tables above: 5 is 720 x 486 here but
// 7680 x 4320 there.
void CKwVideo::GetOutputImageSize(int nFormat, int& nWidth, int& nHeight)
{
    switch (nFormat) {
    case 1: case 2: nWidth = 1920, nHeight = 1080; break;
    case 3: case 4: nWidth = 1280, nHeight = 720; break;
    case 5: case 6: nWidth = 720, nHeight = 486; break;
    case 7: nWidth = 3840, nHeight = 2160; break;
    case 8: nWidth = 7680, nHeight = 4320; break;
    default: nWidth = 0, nHeight = 0; break;
    }
}

// Finds sizes, target box, conversion and smoothing for one caption format. Returns 1 on success
// and 0 on failure; after a failure some of the references may already have been written, so the
// caller must not use them.
int CKwVideo::GetResizeInfo(const NEXT_LOAD_INFO* pInfo, int nBaseFormat, int& nBaseW, int& nBaseH, int& nOutW,
                            int& nOutH, int& x, int& y, int& nTargetW, int& nTargetH, int& nConvert, int& nSmooth)
{
    if (pInfo == nullptr) return 0;
    const int nOut = pInfo->format;
    const auto fail = [&] {
        CKwVideoBase::AddGlobalLogL1Format(pInfo->logLevel, 2, pInfo->logFlush,
                                           u"GetResizeInfo ERROR! base=%d out=%%%d", nBaseFormat, nOut);
        return 0;
    };
    nBaseW = GetBaseImageSizeW(nBaseFormat);
    nBaseH = GetBaseImageSizeH(nBaseFormat);
    GetOutputImageSize(nOut, nOutW, nOutH);
    if (nBaseW == 0 || nBaseH == 0 || nOutW == 0 || nOutH == 0) return fail();

    const bool bSDOut = nOut == 5 || nOut == 6;
    // HD and larger captions use the down settings for SD outputs and a plain fit for others; 720
    // x 486 captions use the up settings for larger outputs. For such a caption on an SD output
    // neither branch runs, and nConvert and nSmooth keep what the caller passed in.
    if (nBaseFormat != 0) {
        nConvert = bSDOut ? pInfo->sdwDownFormat : formatFit;
        nSmooth = bSDOut ? pInfo->sdwDownSmooth : 0;
        // Placed after the choice above so that equal sizes override it and the picture is not
        // scaled.
        if (SameSize(nBaseFormat, nOut)) nConvert = formatNonConvert;
    } else if (!bSDOut) {
        nConvert = pInfo->sdUpFormat;
        nSmooth = pInfo->sdUpSmooth;
    }

    const STargetBox* pBox = nullptr;
    for (const auto& b : s_targetBoxes)
        if (b.nConvert == nConvert) pBox = &b;
    // A conversion code without a row fails the call and is logged, instead of falling back to
    // some box.
    if (pBox == nullptr) return fail();
    const int W = nOutW, H = nOutH;
    switch (pBox->kind) {
    case STargetBox::kBase: nTargetW = nBaseW, nTargetH = nBaseH, x = 0, y = 0; break;
    case STargetBox::kSide:
        // The division comes first and is exact for the output heights in use: 1080 / 3 * 4 gives
        // 1440, centred at x 240 on 1920; 720 gives 960 at x 160.
        nTargetW = (H / 3) * 4, nTargetH = H, y = 0;
        x = pBox->nAlign == 0 ? (W - nTargetW) / 2 : pBox->nAlign == 1 ? 0 : W - nTargetW;
        break;
    // The box is taller than the screen: 1920 wide gives 1440 high, so y is (1080 - 1440) / 2 =
    // -180 and 180 rows are lost at the top and at the bottom.
    case STargetBox::kUpDown: nTargetW = W, nTargetH = (W / 4) * 3, x = 0, y = (H - nTargetH) / 2; break;
    case STargetBox::kWhole: nTargetW = W, nTargetH = H, x = 0, y = 0; break;
    case STargetBox::kWide:
        // With 14 sixteenths of 1920 the box is 1680 x 1260 at x 120 and y -90: narrower side
        // panels, paid for with a small cut above and below.
        nTargetW = pBox->nAlign * (W / 16), nTargetH = (nTargetW / 4) * 3;
        x = (W - nTargetW) / 2, y = (H - nTargetH) / 2;
        break;
    case STargetBox::kFixed: nTargetW = pBox->w, nTargetH = pBox->h, x = pBox->x, y = pBox->y; break;
    }
    return 1;
}

// Works out the scaled size of a roll picture, the canvas that holds it and its place there. It
// changes nothing in the record and is used for both the picture and the record, so the two agree
// on the canvas.
int CKwVideo::CalcResizeRollImage(const VYR_SCROLL_INFO_W* pScroll, int& nCanvasW, int& nCanvasH, int& nOffsetX,
                                  int& nOffsetY, int& nScaledW, int& nScaledH, int nBaseW, int nBaseH, int nOutW,
                                  int nOutH, int x, int y, int nTargetW, int nTargetH)
{
    const int nTotalW = pScroll->RollWidth, nTotalH = pScroll->RollHeight;
    // No scaling: the canvas is the roll itself, widened to the output size where the roll is
    // smaller.
    if (nTargetW == nBaseW && nTargetH == nBaseH) {
        nCanvasW = std::max(nTotalW, nOutW);
        nCanvasH = std::max(nTotalH, nOutH);
        nOffsetX = nOffsetY = 0;
        nScaledW = nTotalW;
        nScaledH = nTotalH;
        return 1;
    }
    nScaledW = Scale(nTotalW, nTargetW, nBaseW);
    nScaledH = Scale(nTotalH, nTargetH, nBaseH);
    const bool bWhole = pScroll->RollStartMode != 0, bVertical = pScroll->RollDir != 0;
    // A roll that starts on a full screen needs the box's margin at both ends along its direction.
    // A horizontal roll 3600 wide, scaled from 720 to 1440 with x 240, becomes 7200, and the
    // canvas 7200 + 480 = 7680. A negative margin shortens the canvas instead.
    if (!bWhole) {
        nOffsetX = x, nOffsetY = y;
        nCanvasW = bVertical ? nOutW : nScaledW + 2 * x;
        nCanvasH = bVertical ? nScaledH + 2 * y : nOutH;
    } else if (!bVertical) {
        nOffsetX = 0, nOffsetY = y;
        // Just one margin here: the same roll gets a canvas of 7200 + 240 = 7440 and starts at 0.
        nCanvasW = nScaledW + x, nCanvasH = nOutH;
    } else {
        // A whole-length roll starts from an empty screen, so its leading
        // margin is the screen itself: along the roll it is placed at 0
        // with the trailing margin only, as the horizontal roll is.
        nOffsetX = x, nOffsetY = 0;
        nCanvasW = nOutW, nCanvasH = nScaledH + y;
    }
    return 1;
}

// Scales a picture, places it on its canvas and smooths it. Returns 1 on success and 0 on failure.
// The source is emptied on the way, so a caller that still needs it must pass a copy.
int CKwVideo::ThreadNext_ResizeImg_Tga(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nSmooth, int x, int y,
                                       int nScaledW, int nScaledH, int nCanvasW, int nCanvasH)
{
    if (pSrc == nullptr || pDst == nullptr) return 0;
    CKWFrameBuffer own;
    if (pSrc == pDst) {
        // The target is rebuilt below; read from a copy.
        own = *pSrc;
        // Pointing pSrc at the copy also makes the deletion further down free the copy and not the
        // picture being built.
        pSrc = &own;
    }
    CKWFrameBuffer tmp1, tmp2, tmp3;
    // A smoothing pass reads one picture and writes another, so with smoothing the unsmoothed
    // result goes to tmp1 and pDst is left for the last pass.
    CKWFrameBuffer* pResult = nSmooth > 0 ? &tmp1 : pDst;
    if (nScaledW != nCanvasW || nScaledH != nCanvasH || x != 0 || y != 0) {
        CKWFrameBuffer* pPlace = pSrc;
        if (pSrc->GetWidth() != static_cast<DWORD>(nScaledW) || pSrc->GetHeight() != static_cast<DWORD>(nScaledH)) {
            if (pSrc->SizeChange(&tmp2, nScaledW, nScaledH) != 0) return 0;
            pPlace = &tmp2;
        }
        // Parts off the canvas are cut; a roll wholly outside writes nothing.
        if (!MakeCanvas(pResult, nCanvasW, nCanvasH, x, y, nScaledW, nScaledH)) return 0;
        // MakeCanvas left the inside of the box undefined, so when nothing could be copied the
        // whole canvas is cleared.
        if (pResult->FbCopy(pPlace, 0, 0, nScaledW, nScaledH, x, y, 0) != 0) pResult->Clear();
        tmp2.DeleteFrameBuffer();
    } else if (pSrc->SizeChange(pResult, nScaledW, nScaledH) != 0) {
        return 0;
    }
    // Freed before the smoothing, so the original does not take up memory beside the work
    // pictures.
    pSrc->DeleteFrameBuffer();

    if (nSmooth > 0) {
        CKWFrameBuffer* pFrom = &tmp1;
        // Runs all passes but the last, going back and forth between tmp1 and tmp3. With nSmooth 3
        // the order is tmp1 to tmp3, tmp3 to tmp1, then tmp1 to pDst; with 1 the loop does not
        // run.
        for (int i = 0; i + 1 < nSmooth; ++i) {
            CKWFrameBuffer* pTo = pFrom == &tmp1 ? &tmp3 : &tmp1;
            if (pTo->IsBuffer() && pTo->CreateFrameBuffer(nCanvasW, nCanvasH, 0) != 0) return 0;
            SmoothPass(pFrom, pTo);
            pFrom = pTo;
        }
        SmoothPass(pFrom, pDst);
        if (pDst->IsBuffer()) return 0;
    }
    return 1;
}

// Returns 0 on success and 1 on failure, the reverse of the conversion functions it calls.
int CKwVideo::ThreadNext_ResizeImage(NEXT_LOAD_INFO* pInfo, CKWFrameBuffer* pSrcOA, CKWFrameBuffer* pSrcNext,
                                     CKWFrameBuffer* pDstOA, CKWFrameBuffer* pDstNext)
{
    if (pInfo == nullptr || pInfo->data == nullptr) return 1;
    const DATA_INFO& d = *pInfo->data;
    CKwVideoBase::AddGlobalLogL3Format(pInfo->logLevel, 0, pInfo->logFlush, u"ThreadNext_ResizeImage() base=%d out=%s",
                                       d.event.SizeCode, GetTextOutputOption_Format(DWORD(pInfo->format)));
    SResize r;
    if (!r.Get(pInfo, d.event.SizeCode)) return 1;
    if (HasPixels(pSrcOA)) {
        // Only the on-air picture of a scroll caption has the roll's length; the next picture is
        // converted as a plain screen.
        const bool bRoll = GetEventPathType(&d.event) == actionScroll;
        if (ConvertPicture(r, bRoll ? &d.scroll : nullptr, pSrcOA, pDstOA) == 0) return 1;
    }
    if (HasPixels(pSrcNext) && ConvertPicture(r, nullptr, pSrcNext, pDstNext) == 0) return 1;
    return 0;
}

int CKwVideo::ThreadNext_Layer_ResizeImage(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer, CKWFrameBuffer* pSrc,
                                           CKWFrameBuffer* pDst)
{
    if (pInfo == nullptr || pInfo->data == nullptr || pLayer == nullptr) return 1;
    // The size code is the caption's, not the layer's own, so all layers share the caption's
    // geometry.
    const int nFormat = pInfo->data->event.SizeCode;
    CKwVideoBase::AddGlobalLogL3Format(pInfo->logLevel, 0, pInfo->logFlush,
                                       u"ThreadNext_Layer_ResizeImage() = base=%d out=%s", nFormat,
                                       GetTextOutputOption_Format(DWORD(pInfo->format)));
    SResize r;
    if (!r.Get(pInfo, nFormat)) return 1;
    // A layer without a picture has nothing to convert and counts as a success.
    if (!HasPixels(pSrc)) return 0;
    const bool bRoll = GetEventPathType(&pLayer->event) == actionScroll;
    return ConvertPicture(r, bRoll ? &pLayer->scroll : nullptr, pSrc, pDst) == 0 ? 1 : 0;
}

// Rescales the caption's records in place, so it must run once per load and after the pictures
// have been converted. Returns 0 on success.
int CKwVideo::ThreadNext_ResizeDat(NEXT_LOAD_INFO* pInfo)
{
    if (pInfo == nullptr || pInfo->data == nullptr) return 1;
    DATA_INFO& d = *pInfo->data;
    SResize r;
    if (!r.Get(pInfo, d.event.SizeCode)) return 1;
    // The 4:3 area is set just for a 720 x 486 caption enlarged with sdUpArea 1, and otherwise
    // stays as loaded. It is the target box cut to the screen: a centred side panel on 1920 x 1080
    // gives 240, 0, 1680, 1080, and an up-down cut gives the full screen.
    if (pInfo->format != 5 && pInfo->format != 6 && d.event.SizeCode == 0 && pInfo->sdUpArea == 1) {
        d.area43.left = std::max(r.x, 0);
        d.area43.top = std::max(r.y, 0);
        d.area43.right = std::min(r.x + r.w, r.nOutW);
        d.area43.bottom = std::min(r.y + r.h, r.nOutH);
    }
    ResizeRecords(d, r);
    return 0;
}

int CKwVideo::ThreadNext_Layer_ResizeDat(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer)
{
    if (pInfo == nullptr || pInfo->data == nullptr || pLayer == nullptr) return 1;
    SResize r;
    if (!r.Get(pInfo, pInfo->data->event.SizeCode)) return 1;
    ResizeRecords(*pLayer, r);
    return 0;
}

// Gives the roll a new speed so that it runs about as long as before on its new canvas, then
// stores the canvas as the roll's size.
void CKwVideo::ThreadNext_ResizeDat_Scroll(VYR_SCROLL_INFO_W* pScroll, int nBaseW, int nBaseH, int nOutW, int nOutH,
                                           int x, int y, int nTargetW, int nTargetH)
{
    if (pScroll == nullptr) return;
    const int nSpeed = pScroll->RollStep, nTotalW = pScroll->RollWidth, nTotalH = pScroll->RollHeight;
    // A zero speed would divide by zero below, and a roll without a size has no length to keep.
    if (nSpeed == 0 || nTotalW == 0 || nTotalH == 0) return;
    int cw = 0, ch = 0, ox = 0, oy = 0, sw = 0, sh = 0;
    CalcResizeRollImage(pScroll, cw, ch, ox, oy, sw, sh, nBaseW, nBaseH, nOutW, nOutH, x, y, nTargetW, nTargetH);
    const bool bHorizontal = pScroll->RollDir == 0, bWhole = pScroll->RollStartMode != 0;
    // The distance travelled is the whole length for a roll that starts from an empty screen, and
    // the length less one screen for one that starts on a full screen.
    const int nOldLength = bHorizontal ? nTotalW - (bWhole ? 0 : nBaseW) : nTotalH - (bWhole ? 0 : nBaseH);
    const double dTime = nOldLength / (nSpeed / 10.0) / 60.0;
    const int nNewLength = bHorizontal ? cw - (bWhole ? 0 : nOutW) : ch - (bWhole ? 0 : nOutH);
    // RollStep counts in tenths. A 3600 wide horizontal roll on a 720 base with step 20 travels
    // 2880, which gives a time of 24; on a 7680 canvas and a 1920 screen it travels 5760, so the
    // step becomes 40. Rounding up makes the roll slightly shorter in time rather than longer.
    const double dSpeed = std::ceil(nNewLength / (dTime * 60.0) * 10.0);
    // A roll no longer than its screen has no running time to keep: the
    // quotient is not a number or infinite, and the slowest speed stands.
    pScroll->RollStep = !(dSpeed >= 1.0) ? 1 : dSpeed >= double(INT_MAX) ? INT_MAX : static_cast<int>(dSpeed);
    // The original size is gone from here on: a second call would scale the canvas again.
    pScroll->RollWidth = cw;
    pScroll->RollHeight = ch;
}

// Moves the slide rectangles into the target box and cuts them to the output. One width and height
// serve both source and destination, so a cut at either one shrinks both.
void CKwVideo::ThreadNext_ResizeDat_Slide(VYR_SLIDE_INFO* pSlide, int nCount, int nBaseW, int nBaseH, int nOutW,
                                          int nOutH, int x, int y, int nTargetW, int nTargetH)
{
    if (pSlide == nullptr) return;
    const int W = nOutW, H = nOutH;
    for (int i = 0; i < nCount; ++i) {
        VYR_SLIDE_INFO& s = pSlide[i];
        s.DstX = x + Scale(s.DstX, nTargetW, nBaseW);
        s.SrcX = x + Scale(s.SrcX, nTargetW, nBaseW);
        s.DstY = y + Scale(s.DstY, nTargetH, nBaseH);
        s.SrcY = y + Scale(s.SrcY, nTargetH, nBaseH);
        s.SrcWidth = Scale(s.SrcWidth, nTargetW, nBaseW);
        s.SrcHeight = Scale(s.SrcHeight, nTargetH, nBaseH);

        // What lies left of or above the screen is taken off the size: a DstX of -30 with a width
        // of 200 becomes 0 and 170.
        if (s.DstX < 0) s.SrcWidth += s.DstX, s.DstX = 0;
        if (s.DstY < 0) s.SrcHeight += s.DstY, s.DstY = 0;
        // A rectangle that starts beyond the screen is emptied and set on its edge, so the cut
        // below computes W - DstX as 0 and not as a negative width.
        if (s.DstX > W) s.SrcWidth = 0, s.DstX = W;
        if (s.DstY > H) s.SrcHeight = 0, s.DstY = H;
        if (s.SrcX < 0) s.SrcWidth += s.SrcX, s.SrcX = 0;
        if (s.SrcY < 0) s.SrcHeight += s.SrcY, s.SrcY = 0;
        if (s.SrcX > W) s.SrcWidth = 0, s.SrcX = W;
        if (s.SrcY > H) s.SrcHeight = 0, s.SrcY = H;
        // The sum is made in 64 bits, so a large width from the record cannot overflow it.
        if (int64_t{s.DstX} + s.SrcWidth > W) s.SrcWidth = W - s.DstX;
        if (int64_t{s.DstY} + s.SrcHeight > H) s.SrcHeight = H - s.DstY;

        // For modes beyond 599 either way the record also holds distances in pixels. They are
        // scaled along the slide's direction, by height for Dir 2 and 3 and by width otherwise;
        // SpeedDelay counts as one only in SpeedMode 1.
        if (s.SlideMode < -599 || s.SlideMode > 599) {
            const bool bVertical = s.Dir == 2 || s.Dir == 3;
            const int nNum = bVertical ? nTargetH : nTargetW, nDen = bVertical ? nBaseH : nBaseW;
            if (s.SpeedMode == 1) s.SpeedDelay = Scale(s.SpeedDelay, nNum, nDen);
            if (s.Size != 0) s.Size = Scale(s.Size, nNum, nDen);
        }
    }
}

// Scales size and position into the target box. The output size is not used, so unlike a slide an
// animation may end up partly off the screen.
void CKwVideo::ThreadNext_ResizeDat_Anime(VYR_ANIME_INFO_W* pAnime, int nCount, int nBaseW, int nBaseH, int,
                                          int, int x, int y, int nTargetW, int nTargetH)
{
    if (pAnime == nullptr) return;
    for (int i = 0; i < nCount; ++i) {
        VYR_ANIME_INFO_W& a = pAnime[i];
        a.AnimeWidth = Scale(a.AnimeWidth, nTargetW, nBaseW);
        a.AnimeHeight = Scale(a.AnimeHeight, nTargetH, nBaseH);
        a.AnimeX = Scale(a.AnimeX, nTargetW, nBaseW) + x;
        a.AnimeY = Scale(a.AnimeY, nTargetH, nBaseH) + y;
        // Marks the record as converted. The flag is not tested here, so a second call would scale
        // the record again.
        a.Resized = 1;
    }
}

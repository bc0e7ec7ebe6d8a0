// COutputCapto: a caption made for one frame format placed on an output of
// another. Positions and lengths go through one placement rectangle per
// conversion mode; record fields come from caption files, so every
// conversion saturates at the int32 range instead of overflowing.

#include "system/output/OutputCapto.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "raster/KWFrameBuffer.h"
#include "system/output/Plumo3DCommon.h"

using ovrin::plumo::ConvertFormat;
using ovrin::plumo::ERROR_OUTCTRL_INVALID_VALUE;
using ovrin::plumo::SUCCESS;

namespace {


// Which of the object's four modes a pair of formats takes.
enum EPick : uint8_t { kNone, kSDUp, kUp, kSDDown, kDown };

// Row: the caption's format, column: the output's.
constexpr EPick s_picks[6][6] = {
    {kNone, kSDUp, kSDUp, kSDUp, kSDUp, kSDUp},
    {kSDDown, kNone, kUp, kUp, kUp, kUp},
    {kSDDown, kDown, kNone, kDown, kUp, kUp},
    {kSDDown, kDown, kDown, kNone, kUp, kUp},
    {kSDDown, kDown, kDown, kDown, kNone, kUp},
    {kSDDown, kDown, kDown, kDown, kDown, kNone},
};

// The fixed rectangles of the down-conversions into 720 x 486.
constexpr struct { ConvertFormat nMode; LONG x, y, w, h; } s_fixedPlacements[] = {
    {ConvertFormat::LetterBox, 0, 63, 720, 360},  {ConvertFormat::LetterBox_T, 0, 0, 720, 360},
    {ConvertFormat::LetterBox_B, 0, 126, 720, 360}, {ConvertFormat::Sidecut, -120, 0, 960, 486},
    {ConvertFormat::Squeezev, 0, 0, 720, 486},    {ConvertFormat::Lbx149, -60, 33, 840, 420},
    {ConvertFormat::Lbx139, -30, 48, 780, 390},
};

// Converts a double to int32 with the range tested before the cast, because casting a double
// outside the target's range is undefined in C++. The fraction is cut towards zero, so 75.5 gives
// 75, and 3e9 gives 2147483647.
LONG SaturateToLong(double d)
{
    // NaN is the one value unequal to itself. Both range tests below would be false for it and it
    // would reach the cast, so it is turned into 0 here.
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<LONG>::max();
    if (d <= -2147483648.0) return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(d);
}

// Callers do their sum or product in int64_t first and pass the exact result here. Done in 32
// bits, the overflow would already have happened before the clamp.
LONG Saturate(int64_t n)
{
    return static_cast<LONG>(std::clamp<int64_t>(n, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// value x size / frame, rounded by adding 0.5 and truncating towards zero.
LONG Scale(LONG nValue, LONG nSize, long nFrame)
{
    // The product is formed in double, so two large int32 values cannot overflow it. 100 x 1440 /
    // 1920 is 75.0, plus 0.5 is 75.5, and the result is 75.
    return SaturateToLong(static_cast<double>(nValue) * nSize / static_cast<double>(nFrame) + 0.5);
}

// Where the whole source frame lands, in output pixels, together with the source frame's size. The
// size is the divisor that turns a source coordinate into a share of w or h.
struct CPlacement {
    LONG x = 0, y = 0, w = 0, h = 0;
    long nFromWidth = 0, nFromHeight = 0;
};

// Builds the rectangle from the nominal frame sizes of the two formats and needs no object state.
// The four GetConvertX/Y/W/H methods call it anew for every value, so there is no cached placement
// to keep in step with the modes.
CPlacement PlacementOf(ConvertFormat nMode, int nFrom, int nTo)
{
    CPlacement p;
    p.nFromWidth = COutputCapto::GetFrameWidth(nFrom);
    p.nFromHeight = COutputCapto::GetFrameHeight(nFrom);
    COutputCapto::GetConvertInfo(nMode, static_cast<LONG>(p.nFromWidth), static_cast<LONG>(p.nFromHeight),
                                 static_cast<LONG>(COutputCapto::GetFrameWidth(nTo)),
                                 static_cast<LONG>(COutputCapto::GetFrameHeight(nTo)), p.x, p.y, p.w, p.h);
    return p;
}

// Doubles in place and stops at the limit: 1500000000 becomes 2147483647 instead of a negative
// number.
void Double(int32_t& n) { n = Saturate(int64_t{n} * 2); }

// The members are references to a record's own fields. Passing a CRect4 by value therefore still
// changes the record, which is how ClipZoomRect hands its result back.
struct CRect4 {
    int32_t &x, &y, &w, &h;
};

// Leaves the rectangle inside the output frame, except that a width or
// height no larger than the frame is left as it is even where it reaches
// past the frame's far edge; the 3D zoom takes such a rectangle whole.
bool ClipZoomRect(CRect4 r, int32_t nWidth, int32_t nHeight)
{
    // The part left of the frame comes off the width before x is set to 0, since the width needs
    // the old x. With x -100 and w 500 the result is x 0 and w 400.
    if (r.x < 0) { r.w = Saturate(int64_t{r.w} + r.x); r.x = 0; }
    if (r.y < 0) { r.h = Saturate(int64_t{r.h} + r.y); r.y = 0; }
    // The width alone is compared with the frame, as told above. On a 1920 frame x 100 with w 2000
    // is cut to 1820, while x 2000 with w 2500 gives -80 and fails the test at the end.
    if (r.w > nWidth) r.w = Saturate(int64_t{nWidth} - r.x);
    if (r.h > nHeight) r.h = Saturate(int64_t{nHeight} - r.y);
    // A rectangle wholly outside the left or top edge has no positive size left here and is
    // reported as false. Its fields have been changed all the same.
    return r.w > 0 && r.h > 0;
}

} // namespace

// The table has kNone on its diagonal alone, so two different valid formats take one of the four
// configured modes. From 0 to 3 is m_nSDUpConvert and from 3 to 0 m_nSDDownConvert. Between 2 and
// 3 both ways count as down.
ConvertFormat COutputCapto::GetConvertFormat(int nFrom, int nTo) const
{
    // Formats index a 6 x 6 table, so the range test has to stand before the lookup.
    if (nFrom < 0 || nFrom > 5 || nTo < 0 || nTo > 5) return ConvertFormat::None;
    switch (s_picks[nFrom][nTo]) {
    case kSDUp: return m_nSDUpConvert;
    case kUp: return m_nUpConvert;
    case kSDDown: return m_nSDDownConvert;
    case kDown: return m_nDownConvert;
    case kNone: break;
    }
    return ConvertFormat::None;
}

// Gives the placed picture's rectangle in output pixels and sets all four results on every path.
// The source height takes no part. x or y may be negative and w or h larger than the output, which
// means that part of the picture falls outside it.
void COutputCapto::GetConvertInfo(ConvertFormat nMode, LONG sw, LONG /*sh*/, LONG dw, LONG dh, LONG& x, LONG& y,
                                  LONG& w, LONG& h)
{
    x = 0;
    y = 0;
    switch (nMode) {
    case ConvertFormat::SidePanel:
    case ConvertFormat::SidePanel_R:   // centred as SidePanel
        h = dh;
        // A 4:3 picture at full height: for 1920 x 1080 the width is 360 x 4 = 1440 and x is 240.
        // The division comes first, so the result is a multiple of 4.
        w = (dh / 3) * 4;
        x = (dw - w) / 2;
        return;
    case ConvertFormat::SidePanel_L:
        h = dh;
        w = (dh / 3) * 4;
        return;
    case ConvertFormat::UpDownCut:
        w = dw;
        // Full width with the height of a 4:3 picture. For 1920 x 1080, h is 480 x 3 = 1440 and y
        // is -180, so 180 lines are lost at the top and 180 at the bottom.
        h = (dw / 4) * 3;
        y = (dh - h) / 2;
        return;
    case ConvertFormat::Lbx149SP:
    case ConvertFormat::Lbx139SP:
        // The width is 14 or 13 sixteenths of the output's, and the height follows as 4:3. At
        // 1920, 14 sixteenths give 1680 x 1260 with x 120, and 13 give 1560 x 1170 with x 180.
        w = (dw / 16) * (nMode == ConvertFormat::Lbx149SP ? 14 : 13);
        h = (w / 4) * 3;
        x = (dw - w) / 2;
        return;
    case ConvertFormat::Anamorphic:
    case ConvertFormat::Fit:
        w = dw;
        h = dh;
        return;
    default:
        break;
    }
    // These rectangles are absolute and do not look at dw and dh, so they fit an output of 720 x
    // 486. Sidecut runs from -120 to 840 and thus loses 120 pixels on either side.
    for (const auto& f : s_fixedPlacements) {
        if (f.nMode != nMode) continue;
        x = f.x;
        y = f.y;
        w = f.w;
        h = f.h;
        return;
    }
    // None, and any value that is no mode: the width kept, the height the
    // output's.
    w = sw;
    h = dh;
}

// A position is scaled and then moved by the placement's offset. In a 720-wide frame placed at x
// 240 with width 1440, 360 becomes 720 + 240 = 960.
LONG COutputCapto::GetConvertX(ConvertFormat nMode, int nFrom, int nTo, LONG nValue)
{
    const CPlacement p = PlacementOf(nMode, nFrom, nTo);
    // Scale may already return the int32 limit, so the offset is added in 64 bits and the sum is
    // clamped once more.
    return Saturate(int64_t{Scale(nValue, p.w, p.nFromWidth)} + p.x);
}

LONG COutputCapto::GetConvertY(ConvertFormat nMode, int nFrom, int nTo, LONG nValue)
{
    const CPlacement p = PlacementOf(nMode, nFrom, nTo);
    return Saturate(int64_t{Scale(nValue, p.h, p.nFromHeight)} + p.y);
}

// A length is scaled without the offset, because moving the picture does not change its size. Use
// this for widths and horizontal distances, and GetConvertX for positions.
LONG COutputCapto::GetConvertW(ConvertFormat nMode, int nFrom, int nTo, LONG nValue)
{
    const CPlacement p = PlacementOf(nMode, nFrom, nTo);
    return Scale(nValue, p.w, p.nFromWidth);
}

// For heights and vertical distances, such as the step of a vertical roll. As with GetConvertW,
// the offset is left out.
LONG COutputCapto::GetConvertH(ConvertFormat nMode, int nFrom, int nTo, LONG nValue)
{
    const CPlacement p = PlacementOf(nMode, nFrom, nTo);
    return Scale(nValue, p.h, p.nFromHeight);
}

// Brings a caption picture to the output's size in one of three ways: a plain copy when the size
// stays, scaling straight into the out buffer when the result fills the output, or scaling into a
// temporary and copying that to its place.
int64_t COutputCapto::ResizeImage(CKWFrameBuffer* pSource, CKWFrameBuffer* pOut)
{
    const int nFrom = CaptionFormat(), nTo = m_nOutputFormat;
    AddFuncLogFormat(u"ResizeImageFile(%d,%d)", nFrom, nTo);
    if (pSource == nullptr || pOut == nullptr)
        return AddReturnLogFormat(ERROR_OUTCTRL_INVALID_VALUE, u"ResizeImageFile(%d,%d)", nFrom, nTo);
    const LONG sw = static_cast<LONG>(GetFrameWidth(nFrom)), sh = static_cast<LONG>(GetFrameHeight(nFrom));
    // The picture is placed into the output's frame, as the scene's
    // pictures are (the line sets it to its format's size).
    const LONG dw = m_nOutputWidth, dh = m_nOutputHeight;
    LONG x, y, w, h;
    // The four variables are declared without values, which holds because GetConvertInfo sets each
    // of them for any mode. For equal formats the mode is None, which keeps the source width.
    GetConvertInfo(GetConvertFormat(nFrom, nTo), sw, sh, dw, dh, x, y, w, h);
    // An out of the output size keeps what lies outside the placed picture.
    const auto prepareOut = [&] {
        if (pOut->IsBuffer() || pOut->GetWidth() != static_cast<DWORD>(dw) || pOut->GetHeight() != static_cast<DWORD>(dh)) {
            pOut->DeleteFrameBuffer();
            pOut->CreateFrameBuffer(dw, dh, 1);
        }
    };
    if (w == sw && h == sh) {
        prepareOut();
        pOut->FbCopy(pSource, 0, 0, w, h, x, y, 0);
    } else if (w == dw && h == dh) {
        // A picture of exactly the output's size leaves no margin to keep, so it needs neither
        // prepareOut nor a temporary.
        pSource->SizeChange(pOut, w, h);
    } else {
        // The scaled picture can be smaller or larger than the output, for example 1440 x 1080 for
        // a 1920 x 1080 frame, so it gets a buffer of its own and is then copied to (x, y).
        CKWFrameBuffer scaled;
        pSource->SizeChange(&scaled, w, h);
        prepareOut();
        pOut->FbCopy(&scaled, 0, 0, w, h, x, y, 0);
    }
    return AddReturnLogFormat(SUCCESS, u"ResizeImageFile(%d,%d)", nFrom, nTo);
}

// Converts the record in place, so it may run just once per loaded record: a second call would
// scale the values again. Equal formats and a null record are left alone.
void COutputCapto::AdaptScrollInfo(VYR_SCROLL_INFO* pScroll) const
{
    const int nFrom = CaptionFormat(), nTo = m_nOutputFormat;
    if (pScroll == nullptr || nFrom == nTo) return;
    const ConvertFormat nMode = GetConvertFormat(nFrom, nTo);
    // The step is a distance along the roll, so its direction decides the scale: height for a
    // RollDir other than 0, width for 0. The two scales differ whenever the placement changes the
    // picture's shape.
    pScroll->RollStep = pScroll->RollDir != 0 ? GetConvertH(nMode, nFrom, nTo, pScroll->RollStep)
                                              : GetConvertW(nMode, nFrom, nTo, pScroll->RollStep);
    if (pScroll->RollLimit != 0) {
        // The limit area's fields have 16 bits. Clamping keeps a large result at the edge, 40000
        // becoming 32767, where a bare cast would wrap it to a negative number.
        const auto to16 = [](LONG n) {
            return static_cast<int16_t>(std::clamp<LONG>(n, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
        };
        pScroll->RollLimitAreaX = to16(GetConvertX(nMode, nFrom, nTo, pScroll->RollLimitAreaX));
        pScroll->RollLimitAreaY = to16(GetConvertY(nMode, nFrom, nTo, pScroll->RollLimitAreaY));
        pScroll->RollLimitAreaW = to16(GetConvertW(nMode, nFrom, nTo, pScroll->RollLimitAreaW));
        pScroll->RollLimitAreaH = to16(GetConvertH(nMode, nFrom, nTo, pScroll->RollLimitAreaH));
    }
    pScroll->RollWidth = GetConvertW(nMode, nFrom, nTo, pScroll->RollWidth);
    pScroll->RollHeight = GetConvertH(nMode, nFrom, nTo, pScroll->RollHeight);
}

// Adapts timing and both rectangles in place, then clips them. It also matters for equal formats,
// since the doubling and the clipping do not depend on a conversion. On an error the record has
// already been changed.
int64_t COutputCapto::AdaptZoomInfo(VYR_ZOOM_INFO* pZoom) const
{
    if (pZoom == nullptr) return ERROR_OUTCTRL_INVALID_VALUE;
    if (CaptionTimingMode() != 3) {
        // ZoomSpeed is the number of steps CalcZoomMatrix makes, so doubling it spreads the same
        // zoom over twice as many matrices: 30 becomes 60.
        Double(pZoom->ZoomSpeed);
        Double(pZoom->ZoomDelay);
    }
    const int nFrom = CaptionFormat(), nTo = m_nOutputFormat;
    CRect4 stop{pZoom->ZoomStopX, pZoom->ZoomStopY, pZoom->ZoomStopW, pZoom->ZoomStopH};
    CRect4 start{pZoom->ZoomStartX, pZoom->ZoomStartY, pZoom->ZoomStartW, pZoom->ZoomStartH};
    if (nFrom != nTo) {
        const ConvertFormat nMode = GetConvertFormat(nFrom, nTo);
        for (CRect4* r : {&stop, &start}) {
            r->x = GetConvertX(nMode, nFrom, nTo, r->x);
            r->y = GetConvertY(nMode, nFrom, nTo, r->y);
            r->w = GetConvertW(nMode, nFrom, nTo, r->w);
            r->h = GetConvertH(nMode, nFrom, nTo, r->h);
        }
    }
    // Both calls are made before their results are combined. Written as one && expression, a
    // failed stop rectangle would leave the start rectangle unclipped.
    const bool bStop = ClipZoomRect(stop, m_nOutputWidth, m_nOutputHeight);
    const bool bStart = ClipZoomRect(start, m_nOutputWidth, m_nOutputHeight);
    return bStop && bStart ? SUCCESS : ERROR_OUTCTRL_INVALID_VALUE;
}

// Scales one slide record in place. It has to run before OptimizeSlideInfo, which turns a pixel
// length into frames and forgets that it was one. Where there is nothing to convert, the record
// stays as it is and the result is still SUCCESS.
int64_t COutputCapto::ResizeSlideInfo(VYR_SLIDE_INFO* pSlide, int nFrom, int nTo) const
{
    if (pSlide == nullptr) return ERROR_OUTCTRL_INVALID_VALUE;
    const ConvertFormat nMode = GetConvertFormat(nFrom, nTo);
    if (nFrom == nTo || nMode == ConvertFormat::None) return SUCCESS;
    const bool bVertical = pSlide->Dir == 2 || pSlide->Dir == 3;
    const auto length = [&](LONG n) {
        return bVertical ? GetConvertH(nMode, nFrom, nTo, n) : GetConvertW(nMode, nFrom, nTo, n);
    };
    // SpeedDelay is a length in pixels in SpeedMode 1 alone. In the other modes it is a time,
    // which a change of frame size must not touch.
    if (pSlide->SpeedMode == 1) pSlide->SpeedDelay = length(pSlide->SpeedDelay);
    pSlide->DstX = GetConvertX(nMode, nFrom, nTo, pSlide->DstX);
    pSlide->DstY = GetConvertY(nMode, nFrom, nTo, pSlide->DstY);
    pSlide->SrcWidth = GetConvertW(nMode, nFrom, nTo, pSlide->SrcWidth);
    pSlide->SrcHeight = GetConvertH(nMode, nFrom, nTo, pSlide->SrcHeight);
    // The source position takes the placement's offset as well, because ResizeImage moves the
    // picture it points into by the same conversion mode.
    pSlide->SrcX = GetConvertX(nMode, nFrom, nTo, pSlide->SrcX);
    pSlide->SrcY = GetConvertY(nMode, nFrom, nTo, pSlide->SrcY);
    pSlide->Size = length(pSlide->Size);
    return SUCCESS;
}

// Brings a slide record into the ranges the slide code expects and its times into output frames.
// The steps build on one another: repair the mode, drop impossible motion, turn pixels into
// frames, and double last.
int64_t COutputCapto::OptimizeSlideInfo(VYR_SLIDE_INFO* pSlide) const
{
    if (pSlide == nullptr) return ERROR_OUTCTRL_INVALID_VALUE;
    VYR_SLIDE_INFO& s = *pSlide;
    const auto still = [&s] { s.SlideMode = 0; s.SpeedDelay = 0; s.SpeedMode = 0; };
    // An empty slide is not an error. It becomes a still one of size 0 and returns here, which
    // also keeps the division further down away from a zero width or height.
    if (s.SrcWidth < 1 || s.SrcHeight < 1) {
        still();
        s.SrcWidth = 0;
        s.SrcHeight = 0;
        return SUCCESS;
    }
    // Mode 0 in the file means mode 4, while mode 0 after this method means no motion. This line
    // therefore has to come before the calls of still(), whose 0 it would otherwise turn back into
    // 4.
    if (s.SlideMode == 0) s.SlideMode = 4;
    if (!((s.SlideMode >= -4 && s.SlideMode <= 4) || (s.SlideMode >= 10 && s.SlideMode <= 14))) still();
    if (s.Dir < 0 || s.Dir > 3) s.Dir = 0;
    if (s.SpeedDelay < 1) still();
    if (s.StartDelay < 0) s.StartDelay = 0;
    // Integer division drops the rest: 2000 pixels over a source width of 480 give 4 frames.
    // still() sets SpeedMode to 0, so a slide made still above skips this.
    if (s.SpeedMode != 0) {
        // A length in pixels becomes frames: the slide's own length per frame.
        s.SpeedDelay /= (s.Dir == 2 || s.Dir == 3) ? s.SrcHeight : s.SrcWidth;
        s.SpeedMode = 0;
    }
    // Doubles after the division, so the 4 frames of a pixel length become 8. Either condition is
    // enough, and both together still double just once.
    if (m_nTimingMode == 0 || CaptionTimingMode() == 2) {
        Double(s.StartDelay);
        Double(s.SpeedDelay);
    }
    return SUCCESS;
}

// Converts an animation record's rectangle, then its two waits by the timing modes of the caption
// (c) and of the output (t). A SceneCnt of 0 or less is reported at the end, after the record has
// been converted.
int64_t COutputCapto::OptimizeAnimeInfo(VYR_ANIME_INFO* pRecord, int nFrom, int nTo) const
{
    if (pRecord == nullptr) return ERROR_OUTCTRL_INVALID_VALUE;
    VYR_ANIME_INFO& a = *pRecord;
    if (nFrom != nTo) {
        const ConvertFormat nMode = GetConvertFormat(nFrom, nTo);
        a.AnimeX = GetConvertX(nMode, nFrom, nTo, a.AnimeX);
        a.AnimeY = GetConvertY(nMode, nFrom, nTo, a.AnimeY);
        a.AnimeWidth = GetConvertW(nMode, nFrom, nTo, a.AnimeWidth);
        a.AnimeHeight = GetConvertH(nMode, nFrom, nTo, a.AnimeHeight);
    }
    const int c = CaptionTimingMode(), t = m_nTimingMode;
    // 5 becomes 11. The sum is made in 64 bits, so the largest int32 value stays at the limit.
    const auto twicePlusOne = [](int32_t n) { return Saturate(int64_t{n} * 2 + 1); };
    // Integer division cuts towards zero, so 7 becomes 6 and -7 becomes -6.
    const auto even = [](int32_t n) { return (n / 2) * 2; };
    if ((c == 0 && t == 0) || c == 2) {
        a.AnimeWait = twicePlusOne(a.AnimeWait);
        Double(a.StartWait);
    } else if (c == 1) {
        // Keeps the wait's length but makes it odd: 6 and 7 both become 7. In all three branches a
        // wait that is not negative comes out odd.
        a.AnimeWait = Saturate(int64_t{even(a.AnimeWait)} + 1);
        a.StartWait = even(a.StartWait);
    } else if (c == 0 && t == 1) {
        // Here the wait is doubled as above, while the start is merely made even: a wait of 5 with
        // a start of 3 gives 11 and 2.
        a.AnimeWait = twicePlusOne(a.AnimeWait);
        a.StartWait = even(a.StartWait);
    }
    // Runs after the conversion and for every pair of timing modes, including those that match no
    // branch: a wait of -3 becomes -5 and then 0.
    if (a.AnimeWait < 0) a.AnimeWait = 0;
    if (a.StartWait < 0) a.StartWait = 0;
    return a.SceneCnt <= 0 ? ERROR_OUTCTRL_INVALID_VALUE : SUCCESS;
}

// Turns a pixel rectangle with its origin at the top left and y downwards into the library's, with
// its origin at the centre and y upwards. The full 1920 x 1080 frame becomes left -960, bottom
// -540, right 960, top 540.
int COutputCapto::Set2DEffectBoundingBox(unsigned int nObject, int x, int y, int w, int h)
{
    const int W = m_nOutputWidth, H = m_nOutputHeight;
    // x + w and y + h are formed in 64 bits, because the sum of two large int values would
    // overflow before the conversion to float.
    float fLeft = static_cast<float>(int64_t{x} - W / 2);
    float fBottom = -static_cast<float>(int64_t{y} + h - H / 2);
    float fRight = static_cast<float>(int64_t{x} + w - W / 2);
    float fTop = -static_cast<float>(int64_t{y} - H / 2);
    if (W != 1920) {
        // Other output sizes are stretched to 1920 x 1080, with a factor per axis. For 720 x 486
        // the right edge at 360 from the centre becomes 960, and the top at 243 becomes 540.
        const float fScaleX = 1920.0f / static_cast<float>(W), fScaleY = 1080.0f / static_cast<float>(H);
        fLeft *= fScaleX;
        fRight *= fScaleX;
        fBottom *= fScaleY;
        fTop *= fScaleY;
    }
    if (m_pCommon == nullptr) return 0;
    return m_pCommon->Set2DEffectBoundingBox(nObject, fLeft, fBottom, fRight, fTop);
}

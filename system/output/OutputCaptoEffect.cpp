// COutputCapto: the scene store's effects (kind, pattern, duration, mode)
// in the render library's terms, and the matrices of its 2D DVE and zoom
// motions. The matrices are 4 x 4 floats as the library reads them: the
// scale on the diagonal, the translation in elements 12 to 14.

#include "system/output/OutputCapto.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "system/output/EffectDirection.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"

namespace {

// The library's 2D-effect types and directions this object uses.
enum : int {
    kNone = 0,
    kCutIn = 1,
    kCutOut = 2,
    kWipeIn = 3,
    kWipeOut = 4,
    kRollIn = 5,
    kRollOut = 6,
    kFadeIn = 7,
    kFadeOut = 8,
    k3DDVEIn = 9,
    k3DDVEOut = 10,
    kPluginEffect = 11,
    // Never handed to the library: a page curl becomes the plug-in effect
    // with the plug-in's names.
    kPageCurlIn = 1001,
    kPageCurlOut = 1002,
};
enum : int {
    kFromBottom = KW_EFFECT_FROM_BOTTOM,
    kFromTop = KW_EFFECT_FROM_TOP,
    kFromRight = KW_EFFECT_FROM_RIGHT,
    kFromLeft = KW_EFFECT_FROM_LEFT
};

// The 2D DVE is computed in a fixed 1920 x 1080 frame, whatever the output's size. The start
// rectangles in s_dveStarts are in the same units.
constexpr int kFrameW = 1920, kFrameH = 1080;

// The 3D transitions by the tens of the pattern, 1 to 9.
constexpr struct { int nIn, nOut; } s_transitions[] = {
    {12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 21}, {22, 23}, {kFadeIn, kFadeOut}, {kPageCurlIn, kPageCurlOut}, {31, 32},
};

// By the units of the pattern, 1 to 8.
constexpr int s_3DDveDirections[] = {4, 3, 2, 1, 12, 11, 14, 13};

// Keyed by the direction numbers s_3DDveDirections yields, not by the pattern's units. The eight
// values there, 1 to 4 and 11 to 14, each have an entry here, so a change in one table needs the
// other checked.
constexpr struct { int nDirection; const char16_t* pszIn; const char16_t* pszOut; } s_pageCurlNames[] = {
    {1, u"DN_IN", u"DN_OUT"}, {2, u"UP_IN", u"UP_OUT"}, {3, u"R_IN", u"R_OUT"},    {4, u"L_IN", u"L_OUT"},
    {11, u"UR_IN", u"UR_OUT"}, {12, u"UL_IN", u"UL_OUT"}, {13, u"DR_IN", u"DR_OUT"}, {14, u"DL_IN", u"DL_OUT"},
};

// Start rectangles (L, T, R, B) of the 2D DVE by pattern.
constexpr struct { int l, t, r, b; } s_dveStarts[] = {
    {960, 540, 960, 540}, {0, 540, 0, 540},     {1920, 540, 1920, 540}, {960, 0, 960, 0},
    {960, 1080, 960, 1080}, {1920, 1080, 1920, 1080}, {0, 1080, 0, 1080}, {1920, 0, 1920, 0},
    {0, 0, 0, 0},         {960, 0, 960, 1080},  {0, 540, 1920, 540},    {0, 0, 0, 1080},
    {1920, 0, 1920, 1080}, {0, 0, 1920, 0},     {0, 1080, 1920, 1080},
};

// The depth scale (element 10) and depth translation (14) stay 0: the
// pictures are flat.
void SetMatrix(float* m, float sx, float sy, float tx, float ty)
{
    // Writes 16 floats, so m needs room for a whole matrix. Clearing first leaves the elements not
    // named below at 0.
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = sx;
    m[5] = sy;
    m[12] = tx;
    m[13] = ty;
    m[15] = 1.0f;
}

} // namespace

// Load calls this before it chooses a loader, since both the caption type and the effect types may
// change. Afterwards the effects are ones this type of caption can show, and a timed effect has a
// duration above 0.
void COutputCapto::CorrectEffectInfo(CaptoType& nType, VYR_EVENT_INFO& event)
{
    // A layer caption exists only together with effect 12. This comes first because the class
    // chosen below depends on the corrected type.
    if (nType == CaptoType::Layer && event.InEffect.Type != 12) nType = CaptoType::Image;
    // Mode 1 is the one in which ConvertInEffectInfo runs the entry and the exit transition
    // together over the full duration.
    if (event.OutEffect.Type == 8) event.OutEffect.Dir = 1;
    // A type outside the list keeps -1, and its effect types then pass uncorrected. The duration
    // check below still applies to it.
    int nClass = -1;
    switch (nType) {
    case CaptoType::Image: nClass = 0; break;
    case CaptoType::Scroll:
    case CaptoType::Zoom:
    case CaptoType::Anime:
    case CaptoType::Movie:
    case CaptoType::Scene3D:
    case CaptoType::Comp: nClass = 1; break;
    case CaptoType::Layer: nClass = 2; break;
    case CaptoType::Rcd: nClass = 3; break;
    }
    if (nClass >= 0) {
        event.InEffect.Type = CorrectEffectMode(event.InEffect.Type, true, nClass);
        event.OutEffect.Type = CorrectEffectMode(event.OutEffect.Type, false, nClass);
    }
    // An effect that runs over time cannot work with a duration of 0 or less and becomes a cut:
    // type 4 with Speed 0 turns into type 1. Types 0, 1, 6 and 12 are exempt because they do not
    // take their time from Speed.
    for (VYR_EVENT_EFFECT* p : {&event.InEffect, &event.OutEffect}) {
        const int nKind = p->Type;
        if (nKind != 0 && nKind != 1 && nKind != 6 && nKind != 12 && p->Speed <= 0) p->Type = 1;
    }
}

// Returns the kind if the caption class can show it, otherwise 1, a cut. The classes are those of
// CorrectEffectInfo: 0 for pictures, 1 for the moving and 3D types, 2 for layers, 3 for Rcd. Kind
// 6 on a layer thus gives 1, and kind 4 on a scroll stays.
int COutputCapto::CorrectEffectMode(int nKind, bool bIsIn, int nCaptionClass)
{
    switch (nKind) {
    // No effect on entry becomes a cut, since the caption has to appear somehow. On exit 0 stays
    // and means that there is no exit effect.
    case 0: return bIsIn ? 1 : 0;
    case 1:
    case 7:
    case 8: return nKind;
    case 2:
    case 3:
    case 4:
    case 5: return nCaptionClass == 3 ? 1 : nKind;
    case 6: return nCaptionClass == 0 ? nKind : 1;
    case 12: return nCaptionClass == 2 ? nKind : 1;
    default: return 1;
    }
}

// Tells whether an effect needs a change between two scenes. A cut counts on exit alone. Kinds 6
// and 12 do not count, as slides and layers bring their own motion.
bool COutputCapto::IsChangeTransitionEffect(const VYR_EVENT_EFFECT* pEffect, bool bIsIn)
{
    if (pEffect == nullptr) return false;
    switch (pEffect->Type) {
    case 1: return !bIsIn;
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8: return true;
    default: return false;
    }
}

int COutputCapto::ConvertEffect_Direction(LONG nPattern) { return KwEffectDirectionOfPattern(nPattern); }

// A 3D pattern has two digits, tens for the transition and units for the direction. Pattern 35
// gives direction 12 from its 5, and types 16 and 17 from its 3.
int COutputCapto::Convert3DDve_Direction(LONG nPattern)
{
    // The remainder keeps the pattern's sign, so a negative pattern names
    // no direction.
    const LONG nUnits = nPattern % 10;
    // Units of 0 and 9 name no direction either and give 0.
    return nUnits >= 1 && nUnits <= 8 ? s_3DDveDirections[nUnits - 1] : 0;
}

// Takes the tens, so patterns 10 to 99 name a transition: 70 to 79 are fades and 80 to 89 page
// curls. Anything below 10 or from 100 on gives kNone, as does a negative pattern.
int COutputCapto::Convert3DDve_Trangition_In(LONG nPattern)
{
    const LONG nTens = nPattern / 10;
    return nTens >= 1 && nTens <= 9 ? s_transitions[nTens - 1].nIn : kNone;
}

// Reads the same table row as the In method, so entry and exit of one pattern always belong
// together.
int COutputCapto::Convert3DDve_Trangition_Out(LONG nPattern)
{
    const LONG nTens = nPattern / 10;
    return nTens >= 1 && nTens <= 9 ? s_transitions[nTens - 1].nOut : kNone;
}

// Works out a change from one caption to the next: the in values are for the new caption, the out
// values for the old. They are zeroed first, so a false return leaves type, direction, delay and
// frames at 0 on both sides.
bool COutputCapto::ConvertInEffectInfo(const VYR_EVENT_EFFECT* pEffect, int& nOrder, int& nInType, int& nInDirection,
                                       int& nInDelay, int& nInFrames, int& nOutType, int& nOutDirection,
                                       int& nOutDelay, int& nOutFrames, bool bForObjects)
{
    nOrder = nInType = nInDirection = nInDelay = nInFrames = 0;
    nOutType = nOutDirection = nOutDelay = nOutFrames = 0;
    if (pEffect == nullptr) return false;
    const int P = pEffect->Pattern, D = pEffect->Speed, nMode = pEffect->Dir;
    // Neither helper sets a delay or the order. Those keep the zeros from above unless a case sets
    // them itself.
    const auto in = [&](int t, int d, int f) { nInType = t; nInDirection = d; nInFrames = f; };
    const auto out = [&](int t, int d, int f) { nOutType = t; nOutDirection = d; nOutFrames = f; };
    switch (pEffect->Type) {
    case 1:
        in(kCutIn, 0, 1);
        out(kCutOut, 0, 1);
        return true;
    case 2:
        // Mode 1 wipes the new caption in while the old one rolls out. The other modes swap the
        // two motions, so that the new one rolls in and the old one is wiped.
        if (nMode == 1) {
            in(kWipeIn, ConvertEffect_Direction(P), D);
            out(kRollOut, ConvertEffect_Direction(P), D);
        } else {
            in(kRollIn, ConvertEffect_Direction(P), D);
            out(kWipeOut, ConvertEffect_Direction(P), D);
        }
        return true;
    case 3:
        in(kRollIn, ConvertEffect_Direction(P), D);
        out(kRollOut, ConvertEffect_Direction(P), D);
        return true;
    case 4:
        in(kFadeIn, 0, D);
        // Without separate objects the fade-in alone makes the change, and the old side just gets
        // the same length with no effect of its own.
        if (!bForObjects) {
            out(kNone, 0, D);
        } else if (nMode == 2) {
            out(kCutOut, 0, 0);
            // The old caption stays in full until the new one has finished its fade of D frames,
            // and is then cut. In the other modes both fade at the same time.
            nOutDelay = D;
        } else {
            out(kFadeOut, 0, D);
        }
        return true;
    case 5:
        in(kWipeIn, ConvertEffect_Direction(P), D);
        out(kWipeOut, ConvertEffect_Direction(P), D);
        return true;
    case 7:
        // The raw pattern travels in the direction's place, because StartSceneChange uses it to
        // choose the start rectangle for Calc2DDveMatrix.
        in(k3DDVEOut, P, D);
        out(kCutOut, 0, 0);
        return true;
    case 8: {
        const int nIn = Convert3DDve_Trangition_In(P), nOut = Convert3DDve_Trangition_Out(P);
        const int nDir = Convert3DDve_Direction(P);
        switch (nMode) {
        case 1:
            in(nIn, nDir, D);
            out(nOut, nDir, D);
            break;
        // The duration is shared out, and an odd frame goes to the entry. With D 5 the old caption
        // takes 2 frames, and the new one waits 2 and runs 3, so the change still ends at 5.
        case 2:
            // The new caption starts half way through the old one's exit.
            in(nIn, nDir, (D + 1) / 2);
            nInDelay = D / 2;
            out(nOut, nDir, D / 2);
            break;
        case 3:
            in(nIn, nDir, D);
            out(kNone, nDir, D);
            break;
        case 4:
            in(kCutIn, 0, 0);
            // The new caption is cut in at once while the old one is still leaving. This is the
            // one case that sets the order to 1.
            nOrder = 1;
            out(nOut, nDir, D);
            break;
        default:
            in(nIn, nDir, D);
            out(kCutOut, 0, 0);
            break;
        }
        return true;
    }
    // Types 0, 6 and 12 end here, along with unknown ones: they have no scene change.
    default: return false;
    }
}

// The exit of a caption that nothing follows, so there is one side to fill and the effect's Dir is
// not read. Type 2 therefore always rolls out here, while ConvertInEffectInfo chooses between roll
// and wipe.
bool COutputCapto::ConvertOutEffectInfo(const VYR_EVENT_EFFECT* pEffect, int& nType, int& nDirection, int& nDelay,
                                        int& nFrames)
{
    nType = nDirection = nDelay = nFrames = 0;
    if (pEffect == nullptr) return false;
    const int P = pEffect->Pattern, D = pEffect->Speed;
    // Returns true so that a case can fill the results and leave in one statement. The delay stays
    // 0 on all paths.
    const auto set = [&](int t, int d, int f) { nType = t; nDirection = d; nFrames = f; return true; };
    switch (pEffect->Type) {
    case 1: return set(kCutOut, 0, 0);
    case 2:
    case 3: return set(kRollOut, ConvertEffect_Direction(P), D);
    case 4: return set(kFadeOut, 0, D);
    case 5: return set(kWipeOut, ConvertEffect_Direction(P), D);
    case 7: return set(k3DDVEIn, P, D);
    case 8: return set(Convert3DDve_Trangition_Out(P), Convert3DDve_Direction(P), D);
    default: return false;
    }
}

// Slide types 0 and 10 to 14 do not travel and get direction 0. For the others a direction of 0,
// or one outside 1 to 3, means from the left.
VYR3D_2DEffect_Direction COutputCapto::ConvertSlideDir(LONG nSlideType, LONG nSlideDirection)
{
    int n = kFromLeft;
    if (nSlideType == 0 || (nSlideType >= 10 && nSlideType <= 14)) n = 0;
    else if (nSlideDirection == 1) n = kFromRight;
    else if (nSlideDirection == 2) n = kFromTop;
    else if (nSlideDirection == 3) n = kFromBottom;
    return static_cast<VYR3D_2DEffect_Direction>(n);
}

// Entry and exit are looked up apart because a slide type may mix them: type 1 rolls in but is
// wiped out, and type 2 does the reverse. The negative types have no entry at all, and 0 or an
// unknown type is a cut.
VYR3D_2DEffect_Type COutputCapto::ConvertSlideTypeIn(LONG nSlideType)
{
    int n = kCutIn;
    switch (nSlideType) {
    case 1:
    case 3: n = kRollIn; break;
    case 2:
    case 4: n = kWipeIn; break;
    case 10:
    case 12:
    case 13:
    case 14: n = kFadeIn; break;
    case 11:
    case -1:
    case -2:
    case -3:
    case -4: n = kNone; break;
    default: break;
    }
    return static_cast<VYR3D_2DEffect_Type>(n);
}

// A negative type leaves as its positive twin does: 1, 4, -1 and -4 are wiped out, 2, 3, -2 and -3
// roll out. Type 10 has no exit, though it fades in.
VYR3D_2DEffect_Type COutputCapto::ConvertSlideTypeOut(LONG nSlideType)
{
    int n = kCutOut;
    switch (nSlideType) {
    case 1:
    case 4:
    case -1:
    case -4: n = kWipeOut; break;
    case 2:
    case 3:
    case -2:
    case -3: n = kRollOut; break;
    case 10: n = kNone; break;
    case 11:
    case 12:
    case 14: n = kFadeOut; break;
    default: break;
    }
    return static_cast<VYR3D_2DEffect_Type>(n);
}

// Both curl types use the same plug-in. What tells entry from exit is the direction name that goes
// with it.
const char16_t* COutputCapto::ConvertTrangition_Plugin_Type(int nType)
{
    return nType == kPageCurlIn || nType == kPageCurlOut ? u"LUMORA_TR_PAGECURL" : u"";
}

// Joins type and direction into the plug-in's own name: type 1001 with direction 3 gives R_IN, and
// 1002 with 3 gives R_OUT.
const char16_t* COutputCapto::ConvertTrangition_Plugin_Dir(int nType, int nDirection)
{
    if (nType != kPageCurlIn && nType != kPageCurlOut) return u"";
    for (const auto& n : s_pageCurlNames)
        if (n.nDirection == nDirection) return nType == kPageCurlIn ? n.pszIn : n.pszOut;
    return u"";
}

// Makes nCount matrices of 16 floats that move the picture from the pattern's start rectangle to
// the full frame in even steps. The caller owns the array. A count of 0 or less gives null, which
// StartSceneChange turns into another effect.
std::unique_ptr<float[]> COutputCapto::Calc2DDveMatrix(int nPattern, int nCount)
{
    if (nCount <= 0) return nullptr;
    // A pattern outside the table starts at the full frame, so each step has scale 1 and no shift,
    // and the picture stands still.
    const bool bKnown = nPattern >= 0 && nPattern < static_cast<int>(std::size(s_dveStarts));
    const double L = bKnown ? s_dveStarts[nPattern].l : 0, T = bKnown ? s_dveStarts[nPattern].t : 0;
    const double R = bKnown ? s_dveStarts[nPattern].r : kFrameW, B = bKnown ? s_dveStarts[nPattern].b : kFrameH;
    auto matrices = std::make_unique<float[]>(static_cast<size_t>(nCount) * 16);
    // Pattern 1 with three steps starts as a point at (0, 540). Half way the rectangle is 0, 270,
    // 960, 810, which gives scale 0.5 on both axes and a shift of -480 across and 0 up. The last
    // step is the full frame.
    for (int i = 0; i < nCount; ++i) {
        // A single step is the end of every series: the full frame.
        const double t = nCount == 1 ? 1.0 : static_cast<double>(i) / (nCount - 1);
        // The full frame's left and top are 0, so these two simply shrink to it. The right and
        // bottom edges grow towards 1920 and 1080.
        const double l = L * (1 - t), top = T * (1 - t);
        const double r = R + (kFrameW - R) * t, b = B + (kFrameH - B) * t;
        const double w = r - l, h = b - top;
        SetMatrix(&matrices[static_cast<size_t>(i) * 16], static_cast<float>(w / kFrameW),
                  static_cast<float>(h / kFrameH), static_cast<float>(l + w / 2 - kFrameW / 2),
                  static_cast<float>(-(top + h / 2 - kFrameH / 2)));
    }
    return matrices;
}

// Makes ZoomSpeed matrices that bring the view from the Start rectangle to the Stop rectangle. The
// caller owns the array, and null means that the record has no usable zoom. AdaptZoomInfo should
// have run before, since it doubles the step count and clips the rectangles.
std::unique_ptr<float[]> COutputCapto::CalcZoomMatrix(const VYR_ZOOM_INFO* pRecord, int nOutputWidth)
{
    if (pRecord == nullptr || nOutputWidth < 1) return nullptr;
    const int n = pRecord->ZoomSpeed;
    if (n <= 0) return nullptr;
    const double zx = pRecord->ZoomStopX, zy = pRecord->ZoomStopY, zw = pRecord->ZoomStopW, zh = pRecord->ZoomStopH;
    const double fx = pRecord->ZoomStartX, fy = pRecord->ZoomStartY, fw = pRecord->ZoomStartW, fh = pRecord->ZoomStartH;
    // Every step lies between two rectangles of positive size; anything
    // else has no scale.
    if (!(zw > 0 && zh > 0 && fw > 0 && fh > 0)) return nullptr;
    // One factor serves both axes and brings output pixels to a frame 1920 wide. For an output
    // 1280 wide it is 1.5.
    const double m = 1920.0 / nOutputWidth;
    // The frame rectangle's centre, wherever the rectangle starts.
    const double cx = (fx + fw / 2) * m, cy = (fy + fh / 2) * m;
    auto matrices = std::make_unique<float[]>(static_cast<size_t>(n) * 16);
    // Counts from 1, so the start rectangle itself gets no matrix and the last one lies exactly on
    // the stop rectangle. With n 4 the steps are 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double l = fx * m + (zx - fx) * m * t;
        const double r = (fx + fw) * m + ((zx + zw) - (fx + fw)) * m * t;
        const double top = fy * m + (zy - fy) * m * t;
        const double b = (fy + fh) * m + ((zy + zh) - (fy + fh)) * m * t;
        const double w = r - l, h = b - top;
        // The picture grows as the viewed rectangle shrinks: from a start width of 1920 to a stop
        // width of 960 the last scale is 2.
        const float sx = static_cast<float>(fw * m) / static_cast<float>(w);
        const float sy = static_cast<float>(fh * m) / static_cast<float>(h);
        // The viewed rectangle's centre is brought to the start rectangle's, at the new scale.
        // From the full frame to a stop of 0, 0, 960, 540 the last shift is 960 across and -540
        // up. x changes its sign and y does not, because the record's y runs down and the matrix's
        // runs up.
        SetMatrix(&matrices[static_cast<size_t>(i - 1) * 16], sx, sy, -static_cast<float>(l + w / 2 - cx) * sx,
                  static_cast<float>(top + h / 2 - cy) * sy);
    }
    return matrices;
}

// Hands a change worked out by the Convert methods to the renderer. The type decides what
// nDirection means: the DVE pattern for the two DVE types, the key of a plug-in name for the page
// curls, a plain direction for the rest.
void COutputCapto::StartSceneChange(ovrin::plumo::CPlumo3D_SceneCtrl* pScene, int nType, int nDirection, int nDelay,
                                    int nFrames)
{
    ovrin::plumo::CPlumo3D_RenderCtrl* pRender = m_pRenderCtrl;
    if (pRender == nullptr) return;
    // Clears the scene's former change first, so that matrices or a plug-in set for an earlier
    // effect do not carry over into this one.
    pRender->ResetSceneChange(pScene);
    if (nType == k3DDVEIn || nType == k3DDVEOut) {
        // The DVE pattern comes as the direction.
        if (auto matrices = Calc2DDveMatrix(nDirection, nFrames)) {
            // The library copies the matrices before it returns.
            pRender->Set3DDVEMatriArray(pScene, matrices.get(), nFrames);
        } else {
            // Without matrices, that is with nFrames at 0 or less, a DVE cannot run. k3DDVEIn then
            // becomes a cut and k3DDVEOut no effect, and the pattern must not go on as a
            // direction.
            nType = nType == k3DDVEIn ? kCutIn : kNone;
            nDirection = 0;
        }
        pRender->SetSceneChangeEffect_Type(pScene, nType);
        pRender->SetSceneChangeEffect_Direction(pScene, nDirection);
    } else if (nType == kPageCurlIn || nType == kPageCurlOut) {
        // 1001 and 1002 are numbers of this code alone, so the library gets its plug-in type, and
        // the two names carry the rest.
        pRender->SetSceneChangeEffect_Type(pScene, kPluginEffect);
        pRender->SetSceneChangePlugin(pScene, ConvertTrangition_Plugin_Type(nType),
                                      ConvertTrangition_Plugin_Dir(nType, nDirection));
    } else {
        pRender->SetSceneChangeEffect_Type(pScene, nType);
        pRender->SetSceneChangeEffect_Direction(pScene, nDirection);
    }
    // Delay and length are common to all three kinds of effect. The start comes last, once
    // everything it uses has been set.
    pRender->SetSceneChangeDelay(pScene, nDelay);
    pRender->SetSceneChangeFrame(pScene, nFrames);
    pRender->StartSceneChange(pScene);
}

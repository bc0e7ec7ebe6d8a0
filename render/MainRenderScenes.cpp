// The effect scenes of a caption: its still picture (or a frame captured
// from its in scene) as 2D-effect objects of the scene library, whose
// type, direction, speed and delay carry the caption's 2D transition.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/primitives/KWFillter.h"
#include "platform/WinPath.h"
#include "render/MainRender.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"

namespace {

// Widens a pointer for the %016llX of the trace lines.
unsigned long long Ptr(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

// Sizes a slide record may ask a part picture of: the largest picture the
// scene library takes.
constexpr int kMaxPartSide = 16384;

// Turns a side code of the caption into the scene library's direction: 2, 3 and 4 become 3, 2 and
// 1, and 1 or anything unknown becomes 4.
int SideDirection(int nDir)
{
    switch (nDir) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 4;
    }
}

// A NaN gives 0 and values out of range stick to the limits, because converting either straight to
// int is undefined.
int Clamp32(double d)
{
    if (!(d == d)) return 0;
    return static_cast<int>(std::clamp(d, double(INT32_MIN), double(INT32_MAX)));
}

// Each scene starts from here. Without the removal, objects of the scene before would stay beside
// the new ones.
void PrepareScene(CLumora3DCommon* pScene)
{
    pScene->Remove3DScene();
    pScene->MakeNewScene();
    pScene->SetReduceMode(0);
}

} // namespace

// The product is made in 128 bits, so it cannot overflow before the division; the quotient is cut
// toward zero and held to the 64-bit range. 7 * 30 / 60 gives 3. c must not be 0, and callers pass
// 60.
int64_t CMainRender::MulDiv(int64_t a, int64_t b, int64_t c)
{
    const __int128 v = __int128(a) * b / c;
    return v > INT64_MAX ? INT64_MAX : v < INT64_MIN ? INT64_MIN : int64_t(v);
}

// Sets both results in every case: type 1 with direction 0, the plain picture, is the start value
// and stays for unknown effects. nPart 0 asks for the in-effect, any other value for the
// out-effect.
void CMainRender::EffectTypeOf(const VYR_EVENT_EFFECT_W& block, int nPart, int& nType, int& nDirection)
{
    const bool bIn = nPart == 0;
    nType = 1;
    nDirection = 0;
    switch (block.Type) {
    case 2:
        nType = bIn ? (block.Pattern == 2 ? 3 : 5) : 6;
        nDirection = SideDirection(block.Dir);
        break;
    case 3:
        nType = bIn ? 5 : 6;
        nDirection = SideDirection(block.Dir);
        break;
    case 5:
        nType = bIn ? 3 : 4;
        nDirection = SideDirection(block.Dir);
        break;
    case 4:
        nType = bIn ? 7 : 8;
        break;
    case 8: {
        static constexpr int kIn[10] = {1, 12, 14, 16, 18, 20, 22, 7, 1, 31};
        static constexpr int kOut[10] = {1, 13, 15, 17, 19, 21, 23, 8, 1, 32};
        // For this effect the direction is two digits: the tens choose the type and the units the
        // side. A Dir of 23 gives type 14 for an in-effect or 15 for an out-effect, with direction
        // 2. A negative Dir gives the plain type 1 and direction 0.
        const int nTens = block.Dir >= 0 ? (block.Dir / 10) % 10 : -1;
        const int nUnits = block.Dir >= 0 ? block.Dir % 10 : -1;
        // A direction of three digits or more has no tens digit of the table.
        const bool bKnown = nTens >= 0 && block.Dir < 100;
        nType = bKnown ? (bIn ? kIn[nTens] : kOut[nTens]) : 1;
        // The units follow the same mapping as SideDirection, except that an unknown digit gives 0
        // here and not 4.
        switch (nUnits) {
        case 1: nDirection = 4; break;
        case 2: nDirection = 3; break;
        case 3: nDirection = 2; break;
        case 4: nDirection = 1; break;
        default: nDirection = 0; break;
        }
        break;
    }
    default:
        break;
    }
}

// Returns the new object's id, or 0 on failure. The reference size is the frame in which x and y
// are measured: a slide's part gives the whole picture's size here, while a full picture gives its
// own.
int CMainRender::AddImageEffectObject(int nLayer, CKWFrameBuffer* pPicture, int nType, int nDirection,
                                      int nDuration, int nDelay, int x, int y, int nTake, int nRefWidth,
                                      int nRefHeight, int nTexFlag)
{
    CLumora3DCommon* pScene = Scene();
    // The reference sizes are divided by below, so they must be at least 1.
    if (pScene == nullptr || pPicture == nullptr || pPicture->IsBuffer() || nRefWidth < 1 || nRefHeight < 1)
        return 0;
    const int nId = pScene->AddObject(nLayer, u"Object_Plain_2DEffect", u"image");
    if (nId == 0) return 0;
    if (!pScene->Set2DEffectInfo(nId, VYR3D_2DEffect_Type(nType), VYR3D_2DEffect_Direction(nDirection),
                                 VYR3D_2DEffect_Take(0)))
        return 0;
    // The speed is what crosses 1920 units in the given duration: 60 gives 32. A duration of 0
    // sets no speed at all, and a negative one falls back to 1.
    if (nDuration != 0) {
        float fSpeed = 1920.0f / static_cast<float>(nDuration);
        if (!(fSpeed > 0)) fSpeed = 1.0f;
        if (!pScene->Set2DEffectSpeed(nId, fSpeed, VYR3D_2DEffect_Take(0))) return 0;
    }
    if (nDelay != 0 && !pScene->Set2DEffectFirstDelay(nId, nDelay, VYR3D_2DEffect_Take(0))) return 0;
    if (nTake != 0) pScene->SetGoTakeNoMode(nId, nTake, VYR3D_2DEffect_Take(0));
    const int w = static_cast<int>(pPicture->GetWidth()), h = static_cast<int>(pPicture->GetHeight());
    VYR3D_TEXTURE_HEADER header{};
    header.nBits = 32;
    header.nCount = 1;
    header.nWidth = w;
    header.nHeight = h;
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    // The caption's own still outlives the scene; a captured or cut
    // picture is the builder's and is copied.
    if (!pScene->SetTexture(nId, &header, pPicture->GetBufferDWord(),
                            nTexFlag != 0 ? MemReleaseMode_Borrow : MemReleaseMode_Copy))
        return 0;
    const double W = nRefWidth, H = nRefHeight;
    // Maps the picture's place to the centred 1920 x 1080 plane with y upward. A part 480 wide at
    // x = 0 of a 1920 wide picture runs from -960 to -480.
    const float fLeft = static_cast<float>((x - W / 2) * 1920 / W);
    const float fRight = static_cast<float>((x + w - W / 2) * 1920 / W);
    const float fTop = static_cast<float>(-(y - H / 2) * 1080 / H);
    const float fBottom = static_cast<float>(-(y + h - H / 2) * 1080 / H);
    pScene->Set2DEffectBoundingBox(nId, fLeft, fBottom, fRight, fTop);
    return nId;
}

// Shows the picture over the full frame at once, as its own size is the reference. With nTexFlag
// other than 0 the scene borrows the pixels, so the picture must outlive the scene; with 0 they
// are copied.
int CMainRender::AddPlainImage(CKWFrameBuffer* pPicture, int nTexFlag)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pPicture == nullptr) return 3;
    const int nLayer = pScene->GetLayer(5);
    if (nLayer == 0) return 3;
    const int nId = AddImageEffectObject(nLayer, pPicture, 1, 0, 0, 0, 0, 0, 0, static_cast<int>(pPicture->GetWidth()),
                                         static_cast<int>(pPicture->GetHeight()), nTexFlag);
    return nId != 0 ? 0 : 3;
}

int CMainRender::Add2DEffectImage(CKWFrameBuffer* pPicture, const VYR_EVENT_EFFECT_W& block, int nPart, int nTexFlag,
                                  int nRate)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pPicture == nullptr) return 3;
    // The speed is taken as a frame count and one is taken off: 60 gives 59, or 29 at a rate of
    // 30. The product is made in 64 bits.
    const int64_t nRaw = nRate <= 0 ? int64_t(block.Speed) - 1 : int64_t(block.Speed) * nRate / 60 - 1;
    int d = static_cast<int>(std::clamp<int64_t>(nRaw, INT32_MIN, INT32_MAX));
    int nType = 1, nDirection = 0, nDelay = 0;
    EffectTypeOf(block, nPart, nType, nDirection);
    // This pattern waits for the first half and runs in the second. 29 splits into a delay of 14
    // and a run of 15, so an odd frame goes to the run and nothing is lost.
    if (block.Type == 8 && nPart == 0 && block.Pattern == 2) {
        nDelay = d / 2;
        d -= d / 2;
    }
    // With no frame left to move in, the picture is shown plainly and without delay. A speed of 1
    // already ends here, since one is taken off above.
    if (d < 1) nType = 1, nDirection = 0, d = 0, nDelay = 0;
    const int nLayer = pScene->GetLayer(5);
    if (nLayer == 0) return 3;
    const int nId = AddImageEffectObject(nLayer, pPicture, nType, nDirection, d, nDelay, 0, 0, 0,
                                         static_cast<int>(pPicture->GetWidth()),
                                         static_cast<int>(pPicture->GetHeight()), nTexFlag);
    return nId != 0 ? 0 : 3;
}

// Returns one 4x4 matrix per frame for a rectangle that grows from a start shape to the whole
// picture. The direction chooses the start; an unknown one starts with the whole picture, so
// nothing moves.
std::vector<float> CMainRender::RevealMatrices(int nDirection, int nFrames, int nWidth, int nHeight)
{
    const double W = nWidth, H = nHeight;
    // The start rectangle as left, top, right and bottom.
    double s[4];
    switch (nDirection) {
    // Directions 0 to 8 start from a point: the centre, the middle of a side or a corner.
    case 0: s[0] = W / 2, s[1] = H / 2, s[2] = W / 2, s[3] = H / 2; break;
    case 1: s[0] = 0, s[1] = H / 2, s[2] = 0, s[3] = H / 2; break;
    case 2: s[0] = W, s[1] = H / 2, s[2] = W, s[3] = H / 2; break;
    case 3: s[0] = W / 2, s[1] = 0, s[2] = W / 2, s[3] = 0; break;
    case 4: s[0] = W / 2, s[1] = H, s[2] = W / 2, s[3] = H; break;
    case 5: s[0] = W, s[1] = H, s[2] = W, s[3] = H; break;
    case 6: s[0] = 0, s[1] = H, s[2] = 0, s[3] = H; break;
    case 7: s[0] = W, s[1] = 0, s[2] = W, s[3] = 0; break;
    case 8: s[0] = 0, s[1] = 0, s[2] = 0, s[3] = 0; break;
    // Directions 9 to 14 start from a line over the full height or width, so just one axis is
    // scaled.
    case 9: s[0] = W / 2, s[1] = 0, s[2] = W / 2, s[3] = H; break;
    case 10: s[0] = 0, s[1] = H / 2, s[2] = W, s[3] = H / 2; break;
    case 11: s[0] = 0, s[1] = 0, s[2] = 0, s[3] = H; break;
    case 12: s[0] = W, s[1] = 0, s[2] = W, s[3] = H; break;
    case 13: s[0] = 0, s[1] = 0, s[2] = W, s[3] = 0; break;
    case 14: s[0] = 0, s[1] = H, s[2] = W, s[3] = H; break;
    default: s[0] = 0, s[1] = 0, s[2] = W, s[3] = H; break;
    }
    const int n = std::max(1, nFrames);
    std::vector<float> m(size_t(n) * 16, 0.0f);
    for (int i = 0; i < n; ++i) {
        // A single frame shows the whole picture.
        const double u = n > 1 ? double(i) / double(n - 1) : 1.0;
        // Each edge moves evenly to its own side of the picture. For direction 9, three frames and
        // a width of 1920, the middle frame runs from 480 to 1440, which is a scale of 0.5 with no
        // shift. The last frame has scale 1 and shift 0.
        const double l = s[0] * (1 - u), t = s[1] * (1 - u);
        const double r = s[2] + u * (W - s[2]), b = s[3] + u * (H - s[3]);
        const double w = r - l, h = b - t;
        float* p = m.data() + size_t(i) * 16;
        p[0] = static_cast<float>(w / W);
        p[5] = static_cast<float>(h / H);
        p[12] = static_cast<float>(l + w / 2 - W / 2);
        p[13] = static_cast<float>(-(t + h / 2 - H / 2));
        p[15] = 1.0f;
    }
    return m;
}

// Each frame gets its own matrix, so the object is given no duration of its own.
int CMainRender::AddRevealImage(CKWFrameBuffer* pPicture, const VYR_EVENT_EFFECT_W& block, int nPart, int nTexFlag,
                                int nRate)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pPicture == nullptr || pPicture->IsBuffer()) return 3;
    int64_t n = block.Speed;
    if (nRate > 0) n = n * nRate / 60;
    // One matrix per frame: a duration beyond an hour at 60 frames is not
    // a picture's reveal.
    if (n > 216000) return 3;
    // A speed of 0 or less, or one rounded down to 0 by the rate, still gives one frame, which
    // shows the whole picture.
    const int nFrames = static_cast<int>(std::max<int64_t>(1, n));
    const int W = static_cast<int>(pPicture->GetWidth()), H = static_cast<int>(pPicture->GetHeight());
    std::vector<float> m = RevealMatrices(block.Dir, nFrames, W, H);
    const int nLayer = pScene->GetLayer(5);
    if (nLayer == 0) return 3;
    // In and out get the same growing matrices; just the type, 9 or 10, tells them apart.
    const int nId = AddImageEffectObject(nLayer, pPicture, nPart != 0 ? 10 : 9, 0, 0, 0, 0, 0, 0, W, H, nTexFlag);
    if (nId == 0) return 3;
    // The scene library copies the matrices.
    if (!pScene->Set2DEffect_3DDVEMatriArray(nId, m.data(), nFrames, VYR3D_2DEffect_Take(0))) return 3;
    if (!pScene->Set2DEffectBoundingBox(nId, -960, -540, 960, 540)) return 3;
    return 0;
}

// Cuts each record's rectangle from the picture and adds it as its own moving object. No records
// at all is a success that adds nothing. A bad record returns 3 with the earlier parts already in
// the scene.
int CMainRender::AddSlideParts(CKWFrameBuffer* pPicture, const VYR_SLIDE_INFO* pSlides, int nCount, int nPart,
                               int nRate)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr || pPicture == nullptr) return 3;
    const int nLayer = pScene->GetLayer(5);
    if (nLayer == 0) return 3;
    if (nCount <= 0 || pSlides == nullptr) return 0;
    const bool bIn = nPart == 0;
    const VYR_SLIDE_INFO& first = pSlides[0];
    int nTake = 0;
    for (int i = 0; i < nCount; ++i) {
        const VYR_SLIDE_INFO& s = pSlides[i];
        int nType;
        // Modes 1 and 3 and the default get the types EffectTypeOf uses for moving in, 5 and 3,
        // and the negative modes those for moving out, 4 and 6. Modes 10 to 14 also depend on
        // nPart.
        switch (s.SlideMode) {
        case 1: case 3: nType = 5; break;
        case 10: nType = bIn ? 7 : 0; break;
        case 11: nType = bIn ? 0 : 8; break;
        case 12: case 14: nType = bIn ? 7 : 8; break;
        case 13: nType = bIn ? 7 : 2; break;
        case -1: case -4: nType = 4; break;
        case -2: case -3: nType = 6; break;
        default: nType = 3; break;
        }
        int nDirection;
        // These codes are one lower than those of SideDirection: 1, 2 and 3 here match 2, 3 and 4
        // there.
        switch (s.Dir) {
        case 1: nDirection = 3; break;
        case 2: nDirection = 2; break;
        case 3: nDirection = 1; break;
        default: nDirection = 4; break;
        }
        double dDuration;
        // In mode 0 the record gives its own time: a SpeedDelay of 15 makes 29 frames. Otherwise
        // the time comes from the distance, the part's height for directions 2 and 3 and its width
        // for the rest, at the first record's speed: 600 pixels at 8 take 75 frames.
        if (s.SpeedMode == 0) {
            dDuration = double(s.SpeedDelay) * 2 - 1;
        } else {
            // A speed of 0 or less moves one pixel a frame.
            const double dSpeed = first.SpeedDelay > 0 ? double(first.SpeedDelay) : 1.0;
            dDuration = double(s.Dir == 2 || s.Dir == 3 ? s.SrcHeight : s.SrcWidth) / dSpeed;
        }
        int64_t nDuration = Clamp32(std::trunc(dDuration));
        if (nRate > 0) nDuration = nDuration * nRate / 60;
        int64_t nExtra = 0;
        // The first record's mode decides for the whole set whether the direction is dropped.
        switch (first.SlideMode) {
        case 10: case 11: case 13: case 14: nDirection = 0; break;
        case 12:
            nDirection = 0;
            // Mode 12 runs in half the time: 29 frames become 14. An in-effect also waits that
            // long first, while an out-effect starts at once.
            nDuration /= 2;
            if (bIn) nExtra = nDuration;
            break;
        default: break;
        }
        int64_t nDelay = nRate > 0 ? MulDiv(int64_t(s.StartDelay) * 2, nRate, 60) : int64_t(s.StartDelay) * 2;
        // The extra wait comes from a duration already scaled by the rate, so it is added after
        // the delay has been scaled.
        nDelay += nExtra;
        // Checked before the buffer is made, so a damaged record cannot ask for an enormous or
        // empty part.
        if (s.SrcWidth < 1 || s.SrcHeight < 1 || s.SrcWidth > kMaxPartSide || s.SrcHeight > kMaxPartSide) return 3;
        CKWFrameBuffer piece;
        if (piece.CreateFrameBuffer(s.SrcWidth, s.SrcHeight, 1) != 0) return 3;
        piece.FbCopy(pPicture, s.SrcX, s.SrcY, s.SrcWidth, s.SrcHeight, 0, 0, 0);
        // The part is placed by its target position within the whole picture. The last argument is
        // 0 because piece ends with this turn of the loop and the scene must hold a copy.
        const int nId = AddImageEffectObject(
            nLayer, &piece, nType, nDirection, static_cast<int>(std::clamp<int64_t>(nDuration, INT32_MIN, INT32_MAX)),
            static_cast<int>(std::clamp<int64_t>(nDelay, INT32_MIN, INT32_MAX)), s.DstX, s.DstY, nTake,
            static_cast<int>(pPicture->GetWidth()), static_cast<int>(pPicture->GetHeight()), 0);
        if (nId == 0) return 3;
        // The take number rises after the marked record, so that record still belongs to the old
        // take: marks of 0, 1, 0 give takes 0, 0, 1.
        if (s.ExternalCtrl == 1) ++nTake;
    }
    return 0;
}

// Clears the channel's scene and fills it by the kind of the caption. Returns 0 on success, else
// the code of the step that failed.
int CMainRender::MakeSceneIn(CQvoObject* pQvo)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::MakeSceneIn(0x%016llX)", Ptr(pQvo));
    CLumora3DCommon* pScene = Scene();
    int nResult = 3;
    if (pScene != nullptr && pQvo != nullptr) {
        PrepareScene(pScene);
        CKWFrameBuffer* pStill = &pQvo->m_stillImage;
        const int nRate = pQvo->m_nEffectiveRate;
        const VYR_EVENT_EFFECT_W& in = pQvo->m_eventInfo.InEffect;
        // Layer parts go before the caption's own kind, which is not even asked for when there are
        // any.
        switch (pQvo->m_layerParts.empty() ? CQvoObject::GetEventPathType(&pQvo->m_eventInfo) : -1) {
        case -1: nResult = AddLayerScenes(pQvo); break;
        case 1: nResult = AddScrollObject(pQvo); break;
        case 2: nResult = AddZoomObject(pStill, pQvo->m_zoomInfo, nRate); break;
        case 5: nResult = Load3DSceneOfCaption(pQvo); break;
        case 3:
            // The anime objects are added first and the still after them. Of the in-effects just
            // the slide is carried out here, with a rate of 0, so its times are not scaled; any
            // other effect shows the still plainly.
            nResult = AddAnimeObjects(pStill, pQvo->m_animeInfo, pQvo->m_nAnimeCount);
            if (nResult == 0)
                nResult = in.Type == 6 ? AddSlideParts(pStill, pQvo->m_inSlide, pQvo->m_nInSlideCount, 0, 0)
                                       : AddPlainImage(pStill, 1);
            break;
        case 4: nResult = AddMovieObject(pQvo); break;
        default:
            switch (in.Type) {
            case 2: case 3: case 4: case 5: case 8: nResult = Add2DEffectImage(pStill, in, 0, 1, nRate); break;
            case 7: nResult = AddRevealImage(pStill, in, 0, 1, nRate); break;
            case 6:
                nResult = AddSlideParts(pStill, pQvo->m_inSlide, pQvo->m_nInSlideCount, 0, nRate);
                break;
            default: nResult = AddPlainImage(pStill, 1); break;
            }
            break;
        }
        // A half-built scene is replaced by an empty one, so a failed caption leaves nothing of
        // itself behind.
        if (nResult != 0) {
            pScene->Remove3DScene();
            pScene->MakeNewScene();
        }
    }
    if (m_bTrace) WriteLogFormat(u"CMainRender::MakeSceneIn(0x%016llX)=%d", Ptr(pQvo), nResult);
    return nResult;
}

// With m_n3DState 0 the out-effect works on the caption's still. Otherwise it needs a captured
// frame, so the in scene must still be the current one when this is called.
int CMainRender::MakeSceneOut(CQvoObject* pQvo, int nTotal)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::MakeSceneOut(0x%016llX,%d)", Ptr(pQvo), nTotal);
    int nResult = 3;
    if (Scene() != nullptr && pQvo != nullptr) {
        if (pQvo->m_n3DState == 0) {
            nResult = BuildOutEffect(pQvo, &pQvo->m_stillImage, 1);
        } else {
            // The out-effect starts from the in-effect's frame where it
            // begins.
            int64_t s = int64_t(nTotal) - pQvo->m_info.nOutLength;
            // In state 2 the frame is taken no later than two frames after the in-effect. With a
            // total of 300, an out length of 30 and an in length of 60, the step is 62 instead of
            // 270.
            if (pQvo->m_n3DState == 2) s = std::min<int64_t>(s, int64_t(pQvo->m_info.nInLength) + 2);
            const int nStep = static_cast<int>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
            CKWFrameBuffer frame;
            const LONG w = static_cast<LONG>(pQvo->m_stillImage.GetWidth());
            const LONG h = static_cast<LONG>(pQvo->m_stillImage.GetHeight());
            // The order matters: the render is set up on the in scene and stepped to the frame,
            // the frame is captured, and the render is cleared again before BuildOutEffect removes
            // that scene.
            ClearRender();
            SetRender(pQvo, 0, nTotal);
            StepRender(pQvo, 1, nStep);
            if (frame.CreateFrameBuffer(w, h, 1) == 0)
                m_pRender->DoCapture(frame.GetBufferDWord(), w, h, -1, 1, pQvo->m_nCaptureMode != 0 ? 2 : 1);
            ClearRender();
            // A buffer that could not be made ends as 3. The frame is local, so the scene is told
            // to copy it.
            nResult = frame.IsBuffer() ? 3 : BuildOutEffect(pQvo, &frame, 0);
        }
    }
    if (m_bTrace) WriteLogFormat(u"CMainRender::MakeSceneOut(0x%016llX,%d)=%d", Ptr(pQvo), nTotal, nResult);
    return nResult;
}

// Replaces the current scene, so anything needed from the in scene must already be in pSource.
int CMainRender::BuildOutEffect(CQvoObject* pQvo, CKWFrameBuffer* pSource, int nTexFlag)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr) return 3;
    PrepareScene(pScene);
    const VYR_EVENT_EFFECT_W& out = pQvo->m_eventInfo.OutEffect;
    const int nRate = pQvo->m_nEffectiveRate;
    switch (out.Type) {
    case 2: case 3: case 4: case 5: case 8: return Add2DEffectImage(pSource, out, 1, nTexFlag, nRate);
    case 7: return AddRevealImage(pSource, out, 1, nTexFlag, nRate);
    case 6: {
        const int nSlides = AddSlideParts(pSource, pQvo->m_outSlide, pQvo->m_nOutSlideCount, 1, nRate);
        if (nSlides != 0) return nSlides;
        // What slides away leaves a hole in the picture under it.
        CKWFrameBuffer base(*pSource);
        // The holes are cut at the places where AddSlideParts put the parts, in a copy, because
        // pSource may be the caption's own still. Without them each part would leave its image
        // behind as it moves.
        for (int i = 0; i < pQvo->m_nOutSlideCount; ++i) {
            const VYR_SLIDE_INFO& s = pQvo->m_outSlide[i];
            CKWFillter::FbClearArea(&base, s.DstX, s.DstY, s.SrcWidth, s.SrcHeight);
        }
        // The base picture ends with this call, so the scene takes a copy.
        return AddPlainImage(&base, 0);
    }
    default: return AddPlainImage(pSource, nTexFlag);
    }
}

namespace {

// The layers' scenes wait in the last stored scenes of the channel's scene
// object: the channels' own stored scenes are the first ones.
constexpr int kLastLayerSlot = 127, kMaxLayerParts = 8;

// The picture suffixes of a layer's prepared picture, by size code.
constexpr const char16_t* s_layerSuffix[6] = {u".tga", u"-SD.tga", u"-HD.tga", u"-HD.tga", u"-4K.tga", u"-8K.tga"};

// Two digits at least: layer 3 gives Lay03.
CString LayerName(int nLayer)
{
    CString s;
    s.Format(u"Lay%02d", nLayer);
    return s;
}

} // namespace

// Builds each part in the current scene and parks it in a stored slot, counting down from 127,
// then joins the parked scenes into one fresh scene.
int CMainRender::AddLayerScenes(CQvoObject* pQvo)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr) return 3;
    // Parts beyond the eighth are left out.
    const int nParts = std::min<int>(static_cast<int>(pQvo->m_layerParts.size()), kMaxLayerParts);
    int nResult = 0, nBuilt = 0;
    int bLights[kMaxLayerParts] = {};
    // The count rises for a part that fails as well, so the loop below also empties the slot of
    // that part.
    for (; nBuilt < nParts && nResult == 0; ++nBuilt) {
        PrepareScene(pScene);
        nResult = AddLayerPart(pQvo, pQvo->m_layerParts[size_t(nBuilt)], bLights[nBuilt]);
        // Swapped away even on failure, for the same reason. What comes back from the slot is
        // cleared by the next PrepareScene.
        pScene->SwapCurrentScene(kLastLayerSlot - nBuilt);
    }
    PrepareScene(pScene);
    // Runs after a failure too: nothing is joined then, but every slot used is still emptied.
    for (int i = 0; i < nBuilt; ++i) {
        // Each part goes behind those joined before it: the front layer
        // first.
        if (nResult == 0 && pScene->AttachScene_CurrentFromTemp(kLastLayerSlot - i, -1, 1, bLights[i], 1) < 0)
            nResult = 3;
        // The part's emptied root goes, and its slot is left empty.
        pScene->SwapCurrentScene(kLastLayerSlot - i);
        // Between the two swaps the joined scene waits in the slot and the part's remains are
        // current, so this removes the remains and not the result.
        pScene->Remove3DScene();
        pScene->SwapCurrentScene(kLastLayerSlot - i);
    }
    if (nResult == 0) {
        pQvo->m_bRenderThreadStep = pScene->GetMaxID_MoviePlayer() != 0 ? 1 : 0;
        if (VyrRenderLibrary().m_nPlugInType == 1) pQvo->m_nCaptureMode = 1;
    }
    return nResult;
}

// Adds one layer to the current scene, drawn from the document or read from the stored files of
// the layer. A layer with nothing to show is a success that adds nothing. bLight becomes 1 for a
// 3D scene and is passed on when the scenes are joined.
int CMainRender::AddLayerPart(CQvoObject* pQvo, int nLayer, int& bLight)
{
    CLumora3DCommon* pScene = Scene();
    bLight = 0;
    CKWFrameBuffer picture;
    VYR_EVENT_EFFECT_W in{};
    VYR_SLIDE_INFO slides[CQvoObject::kMaxRecords]{};
    int nSlides = 0;
    if (pQvo->m_bSceneStore == 0) {
        CLayer* pLayer = pQvo->m_document.GetLayer(nLayer);
        if (pLayer == nullptr) return 3;
        if (pLayer->GetLayerMode() == 2) {
            if (m_nNtscFlag != 0) pLayer->Set3DTex_Ntsc(m_nNtscRgb100, m_nNtscRgb0, m_nNtscUplevel, m_nNtscLolevel);
            pLayer->Create3DScene(1, 1, pScene, &m_layerScene);
            pLayer->Set3DTex_NtscFlag(0);
            bLight = 1;
            return 0;
        }
        if (pLayer->GetLayerMode() == 1) {
            auto* pMovie = pLayer->GetObjectsArray().empty()
                               ? nullptr
                               : dynamic_cast<CCptDrawMovie*>(pLayer->GetObjectsArray().front());
            // A movie layer whose first object is no movie adds nothing and is no error.
            if (pMovie == nullptr) return 0;
            // Cleared first so that no rest of a longer path from another layer stays behind the
            // new one. The path may fill the whole field without a closing zero, which FieldText
            // allows for. The record is shared by the caption, so the last movie layer's values
            // remain in it.
            pQvo->m_movieInfo = VYR_MOVIE_INFO_W{};
            const CString strPath = pMovie->GetMoviePath();
            std::copy_n(strPath.GetString(), std::min<size_t>(size_t(strPath.GetLength()), 260),
                        pQvo->m_movieInfo.MoviePath);
            pQvo->m_movieInfo.MovieLoopCnt = pMovie->GetMovieLoopCnt();
            pQvo->m_movieInfo.MovieEndMode = pMovie->GetMovieEndMode();
            pQvo->m_bMovie = 1;
            return AddMovieObject(pQvo);
        }
        // Any other layer is drawn into a picture, and its in-effect is gathered into the same
        // records that the stored form reads from files.
        pLayer->GetObjectsFbFull(nullptr, nullptr, &picture);
        in.Type = pLayer->GetInEffectType();
        in.Pattern = pLayer->GetInEffectPattern();
        in.Speed = pLayer->GetInEffectSpeed();
        in.Dir = pLayer->GetInEffectDir();
        if (in.Type == 6)
            CQvoObject::MakeSlideInfo(static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight()),
                                      pLayer->GetSlideInArray(), slides, nSlides);
    } else {
        CString strDrive, strDir;
        kw::SplitPath(pQvo->m_strPath, &strDrive, &strDir, nullptr, nullptr);
        const CString strBase = strDrive + strDir + LayerName(nLayer);
        VYR_EVENT_INFO_W layer{};
        // The stored layer's own event record decides its kind, so without it the part fails with
        // 16.
        if (!CVyrFiles::LoadEventInfo((strBase + u".DAT").GetString(), &layer)) return 16;
        switch (CQvoObject::GetEventPathType(&layer)) {
        case 5:
            bLight = 1;
            return Load3DSceneFile(strBase + u".lm3d");
        case 4:
            if (!CVyrFiles::LoadMovieInfo((strBase + u".LIK").GetString(), &pQvo->m_movieInfo)) return 16;
            pQvo->m_bMovie = 1;
            return AddMovieObject(pQvo);
        default: break;
        }
        // As unsigned, a negative size code becomes a large number and fails the same test as one
        // above 5. The picture then stays empty and the layer adds nothing.
        const unsigned nCode = static_cast<unsigned>(pQvo->m_eventInfo.SizeCode);
        if (nCode < 6) CQvoObject::LoadImageFile(strBase + s_layerSuffix[nCode], &picture);
        in = layer.InEffect;
        // A layer-step caption files its layers' speeds of these effects
        // halved, in frames.
        if (in.Type >= 2 && in.Type <= 6 && in.Speed <= INT32_MAX / 2) in.Speed *= 2;
        if (in.Type == 6) {
            // Holds the room in the array before the call and the number of records after it. A
            // file that cannot be read counts as no slides, and the clamp keeps the count within
            // the array.
            nSlides = CQvoObject::kMaxRecords;
            if (!CVyrFiles::LoadSlideInfo((strBase + u"In.SLD").GetString(), slides, nSlides)) nSlides = 0;
            nSlides = std::clamp(nSlides, 0, static_cast<int>(CQvoObject::kMaxRecords));
        }
    }
    if (picture.IsBuffer()) return 0;
    // Both conversions work on the pixels in place, so they have to come before the scene takes
    // its copy.
    pQvo->NtscFilter(&picture);
    if (VyrRenderLibrary().m_nPlugInType == 1) CQvoObject::ConvertVideoLevel(&picture);
    // The picture is this call's: the scene takes a copy.
    const int nRate = pQvo->m_nEffectiveRate;
    // The same choice as in MakeSceneIn, but with a texture flag of 0, and always as the in part.
    switch (in.Type) {
    case 2: case 3: case 4: case 5: case 8: return Add2DEffectImage(&picture, in, 0, 0, nRate);
    case 7: return AddRevealImage(&picture, in, 0, 0, nRate);
    case 6: return AddSlideParts(&picture, slides, nSlides, 0, nRate);
    default: return AddPlainImage(&picture, 0);
    }
}

/*
 * Loads an image from a path or a shared cache entry and renders it into the caption object's
 * frame buffer. Loading fills m_ImgFile and the raw size; subtracting the trim margins gives the
 * original size, and zero there means there is nothing to draw. Create then takes one of three
 * routes: it shows the scaled image directly, filters a copy in m_FrameBuffer, or filters
 * m_WorkImage and passes it with its grey mask to the figure drawing. Delete drops the pixels but
 * keeps the path and id, so the next Create loads again.
 */
#include "engine/objects/CptDrawPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/CptDrawMediaFile.h"
#include "engine/primitives/KWFillMap.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRotate.h"
#include "engine/primitives/KWRound.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "system/base/VyrLog.h"

int CCptDrawPicture::m_DefaultEdgeOption = 1;

namespace {

constexpr int kLoadTries = 3;

// A turn by a whole number of full circles leaves the image as it is.
bool IsTurned(double dAngle) { return dAngle != 0 && std::fmod(dAngle, 360.0) != 0; }

// Holds the collection's lock just around the append; the caller receives the id with the lock
// already released.
CString AppendToCache(const CString& strPath)
{
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    pCash->Lock();
    CString strId = pCash->AppendFileNL(strPath);
    pCash->Unlock();
    return strId;
}

// Clears the top byte of each pixel and keeps the colour: 0x80FF0000 becomes 0x00FF0000. IsBuffer
// is true when there are no pixels, so that case returns early.
void ZeroAlpha(CKWFrameBuffer* pFb)
{
    if (!pFb || pFb->IsBuffer()) return;
    DWORD* p = pFb->GetBufferDWord();
    const size_t n = size_t(pFb->GetWidth()) * pFb->GetHeight();
    for (size_t i = 0; i < n; ++i) p[i] &= 0x00FFFFFF;
}

} // namespace

CCptDrawPicture::CCptDrawPicture() : m_nEdgeOption(m_DefaultEdgeOption) { m_nType = 9; }

CCptDrawPicture::~CCptDrawPicture() = default;

// nLayer 0 loads the whole image and layers count from 1, while LoadLayer counts from 0: nLayer 3
// asks for index 2. The held image is released first, so a failure does not leave the former
// picture behind.
bool CCptDrawPicture::TryLoad(const CString& strFile, LONG nLayer)
{
    m_ImgFile.ReleaseImage();
    const int64_t r = nLayer != 0 ? m_ImgFile.LoadLayer(strFile.GetString(), nLayer - 1)
                                  : m_ImgFile.LoadImg(strFile.GetString());
    return r == 0;
}

// Resets the trim margins too, so a file opened through Load starts untrimmed. LoadImageFile keeps
// them instead and applies them to the new image.
void CCptDrawPicture::ClearLoadedSizes()
{
    m_dRectW = m_dRectH = 0;
    m_nOrgWidth = m_nOrgHeight = 0;
    m_nRawWidth = m_nRawHeight = 0;
    m_nTrimLeft = m_nTrimTop = m_nTrimRight = m_nTrimBottom = 0;
}

int CCptDrawPicture::Load(const CString& strPath, LONG nLayer)
{
    // A failed earlier load holds no image: that path is loaded again.
    const bool bHeld = m_nRawWidth > 0 && m_nRawHeight > 0 && !m_ImgFile.GetImg()->IsBuffer();
    // The match is on the path alone, ignoring case; SetLayerNo is the call that switches layers
    // within the same file.
    if (strPath.CompareNoCase(m_strFilePath) == 0 && bHeld) return 1;
    m_strFilePath = strPath;
    m_strFilePathID = AppendToCache(strPath);
    m_nLayerNo = nLayer;
    // Records that loading was attempted, not that it worked. Create therefore does not retry a
    // failed file; failure shows in the zero sizes.
    m_nLoaded = 1;
    ClearLoadedSizes();
    m_LayerNames.clear();

    int nResult = 0;
    if (IsMediaFile(strPath)) {
        for (int nTry = 0; nTry < kLoadTries; ++nTry) {
            if (TryLoad(strPath, nLayer)) {
                m_nRawWidth = m_nOrgWidth = m_ImgFile.GetWidth();
                m_nRawHeight = m_nOrgHeight = m_ImgFile.GetHeight();
                m_dRectW = m_nRawWidth;
                m_dRectH = m_nRawHeight;
                nResult = 1;
                break;
            }
            // No wait follows the last try, so a failing file blocks the caller for two pauses,
            // about one second, plus the load attempts.
            if (nTry + 1 < kLoadTries) Sleep(500);
        }
    }
    m_dRectW = AspectWidth(m_dRectW);
    return nResult;
}

int CCptDrawPicture::LoadID(const CString& strId)
{
    m_strFilePath = CString();
    m_strFilePathID = strId;
    m_nLoaded = 1;
    m_LayerNames.clear();
    // The force flag is needed: the path and id were stored just above, so an unforced call would
    // find them unchanged and return without loading.
    SetFilePath(CString(), strId, 1);
    m_dRectW = AspectWidth(m_nOrgWidth);
    m_dRectH = m_nOrgHeight;
    return 1;
}

// Looks the id up in the cache first. If the cache has no file for it, strPath is appended, the
// picture takes the new id, and the cached copy is loaded, or strPath itself when no copy can be
// found. The rectangle is not touched; callers size it themselves.
void CCptDrawPicture::SetFilePath(const CString& strPath, const CString& strId, int bForce)
{
    if (!bForce && strPath.CompareNoCase(m_strFilePath) == 0 && strId.CompareNoCase(m_strFilePathID) == 0) return;
    m_strFilePath = strPath;
    m_strFilePathID = strId;
    m_nLoaded = 1;
    m_LayerNames.clear();
    CString strFile = strPath;
    if (!strId.IsEmpty()) {
        CCashCollection* pCash = GetCashCollection();
        strFile = pCash->GetCashFullPath(strId);
        if (strFile.IsEmpty()) {
            const CString strNewId = AppendToCache(strPath);
            strFile = strPath;
            if (!strNewId.IsEmpty()) {
                m_strFilePathID = strNewId;
                const CString strCached = pCash->GetCashFullPath(strNewId);
                if (!strCached.IsEmpty()) strFile = strCached;
            }
        }
    }
    LoadImageFile(strFile);
}

// Reloads at once and leaves the rectangle alone, so the new layer is drawn into the same area.
void CCptDrawPicture::SetLayerNo(LONG n)
{
    m_nLayerNo = n;
    LoadImageFile(GetLoadedImageFilePath(m_strFilePath, m_strFilePathID));
}

void CCptDrawPicture::LoadImageFile(const CString& strFile)
{
    // Zeroed before any check, so every failing exit leaves an empty picture that Create can
    // recognise.
    m_nRawWidth = m_nRawHeight = 0;
    m_nOrgWidth = m_nOrgHeight = 0;
    if (strFile.IsEmpty()) return;
    if (!IsMediaFile(strFile)) {
        CString strMsg;
        strMsg.Format(u"File Not Found !! %s", strFile.GetString());
        CVyrLog::AddGlobalLog(0, 0, u"CCptDrawPicture", strMsg, 1);
        return;
    }
    for (int nTry = 0; nTry < kLoadTries; ++nTry) {
        if (TryLoad(strFile, m_nLayerNo)) {
            m_nRawWidth = m_ImgFile.GetWidth();
            m_nRawHeight = m_ImgFile.GetHeight();
            // A raw width of 1920 with margins 100 and 20 gives 1800. Margins wider than the image
            // give 0, not a negative size.
            m_nOrgWidth = std::max<LONG>(0, m_nRawWidth - m_nTrimLeft - m_nTrimRight);
            m_nOrgHeight = std::max<LONG>(0, m_nRawHeight - m_nTrimTop - m_nTrimBottom);
            return;
        }
        if (nTry + 1 < kLoadTries) Sleep(250);
    }
}

// Mode 1 keeps the width, 2 keeps the height, 3 fits inside the rectangle, 4 covers it and 5 takes
// the original size. For a 400x200 image in a 200x200 rectangle the scales are 0.5 and 1, so mode
// 3 gives 200x100 and mode 4 gives 400x200. The return value is 0 whether or not anything changed.
int CCptDrawPicture::Fit(int nMode, int nBase)
{
    if (nMode < 1 || nMode > 5 || m_nOrgWidth == 0 || m_nOrgHeight == 0) return 0;
    const double A = AspectWidth(m_nOrgWidth), B = m_nOrgHeight, W = m_dRectW, H = m_dRectH;
    double w = W, h = H;
    bool bToWidth = nMode == 1;
    if (nMode == 3) bToWidth = W / A < H / B;
    if (nMode == 4) bToWidth = W / A > H / B;
    if (nMode == 5) {
        w = A;
        h = B;
    } else if (bToWidth) {
        h = B * W / A;
    } else {
        w = A * H / B;
    }
    // These are signed. When a height of 200 shrinks to 100, dH is -100 and base 0 moves the top
    // down by 50, keeping the centre. A base outside 0 to 8 leaves the top left corner in place.
    const double dW = w - W, dH = h - H;
    // Anchor moves per base: the share of the size change taken on the
    // left and on the top.
    static constexpr double s_shift[9][2] = {{0.5, 0.5}, {0, 0}, {0, 1}, {1, 0}, {1, 1},
                                             {0, 0.5},   {0.5, 0}, {1, 0.5}, {0.5, 1}};
    if (nBase >= 0 && nBase <= 8) {
        m_dRectX -= dW * s_shift[nBase][0];
        m_dRectY -= dH * s_shift[nBase][1];
    }
    m_dRectW = w;
    m_dRectH = h;
    return 0;
}

void CCptDrawPicture::SetAspectMode(LONG n)
{
    // The first call after the flag is set only stores the mode, leaving the width as it is; the
    // flag is then used up.
    if (m_nLoadFlag) {
        m_nLoadFlag = 0;
        m_nAspectMode = n;
        return;
    }
    if (n == m_nAspectMode || m_dRectW == 0) return;
    const LONG nOld = m_nAspectMode;
    m_nAspectMode = n;
    // Leaving mode 0 divides the width by 1.125, so 900 becomes 800, and going back to 0
    // multiplies it again.
    if (nOld != 0)
        m_dRectW *= 1.125;
    else
        m_dRectW /= 1.125;
}

tagDBLPOINT CCptDrawPicture::GetAspectSize() { return {AspectWidth(m_nOrgWidth), double(m_nOrgHeight)}; }

// Rounds position and size separately, as Create does, so the two agree. With x 10.4 and width
// 20.4 the right edge is 10 + 20 = 30, although 30.8 would round to 31.
tagDBLRECT CCptDrawPicture::GetBodyRect()
{
    const double l = RoundHalfAway(m_dRectX), t = RoundHalfAway(m_dRectY);
    return {l, t, l + RoundHalfAway(m_dRectW), t + RoundHalfAway(m_dRectH)};
}

// Returns a buffer owned by this object or by m_ImgFile, so the caller must not free it, and a
// later call may replace its contents. The original size is worked out again from the raw size
// because Create may have overwritten it with the turned size.
CKWFrameBuffer* CCptDrawPicture::CalcOrgImage(bool bScaled, int nWidth, int nHeight)
{
    m_nOrgWidth = std::max<LONG>(0, m_nRawWidth - m_nTrimLeft - m_nTrimRight);
    m_nOrgHeight = std::max<LONG>(0, m_nRawHeight - m_nTrimBottom - m_nTrimTop);
    m_TrimImage.DeleteFrameBuffer();
    m_ScaledTrimImage.DeleteFrameBuffer();
    if (!m_nTrimLeft && !m_nTrimTop && !m_nTrimRight && !m_nTrimBottom)
        return bScaled ? m_ImgFile.GetResizeImg(nWidth, nHeight) : m_ImgFile.GetImg();
    if (m_nOrgWidth == 0 || m_nOrgHeight == 0) return bScaled ? &m_ScaledTrimImage : &m_TrimImage;
    if (m_TrimImage.CreateFrameBuffer(m_nOrgWidth, m_nOrgHeight, 1) == 0)
        m_TrimImage.FbCopy(m_ImgFile.GetImg(), m_nTrimLeft, m_nTrimTop, m_nOrgWidth, m_nOrgHeight, 0, 0, 0);
    if (!bScaled) return &m_TrimImage;
    m_TrimImage.SizeChange(&m_ScaledTrimImage, nWidth, nHeight);
    return &m_ScaledTrimImage;
}

// Hands out the trimmed image as CalcOrgImage last left it and does not build it, so a trimmed
// picture needs a Create first.
CKWFrameBuffer* CCptDrawPicture::GetOrgImage()
{
    if (m_nTrimLeft || m_nTrimTop || m_nTrimRight || m_nTrimBottom) return &m_TrimImage;
    return m_ImgFile.GetImg();
}

CKWFrameBuffer* CCptDrawPicture::GetTextureFrameBuffer()
{
    if (IsPixOnly() && m_nOrgSizeTexture) return GetOrgImage();
    return m_pFrameBuffer;
}

int CCptDrawPicture::IsPixOnly() const
{
    return m_FilterAll.data[0].nKind == 0 && m_Decorate[0].nKind == 0 && m_dRotationAngle == 0 && m_nLumiCut == 0 &&
                   m_nLumiSoft == 0 && m_nAlphaCoeff == 0 && m_nInvertRGB == 0 && m_nClearRGB == 0 &&
                   m_nClearAlpha == 0 && m_nFlipH == 0 && m_nFlipV == 0 && m_nConvertHsbH == 0 &&
                   m_nConvertHsbS == 0 && m_nConvertHsbB == 0 && m_nNearest != 1
               ? 1
               : 0;
}

// Picks the source pixel by rounding down: from width 4 to width 8, column 5 reads 4 * 5 / 8 = 2.
// The 64-bit product keeps large sizes from overflowing. The two buffers must differ, since the
// destination is deleted before the source is read.
void CCptDrawPicture::ResizeNearest(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nWidth, int nHeight)
{
    if (!pSrc || !pDst) return;
    pDst->DeleteFrameBuffer();
    if (pDst->CreateFrameBuffer(nWidth, nHeight, 1) != 0 || pSrc->IsBuffer()) return;
    const DWORD sw = pSrc->GetWidth(), sh = pSrc->GetHeight();
    const DWORD* s = pSrc->GetBufferDWord();
    DWORD* d = pDst->GetBufferDWord();
    if (sw == DWORD(nWidth) && sh == DWORD(nHeight)) {
        std::memcpy(d, s, size_t(sw) * sh * 4);
        return;
    }
    for (DWORD y = 0; y < DWORD(nHeight); ++y) {
        const DWORD syy = std::min<DWORD>(DWORD(uint64_t(sh) * y / DWORD(nHeight)), sh - 1);
        for (DWORD x = 0; x < DWORD(nWidth); ++x) {
            const DWORD sx = std::min<DWORD>(DWORD(uint64_t(sw) * x / DWORD(nWidth)), sw - 1);
            d[size_t(y) * nWidth + x] = s[size_t(syy) * sw + sx];
        }
    }
}

// Changes the pixels in place, and the order counts: the luminance key sees the colours before
// inversion, clearing and painting, and the hue adjustment works on the painted result.
void CCptDrawPicture::Create_ImageFilter(CKWFrameBuffer* pFb)
{
    if (!pFb || pFb->IsBuffer()) return;
    DWORD* pPixels = pFb->GetBufferDWord();
    const LONG w = LONG(pFb->GetWidth()), h = LONG(pFb->GetHeight());
    const int nCount = int(w * h);
    if (m_nLumiCut != 0 || m_nLumiSoft != 0) pFb->MakeLuminanceKey(DWORD(m_nLumiCut), DWORD(m_nLumiSoft));
    if (m_nInvertRGB) CKWFillter::InvertRGB(pPixels, nCount);
    if (m_nClearRGB) CKWFillter::ClearRGB(pPixels, nCount);
    if (m_nPaintMode && m_nPaintModeGrad == 0) {
        const _KWK_COLOR_STOP& c = m_Face.color[0];
        // Packs the first colour stop with alpha on top: 255, 16, 32, 48 becomes 0xFF102030.
        pFb->ImageChColor(DWORD(c.a) << 24 | DWORD(c.r) << 16 | DWORD(c.g) << 8 | c.b);
    }
    if ((m_nPaintMode && m_nPaintModeGrad == 1) || m_nAlphaCoeff) {
        CKWFillMap map;
        _KWK_BRUSH face = m_Face, layered = m_LayeredFace;
        SetFillMap(&map, &face, m_nEnableLayered, &layered);
        CKWGrayBitmap cover;
        CKWFrameBuffer scratch;
        if (cover.Create(w, h) == 0 && scratch.CreateFrameBuffer(w, h, 1) == 0) {
            // Full coverage everywhere lets the fill reach every pixel of scratch, which then
            // serves as a per-pixel map for both the gradient paint and the alpha coefficient.
            std::memset(cover.m_pBuffer, 255, cover.m_dwSize);
            map.Fill(&scratch, &cover, 0, 0, 1);
            if (m_nPaintMode && m_nPaintModeGrad == 1)
                CKWFillter::ConvertToMonotoneMap(pPixels, nCount, scratch.GetBufferDWord());
            if (m_nAlphaCoeff) CKWFillter::ChangeAlphaCoefficientMap(pPixels, nCount, scratch.GetBufferDWord());
        }
    }
    if (m_nConvertHsbH != 0 || m_nConvertHsbS != 0 || m_nConvertHsbB != 0)
        CKWFillter::ConvertHsbImage(pFb, m_nConvertHsbH, m_nConvertHsbS, m_nConvertHsbB);
    // Flipping last mirrors the gradient map together with the picture. Note the argument order,
    // vertical before horizontal.
    CKWFillter::FlipImage(pFb, m_nFlipV, m_nFlipH);
}

void CCptDrawPicture::Create_MakeGray(CKWFrameBuffer* pFb)
{
    m_GrayBitmap.Delete();
    if (pFb && !pFb->IsBuffer()) CKWFillter::FrameBufferToGrayBitmap(pFb, &m_GrayBitmap, m_nEdgeOption ? 1 : 0);
}

// Tells Create whether the figure drawing is needed. A draft factor above 1 counts because the
// reduced drawing must be enlarged again, and an angle of 360 counts although IsTurned treats it
// as no turn.
bool CCptDrawPicture::IsDecorated() const
{
    return m_nDraftMode > 1 || m_nCopyMode == 2 || m_FilterAll.data[0].nKind != 0 || m_Decorate[0].nKind != 0 ||
           m_dRotationAngle != 0;
}

int CCptDrawPicture::Create()
{
    // In eco mode without permission to create, the object is only marked as not created; its
    // existing buffers stay.
    if (GetEcoMode() && !m_nEnableCreate) {
        m_nCreated = 0;
        return 1;
    }
    m_nCreated = 1;
    // An earlier run may have pointed this at an image owned by m_ImgFile or at the trimmed copy,
    // so it goes back to the object's own buffer first.
    m_pFrameBuffer = &m_FrameBuffer;
    NormalizeRect();

    if (!m_nLoaded) {
        SetFilePath(m_strFilePath, m_strFilePathID, 1);
        if (m_nLoadFitFlag == 1) Fit(m_nDefFitMode, m_nDefFitBase);
    }
    if (m_nOrgWidth == 0 || m_nOrgHeight == 0) {
        m_DrawGraph2.Delete();
        m_DrawGraph2.SetDefault();
        m_nX = RoundHalfAway(m_dRectX);
        m_nY = RoundHalfAway(m_dRectY);
        m_nWidth = m_nHeight = 0;
        m_FrameBuffer.DeleteFrameBuffer();
        m_GrayBitmap.Delete();
        return 1;
    }

    const bool bDecorated = IsDecorated();
    // Null means no pixel will be changed, so the scaled image can be shown without a copy. Both
    // the nearest and the turn-first branches below rely on this being set, which their own
    // settings guarantee.
    CKWFrameBuffer* pWork = nullptr;
    if (bDecorated) {
        pWork = &m_WorkImage;
    } else if (m_nLumiCut || m_nLumiSoft || m_nPaintMode || m_nAlphaCoeff || m_nInvertRGB || m_nClearRGB ||
               m_nClearAlpha || m_nFlipH || m_nFlipV || m_nConvertHsbH || m_nConvertHsbS || m_nConvertHsbB ||
               m_nNearest) {
        pWork = &m_FrameBuffer;
    }
    m_WorkImage.DeleteFrameBuffer();
    m_ImgFile.SetEpsOption(m_nEpsOption);

    const int W = RoundHalfAway(m_dRectW), H = RoundHalfAway(m_dRectH);
    const int D = std::max(m_nDraftMode, 1);
    const bool bFirstRotate = m_nFirstRotate && IsTurned(m_dRotationAngle);
    CKWFrameBuffer* pResult = pWork;
    if (bFirstRotate) {
        CKWFrameBuffer rotated;
        CBox box;
        RotateFrameBuffer(CalcOrgImage(false), &rotated, m_dRotationAngle, &box);
        if (m_nNearest)
            ResizeNearest(&rotated, pWork, W, H);
        else
            rotated.SizeChange(pWork, W, H);
        // The turned size becomes the original size, so a later Fit keeps the proportions of the
        // turned picture.
        m_nOrgWidth = int(rotated.GetWidth());
        m_nOrgHeight = int(rotated.GetHeight());
    } else if (m_nNearest) {
        ResizeNearest(CalcOrgImage(false), pWork, W, H);
    } else {
        // With a draft factor of 4, a 400 pixel wide rectangle is scaled to 100 here, and the
        // position is divided to match.
        CKWFrameBuffer* pImage = CalcOrgImage(true, W / D, H / D);
        if (pWork) {
            // The filters write in place, so they get a copy; otherwise they would alter the image
            // held by m_ImgFile or the trim buffer.
            pWork->DeleteFrameBuffer();
            *pWork = *pImage;
        } else {
            m_pFrameBuffer = pImage;
            pResult = pImage;
        }
    }
    const LONG nProducedW = LONG(pResult->GetWidth()), nProducedH = LONG(pResult->GetHeight());

    if (pWork) Create_ImageFilter(pWork);

    const LONG X0 = RoundHalfAway(m_dRectX) / D;
    LONG Y0 = RoundHalfAway(m_dRectY) / D;
    // Keeps the bottom edge in place when the produced image is taller than the rectangle: at full
    // quality, 130 rows for a height of 100 move the top up by 30.
    if (m_ImgFile.GetViewPerspective() == 1 && H < nProducedH) Y0 -= nProducedH - H;

    if (!bDecorated) {
        if (m_nClearAlpha) ZeroAlpha(pWork);
        m_nX = X0, m_nY = Y0, m_nWidth = nProducedW, m_nHeight = nProducedH;
        m_DrawGraph2.SetDefault();
        m_DrawGraph2.GetBodyEria().SetBox(X0, Y0, nProducedW, nProducedH);
        m_DrawGraph2.GetDispEria().SetBox(X0, Y0, nProducedW, nProducedH);
        // Drops the mask of an earlier run; GetWholeGray builds a new one when asked.
        m_GrayBitmap.Delete();
        return 1;
    }

    Create_MakeGray(pWork);
    // Must follow Create_MakeGray, which takes the shape from this same buffer.
    if (m_nClearAlpha) ZeroAlpha(pWork);
    // A picture turned before its filters is drawn upright here.
    const double dAngle = m_dRotationAngle;
    // The angle is a member that DrawDecoratedImage can read, so it is zeroed only for that call.
    // Any exit added before the restore would lose the user's angle.
    if (m_nFirstRotate) m_dRotationAngle = 0;
    const int nResult = DrawDecoratedImage(&m_DrawGraph2, pWork, &m_GrayBitmap, CBox(X0, Y0, nProducedW, nProducedH),
                                           D, &m_FrameBuffer);
    m_dRotationAngle = dAngle;
    const CBox& disp = m_DrawGraph2.GetDispEria();
    // Scales the reduced area back to canvas pixels: x 25 at factor 4 becomes 100. Draft positions
    // are therefore multiples of the factor.
    m_nX = disp.x * D, m_nY = disp.y * D, m_nWidth = disp.width * D, m_nHeight = disp.height * D;
    return D > 1 ? nResult : 1;
}

int CCptDrawPicture::Delete()
{
    m_DrawGraph2.Delete();
    m_FrameBuffer.DeleteFrameBuffer();
    m_pFrameBuffer = &m_FrameBuffer;
    m_nCreated = 0;
    m_ImgFile.ReleaseImage();
    m_TrimImage.DeleteFrameBuffer();
    m_ScaledTrimImage.DeleteFrameBuffer();
    m_WorkImage.DeleteFrameBuffer();
    m_GrayBitmap.Delete();
    // Makes the next Create load the file again from the kept path and id.
    m_nLoaded = 0;
    return 1;
}

// Prefers the figure's own mask, which exists after decorated drawing; otherwise makes one from
// the displayed buffer and keeps it until Create or Delete drops it.
CKWGrayBitmap* CCptDrawPicture::GetWholeGray()
{
    CKWGrayBitmap* pWhole = m_DrawGraph2.GetWholeGray();
    if (pWhole && pWhole->m_pBuffer) return pWhole;
    if (!m_GrayBitmap.m_pBuffer) Create_MakeGray(m_pFrameBuffer);
    return &m_GrayBitmap;
}

CString CCptDrawPicture::GetFileName() const { return FileNameOf(m_strFilePath); }

CString CCptDrawPicture::GetSampleText() const
{
    const CString strComment = GetCashCollection()->GetCashComment(m_strFilePathID);
    return strComment.IsEmpty() ? GetFileName() : strComment;
}

// A cached logo.psd on layer 2 reads "埋込 logo.psd (2)"; layer 0 adds no number.
CString CCptDrawPicture::GetPsdFileName() const
{
    const CString strName = m_strFilePathID.IsEmpty() ? GetFileName() : CString(u"埋込 ") + GetFileName();
    if (m_nLayerNo == 0) return strName;
    CString s;
    s.Format(u"%s (%d)", strName.GetString(), m_nLayerNo);
    return s;
}

// Unlike SetFilePath, this never adds to the cache. An empty, unknown or unresolved id falls back
// to strPath.
CString CCptDrawPicture::GetLoadedImageFilePath(const CString& strPath, const CString& strId)
{
    if (strId.IsEmpty()) return strPath;
    CCashCollection* pCash = GetCashCollection();
    if (pCash->Search(strId) < 0) return strPath;
    const CString strFull = pCash->GetCashFullPath(strId);
    return strFull.IsEmpty() ? strPath : strFull;
}

int CCptDrawPicture::IsEnableLayer() const
{
    return CImgFileLTEx::IsPsdLayerFile(GetLoadedImageFilePath(m_strFilePath, m_strFilePathID).GetString()) ? 1 : 0;
}

int CCptDrawPicture::ReadLayerName(CStringArray& list)
{
    list.clear();
    // The entry for the whole image comes first, so list positions follow the numbering of
    // m_nLayerNo, where 0 is the whole image.
    list.push_back(CString(u"全レイヤー"));
    const int bEnable = IsEnableLayer();
    if (bEnable) {
        // Names are read once per file and kept; setting a new path or id clears them, while
        // SetLayerNo does not.
        if (m_LayerNames.empty())
            CImgFileLTEx::LoadLayerNames(GetLoadedImageFilePath(m_strFilePath, m_strFilePathID).GetString(),
                                         m_LayerNames);
        list.insert(list.end(), m_LayerNames.begin(), m_LayerNames.end());
    }
    return bEnable;
}

// Copies settings only. The path, layer, trim margins, rectangle and buffers stay, so the change
// shows after the next Create.
void CCptDrawPicture::CopyPictureAttribute(const CCptDrawPicture* p)
{
    if (!p) return;
    m_nDefFitMode = p->m_nDefFitMode;
    m_nDefFitBase = p->m_nDefFitBase;
    m_nLumiCut = p->m_nLumiCut;
    m_nLumiSoft = p->m_nLumiSoft;
    m_nPaintMode = p->m_nPaintMode;
    m_nPaintModeGrad = p->m_nPaintModeGrad;
    m_nAlphaCoeff = p->m_nAlphaCoeff;
    m_nInvertRGB = p->m_nInvertRGB;
    m_nClearRGB = p->m_nClearRGB;
    m_nEpsOption = p->m_nEpsOption;
    m_nEdgeOption = p->m_nEdgeOption;
    m_nClearAlpha = p->m_nClearAlpha;
    m_nFirstRotate = p->m_nFirstRotate;
    m_nFlipH = p->m_nFlipH;
    m_nFlipV = p->m_nFlipV;
    m_nConvertHsbH = p->m_nConvertHsbH;
    m_nConvertHsbS = p->m_nConvertHsbS;
    m_nConvertHsbB = p->m_nConvertHsbB;
    m_nOrgSizeTexture = p->m_nOrgSizeTexture;
}

// The 3D placement operations of CKwOutputInterface: a picture becomes an
// image object with a 2D effect, a DVE move or zoom an image object driven
// by matrices, an animation an object with one texture page per frame, a
// scroll a long-roll object. They reach the 3D libraries only through the
// logged calls, under the render lock; pictures are loaded and copied
// before it is taken.
//
// Every page handed over in page mode 2 is a block of its own from
// Lumora3DCommonMalloc, because the library frees each page and the table:
// pictures owned elsewhere (the engine's roll pieces, the on-air picture)
// are copied, never lent, so their owners may empty them at any time.
//
// Counts and sizes from caption records (frame counts, durations, cut
// sizes) are checked before anything is allocated for them.

#include "system/output/KwOutputInterface.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/NumberPattern.h"
#include "raster/ImgFile.h"
#include "raster/KWWorkerPool.h"
#include "system/base/Render3DService.h"
#include "system/output/KwEffectStep.h"
#include "system/output/OutputTextureMemory.h"

namespace {

constexpr const char16_t* kType = u"Object_Plain_2DEffect";

std::atomic<PFN_KwTextureAlloc> s_pfnAlloc{nullptr};
std::atomic<PFN_KwTextureFree> s_pfnFree{nullptr};

// Matrices of a move or zoom: at most this many frames (36 minutes at 30
// frames a second), so that a record's duration cannot ask for gigabytes.
constexpr int kMaxMatrixFrames = 65536;


// Fields 19 and 20 of the record (counted from 1): the last page's size.
void SetLastPageSize(VYR3D_TEXTURE_HEADER& h, int32_t nWidth, int32_t nHeight)
{
    std::memcpy(h.reserved1 + 8, &nWidth, 4);
    std::memcpy(h.reserved1 + 12, &nHeight, 4);
}

// Record values are 32-bit and wrap as the system's own arithmetic does;
// sums and doubles of them are made here, never as int overflow.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

int Width(const CKWFrameBuffer* p) { return p && !p->IsBuffer() ? int(p->GetWidth()) : 0; }
int Height(const CKWFrameBuffer* p) { return p && !p->IsBuffer() ? int(p->GetHeight()) : 0; }
void* Pixels(CKWFrameBuffer* p) { return p && !p->IsBuffer() ? p->GetBufferByte() : nullptr; }

// The overlap of a w x h source at (sx, sy) with a nDstW x nDstH page,
// copied to the page's top left; the rest of the page stays as it is.
void CopyOverlap(const CKWFrameBuffer& src, int sx, int sy, uint32_t* pDst, int nDstW, int nDstH)
{
    const int64_t sw = src.GetWidth(), sh = src.GetHeight();
    if (src.IsBuffer() || sx < 0 || sy < 0 || sx >= sw || sy >= sh) return;
    const int w = int(std::min<int64_t>(nDstW, sw - sx)), h = int(std::min<int64_t>(nDstH, sh - sy));
    for (int y = 0; y < h; ++y)
        std::memcpy(pDst + size_t(y) * size_t(nDstW), src.GetBufferDWord() + size_t(sy + y) * size_t(sw) + size_t(sx),
                    size_t(w) * 4);
}

// A page of nPixels pixels, zero-filled; null when memory cannot be had.
uint32_t* NewPage(size_t nPixels)
{
    auto* p = static_cast<uint32_t*>(KwOutputTextureAlloc(nPixels * 4));
    if (p) std::memset(p, 0, nPixels * 4);
    return p;
}

// A page of nDstW x nDstH pixels holding the overlap of the source at its
// top left and 0 elsewhere, as a cleared page with the overlap copied in
// does, each byte written once: a sequence's frames are large and many.
// Null when memory cannot be had.
uint32_t* NewPageFrom(const CKWFrameBuffer& src, int nDstW, int nDstH)
{
    const size_t nPixels = size_t(nDstW) * size_t(nDstH);
    auto* p = static_cast<uint32_t*>(KwOutputTextureAlloc(nPixels * 4));
    if (!p) return nullptr;
    const int64_t sw = src.IsBuffer() ? 0 : src.GetWidth(), sh = src.IsBuffer() ? 0 : src.GetHeight();
    const int w = int(std::min<int64_t>(nDstW, sw)), h = int(std::min<int64_t>(nDstH, sh));
    for (int y = 0; y < h; ++y) {
        uint32_t* pRow = p + size_t(y) * size_t(nDstW);
        std::memcpy(pRow, src.GetBufferDWord() + size_t(y) * size_t(sw), size_t(w) * 4);
        std::memset(pRow + w, 0, size_t(nDstW - w) * 4);
    }
    std::memset(p + size_t(h) * size_t(nDstW), 0, size_t(nDstH - h) * size_t(nDstW) * 4);
    return p;
}

// A page table of nPages entries, all null.
void** NewTable(size_t nPages)
{
    auto** pp = static_cast<void**>(KwOutputTextureAlloc(nPages * sizeof(void*)));
    if (pp) std::memset(pp, 0, nPages * sizeof(void*));
    return pp;
}

void FreeTable(void** pp, size_t nPages)
{
    if (!pp) return;
    for (size_t i = 0; i < nPages; ++i) KwOutputTextureFree(pp[i]);
    KwOutputTextureFree(pp);
}

// The renderer's types of the two pictures of an effect step, by kind.
struct CStepTypes { int nFirst, nSecond; };
CStepTypes StepTypes(int nKind)
{
    switch (nKind) {
    case 1: return {5, 4};
    case 2: return {3, 6};
    case 3: return {5, 6};
    case 10: return {7, 0};
    case 11: return {0, 8};
    case 12: case 14: return {7, 8};
    case 13: return {7, 2};
    case -1: case -4: return {0, 4};
    case -2: case -3: return {0, 6};
    default: return {3, 4};
    }
}

// The start rectangle (left, top, right, bottom; y downwards) of a DVE move
// from its anchor.
void AnchorRect(int nAnchor, float W, float H, float r[4])
{
    const float cx = W / 2, cy = H / 2;
    const float table[15][4] = {
        {cx, cy, cx, cy}, {0, cy, 0, cy}, {W, cy, W, cy}, {cx, 0, cx, 0}, {cx, H, cx, H},
        {W, H, W, H},     {0, H, 0, H},   {W, 0, W, 0},   {0, 0, 0, 0},   {cx, 0, cx, H},
        {0, cy, W, cy},   {0, 0, 0, H},   {W, 0, W, H},   {0, 0, W, 0},   {0, H, W, H},
    };
    if (nAnchor >= 0 && nAnchor < 15) std::copy(table[nAnchor], table[nAnchor] + 4, r);
    else r[0] = 0, r[1] = 0, r[2] = W, r[3] = H;
}

// A cut of w x h from the source at (x, y): zero-filled, then the overlap
// copied. A step's size comes from the caption's file, so a cut larger than
// both the output and the source on a side is not made (it stays empty).
void Cut(const CKWFrameBuffer* pSrc, int x, int y, int w, int h, int nOutW, int nOutH, CKWFrameBuffer& dst)
{
    if (w < 1 || h < 1 || w > std::max(nOutW, Width(pSrc)) || h > std::max(nOutH, Height(pSrc))) return;
    if (dst.CreateFrameBuffer(w, h, 1) != 0 || dst.IsBuffer()) return;
    if (pSrc) CopyOverlap(*pSrc, x, y, dst.GetBufferDWord(), w, h);
}

} // namespace

// The texture record as the placements fill it; every field not set is 0.
VYR3D_TEXTURE_HEADER KwOutputTextureHeader(int nPages, int nWidth, int nHeight)
{
    VYR3D_TEXTURE_HEADER h{};
    h.nBits = 32;
    h.nCount = nPages;
    h.nWidth = nWidth;
    h.nHeight = nHeight;
    h.fTexRect[2] = h.fTexRect[3] = 1.0f;
    h.fOpacity = 1.0f;
    h.nBlend = 1;
    return h;
}

void KwSetOutputTextureAllocator(PFN_KwTextureAlloc pfnAlloc, PFN_KwTextureFree pfnFree)
{
    s_pfnAlloc = pfnAlloc;
    s_pfnFree = pfnFree;
}

void* KwOutputTextureAlloc(size_t nBytes)
{
    const PFN_KwTextureAlloc pfn = s_pfnAlloc;
    return pfn ? pfn(nBytes) : Lumora3DCommonMalloc(nBytes);
}

void KwOutputTextureFree(void* p)
{
    if (!p) return;
    const PFN_KwTextureFree pfn = s_pfnFree;
    if (pfn) pfn(p);
    else Lumora3DCommonFree(p);
}

void CKwOutputInterface::SetPlainImage(CKWFrameBuffer* pImage, int bSkipTexture, int bTextureMode)
{
    Lock3DRender();
    const int nParent = GetLayer(6);
    const int nId = AddObject(nParent, kType, u"image");
    Set2DEffectInfo(nId, 30, 0, 0);
    if (!bSkipTexture) {
        VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(1, Width(pImage), Height(pImage));
        h.nBlend = 0;
        SetTexture(nId, &h, Pixels(pImage), bTextureMode ? MemReleaseMode(1) : MemReleaseMode(0));
    }
    Unlock3DRender();
}

void CKwOutputInterface::Set2DEffectImage(CKWFrameBuffer* pImage, int nType, int nDirection, float fLength,
                                          int nFirstDelay, int nX, int nY, int nGroup, int nTextureMode,
                                          int bSkipTexture, int nChoice)
{
    Lock3DRender();
    int nParent = 0;
    if (nChoice == 1) nParent = GetLayer(4);
    else if (nChoice == 2) nParent = GetLayer(5);
    else if (nChoice == 0) nParent = GetLayer(pImage == &m_fbOutputImage ? 5 : 4);
    float fSpeed = 1920.0f;
    if (2 * fLength > 0) {
        fSpeed = 1920.0f / (2 * fLength);
        if (!(fSpeed > 0)) fSpeed = 1.0f;
    }
    const int nId = AddObject(nParent, kType, u"image");
    const int pw = Width(pImage), ph = Height(pImage);
    if (!bSkipTexture) {
        VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(1, pw, ph);
        SetTexture(nId, &h, Pixels(pImage), MemReleaseMode(nTextureMode));
    }
    Set2DEffectInfo(nId, nType, nDirection, 0);
    Set2DEffectSpeed(nId, fSpeed, 0);
    const float W2 = float(m_nOutputWidth) / 2, H2 = float(m_nOutputHeight) / 2;
    Set2DEffectBoundingBox(nId, float(nX) - W2, H2 - float(nY) - float(ph), float(nX) + float(pw) - W2,
                           H2 - float(nY));
    if (Wrap(2 * int64_t(nFirstDelay)) != 0) Set2DEffectFirstDelay(nId, Wrap(2 * int64_t(nFirstDelay)), 0);
    if (nGroup != 0) SetGoTakeNoMode(nId, nGroup, 0);
    Unlock3DRender();
}

void CKwOutputInterface::Set3DDveImage(CKWFrameBuffer* pImage, int bIn, int nAnchor, int nCount, int bSkipTexture)
{
    const float W = float(m_nOutputWidth), H = float(m_nOutputHeight);
    float start[4];
    AnchorRect(nAnchor, W, H, start);
    const float end[4] = {0, 0, W, H};
    const int n = nCount <= 0 ? 1 : std::min(nCount, kMaxMatrixFrames);
    std::vector<float> matrices(size_t(2 * n) * 16);
    for (int i = 0; i < 2 * n; ++i) {
        const float t = float(i) / float(2 * n - 1);
        float r[4];
        for (int k = 0; k < 4; ++k) r[k] = start[k] + (end[k] - start[k]) * t;
        float* m = &matrices[size_t(i) * 16];
        MatrixIdentity(m);
        MatrixScale((r[2] - r[0]) / W, (r[3] - r[1]) / H, 0, m);
        MatrixSetTranslation((r[0] + r[2]) / 2 - W / 2, -((r[1] + r[3]) / 2 - H / 2), 0, m);
    }
    Lock3DRender();
    const int nParent = GetLayer(6);
    const int nId = AddObject(nParent, kType, u"image");
    if (!bSkipTexture) {
        VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(1, Width(pImage), Height(pImage));
        h.nLoopCount = 1;
        SetTexture(nId, &h, Pixels(pImage), MemReleaseMode(1));
    }
    Set2DEffect_3DDVEMatriArray(nId, matrices.data(), 2 * n, 0);
    Set2DEffectInfo(nId, bIn ? 9 : 10, 0, 0);
    Set2DEffectBoundingBox(nId, -W / 2, -H / 2, W / 2, H / 2);
    Unlock3DRender();
}

int CKwOutputInterface::GetEffectDirection(int nCode)
{
    if (nCode < 0) return 0;
    switch (nCode % 10) {
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    default: return 0;
    }
}

int CKwOutputInterface::GetEffectType(int nCode, int bIn)
{
    // Tens digit 1 to 9: the on-air type, then the Out type.
    constexpr int s_types[9][2] = {{12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 21},
                                   {22, 23}, {7, 8},   {0, 0},   {31, 32}};
    const int nTens = nCode / 10;
    if (nTens < 1 || nTens > 9) return 0;
    return s_types[nTens - 1][bIn ? 0 : 1];
}

int CKwOutputInterface::HasItemKind10To14(const VYR_SLIDE_INFO* pSteps, int nCount)
{
    for (int i = 0; pSteps && i < nCount; ++i)
        if (pSteps[i].SlideMode >= 10 && pSteps[i].SlideMode <= 14) return 1;
    return 0;
}

KW_EFFECT_STEP KwPlanEffectStep(int nKind, int nDirectionCode, int nSpeed, int nSpeedMode, int nWidth, int nHeight,
                                int nDelay)
{
    float fLength = float(nSpeed);
    if (nSpeedMode != 0) {
        const int nSide = nDirectionCode == 2 || nDirectionCode == 3 ? nHeight : nWidth;
        // A speed of 0 pixels a frame cannot be a length: the step cuts.
        fLength = nSpeed != 0 ? float(nSide) / float(nSpeed) : 0.0f;
    }
    int nDir = nDirectionCode == 1 ? 3 : nDirectionCode == 2 ? 2 : nDirectionCode == 3 ? 1 : 4;
    int nDelay1 = nDelay, nDelay2 = nDelay;
    CStepTypes types = StepTypes(nKind);
    switch (nKind) {
    case 10: case 11: case 14: nDir = 0; break;
    case 12:
        nDir = 0;
        fLength /= 2;
        nDelay1 = Wrap(int64_t(nDelay1) + int64_t(fLength / 2));
        break;
    case 13:
        nDir = 0;
        nDelay2 = Wrap(int64_t(nDelay2) + int64_t(fLength / 2));
        break;
    default: break;
    }
    if (fLength == 0.0f) types = {1, 2};
    return {types.nFirst, types.nSecond, nDir, fLength, nDelay1, nDelay2};
}

int CKwOutputInterface::SetEffectImages(VYR_SLIDE_INFO* pSteps, int nCount, CKWFrameBuffer* pFirst,
                                        CKWFrameBuffer* pSecond, int bSkip)
{
    if (!pSecond) pSecond = &m_fbOutputImage;
    if (!pFirst) pFirst = &m_fbOAImage;
    CKWFrameBuffer rest;
    if (!bSkip && !pSecond->IsBuffer()) rest = *pSecond;
    int nPlaced = 0;
    Lock3DRender();
    int g = 0;
    for (int i = 0; pSteps && i < nCount; ++i) {
        const VYR_SLIDE_INFO& s = pSteps[i];
        const KW_EFFECT_STEP p =
            KwPlanEffectStep(s.SlideMode, s.Dir, s.SpeedDelay, s.SpeedMode, s.SrcWidth, s.SrcHeight, s.StartDelay);
        CKWFrameBuffer cut1, cut2;
        if (!bSkip) {
            Cut(pFirst, s.SrcX, s.SrcY, s.SrcWidth, s.SrcHeight, m_nOutputWidth, m_nOutputHeight, cut1);
            Cut(pSecond, s.DstX, s.DstY, s.SrcWidth, s.SrcHeight, m_nOutputWidth, m_nOutputHeight, cut2);
        }
        if (p.nFirstType != 0)
            Set2DEffectImage(&cut1, p.nFirstType, p.nDirection, p.fLength, p.nFirstDelay, s.DstX, s.DstY, g, 0, bSkip, 1);
        if (p.nSecondType != 0)
            Set2DEffectImage(&cut2, p.nSecondType, p.nDirection, p.fLength, p.nSecondDelay, s.DstX, s.DstY, g, 0, bSkip,
                             2);
        ++nPlaced;
        if (!bSkip) ClearFrameRect(&rest, s.DstX, s.DstY, s.SrcWidth, s.SrcHeight);
        if (s.ExternalCtrl == 1) ++g;
    }
    if (!bSkip) SetPlainImage(&rest, 0, 0);
    Unlock3DRender();
    return nPlaced > 0 ? 1 : 0;
}

int CKwOutputInterface::Add3DAnimeOne(VYR_ANIME_INFO_W* pItem, int bUnit)
{
    if (!pItem) return 0;
    const int nFrames = pItem->SceneCnt;
    if (nFrames <= 0) return 0;
    const CString strPattern(std::u16string(pItem->FilePath, std::find(pItem->FilePath, pItem->FilePath + 260, u'\0')));
    // Pages are taken as their frames load and the table once all have, so
    // a frame count that no files back costs nothing.
    std::vector<void*> pages;
    const auto giveBack = [&] {
        for (void* q : pages) KwOutputTextureFree(q);
    };
    // One frame into its page, on whichever thread loads it; w and h are
    // the first frame's once it has loaded.
    enum EFailure { kLoaded, kNotLoaded, kNoMemory };
    struct CLoad {
        uint32_t* pPage = nullptr;
        EFailure eFailure = kLoaded;
    };
    int w = 0, h = 0;
    const auto frameName = [&](int p) { return KwFormatNumberPattern(strPattern, Wrap(int64_t(pItem->StartNo) + p)); };
    // Each loading thread decodes into a buffer of its own that it keeps
    // from frame to frame: a fresh one a frame would take fresh pages
    // whenever no freed frame is kept for it (platform/FrameBlocks.h keeps
    // 256 MB at most, about a 1080 sequence's own pages).
    std::mutex csScratch;
    std::vector<std::unique_ptr<CKWFrameBuffer>> scratch;   // guarded by csScratch
    const auto takeScratch = [&] {
        std::lock_guard lock(csScratch);
        if (scratch.empty()) return std::make_unique<CKWFrameBuffer>();
        std::unique_ptr<CKWFrameBuffer> p = std::move(scratch.back());
        scratch.pop_back();
        return p;
    };
    const auto giveScratch = [&](std::unique_ptr<CKWFrameBuffer> p) {
        std::lock_guard lock(csScratch);
        scratch.push_back(std::move(p));
    };
    const auto load = [&](int p, CKWFrameBuffer& fb, CLoad& out) {
        if (CImgFile::LoadImgInPlace(frameName(p).GetString(), &fb, nullptr) != 0 || fb.IsBuffer()) {
            out.eFailure = kNotLoaded;
            return;
        }
        if (p == 0) {
            w = int(fb.GetWidth());
            h = int(fb.GetHeight());
        }
        // A later frame of another size gives its overlap with the first
        // frame's size; the rest of its page stays clear.
        out.pPage = NewPageFrom(fb, w, h);
        if (!out.pPage) out.eFailure = kNoMemory;
    };
    // After the first, frames load a few at a time on two threads (the
    // library's row worker takes half): a sequence's set-up is the decoding
    // and page writing of every frame, hundreds of megabytes at 1080. The
    // first failure in frame order is the one reported, as frame by frame,
    // and a batch is small, so that a count no files back stops early.
    constexpr int kBatch = 8;
    std::vector<CLoad> batch;
    for (int p = 0; p < nFrames;) {
        const int n = p == 0 ? 1 : std::min(kBatch, nFrames - p);
        try {
            batch.assign(size_t(n), CLoad {});
            pages.reserve(pages.size() + size_t(n));
        } catch (const std::bad_alloc&) {
            AddLogError(u"  Add3DAnimeOne Alloc Error !!");
            giveBack();
            return 0;
        }
        KwForRows(n, size_t(w) * size_t(h) * size_t(n), [&](int nBegin, int nEnd) {
            std::unique_ptr<CKWFrameBuffer> pFb = takeScratch();
            for (int i = nBegin; i < nEnd; ++i) load(p + i, *pFb, batch[size_t(i)]);
            giveScratch(std::move(pFb));
        });
        const auto failed = std::find_if(batch.begin(), batch.end(), [](const CLoad& l) { return l.eFailure != kLoaded; });
        if (failed != batch.end()) {
            if (failed->eFailure == kNotLoaded)
                AddLogErrorFormat(u"  LoadImage(%s) Error !!", frameName(p + int(failed - batch.begin())).GetString());
            else
                AddLogError(u"  Add3DAnimeOne Alloc Error !!");
            for (const CLoad& l : batch) KwOutputTextureFree(l.pPage);
            giveBack();
            return 0;
        }
        for (const CLoad& l : batch) pages.push_back(l.pPage);
        p += n;
    }
    void** ppPages = NewTable(size_t(nFrames));
    if (!ppPages) {
        AddLogError(u"  Add3DAnimeOne Alloc Error !!");
        giveBack();
        return 0;
    }
    std::copy(pages.begin(), pages.end(), ppPages);
    Lock3DRender();
    GetLayer(6);
    const int nParent = pItem->Resized == 1 ? GetLayer(2) : pItem->ReadMode == 2 ? GetLayer(7) : GetLayer(3);
    const int nId = AddObject(nParent, kType, u"anime");
    Set2DEffectInfo(nId, 30, 0, 0);
    VYR3D_TEXTURE_HEADER hdr = KwOutputTextureHeader(nFrames, w, h);
    hdr.nLoopCount = pItem->LoopCnt;
    hdr.nStep = Wrap(bUnit ? int64_t(pItem->AnimeWait) + 1 : 2 * int64_t(pItem->AnimeWait) + 2);
    hdr.nDataKind = 3;
    // A library that refused the pages did not take them.
    if (SetTexture(nId, &hdr, ppPages, MemReleaseMode_Free) == 0) FreeTable(ppPages, size_t(nFrames));
    Set2DEffectInfo(nId, 512, 0, 0);
    const float W2 = float(m_nOutputWidth) / 2, H2 = float(m_nOutputHeight) / 2;
    const int x = pItem->AnimeX, y = pItem->AnimeY;
    Set2DEffectBoundingBox(nId, float(x) - W2, H2 - float(y) - float(pItem->AnimeHeight),
                           float(x) + float(pItem->AnimeWidth) - W2, H2 - float(y));
    Set2DEffectFirstDelay(nId, bUnit ? pItem->StartWait : Wrap(2 * int64_t(pItem->StartWait)), 0);
    Unlock3DRender();
    return nId;
}

int CKwOutputInterface::SetZoomImage(VYR_ZOOM_INFO_W* pZoom, CKWFrameBuffer* pImage, int bSkipTexture)
{
    const int pw = Width(pImage), ph = Height(pImage);
    // The first rectangle is where the zoom ends, the second where it starts.
    int32_t* first = &pZoom->ZoomStopX;
    int32_t* second = &pZoom->ZoomStartX;
    for (int32_t* r : {second, first}) {
        if (r[2] <= 0) r[2] = Wrap(int64_t(pw) - r[0]);
        if (r[3] <= 0) r[3] = Wrap(int64_t(ph) - r[1]);
    }
    const double k = 1920.0 / double(m_nOutputWidth);
    const double sl = second[0] * k, st = second[1] * k, sr = (double(second[0]) + second[2]) * k,
                 sb = (double(second[1]) + second[3]) * k, sw = second[2] * k, sh = second[3] * k;
    const double scx = (sl + sr) / 2, scy = (st + sb) / 2;
    const double fl = first[0] * k, ft = first[1] * k, fr = (double(first[0]) + first[2]) * k,
                 fb = (double(first[1]) + first[3]) * k;
    const int n = pZoom->ZoomSpeed <= 0 ? 1 : std::min(pZoom->ZoomSpeed, kMaxMatrixFrames);
    std::vector<float> matrices(size_t(2 * n) * 16);
    for (int i = 0; i < 2 * n; ++i) {
        const double t = double(i + 1) / double(2 * n);
        const double l = sl + (fl - sl) * t, tp = st + (ft - st) * t, r = sr + (fr - sr) * t,
                     b = sb + (fb - sb) * t;
        const double sx = sw / (r - l), sy = sh / (b - tp);
        const double tx = -((l + r) / 2 - scx) * sx, ty = ((tp + b) / 2 - scy) * sy;
        float* m = &matrices[size_t(i) * 16];
        MatrixIdentity(m);
        MatrixScale(float(sx), float(sy), 0, m);
        MatrixSetTranslation(float(tx), float(ty), 0, m);
    }
    const float W2 = float(m_nOutputWidth) / 2, H2 = float(m_nOutputHeight) / 2;
    Lock3DRender();
    const int nParent = GetLayer(6);
    const int nId = AddObject(nParent, kType, u"image");
    if (!bSkipTexture) {
        VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(1, pw, ph);
        h.nLoopCount = 1;
        SetTexture(nId, &h, Pixels(pImage), MemReleaseMode(1));
    }
    Set2DEffect_3DDVEMatriArray(nId, matrices.data(), 2 * n, 0);
    Set2DEffectInfo(nId, 9, 0, 0);
    Set2DEffectBoundingBox(nId, -W2, H2 - float(ph), float(pw) - W2, H2);
    if (pZoom->ZoomDelay != 0) Set2DEffectFirstDelay(nId, Wrap(2 * int64_t(pZoom->ZoomDelay)), 0);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterface::Add3DLongRollImage(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage,
                                           CKWFrameBuffer* pPieces)
{
    const int W = m_nOutputWidth, H = m_nOutputHeight;
    if (!pScroll || W <= 0 || H <= 0) return 0;
    const int nPieces = pScroll->RollSplitCount > 0 && pPieces ? pScroll->RollSplitCount : 0;
    if (pScroll->RollSplitCount == 0) {
        pScroll->RollWidth = Width(pImage);
        pScroll->RollHeight = Height(pImage);
    }
    const bool bVertical = pScroll->RollDir != 0;
    const int nBlank = pScroll->RollStartMode == 1 ? 1 : 0;
    int w = W, h = H;
    size_t nPages = 0;
    if (nPieces) {
        w = Width(&pPieces[0]);
        h = Height(&pPieces[0]);
        nPages = size_t(nBlank) + size_t(nPieces);
    } else {
        const uint32_t nLength = uint32_t(bVertical ? Height(pImage) : Width(pImage));
        const uint32_t nSide = uint32_t(bVertical ? H : W);
        nPages = size_t(nBlank) + (nLength + nSide - 1) / nSide;
    }
    void** ppPages = w > 0 && h > 0 && nPages > 0 ? NewTable(nPages) : nullptr;
    bool bFailed = !ppPages;
    for (size_t i = 0; !bFailed && i < nPages; ++i) bFailed = !(ppPages[i] = NewPage(size_t(w) * size_t(h)));
    if (bFailed) {
        AddLogError(u"  Add3DLongRollImage Alloc Error !!");
        FreeTable(ppPages, nPages);
        return 0;
    }
    const auto page = [&](size_t i) { return static_cast<uint32_t*>(ppPages[i]); };
    if (nPieces) {
        if (nBlank) CopyOverlap(m_fbOAImage, 0, 0, page(0), w, h);
        for (int j = 0; j < nPieces; ++j) CopyOverlap(pPieces[j], 0, 0, page(size_t(nBlank + j)), w, h);
    } else {
        for (size_t j = 0; j + size_t(nBlank) < nPages; ++j)
            CopyPictureRect(pImage, bVertical ? 0 : int(size_t(w) * j), bVertical ? int(size_t(h) * j) : 0, w, h,
                            reinterpret_cast<DWORD*>(page(j + size_t(nBlank))));
    }
    Lock3DRender();
    AdjustLongrollSpeed(1.0f);
    const int nParent = GetLayer(6);
    const int nId = AddObject(nParent, kType, u"image");
    VYR3D_TEXTURE_HEADER hdr = KwOutputTextureHeader(int(nPages), w, h);
    hdr.nLoopCount = 1;
    hdr.nDataKind = nPieces ? 5 : 3;
    const int nLastW = pScroll->RollWidth % w, nLastH = pScroll->RollHeight % h;
    SetLastPageSize(hdr, nLastW ? nLastW : w, nLastH ? nLastH : h);
    if (SetTexture(nId, &hdr, ppPages, MemReleaseMode_Free) == 0) FreeTable(ppPages, nPages);
    Set2DEffectInfo(nId, 256, bVertical ? 1 : 3, 0);
    float fSpeed = float(pScroll->RollStep) * 1920.0f / float(W) / 10.0f;
    if (bVertical) fSpeed = fSpeed * 1920.0f / 1080.0f;
    Set2DEffectSpeed(nId, fSpeed, 0);
    Set2DEffectFirstDelay(nId, pScroll->RollWait, 0);
    SetGoTakeNoMode(nId, 0, 0);
    m_nScrollSpeed = m_nScrollBaseSpeed = pScroll->RollStep;
    Unlock3DRender();
    return 1;
}

int CKwOutputInterface::ChangeScrollSpeed(int nPixels)
{
    if (!m_p3DRender || m_nScrollBaseSpeed == 0) return 0;
    m_nScrollSpeed = Wrap(int64_t(m_nScrollSpeed) + nPixels);
    if (m_nScrollSpeed < 0) m_nScrollSpeed = 0;
    Lock3DRender();
    AdjustLongrollSpeed(m_nScrollSpeed == 0 ? 0.0f : float(m_nScrollSpeed) / float(m_nScrollBaseSpeed));
    Unlock3DRender();
    return 1;
}

void CKwOutputInterface::ClearFrameRect(CKWFrameBuffer* pImage, int x, int y, int nWidth, int nHeight)
{
    if (!pImage || pImage->IsBuffer() || nWidth <= 0 || nHeight <= 0) return;
    const int64_t bw = pImage->GetWidth(), bh = pImage->GetHeight();
    if (x >= bw || y >= bh) return;
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + nWidth, bw), y1 = std::min<int64_t>(int64_t(y) + nHeight, bh);
    for (int64_t r = y0; r < y1 && x0 < x1; ++r)
        std::memset(pImage->GetBufferDWord() + r * bw + x0, 0, size_t(x1 - x0) * 4);
}

float CKwOutputInterface::VolumeToGain(int nVolume)
{
    const int s = int16_t(uint16_t(uint32_t(nVolume) & 0xFFFF));
    if (s == 0) return 1.0f;
    return float(std::min(std::pow(10.0, double(s) / 10.0 / 20.0), 8.0));
}

void CKwOutputInterface::CopyPictureRect(const CKWFrameBuffer* pImage, int x, int y, int nWidth, int nRows,
                                         DWORD* pDst)
{
    if (!pImage || pImage->IsBuffer() || !pDst || x < 0 || y < 0 || nWidth <= 0) return;
    const int64_t bw = pImage->GetWidth(), bh = pImage->GetHeight();
    if (x >= bw || y >= bh) return;
    const int64_t rows = std::min<int64_t>(nRows, bh - y);
    if (rows <= 0) return;
    const DWORD* pSrc = pImage->GetBufferDWord() + y * bw + x;
    if (nWidth == bw) {
        // One copy of whole rows, never past the picture's last pixel.
        const int64_t n = std::min<int64_t>(int64_t(nWidth) * rows, bw * bh - (y * bw + x));
        std::memcpy(pDst, pSrc, size_t(n) * 4);
        return;
    }
    const int64_t w = std::min<int64_t>(nWidth, bw - x);
    for (int64_t r = 0; r < rows; ++r) std::memcpy(pDst + r * nWidth, pSrc + r * bw, size_t(w) * 4);
}

int CKwOutputInterface::MatrixIdentity(float* m)
{
    std::fill(m, m + 16, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return 1;
}

int CKwOutputInterface::MatrixSetTranslation(float x, float y, float z, float* m)
{
    m[12] = x, m[13] = y, m[14] = z;
    return 1;
}

int CKwOutputInterface::MatrixScale(float x, float y, float z, float* m)
{
    m[0] *= x, m[4] *= x, m[8] *= x;
    m[1] *= y, m[5] *= y, m[9] *= y;
    m[2] *= z, m[6] *= z, m[10] *= z;
    return 1;
}

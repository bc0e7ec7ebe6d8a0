#include "system/output/soft/KwSoftScene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/CString.h"
#include "platform/FrameBlocks.h"
#include "platform/FramePasses.h"
#include "platform/WinPath.h"
#include "raster/KWFrameBuffer.h"
#include "raster/MovieDecoder.h"
#include "raster/KWPixelKernels.h"
#include "raster/KWWorkerPool.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"

// ------------------------------------------------------------ the recorder

class CKwSoftRecorder : public CErrorMessenger {
public:
    struct Entry {
        std::u16string func, msg;
    };
    void Add(const char16_t* pszFunc, const char16_t* pszMsg)
    {
        std::lock_guard lock(m_cs);
        m_entries.insert(m_entries.begin(), Entry{pszFunc, pszMsg});
        if (m_entries.size() > 1024) m_entries.pop_back();
    }
    void Lock() override { m_cs.lock(); }
    void Unlock() override { m_cs.unlock(); }
    void ClearRecords() override
    {
        std::lock_guard lock(m_cs);
        m_entries.clear();
    }
    int GetCount() override
    {
        std::lock_guard lock(m_cs);
        return int(m_entries.size());
    }
    int GetType(int) override { return 0; }
    int GetNo(int) override { return 0; }
    void GetPath(int, char16_t* pBuf, int nCount) override { Copy(u"", pBuf, nCount); }
    void GetMsg(int i, char16_t* pBuf, int nCount) override { Copy(At(i).msg, pBuf, nCount); }
    void GetFunc(int i, char16_t* pBuf, int nCount) override { Copy(At(i).func, pBuf, nCount); }

private:
    Entry At(int i)
    {
        std::lock_guard lock(m_cs);
        return i >= 0 && size_t(i) < m_entries.size() ? m_entries[size_t(i)] : Entry{};
    }
    static void Copy(const std::u16string& s, char16_t* p, int n)
    {
        if (!p || n < 1) return;
        const size_t c = std::min(s.size(), size_t(n - 1));
        s.copy(p, c);
        p[c] = 0;
    }
    std::recursive_mutex m_cs;
    std::vector<Entry> m_entries;
};

// ------------------------------------------------------------ scene data

namespace {

constexpr int kSceneW = 1920, kSceneH = 1080;

// A texture's pages are frames that come and go with each caption. A
// page grown by resize() is left unwritten: each is copied into whole, and
// clearing it first would write a frame's memory twice.
template <class T>
struct KwPageAllocator : KwFrameAllocator<T> {
    KwPageAllocator() = default;
    template <class U>
    KwPageAllocator(const KwPageAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};
using CPixels = std::vector<uint32_t, KwPageAllocator<uint32_t>>;

bool IsOutKind(int k)
{
    switch (k) {
    case 2: case 4: case 6: case 8: case 10: case 13: case 15: case 17: case 19: case 21: case 23: case 25:
    case 27: case 29: case 32:
        return true;
    default:
        return false;
    }
}

// An effect waits its first delay before it moves: it starts that many
// steps before 0. The delay comes from the caption's records, so it may be
// INT_MIN, whose negation an int cannot hold; the float's own negation is
// the same value for every other delay.
float StartPos(int nFirstDelay) { return -float(nFirstDelay); }

bool IsDrawnKind(int k) { return (k >= 0 && k <= 10) || k == 30 || k == 256 || k == 512; }
bool IsStillKind(int k) { return k == 0 || k == 30; }

struct CEffect {
    int nType = 1, nDir = 0;
    float fSpeed = 8.0f;
    int nFirstDelay = 0, nGoTake = 0;
    float fSoftWipe = 0;
    std::vector<float> dve;   // 16 floats a matrix
};

// One picture page and the spans of its rows whose alpha is non-zero.
struct CPage {
    const uint32_t* p = nullptr;
    std::vector<std::pair<int, int>> spans;   // [first, end) of each row
};

// Whether any of 16 pixels has a key: one OR over the block, which the
// compiler makes a few vector instructions (pictures are mostly clear, and
// their empty rows are read whole).
bool AnyKeyed16(const uint32_t* p)
{
    uint32_t m = 0;
    for (int k = 0; k < 16; ++k) m |= p[k];
    return (m >> 24) != 0;
}

std::pair<int, int> RowSpan(const uint32_t* r, int w)
{
    int a = 0, b = w;
    while (a + 16 <= w && !AnyKeyed16(r + a)) a += 16;
    while (a < w && (r[a] >> 24) == 0) ++a;
    while (b - 16 >= a && !AnyKeyed16(r + b - 16)) b -= 16;
    while (b > a && (r[b - 1] >> 24) == 0) --b;
    return {a, b};
}

void FindSpans(CPage& page, int w, int h)
{
    page.spans.assign(size_t(h), {0, 0});
    for (int y = 0; y < h; ++y) page.spans[size_t(y)] = RowSpan(page.p + size_t(y) * size_t(w), w);
}

// Copies a page into pDst (32-bit rows, or 24-bit ones made opaque) and
// finds its spans from each row just written, while it is still in the
// cache: a 4K page read a second time comes from memory again, and a set-up
// runs on the caller's thread, which a line's real-time threads hold off.
void CopyPageFindingSpans(CPage& page, uint32_t* pDst, const uint8_t* pSrc, int w, int h, int nBits)
{
    page.p = pDst;
    page.spans.assign(size_t(h), {0, 0});
    const size_t nRow = size_t(w);
    for (int y = 0; y < h; ++y) {
        uint32_t* d = pDst + size_t(y) * nRow;
        if (nBits == 32) {
            std::memcpy(d, pSrc + size_t(y) * nRow * 4, nRow * 4);
        } else {
            const uint8_t* s = pSrc + size_t(y) * nRow * 3;
            for (size_t i = 0; i < nRow; ++i)
                d[i] = 0xFF000000u | uint32_t(s[3 * i]) | uint32_t(s[3 * i + 1]) << 8 | uint32_t(s[3 * i + 2]) << 16;
        }
        page.spans[size_t(y)] = RowSpan(d, w);
    }
}

} // namespace

struct CKwSoftObject {
    int nId = 0;
    std::u16string name;
    CEffect rec[2];
    CEffect active;
    int nSelector = 0;
    float box[4] = {-960, -540, 960, 540};   // left, bottom, right, top
    VYR3D_TEXTURE_HEADER header{};
    int nWidth = 0, nHeight = 0;
    CPixels pixels;                          // copied pages, one after another
    std::vector<void*> owned;                // blocks of Lumora3DCommonMalloc
    std::vector<CPage> pages;
    int nTake = 0;
    float fPos = 0;
    int nFrameCounter = 0;
    int nLoopInUse = 0;
    bool bPlay = true;
    // Pages scaled to the box: the two used last (a sequence roll shows two).
    struct CScaled {
        int nPage, nW, nH;
        uint64_t nUsed;
        std::unique_ptr<CKWFrameBuffer> pFb;
        CPage page;
    };
    std::vector<std::unique_ptr<CScaled>> scaled;   // stable while items point at them
    uint64_t nUseClock = 0;

    ~CKwSoftObject()
    {
        for (void* p : owned) Lumora3DCommonFree(p);
    }
    void SelectFirst()
    {
        active = rec[0];
        nSelector = 0;
        nFrameCounter = 0;
        if (active.nGoTake == nTake) fPos = StartPos(active.nFirstDelay);
    }
    void SelectSecond()
    {
        if (rec[1].nType == 0) return;
        active = rec[1];
        nSelector = 1;
        if (active.nGoTake == nTake) fPos = StartPos(active.nFirstDelay);
    }
    // A movie (data kind 1) decodes the frame shown into its one page.
    std::unique_ptr<CMovieDecoder> pMovie;
    int nMovieFrames = 0, nDecoded = -1;

    // Steps a page shows; a movie's frame lasts two fields unless told.
    int Hold() const { return header.nStep > 0 ? header.nStep : pMovie ? 2 : 1; }
    int Pages() const { return pMovie ? nMovieFrames : int(pages.size()); }
    // The page that shows frame n of the source; null when it cannot be had.
    const CPage* PageOf(int n)
    {
        if (n < 0 || n >= Pages()) return nullptr;
        if (!pMovie) return &pages[size_t(n)];
        if (n != nDecoded) {
            if (!pMovie->DecodeFrame(std::max(0, header.nStartFrame) + n, reinterpret_cast<uint8_t*>(pixels.data())))
                return nullptr;
            FindSpans(pages[0], nWidth, nHeight);
            nDecoded = n;
        }
        return &pages[0];
    }
    // The page shown at frame n of the source with the loop count in use.
    int SelectFrame(int n) const
    {
        const int c = Pages();
        if (c == 0) return -1;
        const int64_t idx = std::max(0, n) / Hold();
        if (nLoopInUse > 0 && idx >= int64_t(c) * nLoopInUse) return c - 1;
        return int(idx % c);
    }
    bool Finished(int n) const
    {
        return nLoopInUse > 0 && int64_t(std::max(0, n)) / Hold() >= int64_t(Pages()) * nLoopInUse;
    }
    int RollFinished(int n) const { return n >= Pages() * std::max(1, nLoopInUse); }
    int FrameNumber() const { return int(std::clamp<int64_t>(int64_t(nFrameCounter) - active.nFirstDelay, 0, INT_MAX)); }
    bool EffectDone(bool bStrict) const
    {
        if (nTake < active.nGoTake) return true;
        const float p = fPos / 1920.0f;
        switch (active.nType) {
        case 1: case 2: return fPos > 0;
        case 9: case 10: return int(fPos) >= int(active.dve.size() / 16);
        case 0: case 30: return true;
        case 512:
            return !bStrict || Finished(int(std::clamp<int64_t>(int64_t(nFrameCounter) - active.nFirstDelay + 1, 1, INT_MAX)));
        case 256: {
            const int fc = int(std::max(0.0f, p));
            return RollFinished(fc + 1) || (RollFinished(fc + 2) && p - float(fc) >= 1.0f);
        }
        default: return p >= 1.0f;
        }
    }
    void Step(float fLongroll)
    {
        if (nTake < active.nGoTake) {
            fPos = StartPos(active.nFirstDelay);
        } else if (fPos < 0) {
            fPos += 1;
        } else if (bPlay) {
            const float step = active.nType == 9 || active.nType == 10 ? 1.0f : active.fSpeed;
            fPos += step * (active.nType == 256 ? fLongroll : 1.0f);
        }
        // While playing the out effect follows the in effect of the same take.
        if (nSelector == 0 && rec[0].nGoTake == nTake && rec[1].nGoTake == nTake && EffectDone(false))
            SelectSecond();
        if (active.nType == 256) nFrameCounter = int(std::max(0.0f, fPos / 1920.0f));
        else if (bPlay && nTake >= active.nGoTake) ++nFrameCounter;
    }
    void NextTake()
    {
        ++nTake;
        if (rec[0].nGoTake == nTake) SelectFirst();
        else if (rec[1].nGoTake == nTake && rec[0].nGoTake < nTake) SelectSecond();
    }
    // Whether this object moves at all: a transition, roll or sequence.
    bool HasMotion() const { return !IsStillKind(rec[0].nType) || !IsStillKind(rec[1].nType); }
    bool LastTake() const
    {
        for (const auto& r : rec)
            if (!IsStillKind(r.nType) && r.nType != 256 && r.nType != 512 && nTake < r.nGoTake) return false;
        return true;
    }
    // An object that needs no take to move is not at the end of the
    // scene's motion while that motion still runs: a slide or roll placed
    // at take 0 would otherwise count as ended from its first frame.
    bool SceneMotionEnded() const
    {
        if (!LastTake()) return false;
        if (active.nGoTake > 0 && nTake >= active.nGoTake) return true;
        return EffectDone(false);
    }
    bool LaterTake() const
    {
        for (const auto& r : rec)
            if (!IsStillKind(r.nType) && r.nGoTake > nTake) return true;
        return false;
    }
    bool Running() const { return !EffectDone(true) || active.nType == 512; }
};

struct CKwSoftLayer {
    int nId = 0;
    int nGroup = 0;
    std::vector<std::unique_ptr<CKwSoftObject>> objects;
};

struct CKwSoftSceneData {
    int nRootId = 0;
    // Layers by layer number; the draw order.
    std::map<int, CKwSoftLayer> layers;
    std::map<int, std::u16string> sounds;
    std::map<int, int> soundDelays;
    std::set<int> cutLogged;
    bool bDirty = true;
};

namespace {

// The rectangle of an object in render pixels.
struct CRect4 {
    int x0, y0, x1, y1;
    int W() const { return x1 - x0; }
    int H() const { return y1 - y0; }
};

// What of the picture is shown: the destination part and the picture
// offset it starts at, and the alphas of the top and bottom rows and of
// the left and right columns (fade corners).
struct CShow {
    CRect4 dst;
    int sx = 0, sy = 0;
    float aTop = 1, aBottom = 1, aLeft = 1, aRight = 1;
    bool bGradX = false, bGradY = false;
    // The picture lies a fraction of a pixel further on (0 to 1): each
    // pixel blends the picture's pixel at sx/sy with the next one, as GL's
    // linear texture filter does.
    float fu = 0, fv = 0;
};

// GL draws a wipe's moving edge with four samples a pixel, one in each
// quarter of the pixel's width and of its height: the part-covered column
// or row shows with the share of samples on the visible side. f is the
// covered share of the edge pixel, measured from the visible side.
int EdgeSamples(double f)
{
    int n = 0;
    for (double s : {0.125, 0.375, 0.625, 0.875}) n += s < f;
    return n;
}

// A wipe at amount a: the whole pixels of the visible part, and the edge
// pixel's column or row at its sample share (nothing where the edge falls
// on a pixel boundary).
void WipeParts(const CRect4& r, int nSide, float a, CShow& whole, CShow& edge, float& fEdge)
{
    const bool bX = nSide == 3 || nSide == 4;
    const int n = bX ? r.W() : r.H();
    const double d = std::clamp(double(n) * double(a), 0.0, double(n));
    const int nWhole = int(std::floor(d));
    whole.dst = r;
    switch (nSide) {
    case 1: whole.dst.y0 = r.y1 - nWhole; whole.sy = r.H() - nWhole; break;
    case 2: whole.dst.y1 = r.y0 + nWhole; break;
    case 3: whole.dst.x0 = r.x1 - nWhole; whole.sx = r.W() - nWhole; break;
    default: whole.dst.x1 = r.x0 + nWhole; break;
    }
    fEdge = nWhole < n ? float(EdgeSamples(d - nWhole)) / 4.0f : 0.0f;
    edge.dst = r;
    edge.aTop = fEdge;
    switch (nSide) {
    case 1: edge.dst.y1 = r.y1 - nWhole, edge.dst.y0 = edge.dst.y1 - 1, edge.sy = r.H() - nWhole - 1; break;
    case 2: edge.dst.y0 = r.y0 + nWhole, edge.dst.y1 = edge.dst.y0 + 1, edge.sy = nWhole; break;
    case 3: edge.dst.x1 = r.x1 - nWhole, edge.dst.x0 = edge.dst.x1 - 1, edge.sx = r.W() - nWhole - 1; break;
    default: edge.dst.x0 = r.x0 + nWhole, edge.dst.x1 = edge.dst.x0 + 1, edge.sx = nWhole; break;
    }
}

// A roll at amount a: as the wipe, but the picture moves with the edge,
// so that it lies at a fraction of a pixel, which the whole part filters;
// the edge pixel shows the picture's outermost pixel (GL shades it at the
// pixel's centre, past the picture's end, where the filter clamps).
void RollParts(const CRect4& r, int nSide, float a, CShow& whole, CShow& edge, float& fEdge)
{
    WipeParts(r, nSide, a, whole, edge, fEdge);
    const bool bX = nSide == 3 || nSide == 4;
    const int n = bX ? r.W() : r.H();
    const double d = std::clamp(double(n) * double(a), 0.0, double(n));
    const int nWhole = int(std::floor(d));
    const float f = float(d - nWhole);
    int& sWhole = bX ? whole.sx : whole.sy;
    int& sEdge = bX ? edge.sx : edge.sy;
    float& fWhole = bX ? whole.fu : whole.fv;
    if (nSide == 3 || nSide == 1) {
        // The near part: pixel k of the visible part shows k + f.
        sWhole = 0;
        fWhole = f;
        sEdge = 0;
    } else {
        // The far part: pixel k shows n - d + k.
        sWhole = f > 0 ? n - nWhole - 1 : n - nWhole;
        fWhole = f > 0 ? 1.0f - f : 0.0f;
        sEdge = n - 1;
    }
}

// The side the visible part lies against for a wipe or roll.
int SideOf(int nKind, int d)
{
    if (!IsOutKind(nKind)) {
        switch (d) {
        case 1: return 1;
        case 3: return 3;
        case 4: return 4;
        default: return 2;
        }
    }
    switch (d) {
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return 2;
    }
}

} // namespace

// ------------------------------------------------------------ CKwSoftScene

CKwSoftScene::CKwSoftScene() : m_pRecorder(std::make_unique<CKwSoftRecorder>()) {}

CKwSoftScene::~CKwSoftScene() = default;

void CKwSoftScene::Record(const char16_t* pszFunc, const char16_t* pszMsg) { m_pRecorder->Add(pszFunc, pszMsg); }

CErrorMessenger* CKwSoftScene::GetErrorRecorder() { return m_pRecorder.get(); }

void CKwSoftScene::SetMoniterMode(MoniterMode nMode)
{
    std::lock_guard lock(m_cs);
    m_fUnit = nMode == 1 ? 0.5f : nMode == 2 ? 0.25f : 1.0f;
}

void CKwSoftScene::SetSceneVersion(unsigned int nVersion)
{
    std::lock_guard lock(m_cs);
    m_nVersion = nVersion;
}

int CKwSoftScene::MakeNewScene()
{
    auto pNew = std::make_unique<CKwSoftSceneData>();
    std::unique_ptr<CKwSoftSceneData> pOld;   // freed once the lock is let go
    std::lock_guard lock(m_cs);
    pOld = std::exchange(m_pScenes[0], std::move(pNew));
    m_pScenes[0]->nRootId = m_nNextId++;
    return m_pScenes[0]->nRootId;
}

int CKwSoftScene::GetScene()
{
    std::lock_guard lock(m_cs);
    return Current() ? Current()->nRootId : 0;
}

int CKwSoftScene::Remove3DScene()
{
    TakeCurrentScene();
    return 1;
}

std::shared_ptr<CKwSoftSceneData> CKwSoftScene::TakeCurrentScene()
{
    std::lock_guard lock(m_cs);
    return std::shared_ptr<CKwSoftSceneData>(std::move(m_pScenes[0]));
}

int CKwSoftScene::SwapCurrentScene(int nIndex)
{
    std::lock_guard lock(m_cs);
    if (nIndex < 0 || nIndex >= kStoredScenes) return 0;
    std::swap(m_pScenes[0], m_pScenes[1 + nIndex]);
    if (m_pScenes[0]) m_pScenes[0]->bDirty = true;
    if (m_pScenes[1 + nIndex]) m_pScenes[1 + nIndex]->bDirty = true;
    return 1;
}

CVyr3DScene* CKwSoftScene::GetRoot()
{
    std::lock_guard lock(m_cs);
    return reinterpret_cast<CVyr3DScene*>(Current());
}

CVyr3DScene* CKwSoftScene::GetStoredScene(int nIndex)
{
    std::lock_guard lock(m_cs);
    if (nIndex < 0 || nIndex >= kStoredScenes) return nullptr;
    return reinterpret_cast<CVyr3DScene*>(m_pScenes[1 + nIndex].get());
}

bool CKwSoftScene::HasDisplayed()
{
    std::lock_guard lock(m_cs);
    return m_pScenes[1] != nullptr;
}

int CKwSoftScene::SetSoundPath(int nTake, const char16_t* pszPath)
{
    std::lock_guard lock(m_cs);
    if (!Current() || nTake < 0 || nTake > 98) return 0;
    Current()->sounds[nTake] = pszPath ? pszPath : u"";
    return 1;
}

int CKwSoftScene::GetSoundPath(int nTake, char16_t* pszDst, int nSize)
{
    std::lock_guard lock(m_cs);
    if (!Current() || !pszDst || nSize < 1) return 0;
    const auto it = Current()->sounds.find(nTake);
    const std::u16string s = it == Current()->sounds.end() ? u"" : it->second;
    const size_t c = std::min(s.size(), size_t(nSize - 1));
    s.copy(pszDst, c);
    pszDst[c] = 0;
    return it != Current()->sounds.end();
}

int CKwSoftScene::SetSoundDelay(int nTake, int nDelay)
{
    std::lock_guard lock(m_cs);
    if (!Current() || nTake < 0 || nTake > 98) return 0;
    Current()->soundDelays[nTake] = nDelay;
    return 1;
}

int CKwSoftScene::GetSoundDelay(int nTake)
{
    std::lock_guard lock(m_cs);
    if (!Current()) return 0;
    const auto it = Current()->soundDelays.find(nTake);
    return it == Current()->soundDelays.end() ? 0 : it->second;
}

int CKwSoftScene::IsExistSound(int nTake)
{
    std::lock_guard lock(m_cs);
    if (!Current()) return 0;
    const auto it = Current()->sounds.find(nTake);
    return it != Current()->sounds.end() && !it->second.empty();
}

int CKwSoftScene::SetAudioCtrl(void* pAudio)
{
    std::lock_guard lock(m_cs);
    m_pAudio = pAudio;
    return 1;
}

void* CKwSoftScene::GetAudioCtrl()
{
    std::lock_guard lock(m_cs);
    return m_pAudio;
}

float CKwSoftScene::GetDefaultCameraZDistance(int nSign)
{
    const float f = 1.0f;
    return nSign < 0 ? f * 0.5f : nSign > 0 ? f * 2.0f : f;
}

int CKwSoftScene::GetLayer(int nLayer)
{
    std::lock_guard lock(m_cs);
    if (!Current() || nLayer < 0 || nLayer >= kLayers) return 0;
    CKwSoftLayer& l = Current()->layers[nLayer];
    if (!l.nId) l.nId = m_nNextId++;
    return l.nId;
}

int CKwSoftScene::AddObject(int nParent, const char16_t* pszType, const char16_t* pszName)
{
    std::lock_guard lock(m_cs);
    if (!Current() || !pszType) return 0;
    if (std::u16string_view(pszType) != u"Object_Plain_2DEffect") {
        m_bNeedsLibrary = true;
        Record(u"CKwSoftScene::AddObject", (u"objects of the type need the 3D renderer: " + std::u16string(pszType)).c_str());
        return 0;
    }
    for (auto& [n, l] : Current()->layers) {
        if (l.nId != nParent) continue;
        auto p = std::make_unique<CKwSoftObject>();
        p->nId = m_nNextId++;
        if (pszName) p->name = pszName;
        p->rec[1].nType = 0;
        p->rec[1].nGoTake = -1;
        p->SelectFirst();
        l.objects.push_back(std::move(p));
        Current()->bDirty = true;
        return l.objects.back()->nId;
    }
    return 0;
}

int CKwSoftScene::ObjectOf(int nId, CKwSoftObject** ppObject)
{
    *ppObject = nullptr;
    if (!Current() || nId == 0) return 0;
    for (auto& [n, l] : Current()->layers)
        for (auto& p : l.objects)
            if (p->nId == nId) {
                *ppObject = p.get();
                Current()->bDirty = true;
                return 1;
            }
    return 0;
}

int CKwSoftScene::GetChildrenNum(int nParent)
{
    std::lock_guard lock(m_cs);
    if (!Current()) return 0;
    if (nParent == Current()->nRootId) return int(Current()->layers.size());
    for (auto& [n, l] : Current()->layers)
        if (l.nId == nParent) return int(l.objects.size());
    return 0;
}

int CKwSoftScene::GetChild(int nParent, int nIndex)
{
    std::lock_guard lock(m_cs);
    if (!Current() || nIndex < 0) return 0;
    if (nParent == Current()->nRootId) {
        for (auto& [n, l] : Current()->layers)
            if (nIndex-- == 0) return l.nId;
        return 0;
    }
    for (auto& [n, l] : Current()->layers)
        if (l.nId == nParent) return size_t(nIndex) < l.objects.size() ? l.objects[size_t(nIndex)]->nId : 0;
    return 0;
}

int CKwSoftScene::GetObjectByName(const char16_t* pszName, int n)
{
    std::lock_guard lock(m_cs);
    if (!Current() || !pszName) return 0;
    for (auto& [k, l] : Current()->layers)
        for (auto& p : l.objects)
            if (p->name == pszName && n-- == 0) return p->nId;
    return 0;
}

int CKwSoftScene::GetObjectType(int nId, char16_t* pszType)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    if (pszType) std::memcpy(pszType, u"Object_Plain_2DEffect", sizeof(u"Object_Plain_2DEffect"));
    return 1;
}

int CKwSoftScene::Load3DScene(const char16_t*)
{
    {
        std::lock_guard lock(m_cs);
        m_bNeedsLibrary = true;
    }
    Record(u"CKwSoftScene::Load3DScene", u"3D scene files need the 3D renderer");
    return 0;
}

int CKwSoftScene::Load3DSceneFromMemFile(CMemFile*)
{
    {
        std::lock_guard lock(m_cs);
        m_bNeedsLibrary = true;
    }
    Record(u"CKwSoftScene::Load3DSceneFromMemFile", u"3D scene files need the 3D renderer");
    return 0;
}

int CKwSoftScene::SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    return SetTexture(nId, pHeader, pData, nMode);
}

// The pages are copied and their spans found before the scene's lock is
// taken: a 4K roll or a sequence of pictures takes tens of milliseconds,
// which the render thread would otherwise wait through for every channel.
// Under the lock the object only swaps them in; what it held before, and
// the caller's blocks it no longer needs, go after the lock is let go.
int CKwSoftScene::SetPictureTexture(int nId, const VYR3D_TEXTURE_HEADER& h, void* pData, MemReleaseMode nMode)
{
    {
        std::lock_guard lock(m_cs);
        CKwSoftObject* p;
        if (!ObjectOf(nId, &p)) return 0;
    }
    const int nKind = h.nDataKind;
    if (h.nWidth < 1 || h.nHeight < 1 || int64_t(h.nWidth) * h.nHeight > kMaxPagePixels || h.nCount < 1 ||
        h.nCount > kMaxPages || (h.nBits != 32 && h.nBits != 24))
        return 0;
    CPixels pixels;
    std::vector<void*> owned;
    std::vector<CPage> pages;
    const size_t nPix = size_t(h.nWidth) * size_t(h.nHeight);
    const size_t nBytes = nPix * size_t(h.nBits / 8);
    const bool bTake = nMode == MemReleaseMode_Free && h.nBits == 32;
    std::vector<const uint8_t*> sources;
    try {
        for (int i = 0; i < h.nCount; ++i) {
            const uint8_t* pSrc = nKind == 0 ? static_cast<const uint8_t*>(pData) + nBytes * size_t(i)
                                             : static_cast<const uint8_t* const*>(pData)[i];
            if (!pSrc) return 0;
            sources.push_back(pSrc);
        }
        pages.resize(sources.size());
        if (!bTake) pixels.resize(nPix * sources.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // A sequence's pages are read whole, hundreds of megabytes at 1080.
    KwForRows(int(pages.size()), nPix * pages.size(), [&](int nBegin, int nEnd) {
        for (int i = nBegin; i < nEnd; ++i) {
            CPage& pg = pages[size_t(i)];
            if (bTake) {
                pg.p = reinterpret_cast<const uint32_t*>(sources[size_t(i)]);
                FindSpans(pg, h.nWidth, h.nHeight);
            } else {
                CopyPageFindingSpans(pg, pixels.data() + nPix * size_t(i), sources[size_t(i)], h.nWidth, h.nHeight,
                                     h.nBits);
            }
        }
    });
    std::vector<void*> toFree;
    if (nMode == MemReleaseMode_Free) {
        if (nKind != 0) {
            if (bTake)
                for (int i = 0; i < h.nCount; ++i) owned.push_back(static_cast<void**>(pData)[i]);
            else
                for (int i = 0; i < h.nCount; ++i) toFree.push_back(static_cast<void**>(pData)[i]);
        }
        if (bTake || nKind != 0) owned.push_back(pData);
        else toFree.push_back(pData);
    }
    std::vector<void*> oldOwned;
    CPixels oldPixels;
    std::vector<CPage> oldPages;
    std::vector<std::unique_ptr<CKwSoftObject::CScaled>> oldScaled;
    std::unique_ptr<CMovieDecoder> pOldMovie;
    {
        std::lock_guard lock(m_cs);
        CKwSoftObject* p;
        // Gone meanwhile: the caller's blocks stay the caller's, as for an
        // object that was never there.
        if (!ObjectOf(nId, &p)) return 0;
        oldOwned = std::exchange(p->owned, std::move(owned));
        oldPixels = std::exchange(p->pixels, std::move(pixels));
        oldPages = std::exchange(p->pages, std::move(pages));
        pOldMovie = std::move(p->pMovie);
        p->nMovieFrames = 0;
        p->header = h;
        p->nWidth = h.nWidth;
        p->nHeight = h.nHeight;
        p->nFrameCounter = 0;
        p->nLoopInUse = h.nLoopCount;
        oldScaled = std::move(p->scaled);
        p->scaled.clear();
    }
    for (void* q : oldOwned) Lumora3DCommonFree(q);
    for (void* q : toFree) Lumora3DCommonFree(q);
    return 1;
}

int CKwSoftScene::SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    if (!pHeader) return 0;
    const VYR3D_TEXTURE_HEADER& h = *pHeader;
    const int nKind = h.nDataKind;
    // Kind 5 is a page table as 3 is: a long roll made of given pieces.
    const bool bPictures = nKind == 0 || nKind == 3 || nKind == 5;
    if (bPictures && pData) return SetPictureTexture(nId, h, pData, nMode);
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    CPixels pixels;
    std::vector<void*> owned;
    std::vector<CPage> pages;
    if (nKind == 1 && pData) {
        // A movie file, decoded frame by frame as it plays.
        const auto* psz = static_cast<const char16_t*>(pData);
        size_t n = 0;
        while (n < 1024 && psz[n]) ++n;
        if (n == 0 || n == 1024) return 0;
        auto pMovie = std::make_unique<CMovieDecoder>();
        if (!pMovie->Open(kw::LocalPath(CString(std::u16string(psz, n).c_str())).c_str())) {
            Record(u"CKwSoftScene::SetTexture", (u"movie not readable: " + std::u16string(psz, n)).c_str());
            return 0;
        }
        const int w = pMovie->GetWidth(), hgt = pMovie->GetHeight(), nAll = pMovie->GetFrameCount();
        const int nFirst = std::max(0, h.nStartFrame);
        const int nLast = h.nEndFrame > nFirst ? std::min(h.nEndFrame, nAll) : nAll;
        if (!CMovieDecoder::IsDecodableSize(w, hgt) || nLast <= nFirst) return 0;
        try {
            pixels.assign(size_t(w) * size_t(hgt), 0);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        CPage pg;
        pg.p = pixels.data();
        pages.push_back(std::move(pg));
        for (void* q : p->owned) Lumora3DCommonFree(q);
        p->owned.clear();
        if (nMode == MemReleaseMode_Free) p->owned.push_back(pData);
        p->pixels = std::move(pixels);
        p->pages = std::move(pages);
        p->pages[0].p = p->pixels.data();
        p->pMovie = std::move(pMovie);
        p->nMovieFrames = nLast - nFirst;
        p->nDecoded = -1;
        p->header = h;
        p->nWidth = w;
        p->nHeight = hgt;
        p->nFrameCounter = 0;
        p->nLoopInUse = h.nLoopCount;
        p->scaled.clear();
        return 1;
    } else if (nMode == MemReleaseMode_Free && pData) {
        // Sources this path cannot show (movies, file lists, live video) are
        // still the scene's to free.
        owned.push_back(pData);
    }
    for (void* q : p->owned) Lumora3DCommonFree(q);
    p->owned = std::move(owned);
    p->pixels = std::move(pixels);
    p->pages = std::move(pages);
    p->pMovie.reset();
    p->nMovieFrames = 0;
    p->header = h;
    p->nWidth = bPictures ? h.nWidth : 0;
    p->nHeight = bPictures ? h.nHeight : 0;
    p->nFrameCounter = 0;
    p->nLoopInUse = h.nLoopCount;
    p->scaled.clear();
    return 1;
}

namespace {

// The record or records a take argument names: 0 first, 1 second, other both.
template <class F> int ForRecords(CKwSoftObject* p, int nTake, F f)
{
    if (nTake == 0 || nTake == 1) f(p->rec[nTake]);
    else f(p->rec[0]), f(p->rec[1]);
    p->SelectFirst();
    return 1;
}

} // namespace

int CKwSoftScene::Set2DEffectInfo(int nId, VYR3D_2DEffect_Type nType, VYR3D_2DEffect_Direction nDir,
                                  VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    if (!DrawsLikeGL(nType, nDir)) m_bNeedsLibrary = true;
    return ForRecords(p, nTake, [&](CEffect& e) {
        e.nType = nType;
        e.nDir = nDir;
    });
}

int CKwSoftScene::Get2DEffect_Type(int nId, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p) || (nTake != 0 && nTake != 1)) return 0;
    return p->rec[nTake].nType;
}

int CKwSoftScene::Get2DEffect_Direction(int nId, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p) || (nTake != 0 && nTake != 1)) return 0;
    return p->rec[nTake].nDir;
}

int CKwSoftScene::Set2DEffectSpeed(int nId, float fSpeed, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    return ForRecords(p, nTake, [&](CEffect& e) { e.fSpeed = fSpeed; });
}

float CKwSoftScene::Get2DEffectSpeed(int nId, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p) || (nTake != 0 && nTake != 1)) return 0;
    return p->rec[nTake].fSpeed;
}

int CKwSoftScene::Set2DEffectFirstDelay(int nId, int nDelay, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    return ForRecords(p, nTake, [&](CEffect& e) { e.nFirstDelay = nDelay; });
}

int CKwSoftScene::Get2DEffectFirstDelay(int nId, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p) || (nTake != 0 && nTake != 1)) return -1;
    return p->rec[nTake].nFirstDelay;
}

int CKwSoftScene::SetGoTakeNoMode(int nId, int nMode, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    return ForRecords(p, nTake, [&](CEffect& e) { e.nGoTake = nMode; });
}

int CKwSoftScene::GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p) || (nTake != 0 && nTake != 1)) return -1;
    return p->rec[nTake].nGoTake;
}

int CKwSoftScene::Set2DEffect_SoftWipeWidth(int nId, float fWidth, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    if (fWidth != 0) m_bNeedsLibrary = true;
    return ForRecords(p, nTake, [&](CEffect& e) { e.fSoftWipe = fWidth; });
}

float CKwSoftScene::Get2DEffect_SoftWipeWidth(int nId, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p) || (nTake != 0 && nTake != 1)) return 0;
    return p->rec[nTake].fSoftWipe;
}

int CKwSoftScene::Set2DEffect_Plugin(int, const char16_t*, const char16_t*, VYR3D_2DEffect_Take)
{
    std::lock_guard lock(m_cs);
    m_bNeedsLibrary = true;
    return 0;
}

int CKwSoftScene::SetObjectRotate(int, float fX, float fY, float fZ)
{
    std::lock_guard lock(m_cs);
    if (fX != 0 || fY != 0 || fZ != 0) m_bNeedsLibrary = true;
    return 0;
}

bool CKwSoftScene::DrawsLikeGL(int nKind, int nDir)
{
    switch (nKind) {
    case 0: case 1: case 2: case 3: case 4: case 30:
        return true;
    case 5: case 6:
        return true;
    case 7: case 8:
        // Whole fades; a fade from a side or corner blends across the
        // picture otherwise than GL's shading does.
        return nDir == 0;
    default:
        // DVE matrices scale the picture, which GL filters; a sequence
        // roll changes pages otherwise than GL does past its first page;
        // image sequences show movie and anime frames the path has not
        // been measured on.
        return false;
    }
}

bool CKwSoftScene::TakeNeedsLibrary()
{
    std::lock_guard lock(m_cs);
    return std::exchange(m_bNeedsLibrary, false);
}

int CKwSoftScene::Get2DEffect_NowPlugin(int, char16_t* pszPlugin, char16_t* pszEffect, VYR3D_2DEffect_Take)
{
    if (pszPlugin) pszPlugin[0] = 0;
    if (pszEffect) pszEffect[0] = 0;
    return 0;
}

int CKwSoftScene::Set2DEffect_3DDVEMatriArray(int nId, float* pMatrices, int nCount, VYR3D_2DEffect_Take nTake)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p) || nCount > kMaxPages) return 0;
    std::vector<float> m;
    if (nCount > 0 && pMatrices) m.assign(pMatrices, pMatrices + size_t(nCount) * 16);
    // This path scales and moves the picture by each matrix's diagonal and
    // translation; any other term turns, shears or projects it.
    for (size_t i = 0; i < m.size(); ++i) {
        const size_t k = i % 16;
        const bool bDrawn = k == 0 || k == 5 || k == 10 || k == 12 || k == 13 || k == 15;
        if (!bDrawn && m[i] != 0) m_bNeedsLibrary = true;
    }
    return ForRecords(p, nTake, [&](CEffect& e) { e.dve = m; });
}

int CKwSoftScene::Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    const float k = m_fUnit;
    p->box[0] = fLeft * k, p->box[1] = fBottom * k, p->box[2] = fRight * k, p->box[3] = fTop * k;
    return 1;
}

int CKwSoftScene::Get2DEffectBoundingBox(int nId, float* pLeft, float* pBottom, float* pRight, float* pTop)
{
    std::lock_guard lock(m_cs);
    CKwSoftObject* p;
    if (!ObjectOf(nId, &p)) return 0;
    const float k = m_fUnit;
    if (pLeft) *pLeft = p->box[0] / k;
    if (pBottom) *pBottom = p->box[1] / k;
    if (pRight) *pRight = p->box[2] / k;
    if (pTop) *pTop = p->box[3] / k;
    return 1;
}

// ------------------------------------------------------------ layers

int CKwSoftScene::GetLayerGroupLength(int nGroup)
{
    std::lock_guard lock(m_cs);
    if (!Current()) return 0;
    int n = 0;
    for (auto& [k, l] : Current()->layers) n += nGroup == -1 || l.nGroup == nGroup;
    return n;
}

int CKwSoftScene::GetLayerIDInGroup(int nGroup, int n)
{
    std::lock_guard lock(m_cs);
    if (!Current()) return 0;
    for (auto& [k, l] : Current()->layers)
        if ((nGroup == -1 || l.nGroup == nGroup) && n-- == 0) return l.nId;
    return 0;
}

int CKwSoftScene::SetLayerGroupNo(int nLayer, int nGroup)
{
    std::lock_guard lock(m_cs);
    if (!Current()) return 0;
    const auto it = Current()->layers.find(nLayer);
    if (it == Current()->layers.end()) return 0;
    it->second.nGroup = nGroup;
    Current()->bDirty = true;
    return 1;
}

int CKwSoftScene::GetLayerGroupNo(int nLayer)
{
    std::lock_guard lock(m_cs);
    if (!Current()) return -1;
    const auto it = Current()->layers.find(nLayer);
    return it == Current()->layers.end() ? -1 : it->second.nGroup;
}

int CKwSoftScene::DeleteLayersInGroup(int nGroup)
{
    // The layers taken out are freed once the lock is let go (the locals
    // go in reverse order): their pictures' memory goes back to the system
    // meanwhile, which the render thread would otherwise wait through.
    std::vector<CKwSoftLayer> removed;
    std::lock_guard lock(m_cs);
    if (!Current()) return 0;
    int n = 0;
    for (auto it = Current()->layers.begin(); it != Current()->layers.end();) {
        if (nGroup == -1 || it->second.nGroup == nGroup) {
            removed.push_back(std::move(it->second));
            it = Current()->layers.erase(it), ++n;
        } else {
            ++it;
        }
    }
    Current()->bDirty = true;
    return n;
}

int CKwSoftScene::ChangeLayerInsert(int nTo, int nFrom)
{
    std::lock_guard lock(m_cs);
    if (!Current() || nTo < 0 || nTo >= kLayers || nFrom < 0 || nFrom >= kLayers) return 0;
    if (nTo == nFrom) return 1;
    // The entries of the layer table move, an empty one as well: those
    // between shift by one towards the freed number.
    auto& layers = Current()->layers;
    std::map<int, CKwSoftLayer> out;
    for (auto& [k, l] : layers) {
        int n = k;
        if (k == nFrom) n = nTo;
        else if (nFrom < nTo && k > nFrom && k <= nTo) --n;
        else if (nTo < nFrom && k >= nTo && k < nFrom) ++n;
        out.emplace(n, std::move(l));
    }
    layers = std::move(out);
    Current()->bDirty = true;
    return 1;
}

int CKwSoftScene::AttachScene_CurrentFromTemp(int nIndex, int nGroup, int, int, int)
{
    std::lock_guard lock(m_cs);
    if (nIndex < 0 || nIndex >= kStoredScenes || !Current() || !m_pScenes[1 + nIndex] ||
        m_pScenes[1 + nIndex].get() == Current())
        return -1;
    auto& from = m_pScenes[1 + nIndex]->layers;
    auto& to = Current()->layers;
    int nNewGroup = 0;
    for (auto& [k, l] : to) nNewGroup = std::max(nNewGroup, l.nGroup + 1);
    std::vector<int> moved;
    for (auto& [k, l] : from)
        if (nGroup == -1 || l.nGroup == nGroup) moved.push_back(k);
    if (moved.empty()) return -1;
    // Layer numbers stay where free, else the next free numbers above.
    for (int k : moved) {
        int n = k;
        while (n < kLayers && to.count(n)) ++n;
        if (n >= kLayers) return -1;
        CKwSoftLayer l = std::move(from[k]);
        from.erase(k);
        l.nGroup = nNewGroup;
        to.emplace(n, std::move(l));
    }
    Current()->bDirty = true;
    return nNewGroup;
}

// ------------------------------------------------------------ motion

void CKwSoftScene::StepDisplayed(int nSteps, float fLongroll)
{
    std::lock_guard lock(m_cs);
    CKwSoftSceneData* s = m_pScenes[1].get();
    if (!s) return;
    for (int i = 0; i < nSteps; ++i)
        for (auto& [k, l] : s->layers)
            for (auto& p : l.objects) {
                if (p->Running()) s->bDirty = true;
                p->Step(fLongroll);
            }
}

namespace {

template <class F> void ForGroup(CKwSoftSceneData* s, int nGroup, F f)
{
    if (!s) return;
    for (auto& [k, l] : s->layers)
        if (nGroup < 0 || l.nGroup == nGroup)
            for (auto& p : l.objects) f(*p);
}

} // namespace

int CKwSoftScene::Play(int nGroup, bool bPlay)
{
    std::lock_guard lock(m_cs);
    ForGroup(m_pScenes[1].get(), nGroup, [&](CKwSoftObject& o) { o.bPlay = bPlay; });
    return 1;
}

int CKwSoftScene::Take(int nGroup)
{
    std::lock_guard lock(m_cs);
    ForGroup(m_pScenes[1].get(), nGroup, [](CKwSoftObject& o) { o.NextTake(); });
    if (m_pScenes[1]) m_pScenes[1]->bDirty = true;
    return 1;
}

void CKwSoftScene::ResetMotion()
{
    std::lock_guard lock(m_cs);
    ForGroup(m_pScenes[1].get(), -1, [](CKwSoftObject& o) {
        o.nTake = 0;
        o.nLoopInUse = o.header.nLoopCount;
        o.SelectFirst();
    });
    if (m_pScenes[1]) m_pScenes[1]->bDirty = true;
}

int CKwSoftScene::CheckEndMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    if (!m_pScenes[1]) return 1;
    bool b = false;
    ForGroup(m_pScenes[1].get(), nGroup, [&](CKwSoftObject& o) { b = b || o.HasMotion(); });
    return b;
}

int CKwSoftScene::CheckLastTake(int nGroup)
{
    std::lock_guard lock(m_cs);
    bool b = true;
    ForGroup(m_pScenes[1].get(), nGroup, [&](CKwSoftObject& o) { b = b && o.LastTake(); });
    return b;
}

int CKwSoftScene::CheckEndSceneMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    bool b = true;
    ForGroup(m_pScenes[1].get(), nGroup, [&](CKwSoftObject& o) { b = b && o.SceneMotionEnded(); });
    return b;
}

int CKwSoftScene::CheckStillEnd(int nGroup)
{
    std::lock_guard lock(m_cs);
    bool b = true;
    ForGroup(m_pScenes[1].get(), nGroup, [&](CKwSoftObject& o) { b = b && o.EffectDone(true); });
    return b;
}

int CKwSoftScene::CheckInfTake(int nGroup)
{
    std::lock_guard lock(m_cs);
    if (!m_pScenes[1]) return 0;
    bool bDone = true, bLater = false;
    ForGroup(m_pScenes[1].get(), nGroup, [&](CKwSoftObject& o) {
        bDone = bDone && o.EffectDone(true);
        bLater = bLater || o.LaterTake();
    });
    return bDone && bLater;
}

int CKwSoftScene::FinishRepeatAnim(int nId)
{
    std::lock_guard lock(m_cs);
    if (!m_pScenes[1]) return 0;
    int n = 0;
    ForGroup(m_pScenes[1].get(), -1, [&](CKwSoftObject& o) {
        if (nId != 0 && o.nId != nId) return;
        if (o.Pages() > 0) {
            const int nPass = o.FrameNumber() / o.Hold() / o.Pages() + 1;
            o.nLoopInUse = o.nLoopInUse > 0 ? std::min(o.nLoopInUse, nPass) : nPass;
        }
        ++n;
    });
    return nId == 0 ? 1 : n > 0;
}

int CKwSoftScene::SetTextureFrame(int nKey, int nFrame)
{
    std::lock_guard lock(m_cs);
    if (!m_pScenes[1]) return 0;
    ForGroup(m_pScenes[1].get(), -1, [&](CKwSoftObject& o) {
        if (o.header.nStartCut == nKey || o.header.nStartCut == -1) o.nFrameCounter = nFrame;
    });
    if (m_pScenes[1]) m_pScenes[1]->bDirty = true;
    return 1;
}

bool CKwSoftScene::NeedsRedraw()
{
    std::lock_guard lock(m_cs);
    return !m_pScenes[1] || m_pScenes[1]->bDirty;
}

void CKwSoftScene::MarkDrawn()
{
    std::lock_guard lock(m_cs);
    CKwSoftSceneData* s = m_pScenes[1].get();
    if (!s) return;
    // An effect still running shows something new at the next frame.
    bool bRunning = false;
    for (auto& [k, l] : s->layers)
        for (auto& p : l.objects) bRunning = bRunning || (p->bPlay && p->Running());
    s->bDirty = bRunning;
}

// ------------------------------------------------------------ drawing

namespace {

struct CDrawItem {
    CShow show;
    const uint32_t* pSrc;
    int nSrcW;
    const CPage* pPage;
};

// The pixels a row of a picture shows: a run of the picture's own, or two
// runs blended at one weight (a roll's filter, whose last column may have
// no next one and shows its own pixel).
struct CRowSource {
    const uint32_t* p0 = nullptr;
    const uint32_t* p1 = nullptr;   // the second tap; null for a plain run
    uint32_t nWeight = 0;
    size_t nBlend = 0;              // pixels blended; those after are p0's
    // Pixels [i, i + c) of the run into pOut.
    void Write(uint32_t* pOut, size_t i, size_t c) const
    {
        if (!p1) {
            std::memcpy(pOut, p0 + i, c * 4);
            return;
        }
        const size_t e = std::clamp(nBlend, i, i + c);
        if (e > i) KwLerpRow(pOut, p0 + i, p1 + i, e - i, nWeight);
        if (i + c > e) std::memcpy(pOut + (e - i), p0 + e, (i + c - e) * 4);
    }
};

// A row's span of an earlier frame's pixels still to be cleared, but for
// [x0, x1), which the first picture drawn into the row has just written
// whole: clearing what a copy then overwrites would be a pass over the
// frame for nothing. The bytes cleared are counted in nCleared.
void ClearStale(uint32_t* pLine, std::pair<int, int>* pStale, uint64_t& nCleared, int x0 = 0, int x1 = 0)
{
    if (!pStale) return;
    const auto [a, b] = std::exchange(*pStale, std::pair<int, int>{});
    if (a >= b) return;
    const int m0 = std::clamp(x0, a, b), m1 = std::clamp(x1, m0, b);
    if (m0 > a) std::memset(pLine + a, 0, size_t(m0 - a) * 4);
    if (b > m1) std::memset(pLine + m1, 0, size_t(b - m1) * 4);
    nCleared += 4 * uint64_t((m0 - a) + (b - m1));
}

// What drawing keeps of a row: the span its pictures covered so far this
// frame (null: not kept, everything is composited) and the span still to
// be cleared (null: cleared before drawing).
struct CRowState {
    std::pair<int, int>* pCovered;
    std::pair<int, int>* pStale;
    uint64_t& nCleared;
    void Clear(uint32_t* pLine) const { ClearStale(pLine, pStale, nCleared); }
    void Cover(int x, int x1) const
    {
        if (!pCovered) return;
        auto& [ca, cb] = *pCovered;
        if (ca >= cb) ca = x, cb = x1;
        else ca = std::min(ca, x), cb = std::max(cb, x1);
    }
};

// A plain row of n pixels at x of the line: written straight where the
// row is still clear (compositing over clear pixels gives the source
// itself), composited elsewhere.
void PlainRow(uint32_t* pLine, const CRowSource& src, int x, int n, const CRowState& row, std::vector<uint32_t>& tmp)
{
    uint32_t* pRow = pLine + x;
    const auto composite = [&](size_t i, size_t c) {
        if (!src.p1) {
            KwCompositeRow(pRow + i, src.p0 + i, c);
            return;
        }
        tmp.resize(c);
        src.Write(tmp.data(), i, c);
        KwCompositeRow(pRow + i, tmp.data(), c);
    };
    const int x1 = x + n;
    if (!row.pCovered) {
        row.Clear(pLine);
        composite(0, size_t(n));
        return;
    }
    auto& [ca, cb] = *row.pCovered;
    if (ca >= cb) {
        // The first picture of the row: nothing of this frame lies under
        // it, and an earlier frame's pixels there are overwritten.
        src.Write(pRow, 0, size_t(n));
        ClearStale(pLine, row.pStale, row.nCleared, x, x1);
        ca = x, cb = x1;
        return;
    }
    const int a = std::clamp(ca, x, x1), b = std::clamp(cb, x, x1);
    if (a > x) src.Write(pRow, 0, size_t(a - x));
    if (b > a) composite(size_t(a - x), size_t(b - a));
    if (x1 > b) src.Write(pRow + (b - x), size_t(b - x), size_t(x1 - b));
    ca = std::min(ca, x), cb = std::max(cb, x1);
}

void DrawRows(const CDrawItem& it, uint32_t* pDst, int nWidth, int nHeight, int y0, int y1,
              std::vector<std::pair<int, int>>* pCovered, std::vector<std::pair<int, int>>* pStale,
              uint64_t& nCleared, int nParity)
{
    const CRect4 d = it.show.dst;
    const int ya = std::max({y0, d.y0, 0}), yb = std::min({y1, d.y1, nHeight});
    const int xa = std::max(d.x0, 0), xb = std::min(d.x1, nWidth);
    if (xa >= xb) return;
    const CShow& s = it.show;
    std::vector<uint32_t> tmp;
    const bool bFilter = s.fu > 0 || s.fv > 0;
    const int nSrcH = int(it.pPage->spans.size());
    for (int y = ya; y < yb; ++y) {
        if (nParity >= 0 && (y & 1) != nParity) continue;
        const int sy = s.sy + (y - d.y0);
        const int sxa = s.sx + (xa - d.x0);
        auto [fa, fb] = it.pPage->spans[size_t(sy)];
        uint32_t* pLine = pDst + size_t(y) * size_t(nWidth);
        const CRowState row{pCovered ? &(*pCovered)[size_t(y)] : nullptr, pStale ? &(*pStale)[size_t(y)] : nullptr,
                            nCleared};
        if (bFilter) {
            // The next row and column blend in: their pixels count too.
            const int sy2 = std::min(sy + 1, nSrcH - 1);
            const auto [ga, gb] = it.pPage->spans[size_t(s.fv > 0 ? sy2 : sy)];
            if (ga < gb) fa = fa < fb ? std::min(fa, ga) : ga, fb = std::max(fb, gb);
            if (s.fu > 0 && fa < fb) fa = std::max(0, fa - 1);
            const int a = std::max(sxa, fa), b = std::min(sxa + (xb - xa), fb);
            if (a >= b) continue;
            const uint32_t* p0 = it.pSrc + size_t(sy) * size_t(it.nSrcW);
            const uint32_t* p1 = it.pSrc + size_t(sy2) * size_t(it.nSrcW);
            const size_t n = size_t(b - a);
            // A roll moves along one axis: 8-bit weights, as the GL
            // rasteriser's own filter weighs.
            const bool bAcross = s.fu > 0;
            const uint32_t w = uint32_t(std::lround(double(bAcross ? s.fu : s.fv) * 256.0));
            // The last column has no next one: the filter clamps, giving
            // the pixel itself.
            const size_t nBlend = bAcross && a + int(n) >= it.nSrcW ? n - 1 : n;
            const CRowSource src{p0 + a, bAcross ? p0 + a + 1 : p1 + a, w, nBlend};
            const int x = xa + (a - sxa);
            const float al = s.bGradY ? 1.0f : s.aTop;
            if (al >= 1.0f) {
                PlainRow(pLine, src, x, int(n), row, tmp);
                continue;
            }
            tmp.resize(n);
            src.Write(tmp.data(), 0, n);
            row.Clear(pLine);
            KwCompositeLevelRow(pLine + x, tmp.data(), n, uint32_t(std::lround(double(al) * 65536.0)));
            row.Cover(x, x + int(n));
            continue;
        }
        const int a = std::max(sxa, fa), b = std::min(sxa + (xb - xa), fb);
        if (a >= b) continue;
        const int x = xa + (a - sxa);
        uint32_t* pRow = pLine + x;
        const uint32_t* pIn = it.pSrc + size_t(sy) * size_t(it.nSrcW) + a;
        const size_t n = size_t(b - a);
        float alpha = 1.0f;
        if (s.bGradY) {
            const float f = (float(y - d.y0) + 0.5f) / float(std::max(1, d.H()));
            alpha = s.aTop + (s.aBottom - s.aTop) * f;
        } else {
            alpha = s.aTop;
        }
        if (s.bGradX) {
            tmp.assign(pIn, pIn + n);
            for (size_t i = 0; i < n; ++i) {
                const float f = (float(x + int(i) - d.x0) + 0.5f) / float(std::max(1, d.W()));
                const float al = s.aLeft + (s.aRight - s.aLeft) * f;
                const uint32_t k = uint32_t(std::lround(double(tmp[i] >> 24) * double(al)));
                tmp[i] = (tmp[i] & 0xFFFFFFu) | std::min(k, 255u) << 24;
            }
            row.Clear(pLine);
            KwCompositeRow(pRow, tmp.data(), n);
        } else if (alpha >= 1.0f) {
            PlainRow(pLine, CRowSource{pIn}, x, int(n), row, tmp);
            continue;
        } else if (alpha > 0.0f) {
            row.Clear(pLine);
            KwCompositeLevelRow(pRow, pIn, n, uint32_t(std::lround(double(alpha) * 65536.0)));
        } else {
            continue;
        }
        row.Cover(x, x + int(n));
    }
}

} // namespace

void CKwSoftScene::DrawScene(uint32_t* pDst, int nWidth, int nHeight, int nGroup, bool bCurrent,
                             std::vector<std::pair<int, int>>* pCovered, std::vector<std::pair<int, int>>* pStale,
                             int nParity)
{
    if (!pDst || nWidth < 1 || nHeight < 1) return;
    if (pCovered && pCovered->size() != size_t(nHeight)) pCovered = nullptr;
    if (pStale && pStale->size() != size_t(nHeight)) pStale = nullptr;
    if (pStale && !pCovered) {
        uint64_t nCleared = 0;
        for (int y = 0; y < nHeight; ++y) ClearStale(pDst + size_t(y) * size_t(nWidth), &(*pStale)[size_t(y)], nCleared);
        KwTallyFramePass(kKwPassRenderClear, nCleared);
        pStale = nullptr;
    }
    std::lock_guard lock(m_cs);
    CKwSoftSceneData* s = bCurrent ? Current() : m_pScenes[1].get();
    const double kx = double(nWidth) / kSceneW, ky = double(nHeight) / kSceneH;
    std::vector<CDrawItem> items;
    std::map<int, CKwSoftLayer> none;   // without a scene there is only the clearing
    for (auto& [k, l] : s ? s->layers : none) {
        if (nGroup >= 0 && l.nGroup != nGroup) continue;
        for (auto& po : l.objects) {
            CKwSoftObject& o = *po;
            const CEffect& e = o.active;
            int nPage = 0;
            if (o.Pages() == 0) continue;
            float box[4] = {o.box[0], o.box[1], o.box[2], o.box[3]};
            int nKind = e.nType;
            if (!IsDrawnKind(nKind) && !s->cutLogged.count(nKind)) {
                s->cutLogged.insert(nKind);
                std::u16string msg = u"2D effect kind ";
                for (char ch : std::to_string(nKind)) msg += char16_t(ch);
                msg += u" drawn as a cut";
                Record(u"CKwSoftScene::DrawScene", msg.c_str());
            }
            if (nKind == 9 || nKind == 10) {
                const int nCount = int(e.dve.size() / 16);
                if (nCount > 0) {
                    int i = int(o.fPos);
                    if (nKind == 10) i = nCount - i;
                    i = std::clamp(i, 0, nCount - 1);
                    const float* m = &e.dve[size_t(i) * 16];
                    const float cx = (box[0] + box[2]) / 2 + m[12] * m_fUnit, cy = (box[1] + box[3]) / 2 + m[13] * m_fUnit;
                    const float hw = (box[2] - box[0]) / 2 * m[0], hh = (box[3] - box[1]) / 2 * m[5];
                    box[0] = cx - hw, box[2] = cx + hw, box[1] = cy - hh, box[3] = cy + hh;
                }
            }
            if (nKind == 512) nPage = o.SelectFrame(o.FrameNumber());
            CRect4 r{int(std::lround((box[0] + 960.0) * kx)), int(std::lround((540.0 - box[3]) * ky)),
                     int(std::lround((box[2] + 960.0) * kx)), int(std::lround((540.0 - box[1]) * ky))};
            if (r.W() < 1 || r.H() < 1) continue;
            // The page at the size of its rectangle: itself, or scaled once.
            const auto source = [&](int nP, const uint32_t** ppSrc, const CPage** ppPage) -> bool {
                const CPage* pPage = o.PageOf(nP);
                if (!pPage) return false;
                if (r.W() == o.nWidth && r.H() == o.nHeight) {
                    *ppSrc = pPage->p;
                    *ppPage = pPage;
                    return true;
                }
                for (auto& c : o.scaled)
                    if (c->nPage == nP && c->nW == r.W() && c->nH == r.H()) {
                        c->nUsed = ++o.nUseClock;
                        *ppSrc = c->page.p;
                        *ppPage = &c->page;
                        return true;
                    }
                CKWFrameBuffer src(o.nWidth, o.nHeight, 0);
                if (src.IsBuffer()) return false;
                std::memcpy(src.GetBufferDWord(), pPage->p, size_t(o.nWidth) * size_t(o.nHeight) * 4);
                auto pFb = std::make_unique<CKWFrameBuffer>();
                if (src.SizeChange(pFb.get(), r.W(), r.H()) != 0 || pFb->IsBuffer() || int(pFb->GetWidth()) != r.W() ||
                    int(pFb->GetHeight()) != r.H())
                    return false;
                if (o.scaled.size() >= 2)
                    o.scaled.erase(std::min_element(o.scaled.begin(), o.scaled.end(),
                                                    [](const auto& x, const auto& y) { return x->nUsed < y->nUsed; }));
                auto c = std::make_unique<CKwSoftObject::CScaled>(
                    CKwSoftObject::CScaled{nP, r.W(), r.H(), ++o.nUseClock, std::move(pFb), {}});
                c->page.p = reinterpret_cast<const uint32_t*>(c->pFb->GetBufferDWord());
                FindSpans(c->page, r.W(), r.H());
                *ppSrc = c->page.p;
                *ppPage = &c->page;
                o.scaled.push_back(std::move(c));
                return true;
            };
            const auto add = [&](const CShow& sh, int nP) {
                CDrawItem it{sh, nullptr, r.W(), nullptr};
                if (source(nP, &it.pSrc, &it.pPage)) items.push_back(it);
            };
            CShow plain;
            plain.dst = r;
            if (nKind == 256) {
                const float q = o.fPos / 1920.0f;
                const int fc = int(std::max(0.0f, q));
                float f = std::max(0.0f, q) - float(fc);
                if (o.RollFinished(fc + 1)) f = 1.0f;
                const int nCur = o.RollFinished(fc + 1) ? fc - 1 : fc;
                // Scaling caches one page, so a roll over two pages needs
                // both at the rectangle's size.
                const int nNext = std::min(fc + 1, o.Pages() - 1);
                // The two pages roll as two rolls whose edges meet in one
                // pixel; GL's samples there fall to one page or the other,
                // so the going page fills it and the coming one lies over
                // it at its share.
                CShow wholeCur, edgeCur, wholeNext, edgeNext;
                float fCur = 0, fNext = 0;
                RollParts(r, SideOf(6, e.nDir), 1.0f - f, wholeCur, edgeCur, fCur);
                RollParts(r, SideOf(5, e.nDir), f, wholeNext, edgeNext, fNext);
                const int nCurPage = std::clamp(nCur, 0, o.Pages() - 1);
                const auto some = [](const CShow& sh) { return sh.dst.x0 < sh.dst.x1 && sh.dst.y0 < sh.dst.y1; };
                if (some(wholeCur)) add(wholeCur, nCurPage);
                if (fCur > 0) edgeCur.aTop = 1, add(edgeCur, nCurPage);
                if (some(wholeNext)) add(wholeNext, nNext);
                if (fNext > 0) add(edgeNext, nNext);
                continue;
            }
            if (nKind == 512 || nKind == 9 || nKind == 10 || IsStillKind(nKind)) {
                add(plain, nKind == 512 ? nPage : 0);
                continue;
            }
            const bool bOut = IsOutKind(nKind);
            float p = o.fPos / 1920.0f;
            if (!bOut && o.nTake < e.nGoTake) p = -1.0f / 1920;
            if (bOut && o.nTake > e.nGoTake) p = 1.0f + 1.0f / 1920;
            if (!bOut && p >= 1.0f) {
                add(plain, 0);
                continue;
            }
            const float c = std::clamp(p, 0.0f, 1.0f);
            const float a = bOut ? 1.0f - c : c;
            switch (nKind) {
            case 3: case 4: {
                CShow whole, edge;
                float fEdge = 0;
                WipeParts(r, SideOf(nKind, e.nDir), a, whole, edge, fEdge);
                if (whole.dst.x0 < whole.dst.x1 && whole.dst.y0 < whole.dst.y1) add(whole, 0);
                if (fEdge > 0) add(edge, 0);
                break;
            }
            case 5: case 6: {
                CShow whole, edge;
                float fEdge = 0;
                RollParts(r, SideOf(nKind, e.nDir), a, whole, edge, fEdge);
                if (whole.dst.x0 < whole.dst.x1 && whole.dst.y0 < whole.dst.y1) add(whole, 0);
                if (fEdge > 0) add(edge, 0);
                break;
            }
            case 7: case 8: {
                CShow sh = plain;
                const float sq = std::sqrt(a);
                // Corner factors t, u, v, w; one of them is 1 by direction.
                float t = sq, u = sq, v = sq, w = sq;
                const int d = e.nDir;
                if (d == 0) {
                } else if (!bOut) (d == 1 ? v : d == 2 ? u : d == 3 ? w : t) = 1.0f;
                else (d == 1 ? u : d == 2 ? v : d == 3 ? t : w) = 1.0f;
                // (L,T) = u t, (L,B) = v t, (R,B) = v w, (R,T) = u w.
                if (d == 1 || d == 2) sh.bGradY = true, sh.aTop = u * t, sh.aBottom = v * t;
                else if (d == 3 || d == 4) sh.bGradX = true, sh.aLeft = u * t, sh.aRight = u * w;
                else sh.aTop = a;
                add(sh, 0);
                break;
            }
            default:
                // Cuts, and the kinds this path shows as cuts.
                if (bOut ? o.fPos < 0 : (o.fPos >= 0 && p >= 0)) add(plain, 0);
                break;
            }
        }
    }
    // Only the rows the pictures cover are shared out between the threads;
    // an earlier frame's pixels are cleared in the row as it is drawn,
    // while it is in the cache, and only where the row's first picture
    // does not write them.
    CKwSoftBox rows;
    for (const CDrawItem& it : items) {
        const CKwSoftBox b{std::max(it.show.dst.x0, 0), std::max(it.show.dst.y0, 0), std::min(it.show.dst.x1, nWidth),
                           std::min(it.show.dst.y1, nHeight)};
        rows.Join(b);
    }
    if (rows.Empty()) return;
    const int nRows = rows.y1 - rows.y0;
    const auto draw = [&](int y0, int y1) {
        y0 += rows.y0, y1 += rows.y0;
        uint64_t nCleared = 0;
        for (const CDrawItem& it : items) DrawRows(it, pDst, nWidth, nHeight, y0, y1, pCovered, pStale, nCleared, nParity);
        KwTallyFramePass(kKwPassRenderClear, nCleared);
    };
    if (nHeight >= 1080) KwForRows(nRows, std::max(kKwSplitPixels, size_t(nRows) * size_t(nWidth)), draw);
    else draw(0, nRows);
}

int CKwSoftScene::DoCapture(void* pPixels, HWND, int nWidth, int nHeight, int, int, int, int, int)
{
    if (!pPixels || nWidth < 1 || nHeight < 1) return 0;
    std::memset(pPixels, 0, size_t(nWidth) * size_t(nHeight) * 4);
    std::vector<std::pair<int, int>> covered{size_t(nHeight), std::pair<int, int>{}};
    DrawScene(static_cast<uint32_t*>(pPixels), nWidth, nHeight, -1, true, &covered);
    return 1;
}

int CKwSoftScene::DoCaptureMag(void* pPixels, HWND hOwner, int nWidth, int nHeight, float, int nField,
                               int nBackground, int nKey, int nMode, int nSamples)
{
    return DoCapture(pPixels, hOwner, nWidth, nHeight, nField, nBackground, nKey, nMode, nSamples);
}

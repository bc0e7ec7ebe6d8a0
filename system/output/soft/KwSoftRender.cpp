#include "system/output/soft/KwSoftRender.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "platform/FramePasses.h"
#include "platform/FrameRows.h"
#include "platform/MessageTarget.h"
#include "platform/ThreadPriority.h"
#include "platform/VirtualClock.h"
#include "raster/KWPixelKernels.h"
#include "raster/KWWorkerPool.h"
#include "system/base/Render3DSink.h"

namespace {

CLumora3DRender* MakeSoft(const RenderCreateInfo* pInfo) { return new CKwSoftRender(pInfo); }

uint32_t PackColour(float r, float g, float b, float a)
{
    const auto c = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// The bytes of the spans, of every row or of one field's rows.
uint64_t SpanBytes(const std::vector<std::pair<int, int>>& rows, int nField = -1)
{
    uint64_t n = 0;
    for (size_t y = nField < 0 ? 0 : size_t(nField); y < rows.size(); y += nField < 0 ? 1 : 2)
        n += uint64_t(std::max(0, rows[y].second - rows[y].first));
    return 4 * n;
}

// The SHD conversion offered to the board's frame queue, which converts
// the frame straight into the surface it hands on instead of copying the
// converter's words into it (and clearing what the surface held around
// them): a 4K frame's copy costs as much memory traffic as its conversion.
class CShdRowWriter final : public IKwFrameRowWriter {
public:
    explicit CShdRowWriter(CKwShdConverter& shd) : m_shd(shd) {}
    uint64_t WriteRows(void* pDst, CSpans& held) override
    {
        m_rows.resize(held.size());
        for (size_t i = 0; i < held.size(); ++i) m_rows[i] = {int(held[i].first), int(held[i].second)};
        const uint64_t n = m_shd.WriteInto(static_cast<uint32_t*>(pDst), m_rows);
        for (size_t i = 0; i < held.size(); ++i) held[i] = {uint32_t(m_rows[i].first), uint32_t(m_rows[i].second)};
        bTaken = true;
        return n;
    }
    void WriteOwnFrame() override { m_shd.WriteOwn(); }

    bool bTaken = false;

private:
    CKwShdConverter& m_shd;
    CKwShdConverter::CRows m_rows;
};

} // namespace

void CKwSoftRender::Register() { KwSetSoftOutputRenderer(&MakeSoft); }

UINT CKwSoftRender::FrameMessage() { return RegisterWindowMessage(u"KwSoftRenderFrame"); }

CKwSoftRender::CKwSoftRender(const RenderCreateInfo*)
{
    // Channel 0 serves without set-up, as the outputs expect.
    m_channels[0].bInUse = true;
}

CKwSoftRender::~CKwSoftRender()
{
    {
        // The end is awaited on the platform clock before the join: the
        // thread may still wait on it, for the board's queue.
        std::unique_lock lock(m_cs);
        m_bStop = true;
        m_cvTick.notify_all();
        if (m_thread.joinable()) KwWaitFor(m_cv, lock, INFINITE, [this] { return m_bEnded; });
    }
    if (m_thread.joinable()) m_thread.join();
}

int CKwSoftRender::Init()
{
    std::lock_guard lock(m_cs);
    // The render thread runs at the highest priority: the layers' set-ups
    // on the callers' threads must not hold a frame back.
    if (!m_thread.joinable())
        m_thread = KwStartThread("KwSoftRender", THREAD_PRIORITY_HIGHEST, KwClockThreadBody([this] { ThreadMain(); }));
    return 1;
}

namespace {
std::atomic<void (*)(double)> s_pfnTickTimeHook {nullptr};
// Ticks the render thread may fall behind before it gives them up.
constexpr uint64_t kMaxLateTicks = 8;
} // namespace

void CKwSoftRender::SetTickTimeHook(void (*pfnHook)(double)) { s_pfnTickTimeHook = pfnHook; }

void CKwSoftRender::ThreadMain()
{
    std::unique_lock lock(m_cs);
    uint64_t nStart = KwClock().GetTickCount64();
    for (uint64_t n = 0; !m_bStop; ++n) {
        uint64_t nDue = nStart + FrameDue(n);
        const uint64_t nNow = KwClock().GetTickCount64();
        // Held off for many periods, the thread gives the missed ticks up
        // and waits for the next period instead of running tick after tick:
        // at real-time priority it must not keep its core from every other
        // thread while it catches up.
        if (nNow > nDue + FrameDue(kMaxLateTicks)) {
            nStart = nNow, n = 1;
            nDue = nStart + FrameDue(n);
        }
        if (nDue > nNow) KwWaitFor(m_cvTick, lock, DWORD(nDue - nNow), [this] { return m_bStop; });
        if (m_bStop) break;
        void (*pfnHook)(double) = s_pfnTickTimeHook.load();
        const auto tStart = std::chrono::steady_clock::now();
        KwTakeFrameWait();
        TickLocked();
        HandOverUnlocked(lock);
        if (pfnHook) pfnHook(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count());
        // A board whose queue was full took this frame only at its next
        // take: the thread runs a queue ahead of the board (after a stall
        // both shared, the ticks it caught up on), and would wait a
        // period at every hand-over. Its ticks start again one period
        // after that take, just after the board's next one; the board
        // shows no fewer frames, as the queue stays full.
        if (KwTakeFrameWait() > 0) nStart = KwClock().GetTickCount64() + 1, n = 0;
    }
    m_bEnded = true;
    m_cv.notify_all();
}

// The board may hold a hand-over back until its queue has room; the render
// lock stays free meanwhile, so that the callers drawing into the channels
// are not held up by the board. Only the render thread draws into the bus
// frames, so they stay as they are until the next tick.
template <class TLock>
void CKwSoftRender::HandOverUnlocked(TLock& lock)
{
    if (m_handOvers.empty()) return;
    std::vector<CHandOver> handOvers;
    handOvers.swap(m_handOvers);
    lock.unlock();
    for (const CHandOver& h : handOvers) {
        CKWFrameBuffer& bus = m_busFrame[h.nBus];
        void* aBuffers[2] = {bus.GetBufferDWord(), nullptr};
        if (h.pFront) KwHandBoardImage(h.pFront, h.nBus, aBuffers);
        if (!h.pLink) continue;
        // The SHD output hands the frame in its board format; only this
        // thread converts, so the converter needs no lock of its own. Once
        // the board's queue has written a frame through the writer, the
        // next frames are converted only when a reader asks (into its
        // surface, or into the converter's words for a reader that copies
        // them): the road that took the writer takes it again.
        m_shd.Configure(h.nFormat, h.bHlg, h.fGain);
        const bool bInPlace = m_pShdInPlaceLink == h.pLink && h.nFormat == 1;
        const auto* pSrc = reinterpret_cast<const uint32_t*>(bus.GetBufferDWord());
        void* const* ppOut = bInPlace ? m_shd.Prepare(pSrc, int(bus.GetWidth()), int(bus.GetHeight()), &m_busCovered[h.nBus])
                                      : m_shd.Convert(pSrc, int(bus.GetWidth()), int(bus.GetHeight()),
                                                      &m_busCovered[h.nBus], h.nDrawn != m_nShdConverted);
        m_nShdConverted = h.nDrawn;
        if (!ppOut) continue;
        // The board copies only the rows' spans the conversion wrote.
        CShdRowWriter writer(m_shd);
        std::optional<CKwFrameRowsScope> rows;
        const auto* pWritten = bInPlace ? m_shd.PreparedRows() : m_shd.WrittenRows();
        if (pWritten)
            rows.emplace(CKwFrameRows {ppOut[0], size_t(bus.GetWidth()) * 4, size_t(bus.GetHeight()),
                                       CKwShdConverter::kClearWord, pWritten, h.nFormat == 1 ? &writer : nullptr});
        h.pLink->Output(CKwShdConverter::HandOverType(h.nFormat), ppOut);
        m_pShdInPlaceLink = writer.bTaken ? h.pLink : nullptr;
    }
    lock.lock();
    handOvers.clear();
    if (m_handOvers.empty()) m_handOvers.swap(handOvers);   // its storage kept for the next tick
}

void CKwSoftRender::RenderTick()
{
    std::unique_lock lock(m_cs);
    TickLocked();
    HandOverUnlocked(lock);
}

using CRows = std::vector<std::pair<int, int>>;

namespace {

// What a frame's drawing left of the spans to clear.
void ClearLeft(uint32_t* pDst, int nWidth, int nHeight, CRows& stale)
{
    uint64_t n = 0;
    for (size_t y = 0; y < std::min(stale.size(), size_t(nHeight)); ++y) {
        const auto [a, b] = std::exchange(stale[y], std::pair<int, int>{});
        if (a >= b) continue;
        std::memset(pDst + y * size_t(nWidth) + size_t(a), 0, size_t(b - a) * 4);
        n += 4 * uint64_t(b - a);
    }
    KwTallyFramePass(kKwPassRenderClear, n);
}

} // namespace

void CKwSoftRender::Draw(CChannel& ch, uint32_t* pDst, int nWidth, int nHeight, int nGroup, bool bSceneOnly,
                         CRows* pStale, CRows& covered, int nParity)
{
    const size_t n = size_t(nWidth) * size_t(nHeight);
    if (!bSceneOnly && ch.bBgSwitch && !ch.bgTexture.IsBuffer()) {
        const int bw = int(ch.bgTexture.GetWidth()), bh = int(ch.bgTexture.GetHeight());
        const uint32_t* pSrc = ch.bgTexture.GetBufferDWord();
        if (bw == nWidth && bh == nHeight) {
            std::memcpy(pDst, pSrc, n * 4);
        } else {
            // The picture covers a viewport of another size (a preview
            // window enlarged), as GL stretches it: each pixel's centre.
            for (int y = 0; y < nHeight; ++y) {
                const uint32_t* pRow = pSrc + size_t((int64_t(2 * y + 1) * bh) / (2 * int64_t(nHeight))) * size_t(bw);
                uint32_t* pOut = pDst + size_t(y) * size_t(nWidth);
                for (int x = 0; x < nWidth; ++x) pOut[x] = pRow[(int64_t(2 * x + 1) * bw) / (2 * int64_t(nWidth))];
            }
        }
        covered.assign(size_t(nHeight), {0, nWidth});
        if (pStale) pStale->assign(pStale->size(), {});
    } else if (!bSceneOnly && ch.dwUnderlay != 0) {
        KwFill(pDst, n, ch.dwUnderlay);
        covered.assign(size_t(nHeight), {0, nWidth});
        if (pStale) pStale->assign(pStale->size(), {});
    }
    if (ch.bSceneRendering) ch.pScene->DrawScene(pDst, nWidth, nHeight, nGroup, false, &covered, pStale, nParity);
}

void CKwSoftRender::TickLocked()
{
    bool bChanged[kChannels] = {};
    bool bWindow[kChannels] = {};
    {
        std::lock_guard wl(m_csWindows);
        for (const CWindow& w : m_windows)
            if (w.hWnd && w.nChannel >= 0) bWindow[w.nChannel] = true;
    }
    for (int c = 0; c < kChannels; ++c) {
        CChannel& ch = m_channels[c];
        if (!ch.bInUse) continue;
        int nSteps = 0;
        if (ch.bRequestStep) nSteps = std::exchange(ch.nRequestedSteps, 0);
        else if (ch.bRender) nSteps = 1;
        if (nSteps > 0) {
            ch.pScene->StepDisplayed(nSteps, m_fLongroll);
            ch.nStepsDone += uint64_t(nSteps);
        }
        bool bDraw = ch.bRender;
        if (ch.bRequestDraw) {
            bDraw = ch.nRequestedDraws > 0;
            if (bDraw) --ch.nRequestedDraws;
        }
        if (!bDraw) continue;
        // A channel with no change and no running effect keeps its frame.
        bChanged[c] = !ch.bFrameValid || ch.pScene->NeedsRedraw() || ch.nWidth != ch.nFrameWidth ||
                      ch.nHeight != ch.nFrameHeight;
        ch.pScene->MarkDrawn();
        ch.bFrameValid = true;
        ch.nFrameWidth = ch.nWidth, ch.nFrameHeight = ch.nHeight;
        ++ch.nFramesDone;
        // Only a window needs the channel's own frame; buses draw the
        // channels straight into theirs.
        if (!bWindow[c]) {
            ch.bOwnFrameStale = ch.bOwnFrameStale || bChanged[c];
        } else if (bChanged[c] || ch.bOwnFrameStale || ch.frame.IsBuffer()) {
            RenderChannelFrame(ch);
            ch.bOwnFrameStale = false;
        }
        if (bWindow[c] && !ch.frame.IsBuffer()) {
            std::lock_guard wl(m_csWindows);
            for (int w = 0; w < kWindows; ++w) {
                CWindow& win = m_windows[w];
                if (win.nChannel != c || !win.hWnd) continue;
                const int nSlot = win.nNewest == 0 ? 1 : 0;
                CKWFrameBuffer& slot = win.frameSlots[nSlot];
                if (slot.GetWidth() != ch.frame.GetWidth() || slot.GetHeight() != ch.frame.GetHeight()) {
                    slot.DeleteFrameBuffer();
                    slot.CreateFrameBuffer(LONG(ch.frame.GetWidth()), LONG(ch.frame.GetHeight()), 0);
                }
                if (slot.IsBuffer()) continue;
                std::memcpy(slot.GetBufferDWord(), ch.frame.GetBufferDWord(), size_t(ch.frame.GetSize()));
                win.nNewest = nSlot;
                PostMessage(win.hWnd, win.nMessage, WPARAM(w), LPARAM(c));
            }
        }
    }
    // The board buses: their channels by depth, the largest first, so that
    // depth 0 lies on top. An unchanged bus hands its last frame again.
    for (int b = 0; b < kBuses; ++b) {
        if (!m_bBusOn[b] || (!m_pFront && !(b == 0 && m_pLink))) continue;
        std::vector<int> on;
        bool bBusChanged = false;
        for (int c = 0; c < kChannels; ++c) {
            const CChannel& ch = m_channels[c];
            if (!ch.bInUse || !ch.bOutput || !ch.bVisible || ch.nBus != b || !ch.bFrameValid) continue;
            on.push_back(c);
            bBusChanged = bBusChanged || bChanged[c];
        }
        if (on.empty()) continue;
        std::stable_sort(on.begin(), on.end(), [this](int x, int y) { return m_channels[x].nDepth > m_channels[y].nDepth; });
        bBusChanged = bBusChanged || on != m_busChannels[b];
        CKWFrameBuffer& bus = m_busFrame[b];
        const int w = m_channels[on.front()].nWidth, h = m_channels[on.front()].nHeight;
        if (int(bus.GetWidth()) != w || int(bus.GetHeight()) != h) {
            bus.DeleteFrameBuffer();
            bus.CreateFrameBuffer(w, h, 1);
            // Written once now, so that every page is the process's before
            // the first frame: rows no picture has covered yet are read by
            // each hand-over as the shared zero page, and the first
            // full-height picture would otherwise fault a 4K frame's worth
            // of fresh pages in within one tick.
            bus.Clear();
            m_busCovered[b].assign(size_t(h), {});
            m_nField[b] = 0;
            bBusChanged = true;
        }
        if (bus.IsBuffer()) continue;
        if (m_bBusProgressive[b]) {
            // A progressive line shows a whole new frame every tick.
            if (bBusChanged) {
                auto* pBus = reinterpret_cast<uint32_t*>(bus.GetBufferDWord());
                CRows& covered = m_busCovered[b];
                CRows clear = std::exchange(covered, CRows(static_cast<size_t>(h)));
                for (size_t i = 0; i < on.size(); ++i) Draw(m_channels[on[i]], pBus, w, h, -1, false, &clear, covered);
                ClearLeft(pBus, w, h, clear);
                KwTallyFramePass(kKwPassRenderDraw, SpanBytes(covered));
                m_busChannels[b] = on;
                ++m_nBusDrawn[b];
            }
            HandBusFrame(b);
            continue;
        }
        // Two successive pictures are the two fields of one board frame:
        // the earlier on the even rows, the later on the odd ones. A field
        // is drawn again only when its channels changed since it was drawn.
        if (bBusChanged) m_bFieldDirty[b][0] = m_bFieldDirty[b][1] = true;
        const int nField = m_nField[b];
        if (m_bFieldDirty[b][nField]) {
            auto* pBus = reinterpret_cast<uint32_t*>(bus.GetBufferDWord());
            CRows& covered = m_busCovered[b];
            CRows clear(static_cast<size_t>(h));
            for (int y = nField; y < h; y += 2) clear[size_t(y)] = std::exchange(covered[size_t(y)], {});
            for (size_t i = 0; i < on.size(); ++i) Draw(m_channels[on[i]], pBus, w, h, -1, false, &clear, covered, nField);
            ClearLeft(pBus, w, h, clear);
            KwTallyFramePass(kKwPassRenderDraw, SpanBytes(covered, nField));
            m_busChannels[b] = on;
            m_bFieldDirty[b][nField] = false;
            ++m_nBusDrawn[b];
        }
        m_nField[b] = nField ^ 1;
        if (nField == 0) continue;
        HandBusFrame(b);
    }
    m_cv.notify_all();
}

void CKwSoftRender::HandBusFrame(int nBus)
{
    m_handOvers.push_back({nBus, m_pFront, nBus == 0 ? m_pLink : nullptr, m_nBusDrawn[nBus], m_nFormat, m_bHlg != 0, m_fGain});
}

void CKwSoftRender::RenderChannelFrame(CChannel& ch)
{
    if (int(ch.frame.GetWidth()) != ch.nWidth || int(ch.frame.GetHeight()) != ch.nHeight) {
        ch.frame.DeleteFrameBuffer();
        ch.frame.CreateFrameBuffer(ch.nWidth, ch.nHeight, 1);
        ch.covered.assign(size_t(ch.nHeight), {});
    }
    if (ch.frame.IsBuffer()) return;
    CRows old = std::move(ch.covered);
    old.resize(size_t(ch.nHeight));
    CRows covered{size_t(ch.nHeight), std::pair<int, int>{}};
    auto* pFrame = reinterpret_cast<uint32_t*>(ch.frame.GetBufferDWord());
    Draw(ch, pFrame, ch.nWidth, ch.nHeight, -1, false, &old, covered);
    ClearLeft(pFrame, ch.nWidth, ch.nHeight, old);
    ch.covered = std::move(covered);
}

// ------------------------------------------------------------ modes, waits

void CKwSoftRender::SetMode_RequestDraw(int bFlag)
{
    std::lock_guard lock(m_cs);
    Cur().bRequestDraw = bFlag != 0;
}

void CKwSoftRender::SetMode_RequestStep(int bFlag)
{
    std::lock_guard lock(m_cs);
    Cur().bRequestStep = bFlag != 0;
}

int CKwSoftRender::CheckMode_RequestDraw(int nChannel)
{
    std::lock_guard lock(m_cs);
    if (nChannel >= kChannels) return 0;
    if (nChannel >= 0) return m_channels[nChannel].bRequestDraw;
    int b = 1;
    for (auto& ch : m_channels)
        if (ch.bOutput) b &= ch.bRequestDraw;
    return b;
}

int CKwSoftRender::CheckMode_RequestStep(int nChannel)
{
    std::lock_guard lock(m_cs);
    if (nChannel >= kChannels) return 0;
    if (nChannel >= 0) return m_channels[nChannel].bRequestStep;
    int b = 1;
    for (auto& ch : m_channels)
        if (ch.bOutput) b &= ch.bRequestStep;
    return b;
}

int CKwSoftRender::DoRequestDraw(int nCount, int nMilliseconds)
{
    std::unique_lock lock(m_cs);
    if (nCount <= 0) return 0;
    CChannel& ch = Cur();
    ch.nRequestedDraws += nCount;
    if (nMilliseconds <= 0) return 0;
    for (uint64_t nTarget = ch.nFramesDone + 1, nEnd = ch.nFramesDone + uint64_t(nCount); nTarget <= nEnd; ++nTarget)
        if (!KwWaitFor(m_cv, lock, DWORD(nMilliseconds), [&] { return ch.nFramesDone >= nTarget; })) return 258;
    return 0;
}

int CKwSoftRender::DoRequestStep(int nSteps, int nMilliseconds)
{
    std::unique_lock lock(m_cs);
    if (nSteps <= 0) return 0;
    CChannel& ch = Cur();
    if (ch.bRequestStep) {
        // Stepping needs no frame: a caller that steps and captures (the
        // file output) runs as fast as it draws, not at the tick's rate.
        ch.pScene->StepDisplayed(nSteps, m_fLongroll);
        ch.nStepsDone += uint64_t(nSteps);
        m_cv.notify_all();
        return 0;
    }
    ch.nRequestedSteps += nSteps;
    const uint64_t nTarget = ch.nStepsDone + uint64_t(nSteps);
    if (nMilliseconds <= 0) return 0;
    return KwWaitFor(m_cv, lock, DWORD(nMilliseconds), [&] { return ch.nStepsDone >= nTarget; }) ? 0 : 258;
}

int CKwSoftRender::WaitRendering(int nCount, int nMilliseconds)
{
    std::unique_lock lock(m_cs);
    CChannel& ch = Cur();
    const uint64_t nFrom = ch.nFramesDone;
    for (int i = 1; i <= nCount; ++i)
        if (!KwWaitFor(m_cv, lock, DWORD(std::max(0, nMilliseconds)),
                       [&] { return ch.nFramesDone >= nFrom + uint64_t(i); }))
            return 258;
    return 0;
}

void CKwSoftRender::StepMotionFrame(int nSteps)
{
    std::lock_guard lock(m_cs);
    if (nSteps > 0) Cur().pScene->StepDisplayed(nSteps, m_fLongroll);
}

int CKwSoftRender::DoCapture(void* pBuffer, int nWidth, int nHeight, int nGroup, int bSceneOnly, int nColourMode)
{
    if (!pBuffer || nWidth < 1 || nHeight < 1 || int64_t(nWidth) * nHeight > CKwSoftScene::kMaxPagePixels) return 0;
    // The caller's buffer is cleared, and its colours scaled, outside the
    // render lock, and a plain scene is drawn under its own lock only: a 4K
    // capture takes several periods' worth of the lock otherwise, and the
    // render thread would wait through it.
    auto* p = static_cast<uint32_t*>(pBuffer);
    std::memset(p, 0, size_t(nWidth) * size_t(nHeight) * 4);
    CRows covered{size_t(nHeight), std::pair<int, int>{}};
    {
        std::unique_lock lock(m_cs);
        CChannel& ch = Cur();
        const bool bUnder = !bSceneOnly && (ch.bBgSwitch || ch.dwUnderlay != 0);
        if (bUnder) {
            Draw(ch, p, nWidth, nHeight, nGroup, bSceneOnly != 0, nullptr, covered);
        } else if (ch.bSceneRendering) {
            // The scene object lives as long as the renderer.
            CKwSoftScene* pScene = ch.pScene.get();
            lock.unlock();
            pScene->DrawScene(p, nWidth, nHeight, nGroup, false, &covered, nullptr);
        }
    }
    // Colours are straight already; mode 2 scales them into video range.
    if (nColourMode == 2)
        for (size_t i = 0, n = size_t(nWidth) * size_t(nHeight); i < n; ++i) {
            const uint32_t v = p[i];
            if ((v >> 24) == 0) continue;
            const auto s = [](uint32_t c) { return c * 219 / 255 + 16; };
            p[i] = (v & 0xFF000000u) | s((v >> 16) & 0xFF) << 16 | s((v >> 8) & 0xFF) << 8 | s(v & 0xFF);
        }
    return 1;
}

// ------------------------------------------------------------ channels

int CKwSoftRender::ChangeCurrentTargetChannel(int nChannel)
{
    std::lock_guard lock(m_cs);
    if (nChannel < 0 || nChannel >= kChannels) return 0;
    m_nCurrent = nChannel;
    return 1;
}

int CKwSoftRender::MakeTargetChannel(int nChannel)
{
    std::lock_guard lock(m_cs);
    if (nChannel < 0 || nChannel >= kChannels) return 0;
    m_channels[nChannel].bInUse = true;
    return 1;
}

CLumora3DCommon* CKwSoftRender::Get3DCommon()
{
    std::lock_guard lock(m_cs);
    return Cur().pScene.get();
}

CErrorMessenger* CKwSoftRender::GetErrorRecoder()
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->GetErrorRecorder();
}

int CKwSoftRender::SetPreviewWindow(HWND hWnd, int nChannel, int nIndex)
{
    if (nChannel < 0 || nChannel >= kChannels || nIndex < 0 || nIndex >= kWindows) return 0;
    const UINT nMessage = hWnd ? FrameMessage() : 0;
    std::lock_guard lock(m_cs);
    m_channels[nChannel].bInUse = true;
    std::lock_guard wl(m_csWindows);
    m_windows[nIndex].hWnd = hWnd;
    m_windows[nIndex].nMessage = nMessage;
    m_windows[nIndex].nChannel = hWnd ? nChannel : -1;
    m_windows[nIndex].nNewest = -1;
    return 1;
}

int CKwSoftRender::GetWindowFrame(int nIndex, CKWFrameBuffer* pDst)
{
    if (nIndex < 0 || nIndex >= kWindows || !pDst) return 0;
    std::lock_guard wl(m_csWindows);
    const CWindow& w = m_windows[nIndex];
    if (w.nNewest < 0) return 0;
    *pDst = w.frameSlots[w.nNewest];
    return !pDst->IsBuffer();
}

int CKwSoftRender::SetChannelOutput(int nChannel, int bOn)
{
    std::lock_guard lock(m_cs);
    if (nChannel < 0 || nChannel >= kChannels) return 0;
    m_channels[nChannel].bOutput = bOn != 0;
    if (bOn) m_channels[nChannel].bInUse = true;
    return 1;
}

int CKwSoftRender::SetChannelVisible(int nChannel, int bVisible)
{
    std::lock_guard lock(m_cs);
    if (nChannel < 0 || nChannel >= kChannels) return 0;
    m_channels[nChannel].bVisible = bVisible != 0;
    return 1;
}

int CKwSoftRender::ConnectChannel(int nBus, int nChannel, int nDepth)
{
    std::lock_guard lock(m_cs);
    if (nBus < 0 || nBus >= kBuses || nChannel < 0 || nChannel >= kChannels) return 0;
    m_channels[nChannel].nBus = nBus;
    m_channels[nChannel].nDepth = nDepth;
    m_channels[nChannel].bInUse = true;
    return 1;
}

int CKwSoftRender::InstanceMIO2Render(int nOutputFlags)
{
    std::lock_guard lock(m_cs);
    m_bBusMade[0] = (nOutputFlags & 1) != 0;
    m_bBusMade[1] = (nOutputFlags & 2) != 0;
    return m_bBusMade[0] || m_bBusMade[1];
}

void CKwSoftRender::SetCKwMio(CKwVac* pFront)
{
    std::lock_guard lock(m_cs);
    m_pFront = pFront;
}

void CKwSoftRender::PlayMIO2(int nOutput)
{
    std::lock_guard lock(m_cs);
    if (nOutput >= 0 && nOutput < kBuses && (m_bBusMade[nOutput] || m_pLink)) m_bBusOn[nOutput] = true;
}

int CKwSoftRender::InstanceSHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat)
{
    std::lock_guard lock(m_cs);
    if (!pLink) return 0;
    m_pLink = pLink, m_bHlg = bHlg, m_fLevel = fLevel, m_nFormat = nFormat;
    m_fGain = KwShdHlgInverse(fLevel);
    m_bBusOn[0] = true;
    // The 4K line is progressive.
    m_bBusProgressive[0] = true;
    return 1;
}

int CKwSoftRender::InstanceHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat)
{
    const int n = InstanceSHDRender(pLink, bHlg, fLevel, nFormat);
    std::lock_guard lock(m_cs);
    m_bBusProgressive[0] = false;
    return n;
}

// ------------------------------------------------------------ scenes

int CKwSoftRender::Load3DScene(const char16_t* pszPath)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->Load3DScene(pszPath);
}

int CKwSoftRender::Load3DScene(CMemFile* pFile)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->Load3DSceneFromMemFile(pFile);
}

// The scene taken away is freed after the render lock is let go (the
// locals go in reverse order), so that the render thread does not wait
// for its pictures' memory to be given back.
int CKwSoftRender::Switch3DScene(int bRemoveOld)
{
    std::shared_ptr<CKwSoftSceneData> pOld;
    std::lock_guard lock(m_cs);
    CKwSoftScene& s = *Cur().pScene;
    s.SwapCurrentScene(0);
    if (bRemoveOld) pOld = s.TakeCurrentScene();
    return 1;
}

int CKwSoftRender::Remove3DScene(int nFlag)
{
    std::shared_ptr<CKwSoftSceneData> pOld;
    std::lock_guard lock(m_cs);
    CKwSoftScene& s = *Cur().pScene;
    // The scene goes; drawing the scenes to come goes on, as with the
    // library (a keep-clear is followed by the next caption's play).
    s.SwapCurrentScene(0);
    pOld = s.TakeCurrentScene();
    if (nFlag) s.SwapCurrentScene(0);
    return 1;
}

int CKwSoftRender::SwapCurrentScene(int nScene)
{
    std::lock_guard lock(m_cs);
    Cur().pScene->SwapCurrentScene(nScene);
    return 1;
}

int CKwSoftRender::DetachScene(int nGroup)
{
    std::lock_guard lock(m_cs);
    CKwSoftScene& s = *Cur().pScene;
    s.SwapCurrentScene(0);
    s.DeleteLayersInGroup(nGroup);
    s.SwapCurrentScene(0);
    return 1;
}

int CKwSoftRender::DetachAttachScene(int nScene, int a, int b, int c, int d)
{
    return DetachAttachScene2(nScene, a, b, c, d, -1, -1);
}

int CKwSoftRender::DetachAttachScene2(int nScene, int, int b, int c, int, int, int)
{
    if (nScene <= 0 || nScene >= CKwSoftScene::kStoredScenes) return -1;
    std::lock_guard lock(m_cs);
    CKwSoftScene& s = *Cur().pScene;
    // The displayed scene loses group c and gains group b of stored scene n.
    s.SwapCurrentScene(0);
    if (!s.GetRoot()) s.MakeNewScene();
    if (c != -1) s.DeleteLayersInGroup(c);
    const int nGroup = s.AttachScene_CurrentFromTemp(nScene, b, 0, 0, 0);
    s.SwapCurrentScene(0);
    return nGroup;
}

int CKwSoftRender::SetLayerGroupNo(int nLayer, int nGroup)
{
    std::lock_guard lock(m_cs);
    CKwSoftScene& s = *Cur().pScene;
    if (!s.HasDisplayed()) return 0;
    s.SwapCurrentScene(0);
    const int n = s.SetLayerGroupNo(nLayer, nGroup);
    s.SwapCurrentScene(0);
    return n;
}

int CKwSoftRender::GetLayerGroupNo(int nLayer)
{
    std::lock_guard lock(m_cs);
    CKwSoftScene& s = *Cur().pScene;
    if (!s.HasDisplayed()) return -1;
    s.SwapCurrentScene(0);
    const int n = s.GetLayerGroupNo(nLayer);
    s.SwapCurrentScene(0);
    return n;
}

int CKwSoftRender::SetAudioCtrl(void* pAudio)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->SetAudioCtrl(pAudio);
}

// ------------------------------------------------------------ motion

int CKwSoftRender::Play()
{
    std::lock_guard lock(m_cs);
    Cur().bRender = true;
    return 1;
}

int CKwSoftRender::Pause()
{
    std::lock_guard lock(m_cs);
    Cur().bRender = false;
    return 1;
}

int CKwSoftRender::Play3DMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->Play(nGroup, true);
}

int CKwSoftRender::Pause3DMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->Play(nGroup, false);
}

int CKwSoftRender::Take3DMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->Take(nGroup);
}

int CKwSoftRender::CheckEnd3DMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->CheckEndMotion(nGroup);
}

int CKwSoftRender::CheckEnd3DSceneMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->CheckEndSceneMotion(nGroup);
}

int CKwSoftRender::CheckLastTake(int nGroup)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->CheckLastTake(nGroup);
}

int CKwSoftRender::CheckStillEnd3DMotion(int nGroup)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->CheckStillEnd(nGroup);
}

int CKwSoftRender::CheckInfTake(int nGroup, int)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->CheckInfTake(nGroup);
}

int CKwSoftRender::ReSet3DMotionAndTake()
{
    std::lock_guard lock(m_cs);
    Cur().pScene->ResetMotion();
    return 1;
}

int CKwSoftRender::FinishRepeatAnimTexture(int nId)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->FinishRepeatAnim(nId);
}

int CKwSoftRender::SetCtrlTextureFrame(int nKey, int nFrame)
{
    std::lock_guard lock(m_cs);
    return Cur().pScene->SetTextureFrame(nKey, nFrame);
}

int CKwSoftRender::SetChannelTextureFrame(int nChannel, int nKey, int nFrame)
{
    if (nChannel < 0 || nChannel >= kChannels) return 0;
    std::lock_guard lock(m_cs);
    return m_channels[size_t(nChannel)].pScene->SetTextureFrame(nKey, nFrame);
}

void CKwSoftRender::AdjustLongrollSpeed(float fFactor)
{
    std::lock_guard lock(m_cs);
    m_fLongroll = fFactor;
}

// ------------------------------------------------------------ pictures

int CKwSoftRender::CheckGMemory(int nCount, int nWidth, int nHeight, int* pnAvailable)
{
    const int64_t nPages = sysconf(_SC_AVPHYS_PAGES), nPageSize = sysconf(_SC_PAGESIZE);
    const int64_t nFree = nPages > 0 && nPageSize > 0 ? nPages * nPageSize : 0;
    if (pnAvailable) *pnAvailable = int(std::min<int64_t>(nFree / 1024, INT32_MAX));
    const int64_t nOne = int64_t(std::max(1, nWidth)) * std::max(1, nHeight) * 4;
    const int64_t nFits = nFree / 2 / nOne;
    (void)nCount;
    return int(std::min<int64_t>(nFits, INT32_MAX));
}

void CKwSoftRender::StartSceneRendering()
{
    std::lock_guard lock(m_cs);
    Cur().bSceneRendering = true;
    Cur().bFrameValid = false;
}

void CKwSoftRender::StopSceneRendering()
{
    std::lock_guard lock(m_cs);
    Cur().bSceneRendering = false;
    Cur().bFrameValid = false;
}

int CKwSoftRender::SetBGTexture(void* pPixels, int nWidth, int nHeight, int nBits)
{
    if (!pPixels || nWidth < 1 || nHeight < 1 || int64_t(nWidth) * nHeight > CKwSoftScene::kMaxPagePixels) return 1;
    std::lock_guard lock(m_cs);
    CKWFrameBuffer& fb = Cur().bgTexture;
    fb.DeleteFrameBuffer();
    if (fb.CreateFrameBuffer(nWidth, nHeight, 0) != 0) return 1;
    auto* pDst = fb.GetBufferDWord();
    const auto* pSrc = static_cast<const uint8_t*>(pPixels);
    const size_t n = size_t(nWidth) * size_t(nHeight);
    // The pictures come from the system's frames, whose bytes run blue,
    // green, red (and alpha), as the pixels the renderer draws into.
    if (nBits == 24) {
        // Packed rows, no padding.
        for (size_t i = 0; i < n; ++i)
            pDst[i] = 0xFF000000u | uint32_t(pSrc[3 * i + 2]) << 16 | uint32_t(pSrc[3 * i + 1]) << 8 | pSrc[3 * i];
    } else {
        std::memcpy(pDst, pSrc, n * 4);
    }
    Cur().bFrameValid = false;
    return 1;
}

void CKwSoftRender::SetBGSwitch(int bOn)
{
    std::lock_guard lock(m_cs);
    Cur().bBgSwitch = bOn != 0;
    Cur().bFrameValid = false;
}

void CKwSoftRender::ChangeBGColor(float r, float g, float b, float a)
{
    std::lock_guard lock(m_cs);
    Cur().dwUnderlay = PackColour(r, g, b, a);
    Cur().bFrameValid = false;
}

void CKwSoftRender::SetViewport(int, int, int nWidth, int nHeight)
{
    if (nWidth < 1 || nHeight < 1 || int64_t(nWidth) * nHeight > CKwSoftScene::kMaxPagePixels) return;
    std::lock_guard lock(m_cs);
    Cur().nWidth = nWidth;
    Cur().nHeight = nHeight;
}

void CKwSoftRender::SetFixedSpeed(int bOn)
{
    std::lock_guard lock(m_cs);
    m_bFixedSpeed = bOn != 0;
}

void CKwSoftRender::SetRenderValue1(int nValue)
{
    std::lock_guard lock(m_cs);
    m_renderValues[0] = nValue;
}

void CKwSoftRender::SetFrameInterval(int nFrames)
{
    std::lock_guard lock(m_cs);
    m_renderValues[1] = nFrames;
}

void CKwSoftRender::SetRenderValue3(int nValue)
{
    std::lock_guard lock(m_cs);
    m_renderValues[2] = nValue;
}

namespace {

// The software path is there from the library's load, so that an output
// finds a renderer without a GL device.
const bool s_bRegistered = (CKwSoftRender::Register(), true);

} // namespace

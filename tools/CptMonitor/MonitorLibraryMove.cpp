#include "tools/CptMonitor/MonitorLibraryMove.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ThreadPriority.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrRecords.h"
#include "system/output/OutputCapto.h"
#include "system/output/soft/KwSoftRender2.h"

using ovrin::plumo::BackgroundType;
using ovrin::plumo::PlayStatus;
using ovrin::plumo::StandbyStatus;

namespace {

constexpr int kLogTypeUI = 1;
// What a line operation answers while the output moves and nothing was
// done yet; the monitor reads no code but Draw's success.
constexpr int64_t kQueued = 0;
// The replay's waits for the output to rest or to stand a caption by,
// in steps of the move's thread.
constexpr auto kWaitStep = std::chrono::milliseconds(20);
constexpr int kWaitSteps = 500;

// The software renderers alive in the process, asked for their marks.
std::mutex g_csRenderers;
std::vector<CKwSoftRender2*> g_renderers;  // guarded by g_csRenderers
std::atomic<int> g_nMade {0};
std::atomic<int> g_nMovesBegun {0};
std::atomic<int> g_nMovesDone {0};

CLumora3DRender2* CreateSoftRender2(RENDER2_INFO* pInfo)
{
    CLumora3DRender2* p = CKwSoftRender2::Create(pInfo);
    if (auto* pSoft = dynamic_cast<CKwSoftRender2*>(p)) {
        std::lock_guard lock(g_csRenderers);
        g_renderers.push_back(pSoft);
        ++g_nMade;
    }
    return p;
}

int ReleaseSoftRender2(CLumora3DRender2* p)
{
    {
        std::lock_guard lock(g_csRenderers);
        std::erase(g_renderers, dynamic_cast<CKwSoftRender2*>(p));
    }
    return CKwSoftRender2::Release(p);
}

bool AnyRendererMarked()
{
    std::lock_guard lock(g_csRenderers);
    bool bMarked = false;
    for (CKwSoftRender2* p : g_renderers) bMarked = p->TakeNeedsLibrary() || bMarked;
    return bMarked;
}

// A picture or caption still playing in: what a TAKE goes to.
bool InPlay(PlayStatus n) { return n == PlayStatus::Effect || n == PlayStatus::Action; }

// A copy of a 32-bit picture; null for none.
std::shared_ptr<CKWFrameBuffer> Copy(const CKWFrameBuffer* pFb)
{
    if (pFb == nullptr || pFb->GetBufferByte() == nullptr) return nullptr;
    auto p = std::make_shared<CKWFrameBuffer>();
    if (p->CreateFrameBuffer(LONG(pFb->GetWidth()), LONG(pFb->GetHeight()), 0) != 0 || p->IsBuffer() ||
        p->GetSize() != pFb->GetSize())
        return nullptr;
    std::memcpy(p->GetBufferByte(), pFb->GetBufferByte(), pFb->GetSize());
    return p;
}

// Where the output's stood-by captions are drawn.
enum class Road { Software, Library };

// The move runs on a thread of its own: disconnecting, connecting on the
// other road and playing the caption in again take seconds on llvmpipe,
// and the window must paint and serve CLEAR meanwhile. While it runs the
// window's calls are recorded and answered as the output will be left
// (a caption stood by is loading, one played is in its effect), and run
// on the new road once the move is done, in their order. A CLEAR meanwhile
// clears at once: nothing of the old road's caption is played in again.
class CLibraryMoveOutput : public IMonitorOutput {
    struct CBackground {
        BackgroundType nType = BackgroundType::Black;
        DWORD dwColor = 0;
        std::shared_ptr<CKWFrameBuffer> pPicture;
    };
    struct CScope {
        int nPattern = 0, nDrawStep = 0;
        std::shared_ptr<CKWFrameBuffer> pPicture;
    };
    // What the output was told since its connection.
    struct CSetUp {
        std::map<int, bool> fixed;
        bool bCtrl = false;
        std::map<std::pair<int, int>, CBackground> backgrounds;  // by line and target
        std::map<int, std::pair<bool, std::shared_ptr<CKWFrameBuffer>>> foregrounds;
        std::map<int, CScope> scopes;
        std::map<int, int> brights;
        std::map<int, bool> flags;
        std::map<int, std::shared_ptr<CKWFrameBuffer>> draws;  // not cleared since
        bool bStoodBy = false, bPlayed = false;
        int nPlayMode = 0;
        VYR_EVENT_INFO event {};
        std::u16string strPath;
    };

public:
    explicit CLibraryMoveOutput(std::unique_ptr<IMonitorOutput> pInner) : m_pInner(std::move(pInner))
    {
        KwSetLumora3DRender2Library(&CreateSoftRender2, &ReleaseSoftRender2);
    }
    ~CLibraryMoveOutput() override
    {
        EndMove();
        // The manager releases its renderers through the entry points
        // that made them.
        m_pInner.reset();
        if (m_road == Road::Software) KwSetLumora3DRender2Library(nullptr, nullptr);
    }

    // fnRecord notes what the output is told; fnCall tells it now, or,
    // while it moves, on the new road.
    template <class R, class F>
    int64_t Call(R fnRecord, F f)
    {
        std::lock_guard lock(m_cs);
        fnRecord();
        if (!m_bMoving) return f(*m_pInner);
        m_queue.push_back([f](IMonitorOutput& out) { f(out); });
        return kQueued;
    }
    template <class F>
    void Set(F f)
    {
        std::lock_guard lock(m_cs);
        f(*m_pInner);
    }

    void SetMainWnd(HWND hWnd) override { Set([&](IMonitorOutput& o) { o.SetMainWnd(hWnd); }); }
    void SetQglWnd(HWND hWnd) override { Set([&](IMonitorOutput& o) { o.SetQglWnd(hWnd); }); }
    void SetMaxLine(int n) override { Set([&](IMonitorOutput& o) { o.SetMaxLine(n); }); }
    void SetMaxLayer(int n) override { Set([&](IMonitorOutput& o) { o.SetMaxLayer(n); }); }
    void SetHwNext(bool b) override { Set([&](IMonitorOutput& o) { o.SetHwNext(b); }); }
    void SetLineHwMode(int nLine, int nMode) override { Set([&](IMonitorOutput& o) { o.SetLineHwMode(nLine, nMode); }); }
    void SetLinePvWnd(int nLine, HWND hWnd) override { Set([&](IMonitorOutput& o) { o.SetLinePvWnd(nLine, hWnd); }); }
    void SetLinePvWaveformWnd(int nLine, HWND hWnd) override
    {
        Set([&](IMonitorOutput& o) { o.SetLinePvWaveformWnd(nLine, hWnd); });
    }
    void SetTempLocalFolder(const CString& strFolder) override
    {
        Set([&](IMonitorOutput& o) { o.SetTempLocalFolder(strFolder); });
    }
    int64_t Connect() override
    {
        EndMove();
        std::lock_guard lock(m_cs);
        m_set = {};
        m_bFailed = false;
        return m_pInner->Connect();
    }
    void Disconnect() override
    {
        EndMove();
        std::lock_guard lock(m_cs);
        m_set = {};
        m_pInner->Disconnect();
    }
    int64_t ChangeFixedSpeed(int nOutput, bool bFixed) override
    {
        return Call([&] { m_set.fixed[nOutput] = bFixed; }, [=](IMonitorOutput& o) { return o.ChangeFixedSpeed(nOutput, bFixed); });
    }
    int64_t ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture) override
    {
        std::lock_guard lock(m_cs);
        auto pKept = Keep(pPicture);
        m_set.backgrounds[{nLine, nTarget}] = {nType, dwColor, pKept};
        if (!m_bMoving) return m_pInner->ChangeBackground(nLine, nTarget, nType, dwColor, pPicture);
        m_queue.push_back([=](IMonitorOutput& o) { o.ChangeBackground(nLine, nTarget, nType, dwColor, pKept.get()); });
        return kQueued;
    }
    int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture) override
    {
        std::lock_guard lock(m_cs);
        auto pKept = Keep(pPicture);
        m_set.foregrounds[nLine] = {bShow, pKept};
        if (!m_bMoving) return m_pInner->ChangePvForeground(nLine, bShow, pPicture);
        m_queue.push_back([=](IMonitorOutput& o) { o.ChangePvForeground(nLine, bShow, pKept.get()); });
        return kQueued;
    }
    int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground) override
    {
        std::lock_guard lock(m_cs);
        auto pKept = Keep(pBackground);
        m_set.scopes[nLine] = {nPattern, nDrawStep, pKept};
        if (!m_bMoving) return m_pInner->ChangePvWaveformInfo(nLine, nPattern, nDrawStep, pBackground);
        m_queue.push_back([=](IMonitorOutput& o) { o.ChangePvWaveformInfo(nLine, nPattern, nDrawStep, pKept.get()); });
        return kQueued;
    }
    int64_t ChangePvWaveformBright(int nLine, int nBright) override
    {
        return Call([&] { m_set.brights[nLine] = nBright; },
                    [=](IMonitorOutput& o) { return o.ChangePvWaveformBright(nLine, nBright); });
    }
    int64_t ChangePvWaveformFlag(int nLine, bool bOn) override
    {
        return Call([&] { m_set.flags[nLine] = bOn; }, [=](IMonitorOutput& o) { return o.ChangePvWaveformFlag(nLine, bOn); });
    }
    bool TakeOutputCtrl() override
    {
        std::lock_guard lock(m_cs);
        m_set.bCtrl = true;
        if (m_bMoving) {
            m_queue.push_back([](IMonitorOutput& o) { o.TakeOutputCtrl(); });
            return true;
        }
        return m_pInner->TakeOutputCtrl();
    }
    void ReleaseOutputCtrl() override
    {
        std::lock_guard lock(m_cs);
        m_set.bCtrl = false;
        if (m_bMoving) m_queue.push_back([](IMonitorOutput& o) { o.ReleaseOutputCtrl(); });
        else m_pInner->ReleaseOutputCtrl();
    }
    bool HasOutputCtrl() const override
    {
        std::lock_guard lock(m_cs);
        if (m_bMoving) return m_set.bCtrl;
        return m_pInner->HasOutputCtrl();
    }
    bool OutputFailed() const override
    {
        std::lock_guard lock(m_cs);
        return m_bFailed || (!m_bMoving && m_pInner->OutputFailed());
    }
    StandbyStatus GetStandbyStatus() override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        if (m_bMoving) return m_set.bStoodBy && !m_set.bPlayed ? StandbyStatus::Processing : StandbyStatus::Clear;
        return m_pInner->GetStandbyStatus();
    }
    PlayStatus GetPlayStatus() override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        // A caption played goes on in its effect; the editor's frame drawn
        // rests.
        if (m_bMoving)
            return m_set.bPlayed ? PlayStatus::Effect
                   : m_set.draws.contains(0) && m_set.draws.at(0) ? PlayStatus::Wait
                                                                   : PlayStatus::Clear;
        return m_pInner->GetPlayStatus();
    }
    int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override
    {
        std::lock_guard lock(m_cs);
        m_set.bStoodBy = pEvent != nullptr;
        m_set.bPlayed = false;
        if (pEvent != nullptr) std::memcpy(&m_set.event, pEvent, sizeof m_set.event);
        m_set.strPath = pszPath != nullptr ? pszPath : u"";
        if (m_bMoving) {
            QueueStandby();
            return kQueued;
        }
        if (GoesBack()) {
            CString strLine;
            strLine.Format(u"a caption the software render library 2 serves: the monitor's output moves back to it (%s)",
                           CString(m_set.strPath.c_str()).GetString());
            CVyrLog::AddGlobalLog(0, kLogTypeUI, u"CptMonitor", strLine, 0);
            // The move stands it by there.
            BeginMove(Road::Software);
            return kQueued;
        }
        const int64_t n = m_pInner->Standby(pEvent, pszPath);
        if (n == 0) m_bFailed = false;
        // A scene file is read as it is stood by.
        MoveIfMarked();
        return n;
    }
    int64_t StandbyClear(bool bUpdateNext) override
    {
        std::lock_guard lock(m_cs);
        m_set.bStoodBy = m_set.bPlayed = false;
        if (!m_bMoving) return m_pInner->StandbyClear(bUpdateNext);
        m_queue.push_back([bUpdateNext](IMonitorOutput& o) { o.StandbyClear(bUpdateNext); });
        return kQueued;
    }
    int64_t Play(int nMode) override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        const bool bStoodBy = m_set.bStoodBy;
        if (bStoodBy) m_set.bPlayed = true, m_set.nPlayMode = nMode;
        if (m_bMoving) {
            m_queue.push_back([this, nMode](IMonitorOutput& o) { Replayed(o.Play(nMode), u"play"); });
            return kQueued;
        }
        const int64_t n = m_pInner->Play(nMode);
        // An effect is given as the caption goes on.
        MoveIfMarked();
        return n;
    }
    int64_t Take(int nTake) override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        if (m_bMoving) {
            m_queue.push_back([nTake](IMonitorOutput& o) { o.Take(nTake); });
            return kQueued;
        }
        const int64_t n = m_pInner->Take(nTake);
        MoveIfMarked();
        return n;
    }
    int64_t Clear() override
    {
        std::lock_guard lock(m_cs);
        // A clear takes the caption and the editor's frame off: neither is
        // drawn again on another road.
        m_set.bStoodBy = m_set.bPlayed = false;
        m_set.draws.clear();
        if (!m_bMoving) return m_pInner->Clear();
        m_bReplayDropped = true;
        m_queue.push_back([](IMonitorOutput& o) { o.Clear(); });
        return kQueued;
    }
    int64_t Pause() override { return Call([] {}, [](IMonitorOutput& o) { return o.Pause(); }); }
    int64_t Resume() override { return Call([] {}, [](IMonitorOutput& o) { return o.Resume(); }); }
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) override
    {
        std::lock_guard lock(m_cs);
        if (m_bMoving) {
            auto pKept = Copy(pPicture);
            m_set.draws[nTarget] = pKept;
            m_queue.push_back([nTarget, pKept](IMonitorOutput& o) { o.Draw(nTarget, pKept.get()); });
            return pKept ? kQueued : -1;
        }
        m_set.draws[nTarget] = Copy(pPicture);
        return m_pInner->Draw(nTarget, pPicture);
    }
    int GetNowVolume(int nChannel) override
    {
        std::lock_guard lock(m_cs);
        return m_bMoving ? 0 : m_pInner->GetNowVolume(nChannel);
    }
    void PlaySoundCue(const CString& strPath) override { Set([&](IMonitorOutput& o) { o.PlaySoundCue(strPath); }); }
    void StopSoundCue() override { Set([&](IMonitorOutput& o) { o.StopSoundCue(); }); }

private:
    // A copy of a picture the output is given, for another road; with
    // m_cs held.
    static std::shared_ptr<CKWFrameBuffer> Keep(const CKWFrameBuffer* p) { return Copy(p); }
    // With m_cs held, while moving.
    void QueueStandby()
    {
        VYR_EVENT_INFO event = m_set.event;
        std::u16string strPath = m_set.strPath;
        m_queue.push_back([this, event, strPath](IMonitorOutput& o) {
            Replayed(o.Standby(&event, strPath.c_str()), u"stand-by");
        });
    }

    // A line operation on the new road: a refusal is the monitor's to
    // show, as an output that does not connect. Without m_cs.
    void Replayed(int64_t nResult, const char16_t* pszWhat)
    {
        if (nResult == 0) return;
        CString strLine;
        strLine.Format(u"the render library refuses the %s of the caption moved to it (0x%llX)", pszWhat,
                       static_cast<unsigned long long>(nResult));
        CVyrLog::AddGlobalLog(1, kLogTypeUI, u"CptMonitor", strLine, 0);
        std::lock_guard lock(m_cs);
        m_bFailed = true;
    }

    // With m_cs held.
    void MoveIfMarked()
    {
        if (m_road != Road::Software || m_bMoving || !AnyRendererMarked()) return;
        CString strLine;
        strLine.Format(u"a caption needs the render library: the monitor's output moves to it (%s)",
                       CString(m_set.strPath.c_str()).GetString());
        CVyrLog::AddGlobalLog(0, kLogTypeUI, u"CptMonitor", strLine, 0);
        if (!m_set.strPath.empty()) m_libraryCaptions.insert(m_set.strPath);
        BeginMove(Road::Library);
    }
    // Whether the caption just recorded as stood by goes back to the
    // software road: the output is on the library, nothing is on air there
    // (a move would cut it off), and the caption is a flat one (no scene
    // file) that never needed the library before. One that does after all
    // moves the output to the library again, and is remembered. With m_cs
    // held.
    bool GoesBack()
    {
        if (m_road != Road::Library || !m_set.bStoodBy || m_libraryCaptions.contains(m_set.strPath)) return false;
        if (COutputCapto::GetCaptoType(&m_set.event) != 0) return false;
        const PlayStatus nPlay = m_pInner->GetPlayStatus();
        return nPlay == PlayStatus::Clear || nPlay == PlayStatus::Error;
    }
    // The move to the other road, begun on its thread; with m_cs held.
    void BeginMove(Road to)
    {
        m_bMoving = true;
        m_bReplayDropped = false;
        m_road = to;
        ++g_nMovesBegun;
        if (m_thread.joinable()) m_thread.join();
        m_thread = KwStartThread("Monitor move", THREAD_PRIORITY_NORMAL, [this, to, set = m_set] { MoveMain(to, set); });
    }

    // The move's thread: the only one that calls the output meanwhile.
    void MoveMain(Road to, const CSetUp& set);

    // Whether the move is to stop waiting: the program ends, or the
    // operator cleared the caption that was to play in again.
    bool Dropped()
    {
        std::lock_guard lock(m_cs);
        return m_bEnding || m_bReplayDropped;
    }
    // Waits until fnDone, the replay is dropped or the bound is reached;
    // false when dropped.
    bool WaitUntil(const std::function<bool()>& fnDone)
    {
        for (int i = 0; i < kWaitSteps; ++i) {
            if (Dropped()) return false;
            if (fnDone()) return true;
            std::unique_lock lock(m_cs);
            m_cv.wait_for(lock, kWaitStep, [this] { return m_bEnding || m_bReplayDropped; });
        }
        return !Dropped();
    }
    // The move ended (or stopped where it stood, for the program's end).
    void EndMove()
    {
        {
            std::lock_guard lock(m_cs);
            if (!m_thread.joinable()) return;
            m_bEnding = true;
            m_cv.notify_all();
        }
        m_thread.join();
        std::lock_guard lock(m_cs);
        m_bEnding = false;
    }

    std::unique_ptr<IMonitorOutput> m_pInner;
    mutable std::mutex m_cs;
    std::condition_variable m_cv;
    // Guarded by m_cs. While m_bMoving only the move's thread calls
    // m_pInner, without the lock.
    Road m_road = Road::Software;
    bool m_bMoving = false;
    bool m_bReplayDropped = false;  // a CLEAR came while moving
    bool m_bEnding = false;
    bool m_bFailed = false;          // a move that did not connect, a replay refused
    std::vector<std::function<void(IMonitorOutput&)>> m_queue;
    CSetUp m_set;
    std::set<std::u16string> m_libraryCaptions;  // the paths of captions that needed the library
    std::thread m_thread;
};

void CLibraryMoveOutput::MoveMain(Road to, const CSetUp& set)
{
    IMonitorOutput& out = *m_pInner;
    out.Disconnect();
    // The manager makes its renderers through the entry points installed
    // as it connects.
    if (to == Road::Software) KwSetLumora3DRender2Library(&CreateSoftRender2, &ReleaseSoftRender2);
    else KwSetLumora3DRender2Library(nullptr, nullptr);
    const int64_t nConnect = out.Connect();
    if (nConnect != 0) {
        CString strLine;
        strLine.Format(u"the monitor's output moved to %s does not connect (0x%llX)",
                       to == Road::Software ? u"the software render library 2" : u"the render library",
                       static_cast<unsigned long long>(nConnect));
        CVyrLog::AddGlobalLog(1, kLogTypeUI, u"CptMonitor", strLine, 0);
        std::lock_guard lock(m_cs);
        // Nothing is left to run the recorded calls on.
        m_queue.clear();
        m_bFailed = true;
        m_bMoving = false;
        ++g_nMovesDone;
        return;
    }
    // What the tree was told since its connection, in that order of kinds;
    // the pictures are the copies kept of them.
    for (const auto& [nOutput, bFixed] : set.fixed) out.ChangeFixedSpeed(nOutput, bFixed);
    if (set.bCtrl) out.TakeOutputCtrl();
    for (const auto& [place, b] : set.backgrounds) out.ChangeBackground(place.first, place.second, b.nType, b.dwColor, b.pPicture.get());
    for (const auto& [nLine, f] : set.foregrounds) out.ChangePvForeground(nLine, f.first, f.second.get());
    for (const auto& [nLine, nBright] : set.brights) out.ChangePvWaveformBright(nLine, nBright);
    for (const auto& [nLine, s] : set.scopes) out.ChangePvWaveformInfo(nLine, s.nPattern, s.nDrawStep, s.pPicture.get());
    for (const auto& [nLine, bOn] : set.flags) out.ChangePvWaveformFlag(nLine, bOn);
    if (!Dropped()) {
        // The editor's frame on air (not taken off by the stand-by) is
        // drawn again; it plays in before it rests, and a TAKE meanwhile
        // would be taken as the frame's own: the caption is stood by once
        // it rests.
        bool bFrame = false;
        for (const auto& [nTarget, p] : set.draws)
            if (p) out.Draw(nTarget, p.get()), bFrame = bFrame || nTarget == 0;
        bool bGoOn = !bFrame || set.bPlayed || WaitUntil([&] { return !InPlay(out.GetPlayStatus()); });
        if (bGoOn && set.bStoodBy) Replayed(out.Standby(&set.event, set.strPath.c_str()), u"stand-by");
        // The caption was already going on: it goes on again once stood by.
        if (bGoOn && set.bPlayed)
            bGoOn = WaitUntil([&] { return out.GetStandbyStatus() != StandbyStatus::Processing; });
        if (bGoOn && set.bPlayed) Replayed(out.Play(set.nPlayMode), u"play");
    }
    // What the window asked meanwhile, in its order.
    for (;;) {
        std::vector<std::function<void(IMonitorOutput&)>> queue;
        {
            std::lock_guard lock(m_cs);
            if (m_queue.empty()) {
                m_bMoving = false;
                ++g_nMovesDone;
                return;
            }
            queue.swap(m_queue);
        }
        for (auto& f : queue) f(out);
    }
}

} // namespace

std::unique_ptr<IMonitorOutput> MakeLibraryMoveMonitorOutput(std::unique_ptr<IMonitorOutput> pInner)
{
    return std::make_unique<CLibraryMoveOutput>(std::move(pInner));
}

int MonitorSoftRenderersMade() { return g_nMade; }

int MonitorOutputMovesBegun() { return g_nMovesBegun; }
int MonitorOutputMovesDone() { return g_nMovesDone; }

int MonitorSoftRenderersAlive()
{
    std::lock_guard lock(g_csRenderers);
    return int(g_renderers.size());
}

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
#include "tools/CptMonitor/MonitorSoftPicture.h"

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
// A library's end waits for the first picture that replaces its own, at
// most half a second, and for the caption replacing its own to come in,
// at most ten seconds.
constexpr auto kFirstPictureWait = std::chrono::milliseconds(500);
constexpr auto kPlayInWait = std::chrono::seconds(10);

// The software renderers alive in the process, asked for their marks.
std::mutex g_csRenderers;
std::vector<CKwSoftRender2*> g_renderers;  // guarded by g_csRenderers
std::vector<CLumora3DRender2*> g_libraryRenderers;  // guarded by g_csRenderers: the library's own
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

// The road of the tree connecting on this thread: its manager makes its
// renderers as it connects, and each is released by its own kind.
thread_local bool t_bSoftConnect = false;

CLumora3DRender2* CreateRender2(RENDER2_INFO* pInfo)
{
    if (t_bSoftConnect) return CreateSoftRender2(pInfo);
    CLumora3DRender2* p = KwCreateOwnLumora3DRender2(pInfo);
    if (p != nullptr) {
        std::lock_guard lock(g_csRenderers);
        g_libraryRenderers.push_back(p);
    }
    return p;
}

int ReleaseRender2(CLumora3DRender2* p)
{
    if (dynamic_cast<CKwSoftRender2*>(p) != nullptr) return ReleaseSoftRender2(p);
    {
        std::lock_guard lock(g_csRenderers);
        std::erase(g_libraryRenderers, p);
    }
    return KwReleaseOwnLumora3DRender2(p);
}

// The library's renderers stopped between two frames (their render
// locks held) until the object goes: a library being let go draws no
// more while the software road's first pictures are made.
class CLibraryHeld {
public:
    CLibraryHeld()
    {
        {
            std::lock_guard lock(g_csRenderers);
            m_held = g_libraryRenderers;
        }
        for (CLumora3DRender2* p : m_held) p->SyncRenderLock();
    }
    ~CLibraryHeld()
    {
        for (CLumora3DRender2* p : m_held) p->SyncRenderUnlock();
    }
    CLibraryHeld(const CLibraryHeld&) = delete;
    CLibraryHeld& operator=(const CLibraryHeld&) = delete;

private:
    std::vector<CLumora3DRender2*> m_held;
};

int64_t ConnectOn(IMonitorOutput& tree, Road road)
{
    t_bSoftConnect = road == Road::Software;
    const int64_t n = tree.Connect();
    t_bSoftConnect = false;
    return n;
}

// A software renderer draws what it was told anew: the view it is shown
// in now has seen none of its pictures.
void WakeSoftRenderers()
{
    std::lock_guard lock(g_csRenderers);
    for (CKwSoftRender2* p : g_renderers) p->Wake();
}

using Tree = std::unique_ptr<IMonitorOutput>;

// Disconnected and let go.
void LetGo(Tree pTree)
{
    if (!pTree) return;
    ShowMonitorPicture(*pTree, false);
    pTree->Disconnect();
    pTree.reset();
}

// The moves run on a thread of their own: connecting on the other road
// and standing the caption by there take seconds on llvmpipe, and the
// window must paint and serve CLEAR meanwhile. While one runs the
// window's calls are recorded and answered as the output will be left (a
// caption stood by is loading, one played is in its effect), and run once
// the move is done, in their order. A CLEAR meanwhile clears at once:
// nothing of the old road's caption is played in again.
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
    enum class Move { ToLibrary, Ask };
    using Call = std::function<void(IMonitorOutput&)>;

public:
    explicit CLibraryMoveOutput(std::function<Tree(bool)> fnMakeTree) : m_fnMakeTree(std::move(fnMakeTree))
    {
        KwSetLumora3DRender2Library(&CreateRender2, &ReleaseRender2);
        m_pShown = m_fnMakeTree(true);
    }
    ~CLibraryMoveOutput() override
    {
        EndMove();
        // The managers release their renderers through the entry points.
        LetGo(std::move(m_pAside));
        m_pShown.reset();
        KwSetLumora3DRender2Library(nullptr, nullptr);
    }

    // A call of the tree's set-up: made on every tree, before it connects.
    void SetUpCall(const Call& f)
    {
        std::lock_guard lock(m_cs);
        m_setUpCalls.push_back(f);
        f(*m_pShown);
    }
    void SetMainWnd(HWND hWnd) override { SetUpCall([=](IMonitorOutput& o) { o.SetMainWnd(hWnd); }); }
    void SetQglWnd(HWND hWnd) override { SetUpCall([=](IMonitorOutput& o) { o.SetQglWnd(hWnd); }); }
    void SetMaxLine(int n) override { SetUpCall([=](IMonitorOutput& o) { o.SetMaxLine(n); }); }
    void SetMaxLayer(int n) override { SetUpCall([=](IMonitorOutput& o) { o.SetMaxLayer(n); }); }
    void SetHwNext(bool b) override { SetUpCall([=](IMonitorOutput& o) { o.SetHwNext(b); }); }
    void SetLineHwMode(int nLine, int nMode) override { SetUpCall([=](IMonitorOutput& o) { o.SetLineHwMode(nLine, nMode); }); }
    void SetLinePvWnd(int nLine, HWND hWnd) override { SetUpCall([=](IMonitorOutput& o) { o.SetLinePvWnd(nLine, hWnd); }); }
    void SetLinePvWaveformWnd(int nLine, HWND hWnd) override
    {
        SetUpCall([=](IMonitorOutput& o) { o.SetLinePvWaveformWnd(nLine, hWnd); });
    }
    void SetTempLocalFolder(const CString& strFolder) override
    {
        SetUpCall([=](IMonitorOutput& o) { o.SetTempLocalFolder(strFolder); });
    }
    int64_t Connect() override
    {
        EndMove();
        std::lock_guard lock(m_cs);
        m_set = {};
        m_bFailed = false;
        m_bCaptionOnAir = false;
        return ConnectOn(*m_pShown, m_road);
    }
    void Disconnect() override
    {
        EndMove();
        std::lock_guard lock(m_cs);
        m_set = {};
        m_bCaptionOnAir = false;
        LetGo(std::move(m_pAside));
        m_pShown->Disconnect();
    }

    // fnRecord notes what the output is told; f tells the trees now, or,
    // while it moves, after the move.
    int64_t Everywhere(const std::function<void()>& fnRecord, const std::function<int64_t(IMonitorOutput&)>& f)
    {
        std::lock_guard lock(m_cs);
        fnRecord();
        if (m_bMoving) {
            m_queue.push_back([this, f] { ForTrees(f); });
            return kQueued;
        }
        return ForTrees(f);
    }
    int64_t ChangeFixedSpeed(int nOutput, bool bFixed) override
    {
        return Everywhere([&] { m_set.fixed[nOutput] = bFixed; }, [=](IMonitorOutput& o) { return o.ChangeFixedSpeed(nOutput, bFixed); });
    }
    int64_t ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture) override
    {
        auto pKept = Copy(pPicture);
        return Everywhere([&] { m_set.backgrounds[{nLine, nTarget}] = {nType, dwColor, pKept}; },
                          [=](IMonitorOutput& o) { return o.ChangeBackground(nLine, nTarget, nType, dwColor, pKept.get()); });
    }
    int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture) override
    {
        auto pKept = Copy(pPicture);
        return Everywhere([&] { m_set.foregrounds[nLine] = {bShow, pKept}; },
                          [=](IMonitorOutput& o) { return o.ChangePvForeground(nLine, bShow, pKept.get()); });
    }
    int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground) override
    {
        auto pKept = Copy(pBackground);
        return Everywhere([&] { m_set.scopes[nLine] = {nPattern, nDrawStep, pKept}; },
                          [=](IMonitorOutput& o) { return o.ChangePvWaveformInfo(nLine, nPattern, nDrawStep, pKept.get()); });
    }
    int64_t ChangePvWaveformBright(int nLine, int nBright) override
    {
        return Everywhere([&] { m_set.brights[nLine] = nBright; },
                          [=](IMonitorOutput& o) { return o.ChangePvWaveformBright(nLine, nBright); });
    }
    int64_t ChangePvWaveformFlag(int nLine, bool bOn) override
    {
        return Everywhere([&] { m_set.flags[nLine] = bOn; }, [=](IMonitorOutput& o) { return o.ChangePvWaveformFlag(nLine, bOn); });
    }
    bool TakeOutputCtrl() override
    {
        std::lock_guard lock(m_cs);
        m_set.bCtrl = true;
        if (m_bMoving) {
            m_queue.push_back([this] { ForTrees([](IMonitorOutput& o) { return int64_t(o.TakeOutputCtrl()); }); });
            return true;
        }
        if (m_pAside) m_pAside->TakeOutputCtrl();
        return m_pShown->TakeOutputCtrl();
    }
    void ReleaseOutputCtrl() override
    {
        Everywhere([&] { m_set.bCtrl = false; }, [](IMonitorOutput& o) {
            o.ReleaseOutputCtrl();
            return int64_t(0);
        });
    }
    bool HasOutputCtrl() const override
    {
        std::lock_guard lock(m_cs);
        if (m_bMoving) return m_set.bCtrl;
        return m_pShown->HasOutputCtrl();
    }
    bool OutputFailed() const override
    {
        std::lock_guard lock(m_cs);
        return m_bFailed || (!m_bMoving && m_pShown->OutputFailed());
    }
    StandbyStatus GetStandbyStatus() override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        if (m_bMoving) return m_set.bStoodBy && !m_set.bPlayed ? StandbyStatus::Processing : StandbyStatus::Clear;
        return (m_pAside ? m_pAside : m_pShown)->GetStandbyStatus();
    }
    PlayStatus GetPlayStatus() override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        // A caption played goes on in its effect, one on air before the
        // move as it was; the editor's frame drawn rests.
        if (m_bMoving)
            return m_set.bPlayed       ? PlayStatus::Effect
                   : m_bCaptionOnAir   ? m_nLastPlay
                   : m_set.draws.contains(0) && m_set.draws.at(0) ? PlayStatus::Wait
                                                                   : PlayStatus::Clear;
        const PlayStatus n = m_pShown->GetPlayStatus();
        m_nLastPlay = n;
        if (n != PlayStatus::Clear && n != PlayStatus::Error) return n;
        // The library's caption ended: nothing is left there that the
        // caption waiting on the software road would cut off.
        m_bCaptionOnAir = false;
        if (!m_pAside) return n;
        ShowAside();
        return m_pShown->GetPlayStatus();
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
        // The caption waiting aside is replaced: asked about afresh.
        if (m_pAside) LetGoLater(std::move(m_pAside));
        if (Asked()) {
            BeginMove(Move::Ask);
            return kQueued;
        }
        const int64_t n = m_pShown->Standby(pEvent, pszPath);
        if (n == 0) m_bFailed = false;
        // A scene file is read as it is stood by.
        MoveIfMarked();
        return n;
    }
    int64_t StandbyClear(bool bUpdateNext) override
    {
        std::lock_guard lock(m_cs);
        m_set.bStoodBy = m_set.bPlayed = false;
        if (!m_bMoving) return (m_pAside ? m_pAside : m_pShown)->StandbyClear(bUpdateNext);
        m_queue.push_back([this, bUpdateNext] { (m_pAside ? m_pAside : m_pShown)->StandbyClear(bUpdateNext); });
        return kQueued;
    }
    int64_t Play(int nMode) override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        const bool bStoodBy = m_set.bStoodBy;
        if (bStoodBy) m_set.bPlayed = true, m_set.nPlayMode = nMode;
        if (m_bMoving) {
            m_queue.push_back([this, nMode, bStoodBy] { Replayed(PlayNow(nMode, bStoodBy), u"play"); });
            return kQueued;
        }
        const int64_t n = PlayNow(nMode, bStoodBy);
        // An effect is given as the caption goes on.
        MoveIfMarked();
        return n;
    }
    int64_t Take(int nTake) override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        if (m_bMoving) {
            m_queue.push_back([this, nTake] { m_pShown->Take(nTake); });
            return kQueued;
        }
        const int64_t n = m_pShown->Take(nTake);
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
        if (!m_bMoving) return ClearNow();
        m_bReplayDropped = true;
        m_queue.push_back([this] { ClearNow(); });
        return kQueued;
    }
    int64_t Pause() override { return OnAir([](IMonitorOutput& o) { return o.Pause(); }); }
    int64_t Resume() override { return OnAir([](IMonitorOutput& o) { return o.Resume(); }); }
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) override
    {
        std::lock_guard lock(m_cs);
        auto pKept = Copy(pPicture);
        m_set.draws[nTarget] = pKept;
        if (m_bMoving) {
            m_queue.push_back([this, nTarget, pKept] { DrawNow(nTarget, pKept.get()); });
            return pKept ? kQueued : -1;
        }
        return DrawNow(nTarget, pPicture);
    }
    int GetNowVolume(int nChannel) override
    {
        std::lock_guard lock(m_cs);
        return m_bMoving ? 0 : m_pShown->GetNowVolume(nChannel);
    }
    void PlaySoundCue(const CString& strPath) override
    {
        std::lock_guard lock(m_cs);
        m_pShown->PlaySoundCue(strPath);
    }
    void StopSoundCue() override
    {
        std::lock_guard lock(m_cs);
        m_pShown->StopSoundCue();
    }

private:
    // The trees' operations, with m_cs held, or on the move's thread once
    // its replay is done.
    int64_t ForTrees(const std::function<int64_t(IMonitorOutput&)>& f)
    {
        if (m_pAside) f(*m_pAside);
        return f(*m_pShown);
    }
    // What the caption on air is told, now or after the move.
    int64_t OnAir(const std::function<int64_t(IMonitorOutput&)>& f)
    {
        std::lock_guard lock(m_cs);
        if (m_bMoving) {
            m_queue.push_back([this, f] { f(*m_pShown); });
            return kQueued;
        }
        return f(*m_pShown);
    }
    int64_t PlayNow(int nMode, bool bStoodBy)
    {
        if (bStoodBy) m_bCaptionOnAir = true;
        if (!m_pAside || !bStoodBy) return m_pShown->Play(nMode);
        // The caption waiting on the software road goes on there, and its
        // pictures replace the library's from its first.
        const int64_t n = m_pAside->Play(nMode);
        ShowAside();
        return n;
    }
    int64_t ClearNow()
    {
        m_bCaptionOnAir = false;
        const int64_t n = m_pShown->Clear();
        if (!m_pAside) return n;
        m_pAside->Clear();
        ShowAside();
        return n;
    }
    int64_t DrawNow(int nTarget, CKWFrameBuffer* pPicture)
    {
        if (m_pAside) m_pAside->Draw(nTarget, pPicture);
        return m_pShown->Draw(nTarget, pPicture);
    }
    // The tree waiting aside on the software road becomes the one shown;
    // the library's is let go beside the window.
    void ShowAside()
    {
        LogMoveBack();
        Tree pOld = Show(std::move(m_pAside));
        m_road = Road::Software;
        LetGoLater(std::move(pOld), m_pShown.get());
    }
    // The view takes pTree's pictures, the shown one's last staying until
    // pTree's first; the tree shown before.
    Tree Show(Tree pTree)
    {
        ShowMonitorPicture(*m_pShown, false);
        ShowMonitorPicture(*pTree, true);
        WakeSoftRenderers();
        std::swap(m_pShown, pTree);
        return pTree;
    }
    void LogMoveBack()
    {
        CString strLine;
        strLine.Format(u"a caption the software render library 2 serves: the monitor's output moves back to it (%s)",
                       CString(m_set.strPath.c_str()).GetString());
        CVyrLog::AddGlobalLog(0, kLogTypeUI, u"CptMonitor", strLine, 1);
    }
    // With m_cs held, while moving.
    void QueueStandby()
    {
        VYR_EVENT_INFO event = m_set.event;
        std::u16string strPath = m_set.strPath;
        m_queue.push_back([this, event, strPath] {
            Replayed((m_pAside ? m_pAside : m_pShown)->Standby(&event, strPath.c_str()), u"stand-by");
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
        CVyrLog::AddGlobalLog(0, kLogTypeUI, u"CptMonitor", strLine, 1);
        BeginMove(Move::ToLibrary);
    }
    // Whether the caption just recorded as stood by on the library is
    // asked about on the software road: any but a 3D scene file, which
    // only the library draws. With m_cs held.
    bool Asked() const
    {
        return m_road == Road::Library && m_set.bStoodBy &&
               COutputCapto::GetCaptoType(&m_set.event) != int(ovrin::plumo::CaptoType::Scene3D);
    }
    // The move begun on its thread, after whatever ran there before; with
    // m_cs held.
    void BeginMove(Move move)
    {
        m_bMoving = true;
        m_bReplayDropped = false;
        ++g_nMovesBegun;
        After([this, move, set = m_set, setUp = m_setUpCalls] { MoveMain(move, set, setUp); });
    }
    // pTree let go on the thread of the moves, after what runs there.
    // When a library's tree goes for pShown: its drawing stops at once,
    // and its end, which keeps the processor a while, waits until pShown
    // put its first picture on the view and its caption came in.
    void LetGoLater(Tree pTree, IMonitorOutput* pShown = nullptr)
    {
        if (!pTree) return;
        auto pKept = std::make_shared<Tree>(std::move(pTree));
        const int nShown = pShown != nullptr ? MonitorPicturesShown(*pShown) : 0;
        After([this, pKept, pShown, nShown] {
            if (pShown != nullptr) LetTheLibraryGoAfter(*pShown, nShown);
            LetGo(std::move(*pKept));
        });
    }
    // The library held until shown put a picture on the view after
    // nShown (at most kFirstPictureWait) and its caption is no longer
    // playing in (at most kPlayInWait), or the program ends; without m_cs.
    void LetTheLibraryGoAfter(IMonitorOutput& shown, int nShown)
    {
        const CLibraryHeld held;
        int n = WaitForMonitorPicture(shown, nShown, kFirstPictureWait);
        const auto tEnd = std::chrono::steady_clock::now() + kPlayInWait;
        while (!Ending() && InPlay(shown.GetPlayStatus()) && std::chrono::steady_clock::now() < tEnd)
            n = WaitForMonitorPicture(shown, n, kFirstPictureWait);
    }
    bool Ending()
    {
        std::lock_guard lock(m_cs);
        return m_bEnding;
    }
    void After(std::function<void()> fn)
    {
        std::lock_guard lock(m_csThread);
        auto pBefore = std::make_shared<std::thread>(std::move(m_thread));
        m_thread = KwStartThread("Monitor move", THREAD_PRIORITY_NORMAL, [pBefore, fn = std::move(fn)] {
            if (pBefore->joinable()) pBefore->join();
            fn();
        });
    }

    // The move's thread: the only one that calls the trees meanwhile.
    void MoveMain(Move move, const CSetUp& set, const std::vector<Call>& setUp);
    // The new tree connected on its road and told what the shown one was;
    // null when it does not connect.
    Tree Build(Road to, const CSetUp& set, const std::vector<Call>& setUp, bool bStandBy);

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
    // The moves ended (or stopped where they stood, for the program's end).
    void EndMove()
    {
        {
            std::lock_guard lock(m_cs);
            m_bEnding = true;
            m_cv.notify_all();
        }
        for (;;) {
            std::thread thread;
            {
                std::lock_guard lock(m_csThread);
                thread = std::move(m_thread);
            }
            if (!thread.joinable()) break;
            thread.join();
        }
        std::lock_guard lock(m_cs);
        m_bEnding = false;
    }
    // The calls made during the move, in their order, on the trees as the
    // move left them; then the window's again.
    void RunQueue()
    {
        for (;;) {
            std::vector<std::function<void()>> queue;
            {
                std::lock_guard lock(m_cs);
                if (m_queue.empty()) {
                    m_bMoving = false;
                    ++g_nMovesDone;
                    return;
                }
                queue.swap(m_queue);
            }
            for (auto& f : queue) f();
        }
    }

    const std::function<Tree(bool)> m_fnMakeTree;
    mutable std::mutex m_cs;
    std::condition_variable m_cv;
    // Guarded by m_cs. While m_bMoving only the move's thread calls the
    // trees, without the lock.
    Road m_road = Road::Software;  // the shown tree's
    Tree m_pShown;                 // the tree whose pictures the view shows
    Tree m_pAside;                 // on the software road, a caption stood by, while the library's is on air
    bool m_bMoving = false;
    bool m_bReplayDropped = false;  // a CLEAR came while moving
    bool m_bEnding = false;
    bool m_bFailed = false;          // a move that did not connect, a replay refused
    bool m_bCaptionOnAir = false;    // a caption played on the shown tree, not yet cleared or ended
    PlayStatus m_nLastPlay = PlayStatus::Clear;
    std::vector<std::function<void()>> m_queue;
    std::vector<Call> m_setUpCalls;
    CSetUp m_set;
    std::mutex m_csThread;
    std::thread m_thread;  // guarded by m_csThread: the last of the moves' threads, each joining the one before
};

Tree CLibraryMoveOutput::Build(Road to, const CSetUp& set, const std::vector<Call>& setUp, bool bStandBy)
{
    Tree pTree = m_fnMakeTree(false);
    for (const Call& f : setUp) f(*pTree);
    const int64_t nConnect = ConnectOn(*pTree, to);
    if (nConnect != 0) {
        CString strLine;
        strLine.Format(u"the monitor's output moved to %s does not connect (0x%llX)",
                       to == Road::Software ? u"the software render library 2" : u"the render library",
                       static_cast<unsigned long long>(nConnect));
        CVyrLog::AddGlobalLog(1, kLogTypeUI, u"CptMonitor", strLine, 0);
        return nullptr;
    }
    IMonitorOutput& out = *pTree;
    // What the shown tree was told since its connection, in that order of
    // kinds; the pictures are the copies kept of them.
    for (const auto& [nOutput, bFixed] : set.fixed) out.ChangeFixedSpeed(nOutput, bFixed);
    if (set.bCtrl) out.TakeOutputCtrl();
    for (const auto& [place, b] : set.backgrounds) out.ChangeBackground(place.first, place.second, b.nType, b.dwColor, b.pPicture.get());
    for (const auto& [nLine, f] : set.foregrounds) out.ChangePvForeground(nLine, f.first, f.second.get());
    for (const auto& [nLine, nBright] : set.brights) out.ChangePvWaveformBright(nLine, nBright);
    for (const auto& [nLine, s] : set.scopes) out.ChangePvWaveformInfo(nLine, s.nPattern, s.nDrawStep, s.pPicture.get());
    for (const auto& [nLine, bOn] : set.flags) out.ChangePvWaveformFlag(nLine, bOn);
    if (Dropped()) return pTree;
    // The editor's frame on air (not taken off by the stand-by) is drawn
    // again; it plays in before it rests, and a TAKE meanwhile would be
    // taken as the frame's own: the caption is stood by once it rests.
    bool bFrame = false;
    for (const auto& [nTarget, p] : set.draws)
        if (p) out.Draw(nTarget, p.get()), bFrame = bFrame || nTarget == 0;
    bool bGoOn = !bFrame || set.bPlayed || WaitUntil([&] { return !InPlay(out.GetPlayStatus()); });
    if (!bGoOn || !bStandBy || !set.bStoodBy) return pTree;
    Replayed(out.Standby(&set.event, set.strPath.c_str()), u"stand-by");
    // Ready where the shown tree stood: the caption stood by there, or,
    // already going on, going on again once stood by.
    bGoOn = WaitUntil([&] { return out.GetStandbyStatus() != StandbyStatus::Processing; });
    if (bGoOn && set.bPlayed) Replayed(out.Play(set.nPlayMode), u"play");
    return pTree;
}

void CLibraryMoveOutput::MoveMain(Move move, const CSetUp& set, const std::vector<Call>& setUp)
{
    if (move == Move::ToLibrary) {
        Tree pTree = Build(Road::Library, set, setUp, true);
        if (!pTree) {
            std::lock_guard lock(m_cs);
            // Nothing is left to run the recorded calls on.
            m_queue.clear();
            m_bFailed = true;
            m_bMoving = false;
            ++g_nMovesDone;
            return;
        }
        if (Dropped()) {
            // Cleared meanwhile: nothing is left that needs the library,
            // and the caption that did is not stood by again.
            LetGo(std::move(pTree));
            m_pShown->StandbyClear(false);
            RunQueue();
            return;
        }
        Tree pOld;
        {
            std::lock_guard lock(m_cs);
            pOld = Show(std::move(pTree));
            m_road = Road::Library;
        }
        LetGo(std::move(pOld));
        RunQueue();
        return;
    }
    // Asked on the software road: a tree there stands the caption by
    // aside, the library's meanwhile showing what it showed.
    Tree pTree = Build(Road::Software, set, setUp, true);
    const bool bServed = pTree && !Dropped() && pTree->GetStandbyStatus() == StandbyStatus::Complete && !AnyRendererMarked();
    if (!bServed) {
        // The library's, stood by there; the software road's tree goes
        // before anything else is asked of it.
        LetGo(std::move(pTree));
        if (!Dropped() && set.bStoodBy) Replayed(m_pShown->Standby(&set.event, set.strPath.c_str()), u"stand-by");
        RunQueue();
        return;
    }
    Tree pOld;
    int nShownBefore = 0;
    {
        std::lock_guard lock(m_cs);
        if (m_bCaptionOnAir) {
            // It waits, ready, until the library's caption goes.
            m_pAside = std::move(pTree);
        } else {
            LogMoveBack();
            nShownBefore = MonitorPicturesShown(*pTree);
            pOld = Show(std::move(pTree));
            m_road = Road::Software;
        }
    }
    RunQueue();
    // Let go beside the window, which goes on with the software road.
    if (pOld) {
        LetTheLibraryGoAfter(*m_pShown, nShownBefore);
        LetGo(std::move(pOld));
    }
}

} // namespace

std::unique_ptr<IMonitorOutput> MakeLibraryMoveMonitorOutput(
    std::function<std::unique_ptr<IMonitorOutput>(bool bShown)> fnMakeTree)
{
    return std::make_unique<CLibraryMoveOutput>(std::move(fnMakeTree));
}

int MonitorSoftRenderersMade() { return g_nMade; }

int MonitorOutputMovesBegun() { return g_nMovesBegun; }
int MonitorOutputMovesDone() { return g_nMovesDone; }

int MonitorSoftRenderersAlive()
{
    std::lock_guard lock(g_csRenderers);
    return int(g_renderers.size());
}

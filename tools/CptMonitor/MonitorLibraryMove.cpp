#include "tools/CptMonitor/MonitorLibraryMove.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrRecords.h"
#include "system/output/soft/KwSoftRender2.h"

using ovrin::plumo::BackgroundType;
using ovrin::plumo::PlayStatus;
using ovrin::plumo::StandbyStatus;

namespace {

constexpr int kLogTypeUI = 1;

// The software renderers alive in the process, asked for their marks.
std::mutex g_csRenderers;
std::vector<CKwSoftRender2*> g_renderers;  // guarded by g_csRenderers
std::atomic<int> g_nMade {0};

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

class CLibraryMoveOutput : public IMonitorOutput {
public:
    explicit CLibraryMoveOutput(std::unique_ptr<IMonitorOutput> pInner) : m_pInner(std::move(pInner))
    {
        KwSetLumora3DRender2Library(&CreateSoftRender2, &ReleaseSoftRender2);
    }
    ~CLibraryMoveOutput() override
    {
        // The manager releases its renderers through the entry points
        // that made them.
        m_pInner.reset();
        if (!m_bMoved) KwSetLumora3DRender2Library(nullptr, nullptr);
    }

    // Every call one at a time.
    template <class F>
    auto Locked(F f)
    {
        std::lock_guard lock(m_cs);
        return f();
    }

    void SetMainWnd(HWND hWnd) override { Locked([&] { m_pInner->SetMainWnd(hWnd); }); }
    void SetQglWnd(HWND hWnd) override { Locked([&] { m_pInner->SetQglWnd(hWnd); }); }
    void SetMaxLine(int n) override { Locked([&] { m_pInner->SetMaxLine(n); }); }
    void SetMaxLayer(int n) override { Locked([&] { m_pInner->SetMaxLayer(n); }); }
    void SetHwNext(bool b) override { Locked([&] { m_pInner->SetHwNext(b); }); }
    void SetLineHwMode(int nLine, int nMode) override { Locked([&] { m_pInner->SetLineHwMode(nLine, nMode); }); }
    void SetLinePvWnd(int nLine, HWND hWnd) override { Locked([&] { m_pInner->SetLinePvWnd(nLine, hWnd); }); }
    void SetLinePvWaveformWnd(int nLine, HWND hWnd) override
    {
        Locked([&] { m_pInner->SetLinePvWaveformWnd(nLine, hWnd); });
    }
    void SetTempLocalFolder(const CString& strFolder) override { Locked([&] { m_pInner->SetTempLocalFolder(strFolder); }); }
    int64_t Connect() override
    {
        std::lock_guard lock(m_cs);
        m_set = {};
        return m_pInner->Connect();
    }
    void Disconnect() override
    {
        std::lock_guard lock(m_cs);
        m_set = {};
        m_pInner->Disconnect();
    }
    int64_t ChangeFixedSpeed(int nOutput, bool bFixed) override
    {
        std::lock_guard lock(m_cs);
        m_set.fixed[nOutput] = bFixed;
        return m_pInner->ChangeFixedSpeed(nOutput, bFixed);
    }
    int64_t ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture) override
    {
        std::lock_guard lock(m_cs);
        m_set.backgrounds[{nLine, nTarget}] = {nType, dwColor, KeepPicture(pPicture)};
        return m_pInner->ChangeBackground(nLine, nTarget, nType, dwColor, pPicture);
    }
    int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture) override
    {
        std::lock_guard lock(m_cs);
        m_set.foregrounds[nLine] = {bShow, KeepPicture(pPicture)};
        return m_pInner->ChangePvForeground(nLine, bShow, pPicture);
    }
    int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground) override
    {
        std::lock_guard lock(m_cs);
        m_set.scopes[nLine] = {nPattern, nDrawStep, KeepPicture(pBackground)};
        return m_pInner->ChangePvWaveformInfo(nLine, nPattern, nDrawStep, pBackground);
    }
    int64_t ChangePvWaveformBright(int nLine, int nBright) override
    {
        std::lock_guard lock(m_cs);
        m_set.brights[nLine] = nBright;
        return m_pInner->ChangePvWaveformBright(nLine, nBright);
    }
    int64_t ChangePvWaveformFlag(int nLine, bool bOn) override
    {
        std::lock_guard lock(m_cs);
        m_set.flags[nLine] = bOn;
        return m_pInner->ChangePvWaveformFlag(nLine, bOn);
    }
    bool TakeOutputCtrl() override
    {
        std::lock_guard lock(m_cs);
        m_set.bCtrl = true;
        return m_pInner->TakeOutputCtrl();
    }
    void ReleaseOutputCtrl() override
    {
        std::lock_guard lock(m_cs);
        m_set.bCtrl = false;
        m_pInner->ReleaseOutputCtrl();
    }
    bool HasOutputCtrl() const override { return m_pInner->HasOutputCtrl(); }
    StandbyStatus GetStandbyStatus() override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        return m_pInner->GetStandbyStatus();
    }
    PlayStatus GetPlayStatus() override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        return m_pInner->GetPlayStatus();
    }
    int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override
    {
        std::lock_guard lock(m_cs);
        m_set.bStoodBy = pEvent != nullptr;
        m_set.bPlayed = false;
        if (pEvent != nullptr) std::memcpy(&m_set.event, pEvent, sizeof m_set.event);
        m_set.strPath = pszPath != nullptr ? pszPath : u"";
        const int64_t n = m_pInner->Standby(pEvent, pszPath);
        // A scene file is read as it is stood by.
        MoveIfMarked();
        return n;
    }
    int64_t StandbyClear(bool bUpdateNext) override
    {
        std::lock_guard lock(m_cs);
        m_set.bStoodBy = m_set.bPlayed = false;
        return m_pInner->StandbyClear(bUpdateNext);
    }
    int64_t Play(int nMode) override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        if (m_set.bStoodBy) m_set.bPlayed = true, m_set.nPlayMode = nMode;
        const int64_t n = m_pInner->Play(nMode);
        // An effect is given as the caption goes on.
        MoveIfMarked();
        return n;
    }
    int64_t Take(int nTake) override
    {
        std::lock_guard lock(m_cs);
        MoveIfMarked();
        const int64_t n = m_pInner->Take(nTake);
        MoveIfMarked();
        return n;
    }
    int64_t Clear() override
    {
        std::lock_guard lock(m_cs);
        m_set.bStoodBy = m_set.bPlayed = false;
        return m_pInner->Clear();
    }
    int64_t Pause() override { return Locked([&] { return m_pInner->Pause(); }); }
    int64_t Resume() override { return Locked([&] { return m_pInner->Resume(); }); }
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) override
    {
        std::lock_guard lock(m_cs);
        // Kept only while a move can still come.
        if (!m_bMoved) m_set.draws[nTarget] = Copy(pPicture);
        return m_pInner->Draw(nTarget, pPicture);
    }
    int GetNowVolume(int nChannel) override { return Locked([&] { return m_pInner->GetNowVolume(nChannel); }); }
    void PlaySoundCue(const CString& strPath) override { Locked([&] { m_pInner->PlaySoundCue(strPath); }); }
    void StopSoundCue() override { Locked([&] { m_pInner->StopSoundCue(); }); }

private:
    std::shared_ptr<CKWFrameBuffer> KeepPicture(const CKWFrameBuffer* p) const { return m_bMoved ? nullptr : Copy(p); }

    // With m_cs held.
    void MoveIfMarked()
    {
        if (m_bMoved || !AnyRendererMarked()) return;
        m_bMoved = true;
        CString strLine;
        strLine.Format(u"a caption needs the render library: the monitor's output moves to it (%s)",
                       CString(m_set.strPath.c_str()).GetString());
        CVyrLog::AddGlobalLog(0, kLogTypeUI, u"CptMonitor", strLine, 0);
        const CSetUp set = std::move(m_set);
        m_set = {};
        m_pInner->Disconnect();
        KwSetLumora3DRender2Library(nullptr, nullptr);
        const int64_t nConnect = m_pInner->Connect();
        if (nConnect != 0) {
            CString strLine;
            strLine.Format(u"a caption needs the render library, which does not connect (0x%llX)",
                           static_cast<unsigned long long>(nConnect));
            CVyrLog::AddGlobalLog(1, kLogTypeUI, u"CptMonitor", strLine, 0);
            return;
        }
        // What the tree was told since its connection, in that order of
        // kinds; the pictures are the copies kept of them.
        for (const auto& [nOutput, bFixed] : set.fixed) m_pInner->ChangeFixedSpeed(nOutput, bFixed);
        if (set.bCtrl) m_pInner->TakeOutputCtrl();
        for (const auto& [place, b] : set.backgrounds)
            m_pInner->ChangeBackground(place.first, place.second, b.nType, b.dwColor, b.pPicture.get());
        for (const auto& [nLine, f] : set.foregrounds) m_pInner->ChangePvForeground(nLine, f.first, f.second.get());
        for (const auto& [nLine, nBright] : set.brights) m_pInner->ChangePvWaveformBright(nLine, nBright);
        for (const auto& [nLine, s] : set.scopes) m_pInner->ChangePvWaveformInfo(nLine, s.nPattern, s.nDrawStep, s.pPicture.get());
        for (const auto& [nLine, bOn] : set.flags) m_pInner->ChangePvWaveformFlag(nLine, bOn);
        for (const auto& [nTarget, p] : set.draws)
            if (p) m_pInner->Draw(nTarget, p.get());
        // The editor's frame drawn again plays in before it rests; a TAKE
        // meanwhile would be taken as the frame's own and the caption stood
        // by would not go on. The output is handed back at rest, as it was
        // (at most ten seconds).
        if (!set.bPlayed && set.draws.contains(0) && set.draws.at(0))
            for (int i = 0; i < 500 && InPlay(m_pInner->GetPlayStatus()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (set.bStoodBy) m_pInner->Standby(&set.event, set.strPath.c_str());
        if (set.bPlayed) {
            // The caption was already going on: it goes on again once
            // stood by (at most ten seconds).
            for (int i = 0; i < 500 && m_pInner->GetStandbyStatus() == StandbyStatus::Processing; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            m_pInner->Play(set.nPlayMode);
        }
        m_set = set;
        m_set.draws.clear();
        m_set.backgrounds.clear();
        m_set.foregrounds.clear();
        m_set.scopes.clear();
    }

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
        std::map<int, std::shared_ptr<CKWFrameBuffer>> draws;
        bool bStoodBy = false, bPlayed = false;
        int nPlayMode = 0;
        VYR_EVENT_INFO event {};
        std::u16string strPath;
    };

    std::unique_ptr<IMonitorOutput> m_pInner;
    std::mutex m_cs;
    // Guarded by m_cs.
    bool m_bMoved = false;
    CSetUp m_set;
};

} // namespace

std::unique_ptr<IMonitorOutput> MakeLibraryMoveMonitorOutput(std::unique_ptr<IMonitorOutput> pInner)
{
    return std::make_unique<CLibraryMoveOutput>(std::move(pInner));
}

int MonitorSoftRenderersMade() { return g_nMade; }

int MonitorSoftRenderersAlive()
{
    std::lock_guard lock(g_csRenderers);
    return int(g_renderers.size());
}

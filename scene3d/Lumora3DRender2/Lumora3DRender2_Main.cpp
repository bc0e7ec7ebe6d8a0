#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/Format.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"
#include "scene3d/Lumora3DRender2/Render2OutputGLSL.h"
#include "scene3d/Lumora3DRender2/Render2EffectPlugin.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"

namespace {

std::atomic<int> s_nRenderers {0};      // numbers each renderer's log

std::mutex s_csMakers;
R2_ENTRY_MAKERS s_makers;               // guarded by s_csMakers

R2_ENTRY_MAKERS Makers()
{
    std::lock_guard lock(s_csMakers);
    return s_makers;
}

// The render lock around a pool change. The make lock is taken inside it
// as well, since the make thread walks the pools without the render lock:
// a control is never added or deleted under a running make pass.
class CPoolLock {
public:
    CPoolLock(CSemaphore_& render, CSemaphore_& make) : m_render(render), m_make(make)
    {
        m_render.Lock();
        m_make.Lock();
    }
    ~CPoolLock()
    {
        m_make.Unlock();
        m_render.Unlock();
    }
    CPoolLock(const CPoolLock&) = delete;
    CPoolLock& operator=(const CPoolLock&) = delete;

private:
    CSemaphore_& m_render;
    CSemaphore_& m_make;
};

template <class T, size_t N>
int FirstFree(T* (&pool)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (!pool[i]) return static_cast<int>(i);
    return -1;
}

} // namespace

void Ren2SetEntryMakersForTest(const R2_ENTRY_MAKERS& makers)
{
    std::lock_guard lock(s_csMakers);
    s_makers = makers;
}

void Ren2ResetRendererCounterForTest() { s_nRenderers = 0; }

CLumora3DRender2_Main::CLumora3DRender2_Main(const RENDER2_INFO* pInfo) : m_info(pInfo ? *pInfo : RENDER2_INFO {})
{
    // The effect plug-in's binding: entries the plug-in lacks stay null.
    m_pBinding = std::make_unique<EFFECT_PLUGIN_BINDING>();
    Ren2BindEffectPlugin(m_pBinding.get(), Ren2ModuleFolder());

    m_pRecoder = std::make_unique<CErrorRecoder>();
    const std::u16string strPrefix = KwFormat(u"Dbg%03d-", s_nRenderers.fetch_add(1));
    m_pRecoder->SetLog((Ren2ModuleFolder() + u"/LM3DLOG/Render2").GetString(), strPrefix.c_str(), true);

    for (int i = 0; i < kR2WatchCount; ++i) m_watches[i].SetTitle(kRender2StopWatchTitles[i]);

    m_lockRender.Lock();
    MakePlayers();
    m_lockRender.Unlock();
    m_bPlayersReady = 1;
}

CLumora3DRender2_Main::~CLumora3DRender2_Main()
{
    // The threads draw with this object: a renderer deleted while they run
    // stops them first.
    DestroyOpenGL();
    // Controls a caller did not give back would be lost with the pools;
    // none can be used once their renderer is gone.
    for (auto*& p : m_pScenes) delete std::exchange(p, nullptr);
    for (auto*& p : m_pRenders) delete std::exchange(p, nullptr);
    for (auto*& p : m_pOutputs) {
        if (auto* pPreview = dynamic_cast<Vyr3DR2_PreviewCtrl_Entry*>(p)) delete pPreview;
        else if (auto* pCapture = dynamic_cast<Vyr3DR2_CaptureCtrl_Entry*>(p)) delete pCapture;
        else if (auto* pHW = dynamic_cast<Vyr3DR2_HWCtrl_Entry*>(p)) delete pHW;
        p = nullptr;
    }
    DestroyPlayers_MPlayer();
    if (m_pBinding && m_pBinding->module) dlclose(m_pBinding->module);
    m_pBinding.reset();
    m_pRecoder.reset();
}

// ---- pools ----

CVyr3DR2_SceneCtrl* CLumora3DRender2_Main::CreateSceneCtrl()
{
    const R2_ENTRY_MAKERS makers = Makers();
    CPoolLock lock(m_lockRender, m_lockMake);
    const int n = FirstFree(m_pScenes);
    if (n < 0) return nullptr;
    CVyr3DR2_SceneCtrl_Entry* p = makers.scene ? makers.scene(this, n)
                                               : new (std::nothrow) CVyr3DR2_SceneCtrl_Entry(this, n);
    m_pScenes[n] = p;
    return p;
}

void CLumora3DRender2_Main::ReleaseSceneCtrl(CVyr3DR2_SceneCtrl* pCtrl)
{
    if (!pCtrl) return;
    CPoolLock lock(m_lockRender, m_lockMake);
    for (auto& p : m_pScenes) {
        if (p && static_cast<CVyr3DR2_SceneCtrl*>(p) == pCtrl) {
            delete p;
            p = nullptr;
            return;
        }
    }
}

CVyr3DR2_RenderCtrl* CLumora3DRender2_Main::CreateRenderCtrl()
{
    const R2_ENTRY_MAKERS makers = Makers();
    CPoolLock lock(m_lockRender, m_lockMake);
    const int n = FirstFree(m_pRenders);
    if (n < 0) return nullptr;
    CVyr3DR2_RenderCtrl_Entry* p =
        makers.render ? makers.render(this, m_pBinding.get(), m_info.width, m_info.height)
                      : new (std::nothrow) CVyr3DR2_RenderCtrl_Entry(this, m_pBinding.get(), m_info.width,
                                                                     m_info.height, -960, -540, 960, 540);
    m_pRenders[n] = p;
    return p;
}

void CLumora3DRender2_Main::ReleaseRenderCtrl(CVyr3DR2_RenderCtrl* pCtrl)
{
    if (!pCtrl) return;
    CPoolLock lock(m_lockRender, m_lockMake);
    for (auto& p : m_pRenders) {
        if (p && static_cast<CVyr3DR2_RenderCtrl*>(p) == pCtrl) {
            delete p;
            p = nullptr;
            return;
        }
    }
}

CVyr3DR2_PreviewCtrl* CLumora3DRender2_Main::CreatePreviewCtrl()
{
    const R2_ENTRY_MAKERS makers = Makers();
    CPoolLock lock(m_lockRender, m_lockMake);
    const int n = FirstFree(m_pOutputs);
    if (n < 0) return nullptr;
    Vyr3DR2_PreviewCtrl_Entry* p = makers.preview ? makers.preview(this) : new (std::nothrow) Vyr3DR2_PreviewCtrl_Entry(this);
    m_pOutputs[n] = p;
    return p;
}

CVyr3DR2_CaptureCtrl* CLumora3DRender2_Main::CreateCaptureCtrl()
{
    const R2_ENTRY_MAKERS makers = Makers();
    CPoolLock lock(m_lockRender, m_lockMake);
    const int n = FirstFree(m_pOutputs);
    if (n < 0) return nullptr;
    Vyr3DR2_CaptureCtrl_Entry* p = makers.capture ? makers.capture(this) : new (std::nothrow) Vyr3DR2_CaptureCtrl_Entry(this);
    m_pOutputs[n] = p;
    return p;
}

CVyr3DR2_HWCtrl* CLumora3DRender2_Main::CreateHWCtrl()
{
    const R2_ENTRY_MAKERS makers = Makers();
    CPoolLock lock(m_lockRender, m_lockMake);
    const int n = FirstFree(m_pOutputs);
    if (n < 0) return nullptr;
    Vyr3DR2_HWCtrl_Entry* p = makers.hw ? makers.hw(this) : new (std::nothrow) Vyr3DR2_HWCtrl_Entry(this);
    m_pOutputs[n] = p;
    return p;
}

void CLumora3DRender2_Main::ReleaseOutputCtrl(CVyr3DR2_OutputCtrl* pCtrl)
{
    if (!pCtrl) return;
    CPoolLock lock(m_lockRender, m_lockMake);
    // The place holds the entry part of the object the caller knows by
    // its public part; the kind tells which part that is.
    for (auto& p : m_pOutputs) {
        if (!p) continue;
        if (auto* pPreview = dynamic_cast<Vyr3DR2_PreviewCtrl_Entry*>(p)) {
            if (static_cast<CVyr3DR2_OutputCtrl*>(pPreview) != pCtrl) continue;
            delete pPreview;
        } else if (auto* pCapture = dynamic_cast<Vyr3DR2_CaptureCtrl_Entry*>(p)) {
            if (static_cast<CVyr3DR2_OutputCtrl*>(pCapture) != pCtrl) continue;
            delete pCapture;
        } else if (auto* pHW = dynamic_cast<Vyr3DR2_HWCtrl_Entry*>(p)) {
            if (static_cast<CVyr3DR2_OutputCtrl*>(pHW) != pCtrl) continue;
            delete pHW;
        } else {
            continue;
        }
        p = nullptr;
        return;
    }
}

// ---- locks and requests ----

void CLumora3DRender2_Main::SyncRenderLock()
{
    Ren2Trace(u"start CLumora3DRender2_Main::SyncRenderLock");
    m_watches[kR2WatchHWPutFrame].StartMeasure();
    m_lockRender.Lock();
    Ren2Trace(u"end CLumora3DRender2_Main::SyncRenderLock");
}

void CLumora3DRender2_Main::SyncRenderUnlock()
{
    Ren2Trace(u"start CLumora3DRender2_Main::SyncRenderUnlock");
    m_lockRender.Unlock();
    m_watches[kR2WatchHWPutFrame].StopMeasure();
    Ren2Trace(u"end CLumora3DRender2_Main::SyncRenderUnlock");
}

void CLumora3DRender2_Main::SyncRenderLock_inner()
{
    Ren2Trace(u"start CLumora3DRender2_Main::SyncRenderLock_inner");
    m_lockInner.Lock();
    Ren2Trace(u"end CLumora3DRender2_Main::SyncRenderLock_inner");
}

void CLumora3DRender2_Main::SyncRenderUnlock_inner()
{
    Ren2Trace(u"start CLumora3DRender2_Main::SyncRenderUnlock_inner");
    m_lockInner.Unlock();
    Ren2Trace(u"end CLumora3DRender2_Main::SyncRenderUnlock_inner");
}

void CLumora3DRender2_Main::Reqest_MakeMesh()
{
    Ren2Trace(u"start CLumora3DRender2_Main::Reqest_MakeMesh ");
    m_lockMake.Lock();
    ++m_nPending;
    m_evMakeDone.ResetEvent();
    m_evMakeRequest.SetEvent();
    m_lockMake.Unlock();
    Ren2Trace(u"end CLumora3DRender2_Main::Reqest_MakeMesh ");
}

void CLumora3DRender2_Main::WakeRender()
{
    // Counted before the event is set: the loop reads the count before it
    // resets the event, so no wake goes unseen.
    m_nWakes.fetch_add(1);
    m_evWake.SetEvent();
}

CStopWatch* CLumora3DRender2_Main::GetStopWatch(int n)
{
    return n >= 0 && n < kR2WatchCount ? &m_watches[n] : nullptr;
}

// ---- movie-player channels ----

namespace {

constexpr int kMovieEntries = 2000;
constexpr int kPathUnits = 260;

// Path k of a path table of 260-unit fields, cut at its terminator.
CString MoviePath(const void* pTable, int k)
{
    if (!pTable) return CString();
    const char16_t* p = static_cast<const char16_t*>(pTable) + size_t(k) * kPathUnits;
    int n = 0;
    while (n < kPathUnits && p[n]) ++n;
    return CString(std::u16string(p, static_cast<size_t>(n)).c_str());
}

float ChannelSpeed(int32_t nStep)
{
    const float f = nStep == 0 ? 1.0f : 1.0f / static_cast<float>(nStep);
    return f > 0.0f ? f : 1.0f;
}

float PositiveOr1(float f) { return f > 0.0f ? f : 1.0f; }

} // namespace

void CLumora3DRender2_Main::MakePlayers()
{
    for (int i = 0; i < kChannels; ++i) {
        CHANNEL& c = m_channels[i];
        c.nId = -1;
        if (!c.pPlayer) c.pPlayer = new CMPlayerEngene_Entity(nullptr, m_pRecoder.get());
        if (i < 4) {
            c.pPlayer->Initialize(m_info.texLoadThreadNum, m_info.texLoadBufferSize);
            c.pPlayer->SetLoadThreadCount(m_info.texLoadStandbyThreadNum);
            c.pPlayer->SetLoadThreadPriority(-2);
        }
    }
}

CLumora3DRender2_Main::CHANNEL* CLumora3DRender2_Main::FindChannel(int nId)
{
    if (!m_bPlayersReady) return nullptr;
    for (CHANNEL& c : m_channels)
        if (c.pPlayer && (c.nId & 0xFF) == (nId & 0xFF)) return &c;
    return nullptr;
}

float CLumora3DRender2_Main::ProgressTexLoad(int nId)
{
    CHANNEL* c = FindChannel(nId);
    if (!c) return -1.0f;
    const int nDivisor = std::min(c->pPlayer->GetFrameCount(), c->pPlayer->GetBufferableFrames() - 1);
    if (nDivisor == 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(c->pPlayer->GetLoadedCount()) / static_cast<float>(nDivisor));
}

int CLumora3DRender2_Main::IsTexLoading()
{
    if (!m_bPlayersReady) return 0;
    for (CHANNEL& c : m_channels)
        if (c.pPlayer && (c.nId & 0xFF) != 0 && c.pPlayer->GetLoadingCount() > 0) return 1;
    return 0;
}

void CLumora3DRender2_Main::ResetIDTexLoad()
{
    if (!m_bPlayersReady) return;
    for (CHANNEL& c : m_channels)
        if (c.nId >= 0) c.nId |= 0x1000;
}

int CLumora3DRender2_Main::GetDispFrame_RenderMoviePlayer(int nId)
{
    CHANNEL* c = FindChannel(nId);
    return c ? c->pPlayer->GetDispFrame() : -1;
}

const CStringArray* CLumora3DRender2_Main::GetPathList_RenderMoviePlayer(int nId)
{
    CHANNEL* c = FindChannel(nId);
    return c ? c->pPlayer->GetPathList() : nullptr;
}

void CLumora3DRender2_Main::RemoveAll_RenderMoviePlayer()
{
    if (!m_bPlayersReady) return;
    m_lockInner.Lock();
    for (CHANNEL& c : m_channels) c.pRoots[0] = c.pRoots[1] = nullptr;
    m_lockInner.Unlock();
}

void CLumora3DRender2_Main::ClearStepFlags_MPlayer()
{
    if (!m_bPlayersReady) return;
    for (CHANNEL& c : m_channels)
        if (c.nId >= 0) c.bPlayed = 0;
}

void CLumora3DRender2_Main::ReleaseIdleChannels_MPlayer()
{
    if (!m_bPlayersReady) return;
    for (CHANNEL& c : m_channels) {
        if (c.nId < 0) continue;
        bool bInUse = false;
        for (auto* pScene : m_pScenes) {
            if (!pScene || bInUse) continue;
            CVyr3DScene* pRendered = pScene->GetRenderedRoot();
            CLumora3DCommon* pCommon = pScene->GetCommonClass();
            CVyr3DScene* pCurrent = pCommon ? pCommon->GetRoot() : nullptr;
            for (CVyr3DScene* pRoot : c.pRoots)
                if (pRoot && (pRoot == pRendered || pRoot == pCurrent)) bInUse = true;
        }
        if (bInUse) continue;
        c.nId = -1;
        c.pPlayer->Stop();
        m_lockInner.Lock();
        c.pRoots[0] = c.pRoots[1] = nullptr;
        m_lockInner.Unlock();
        c.pPlayer->OpenFiles(nullptr);
    }
}

void CLumora3DRender2_Main::CreatePlayers_MPlayer()
{
    if (m_bPlayersReady) return;
    m_lockRender.Lock();
    MakePlayers();
    m_lockRender.Unlock();
    m_bPlayersReady = 1;
}

void CLumora3DRender2_Main::DestroyPlayers_MPlayer()
{
    if (!m_bPlayersReady.exchange(0)) return;
    m_lockRender.Lock();
    for (CHANNEL& c : m_channels) {
        if (c.pPlayer) {
            c.pPlayer->Terminate(c.pPlayer->GetPathList());
            delete c.pPlayer;
            c.pPlayer = nullptr;
        }
        c.nId = -1;
    }
    m_lockRender.Unlock();
}

void CLumora3DRender2_Main::InitGL_MPlayer()
{
    if (!m_bPlayersReady) return;
    for (int i = 0; i < kChannels; ++i) {
        m_channels[i].pPlayer->SetUploadContext(nullptr, nullptr);
        if (i < 2) m_channels[i].pPlayer->PrepareTextures(3840, 2160, 2, nullptr);
    }
}

void CLumora3DRender2_Main::ReleaseGL_MPlayer()
{
    if (!m_bPlayersReady) return;
    for (CHANNEL& c : m_channels) c.pPlayer->ReleaseGL();
}

void CLumora3DRender2_Main::makeMesh_Mplayer()
{
    if (!m_bPlayersReady) return;
    Ren2Trace(u"start CLumora3DRender2_Main::makeMesh_Mplayer()");
    for (CHANNEL& c : m_channels)
        if (c.nId >= 0) c.pPlayer->Update(1);
    Ren2Trace(u"end CLumora3DRender2_Main::makeMesh_Mplayer()");
}

void CLumora3DRender2_Main::destroyMesh_MPlayer()
{
    if (!m_bPlayersReady) return;
    Ren2Trace(u"start CLumora3DRender2_Main::destroyMesh_MPlayer()");
    ReleaseIdleChannels_MPlayer();
    Ren2Trace(u"end CLumora3DRender2_Main::destroyMesh_MPlayer()");
}

int CLumora3DRender2_Main::setTextureHeader_MPlayer(CVyr3DScene* pRoot, CVyr3DR2_SceneCtrl_Entry*)
{
    if (!m_bPlayersReady || !pRoot) return 0;
    Ren2Trace(u"start CLumora3DRender2_Main::setTextureHeader_MPlayer()");
    std::vector<TextureSourceInfo> entries(kMovieEntries);
    std::vector<void*> tables(kMovieEntries, nullptr);
    for (auto& e : entries) std::memset(static_cast<VYR3D_TEXTURE_HEADER*>(&e), 0, sizeof(VYR3D_TEXTURE_HEADER));
    int32_t nNext = kMovieEntries - 1;
    pRoot->CollectTextureSourcesAll(entries.data(), tables.data(), &nNext);
    const int nFirst = std::max(0, nNext + 1);
    auto first = [&](int i) { return entries[i].nCount > 0 ? MoviePath(tables[i], 0) : CString(); };

    for (int i = kMovieEntries - 1; i >= nFirst; --i) {
        if (!entries[i].nDataKind) continue;
        for (int j = i - 1; j >= nFirst; --j)
            if (entries[j].nDataKind == entries[i].nDataKind && entries[j].nCount == entries[i].nCount &&
                first(j) == first(i))
                entries[j].nDataKind = 0;
    }

    for (int i = kMovieEntries - 1; i >= nFirst; --i) {
        if (!entries[i].nDataKind) continue;
        const int nMovieId = entries[i].nDataKind & 0xFF;
        for (CHANNEL& c : m_channels) {
            if (c.nId < 0) continue;
            const int nFrames = c.pPlayer->GetFrameCount();
            const CStringArray* pPaths = c.pPlayer->GetPathList();
            const CString strFirst = nFrames >= 1 && pPaths && !pPaths->empty() ? pPaths->front() : CString();
            if (c.nId == nMovieId && nFrames == entries[i].nCount && strFirst == first(i)) {
                entries[i].nDataKind = 0;
                m_lockInner.Lock();
                if (!c.pRoots[0]) c.pRoots[0] = pRoot;
                else if (!c.pRoots[1]) c.pRoots[1] = pRoot;
                m_lockInner.Unlock();
                break;
            }
        }
    }

    int nResult = 0;
    std::vector<CMPlayerEngene_Entity*> made;
    for (int i = kMovieEntries - 1; i >= nFirst; --i) {
        const TextureSourceInfo& e = entries[i];
        if (!e.nDataKind) continue;
        CStringArray paths;
        for (int k = 0; k < e.nCount; ++k) paths.push_back(MoviePath(tables[i], k));
        CHANNEL* c = nullptr;
        for (CHANNEL& f : m_channels)
            if (f.nId == -1) {
                c = &f;
                break;
            }
        if (!c) continue;
        CMPlayerEngene_Entity* p = c->pPlayer;
        p->Initialize(m_info.texLoadThreadNum, m_info.texLoadBufferSize);
        p->SetLoadThreadCount(m_info.texLoadStandbyThreadNum);
        p->SetLoadThreadPriority(-2);
        p->OpenFiles(&paths);
        const MPLAYER_RANGE range {0, e.nStartFrame, e.nEndFrame, p->GetFrameCount(), e.nLoopCount == 0 ? -1 : e.nLoopCount};
        p->SetRange(&range);
        c->fSpeed = ChannelSpeed(e.nStep);
        c->nFirstWait = e.nStartDelay;
        c->nWait = c->nFirstWait + pRoot->GetStartDelay();
        m_lockInner.Lock();
        c->pRoots[0] = c->pRoots[1] = nullptr;
        m_lockInner.Unlock();
        c->bPlayed = 0;
        p->SetSpeed(PositiveOr1(c->fSpeed), PositiveOr1(pRoot->GetSpeed(0)));
        const int nPoints = pRoot->GetCueCount();
        p->SetPausePointCount(nPoints);
        for (int k = 0; k < nPoints; ++k) p->SetPausePoint(k, static_cast<int>(static_cast<float>(pRoot->GetCue(k)) * c->fSpeed));
        p->Seek(0, 0);
        p->Cue(1, 1, 1000);
        c->pRoots[0] = pRoot;
        c->nId = e.nDataKind & 0xFF;
        made.push_back(p);
        nResult = 1;
    }
    RecordGlError();

    for (CMPlayerEngene_Entity* p : made) {
        m_evFrameDone.Wait(64);
        p->PrepareTextures(0, 0, 0, &m_evOddFrame);
        p->Play(1);
        int nDone = 0;
        for (int k = 0; k < 12 && nDone < 2; ++k) {
            if (p->Update(1)) ++nDone;
            RecordGlError();
            if (nDone < 2) m_evFrameDone.Wait(64);
        }
        p->TouchTextures();
    }
    Ren2Trace(u"end CLumora3DRender2_Main::setTextureHeader_MPlayer()");
    return nResult;
}

void CLumora3DRender2_Main::removeTextureHeader_MPlayer(CVyr3DScene* pRoot)
{
    if (!m_bPlayersReady || !pRoot) return;
    Ren2Trace(u"start CLumora3DRender2_Main::removeTextureHeader_MPlayer()");
    m_lockInner.Lock();
    for (CHANNEL& c : m_channels)
        for (CVyr3DScene*& p : c.pRoots)
            if (p == pRoot) p = nullptr;
    m_lockInner.Unlock();
    Ren2Trace(u"end CLumora3DRender2_Main::removeTextureHeader_MPlayer()");
}

void CLumora3DRender2_Main::ResumeLoad_MPlayer()
{
    if (!m_bPlayersReady) return;
    for (CHANNEL& c : m_channels)
        if (c.nId >= 0) c.pPlayer->SetAutoRun();
}

int CLumora3DRender2_Main::UpdateFrame_MPlayer(CVyr3DScene* pRoot)
{
    if (!m_bPlayersReady || !pRoot) return 0;
    int nServed = 0;
    for (CHANNEL& c : m_channels) {
        if (c.nId < 0 || (c.pRoots[0] != pRoot && c.pRoots[1] != pRoot)) continue;
        c.pPlayer->SetHoldPoint(pRoot->GetSelectedCue());
        c.pPlayer->Update(0);
        nServed = 1;
    }
    return nServed;
}

void CLumora3DRender2_Main::GetInfo_MPlayer(CVyr3DScene* pRoot, MPLAYER_TEXTURE_INFO* pTable)
{
    if (!m_bPlayersReady || !pRoot || !pTable) return;
    for (int i = 0; i < kChannels; ++i) {
        CHANNEL& c = m_channels[i];
        if (c.nId < 0 || (c.pRoots[0] != pRoot && c.pRoots[1] != pRoot)) continue;
        pTable[i] = {c.pPlayer->GetTexture(0), c.pPlayer->GetTexture(1), c.pPlayer->GetFraction(), c.nId & 0xFF};
    }
}

void CLumora3DRender2_Main::Play_MPlayer(CVyr3DScene* pRoot)
{
    if (!m_bPlayersReady || !pRoot) return;
    for (CHANNEL& c : m_channels) {
        if (c.nId < 0 || c.bPlayed || (c.pRoots[0] != pRoot && c.pRoots[1] != pRoot)) continue;
        if (!pRoot->IsPlaying() || !pRoot->AnyChildAtGoTake(c.nId & 0xFF)) continue;
        if (c.nWait > 0) {
            --c.nWait;
        } else {
            c.pPlayer->SetSpeed(PositiveOr1(c.fSpeed), PositiveOr1(pRoot->GetSpeed(0)));
            c.pPlayer->AdvanceClock();
            c.pPlayer->SetLoadThreadCount(m_info.texLoadThreadNum);
            c.pPlayer->SetLoadThreadPriority(-1);
        }
        c.bPlayed = 1;
    }
}

void CLumora3DRender2_Main::Restart_MPlayer(CVyr3DScene* pRoot)
{
    if (!m_bPlayersReady || !pRoot) return;
    for (CHANNEL& c : m_channels) {
        if (c.nId < 0 || (c.pRoots[0] != pRoot && c.pRoots[1] != pRoot)) continue;
        c.pPlayer->Stop();
        c.pPlayer->Play(1);
    }
}

void CLumora3DRender2_Main::SetMuteOthers_MPlayer(int bMute, CVyr3DScene* pRoot)
{
    if (!m_bPlayersReady) return;
    for (CHANNEL& c : m_channels) {
        if (c.nId < 0 || (c.pRoots[0] == pRoot && c.pRoots[1] == pRoot)) continue;
        if (bMute == 1) c.nId |= 0x80;
        else if (bMute == 0) c.nId &= ~0x80;
    }
}

unsigned int CLumora3DRender2_Main::GetOutputProgramFor(int nFormat, int bKey, int nLayers, int bHlg, int bProgressive)
{
    if (nFormat < 0 || nFormat >= kRen2OutputFormats || bKey < 0 || bKey > 1 || nLayers < 1 || nLayers > 4 ||
        bHlg < 0 || bHlg > 1)
        return 0;
    const int nKey = (((nFormat * 2 + bKey) * 5 + nLayers) * 2 + bHlg) * 2 + (bProgressive ? 1 : 0);
    std::lock_guard<std::mutex> guard(m_fixedOutputLock);
    // Programs exist only between the make thread's start-up and its exit.
    if (!m_nOutputProgram) return 0;
    const auto it = m_fixedOutputPrograms.find(nKey);
    if (it != m_fixedOutputPrograms.end()) return it->second;
    // A failed build is remembered as 0, so it is not tried every frame.
    const unsigned int n = Ren2BuildOutputProgramFor(nFormat, bKey, nLayers, bHlg, bProgressive ? 1 : 0);
    m_fixedOutputPrograms.emplace(nKey, n);
    return n;
}

void CLumora3DRender2_Main::DeleteFixedOutputPrograms()
{
    std::lock_guard<std::mutex> guard(m_fixedOutputLock);
    for (const auto& [nKey, n] : m_fixedOutputPrograms)
        if (n && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(n);
    m_fixedOutputPrograms.clear();
}

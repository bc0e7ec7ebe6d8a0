#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

#include "platform/Format.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/R2FrameBuffer.h"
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

int Ren2SamplesForAntiAliasing(int nAntiAliasing)
{
    switch (nAntiAliasing) {
    case 2:
    case 3: return 2;
    case 4: return 4;
    case 6: return 6;
    case 8:
    case 9: return 8;
    case 16: return 16;
    default: return 0;
    }
}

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

    // The movie players come with their engine; until then the channels
    // stay free and every player operation answers as without players.
    m_lockRender.Lock();
    for (CHANNEL& c : m_channels) c.nId = -1;
    m_lockRender.Unlock();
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

// ---- movie-player channels: without players every one answers at once ----

float CLumora3DRender2_Main::ProgressTexLoad(int) { return -1.0f; }
int CLumora3DRender2_Main::IsTexLoading() { return 0; }
void CLumora3DRender2_Main::ResetIDTexLoad() {}
int CLumora3DRender2_Main::GetDispFrame_RenderMoviePlayer(int) { return -1; }
const CStringArray* CLumora3DRender2_Main::GetPathList_RenderMoviePlayer(int) { return nullptr; }
void CLumora3DRender2_Main::RemoveAll_RenderMoviePlayer() {}
void CLumora3DRender2_Main::ClearStepFlags_MPlayer() {}
void CLumora3DRender2_Main::ReleaseIdleChannels_MPlayer() {}
void CLumora3DRender2_Main::CreatePlayers_MPlayer() {}

void CLumora3DRender2_Main::DestroyPlayers_MPlayer()
{
    if (!m_bPlayersReady.exchange(0)) return;
    m_lockRender.Lock();
    for (CHANNEL& c : m_channels) c.nId = -1;
    m_lockRender.Unlock();
}

void CLumora3DRender2_Main::InitGL_MPlayer() {}
void CLumora3DRender2_Main::ReleaseGL_MPlayer() {}
void CLumora3DRender2_Main::makeMesh_Mplayer() {}
void CLumora3DRender2_Main::destroyMesh_MPlayer() {}
int CLumora3DRender2_Main::setTextureHeader_MPlayer(CVyr3DScene*, CVyr3DR2_SceneCtrl_Entry*) { return 0; }
void CLumora3DRender2_Main::removeTextureHeader_MPlayer(CVyr3DScene*) {}
void CLumora3DRender2_Main::ResumeLoad_MPlayer() {}
int CLumora3DRender2_Main::UpdateFrame_MPlayer(CVyr3DScene*) { return 0; }
void CLumora3DRender2_Main::GetInfo_MPlayer(CVyr3DScene*, MPLAYER_TEXTURE_INFO*) {}
void CLumora3DRender2_Main::Play_MPlayer(CVyr3DScene*) {}
void CLumora3DRender2_Main::Restart_MPlayer(CVyr3DScene*) {}
void CLumora3DRender2_Main::SetMuteOthers_MPlayer(int, CVyr3DScene*) {}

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

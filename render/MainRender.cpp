/*
 * Keeps the scenes of several captions built at once on the channels of a renderer, and steps them
 * to the frame a caller asks for. SwitchRender picks the channel, SetRender fills it from the pool
 * or builds the scene, StepRender moves its motion, and a scene that has to make way is parked in
 * the pool by StoreInPool. There can be two renderers, software and library, each with its own
 * channels and pool; the methods work on the active side's members, and ServeBy swaps the sides
 * according to whether the caption is in m_onLibrary. Initialize and then Initialize3D come before
 * any of this, and Finalize releases both sides.
 */
#include "render/MainRender.h"

#include <algorithm>

#include "platform/Process.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DLibraryFolder.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/soft/KwSoftScene.h"

namespace {

unsigned long long Ptr(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

// An address inside this library, whose file's folder is the library's.
void LibraryAnchor() {}

} // namespace

CMainRender::CMainRender()
{
    m_layerScene.CreateFrameBuffer(128, 128, 1);
    for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < kSlots; ++s) m_nSlotStep[c][s] = m_nSlotFieldOrder[c][s] = -1;
}

CMainRender::CRendererSide::CRendererSide()
{
    for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < kSlots; ++s) nSlotStep[c][s] = nSlotFieldOrder[c][s] = -1;
}

CMainRender::~CMainRender()
{
    // The renderers are the library end's to release (their render threads
    // must not outlive the library); what this object allocated goes here.
    for (int c = 0; c < kChannels; ++c) FullResetChannel(c, true);
    // FullResetChannel sees only the active members, so the other side has to be swapped in for
    // its buffers to be deleted too.
    SwapSides();
    for (int c = 0; c < kChannels; ++c) FullResetChannel(c, true);
    FreeCaptureBuffer();
}

// Exchanges the state kept per renderer, so that the other methods can use the m_ members without
// asking which side is active. Two calls restore the first state. A new member that belongs to one
// renderer needs a line here and a twin in CRendererSide, or both sides would share its value. The
// stills, the capture buffer and m_onLibrary are left out on purpose: they are common to both
// sides.
void CMainRender::SwapSides()
{
    CRendererSide& o = m_other;
    std::swap(m_pRender, o.pRender);
    std::swap(m_nCurrent, o.nCurrent);
    std::swap(m_nAge, o.nAge);
    std::swap(m_pOwner, o.pOwner);
    std::swap(m_nPart, o.nPart);
    std::swap(m_nLastFrame, o.nLastFrame);
    std::swap(m_nMotionStep, o.nMotionStep);
    std::swap(m_nTakeCount, o.nTakeCount);
    std::swap(m_nTotal, o.nTotal);
    std::swap(m_dLastScale, o.dLastScale);
    std::swap(m_nLastFieldOrder, o.nLastFieldOrder);
    std::swap(m_nLastFieldSelect, o.nLastFieldSelect);
    std::swap(m_nLastWidth, o.nLastWidth);
    std::swap(m_nLastHeight, o.nLastHeight);
    std::swap(m_pStillEnd, o.pStillEnd);
    std::swap(m_nSlotStep, o.nSlotStep);
    std::swap(m_dSlotScale, o.dSlotScale);
    std::swap(m_nSlotFieldOrder, o.nSlotFieldOrder);
    std::swap(m_pSlotBuffer, o.pSlotBuffer);
    std::swap(m_nSlotWidth, o.nSlotWidth);
    std::swap(m_nSlotHeight, o.nSlotHeight);
    std::swap(m_poolOwner, o.poolOwner);
    std::swap(m_poolScene, o.poolScene);
    std::swap(m_poolPart, o.poolPart);
    std::swap(m_poolTotal, o.poolTotal);
    std::swap(m_nPoolPosition, o.nPoolPosition);
}

// False as well when there is no renderer at all.
bool CMainRender::OnLibrarySide() const { return m_pRender != nullptr && !KwIsSoftOutputRenderer(m_pRender); }

// Makes the caption's renderer the active one. Methods that take a caption call it before they
// read m_nCurrent or a channel's state, since both change with the side.
void CMainRender::ServeBy(CQvoObject* pQvo)
{
    // With a single renderer there is nothing to choose, even for a caption listed in m_onLibrary.
    if (pQvo == nullptr || m_other.pRender == nullptr) return;
    if ((m_onLibrary.count(pQvo) != 0) != OnLibrarySide()) SwapSides();
}

CLumora3DCommon* CMainRender::Scene() const { return m_pRender != nullptr ? m_pRender->Get3DCommon() : nullptr; }

// Gives null on the software renderer, unlike Scene(), so a caller gets a scene only where the
// library draws.
CLumora3DCommon* CMainRender::Scene3D() const
{
    if (m_pRender == nullptr || dynamic_cast<CKwSoftRender*>(m_pRender) != nullptr) return nullptr;
    return m_pRender->Get3DCommon();
}

CLumora3DCommon* CMainRender::LendScene3D(CQvoObject* pQvo)
{
    ServeBy(pQvo);
    CLumora3DCommon* pScene = Scene3D();
    // An owned scene is parked in the pool before the channel is lent, so the borrower doesn't
    // build over it. ClearRender changes neither side nor channel, so pScene still belongs to the
    // current one.
    if (pScene != nullptr && m_pOwner[m_nCurrent] != nullptr) ClearRender();
    return pScene;
}

// Keeps m_nCurrent and the renderer's target channel in step. Code that calls
// ChangeCurrentTargetChannel directly leaves m_nCurrent alone and has to select it again when
// done.
void CMainRender::ChangeChannel(int nChannel)
{
    m_nCurrent = nChannel;
    if (m_pRender != nullptr) m_pRender->ChangeCurrentTargetChannel(nChannel);
}

// Forgets whose scene the channel holds and how far it was played, without touching the renderer.
// The age stays: SwitchRender sets it to 1 before it calls this on an evicted channel.
void CMainRender::ResetChannel(int c)
{
    m_pOwner[c] = nullptr;
    m_nPart[c] = 0;
    m_nLastFrame[c] = -1;
    m_nMotionStep[c] = -1;
    m_nTakeCount[c] = 0;
    m_nTotal[c] = 0;
    for (int s = 0; s < kSlots; ++s) m_nSlotStep[c][s] = -1;
}

// Also forgets the age and what was last drawn. With bFreeSlots false the slot buffers stay
// allocated together with their width and height, so the two still agree; only their step, scale
// and field order are dropped.
void CMainRender::FullResetChannel(int c, bool bFreeSlots)
{
    ResetChannel(c);
    m_nAge[c] = 0;
    m_dLastScale[c] = 0;
    m_nLastFieldOrder[c] = m_nLastFieldSelect[c] = -1;
    m_nLastWidth[c] = m_nLastHeight[c] = 0;
    delete m_pStillEnd[c];
    m_pStillEnd[c] = nullptr;
    for (int s = 0; s < kSlots; ++s) {
        m_dSlotScale[c][s] = 0;
        m_nSlotFieldOrder[c][s] = -1;
        if (bFreeSlots) {
            delete m_pSlotBuffer[c][s];
            m_pSlotBuffer[c][s] = nullptr;
        }
    }
    if (bFreeSlots) m_nSlotWidth[c] = m_nSlotHeight[c] = 0;
}

void CMainRender::ClearStill(int i)
{
    m_nStillAge[i] = 0;
    m_pStillOwner[i] = nullptr;
    for (CKWFrameBuffer& fb : m_stillFrames[i]) fb.DeleteFrameBuffer();
    m_dStillScale[i] = 0;
}

// Takes the current channel out of play but leaves its scene tree, which the callers then park.
// Meshes are removed twice, before and after the switch to scene 0, because StartSequence left the
// channel switched to 1.
void CMainRender::EvictSequence()
{
    if (m_pRender == nullptr) return;
    m_pRender->Pause3DMotion(-1);
    m_pRender->Pause();
    m_pRender->RemoveMesh3DScene();
    m_pRender->Switch3DScene(0);
    m_pRender->RemoveMesh3DScene();
}

// The counterpart of EvictSequence, needed after a build and also after a root comes back from the
// pool, since its meshes were removed when it was parked.
void CMainRender::StartSequence()
{
    if (m_pRender == nullptr) return;
    m_pRender->MakeMesh3DScene();
    m_pRender->Switch3DScene(1);
    m_pRender->Play();
    m_pRender->Play3DMotion(-1);
}

// Uses m_pRender unchecked; the callers make sure there is one.
void CMainRender::RemoveChannelScene()
{
    m_pRender->Remove3DScene(0);
    m_pRender->StartSceneRendering();
}

// Releases a detached root by attaching it to the current channel's scene and removing it there.
// That scene must have no root of its own at the time, so callers detach or remove it first. A
// null root is accepted, which lets empty pool entries be passed.
void CMainRender::ReleaseRoot(CVyr3DScene* pRoot)
{
    CLumora3DCommon* pScene = Scene();
    if (pRoot == nullptr || pScene == nullptr) return;
    pScene->AttachCurrentScene(pRoot);
    pScene->Remove3DScene();
}

// Sizes the pool and drops its pointers without releasing the roots, so it fits only where none
// are left. A snapshot count of 0 gives a pool without entries, and StoreInPool then removes
// scenes instead of keeping them.
void CMainRender::EmptyPool()
{
    const size_t n = static_cast<size_t>(m_nSnapshotCount);
    m_poolOwner.assign(n, nullptr);
    m_poolScene.assign(n, nullptr);
    m_poolPart.assign(n, 0);
    m_poolTotal.assign(n, 0);
    m_nPoolPosition = -1;
}

// Marks the entry free. The root must have been released or attached elsewhere before, as its last
// pointer is lost here.
void CMainRender::EmptyPoolEntry(size_t i)
{
    m_poolOwner[i] = nullptr;
    m_poolScene[i] = nullptr;
    m_poolPart[i] = 0;
    m_poolTotal[i] = 0;
}

int CMainRender::Initialize(int64_t nCount)
{
    if (m_pRender != nullptr) ReleaseLumora3DRender(m_pRender);
    if (m_other.pRender != nullptr) ReleaseLumora3DRender(m_other.pRender);
    m_other.pRender = nullptr;
    // The other side's buffers are deleted while it is swapped in, because the fresh CRendererSide
    // assigned below would overwrite the only pointers to them.
    SwapSides();
    for (int c = 0; c < kChannels; ++c) FullResetChannel(c, true);
    SwapSides();
    m_other = CRendererSide();
    m_onLibrary.clear();
    const CVyrRenderLibrary& lib = VyrRenderLibrary();
    m_hMainWnd = lib.m_hWnd1;
    m_hCaptureWnd = lib.m_hWnd2;
    m_bManualTake = lib.m_bManualTake;
    m_bInit3D = 0;
    m_pRender = nullptr;
    m_bTrace = 1;
    // A negative count becomes 0; EmptyPool converts the value to size_t, where -1 would turn into
    // a huge size.
    m_nSnapshotCount = std::max<int64_t>(0, nCount);
    WriteLogFormat(u"CMainRender::Initialize(0x%016llX,0x%016llX,%d)", Ptr(m_hMainWnd), Ptr(m_hCaptureWnd), 1);
    for (int i = 0; i < kStills; ++i) ClearStill(i);
    for (int c = 0; c < kChannels; ++c) FullResetChannel(c, true);
    EmptyPool();
    WriteLogFormat(u"CMainRender::Initialize(0x%016llX,0x%016llX,%d)=0", Ptr(m_hMainWnd), Ptr(m_hCaptureWnd), 1);
    return 0;
}

// The renderer is returned before Init. Both callers call Init themselves and release the renderer
// if that gives 0.
CLumora3DRender* CMainRender::MakeRenderer(int nWork)
{
    RenderCreateInfo info{};
    info.hMainWnd = m_hMainWnd;
    info.hCaptureWnd = m_hCaptureWnd;
    info.aspect = 16.0f / 9.0f;
    info.bg = {0, 0, 0, 0};
    info.antiAliasing = 4;
    info.loadThreadCount = 4;
    info.vramLimiter = 248832000;
    info.texLoadBufferSize = 134217728;
    return KwCreateOutputRenderer(&info, kw::ModuleFolderOf(reinterpret_cast<const void*>(&LibraryAnchor)), nWork);
}

void CMainRender::SetUpChannels()
{
    for (int c = 0; c < kChannels; ++c) {
        m_pRender->MakeTargetChannel(c);
        m_pRender->SetPreviewWindow(m_hMainWnd, c, c);
        m_pRender->ChangeCurrentTargetChannel(c);
        m_pRender->SetMode_RequestStep(1);
        m_pRender->SetMode_RequestDraw(1);
        m_pRender->Pause3DMotion(-1);
        m_pRender->Pause();
        RemoveChannelScene();
        m_pRender->AdjustLongrollSpeed(1.0f);
        if (CLumora3DCommon* pScene = m_pRender->Get3DCommon()) {
            pScene->Remove3DScene();
            // Empties each numbered scene of the channel, 0 to m_nSnapshotCount - 1, besides the
            // one that was current.
            for (int64_t j = 0; j < m_nSnapshotCount; ++j) {
                pScene->SwapCurrentScene(static_cast<int>(j));
                pScene->Remove3DScene();
            }
        }
    }
    // The loop leaves the last channel selected in the renderer, so the one in m_nCurrent is
    // selected again.
    ChangeChannel(m_nCurrent);
}

int CMainRender::Initialize3D()
{
    if (m_bTrace) WriteLogLine(u"CMainRender::Initialize3D()");
    // The render library is looked for beside this library, which a host
    // loaded from its own folder. Without it, or with the outputs kept on
    // the software renderer, that one plays the 2D effects; on a software
    // rasteriser it plays them too until a caption needs the library
    // (UseLibraryFor).
    m_bLibraryTried = false;
    m_pRender = MakeRenderer(KwRendererWork2D);
    if (m_pRender == nullptr || m_pRender->Init() == 0) {
        WriteLogLine(u"CreateLumora3DRender失敗");
        if (m_pRender != nullptr) ReleaseLumora3DRender(m_pRender);
        m_pRender = nullptr;
        // Set on failure too; the failure shows in the result 3 and in the null m_pRender that the
        // other methods check.
        m_bInit3D = 1;
        if (m_bTrace) WriteLogFormat(u"CMainRender::Initialize3D()=%d", 3);
        return 3;
    }
    SetUpChannels();
    m_bInit3D = 1;
    if (m_bTrace) WriteLogFormat(u"CMainRender::Initialize3D()=%d", 0);
    return 0;
}

bool CMainRender::SceneNeedsLibrary()
{
    if (m_pRender == nullptr || !KwIsSoftOutputRenderer(m_pRender)) return false;
    auto* pSoft = dynamic_cast<CKwSoftScene*>(m_pRender->Get3DCommon());
    return pSoft != nullptr && pSoft->TakeNeedsLibrary();
}

// Moves a caption from the software renderer to the library, creating the library's renderer at
// the first need. True means the caption was moved by this call and the caller must build its
// scene again; false means that what was built stands, be it because the caption was on the
// library already or because there is no library to use.
bool CMainRender::UseLibraryFor(CQvoObject* pQvo)
{
    if (pQvo == nullptr || m_pRender == nullptr) return false;
    if (m_onLibrary.count(pQvo) != 0) {
        ServeBy(pQvo);
        return false;
    }
    if (!KwIsSoftOutputRenderer(m_pRender)) return false;
    if (m_other.pRender == nullptr) {
        // Tried once a start: a setting or a machine that keeps the
        // software renderer answers the same every time.
        if (m_bLibraryTried) return false;
        // Set before the attempt, so that a failure isn't repeated for each caption; Initialize3D
        // clears it.
        m_bLibraryTried = true;
        CLumora3DRender* pLibrary = MakeRenderer(KwRendererWork3D);
        // The factory may answer with a software renderer here as well. That is no gain over the
        // one in use, so it is released without an Init.
        if (pLibrary == nullptr || KwIsSoftOutputRenderer(pLibrary) || pLibrary->Init() == 0) {
            if (pLibrary != nullptr) ReleaseLumora3DRender(pLibrary);
            return false;
        }
        WriteLogFormat(u"CMainRender: the render library draws 0x%016llX and every caption after it that needs it",
                       Ptr(pQvo));
        // Has to come before the swap, as the scenes to be removed are on the side that is still
        // active.
        LeaveSoftwareRenderer(pQvo);
        SwapSides();
        // The swap brought in the unused side, whose renderer is null and whose pool has no
        // entries; it gets the renderer, a pool of the right size and its channels, in that order.
        m_pRender = pLibrary;
        EmptyPool();
        SetUpChannels();
    } else {
        WriteLogFormat(u"CMainRender: the render library draws 0x%016llX", Ptr(pQvo));
        LeaveSoftwareRenderer(pQvo);
        SwapSides();
    }
    // Must precede SwitchRender, whose ServeBy would otherwise find the caption unlisted and swap
    // back to the software side.
    m_onLibrary.insert(pQvo);
    // A free channel of the library for the caption's scene.
    SwitchRender(pQvo);
    // SwitchRender leaves the channel without an owner unless this caption already had one here;
    // in that case its scene is parked.
    if (m_pOwner[m_nCurrent] != nullptr) ClearRender();
    return true;
}

void CMainRender::LeaveSoftwareRenderer(CQvoObject* pQvo)
{
    // The caption's scenes so far are the software renderer's, and so is
    // the scene it was just built in on a channel nobody owns yet.
    DeleteSceneHere(pQvo);
    if (m_pOwner[m_nCurrent] == nullptr)
        if (CLumora3DCommon* pScene = Scene()) pScene->Remove3DScene();
}

// Releases all the active side holds. Without a renderer it still frees the buffers, so Finalize
// can call it for a side that was never used.
void CMainRender::ReleaseSide()
{
    if (m_pRender != nullptr) {
        for (int c = 0; c < kChannels; ++c) {
            m_pRender->ChangeCurrentTargetChannel(c);
            m_pRender->Pause3DMotion(-1);
            m_pRender->Pause();
            m_pRender->Remove3DScene(0);
            if (CLumora3DCommon* pScene = m_pRender->Get3DCommon()) pScene->Remove3DScene();
        }
        // The pool's roots are released on channel 0, whose own scene the loop has just removed.
        ChangeChannel(0);
        for (CVyr3DScene* pRoot : m_poolScene) ReleaseRoot(pRoot);
    }
    for (int c = 0; c < kChannels; ++c) FullResetChannel(c, true);
    m_poolOwner.clear();
    m_poolScene.clear();
    m_poolPart.clear();
    m_poolTotal.clear();
    m_nPoolPosition = -1;
    if (m_pRender != nullptr) {
        m_pRender->SetMode_RequestStep(0);
        m_pRender->SetMode_RequestDraw(0);
        ReleaseLumora3DRender(m_pRender);
    }
    m_pRender = nullptr;
}

int CMainRender::Finalize()
{
    if (m_bTrace) WriteLogLine(u"CMainRender::Finalize()");
    ReleaseSide();
    SwapSides();
    ReleaseSide();
    m_onLibrary.clear();
    for (int i = 0; i < kStills; ++i) ClearStill(i);
    FreeCaptureBuffer();
    m_bInit3D = 0;
    if (m_bTrace) WriteLogFormat(u"CMainRender::Finalize()=%d", 0);
    return 0;
}

int CMainRender::DeleteScene(CQvoObject* pQvo)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::DeleteScene(0x%016llX)", Ptr(pQvo));
    if (pQvo == nullptr) {
        if (m_bTrace) WriteLogFormat(u"CMainRender::DeleteScene(0x%016llX)=%d", Ptr(pQvo), 1);
        return 1;
    }
    DeleteSceneHere(pQvo);
    // The caption may have left scenes on either side. The second swap makes the side active again
    // that was active on entry.
    if (m_other.pRender != nullptr) {
        SwapSides();
        DeleteSceneHere(pQvo);
        SwapSides();
    }
    // Its renderer is chosen again when it is built again.
    m_onLibrary.erase(pQvo);
    for (int i = 0; i < kStills; ++i)
        if (m_pStillOwner[i] == pQvo) ClearStill(i);
    // A later object at the same address must not find this one's picture.
    if (m_pCaptureOwner == pQvo) FreeCaptureBuffer();
    if (m_bTrace) WriteLogFormat(u"CMainRender::DeleteScene(0x%016llX)=%d", Ptr(pQvo), 0);
    return 0;
}

// Removes the caption's channels and pool entries on the active side. pQvo must not be null: null
// marks a free channel or entry, so it would match all of those.
void CMainRender::DeleteSceneHere(CQvoObject* pQvo)
{
    int nFreed = -1;
    for (int c = 0; c < kChannels; ++c) {
        if (m_pOwner[c] != pQvo) continue;
        if (m_pRender != nullptr) {
            m_pRender->ChangeCurrentTargetChannel(c);
            m_pRender->Pause3DMotion(-1);
            m_pRender->Pause();
            m_pRender->RemoveMesh3DScene();
            RemoveChannelScene();
            nFreed = c;
        }
        // The slot buffers are kept for the channel's next caption.
        FullResetChannel(c, false);
    }
    // A pool root is released on a scene without one of its own: the
    // channel just freed, else the current channel with its root held
    // aside meanwhile.
    bool bAny = false;
    for (size_t i = 0; i < m_poolOwner.size(); ++i)
        if (m_poolOwner[i] == pQvo && m_poolScene[i] != nullptr) bAny = true;
    if (bAny && m_pRender != nullptr) {
        if (nFreed >= 0) m_pRender->ChangeCurrentTargetChannel(nFreed);
        else m_pRender->ChangeCurrentTargetChannel(m_nCurrent);
        CLumora3DCommon* pScene = m_pRender->Get3DCommon();
        CVyr3DScene* pHeld = nFreed < 0 && pScene != nullptr ? pScene->DetachScene() : nullptr;
        // The pointer is nulled right after the release so that nothing later reaches the removed
        // root; the owner is cleared in the loop below, which also catches entries without a root.
        for (size_t i = 0; i < m_poolOwner.size(); ++i)
            if (m_poolOwner[i] == pQvo) ReleaseRoot(m_poolScene[i]), m_poolScene[i] = nullptr;
        if (pHeld != nullptr && pScene != nullptr) pScene->AttachCurrentScene(pHeld);
    }
    for (size_t i = 0; i < m_poolOwner.size(); ++i)
        if (m_poolOwner[i] == pQvo) EmptyPoolEntry(i);
    // Returns the renderer to the channel m_nCurrent names, after the direct channel changes
    // above.
    if (m_pRender != nullptr) m_pRender->ChangeCurrentTargetChannel(m_nCurrent);
}

// Builds the caption's in scene and plays it through, returning the number of steps until its last
// take has ended, or -1 if there is no scene or no end. The scene is then parked as part 0, where
// SetRender can find it without a second build.
int CMainRender::CalcInEffect(CQvoObject* pQvo)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::CalcInEffect(0x%016llX)", Ptr(pQvo));
    if (pQvo == nullptr) {
        if (m_bTrace) WriteLogFormat(u"CMainRender::CalcInEffect(0x%016llX)=%d", Ptr(pQvo), -1);
        return -1;
    }
    // A caption given to the library as it loaded (a draw file's 3D layer)
    // is measured there; any other on the software renderer first, where
    // there is one.
    const bool bOnLibrary = m_onLibrary.count(pQvo) != 0;
    DeleteScene(pQvo);
    // DeleteScene has just taken the caption off the list, so its place there is restored before
    // ServeBy reads it.
    if (bOnLibrary) m_onLibrary.insert(pQvo);
    ServeBy(pQvo);
    // With null no caption's channel is looked up: a free channel is taken, or the oldest is
    // evicted.
    SwitchRender(nullptr);
    // The answer is dropped. It is asked for so that a need left over from an earlier scene isn't
    // taken for this build's.
    SceneNeedsLibrary();
    int nBuilt = m_pRender == nullptr ? 3 : MakeSceneIn(pQvo);
    // Measured on the renderer that will play it.
    if (SceneNeedsLibrary() && UseLibraryFor(pQvo)) {
        SwitchRender(nullptr);
        nBuilt = MakeSceneIn(pQvo);
    }
    if (m_pRender == nullptr || nBuilt != 0) {
        if (m_bTrace) WriteLogFormat(u"CMainRender::CalcInEffect(0x%016llX)=%d", Ptr(pQvo), -1);
        return -1;
    }
    StartSequence();
    const int c = m_nCurrent;
    const int nAge = m_nAge[c];
    FullResetChannel(c, false);
    // The full reset zeroes the age, but SwitchRender has just marked the channel as used, and 0
    // would count as not used at all.
    m_nAge[c] = nAge;
    // ClearRender below parks a scene only if its channel has an owner; without one the measured
    // scene would be removed.
    m_pOwner[c] = pQvo;
    m_nPart[c] = 0;
    // This first step is not counted.
    m_pRender->StepMotionFrame(1);
    int nCount = 0;
    int bStopped = 0;
    // Each pass plays one step. When a take ends and it isn't the last, the next one is started
    // and counting goes on: if the first take ends at step 10 and the last one 5 steps later, the
    // result is 15.
    for (;;) {
        // Bounds the loop for a scene whose motion never reports its end. The result is then -1
        // and m_n3DState is left as it was.
        if (nCount >= kMaxInEffectSteps) {
            WriteLogFormat(u"CMainRender::CalcInEffect(0x%016llX) no end after %d steps", Ptr(pQvo), nCount);
            nCount = -1;
            break;
        }
        ++nCount;
        m_pRender->StepMotionFrame(1);
        const int a = m_pRender->CheckEnd3DMotion(-1);
        const int b = m_pRender->CheckLastTake(-1);
        bStopped = m_pRender->CheckStillEnd3DMotion(-1);
        if (a == 0) continue;
        if (b != 0) break;
        m_pRender->Take3DMotion(-1);
    }
    if (nCount >= 0 && bStopped != 0 && pQvo->m_bMovie == 0) pQvo->m_n3DState = 2;
    ClearRender();
    if (m_bTrace) WriteLogFormat(u"CMainRender::CalcInEffect(0x%016llX)=%d", Ptr(pQvo), nCount);
    return nCount;
}

// Selects a channel for the caption: the one it owns, else a free one, else the one unused for
// longest, whose scene goes to the pool. Age 1 is the channel just chosen, larger ages were chosen
// longer ago. It only selects; SetRender puts the scene there.
int CMainRender::SwitchRender(CQvoObject* pQvo)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::SwitchRender(0x%016llX)", Ptr(pQvo));
    ServeBy(pQvo);
    int nChosen = -1;
    // Null skips the search, since it would match a free channel as if that were the caption's
    // own.
    for (int c = 0; c < kChannels && pQvo != nullptr; ++c)
        if (m_pOwner[c] == pQvo) {
            nChosen = c;
            break;
        }
    if (nChosen >= 0) {
        for (int c = 0; c < kChannels; ++c)
            if (m_pOwner[c] != nullptr) ++m_nAge[c];
        m_nAge[nChosen] = 1;
        ChangeChannel(nChosen);
    } else {
        for (int c = 0; c < kChannels; ++c)
            if (m_pOwner[c] == nullptr) {
                nChosen = c;
                break;
            }
        if (nChosen >= 0) {
            for (int c = 0; c < kChannels; ++c)
                if (c != nChosen && m_nAge[c] != 0) ++m_nAge[c];
            m_nAge[nChosen] = 1;
            ChangeChannel(nChosen);
        } else {
            // The highest age loses its place, and on a tie the lowest channel. If channel 0 has
            // age 2 and channel 1 the highest, 3, channel 1 is evicted and the two end as 3 and 1.
            nChosen = 0;
            for (int c = 1; c < kChannels; ++c)
                if (m_nAge[c] > m_nAge[nChosen]) nChosen = c;
            for (int c = 0; c < kChannels; ++c) ++m_nAge[c];
            m_nAge[nChosen] = 1;
            WriteLogFormat(u"CMainRender::SwitchRender() RenderChannelClear=%d,%s", nChosen,
                           VyrLogText(m_pOwner[nChosen]->m_strPath.GetString()).GetString());
            // EvictSequence and StoreInPool work on the current channel, so it is changed first.
            // ResetChannel comes last because StoreInPool still reads the owner, part and total.
            ChangeChannel(nChosen);
            EvictSequence();
            StoreInPool(0);
            ResetChannel(nChosen);
        }
    }
    if (m_bTrace) WriteLogFormat(u"CMainRender::SwitchRender()=%d", 0);
    return 0;
}

// Parks the current channel's root under its owner and part, so that SetRender can attach it
// again. An entry with the same owner and part is replaced, else a free entry is filled, else the
// pool is overwritten in turn. nFrom only chooses the log text.
void CMainRender::StoreInPool(int nFrom)
{
    CLumora3DCommon* pScene = Scene();
    if (pScene == nullptr) return;
    const int c = m_nCurrent;
    CQvoObject* pOwner = m_pOwner[c];
    // A scene no caption owns (a failed build) has nothing to come back
    // for; pooling it would leave a root in an entry that looks free.
    if (pOwner == nullptr || m_poolOwner.empty()) {
        pScene->Remove3DScene();
        return;
    }
    const int nPart = m_nPart[c];
    for (size_t i = 0; i < m_poolOwner.size(); ++i) {
        if (m_poolOwner[i] != pOwner || m_poolPart[i] != nPart) continue;
        // The channel's root is detached before the old one is released, because ReleaseRoot
        // attaches to this same scene.
        CVyr3DScene* pRoot = pScene->DetachScene();
        ReleaseRoot(m_poolScene[i]);
        m_poolTotal[i] = m_nTotal[c];
        m_poolScene[i] = pRoot;
        return;
    }
    for (size_t i = 0; i < m_poolOwner.size(); ++i) {
        if (m_poolOwner[i] != nullptr) continue;
        m_poolScene[i] = pScene->DetachScene();
        m_poolOwner[i] = pOwner;
        m_poolPart[i] = nPart;
        m_poolTotal[i] = m_nTotal[c];
        m_nPoolPosition = static_cast<int>(i);
        return;
    }
    // Goes round the full pool: with 4 entries, position 3 is followed by 0 and 0 by 1. The
    // caption that loses its root here has its scene built again when it is next asked for.
    m_nPoolPosition = m_nPoolPosition + 1 >= static_cast<int>(m_poolOwner.size()) ? 0 : m_nPoolPosition + 1;
    const size_t i = static_cast<size_t>(m_nPoolPosition);
    CVyr3DScene* pRoot = pScene->DetachScene();
    ReleaseRoot(m_poolScene[i]);
    m_poolScene[i] = pRoot;
    m_poolOwner[i] = pOwner;
    m_poolPart[i] = nPart;
    m_poolTotal[i] = m_nTotal[c];
    WriteLogFormat(nFrom == 0 ? u"CMainRender::SwitchRender temporary full restore %d"
                              : u"CMainRender::ClearRender temporary full restore %d",
                   m_nPoolPosition);
}

int CMainRender::ClearRender()
{
    if (m_bTrace) WriteLogLine(u"CMainRender::ClearRender()");
    EvictSequence();
    StoreInPool(1);
    ResetChannel(m_nCurrent);
    if (m_bTrace) WriteLogFormat(u"CMainRender::ClearRender()=%d", 0);
    return 0;
}

// Puts the given part of the caption on the current channel and returns 0, or the build's error
// code. SwitchRender must have chosen the channel before.
int CMainRender::SetRender(CQvoObject* pQvo, int nPart, int nTotal)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::SetRender(0x%016llX,%d,%d)", Ptr(pQvo), nPart, nTotal);
    ServeBy(pQvo);
    CLumora3DCommon* pScene = Scene();
    int c = m_nCurrent;
    // StoreInPool keeps at most one entry for an owner and part, so the search stops at the first
    // match.
    for (size_t i = 0; i < m_poolOwner.size(); ++i) {
        if (pQvo == nullptr || m_poolOwner[i] != pQvo || m_poolPart[i] != nPart) continue;
        if (m_poolPart[i] == 1 && m_poolTotal[i] != nTotal && pQvo->m_n3DState != 0) {
            // The out scene starts from the in-effect's frame at another
            // total: it is built again.
            ReleaseRoot(m_poolScene[i]);
            EmptyPoolEntry(i);
        } else if (m_poolScene[i] != nullptr && pScene != nullptr) {
            pScene->AttachCurrentScene(m_poolScene[i]);
            StartSequence();
            // The root now belongs to the channel; left in the entry, it could be released a
            // second time from there.
            m_poolScene[i] = nullptr;
            m_pOwner[c] = pQvo;
            m_nPart[c] = nPart;
            m_nTotal[c] = nTotal;
        } else {
            EmptyPoolEntry(i);
        }
        break;
    }
    int nResult = 0;
    // Builds only if the channel has no owner, which is not so after a root was attached above. A
    // channel that is already owned keeps its scene, so one that is to show another part has to be
    // cleared first.
    if (m_pOwner[c] == nullptr) {
        SceneNeedsLibrary();
        nResult = nPart == 0 ? MakeSceneIn(pQvo) : MakeSceneOut(pQvo, nTotal);
        // A caption the software renderer would draw otherwise than GL
        // (3D, or an effect it shows as a cut) is built again on the library.
        if (SceneNeedsLibrary() && UseLibraryFor(pQvo)) {
            // UseLibraryFor changed the side and with it the current channel, so the old index no
            // longer applies.
            c = m_nCurrent;
            nResult = nPart == 0 ? MakeSceneIn(pQvo) : MakeSceneOut(pQvo, nTotal);
        }
        if (nResult == 0) {
            StartSequence();
            m_pOwner[c] = pQvo;
            m_nPart[c] = nPart;
            m_nTotal[c] = nTotal;
            m_nLastFrame[c] = -1;
            m_nMotionStep[c] = -1;
            m_nTakeCount[c] = 0;
        } else if (CLumora3DCommon* pNow = Scene()) {
            // A failed build may leave part of a scene. The channel stays without an owner, so
            // nothing else would remove it before the next build.
            pNow->Remove3DScene();
        }
    }
    if (m_bTrace) WriteLogFormat(u"CMainRender::SetRender(0x%016llX,%d,%d)=%d", Ptr(pQvo), nPart, nTotal, nResult);
    return nResult;
}

// Brings the current channel's motion to step nStep. Motion only runs forward, so an earlier step
// is reached by a reset and a replay from the start: from 3 to 5 takes two steps, from 5 to 2 a
// reset and two steps.
int CMainRender::StepRender(CQvoObject* pQvo, int nPart, int nStep)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::StepRender(%d)", nStep);
    ServeBy(pQvo);
    const int c = m_nCurrent;
    if (m_pRender == nullptr || pQvo == nullptr || nStep == m_nMotionStep[c]) {
        if (m_bTrace) WriteLogFormat(u"CMainRender::StepRender(%d)=%d", nStep, 0);
        return 0;
    }
    bool bPendingResume = false, bFirstPass = false;
    // -1 means not started since the last reset. The first pass after a reset only moves the count
    // from -1 to 0 without stepping, so step 0 is the opening state and step 3 takes three real
    // steps.
    if (nStep < m_nMotionStep[c] || m_nMotionStep[c] == -1) {
        m_pRender->ReSet3DMotionAndTake();
        m_nMotionStep[c] = -1;
        m_nTakeCount[c] = 0;
        bPendingResume = bFirstPass = true;
    }
    while (m_nMotionStep[c] < nStep) {
        bool bTakeRule = nPart != 0;
        if (nPart == 0) {
            // Past the caption's 100 positions no take position is set.
            const int n = m_nTakeCount[c];
            const int t = n >= 0 && n < CQvoObject::kMaxTakes ? pQvo->m_nTakePos[n] : -1;
            // A take set for position 10 is started when the count is 9, just before the step that
            // reaches 10. The pass then begins again without advancing, so a second take at the
            // same position is started too.
            if (t == m_nMotionStep[c] + 1) {
                WriteLogFormat(u"TT Step=%d Take3DMotion=%d", m_nMotionStep[c], c);
                m_pRender->Take3DMotion(-1);
                ++m_nTakeCount[c];
                bPendingResume = true;
                continue;
            }
            // The automatic rule below waits while a set position lies ahead. With t at -1 it
            // applies from step 0 on.
            bTakeRule = t < m_nMotionStep[c];
        }
        // Starts the next take once the current one has ended, as CalcInEffect does while
        // measuring, so both count the same steps. m_bManualTake turns this off.
        if (bTakeRule && m_bManualTake == 0) {
            const int a = m_pRender->CheckEnd3DMotion(-1);
            const int b = m_pRender->CheckLastTake(-1);
            m_pRender->CheckStillEnd3DMotion(-1);
            if (a != 0 && b == 0) {
                WriteLogFormat(u"ST Step=%d Take3DMotion=%d", m_nMotionStep[c], c);
                m_pRender->Take3DMotion(-1);
                ++m_nTakeCount[c];
                m_pRender->Play3DMotion(-1);
            }
        }
        // Play has to follow a reset or a take before the next step is made.
        if (bPendingResume) {
            m_pRender->Play3DMotion(-1);
            bPendingResume = false;
        }
        if (!bFirstPass) {
            if (pQvo->m_bRenderThreadStep != 0) m_pRender->DoRequestStep(1, 3000);
            else m_pRender->StepMotionFrame(1);
        }
        bFirstPass = false;
        ++m_nMotionStep[c];
    }
    if (m_bTrace) WriteLogFormat(u"CMainRender::StepRender(%d)=%d", nStep, 0);
    return 0;
}

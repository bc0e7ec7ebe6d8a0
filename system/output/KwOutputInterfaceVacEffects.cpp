// What the board output draws with its 3D renderer into the board's 3D
// output of the line: 3D scenes, zooms, composites, 2D transition effects
// and DVE moves on a board without an FX card. Stored scene 14 holds the
// on-air stage's effect, 15 the out stage's, 16 an empty-named scene.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/Clock.h"
#include "system/pictures/KwMakeComp.h"
#include "system/output/KwOutputInterfaceVac.h"

namespace {
constexpr int kOnAirScene = 14, kOutScene = 15, kEmptyScene = 16;
// The board's compose code of the line's 3D render output.
constexpr int kRenderSource = 21;
constexpr const char16_t* kEffectObject = u"EFFECT";
} // namespace

CKWFrameBuffer* CKwOutputInterfaceVac::ScenePicture(CKWFrameBuffer* pImage)
{
    if (!IsOwnPicture(pImage)) return pImage;
    m_scenePictures.push_back(std::make_unique<CKWFrameBuffer>(*pImage));
    return m_scenePictures.back().get();
}

void CKwOutputInterfaceVac::ShowBuiltScene(int bKeepMesh)
{
    MakeMesh3DScene();
    Switch3DScene(bKeepMesh);
    if (!bKeepMesh) RemoveMesh3DScene();
    RenderAndShow();
}

// ---- Zooms and composites ----

int CKwOutputInterfaceVac::SetZoom(VYR_ZOOM_INFO_W* pZoom, CKWFrameBuffer* pImage)
{
    if (!pZoom || !m_p3DRender) return 0;
    Lock3DRender();
    SelectOrMakeScene(kOnAirScene);
    SetZoomImage(pZoom, ScenePicture(pImage), 0);
    ShowBuiltScene(TRUE);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceVac::PlayZoom() { return Play3DScene(0); }
int CKwOutputInterfaceVac::CheckZoom() { return MotionNotEnded(); }
int CKwOutputInterfaceVac::ClearZoom(int bKeep) { return Clear3DScene(kEffectObject, bKeep); }

int CKwOutputInterfaceVac::SetComp(const char16_t* pszPath)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    CKwMakeComp comp;
    comp.LoadSystemEnv();
    comp.MakeComp3DScene(pszPath, this);
    ShowBuiltScene(FALSE);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceVac::PlayComp() { return Play3DScene(0); }
int CKwOutputInterfaceVac::CheckComp() { return MotionNotEnded(); }
int CKwOutputInterfaceVac::ClearComp(int bKeep) { return Clear3DScene(kEffectObject, bKeep); }

// ---- 2D transition effects ----

CKwOutputInterfaceVac::C2DEffectPlan CKwOutputInterfaceVac::Plan2DEffect(const VYR_EVENT_EFFECT_W& e, int bOA)
{
    C2DEffectPlan plan;
    plan.nType = GetEffectType(e.Pattern, bOA ? 1 : 0);
    plan.nDirection = GetEffectDirection(e.Pattern);
    plan.f1 = e.Speed;
    if (!bOA) return plan;
    if (e.Dir == 1 || e.Dir == 2) {
        plan.t2 = GetEffectType(e.Pattern, 0);
        plan.f2 = plan.f1;
        if (e.Dir == 2) {
            // The new picture comes in once the old one has gone.
            plan.f2 = plan.f1 / 2;
            plan.f1 -= plan.f2;
            plan.d1 = plan.f2;
        }
    } else if (e.Dir == 3) {
        plan.t2 = 2;
        plan.d2 = plan.f1;
    }
    return plan;
}

int CKwOutputInterfaceVac::Set2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA, CKWFrameBuffer* pImage,
                                       CKWFrameBuffer* pOld, RECT)
{
    if (!pEffect || !m_p3DRender) return 0;
    const C2DEffectPlan plan = Plan2DEffect(*pEffect, bOA);
    // The interface's own pictures change while the scene shows them (the
    // open's priming reads the render back into the output picture): the
    // library takes its copy of those at once.
    const auto mode = [this](const CKWFrameBuffer* p) { return IsOwnPicture(p) ? 0 : 1; };
    Lock3DRender();
    SelectOrMakeScene(bOA ? kOnAirScene : kOutScene);
    if (plan.nType != 0) {
        CKWFrameBuffer* pSource = bOA ? pImage : &m_fbOutputImage;
        Set2DEffectImage(pSource, plan.nType, plan.nDirection, float(plan.f1), plan.d1, 0, 0, 0, mode(pSource), 0,
                         pSource == &m_fbOutputImage ? 2 : 1);
    } else {
        CKWFrameBuffer* pSource = bOA ? pImage : &m_fbOAImage;
        SetPlainImage(pSource, 0, mode(pSource));
    }
    if (plan.t2 != 0 && pOld)
        Set2DEffectImage(pOld, plan.t2, plan.nDirection, float(plan.f2), plan.d2, 0, 0, 0, mode(pOld), 0, 2);
    ShowBuiltScene(FALSE);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceVac::Play2DEffect(VYR_EVENT_EFFECT_W*, int) { return Play3DScene(0); }
int CKwOutputInterfaceVac::Check2DEffect(VYR_EVENT_EFFECT_W*, int) { return MotionNotEnded(); }
int CKwOutputInterfaceVac::Clear2DEffect(VYR_EVENT_EFFECT_W*, int, int bKeep)
{
    return Clear3DScene(kEffectObject, bKeep);
}

// ---- DVE moves: the board moves them with an FX card, else the 3D
// renderer does ----

int CKwOutputInterfaceVac::SetDve(VYR_EVENT_EFFECT_W* pDve, int bOA, CKWFrameBuffer* pImage, RECT)
{
    if (!pDve) return 0;
    if (!IsFxCard()) {
        if (!m_p3DRender) return 0;
        Lock3DRender();
        SelectOrMakeScene(bOA ? kOnAirScene : kOutScene);
        Set3DDveImage(ScenePicture(pImage ? pImage : &m_fbOutputImage), bOA, pDve->Pattern, pDve->Speed, 0);
        ShowBuiltScene(FALSE);
        Unlock3DRender();
        return 1;
    }
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    const int nType = pDve->Pattern;
    const int64_t n64 = 2 * int64_t(pDve->Speed);
    if (nType < 0 || nType > 14) return 0;
    const auto put = [&](int nPlane) {
        if (pImage && pImage->GetBufferByte())
            CopyGfbOut(L, nPlane, pImage, 0, 0, int32_t(pImage->GetWidth()), int32_t(pImage->GetHeight()), 0, 0, 0);
    };
    if (n64 < 4) {
        put(1);
        return 1;
    }
    // A duration from a caption file: the table is bounded by what the
    // board plays, at most a minute of fields.
    constexpr int64_t kMaxFields = 2 * 60 * 60;
    const int n = int(std::min(n64, kMaxFields));
    DVE_KEY_RECORD keys;
    if (!MakeDveKeyFrames(&keys, nType, bOA)) return 0;
    std::vector<float> table;
    try {
        table.resize(size_t(n) * 16);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!MakeDveMatrixTable(&keys, table.data(), n)) return 0;
    DveSetMatrixDefault(L, 0);
    DveSetMatrixTablePlay(L, 0, table.data(), n, 0);
    DveSetEnable(L, 0, true);
    Scrub(L, 0);
    put(0);
    return 1;
}

int CKwOutputInterfaceVac::PlayDve(VYR_EVENT_EFFECT_W*, int)
{
    if (!IsFxCard()) return Play3DScene(0);
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    if (DveGetEnable(L, 0) == 1) {
        CKwOutputInterfaceVacBase::Play(L, 0);
        Sleep(80);
    } else {
        ScreenCopy(L, 0, L, 1);
    }
    return 1;
}

int CKwOutputInterfaceVac::CheckDve(VYR_EVENT_EFFECT_W*, int)
{
    if (!IsFxCard()) return MotionNotEnded();
    if (!GetVac()) return 0;
    return DveGetPlayMode(m_nLineIndex, 0) == 1 ? 1 : 0;
}

int CKwOutputInterfaceVac::ClearDve(VYR_EVENT_EFFECT_W*, int bOA, int bKeep)
{
    if (!IsFxCard()) return Clear3DScene(kEffectObject, bKeep);
    if (!GetVac()) return 0;
    const int L = m_nLineIndex;
    if (DveGetEnable(L, 0) == 1) {
        Stop(L);
        if (!bOA) {
            ScreenClear(L, 0);
            Sleep(66);
        }
        DveSetEnable(L, 0, false);
        DveAllClear(L);
        Scrub(L, 0);
        Sleep(66);
    } else {
        ScreenClear(L, 1);
    }
    return 1;
}

// ---- 3D scenes ----

int CKwOutputInterfaceVac::Set3DScene(const char16_t* pszPath, CKWFrameBuffer*, int, int)
{
    if (!m_p3DRender) return 0;
    const bool bEmpty = !pszPath || !*pszPath;
    Lock3DRender();
    BeginGlErrorCheck();
    if (bEmpty) {
        SwapCurrentScene(kEmptyScene);
        MakeMesh3DScene();
        Switch3DScene(TRUE);
    } else if (!Load3DScene(pszPath)) {
        CheckGlErrorLog();
        Unlock3DRender();
        return 0;
    }
    if (CheckGlErrorLog()) {
        CKWFrameBuffer picture(m_nOutputWidth, m_nOutputHeight, 1);
        CaptureRender(&picture, -1);
        CopyGfbOut(m_nLineIndex, 1, &picture, 0, 0, m_nOutputWidth, m_nOutputHeight, 0, 0, 0);
        RenderAndShow();
        Unlock3DRender();
        return 1;
    }
    if (bEmpty) {
        Switch3DScene(FALSE);
        RemoveMesh3DScene();
        SwapCurrentScene(kEmptyScene);
    }
    Remove3DSceneCommon();
    Remove3DScene(TRUE);
    Unlock3DRender();
    return 0;
}

int CKwOutputInterfaceVac::Play3DScene(int nType)
{
    if (!GetVac() || !m_p3DRender) return 0;
    const int L = m_nLineIndex;
    Lock3DRender();
    if (!GetFirstTempSceneHandle()) {
        Unlock3DRender();
        ScreenClear(L, 0);
        return 1;
    }
    if (nType == 0 || nType == 2) {
        Play3DMotion(-1);
        CKwOutputInterface::Play();
        CKwOutputInterfaceVacBase::Play(L, 0);
        SetComposeEntries(kRenderSource, 0);
        Sleep(33);
    } else if (nType == 1) {
        ScreenCopy(L, 0, L, 1);
        Sleep(33);
    }
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceVac::Clear3DScene(const char16_t* pszObject, int bKeep)
{
    if (!GetVac() || !m_p3DRender) return 0;
    const int L = m_nLineIndex;
    Lock3DRender();
    if (GetFirstTempSceneHandle()) {
        if (m_bPlaying) {
            if (bKeep) {
                ScreenClear(L, 0);
            } else {
                // The last rendered picture stays on air.
                WaitRendering(2);
                Pause3DMotion(-1);
                WaitRendering(GetFrameMode() == 0 ? 8 : 4);
                // A failed read-back holds no picture: plane 0 keeps what
                // it shows rather than a stale frame.
                if (CaptureRender(&m_fbOutputImage, -1))
                    CopyGfbOut(L, 0, &m_fbOutputImage, 0, 0, m_nOutputWidth, m_nOutputHeight, 0, 0, 0);
                else
                    AddLogError(u"Clear3DScene: the rendered picture could not be read back; plane 0 is kept");
            }
            SetComposeEntries(1, 0);
            Scrub(L, 0);
            Sleep(66);
        }
        StopSceneRendering();
        CKwOutputInterface::Pause();
        Pause3DMotion(-1);
        Clear3dBuffer(L);
        const bool bCurrent = GetCurrentSceneHandle() != nullptr;
        if (pszObject && *pszObject) {
            Switch3DScene(TRUE);
        } else {
            Switch3DScene(FALSE);
            RemoveMesh3DScene();
            SwapCurrentScene(kEmptyScene);
        }
        if (bCurrent) RenderAndShow();
    }
    Unlock3DRender();
    return 1;
}

/*
 * Drives the 3D scene behind the cut-out dialog: edit points become motion keys, the preview plays
 * them, and OK writes the record, stills and scenes. CreateRenderer comes first and sets up a full
 * renderer or, failing that, the common scene interface alone; LoadScene then fills the scene that
 * later calls reach through m_pCommon. BuildMotion is the shared step, run without takes for
 * editing and with them for preview and saving. Caption frames are doubled into fields on the way
 * to the scene. ReleaseOwned tears down only what CreateRenderer made.
 */
#include "windows3d/CptDrawCtrl/CroppingScene3D.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/scenestore/QvsFileSide.h"
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/controls/CptDrawButton.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "windows3d/CptDrawCtrl/CroppingEdit.h"
#include "windows3d/CptDrawCtrl/CroppingRecord.h"
#include "windows3d/CptDrawCtrl/CroppingSettingDialog.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl.h"
#include "system/base/VyrFiles.h"
#include "system/output/ui/KwRenderView.h"

namespace fs = std::filesystem;

namespace {

// Two fields make a frame, so 15 gives 30. The product is formed in 64 bits and clamped: frame
// 1200000000 gives INT32_MAX instead of wrapping to a negative time.
int32_t Fields(int64_t nFrames) { return static_cast<int32_t>(std::clamp<int64_t>(nFrames * 2, INT32_MIN, INT32_MAX)); }

// Adds one key to one channel of the target. BuildMotion uses kind 0 with axes 0 and 1 for x and
// y, kind 2 with axes 0 and 1 for the width and height factors, and kind 1 with axis 2 for the
// angle.
void AddKey(CLumora3DCommon& common, uint32_t nTarget, int nKind, int nAxis, int32_t nTime, float fValue,
            const float (&curve)[4])
{
    VYR3D_MOTION_KEY key {};
    key.nTime = nTime;
    key.fValue = fValue;
    // The parameter is a reference to an array, so sizeof covers all four values; as a plain
    // pointer it would give the pointer's size.
    std::memcpy(key.fTension, curve, sizeof(curve));
    common.AddMotion(static_cast<int>(nTarget), nKind, nAxis, &key);
}

}   // namespace

// In speed mode the start wait shrinks to its share w of m_nSpeed, and the scale is the motion
// over the frames left after w. Speed 100, start wait 20, total 200, motion 150 and stop wait 30
// give w = 10, an offset of 20 fields and a scale of 180 / 90 = 2. Otherwise the wait is the
// offset as it stands and the scale keeps its default.
CroppingTiming CroppingTimingOf(const CCroppingEdit& edit)
{
    CroppingTiming timing;
    if (edit.m_nSpeedMode && edit.m_nSpeed > 0) {
        const int64_t w = edit.m_nTotalFrame > 0 ? int64_t(edit.m_nSpeed) * edit.m_nStartWait / edit.m_nTotalFrame : 0;
        timing.nOffsetFields = Fields(w);
        const int64_t nMotion = int64_t(edit.m_nMotionFrame) + edit.m_nStopWait;
        // When the wait uses up the whole speed length, or there is no motion, the default scale
        // stays, which also keeps the divisor above zero.
        if (nMotion > 0 && edit.m_nSpeed > w) timing.fScale = float(double(nMotion) / double(edit.m_nSpeed - w));
    } else {
        timing.nOffsetFields = Fields(edit.m_nStartWait);
    }
    return timing;
}

// Gives the place of a material's copy under strFolder, or an empty string when there is none to
// give. "C:\Mat\a.tga" loses its colon and becomes "C\Mat\a.tga" below the folder, so files of
// different drives do not collide.
CString CroppingLocalMaterialPath(const CString& strFolder, const CString& strMaterial)
{
    if (strFolder.IsEmpty()) return CString();
    std::u16string rest(strMaterial.GetString());
    // For a path of nothing but backslashes the search gives npos, erase empties the string, and
    // the empty check below refuses it.
    rest.erase(0, rest.find_first_not_of(u'\\'));
    rest.erase(std::remove(rest.begin(), rest.end(), u':'), rest.end());
    // Every component checked: a stored path is outside input, and ".."
    // would leave the temporary folder.
    size_t nAt = 0;
    while (nAt <= rest.size()) {
        size_t nEnd = rest.find_first_of(u"\\/", nAt);
        if (nEnd == std::u16string::npos) nEnd = rest.size();
        // The whole component is compared, so "a\..\b" is refused while "a..b" passes.
        if (rest.compare(nAt, nEnd - nAt, u"..") == 0) return CString();
        nAt = nEnd + 1;
    }
    if (rest.empty()) return CString();
    CString strFolderOnly = strFolder;
    // Trailing separators go so that the join below does not double them; a lone one is kept, as
    // the folder must not become empty.
    while (strFolderOnly.GetLength() > 1 &&
           (strFolderOnly.GetAt(strFolderOnly.GetLength() - 1) == u'\\' ||
            strFolderOnly.GetAt(strFolderOnly.GetLength() - 1) == u'/'))
        strFolderOnly = strFolderOnly.Left(strFolderOnly.GetLength() - 1);
    CString strLocal = strFolderOnly + CString(u"\\") + CString(rest.c_str());
    // A second check on the mapped and normalised paths. It is purely lexical, so the copy need
    // not exist yet; a relative path that is empty or starts with ".." lies outside the folder.
    const fs::path base = fs::path(kw::MapPath(strFolderOnly)).lexically_normal();
    const fs::path local = fs::path(kw::MapPath(strLocal)).lexically_normal();
    const fs::path rel = local.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return CString();
    return strLocal;
}

struct CCroppingScene3D::CView {
    // The dialog deletes its children first when it goes before the scene
    // side: the pointer then reads null.
    QPointer<CKwRenderView> p;
};

// Interfaces passed in stay the caller's. ReleaseOwned frees the common class only under
// m_bOwnCommon and the controls only under m_pRender, and CreateRenderer is what sets both.
CCroppingScene3D::CCroppingScene3D(CLumora3DCommon* pCommon, CVyr3DR2_SceneCtrl* pSceneCtrl)
    : m_pCommon(pCommon), m_pSceneCtrl(pSceneCtrl), m_pView(std::make_unique<CView>())
{
}

CCroppingScene3D::~CCroppingScene3D()
{
    // The timer goes first because its callback uses this object; ReleaseOwned copes with the null
    // pointer.
    m_pTimer.reset();
    ReleaseOwned();
}

// Null until CreateRenderer has made a view, and again once the view has been deleted.
CKwRenderView* CCroppingScene3D::PreviewView() const { return m_pView->p.data(); }

void CCroppingScene3D::CreateRenderer(CCroppingSettingDialog& dlg)
{
    // Interfaces given to the constructor, or left from an earlier call, are kept and no second
    // renderer is made.
    if (m_pCommon != nullptr || m_pSceneCtrl != nullptr) return;
    RENDER2_INFO info {};
    info.hMainWnd = dlg.GetSafeHwnd();
    info.width = 1920;
    info.height = 1080;
    info.antiAliasing = 4;
    info.hQglWnd = nullptr;
    info.texLoadThreadNum = 3;
    info.texLoadStandbyThreadNum = 2;
    info.texLoadBufferSize = 0x20000000;
    m_pRender = CreateLumora3DRender2(&info);
    if (m_pRender != nullptr) {
        CLumora3DRender2& render = *m_pRender;
        m_pSceneCtrl = render.CreateSceneCtrl();
        m_pRenderCtrl = render.CreateRenderCtrl();
        m_pPreviewCtrl = render.CreatePreviewCtrl();
        // The controls are created before InitOpenGL and initialised after it. ReleaseOwned
        // mirrors this: each control's Release comes before DestroyOpenGL and its hand-back to the
        // renderer after.
        render.InitOpenGL(nullptr);
        if (m_pSceneCtrl != nullptr) m_pSceneCtrl->Init();
        if (m_pRenderCtrl != nullptr) m_pRenderCtrl->Init();
        if (m_pRenderCtrl != nullptr && m_pSceneCtrl != nullptr) m_pRenderCtrl->AttachScene(m_pSceneCtrl, 0);
        if (m_pPreviewCtrl != nullptr) {
            // The preview presents into a view filling the hidden preview
            // window, at the view's size.
            if (CWnd* pWindow = dlg.GetDlgItem(CCroppingSettingDialog::IDC_PREVIEW_WND)) {
                auto* pLayout = new QVBoxLayout(pWindow);
                pLayout->setContentsMargins(0, 0, 0, 0);
                m_pView->p = new CKwRenderView(pWindow);
                pLayout->addWidget(m_pView->p);
            }
            CVyr3DR2_PreviewCtrl& preview = *m_pPreviewCtrl;
            // A dialog without the preview window leaves the view null, and the preview is then
            // given a null window handle.
            preview.SetWindow(m_pView->p != nullptr ? m_pView->p->GetHandle() : nullptr);
            preview.Init();
            preview.Start();
            preview.SetSync(1);
            preview.ChangeBGColor(0.5f, 0.5f, 0.5f, 1.0f);
            if (m_pRenderCtrl != nullptr) preview.AttachRender(m_pRenderCtrl, 0);
        }
        // Borrowed from the scene control, so m_bOwnCommon stays false. Without it the renderer is
        // of no use here and is torn down before the fallback below.
        m_pCommon = m_pSceneCtrl != nullptr ? m_pSceneCtrl->GetCommonClass() : nullptr;
        if (m_pCommon == nullptr) ReleaseOwned();
    }
    if (m_pCommon != nullptr) return;
    // Without a renderer the dialog still edits, without a preview.
    OutputDebugStringW(u"CptDrawCtrl: no renderer for the cut-out preview\n");
    // This one is made here, and the flag makes ReleaseOwned free it.
    m_pCommon = CreateLumora3DCommon(1);
    m_bOwnCommon = m_pCommon != nullptr;
}

void CCroppingScene3D::ReleaseRenderer(CCroppingSettingDialog& dlg)
{
    // Must come before ReleaseOwned: stopping still uses the scene control and the common class.
    StopPreview(dlg);
    ReleaseOwned();
}

// May run more than once, as ReleaseRenderer and the destructor both call it; the pointers cleared
// here end a second run at the m_pRender test. Each user is detached and released before what it
// uses: preview, render control, scene control, then OpenGL.
void CCroppingScene3D::ReleaseOwned()
{
    if (m_pTimer != nullptr) m_pTimer->stop();
    if (m_bOwnCommon) {
        ReleaseLumora3DCommon(m_pCommon);
        m_pCommon = nullptr;
        m_bOwnCommon = false;
    }
    // Without an own renderer the control pointers are not this object's to release.
    if (m_pRender == nullptr) return;
    if (m_pPreviewCtrl != nullptr) {
        if (m_pRenderCtrl != nullptr) m_pPreviewCtrl->DetachRender(m_pRenderCtrl);
        m_pPreviewCtrl->Release();
    }
    if (m_pRenderCtrl != nullptr) {
        if (m_pSceneCtrl != nullptr) m_pRenderCtrl->DetachScene(m_pSceneCtrl);
        m_pRenderCtrl->Release();
    }
    if (m_pSceneCtrl != nullptr) m_pSceneCtrl->Release();
    CLumora3DRender2& render = *m_pRender;
    render.DestroyOpenGL();
    if (m_pPreviewCtrl != nullptr) render.ReleaseOutputCtrl(m_pPreviewCtrl);
    if (m_pRenderCtrl != nullptr) render.ReleaseRenderCtrl(m_pRenderCtrl);
    // The scene interface and the root it holds go with the scene control.
    if (m_pSceneCtrl != nullptr) render.ReleaseSceneCtrl(m_pSceneCtrl);
    ReleaseLumora3DRender2(m_pRender);
    m_pRender = nullptr;
    m_pPreviewCtrl = nullptr;
    m_pRenderCtrl = nullptr;
    m_pSceneCtrl = nullptr;
    // It came from the scene control released above and would dangle.
    m_pCommon = nullptr;
    // Nothing presents into the view any more.
    delete m_pView->p.data();
}

// Answers 1 once a scene is in place. Mode 1 takes over the root held in memory; otherwise the
// pre-rendered file is loaded when that mode is on and has a path, and the caption's scene file
// when not.
int CCroppingScene3D::LoadScene(CCroppingSettingDialog& dlg)
{
    if (m_pCommon == nullptr) return 0;
    // Keeps the record as it was at the first load, for SaveToFiles to tell whether the cropping
    // has changed; later loads do not replace it.
    if (dlg.m_pInfo != nullptr && m_pOpened == nullptr) {
        m_pOpened = std::make_unique<VYR_EX3D_INFO>();
        std::memcpy(m_pOpened.get(), dlg.m_pInfo, sizeof(VYR_EX3D_INFO));
    }
    if (dlg.m_nMode == 1) {
        // The root is the dialog's from here on; the interface frees it.
        if (dlg.m_pSceneRoot == nullptr) return 0;
        // A root not taken stays the caller's, who gets it back.
        if (!m_pCommon->AttachCurrentScene(dlg.m_pSceneRoot)) return 0;
        // Cleared only after the attach has worked, so that exactly one side holds the root at a
        // time.
        dlg.m_pSceneRoot = nullptr;
        return 1;
    }
    if (dlg.m_bPrerenderMode && !dlg.m_strPrerenderPath.IsEmpty()) {
        if (!m_pCommon->Load3DScene(dlg.m_strPrerenderPath)) return 0;
        // A material that cannot be copied stays on the shared file.
        PrepareLocalMaterial(dlg);
        return 1;
    }
    return m_pCommon->Load3DScene(dlg.m_strScenePath) ? 1 : 0;
}

uint32_t CCroppingScene3D::FindTarget(const CString& strName)
{
    if (m_pCommon == nullptr || strName.IsEmpty()) return 0;
    const int nId = m_pCommon->GetObjectByName(strName, 0);
    // Zero and negative answers both become 0, which BuildMotion takes as no target.
    return nId > 0 ? static_cast<uint32_t>(nId) : 0;
}

// Builds the motion anew on each call: time scale and takes are reset, then keys, takes and timing
// are written from the edit table. With nTarget 0 no key is touched and only takes and timing
// change, which SaveToFiles uses for the pre-rendered scene.
void CCroppingScene3D::BuildMotion(const CCroppingEdit& edit, uint32_t nTarget, bool bTakes)
{
    if (m_pCommon == nullptr) return;
    CLumora3DCommon& common = *m_pCommon;
    common.SetRootTimeScale(1.0f);
    if (nTarget != 0) common.InitMotion(static_cast<int>(nTarget), 1);
    // Runs backwards so that a removal cannot disturb the indexes still to be visited.
    for (int n = common.GetRootTakeCount() - 1; n >= 0; --n) common.RemoveRootTakeAt(n);
    static const float kPoint[4] = {0.2f, 0.2f, 0.2f, 0.2f};
    static const float kClosing[4] = {0.0f, 0.0f, 0.2f, 0.2f};
    // The last pose written: x, y, width factor, height factor, angle. The start values are the
    // neutral pose, which the closing keys use when no point gave one.
    float last[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    const float fDefaultW = edit.m_nTargetWidth != 0 ? float(edit.m_nTargetWidth) : 0.0f;
    const float fDefaultH = edit.m_nTargetHeight != 0 ? float(edit.m_nTargetHeight) : 0.0f;
    for (const CROPPING_POINT& p : edit.m_points) {
        if (!p.used) continue;
        const int32_t nTime = Fields(p.frame);
        // A skipped point writes no keys and leaves the last pose alone, but can still set a take
        // below.
        if (!p.skip && nTarget != 0) {
            // A default size of 0 (no cut-out group) keeps the size factor 1.
            last[0] = float(p.x);
            last[1] = float(p.y);
            // Sizes are stored as factors of the default: width 960 over a default of 1920 gives
            // 0.5.
            last[2] = fDefaultW != 0.0f ? float(p.width) / fDefaultW : 1.0f;
            last[3] = fDefaultH != 0.0f ? float(p.height) / fDefaultH : 1.0f;
            last[4] = p.angle;
            AddKey(common, nTarget, 0, 0, nTime, last[0], kPoint);
            AddKey(common, nTarget, 0, 1, nTime, last[1], kPoint);
            AddKey(common, nTarget, 2, 0, nTime, last[2], kPoint);
            AddKey(common, nTarget, 2, 1, nTime, last[3], kPoint);
            AddKey(common, nTarget, 1, 2, nTime, last[4], kPoint);
        }
        if (bTakes && p.stop == 1) common.AddRootTake(nTime);
    }
    // Repeats the last pose at the end of the stop wait: motion 100 and wait 30 put these keys at
    // field 260.
    if (edit.m_nStopWait != 0 && nTarget != 0) {
        const int32_t nTime = Fields(int64_t(edit.m_nMotionFrame) + edit.m_nStopWait);
        AddKey(common, nTarget, 0, 0, nTime, last[0], kClosing);
        AddKey(common, nTarget, 0, 1, nTime, last[1], kClosing);
        AddKey(common, nTarget, 2, 0, nTime, last[2], kClosing);
        AddKey(common, nTarget, 2, 1, nTime, last[3], kClosing);
        AddKey(common, nTarget, 1, 2, nTime, last[4], kClosing);
    }
    // For editing, offset 0 and the scale of 1 set above keep scene time equal to caption time,
    // with no waits or speed mixed in.
    if (!bTakes) {
        common.SetRootFrameOffset(0);
        return;
    }
    const CroppingTiming timing = CroppingTimingOf(edit);
    common.SetRootFrameOffset(timing.nOffsetFields);
    if (timing.fScale != 1.0f) common.SetRootTimeScale(timing.fScale);
}

void CCroppingScene3D::RebuildMotion(CCroppingSettingDialog& dlg, bool bTakes)
{
    // A running preview plays meshes made from the old keys, so it is ended before they are
    // replaced.
    if (dlg.m_bPreviewing) StopPreview(dlg);
    BuildMotion(dlg, dlg.m_nTargetID, bTakes);
}

// The field is passed on as given, not doubled. No row pitch is passed, so the buffer must hold
// nWidth * nHeight words without gaps.
bool CCroppingScene3D::Capture(uint32_t* pPixels, int nWidth, int nHeight, int nField, uint32_t nBackground)
{
    if (m_pCommon == nullptr || pPixels == nullptr || nWidth <= 0 || nHeight <= 0) return false;
    return m_pCommon->DoCapture(pPixels, nullptr, nWidth, nHeight, nField, static_cast<int>(nBackground), -1, 0, 4) != 0;
}

CString CCroppingScene3D::MaterialText(int32_t nFrame)
{
    CString strText;
    if (m_pCommon == nullptr) return strText;
    for (int n = 100; n <= 199; ++n) {
        const char16_t* psz = m_pCommon->ForwardRootQuery(Fields(nFrame), n);
        // An unused number is skipped rather than ending the list, so gaps between 100 and 199 do
        // no harm.
        if (psz == nullptr || psz[0] == 0) continue;
        // At most the 260 units the query's buffer holds.
        std::u16string strPath(psz, std::find(psz, psz + 260, u'\0'));
        const size_t nSlash = strPath.find_last_of(u"\\/");
        // Only the part after the last separator is listed: "D:\mat\sky.tga" gives "sky.tga". A
        // name reported twice is listed twice.
        strText += CString(strPath.substr(nSlash == std::u16string::npos ? 0 : nSlash + 1).c_str());
        strText += CString(u"\r\n");
    }
    return strText;
}

// Works as a toggle: pressed during a preview, it stops it. To start, the motion is built with
// takes before MakeMesh3DScene, so that the meshes are made from the current keys, and playback
// begins last. It needs the scene control; with the common class alone nothing happens.
void CCroppingScene3D::OnPreview(CCroppingSettingDialog& dlg)
{
    if (dlg.m_bPreviewing) {
        StopPreview(dlg);
        return;
    }
    if (m_pSceneCtrl == nullptr) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BuildMotion(dlg, dlg.m_nTargetID, true);
    ShowPreviewWindow(dlg, true);
    CVyr3DR2_SceneCtrl& ctrl = *m_pSceneCtrl;
    ctrl.MakeMesh3DScene();
    ctrl.SwapCurrentScene(0);
    ctrl.Pause3DMotion(-1);
    // Index of the pause point OnTake will pass next. The first is passed here already, so the
    // count goes on from 1.
    dlg.m_nNextPausePoint = 0;
    if (ctrl.GetPausePointLength() > 0) {
        ctrl.PausePausePoint(0);
        dlg.m_nNextPausePoint = 1;
    }
    ctrl.Play3DMotion(-1);
    dlg.m_bPreviewing = true;
    if (m_pTimer == nullptr) m_pTimer = std::make_unique<QTimer>();
    // The timer is reused; without this each new preview would add one more call of OnPreviewTimer
    // per timeout.
    m_pTimer->disconnect();
    // The callback holds a plain reference to the dialog, so the timer must be stopped before the
    // dialog goes. StopPreview and ReleaseOwned both do so.
    QObject::connect(m_pTimer.get(), &QTimer::timeout, [this, &dlg] { OnPreviewTimer(dlg); });
    m_pTimer->start(33);
    // Playback begins inside the start wait, so the shown frame starts below zero: a wait of 30
    // shows -30.
    dlg.m_nCurrentFrame = -dlg.m_nStartWait;
    Refresh(dlg);
    if (dlg.GetDlgItem(CCroppingSettingDialog::IDC_PREVIEW) != nullptr)
        dlg.Button(CCroppingSettingDialog::IDC_PREVIEW).SetWindowText(u"プレビュー停止");
    QApplication::restoreOverrideCursor();
}

void CCroppingScene3D::ShowPreviewWindow(CCroppingSettingDialog& dlg, bool bPreview)
{
    // An area without a parent means the dialog's controls were not built, and neither window is
    // touched.
    if (!dlg.m_area.parentWidget()) return;
    dlg.m_area.setVisible(!bPreview);
    if (CWnd* pWindow = dlg.GetDlgItem(CCroppingSettingDialog::IDC_PREVIEW_WND)) pWindow->setVisible(bPreview);
}

void CCroppingScene3D::Refresh(CCroppingSettingDialog& dlg)
{
    // Only a dialog whose controls exist is refreshed.
    if (dlg.GetDlgItem(CCroppingSettingDialog::IDC_PREVIEW) == nullptr) return;
    dlg.UpdateControls();
    dlg.UpdateTimeline();
    dlg.UpdateArea();
}

// Runs about every 33 ms during a preview, moves the dialog's frame to the playback position and
// ends the preview when the motion is over.
void CCroppingScene3D::OnPreviewTimer(CCroppingSettingDialog& dlg)
{
    if (!dlg.m_bPreviewing || m_pSceneCtrl == nullptr) {
        if (m_pTimer != nullptr) m_pTimer->stop();
        return;
    }
    CVyr3DR2_SceneCtrl& ctrl = *m_pSceneCtrl;
    int64_t f = ctrl.Get3DMotionFrame(1);
    // The first position is used as it is. Only when it is 0 is the other one converted: position
    // 50 with speed 100 and total 200 becomes 100, a start wait of 20 takes off 40 fields, and the
    // remaining 60 show as frame 30.
    if (f == 0) {
        f = ctrl.Get3DMotionFrame(0);
        // Without playback frames the speed mode has no factor to apply.
        if (dlg.m_nSpeedMode && dlg.m_nSpeed > 0) f = f * dlg.m_nTotalFrame * 2 / (int64_t(dlg.m_nSpeed) * 2);
        f -= int64_t(dlg.m_nStartWait) * 2;
    }
    dlg.m_nCurrentFrame = static_cast<int32_t>(std::clamp<int64_t>(f / 2, INT32_MIN, INT32_MAX));
    Refresh(dlg);
    // All four answers must agree before the preview ends; a pause point still pending keeps it
    // running.
    if (ctrl.IsPausePoint() == 0 && ctrl.CheckLastTake(-1) && !ctrl.CheckInfTake(-1, 1) &&
        ctrl.CheckStillEnd3DMotion(-1)) {
        // Set before StopPreview, which limits this frame and redraws the timeline and the area
        // with it.
        dlg.m_nCurrentFrame = dlg.EndFrame();
        StopPreview(dlg);
    }
}

// While IsPausePoint answers nonzero, the pause points are passed in order. With three of them
// OnPreview has passed 0, and the takes here pass 1, 2 and then -1. Once it answers 0 the take
// goes to Take3DMotion.
void CCroppingScene3D::OnTake(CCroppingSettingDialog& dlg)
{
    if (!dlg.m_bPreviewing || m_pSceneCtrl == nullptr) return;
    CVyr3DR2_SceneCtrl& ctrl = *m_pSceneCtrl;
    if (ctrl.IsPausePoint() == 0) {
        ctrl.Take3DMotion(-1);
    } else if (dlg.m_nNextPausePoint < ctrl.GetPausePointLength()) {
        ctrl.PausePausePoint(dlg.m_nNextPausePoint++);
    } else {
        ctrl.PausePausePoint(-1);
    }
}

void CCroppingScene3D::StopPreview(CCroppingSettingDialog& dlg)
{
    // Makes repeated calls harmless, such as ReleaseRenderer closing a dialog whose preview has
    // already ended.
    if (!dlg.m_bPreviewing) return;
    if (m_pTimer != nullptr) m_pTimer->stop();
    dlg.m_bPreviewing = false;
    if (m_pSceneCtrl != nullptr) {
        // Undoes OnPreview: playback is paused and the scene swapped before the meshes are
        // removed.
        m_pSceneCtrl->Pause3DMotion(-1);
        m_pSceneCtrl->SwapCurrentScene(0);
        m_pSceneCtrl->RemoveMesh3DScene();
    }
    // The takes, offset and time scale of the preview would shift the frames shown while editing,
    // so the motion goes back to plain caption time.
    BuildMotion(dlg, dlg.m_nTargetID, false);
    ShowPreviewWindow(dlg, false);
    // The preview can end inside the start wait, at a negative frame, or past the total. The inner
    // max keeps the upper bound from falling below 0, which std::clamp does not allow.
    dlg.m_nCurrentFrame = std::clamp(dlg.m_nCurrentFrame, 0, std::max(0, dlg.m_nTotalFrame));
    if (dlg.GetDlgItem(CCroppingSettingDialog::IDC_PREVIEW) != nullptr) {
        dlg.UpdateTimeline();
        dlg.UpdateArea();
        dlg.Button(CCroppingSettingDialog::IDC_PREVIEW).SetWindowText(u"プレビュー開始");
    }
}

// Switches between the original and the pre-rendered scene. The mode changes only after the new
// scene has loaded, and the check box is set from the mode at the end, so a refused or failed
// switch puts the check back.
void CCroppingScene3D::OnPrerenderMode(CCroppingSettingDialog& dlg, bool bOn)
{
    if (m_pCommon == nullptr || dlg.m_pInfo == nullptr || dlg.m_strPrerenderPath.IsEmpty()) return;
    if (bOn != dlg.m_bPrerenderMode) {
        bool bSwitch = false;
        if (bOn) {
            auto pNow = std::make_unique<VYR_EX3D_INFO>();
            std::memset(pNow.get(), 0, sizeof(VYR_EX3D_INFO));
            // Stored into a scratch record, so that the comparison leaves the dialog's own record
            // unchanged.
            dlg.StoreToRecord(*pNow);
            if (!IsSameCropping(*pNow, *dlg.m_pInfo))
                dlg.ShowNotice(u"タイムライン上で座標が変更されいます。\nプリレンダーシーンには切り替えられません。");
            else
                bSwitch = m_pCommon->Load3DScene(dlg.m_strPrerenderPath) != 0;
            // Works on the scene just loaded, so it must follow the load; its failure does not
            // undo the switch.
            if (bSwitch) PrepareLocalMaterial(dlg);
        } else if (dlg.AskOkCancel(u"プリレンダーシーンからオリジナルシーンに切り替えますか？") == IDOK) {
            bSwitch = m_pCommon->Load3DScene(dlg.m_strScenePath) != 0;
        }
        if (bSwitch) {
            dlg.m_bPrerenderMode = bOn;
            // Object IDs belong to the loaded scene, so the target is looked up again before
            // BuildMotion and SetScene use it.
            dlg.m_nTargetID = FindTarget(Ex3DTargetName(*dlg.m_pInfo));
            BuildMotion(dlg, dlg.m_nTargetID, false);
            Refresh(dlg);
            dlg.UpdateList();
            dlg.m_area.SetScene(&dlg, this, dlg.m_nTargetID, dlg.m_nTargetWidth, dlg.m_nTargetHeight);
        }
    }
    if (dlg.GetDlgItem(CCroppingSettingDialog::IDC_PRERENDER) != nullptr)
        dlg.Button(CCroppingSettingDialog::IDC_PRERENDER).SetCheck(dlg.m_bPrerenderMode ? BST_CHECKED : BST_UNCHECKED);
}

// Compares total, waits, smoothing and the points' time, position, size and angle. Speed, takes
// and skip marks are left out, so a change to those alone still counts as the same cropping.
bool IsSameCropping(const VYR_EX3D_INFO& a, const VYR_EX3D_INFO& b)
{
    if (a.TotalFrame != b.TotalFrame || a.StartWait != b.StartWait || a.StopWait != b.StopWait ||
        a.IsSmooth != b.IsSmooth)
        return false;
    for (int t = 0; t < VYR_EX3D_TRACKS; ++t)
        for (int k = 0; k < VYR_EX3D_TRACK_KEYS; ++k) {
            const VYR_EX3D_ENTRY& x = a.Track[t].Entry[k];
            const VYR_EX3D_ENTRY& y = b.Track[t].Entry[k];
            // Entries unused on both sides are equal whatever else they hold.
            if (x.Use != y.Use) return false;
            if (x.Use && (x.Time != y.Time || x.X != y.X || x.Y != y.Y || x.Width != y.Width ||
                          x.Height != y.Height || !(x.Rotate == y.Rotate)))
                return false;
        }
    return true;
}

// Takes one picture at the format's full size and derives the stills from it, beside the record
// and under its base name. A still that cannot be made is left out and the save goes on.
void CCroppingScene3D::SaveStills(CCroppingSettingDialog& dlg)
{
    if (m_pCommon == nullptr) return;
    const int32_t nField = Fields(dlg.m_nSpeedMode || dlg.m_nSpeed > 0 ? dlg.m_nSpeed : dlg.m_nTotalFrame);
    struct Format {
        int nWidth, nHeight;
        const char16_t* pszSuffix;
    };
    static const Format kFormats[] = {{720, 486, nullptr},      {864, 486, u"-SD"},   {1920, 1080, u"-HD"},
                                      {1280, 720, u"-HD"},      {3840, 2160, u"-4K"}, {7680, 4320, u"-8K"}};
    // The format code is the index. A code outside 1 to 5 takes entry 0, whose null suffix means
    // no full-size .TGA is written.
    const Format& format = dlg.m_nFormatCode >= 1 && dlg.m_nFormatCode <= 5 ? kFormats[dlg.m_nFormatCode] : kFormats[0];
    CKWFrameBuffer capture;
    if (capture.CreateFrameBuffer(format.nWidth, format.nHeight, 1) != 0 || capture.GetBufferDWord() == nullptr) return;
    m_pCommon->DoCapture(capture.GetBufferDWord(), nullptr, format.nWidth, format.nHeight, nField, 0, -1, 1, 4);
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(dlg.m_strEx3DPath, &strDrive, &strDir, &strName, &strExt);
    const CString strBase = strDrive + strDir + strName;
    // Scales only when the size differs. A failed write is tried up to five times with 200 ms
    // between, so a file held for a moment has about 0.8 seconds to come free.
    const auto save = [](CKWFrameBuffer& source, int nWidth, int nHeight, const CString& strPath) {
        CKWFrameBuffer sized;
        CKWFrameBuffer* pImage = &source;
        if (DWORD(nWidth) != source.GetWidth() || DWORD(nHeight) != source.GetHeight()) {
            if (source.SizeChange(&sized, nWidth, nHeight) != 0) return;
            pImage = &sized;
        }
        CImgFile file;
        for (int nTry = 0; nTry < 5; ++nTry) {
            if (file.SaveImage(pImage, strPath) == 0) return;
            if (nTry < 4) KwClock().Sleep(200);
        }
    };
    save(capture, 720, 486, strBase + CString(u".TGA"));
    if (format.pszSuffix != nullptr)
        save(capture, format.nWidth, format.nHeight, strBase + CString(format.pszSuffix) + CString(u".TGA"));
    save(capture, 960, 540, strBase + CString(u".PNG"));
    // The .BMP and .JPG are made from the capture copied over opaque black, while the .TGA and
    // .PNG come from the capture itself.
    CKWFrameBuffer black;
    if (black.CreateFrameBuffer(format.nWidth, format.nHeight, 0) == 0 && black.GetBufferDWord() != nullptr) {
        black.ClearCol(0xFF000000);
        black.FbCopy(&capture, 0, 0, format.nWidth, format.nHeight, 0, 0, 1);
        save(black, 128, 96, strBase + CString(u".BMP"));
        save(black, 720, 486, strBase + CString(u".JPG"));
    }
    std::error_code ec;
    const fs::path draw(kw::LocalPath(strBase + CString(u".QVO")));
    // An existing .QVO file only gets the current time; a missing one is not created, and an error
    // is ignored.
    if (fs::is_regular_file(draw, ec)) fs::last_write_time(draw, fs::file_time_type::clock::now(), ec);
}

// Writes in a fixed order under the lock: record, stills, scene, take count. False means the lock
// or the record could not be had; later steps do not change the answer. Outside mode 0, or without
// a record, nothing is written and the answer is true.
bool CCroppingScene3D::SaveToFiles(CCroppingSettingDialog& dlg)
{
    if (dlg.m_nMode != 0 || dlg.m_pInfo == nullptr) return true;
    // Built with takes, as the stills and the saved scene must carry the final timing and pause
    // points.
    BuildMotion(dlg, dlg.m_nTargetID, true);
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(dlg.m_strEx3DPath, &strDrive, &strDir, &strName, &strExt);
    const CString strBase = strDrive + strDir + strName;
    const std::string strLock = kw::LocalPath(strBase + CString(u".iolock"));
    // Created exclusively and never truncated: another writer's lock file is
    // left as it is.
    IKwClock& clock = KwClock();
    const uint64_t nStart = clock.GetTickCount64();
    int fd = -1;
    for (;;) {
        // O_EXCL makes the open fail while the lock file exists. It is tried at least once, then
        // every 500 ms for up to 60 seconds.
        fd = ::open(strLock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || clock.GetTickCount64() - nStart >= 60000) break;
        clock.Sleep(500);
    }
    if (fd < 0) {
        OutputDebugStringW((u"CptDrawCtrl: the save lock is held: " + CString(strLock).str() + u"\n").c_str());
        return false;
    }
    // Each return after this point must call it; a lock file left behind would make the next save
    // wait out its full time and fail.
    const auto unlock = [&] {
        ::close(fd);
        ::unlink(strLock.c_str());
    };
    // Written first, so that when it fails the stills, scenes and event record are still as they
    // were.
    if (WriteEx3DFile(dlg.m_strEx3DPath, *dlg.m_pInfo) != 1) {
        unlock();
        return false;
    }
    SaveStills(dlg);
    if (m_pCommon != nullptr) {
        CLumora3DCommon& common = *m_pCommon;
        if (dlg.m_strPrerenderPath.IsEmpty()) {
            common.Save3DScene(dlg.m_strScenePath);
        } else {
            if (m_pOpened != nullptr && !IsSameCropping(*m_pOpened, *dlg.m_pInfo))
                dlg.ShowNotice(u"タイムライン上で座標が変更されいます。\n素材の更新を行ってください。");
            // Only the pause points and the timing go into the pre-rendered
            // scene; the shown scene waits aside meanwhile.
            common.SwapCurrentScene(1);
            // Loaded into the place swapped in above. The second swap runs even when the load
            // fails, or the dialog's scene would stay aside.
            if (common.Load3DScene(dlg.m_strPrerenderPath)) {
                BuildMotion(dlg, 0, true);
                common.Save3DScene(dlg.m_strPrerenderPath);
                common.Remove3DScene();
            }
            common.SwapCurrentScene(1);
        }
    }
    // There is one take more than there are stops: two stopping points give 3.
    int nTakes = 1;
    for (const CROPPING_POINT& p : dlg.m_points)
        if (p.used && p.stop) ++nTakes;
    const CString strEvent = strBase + CString(u".DAT");
    VYR_EVENT_INFO event {};
    // Read, changed in one field and written back, so the rest of the event record is kept; when
    // it cannot be read, none is written.
    if (CVyrFiles::LoadEventInfo(strEvent.GetString(), &event) == 1) {
        event.TakeCount = nTakes;
        CVyrFiles::SaveEventInfo(strEvent.GetString(), &event);
    }
    unlock();
    return true;
}

// Copies the single material of a pre-rendered scene into the temporary folder and points the
// scene's texture at the copy. True also covers having nothing to do: no temporary folder, a file
// count other than 1, or neither named object. On false the texture is left unchanged.
bool CCroppingScene3D::PrepareLocalMaterial(CCroppingSettingDialog& dlg)
{
    if (m_pCommon == nullptr || !dlg.m_tempFolder.IsUsed()) return true;
    CLumora3DCommon& common = *m_pCommon;
    common.SearchUseFilePath();
    if (common.GetUseFilePathNum() != 1) return true;
    // Room for one path of 260 units, which is why the count must be exactly 1 before the names
    // are fetched.
    auto names = std::make_unique<char16_t[][260]>(1);
    if (common.GetUseFilePath(names.get()) != 1) return true;
    // Ends the text inside the buffer even when the path fills it.
    names[0][259] = 0;
    const CString strMaterial(names[0]);
    const int nPreRen = common.GetObjectByName(u"PreRen", 0);
    const int nLoop = common.GetObjectByName(u"PreRen_Loop", 0);
    if (nPreRen <= 0 && nLoop <= 0) return true;
    const CString strLocal = CroppingLocalMaterialPath(dlg.m_tempFolder.GetFolder(), strMaterial);
    if (strLocal.IsEmpty()) {
        OutputDebugStringW(u"CptDrawCtrl: a material path leaving the temporary folder is not copied\n");
        return false;
    }
    std::error_code ec;
    const fs::path from(kw::LocalPath(strMaterial));
    const fs::path to(kw::LocalPath(strLocal));
    // A copy is current when size and modification time match. Times are cut to whole seconds, so
    // a file system that stores them more coarsely does not force a new copy each time.
    const bool bCurrent = fs::is_regular_file(to, ec) && fs::is_regular_file(from, ec) &&
                          fs::file_size(to, ec) == fs::file_size(from, ec) &&
                          std::chrono::floor<std::chrono::seconds>(fs::last_write_time(to, ec)) ==
                              std::chrono::floor<std::chrono::seconds>(fs::last_write_time(from, ec));
    if (!bCurrent) {
        if (!dlg.m_tempFolder.MakeFolders(CString(to.parent_path().string()))) return false;
        // Written beside and renamed, so that a reader never sees half a copy.
        const fs::path part = to.string() + ".part";
        if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec) || ec) {
            fs::remove(part, ec);
            return false;
        }
        // The copy takes the source's time before the rename, since the next call's comparison
        // relies on it; with its own time it would be copied again.
        fs::last_write_time(part, fs::last_write_time(from, ec), ec);
        fs::rename(part, to, ec);
        if (ec) {
            fs::remove(part, ec);
            return false;
        }
        // Reached only for a file copied by this call; one found current is not noted again.
        dlg.m_tempFolder.NoteCopiedFile(strLocal);
    }
    VYR3D_TEXTURE_HEADER header {};
    header.fTexRect[2] = 1.0f;
    header.fTexRect[3] = 1.0f;
    // The loop count is 0 whenever PreRen_Loop exists and 1 otherwise, while the texture goes to
    // PreRen first and to PreRen_Loop only without it.
    header.nLoopCount = nLoop > 0 ? 0 : 1;
    header.nDataKind = 1;
    std::u16string strPath(strLocal.GetString());
    common.SetTexture(nPreRen > 0 ? nPreRen : nLoop, &header, strPath.data(), MemReleaseMode(0));
    return true;
}

// The settings commands of the active layer (in and out effects, long
// roll, digital zoom, cut division, 3D scene, motion and extended 3D), of
// the caption's layer steps and of the caption as a whole. Each copies the
// engine's layer attributes into its dialog and, after OK, back; the
// document's pattern follows.
#include "editor/document/CptDrawDoc.h"

#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocEditBoxes.h"
#include "editor/document/LayerSettingsBoxes.h"
#include "editor/layers/LayerEffectFields.h"
#include "editor/layers/LayerStepDialog.h"
#include "editor/styles/3DSceneDialog.h"
#include "editor/styles/GlobalEffectSettingDialog.h"
#include "editor/tools/CutInfoDialog.h"
#include "editor/tools/ScrollDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

// Resource id of the undo label that LayerChanged gives to the commands of the active layer. The
// layer steps and the caption settings pass their label as text instead.
constexpr UINT IDS_UNDO_LAYER_PROPERTY = 20032;
// Object type that OnCutDivision singles out: rows of this type get a different default end value
// from the other objects.
constexpr LONG kTypeText = 1;

// The active layer when it is in the layer mode, else null.
CLayer* ActiveLayerInMode(CCptDrawDoc& doc, int nMode)
{
    // The mode is read from the layer itself, while OnInEffect and FirstLayerKind ask the
    // controller for its mode. A missing layer and a layer in another mode both give null, so
    // callers need only one test.
    CLayer* pLayer = doc.GetLayerCtrl()->GetActiveLayerPtr();
    return pLayer != nullptr && pLayer->GetLayerMode() == nMode ? pLayer : nullptr;
}

// The 2D layer of a roll, zoom or cut command: a mode-0 layer whose
// attribute of that kind is set.
CLayer* Active2DLayerWith(CCptDrawDoc& doc, int (CLayer::*pfnType)() const)
{
    // The member pointer picks the attribute, so one test serves roll, zoom and cut. The
    // installer's enable rules call it with the same getters as the handlers, which keeps a menu
    // item and its command in agreement about the layer.
    CLayer* pLayer = ActiveLayerInMode(doc, 0);
    return pLayer != nullptr && (pLayer->*pfnType)() != 0 ? pLayer : nullptr;
}

// Closing step of the active layer's commands. Call it after the setters have run, because the
// edit it records is the state the document has at that moment. The 3D motion and extended 3D
// commands replace the default hint with HINT_PROPERTIES_CHANGED.
void LayerChanged(CCptDrawDoc& doc, LPARAM lHint = HINT_EDIT_COMMAND)
{
    doc.EditSucceeded(TRUE, IDS_UNDO_LAYER_PROPERTY, nullptr, lHint);
}

// The in effect is refused while the controller is in layer mode 1; OnOutEffect makes no such
// test. A cancelled dialog returns before StoreEffectDialog, so no undo entry is made for it.
void OnInEffect(CCptDrawDoc& doc)
{
    if (doc.GetLayerCtrl()->GetLayerMode() == 1) return;
    CLayer* pLayer = doc.GetLayerCtrl()->GetActiveLayerPtr();
    if (pLayer == nullptr) return;
    CEffectDialog dlg;
    // The last argument selects the side, false for in and true for out. The load and the store
    // below must pass the same value, or the settings of one effect would be written over the
    // other.
    LoadEffectDialog(dlg, *pLayer, false);
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return;
    StoreEffectDialog(dlg, *pLayer, false);
    LayerChanged(doc);
}

// Mirrors OnInEffect with the side flag set to true and without the mode test.
void OnOutEffect(CCptDrawDoc& doc)
{
    CLayer* pLayer = doc.GetLayerCtrl()->GetActiveLayerPtr();
    if (pLayer == nullptr) return;
    CEffectDialog dlg;
    LoadEffectDialog(dlg, *pLayer, true);
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return;
    StoreEffectDialog(dlg, *pLayer, true);
    LayerChanged(doc);
}

// Needs an active mode-0 layer with a roll type; otherwise it returns without a message. The four
// sizes only inform the dialog, and the five roll settings are what comes back from it.
void OnRollDetails(CCptDrawDoc& doc)
{
    CLayer* pLayer = Active2DLayerWith(doc, &CLayer::GetRollType);
    if (pLayer == nullptr) return;
    CScrollDialog dlg;
    dlg.m_nBaseWidth = int(pLayer->GetBaseWidth());
    dlg.m_nBaseHeight = int(pLayer->GetBaseHeight());
    // Only the rolling direction takes the layer's full extent; the other keeps the base size.
    // With a base of 1920 by 1080, a type 1 layer 5000 wide gives 5000 by 1080, and a type 2 layer
    // 4000 high gives 1920 by 4000.
    dlg.m_nRollWidth = int(pLayer->GetRollType() == 1 ? pLayer->GetWidth() : pLayer->GetBaseWidth());
    dlg.m_nRollHeight = int(pLayer->GetRollType() == 2 ? pLayer->GetHeight() : pLayer->GetBaseHeight());
    dlg.m_nRollStep = pLayer->GetRollStep();
    dlg.m_nRollWait = pLayer->GetRollWait();
    dlg.m_nRollDir = pLayer->GetRollDir();
    dlg.m_nRollStartMode = pLayer->GetRollStartMode();
    dlg.m_nRollQuality = pLayer->GetRollQuality();
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return;
    // Written only after OK. The base and roll sizes are not stored, since they were derived from
    // the layer in the first place.
    pLayer->SetRollStep(dlg.m_nRollStep);
    pLayer->SetRollWait(dlg.m_nRollWait);
    pLayer->SetRollDir(dlg.m_nRollDir);
    pLayer->SetRollStartMode(dlg.m_nRollStartMode);
    pLayer->SetRollQuality(dlg.m_nRollQuality);
    LayerChanged(doc);
}

// Hands the layer's picture, its base size and the six zoom values to AskZoomValues, which edits
// the values in place. A false result leaves before the first setter, so the layer keeps its old
// zoom.
void OnDigitalZoom(CCptDrawDoc& doc)
{
    CLayer* pLayer = Active2DLayerWith(doc, &CLayer::GetZoomType);
    if (pLayer == nullptr) return;
    CKWFrameBuffer* pSource =
        pLayer->GetObjectsFb2(nullptr, CCptDrawCommand::GetDummpyInputVideo(), 0, 0, nullptr, 0, 0);
    const int nWidth = int(pLayer->GetBaseWidth());
    const int nHeight = int(pLayer->GetBaseHeight());
    // Filled by position, so the order speed, delay, stop x, y, width, height must match the
    // member order of CZoomValues. Swapping two of these would compile and mix up the settings.
    CZoomValues v{pLayer->GetZoomSpeed(), pLayer->GetZoomDelay(), pLayer->GetZoomStopX(),
                  pLayer->GetZoomStopY(), pLayer->GetZoomStopW(), pLayer->GetZoomStopH()};
    if (!AskZoomValues(pSource, nWidth, nHeight, v)) return;
    pLayer->SetZoomSpeed(v.nSpeed);
    pLayer->SetZoomDelay(v.nDelay);
    pLayer->SetZoomStopX(v.nStopX);
    pLayer->SetZoomStopY(v.nStopY);
    pLayer->SetZoomStopW(v.nStopW);
    pLayer->SetZoomStopH(v.nStopH);
    // The dialog does not edit the start rectangle. Each OK resets it to the whole base area, for
    // instance 0, 0, 1920, 1080 for a base of 1920 by 1080, whatever was stored before.
    pLayer->SetZoomStartX(0);
    pLayer->SetZoomStartY(0);
    pLayer->SetZoomStartW(nWidth);
    pLayer->SetZoomStartH(nHeight);
    LayerChanged(doc);
}

// The stored cut rows when every object they name is still there, visible
// and not completely locked; false (after the reset notice) otherwise.
bool TakeStoredCutRows(CLayer& layer, CCutInfoDialog& dlg)
{
    // All or nothing: one unusable entry discards the rows already collected, so the caller never
    // gets a partial list. The null test has to come first because the other two read the object.
    // The layer's own stored list is not touched here; OnCutDivision replaces it after OK.
    for (int i = 0; i < layer.GetCutObjectCount(); ++i) {
        CCptDrawObject* pObject = layer.GetCutObject(i);
        if (pObject == nullptr || pObject->GetVisible() == 0 || pObject->GetLock() == 2) {
            AfxMessageBox(u"以前の設定からオブジェクトの情報が更新されてリセットされました。", MB_OK);
            dlg.m_aRows.clear();
            return false;
        }
        dlg.m_aRows.push_back({pObject, layer.GetCutObjectIndex(i), layer.GetCutObjectStart(i),
                               layer.GetCutObjectEnd(i), layer.GetCutObjectTake(i)});
    }
    return true;
}

// Opens the dialog either with the stored rows and takes or with a fresh list built from the
// layer's visible objects. Rows and takes come from the same source, and bStoredTakes records
// which one it was.
void OnCutDivision(CCptDrawDoc& doc)
{
    CLayer* pLayer = Active2DLayerWith(doc, &CLayer::GetCutType);
    if (pLayer == nullptr) return;
    CLayerCtrl* pCtrl = doc.GetLayerCtrl();
    CCutInfoDialog dlg;
    dlg.m_pLayer = pLayer;
    bool bStoredTakes = false;
    // The count is tested first, so a layer without stored cuts gets neither the reset notice nor
    // the question below.
    if (pLayer->GetCutObjectCount() > 0 && TakeStoredCutRows(*pLayer, dlg)) {
        if (AfxMessageBox(u"既に設定されています。\n以前の設定情報で開きますか？", MB_YESNO) == IDYES) {
            for (int i = 0; i < pLayer->GetCutTakeCount(); ++i)
                dlg.m_aTakes.push_back({pLayer->GetCutTakeType(i), pLayer->GetCutTakeTime(i)});
            bStoredTakes = true;
        } else {
            // The stored rows were already loaded by TakeStoredCutRows. Without this clear the
            // fresh list would be added behind them and objects would appear twice.
            dlg.m_aRows.clear();
        }
    }
    if (!bStoredTakes) {
        const std::vector<CCptDrawObject*>& objects = pLayer->GetObjectsArray();
        for (size_t i = 0; i < objects.size(); ++i) {
            CCptDrawObject* pObject = objects[i];
            // Hidden objects are skipped but still use up an index. With three objects of which
            // the second is hidden, the rows get the numbers 5000 and 5002, so a number always
            // tells the position in the layer's array.
            if (pObject->GetVisible() == 0) continue;
            // Text objects start with the largest unsigned value as their end, the others with 0.
            const UINT nEnd = pObject->GetType() == kTypeText ? UINT(-1) : 0;
            // Objects that are selected when the command starts are given take 1, the rest take 0.
            const UINT nTake = pCtrl->IsActiveObject(pObject) ? 1 : 0;
            dlg.m_aRows.push_back({pObject, UINT(5000 + i), 0, nEnd, nTake});
        }
        // A fresh list starts with one take of type 0 and time 0.
        dlg.m_aTakes.push_back({0, 0});
    }
    // Reached with no rows when the layer has no objects or all of them are hidden. The stored
    // path cannot end here, because it requires at least one stored object.
    if (dlg.m_aRows.empty()) {
        AfxMessageBox(u"オブジェクトが選択されていません。", MB_OK);
        return;
    }
    const int nResult = dlg.DoModal();
    // Both invalidations stand before the result is tested, so they also run after a cancel. The
    // dialog was given the layer itself and not just copied values.
    pLayer->InvalidateAll();
    pCtrl->Invalidate();
    if (nResult != IDOK) return;
    // The old rows and takes are removed before the new ones are added, otherwise each OK would
    // append to the previous set. Only the row's number is stored, not its object pointer.
    pLayer->RemoveCutObjectAll();
    for (const auto& row : dlg.m_aRows) pLayer->AddCutObject(row.nNumber, row.nStart, row.nEnd, row.nTake);
    pLayer->RemoveCutTakeAll();
    for (const auto& take : dlg.m_aTakes) pLayer->AddCutTake(take.nType, take.nTime);
    LayerChanged(doc);
}

// Builds a temporary 3D scene for the dialog and tears it down afterwards. The order is fixed:
// create the scene, compute the frame count, attach the extended 3D, run the dialog, delete the
// scene, and only then store the settings.
void On3DScene(CCptDrawDoc& doc)
{
    CLayer* pLayer = ActiveLayerInMode(doc, 2);
    if (pLayer == nullptr) return;
    CLayerCtrl* pCtrl = doc.GetLayerCtrl();
    CLumora3DCommon* pScene = pCtrl->Get3DCommon();
    pLayer->Create3DScene(1, 1, pScene, pCtrl->Get3DVideoDummy());
    CQvsFile qvs;
    doc.GetCommand()->InitializeQvsFile(&qvs);
    int nFrames = 0, nTakes = 0, nLoop = 0;
    // Fills three results, of which only the frame count is used, as input to AttachEx3D. It must
    // therefore run before the attach, which would otherwise be given 0 frames.
    qvs.Calc3DLayer(nFrames, nTakes, nLoop);
    qvs.AttachEx3D(pLayer, pScene, nFrames);

    C3DSceneDialog dlg;
    dlg.m_p3DCommon = pScene;
    dlg.m_pLayer = pLayer;
    dlg.m_nPersMode = pLayer->Get3DScenePersMode();
    dlg.m_fPersCenterX = pLayer->Get3DScenePersCenterX();
    dlg.m_fPersCenterY = pLayer->Get3DScenePersCenterY();
    dlg.m_nCameraZDistanceMode = pLayer->Get3DSceneCameraZDistanceMode();
    dlg.m_fCameraZDistanceValue = pLayer->Get3DSceneCameraZDistanceValue();
    dlg.m_LightInfo = pLayer->Get3DSceneLightInfo();
    const int nStandby = pLayer->Get3DStandbyFrame();
    // The dialog numbers the standby choices differently from the layer: layer 1 becomes 1, 2
    // becomes 0, and any other value becomes 2.
    dlg.m_nStandby = nStandby == 1 ? 1 : nStandby == 2 ? 0 : 2;
    dlg.m_nSortMode = pLayer->Get3DSortMode();
    dlg.m_nBackCopy = pLayer->Get3DBackCopy();
    dlg.m_nPreLoad = pLayer->Get3DPreLoad();
    dlg.m_nPreRender = pLayer->Get3DPreRender();
    dlg.m_nCapFrame = pLayer->Get3DSceneCapFrame();
    const int nResult = RunEditDialog([&] { return dlg.DoModal(); });
    // Stands before the result test so that the scene created above is released after a cancel as
    // well as after OK.
    pLayer->Delete3DScene(pScene);
    if (nResult != IDOK) return;
    pLayer->Set3DScenePersMode(dlg.m_nPersMode);
    pLayer->Set3DScenePersCenterX(dlg.m_fPersCenterX);
    pLayer->Set3DScenePersCenterY(dlg.m_fPersCenterY);
    pLayer->Set3DSceneCameraZDistanceMode(dlg.m_nCameraZDistanceMode);
    pLayer->Set3DSceneCameraZDistanceValue(dlg.m_fCameraZDistanceValue);
    pLayer->Set3DSceneLightInfo(dlg.m_LightInfo);
    // Inverse of the mapping used when loading. A layer value of 2 is shown as 0 and comes back as
    // 2; 0 is shown as 2 and comes back as 0. Change both lines together, or an untouched dialog
    // would alter the setting.
    pLayer->Set3DStandbyFrame(dlg.m_nStandby == 0 ? 2 : dlg.m_nStandby == 1 ? 1 : 0);
    pLayer->Set3DSortMode(dlg.m_nSortMode);
    pLayer->Set3DBackCopy(dlg.m_nBackCopy);
    pLayer->Set3DPreLoad(dlg.m_nPreLoad);
    pLayer->Set3DPreRender(dlg.m_nPreRender);
    pLayer->Set3DSceneCapFrame(dlg.m_nCapFrame);
    // The invalidations follow the setters and precede LayerChanged, so a redraw started by its
    // hint works from the new scene settings.
    pLayer->InvalidateObject();
    pLayer->InvalidateAll();
    pCtrl->Invalidate();
    LayerChanged(doc);
}

// The command object runs the dialog and applies the result itself, so nothing is copied here. An
// undo entry needs both a nonzero result and a reported change; closing the editor without
// changing anything leaves the undo list alone.
void On3DMotion(CCptDrawDoc& doc)
{
    if (ActiveLayerInMode(doc, 2) == nullptr) return;
    // Held in a local so that the character pointer passed below stays valid for as long as the
    // dialog is open.
    const CString strFolder(DocDrawIni().Get3DMotionFolder());
    if (RunEditDialog([&] { return doc.GetCommand()->SetLayer3DMotion(strFolder.GetString()); }) != 0
        && CLayer::LastMotionEditChanged())
        LayerChanged(doc, HINT_PROPERTIES_CHANGED);
}

// Like On3DMotion, but the nonzero result alone decides whether the edit is recorded.
void On3DExpand(CCptDrawDoc& doc)
{
    if (ActiveLayerInMode(doc, 2) == nullptr) return;
    if (RunEditDialog([&] { return doc.GetCommand()->SetLayer3DExpand(); }) != 0)
        LayerChanged(doc, HINT_PROPERTIES_CHANGED);
}

// Looks a plane's layer up again by its id; a layer that is gone leaves
// the plane empty with both states cleared.
void RefreshPlane(CLayerCtrl& ctrl, CLayerStep& step, int nPlane)
{
    // Layer numbers in a step are one-based, and 0 means an empty plane. Both 0 and 9999 are left
    // as they are, without a lookup by id.
    const int nNo = step.GetLayerNo(nPlane);
    if (nNo == 0 || nNo == 9999) return;
    const int nIndex = ctrl.SearchLayerID(step.GetLayerID(nPlane).GetString());
    if (nIndex < 0) {
        step.SetLayerNo(nPlane, 0);
        step.SetStartEndState(nPlane, 0, 0);
    } else {
        // The id decides, not the old number. If the layer stored as number 2 is now found at
        // index 4, the plane is given number 5.
        step.SetLayerNo(nPlane, int16_t(nIndex + 1));
    }
}

// Brings the steps' layer numbers up to date, copies steps and defaults into the dialog and lets
// CLayerStepCtrl::AddStep apply them after OK.
void OnLayerSteps(CCptDrawDoc& doc)
{
    CLayerCtrl* pCtrl = doc.GetLayerCtrl();
    CCptDrawCommand* pCmd = doc.GetCommand();
    CLayerStepDialog dlg;
    dlg.m_p3DCommon = CCptDrawCommand::Get3DCommon();
    dlg.m_pDummyFb = CCptDrawCommand::GetDummpyInputVideo();
    dlg.m_bSD = pCmd->GetVideoType() == 0 ? 1 : 0;
    dlg.m_aLayers = pCtrl->GetLayerArray();
    dlg.m_nLayerCount = pCtrl->GetLayerCount();
    dlg.m_nStepCount = pCtrl->GetLayerStepSize();
    for (CLayerStep& step : pCtrl->GetLayerStepArray()) {
        // Both planes are refreshed before the step is copied, so the dialog starts from current
        // layer numbers even after layers were moved or deleted.
        RefreshPlane(*pCtrl, step, 0);
        RefreshPlane(*pCtrl, step, 1);
        dlg.m_aSteps.push_back(VYR_LAYER_STEP_INFO(step));
    }
    dlg.m_nWaitType = pCtrl->GetLayerWaitType();
    // Wait type 0 is shown to the dialog as type 1 with the waits tripled: 100 becomes 300, and
    // 20000 would be 60000 and is held at 32767. The change is made to the dialog's copies, not to
    // the controller's steps.
    if (dlg.m_nWaitType == 0) {
        dlg.m_nWaitType = 1;
        // Held at the 16-bit limits rather than wrapped into a negative time.
        for (VYR_LAYER_STEP_INFO& info : dlg.m_aSteps)
            info.TakeWait = int16_t(std::clamp(info.TakeWait * 3, INT16_MIN, INT16_MAX));
    }
    // The controller's value is one higher than the dialog's, so 1 is shown as 0.
    dlg.m_nThumbnailStep = pCtrl->GetLayerThumbnailStep() - 1;
    dlg.m_nDefEffectSpeed = pCtrl->GetDefaultEffectSpeed();
    dlg.m_OutEffect = {pCtrl->GetGlobalOutEffectType(), pCtrl->GetGlobalOutEffectPattern(),
                       pCtrl->GetGlobalOutEffectDir(),  pCtrl->GetGlobalOutEffectSpeed(),
                       pCtrl->GetGlobalOutEffect2dv(),  pCtrl->GetGlobalOutEffect3dv()};
    dlg.m_OutEffect2 = dlg.m_OutEffect;
    // There are three outcomes. OK applies the steps; a cancel with m_bChanged set skips that but
    // still records an edit; a cancel without changes returns and leaves no undo entry.
    if (RunEditDialog([&] { return dlg.DoModal(); }) == IDOK) CLayerStepCtrl::AddStep(dlg, pCtrl);
    else if (!dlg.m_bChanged) return;
    doc.EditSucceeded(TRUE, KW_EDIT_LABEL_TEXT, u"レイヤーステップ設定", HINT_EDIT_COMMAND);
}

// The kind of the first layer the caption settings show: 1 roll, 2 zoom,
// 3 anime frames, else 0 (always 0 outside the ordinary layer mode).
int FirstLayerKind(CLayerCtrl& ctrl)
{
    // The order of the tests sets the priority: a layer with both a roll and a zoom type counts as
    // roll, 1. An empty caption gives 0.
    CLayer* pFirst = ctrl.GetLayer(0);
    if (ctrl.GetLayerMode() != 0 || pFirst == nullptr) return 0;
    if (pFirst->GetRollType() != 0) return 1;
    if (pFirst->GetZoomType() != 0) return 2;
    if (pFirst->GetAnimeMax() != 0) return 3;
    return 0;
}

// Edits the caption-wide effects, audio, title and playback settings. After OK the effects and
// audio go to two places, the first layer and the controller, and the remaining values to the
// controller alone.
void OnCaptionSettings(CCptDrawDoc& doc)
{
    CLayerCtrl* pCtrl = doc.GetLayerCtrl();
    // Runs before the controller's values are read, so the dialog is filled from the normalized
    // state. It happens even if the operator then cancels.
    doc.GetCommand()->Normalize();
    CGlobalEffectSettingDialog dlg;
    dlg.m_strTitle = pCtrl->GetTitle();
    doc.GetItemStrings(dlg.m_aItemStrings);
    dlg.m_nLayerMode = pCtrl->GetLayerMode();
    dlg.m_nFirstLayerKind = FirstLayerKind(*pCtrl);
    dlg.m_nInEffectType = pCtrl->GetGlobalInEffectType();
    dlg.m_nInEffectPattern = pCtrl->GetGlobalInEffectPattern();
    dlg.m_nInEffectDir = pCtrl->GetGlobalInEffectDir();
    dlg.m_nInEffectSpeed = pCtrl->GetGlobalInEffectSpeed();
    dlg.m_strInEffect2dv = pCtrl->GetGlobalInEffect2dv();
    dlg.m_strInEffect3dv = pCtrl->GetGlobalInEffect3dv();
    dlg.m_nOutEffectType = pCtrl->GetGlobalOutEffectType();
    dlg.m_nOutEffectPattern = pCtrl->GetGlobalOutEffectPattern();
    dlg.m_nOutEffectDir = pCtrl->GetGlobalOutEffectDir();
    dlg.m_nOutEffectSpeed = pCtrl->GetGlobalOutEffectSpeed();
    dlg.m_strOutEffect2dv = pCtrl->GetGlobalOutEffect2dv();
    dlg.m_strOutEffect3dv = pCtrl->GetGlobalOutEffect3dv();
    dlg.m_nAudioNo = pCtrl->GetGlobalAudioNo();
    dlg.m_nAudioDelay = pCtrl->GetGlobalAudioDelay();
    dlg.m_nOverlayMode = pCtrl->GetGlobalOverlayMode();
    dlg.m_nDirectPlay = pCtrl->GetDirectPlay();
    dlg.m_nTitleDraw = pCtrl->GetTitleDraw();
    dlg.m_nDebugAudioDelay = pCtrl->GetDebugAudioDelay();
    dlg.m_nDefEffectSpeed = pCtrl->GetDefaultEffectSpeed();
    if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return;
    // Outside layer mode 1 the first layer receives the same in and out effects and audio as the
    // caption; other layers keep their own. A caption without layers skips this part and still
    // gets the global values below.
    if (pCtrl->GetLayerMode() != 1) {
        if (CLayer* pFirst = pCtrl->GetLayer(0)) {
            pFirst->SetInEffectType(dlg.m_nInEffectType);
            pFirst->SetInEffectPattern(dlg.m_nInEffectPattern);
            pFirst->SetInEffectDir(dlg.m_nInEffectDir);
            pFirst->SetInEffectSpeed(dlg.m_nInEffectSpeed);
            pFirst->SetInEffect2dv(dlg.m_strInEffect2dv.GetString());
            pFirst->SetInEffect3dv(dlg.m_strInEffect3dv.GetString());
            pFirst->SetOutEffectType(dlg.m_nOutEffectType);
            pFirst->SetOutEffectPattern(dlg.m_nOutEffectPattern);
            pFirst->SetOutEffectDir(dlg.m_nOutEffectDir);
            pFirst->SetOutEffectSpeed(dlg.m_nOutEffectSpeed);
            pFirst->SetOutEffect2dv(dlg.m_strOutEffect2dv.GetString());
            pFirst->SetOutEffect3dv(dlg.m_strOutEffect3dv.GetString());
            pFirst->SetAudioNo(dlg.m_nAudioNo);
            pFirst->SetAudioDelay(dlg.m_nAudioDelay);
        }
    }
    // Written in every layer mode, including mode 1, where the layer copy above is skipped.
    pCtrl->SetGlobalInEffectType(dlg.m_nInEffectType);
    pCtrl->SetGlobalInEffectPattern(dlg.m_nInEffectPattern);
    pCtrl->SetGlobalInEffectDir(dlg.m_nInEffectDir);
    pCtrl->SetGlobalInEffectSpeed(dlg.m_nInEffectSpeed);
    pCtrl->SetGlobalInEffect2dv(dlg.m_strInEffect2dv);
    pCtrl->SetGlobalInEffect3dv(dlg.m_strInEffect3dv);
    pCtrl->SetGlobalOutEffectType(dlg.m_nOutEffectType);
    pCtrl->SetGlobalOutEffectPattern(dlg.m_nOutEffectPattern);
    pCtrl->SetGlobalOutEffectDir(dlg.m_nOutEffectDir);
    pCtrl->SetGlobalOutEffectSpeed(dlg.m_nOutEffectSpeed);
    pCtrl->SetGlobalOutEffect2dv(dlg.m_strOutEffect2dv);
    pCtrl->SetGlobalOutEffect3dv(dlg.m_strOutEffect3dv);
    pCtrl->SetGlobalAudioNo(dlg.m_nAudioNo);
    pCtrl->SetGlobalAudioDelay(dlg.m_nAudioDelay);
    pCtrl->SetGlobalOverlayMode(dlg.m_nOverlayMode);
    pCtrl->SetDirectPlay(dlg.m_nDirectPlay);
    pCtrl->SetTitleDraw(dlg.m_nTitleDraw);
    pCtrl->SetDebugAudioDelay(dlg.m_nDebugAudioDelay);
    pCtrl->SetTitle(dlg.m_strTitle);
    // The undo list's present state must equal the caption, or the next
    // undo would skip the edit before this one and its redo lose these
    // settings; the crash backup reads the same snapshot.
    doc.EditSucceeded(TRUE, KW_EDIT_LABEL_TEXT, u"テロップ設定", HINT_AUTOTEXT_APPLIED);
}

} // namespace

// Connects the menu ids to the handlers above and sets the rules that enable their items. The
// stored callbacks hold the document by reference, so they must not be called after it is gone.
CCptDrawDoc::CLayerSettingsInstaller::CLayerSettingsInstaller(CCptDrawDoc& doc)
{
    const struct {
        UINT nID;
        void (*pfn)(CCptDrawDoc&);
    } commands[] = {
        {34177, OnInEffect},    {34178, OnOutEffect},  {34195, OnRollDetails}, {34209, OnDigitalZoom},
        {34243, OnCutDivision}, {34225, On3DScene},    {34226, On3DMotion},    {34227, On3DExpand},
        {34241, OnLayerSteps},  {34242, OnCaptionSettings},
    };
    // The function pointer is copied into the callback because the table is local and ends with
    // this constructor.
    for (const auto& c : commands) doc.OnCommand(c.nID, [&doc, pfn = c.pfn] { pfn(doc); });

    // Wraps a yes or no rule as an update handler. The rule is moved into the stored callback,
    // since the parameter itself ends when this call returns.
    auto enable = [&doc](UINT nID, std::function<bool(CCptDrawDoc&)> fn) {
        doc.OnUpdateCommandUI(nID, [&doc, fn = std::move(fn)](CCmdUI* p) { p->Enable(fn(doc) ? TRUE : FALSE); });
    };
    enable(34177, [](CCptDrawDoc&) { return CEffectDialog::IsBuilt() != FALSE; });
    enable(34178, [](CCptDrawDoc&) { return CEffectDialog::IsBuilt() != FALSE; });
    // The layer test is the one OnRollDetails makes, evaluated anew at each update, so the item
    // follows the active layer.
    enable(34195, [](CCptDrawDoc& d) {
        return CScrollDialog::IsBuilt() && Active2DLayerWith(d, &CLayer::GetRollType) != nullptr;
    });
    enable(34209, [](CCptDrawDoc& d) { return Active2DLayerWith(d, &CLayer::GetZoomType) != nullptr; });
    enable(34243, [](CCptDrawDoc& d) {
        return CCutInfoDialog::IsBuilt() && Active2DLayerWith(d, &CLayer::GetCutType) != nullptr;
    });
    // On top of a mode-2 layer the 3D items need DocAllows3D; the scene item also needs its dialog
    // to be built.
    enable(34225, [](CCptDrawDoc& d) { return C3DSceneDialog::IsBuilt() && DocAllows3D() && ActiveLayerInMode(d, 2) != nullptr; });
    for (UINT nID : {34226u, 34227u})
        enable(nID, [](CCptDrawDoc& d) { return DocAllows3D() && ActiveLayerInMode(d, 2) != nullptr; });
    // Steps are offered from two layers up; with a single layer the item is grey.
    enable(34241, [](CCptDrawDoc& d) { return CLayerStepDialog::IsBuilt() && d.GetLayerCtrl()->GetLayerCount() >= 2; });
    enable(34242, [](CCptDrawDoc&) { return CGlobalEffectSettingDialog::IsBuilt() != FALSE; });
}

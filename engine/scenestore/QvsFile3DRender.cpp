// The scene store's 3D captions played on the held render channel: frame
// and take counts, the extended-3D motion and the pre-rendered movie.
//
// The renderer is driven in its request modes, where it draws and steps
// only when asked; each caller saves the two modes of channel 0 first and
// puts them back at the end, so the operator's preview carries on as it
// was.

#include "engine/scenestore/QvsFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/scenestore/GVHQCtrl.h"
#include "platform/Clock.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr int kWholeScene = -1;
constexpr int kStepLimit = 216000;
constexpr int kFieldsPerFrame = 2;
constexpr int kNameChars = 260;
constexpr float kKeyTension = 0.2f;
constexpr const char16_t* kCutoutTargetName = u"グループ[切り出し対象]";

// Motion channels and components of the cut-out group's keys.
enum : int { kPosition = 0, kRotation = 1, kScale = 2 };

constexpr int kOpenTries = 5;
constexpr DWORD kOpenWait = 500;
constexpr int kFieldWait = 10000;
constexpr DWORD kChannelBreak = 10;
constexpr int kMovieRate = 30000, kMovieScale = 1001;
constexpr DWORD kMaxFormBytes = 1000000000;

// The two request modes of channel 0, saved and put back.
struct CStepModes {
    int bDraw = 0, bStep = 0;
    void Save(CLumora3DRender* pRender)
    {
        bDraw = pRender->CheckMode_RequestDraw(0);
        bStep = pRender->CheckMode_RequestStep(0);
    }
    void Restore(CLumora3DRender* pRender) const
    {
        pRender->SetMode_RequestDraw(bDraw);
        pRender->SetMode_RequestStep(bStep);
    }
};

// Pauses the channel's motions, clears its transition, makes the scene
// object's scene the played one (or takes it back into the scene object
// with bBind 0) and lets it run again.
void BindPlayedScene(CLumora3DRender* pRender, int bBind)
{
    pRender->Pause3DMotion(kWholeScene);
    pRender->ResetSceneChange();
    pRender->Switch3DScene(bBind);
    pRender->Play3DMotion(kWholeScene);
    pRender->Play();
}

// 1 when every non-empty name the scene uses names a file that exists.
bool SceneFilesPresent(CLumora3DCommon* pScene)
{
    pScene->SearchUseFilePath();
    const int nCount = pScene->GetUseFilePathNum();
    if (nCount <= 0) return true;
    auto names = std::make_unique<char16_t[][kNameChars]>(size_t(nCount));
    const int nGot = std::clamp(pScene->GetUseFilePath(names.get()), 0, nCount);
    for (int i = 0; i < nGot; ++i) {
        char16_t* psz = names[i];
        psz[kNameChars - 1] = 0;
        if (psz[0] != 0 && !CVyrFiles::FileStat(psz)) return false;
    }
    return true;
}

VYR3D_MOTION_KEY MotionKey(int nTime, float fValue, float fTension)
{
    return VYR3D_MOTION_KEY{nTime, fValue, {fTension, fTension, fTension, fTension}};
}

// The five values of one key of the cut-out group, in the order they are
// handed to the scene.
struct CKeyValues {
    float x = 0, y = 0, sx = 1, sy = 1, rotate = 0;
};

void AddKeys(CLumora3DCommon* pScene, int nObject, int nTime, const CKeyValues& v, float fTension)
{
    const struct { int nKind, nComponent; float fValue; } keys[] = {
        {kPosition, 0, v.x}, {kPosition, 1, v.y}, {kScale, 0, v.sx}, {kScale, 1, v.sy}, {kRotation, 2, v.rotate},
    };
    for (const auto& k : keys) {
        VYR3D_MOTION_KEY key = MotionKey(nTime, k.fValue, fTension);
        pScene->AddMotion(nObject, k.nKind, k.nComponent, &key);
    }
}

} // namespace

int CQvsFile::Calc3DLayer(int& nFrames, int& nTakes, int& nLoop)
{
    nFrames = 0;
    nTakes = 1;
    nLoop = 0;
    CLumora3DRender* pRender = m_p3DRender;
    if (pRender == nullptr || m_p3DCommon == nullptr || !SceneFilesPresent(m_p3DCommon)) {
        nFrames = 1;
        nTakes = 1;
        return 0;
    }

    CStepModes modes;
    modes.Save(pRender);
    pRender->SetMode_RequestDraw(1);
    pRender->SetMode_RequestStep(1);
    BindPlayedScene(pRender, 1);
    for (int i = 0; i < kStepLimit; ++i) {
        nFrames = i;
        const int bTakeEnd = pRender->CheckEnd3DMotion(kWholeScene);
        const int bLastTake = pRender->CheckLastTake(kWholeScene);
        const int bStill = pRender->CheckStillEnd3DMotion(kWholeScene);
        if (bTakeEnd) {
            if (bLastTake) {
                // A last take that does not come to rest runs on.
                if (bStill == 0) nLoop = 1;
                break;
            }
            pRender->Take3DMotion(kWholeScene);
            ++nTakes;
        }
        pRender->StepMotionFrame(kFieldsPerFrame);
    }
    BindPlayedScene(pRender, 0);
    pRender->ResetSceneChange();
    modes.Restore(pRender);
    return 1;
}

void CQvsFile::AttachEx3D(CLayer* pLayer, CLumora3DCommon* pScene, int& nFrames)
{
    if (pLayer == nullptr || pScene == nullptr) return;
    const int64_t M = int64_t(kFieldsPerFrame) * nFrames;
    const int64_t S = int64_t(kFieldsPerFrame) * pLayer->GetEx3D_StartWait();
    const int64_t E = int64_t(kFieldsPerFrame) * pLayer->GetEx3D_StopWait();
    const int64_t T = S + E + M;

    CCptDrawGroup* pGroup = pLayer->SearchCutoutTarget();
    const int W = pGroup ? int(pGroup->GetWidth()) : 0;
    const int H = pGroup ? int(pGroup->GetHeight()) : 0;
    const int nObject = pGroup ? pScene->GetObjectByName(kCutoutTargetName, 0) : 0;

    CKeyValues last;
    for (CLayer::EX3D_FRAME& key : pLayer->GetEx3D_Frame()) {
        const int nTime = kFieldsPerFrame * key.pos;
        if (key.skip == 0 && W > 0 && H > 0 && nObject != 0) {
            // The layer keeps the filled-in size, so the saved keys show it.
            if (key.w == 0) key.w = W;
            if (key.h == 0) key.h = H;
            last.x = float(key.x);
            last.y = float(key.y);
            last.sx = float(key.w) / float(W);
            last.sy = float(key.h) / float(H);
            last.rotate = key.rotate;
            AddKeys(pScene, nObject, nTime, last, kKeyTension);
        }
        if (key.take == 1) pScene->AddRootTake(nTime);
    }
    if (E != 0 && nObject != 0) AddKeys(pScene, nObject, int(M + E), last, 0.0f);

    const int nSpeed = pLayer->GetEx3D_Speed();
    if (pLayer->GetEx3D_SpeedMode() == 0 || nSpeed < 1) {
        pScene->SetRootFrameOffset(int(S));
        pScene->SetRootTimeScale(1.0f);
    } else if (T > 0) {
        const int64_t m = int64_t(nSpeed) * S / T;
        pScene->SetRootFrameOffset(int(2 * m));
        // m <= nSpeed, so the divisor is at least nSpeed.
        if (M + E > 0) pScene->SetRootTimeScale(float(M + E) / float(2 * int64_t(nSpeed) - m));
    }
    nFrames = pLayer->GetEx3D_SpeedMode() != 0
                  ? nSpeed
                  : int(int64_t(nFrames) + pLayer->GetEx3D_StartWait() + pLayer->GetEx3D_StopWait());
}

int CQvsFile::PreRender3DCapto(CLayer* pLayer, const CString& strMoviePath)
{
    if (m_p3DRender == nullptr || pLayer == nullptr) return 0;
    Lock3D();
    if (m_p3DCommon == nullptr) {
        Unlock3D();
        return 0;
    }
    // The renderer reads continuous images while it steps, so they are
    // played from the local copies and the caption is pointed back after.
    const int bContImages = IsReplaceContImagePath();
    if (bContImages && !ReplaceContImagePath(0)) ReplaceContImagePath(1);
    Set3DLayerNtscFilter(pLayer);
    pLayer->Create3DScene(1, 0, m_p3DCommon, m_pfb3DVideo);
    int nFrames = 0;
    AttachEx3D(pLayer, m_p3DCommon, nFrames);
    // The movie holds the whole motion from its first field: no start
    // wait, no stretch and no take points.
    m_p3DCommon->SetRootFrameOffset(0);
    m_p3DCommon->SetRootTimeScale(1.0f);
    for (int i = m_p3DCommon->GetRootTakeCount() - 1; i >= 0; --i) m_p3DCommon->RemoveRootTakeAt(i);
    Reset3DLayerNtscFilter(pLayer);
    if (bContImages) ReplaceContImagePath(1);

    int nTakes = 1, nLoop = 0;
    const int bCounted = Calc3DLayer(nFrames, nTakes, nLoop);
    if (nLoop > 0) m_bPreRenderLoop = 1;
    int nResult = 0;
    if (nTakes < 2 && bCounted == 1) nResult = Make3DScneMovieFile(strMoviePath, nFrames);
    if (m_p3DCommon != nullptr) m_p3DCommon->Remove3DScene();
    Unlock3D();
    return nResult;
}

int CQvsFile::Make3DScneMovieFile(const CString& strPath, int nFrames)
{
    CLumora3DRender* pRender = m_p3DRender;
    if (pRender == nullptr || nFrames < 0) return 0;
    CStepModes modes;
    modes.Save(pRender);
    pRender->Pause3DMotion(kWholeScene);
    pRender->ResetSceneChange();
    pRender->DoRequestDraw(1, kFieldWait);
    pRender->Switch3DScene(1);
    pRender->SetMode_RequestDraw(1);
    pRender->SetMode_RequestStep(1);
    pRender->ReSet3DMotionAndTake();
    pRender->Play3DMotion(kWholeScene);
    pRender->Play();

    int w = GetBW(GetVideoType(m_pLayerCtrl)), h = GetBH(GetVideoType(m_pLayerCtrl));
    // A canvas that names no format is recorded at the document's own size.
    if (w <= 0 && m_pLayerCtrl != nullptr) {
        w = int(m_pLayerCtrl->GetBaseWidth());
        h = int(m_pLayerCtrl->GetBaseHeight());
    }
    CKWFrameBuffer picture;
    const int64_t nCount = int64_t(nFrames) + 1;
    bool bWritten = false;
    WriteLogFormat(0, u"動画ファイル(%s)の保存", strPath.GetString());
    if (w > 0 && h > 0 && picture.CreateFrameBuffer(w, h, 1) == 0 && !picture.IsBuffer()) {
        CGVHQCtrl writer;
        int bOpen = 0;
        for (int nTry = 0; nTry < kOpenTries && !bOpen; ++nTry) {
            bOpen = writer.OpenWriteVideoFile(strPath, CSize(w, h), DWORD(nCount), GVC_CODEC_HQX, -1, -1, kMovieRate,
                                              kMovieScale, GVC_FieldOrder(2), kMaxFormBytes);
            if (!bOpen) {
                WriteLogFormat(1, u"動画ファイル(%s)のオープン失敗", strPath.GetString());
                Sleep(kOpenWait);
            }
        }
        if (bOpen) {
            void* pPixels = picture.GetBufferByte();
            pRender->DoCapture(pPixels, w, h, kWholeScene, 1, 1);
            bWritten = true;
            for (int64_t i = 0; i < nCount; ++i) {
                pRender->DoCapture(pPixels, w, h, kWholeScene, 1, 1);
                pRender->DoRequestStep(1, kFieldWait);
                pRender->DoCapture(pPixels, w, h, kWholeScene, 1, 1);
                pRender->DoRequestStep(1, kFieldWait);
                if (writer.AddWriteVideoFile(&picture) != 1) {
                    bWritten = false;
                    break;
                }
                // Other documents may use the renderer meanwhile.
                Unlock3D();
                Sleep(kChannelBreak);
                Lock3D();
            }
            if (writer.CloseWriteVideoFile() != 1) bWritten = false;
        }
    }

    pRender->Pause3DMotion(kWholeScene);
    pRender->ResetSceneChange();
    pRender->Remove3DScene(0);
    pRender->Play3DMotion(kWholeScene);
    pRender->Play();
    pRender->ResetSceneChange();
    modes.Restore(pRender);
    if (bWritten) WriteLogFormat(0, u"動画ファイル(%s)の保存完了", strPath.GetString());
    else AddErrorLog(strPath, u"動画ファイル(%s)の保存に失敗しました。");
    return bWritten ? 1 : 0;
}

#pragma once
// CVyr3DObject: the base of every 3D node (groups, text lines, layers, the
// scene root, drawables, imported models, the sound object), and itself a
// plain transform node ("Object_Plain"). It owns the object's initial pose
// and rotation set-up, its posture, rotate and size motions with a take
// list, visibility flags, caller user data and an ordered list of owned 3D
// children (the drawing order).
//
// Node list of an object: the take list, the motion collection (holding
// the three motions), then the 3D children in child order; every
// reordering rebuilds the children's part of it in list order.
//
// Positions, pivots and the Z offset are kept in key units and reach GL
// multiplied by kLm3dUnit.
//
// The virtual operations keep their slot order: classes derived from this
// one add theirs behind them. Operations whose behaviour belongs to the
// edit handles and the capture pass answer their neutral value here.

#include <cstdint>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/motion/ExtendTimeInterface.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/CollectObject.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

class CFile;
class CKwTextDC;
using HDC = CKwTextDC*;
class FilePackBase;
struct TextureSourceInfo;
struct ArTrackingTable;

// tan(pi/8 in single precision) * 200 / 1080, in double, kept as a float.
extern const float kLm3dUnit;

// What MakeMesh hands down a subtree: the texture budget, a progress
// callback with its object counter, the shared cut-out program and the
// render-context value the objects keep.
class CTextureDataSet;

// The scene's clock for its textures: the root's start delay, its speed
// and whether it plays on the absolute clock.
struct Lumora3DSceneClock {
    int32_t nOffset = 0;
    float fScale = 1.0f;
    int32_t bAbsolute = 0;
};

struct MakeMeshContext {
    int64_t nTextureBudget = 0;             // bytes
    void (*pfnProgress)(void* pUser) = nullptr;
    void* pProgressUser = nullptr;
    int32_t nObjectCount = 0;
    uint32_t nCutOutProgram = 0;            // GL program name, 0 none
    int32_t nRenderContext = 0;
    // The output size in pixels, 0 when the caller does not know it.
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

class CVyr3DObject : public CEditorObject, public CExtendTimeInterface {
public:
    explicit CVyr3DObject(int32_t nID = 0);
    ~CVyr3DObject() override;

    int QueryFlag1() override { return 1; }
    int QueryFlag2() override { return 1; }
    // The pose is evaluated first.
    int UpdateObject() override;
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // Children of "Object" types are created through the factory (an
    // unknown one fails the load); the take list and the motion collection
    // are filled in place; other records are skipped.
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;

    // The time interface of an object.
    int SetWaitFirst(int32_t nWait) override;
    int32_t GetEndTime(int bToGlobal) override;
    int32_t GetStartTime(int bToGlobal) override;
    int ShiftTime(int32_t nDelta, int bConvert) override;

    virtual void GetBaseRotation(float* pOut3);
    virtual void SetBaseRotation(float x, float y, float z);
    virtual float GetZOffset();
    virtual void SetZOffset(float f);
    virtual void GetPoseMatrix(float* pOut16);
    virtual void SetPoseMatrix(const float* p16);
    virtual float* GetRotateAxisPtr(int i);
    virtual void GetRotateAxis(int i, float* pOut3);
    virtual int SetRotateAxis(int i, float x, float y, float z);
    virtual void SetRotateAxisVec(int i, const float* p3);
    virtual void SetRotateCenter(float x, float y, float z);
    virtual void GetRotateCenter(float* pOut3);
    virtual void SetEnableCenterMposZ(int bOn);
    virtual int GetEnableCenterMposZ();
    virtual int32_t GetChildrenNum();
    virtual int32_t GetUserDataLength();
    virtual float GetWorldZ();
    virtual void GetWorldMatrix(float* pOut16);
    virtual float* GetWorldMatrixPtr();
    virtual void SetAuxFlag(int nValue, int bRecurse);
    virtual int GetAuxFlag();
    virtual void SetAR_ID(int32_t nID);
    virtual int32_t GetAR_ID();
    virtual int HasAR_ID();
    virtual int SetTakeFrame(int32_t nKey, int32_t nFrame);
    virtual void SetSingleTextureMode(int bOn);
    virtual int SpreadLineMotion(int a, int b);
    virtual int SpreadEffectDelays(int a, int b);
    virtual int32_t GetMaxTakeCount(int bRecurse);
    virtual void* GetAudioCtrl();
    virtual void* GetOwnAudioCtrl();
    virtual float* GetDrawScale();
    virtual void* GetLayerSetting();
    virtual int CollectTextureSources(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex);
    virtual CVyr3DObject* GetParentObject();
    virtual CVyr3DObject* CreateChild(const char16_t* pszType, int32_t nID);
    virtual int AttachChild(CVyr3DObject* pObject, int bRenumber);
    virtual int DeleteChildAt(int32_t nIndex);
    virtual int DetachChild(CVyr3DObject* pObject);
    virtual CVyr3DObject* GetChildObject(int32_t nIndex);
    virtual CVyr3DObject* FindObjectByID(int32_t nID);
    virtual CVyr3DObject* FindChildByID(int32_t nID);
    // The nth match (from 0) in pre-order; nth is counted down by the
    // matches passed.
    virtual CVyr3DObject* FindObjectByName(const char16_t* pszName, int32_t& nNth);
    virtual void MoveChildForward(CVyr3DObject* pObject);
    virtual void MoveChildBackward(CVyr3DObject* pObject);
    virtual int32_t IndexOfChild(CVyr3DObject* pObject);
    virtual int AdjustExtendTime(float fFactor, int bRecurse, int bAll);
    virtual int AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert);
    virtual int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext);
    virtual int DestroyMesh();
    virtual void SetDetailLevel(int nLevel);
    virtual int32_t CountPrimitives(int bFlag);
    // Callers start with min = +inf and max = -inf in each component.
    virtual void GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter);
    virtual void GetScreenBounds(float* pNear3, float* pFar3, int bFlag);
    virtual void GetScreenRect(float* pMin2, float* pMax2, int bFlag);
    virtual void CountDrawablesByFlag(int32_t& nB, int32_t& nA);
    virtual void CountDrawables(int32_t& n);
    virtual void CollectDrawablesByFlag(CVyr3DObject** pListB, CVyr3DObject** pListA, int32_t& nB, int32_t& nA);
    virtual void CollectDrawables(CVyr3DObject** pList, int32_t& n);
    virtual void CountDrawablesFlagC(int32_t& n);
    virtual void CollectDrawablesFlagC(CVyr3DObject** pList, int32_t& n);
    virtual void CountDrawablesFlagD(int32_t& n);
    virtual void CollectDrawablesFlagD(CVyr3DObject** pList, int32_t& n);
    virtual void SetEnable(int bOn, int bRecurse);
    virtual int IsEnable();
    virtual int IsLiveNow();
    virtual void SetVisible(int bOn, int bRecurse);
    virtual int IsVisible();
    virtual int IsShown();
    virtual int StreamTextures(int nArg);
    virtual int FinishCurrentLoop(int nArg);
    virtual int FindMediaMatch(int a, int b);
    virtual void* GetPluginOwner();
    virtual int EvaluatePose();
    virtual void SetPlayState(int nState, int bRecurse);
    virtual void GetInheritedColour(void* pArg);
    virtual void GetInheritedColourFlags(void* pArg);
    virtual int CopyFrom(CVyr3DObject* pSource, int bRecurse, int bTakes);
    virtual int SetTransformValue(int nIndex, float fValue);
    virtual void AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter);
    virtual void SetTime(float t, int bRecurse);
    virtual void SetTimeNoStore(float t, int bRecurse);
    virtual void RefreshTime(int bRecurse);
    virtual int32_t GetTimeInt();
    virtual float GetTime();
    virtual int32_t GetMappedTime();
    virtual void NextTake(int bRecurse);
    virtual void SelectTake(int32_t nTake, int bRecurse);
    virtual void ResetTake(int bRecurse);
    virtual int ClampToTake(int bRecurse);
    virtual int32_t GetCurrentTake();
    virtual void Play(int bRecurse);
    virtual void Stop(int bRecurse);
    virtual int CheckTakeEnd(int bRecurse, int bWaitMode);
    virtual int IsMediaFinished(int bRecurse);
    virtual int CheckEnd(int bRecurse);
    virtual int IsPlaying();
    virtual int IsLastTake(int bRecurse);
    virtual int IsEndlessLoop(int bRecurse);
    virtual int IsLooping(int bRecurse);
    virtual int AnyChildAtGoTake(int32_t nTake);
    virtual void SetValueAll(int32_t a, int32_t b);
    virtual int32_t GetMaxValueAll();
    virtual int32_t GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne);
    virtual int32_t GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal);
    virtual int HasKeys(int bRecurse);
    virtual int SetLive(int32_t nIn, int32_t nOut, int nUnused);
    virtual int32_t GetLiveIn();
    virtual int32_t GetLiveOut();
    virtual int WriteMotionSection(CFile* pFile, const CString& strIndent, int bRecurse, int bTyped);
    virtual int PutMotionText(const char16_t* pszPath, int bRecurse, int bTyped);
    virtual int InitMotion(int bRecurse);
    virtual int AttachMotion(FilePackBase* pPack, int bRecurse);
    virtual void AfterAttachMotion();
    virtual int ApplyMotionPack(FilePackBase* pPack);
    virtual int WriteMotionText(CFile* pFile, const CString& strIndent);
    virtual int WriteExtraMotionSection(CFile* pFile, const CString& strIndent);
    virtual int ApplyExtraPackNode(FilePackBase* pNode);
    virtual int ExtraMotionHook(void* pArg);
    virtual void CaptureModelView(ArTrackingTable* pTable);
    virtual void DrawShadow(int nFlags);
    virtual void DrawForSelection();
    virtual void DrawMoveHandle(int nState, float fSize);
    virtual void DrawRotateHandle(int nState, float fSize);
    virtual void DrawScaleHandle(int nState, float fSize);
    virtual void DrawMoveHandleShape(int nState);
    virtual void DrawRotateHandleShape(int nState);
    virtual void DrawScaleHandleShape(int nState);
    virtual int GetFrameMode();
    virtual void ApplyTransform(int bTranslate, int bRotate, int bScale);
    virtual int32_t ApplyTimeMapping(int32_t nEvenOnly);
    virtual int32_t MoveStartToWait();
    virtual void DrawListsOnly();

    // The projection of the layer an object belongs to; null here and for
    // every class but layers.
    virtual const float* GetProjectionMatrixPtr();

    // Caller data, copied in; null length 0 clears it.
    int SetUserData(const void* pData, int32_t nLength);
    const uint8_t* GetUserData() const { return m_userData.empty() ? nullptr : m_userData.data(); }
    // Whether the object holds a block, one of length 0 included (given
    // as data with length 0).
    bool HasUserData() const { return m_bUserData; }
    int32_t GetFileVersion() const { return m_nFileVersion; }
    int IsMeshMade() const { return m_bMeshMade; }
    int32_t GetRenderContext() const { return m_nRenderContext; }
    const float* GetPosition() const { return m_position; }
    const float* GetRotation() const { return m_rotation; }
    const float* GetScale() const { return m_scale; }
    CFrameGroupArray& GetTakeList() { return m_takeList; }
    CPostureMotion& GetPostureMotion() { return m_postureMotion; }
    CRotateMotion& GetRotateMotion() { return m_rotateMotion; }
    CSizeMotion& GetSizeMotion() { return m_sizeMotion; }

    // Drawables for the layer renderer: meshes (figures and characters
    // among them), 2D effects and imported models.
    int IsDrawableType();

    // The clock a scene root gives the textures below it; the base gives
    // none (0). Only a scene root answers.
    virtual int GetClockValues(Lumora3DSceneClock& clock) { (void)clock; return 0; }
    // The texture atlas the scene's parts share; null below no scene root.
    virtual CTextureDataSet* GetTextureAtlas() { return nullptr; }
    // Lets the streamed textures settle after a build: the flag goes to
    // every object of the subtree and the answer is the sum of theirs; an
    // object without streamed textures of its own adds nothing.
    virtual int SettleTextures(int nFlag);

protected:
    // Removes the children from the node list and adds them back in list
    // order, after the take list and the collection.
    void RelistChildren();
    // Appends a child already unlinked from any parent; 0 when storage
    // cannot be had.
    int AppendChild(CVyr3DObject* pChild);

    // True while the object reads the record it was made for (a child
    // record of its parent's reader): until then it is as its constructor
    // left it, so a reader may keep what the constructor made.
    bool m_bMadeForRecord = false;
    int32_t m_nFileVersion = -1;
    float m_poseMatrix[16];
    float m_rotateAxis[3][3];
    float m_rotateCenter[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bEnableCenterMposZ = 1;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_rotation[3] = {0.0f, 0.0f, 0.0f};
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    float m_baseRotation[3] = {0.0f, 0.0f, 0.0f};
    float m_fZOffset = 0.0f;
    float m_worldMatrix[16] = {};
    CFrameGroupArray m_takeList;
    CPostureMotion m_postureMotion;
    CRotateMotion m_rotateMotion;
    CSizeMotion m_sizeMotion;
    CCollectObject m_motionCollection;
    int32_t m_nPlayState = 0;
    float m_fCurrentTime = 0.0f;
    int32_t m_nCurrentTake = 0;
    int32_t m_nAuxFlag = 0;
    int32_t m_bDisabled = 0;
    int32_t m_bHidden = 0;
    int32_t m_bMeshMade = 0;
    int32_t m_nRenderContext = 0;
    float m_drawScale[3];
    std::vector<uint8_t> m_userData;
    bool m_bUserData = false;
    CVyr3DObject* m_p3DParent = nullptr;
    std::vector<CVyr3DObject*> m_children;     // owned
    int32_t m_nAR_ID = -1;
};

// The clock of the nearest enclosing scene root ("Object_Plain_Scene") of
// pObject or above; offset 0, scale 1 and no absolute clock when none
// answers.
Lumora3DSceneClock GetSceneClock(CEditorObject* pObject);

#pragma once
// CVyr2DEffect ("Object_Plain_2DEffect"): one flat picture in a 3D scene,
// brought in by one 2D transition (mFirst) and taken out by another
// (mSecond). The active record is a copy of one of them, which drawing
// and timing use. After the transition a light filter may sweep over the
// picture.
//
// Transition position: 1920 units are the whole transition; the speed is
// the advance per frame. A negative position counts the first delay down
// in frames. Plug-in effects (kind 11) are named by their effect and
// variant names and resolved against the loaded plug-ins each time a
// record becomes active at its go-take.
//
// The virtual operations keep their slot order: they follow those of the
// drawable base.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectDispParam.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

// One transition as it is set and saved.
struct Lm3d2DEffectRecord {
    enum { kNameUnits = 128, kMatrixFloats = 16 };
    int32_t nEffectType = 0;
    int32_t nDirection = 0;         // 1 up, 2 down, 3 left, 4 right, 0 the kind's own
    float fSpeed = 8.0f;            // 1/1920 of the transition per frame
    int32_t nFirstDelay = 0;        // frames
    int32_t nGoTake = 0;
    int32_t nDveCount = 0;
    std::vector<float> dve;         // nDveCount column-major 4x4 matrices
    float fSoftWipeWidth = 0.0f;    // pixels
    char16_t szPlugin[kNameUnits] = {};
    char16_t szPluginType[kNameUnits] = {};
};

// The light filter, saved whole; the unnamed ranges are kept as read.
struct Lm3dLightFilter {
    int32_t nFilterType;            // 0 none, 1 band, 2 spot, 3 flash
    int32_t nDirection;             // 1, 2: along y; 1, 3: backwards
    int32_t nLength;                // frames of one sweep
    int32_t nStart;                 // frames after the transition
    int32_t nInterval;              // frames between sweeps
    int32_t nRepeat;                // 0 without end
    int32_t anExtraDelay[2];        // per record
    uint8_t reserved1[120];
    float fCentreSize;
    float fRimSize;
    float afColour[4];
    float fTilt;
    float fHeightStart;
    float fHeightEnd;
    uint8_t reserved2[220];
};
static_assert(sizeof(Lm3dLightFilter) == 408);
static_assert(offsetof(Lm3dLightFilter, nRepeat) == 20);
static_assert(offsetof(Lm3dLightFilter, anExtraDelay) == 24);
static_assert(offsetof(Lm3dLightFilter, fCentreSize) == 152);
static_assert(offsetof(Lm3dLightFilter, afColour) == 160);
static_assert(offsetof(Lm3dLightFilter, fTilt) == 176);
static_assert(offsetof(Lm3dLightFilter, fHeightEnd) == 184);
static_assert(offsetof(Lm3dLightFilter, reserved2) == 188);

// The burst masks of kinds 18 and 19, as the library's bitmap resources
// 2000 (24-bit rays about the centre) and 2001 (4-bit rings) hold them:
// 512 x 512, rows bottom first, each row padded to 4 bytes.
struct Lm3dBurstBitmap {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nBits = 0;
    int32_t nStride = 0;            // bytes per row
    std::vector<uint8_t> bits;
};
// Resource 2000 or 2001; empty for any other number.
Lm3dBurstBitmap Lm3dLoadBurstBitmap(int nResource);
// The BGRA mask of a burst bitmap: white, with alpha 255 where the byte
// that holds the pixel is above 128, else 0; rows in the bitmap's order.
std::vector<uint8_t> Lm3dBurstMaskPixels(const Lm3dBurstBitmap& bitmap);
// Names made from the pattern with 0, 1, ... while the files exist, at
// most 100.
int Lm3dCountNumberedFiles(const char16_t* pszPattern);

// One slot of the texture cache of frames held in memory.
struct Lm3dTexSlot {
    int32_t nFrame;
    int32_t nAge;                   // the cache clock when last used
    GLuint nTexture;
};
static_assert(sizeof(Lm3dTexSlot) == 12);

// What a text line ("Object_Plain_Group_GColor_MLine") offers the 2D
// effects inside it: the record a character selected, for its other
// characters.
class ILm3dEffectLine {
public:
    virtual void SelectLineEffect(int nWhich) = 0;

protected:
    ~ILm3dEffectLine() = default;
};

class CVyr2DEffect : public CVyr3DDrawObject {
public:
    enum { kSourceBytes = 188, kDefaultCacheSlots = 10 };

    explicit CVyr2DEffect(int32_t nID = 0);
    ~CVyr2DEffect() override;

    // The tree and the object base.
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // The effect motion's record is read into it in place.
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;
    void DumpOwnInfo(CString& strOut, const CString& strIndent) override;
    void RebuildFileList() override;
    int SetWaitFirst(int32_t nWait) override;
    int SetTakeFrame(int32_t nKey, int32_t nFrame) override;
    void SetSingleTextureMode(int bOn) override;
    int32_t GetMaxTakeCount(int bRecurse) override;
    int CollectTextureSources(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex) override;
    int AdjustExtendTime(float fFactor, int bRecurse, int bAll) override;
    int AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert) override;
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    int DestroyMesh() override;
    void SetDetailLevel(int nLevel) override;
    int32_t CountPrimitives(int bFlag) override;
    void GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter) override;
    int StreamTextures(int nArg) override;
    int FinishCurrentLoop(int nArg) override;
    int FindMediaMatch(int a, int b) override;
    int EvaluatePose() override;
    int CopyFrom(CVyr3DObject* pSource, int bRecurse, int bTakes) override;
    void AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter) override;
    void SetTime(float t, int bRecurse) override;
    void SetTimeNoStore(float t, int bRecurse) override;
    void NextTake(int bRecurse) override;
    void SelectTake(int32_t nTake, int bRecurse) override;
    void ResetTake(int bRecurse) override;
    int CheckTakeEnd(int bRecurse, int bWaitMode) override;
    int IsMediaFinished(int bRecurse) override;
    int CheckEnd(int bRecurse) override;
    int IsLastTake(int bRecurse) override;
    int IsLooping(int bRecurse) override;
    int AnyChildAtGoTake(int32_t nTake) override;
    void SetValueAll(int32_t a, int32_t b) override;
    int32_t GetMaxValueAll() override;
    int32_t GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne) override;
    int32_t GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal) override;
    int HasKeys(int bRecurse) override;
    int InitMotion(int bRecurse) override;
    int AttachMotion(FilePackBase* pPack, int bRecurse) override;
    int WriteMotionText(CFile* pFile, const CString& strIndent) override;
    int WriteExtraMotionSection(CFile* pFile, const CString& strIndent) override;
    int ApplyExtraPackNode(FilePackBase* pNode) override;
    int32_t ApplyTimeMapping(int32_t nEvenOnly) override;
    int32_t MoveStartToWait() override;

    // The drawable interface.
    // The transition of the active kind is drawn by the drawing code of
    // the effect kinds; a plug-in effect is drawn here.
    int Draw(int nPass, DrawContext* pContext) override;
    // The shadow pass (flag 1: the opaque pass, 2: the translucent one) and
    // the selection pass draw the object with the texture left as bound.
    void DrawShadow(int nFlags) override;
    void DrawForSelection() override;
    void DrawMoveHandle(int nState, float fSize) override;
    void DrawRotateHandle(int nState, float fSize) override;
    void DrawScaleHandle(int nState, float fSize) override;
    int SetTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership) override;
    void GetTextureInfo(TextureSourceInfo* pOut) override;
    int HasCutOutParts() override { return 0; }
    int HasStencilMaskParts() override { return 0; }
    int IsTranslucent() override { return 1; }
    int HasOpaque() override { return 0; }
    void SetStencil(int nMode) override { m_nStencil = nMode; }
    int GetStencil() override { return m_nStencil; }

    // The 2D effect's own operations.
    virtual int GetEffectNum();
    virtual void GetEffectTitle(char16_t* pszOut, int nSize, int nEffect);
    virtual void GetEffectName(char16_t* pszOut, int nSize, int nEffect);
    virtual int GetEffectTypeNum(int nEffect);
    virtual void GetEffectTypeTitle(char16_t* pszOut, int nSize, int nEffect, int nType);
    virtual void GetEffectTypeName(char16_t* pszOut, int nSize, int nEffect, int nType);
    virtual void SetColourOwner(CExtendTimeInterface* pOwner);
    virtual void SelectEffect(int nWhich, int bNotifyLine);
    virtual void SetSpeed(float fSpeed, int nWhich);
    virtual float GetSpeed(int nWhich);
    virtual void SetFirstDelay(int32_t nDelay, int nWhich);
    virtual int32_t GetFirstDelay(int nWhich);
    virtual void SetContinuityMode(int32_t nMode);
    virtual int32_t GetContinuityMode();
    virtual void SetGoTakeNo(int32_t nTake, int nWhich);
    virtual int32_t GetGoTakeNo(int nWhich);
    virtual void SetEffectType(int32_t nKind, int nWhich);
    virtual int32_t GetEffectType(int nWhich);
    virtual void SetDirection(int32_t nDirection, int nWhich);
    virtual int32_t GetDirection(int nWhich);
    virtual void SetBoundingBox(float x1, float y1, float x2, float y2);
    virtual void SetTexCoord(const float* p8);
    virtual int SetDveMatrices(const float* pMatrices, int32_t nCount, int nWhich);
    virtual int32_t GetDveMatrixCount(int nWhich);
    virtual int GetDveMatrices(float* pOut, int nWhich);
    virtual void SetSoftWipeWidth(float fWidth, int nWhich);
    virtual float GetSoftWipeWidth(int nWhich);
    virtual int SetPlugin(const char16_t* pszEffect, const char16_t* pszType, int nWhich);
    virtual int GetPlugin(char16_t* pszEffect, char16_t* pszType, int nWhich);
    virtual void SetInOut(int bOut, int nWhich);
    virtual int IsOut(int nWhich);
    virtual void ActivateEffect(int nWhich);
    virtual int IsIn(int nWhich);
    virtual void SetFilterType(int32_t nType, int32_t nDirection);
    virtual void GetFilterType(int32_t* pType, int32_t* pDirection);
    virtual void SetFilterParameter(int32_t nLength, int32_t nStart, int32_t nInterval, int32_t nRepeat);
    virtual void GetFilterParameter(int32_t* pLength, int32_t* pStart, int32_t* pInterval, int32_t* pRepeat);
    virtual void SetFilterLighting(float fCentre, float fRim, const float* pColour4, float fTilt, float fHeightStart,
                                   float fHeightEnd);
    virtual void GetFilterLighting(float* pCentre, float* pRim, float* pColour4, float* pTilt, float* pHeightStart,
                                   float* pHeightEnd);
    virtual void ResetPosition();
    virtual int32_t GetTextureWidth();
    virtual int32_t GetTextureHeight();
    virtual void CopyEffectsFrom(CVyr2DEffect* pOther, int32_t nTakeOffset);

    // Timing, also asked by the drawing code.
    // Modes: 0 mFirst; 2 after a take change; 3 while playing; 4 when the
    // time is set.
    void SelectActive(int nMode);
    void AdvanceEffect(int bStep, float t, float fFactor);
    void AdvanceEffectAlternate(float t);
    int IsEffectDone(int bStrict);
    // The frame of the light filter's sweep (at least 0).
    int32_t FilterFrame();
    // The display record DrawPlugin hands the plug-in.
    EFFECT_DISP_PARAM MakeDispParam(float fProgress, int nPass, const DrawContext* pContext);
    void DrawPlugin(float fProgress, int nPass, const DrawContext* pContext);

    // Drawing. The texture cache holds the frames of in-memory sources;
    // enableTexture binds the current frame's picture (k: 0 the current
    // frame, 1 the next, -1 the previous) and answers 1 when one was bound.
    int makeGlTexture(uint64_t nBudget);
    int FreeGlTextures();
    int enableTexture(int k);
    void SetTextureEnv();
    void DrawPlain();
    void DrawSequence();
    void DrawTransition(int nPass, DrawContext* pContext, float p);
    // One stream step of a file or movie source, under the frame-load lock
    // when bLock is set.
    int LoadFrame(int bLock);

    const std::vector<Lm3dTexSlot>& GetTexCache() const { return m_texIDs; }
    const GLuint* GetExternalTextures() const { return m_anExternal; }
    const GLuint* GetPairTextures() const { return m_anPair; }
    float GetPairFraction() const { return m_fPairBlend; }
    int32_t GetPictureWidth() const { return m_nPictureWidth; }
    int32_t GetPictureHeight() const { return m_nPictureHeight; }
    const LumaMaskTarget& GetMaskTarget() const { return m_mask; }
    // Tests: frames uploaded into the cache so far, a GL error made at the
    // upload of one frame (-1 none), the texture units the context is
    // taken to have (0: what it reports), the positions and counters.
    int32_t GetUploadCountForTest() const { return m_nUploads; }
    void SetUploadErrorAtForTest(int32_t nFrame) { m_nUploadErrorAt = nFrame; }
    void SetTextureUnitsForTest(int n) { m_nUnitsForTest = n; }
    void SetPositionForTest(float f) { m_fPosition = m_fAltPosition = f; }
    void SetFrameCountersForTest(int32_t n) { m_nFrameCounter = m_nAltFrameCounter = n; }

    const Lm3d2DEffectRecord& First() const { return m_first; }
    const Lm3d2DEffectRecord& Second() const { return m_second; }
    const Lm3d2DEffectRecord& Active() const { return m_active; }
    int32_t GetSelector() const { return m_nSelector; }
    const Lm3dLightFilter& Filter() const { return m_filter; }
    const float* GetBox() const { return m_box; }
    const float* GetTexCoordRect() const { return m_texCoord; }
    int32_t GetTwoSided() const { return m_bTwoSided; }
    void SetTwoSided(int32_t b) { m_bTwoSided = b; }
    float GetPosition() const { return m_fPosition; }
    float GetAlternatePosition() const { return m_fAltPosition; }
    int32_t GetFrameCounter() const { return m_nFrameCounter; }
    int32_t GetCacheSlots() const { return m_nCacheSlots; }
    int32_t GetTwoTextureMode() const { return m_nTwoTextureMode; }
    int32_t GetPatternCount() const { return m_nPatternCount; }
    const PluginEffectRef& GetPluginRef() const { return m_plugin; }
    GLuint GetBurstTexture(int i) const { return m_anBurst[i & 1]; }
    GLuint GetProgram() const { return m_nProgram; }
    GLuint GetOwnProgram() const { return m_nOwnProgram; }
    const float* GetColourOffset() const { return m_colourOffset; }
    CEffectMotion& GetEffectMotion() { return m_effectMotion; }
    CDiffuseMotion& GetColourMotion() { return m_colourMotion; }
    CTextureChannel& GetTextureChannel() { return m_texture; }
    void SetPlayStateForTest(int n) { m_nPlayState = n; }

protected:
    Lm3d2DEffectRecord* Record(int nWhich);
    // Setters: one record, or both for a bad which.
    template <class F> void ForRecords(int nWhich, F&& fn);
    void AfterRecordSet(int a, int b);
    void MakeFirstActive();
    void MakeSecondActive();
    void AfterActivated();
    static int IsOutRecord(const Lm3d2DEffectRecord& r, const PluginEffectRef& ref);
    float StepAt(float t);
    float& PositionRef();
    // Frames the effect motion takes to add up to nTarget units.
    int32_t FramesToReach(float fTarget, float fDefault);
    float WipeBorderFraction();
    int SourceFinished(int32_t nFrame, int bSceneClock);
    void FreeCache();
    int HasMultitexture();
    void BindPicture(GLuint nTexture);
    int BindCachedFrame(int f, int32_t n);
    void UploadFrame(GLuint nTexture, int f);
    int BindStreamFrame(int f, int32_t nTime, GLenum nUnit);
    int BindChannelPair(int32_t n, int k, int f);
    void ApplyLumaMask(int32_t n, int k);
    void DrawBurst(int nKind, float c);
    void DrawDve(int nKind, float fPosition);
    void DrawHandle(int nWhich, int nState, float fSize);
    // The masks of the burst kinds from resources 2000 and 2001, with the
    // GL context current.
    void MakeBurstTextures();

    Lm3d2DEffectRecord m_first;
    Lm3d2DEffectRecord m_second;
    Lm3d2DEffectRecord m_active;
    int32_t m_nContinuity = 0;
    float m_box[4] = {-960.0f, -540.0f, 960.0f, 540.0f};
    int32_t m_nSelector = 2;
    PluginEffectRef m_plugin;
    CTextureChannel m_texture;
    int32_t m_nFramesAsSet = 0;
    Lm3dLightFilter m_filter {};
    int32_t m_bTwoSided = 1;
    CEffectMotion m_effectMotion;
    CDiffuseMotion m_colourMotion;
    float m_colourOffset[4] = {};
    float m_fPosition = 0.0f;
    float m_fAltPosition = 0.0f;
    float m_fLastStep = 0.0f;
    int32_t m_nFrameCounter = 0;
    int32_t m_nAltFrameCounter = 0;
    int32_t m_nLoopInUse = 0;
    int32_t m_nCacheSlots = kDefaultCacheSlots;
    int32_t m_nCacheClock = 0;
    int32_t m_nPictureWidth = 0;
    int32_t m_nPictureHeight = 0;
    GLuint m_nProgram = 0;
    GLuint m_nOwnProgram = 0;
    GLuint m_anBurst[2] = {};
    int32_t m_bTextureLock = 0;
    GLuint m_anPair[2] = {};
    float m_fPairBlend = 0.0f;
    GLuint m_anOwnPair[2] = {};
    int32_t m_nTwoTextureMode = 0;
    LumaMaskTarget m_mask {};
    float m_texCoord[8] = {};
    int32_t m_nStencil = 0;
    int32_t m_nPatternCount = 0;
    int32_t m_bMeshOnce = 0;
    int32_t m_nLastWaitFrame = 0;
    std::vector<Lm3dTexSlot> m_texIDs;  // empty: no cache
    GLuint m_anExternal[10] = {};
    GLuint m_nBoundTexture = 0;
    std::mutex m_csFrameLoad;
    int32_t m_nUploads = 0;
    int32_t m_nUploadErrorAt = -1;
    int m_nUnitsForTest = 0;
};

#pragma once
// A recording stand-in for the 3D scene interface. The calls that build a
// scene are written to Calls() as text ("AddObject(2,Object_Plain_2DEffect,)")
// and answered by a small model that hands out ids: GetLayer gives one id per
// layer number, AddObject a fresh id per object, the rest succeed. Tests
// check the text for order and arguments, or set EXPECT_CALL/ON_CALL on the
// mock methods to change an answer.
// Only the calls some test sets an answer or an expectation on are mock
// methods: with all 82 calls mocked, this header cost each file that
// includes it some 5 s of compile time, and the fake's own file 18 s. The
// others answer 0, as gmock's defaults did; a test that needs to watch one
// makes it a mock method here.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

class CFakeLumora3DCommon : public CLumora3DCommon {
public:
    // Out of line, with the destructor, so that the vtable and the mock
    // machinery of every call are compiled once, in FakeLumora3DCommon.cpp,
    // rather than in every test that includes this header.
    CFakeLumora3DCommon();
    ~CFakeLumora3DCommon() override;

    MOCK_METHOD(int, MakeNewScene, (), (override));
    MOCK_METHOD(int, GetLayer, (int nLayer), (override));
    MOCK_METHOD(int, AddObject, (int nParent, const char16_t* pszType, const char16_t* pszName), (override));
    MOCK_METHOD(int, SwapCurrentScene, (int nIndex), (override));
    MOCK_METHOD(int, Set2DEffectBoundingBox, (int nId, float fLeft, float fBottom, float fRight, float fTop),
                (override));
    // Answered by gmock's defaults (0) unless a test sets them.
    MOCK_METHOD(int, SetLayerPersCenter, (int nLayer, float x, float y), (override));
    MOCK_METHOD(int, SetLayerCameraZDistance, (int nLayer, float z), (override));
    MOCK_METHOD(float, GetDefaultCameraZDistance, (int nSign), (override));
    MOCK_METHOD(int, Save3DScene, (const char16_t* pszPath), (override));
    MOCK_METHOD(int, SetTexture, (int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode),
                (override));
    MOCK_METHOD(int, Remove3DScene, (), (override));
    MOCK_METHOD(int, DoCapture, (void* pPixels, HWND hOwner, int nWidth, int nHeight, int nField, int nBackground, int nKey, int nMode, int nSamples),
                (override));
    MOCK_METHOD(int, SetBaseLight, (VYR3D_LIGHT_INFO* pLight), (override));
    MOCK_METHOD(int, Set2DEffectInfo, (int nId, VYR3D_2DEffect_Type nType, VYR3D_2DEffect_Direction nDir, VYR3D_2DEffect_Take nTake),
                (override));
    // Calls no test sets or checks: they answer 0.
    void SetMoniterMode(MoniterMode) override;
    void SetSceneVersion(unsigned int) override;
    int GetScene() override;
    int SetSoundPath(int, const char16_t*) override;
    int GetSoundPath(int, char16_t*, int) override;
    int SetSoundDelay(int, int) override;
    int GetSoundDelay(int) override;
    int IsExistSound(int) override;
    int SetBlur(int, int, float, int) override;
    int GetChild(int, int) override;
    int GetObjectByName(const char16_t*, int) override;
    int SetObjectRotate(int, float, float, float) override;
    int SetObjectPosZ(int, float) override;
    int SetBuild3DInfo(int, VYR3D_OBJECT_BUILDINFO*, void*) override;
    int Load3DScene(const char16_t*) override;
    int AttachMotion(int, CLumora3DMotionPack*, int) override;
    int PutMotionText(int, int, int, const char16_t*) override;
    int SetExtendTime(int, float) override;
    int SetWaitFirst(int, int) override;
    int GetMotionLength(int, int) override;
    int SetMaterialInfo_All(int, VYR3D_MATERIAL_INFO*) override;
    int SetMaterialInfo_Front(int, VYR3D_MATERIAL_INFO*) override;
    int SetMaterialInfo_Back(int, VYR3D_MATERIAL_INFO*) override;
    int SetMaterialInfo_Side(int, VYR3D_MATERIAL_INFO*) override;
    int SetMaterialInfo_BebelF(int, VYR3D_MATERIAL_INFO*) override;
    int SetMaterialInfo_BebelB(int, VYR3D_MATERIAL_INFO*) override;
    int SetTexture_Front(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override;
    int SetTexture_Back(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override;
    int SetTexture_Side(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override;
    int SetTexture_BebelF(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override;
    int SetTexture_BebelB(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override;
    int DoCaptureMag(void*, HWND, int, int, float, int, int, int, int, int) override;
    int Get2DEffect_Type(int, VYR3D_2DEffect_Take) override;
    int Get2DEffect_Direction(int, VYR3D_2DEffect_Take) override;
    int Set2DEffectSpeed(int, float, VYR3D_2DEffect_Take) override;
    float Get2DEffectSpeed(int, VYR3D_2DEffect_Take) override;
    int Set2DEffectFirstDelay(int, int, VYR3D_2DEffect_Take) override;
    int Get2DEffectFirstDelay(int, VYR3D_2DEffect_Take) override;
    int Set2DEffect_TexCood(int, float, float, float, float, float, float, float, float) override;
    int Set2DEffect_SoftWipeWidth(int, float, VYR3D_2DEffect_Take) override;
    float Get2DEffect_SoftWipeWidth(int, VYR3D_2DEffect_Take) override;
    int Set2DEffect_Plugin(int, const char16_t*, const char16_t*, VYR3D_2DEffect_Take) override;
    int SetGoTakeNoMode(int, int, VYR3D_2DEffect_Take) override;
    int GetGoTakeNoMode(int, VYR3D_2DEffect_Take) override;
    int Get2DEffect_NowPlugin(int, char16_t*, char16_t*, VYR3D_2DEffect_Take) override;
    int SetFilter_Type(int, VYR3D_2DEffect_FilterType, int) override;
    int GetFilter_Type(int) override;
    int GetFilter_Direction(int) override;
    int SetFilter_Parameter(int, int, int, int, int) override;
    int GetFilter_Parameter(int, int*, int*, int*, int*) override;
    int SetFilter_LightingParameter(int, float, float, VYR3D_COLOR4F, float, float, float) override;
    int GetFilter_LightingParameter(int, float*, float*, VYR3D_COLOR4F*, float*, float*, float*) override;
    int SetLayerGroupParallelProjection(int, int) override;
    int AttachMotion_MLine(int, CLumora3DMotionPack*, int, int, int) override;
    int SetRandomMotion_MLine(int, int) override;
    int GetRandomMotion_MLine(int, int*) override;
    int GetMorionDelay_MLine(int, int*, int*) override;
    int SetDrawLayerMaskFlag(int, int) override;
    int SetRenderingLayerMode(int, VYR3D_RENDERING_LAYER_MODE) override;
    int LoadCollada(const char16_t*) override;
    int GetColladaTextureCount(const char16_t*) override;
    int GetColladaTextureUri(const char16_t*, int, char16_t*, int) override;
    int SetFilePath_ImportObject(int, const char16_t*) override;
    int SetSizeAdjust_ImportObject(int, VYR3D_ImportSizeAdjust) override;
    int SetManualAdjust_ImportObject(int, float, float, float, float, float, float) override;
    int SetTexture_ImportObject(int, int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override;
    int SetDepuryInputSDITexture(void*, int, int) override;
    int SetStencil(int, int) override;

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The id the next new layer or object gets.
    int PeekNextId() const { return m_nNextId; }

protected:
    int Record(std::string call, int nResult)
    {
        m_calls.push_back(std::move(call));
        return nResult;
    }
    int NextId() { return m_nNextId++; }
    static std::string Utf8(const char16_t* psz) { return psz ? CString(psz).ToUtf8() : std::string("(null)"); }
    // Whole numbers print bare ("-960").
    static std::string Num(float f)
    {
        char sz[32];
        std::snprintf(sz, sizeof sz, "%g", double(f));
        return sz;
    }

private:
    std::vector<std::string> m_calls;
    std::map<int, int> m_layers;
    int m_nNextId = 1;
};

// The fake answering gmock's defaults without warnings for calls a test did
// not set up. Tests use this class rather than NiceMock<CFakeLumora3DCommon>
// directly: its constructor and destructor live in FakeLumora3DCommon.cpp,
// so the template's vtable is built there once.
class CNiceFakeLumora3DCommon : public ::testing::NiceMock<CFakeLumora3DCommon> {
public:
    CNiceFakeLumora3DCommon();
    ~CNiceFakeLumora3DCommon() override;
    // Answers m_pErrorRecorder, so a test can hand the scene object a
    // messenger without deriving from the fake.
    CErrorMessenger* GetErrorRecorder() override;

    CErrorMessenger* m_pErrorRecorder = nullptr;
    // Set to true when the fake is destroyed.
    bool* m_pDestroyed = nullptr;
};

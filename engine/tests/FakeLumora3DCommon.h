#pragma once
// A recording stand-in for the 3D scene interface. Every call is written to
// Calls() as text ("AddObject(2,Object_Plain_2DEffect,)") and answered by a
// small model that hands out ids: GetLayer gives one id per layer number,
// AddObject a fresh id per object, the rest succeed. Tests check the text
// for order and arguments, or set EXPECT_CALL/ON_CALL on the mock methods
// to change an answer.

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
    // The other calls answer gmock's defaults (0) unless a test sets them.
    MOCK_METHOD(void, SetMoniterMode, (MoniterMode nMode), (override));
    MOCK_METHOD(void, SetSceneVersion, (unsigned int nVersion), (override));
    MOCK_METHOD(int, GetScene, (), (override));
    MOCK_METHOD(int, SetSoundPath, (int nTake, const char16_t* pszPath), (override));
    MOCK_METHOD(int, GetSoundPath, (int nTake, char16_t* pszDst, int nSize), (override));
    MOCK_METHOD(int, SetSoundDelay, (int nTake, int nDelay), (override));
    MOCK_METHOD(int, GetSoundDelay, (int nTake), (override));
    MOCK_METHOD(int, IsExistSound, (int nTake), (override));
    MOCK_METHOD(int, SetLayerPersCenter, (int nLayer, float x, float y), (override));
    MOCK_METHOD(int, SetLayerCameraZDistance, (int nLayer, float z), (override));
    MOCK_METHOD(float, GetDefaultCameraZDistance, (int nSign), (override));
    MOCK_METHOD(int, SetBlur, (int nLayer, int nKind, float fBlend, int nFrame), (override));
    MOCK_METHOD(int, GetChild, (int nParent, int nIndex), (override));
    MOCK_METHOD(int, GetObjectByName, (const char16_t* pszName, int n), (override));
    MOCK_METHOD(int, SetObjectRotate, (int nId, float x, float y, float z), (override));
    MOCK_METHOD(int, SetObjectPosZ, (int nId, float z), (override));
    MOCK_METHOD(int, SetBuild3DInfo, (int nId, VYR3D_OBJECT_BUILDINFO* pInfo, void* pData), (override));
    MOCK_METHOD(int, Load3DScene, (const char16_t* pszPath), (override));
    MOCK_METHOD(int, Save3DScene, (const char16_t* pszPath), (override));
    MOCK_METHOD(int, AttachMotion, (int nId, CLumora3DMotionPack* pPack, int nAll), (override));
    MOCK_METHOD(int, PutMotionText, (int nId, int nAll, int nKind, const char16_t* pszFile), (override));
    MOCK_METHOD(int, SetExtendTime, (int nId, float fExtend), (override));
    MOCK_METHOD(int, SetWaitFirst, (int nId, int nTime), (override));
    MOCK_METHOD(int, GetMotionLength, (int nId, int nTake), (override));
    MOCK_METHOD(int, SetMaterialInfo_All, (int nId, VYR3D_MATERIAL_INFO* pInfo), (override));
    MOCK_METHOD(int, SetMaterialInfo_Front, (int nId, VYR3D_MATERIAL_INFO* pInfo), (override));
    MOCK_METHOD(int, SetMaterialInfo_Back, (int nId, VYR3D_MATERIAL_INFO* pInfo), (override));
    MOCK_METHOD(int, SetMaterialInfo_Side, (int nId, VYR3D_MATERIAL_INFO* pInfo), (override));
    MOCK_METHOD(int, SetMaterialInfo_BebelF, (int nId, VYR3D_MATERIAL_INFO* pInfo), (override));
    MOCK_METHOD(int, SetMaterialInfo_BebelB, (int nId, VYR3D_MATERIAL_INFO* pInfo), (override));
    MOCK_METHOD(int, SetTexture, (int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode), (override));
    MOCK_METHOD(int, SetTexture_Front, (int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode), (override));
    MOCK_METHOD(int, SetTexture_Back, (int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode), (override));
    MOCK_METHOD(int, SetTexture_Side, (int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode), (override));
    MOCK_METHOD(int, SetTexture_BebelF, (int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode), (override));
    MOCK_METHOD(int, SetTexture_BebelB, (int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode), (override));
    MOCK_METHOD(int, Remove3DScene, (), (override));
    MOCK_METHOD(int, DoCapture, (void* pPixels, HWND hOwner, int nWidth, int nHeight, int nField, int nBackground, int nKey, int nMode, int nSamples), (override));
    MOCK_METHOD(int, DoCaptureMag, (void* pPixels, HWND hOwner, int nWidth, int nHeight, float fMag, int nField, int nBackground, int nKey, int nMode, int nSamples), (override));
    MOCK_METHOD(int, SetBaseLight, (VYR3D_LIGHT_INFO* pLight), (override));
    MOCK_METHOD(int, Set2DEffectInfo, (int nId, VYR3D_2DEffect_Type nType, VYR3D_2DEffect_Direction nDir, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Get2DEffect_Type, (int nId, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Get2DEffect_Direction, (int nId, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Set2DEffectSpeed, (int nId, float fSpeed, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(float, Get2DEffectSpeed, (int nId, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Set2DEffectFirstDelay, (int nId, int nDelay, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Get2DEffectFirstDelay, (int nId, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Set2DEffect_TexCood, (int nId, float x1, float y1, float x2, float y2, float x4, float y4, float x3, float y3), (override));
    MOCK_METHOD(int, Set2DEffect_SoftWipeWidth, (int nId, float fWidth, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(float, Get2DEffect_SoftWipeWidth, (int nId, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Set2DEffect_Plugin, (int nId, const char16_t* pszPlugin, const char16_t* pszEffect, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, SetGoTakeNoMode, (int nId, int nMode, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, GetGoTakeNoMode, (int nId, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, Get2DEffect_NowPlugin, (int nId, char16_t* pszPlugin, char16_t* pszEffect, VYR3D_2DEffect_Take nTake), (override));
    MOCK_METHOD(int, SetFilter_Type, (int nId, VYR3D_2DEffect_FilterType nType, int nDir), (override));
    MOCK_METHOD(int, GetFilter_Type, (int nId), (override));
    MOCK_METHOD(int, GetFilter_Direction, (int nId), (override));
    MOCK_METHOD(int, SetFilter_Parameter, (int nId, int nSpeed, int nFirstDelay, int nLoopDelay, int nLoopCount), (override));
    MOCK_METHOD(int, GetFilter_Parameter, (int nId, int* pSpeed, int* pFirstDelay, int* pLoopDelay, int* pLoopCount), (override));
    MOCK_METHOD(int, SetFilter_LightingParameter, (int nId, float f1, float f2, VYR3D_COLOR4F color, float f3, float f4, float f5), (override));
    MOCK_METHOD(int, GetFilter_LightingParameter, (int nId, float* p1, float* p2, VYR3D_COLOR4F* pColor, float* p3, float* p4, float* p5), (override));
    MOCK_METHOD(int, SetLayerGroupParallelProjection, (int nGroup, int nOn), (override));
    MOCK_METHOD(int, AttachMotion_MLine, (int nId, CLumora3DMotionPack* pPack, int nAll, int nDelay, int nReserved), (override));
    MOCK_METHOD(int, SetRandomMotion_MLine, (int nId, int nRandom), (override));
    MOCK_METHOD(int, GetRandomMotion_MLine, (int nId, int* pRandom), (override));
    MOCK_METHOD(int, GetMorionDelay_MLine, (int nId, int* pDelay1, int* pDelay2), (override));
    MOCK_METHOD(int, SetDrawLayerMaskFlag, (int nLayerId, int nFlag), (override));
    MOCK_METHOD(int, SetRenderingLayerMode, (int nLayerId, VYR3D_RENDERING_LAYER_MODE nMode), (override));
    MOCK_METHOD(int, LoadCollada, (const char16_t* pszPath), (override));
    MOCK_METHOD(int, GetColladaTextureCount, (const char16_t* pszPath), (override));
    MOCK_METHOD(int, GetColladaTextureUri, (const char16_t* pszPath, int nIndex, char16_t* pszDst, int nSize), (override));
    MOCK_METHOD(int, SetFilePath_ImportObject, (int nId, const char16_t* pszPath), (override));
    MOCK_METHOD(int, SetSizeAdjust_ImportObject, (int nId, VYR3D_ImportSizeAdjust nAdjust), (override));
    MOCK_METHOD(int, SetManualAdjust_ImportObject, (int nId, float x, float y, float z, float sx, float sy, float sz), (override));
    MOCK_METHOD(int, SetTexture_ImportObject, (int nId, int nIndex, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode), (override));
    MOCK_METHOD(int, SetDepuryInputSDITexture, (void* pPixels, int nWidth, int nHeight), (override));
    MOCK_METHOD(int, SetStencil, (int nId, int nStencil), (override));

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

#include "engine/tests/FakeLumora3DCommon.h"

CFakeLumora3DCommon::CFakeLumora3DCommon()
{
    using ::testing::Invoke;
    ON_CALL(*this, MakeNewScene()).WillByDefault(Invoke([this] { return Record("MakeNewScene()", 1); }));
    ON_CALL(*this, GetLayer(::testing::_)).WillByDefault(Invoke([this](int n) {
        auto it = m_layers.find(n);
        int id = it != m_layers.end() ? it->second : (m_layers[n] = NextId());
        return Record("GetLayer(" + std::to_string(n) + ")", id);
    }));
    ON_CALL(*this, AddObject(::testing::_, ::testing::_, ::testing::_))
        .WillByDefault(Invoke([this](int nParent, const char16_t* pszType, const char16_t* pszName) {
            return Record("AddObject(" + std::to_string(nParent) + "," + Utf8(pszType) + "," + Utf8(pszName) + ")",
                          NextId());
        }));
    ON_CALL(*this, SwapCurrentScene(::testing::_)).WillByDefault(Invoke([this](int n) {
        return Record("SwapCurrentScene(" + std::to_string(n) + ")", 1);
    }));
    ON_CALL(*this, Set2DEffectBoundingBox(::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_))
        .WillByDefault(Invoke([this](int nId, float l, float b, float r, float t) {
            return Record("Set2DEffectBoundingBox(" + std::to_string(nId) + "," + Num(l) + "," + Num(b) + "," +
                              Num(r) + "," + Num(t) + ")",
                          1);
        }));
}

CFakeLumora3DCommon::~CFakeLumora3DCommon() = default;

void CFakeLumora3DCommon::SetMoniterMode(MoniterMode /*nMode*/) {}
void CFakeLumora3DCommon::SetSceneVersion(unsigned int /*nVersion*/) {}
int CFakeLumora3DCommon::GetScene() { return 0; }
int CFakeLumora3DCommon::SetSoundPath(int /*nTake*/, const char16_t* /*pszPath*/) { return 0; }
int CFakeLumora3DCommon::GetSoundPath(int /*nTake*/, char16_t* /*pszDst*/, int /*nSize*/) { return 0; }
int CFakeLumora3DCommon::SetSoundDelay(int /*nTake*/, int /*nDelay*/) { return 0; }
int CFakeLumora3DCommon::GetSoundDelay(int /*nTake*/) { return 0; }
int CFakeLumora3DCommon::IsExistSound(int /*nTake*/) { return 0; }
int CFakeLumora3DCommon::SetBlur(int /*nLayer*/, int /*nKind*/, float /*fBlend*/, int /*nFrame*/) { return 0; }
int CFakeLumora3DCommon::GetChild(int /*nParent*/, int /*nIndex*/) { return 0; }
int CFakeLumora3DCommon::GetObjectByName(const char16_t* /*pszName*/, int /*n*/) { return 0; }
int CFakeLumora3DCommon::SetObjectRotate(int /*nId*/, float /*x*/, float /*y*/, float /*z*/) { return 0; }
int CFakeLumora3DCommon::SetObjectPosZ(int /*nId*/, float /*z*/) { return 0; }
int CFakeLumora3DCommon::SetBuild3DInfo(int /*nId*/, VYR3D_OBJECT_BUILDINFO* /*pInfo*/, void* /*pData*/) { return 0; }
int CFakeLumora3DCommon::Load3DScene(const char16_t* /*pszPath*/) { return 0; }
int CFakeLumora3DCommon::AttachMotion(int /*nId*/, CLumora3DMotionPack* /*pPack*/, int /*nAll*/) { return 0; }
int CFakeLumora3DCommon::PutMotionText(int /*nId*/, int /*nAll*/, int /*nKind*/, const char16_t* /*pszFile*/) { return 0; }
int CFakeLumora3DCommon::SetExtendTime(int /*nId*/, float /*fExtend*/) { return 0; }
int CFakeLumora3DCommon::SetWaitFirst(int /*nId*/, int /*nTime*/) { return 0; }
int CFakeLumora3DCommon::GetMotionLength(int /*nId*/, int /*nTake*/) { return 0; }
int CFakeLumora3DCommon::SetMaterialInfo_All(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
int CFakeLumora3DCommon::SetMaterialInfo_Front(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
int CFakeLumora3DCommon::SetMaterialInfo_Back(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
int CFakeLumora3DCommon::SetMaterialInfo_Side(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
int CFakeLumora3DCommon::SetMaterialInfo_BebelF(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
int CFakeLumora3DCommon::SetMaterialInfo_BebelB(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
int CFakeLumora3DCommon::SetTexture_Front(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/, MemReleaseMode /*nMode*/) { return 0; }
int CFakeLumora3DCommon::SetTexture_Back(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/, MemReleaseMode /*nMode*/) { return 0; }
int CFakeLumora3DCommon::SetTexture_Side(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/, MemReleaseMode /*nMode*/) { return 0; }
int CFakeLumora3DCommon::SetTexture_BebelF(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/, MemReleaseMode /*nMode*/) { return 0; }
int CFakeLumora3DCommon::SetTexture_BebelB(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/, MemReleaseMode /*nMode*/) { return 0; }
int CFakeLumora3DCommon::DoCaptureMag(void* /*pPixels*/, HWND /*hOwner*/, int /*nWidth*/, int /*nHeight*/, float /*fMag*/, int /*nField*/, int /*nBackground*/, int /*nKey*/, int /*nMode*/, int /*nSamples*/) { return 0; }
int CFakeLumora3DCommon::Get2DEffect_Type(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::Get2DEffect_Direction(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::Set2DEffectSpeed(int /*nId*/, float /*fSpeed*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
float CFakeLumora3DCommon::Get2DEffectSpeed(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/) { return 0.0f; }
int CFakeLumora3DCommon::Set2DEffectFirstDelay(int /*nId*/, int /*nDelay*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::Get2DEffectFirstDelay(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::Set2DEffect_TexCood(int /*nId*/, float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, float /*x4*/, float /*y4*/, float /*x3*/, float /*y3*/) { return 0; }
int CFakeLumora3DCommon::Set2DEffect_SoftWipeWidth(int /*nId*/, float /*fWidth*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
float CFakeLumora3DCommon::Get2DEffect_SoftWipeWidth(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/) { return 0.0f; }
int CFakeLumora3DCommon::Set2DEffect_Plugin(int /*nId*/, const char16_t* /*pszPlugin*/, const char16_t* /*pszEffect*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::SetGoTakeNoMode(int /*nId*/, int /*nMode*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::GetGoTakeNoMode(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::Get2DEffect_NowPlugin(int /*nId*/, char16_t* /*pszPlugin*/, char16_t* /*pszEffect*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
int CFakeLumora3DCommon::SetFilter_Type(int /*nId*/, VYR3D_2DEffect_FilterType /*nType*/, int /*nDir*/) { return 0; }
int CFakeLumora3DCommon::GetFilter_Type(int /*nId*/) { return 0; }
int CFakeLumora3DCommon::GetFilter_Direction(int /*nId*/) { return 0; }
int CFakeLumora3DCommon::SetFilter_Parameter(int /*nId*/, int /*nSpeed*/, int /*nFirstDelay*/, int /*nLoopDelay*/, int /*nLoopCount*/) { return 0; }
int CFakeLumora3DCommon::GetFilter_Parameter(int /*nId*/, int* /*pSpeed*/, int* /*pFirstDelay*/, int* /*pLoopDelay*/, int* /*pLoopCount*/) { return 0; }
int CFakeLumora3DCommon::SetFilter_LightingParameter(int /*nId*/, float /*f1*/, float /*f2*/, VYR3D_COLOR4F /*color*/, float /*f3*/, float /*f4*/, float /*f5*/) { return 0; }
int CFakeLumora3DCommon::GetFilter_LightingParameter(int /*nId*/, float* /*p1*/, float* /*p2*/, VYR3D_COLOR4F* /*pColor*/, float* /*p3*/, float* /*p4*/, float* /*p5*/) { return 0; }
int CFakeLumora3DCommon::SetLayerGroupParallelProjection(int /*nGroup*/, int /*nOn*/) { return 0; }
int CFakeLumora3DCommon::AttachMotion_MLine(int /*nId*/, CLumora3DMotionPack* /*pPack*/, int /*nAll*/, int /*nDelay*/, int /*nReserved*/) { return 0; }
int CFakeLumora3DCommon::SetRandomMotion_MLine(int /*nId*/, int /*nRandom*/) { return 0; }
int CFakeLumora3DCommon::GetRandomMotion_MLine(int /*nId*/, int* /*pRandom*/) { return 0; }
int CFakeLumora3DCommon::GetMorionDelay_MLine(int /*nId*/, int* /*pDelay1*/, int* /*pDelay2*/) { return 0; }
int CFakeLumora3DCommon::SetDrawLayerMaskFlag(int /*nLayerId*/, int /*nFlag*/) { return 0; }
int CFakeLumora3DCommon::SetRenderingLayerMode(int /*nLayerId*/, VYR3D_RENDERING_LAYER_MODE /*nMode*/) { return 0; }
int CFakeLumora3DCommon::LoadCollada(const char16_t* /*pszPath*/) { return 0; }
int CFakeLumora3DCommon::GetColladaTextureCount(const char16_t* /*pszPath*/) { return 0; }
int CFakeLumora3DCommon::GetColladaTextureUri(const char16_t* /*pszPath*/, int /*nIndex*/, char16_t* /*pszDst*/, int /*nSize*/) { return 0; }
int CFakeLumora3DCommon::SetFilePath_ImportObject(int /*nId*/, const char16_t* /*pszPath*/) { return 0; }
int CFakeLumora3DCommon::SetSizeAdjust_ImportObject(int /*nId*/, VYR3D_ImportSizeAdjust /*nAdjust*/) { return 0; }
int CFakeLumora3DCommon::SetManualAdjust_ImportObject(int /*nId*/, float /*x*/, float /*y*/, float /*z*/, float /*sx*/, float /*sy*/, float /*sz*/) { return 0; }
int CFakeLumora3DCommon::SetTexture_ImportObject(int /*nId*/, int /*nIndex*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/, MemReleaseMode /*nMode*/) { return 0; }
int CFakeLumora3DCommon::SetDepuryInputSDITexture(void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/) { return 0; }
int CFakeLumora3DCommon::SetStencil(int /*nId*/, int /*nStencil*/) { return 0; }

CNiceFakeLumora3DCommon::CNiceFakeLumora3DCommon() = default;

CNiceFakeLumora3DCommon::~CNiceFakeLumora3DCommon()
{
    if (m_pDestroyed)
        *m_pDestroyed = true;
}

CErrorMessenger* CNiceFakeLumora3DCommon::GetErrorRecorder()
{
    return m_pErrorRecorder;
}

#pragma once
// A recording scene interface for the 3D layer tests: every call becomes a
// line of text ("GetLayer(3)"), ids are handed out from 100 up, and the
// records the layer hands over are kept whole for inspection.
//
// Texture memory is checked as the real library would use it: borrowed
// pixels (MemReleaseMode 1) are fingerprinted when handed over and must be
// unchanged when the scene is removed; taken-over pixels (mode 2) are freed
// with Lumora3DCommonFree, so memory from any other allocator shows up
// under the sanitizers.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

class CLumora3DRecorder : public CLumora3DCommon {
public:
    struct Object {
        int nParent;
        std::string strType, strName;
    };
    struct Texture {
        int nId, nPart;
        VYR3D_TEXTURE_HEADER header;
        MemReleaseMode nMode;
        const void* pData;
        std::vector<uint8_t> bytes;   // the pixels (or path) as handed over
    };
    struct Build {
        VYR3D_OBJECT_BUILDINFO info;
        std::vector<float> params;
    };
    struct Material {
        int nId, nPart;
        VYR3D_MATERIAL_INFO info;
    };

    ~CLumora3DRecorder() override { ReleaseTextures(); }

    std::vector<std::string> calls;
    std::map<int, Object> objects;
    std::map<int, int> layers;        // layer number -> id
    std::vector<Texture> textures;
    std::map<int, Build> builds;
    std::vector<Material> materials;
    int nNextId = 100;
    int nScene = 0;
    int nSaveResult = 1;              // answer of Save3DScene
    bool bWriteSaveFile = true;       // Save3DScene writes a small file
    int nMakeNewScene = 0;
    // Answers of the 2D-effect getters, by take.
    int nGetType[2] = {0, 0}, nGetDir[2] = {0, 0}, nGetDelay[2] = {0, 0}, nGetTake[2] = {0, 0};
    float fGetSpeed[2] = {0, 0}, fGetWidth[2] = {0, 0};
    std::u16string strNowPlugin[2], strNowDir[2];

    // Calls whose text begins with strPrefix, in order.
    std::vector<std::string> With(const std::string& strPrefix) const
    {
        std::vector<std::string> out;
        for (const auto& s : calls)
            if (s.compare(0, strPrefix.size(), strPrefix) == 0) out.push_back(s);
        return out;
    }
    int IdNamed(const std::string& strName) const
    {
        for (const auto& [id, o] : objects)
            if (o.strName == strName) return id;
        return 0;
    }

    // ---- the interface ----
    int MakeNewScene() override
    {
        ++nMakeNewScene;
        nScene = NewId();
        Log("MakeNewScene()");
        return 1;
    }
    int GetLayer(int nLayer) override
    {
        Log("GetLayer(%d)", nLayer);
        if (nLayer < 0 || nLayer > 255 || !nScene) return 0;
        auto it = layers.find(nLayer);
        if (it != layers.end()) return it->second;
        return layers[nLayer] = NewId();
    }
    int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) override
    {
        const int nId = nScene ? NewId() : 0;
        Log("AddObject(%d,%s,%s)", nParent, U8(pszType).c_str(), U8(pszName).c_str());
        if (nId) objects[nId] = {nParent, U8(pszType), U8(pszName)};
        return nId;
    }
    int SwapCurrentScene(int n) override { return Log("SwapCurrentScene(%d)", n), 1; }
    int Set2DEffectBoundingBox(int nId, float l, float b, float r, float t) override
    {
        return Log("Set2DEffectBoundingBox(%d,%g,%g,%g,%g)", nId, l, b, r, t), 1;
    }

    void SetMoniterMode(MoniterMode n) override { Log("SetMoniterMode(%d)", int(n)); }
    void SetSceneVersion(unsigned int n) override { Log("SetSceneVersion(%u)", n); }
    int GetScene() override { return nScene; }
    int SetSoundPath(int nTake, const char16_t* psz) override { return Log("SetSoundPath(%d,%s)", nTake, U8(psz).c_str()), 1; }
    int GetSoundPath(int, char16_t* psz, int n) override { return n > 0 ? (psz[0] = 0, 1) : 0; }
    int SetSoundDelay(int nTake, int n) override { return Log("SetSoundDelay(%d,%d)", nTake, n), 1; }
    int GetSoundDelay(int) override { return 0; }
    int IsExistSound(int) override { return 0; }
    int SetLayerPersCenter(int nLayer, float x, float y) override
    {
        return Log("SetLayerPersCenter(%d,%g,%g)", nLayer, x, y), 1;
    }
    int SetLayerCameraZDistance(int nLayer, float z) override { return Log("SetLayerCameraZDistance(%d,%g)", nLayer, z), 1; }
    float GetDefaultCameraZDistance(int nSign) override
    {
        const float u = 1303.67529296875f;
        return nSign < 0 ? u * 0.5f : nSign > 0 ? u * 2 : u;
    }
    int SetBlur(int nLayer, int nKind, float f, int n) override { return Log("SetBlur(%d,%d,%g,%d)", nLayer, nKind, f, n), 1; }
    int GetChild(int, int) override { return 0; }
    int GetObjectByName(const char16_t* pszName, int n) override
    {
        const std::string strName = U8(pszName);
        int k = 0;
        for (const auto& [id, o] : objects)
            if (o.strName == strName && k++ == n) return id;
        return 0;
    }
    int SetObjectRotate(int nId, float x, float y, float z) override { return Log("SetObjectRotate(%d,%g,%g,%g)", nId, x, y, z), 1; }
    int SetObjectPosZ(int nId, float z) override { return Log("SetObjectPosZ(%d,%g)", nId, z), 1; }
    int SetBuild3DInfo(int nId, VYR3D_OBJECT_BUILDINFO* pInfo, void* pData) override
    {
        Log("SetBuild3DInfo(%d,%s)", nId, pInfo ? U8(pInfo->szBuildName).c_str() : "null");
        if (!pInfo || !pData) return 0;
        Build b;
        b.info = *pInfo;
        const float* p = static_cast<const float*>(pData);
        b.params.assign(p, p + pInfo->nDataSize / 4);
        builds[nId] = b;
        return 1;
    }
    int Load3DScene(const char16_t*) override { return 0; }
    int Save3DScene(const char16_t* pszPath) override
    {
        Log("Save3DScene(%s)", U8(pszPath).c_str());
        if (nSaveResult && bWriteSaveFile) {
            if (FILE* f = std::fopen(U8(pszPath).c_str(), "wb")) {
                std::fputs("scene", f);
                std::fclose(f);
            }
        }
        return nSaveResult;
    }
    int AttachMotion(int, CLumora3DMotionPack*, int) override { return 0; }
    int PutMotionText(int, int, int, const char16_t*) override { return 0; }
    int SetExtendTime(int, float) override { return 0; }
    int SetWaitFirst(int, int) override { return 0; }
    int GetMotionLength(int, int) override { return -1; }
    int SetMaterialInfo_All(int nId, VYR3D_MATERIAL_INFO* p) override { return Mat(nId, 0, p); }
    int SetMaterialInfo_Front(int nId, VYR3D_MATERIAL_INFO* p) override { return Mat(nId, 1, p); }
    int SetMaterialInfo_Back(int nId, VYR3D_MATERIAL_INFO* p) override { return Mat(nId, 2, p); }
    int SetMaterialInfo_Side(int nId, VYR3D_MATERIAL_INFO* p) override { return Mat(nId, 3, p); }
    int SetMaterialInfo_BebelF(int nId, VYR3D_MATERIAL_INFO* p) override { return Mat(nId, 4, p); }
    int SetMaterialInfo_BebelB(int nId, VYR3D_MATERIAL_INFO* p) override { return Mat(nId, 5, p); }
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override { return Tex(nId, 0, h, p, m); }
    int SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override { return Tex(nId, 1, h, p, m); }
    int SetTexture_Back(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override { return Tex(nId, 2, h, p, m); }
    int SetTexture_Side(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override { return Tex(nId, 3, h, p, m); }
    int SetTexture_BebelF(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override { return Tex(nId, 4, h, p, m); }
    int SetTexture_BebelB(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override { return Tex(nId, 5, h, p, m); }
    int Remove3DScene() override
    {
        Log("Remove3DScene()");
        ReleaseTextures();
        objects.clear();
        layers.clear();
        builds.clear();
        materials.clear();
        nScene = 0;
        return 1;
    }
    int DoCapture(void*, HWND hOwner, int w, int h, int nField, int n1, int n2, int n3, int n4) override
    {
        return Log("DoCapture(%p,%d,%d,%d,%d,%d,%d,%d)", static_cast<void*>(hOwner), w, h, nField, n1, n2, n3, n4), 1;
    }
    int DoCaptureMag(void*, HWND hOwner, int w, int h, float fMag, int nField, int n1, int n2, int n3, int n4) override
    {
        return Log("DoCaptureMag(%p,%d,%d,%g,%d,%d,%d,%d,%d)", static_cast<void*>(hOwner), w, h, fMag, nField, n1, n2,
                   n3, n4), 1;
    }
    int SetBaseLight(VYR3D_LIGHT_INFO*) override { return Log("SetBaseLight()"), 1; }
    int Set2DEffectInfo(int nId, VYR3D_2DEffect_Type t, VYR3D_2DEffect_Direction d, VYR3D_2DEffect_Take k) override
    {
        return Log("Set2DEffectInfo(%d,%d,%d,%d)", nId, int(t), int(d), int(k)), 1;
    }
    int Get2DEffect_Type(int, VYR3D_2DEffect_Take k) override { return nGetType[k & 1]; }
    int Get2DEffect_Direction(int, VYR3D_2DEffect_Take k) override { return nGetDir[k & 1]; }
    int Set2DEffectSpeed(int nId, float f, VYR3D_2DEffect_Take k) override { return Log("Set2DEffectSpeed(%d,%g,%d)", nId, f, int(k)), 1; }
    float Get2DEffectSpeed(int, VYR3D_2DEffect_Take k) override { return fGetSpeed[k & 1]; }
    int Set2DEffectFirstDelay(int nId, int n, VYR3D_2DEffect_Take k) override
    {
        return Log("Set2DEffectFirstDelay(%d,%d,%d)", nId, n, int(k)), 1;
    }
    int Get2DEffectFirstDelay(int, VYR3D_2DEffect_Take k) override { return nGetDelay[k & 1]; }
    int Set2DEffect_TexCood(int, float, float, float, float, float, float, float, float) override { return 1; }
    int Set2DEffect_SoftWipeWidth(int nId, float f, VYR3D_2DEffect_Take k) override
    {
        return Log("Set2DEffect_SoftWipeWidth(%d,%g,%d)", nId, f, int(k)), 1;
    }
    float Get2DEffect_SoftWipeWidth(int, VYR3D_2DEffect_Take k) override { return fGetWidth[k & 1]; }
    int Set2DEffect_Plugin(int nId, const char16_t* p1, const char16_t* p2, VYR3D_2DEffect_Take k) override
    {
        return Log("Set2DEffect_Plugin(%d,%s,%s,%d)", nId, U8(p1).c_str(), U8(p2).c_str(), int(k)), 1;
    }
    int SetGoTakeNoMode(int nId, int n, VYR3D_2DEffect_Take k) override { return Log("SetGoTakeNoMode(%d,%d,%d)", nId, n, int(k)), 1; }
    int GetGoTakeNoMode(int, VYR3D_2DEffect_Take k) override { return nGetTake[k & 1]; }
    int Get2DEffect_NowPlugin(int, char16_t* p1, char16_t* p2, VYR3D_2DEffect_Take k) override
    {
        std::u16string a = strNowPlugin[k & 1].substr(0, 511), b = strNowDir[k & 1].substr(0, 511);
        std::memcpy(p1, a.c_str(), (a.size() + 1) * 2);
        std::memcpy(p2, b.c_str(), (b.size() + 1) * 2);
        return 1;
    }
    int SetFilter_Type(int nId, VYR3D_2DEffect_FilterType t, int d) override { return Log("SetFilter_Type(%d,%d,%d)", nId, int(t), d), 1; }
    int GetFilter_Type(int) override { return 0; }
    int GetFilter_Direction(int) override { return 0; }
    int SetFilter_Parameter(int nId, int a, int b, int c, int d) override
    {
        return Log("SetFilter_Parameter(%d,%d,%d,%d,%d)", nId, a, b, c, d), 1;
    }
    int GetFilter_Parameter(int, int*, int*, int*, int*) override { return 1; }
    int SetFilter_LightingParameter(int nId, float, float, VYR3D_COLOR4F c, float, float, float) override
    {
        return Log("SetFilter_LightingParameter(%d,%g,%g,%g,%g)", nId, c.r, c.g, c.b, c.a), 1;
    }
    int GetFilter_LightingParameter(int, float*, float*, VYR3D_COLOR4F*, float*, float*, float*) override { return 1; }
    int SetLayerGroupParallelProjection(int g, int n) override { return Log("SetLayerGroupParallelProjection(%d,%d)", g, n), 1; }
    int AttachMotion_MLine(int, CLumora3DMotionPack*, int, int, int) override { return 0; }
    int SetRandomMotion_MLine(int, int) override { return 0; }
    int GetRandomMotion_MLine(int, int*) override { return 0; }
    int GetMorionDelay_MLine(int, int*, int*) override { return 0; }
    int SetDrawLayerMaskFlag(int nId, int n) override { return Log("SetDrawLayerMaskFlag(%d,%d)", nId, n), 1; }
    int SetRenderingLayerMode(int nId, VYR3D_RENDERING_LAYER_MODE n) override
    {
        return Log("SetRenderingLayerMode(%d,%d)", nId, int(n)), 1;
    }
    int LoadCollada(const char16_t*) override { return 0; }
    int GetColladaTextureCount(const char16_t*) override { return 0; }
    int GetColladaTextureUri(const char16_t*, int, char16_t*, int) override { return 0; }
    int SetFilePath_ImportObject(int, const char16_t*) override { return 0; }
    int SetSizeAdjust_ImportObject(int, VYR3D_ImportSizeAdjust) override { return 0; }
    int SetManualAdjust_ImportObject(int, float, float, float, float, float, float) override { return 0; }
    int SetTexture_ImportObject(int, int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override { return 0; }
    int SetDepuryInputSDITexture(void*, int w, int h) override { return Log("SetDepuryInputSDITexture(%d,%d)", w, h), 1; }
    int SetStencil(int nId, int n) override { return Log("SetStencil(%d,%d)", nId, n), 1; }

private:
    int NewId() { return nNextId++; }
    static std::string U8(const char16_t* psz) { return psz ? kw::Utf16ToUtf8(psz) : std::string("null"); }
    int Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)))
    {
        char sz[1024];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(sz, sizeof sz, pszFormat, args);
        va_end(args);
        calls.emplace_back(sz);
        return 1;
    }
    int Mat(int nId, int nPart, VYR3D_MATERIAL_INFO* p)
    {
        Log("SetMaterialInfo(%d,%d)", nId, nPart);
        if (!p) return 0;
        materials.push_back({nId, nPart, *p});
        return 1;
    }
    int Tex(int nId, int nPart, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m)
    {
        Log("SetTexture(%d,%d,%d)", nId, nPart, int(m));
        if (!h || !p) return 0;
        Texture t{nId, nPart, *h, m, p, {}};
        size_t n = 0;
        if (h->nDataKind == 0) n = size_t(h->nBits / 8) * size_t(h->nCount) * size_t(h->nWidth) * size_t(h->nHeight);
        else if (h->nDataKind == 1) n = (std::char_traits<char16_t>::length(static_cast<char16_t*>(p)) + 1) * 2;
        const auto* b = static_cast<const uint8_t*>(p);
        t.bytes.assign(b, b + n);
        textures.push_back(std::move(t));
        return 1;
    }
    void ReleaseTextures()
    {
        for (auto& t : textures) {
            if (t.nMode == MemReleaseMode_Borrow && t.bytes.size() &&
                std::memcmp(t.pData, t.bytes.data(), t.bytes.size()) != 0)
                ADD_FAILURE() << "borrowed texture of object " << t.nId << " changed while the scene used it";
            if (t.nMode == MemReleaseMode_Free) Lumora3DCommonFree(const_cast<void*>(t.pData));
        }
        textures.clear();
    }
};

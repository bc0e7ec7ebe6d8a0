/*
 * Plays a scene object in memory and writes down what it is asked to do. Each operation first
 * passes its arguments through Got, which formats them with Text and Arg into received; many then
 * add a shorter line to calls through Log and take their return value from Ans. Scene, layer and
 * object ids come from one counter, and GetLayer and AddObject give ids only after MakeNewScene.
 * Materials, builds and textures are copied as they arrive. Remove3DScene and the destructor both
 * end in ReleaseTextures, where the memory rules are checked.
 */
#pragma once
// A recording scene interface for the tests of everything that drives a
// scene object: the calls the 3D layers check become lines of text in
// calls ("GetLayer(3)"), ids are handed out from 100 up, and the records
// handed over are kept whole for inspection. Every operation also adds its
// name and exact arguments to received ("SetObjectPosZ(7,2.5)": pointers
// as %p, floats to nine digits, texts as UTF-8 or null), and answers from
// answers when a test put its name there.
//
// Texture memory is checked as the real library would use it: borrowed
// pixels (MemReleaseMode 1) are fingerprinted when handed over and must be
// unchanged when the scene is removed; taken-over pixels (mode 2) are freed
// with Lumora3DCommonFree, so memory from any other allocator shows up
// under the sanitizers.

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

// Tests set the public fields before a call to choose what it answers and read them afterwards to
// see what came in. Some operations keep real state that later calls see, such as objects and
// layers; others just record and return a fixed default.
class CLumora3DRecorder : public CLumora3DCommon {
public:
    // The parent id is stored as given, without a check that it exists. Texts are UTF-8, and a
    // null text is stored as "null".
    struct Object {
        int nParent;
        std::string strType, strName;
    };
    // pData stays the caller's pointer, needed for the later comparison or release, while header
    // and bytes are copies. nPart is 0 for the whole object, 1 front, 2 back, 3 side, 4 BebelF and
    // 5 BebelB.
    struct Texture {
        int nId, nPart;
        VYR3D_TEXTURE_HEADER header;
        MemReleaseMode nMode;
        const void* pData;
        std::vector<uint8_t> bytes;   // the pixels (or path) as handed over
    };
    // A copy of both blocks, so a test can inspect them after the caller's memory is gone.
    struct Build {
        VYR3D_OBJECT_BUILDINFO info;
        std::vector<float> params;
    };
    // nPart counts as in Texture, with 0 for SetMaterialInfo_All.
    struct Material {
        int nId, nPart;
        VYR3D_MATERIAL_INFO info;
    };

    // Covers a test that never removes its scene. After Remove3DScene the list is empty, so
    // nothing is freed twice.
    ~CLumora3DRecorder() override { ReleaseTextures(); }

    // Holds a selection with rounded floats (%g); operations such as AttachMotion or
    // SetTexture_ImportObject leave a line in received alone.
    std::vector<std::string> calls;
    std::vector<std::string> received;
    // Keyed by the exact operation name, for example "SetBlur" with 0 to make it fail. One entry
    // serves every call of that operation, whatever its arguments. Operations that do not go
    // through Ans, such as GetLayer, AddObject and the texture setters, ignore it.
    std::map<std::string, double> answers;
    // What the read-back operations write into the caller's memory; unset,
    // they write nothing.
    std::optional<std::array<int, 4>> filterParam;
    // The five floats in parameter order, p1 to p5; the colour between them is lightingColor.
    std::optional<std::array<float, 5>> lighting;
    std::optional<VYR3D_COLOR4F> lightingColor;
    std::optional<int> random;
    // Element 0 goes to the first pointer, element 1 to the second.
    std::optional<std::array<int, 2>> motionDelay;
    // Not optional: GetColladaTextureUri writes it even when empty, as a lone terminator.
    std::u16string strImportTexture;
    // The scene file images Load3DSceneFromMemFile was handed.
    std::vector<std::vector<uint8_t>> loadedImages;
    // Ordered by id, and ids only rise, so walking the map visits objects in the order they were
    // added.
    std::map<int, Object> objects;
    std::map<int, int> layers;        // layer number -> id
    std::vector<Texture> textures;
    // By object id: a second build of an object replaces the first, whereas textures and materials
    // pile up in call order.
    std::map<int, Build> builds;
    std::vector<Material> materials;
    // Shared by scenes, layers and objects: a first MakeNewScene takes 100, a first GetLayer then
    // 101, the next AddObject 102. Remove3DScene does not reset it, so an id kept from an old
    // scene cannot match a new object.
    int nNextId = 100;
    // Zero means no scene, and GetLayer and AddObject then answer 0.
    int nScene = 0;
    int nSaveResult = 1;              // answer of Save3DScene
    bool bWriteSaveFile = true;       // Save3DScene writes a small file
    // Counts the calls and is not reset when a scene is removed.
    int nMakeNewScene = 0;
    // Answers of the 2D-effect getters, by take.
    int nGetType[2] = {0, 0}, nGetDir[2] = {0, 0}, nGetDelay[2] = {0, 0}, nGetTake[2] = {0, 0};
    // Index 0 or 1 is the lowest bit of the take argument, as for the other getter answers here.
    float fGetSpeed[2] = {0, 0}, fGetWidth[2] = {0, 0};
    // Handed out by Get2DEffect_NowPlugin, cut to 511 characters each.
    std::u16string strNowPlugin[2], strNowDir[2];

    // Calls whose text begins with strPrefix, in order.
    std::vector<std::string> With(const std::string& strPrefix) const
    {
        std::vector<std::string> out;
        // A plain text prefix: "GetLayer(1" also finds "GetLayer(12)", so include the closing
        // comma or bracket when a number must match exactly.
        for (const auto& s : calls)
            if (s.compare(0, strPrefix.size(), strPrefix) == 0) out.push_back(s);
        return out;
    }
    // The name is compared as UTF-8. Of several objects with one name the lowest id, the one added
    // first, wins; 0 means none, which no handed-out id can be.
    int IdNamed(const std::string& strName) const
    {
        for (const auto& [id, o] : objects)
            if (o.strName == strName) return id;
        return 0;
    }

    // ---- the interface ----
    int MakeNewScene() override
    {
        Got("MakeNewScene");
        ++nMakeNewScene;
        // The new id is set whatever answers holds, so an answer of 0 changes the return value but
        // not the state. Objects and layers already recorded stay until Remove3DScene.
        nScene = NewId();
        Log("MakeNewScene()");
        return Ans("MakeNewScene", 1);
    }
    // Layers come into being on first request, and asking again gives the same id. Numbers outside
    // 0 to 255, or no scene, give 0 and create nothing.
    int GetLayer(int nLayer) override
    {
        Got("GetLayer", nLayer);
        Log("GetLayer(%d)", nLayer);
        if (nLayer < 0 || nLayer > 255 || !nScene) return 0;
        auto it = layers.find(nLayer);
        if (it != layers.end()) return it->second;
        return layers[nLayer] = NewId();
    }
    int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) override
    {
        Got("AddObject", nParent, pszType, pszName);
        // Without a scene the call is still logged, but no id is used up and no object is stored.
        const int nId = nScene ? NewId() : 0;
        Log("AddObject(%d,%s,%s)", nParent, U8(pszType).c_str(), U8(pszName).c_str());
        if (nId) objects[nId] = {nParent, U8(pszType), U8(pszName)};
        return nId;
    }
    // Counts direct children only. The parent may be a layer id, since AddObject stores whatever
    // parent it was given.
    int GetChildrenNum(int nParent) override
    {
        Got("GetChildrenNum", nParent);
        int n = 0;
        for (const auto& [id, o] : objects) n += o.nParent == nParent;
        return n;
    }
    int GetObjectType(int nId, char16_t* pszType) override
    {
        // The cast to void* matters: Arg reads a char16_t pointer as text, and an output buffer
        // may not hold any yet. As a void pointer just its address is recorded.
        Got("GetObjectType", nId, static_cast<void*>(pszType));
        auto it = objects.find(nId);
        if (it == objects.end()) return 0;
        // 63 characters and the terminator make 64, so the caller's buffer needs room for 64
        // char16_t. An unknown id returns earlier and leaves it untouched.
        const std::u16string s = kw::Utf8ToUtf16(it->second.strType).substr(0, 63);
        std::memcpy(pszType, s.c_str(), (s.size() + 1) * 2);
        return 1;
    }
    // The comma operator runs its parts left to right and yields the last, so the call is recorded
    // and logged before the answer is looked up. The one-line operations below rely on this.
    int SwapCurrentScene(int n) override { return Got("SwapCurrentScene", n), Log("SwapCurrentScene(%d)", n), Ans("SwapCurrentScene", 1); }
    int AttachCurrentScene(void* pRoot) override { return Got("AttachCurrentScene", pRoot), Ans("AttachCurrentScene", 1); }
    int Set2DEffectBoundingBox(int nId, float l, float b, float r, float t) override
    {
        Got("Set2DEffectBoundingBox", nId, l, b, r, t);
        return Log("Set2DEffectBoundingBox(%d,%g,%g,%g,%g)", nId, l, b, r, t), Ans("Set2DEffectBoundingBox", 1);
    }
    // Writes nothing, as the library does.
    int Get2DEffectBoundingBox(int nId, float* pl, float* pb, float* pr, float* pt) override
    {
        return Got("Get2DEffectBoundingBox", nId, pl, pb, pr, pt), Ans("Get2DEffectBoundingBox", 0);
    }

    void SetMoniterMode(MoniterMode n) override { Got("SetMoniterMode", n), Log("SetMoniterMode(%d)", int(n)); }
    void SetSceneVersion(unsigned int n) override { Got("SetSceneVersion", n), Log("SetSceneVersion(%u)", n); }
    int GetScene() override { return Got("GetScene"), Ans("GetScene", nScene); }
    int SetSoundPath(int nTake, const char16_t* psz) override
    {
        Got("SetSoundPath", nTake, psz);
        return Log("SetSoundPath(%d,%s)", nTake, U8(psz).c_str()), Ans("SetSoundPath", 1);
    }
    int GetSoundPath(int nTake, char16_t* psz, int n) override
    {
        Got("GetSoundPath", nTake, static_cast<void*>(psz), n);
        // Answers an empty path. With n of 0 or less it writes nothing and returns 0, even when
        // answers has an entry.
        return n > 0 ? (psz[0] = 0, Ans("GetSoundPath", 1)) : 0;
    }
    int SetSoundDelay(int nTake, int n) override
    {
        return Got("SetSoundDelay", nTake, n), Log("SetSoundDelay(%d,%d)", nTake, n), Ans("SetSoundDelay", 1);
    }
    int GetSoundDelay(int nTake) override { return Got("GetSoundDelay", nTake), Ans("GetSoundDelay", 0); }
    int IsExistSound(int nTake) override { return Got("IsExistSound", nTake), Ans("IsExistSound", 0); }
    int SetLayerPersCenter(int nLayer, float x, float y) override
    {
        Got("SetLayerPersCenter", nLayer, x, y);
        return Log("SetLayerPersCenter(%d,%g,%g)", nLayer, x, y), Ans("SetLayerPersCenter", 1);
    }
    int SetLayerCameraZDistance(int nLayer, float z) override
    {
        Got("SetLayerCameraZDistance", nLayer, z);
        return Log("SetLayerCameraZDistance(%d,%g)", nLayer, z), Ans("SetLayerCameraZDistance", 1);
    }
    float GetDefaultCameraZDistance(int nSign) override
    {
        Got("GetDefaultCameraZDistance", nSign);
        // The sign alone picks the distance: any negative gives half, 651.837646484375, any
        // positive gives double, 2607.3505859375, and 0 gives the value itself. Scaling by two is
        // exact in a float, so tests can compare for equality.
        const float u = 1303.67529296875f;
        return nSign < 0 ? u * 0.5f : nSign > 0 ? u * 2 : u;
    }
    int SetBlur(int nLayer, int nKind, float f, int n) override
    {
        Got("SetBlur", nLayer, nKind, f, n);
        return Log("SetBlur(%d,%d,%g,%d)", nLayer, nKind, f, n), Ans("SetBlur", 1);
    }
    // Does not look into objects: a test that walks the children has to set an answer, which then
    // holds for every index.
    int GetChild(int nParent, int nIndex) override { return Got("GetChild", nParent, nIndex), Ans("GetChild", 0); }
    int GetObjectByName(const char16_t* pszName, int n) override
    {
        Got("GetObjectByName", pszName, n);
        const std::string strName = U8(pszName);
        int k = 0;
        // k moves on only when the name matches, because && skips the right side otherwise. With n
        // = 1 the second object of that name is returned, in order of id.
        for (const auto& [id, o] : objects)
            if (o.strName == strName && k++ == n) return id;
        return 0;
    }
    int SetObjectRotate(int nId, float x, float y, float z) override
    {
        Got("SetObjectRotate", nId, x, y, z);
        return Log("SetObjectRotate(%d,%g,%g,%g)", nId, x, y, z), Ans("SetObjectRotate", 1);
    }
    int SetObjectPosZ(int nId, float z) override
    {
        return Got("SetObjectPosZ", nId, z), Log("SetObjectPosZ(%d,%g)", nId, z), Ans("SetObjectPosZ", 1);
    }
    int SetBuild3DInfo(int nId, VYR3D_OBJECT_BUILDINFO* pInfo, void* pData) override
    {
        Got("SetBuild3DInfo", nId, pInfo, pData);
        Log("SetBuild3DInfo(%d,%s)", nId, pInfo ? U8(pInfo->szBuildName).c_str() : "null");
        // A null info or data pointer is logged, then refused, and an earlier build of the object
        // stays.
        if (!pInfo || !pData) return 0;
        Build b;
        b.info = *pInfo;
        const float* p = static_cast<const float*>(pData);
        // nDataSize is in bytes: 32 gives 8 floats, and a remainder below 4 bytes is dropped.
        b.params.assign(p, p + pInfo->nDataSize / 4);
        builds[nId] = b;
        return 1;
    }
    int Load3DScene(const char16_t* psz) override { return Got("Load3DScene", psz), Ans("Load3DScene", 0); }
    int Save3DScene(const char16_t* pszPath) override
    {
        Got("Save3DScene", pszPath);
        Log("Save3DScene(%s)", U8(pszPath).c_str());
        // Leaves a five-byte file, so code that expects a saved file finds one. A result of 0
        // writes none, and a path that cannot be opened does not change the returned value. The
        // result comes from nSaveResult, not from answers.
        if (nSaveResult && bWriteSaveFile) {
            if (FILE* f = std::fopen(U8(pszPath).c_str(), "wb")) {
                std::fputs("scene", f);
                std::fclose(f);
            }
        }
        return nSaveResult;
    }
    int Load3DSceneFromMemFile(CMemFile* pFile) override
    {
        Got("Load3DSceneFromMemFile", pFile);
        if (!pFile) return 0;
        std::vector<uint8_t> bytes(static_cast<size_t>(pFile->GetLength()));
        // Reads from the start wherever the caller left the position, and leaves it behind the
        // last byte read.
        pFile->SeekToBegin();
        // Shrinks the image to what was really read, so a short read leaves no zero bytes at its
        // end.
        bytes.resize(pFile->Read(bytes.data(), static_cast<UINT>(bytes.size())));
        loadedImages.push_back(std::move(bytes));
        return Ans("Load3DSceneFromMemFile", 1);
    }
    int AttachMotion(int nId, CLumora3DMotionPack* p, int nAll) override
    {
        return Got("AttachMotion", nId, p, nAll), Ans("AttachMotion", 0);
    }
    int PutMotionText(int nId, int nAll, int nKind, const char16_t* psz) override
    {
        return Got("PutMotionText", nId, nAll, nKind, psz), Ans("PutMotionText", 0);
    }
    int SetExtendTime(int nId, float f) override { return Got("SetExtendTime", nId, f), Ans("SetExtendTime", 0); }
    int SetWaitFirst(int nId, int n) override { return Got("SetWaitFirst", nId, n), Ans("SetWaitFirst", 0); }
    // The default is -1 rather than 0, so a length of 0 has to be set through answers.
    int GetMotionLength(int nId, int nTake) override
    {
        return Got("GetMotionLength", nId, nTake), Ans("GetMotionLength", -1);
    }
    // The six material setters share Mat and differ by part number. In calls they all read
    // "SetMaterialInfo(id,part)"; received keeps the full operation name.
    int SetMaterialInfo_All(int nId, VYR3D_MATERIAL_INFO* p) override { return Got("SetMaterialInfo_All", nId, p), Mat(nId, 0, p); }
    int SetMaterialInfo_Front(int nId, VYR3D_MATERIAL_INFO* p) override { return Got("SetMaterialInfo_Front", nId, p), Mat(nId, 1, p); }
    int SetMaterialInfo_Back(int nId, VYR3D_MATERIAL_INFO* p) override { return Got("SetMaterialInfo_Back", nId, p), Mat(nId, 2, p); }
    int SetMaterialInfo_Side(int nId, VYR3D_MATERIAL_INFO* p) override { return Got("SetMaterialInfo_Side", nId, p), Mat(nId, 3, p); }
    int SetMaterialInfo_BebelF(int nId, VYR3D_MATERIAL_INFO* p) override { return Got("SetMaterialInfo_BebelF", nId, p), Mat(nId, 4, p); }
    int SetMaterialInfo_BebelB(int nId, VYR3D_MATERIAL_INFO* p) override { return Got("SetMaterialInfo_BebelB", nId, p), Mat(nId, 5, p); }
    // The same pattern for textures: calls shows "SetTexture(id,part,mode)" for each of the six,
    // with Tex doing the work.
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        return Got("SetTexture", nId, h, p, m), Tex(nId, 0, h, p, m);
    }
    int SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        return Got("SetTexture_Front", nId, h, p, m), Tex(nId, 1, h, p, m);
    }
    int SetTexture_Back(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        return Got("SetTexture_Back", nId, h, p, m), Tex(nId, 2, h, p, m);
    }
    int SetTexture_Side(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        return Got("SetTexture_Side", nId, h, p, m), Tex(nId, 3, h, p, m);
    }
    int SetTexture_BebelF(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        return Got("SetTexture_BebelF", nId, h, p, m), Tex(nId, 4, h, p, m);
    }
    int SetTexture_BebelB(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        return Got("SetTexture_BebelB", nId, h, p, m), Tex(nId, 5, h, p, m);
    }
    int Remove3DScene() override
    {
        Got("Remove3DScene");
        Log("Remove3DScene()");
        // Compares borrowed pixels with their copies, so the caller must keep those buffers alive
        // until this call has returned.
        ReleaseTextures();
        objects.clear();
        // The next GetLayer for the same number creates a new id. The records in calls, received
        // and loadedImages stay.
        layers.clear();
        builds.clear();
        materials.clear();
        nScene = 0;
        return Ans("Remove3DScene", 1);
    }
    // Draws nothing into p. The pointer appears in received but not in calls, where its changing
    // address would spoil a comparison by text.
    int DoCapture(void* p, HWND hOwner, int w, int h, int nField, int n1, int n2, int n3, int n4) override
    {
        Got("DoCapture", p, hOwner, w, h, nField, n1, n2, n3, n4);
        return Log("DoCapture(%p,%d,%d,%d,%d,%d,%d,%d)", static_cast<void*>(hOwner), w, h, nField, n1, n2, n3, n4),
               Ans("DoCapture", 1);
    }
    int DoCaptureMag(void* p, HWND hOwner, int w, int h, float fMag, int nField, int n1, int n2, int n3, int n4) override
    {
        Got("DoCaptureMag", p, hOwner, w, h, fMag, nField, n1, n2, n3, n4);
        return Log("DoCaptureMag(%p,%d,%d,%g,%d,%d,%d,%d,%d)", static_cast<void*>(hOwner), w, h, fMag, nField, n1, n2,
                   n3, n4), Ans("DoCaptureMag", 1);
    }
    int SetBaseLight(VYR3D_LIGHT_INFO* p) override { return Got("SetBaseLight", p), Log("SetBaseLight()"), Ans("SetBaseLight", 1); }
    int Set2DEffectInfo(int nId, VYR3D_2DEffect_Type t, VYR3D_2DEffect_Direction d, VYR3D_2DEffect_Take k) override
    {
        Got("Set2DEffectInfo", nId, t, d, k);
        return Log("Set2DEffectInfo(%d,%d,%d,%d)", nId, int(t), int(d), int(k)), Ans("Set2DEffectInfo", 1);
    }
    // k & 1 keeps the index inside the two-element arrays for any take value: 2 reads element 0, 3
    // reads element 1.
    int Get2DEffect_Type(int nId, VYR3D_2DEffect_Take k) override { return Got("Get2DEffect_Type", nId, k), nGetType[k & 1]; }
    int Get2DEffect_Direction(int nId, VYR3D_2DEffect_Take k) override
    {
        return Got("Get2DEffect_Direction", nId, k), nGetDir[k & 1];
    }
    int Set2DEffectSpeed(int nId, float f, VYR3D_2DEffect_Take k) override
    {
        Got("Set2DEffectSpeed", nId, f, k);
        return Log("Set2DEffectSpeed(%d,%g,%d)", nId, f, int(k)), Ans("Set2DEffectSpeed", 1);
    }
    float Get2DEffectSpeed(int nId, VYR3D_2DEffect_Take k) override { return Got("Get2DEffectSpeed", nId, k), fGetSpeed[k & 1]; }
    int Set2DEffectFirstDelay(int nId, int n, VYR3D_2DEffect_Take k) override
    {
        Got("Set2DEffectFirstDelay", nId, n, k);
        return Log("Set2DEffectFirstDelay(%d,%d,%d)", nId, n, int(k)), Ans("Set2DEffectFirstDelay", 1);
    }
    int Get2DEffectFirstDelay(int nId, VYR3D_2DEffect_Take k) override
    {
        return Got("Get2DEffectFirstDelay", nId, k), nGetDelay[k & 1];
    }
    // The fourth corner comes before the third in this signature, and received lists the values in
    // that same order.
    int Set2DEffect_TexCood(int nId, float x1, float y1, float x2, float y2, float x4, float y4, float x3, float y3) override
    {
        return Got("Set2DEffect_TexCood", nId, x1, y1, x2, y2, x4, y4, x3, y3), Ans("Set2DEffect_TexCood", 1);
    }
    // Records the address and the count; the floats behind p are not copied, so a test cannot
    // inspect them later.
    int Set2DEffect_3DDVEMatriArray(int nId, float* p, int n, VYR3D_2DEffect_Take k) override
    {
        return Got("Set2DEffect_3DDVEMatriArray", nId, p, n, k), Ans("Set2DEffect_3DDVEMatriArray", 1);
    }
    int Set2DEffect_SoftWipeWidth(int nId, float f, VYR3D_2DEffect_Take k) override
    {
        Got("Set2DEffect_SoftWipeWidth", nId, f, k);
        return Log("Set2DEffect_SoftWipeWidth(%d,%g,%d)", nId, f, int(k)), Ans("Set2DEffect_SoftWipeWidth", 1);
    }
    float Get2DEffect_SoftWipeWidth(int nId, VYR3D_2DEffect_Take k) override
    {
        return Got("Get2DEffect_SoftWipeWidth", nId, k), fGetWidth[k & 1];
    }
    int Set2DEffect_Plugin(int nId, const char16_t* p1, const char16_t* p2, VYR3D_2DEffect_Take k) override
    {
        Got("Set2DEffect_Plugin", nId, p1, p2, k);
        return Log("Set2DEffect_Plugin(%d,%s,%s,%d)", nId, U8(p1).c_str(), U8(p2).c_str(), int(k)),
               Ans("Set2DEffect_Plugin", 1);
    }
    int SetGoTakeNoMode(int nId, int n, VYR3D_2DEffect_Take k) override
    {
        Got("SetGoTakeNoMode", nId, n, k);
        return Log("SetGoTakeNoMode(%d,%d,%d)", nId, n, int(k)), Ans("SetGoTakeNoMode", 1);
    }
    int GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take k) override { return Got("GetGoTakeNoMode", nId, k), nGetTake[k & 1]; }
    int Get2DEffect_NowPlugin(int nId, char16_t* p1, char16_t* p2, VYR3D_2DEffect_Take k) override
    {
        Got("Get2DEffect_NowPlugin", nId, static_cast<void*>(p1), static_cast<void*>(p2), k);
        // 511 characters and the terminator fill 512 char16_t, the room each buffer needs. Neither
        // pointer may be null, as both are written without a check.
        std::u16string a = strNowPlugin[k & 1].substr(0, 511), b = strNowDir[k & 1].substr(0, 511);
        std::memcpy(p1, a.c_str(), (a.size() + 1) * 2);
        std::memcpy(p2, b.c_str(), (b.size() + 1) * 2);
        return Ans("Get2DEffect_NowPlugin", 1);
    }
    int SetFilter_Type(int nId, VYR3D_2DEffect_FilterType t, int d) override
    {
        return Got("SetFilter_Type", nId, t, d), Log("SetFilter_Type(%d,%d,%d)", nId, int(t), d), Ans("SetFilter_Type", 1);
    }
    int GetFilter_Type(int nId) override { return Got("GetFilter_Type", nId), Ans("GetFilter_Type", 0); }
    int GetFilter_Direction(int nId) override { return Got("GetFilter_Direction", nId), Ans("GetFilter_Direction", 0); }
    int SetFilter_Parameter(int nId, int a, int b, int c, int d) override
    {
        Got("SetFilter_Parameter", nId, a, b, c, d);
        return Log("SetFilter_Parameter(%d,%d,%d,%d,%d)", nId, a, b, c, d), Ans("SetFilter_Parameter", 1);
    }
    int GetFilter_Parameter(int nId, int* p1, int* p2, int* p3, int* p4) override
    {
        Got("GetFilter_Parameter", nId, p1, p2, p3, p4);
        int* const out[4] = {p1, p2, p3, p4};
        // Null pointers are skipped one by one, so a caller may ask for some of the four values.
        // Until a test sets filterParam the caller's variables keep what they held.
        for (int i = 0; i < 4; ++i)
            if (out[i] && filterParam) *out[i] = (*filterParam)[i];
        return Ans("GetFilter_Parameter", 1);
    }
    int SetFilter_LightingParameter(int nId, float f1, float f2, VYR3D_COLOR4F c, float f3, float f4, float f5) override
    {
        Got("SetFilter_LightingParameter", nId, f1, f2, c, f3, f4, f5);
        // The line in calls carries the id and the colour; f1 to f5 appear in received alone.
        return Log("SetFilter_LightingParameter(%d,%g,%g,%g,%g)", nId, c.r, c.g, c.b, c.a),
               Ans("SetFilter_LightingParameter", 1);
    }
    int GetFilter_LightingParameter(int nId, float* p1, float* p2, VYR3D_COLOR4F* pc, float* p3, float* p4,
                                    float* p5) override
    {
        Got("GetFilter_LightingParameter", nId, p1, p2, pc, p3, p4, p5);
        float* const out[5] = {p1, p2, p3, p4, p5};
        for (int i = 0; i < 5; ++i)
            if (out[i] && lighting) *out[i] = (*lighting)[i];
        if (pc && lightingColor) *pc = *lightingColor;
        return Ans("GetFilter_LightingParameter", 1);
    }
    int GetLayerGroupLength(int nGroup) override { return Got("GetLayerGroupLength", nGroup), Ans("GetLayerGroupLength", 0); }
    int GetLayerIDInGroup(int nGroup, int n) override
    {
        return Got("GetLayerIDInGroup", nGroup, n), Ans("GetLayerIDInGroup", 0);
    }
    int SetLayerGroupParallelProjection(int g, int n) override
    {
        Got("SetLayerGroupParallelProjection", g, n);
        return Log("SetLayerGroupParallelProjection(%d,%d)", g, n), Ans("SetLayerGroupParallelProjection", 1);
    }
    int AttachScene_CurrentFromTemp(int nIndex, int nGroup, int n1, int n2, int nFlags) override
    {
        Got("AttachScene_CurrentFromTemp", nIndex, nGroup, n1, n2, nFlags);
        return Ans("AttachScene_CurrentFromTemp", 1);
    }
    int AttachMotion_MLine(int nId, CLumora3DMotionPack* p, int nAll, int nDelay, int nReserved) override
    {
        return Got("AttachMotion_MLine", nId, p, nAll, nDelay, nReserved), Ans("AttachMotion_MLine", 0);
    }
    int SetRandomMotion_MLine(int nId, int n) override
    {
        return Got("SetRandomMotion_MLine", nId, n), Ans("SetRandomMotion_MLine", 0);
    }
    int GetRandomMotion_MLine(int nId, int* p) override
    {
        Got("GetRandomMotion_MLine", nId, p);
        if (p && random) *p = *random;
        return Ans("GetRandomMotion_MLine", 0);
    }
    int SetMorionDelay_MLine(int nId, int n1, int n2) override
    {
        return Got("SetMorionDelay_MLine", nId, n1, n2), Ans("SetMorionDelay_MLine", 1);
    }
    int GetMorionDelay_MLine(int nId, int* p1, int* p2) override
    {
        Got("GetMorionDelay_MLine", nId, p1, p2);
        // Each pointer is tested by itself, so either may be null.
        if (p1 && motionDelay) *p1 = (*motionDelay)[0];
        if (p2 && motionDelay) *p2 = (*motionDelay)[1];
        return Ans("GetMorionDelay_MLine", 0);
    }
    int SetDrawLayerMaskFlag(int nId, int n) override
    {
        Got("SetDrawLayerMaskFlag", nId, n);
        return Log("SetDrawLayerMaskFlag(%d,%d)", nId, n), Ans("SetDrawLayerMaskFlag", 1);
    }
    int SetRenderingLayerMode(int nId, VYR3D_RENDERING_LAYER_MODE n) override
    {
        Got("SetRenderingLayerMode", nId, n);
        return Log("SetRenderingLayerMode(%d,%d)", nId, int(n)), Ans("SetRenderingLayerMode", 1);
    }
    int LoadCollada(const char16_t* psz) override { return Got("LoadCollada", psz), Ans("LoadCollada", 0); }
    int GetColladaTextureCount(const char16_t* psz) override
    {
        return Got("GetColladaTextureCount", psz), Ans("GetColladaTextureCount", 0);
    }
    int GetColladaTextureUri(const char16_t* psz, int nIndex, char16_t* pDst, int nSize) override
    {
        Got("GetColladaTextureUri", psz, nIndex, static_cast<void*>(pDst), nSize);
        if (pDst && nSize > 0) {
            // nSize counts characters including the terminator: with nSize 4, "a.png" becomes
            // "a.p". The return value stays 0 unless answers says otherwise, even when a text was
            // written.
            const std::u16string s = strImportTexture.substr(0, size_t(nSize) - 1);
            std::memcpy(pDst, s.c_str(), (s.size() + 1) * 2);
        }
        return Ans("GetColladaTextureUri", 0);
    }
    int SetFilePath_ImportObject(int nId, const char16_t* psz) override
    {
        return Got("SetFilePath_ImportObject", nId, psz), Ans("SetFilePath_ImportObject", 0);
    }
    int SetSizeAdjust_ImportObject(int nId, VYR3D_ImportSizeAdjust n) override
    {
        return Got("SetSizeAdjust_ImportObject", nId, n), Ans("SetSizeAdjust_ImportObject", 0);
    }
    int SetManualAdjust_ImportObject(int nId, float x, float y, float z, float sx, float sy, float sz) override
    {
        return Got("SetManualAdjust_ImportObject", nId, x, y, z, sx, sy, sz), Ans("SetManualAdjust_ImportObject", 0);
    }
    int SetTexture_ImportObject(int nId, int nIndex, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        return Got("SetTexture_ImportObject", nId, nIndex, h, p, m), Ans("SetTexture_ImportObject", 0);
    }
    int SetDepuryInputSDITexture(void* p, int w, int h) override
    {
        Got("SetDepuryInputSDITexture", p, w, h);
        return Log("SetDepuryInputSDITexture(%d,%d)", w, h), Ans("SetDepuryInputSDITexture", 1);
    }
    int ReassignID_MoviePlayer(int n) override { return Got("ReassignID_MoviePlayer", n), Ans("ReassignID_MoviePlayer", 1); }
    int GetMaxID_MoviePlayer() override { return Got("GetMaxID_MoviePlayer"), Ans("GetMaxID_MoviePlayer", 0); }
    int SearchUseFilePath() override { return Got("SearchUseFilePath"), Ans("SearchUseFilePath", 1); }
    int GetUseFilePathNum() override { return Got("GetUseFilePathNum"), Ans("GetUseFilePathNum", 0); }
    int GetUseFilePath(char16_t (*pNames)[260]) override
    {
        // The name array is not filled; a caller gets just the answer, 0 by default.
        return Got("GetUseFilePath", static_cast<void*>(pNames)), Ans("GetUseFilePath", 0);
    }
    int SetStencil(int nId, int n) override { return Got("SetStencil", nId, n), Log("SetStencil(%d,%d)", nId, n), Ans("SetStencil", 1); }

    // The whole text received holds for a call with these arguments.
    template <class... A>
    static std::string Text(const char* pszName, A... args)
    {
        // Builds an expected line with the same code Got uses, so formats cannot differ:
        // Text("GetLayer", 3) gives "GetLayer(3)". Argument types matter: a null const char16_t*
        // gives "null", while a bare nullptr is printed as an address.
        std::ostringstream o;
        o << pszName << '(';
        // Empty before the first argument and a comma after it. With no arguments the fold expands
        // to nothing and the variable goes unread, hence maybe_unused.
        [[maybe_unused]] const char* pszSep = "";
        ((o << pszSep << Arg(args), pszSep = ","), ...);
        o << ')';
        return o.str();
    }

private:
    template <class T>
    static std::string Arg(const T& v)
    {
        char sz[128];
        if constexpr (std::is_same_v<T, const char16_t*> || std::is_same_v<T, char16_t*>) {
            return U8(v);
        } else if constexpr (std::is_same_v<T, VYR3D_COLOR4F>) {
            std::snprintf(sz, sizeof sz, "{%.9g %.9g %.9g %.9g}", v.r, v.g, v.b, v.a);
        } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
            std::snprintf(sz, sizeof sz, "%p", static_cast<const void*>(v));
        } else if constexpr (std::is_floating_point_v<T>) {
            // Nine significant digits tell any two different floats apart: 0.1f reads 0.100000001
            // here, but 0.1 in calls.
            std::snprintf(sz, sizeof sz, "%.9g", double(v));
        } else if constexpr (std::is_enum_v<T>) {
            // Enums print as their number, so an expected text may be built from the enum or from
            // the plain integer.
            std::snprintf(sz, sizeof sz, "%lld", static_cast<long long>(v));
        } else {
            // An argument type without a branch above, such as another struct passed by value,
            // stops the build here instead of being recorded wrongly.
            static_assert(std::is_integral_v<T>);
            std::snprintf(sz, sizeof sz, "%lld", static_cast<long long>(v));
        }
        return sz;
    }
    template <class... A>
    void Got(const char* pszName, A... args)
    {
        received.push_back(Text(pszName, args...));
    }
    template <class R>
    R Ans(const char* pszName, R nDefault) const
    {
        // The return type follows the default's type, and the stored double is cast to it: 2.9
        // becomes 2 for an int operation.
        auto it = answers.find(pszName);
        return it == answers.end() ? nDefault : static_cast<R>(it->second);
    }
    int NewId() { return nNextId++; }
    static std::string U8(const char16_t* psz) { return psz ? kw::Utf16ToUtf8(psz) : std::string("null"); }

protected:
    // Adds a line to calls; always 1.
    int Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)))
    {
        // A line is cut at 1023 characters, so a very long path may lose its end in calls;
        // received has no such limit.
        char sz[1024];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(sz, sizeof sz, pszFormat, args);
        va_end(args);
        calls.emplace_back(sz);
        return 1;
    }

private:
    int Mat(int nId, int nPart, VYR3D_MATERIAL_INFO* p)
    {
        // Logged before the null check, so a refused call still shows in calls.
        Log("SetMaterialInfo(%d,%d)", nId, nPart);
        if (!p) return 0;
        materials.push_back({nId, nPart, *p});
        return 1;
    }
    int Tex(int nId, int nPart, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m)
    {
        Log("SetTexture(%d,%d,%d)", nId, nPart, int(m));
        // A refused texture is not stored, so its memory is neither checked nor freed here.
        if (!h || !p) return 0;
        Texture t{nId, nPart, *h, m, p, {}};
        size_t n = 0;
        // Kind 0 is pixels: 32 bits, count 1 and 16 by 8 make 4 * 1 * 16 * 8 = 512 bytes. Widening
        // each factor first keeps the product out of int range limits. Kind 1 is a path with its
        // terminator: "a.png" takes (5 + 1) * 2 = 12 bytes. Any other kind copies nothing.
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
            // A texture with no copied bytes has nothing to compare. ADD_FAILURE marks the test as
            // failed but lets the loop go on, so the remaining textures are still checked and
            // freed.
            if (t.nMode == MemReleaseMode_Borrow && t.bytes.size() &&
                std::memcmp(t.pData, t.bytes.data(), t.bytes.size()) != 0)
                ADD_FAILURE() << "borrowed texture of object " << t.nId << " changed while the scene used it";
            // Each texture handed over in this mode needs a block of its own from
            // Lumora3DCommonMalloc, since every entry is freed separately.
            if (t.nMode == MemReleaseMode_Free) Lumora3DCommonFree(const_cast<void*>(t.pData));
        }
        // Forgets the freed pointers, which makes a second run, from the destructor, do nothing.
        textures.clear();
    }
};

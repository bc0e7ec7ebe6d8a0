// Model files as the model loader reads them: the first byte picks the
// kind (mod 3: COLLADA, FBX, Assimp's binary dump), the rest is the file.
// A source goes to the helper program, which reads it through the memory
// path, converts it and hands back its dump (Debian's Assimp aborts at
// some malformed sources, which ends only the helper); a dump is checked
// by the helper and then read in this process, as a cache is. Whatever imports is read through every
// accessor (a face index beyond its mesh's vertices is a finding),
// converted, dumped and read back as a cache.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"

namespace {

void Walk(const CLm3dModelScene& scene)
{
    float m[16], lo[3], hi[3];
    double start, stop;
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        (void)scene.GetNodeName(n);
        if (scene.GetNodeParent(n) >= n) std::abort();
        for (int c = 0; c < scene.GetNodeChildCount(n); ++c)
            if (scene.GetNodeChild(n, c) <= n) std::abort();
        for (int i = 0; i < scene.GetNodeMeshCount(n); ++i) (void)scene.GetNodeMesh(n, i);
        (void)scene.GetNodeCamera(n);
        (void)scene.GetNodeLight(n);
        scene.GetNodeRestMatrix(n, true, m);
        scene.GetNodeMatrixAt(n, 0.5, true, m);
        scene.GetNodeAnimationSpan(n, &start, &stop);
    }
    scene.GetSceneBox(lo, hi);
    std::vector<float> xyz;
    std::vector<int> counts, indices;
    for (int i = 0; i < scene.GetMeshCount(); ++i) {
        (void)scene.GetMeshMaterial(i);
        scene.GetMeshPositions(i, xyz);
        scene.GetMeshNormals(i, xyz);
        for (int c = 0; c < scene.GetMeshUvChannelCount(i); ++c) {
            scene.GetMeshUvs(i, c, xyz);
            (void)scene.GetMeshUvChannelName(i, c);
        }
        if (scene.GetMeshFaces(i, counts, indices))
            for (int v : indices)
                if (v < 0 || v >= scene.GetMeshVertexCount(i)) std::abort();
    }
    static const char* const s_names[] = {"DiffuseColor", "DiffuseFactor", "AmbientColor", "SpecularColor",
                                          "EmissiveColor", "TransparencyFactor", "ShininessExponent"};
    double v[8];
    for (int i = 0; i < scene.GetMaterialCount(); ++i) {
        (void)scene.GetMaterialName(i);
        for (const char* pszName : s_names) scene.GetMaterialProperty(i, pszName, v, 8);
        (void)scene.IsLambertMaterial(i);
        for (int s = 1; s < 18; ++s) {
            LM3D_MODEL_TEXTURE_REF ref;
            for (int t = 0; t < scene.GetMaterialTextureCount(i, s); ++t) scene.GetMaterialTexture(i, s, t, ref);
        }
    }
    LM3D_MODEL_CAMERA camera;
    for (int i = 0; i < scene.GetCameraCount(); ++i) scene.GetCamera(i, camera);
    LM3D_MODEL_LIGHT light;
    for (int i = 0; i < scene.GetLightCount(); ++i) scene.GetLight(i, light);
}

} // namespace

// Some sources of a few kB keep Debian's Assimp growing arrays until the
// helper's 10 s limit, which is also the fuzzing bound of an input: here
// the helper is ended after 2 s, so such a file is refused as the system
// refuses it, and its cost does not pass for a time-out of the target.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Lm3dSetModelImportTimeoutForTest(2000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    static const int s_formats[] = {CLm3dModelScene::kFormatCollada, CLm3dModelScene::kFormatFbx,
                                    CLm3dModelScene::kFormatAssbin};
    const int nFormat = s_formats[pData[0] % 3];
    CLm3dModelScene scene;
    if (nFormat == CLm3dModelScene::kFormatAssbin) {
        if (!scene.ImportCacheContained(std::vector<char>(pData + 1, pData + cb))) return 0;
    } else {
        const std::string path = kwfuzz::WriteInput(nFormat == CLm3dModelScene::kFormatCollada ? "m.dae" : "m.fbx",
                                                    pData + 1, cb - 1);
        if (!scene.ImportFileContained(path, CLm3dModelScene::kFormatNone, true)) return 0;
    }
    Walk(scene);
    scene.ConvertToYUpCentimetres();
    Walk(scene);
    std::vector<uint8_t> bytes;
    if (!scene.ExportBinary(bytes)) return 0;
    CLm3dModelScene cache;
    if (cache.ImportMemory(bytes.data(), bytes.size(), CLm3dModelScene::CacheFormatOf(bytes.data(), bytes.size())))
        Walk(cache);
    return 0;
}

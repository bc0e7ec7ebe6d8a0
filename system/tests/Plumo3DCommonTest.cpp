// The logged scene-object wrapper against the recording scene object: the
// texts of every logged operation, what the scene object receives, the
// levels, instance names, loading a scene file through memory, and the
// reads that stay inside the caller's memory.

#include "system/output/Plumo3DCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/base/VyrLog.h"
#include "system/output/Plumo3DLogText.h"

using namespace ovrin::plumo;

namespace {

// One captured log line. Both texts are held as UTF-8 so that the tests can compare them with
// narrow string literals, while the hook receives them as UTF-16.
struct CLine {
    // The tests below expect 0 on entry lines and on successful exit lines, and 2 on the exit line
    // of a failed call.
    int level;
    std::string source, message;
};

// The wrapper's lines while it lives; the file services' own lines are
// left out.
class CWrapperLines {
public:
    // Registers this object's own address with the log, so the object must stay where it was built
    // and must not be copied. The registration goes through a static call of the log class, so
    // keep one instance alive at a time: the destructor of one would take the hook away from the
    // other.
    CWrapperLines() { CVyrLog::SetHookFuncInfo(&Hook, this); }
    // Takes the hook away before lines is destroyed; a line logged later would otherwise be
    // appended to a dead vector.
    ~CWrapperLines() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<CLine> lines;

private:
    // A static member can be passed as a plain function pointer, and p brings back the object
    // registered in the constructor. The time, the two unnamed integers and the thread of control
    // are ignored; just level, source and message are kept.
    static int64_t Hook(void* p, SYSTEMTIME, int level, int, const char16_t* s, const char16_t* m, int)
    {
        const std::string strSource = kw::Utf16ToUtf8(s);
        // With start position 0, rfind can match only at the very beginning, so this is a prefix
        // test. A source such as CPlumo3D_Common(12) passes, and a source that merely contains the
        // name further on does not.
        if (strSource.rfind("CPlumo3D_Common", 0) == 0)
            static_cast<CWrapperLines*>(p)->lines.push_back({level, strSource, kw::Utf16ToUtf8(m)});
        return 1;
    }
};

// A pointer as the log writes it.
std::string Hex(const void* p)
{
    // Sixteen digits and the terminator need 17 characters. The format gives upper-case digits,
    // padded with zeros and without a 0x prefix, so a null pointer becomes sixteen zeros.
    char sz[32];
    std::snprintf(sz, sizeof sz, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return sz;
}

// Brings the CString results of the text helpers into the encoding of the captured lines, so both
// can be joined and compared as std::string.
std::string U8(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

// Builds the expected record with the recorder's own formatter, so a comparison with
// scene.received does not depend on how that formatter spells a number or a pointer. Arguments are
// taken by value, so arrays decay to pointers. Several callers cast a buffer to void* first, which
// makes the argument a plain address in place of a character or byte pointer.
template <class... A>
std::string Got(const char* pszName, A... args)
{
    return CLumora3DRecorder::Text(pszName, args...);
}

// Keeps the table rows short. The expected texts below show 0 logged as FirstTake, 1 as SecondTake
// and 2 as AllTake.
VYR3D_2DEffect_Take Take(int n) { return static_cast<VYR3D_2DEffect_Take>(n); }

} // namespace

// Table-driven: each row makes one wrapper call on fresh objects and states the entry line, the
// exit line and the single record the scene object must hold. To cover another operation, add a
// row; the loop at the end needs no change.
TEST(Plumo3DCommon, EveryLoggedOperationWritesItsTextsAndForwardsItsArguments)
{
    // These locals are declared ahead of the table because the row texts contain their addresses
    // and the lambdas hold references to them. They must therefore outlive both the building of
    // the table and the loop that runs it.
    uint8_t pixels[16] = {};
    VYR3D_TEXTURE_HEADER header{};
    header.nWidth = 2;
    VYR3D_OBJECT_BUILDINFO build{};
    // The sizeof of the literal counts bytes and includes the terminator: 15 letters and the zero
    // make 16 units, or 32 bytes.
    std::memcpy(build.szBuildName, u"Build_Rectangle", sizeof u"Build_Rectangle");
    const unsigned char buildData[4] = {};
    VYR3D_LIGHT_INFO light{};
    char16_t names[2][260] = {};
    char16_t uri[16] = {};
    char16_t plugin[512] = {}, effect[512] = {};
    // Starts with text because GetSoundPath logs the buffer's content on entry as well. Its row
    // expects old before the call and an empty text after it.
    char16_t sound[260] = u"old";
    float matrices[32] = {};
    // Three integers lend their distinct addresses to the scene root, the motion pack and the
    // window handle. The rows expect nothing but the pointer values, both in the log and at the
    // scene object.
    int nRoot = 0, nPack = 0, nWindow = 0;
    void* pRoot = &nRoot;
    auto* pPack = reinterpret_cast<CLumora3DMotionPack*>(&nPack);
    auto* hWnd = reinterpret_cast<HWND>(&nWindow);
    // Filled with nines so that the zeros expected on the exit line cannot be left over from the
    // initialization.
    float box[4] = {9, 9, 9, 9};
    int filter[4] = {};
    float lighting[5] = {};
    VYR3D_COLOR4F colorOut{};
    // All four components are exact binary fractions, so the colour survives the trip through the
    // recorder and back without any rounding that could change its text.
    const VYR3D_COLOR4F color = {0.25f, 0.5f, 0.75f, 1.0f};
    int nRandom = 0;
    LONG delay[2] = {};

    using Call = std::function<void(CPlumo3D_Common&, CLumora3DRecorder&)>;
    // One row per operation. Getters with output arguments show why entry and exit are separate
    // texts: the entry line can give only the addresses, while the exit line gives the values
    // found there after the call.
    const struct {
        // Receives the recorder too, because some rows must first store the answer the scene
        // object will give. These do so before the wrapper call, either as an earlier statement or
        // to the left of a comma operator, which fixes the order.
        Call call;
        // The log text and the forwarded value may differ. AttachScene_CurrentFromTemp gets 7 as
        // its last flag: the log shows FALSE, since only 1 reads as TRUE, yet the scene object
        // still receives 7. DoCapture logs its colour as FF00FF00, while the record holds the same
        // 32 bits as the signed number -16711936, and its last flag appears in the log but not in
        // the record.
        std::string entry, exit, received;
    } rows[] = {
        // the scene as a whole
        {[](auto& w, auto&) { w.MakeNewScene(); }, "MakeNewScene()", "MakeNewScene() = TRUE", Got("MakeNewScene")},
        {[](auto& w, auto&) { w.GetScene(); }, "GetScene()", "GetScene() = 0", Got("GetScene")},
        {[](auto& w, auto&) { w.Remove3DScene(); }, "Remove3DScene()", "Remove3DScene() = TRUE", Got("Remove3DScene")},
        {[](auto& w, auto&) { w.SetSceneVersion(1); }, "SetSceneVersion(1)", "SetSceneVersion(1) = END",
         Got("SetSceneVersion", 1)},
        {[](auto& w, auto&) { w.SetMoniterMode(MoniterMode(1)); }, "SetMoniterMode(4K)", "SetMoniterMode(4K) = END",
         Got("SetMoniterMode", 1)},
        {[](auto& w, auto& r) { r.bWriteSaveFile = false, w.Save3DScene(u"D:\\場面.lm3d"); }, "Save3DScene(D:\\場面.lm3d)",
         "Save3DScene(D:\\場面.lm3d) = TRUE", Got("Save3DScene", u"D:\\場面.lm3d")},
        {[&](auto& w, auto&) { w.AttachCurrentScene(pRoot); }, "AttachCurrentScene(" + Hex(pRoot) + ")",
         "AttachCurrentScene(" + Hex(pRoot) + ") = TRUE", Got("AttachCurrentScene", pRoot)},
        {[](auto& w, auto&) { w.SwapCurrentScene(3); }, "SwapCurrentScene(3)", "SwapCurrentScene(3) = TRUE",
         Got("SwapCurrentScene", 3)},
        {[](auto& w, auto&) { w.AttachScene_CurrentFromTemp(2, 5, 1, 0, 7); },
         "AttachScene_CurrentFromTemp(2, 5, TRUE, FALSE, FALSE)", "AttachScene_CurrentFromTemp(2, 5, TRUE, FALSE, FALSE) = 1",
         Got("AttachScene_CurrentFromTemp", 2, 5, 1, 0, 7)},
        {[](auto& w, auto&) { w.SearchUseFilePath(); }, "SearchUseFilePath()", "SearchUseFilePath()",
         Got("SearchUseFilePath")},
        {[](auto& w, auto&) { w.GetUseFilePathNum(); }, "GetUseFilePathNum()", "GetUseFilePathNum() = 0",
         Got("GetUseFilePathNum")},
        {[&](auto& w, auto&) { w.GetUseFilePath(names); }, "GetUseFilePath(" + Hex(names) + ")",
         "GetUseFilePath(" + Hex(names) + ") = END", Got("GetUseFilePath", static_cast<void*>(names))},
        {[](auto& w, auto& r) { r.answers["GetMaxID_MoviePlayer"] = 12, w.GetMaxID_MoviePlayer(); },
         "GetMaxID_MoviePlayer()", "GetMaxID_MoviePlayer() = 12", Got("GetMaxID_MoviePlayer")},
        {[](auto& w, auto&) { w.ReassignID_MoviePlayer(9); }, "ReassignID_MoviePlayer(9)",
         "ReassignID_MoviePlayer(9) = END", Got("ReassignID_MoviePlayer", 9)},
        {[&](auto& w, auto&) { w.SetBaseLight(&light); }, "SetBaseLight(" + Hex(&light) + ")",
         "SetBaseLight(" + Hex(&light) + ") = TRUE", Got("SetBaseLight", &light)},
        {[&](auto& w, auto&) { w.SetDepuryInputSDITexture(pixels, 64, 32); },
         "SetDepuryInputSDITexture(" + Hex(pixels) + ", 64, 32)", "SetDepuryInputSDITexture(" + Hex(pixels) + ", 64, 32) = TRUE",
         Got("SetDepuryInputSDITexture", static_cast<void*>(pixels), 64, 32)},
        // objects
        {[](auto& w, auto&) { w.AddObject(0, u"Object_Plain_2DEffect", u"名前"); },
         "AddObject(0, Object_Plain_2DEffect, 名前)", "AddObject(0, Object_Plain_2DEffect, 名前) = 0",
         Got("AddObject", 0, u"Object_Plain_2DEffect", u"名前")},
        {[](auto& w, auto&) { w.SetObjectPosZ(7, 2.5f); }, "SetObjectPosZ(7, 2.500000)",
         "SetObjectPosZ(7, 2.500000) = TRUE", Got("SetObjectPosZ", 7, 2.5f)},
        {[](auto& w, auto&) { w.SetObjectRotate(7, 1, 2, -3); }, "SetObjectRotate(7, 1.000000, 2.000000, -3.000000)",
         "SetObjectRotate(7, 1.000000, 2.000000, -3.000000) = TRUE", Got("SetObjectRotate", 7, 1.f, 2.f, -3.f)},
        {[&](auto& w, auto&) { w.SetBuild3DInfo(7, &build, buildData); },
         "SetBuild3DInfo(7, " + U8(GetBuildInfoText(&build)) + ", " + Hex(buildData) + ")",
         "SetBuild3DInfo(7, " + U8(GetBuildInfoText(&build)) + ", " + Hex(buildData) + ") = TRUE",
         Got("SetBuild3DInfo", 7, &build, buildData)},
        {[](auto& w, auto&) { w.SetStencil(7, 2); }, "SetStencil(7, 2)", "SetStencil(7, 2) = TRUE", Got("SetStencil", 7, 2)},
        {[](auto& w, auto&) { w.SetRenderingLayerMode(7, VYR3D_RENDERING_LAYER_MODE(3)); }, "SetRenderingLayerMode(7, 3)",
         "SetRenderingLayerMode(7, 3) = TRUE", Got("SetRenderingLayerMode", 7, 3)},
        {[](auto& w, auto&) { w.SetDrawLayerMaskFlag(7, 1); }, "SetDrawLayerMaskFlag(7, TRUE)",
         "SetDrawLayerMaskFlag(7, TRUE) = TRUE", Got("SetDrawLayerMaskFlag", 7, 1)},
        // layers, camera and groups
        {[](auto& w, auto&) { w.GetLayer(3); }, "GetLayer(3)", "GetLayer(3) = 0", Got("GetLayer", 3)},
        {[](auto& w, auto&) { w.SetLayerPersCenter(3, 1.5f, -2); }, "SetLayerPersCenter(3, 1.500000, -2.000000)",
         "SetLayerPersCenter(3, 1.500000, -2.000000) = TRUE", Got("SetLayerPersCenter", 3, 1.5f, -2.f)},
        {[](auto& w, auto&) { w.SetLayerCameraZDistance(3, 100); }, "SetLayerCameraZDistance(3, 100.000000)",
         "SetLayerCameraZDistance(3, 100.000000) = TRUE", Got("SetLayerCameraZDistance", 3, 100.f)},
        {[](auto& w, auto&) { w.GetDefaultCameraZDistance(1); }, "GetDefaultCameraZDistance(1)",
         "GetDefaultCameraZDistance(1) = 2607.350586", Got("GetDefaultCameraZDistance", 1)},
        {[](auto& w, auto&) { w.SetBlur(3, 2u, 0.5f, 4); }, "SetBlur(3, 2, 0.500000, 4)",
         "SetBlur(3, 2, 0.500000, 4) = TRUE", Got("SetBlur", 3, 2, 0.5f, 4)},
        {[](auto& w, auto&) { w.SetLayerGroupParallelProjection(2, 1); }, "SetLayerGroupParallelProjection(2, TRUE)",
         "SetLayerGroupParallelProjection(2, TRUE) = TRUE", Got("SetLayerGroupParallelProjection", 2, 1)},
        // import objects and models
        {[](auto& w, auto&) { w.LoadCollada(u"m.dae"); }, "LoadCollada(m.dae)", "LoadCollada(m.dae) = FALSE",
         Got("LoadCollada", u"m.dae")},
        {[](auto& w, auto& r) { r.answers["GetColladaTextureCount"] = 3, w.GetColladaTextureCount(u"m.dae"); },
         "GetColladaTextureCount(m.dae)", "GetColladaTextureCount(m.dae) = 3", Got("GetColladaTextureCount", u"m.dae")},
        {[&](auto& w, auto& r) { r.strImportTexture = u"tex.png", w.GetColladaTextureUri(u"m.dae", 2, uri, 16); },
         "GetColladaTextureUri(m.dae, 2, " + Hex(uri) + ", length)", "GetColladaTextureUri(m.dae, 2, tex.png, 16) = END",
         Got("GetColladaTextureUri", u"m.dae", 2, static_cast<void*>(uri), 16)},
        {[](auto& w, auto&) { w.SetFilePath_ImportObject(7, u"a.dae"); }, "SetFilePath_ImportObject(7, a.dae)",
         "SetFilePath_ImportObject(7, a.dae) = FALSE", Got("SetFilePath_ImportObject", 7, u"a.dae")},
        {[](auto& w, auto&) { w.SetSizeAdjust_ImportObject(7, VYR3D_ImportSizeAdjust(2)); },
         "SetSizeAdjust_ImportObject(7, 2)", "SetSizeAdjust_ImportObject(7, 2) = FALSE",
         Got("SetSizeAdjust_ImportObject", 7, 2)},
        {[](auto& w, auto&) { w.SetManualAdjust_ImportObject(7, 1, 2, 3, 4, 5, 6); },
         "SetManualAdjust_ImportObject(7, 1.000000, 2.000000, 3.000000, 4.000000, 5.000000, 6.000000)",
         "SetManualAdjust_ImportObject(7, 1.000000, 2.000000, 3.000000, 4.000000, 5.000000, 6.000000) = FALSE",
         Got("SetManualAdjust_ImportObject", 7, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f)},
        {[&](auto& w, auto&) { w.SetTexture_ImportObject(7, 1, &header, pixels, MemReleaseMode_Borrow); },
         "SetTexture_ImportObject(7, 1, " + U8(GetTextureHeaderText(&header)) + ", " + Hex(pixels) + ", 1)",
         "SetTexture_ImportObject(7, 1, " + U8(GetTextureHeaderText(&header)) + ", " + Hex(pixels) + ", 1) = FALSE",
         Got("SetTexture_ImportObject", 7, 1, &header, static_cast<void*>(pixels), 1)},
        // 2D effects, filters and lighting
        {[](auto& w, auto&) { w.Set2DEffectInfo(7, VYR3D_2DEffect_Type(7), VYR3D_2DEffect_Direction(3), Take(1)); },
         "Set2DEffectInfo(7, FadeIn, FromRight, SecondTake)", "Set2DEffectInfo(7, FadeIn, FromRight, SecondTake) = TRUE",
         Got("Set2DEffectInfo", 7, 7, 3, 1)},
        {[](auto& w, auto& r) { r.nGetType[1] = 8, w.Get2DEffect_Type(7, Take(1)); }, "Get2DEffect_Type(7, SecondTake)",
         "Get2DEffect_Type(7, SecondTake) = FadeOut", Got("Get2DEffect_Type", 7, 1)},
        {[](auto& w, auto& r) { r.nGetDir[0] = 4, w.Get2DEffect_Direction(7, Take(0)); },
         "Get2DEffect_Direction(7, FirstTake)", "Get2DEffect_Direction(7, FirstTake) = FromLeft",
         Got("Get2DEffect_Direction", 7, 0)},
        {[](auto& w, auto&) { w.Set2DEffectSpeed(7, 1.25f, Take(2)); }, "Set2DEffectSpeed(7, 1.250000, AllTake)",
         "Set2DEffectSpeed(7, 1.250000, AllTake) = TRUE", Got("Set2DEffectSpeed", 7, 1.25f, 2)},
        {[](auto& w, auto& r) { r.fGetSpeed[0] = 0.5f, w.Get2DEffectSpeed(7, Take(0)); }, "Get2DEffectSpeed(7, FirstTake)",
         "Get2DEffectSpeed(7, FirstTake) = 0.500000", Got("Get2DEffectSpeed", 7, 0)},
        {[](auto& w, auto&) { w.Set2DEffectFirstDelay(7, 12, Take(0)); }, "Set2DEffectFirstDelay(7, 12, FirstTake)",
         "Set2DEffectFirstDelay(7, 12, FirstTake) = TRUE", Got("Set2DEffectFirstDelay", 7, 12, 0)},
        {[](auto& w, auto& r) { r.nGetDelay[1] = 30, w.Get2DEffectFirstDelay(7, Take(1)); },
         "Get2DEffectFirstDelay(7, SecondTake)", "Get2DEffectFirstDelay(7, SecondTake) = 30",
         Got("Get2DEffectFirstDelay", 7, 1)},
        {[](auto& w, auto&) { w.Set2DEffect_SoftWipeWidth(7, 0.25f, Take(0)); },
         "Set2DEffect_SoftWipeWidth(7, 0.250000, FirstTake)", "Set2DEffect_SoftWipeWidth(7, 0.250000, FirstTake) = TRUE",
         Got("Set2DEffect_SoftWipeWidth", 7, 0.25f, 0)},
        {[](auto& w, auto& r) { r.fGetWidth[0] = 0.75f, w.Get2DEffect_SoftWipeWidth(7, Take(0)); },
         "Get2DEffect_SoftWipeWidth(7, FirstTake)", "Get2DEffect_SoftWipeWidth(7, FirstTake) = 0.750000",
         Got("Get2DEffect_SoftWipeWidth", 7, 0)},
        {[&](auto& w, auto&) { w.Set2DEffect_3DDVEMatriArray(7, matrices, 2, Take(1)); },
         "Set2DEffect_3DDVEMatriArray(7, " + Hex(matrices) + ", 2, SecondTake)",
         "Set2DEffect_3DDVEMatriArray(7, " + Hex(matrices) + ", 2, SecondTake) = TRUE",
         Got("Set2DEffect_3DDVEMatriArray", 7, static_cast<float*>(matrices), 2, 1)},
        {[](auto& w, auto&) { w.Set2DEffect_Plugin(7, u"PageCurl", u"In", Take(0)); },
         "Set2DEffect_Plugin(7, PageCurl, In, FirstTake)", "Set2DEffect_Plugin(7, PageCurl, In, FirstTake) = TRUE",
         Got("Set2DEffect_Plugin", 7, u"PageCurl", u"In", 0)},
        {[&](auto& w, auto& r) {
             // Index 0 belongs to the take the call asks for. The entry line must show the two
             // buffer addresses, and the exit line the names PageCurl and Out that arrived in
             // them.
             r.strNowPlugin[0] = u"PageCurl", r.strNowDir[0] = u"Out";
             w.Get2DEffect_NowPlugin(7, plugin, effect, Take(0));
         },
         "Get2DEffect_NowPlugin(7, " + Hex(plugin) + ", " + Hex(effect) + ", FirstTake)",
         "Get2DEffect_NowPlugin(7, PageCurl, Out, FirstTake) = TRUE",
         Got("Get2DEffect_NowPlugin", 7, static_cast<void*>(plugin), static_cast<void*>(effect), 0)},
        {[](auto& w, auto&) { w.SetGoTakeNoMode(7, 1, Take(0)); }, "SetGoTakeNoMode(7, 1, FirstTake)",
         "SetGoTakeNoMode(7, 1, FirstTake) = TRUE", Got("SetGoTakeNoMode", 7, 1, 0)},
        {[](auto& w, auto& r) { r.nGetTake[1] = 1, w.GetGoTakeNoMode(7, Take(1)); }, "GetGoTakeNoMode(7, SecondTake)",
         "GetGoTakeNoMode(7, SecondTake) = TRUE", Got("GetGoTakeNoMode", 7, 1)},
        {[](auto& w, auto&) { w.Set2DEffect_TexCood(7, 0, 0, 1, 0, 0, 1, 1, 1); },
         "Set2DEffect_TexCood(7, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, 1.000000, 1.000000)",
         "Set2DEffect_TexCood(7, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, 1.000000, 1.000000, 1.000000) = TRUE",
         Got("Set2DEffect_TexCood", 7, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f)},
        {[](auto& w, auto&) { w.Set2DEffectBoundingBox(7, -960, -540, 960, 540); },
         "Set2DEffectBoundingBox(7, -960.000000, -540.000000, 960.000000, 540.000000)",
         "Set2DEffectBoundingBox(7, -960.000000, -540.000000, 960.000000, 540.000000) = TRUE",
         Got("Set2DEffectBoundingBox", 7, -960.f, -540.f, 960.f, 540.f)},
        {[&](auto& w, auto&) { w.Get2DEffectBoundingBox(7, &box[0], &box[1], &box[2], &box[3]); },
         "Get2DEffectBoundingBox(7, " + Hex(&box[0]) + ", " + Hex(&box[1]) + ", " + Hex(&box[2]) + ", " + Hex(&box[3]) + ")",
         "Get2DEffectBoundingBox(7, 0.000000, 0.000000, 0.000000, 0.000000) = FALSE",
         Got("Get2DEffectBoundingBox", 7, &box[0], &box[1], &box[2], &box[3])},
        {[](auto& w, auto&) { w.SetFilter_Type(7, VYR3D_2DEffect_FilterType(2), VYR3D_2DEffect_Direction(1)); },
         "SetFilter_Type(7, Lighting_Circle, FromBottom)", "SetFilter_Type(7, Lighting_Circle, FromBottom) = TRUE",
         Got("SetFilter_Type", 7, 2, 1)},
        {[](auto& w, auto& r) { r.answers["GetFilter_Type"] = 3, w.GetFilter_Type(7); }, "GetFilter_Type(7)",
         "GetFilter_Type(7) = Lighting_Flash", Got("GetFilter_Type", 7)},
        {[](auto& w, auto& r) { r.answers["GetFilter_Direction"] = 2, w.GetFilter_Direction(7); },
         "GetFilter_Direction(7)", "GetFilter_Direction(7) = FromTop", Got("GetFilter_Direction", 7)},
        {[](auto& w, auto&) { w.SetFilter_Parameter(7, 1, 2, 3, 4); }, "SetFilter_Parameter(7, 1, 2, 3, 4)",
         "SetFilter_Parameter(7, 1, 2, 3, 4) = TRUE", Got("SetFilter_Parameter", 7, 1, 2, 3, 4)},
        {[&](auto& w, auto& r) {
             // Four different values, one of them negative, so that swapped output pointers or a
             // lost sign would change the exit line.
             r.filterParam = {5, 6, 7, -8};
             w.GetFilter_Parameter(7, &filter[0], &filter[1], &filter[2], &filter[3]);
         },
         "GetFilter_Parameter(7, " + Hex(&filter[0]) + ", " + Hex(&filter[1]) + ", " + Hex(&filter[2]) + ", " +
             Hex(&filter[3]) + ")",
         "GetFilter_Parameter(7, 5, 6, 7, -8) = TRUE",
         Got("GetFilter_Parameter", 7, &filter[0], &filter[1], &filter[2], &filter[3])},
        {[&](auto& w, auto&) { w.SetFilter_LightingParameter(7, 1, 2, color, 3, 4, 5); },
         "SetFilter_LightingParameter(7, 1.000000, 2.000000, " + U8(GetColorText(&color)) + ", 3.000000, 4.000000, 5.000000)",
         "SetFilter_LightingParameter(7, 1.000000, 2.000000, " + U8(GetColorText(&color)) +
             ", 3.000000, 4.000000, 5.000000) = TRUE",
         Got("SetFilter_LightingParameter", 7, 1.f, 2.f, color, 3.f, 4.f, 5.f)},
        {[&](auto& w, auto& r) {
             // The values 1 to 5 are all different, which ties each number on the exit line to one
             // output pointer.
             r.lighting = {1, 2, 3, 4, 5};
             r.lightingColor = color;
             // The colour is the third output argument, so lighting[2] is passed fourth. The exit
             // line must keep that order: two numbers, the colour, then three numbers.
             w.GetFilter_LightingParameter(7, &lighting[0], &lighting[1], &colorOut, &lighting[2], &lighting[3], &lighting[4]);
         },
         "GetFilter_LightingParameter(7, " + Hex(&lighting[0]) + ", " + Hex(&lighting[1]) + ", " + Hex(&colorOut) + ", " +
             Hex(&lighting[2]) + ", " + Hex(&lighting[3]) + ", " + Hex(&lighting[4]) + ")",
         "GetFilter_LightingParameter(7, 1.000000, 2.000000, " + U8(GetColorText(&color)) +
             ", 3.000000, 4.000000, 5.000000) = TRUE",
         Got("GetFilter_LightingParameter", 7, &lighting[0], &lighting[1], &colorOut, &lighting[2], &lighting[3],
             &lighting[4])},
        // motions
        {[&](auto& w, auto&) { w.AttachMotion(7, pPack, 1); }, "AttachMotion(7, " + Hex(pPack) + ", TRUE)",
         "AttachMotion(7, " + Hex(pPack) + ", TRUE) = FALSE", Got("AttachMotion", 7, pPack, 1)},
        {[&](auto& w, auto&) { w.AttachMotion_MLine(7, pPack, 0, 3, 4); },
         "AttachMotion_MLine(7, " + Hex(pPack) + ", FALSE, 3, 4)", "AttachMotion_MLine(7, " + Hex(pPack) + ", FALSE, 3, 4) = FALSE",
         Got("AttachMotion_MLine", 7, pPack, 0, 3, 4)},
        {[](auto& w, auto&) { w.PutMotionText(7, 1, 2, u"m.txt"); }, "PutMotionText(7, TRUE, FALSE, m.txt)",
         "PutMotionText(7, TRUE, FALSE, m.txt) = FALSE", Got("PutMotionText", 7, 1, 2, u"m.txt")},
        {[](auto& w, auto&) { w.GetMotionLength(7, 1); }, "GetMotionLength(7, 1)", "GetMotionLength(7, 1) = -1",
         Got("GetMotionLength", 7, 1)},
        {[](auto& w, auto&) { w.SetWaitFirst(7, 10); }, "SetWaitFirst(7, 10)", "SetWaitFirst(7, 10) = FALSE",
         Got("SetWaitFirst", 7, 10)},
        {[](auto& w, auto&) { w.SetExtendTime(7, 1.5f); }, "SetExtendTime(7, 1.500000)", "SetExtendTime(7, 1.500000) = FALSE",
         Got("SetExtendTime", 7, 1.5f)},
        {[](auto& w, auto&) { w.SetRandomMotion_MLine(7, 1); }, "SetRandomMotion_MLine(7, TRUE)",
         "SetRandomMotion_MLine(7, TRUE) = FALSE", Got("SetRandomMotion_MLine", 7, 1)},
        {[&](auto& w, auto& r) { r.random = 1, w.GetRandomMotion_MLine(7, &nRandom); },
         "GetRandomMotion_MLine(7, " + Hex(&nRandom) + ")", "GetRandomMotion_MLine(7, TRUE) = FALSE",
         Got("GetRandomMotion_MLine", 7, &nRandom)},
        {[](auto& w, auto&) { w.SetMorionDelay_MLine(7, 3, 4); }, "SetMorionDelay_MLine(7, 3, 4)",
         "SetMorionDelay_MLine(7, 3, 4) = TRUE", Got("SetMorionDelay_MLine", 7, 3, 4)},
        {[&](auto& w, auto& r) { r.motionDelay = {5, 6}, w.GetMorionDelay_MLine(7, &delay[0], &delay[1]); },
         "GetMorionDelay_MLine(7, " + Hex(&delay[0]) + ", " + Hex(&delay[1]) + ")", "GetMorionDelay_MLine(7, 5, 6) = FALSE",
         Got("GetMorionDelay_MLine", 7, &delay[0], &delay[1])},
        // sound and capture
        {[](auto& w, auto&) { w.SetSoundPath(2, u"s.wav"); }, "SetSoundPath(2, s.wav)", "SetSoundPath(2, s.wav) = TRUE",
         Got("SetSoundPath", 2, u"s.wav")},
        {[&](auto& w, auto&) { w.GetSoundPath(2, sound, 260); }, "GetSoundPath(2, old, 260)", "GetSoundPath(2, , 260) = TRUE",
         Got("GetSoundPath", 2, static_cast<void*>(sound), 260)},
        {[](auto& w, auto&) { w.SetSoundDelay(2, 5); }, "SetSoundDelay(2, 5)", "SetSoundDelay(2, 5) = TRUE",
         Got("SetSoundDelay", 2, 5)},
        {[](auto& w, auto& r) { r.answers["GetSoundDelay"] = 15, w.GetSoundDelay(2); }, "GetSoundDelay(2)",
         "GetSoundDelay(2) = 15", Got("GetSoundDelay", 2)},
        {[](auto& w, auto&) { w.IsExistSound(2); }, "IsExistSound(2)", "IsExistSound(2) = FALSE", Got("IsExistSound", 2)},
        {[&](auto& w, auto&) { w.DoCapture(pixels, hWnd, 1920, 1080, -1, 0xFF00FF00u, 1, 2, 4, 1); },
         "DoCapture(" + Hex(pixels) + ", " + Hex(hWnd) + ", 1920, 1080, -1, FF00FF00, 1, 2, 4, TRUE)",
         "DoCapture(" + Hex(pixels) + ", " + Hex(hWnd) + ", 1920, 1080, -1, FF00FF00, 1, 2, 4, TRUE) = TRUE",
         Got("DoCapture", static_cast<void*>(pixels), hWnd, 1920, 1080, -1, -16711936, 1, 2, 4)},
        {[&](auto& w, auto&) { w.DoCaptureMag(pixels, hWnd, 1920, 1080, 0.5f, -1, 0x0000FFFFu, 1, 2, 4, 0); },
         "DoCaptureMag(" + Hex(pixels) + ", " + Hex(hWnd) + ", 1920, 1080, 0.500000, -1, 0000FFFF, 1, 2, 4, FALSE)",
         "DoCaptureMag(" + Hex(pixels) + ", " + Hex(hWnd) + ", 1920, 1080,0.500000, -1, 0000FFFF, 1, 2, 4, FALSE) = TRUE",
         Got("DoCaptureMag", static_cast<void*>(pixels), hWnd, 1920, 1080, 0.5f, -1, 65535, 1, 2, 4)},
    };
    // Every row gets its own recorder and wrapper, so answers set by one row cannot leak into the
    // next. The shared output buffers do keep what earlier rows wrote.
    for (const auto& row : rows) {
        // Adds the expected entry text to a failure message; without it a failure would name only
        // the loop's line and not the operation.
        SCOPED_TRACE(row.entry);
        CLumora3DRecorder scene;
        CPlumo3D_Common wrapper(&scene);
        // Level 4 is needed here because a successful exit line is not written at level 3, and the
        // row expects both lines whatever the result is.
        wrapper.SetLog(4, false);
        // Declared after the wrapper, so it is destroyed first and the hook is gone before the
        // wrapper and the recorder are.
        CWrapperLines log;
        row.call(wrapper, scene);
        // An assertion that stops the test, because the checks after it index both lines.
        ASSERT_EQ(log.lines.size(), 2u);
        // Only the entry level is fixed for all rows. The exit level depends on the result, and
        // the rows contain both TRUE and FALSE results.
        EXPECT_EQ(log.lines[0].level, 0);
        EXPECT_EQ(log.lines[0].message, row.entry);
        EXPECT_EQ(log.lines[1].message, row.exit);
        // Exactly one record also shows that the wrapper makes no second recorded call on the
        // scene object, for example to collect values for its log text.
        ASSERT_EQ(scene.received.size(), 1u);
        EXPECT_EQ(scene.received[0], row.received);
    }
}

// The materials and textures of the whole object and its five parts share
// their forms; each reaches its own scene operation.
TEST(Plumo3DCommon, MaterialsAndTexturesReachTheirOwnPart)
{
    // One field is set so that the material text is not that of an entirely zero record. The same
    // object serves all six parts, so only the operation name tells their lines apart.
    VYR3D_MATERIAL_INFO material{};
    material.fDiffuse[0] = 1.0f;
    VYR3D_TEXTURE_HEADER header{};
    header.nBits = 32;
    uint8_t pixels[4] = {};
    // The expected log text comes from the same helpers the other tests use. This test is about
    // which operation is reached, and the layout of a material or header text may change without
    // touching it.
    const std::string strMaterial = U8(GetMaterialText(&material));
    const std::string strHeader = U8(GetTextureHeaderText(&header));
    using Material = int (CPlumo3D_Common::*)(unsigned int, const VYR3D_MATERIAL_INFO*);
    using Texture = int (CPlumo3D_Common::*)(unsigned int, const VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode);
    // Pairs the two member functions of one part. The pointers to members let a single loop body
    // drive six material and six texture operations of identical signatures.
    const struct {
        // The suffix of the operation names, used to build both the expected log text and the
        // expected record.
        const char* part;
        Material material;
        Texture texture;
    } parts[] = {
        {"_All", &CPlumo3D_Common::SetMaterialInfo_All, &CPlumo3D_Common::SetTexture},
        {"_Front", &CPlumo3D_Common::SetMaterialInfo_Front, &CPlumo3D_Common::SetTexture_Front},
        {"_Back", &CPlumo3D_Common::SetMaterialInfo_Back, &CPlumo3D_Common::SetTexture_Back},
        {"_Side", &CPlumo3D_Common::SetMaterialInfo_Side, &CPlumo3D_Common::SetTexture_Side},
        {"_BebelF", &CPlumo3D_Common::SetMaterialInfo_BebelF, &CPlumo3D_Common::SetTexture_BebelF},
        {"_BebelB", &CPlumo3D_Common::SetMaterialInfo_BebelB, &CPlumo3D_Common::SetTexture_BebelB},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part);
        const std::string strMat = std::string("SetMaterialInfo") + p.part;
        // The whole object is the irregular case: its material operation is SetMaterialInfo_All,
        // but its texture operation is plain SetTexture. Making one side a std::string compares
        // the characters and not two literal addresses.
        const std::string strTex = p.part == std::string("_All") ? "SetTexture" : std::string("SetTexture") + p.part;
        CLumora3DRecorder scene;
        CPlumo3D_Common wrapper(&scene);
        wrapper.SetLog(4, false);
        CWrapperLines log;
        // The parentheses around wrapper.*p.material are required, because a function call binds
        // more tightly than the .* operator.
        EXPECT_EQ((wrapper.*p.material)(9, &material), 1);
        EXPECT_EQ((wrapper.*p.texture)(9, &header, pixels, MemReleaseMode_Copy), 1);
        // Two calls with an entry and an exit line each: 0 and 1 belong to the material, 2 and 3
        // to the texture.
        ASSERT_EQ(log.lines.size(), 4u);
        EXPECT_EQ(log.lines[0].message, strMat + "(9, " + strMaterial + ")");
        EXPECT_EQ(log.lines[1].message, strMat + "(9, " + strMaterial + ") = TRUE");
        const std::string strTexEntry = strTex + "(9, " + strHeader + ", " + Hex(pixels) + ", Copy)";
        EXPECT_EQ(log.lines[2].message, strTexEntry);
        EXPECT_EQ(log.lines[3].message, strTexEntry + " = TRUE");
        // Comparing the whole list checks names, order and number at once. If SetTexture_Side
        // forwarded to the back part, its log could still look right, but this record would not.
        // The release mode is logged as Copy and received as 0.
        EXPECT_EQ(scene.received, (std::vector<std::string>{Got(strMat.c_str(), 9, &material),
                                                            Got(strTex.c_str(), 9, &header, static_cast<void*>(pixels), 0)}));
    }
}

// Wrappers built by other tests in the same process may already have used up numbers, so the test
// reads the first number from the log and checks the rest relative to it.
TEST(Plumo3DCommon, InstancesAreNumberedAndCopiesKeepTheirSourcesName)
{
    CLumora3DRecorder scene;
    // Declarators in one declaration are initialized from left to right, so first is certain to
    // get the lower number.
    CPlumo3D_Common first(&scene), second(&scene);
    first.SetLog(4, false);
    second.SetLog(4, false);
    CWrapperLines log;
    first.GetScene();
    second.GetScene();
    // No SetLog follows for this object. It logs at all only because the level was copied along
    // with the name.
    CPlumo3D_Common copy(second);
    // Built from the scene object, so it takes a number of its own, which the assignment on the
    // next line then replaces with the name of first.
    CPlumo3D_Common assigned(&scene);
    assigned = first;
    copy.GetScene();
    assigned.GetScene();
    // Four GetScene calls wrote two lines each. The even indexes 0, 2, 4 and 6 are the entry lines
    // of first, second, copy and assigned.
    ASSERT_EQ(log.lines.size(), 8u);
    int n1 = 0, n2 = 0;
    // The return value 1 confirms that the source had the expected form and that a number was
    // read; otherwise n1 would still be 0 and the later comparisons would mean nothing.
    ASSERT_EQ(std::sscanf(log.lines[0].source.c_str(), "CPlumo3D_Common(%d)", &n1), 1);
    ASSERT_EQ(std::sscanf(log.lines[2].source.c_str(), "CPlumo3D_Common(%d)", &n2), 1);
    EXPECT_GE(n1, 1);
    EXPECT_EQ(n2, n1 + 1);
    EXPECT_EQ(log.lines[4].source, log.lines[2].source);   // the copy, with the level it copied
    EXPECT_EQ(log.lines[6].source, log.lines[0].source);
    // The copy took no number: the next wrapper follows the assigned one.
    CPlumo3D_Common next(&scene);
    // A newly numbered wrapper writes nothing until a level is set, so without this call there
    // would be no ninth line to read.
    next.SetLog(4, false);
    next.GetScene();
    // If first is 5 and second is 6, the copy stays at 6, assigned took 7 before it was
    // overwritten, and next must be 8, which is n2 + 2. A copy that used up a number would make it
    // 9.
    EXPECT_EQ(log.lines[8].source, "CPlumo3D_Common(" + std::to_string(n2 + 2) + ")");
    // Copying and assigning hand on the same scene pointer. The static form does the same through
    // a wrapper pointer and must answer null for null.
    EXPECT_EQ(first.GetClass(), &scene);
    EXPECT_EQ(CPlumo3D_Common::GetClass(&assigned), &scene);
    EXPECT_EQ(CPlumo3D_Common::GetClass(nullptr), nullptr);
}

// Together the cases state the level rule: without a level nothing is written, level 3 writes
// entries and failed exits, and level 4 adds the successful exits.
TEST(Plumo3DCommon, LevelsDecideWhichLinesAreWritten)
{
    const struct {
        // 0 means that SetLog is not called at all, so these cases test the state of a freshly
        // built wrapper and not a level of zero passed to it.
        int level;
        // What the scene object returns from MakeNewScene. The wrapper must hand it back
        // unchanged, even the 2 that it logs as FALSE.
        int answer;
        // The expected lines as pairs of level and text, in the order written; an empty list means
        // silence.
        std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {0, 1, {}},
        {0, 0, {}},
        {3, 1, {{0, "MakeNewScene()"}}},
        {3, 0, {{0, "MakeNewScene()"}, {2, "MakeNewScene() = FALSE"}}},
        {3, 2, {{0, "MakeNewScene()"}, {2, "MakeNewScene() = FALSE"}}},   // only exactly 1 succeeds
        {4, 1, {{0, "MakeNewScene()"}, {0, "MakeNewScene() = TRUE"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", answer " << c.answer);
        CLumora3DRecorder scene;
        // Set before the call, since the recorder looks up its answer by operation name when the
        // operation is invoked.
        scene.answers["MakeNewScene"] = c.answer;
        CPlumo3D_Common wrapper(&scene);
        if (c.level) wrapper.SetLog(c.level, false);
        CWrapperLines log;
        EXPECT_EQ(wrapper.MakeNewScene(), c.answer);
        std::vector<std::pair<int, std::string>> got;
        // Drops the source, which contains the instance number and would differ from case to case.
        for (const CLine& l : log.lines) got.push_back({l.level, l.message});
        EXPECT_EQ(got, c.lines);
    }
}

// The first half covers operations that report failure as -1 and not as anything other than 1. The
// second half covers queries that reach the scene object without leaving a line in the log.
TEST(Plumo3DCommon, FailuresOfTheMinusOneRuleAndTheUnloggedPassThroughs)
{
    CLumora3DRecorder scene;
    CPlumo3D_Common wrapper(&scene);
    // At level 3 a successful exit writes nothing, so the number of lines alone shows which calls
    // were taken as failures.
    wrapper.SetLog(3, false);
    CWrapperLines log;
    scene.answers["GetUseFilePathNum"] = -1;
    scene.answers["AttachScene_CurrentFromTemp"] = -1;
    EXPECT_EQ(wrapper.GetUseFilePathNum(), -1);
    EXPECT_EQ(wrapper.AttachScene_CurrentFromTemp(1, 2, 0, 0, 0), -1);
    scene.answers["GetUseFilePathNum"] = 0;   // anything but -1 succeeds
    EXPECT_EQ(wrapper.GetUseFilePathNum(), 0);
    // Two lines for each of the two failed calls and one for the last: 2 + 2 + 1. If 0 counted as
    // a failure here, there would be a sixth line.
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[1].level, 2);
    EXPECT_EQ(log.lines[1].message, "GetUseFilePathNum() = -1");
    EXPECT_EQ(log.lines[3].level, 2);
    EXPECT_EQ(log.lines[3].message, "AttachScene_CurrentFromTemp(1, 2, FALSE, FALSE, FALSE) = -1");
    EXPECT_EQ(log.lines[4].message, "GetUseFilePathNum()");

    log.lines.clear();
    // The highest level used in these tests, so that the empty log expected further down cannot be
    // explained by filtering.
    wrapper.SetLog(4, false);
    // The scene has to exist before the object is added. The AddObject row of the first test runs
    // without this step and gets 0, while here the id must be nonzero.
    ASSERT_EQ(wrapper.MakeNewScene(), 1);
    const unsigned int nId = wrapper.AddObject(0, u"Object_Plain_2DEffect", u"plane");
    ASSERT_NE(nId, 0u);
    // Removes the lines and records of the two preparing calls, so that the closing checks see the
    // queries alone.
    log.lines.clear();
    scene.received.clear();
    // Starts with other text, so the type name found afterwards must have been written by the
    // call.
    char16_t szType[64] = u"untouched";
    EXPECT_EQ(wrapper.GetObjectType(nId, szType), 1);
    EXPECT_EQ(std::u16string(szType), u"Object_Plain_2DEffect");
    // An id that was not handed out gives 0. The call is still forwarded and still not logged, as
    // the two final checks confirm.
    EXPECT_EQ(wrapper.GetObjectType(nId + 100, szType), 0);
    EXPECT_EQ(wrapper.GetChildrenNum(0), 1);
    EXPECT_EQ(wrapper.GetObjectByName(u"plane", 0), nId);
    // The remaining three queries get arbitrary, distinct answers, so a query forwarded to the
    // wrong operation would return a recognizably wrong number.
    scene.answers["GetChild"] = 41;
    scene.answers["GetLayerGroupLength"] = 3;
    scene.answers["GetLayerIDInGroup"] = 42;
    EXPECT_EQ(wrapper.GetChild(0, 0), 41u);
    EXPECT_EQ(wrapper.GetLayerGroupLength(-1), 3);
    EXPECT_EQ(wrapper.GetLayerIDInGroup(2, 1), 42u);
    EXPECT_TRUE(log.lines.empty());
    // The records must appear in call order and with the original arguments, including the group
    // index -1.
    EXPECT_EQ(scene.received,
              (std::vector<std::string>{Got("GetObjectType", int(nId), static_cast<void*>(szType)),
                                        Got("GetObjectType", int(nId) + 100, static_cast<void*>(szType)),
                                        Got("GetChildrenNum", 0), Got("GetObjectByName", u"plane", 0),
                                        Got("GetChild", 0, 0), Got("GetLayerGroupLength", -1),
                                        Got("GetLayerIDInGroup", 2, 1)}));
}

// Bad input is not stopped by the wrapper: it gets a readable text in the log and goes on to the
// scene object as it came, and the scene object's answer decides the result.
TEST(Plumo3DCommon, OutOfRangeTypesAndNullRecordsAreLoggedAndForwarded)
{
    CLumora3DRecorder scene;
    CPlumo3D_Common wrapper(&scene);
    wrapper.SetLog(4, false);
    CWrapperLines log;
    // 512 has no name among the effect types, so the log shows other, while the record checked at
    // the end must still hold the number 512.
    wrapper.Set2DEffectInfo(5, VYR3D_2DEffect_Type(512), VYR3D_2DEffect_Direction(0), Take(0));
    uint8_t pixels[4] = {};
    // Building the header text must cope with the null pointer before the scene object is even
    // called, because the entry line is written first.
    EXPECT_EQ(wrapper.SetTexture(5, nullptr, pixels, MemReleaseMode_Copy), 0);
    EXPECT_EQ(wrapper.SetMaterialInfo_Front(5, nullptr), 0);
    EXPECT_EQ(wrapper.SetBuild3DInfo(5, nullptr, nullptr), 0);
    // Four calls with two lines each, so the entry lines are at 0, 2, 4 and 6, and the line after
    // each is its exit.
    ASSERT_EQ(log.lines.size(), 8u);
    EXPECT_EQ(log.lines[0].message, "Set2DEffectInfo(5, other, None, FirstTake)");
    EXPECT_EQ(log.lines[2].message, "SetTexture(5, {null}, " + Hex(pixels) + ", Copy)");
    EXPECT_EQ(log.lines[3].level, 2);
    EXPECT_EQ(log.lines[4].message, "SetMaterialInfo_Front(5, {null})");
    EXPECT_EQ(log.lines[6].message, "SetBuild3DInfo(5, {null}, " + Hex(nullptr) + ")");
    EXPECT_EQ(log.lines[7].level, 0);   // the build call is never a failure
    EXPECT_EQ(scene.received,
              (std::vector<std::string>{Got("Set2DEffectInfo", 5, 512, 0, 0),
                                        Got("SetTexture", 5, nullptr, static_cast<void*>(pixels), 0),
                                        Got("SetMaterialInfo_Front", 5, nullptr), Got("SetBuild3DInfo", 5, nullptr, nullptr)}));
}

// Two reads stay inside what the caller handed over: the bounding box that
// the scene object never writes, and a sound buffer that holds no
// terminator.
TEST(Plumo3DCommon, ReadsStayInsideTheCallersMemory)
{
    CLumora3DRecorder scene;
    CPlumo3D_Common wrapper(&scene);
    wrapper.SetLog(4, false);
    CWrapperLines log;
    // Sevens that must not survive the call. The exit line formats these four numbers even though
    // the call returns 0, so they need defined values by then.
    float box[4] = {7, 7, 7, 7};
    EXPECT_EQ(wrapper.Get2DEffectBoundingBox(3, &box[0], &box[1], &box[2], &box[3]), 0);
    for (float f : box) EXPECT_EQ(f, 0.0f);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].message, "Get2DEffectBoundingBox(3, 0.000000, 0.000000, 0.000000, 0.000000) = FALSE");

    // Four characters of path, then what follows the buffer in memory.
    char16_t memory[8] = {u'a', u'b', u'c', u'd', u'X', u'Y', u'Z', 0};
    // Discards the bounding box lines so that the indexes start again at 0.
    log.lines.clear();
    // Makes the call fail, so the exit line is expected at level 2 as well as without text.
    scene.answers["GetSoundPath"] = 0;
    // The size says four although the array has eight elements. Reading up to a terminator would
    // log abcdXYZ; the expected abcd shows that the size ends the read.
    wrapper.GetSoundPath(1, memory, 4);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].message, "GetSoundPath(1, abcd, 4)");
    EXPECT_EQ(log.lines[1].message, "GetSoundPath(1, , 4) = FALSE");
    EXPECT_EQ(log.lines[1].level, 2);
    // A size the scene object's count cannot hold reaches it as the largest
    // it can.
    char16_t big[4] = u"p";
    log.lines.clear();
    // The size is 4294967300, that is 2 to the 32nd plus 4. Plain narrowing to 32 bits would tell
    // the scene object 4, while the record must show 2147483647.
    wrapper.GetSoundPath(1, big, 0x100000004ULL);
    EXPECT_EQ(scene.received.back(), Got("GetSoundPath", 1, static_cast<void*>(big), 0x7FFFFFFF));
    // The log does use the low 32 bits of the size and prints 4. The text is still p, because the
    // terminator comes before the limit.
    EXPECT_EQ(log.lines[0].message, "GetSoundPath(1, p, 4)");
    // A negative size holds no text, whatever the buffer holds.
    std::copy_n(u"abcdXYZ", 8, memory);
    log.lines.clear();
    wrapper.GetColladaTextureUri(u"m.dae", 0, memory, -1);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].message, "GetColladaTextureUri(m.dae, 0, , -1) = END");
}

// Adds real files to the recorder tests. Loading needs them because the wrapper reads the file
// itself and gives the scene object only its bytes.
class Plumo3DCommonLoad : public CTempRootTest {
protected:
    // Writes the bytes under the test's own root folder and returns the path in the UTF-16 form
    // the wrapper takes. An existing file of the same name is replaced.
    std::u16string File(const std::string& strName, const std::string& strBytes)
    {
        const std::string strPath = m_strRoot + "/" + strName;
        // Binary mode keeps line-end bytes as they are, which matters because the image contains
        // the values 10 and 13. The stream is a temporary, so it is flushed and closed at the end
        // of this statement, before anyone opens the path.
        std::ofstream(strPath, std::ios::binary) << strBytes;
        return kw::Utf8ToUtf16(strPath);
    }
};

// Follows a file from disk to the scene object: the wrapper's Load3DScene must arrive there as
// Load3DSceneFromMemFile with the complete content, or not arrive at all if there is nothing to
// load.
TEST_F(Plumo3DCommonLoad, SceneFilesReachTheSceneObjectAsOneMemoryImage)
{
    std::string strImage = "-LUMORA3DFILE-";
    // Adds the byte values 0 to 255 and then 0 to 43 again. The image is 14 + 300 = 314 bytes long
    // and has its first zero byte at index 14, so a load that treated it as text would be cut off
    // there.
    for (int i = 0; i < 300; ++i) strImage += char(i);
    // Only the path is formed; no file is created for it.
    const std::u16string strMissing = kw::Utf8ToUtf16(m_strRoot + "/missing.lm3d");
    // This file exists and can be opened but has no bytes, which must end the same way as a
    // missing one.
    const std::u16string strEmpty = File("empty.lm3d", "");
    const std::u16string strScene = File("scene.lm3d", strImage);
    const struct {
        const char* what;
        std::u16string path;
        // The scene object would accept the load in the missing and empty cases too, so their
        // result of 0 can come only from the wrapper.
        int answer;
        int result;
        // Whether the scene object is to be called at all. It separates a load given up beforehand
        // from one the scene object refused, since both return 0 and log FALSE.
        bool reached;
    } cases[] = {
        {"missing file", strMissing, 1, 0, false},
        {"empty file", strEmpty, 1, 0, false},
        {"accepted", strScene, 1, 1, true},
        {"refused", strScene, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLumora3DRecorder scene;
        scene.answers["Load3DSceneFromMemFile"] = c.answer;
        CPlumo3D_Common wrapper(&scene);
        wrapper.SetLog(4, false);
        CWrapperLines log;
        EXPECT_EQ(wrapper.Load3DScene(c.path.c_str()), c.result);
        // The log names the path the caller gave; the detour through memory does not show in it.
        const std::string strCall = "Load3DScene(" + kw::Utf16ToUtf8(c.path) + ")";
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0].message, strCall);
        EXPECT_EQ(log.lines[1].message, strCall + (c.result == 1 ? " = TRUE" : " = FALSE"));
        // Both kinds of failure are logged at level 2, whether or not the scene object was
        // reached.
        EXPECT_EQ(log.lines[1].level, c.result == 1 ? 0 : 2);
        if (!c.reached) {
            EXPECT_TRUE(scene.received.empty());
            // No image was handed over in these cases, so the checks on loadedImages do not apply.
            continue;
        }
        // One image means that the file came in a single piece and not in several blocks.
        ASSERT_EQ(scene.loadedImages.size(), 1u);
        // Built from a pair of iterators, so the length comes from the buffer and the zero bytes
        // inside the image take part in the comparison.
        EXPECT_EQ(std::string(scene.loadedImages[0].begin(), scene.loadedImages[0].end()), strImage);
        // The image is freed after the call either way; the sanitizer run
        // reports the buffer if it is not.
    }
}

/*
 * Drives the 2D effect operations of a scene through object ids and checks both the returned codes
 * and the state they leave behind. Most tests build a new Fixture, call a setter on the scene,
 * then read back through the matching getter or straight from the effect object. Values are kept
 * per set, so many calls carry a selector for the first set, the second or both. Texture tests
 * also build a header and a name list and hand them over together. The return codes are part of
 * what is checked, and they differ between operations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

// The selector is cast from plain numbers. With 2, the value setters write both sets, while
// getters treat it as no set and answer 0.
const VYR3D_2DEffect_Take kSet0 = static_cast<VYR3D_2DEffect_Take>(0);
const VYR3D_2DEffect_Take kSet1 = static_cast<VYR3D_2DEffect_Take>(1);
const VYR3D_2DEffect_Take kBoth = static_cast<VYR3D_2DEffect_Take>(2);

// One layer with a 2D effect and a mesh.
struct Fixture {
    CLumora3DScene scene {1};
    int nLayer = 0, nEffect = 0, nMesh = 0;
    // The order matters: the layer belongs to the new scene, and its id is the parent that both
    // AddObject calls need.
    Fixture()
    {
        scene.MakeNewScene();
        nLayer = scene.GetLayer(0);
        nEffect = scene.AddObject(nLayer, u"Object_Plain_2DEffect", u"e");
        nMesh = scene.AddObject(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"m");
    }
    // The id must name a 2D effect. For another kind, such as nMesh, the cast gives a null
    // pointer, which must not be dereferenced.
    CVyr2DEffect& Effect(int nId) { return *dynamic_cast<CVyr2DEffect*>(scene.FindObject(nId)); }
    CVyr2DEffect& Effect() { return Effect(nEffect); }
};

// A name list of n files "<stem>0", "<stem>1", ... of 260 units each.
std::vector<char16_t> Names(const std::u16string& stem, int n)
{
    // Zero filling ends each name and blanks the rest of its slot. Names(u"a", 3) gives 780 units,
    // with "a2" beginning at unit 520.
    std::vector<char16_t> names(static_cast<size_t>(n) * 260, u'\0');
    for (int i = 0; i < n; ++i) {
        // The index becomes one character, so the suffix is a decimal digit only while n is at
        // most 10.
        const std::u16string name = stem + static_cast<char16_t>(u'0' + i);
        std::copy(name.begin(), name.end(), names.begin() + static_cast<std::ptrdiff_t>(i) * 260);
    }
    return names;
}

VYR3D_TEXTURE_HEADER ListHeader(int nKind, int nCount, int32_t nChannel = 0)
{
    VYR3D_TEXTURE_HEADER header {};
    header.nDataKind = nKind;
    header.nCount = nCount;
    header.nLoopCount = 1;
    // The channel is written by byte offset into the header, and memcpy does that without needing
    // an aligned int32_t there. Zero is the default channel; the movie test also uses 2 and -1.
    std::memcpy(reinterpret_cast<uint8_t*>(&header) + kTexHeaderFrozen, &nChannel, sizeof nChannel);
    return header;
}

} // namespace

TEST(Lumora3DSceneEffects, SettersWriteTheSelectedSetOrBothAndGettersReadOneSetOnly)
{
    Fixture f;
    ASSERT_NE(f.nEffect, 0);
    EXPECT_EQ(f.scene.Set2DEffectSpeed(f.nEffect, 2.0f, kBoth), 1);
    EXPECT_EQ(f.scene.Get2DEffectSpeed(f.nEffect, kSet0), 2.0f);
    EXPECT_EQ(f.scene.Get2DEffectSpeed(f.nEffect, kSet1), 2.0f);
    // Reading needs one definite set. Both sets hold 2.0 here, yet the answer is 0, not the shared
    // value.
    EXPECT_EQ(f.scene.Get2DEffectSpeed(f.nEffect, kBoth), 0.0f);
    // Writing only the second set after both were equal shows that they are stored apart: the
    // first must still read 2.0.
    EXPECT_EQ(f.scene.Set2DEffectSpeed(f.nEffect, 5.0f, kSet1), 1);
    EXPECT_EQ(f.scene.Get2DEffectSpeed(f.nEffect, kSet0), 2.0f);
    EXPECT_EQ(f.scene.Get2DEffectSpeed(f.nEffect, kSet1), 5.0f);

    // Each setter from here on uses its own selector, so the table below can tell a value written
    // to the wrong set from one not written. Type 7 goes to the first set, for example, and the
    // second must still read 0.
    EXPECT_EQ(f.scene.Set2DEffectInfo(f.nEffect, static_cast<VYR3D_2DEffect_Type>(7),
                                      static_cast<VYR3D_2DEffect_Direction>(3), kSet0),
              1);
    EXPECT_EQ(f.scene.Set2DEffectFirstDelay(f.nEffect, 12, kSet1), 1);
    EXPECT_EQ(f.scene.Set2DEffect_SoftWipeWidth(f.nEffect, 40.0f, kBoth), 1);
    EXPECT_EQ(f.scene.SetGoTakeNoMode(f.nEffect, 4, kSet1), 1);
    const struct {
        const char* what;
        // Returning double lets one table hold enum, integer and float getters; the small values
        // used convert exactly.
        std::function<double(VYR3D_2DEffect_Take)> get;
        double set0, set1;
    } reads[] = {
        {"type", [&](VYR3D_2DEffect_Take t) { return f.scene.Get2DEffect_Type(f.nEffect, t); }, 7, 0},
        {"direction", [&](VYR3D_2DEffect_Take t) { return f.scene.Get2DEffect_Direction(f.nEffect, t); }, 3, 0},
        {"first delay", [&](VYR3D_2DEffect_Take t) { return f.scene.Get2DEffectFirstDelay(f.nEffect, t); }, 0, 12},
        {"soft wipe", [&](VYR3D_2DEffect_Take t) { return f.scene.Get2DEffect_SoftWipeWidth(f.nEffect, t); }, 40,
         40},
        {"go take", [&](VYR3D_2DEffect_Take t) { return f.scene.GetGoTakeNoMode(f.nEffect, t); }, 0, 4},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.get(kSet0), r.set0);
        EXPECT_EQ(r.get(kSet1), r.set1);
        EXPECT_EQ(r.get(kBoth), 0.0);
        // A selector below the valid range is answered like the "both" selector, with 0.
        EXPECT_EQ(r.get(static_cast<VYR3D_2DEffect_Take>(-1)), 0.0);
    }
}

// What each operation answers for an id no object has, for a mesh, and
// without a scene.
TEST(Lumora3DSceneEffects, MissingObjectsOtherKindsAndNoSceneHaveTheirOwnAnswers)
{
    Fixture f;
    // MakeNewScene is not called on this one, so it has no root and every lookup by id has nothing
    // to search.
    CLumora3DScene empty(1);
    VYR3D_COLOR4F colour {};
    float fl = 0.0f;
    int n = 0;
    char16_t szA[128] = {}, szB[128] = {};
    float m[16] = {};
    // The three expected answers are listed separately because they follow no common rule. For a
    // mesh, Set2DEffectInfo answers 1 but Set2DEffectSpeed answers 0, and Set2DEffect_Plugin
    // answers 1 for a missing object but 0 for a mesh. GetGoTakeNoMode answers -1 in all three
    // cases, which keeps it apart from the 0 that an effect with no mode set reports. Callers may
    // rely on these differences, so a change to one must be deliberate.
    const struct {
        const char* what;
        std::function<double(CLumora3DScene&, int)> call;
        double noScene, missing, mesh;
    } cases[] = {
        {"Set2DEffectInfo",
         [](CLumora3DScene& s, int id) {
             return s.Set2DEffectInfo(id, VYR3D_2DEffect_Type {}, VYR3D_2DEffect_Direction {}, kSet0);
         },
         0, 0, 1},
        {"Set2DEffectSpeed", [](CLumora3DScene& s, int id) { return s.Set2DEffectSpeed(id, 1.0f, kSet0); }, 0, 0, 0},
        {"Get2DEffect_Type", [](CLumora3DScene& s, int id) { return s.Get2DEffect_Type(id, kSet0); }, 0, 0, 0},
        {"SetGoTakeNoMode", [](CLumora3DScene& s, int id) { return s.SetGoTakeNoMode(id, 1, kSet0); }, 0, 0, 0},
        {"GetGoTakeNoMode", [](CLumora3DScene& s, int id) { return s.GetGoTakeNoMode(id, kSet0); }, -1, -1, -1},
        {"Set2DEffect_3DDVEMatriArray",
         [&](CLumora3DScene& s, int id) { return s.Set2DEffect_3DDVEMatriArray(id, m, 1, kSet0); }, 0, 0, 0},
        {"Set2DEffect_Plugin", [](CLumora3DScene& s, int id) { return s.Set2DEffect_Plugin(id, u"p", u"e", kSet0); },
         1, 1, 0},
        {"Get2DEffect_NowPlugin",
         [&](CLumora3DScene& s, int id) { return s.Get2DEffect_NowPlugin(id, szA, szB, kSet0); }, 1, 1, 0},
        {"Set2DEffectBoundingBox", [](CLumora3DScene& s, int id) { return s.Set2DEffectBoundingBox(id, 0, 0, 1, 1); },
         1, 1, 0},
        {"Set2DEffect_TexCood", [](CLumora3DScene& s, int id) { return s.Set2DEffect_TexCood(id, 0, 0, 1, 0, 1, 1, 0, 1); },
         1, 1, 0},
        {"SetContinuityMode", [](CLumora3DScene& s, int id) { return s.SetContinuityMode(id, 1); }, 1, 1, 0},
        {"SetFilter_Type",
         [](CLumora3DScene& s, int id) { return s.SetFilter_Type(id, static_cast<VYR3D_2DEffect_FilterType>(1), 1); },
         1, 1, 0},
        {"SetFilter_Parameter", [](CLumora3DScene& s, int id) { return s.SetFilter_Parameter(id, 1, 2, 3, 4); }, 1, 1,
         0},
        {"SetFilter_LightingParameter",
         [&](CLumora3DScene& s, int id) { return s.SetFilter_LightingParameter(id, 1, 2, colour, 3, 4, 5); }, 1, 1, 0},
        {"GetFilter_Type", [](CLumora3DScene& s, int id) { return s.GetFilter_Type(id); }, 0, 0, 0},
        {"GetFilter_Parameter", [&](CLumora3DScene& s, int id) { return s.GetFilter_Parameter(id, &n, &n, &n, &n); },
         0, 0, 1},
        {"GetFilter_LightingParameter",
         [&](CLumora3DScene& s, int id) { return s.GetFilter_LightingParameter(id, &fl, &fl, &colour, &fl, &fl, &fl); },
         0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(empty, f.nEffect), c.noScene);
        // With positive ids, the sum plus 1000 lies above both the effect's and the mesh's id, so
        // it cannot hit either by chance.
        EXPECT_EQ(c.call(f.scene, f.nEffect + f.nMesh + 1000), c.missing);
        EXPECT_EQ(c.call(f.scene, f.nMesh), c.mesh);
    }
    // The whole-tree forms need a scene.
    EXPECT_EQ(empty.SetTextureFrameAll(0, 1), 0);
    EXPECT_EQ(empty.ReassignID_MoviePlayer(1), 0);
    EXPECT_EQ(empty.GetMaxID_MoviePlayer(), 0);
    EXPECT_EQ(empty.ForwardRootQuery(0, 0), nullptr);
}

// The count is in matrices of 16 floats, not in floats: two matrices need a buffer of 32.
TEST(Lumora3DSceneEffects, DveArraysCopyWholeMatricesAndACountOfZeroClearsTheSelectedSet)
{
    Fixture f;
    std::vector<float> matrices(32);
    // The added half makes each element distinct and different from both 0 and the -1 used to fill
    // output buffers, so a shifted, short or skipped copy shows up.
    for (size_t i = 0; i < matrices.size(); ++i) matrices[i] = static_cast<float>(i) + 0.5f;
    EXPECT_EQ(f.scene.Set2DEffect_3DDVEMatriArray(f.nEffect, matrices.data(), 2, kBoth), 1);
    for (VYR3D_2DEffect_Take t : {kSet0, kSet1}) {
        EXPECT_EQ(f.scene.Get2DEffect_3DDVEMatriArray_Num(f.nEffect, t), 2);
        std::vector<float> out(32, -1.0f);
        EXPECT_EQ(f.scene.Get2DEffect_3DDVEMatriArray(f.nEffect, out.data(), t), 1);
        EXPECT_EQ(out, matrices);
    }
    EXPECT_EQ(f.scene.Get2DEffect_3DDVEMatriArray_Num(f.nEffect, kBoth), 0);
    std::vector<float> untouched(16, -1.0f);
    // With no single set selected the call answers 0 and must leave the caller's buffer as it was,
    // which the -1 fill proves.
    EXPECT_EQ(f.scene.Get2DEffect_3DDVEMatriArray(f.nEffect, untouched.data(), kBoth), 0);
    EXPECT_EQ(untouched, std::vector<float>(16, -1.0f));

    // A count of 0 is a successful clear even though the pointer is valid. Only the first set is
    // emptied; the second keeps its 2 matrices.
    EXPECT_EQ(f.scene.Set2DEffect_3DDVEMatriArray(f.nEffect, matrices.data(), 0, kSet0), 1);
    EXPECT_EQ(f.scene.Get2DEffect_3DDVEMatriArray_Num(f.nEffect, kSet0), 0);
    EXPECT_EQ(f.scene.Get2DEffect_3DDVEMatriArray_Num(f.nEffect, kSet1), 2);
    // A negative count clears just as 0 does. The first set is already empty, so the second, going
    // from 2 to 0, shows the effect.
    EXPECT_EQ(f.scene.Set2DEffect_3DDVEMatriArray(f.nEffect, matrices.data(), -3, kBoth), 1);
    EXPECT_EQ(f.scene.Get2DEffect_3DDVEMatriArray_Num(f.nEffect, kSet1), 0);
}

// Mode 0 keeps the box, mode 1 halves it and mode 2 quarters it, in position as well as size: a
// top of 50 becomes 25 and then 12.5. Fractions are kept, not rounded.
TEST(Lumora3DSceneEffects, BoundingBoxFollowsTheReductionMode)
{
    const struct {
        int nMode;
        float box[4];
    } cases[] = {
        {0, {100, 50, 640, 360}},
        {1, {50, 25, 320, 180}},
        {2, {25, 12.5f, 160, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        // A new scene for each case keeps the mode and box of one case from reaching the next.
        Fixture f;
        // The mode is set before the box, so the stored box is expected to be reduced already when
        // it is read from the effect.
        f.scene.SetMoniterMode(static_cast<MoniterMode>(c.nMode));
        EXPECT_EQ(f.scene.Set2DEffectBoundingBox(f.nEffect, 100, 50, 640, 360), 1);
        const float* box = f.Effect().GetBox();
        // Exact comparison works because dividing these values by 2 or 4 loses nothing in a float.
        EXPECT_EQ(std::vector<float>(box, box + 4), std::vector<float>(c.box, c.box + 4));
    }
}

TEST(Lumora3DSceneEffects, ObjectSettingsAndFiltersReadBackAsSet)
{
    Fixture f;
    // Eight different values make any swapped or repeated coordinate visible.
    EXPECT_EQ(f.scene.Set2DEffect_TexCood(f.nEffect, 1, 2, 3, 4, 5, 6, 7, 8), 1);
    const float* tex = f.Effect().GetTexCoordRect();
    EXPECT_EQ(std::vector<float>(tex, tex + 8), (std::vector<float> {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(f.scene.SetContinuityMode(f.nEffect, 3), 1);
    EXPECT_EQ(f.Effect().GetContinuityMode(), 3);

    EXPECT_EQ(f.scene.SetFilter_Type(f.nEffect, static_cast<VYR3D_2DEffect_FilterType>(2), 3), 1);
    EXPECT_EQ(f.scene.GetFilter_Type(f.nEffect), 2);
    EXPECT_EQ(f.scene.GetFilter_Direction(f.nEffect), 3);
    EXPECT_EQ(f.scene.GetFilter_Direction(f.nMesh), 0);
    EXPECT_EQ(f.scene.SetFilter_Parameter(f.nEffect, 10, 20, 30, 40), 1);
    int p[4] = {};
    EXPECT_EQ(f.scene.GetFilter_Parameter(f.nEffect, &p[0], &p[1], &p[2], &p[3]), 1);
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int> {10, 20, 30, 40}));

    VYR3D_COLOR4F colour {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(f.scene.SetFilter_LightingParameter(f.nEffect, 1.5f, 2.5f, colour, 3.5f, 4.5f, 5.5f), 1);
    // Clearing the colour first means the values compared below must come from the getter and not
    // from the earlier input.
    colour = VYR3D_COLOR4F {};
    float v[5] = {};
    EXPECT_EQ(f.scene.GetFilter_LightingParameter(f.nEffect, &v[0], &v[1], &colour, &v[2], &v[3], &v[4]), 1);
    EXPECT_EQ(std::vector<float>(v, v + 5), (std::vector<float> {1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
    EXPECT_EQ(colour.r, 0.25f);
    EXPECT_EQ(colour.g, 0.5f);
    EXPECT_EQ(colour.b, 0.75f);
    EXPECT_EQ(colour.a, 1.0f);
    // A mesh's outputs stay as the caller had them.
    int untouched = -7;
    // The call answers 1 for a mesh yet writes nothing, which is why null outputs are acceptable
    // here.
    EXPECT_EQ(f.scene.GetFilter_Parameter(f.nMesh, &untouched, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(untouched, -7);
}

// The first set ends as "curl" with "R_OUT", since the null plugin name in the second call keeps
// "curl" while the effect name is replaced. The second set gets "door" and its effect name stays
// empty.
TEST(Lumora3DSceneEffects, PluginNamesKeepWhatANullLeavesAndNeedOneSet)
{
    Fixture f;
    EXPECT_EQ(f.scene.Set2DEffect_Plugin(f.nEffect, u"curl", u"IN", kSet0), 1);
    EXPECT_EQ(f.scene.Set2DEffect_Plugin(f.nEffect, nullptr, u"R_OUT", kSet0), 1);
    EXPECT_EQ(f.scene.Set2DEffect_Plugin(f.nEffect, u"door", nullptr, kSet1), 1);
    // Both sets at once is no set: nothing changes.
    EXPECT_EQ(f.scene.Set2DEffect_Plugin(f.nEffect, u"melt", u"x", kBoth), 1);
    const struct {
        VYR3D_2DEffect_Take nTake;
        std::u16string plugin, effect;
    } cases[] = {{kSet0, u"curl", u"R_OUT"}, {kSet1, u"door", u""}};
    for (const auto& c : cases) {
        char16_t szPlugin[128], szEffect[128];
        // The marker makes an empty result observable: for the second set the getter must write a
        // terminator over it.
        szPlugin[0] = szEffect[0] = u'#';
        EXPECT_EQ(f.scene.Get2DEffect_NowPlugin(f.nEffect, szPlugin, szEffect, c.nTake), 1);
        EXPECT_EQ(std::u16string(szPlugin), c.plugin);
        EXPECT_EQ(std::u16string(szEffect), c.effect);
    }
    char16_t szOnly[128] = {};
    EXPECT_EQ(f.scene.Get2DEffect_NowPlugin(f.nEffect, szOnly, nullptr, kSet0), 1);
    EXPECT_EQ(std::u16string(szOnly), u"curl");
}

TEST(Lumora3DSceneEffects, MovieOperationsReachOnlyMovieEffectsOfTheWholeTree)
{
    Fixture f;
    // One movie sits inside a group and the other on a different layer, so a search that stops at
    // the first layer's direct children would miss both.
    const int nGroup = f.scene.AddObject(f.nLayer, u"Object_Plain_Group", u"g");
    const int nMovieA = f.scene.AddObject(nGroup, u"Object_Plain_2DEffect", u"a");
    const int nMovieB = f.scene.AddObject(f.scene.GetLayer(1), u"Object_Plain_2DEffect", u"b");
    ASSERT_NE(nMovieA, 0);
    ASSERT_NE(nMovieB, 0);
    std::vector<char16_t> namesA = Names(u"a", 3), namesB = Names(u"b", 2), namesPlain = Names(u"p", 2);
    // The movie id is what the kind holds above 0x100: 2 for the first and 0x85 for the second,
    // whose bit 0x80 counts as part of the id.
    VYR3D_TEXTURE_HEADER a = ListHeader(0x100 + 2, 3), b = ListHeader(0x100 + 0x80 + 5, 2);
    VYR3D_TEXTURE_HEADER plain = ListHeader(kTexKindFileList, 2);
    ASSERT_EQ(f.scene.SetTexture(nMovieA, &a, namesA.data(), MemReleaseMode_Copy), 1);
    ASSERT_EQ(f.scene.SetTexture(nMovieB, &b, namesB.data(), MemReleaseMode_Copy), 1);
    ASSERT_EQ(f.scene.SetTexture(f.nEffect, &plain, namesPlain.data(), MemReleaseMode_Copy), 1);
    const auto kind = [&](int nId) { return f.Effect(nId).GetTextureChannel().m_info.nDataKind; };

    EXPECT_EQ(f.scene.GetMaxID_MoviePlayer(), 0x85);
    // The offset is added to every movie id in the tree: 2 becomes 5 and 0x85 becomes 0x88. The
    // plain file list on the third effect is no movie and keeps its kind.
    EXPECT_EQ(f.scene.ReassignID_MoviePlayer(3), 1);
    EXPECT_EQ(kind(nMovieA), 0x100 + 5);
    EXPECT_EQ(kind(nMovieB), 0x100 + 0x80 + 8) << "bit 0x80 kept";
    EXPECT_EQ(kind(f.nEffect), kTexKindFileList);
    EXPECT_EQ(f.scene.GetMaxID_MoviePlayer(), 0x88);

    // The path of the file each movie shows, out of the effect's own list.
    const struct {
        // Frame 100 is past the three names and, with a loop count of 1, stays on the last, "a2".
        // Movie 6 matches no effect and gives null. Ids are those after the reassignment, and 0x88
        // is matched with its high bit.
        int nFrame, nMovie;
        const char16_t* pszPath;
    } queries[] = {{0, 5, u"a0"}, {1, 5, u"a1"}, {100, 5, u"a2"}, {1, 0x88, u"b1"}, {0, 6, nullptr}};
    for (const auto& q : queries) {
        SCOPED_TRACE(q.nFrame);
        SCOPED_TRACE(q.nMovie);
        const char16_t* psz = f.scene.ForwardRootQuery(q.nFrame, q.nMovie);
        if (!q.pszPath) {
            EXPECT_EQ(psz, nullptr);
            continue;
        }
        ASSERT_NE(psz, nullptr);
        EXPECT_EQ(std::u16string(psz), q.pszPath);
    }

    // Texture frames go to the effects of the channel and those of any.
    const int nAny = f.scene.AddObject(f.nLayer, u"Object_Plain_2DEffect", u"any");
    VYR3D_TEXTURE_HEADER any = ListHeader(kTexKindFileList, 2, -1);
    // This replaces the channel 0 list that the fixture's effect held, moving it to channel 2.
    VYR3D_TEXTURE_HEADER two = ListHeader(kTexKindFileList, 2, 2);
    ASSERT_EQ(f.scene.SetTexture(nAny, &any, namesPlain.data(), MemReleaseMode_Copy), 1);
    ASSERT_EQ(f.scene.SetTexture(f.nEffect, &two, namesPlain.data(), MemReleaseMode_Copy), 1);
    // The arguments are channel 2 and frame 9. The counter takes 9 as given although the lists
    // hold two names, so limiting to the list is not done here.
    EXPECT_EQ(f.scene.SetTextureFrameAll(2, 9), 1);
    EXPECT_EQ(f.Effect(f.nEffect).GetFrameCounter(), 9);
    EXPECT_EQ(f.Effect(nAny).GetFrameCounter(), 9);
    // The movie was set with channel 0, so a frame for channel 2 must pass it by.
    EXPECT_EQ(f.Effect(nMovieA).GetFrameCounter(), 0);
}

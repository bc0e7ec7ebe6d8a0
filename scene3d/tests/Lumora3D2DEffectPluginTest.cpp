// The effect plug-in: its ten exports as the 3D libraries bind them from
// the built file, the owner table (through the plug-in's code, so that the
// table's entries and objects can be read), the light's texture, the GL
// state each effect leaves, and each effect's picture on Mesa.
#define GL_GLEXT_PROTOTYPES 1
#include "scene3d/Lumora3D2DEffectPlugin/Lumora3D2DEffectPlugin.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3D2DEffectPlugin/EffectResources.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrLight.h"
#include "scene3d/Lumora3DCommon/EffectPluginApi.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"
#include "scene3d/tests/Lm3dGlCallLog.h"

// The exports have the types both callers bind them with.
static_assert(std::is_same_v<decltype(&MakeMesh), EffectPlugin_MakeMesh>);
// The entries are looked up by name as untyped addresses, so a changed signature would otherwise
// show up only as a bad call at run time. Here it stops the build.
static_assert(std::is_same_v<decltype(&ReleaseMesh), EffectPlugin_ReleaseMesh>);
static_assert(std::is_same_v<decltype(&GetEffectNum), EffectPlugin_GetEffectNum>);
static_assert(std::is_same_v<decltype(&GetEffectTitle), EffectPlugin_GetEffectTitle>);
static_assert(std::is_same_v<decltype(&GetEffectName), EffectPlugin_GetEffectName>);
static_assert(std::is_same_v<decltype(&GetEffectTypeNum), EffectPlugin_GetEffectTypeNum>);
static_assert(std::is_same_v<decltype(&GetEffectTypeTitle), EffectPlugin_GetEffectTypeTitle>);
static_assert(std::is_same_v<decltype(&GetEffectTypeName), EffectPlugin_GetEffectTypeName>);
static_assert(std::is_same_v<decltype(&GetPolyCount), PFN_EffectGetPolyCount>);
static_assert(std::is_same_v<decltype(&Disp), EffectPlugin_Disp>);

namespace {

// The built plug-in, opened as the render libraries open it.
class CPluginFile {
public:
    // The path starts from the running program's own location, so the test does not depend on the
    // working directory. RTLD_NOW makes a missing symbol fail at this point and not at the first
    // call; RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded later.
    CPluginFile()
    {
        const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "effectplugin" /
                          "libLumora3D2DEffectPlugin.so";
        m_pModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Pointers obtained from Entry must not be called after this, as the code behind them may be
    // unmapped.
    ~CPluginFile()
    {
        if (m_pModule) dlclose(m_pModule);
    }
    // The caller vouches for T; nothing checks it against the export. Test IsOpen first: to glibc
    // a null handle is RTLD_DEFAULT, which would search the test program and its libraries instead
    // of failing.
    template <typename T>
    T Entry(const char* pszName) const
    {
        return reinterpret_cast<T>(dlsym(m_pModule, pszName));
    }
    bool IsOpen() const { return m_pModule != nullptr; }

private:
    void* m_pModule = nullptr;
};

// Calls fn with a buffer said to hold nSize units and returns what it left there. One '#' behind
// the stated size is a guard that must survive, and a final null ends the string even when fn
// writes nothing. An untouched buffer of 8 therefore reads as nine '#', which tells "nothing
// copied" apart from "empty string".
std::u16string Text(std::function<int(char16_t*, size_t)> fn, size_t nSize, int* pnResult = nullptr)
{
    std::vector<char16_t> buf(nSize + 2, u'#');
    buf[nSize + 1] = u'\0';
    const int n = fn(buf.data(), nSize);
    if (pnResult) *pnResult = n;
    EXPECT_EQ(buf[nSize], u'#') << "written past the buffer";
    return std::u16string(buf.data());
}

// A tiny light picture, so that hundreds of registrations stay cheap.
const uint8_t kTinyBits[2 * 2 * 3] = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
// Two rows of two 3-byte pixels without row padding, 2 * 2 * 3 = 12 bytes, so the size agrees with
// the dimensions and the picture is uploaded.
const FX_BITMAP_RESOURCE kTinyPicture {2, 2, 24, kTinyBits, sizeof kTinyBits};
// A picture that does not add up: nothing is uploaded, and no GL context
// is needed to register.
const FX_BITMAP_RESOURCE kNoPicture {0, 0, 0, nullptr, 0};

// Replaces the light's picture for registrations made while the object lives; the destructor hands
// back the plug-in's own. The setting is global and not stacked, so an inner object's end would
// also cancel an outer one.
class CBitmapForTest {
public:
    explicit CBitmapForTest(const FX_BITMAP_RESOURCE* p) { FxSetEffectBitmapForTest(p); }
    ~CBitmapForTest() { FxSetEffectBitmapForTest(nullptr); }
};

// Distinct owner keys the plug-in never dereferences.
const void* Key(int n) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(0x1000 + 16 * n)); }

// Gives the corners as reciprocals of the scale, about 13.04 to either side, so that multiplying
// by 0.0767 puts the picture on -1..1, the range the pixel tests project. x1, y1 is the lower left
// corner.
EFFECT_DISP_PARAM FullFrame(int nEffect, int nType, float fProgress)
{
    EFFECT_DISP_PARAM p {};
    p.effect = nEffect;
    p.type = nType;
    p.progress = fProgress;
    p.enable = 1;
    p.x1 = p.y1 = -1 / 0.07670621573925018f;
    p.x2 = p.y2 = 1 / 0.07670621573925018f;
    p.texScaleU = p.texScaleV = 1;
    p.singleSided = 1;
    return p;
}

} // namespace

TEST(Lumora3D2DEffectPlugin, QueriesAnswerFromTheBuiltFileWithoutAContext)
{
    CPluginFile plugin;
    ASSERT_TRUE(plugin.IsOpen()) << dlerror();
    for (const char* pszName : kEffectPluginEntryNames) EXPECT_NE(plugin.Entry<void*>(pszName), nullptr) << pszName;
    const auto count = plugin.Entry<EffectPlugin_GetEffectNum>("GetEffectNum");
    const auto name = plugin.Entry<EffectPlugin_GetEffectName>("GetEffectName");
    const auto title = plugin.Entry<EffectPlugin_GetEffectTitle>("GetEffectTitle");
    const auto types = plugin.Entry<EffectPlugin_GetEffectTypeNum>("GetEffectTypeNum");
    const auto typeName = plugin.Entry<EffectPlugin_GetEffectTypeName>("GetEffectTypeName");
    const auto typeTitle = plugin.Entry<EffectPlugin_GetEffectTypeTitle>("GetEffectTypeTitle");
    const auto polys = plugin.Entry<PFN_EffectGetPolyCount>("GetPolyCount");
    EXPECT_EQ(count(), 6);

    // The position in this table is the effect's index. The owner tests rely on it when they ask
    // for effect 3 and treat the object as the light.
    const struct { const char16_t* name; const char16_t* title; int types; int polys; } effects[] = {
        {u"LUMORA_TR_BOMB", u"爆発", 2, 0},         {u"LUMORA_TR_CURL", u"カール", 16, 2048},
        {u"LUMORA_TR_DOOR", u"ドア", 8, 0},          {u"LUMORA_TR_LIGHT", u"ライト", 2, 0},
        {u"LUMORA_TR_MELT", u"溶解", 2, 0},          {u"LUMORA_TR_PAGECURL", u"ページカール", 16, 8192},
    };
    for (int e = 0; e < 6; ++e) {
        SCOPED_TRACE(e);
        int n = -1;
        EXPECT_EQ(Text([&](char16_t* p, size_t c) { return name(p, c, e); }, 128, &n), effects[e].name);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(Text([&](char16_t* p, size_t c) { return title(p, c, e); }, 128), effects[e].title);
        EXPECT_EQ(types(e), effects[e].types);
        EXPECT_EQ(polys(e), effects[e].polys);
    }
    // Titles belong to the effect and not to the variant name: DR_OUT reads differently under curl
    // (1) and page curl (5). A lookup that shared one title table between effects would fail here.
    const struct { int effect, type; const char16_t* name; const char16_t* title; } variants[] = {
        {2, 7, u"DN_IN", u"上へイン"},     {4, 0, u"TR_OUT", u"上イン"},     {4, 1, u"TR_IN", u"上アウト"},
        {0, 0, u"TR_OUT", u"なしアウト"}, {3, 1, u"TR_IN", u"上イン"},      {1, 1, u"DR_OUT", u"右下へアウト"},
        {5, 1, u"DR_OUT", u"左上へアウト"}, {5, 15, u"DL_IN", u"右上へイン"}, {1, 15, u"DL_IN", u"左下へイン"},
        {2, 0, u"R_OUT", u"左へアウト"},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(testing::Message() << v.effect << "/" << v.type);
        EXPECT_EQ(Text([&](char16_t* p, size_t c) { return typeName(p, c, v.effect, v.type); }, 128), v.name);
        EXPECT_EQ(Text([&](char16_t* p, size_t c) { return typeTitle(p, c, v.effect, v.type); }, 128), v.title);
    }

    // Too small a buffer: an empty string and an error; exactly enough: the text.
    int n = 0;
    // The name has 14 characters and needs 15 units with its null. Sizes 5 and 14 are refused with
    // an empty string instead of a cut name, and 15 succeeds.
    EXPECT_EQ(Text([&](char16_t* p, size_t c) { return name(p, c, 0); }, 5, &n), u"");
    EXPECT_NE(n, 0);
    EXPECT_EQ(Text([&](char16_t* p, size_t c) { return name(p, c, 0); }, 14, &n), u"");
    EXPECT_NE(n, 0);
    EXPECT_EQ(Text([&](char16_t* p, size_t c) { return name(p, c, 0); }, 15, &n), u"LUMORA_TR_BOMB");
    EXPECT_EQ(n, 0);
    EXPECT_NE(name(nullptr, 128, 0), 0);

    // Indexes outside the tables: 0, nothing copied.
    const struct { int effect, type; } outside[] = {{-1, 0}, {6, 0}, {2, 8}, {0, -1}, {5, 16}};
    // Door has variants 0 to 7 and page curl 0 to 15, so 8 and 16 are the first indexes past the
    // end. The result is 0 just as on success, so a caller cannot tell from it whether the buffer
    // was filled.
    for (const auto& o : outside) {
        EXPECT_EQ(Text([&](char16_t* p, size_t c) { return typeName(p, c, o.effect, o.type); }, 8, &n), u"#########");
        EXPECT_EQ(n, 0);
    }
    EXPECT_EQ(types(6), 0);
    EXPECT_EQ(polys(-1), 0);
}

TEST(Lumora3D2DEffectPlugin, TheSceneLibraryFindsItsEffectsByNameInItsPluginFolder)
{
    // The 3D common library's folder is bin/, where the plug-in sits in
    // effectplugin/.
    ASSERT_EQ(LoadEffectPlugins(), 1);
    ASSERT_EQ(GetEffectPluginCount(), 1);
    EXPECT_EQ(GetPluginEffectNum(), 6);
    // Both names are resolved to indexes, and these must match the order of the tables above: page
    // curl is effect 5 and DL_IN its last variant, 15.
    const PluginEffectRef ref = ResolvePluginEffect(u"LUMORA_TR_PAGECURL", u"DL_IN");
    EXPECT_EQ(ref.nPlugin, 0);
    EXPECT_EQ(ref.nEffect, 5);
    EXPECT_EQ(ref.nType, 15);
    EXPECT_EQ(ResolvePluginEffect(u"LUMORA_TR_MELT", u"TR_IN").nType, 1);
    // Door exists but has no such variant. A known effect name alone does not resolve the
    // reference.
    EXPECT_FALSE(ResolvePluginEffect(u"LUMORA_TR_DOOR", u"TR_IN").IsResolved());
    char16_t sz[128];
    GetPluginEffectTypeTitle(sz, 128, 3, 1);
    EXPECT_EQ(std::u16string(sz), u"上イン");
}

TEST(Lumora3D2DEffectPlugin, NullOrUnregisteredOwnersAnswerZeroWithoutAGlCall)
{
    const EFFECT_DISP_PARAM p = FullFrame(2, 0, 0.5f);
    // Records GL calls from here on. There is no context in this test, so the refusals have to
    // come before the effects touch GL.
    lm3dtest::CGlCallLog log;
    EXPECT_EQ(Disp(nullptr, &p), 0);
    EXPECT_EQ(Disp(Key(1), &p), 0);
    EXPECT_EQ(ReleaseMesh(nullptr), 0);
    EXPECT_EQ(ReleaseMesh(Key(1)), 0);
    EXPECT_TRUE(log.Calls().empty());
    // Set before MakeMesh, so that the call would need no context even if it went as far as
    // creating the light.
    CBitmapForTest noPicture(&kNoPicture);
    EXPECT_EQ(MakeMesh(nullptr), 0);
    EXPECT_EQ(FxOwnerEntry(Key(1)), -1);
}

TEST(Lumora3D2DEffectPlugin, FiveHundredTwelveOwnersFitAndAFreedEntryIsReusedFirst)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    CBitmapForTest tiny(&kTinyPicture);
    // Starting from an empty table, key i lands in entry i, which the lookup of key 300 below
    // confirms.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(MakeMesh(Key(i)), 1) << i;
    EXPECT_EQ(MakeMesh(Key(512)), 0);
    EXPECT_EQ(FxOwnerEntry(Key(512)), -1);
    EXPECT_EQ(FxOwnerEntry(Key(300)), 300);
    // Entry 300 is freed before 100, yet the next owner gets 100 and the one after it 300, so
    // entries are not handed out in the order they were released. With both filled the table is
    // full again and key 602 is refused.
    EXPECT_EQ(ReleaseMesh(Key(300)), 1);
    EXPECT_EQ(ReleaseMesh(Key(100)), 1);
    EXPECT_EQ(MakeMesh(Key(600)), 1);
    EXPECT_EQ(FxOwnerEntry(Key(600)), 100);
    EXPECT_EQ(MakeMesh(Key(601)), 1);
    EXPECT_EQ(FxOwnerEntry(Key(601)), 300);
    EXPECT_EQ(MakeMesh(Key(602)), 0);
    // The table outlives the test, and later tests expect their first owner in entry 0, so
    // whatever was registered has to be released here.
    for (int i = 0; i < 512; ++i)
        if (i != 100 && i != 300) {
            EXPECT_EQ(ReleaseMesh(Key(i)), 1) << i;
        }
    EXPECT_EQ(ReleaseMesh(Key(600)), 1);
    EXPECT_EQ(ReleaseMesh(Key(601)), 1);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST(Lumora3D2DEffectPlugin, AKeyRegisteredTwiceTakesTwoEntriesAndTwoReleases)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    CBitmapForTest tiny(&kTinyPicture);
    // Takes entries 0, 1 and 2 in turn, with key 7 at both ends and key 8 between them.
    ASSERT_EQ(MakeMesh(Key(7)), 1);
    ASSERT_EQ(MakeMesh(Key(8)), 1);
    ASSERT_EQ(MakeMesh(Key(7)), 1);
    auto* pFirst = static_cast<CTrLight*>(FxOwnerEffect(Key(7), 3));
    EXPECT_EQ(FxOwnerEntry(Key(7)), 0);
    // A release ends one registration, the first that matches, so entry 0 goes and the search then
    // reaches entry 2.
    EXPECT_EQ(ReleaseMesh(Key(7)), 1);
    EXPECT_EQ(FxOwnerEntry(Key(7)), 2);   // the second registration is found now
    // Both lights existed at the same time, so equal addresses would mean that the two
    // registrations shared one object. pFirst is compared and not dereferenced, as its
    // registration has ended.
    EXPECT_NE(static_cast<CTrLight*>(FxOwnerEffect(Key(7), 3)), pFirst);
    EXPECT_EQ(ReleaseMesh(Key(7)), 1);
    EXPECT_EQ(ReleaseMesh(Key(7)), 0);
    EXPECT_EQ(FxOwnerEntry(Key(8)), 1);
    EXPECT_EQ(ReleaseMesh(Key(8)), 1);
}

TEST(Lumora3D2DEffectPlugin, OwnersRegisteredAndReleasedFromManyThreadsEachKeepTheirOwnEntry)
{
    // No context: without a picture the light uploads nothing, so the
    // threads only race on the table.
    CBitmapForTest noPicture(&kNoPicture);
    // 8 * 64 = 512 registrations fill the table exactly. An entry lost or given out twice in the
    // race therefore shows up as a failed call, a missing key or a shared entry.
    constexpr int kThreads = 8, kPerThread = 64;
    // The second round can fill the table again only if the first one's concurrent releases gave
    // back all 512 entries.
    for (int round = 0; round < 2; ++round) {
        std::latch start(kThreads);
        std::vector<int> results(kThreads * kPerThread, -1);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Holds the threads until the last has started, so that their calls overlap
                // instead of running one thread after another.
                start.arrive_and_wait();
                // Each thread writes its own 64 places in results, thread 2 for instance 128 to
                // 191, so the vector needs no lock. The main thread reads it after the joins.
                for (int i = 0; i < kPerThread; ++i) results[t * kPerThread + i] = MakeMesh(Key(t * kPerThread + i));
            });
        }
        for (auto& th : threads) th.join();
        std::vector<bool> taken(512, false);
        for (int n = 0; n < kThreads * kPerThread; ++n) {
            ASSERT_EQ(results[n], 1) << n;
            const int nEntry = FxOwnerEntry(Key(n));
            // Stops the test on -1, which would otherwise index taken out of range.
            ASSERT_GE(nEntry, 0) << n;
            EXPECT_FALSE(taken[nEntry]) << "two keys in entry " << nEntry;
            taken[nEntry] = true;
        }
        // The table must be full at this point, so one more key is turned away.
        EXPECT_EQ(MakeMesh(Key(999)), 0);

        // A latch cannot be rearmed once it has counted down, so the release phase needs its own.
        std::latch release(kThreads);
        threads.clear();
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                release.arrive_and_wait();
                for (int i = 0; i < kPerThread; ++i) results[t * kPerThread + i] = ReleaseMesh(Key(t * kPerThread + i));
            });
        }
        for (auto& th : threads) th.join();
        for (int n = 0; n < kThreads * kPerThread; ++n) {
            EXPECT_EQ(results[n], 1) << n;
            EXPECT_EQ(FxOwnerEntry(Key(n)), -1) << n;
        }
    }
}

TEST(Lumora3D2DEffectPlugin, TheLightTextureIsMadePerRegistrationFromItsPictureAndDeletedByItsRelease)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    ASSERT_EQ(MakeMesh(Key(1)), 1);
    ASSERT_EQ(MakeMesh(Key(2)), 1);
    // The cast is right for index 3 only, where the light sits.
    auto* pLight = static_cast<CTrLight*>(FxOwnerEffect(Key(1), 3));
    auto* pOther = static_cast<CTrLight*>(FxOwnerEffect(Key(2), 3));
    ASSERT_NE(pLight, nullptr);
    EXPECT_EQ(pLight->TextureCount(), 1);
    // The name is copied out now because pLight may not be used after its owner's release, while
    // the name is still needed to see that the texture is gone.
    const GLuint nTexture = pLight->TopTexture();
    EXPECT_NE(nTexture, pOther->TopTexture());
    ASSERT_TRUE(glIsTexture(nTexture));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));   // left enabled, nothing bound
    GLint nBound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    EXPECT_EQ(nBound, 0);

    // White, its alpha the picture's grey; the first row uploaded is the
    // picture's bottom line, black below line 700, and the last its top,
    // where the beam enters between columns 62 and 98.
    glBindTexture(GL_TEXTURE_2D, nTexture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    ASSERT_EQ(w, 512);
    ASSERT_EQ(h, 1024);
    std::vector<uint8_t> bgra(512 * 1024 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const auto at = [&](int line, int x) { return &bgra[(static_cast<size_t>(1023 - line) * 512 + x) * 4]; };
    EXPECT_EQ(at(0, 80)[0], 255);
    EXPECT_EQ(at(0, 80)[2], 255);
    EXPECT_GT(at(0, 80)[3], 200);        // the beam at the top edge
    EXPECT_EQ(at(0, 20)[3], 0);          // beside it
    EXPECT_EQ(at(0, 140)[3], 0);
    EXPECT_GT(at(518, 190)[3], 240);     // the flare
    for (int x = 0; x < 512; x += 7) EXPECT_EQ(at(760, x)[3], 0) << x;

    EXPECT_EQ(ReleaseMesh(Key(1)), 1);
    // Deleted by its own owner's release, while the other registration's texture must survive.
    EXPECT_FALSE(glIsTexture(nTexture));
    EXPECT_TRUE(glIsTexture(pOther->TopTexture()));
    EXPECT_EQ(ReleaseMesh(Key(2)), 1);
}

TEST(Lumora3D2DEffectPlugin, EachEffectLeavesTheGlStateItsDefinitionGives)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    ASSERT_EQ(MakeMesh(Key(3)), 1);
    const GLuint nLight = static_cast<CTrLight*>(FxOwnerEffect(Key(3), 3))->TopTexture();
    GLuint nPicture = 0;
    // A generated name without an image is enough, since this test compares bindings and not
    // pixels.
    glGenTextures(1, &nPicture);
    // One object runs the cases in turn. Page curl turns on the depth test, and culling as well
    // when double-sided; curl culls without depth; light turns on depth and leaves its own texture
    // bound in place of the picture.
    const struct { const char* what; int effect, singleSided; bool depth, cull, lightBound; } cases[] = {
        {"page curl double-sided", 5, 0, true, true, false},
        {"page curl single-sided", 5, 1, true, false, false},
        {"curl", 1, 1, false, true, false},
        {"door", 2, 0, false, false, false},
        {"light", 3, 1, true, false, true},
        {"melt", 4, 0, false, false, false},
        {"bomb", 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same state, because the one before may have left depth,
        // culling or the light's texture behind. Front-face culling is the opposite of what the
        // culling effects select, so their change to GL_BACK is visible.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glBindTexture(GL_TEXTURE_2D, nPicture);
        GLfloat before[16], after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        EFFECT_DISP_PARAM p = FullFrame(c.effect, 0, 0.3f);
        p.singleSided = c.singleSided;
        EXPECT_EQ(Disp(Key(3), &p), 1);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depth);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull);
        GLint nFace = 0, nBound = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &nFace);
        EXPECT_EQ(nFace, c.cull ? GL_BACK : GL_FRONT);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        EXPECT_EQ(static_cast<GLuint>(nBound), c.lightBound ? nLight : nPicture);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        // Compared exactly: a matrix restored from the stack has the same bits, while one undone
        // by inverse transforms could differ by rounding.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
        GLint nDepth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &nDepth);
        // A depth of 1 is an unused stack, so pushes and pops inside the effect balance.
        EXPECT_EQ(nDepth, 1);
    }
    // Indexes outside the tables draw nothing.
    lm3dtest::CGlCallLog log;
    // The owner is registered, so the refusal comes from the indexes. Bomb has variants 0 and 1,
    // which makes 2 its first bad one.
    for (const auto& [effect, type] : std::vector<std::pair<int, int>> {{6, 0}, {-1, 0}, {2, 8}, {0, 2}, {5, -1}}) {
        EFFECT_DISP_PARAM p = FullFrame(effect, type, 0.5f);
        EXPECT_EQ(Disp(Key(3), &p), 0) << effect << "/" << type;
    }
    EXPECT_TRUE(log.Calls().empty());
    glDeleteTextures(1, &nPicture);
    EXPECT_EQ(ReleaseMesh(Key(3)), 1);
}

namespace {

// The picture of the pixel tests: four quadrants as the screen shows the
// flat picture, red upper left, green upper right, blue lower left and
// yellow lower right, over a grey background.
struct FxRgb {
    int r, g, b;
};
constexpr FxRgb kBackground {64, 64, 64};
// s runs from the left and t from the bottom. The point (0.25, 0.75) is upper left and red;
// exactly 0.5 counts as right or upper.
FxRgb QuadrantColour(float s, float t)
{
    if (t >= 0.5f) return s < 0.5f ? FxRgb {255, 0, 0} : FxRgb {0, 255, 0};
    return s < 0.5f ? FxRgb {0, 0, 255} : FxRgb {255, 255, 0};
}

// What a screen point (x, y in -1..1) must show: nothing asked, the
// background, or the picture at fractions (s, t) from its x1 and y1 sides.
struct EXPECTED {
    // Asking nothing is the default. The enumerator kBackground is the kind of check; the constant
    // of the same name outside the struct is the colour.
    enum Kind { kAny, kBackground, kPicture } kind = kAny;
    float s = 0, t = 0;
};
constexpr EXPECTED kAnyPixel {};
constexpr EXPECTED kBackgroundPixel {EXPECTED::kBackground};
EXPECTED Picture(float s, float t)
{
    // Near a quadrant's border or the picture's edge the filter and the
    // rasteriser may go either way.
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.03f; };
    // Leaves out a band of 0.03 on either side of the quadrant borders, nearly 10 pixels across a
    // full-width picture, and 0.02 along the edges. Elsewhere a small shift in sampling cannot
    // change the colour.
    if (near(s, 0.5f) || near(t, 0.5f) || s < 0.02f || s > 0.98f || t < 0.02f || t > 0.98f) return kAnyPixel;
    return {EXPECTED::kPicture, s, t};
}
// Turns screen coordinates into fractions for a picture that fills the frame: (-0.5, 0.5) gives
// (0.25, 0.75), which is red.
EXPECTED Flat(float x, float y) { return Picture((x + 1) / 2, (y + 1) / 2); }

// The render library's frame set-up around one Disp into a 320 x 180
// framebuffer object with a depth buffer.
class CPixelRig {
public:
    static constexpr int kW = 320, kH = 180;

    // Leaves early without a context, with the object names still 0; callers must check IsValid
    // before rendering.
    CPixelRig()
    {
        if (!m_gl.IsValid()) return;
        glGenFramebuffers(1, &m_nFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_nFbo);
        // Entry 0 holds the colour and entry 1 the depth, which the effects with a depth test
        // need.
        glGenRenderbuffers(2, m_anBuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_anBuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_anBuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_anBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kW, kH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_anBuffers[1]);
        m_bValid = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The texture rows run from the picture's y1 side up, so that the
        // flipped texture matrix shows the quadrants upright.
        constexpr int n = 64;
        std::vector<uint8_t> bgra(n * n * 4);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) {
                // Samples at texel centres. Column 31 gives 31.5 / 64 = 0.492 and column 32 gives
                // 0.508, so the colours change exactly between them.
                const FxRgb c = QuadrantColour((col + 0.5f) / n, (row + 0.5f) / n);
                uint8_t* px = &bgra[(static_cast<size_t>(row) * n + col) * 4];
                px[0] = static_cast<uint8_t>(c.b), px[1] = static_cast<uint8_t>(c.g), px[2] = static_cast<uint8_t>(c.r);
                px[3] = 255;
            }
        glGenTextures(1, &m_nPicture);
        glBindTexture(GL_TEXTURE_2D, m_nPicture);
        // The default minifying filter expects mipmaps. With level 0 alone the texture would be
        // incomplete and the picture would not be drawn from it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    }
    // Runs before the members are destroyed, so the context in m_gl still exists while its objects
    // are deleted.
    ~CPixelRig()
    {
        if (!m_gl.IsValid()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_nFbo);
        glDeleteRenderbuffers(2, m_anBuffers);
        glDeleteTextures(1, &m_nPicture);
    }
    bool IsValid() const { return m_gl.IsValid() && m_bValid; }

    // BGRA, top row first.
    std::vector<uint8_t> Render(const void* pOwner, const EFFECT_DISP_PARAM& p)
    {
        // Sets the whole frame state again on each call, because an effect may leave depth
        // testing, culling or its own texture behind for the next one.
        glBindFramebuffer(GL_FRAMEBUFFER, m_nFbo);
        glViewport(0, 0, kW, kH);
        glClearColor(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The depth range is limited too: geometry more than 1 away from the picture plane is
        // clipped, which decides what the door case expects.
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // The translation, though written second, applies to the coordinate first: v becomes v - 1
        // and then 1 - v, so 0.25 reads the texture at 0.75.
        glScalef(1, -1, 1);
        glTranslatef(0, -1, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // White together with GL_MODULATE passes the texels through unchanged, so the colours can
        // be compared directly with the quadrants.
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_nPicture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        Disp(pOwner, &p);
        std::vector<uint8_t> bgra(static_cast<size_t>(kW) * kH * 4);
        glFinish();
        glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        // GL's rows run bottom up.
        std::vector<uint8_t> top(bgra.size());
        // Row 0 of the result is taken from row 179 of the read-back.
        for (int y = 0; y < kH; ++y)
            std::copy_n(&bgra[static_cast<size_t>(kH - 1 - y) * kW * 4], kW * 4, &top[static_cast<size_t>(y) * kW * 4]);
        return top;
    }

private:
    // Declared ahead of the GL names it serves, and constructed before the constructor body makes
    // its first GL call.
    CKwGLTestContext m_gl {16, 16};
    GLuint m_nFbo = 0, m_anBuffers[2] = {}, m_nPicture = 0;
    bool m_bValid = false;
};

} // namespace

TEST(Lumora3D2DEffectPlugin, EveryEffectDrawsItsPictureOnMesa)
{
    CPixelRig rig;
    ASSERT_TRUE(rig.IsValid());
    ASSERT_EQ(MakeMesh(Key(5)), 1);
    const float c65 = std::cos(65 * 3.14159265f / 180);
    using Ref = std::function<EXPECTED(float, float)>;
    const Ref flat = Flat;
    const Ref gone = [](float, float) { return kBackgroundPixel; };
    // Each case describes the screen as a function of position and leaves the parts in motion
    // unasked. Progress 0 must show the untouched picture, while at 1 it is gone, with curl
    // leaving a strip on the right open.
    const struct { const char* what; int effect; float progress; Ref expected; } cases[] = {
        {"bomb at 0", 0, 0, flat},
        {"bomb at 0.5", 0, 0.5f,
         [](float x, float y) {
             // The corner tiles stay, the centre is blown open.
             if (std::abs(x) > 0.78f && std::abs(y) > 0.78f) return Flat(x, y);
             if (std::abs(x) < 0.05f && std::abs(y) < 0.05f) return kBackgroundPixel;
             return kAnyPixel;
         }},
        {"bomb at 1", 0, 1, gone},
        {"curl at 0", 1, 0, flat},
        {"curl at 0.5", 1, 0.5f,
         [](float x, float y) {
             // The picture disappears from the left: halfway, the left side is bare, the right
             // side still lies flat, and the curl between them is not checked.
             if (x < -0.3f) return kBackgroundPixel;
             return x > 0.3f ? Flat(x, y) : kAnyPixel;
         }},
        {"curl at 1", 1, 1, [](float x, float) { return x < 0.7f ? kBackgroundPixel : kAnyPixel; }},
        {"door at 0", 2, 0, flat},
        {"door at 0.5", 2, 0.5f,
         [c65](float x, float y) {
             // Swung 65 degrees away, the picture reaches x = -1 + 2 cos 65;
             // the projection's far plane at depth 1 cuts it where it is
             // deeper than that, at the fraction 1 / (2 sin 65).
             const float s65 = std::sqrt(1 - c65 * c65);
             // With cos 65 = 0.423 and sin 65 = 0.906 the free edge would be at x = -0.155, but
             // the far plane already cuts at -0.534, so the cut decides. Dividing by 2 * c65
             // stretches the narrowed picture back to its fractions: x = -0.577 is its middle,
             // 0.5.
             const float xEdge = std::min(-1 + 2 * c65, -1 + c65 / s65);
             if (x > xEdge + 0.03f) return kBackgroundPixel;
             return x < xEdge - 0.03f ? Picture((x + 1) / (2 * c65), (y + 1) / 2) : kAnyPixel;
         }},
        {"door at 1", 2, 1, gone},
        {"light at 0", 3, 0, flat},
        {"light at 0.5", 3, 0.5f, flat},
        {"light at 1", 3, 1, gone},
        {"melt at 0", 4, 0, flat},
        {"melt at 0.5", 4, 0.5f,
         [](float x, float y) {
             // Ten bands slid halfway down, the later ones over the earlier.
             if (y > 0.03f) return kBackgroundPixel;
             // The height is fixed at 0.75 or 0.25 because a quadrant has one colour throughout:
             // what counts is whether a band comes from the picture's upper or lower half, not
             // where in it.
             if (y < -0.03f && y > -0.57f) return Picture((x + 1) / 2, 0.75f);
             return y < -0.63f ? Picture((x + 1) / 2, 0.25f) : kAnyPixel;
         }},
        {"melt at 1", 4, 1, gone},
        {"page curl at 0", 5, 0, flat},
        {"page curl at 0.5", 5, 0.5f,
         [](float x, float y) {
             // Left of this the page still lies flat. In the mirrored strip the fraction falls as
             // x grows: x = -0.4 gives 1.2 - 0.3 = 0.9, part of the picture's right side.
             if (x < -0.62f) return Flat(x, y);
             // The turned-over strip beyond the fold, mirrored on top.
             if (x > -0.58f && x < -0.22f) return Picture(1.2f - (x + 1) / 2, (y + 1) / 2);
             return x > 0.12f ? kBackgroundPixel : kAnyPixel;
         }},
        {"page curl at 1", 5, 1, gone},
    };
    // When set, it names an existing folder that receives the picture of each case, passed or not.
    // Otherwise only failing cases are saved, to the test's temporary folder.
    const char* pszSave = std::getenv("KW_FX_PICTURES");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bgra = rig.Render(Key(5), FullFrame(c.effect, 0, c.progress));
        int nCompared = 0, nWrong = 0;
        std::string firstWrong;
        for (int py = 0; py < CPixelRig::kH; ++py) {
            for (int px = 0; px < CPixelRig::kW; ++px) {
                // Uses pixel centres, with y pointing up while rows count down: pixel (0, 0) is x
                // = -0.997, y = 0.994.
                const float x = (px + 0.5f) / CPixelRig::kW * 2 - 1, y = 1 - (py + 0.5f) / CPixelRig::kH * 2;
                const EXPECTED e = c.expected(x, y);
                if (e.kind == EXPECTED::kAny) continue;
                const FxRgb want = e.kind == EXPECTED::kBackground ? kBackground : QuadrantColour(e.s, e.t);
                const uint8_t* got = &bgra[(static_cast<size_t>(py) * CPixelRig::kW + px) * 4];
                ++nCompared;
                // The bytes are in BGRA order, so red is compared with index 2. A difference of up
                // to 8 per channel allows for blending and rounding.
                if (std::abs(got[2] - want.r) > 8 || std::abs(got[1] - want.g) > 8 || std::abs(got[0] - want.b) > 8) {
                    // Describes the first wrong pixel and merely counts the rest, which keeps a
                    // failure readable when a whole region is off.
                    if (!nWrong++)
                        firstWrong = "(" + std::to_string(px) + ", " + std::to_string(py) + ") is " +
                                     std::to_string(got[2]) + "," + std::to_string(got[1]) + "," + std::to_string(got[0]);
                }
            }
        }
        // Out of 57600 pixels more than 1000 must really have been compared; otherwise an
        // expectation that asks almost nothing would pass.
        EXPECT_GT(nCompared, 1000);
        EXPECT_EQ(nWrong, 0) << firstWrong;
        if (nWrong || pszSave) {
            std::string name = c.what;
            // Turns "door at 0.5" into fx-door_at_0_5.png, leaving the extension as the one dot in
            // the file name.
            for (char& ch : name)
                if (ch == ' ' || ch == '.') ch = '_';
            const std::string folder = pszSave ? pszSave : testing::TempDir();
            CKwGLTestContext::SavePng(folder + "/fx-" + name + ".png", bgra, CPixelRig::kW, CPixelRig::kH);
        }
    }
    EXPECT_EQ(ReleaseMesh(Key(5)), 1);
}

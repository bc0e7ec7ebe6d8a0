// The effect plug-in host against fake plug-in libraries. The host loads
// once per process, so every case stands alone: ctest runs each in a
// process of its own, and a case that finds a load already made says so
// instead of testing a table it did not fill.
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

// Guards the records below, which the fake plug-ins fill through the two exported functions. It
// isn't recursive, so a test must take it only after its calls into the host.
std::mutex s_csCalls;
std::vector<std::pair<std::string, const void*>> s_calls;
// Each entry is a byte copy of the parameter block, so it stays readable after the call that
// passed it has returned.
std::vector<std::vector<uint8_t>> s_disps;
// What was bound and where the modelview stood at each Disp, with a
// context current.
struct DispGlState {
    GLint nTexture;
    float afModelView[16];
};
std::vector<DispGlState> s_dispGl;
// Off by default because most cases run without a GL context, where the queries in EffectFakeDisp
// would be invalid.
bool s_bRecordGl = false;

} // namespace

// The plug-in libraries look these functions up in the test program at load time, so they need C
// linkage and default visibility.
extern "C" __attribute__((visibility("default"))) void EffectFakeRecord(const char* pszCall, const void* pOwner)
{
    std::lock_guard lock(s_csCalls);
    s_calls.emplace_back(pszCall, pOwner);
}

extern "C" __attribute__((visibility("default"))) void EffectFakeDisp(const char* pszTag, const void* pOwner,
                                                                     const EFFECT_DISP_PARAM* pParam)
{
    // Called before the lock is taken, since EffectFakeRecord locks the same mutex and would
    // otherwise block forever.
    EffectFakeRecord((std::string(pszTag) + ".Disp").c_str(), pOwner);
    const auto* p = reinterpret_cast<const uint8_t*>(pParam);
    std::lock_guard lock(s_csCalls);
    s_disps.emplace_back(p, p + sizeof(EFFECT_DISP_PARAM));
    if (s_bRecordGl) {
        DispGlState state {};
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.nTexture);
        glGetFloatv(GL_MODELVIEW_MATRIX, state.afModelView);
        s_dispGl.push_back(state);
    }
}

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A module folder with an "effectplugin" folder holding the named fakes
// under the names given.
class CPluginFolder {
public:
    // The fakes are copied in before the module folder is pointed here. Construct it before
    // LoadEffectPlugins, because only the first load in a process searches for files.
    explicit CPluginFolder(const Files& files)
        : m_folder("effectplugins")
    {
        std::filesystem::create_directories(Plugins());
        for (const auto& [fake, name] : files) Add(fake, name);
        Lm3dSetModuleFolderForTest(m_folder.Wide().c_str());
    }
    ~CPluginFolder() { Lm3dSetModuleFolderForTest(u""); }
    std::filesystem::path Plugins() const { return m_folder.Path() / "effectplugin"; }
    void Add(const std::string& fake, const std::string& name) const
    {
        // copy_file throws if the target name already exists, so each name can be used once per
        // folder.
        std::filesystem::copy_file(std::filesystem::path(EFFECT_FAKE_PLUGIN_DIR) / (fake + ".so"), Plugins() / name);
    }
    const lm3dtest::CTempFolder& Folder() const { return m_folder; }

private:
    lm3dtest::CTempFolder m_folder;
};

std::u16string Text(void (*pfn)(char16_t*, int, int), int nEffect, int nSize = 128)
{
    // Filled with '#' so that an empty result proves the function wrote a terminator itself. At
    // least one element is allocated, even for a size of 0.
    std::vector<char16_t> buf(static_cast<size_t>(std::max(nSize, 1)), u'#');
    pfn(buf.data(), nSize, nEffect);
    return nSize > 0 ? std::u16string(buf.data()) : std::u16string();
}

std::u16string TypeText(void (*pfn)(char16_t*, int, int, int), int nEffect, int nType)
{
    char16_t buf[128];
    buf[0] = u'#';
    pfn(buf, 128, nEffect, nType);
    return buf;
}

// A macro and not a function, because GTEST_SKIP has to return from the test body itself.
#define REQUIRE_FRESH_PROCESS()                                                                                 \
    if (GetEffectPluginLoadCount() != 0) GTEST_SKIP() << "plug-ins were loaded earlier in this process; run alone"

} // namespace

TEST(EffectPluginHost, OnePluginOfSixEffectsMapsItsIndices)
{
    REQUIRE_FRESH_PROCESS();
    CPluginFolder folder(Files {{"six", "six.so"}});
    EXPECT_EQ(LoadEffectPlugins(), 1);
    ASSERT_EQ(GetEffectPluginCount(), 1);
    EXPECT_EQ(GetPluginEffectNum(), 6);
    EXPECT_EQ(Text(GetPluginEffectName, 5), u"six.e5");
    EXPECT_EQ(Text(GetPluginEffectTitle, 0), u"six title 0");
    // Past the last effect and below the first: empty texts and 0.
    for (int n : {6, 100, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Text(GetPluginEffectName, n), u"");
        EXPECT_EQ(Text(GetPluginEffectTitle, n), u"");
        EXPECT_EQ(GetPluginEffectTypeNum(n), 0);
        EXPECT_EQ(TypeText(GetPluginEffectTypeName, n, 0), u"");
    }
    EXPECT_EQ(GetPluginEffectTypeNum(2), 2);
    EXPECT_EQ(TypeText(GetPluginEffectTypeName, 2, 1), u"R_OUT");
    EXPECT_EQ(TypeText(GetPluginEffectTypeTitle, 2, 1), u"six type 2/1");
    // The caller's size holds: a text is cut to fit with its terminator.
    EXPECT_EQ(Text(GetPluginEffectName, 5, 4), u"six");
    // Only the address matters: it is handed through the host and compared in the records.
    const int nOwner = 0;
    EXPECT_EQ(MakeMeshEffectPlugins(&nOwner), 1);
    EXPECT_EQ(ReleaseMeshEffectPlugins(&nOwner), 1);
    std::lock_guard lock(s_csCalls);
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(s_calls.size(), 2u);
    EXPECT_EQ(s_calls[0], std::make_pair(std::string("six.MakeMesh"), static_cast<const void*>(&nOwner)));
    EXPECT_EQ(s_calls[1], std::make_pair(std::string("six.ReleaseMesh"), static_cast<const void*>(&nOwner)));
}

TEST(EffectPluginHost, PluginsFollowTheByteOrderOfTheirNames)
{
    REQUIRE_FRESH_PROCESS();
    // Copied in the other order; a directory and a file of another ending
    // beside them are no plug-ins.
    CPluginFolder folder(Files {{"three", "b-three.so"}, {"six", "a-six.so"}});
    std::filesystem::create_directories(folder.Plugins() / "c.so");
    folder.Add("six", "d.so.txt");
    LoadEffectPlugins();
    ASSERT_EQ(GetEffectPluginCount(), 2);
    // a-six.so sorts first and holds indices 0 to 5; b-three.so follows with 6 to 8. Index 7 is
    // therefore 7 - 6 = 1 within the second plug-in.
    EXPECT_EQ(GetPluginEffectNum(), 9);
    EXPECT_EQ(Text(GetPluginEffectName, 5), u"six.e5");
    EXPECT_EQ(Text(GetPluginEffectName, 7), u"three.e1");
    EXPECT_EQ(Text(GetPluginEffectName, 8), u"three.e2");
    EXPECT_EQ(Text(GetPluginEffectName, 9), u"");
    // The reference holds the effect's index within its own plug-in, not the overall index 7.
    const PluginEffectRef ref = ResolvePluginEffect(u"three.e1", u"R_OUT");
    EXPECT_EQ(ref.nPlugin, 1);
    EXPECT_EQ(ref.nEffect, 1);
    EXPECT_EQ(ref.nType, 1);
    // The fake answers 100 + 10 * index, so 110 shows it was asked with its own index 1; the
    // overall index 7 would give 170.
    EXPECT_EQ(PluginEffectPolyCount(ref), 110);
    // The type name must match as a whole: "OUT" is not accepted for "R_OUT".
    EXPECT_FALSE(ResolvePluginEffect(u"three.e1", u"OUT").IsResolved());
    EXPECT_FALSE(ResolvePluginEffect(u"three.e3", u"IN").IsResolved());
    EXPECT_EQ(PluginEffectPolyCount(PluginEffectRef {}), 0);
}

TEST(EffectPluginHost, FileWithoutAllEntryPointsIsSkippedWithItsLogLine)
{
    REQUIRE_FRESH_PROCESS();
    CPluginFolder folder(Files {{"nodisp", "a.so"}, {"six", "b.so"}});
    // Not a library at all.
    lm3dtest::CTempFolder logs("effectpluginlog");
    // Set before the load, so that the lines about skipped files end up in this folder.
    Lm3dDbgLog().SetLogPath(logs.Wide().c_str(), u"Dbg");
    {
        std::FILE* pFile = std::fopen((folder.Plugins() / "c.so").c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        std::fputs("not a library", pFile);
        // Closed before the load so that the text has reached the file when the host tries to open
        // it.
        std::fclose(pFile);
    }
    LoadEffectPlugins();
    ASSERT_EQ(GetEffectPluginCount(), 1);
    EXPECT_EQ(GetPluginEffectNum(), 6);
    // A skipped file takes up no indices: the effects of b.so start at 0 although a.so sorts
    // before it.
    EXPECT_EQ(Text(GetPluginEffectName, 0), u"six.e0");
    EXPECT_FALSE(ResolvePluginEffect(u"nodisp.e0", u"IN").IsResolved());
    // Written out before the files are read, otherwise the lines looked for could still be
    // buffered.
    Lm3dDbgLog().Flush();
    std::string text;
    // Reads every file in the folder, so the test doesn't depend on how the log names its file.
    for (const auto& e : std::filesystem::directory_iterator(logs.Path())) text += lm3dtest::ReadBytes(e.path());
    EXPECT_NE(text.find("effect plug-in a.so skipped: no Disp"), std::string::npos) << text;
    EXPECT_NE(text.find("effect plug-in c.so not loaded"), std::string::npos) << text;
    EXPECT_EQ(text.find("b.so"), std::string::npos) << text;
}

TEST(EffectPluginHost, OnlyTheFirstRequestLoadsEvenWhenItFoundNothing)
{
    REQUIRE_FRESH_PROCESS();
    CPluginFolder folder(Files {});
    EXPECT_EQ(LoadEffectPlugins(), 1);
    EXPECT_EQ(GetEffectPluginCount(), 0);
    EXPECT_EQ(GetPluginEffectNum(), 0);
    EXPECT_EQ(Text(GetPluginEffectName, 0), u"");
    // With no plug-ins there is no answer to turn the result to 0, so it stays 1.
    EXPECT_EQ(MakeMeshEffectPlugins(nullptr), 1);
    // Added after the first request: the second must not find it, although the file now lies in
    // the right folder.
    folder.Add("six", "six.so");
    EXPECT_EQ(LoadEffectPlugins(), 1);
    // Counts requests, including those that load nothing. That is why REQUIRE_FRESH_PROCESS
    // notices even an earlier load of an empty folder.
    EXPECT_EQ(GetEffectPluginLoadCount(), 2);
    EXPECT_EQ(GetEffectPluginCount(), 0);
    EXPECT_EQ(GetPluginEffectNum(), 0);
}

TEST(EffectPluginHost, MeshLifeCycleAndsTheAnswersAndAsksEveryPlugin)
{
    REQUIRE_FRESH_PROCESS();
    CPluginFolder folder(Files {{"refuses", "a.so"}, {"six", "b.so"}});
    LoadEffectPlugins();
    ASSERT_EQ(GetEffectPluginCount(), 2);
    const int nOwner = 0;
    // The first plug-in answers 0 and the second 1; a single 0 decides the result.
    EXPECT_EQ(MakeMeshEffectPlugins(&nOwner), 0);
    EXPECT_EQ(ReleaseMeshEffectPlugins(&nOwner), 0);
    std::lock_guard lock(s_csCalls);
    std::vector<std::string> calls;
    for (const auto& [call, pOwner] : s_calls) {
        EXPECT_EQ(pOwner, &nOwner);
        calls.push_back(call);
    }
    // six is asked even though refuses has already answered 0, so the host must not stop early.
    // Releasing goes in the same order as making, not in reverse.
    EXPECT_EQ(calls, (std::vector<std::string> {"refuses.MakeMesh", "six.MakeMesh", "refuses.ReleaseMesh",
                                                "six.ReleaseMesh"}));
}

namespace {

// A parent that answers the plug-in owner, as a scene root does.
class COwnerRoot : public CVyr3DObject {
public:
    // The plug-in must receive this address as its owner, and the check of the Disp record below
    // compares it with the root's.
    void* GetPluginOwner() override { return this; }
};

} // namespace

TEST(EffectPluginHost, TwoDEffectResolvesDrawsAndCountsThroughThePlugin)
{
    REQUIRE_FRESH_PROCESS();
    CPluginFolder folder(Files {{"six", "a.so"}, {"three", "b.so"}});
    LoadEffectPlugins();
    ASSERT_EQ(GetEffectPluginCount(), 2);
    COwnerRoot root;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(root.CreateChild(u"Object_Plain_2DEffect", 0));
    ASSERT_NE(pEffect, nullptr);
    CVyr2DEffect& e = *pEffect;
    e.SetEffectType(11, 0);
    // With this effect type, the object answers with the host's total over both plug-ins, 6 + 3.
    EXPECT_EQ(e.GetEffectNum(), 9);
    char16_t szName[128];
    e.GetEffectName(szName, 128, 7);
    EXPECT_EQ(std::u16string(szName), u"three.e1");
    // Unknown names leave the effect unresolved: never OUT, nothing drawn,
    // no polygons.
    EXPECT_EQ(e.SetPlugin(u"three.e9", u"R_OUT", 0), 0);
    EXPECT_EQ(e.IsOut(0), 0);
    EXPECT_EQ(e.CountPrimitives(0), 0);
    e.Draw(1, nullptr);
    EXPECT_TRUE(s_disps.empty());
    // A null type keeps the one set before. "R_OUT" comes from the failed call above, so SetPlugin
    // stores its names even when they don't resolve.
    EXPECT_EQ(e.SetPlugin(u"three.e1", nullptr, 0), 1);
    EXPECT_EQ(e.IsOut(0), 1) << "\"R_OUT\" counts once resolved";
    EXPECT_EQ(e.GetPluginRef().nPlugin, 1);
    EXPECT_EQ(e.CountPrimitives(0), 110);
    // A null effect name likewise keeps "three.e1", and only the type changes.
    EXPECT_EQ(e.SetPlugin(nullptr, u"IN", 0), 1);
    EXPECT_EQ(e.IsOut(0), 0);
    EXPECT_EQ(e.IsIn(0), 1);

    e.SetBoundingBox(-100, -50, 100, 50);
    e.SetTwoSided(0);
    DrawContext context;
    // Two different addresses inside the context, so that swapping the two parameters would show.
    // They are only compared and must not be used as real stacks.
    FramebufferStack* pFramebuffers = reinterpret_cast<FramebufferStack*>(&context.anColorMask[0]);
    ProgramStack* pPrograms = reinterpret_cast<ProgramStack*>(&context.anColorMask[1]);
    context.pFramebuffers = pFramebuffers;
    context.pPrograms = pPrograms;
    e.DrawPlugin(0.25f, 1, &context);
    // Without a draw context, both context pointers must arrive as null, as the second record
    // shows.
    e.DrawPlugin(0.5f, 0, nullptr);
    std::lock_guard lock(s_csCalls);
    ASSERT_EQ(s_disps.size(), 2u);
    EXPECT_EQ(s_calls.back(), std::make_pair(std::string("three.Disp"), static_cast<const void*>(&root)));
    EFFECT_DISP_PARAM p;
    std::memcpy(&p, s_disps[0].data(), sizeof p);
    // The plug-in gets its own index 1, not the overall 7, and type 0 for "IN".
    EXPECT_EQ(p.effect, 1);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.progress, 0.25f);
    EXPECT_EQ(p.enable, 1);
    EXPECT_EQ(p.x1, -100.0f);
    EXPECT_EQ(p.y1, -50.0f);
    EXPECT_EQ(p.x2, 100.0f);
    EXPECT_EQ(p.y2, 50.0f);
    EXPECT_EQ(p.context1, pFramebuffers);
    EXPECT_EQ(p.context2, pPrograms);
    EXPECT_EQ(p.singleSided, 0);
    for (uint8_t b : p.reserved) EXPECT_EQ(b, 0);
    std::memcpy(&p, s_disps[1].data(), sizeof p);
    EXPECT_EQ(p.progress, 0.5f);
    EXPECT_EQ(p.context1, nullptr);
    EXPECT_EQ(p.context2, nullptr);
}

TEST(EffectPluginHost, PluginDrawsWithThePictureBoundAndTheObjectPlaced)
{
    REQUIRE_FRESH_PROCESS();
    // The software renderer's worker threads outlive the context; one
    // thread keeps the leak checker's scan of this process's threads and
    // plug-in modules steady at exit.
    setenv("LP_NUM_THREADS", "0", 0);
    // Declared before root, so the context outlives the object whose textures live in it.
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CPluginFolder folder(Files {{"three", "a.so"}});
    LoadEffectPlugins();
    ASSERT_EQ(GetEffectPluginCount(), 1);
    COwnerRoot root;
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(root.CreateChild(u"Object_Plain_2DEffect", 0));
    ASSERT_NE(pEffect, nullptr);
    CVyr2DEffect& e = *pEffect;
    // Four white pixels: 2 x 2 at 32 bits are 16 bytes.
    std::vector<uint8_t> pixels(16, 255);
    TextureSourceInfo info {};
    info.nBits = 32;
    info.nCount = 1;
    info.nWidth = info.nHeight = 2;
    info.fTexRect[2] = info.fTexRect[3] = 1.0f;
    ASSERT_EQ(e.SetTexture(&info, pixels.data(), 0), 1);
    e.SetEffectType(11, 0);
    ASSERT_EQ(e.SetPlugin(u"three.e1", u"IN", 0), 1);
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Elements 12 and 13 are x and y of the translation in GL's column order, so the object stands
    // at (5, -2).
    world[12] = 5.0f;
    world[13] = -2.0f;
    std::memcpy(e.GetWorldMatrixPtr(), world, sizeof world);
    ASSERT_EQ(e.MakeMesh(nullptr, 0, nullptr), 1);
    // The texture cache is filled by now, and its first entry is what the plug-in must find bound.
    ASSERT_FALSE(e.GetTexCache().empty());
    // Whatever the modelview held, the plug-in sees the object's world.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Had the draw multiplied onto this matrix instead of replacing it, the plug-in would see x at
    // 105 and not 5.
    glTranslatef(100.0f, 0.0f, 0.0f);
    // Switched on only around this one Draw, while the context is current, so exactly one state is
    // recorded.
    s_bRecordGl = true;
    e.SetPositionForTest(480.0f);
    EXPECT_EQ(e.Draw(0, nullptr), 1);
    s_bRecordGl = false;
    std::lock_guard lock(s_csCalls);
    ASSERT_EQ(s_dispGl.size(), 1u);
    EXPECT_EQ(static_cast<GLuint>(s_dispGl[0].nTexture), e.GetTexCache()[0].nTexture);
    EXPECT_EQ(std::vector<float>(s_dispGl[0].afModelView, s_dispGl[0].afModelView + 16),
              std::vector<float>(world, world + 16));
    EFFECT_DISP_PARAM p;
    std::memcpy(&p, s_disps.back().data(), sizeof p);
    // Position 480 set above reaches the plug-in as progress 0.25.
    EXPECT_FLOAT_EQ(p.progress, 0.25f);
    EXPECT_EQ(p.enable, 0);
    glDisable(GL_TEXTURE_2D);
    // Called while the context still exists, so that the final error check covers the release too.
    e.DestroyMesh();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

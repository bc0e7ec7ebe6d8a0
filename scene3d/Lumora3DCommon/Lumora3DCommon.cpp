/*
 * Implements the exported C functions that make and delete scene objects, along with the
 * process-wide state those objects share: the glyph device context, two user counts, the log paths
 * and a set of function-pointer hooks. A create sets up the glyph context and the logs before it
 * constructs the scene, then loads the effect plug-ins and calls the host's add hook. A release
 * deletes the scene first and undoes the counts and the glyph context afterwards, so every create
 * needs one matching release. Hooks are optional; a null pointer means none is installed.
 */
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>

#include "platform/GdiText.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/MatroxHook.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

namespace {

// Counts of creates not yet matched by a release. Atomic, so that two
// threads creating at once cannot lose a count.
std::atomic<int> s_nWindowUsers {0};
// Changed outside s_csGlyphDC, so ReleaseLumora3DCommon lowers it with a compare-and-exchange
// loop.
std::atomic<int> s_nPluginUsers {0};
// The glyph context stands in for the hidden window's device context: made
// by the first create, freed by the last release. The lock keeps a create
// and a release on two threads from making or freeing it twice.
std::mutex s_csGlyphDC;
// Owns the context; SetLumora3DGlyphDC is given only the raw pointer, which has to be withdrawn
// before this is reset.
std::unique_ptr<CKwTextDC> s_pGlyphDC;

std::atomic<Lm3dHostUserHook> s_pfnHostAdd {nullptr};
std::atomic<Lm3dHostUserHook> s_pfnHostRemove {nullptr};
std::atomic<Lm3dHostUserHook> s_pfnHqCleanup {nullptr};
std::atomic<Lm3dModelPoolMaker> s_pfnPoolMake {nullptr};
std::atomic<Lm3dModelPoolReleaser> s_pfnPoolRelease {nullptr};
std::atomic<PFN_MatroxInitialize> g_pfnMatroxInitialize {nullptr};

// The library file's base name: its logs carry it as their prefix.
constexpr const char16_t* kBaseName = u"Lumora3DCommon";

std::u16string Stars() { return std::u16string(111, u'*'); }

void PointLogs()
{
    const CString strFolder = Lumora3DModuleFolder() + u"/Log/Common";
    const std::u16string strBase = kBaseName;
    Lm3dFncLog().SetLogPath(strFolder.GetString(), (strBase + u"_Fnc").c_str());
    Lm3dDbgLog().SetLogPath(strFolder.GetString(), (strBase + u"_Dbg").c_str());
    Lm3dInfLog().SetLogPath(strFolder.GetString(), (strBase + u"_Inf").c_str());
}

} // namespace

// Works before any create has run PointLogs: an empty folder name means the debug log has no path
// yet, so the folder is made and the path set here first.
void Lm3dLogFailure(const char16_t* pszLine)
{
    if (Lm3dDbgLog().GetFolder().IsEmpty()) {
        const CString strFolder = Lumora3DModuleFolder() + u"/Log/Common";
        std::error_code ec;
        // With the error_code form a file system error does not throw; ec is ignored and the line
        // is still handed to the log.
        std::filesystem::create_directories(kw::LocalPath(strFolder), ec);
        Lm3dDbgLog().SetLogPath(strFolder.GetString(), (std::u16string(kBaseName) + u"_Dbg").c_str());
    }
    Lm3dDbgLog().PutLine(pszLine);
}

// Install both before the first create. A later installation gets no add call for objects already
// made, yet gets a remove call when they are released.
void Lm3dSetMovieHostHooks(Lm3dHostUserHook pfnAddUser, Lm3dHostUserHook pfnRemoveUser)
{
    s_pfnHostAdd = pfnAddUser;
    s_pfnHostRemove = pfnRemoveUser;
}

void Lm3dSetHqCleanup(Lm3dHostUserHook pfnCleanup) { s_pfnHqCleanup = pfnCleanup; }

void Lm3dSetModelPoolHooks(Lm3dModelPoolMaker pfnMake, Lm3dModelPoolReleaser pfnRelease)
{
    s_pfnPoolMake = pfnMake;
    s_pfnPoolRelease = pfnRelease;
}

Lm3dModelPoolMaker Lm3dGetModelPoolMaker() { return s_pfnPoolMake.load(); }
Lm3dModelPoolReleaser Lm3dGetModelPoolReleaser() { return s_pfnPoolRelease.load(); }

extern "C" CLumora3DCommon* CreateLumora3DCommon(unsigned int nSceneVersion)
{
    {
        std::lock_guard lock(s_csGlyphDC);
        if (s_nWindowUsers.load() == 0 && !s_pGlyphDC) {
            s_pGlyphDC.reset(new (std::nothrow) CKwTextDC);
            SetLumora3DGlyphDC(s_pGlyphDC.get());
        }
        // Counted even if the scene allocation below fails. A caller that got null therefore still
        // balances its create with ReleaseLumora3DCommon(nullptr), since deleting null does
        // nothing.
        ++s_nWindowUsers;
    }
    PointLogs();
    Lm3dFncLog().PutLine((u"\r\n" + Stars() + u"\r\nStart!!\r\n").c_str());
    Lm3dFncLog().PutLine(u"CreateLumora3DCommon()");
    CLumora3DScene* pScene = nullptr;
    try {
        pScene = new CLumora3DScene(nSceneVersion);
    } catch (const std::bad_alloc&) {
        pScene = nullptr;
    }
    LoadEffectPlugins();
    ++s_nPluginUsers;
    // The hook is loaded once into a local, so another thread clearing it between the test and the
    // call cannot cause a call through null.
    if (const Lm3dHostUserHook pfn = s_pfnHostAdd.load()) pfn();
    return pScene;
}

extern "C" int ReleaseLumora3DCommon(CLumora3DCommon* pCommon)
{
    delete pCommon;
    // The plug-ins stay loaded, and their table with them: the plug-in host
    // loads once per process, so a later create finds them all again.
    for (int n = s_nPluginUsers.load(); n > 0 && !s_nPluginUsers.compare_exchange_weak(n, n - 1);) {
    }
    if (const Lm3dHostUserHook pfn = s_pfnHostRemove.load()) pfn();
    {
        std::lock_guard lock(s_csGlyphDC);
        if (s_nWindowUsers.load() > 0) {
            // With two users the first release only lowers the count to 1; the second finds 1 and
            // frees the context.
            if (s_nWindowUsers.load() == 1) {
                SetLumora3DGlyphDC(nullptr);
                s_pGlyphDC.reset();
            }
            --s_nWindowUsers;
        }
    }
    Lm3dFncLog().PutLine(u"ReleaseLumora3DCommon()");
    Lm3dFncLog().PutLine((u"\r\nEnd!!\r\n" + Stars()).c_str());
    return 1;
}

void KwSetMatroxInitialize(PFN_MatroxInitialize pfn) { g_pfnMatroxInitialize = pfn; }

extern "C" int Matrox_Initialize()
{
    // Without an installed hook the answer is 1; otherwise it is the hook's own result.
    const PFN_MatroxInitialize pfn = g_pfnMatroxInitialize.load();
    return pfn ? pfn() : 1;
}

extern "C" int Matrox_Terminate() { return 1; }

// Both names must already be generated and a GL context current. The second texture stays bound on
// return.
extern "C" void MakeBurstTexture(unsigned int* pTextures)
{
    if (!pTextures) return;
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, pTextures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Only level 0 is loaded, and GL's default minifying filter expects mipmaps; without this
        // line the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        const Lm3dBurstBitmap bitmap = Lm3dLoadBurstBitmap(2000 + i);
        const std::vector<uint8_t> pixels = Lm3dBurstMaskPixels(bitmap);
        // BGRA bytes take 4 per pixel, so rows need no padding: a width of 5 gives 20 bytes,
        // already a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.nWidth, bitmap.nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                      pixels.data());
    }
}

extern "C" void GVHQ_Cleanup()
{
    if (const Lm3dHostUserHook pfn = s_pfnHqCleanup.load()) pfn();
}

// Tests: the glyph context's users.
int Lm3dWindowUsersForTest() { return s_nWindowUsers.load(); }
int Lm3dPluginUsersForTest() { return s_nPluginUsers.load(); }

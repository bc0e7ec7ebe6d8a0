/*
 * Checks which renderer an output ends up with, the software one or the render library, and that
 * the pictures, timers and log lines that follow agree with the choice. Small helper objects stage
 * the surroundings: a private settings folder, a program folder with a link to the library, a hook
 * on the log and a presenter that catches finished frames. A test sets these up, creates a
 * renderer or opens a window output, and tells the two kinds apart by the module holding the
 * object's vtable. Factories, sinks, the log hook and the environment variables are process-wide,
 * so a test that changes them has to think of what runs after it. The last tests cover the GL
 * error ring and the routing of frames to board outputs.
 */
#include "system/base/Render3DService.h"
#include "system/base/Render3DLibraryFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/tests/RedScene.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrLog.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/KwOutputTimerDisplay.h"
#include "system/output/PlumoTimerCtrl.h"
#include "system/playout/KwVideoData.h"
#include "system/playout/KwVideoLayer.h"
#include "system/tests/CompositedDifference.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

// The render library and the software renderer as the tests install them.
struct CFactories {
    // Holds pointers already deleted by Release, so they may be counted but not followed.
    static inline std::vector<CLumora3DRender*> released;
    // Static because the factories are plain functions; a test sets it to zero before it creates
    // anything it wants to count.
    static inline int nSoftMade = 0;
    static CLumora3DRender* Library(const RenderCreateInfo*) { return new outputtest::CChannelRender; }
    // The 1 returned here is what the tests expect back from ReleaseLumora3DRender.
    static int Release(CLumora3DRender* p)
    {
        released.push_back(p);
        delete p;
        return 1;
    }
    // The comma expression counts first and then returns the new object, so the count goes up with
    // each call.
    static CLumora3DRender* Soft(const RenderCreateInfo*) { return ++nSoftMade, new outputtest::CChannelRender; }
};

// A private registry for the setting, removed afterwards.
class CSettingHome {
public:
    // The process id in the folder name keeps test processes running side by side from sharing one
    // setting.
    CSettingHome()
    {
        m_dir = std::filesystem::temp_directory_path() / ("kwrender-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        const char* psz = std::getenv("XDG_CONFIG_HOME");
        // Being unset and being empty are different states for the destructor to restore, so the
        // flag is kept beside the text. The text is copied before setenv, which may invalidate the
        // pointer getenv returned.
        m_bHad = psz != nullptr;
        if (psz) m_old = psz;
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    }
    ~CSettingHome()
    {
        if (m_bHad) setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Replaces the value in the private registry. An empty string is stored as an empty value and
    // does not delete the entry, so passing one also wipes what an earlier case wrote.
    void SetRenderer(const char16_t* pszValue)
    {
        HKEY h = nullptr;
        DWORD disp = 0;
        // ASSERT_EQ needs a function returning void, and on failure it leaves only this method;
        // the calling test goes on with the setting unchanged.
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\Output", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &h, &disp),
                  ERROR_SUCCESS);
        const std::u16string s(pszValue);
        // The size is in bytes and includes the terminating null: "soft" gives (4 + 1) * 2 = 10
        // bytes.
        RegSetValueEx(h, u"Renderer", 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                      DWORD((s.size() + 1) * sizeof(char16_t)));
        RegCloseKey(h);
    }

private:
    std::filesystem::path m_dir;
    std::string m_old;
    bool m_bHad = false;
};

// The pictures the GL presenter hands a window: the newest, and a wait for
// the frames still to come.
class CPresented {
public:
    // The callback captures this, so the window must be given an empty presenter before this
    // object goes out of scope. The window tests do so right after closing the output.
    CPresented(HWND hWnd, int w, int h)
    {
        KwGLSetPresenter(hWnd, w, h, [this](const uint8_t* p, int nWidth, int nHeight) {
            std::lock_guard lock(m_cs);
            // The picture is copied under the lock, with rows packed at four bytes a pixel: 64 by
            // 36 gives 9216 bytes. The waiting test can then read its own copy while later frames
            // arrive.
            m_last.assign(p, p + size_t(nWidth) * nHeight * 4);
            ++m_nFrames;
            m_cv.notify_all();
        });
    }
    // The newest picture once nAfter more have come.
    std::vector<uint8_t> Next(int nAfter)
    {
        std::unique_lock lock(m_cs);
        // The target counts from the moment of the call, so frames already received do not satisfy
        // the wait: with 10 received and nAfter 3 it waits for the thirteenth.
        const int nTarget = m_nFrames + nAfter;
        // The wait gives up the lock, which lets the presenter callback deliver. After 30 seconds
        // a failure is recorded and the last picture is still returned, possibly empty, so callers
        // check its size.
        EXPECT_TRUE(m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return m_nFrames >= nTarget; }));
        return m_last;
    }
    // BGRA, the colour without alpha; 0 outside the picture.
    static uint32_t At(const std::vector<uint8_t>& v, int w, int x, int y)
    {
        // For w = 64, the pixel (32, 18) starts at byte (18 * 64 + 32) * 4 = 4736. Blue, green and
        // red are put together as 0xRRGGBB, so expected values read like ordinary colour
        // constants.
        const size_t i = (size_t(y) * w + size_t(x)) * 4;
        return i + 3 < v.size() ? uint32_t(v[i]) | uint32_t(v[i + 1]) << 8 | uint32_t(v[i + 2]) << 16 : 0u;
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    std::vector<uint8_t> m_last;
    int m_nFrames = 0;
};

// Each row states the installed factories, the setting and the number of objects expected from
// each factory. The two counts add up to 1 or 0, as no row may create two renderers.
TEST(OutputRenderer, InstalledLibraryWinsUnlessTheSettingSaysSoft)
{
    CSettingHome home;
    const struct {
        const char* what;
        bool bLibrary, bSoftFactory;
        const char16_t* setting;
        bool bKeepSoft;
        int fromLibrary, fromSoft;
    } cases[] = {
        {"library installed", true, true, nullptr, false, 1, 0},
        {"setting asks for soft", true, true, u"soft", false, 0, 1},
        {"another setting", true, true, u"gl", false, 1, 0},
        {"outputs kept on the software renderer", true, true, u"gl", true, 0, 1},
        {"kept, without a software renderer", true, false, nullptr, true, 0, 0},
        {"no library", false, true, nullptr, false, 0, 1},
        {"neither", false, false, nullptr, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A value is written for every row, because home outlives the loop and the setting of the
        // row before would otherwise carry over.
        if (c.setting) home.SetRenderer(c.setting);
        else home.SetRenderer(u"");
        // The create and release functions are installed and removed as a pair, so an object from
        // the library factory has its own way back.
        KwSetLumora3DRenderLibrary(c.bLibrary ? &CFactories::Library : nullptr,
                                   c.bLibrary ? &CFactories::Release : nullptr);
        KwSetSoftOutputRenderer(c.bSoftFactory ? &CFactories::Soft : nullptr);
        // With this flag the "gl" row turns from the library to the software renderer. Without a
        // software factory the flag yields no renderer at all; it does not fall back to the
        // library.
        KwKeepOutputsOnSoftRenderer(c.bKeepSoft);
        CFactories::released.clear();
        CFactories::nSoftMade = 0;
        RenderCreateInfo info{};
        CLumora3DRender* p = KwCreateOutputRenderer(&info);
        EXPECT_EQ(p != nullptr, c.fromLibrary + c.fromSoft == 1);
        EXPECT_EQ(CFactories::nSoftMade, c.fromSoft);
        // Each renderer goes back to the factory that made it.
        EXPECT_EQ(ReleaseLumora3DRender(p), 1);
        // Release of a null renderer also has to return 1, so the number of recorded pointers is
        // what shows whether the library's release function ran. For a software renderer it must
        // stay at 0.
        EXPECT_EQ(CFactories::released.size(), size_t(c.fromLibrary));
    }
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    KwSetSoftOutputRenderer(nullptr);
    KwKeepOutputsOnSoftRenderer(false);
}

// A program folder of its own holding the real render library, as the
// outputs' loader looks for it there; each case runs in its own process,
// as the loader tries once per process.
class CLoaderFolder {
public:
    // The library is linked under the name the loader looks for. create_symlink throws if that
    // name exists, so a test making several of these in one process relies on the destructor
    // having emptied the folder between them.
    CLoaderFolder(bool bWithLibrary)
    {
        m_dir = std::filesystem::temp_directory_path() / ("kwloader-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        if (bWithLibrary) std::filesystem::create_symlink(KW_RENDER_LIBRARY, m_dir / "libLumora3DRender.so");
        setenv("KW_PROGRAM_DIR", m_dir.c_str(), 1);
    }
    ~CLoaderFolder()
    {
        unsetenv("KW_PROGRAM_DIR");
        std::error_code ec;
        // remove_all deletes the link itself and does not follow it, so the built library stays
        // where it is.
        std::filesystem::remove_all(m_dir, ec);
    }
    // Whether the library beside the program is in the process.
    bool Loaded() const
    {
        // RTLD_NOLOAD returns a handle only if the library is already in the process, so asking
        // does not change the answer. A handle obtained this way adds a reference, which the
        // dlclose gives back.
        void* h = ::dlopen((m_dir / "libLumora3DRender.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) ::dlclose(h);
        return h != nullptr;
    }

private:
    std::filesystem::path m_dir;
};

// Which file the object's class was compiled into.
std::string ModuleOf(CLumora3DRender* p)
{
    // Reads the first word of the object as its vtable pointer and asks dladdr which module that
    // address belongs to. This needs a polymorphic class with the pointer at offset 0. A null
    // object or an unknown address gives an empty string, which matches no library name.
    Dl_info info {};
    if (!p || !::dladdr(*reinterpret_cast<void**>(p), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

TEST(OutputRenderer, NothingInstalledLoadsTheLibraryBesideTheProgram)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    // The software factory is installed although it should stay idle: a fallback would then show
    // as a count of 1 instead of as a null renderer.
    KwSetSoftOutputRenderer(&CFactories::Soft);
    CFactories::nSoftMade = 0;
    RenderCreateInfo info {};
    CLumora3DRender* p = KwCreateOutputRenderer(&info);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(ModuleOf(p).find("libLumora3DRender.so"), std::string::npos) << ModuleOf(p);
    EXPECT_EQ(CFactories::nSoftMade, 0);
    EXPECT_TRUE(folder.Loaded());
    // The engine's own 3D engine is handed the same library.
    CLumora3DRender* pEngine = CreateLumora3DRender(&info);
    // Comparing the two module paths shows that the output and the engine share one copy of the
    // library rather than two files of the same name.
    EXPECT_EQ(ModuleOf(pEngine), ModuleOf(p));
    EXPECT_EQ(ReleaseLumora3DRender(pEngine), 1);
    EXPECT_EQ(ReleaseLumora3DRender(p), 1);
    KwSetSoftOutputRenderer(nullptr);
}

// The log lines of the renderer choice and of a window output's move.
class CChoiceLog {
public:
    CChoiceLog()
    {
        // The lines are static and survive from one object to the next, so each new log starts by
        // emptying them.
        s_lines.clear();
        CVyrLog::SetHookFuncInfo(
            [](void*, SYSTEMTIME, int, int, const char16_t* pszSource, const char16_t* pszMessage, int) -> int64_t {
                const std::u16string_view source(pszSource);
                // Lines from other sources are dropped, so counts are not disturbed by whatever
                // else the output logs. The hook captures nothing and gets a null context, which
                // is why the lock and the lines are static members.
                if (source == u"KwCreateOutputRenderer" || source == u"CKwOIf") {
                    std::lock_guard lock(s_cs);
                    s_lines.push_back(kw::Utf16ToUtf8(pszMessage));
                }
                return 1;
            },
            nullptr);
    }
    ~CChoiceLog() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    // Counts lines that contain the text, not occurrences: a line holding it twice still adds one.
    int Count(std::string_view text) const
    {
        std::lock_guard lock(s_cs);
        int n = 0;
        for (const std::string& s : s_lines) n += s.find(text) != std::string::npos;
        return n;
    }

private:
    static inline std::mutex s_cs;
    static inline std::vector<std::string> s_lines;
};

// A ".lm3d" caption of one red picture over the middle of the frame.
std::u16string SaveRedCaption()
{
    const std::filesystem::path scene =
        std::filesystem::temp_directory_path() / ("kwcaption-" + std::to_string(getpid()) + ".lm3d");
    const std::u16string wide = kw::Utf8ToUtf16(scene.string());
    // An empty string stands for a failed save; the tests assert on it before they open an output.
    return KwSaveRedScene(wide) ? wide : std::u16string();
}

bool SoftGL()
{
    // An empty GL name is passed as null, the same form in which the choice table further down
    // states that there is no GL device.
    const std::string& strGL = KwGLRendererName();
    return KwIsSoftwareRasteriser(strGL.empty() ? nullptr : strGL.c_str());
}

bool OnLibrary(CKwOutputInterfaceWnd& out)
{
    // Without a renderer ModuleOf gives an empty string, so the answer is then false.
    return ModuleOf(out.Get3DRender()).find("libLumora3DRender.so") != std::string::npos;
}

// A window output opened under "auto" while nothing is installed starts
// on the software renderer when this machine's GL is a software
// rasteriser; a 2D caption keeps it there. A ".lm3d" caption moves it to
// the library beside the program, which then shows the picture that was
// on air and, played, the caption. The choice and the move are logged
// once.
TEST(OutputRenderer, AWindowOutputMovesToTheLibraryBesideTheProgramForA3DCaption)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    CChoiceLog log;
    const std::u16string scene = SaveRedCaption();
    ASSERT_FALSE(scene.empty());
    const bool bSoftGL = SoftGL();
    constexpr int w = 64, h = 36;
    // The window handles are made-up numbers, not real windows. What matters is that the presenter
    // and Open are given the same main handle, since that is how the frames find their way to this
    // test.
    const HWND hMain = reinterpret_cast<HWND>(intptr_t(0x7102));
    // 64 by 36 has the shape of the 1920 by 1080 frame, one thirtieth each way, so a pixel here
    // stands for a 30 by 30 block there.
    CPresented shown(hMain, w, h);
    auto next = [&](int nAfter) { return shown.Next(nAfter); };
    auto at = [&](const std::vector<uint8_t>& v, int x, int y) { return CPresented::At(v, w, x, y); };
    int nLevel = 0, nFlush = 0;
    // Results are gathered inside the block and judged after it, when the output is closed and the
    // presenter detached.
    std::vector<uint8_t> onAir, played;
    bool bSoftAtOpen = false, bSoftAfter2D = false, bLibraryAfter3D = false;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        ASSERT_EQ(out.Open(0x02, 0, reinterpret_cast<HWND>(intptr_t(0x7101)), hMain,
                           reinterpret_cast<HWND>(intptr_t(0x7103)), reinterpret_cast<HWND>(intptr_t(0x7104))),
                  0);
        bSoftAtOpen = KwIsSoftOutputRenderer(out.Get3DRender());
        // A green picture on air, then a whole fade of it set up.
        CKWFrameBuffer green(1920, 1080, 1);
        green.ClearCol(0xFF00FF00u);
        ASSERT_EQ(out.InstantPut(0, &green), 1);
        VYR_EVENT_EFFECT_W fade {};
        fade.Pattern = 70;
        fade.Speed = 10;
        EXPECT_EQ(out.Set2DEffect(&fade, 1, &green, nullptr, RECT {}), 1);
        bSoftAfter2D = KwIsSoftOutputRenderer(out.Get3DRender());
        EXPECT_EQ(out.Set3DScene(scene.c_str(), nullptr, 0, 0), 1);
        bLibraryAfter3D = OnLibrary(out);
        // Taken after the move but before the caption is played, so it must still show the green
        // picture. Waiting for three more frames keeps one presented before the move from being
        // taken for the result.
        onAir = next(3);
        EXPECT_EQ(out.Play3DScene(1), 1);
        if (CLumora3DRender* p = out.Get3DRender()) { EXPECT_EQ(p->DoRequestDraw(1, 5000), 0); }
        played = next(3);
        out.Close();
    }
    // An empty presenter replaces the callback while shown is still alive; otherwise the window
    // would keep a callback into a destroyed object.
    KwGLSetPresenter(hMain, 1, 1, {});
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(kw::Utf16ToUtf8(scene)), ec);
    // On a graphics device both sides are false: the output has the library from the open, and the
    // later checks on pictures hold there just the same.
    EXPECT_EQ(bSoftAtOpen, bSoftGL);
    EXPECT_EQ(bSoftAfter2D, bSoftGL);
    EXPECT_TRUE(bLibraryAfter3D);
    EXPECT_TRUE(folder.Loaded());
    ASSERT_EQ(played.size(), size_t(w) * h * 4);
    EXPECT_EQ(at(onAir, 2, 2), 0x00FF00u);
    // The middle is checked as well as the corner, because the caption covers only the middle:
    // green here means it did not appear before it was played.
    EXPECT_EQ(at(onAir, w / 2, h / 2), 0x00FF00u);
    EXPECT_EQ(at(played, w / 2, h / 2), 0xFF0000u);
    // Only a software rasteriser leads to a start on the software renderer and so to a move. On
    // other machines these lines are not expected.
    if (bSoftGL) {
        EXPECT_EQ(log.Count("output renderer: the software renderer (auto: 2D work, GL is the software rasteriser"), 1);
        EXPECT_EQ(log.Count("output renderer: the render library (auto: the work holds 3D)"), 1);
        EXPECT_EQ(log.Count("the window output moves to it"), 1);
    }
}

// A layer caption's 3D layer is loaded while the caption is prepared: an
// output that started on the software renderer moves to the library for
// it, and the layer's scene is stored there.
TEST(OutputRenderer, ALayerCaptionsSceneMovesAWindowOutputToTheLibrary)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    const std::u16string scene = SaveRedCaption();
    ASSERT_FALSE(scene.empty());
    // On a graphics device the output starts on the library, so there would be no move to observe.
    if (!SoftGL()) GTEST_SKIP() << "GL is " << KwGLRendererName();
    int nLevel = 0, nFlush = 0;
    bool bSoftAtOpen = false, bLibraryAfter = false, bStored = false;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        ASSERT_EQ(out.Open(0x02, 0, reinterpret_cast<HWND>(intptr_t(0x7141)), reinterpret_cast<HWND>(intptr_t(0x7142)),
                           reinterpret_cast<HWND>(intptr_t(0x7143)), reinterpret_cast<HWND>(intptr_t(0x7144))),
                  0);
        bSoftAtOpen = KwIsSoftOutputRenderer(out.Get3DRender());
        DATA_LAYER_INFO data {};
        data.event.Standby = 2;   // the layer's scene is loaded ahead
        CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO layer {};
        // The layer refers to data and to the text of scene by pointer; both stay alive in this
        // test until after PrepareLayers has used them.
        layer.pLayerData = &data;
        layer.pszScenePath = scene.c_str();
        CKwVideoLayer* pLayer = out.GetVideoLayer();
        ASSERT_NE(pLayer, nullptr);
        pLayer->SetLayerInfo(0, layer);
        // The caption is prepared and not played, so the move and the stored scene checked next
        // must come from the preparation alone.
        EXPECT_EQ(pLayer->PrepareLayers(), 1);
        bLibraryAfter = OnLibrary(out);
        // Read before Close, while the output still has the renderer it moved to.
        bStored = out.GetTempSceneHandle(21) != nullptr;
        out.Close();
    }
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(kw::Utf16ToUtf8(scene)), ec);
    EXPECT_TRUE(bSoftAtOpen);
    EXPECT_TRUE(bLibraryAfter);
    EXPECT_TRUE(bStored);
}

// The setting holds a window output on the renderer it names, whatever
// its captions: "soft" keeps the software renderer for a 3D caption (which
// it cannot show), the library's name gives the library from the open.
// Under "auto" an output of another size than HD keeps the library.
TEST(OutputRenderer, TheSettingHoldsAWindowOutputOnTheRendererItNames)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    const std::u16string scene = SaveRedCaption();
    ASSERT_FALSE(scene.empty());
    const struct {
        const char16_t* setting;
        uint32_t dwFormat;
        bool bLibrary;
    } cases[] = {{u"soft", 0x02, false}, {u"libLumora3DRender.so", 0x02, true}, {u"", 0x05, true}, {u"", 0x03, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.setting) + " " + std::to_string(c.dwFormat));
        // Written before Open, because the output picks its renderer there.
        home.SetRenderer(c.setting);
        int nLevel = 0, nFlush = 0;
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        ASSERT_EQ(out.Open(c.dwFormat, 0, reinterpret_cast<HWND>(intptr_t(0x7121)),
                           reinterpret_cast<HWND>(intptr_t(0x7122)),
                           reinterpret_cast<HWND>(intptr_t(0x7123)), reinterpret_cast<HWND>(intptr_t(0x7124))),
                  0);
        EXPECT_EQ(OnLibrary(out), c.bLibrary);
        // On the software renderer the scene is refused with 0 rather than moving the output: the
        // "soft" row expects 0 here and the same renderer before and after.
        EXPECT_EQ(out.Set3DScene(scene.c_str(), nullptr, 0, 0), c.bLibrary ? 1 : 0);
        // The same check as before the caption; the pair shows that setting a 3D scene did not
        // change the renderer.
        EXPECT_EQ(OnLibrary(out), c.bLibrary);
        EXPECT_EQ(KwIsSoftOutputRenderer(out.Get3DRender()), !c.bLibrary);
        out.Close();
    }
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(kw::Utf16ToUtf8(scene)), ec);
}

// The window output's own road for 2D captions (its slides, wipes and
// fades placed by the output, stepped frame by frame as a file output
// steps them): the software renderer's frames and the library's agree
// within 1 a channel as composited, at the first, middle and last frame.
TEST(OutputRenderer, AWindowOutputDrawsItsSlidesOnTheSoftwareRendererAsTheLibraryDoes)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    const struct {
        const char* what;
        int nType, nPattern, nOption;
    } cases[] = {
        {"wipe from the left", 2, 1, 0}, {"wipe from the right", 2, 2, 0}, {"wipe from the top", 2, 3, 0},
        {"wipe from the bottom", 2, 4, 0}, {"slide", 2, 1, 1}, {"fade", 4, 0, 0},
    };
    // Frame numbers counted from the start of an effect, not distances between captures. With
    // Speed 20 below, 20 is the end of the run.
    const int steps[] = {0, 7, 20};
    constexpr int W = 1920, H = 1080;
    CKWFrameBuffer picture(W, H, 1);
    // Alpha rises from left to right and each colour channel repeats at its own pace, so a
    // shifted, mirrored or wrongly blended picture differs in value. Pixel (960, 540) has alpha
    // 127, red 192, green 196 and blue 220, that is 0x7FC0C4DC.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.GetBufferDWord()[y * W + x] =
                DWORD(x * 255 / W) << 24 | DWORD(x * 5 % 256) << 16 | DWORD(y * 7 % 256) << 8 | DWORD((x + y) % 256);
    // Index 0 holds the software renderer's frames and index 1 the library's. Both runs go through
    // the same cases and steps in the same order, so equal positions are compared: 6 cases of 3
    // frames, 18 in each.
    std::vector<CKWFrameBuffer> frames[2];
    for (int r = 0; r < 2; ++r) {
        home.SetRenderer(r == 0 ? u"soft" : u"libLumora3DRender.so");
        int nLevel = 0, nFlush = 0;
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        // File output is switched on before Open, so the effects advance by the steps requested
        // below and both renderers can be captured at the same frame.
        out.SetFileOutputMode(1);
        out.SetOutputFileActive(1);
        ASSERT_EQ(out.Open(0x02, 0, reinterpret_cast<HWND>(intptr_t(0x7131)), reinterpret_cast<HWND>(intptr_t(0x7132)),
                           reinterpret_cast<HWND>(intptr_t(0x7133)), reinterpret_cast<HWND>(intptr_t(0x7134))),
                  0);
        ASSERT_EQ(KwIsSoftOutputRenderer(out.Get3DRender()), r == 0);
        for (const auto& c : cases) {
            VYR_EVENT_EFFECT_W e {};
            e.Type = c.nType;
            e.Pattern = c.nPattern;
            e.Speed = 20;
            e.Dir = c.nOption;
            ASSERT_EQ(out.SetSlide(&e, 1, &picture, RECT {}), 1);
            ASSERT_EQ(out.PlaySlide(&e, 1), 1);
            int nAt = 0;
            for (const int n : steps) {
                // DoRequestStep takes a distance, so the absolute numbers are turned into
                // differences: frame 0 needs no step, frame 7 needs 7 and frame 20 another 13.
                if (n > nAt) out.Get3DRender()->DoRequestStep(n - nAt, 5000);
                nAt = n;
                frames[r].emplace_back(W, H, 1);
                EXPECT_EQ(out.CaptureRender(&frames[r].back(), -1), 1);
            }
            // Each effect is cleared before the next is set, so that no picture of one case is
            // left in the frames of another.
            out.ClearSlide(&e, 1, 1);
        }
        out.Close();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    // The flat index is split back into case and step for the message: i = 10 is case 10 / 3 = 3,
    // the wipe from the bottom, and step 10 % 3 = 1, frame 7.
    for (size_t i = 0; i < frames[0].size(); ++i) {
        SCOPED_TRACE(std::string(cases[i / std::size(steps)].what) + ", frame " +
                     std::to_string(steps[i % std::size(steps)]));
        std::string strWhere;
        EXPECT_LE(KwWorstCompositedDifference(frames[0][i], frames[1][i], &strWhere), 1) << strWhere;
    }
}

// A timer over the middle third of the frame, shown, its four pages each
// of their own colour; its display object, null when none was made.
void* ShownTimer(CKwOutputInterfaceWnd& out, CKWFrameBuffer& picture, const DWORD (&pages)[4])
{
    void* pTimer = nullptr;
    // At (640, 360) with a size of 640 by 360 the timer covers x from 640 to 1279 and y from 360
    // to 719. The tests' small picture reads it at (32, 18), which is (960, 540) in the frame,
    // while (2, 2) lies well outside.
    CKwOutputInterfaceWnd::OnTimerPrepared(&out, &pTimer, &picture, POINT{640, 360});
    if (out.GetTimerDisplays().size() != 1) return nullptr;
    // A reference into the output's own list, so the colours written below go into the pages the
    // output will show.
    KW_TIMER_OIFWND& timer = *out.GetTimerDisplays()[0];
    // Each page becomes one flat colour, so a single pixel tells which page is on screen.
    for (int k = 0; k < 4; ++k) timer.pImages[k].ClearCol(pages[k]);
    timer.nState = 0;
    return pTimer;
}

// A timer on air through the library beside the program turns its page:
// the four pages its object was given differ, and when the timer display
// draws its next page the window shows that page where the timer stands.
TEST(OutputRenderer, ATimerOnAirThroughTheLibraryTurnsItsPage)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    // The library is forced, so the test runs the same way whatever GL the machine has.
    home.SetRenderer(u"libLumora3DRender.so");
    constexpr int w = 64, h = 36;
    const HWND hMain = reinterpret_cast<HWND>(intptr_t(0x7112));
    CPresented shown(hMain, w, h);
    auto next = [&](int nAfter) { return shown.Next(nAfter); };
    auto at = [&](const std::vector<uint8_t>& v, int x, int y) { return CPresented::At(v, w, x, y); };
    constexpr DWORD pages[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    int nLevel = 0, nFlush = 0;
    std::vector<uint8_t> before, after;
    std::string strModule;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        ASSERT_EQ(out.Open(0x02, 0, reinterpret_cast<HWND>(intptr_t(0x7111)), hMain,
                           reinterpret_cast<HWND>(intptr_t(0x7113)), reinterpret_cast<HWND>(intptr_t(0x7114))),
                  0);
        strModule = ModuleOf(out.Get3DRender());
        CKWFrameBuffer picture(640, 360, 1);
        void* pTimer = ShownTimer(out, picture, pages);
        ASSERT_NE(pTimer, nullptr);
        // Put on air without a picture, so the timer is what shows in the middle of the frame.
        ASSERT_EQ(out.InstantPut(0, nullptr), 1);
        before = next(3);
        // Takes the address of the same pointer that OnTimerPrepared filled, which is how the
        // output knows which timer to draw. This one call has to bring the display from page 0 to
        // page 1.
        CKwOutputInterfaceWnd::OnTimerDraw(&out, &pTimer, &picture, POINT{640, 360}, 0);
        if (CLumora3DRender* p = out.Get3DRender()) { EXPECT_EQ(p->DoRequestDraw(1, 5000), 0); }
        after = next(3);
        out.Close();
    }
    KwGLSetPresenter(hMain, 1, 1, {});
    EXPECT_NE(strModule.find("libLumora3DRender.so"), std::string::npos) << strModule;
    ASSERT_EQ(after.size(), size_t(w) * h * 4);
    // The mask drops alpha, as At returns colour only: 0xFFFF0000 becomes 0xFF0000.
    EXPECT_EQ(at(before, w / 2, h / 2), pages[0] & 0xFFFFFFu);
    EXPECT_EQ(at(after, w / 2, h / 2), pages[1] & 0xFFFFFFu);
    // Outside the timer nothing changed.
    EXPECT_EQ(at(after, 2, 2), at(before, 2, 2));
}

// A timer on air comes along when the output moves to the library: the
// library is given its pages and shows the timer where it stands.
TEST(OutputRenderer, ATimerOnAirGoesAlongWhenTheOutputMovesToTheLibrary)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    if (!SoftGL()) GTEST_SKIP() << "GL is " << KwGLRendererName();
    const std::u16string scene = SaveRedCaption();
    ASSERT_FALSE(scene.empty());
    constexpr int w = 64, h = 36;
    const HWND hMain = reinterpret_cast<HWND>(intptr_t(0x7152));
    CPresented shown(hMain, w, h);
    constexpr DWORD pages[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    int nLevel = 0, nFlush = 0;
    std::vector<uint8_t> shownAfter;
    bool bSoftAtOpen = false, bLibrary = false;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        ASSERT_EQ(out.Open(0x02, 0, reinterpret_cast<HWND>(intptr_t(0x7151)), hMain,
                           reinterpret_cast<HWND>(intptr_t(0x7153)), reinterpret_cast<HWND>(intptr_t(0x7154))),
                  0);
        bSoftAtOpen = KwIsSoftOutputRenderer(out.Get3DRender());
        CKWFrameBuffer picture(640, 360, 1);
        // Only the object's existence is checked, as no page is turned here; the timer must still
        // show page 0 after the move.
        ASSERT_NE(ShownTimer(out, picture, pages), nullptr);
        ASSERT_EQ(out.InstantPut(0, nullptr), 1);
        // A 3D caption set up moves the output; the timer stays on air.
        EXPECT_EQ(out.Set3DScene(scene.c_str(), nullptr, 0, 0), 1);
        // The caption has been set up but must not be played in this test: it is red like page 0,
        // and the centre pixel could no longer tell the timer from the caption.
        bLibrary = OnLibrary(out);
        shownAfter = shown.Next(3);
        out.Close();
    }
    KwGLSetPresenter(hMain, 1, 1, {});
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(kw::Utf16ToUtf8(scene)), ec);
    EXPECT_TRUE(bSoftAtOpen);
    EXPECT_TRUE(bLibrary);
    ASSERT_EQ(shownAfter.size(), size_t(w) * h * 4);
    EXPECT_EQ(CPresented::At(shownAfter, w, w / 2, h / 2), pages[0] & 0xFFFFFFu);
    // At also gives 0 for a pixel beyond the data, so it is the size check above that makes this 0
    // mean black.
    EXPECT_EQ(CPresented::At(shownAfter, w, 2, 2), 0u);
}

// A 3D caption whose timer file lies beside its scene, on a window output
// through the library: from the take the timer counts on the clock, and
// its plane shows the digit of each second it has been on air.
TEST(OutputRenderer, ACaptionsTimerCountsOnAirAndItsPlaneShowsEachSecond)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    home.SetRenderer(u"libLumora3DRender.so");
    // Kept without an extension, because the scene and its timer file must share one stem to be
    // found together.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("kwtimercaption-" + std::to_string(getpid()));
    const std::u16string scene = kw::Utf8ToUtf16(base.string() + ".lm3d");
    {
        // The scene holds the timer's plane with a blank stand-in picture.
        CLumora3DCommon* p = CreateLumora3DCommon(1);
        ASSERT_NE(p, nullptr);
        p->MakeNewScene();
        // The plane is named by the timer class itself for number 1, the same number that goes
        // into nNumber below, so that timer and plane belong together.
        const int nId = p->AddObject(p->GetLayer(0), u"Object_Plain_2DEffect",
                                     ovrin::plumo::CTimerObject::GetObjectName(1).c_str());
        std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
        VYR3D_TEXTURE_HEADER header {};
        header.nBits = 32;
        header.nCount = 1;
        header.nWidth = header.nHeight = 16;
        // Copy mode is asked for because white is a local buffer that ends with this block.
        p->SetTexture(nId, &header, white.data(), MemReleaseMode_Copy);
        // The box is centred on the origin, so the plane covers the middle of the frame, where the
        // colour is read later.
        p->Set2DEffectBoundingBox(nId, -320.0f, -180.0f, 320.0f, 180.0f);
        ASSERT_EQ(p->Save3DScene(scene.c_str()), 1);
        ReleaseLumora3DCommon(p);
    }
    // The seconds' ones of counter 0, each digit a picture of its own colour.
    const auto ink = [](int d) { return 0xFF000000u | uint32_t(0x20 * (d + 1)) << 8; };
    {
        ovrin::plumo::CTimerCtrl timers;
        ovrin::plumo::CTimerObject& t = *timers.GetData(0);
        ovrin::plumo::TIMER_DATA d {};
        d.nNumber = 1;
        // The largest possible end value keeps the period from running out while the test watches.
        d.qwPeriodEnd = UINT64_MAX;
        d.aDisp[12] = d.aZero[12] = 1;
        t.SetData(&d);
        for (int n = 0; n < 10; ++n) {
            CKWFrameBuffer fb(16, 16, 1);
            // ink(0) is 0xFF002000 and ink(2) is 0xFF006000. From digit 7 on the product passes
            // one byte and carries into red, 0xFF010000 for 7, which still leaves all ten colours
            // different.
            fb.ClearCol(ink(n));
            t.SetPartsNumber(n, fb);
        }
        ASSERT_TRUE(timers.SaveTMR(CString((base.string() + ".TMR").c_str())));
    }
    constexpr int w = 64, h = 36;
    const HWND hMain = reinterpret_cast<HWND>(intptr_t(0x7162));
    CPresented shown(hMain, w, h);
    std::vector<uint32_t> seen;
    {
        int nLevel = 0, nFlush = 0;
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        ASSERT_EQ(out.Open(0x02, 0, reinterpret_cast<HWND>(intptr_t(0x7161)), hMain,
                           reinterpret_cast<HWND>(intptr_t(0x7163)), reinterpret_cast<HWND>(intptr_t(0x7164))),
                  0);
        ASSERT_EQ(out.Set3DScene(scene.c_str(), nullptr, 0, 0), 1);
        ASSERT_EQ(out.Play3DScene(0), 1);
        // Bounded: the second digit shows within a few seconds of the take.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The deadline is tested only between frames, and Next may itself wait up to 30 seconds,
        // so a stalled output can hold the loop beyond the 20 seconds.
        while (std::chrono::steady_clock::now() < until) {
            const uint32_t rgb = CPresented::At(shown.Next(1), w, w / 2, h / 2);
            // Only changes of colour are recorded, so the list stays short however many frames a
            // second brings, and it reads as the order in which the digits appeared.
            if (seen.empty() || seen.back() != rgb) seen.push_back(rgb);
            // Digit 2 is the last one checked, so the loop ends as soon as it shows and does not
            // use up the time limit.
            if (rgb == (ink(2) & 0xFFFFFFu)) break;
        }
        out.Close();
    }
    KwGLSetPresenter(hMain, 1, 1, {});
    std::error_code ec;
    std::filesystem::remove(base.string() + ".lm3d", ec);
    std::filesystem::remove(base.string() + ".TMR", ec);
    std::filesystem::remove_all(base.parent_path() / "TimerParts", ec);
    std::string strSeen;
    // The colours are printed in decimal: digit 0 appears as 8192, digit 1 as 16384 and digit 2 as
    // 24576.
    for (uint32_t v : seen) strSeen += " " + std::to_string(v);
    // Presence is checked rather than an exact list, since other colours may be recorded before
    // the first digit shows.
    EXPECT_NE(std::find(seen.begin(), seen.end(), ink(0) & 0xFFFFFFu), seen.end()) << strSeen;
    EXPECT_NE(std::find(seen.begin(), seen.end(), ink(1) & 0xFFFFFFu), seen.end()) << strSeen;
    EXPECT_NE(std::find(seen.begin(), seen.end(), ink(2) & 0xFFFFFFu), seen.end()) << strSeen;
}

// The row that installs null has to come last: an install counts for the whole process, even when
// it installs nothing, and would decide the other row as well.
TEST(OutputRenderer, SoftSettingOrAnEarlierInstallLoadsNothing)
{
    const struct {
        const char* what;
        bool bSoftSetting;
        bool bNullInstall;
    } cases[] = {{"setting soft", true, false}, {"null installed before", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting and folder are made anew for each row, so neither the value nor the link is
        // carried over.
        CSettingHome home;
        CLoaderFolder folder(true);
        home.SetRenderer(c.bSoftSetting ? u"soft" : u"");
        if (c.bNullInstall) KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwSetSoftOutputRenderer(&CFactories::Soft);
        CFactories::nSoftMade = 0;
        RenderCreateInfo info {};
        CLumora3DRender* p = KwCreateOutputRenderer(&info);
        EXPECT_EQ(CFactories::nSoftMade, 1);
        EXPECT_EQ(ModuleOf(p).find("libLumora3DRender.so"), std::string::npos);
        // Beyond the kind of renderer returned, the library must not even have been loaded into
        // the process, although its link lies ready in the program folder.
        EXPECT_FALSE(folder.Loaded());
        EXPECT_EQ(ReleaseLumora3DRender(p), 1);
        KwSetSoftOutputRenderer(nullptr);
    }
}

TEST(OutputRenderer, AnInstallBeforeTheEngineLoadsTheLibraryKeepsTheOutputs)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    // This null install comes before the load below and settles the matter for outputs: they stay
    // on the software factory, while CreateLumora3DRender for the engine still gets the library.
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    KwSetSoftOutputRenderer(&CFactories::Soft);
    CFactories::nSoftMade = 0;
    ASSERT_TRUE(KwLoadLumora3DRenderLibrary(kw::ProgramFolder()));
    RenderCreateInfo info {};
    CLumora3DRender* pEngine = CreateLumora3DRender(&info);
    EXPECT_NE(ModuleOf(pEngine).find("libLumora3DRender.so"), std::string::npos);
    CLumora3DRender* p = KwCreateOutputRenderer(&info);
    EXPECT_EQ(CFactories::nSoftMade, 1);
    EXPECT_EQ(ReleaseLumora3DRender(p), 1);
    // Both renderers are released before the installed functions are taken away in the next lines.
    EXPECT_EQ(ReleaseLumora3DRender(pEngine), 1);
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    KwSetSoftOutputRenderer(nullptr);
}

TEST(OutputRenderer, NoLibraryFallsBackToTheSoftwareRenderer)
{
    CSettingHome home;
    // The folder exists but holds no link, so the loader looks in the right place and finds
    // nothing.
    CLoaderFolder folder(false);
    KwSetSoftOutputRenderer(&CFactories::Soft);
    CFactories::nSoftMade = 0;
    RenderCreateInfo info {};
    CLumora3DRender* p = KwCreateOutputRenderer(&info);
    EXPECT_EQ(CFactories::nSoftMade, 1);
    EXPECT_EQ(ReleaseLumora3DRender(p), 1);
    // Asking for the load directly must fail as well, which shows that the fallback came from the
    // missing library and not from the setting.
    EXPECT_FALSE(KwLoadLumora3DRenderLibrary(kw::ProgramFolder()));
    KwSetSoftOutputRenderer(nullptr);
}

// The choice is tested as a plain function of its arguments, so the table holds on any machine. A
// forcing setting beats everything else; null, empty and unknown values all mean auto. Under auto
// only 2D work goes to the software renderer, and only on a software rasteriser or without a GL
// device.
TEST(OutputRenderer, TheChoiceWeighsTheSettingTheWorkAndTheGLRenderer)
{
    const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const struct {
        const char* what;
        const char16_t* setting;
        const char* gl;
        int nWork;
        bool bSoft;
    } cases[] = {
        {"auto, 2D on llvmpipe", nullptr, kLlvmpipe, KwRendererWork2D, true},
        {"auto, 2D on softpipe", nullptr, "softpipe", KwRendererWork2D, true},
        {"auto, 2D on swrast", u"auto", "Mesa X11 SWRAST", KwRendererWork2D, true},
        {"auto, 2D without a GL device", nullptr, nullptr, KwRendererWork2D, true},
        {"auto, 2D on a graphics device", nullptr, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", KwRendererWork2D, false},
        {"auto, 3D on llvmpipe", nullptr, kLlvmpipe, KwRendererWork3D, false},
        {"auto, work unknown on llvmpipe", nullptr, kLlvmpipe, KwRendererWorkAny, false},
        {"empty setting is auto", u"", kLlvmpipe, KwRendererWork2D, true},
        {"another value is auto", u"gl", kLlvmpipe, KwRendererWork2D, true},
        {"soft forces soft for 3D", u"soft", "AMD Radeon RX 6600", KwRendererWork3D, true},
        {"the library's name forces it for 2D", u"libLumora3DRender.so", kLlvmpipe, KwRendererWork2D, false},
        {"the library's name without a GL device", u"libLumora3DRender.so", nullptr, KwRendererWork2D, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString strWhy;
        EXPECT_EQ(KwChooseSoftOutputRenderer(c.setting, c.gl, c.nWork, &strWhy), c.bSoft);
        // A reason has to be given for either outcome, as the log lines are checked by their
        // reasons elsewhere in these tests.
        EXPECT_FALSE(strWhy.IsEmpty());
    }
    // Renderer names are matched without regard to case, as the upper-case SWRAST row above also
    // needs.
    EXPECT_TRUE(KwIsSoftwareRasteriser("LLVMPIPE"));
    EXPECT_FALSE(KwIsSoftwareRasteriser("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
}

// With the real library beside the program, on this machine's GL: flat 2D
// work goes to the software renderer exactly when the GL is a software
// rasteriser; work that holds or may hold 3D, and the forcing setting, get
// the library. The choice is logged once per reason.
TEST(OutputRenderer, AutoGives2DWorkToTheSoftwareRendererOnASoftwareRasteriser)
{
    CSettingHome home;
    CLoaderFolder folder(true);
    KwSetSoftOutputRenderer(&CFactories::Soft);
    const std::string& strGL = KwGLRendererName();
    const bool bSoftGL = KwIsSoftwareRasteriser(strGL.empty() ? nullptr : strGL.c_str());
    const struct {
        const char* what;
        const char16_t* setting;
        int nWork;
        bool bSoft;
    } cases[] = {
        {"2D", u"", KwRendererWork2D, bSoftGL},
        {"2D again", u"", KwRendererWork2D, bSoftGL},
        {"3D", u"", KwRendererWork3D, false},
        {"unknown work", u"", KwRendererWorkAny, false},
        {"2D, library forced", u"libLumora3DRender.so", KwRendererWork2D, false},
        {"3D, soft forced", u"soft", KwRendererWork3D, true},
    };
    // Static because the hook captures nothing and so cannot reach a local variable of the test.
    static std::vector<std::string> s_lines;
    CVyrLog::SetHookFuncInfo(
        [](void*, SYSTEMTIME, int, int, const char16_t* pszSource, const char16_t* pszMessage, int) -> int64_t {
            if (std::u16string_view(pszSource) == u"KwCreateOutputRenderer") s_lines.push_back(kw::Utf16ToUtf8(pszMessage));
            return 1;
        },
        nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        home.SetRenderer(c.setting);
        CFactories::nSoftMade = 0;
        RenderCreateInfo info {};
        // The kind of work is passed explicitly here, which lets one folder and one setting give
        // different renderers from row to row.
        CLumora3DRender* p = KwCreateOutputRenderer(&info, kw::ProgramFolder(), c.nWork);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(CFactories::nSoftMade, c.bSoft ? 1 : 0);
        EXPECT_EQ(KwIsSoftOutputRenderer(p), c.bSoft);
        // The software factory's class is compiled into the test program, so its module path does
        // not contain the library's name.
        EXPECT_EQ(ModuleOf(p).find("libLumora3DRender.so") != std::string::npos, !c.bSoft) << ModuleOf(p);
        EXPECT_EQ(ReleaseLumora3DRender(p), 1);
    }
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    KwSetSoftOutputRenderer(nullptr);
    // One line per reason: the two 2D cases share theirs.
    ASSERT_EQ(s_lines.size(), std::size(cases) - 1);
    // Comparing the position with 0 demands that the line begins with this text. The first line
    // comes from the first 2D row, whose reason depends on this machine's GL.
    EXPECT_EQ(s_lines[0].find(bSoftGL ? "output renderer: the software renderer (auto: 2D work, GL is the software rasteriser "
                                      : "output renderer: the render library (auto: GL is "),
              0u)
        << s_lines[0];
}

TEST(OutputRenderer, GlErrorRingKeepsTheNewestInRecordingOrder)
{
    Ren_OpenGL_InitGlError();
    // An empty ring must not report 0 as present, so unused slots may not take part in the search.
    EXPECT_EQ(Ren_OpenGL_CheckGlError(0), 0);
    for (unsigned n : {0x500u, 0x501u, 0x502u}) Ren_OpenGL_AddGlError(n);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 3);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(0), 0x500);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(2), 0x502);
    EXPECT_EQ(Ren_OpenGL_CheckGlError(0x501), 1);

    Ren_OpenGL_InitGlError();
    // The ring keeps 1024 entries, so of 1030 the first six are overwritten. The oldest left is 7
    // at index 0 and the newest 1030 at index 1023; 6 is no longer found, while the real count
    // still says 1030.
    for (unsigned n = 1; n <= 1030; ++n) Ren_OpenGL_AddGlError(n);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 1024);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 1030);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(0), 7);
    EXPECT_EQ(Ren_OpenGL_GetGlErrorList(1023), 1030);
    EXPECT_EQ(Ren_OpenGL_CheckGlError(6), 0);
    Ren_OpenGL_InitGlError();
    EXPECT_EQ(Ren_OpenGL_GetGlErrorRealCount(), 0);
}

// Stands in for a board: it notes the output number and ignores both the front object and the
// buffers, which is why the tests can pass made-up ones.
struct CSink {
    static inline std::vector<int> outputs;
    static void Take(CKwVac*, int nOutput, void* const*) { outputs.push_back(nOutput); }
};

TEST(OutputRenderer, FramesReachTheBoardOutputOfTheirType)
{
    KwSetTR57ImageSink(&CSink::Take);
    CSink::outputs.clear();
    void* aBuffers[2] = {};
    // The front pointer is only a non-null number and must not be followed; the second link is
    // built without one.
    CTR57Simple withFront(reinterpret_cast<CKwVac*>(intptr_t(8))), withoutFront;
    // Five types lead to only three entries, 0, 2 and 2, so two of them reach no output. The call
    // with null buffers and the link without a front must add nothing either.
    for (int nType : {0, 1, 2, 3, 4}) withFront.Output(nType, aBuffers);
    withFront.Output(0, nullptr);
    withoutFront.Output(0, aBuffers);
    EXPECT_EQ(CSink::outputs, (std::vector<int>{0, 2, 2}));
    KwSetTR57ImageSink(nullptr);
}

// Keeps a list of its own, so that a test with both sinks can tell which of them got a frame.
struct CDefaultSink {
    static inline std::vector<int> outputs;
    static void Take(CKwVac*, int nOutput, void* const*) { outputs.push_back(nOutput); }
};

TEST(OutputRenderer, ATestSinkReplacesTheDefaultAndNullPutsItBack)
{
    // The library installed its forwarder at load.
    ASSERT_NE(KwGetTR57DefaultImageSink(), nullptr);
    // Saved so that the last line can put the forwarder back; the default sink is shared by the
    // whole process.
    const PFN_KwVacSetImageBuffer pfnForwarder = KwGetTR57DefaultImageSink();
    KwSetTR57DefaultImageSink(&CDefaultSink::Take);
    CDefaultSink::outputs.clear();
    CSink::outputs.clear();
    void* aBuffers[2] = {};
    CTR57Simple link(reinterpret_cast<CKwVac*>(intptr_t(8)));
    link.Output(0, aBuffers);
    // From here the test sink takes the frames and the default gets none; installing null
    // afterwards brings back the default set above. The three calls give 0 to the default, 2 to
    // the test sink and 2 to the default again.
    KwSetTR57ImageSink(&CSink::Take);
    link.Output(3, aBuffers);
    KwSetTR57ImageSink(nullptr);
    link.Output(3, aBuffers);
    EXPECT_EQ(CDefaultSink::outputs, (std::vector<int>{0, 2}));
    EXPECT_EQ(CSink::outputs, (std::vector<int>{2}));
    KwSetTR57DefaultImageSink(pfnForwarder);
}

} // namespace

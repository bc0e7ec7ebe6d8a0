/*
 * Holds the render library's process-wide state behind accessors: the logs, the GL error ring, the
 * video-memory figures and the board pointer. Both logs take their path from the module folder,
 * and the initialiser at the end builds them and the ring at load. Texture capacity comes either
 * by arithmetic from reported memory or by trial uploads. The functions that call GL need a
 * current context.
 */
#include "scene3d/Lumora3DRender/RenderModule.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"

namespace {

std::mutex s_csFolder;
CString s_strFolderForTest;             // guarded by s_csFolder

// The ring's storage: the library's, for the whole process.
int s_nCounter = 0;
unsigned s_codes[1024] = {};
int s_nLast = 0;

constexpr GLenum kDedicatedVidmemNvx = 0x9047;
constexpr GLenum kTotalAvailableMemoryNvx = 0x9048;
constexpr GLenum kCurrentAvailableVidmemNvx = 0x9049;

CString LogFolder() { return RenModuleFolder() + u"/Log/Render"; }

} // namespace

CString RenModuleFolder()
{
    {
        std::lock_guard lock(s_csFolder);
        if (!s_strFolderForTest.IsEmpty()) return s_strFolderForTest;
    }
    Dl_info info {};
    // Looking up this function's own address yields the file that contains it, whichever program
    // loaded the library.
    if (!dladdr(reinterpret_cast<void*>(&RenModuleFolder), &info) || !info.dli_fname) return CString();
    std::string path = info.dli_fname;
    const size_t nSlash = path.rfind('/');
    if (nSlash == std::string::npos) return CString();
    // "/opt/a/libx.so" gives "/opt/a"; a file directly under the root keeps its single slash, as
    // an empty path would no longer name the root.
    path.resize(nSlash == 0 ? 1 : nSlash);
    return CString(kw::Utf8ToUtf16(path));
}

void RenSetModuleFolderForTest(const char16_t* pszFolder)
{
    {
        // The lock ends with this block because LogFolder below takes the same non-recursive mutex
        // through RenModuleFolder; holding it on would deadlock.
        std::lock_guard lock(s_csFolder);
        s_strFolderForTest = pszFolder ? pszFolder : u"";
    }
    RenFncLog().SwitchOff();
    RenDbgLog().SwitchOff();
    RenFncLog().SetLogPath(LogFolder().GetString(), u"Fnc");
    RenDbgLog().SetLogPath(LogFolder().GetString(), u"Dbg");
}

CLog& RenFncLog()
{
    static CLog s_log(LogFolder().GetString(), u"Fnc", false);
    return s_log;
}

CLog& RenDbgLog()
{
    static CLog s_log(LogFolder().GetString(), u"Dbg", false);
    return s_log;
}

void RenFnc(const char16_t* pszText) { RenFncLog().PutLine(pszText); }

CGlErrorRing& RenGlErrorRing()
{
    static CGlErrorRing s_ring(1024, &s_nCounter, s_codes, &s_nLast);
    return s_ring;
}

unsigned CheckGlErrorToRing()
{
    const GLenum nCode = glGetError();
    if (nCode != GL_NO_ERROR) RenGlErrorRing().Record(nCode);
    return nCode;
}

REN_VIDEO_MEMORY& RenVideoMemory()
{
    static REN_VIDEO_MEMORY s_memory;
    return s_memory;
}

int TextureCapacityFromMemory(int c, int nAvailableKiB)
{
    // 1920 * 1080 * 4 / 1024 is exactly 8100 KiB per texture, without mipmaps.
    constexpr int64_t kTextureKiB = int64_t(1920) * 1080 * 4 / 1024;
    const int64_t nFit = std::max(0, nAvailableKiB) / kTextureKiB;
    // The result is an index, not a count: 1000000 KiB fits 123 textures and gives 122, while 8100
    // KiB fits one and gives 0.
    const int64_t nLast = nFit > 0 ? nFit - 1 : 10;
    return int(std::min<int64_t>(c, nLast));
}

int TextureCapacityByUpload(int c)
{
    // A negative count would turn into a huge size_t in the vector below.
    if (c <= 0) return c;
    std::vector<uint8_t> image(size_t(1920) * 1080 * 4, 0);
    // Errors left by earlier calls are drained first, or the checks below would take them for a
    // failed allocation.
    while (glGetError() != GL_NO_ERROR) {
    }
    glEnable(GL_TEXTURE_2D);
    std::vector<GLuint> names(size_t(c), 0);
    glGenTextures(c, names.data());
    // Stays 10 when the very first upload fails, too.
    int nLast = 10;
    if (glGetError() == GL_NO_ERROR) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (int i = 0; i < c; ++i) {
            glBindTexture(GL_TEXTURE_2D, names[size_t(i)]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1920, 1080, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.data());
            if (glGetError() != GL_NO_ERROR) break;
            nLast = i;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // All c names go, including those never given an image; zeros left by a failed glGenTextures
    // are silently ignored.
    glDeleteTextures(c, names.data());
    glDisable(GL_TEXTURE_2D);
    glFinish();
    return std::min(c, nLast);
}

void UpdateVideoMemory()
{
    REN_VIDEO_MEMORY& m = RenVideoMemory();
    m.nDedicated = 0;
    m.nTotalAvailable = 0;
    m.nAvailable = 0;
    // 0 not probed, 1 supported, 2 not; the frame loops run on one thread
    // at a time, and a second probe would only repeat the first.
    static std::atomic<int> s_nSupport {0};
    if (s_nSupport.load() == 0) {
        while (glGetError() != GL_NO_ERROR) {
        }
        GLint n = 0;
        glGetIntegerv(kDedicatedVidmemNvx, &n);
        // A driver without the extension rejects the enum with GL_INVALID_ENUM, which is why older
        // errors had to be drained before the query.
        s_nSupport = glGetError() == GL_INVALID_ENUM ? 2 : 1;
    }
    if (s_nSupport.load() == 1) {
        GLint n[3] = {};
        glGetIntegerv(kDedicatedVidmemNvx, &n[0]);
        glGetIntegerv(kTotalAvailableMemoryNvx, &n[1]);
        glGetIntegerv(kCurrentAvailableVidmemNvx, &n[2]);
        m.nDedicated = n[0];
        m.nTotalAvailable = n[1];
        m.nAvailable = n[2];
    }
    CheckGlErrorToRing();
}

std::atomic<CKwVac*>& RenBoardFront()
{
    static std::atomic<CKwVac*> s_pFront {nullptr};
    return s_pFront;
}

namespace {
// At load, in this order: the logs, then the ring handed to
// Lumora3DCommon so that its GL checks record into this library's ring.
[[maybe_unused]] const bool s_bModuleMade =
    (RenFncLog(), RenDbgLog(), RenGlErrorRing(), OpenGL_SetGlErrorList(1024, &s_nCounter, s_codes, &s_nLast), true);
} // namespace

/*
 * Creates a window's GL context, fills a process-wide table of GL entry points and sets the
 * fixed-function light and blend state. LoadGlExtensions reads the extension list and version
 * under a mutex, then passes each table entry to LoadOne, which looks up only what the entry's
 * rule allows. Loading from the driver needs a current context, so CreateWindowGLContext sets the
 * swap interval only if an earlier load has filled that entry.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/DebugOutput.h"

namespace {

// What decides that an entry exists: the extension string, a context version of at least 1.5 or
// 2.0, or the platform layer alone; kNever entries stay null.
enum ELoadRule { kExtension, kCore15, kCore20, kPlatform, kNever };

LM3D_GL_ENTRY_POINTS s_table;
std::mutex s_csLoad;
std::atomic<bool> s_bLoaded {false};
const char* s_pszExtensionsForTest = nullptr;

// The extension string is a list of names separated by spaces; a name
// counts only whole.
bool Listed(const char* pszList, const char* pszName)
{
    // With only GL_EXT_blend_color listed, a search for GL_EXT_blend finds the text, but an
    // underscore follows it instead of a space or the end, so it does not count.
    const size_t n = std::strlen(pszName);
    for (const char* p = pszList; (p = std::strstr(p, pszName)) != nullptr; p += n)
        if ((p == pszList || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

template <class T>
void LoadOne(T& slot, const char* pszName, ELoadRule rule, const char* pszExtension, const char* pszList, int nVersion)
{
    if (slot) return;
    bool bOffered = false;
    switch (rule) {
    case kExtension: bOffered = pszExtension && Listed(pszList, pszExtension); break;
    case kCore15: bOffered = nVersion >= 15; break;
    case kCore20: bOffered = nVersion >= 20; break;
    case kPlatform: slot = reinterpret_cast<T>(KwWglGetProcAddress(pszName)); return;
    case kNever: return;
    }
    if (bOffered) slot = reinterpret_cast<T>(KwGLGetProcAddress(pszName));
}

} // namespace

LM3D_GL_ENTRY_POINTS& Lm3dGl()
{
    return s_table;
}

bool Lm3dHasFramebuffers()
{
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    return gl.glGenFramebuffersEXT && gl.glBindFramebufferEXT && gl.glFramebufferTexture2DEXT &&
           gl.glGenRenderbuffersEXT && gl.glBindRenderbufferEXT && gl.glRenderbufferStorageEXT &&
           gl.glFramebufferRenderbufferEXT && gl.glDeleteFramebuffersEXT && gl.glDeleteRenderbuffersEXT;
}

float Lm3dUnitScale()
{
    return static_cast<float>(std::tan(3.14159265358979323846 / 8.0) * 200.0 / 1080.0);
}

HGLRC CreateWindowGLContext(HWND hWnd)
{
    KwGLSurface* pSurface = KwGLGetWindowSurface(hWnd);
    if (!pSurface) return nullptr;
    HGLRC hContext = KwGLCreateContext(pSurface);
    if (!hContext) return nullptr;
    if (!KwGLMakeCurrent(pSurface, hContext)) {
        KwGLDeleteContext(hContext);
        return nullptr;
    }
    if (s_table.wglSwapIntervalEXT && !s_table.wglSwapIntervalEXT(1)) OutputDebugStringA("failed wglSwapIntervalEXT\n");
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glEnable(GL_DEPTH_TEST);
    return hContext;
}

void LoadGlExtensions()
{
    if (s_bLoaded) return;
    std::lock_guard lock(s_csLoad);
    if (s_bLoaded) return;
    const char* pszList = s_pszExtensionsForTest;
    if (!pszList) pszList = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Without a current context there is nothing to read; a later call
    // with one loads.
    if (!pszList) return;
    int nVersion = 0;
    if (const char* pszVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION))) {
        OutputDebugStringA((std::string(pszVersion) + "\n").c_str());
        int nMajor = 0, nMinor = 0;
        // Version 4.6 becomes 46. The minor number is capped at 9 so that 3.10 gives 39 and cannot
        // pass for 4.0; a string that does not parse leaves 0, and no core entry loads.
        if (std::sscanf(pszVersion, "%d.%d", &nMajor, &nMinor) == 2) nVersion = nMajor * 10 + std::min(nMinor, 9);
    }
#define LM3D_GL_LOAD(name, type, rule, ext) LoadOne(s_table.name, #name, rule, ext, pszList, nVersion);
    LM3D_GL_ENTRY_POINTS(LM3D_GL_LOAD)
#undef LM3D_GL_LOAD
    s_bLoaded = true;
}

void ApplyLightSetting(const VYR3D_LIGHT_INFO* pLight)
{
    if (!pLight) return;
    const VYR3D_LIGHT_INFO& l = *pLight;
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT7, GL_AMBIENT, l.Ambient);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, l.Diffuse);
    glLightfv(GL_LIGHT7, GL_SPECULAR, l.Specular);
    const bool bPositional = l.LightType == 1 || l.LightType == 2;
    const float u = Lm3dUnitScale();
    // Only positional lights are scaled from pixels to GL units, so 100 becomes about 7.67. With a
    // fourth value of 0, GL takes the others as a direction. GL transforms the position by the
    // modelview matrix current at this call.
    const GLfloat position[4] = {
        bPositional ? l.Position[0] * u : l.Position[0],
        bPositional ? l.Position[1] * u : l.Position[1],
        bPositional ? l.Position[2] * u : l.Position[2],
        bPositional ? 1.0f : 0.0f,
    };
    glLightfv(GL_LIGHT7, GL_POSITION, position);
    glLightf(GL_LIGHT7, GL_CONSTANT_ATTENUATION, l.ConstantAttenuation);
    glLightf(GL_LIGHT7, GL_LINEAR_ATTENUATION, l.LinearAttenuation);
    glLightf(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, l.QuadraticAttenuation);
    if (l.LightType == 2) {
        glLightfv(GL_LIGHT7, GL_SPOT_DIRECTION, l.SpotDirection);
        glLightf(GL_LIGHT7, GL_SPOT_EXPONENT, l.SpotExponent);
        glLightf(GL_LIGHT7, GL_SPOT_CUTOFF, l.SpotCutoff);
    } else {
        // Light 7 keeps its state between calls, so a record that is no spotlight must undo an
        // earlier one's cone; a cutoff of 180 means no cone.
        const GLfloat direction[3] = {0.0f, 0.0f, -1.0f};
        glLightfv(GL_LIGHT7, GL_SPOT_DIRECTION, direction);
        glLightf(GL_LIGHT7, GL_SPOT_EXPONENT, 0.0f);
        glLightf(GL_LIGHT7, GL_SPOT_CUTOFF, 180.0f);
    }
    glEnable(GL_LIGHT7);
}

void Lm3dApplyStandardBlend()
{
    // The separate alpha factors keep coverage right in a transparent target: alpha 0.5 drawn over
    // 0 leaves 0.5, while the fallback multiplies it by itself and leaves 0.25.
    if (s_table.glBlendFuncSeparateEXT)
        s_table.glBlendFuncSeparateEXT(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Keeps the pointer, not a copy, so the string must outlive the load that reads it. A table
// already loaded changes only after Lm3dResetGlExtensionsForTest and another load.
void Lm3dSetGlExtensionsForTest(const char* pszExtensions)
{
    std::lock_guard lock(s_csLoad);
    s_pszExtensionsForTest = pszExtensions;
}

void Lm3dResetGlExtensionsForTest()
{
    std::lock_guard lock(s_csLoad);
    s_table = LM3D_GL_ENTRY_POINTS {};
    s_bLoaded = false;
}

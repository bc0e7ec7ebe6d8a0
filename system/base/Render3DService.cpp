/*
 * Chooses, creates and releases 3D renderers, either through entry points bound from a shared
 * library or given by a caller, or through a registered software factory. An output's request goes
 * through KwCreateOutputRenderer, which may load the library, weighs the setting, the kind of work
 * and the GL in use, and records software-made renderers so that ReleaseLumora3DRender can free
 * each the right way. The remaining functions pass finished frames to an exchangeable board sink
 * and answer GL error and memory queries, from the library when it supplies an entry and locally
 * otherwise. One mutex guards the shared pointers and sets, but not the local error ring.
 */
#include "system/base/Render3DService.h"
#include "system/base/Render3DLibraryFolder.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Format.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/gl/KwPlatformGL.h"
#include "system/base/Render3DSink.h"
#include "system/base/VyrLog.h"
#include "system/output/RenderBoardCalls.h"

namespace {

// Not recursive, and held only while pointers, flags and sets are read or changed. Factories,
// sinks and library entries are called after it is released, so one that calls back into this code
// does not deadlock.
std::mutex s_cs;
// The factory behind CreateLumora3DRender. It can differ from s_pfnOutput: loading the library
// replaces this one in any case, but s_pfnOutput only while no caller has installed entry points.
PFN_CreateLumora3DRender s_pfnCreate = nullptr;   // guarded by s_cs
PFN_ReleaseLumora3DRender s_pfnRelease = nullptr; // guarded by s_cs
PFN_CreateLumora3DRender s_pfnSoft = nullptr;     // guarded by s_cs
// Whether a caller installed entry points (null ones too), and the
// factory the outputs then use: an install of the caller's is kept for
// the outputs even when the render library is loaded after it.
bool s_bInstalled = false;                        // guarded by s_cs
PFN_CreateLumora3DRender s_pfnOutput = nullptr;   // guarded by s_cs
bool s_bKeepSoft = false;                         // guarded by s_cs
// Renderers made by the software factory, so that their release does not
// reach the render library. Guarded by s_cs.
std::set<CLumora3DRender*> s_softMade;
PFN_KwVacSetImageBuffer s_pfnTR57Sink = nullptr;  // guarded by s_cs
PFN_KwVacSetImageBuffer s_pfnTR57Default = nullptr; // guarded by s_cs

// The GL error ring. Plain variables as in the render library: the render
// thread writes them and any thread reads them; the output interfaces
// read them only under their GL-error lock.
constexpr int kRingSize = 1024;
unsigned int s_aRing[kRingSize];
// Points at s_aRing until Ren_OpenGL_SetGlErrorList puts another array in its place; capacity and
// pointer belong together.
unsigned int* s_pRing = s_aRing;
int s_nRingCapacity = kRingSize;
int s_nRingCounter = 0;
unsigned int s_nRingLast = 0;

// The render library's ring and memory figures, once it is loaded.
LUMORA3D_RENDER_EXTRAS s_extras {};     // guarded by s_cs

// Returns a copy, so the caller tests and calls an entry without holding the lock.
LUMORA3D_RENDER_EXTRAS Extras()
{
    std::lock_guard lock(s_cs);
    return s_extras;
}

int RingIndex(int i)
{
    const int n = s_nRingCounter, c = s_nRingCapacity;
    return int((int64_t(i) + int64_t(n) * (n / c)) % c);
}

// Reasons already logged: the choice is made for every output, the line
// written once.
std::set<std::u16string> s_loggedChoices;   // guarded by s_cs

void LogChoiceOnce(bool bSoft, const CString& strWhy)
{
    const std::u16string strLine = KwFormat(u"output renderer: %s (%s)",
                                            bSoft ? u"the software renderer" : u"the render library",
                                            strWhy.GetString());
    {
        // The insert is both the test and the record, so two threads with the same reason write
        // one line. The block ends the lock before the log is called.
        std::lock_guard lock(s_cs);
        if (!s_loggedChoices.insert(strLine).second) return;
    }
    CVyrLog::AddGlobalLog(0, 0, u"KwCreateOutputRenderer", strLine.c_str(), 0);
}

constexpr const char* kRenderLibrary = "libLumora3DRender.so";
// The same name as kRenderLibrary in UTF-16. It serves the log lines and is also the setting value
// that forces the library, so the two constants must stay equal.
constexpr const char16_t* kRenderLibraryName = u"libLumora3DRender.so";

void LoaderLog(const std::u16string& strMessage)
{
    CVyrLog::AddGlobalLog(1, 0, u"CCptDrawCommand", strMessage.c_str(), 0);
}

template <typename T>
void BindOptional(void* hModule, const char* pszName, T& pfn)
{
    pfn = reinterpret_cast<T>(::dlsym(hModule, pszName));
}

// Binds everything first and publishes the factory pair last, so a failure on the way leaves the
// installed entry points as they were.
bool LoadLibraryFrom(const CString& strFolder)
{
    if (strFolder.IsEmpty()) {
        LoaderLog(KwFormat(u"%s: the program folder is unknown", kRenderLibraryName));
        return false;
    }
    CString strPath = strFolder;
    // The folder may come with or without its final slash.
    if (strPath.Right(1) != u"/") strPath += u"/";
    strPath += CString(kRenderLibrary);
    // RTLD_NOW makes an unresolved function fail here rather than at its first call during
    // drawing. RTLD_LOCAL keeps the library's symbols, some named like functions defined below,
    // out of the lookup of libraries loaded later; they are reached through the handle.
    void* hModule = ::dlopen(strPath.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!hModule) {
        LoaderLog(KwFormat(u"%s: the render library cannot be loaded", kRenderLibraryName));
        return false;
    }
    auto pfnCreate = reinterpret_cast<PFN_CreateLumora3DRender>(::dlsym(hModule, "CreateLumora3DRender"));
    auto pfnRelease = reinterpret_cast<PFN_ReleaseLumora3DRender>(::dlsym(hModule, "ReleaseLumora3DRender"));
    // Each entry is reported on its own before giving up, so a library that lacks both gives two
    // log lines.
    if (!pfnCreate) LoaderLog(KwFormat(u"%s: no entry %s", kRenderLibraryName, u"CreateLumora3DRender"));
    if (!pfnRelease) LoaderLog(KwFormat(u"%s: no entry %s", kRenderLibraryName, u"ReleaseLumora3DRender"));
    if (!pfnCreate || !pfnRelease) {
        ::dlclose(hModule);
        return false;
    }
    // The ring and memory entries are optional: one the library lacks
    // keeps this library's own answer.
    LUMORA3D_RENDER_EXTRAS extras {};
    BindOptional(hModule, "Ren_OpenGL_SetGlErrorList", extras.pfnSetGlErrorList);
    BindOptional(hModule, "Ren_OpenGL_InitGlError", extras.pfnInitGlError);
    BindOptional(hModule, "Ren_OpenGL_CheckGlError", extras.pfnCheckGlError);
    BindOptional(hModule, "Ren_OpenGL_GetGlErrorList", extras.pfnGetGlErrorList);
    BindOptional(hModule, "Ren_OpenGL_GetGlErrorCount", extras.pfnGetGlErrorCount);
    BindOptional(hModule, "Ren_OpenGL_GetGlErrorRealCount", extras.pfnGetGlErrorRealCount);
    BindOptional(hModule, "GetVram_DedicatedVidmemKb", extras.pfnDedicatedVidmemKb);
    BindOptional(hModule, "GetVram_TotalAvailableMemKb", extras.pfnTotalAvailableMemKb);
    BindOptional(hModule, "GetVram_AvailableMemKb", extras.pfnAvailableMemKb);
    // The library stands below the board front: it is handed its calls.
    void (*pfnSetBoardCalls)(const REN_BOARD_CALLS*) = nullptr;
    BindOptional(hModule, "RenSetBoardCalls", pfnSetBoardCalls);
    // Handed over before the factory is published below, so no renderer is made through
    // s_pfnCreate while the library still lacks its board calls.
    if (pfnSetBoardCalls) pfnSetBoardCalls(KwRenderBoardCalls());
    // The library stays loaded for the process: renderers it made may
    // outlive any one caller.
    KwSetLumora3DRenderExtras(&extras);
    // Taken only now, because KwSetLumora3DRenderExtras above locks the same mutex itself.
    std::lock_guard lock(s_cs);
    s_pfnCreate = pfnCreate;
    s_pfnRelease = pfnRelease;
    if (!s_bInstalled) s_pfnOutput = pfnCreate;
    return true;
}

} // namespace

void KwSetLumora3DRenderLibrary(PFN_CreateLumora3DRender pfnCreate, PFN_ReleaseLumora3DRender pfnRelease)
{
    std::lock_guard lock(s_cs);
    s_pfnCreate = pfnCreate;
    s_pfnRelease = pfnRelease;
    s_pfnOutput = pfnCreate;
    // Set for a null pair too, and not cleared again: from then on KwCreateOutputRenderer no
    // longer loads the library by itself, and with a null factory the outputs get the software
    // renderer.
    s_bInstalled = true;
}

bool KwLoadLumora3DRenderLibrary(const CString& strFolder)
{
    static std::once_flag s_once;
    static bool s_bLoaded = false;
    // Threads that arrive during the first attempt wait for it to end, so they read the final
    // result. A failure is kept like a success.
    std::call_once(s_once, [&] { s_bLoaded = LoadLibraryFrom(strFolder); });
    return s_bLoaded;
}

void KwSetSoftOutputRenderer(PFN_CreateLumora3DRender pfnCreate)
{
    std::lock_guard lock(s_cs);
    s_pfnSoft = pfnCreate;
}

void KwKeepOutputsOnSoftRenderer(bool bKeep)
{
    std::lock_guard lock(s_cs);
    s_bKeepSoft = bKeep;
}

CLumora3DRender* CreateLumora3DRender(const RenderCreateInfo* pParam)
{
    PFN_CreateLumora3DRender pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnCreate;
    }
    return pfn ? pfn(pParam) : nullptr;
}

bool KwReadOutputRendererSetting(std::u16string& strValue)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\OVRIN\\Output", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    char16_t sz[64] = {};
    // Offers 126 of the 128 bytes, so the last character stays zero and the text is terminated
    // even if the stored value is not.
    DWORD cb = sizeof(sz) - sizeof(char16_t), dwType = 0;
    const bool bRead = RegQueryValueEx(hKey, u"Renderer", nullptr, &dwType, reinterpret_cast<BYTE*>(sz), &cb) ==
                           ERROR_SUCCESS && dwType == REG_SZ;
    RegCloseKey(hKey);
    // The caller's string is left untouched when nothing was read.
    if (bRead) strValue = sz;
    return bRead;
}

bool KwIsSoftwareRasteriser(const char* pszGlRenderer)
{
    return !pszGlRenderer || KwGLIsSoftwareRendererName(pszGlRenderer);
}

// The order of the tests is the precedence: setting, then kind of work, then GL. With no setting
// and no GL device, 2D work gives true, but work of any kind gives false, because the GL name is
// looked at for 2D work alone. The setting is compared exactly, so "Soft" counts as "auto".
bool KwChooseSoftOutputRenderer(const char16_t* pszSetting, const char* pszGlRenderer, int nWork, CString* pstrWhy)
{
    CString strWhy;
    bool bSoft = false;
    const std::u16string_view setting = pszSetting ? pszSetting : u"";
    if (setting == u"soft") {
        bSoft = true;
        strWhy = u"Output\\Renderer is \"soft\"";
    } else if (setting == kRenderLibraryName) {
        strWhy = u"Output\\Renderer names the render library";
    } else if (nWork == KwRendererWork3D) {
        strWhy = u"auto: the work holds 3D";
    } else if (nWork != KwRendererWork2D) {
        strWhy = u"auto: the output's captions may hold 3D";
    } else if (!pszGlRenderer) {
        bSoft = true;
        strWhy = u"auto: no GL device opens";
    } else {
        const CString strName = CString(pszGlRenderer);
        bSoft = KwIsSoftwareRasteriser(pszGlRenderer);
        strWhy = KwFormat(bSoft ? u"auto: 2D work, GL is the software rasteriser %s" : u"auto: GL is %s",
                          strName.GetString());
    }
    if (pstrWhy) *pstrWhy = strWhy;
    return bSoft;
}

const std::string& KwGLRendererName()
{
    static std::once_flag s_once;
    static std::string s_strName;
    std::call_once(s_once, [] {
        // On a thread of its own: making a context current here would
        // replace the caller's.
        std::thread probe([] {
            if (!KwGLIsAvailable()) return;
            HGLRC hContext = KwGLCreateContext(nullptr);
            if (!hContext) return;
            if (KwGLMakeCurrent(nullptr, hContext)) {
                using PFN_GetString = const unsigned char* (*)(unsigned int);
                constexpr unsigned int kGlRenderer = 0x1F01;
                auto pfn = reinterpret_cast<PFN_GetString>(KwGLGetProcAddress("glGetString"));
                // Copied while the context still exists, since the text belongs to GL.
                if (const unsigned char* psz = pfn ? pfn(kGlRenderer) : nullptr)
                    s_strName = reinterpret_cast<const char*>(psz);
                // The context is released from this thread before it is deleted.
                KwGLMakeCurrent(nullptr, nullptr);
            }
            KwGLDeleteContext(hContext);
        });
        // The join completes the write to s_strName before call_once returns; the string does not
        // change afterwards, so the reference can be read without a lock.
        probe.join();
    });
    return s_strName;
}

bool KwIsSoftOutputRenderer(const CLumora3DRender* pRender)
{
    std::lock_guard lock(s_cs);
    return pRender && s_softMade.count(const_cast<CLumora3DRender*>(pRender)) != 0;
}

CLumora3DRender* KwCreateOutputRenderer(const RenderCreateInfo* pParam)
{
    return KwCreateOutputRenderer(pParam, kw::ProgramFolder(), KwRendererWorkAny);
}

CLumora3DRender* KwCreateOutputRenderer(const RenderCreateInfo* pParam, const CString& strFolder)
{
    return KwCreateOutputRenderer(pParam, strFolder, KwRendererWorkAny);
}

// Works in three steps: decide whether the library may be used and load it if needed, choose
// between the two factories, then create.
CLumora3DRender* KwCreateOutputRenderer(const RenderCreateInfo* pParam, const CString& strFolder, int nWork)
{
    bool bKeepSoft, bInstalled;
    {
        std::lock_guard lock(s_cs);
        bKeepSoft = s_bKeepSoft;
        bInstalled = s_bInstalled;
    }
    std::u16string strSetting;
    const bool bSetting = KwReadOutputRendererSetting(strSetting);
    const bool bLibraryAllowed = !bKeepSoft && !(bSetting && strSetting == u"soft");
    // Runs without the lock, which the loader takes itself. An output bound to the software
    // renderer does not trigger the load.
    if (bLibraryAllowed && !bInstalled) KwLoadLumora3DRenderLibrary(strFolder);
    PFN_CreateLumora3DRender pfnLibrary, pfnSoft;
    {
        std::lock_guard lock(s_cs);
        pfnLibrary = s_pfnOutput;
        pfnSoft = s_pfnSoft;
        // Read again, because a caller may have installed entry points since the first look.
        bInstalled = s_bInstalled;
    }
    bool bSoft = !pfnLibrary || !bLibraryAllowed;
    // The choice weighs only the library loaded from the folder, a GL
    // renderer; entry points a caller installed are its own to answer for.
    if (!bSoft && !bInstalled && pfnSoft) {
        CString strWhy;
        const bool bAuto = !bSetting || strSetting != kRenderLibraryName;
        // The probe creates a GL context on a new thread, so it is made only when its answer can
        // change the choice.
        const bool bProbe = bAuto && nWork == KwRendererWork2D;
        const std::string* pName = bProbe ? &KwGLRendererName() : nullptr;
        // A probe that found no GL name is passed on as null, meaning no device. When no probe was
        // made, an earlier test settles the choice and the name is not looked at.
        bSoft = KwChooseSoftOutputRenderer(bSetting ? strSetting.c_str() : nullptr,
                                           pName && pName->empty() ? nullptr : pName ? pName->c_str() : "",
                                           nWork, &strWhy);
        LogChoiceOnce(bSoft, strWhy);
    } else if (bSoft && pfnSoft && !bLibraryAllowed) {
        // Logs only a deliberate choice. A library that failed to load also ends in the software
        // renderer, but its line comes from the loader.
        LogChoiceOnce(true, bKeepSoft ? CString(u"the outputs are kept on the software renderer")
                                      : CString(u"Output\\Renderer is \"soft\""));
    }
    // A null from this factory goes to the caller as it is; the software renderer is not tried in
    // its place.
    if (!bSoft) return pfnLibrary(pParam);
    if (!pfnSoft) return nullptr;
    CLumora3DRender* pRender = pfnSoft(pParam);
    // Recorded before the caller receives it, so that its release finds it in the set.
    if (pRender) {
        std::lock_guard lock(s_cs);
        s_softMade.insert(pRender);
    }
    return pRender;
}

int ReleaseLumora3DRender(CLumora3DRender* pRender)
{
    if (!pRender) return 1;
    PFN_ReleaseLumora3DRender pfn;
    {
        std::lock_guard lock(s_cs);
        // Erased before the object is deleted: once freed, its address could be reused for a new
        // software renderer, whose record would then be lost.
        if (s_softMade.erase(pRender)) {
            pfn = nullptr;
        } else {
            pfn = s_pfnRelease;
            if (!pfn) return 1;
        }
    }
    // A null pfn can only mean a software renderer here, since the other case without a release
    // entry has already returned and left the renderer alone.
    if (pfn) pfn(pRender);
    else delete pRender;
    return 1;
}

void KwSetTR57ImageSink(PFN_KwVacSetImageBuffer pfnSink)
{
    std::lock_guard lock(s_cs);
    s_pfnTR57Sink = pfnSink ? pfnSink : s_pfnTR57Default;
}

PFN_KwVacSetImageBuffer KwGetTR57DefaultImageSink()
{
    std::lock_guard lock(s_cs);
    return s_pfnTR57Default;
}

void KwSetTR57DefaultImageSink(PFN_KwVacSetImageBuffer pfnSink)
{
    std::lock_guard lock(s_cs);
    // Must be compared before the default changes. At the start both are null, so the first
    // default also becomes the active sink; if a caller has set sink S, a new default leaves S
    // active and takes over when S is reset with null.
    const bool bDefaultOn = s_pfnTR57Sink == s_pfnTR57Default;
    s_pfnTR57Default = pfnSink;
    if (bDefaultOn) s_pfnTR57Sink = pfnSink;
}

int CTR57Simple::BoardOutputOf(int nType)
{
    if (nType == 0) return 0;
    if (nType == 1 || nType == 3) return 2;
    return -1;
}

void CTR57Simple::Output(int nType, void* const* ppBuffers)
{
    const int nOutput = BoardOutputOf(nType);
    if (!m_pOutput || !ppBuffers || nOutput < 0) return;
    PFN_KwVacSetImageBuffer pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnTR57Sink;
    }
    if (pfn) pfn(m_pOutput, nOutput, ppBuffers);
}

// Takes the board output itself, not a frame type, so nothing is mapped and the number reaches the
// sink unchecked.
void KwHandBoardImage(CKwVac* pFront, int nOutput, void* const* ppBuffers)
{
    if (!pFront || !ppBuffers) return;
    PFN_KwVacSetImageBuffer pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnTR57Sink;
    }
    if (pfn) pfn(pFront, nOutput, ppBuffers);
}

void KwSetLumora3DRenderExtras(const LUMORA3D_RENDER_EXTRAS* pExtras)
{
    std::lock_guard lock(s_cs);
    // The record is copied, so the caller's may be a local variable, as it is in LoadLibraryFrom.
    s_extras = pExtras ? *pExtras : LUMORA3D_RENDER_EXTRAS {};
}

void Ren_OpenGL_SetGlErrorList(unsigned int* pCodes, int nCapacity)
{
    if (auto pfn = Extras().pfnSetGlErrorList) return pfn(pCodes, nCapacity);
    if (!pCodes || nCapacity < 1) return;
    // Only the pointer is kept, so the array must hold nCapacity codes and outlive its use here.
    // Its contents and the running count stay as they are; Ren_OpenGL_InitGlError clears both.
    s_pRing = pCodes;
    s_nRingCapacity = nCapacity;
}

void Ren_OpenGL_InitGlError()
{
    if (auto pfn = Extras().pfnInitGlError) return pfn();
    std::fill(s_pRing, s_pRing + s_nRingCapacity, 0u);
    s_nRingCounter = 0;
    s_nRingLast = 0;
}

// The render core of a loaded library records into its own ring; this
// one is the ring of the renderers without a library.
void Ren_OpenGL_AddGlError(unsigned int nCode)
{
    // The count runs on past the capacity and the remainder picks the slot: with 1024 slots and
    // 1030 codes recorded, the next goes to slot 6.
    const int i = s_nRingCounter % s_nRingCapacity;
    s_nRingLast = s_pRing[i];
    s_pRing[i] = nCode;
    ++s_nRingCounter;
}

int Ren_OpenGL_CheckGlError(int nCode)
{
    if (auto pfn = Extras().pfnCheckGlError) return pfn(nCode);
    // Looks at no more slots than hold codes, so the zeros of a cleared, partly filled ring do not
    // match a search for 0.
    for (int k = std::min(s_nRingCounter, s_nRingCapacity) - 1; k >= 0; --k)
        if (s_pRing[RingIndex(k)] == static_cast<unsigned int>(nCode)) return 1;
    return 0;
}

int Ren_OpenGL_GetGlErrorList(int nIndex)
{
    if (auto pfn = Extras().pfnGetGlErrorList) return pfn(nIndex);
    // Bounded by the capacity, not by the number of codes kept: an index beyond the last code
    // reads its slot as it stands, 0 after a clear.
    if (nIndex < 0 || nIndex >= s_nRingCapacity) return 0;
    return static_cast<int>(s_pRing[RingIndex(nIndex)]);
}

int Ren_OpenGL_GetGlErrorCount()
{
    if (auto pfn = Extras().pfnGetGlErrorCount) return pfn();
    return std::min(s_nRingCounter, s_nRingCapacity);
}

int Ren_OpenGL_GetGlErrorRealCount()
{
    if (auto pfn = Extras().pfnGetGlErrorRealCount) return pfn();
    return s_nRingCounter;
}

// Without a render library no GL device measures video memory.
int GetVram_DedicatedVidmemKb()
{
    // The pointer is fetched once, then tested and called, so a change of the extras in between
    // cannot turn it null.
    auto pfn = Extras().pfnDedicatedVidmemKb;
    return pfn ? pfn() : 0;
}

int GetVram_TotalAvailableMemKb()
{
    auto pfn = Extras().pfnTotalAvailableMemKb;
    return pfn ? pfn() : 0;
}

int GetVram_AvailableMemKb()
{
    auto pfn = Extras().pfnAvailableMemKb;
    return pfn ? pfn() : 0;
}

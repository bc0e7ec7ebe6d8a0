// A plug-in library for the rendering controller's tests, built once per
// behaviour: FAKE_KIND picks the kind (1 shader, 2 control, 3 serial,
// 4 stream, 5 video input, 6 peripheral, 7 camera), FAKE_TAG names it in
// the call record, FAKE_NAME is its name, FAKE_INIT its Initialize result
// (camera: 0 answers a null handle), FAKE_ORDER a stream's component
// order; FAKE_NULL_CREATE and FAKE_NO_RELEASE make broken libraries. Every
// call is reported to the test program's QglFakeRecord.
#include <cstdio>
#include <cstring>

#include "scene3d/QGLSys4_6_64/sdk/QglPluginSdk.h"

// C linkage keeps this name unmangled, so the reference made here matches a plain C symbol at link
// or load time. The text comes from a buffer on Record's stack, so the receiver has to copy what
// it wants to keep before it returns.
extern "C" void QglFakeRecord(const char* pszCall);
extern "C" void QglFakeCommand(const VideoInputCommand* pCommand);

#ifndef FAKE_INIT
#define FAKE_INIT 0
#endif
#ifndef FAKE_ORDER
#define FAKE_ORDER 0
#endif

namespace {

// The default n of -1000 stands for "no argument" and leaves the parentheses out. With a FAKE_TAG
// of "cam", Record("Initialize", 2) reports "cam.Initialize(2)" and Record("Terminate") reports
// "cam.Terminate". A real argument of -1000 would look like a call without one.
void Record(const char* pszCall, long n = -1000)
{
    // snprintf cuts a longer text to 127 characters and still terminates it.
    char sz[128];
    if (n == -1000) std::snprintf(sz, sizeof sz, "%s.%s", FAKE_TAG, pszCall);
    else std::snprintf(sz, sizeof sz, "%s.%s(%ld)", FAKE_TAG, pszCall, n);
    QglFakeRecord(sz);
}

#if FAKE_KIND == 1
// FAKE_ID is the first byte alone, so libraries built with different values differ in their
// identifier. The array is static because the object keeps only a pointer to it.
const uint8_t s_id[16] = {FAKE_ID, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
class CFake final : public CqglShaderPlugin {
public:
    // The description is joined from adjacent literals, so FAKE_TAG must be defined as a quoted
    // string.
    CFake() { m_pszName = FAKE_NAME; m_pszDescription = FAKE_TAG " description"; m_pId = s_id; }
    intptr_t Extend(void* p) override
    {
        // A null p is recorded as Extend(-1) instead of being read.
        Record("Extend", p ? static_cast<QGL_EXTENSION_INFO*>(p)->nBodyOffset : -1);
        return 0;
    }
    void OnSceneAdvanceFrame(CqglVirtualScene*) override { Record("AdvanceFrame"); }
};
#elif FAKE_KIND == 2
class CFake final : public CqglControlPlugin {
public:
    CFake() { m_pszName = FAKE_NAME; m_pszDescription = FAKE_TAG " description"; }
    int Initialize(void*, CqglVirtualRender*) override { Record("Initialize"); return FAKE_INIT; }
    void Terminate() override { Record("Terminate"); }
    void Reserved3() override {}
    void SceneChanged() override { Record("SceneChanged"); }
};
#elif FAKE_KIND == 3
class CFake final : public CqglSerialPlugin {
public:
    CFake() { m_pszName = FAKE_NAME; m_pszDescription = FAKE_TAG " description"; m_bFlag = 1; }
    int Initialize(void*, intptr_t n, CqglVirtualRender*) override { Record("Initialize", n); return FAKE_INIT; }
    void Terminate() override { Record("Terminate"); }
    // The sum shows that the three arguments arrived: 2, 3 and 4 answer 9. Transfer multiplies
    // instead, so the two calls can be told apart by their results.
    int Request(intptr_t a, intptr_t b, intptr_t c) override { return static_cast<int>(a + b + c); }
    void UpdatePositions(intptr_t, CVRPositions*) override {}
    int Transfer(intptr_t a, intptr_t b) override { return static_cast<int>(a * b); }
    void OnAfterDraw() override {}
};
#elif FAKE_KIND == 4
class CFake final : public CqglStreamPlugin {
public:
    CFake()
    {
        // Recorded in the constructor, so "Create" comes before the object's Initialize in the
        // record. The other kinds do not report a successful creation.
        Record("Create");
        m_pszName = FAKE_NAME;
        m_pszDescription = FAKE_TAG " description";
        m_nComponentOrder = FAKE_ORDER;
        m_nWidth = 1920;
        m_nHeight = 1080;
        m_fAspect = 16.0f / 9.0f;
    }
    int Initialize(void*, CqglVirtualRender*, intptr_t n) override { Record("Initialize", n); return FAKE_INIT; }
    void Terminate() override { Record("Terminate"); }
    int StartOutput(int) override { return 0; }
    void StopOutput() override {}
    // Tells "no key" (1) from "key" (0) apart from the window's mode 0.
    int OnBeginFrame(int bNoKey) override { return 20 + bNoKey; }
    void OnAfterClear(uint32_t) override {}
    int OnPresentFrame(uint32_t) override { return 1; }
    // Only the first argument reaches the record; the second is dropped.
    void SetChannel(int n, int) override { Record("SetChannel", n); }
    void OnEndFrame() override {}
    void Reserved10() override { Record("Reserved10"); }
    void SwitchOn(int) override { Record("SwitchOn"); }
    void SwitchOff(int) override { Record("SwitchOff"); }
    // The command text takes the place of the call name, so a command "play" is recorded as the
    // tag followed by ".play". The answer 44 differs from the 55 of the video input kind, which
    // shows which library took the command.
    int SendCommand(const char* psz, int) override { Record(psz); return 44; }
    void Notify() override {}
};
#elif FAKE_KIND == 5
class CFake final : public CqglVideoInputPlugin {
public:
    CFake() { m_pszName = FAKE_NAME; m_pszDescription = FAKE_TAG " description"; }
    int Initialize(void*, CqglVirtualRender*, intptr_t n) override { Record("Initialize", n); return FAKE_INIT; }
    void Terminate() override { Record("Terminate"); }
    // The structure itself is handed on, since Record could carry only one number of it. The
    // pointer is the caller's and is not kept here.
    int Command(VideoInputCommand* p) override { QglFakeCommand(p); return 77; }
    int Query(int n, intptr_t a, intptr_t b) override
    {
        // The arguments become decimal digits, so their order can be read back: 1, 2, 3 gives 123.
        // This holds while a and b stay between 0 and 9.
        Record("Query", long(n * 100 + a * 10 + b));
        return static_cast<int>(n * 100 + a * 10 + b);
    }
    void OnBeginFrame() override {}
    void OnAfterClear() override {}
    void OnBeforePresent() override {}
    void SetChannel(int n) override { Record("SetChannel", n); }
    void OnEndFrame() override {}
    void GetArea(int32_t* p, int) override
    {
        // Five 32-bit values, 20 bytes, are copied out, so p must have room for all five.
        const int32_t area[5] = {1, 100, 60, 30, 20};
        std::memcpy(p, area, sizeof area);
    }
    int BindInput(int n) override { return 500 + n; }
    int SendCommand(const char* psz, int) override { Record(psz); return 55; }
};
#elif FAKE_KIND == 6
class CFake final : public CqglPeripheralPlugin {
public:
    CFake() { m_pszName = FAKE_NAME; m_pszDescription = FAKE_TAG " description"; }
    int Initialize(void*, CqglVirtualRender*, intptr_t n) override { Record("Initialize", n); return FAKE_INIT; }
    void Terminate() override { Record("Terminate"); }
};
#elif FAKE_KIND == 7
class CFake final : public CqglCameraPlugin {
public:
    CFake() { m_pszName = FAKE_NAME; m_pszDescription = FAKE_TAG " description"; }
    void* Initialize(void*, CqglVirtualRender*, intptr_t n) override
    {
        Record("Initialize", n);
        // The handle is the object itself, so a non-zero FAKE_INIT gives the caller a non-null
        // pointer that lives until QglPluginRelease.
        return FAKE_INIT ? this : nullptr;
    }
    void Terminate() override { Record("Terminate"); }
    int Call(intptr_t a, intptr_t b, intptr_t b2) override { return static_cast<int>(a * 100 + b * 10 + b2); }
};
#endif

#if FAKE_KIND == 1 || FAKE_KIND == 2 || FAKE_KIND == 3
// The release function of these three kinds takes no argument, so the object has to be remembered
// here between QglPluginCreate and QglPluginRelease.
CFake* s_pObject = nullptr;
#endif

} // namespace

// Default visibility exports the function even from a library built with hidden symbols, and C
// linkage lets it be looked up by its plain name.
extern "C" __attribute__((visibility("default"))) void* QglPluginCreate(CqglVirtualRender*)
{
#ifdef FAKE_NULL_CREATE
    Record("CreateNull");
    return nullptr;
#elif FAKE_KIND == 1 || FAKE_KIND == 2 || FAKE_KIND == 3
    s_pObject = new CFake;
    return s_pObject;
#else
    return new CFake;
#endif
}

#ifndef FAKE_NO_RELEASE
#if FAKE_KIND == 1 || FAKE_KIND == 2 || FAKE_KIND == 3
extern "C" __attribute__((visibility("default"))) void QglPluginRelease()
{
    Record("Release");
    delete s_pObject;
    // Cleared so that a second release deletes a null pointer, which does nothing. The same holds
    // when creation answered null and nothing was stored.
    s_pObject = nullptr;
}
#else
extern "C" __attribute__((visibility("default"))) void QglPluginRelease(void* p)
{
    Record("Release");
    // p must be the pointer QglPluginCreate returned: it left as a CFake* turned into void*, and
    // only that same address may be cast back.
    delete static_cast<CFake*>(p);
}
#endif
#endif

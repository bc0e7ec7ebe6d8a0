// The shared rendering controller, its render wrapper and the exports the
// render threads bind.

#include "scene3d/Lumora3DCommon/qglRender.h"

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/qglWrappers.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

namespace {

// Guards the count and the making and unmaking of the controller and the
// render wrapper; the pointers themselves are read without it.
CCriticalSection s_csBinding;
// Creates not yet matched by a release; it never goes below 0, and the release that brings it to 0
// takes the controller down.
int s_nReferences = 0;
// Functions that read this without the lock copy it into a local once, so that their null test and
// their later calls see the same pointer.
CqglVirtualRender* volatile s_pRender = nullptr;
qglRenderWrapperR* volatile s_pWrapper = nullptr;
// While these are null, qglGetRender makes the controller and qglDeleteRender deletes it.
QglRenderFactory s_pfnCreate = nullptr;
QglRenderDeleter s_pfnDelete = nullptr;

// Owns the narrow copy of a text for the length of one controller call. Copying is forbidden
// because two owners would free the same buffer.
struct AnsiText {
    explicit AnsiText(const char16_t* pszText) : p(AllocAnsiFromWide(pszText)) {}
    ~AnsiText() { delete[] p; }
    AnsiText(const AnsiText&) = delete;
    AnsiText& operator=(const AnsiText&) = delete;
    char* p;
};

// The end of every bracket: the controller's texture unbound and no GL
// context left current on the calling thread.
void LeaveGl()
{
    // The unbinding must come first: once the context is let go, GL calls no longer reach it.
    glBindTexture(GL_TEXTURE_2D, 0);
    KwGLMakeCurrent(nullptr, nullptr);
}

// The drawer that qglCreateRender hands to the 3D layer. The root scene serves only as a key here:
// DrawScene compares its address with the keys of the entries and never looks inside it.
void DrawTableForLayer(CVyr3DScene* pRoot)
{
    if (qglRenderWrapperR* pWrapper = s_pWrapper) pWrapper->DrawScene(pRoot);
}

} // namespace

// ---- render wrapper

qglRenderWrapperR::qglRenderWrapperR()
{
    std::lock_guard lock(m_csTable);
    for (Entry& e : m_entries) e = Entry();
    m_nChannelBag = 0;
}

// The lowest entry holding pScene, or -1. Null is refused first because free entries hold null and
// would match it. The index stays right only while the caller holds the table lock.
int qglRenderWrapperR::FindEntry(qglSceneWrapperR* pScene)
{
    if (!pScene) return -1;
    for (int i = 0; i < kSceneMax; ++i)
        if (m_entries[i].pScene == pScene) return i;
    return -1;
}

// With one scene in entries 2 and 5 this answers 5 where FindEntry answers 2. Attaching and
// detaching keys use this one, while triggers and removal use the other.
int qglRenderWrapperR::FindEntryFromTop(qglSceneWrapperR* pScene)
{
    if (!pScene) return -1;
    for (int i = kSceneMax - 1; i >= 0; --i)
        if (m_entries[i].pScene == pScene) return i;
    return -1;
}

// Any nWhich other than 1 reads key 0, the same rule by which AttachKey stores it.
const void* qglRenderWrapperR::GetKey(int nIndex, int nWhich)
{
    if (nIndex < 0 || nIndex >= kSceneMax) return nullptr;
    std::lock_guard lock(m_csTable);
    return nWhich == 1 ? m_entries[nIndex].pKey1 : m_entries[nIndex].pKey0;
}

// Changes only the scene: the entry's keys stay, so the new scene is drawn under them. A null
// pScene frees the entry without moving the others.
void qglRenderWrapperR::SetScene(qglSceneWrapperR* pScene, int nIndex)
{
    if (nIndex < 0 || nIndex >= kSceneMax) return;
    std::lock_guard lock(m_csTable);
    m_entries[nIndex].pScene = pScene;
}

// Makes room by moving entries up as far as the first free place. With 0, 1 and 2 taken and 3
// free, an insert at 1 moves 2 to 3 and 1 to 2, and entry 4 keeps its place. When no place above
// is free, the last entry is overwritten and drops out of the table; an insert at the last index
// replaces that entry's scene directly.
void qglRenderWrapperR::InsertScene(qglSceneWrapperR* pScene, int nIndex)
{
    if (!qglGetQglRender() || nIndex < 0 || nIndex >= kSceneMax) return;
    std::lock_guard lock(m_csTable);
    if (m_entries[nIndex].pScene && nIndex != kSceneMax - 1) {
        int nFree = kSceneMax - 1;
        for (int i = nIndex + 1; i < kSceneMax - 1; ++i) {
            if (!m_entries[i].pScene) {
                nFree = i;
                break;
            }
        }
        // Runs from the top down so that each entry is copied before it is overwritten.
        for (int i = nFree; i > nIndex; --i) m_entries[i] = m_entries[i - 1];
    }
    m_entries[nIndex].pScene = pScene;
}

// RemoveSceneAt takes the table lock again on the same thread, so this code relies on
// CCriticalSection being re-entrant.
void qglRenderWrapperR::RemoveScene(qglSceneWrapperR* pScene)
{
    std::lock_guard lock(m_csTable);
    int n = FindEntry(pScene);
    if (n >= 0) RemoveSceneAt(n);
}

void qglRenderWrapperR::RemoveEveryEntryOf(qglSceneWrapperR* pScene)
{
    std::lock_guard lock(m_csTable);
    // Each removal moves the later entries down by one, so the search starts afresh. It ends
    // because every pass takes out one holder of the scene.
    for (int n = FindEntry(pScene); n >= 0; n = FindEntry(pScene)) RemoveSceneAt(n);
}

// Closes the gap, keys included: after removing entry 2, the former entry 3 is found at 2. Indexes
// above the removed one that a caller has kept are stale afterwards.
void qglRenderWrapperR::RemoveSceneAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= kSceneMax) return;
    std::lock_guard lock(m_csTable);
    for (int i = nIndex; i < kSceneMax - 1; ++i) m_entries[i] = m_entries[i + 1];
    m_entries[kSceneMax - 1] = Entry();
}

// Unlike RemoveSceneAt, this frees the entries where they stand and leaves their keys set.
void qglRenderWrapperR::RemoveAllScene()
{
    std::lock_guard lock(m_csTable);
    for (Entry& e : m_entries) e.pScene = nullptr;
}

qglSceneWrapperR* qglRenderWrapperR::GetScene(int nIndex)
{
    if (!qglGetQglRender() || nIndex < 0 || nIndex >= kSceneMax) return nullptr;
    return m_entries[nIndex].pScene;
}

int qglRenderWrapperR::SetChannelBag(int nBag)
{
    // Kept even without a controller, because DrawScene switches the state set for each entry it
    // draws and puts this value back at the end.
    m_nChannelBag = nBag;
    CqglVirtualRender* pRender = qglGetQglRender();
    return pRender ? pRender->SetSecondStateSet(nBag) : 0;
}

// The controller call bracket around one operation on entry nIndex's
// controller scene: 0 when the entry is outside the table, free, or there
// is no controller.
template <class Fn> int qglRenderWrapperR::Bracket(int nIndex, const char16_t* pszText, Fn fn)
{
    CqglVirtualRender* pRender = qglGetQglRender();
    if (!pRender || nIndex < 0 || nIndex >= kSceneMax) return 0;
    AnsiText text(pszText);
    // Held until the operation is done, so the entry cannot be removed, nor its scene deleted by
    // qglDeleteScene, while fn works on it.
    std::lock_guard lock(m_csTable);
    qglSceneWrapperR* pScene = m_entries[nIndex].pScene;
    if (!pScene) return 0;
    pRender->MakeCurrent();
    // The operations passed as fn act on whichever scene is current, so it must be set before fn
    // and is cleared again afterwards.
    pRender->SetCurrentScene(pScene->GetQglScene());
    int nResult = fn(pRender, text.p);
    pRender->SetCurrentScene(nullptr);
    LeaveGl();
    return nResult;
}

// Turns a call by scene into the same call by index. The lock lives until the returned call has
// finished, so n cannot shift between the search and its use. The body needs a parameter named
// pScene and a function returning int; a scene that is not in the table answers 0.
#define QGL_BY_SCENE(call)                                                                                          \
    std::lock_guard lock(m_csTable);                                                                                \
    int n = FindEntry(pScene);                                                                                      \
    if (n < 0) return 0;                                                                                            \
    return call

void qglRenderWrapperR::SetRenderOption(qglSceneWrapperR* pScene, int nValue)
{
    std::lock_guard lock(m_csTable);
    int n = FindEntry(pScene);
    if (n >= 0) SetRenderOptionAt(n, nValue);
}

// The value goes to the controller's frame hold. The 0 is there only because Bracket expects an
// int result.
void qglRenderWrapperR::SetRenderOptionAt(int nIndex, int nValue)
{
    Bracket(nIndex, nullptr, [&](CqglVirtualRender* r, const char*) {
        r->SetFrameHold(nValue);
        return 0;
    });
}

void qglRenderWrapperR::ResetTrigger(qglSceneWrapperR* pScene)
{
    std::lock_guard lock(m_csTable);
    int n = FindEntry(pScene);
    if (n >= 0) ResetTriggerAt(n);
}

void qglRenderWrapperR::ResetTriggerAt(int nIndex)
{
    Bracket(nIndex, nullptr, [](CqglVirtualRender* r, const char*) { return r->ResetAnimationInCurrent(); });
}

int qglRenderWrapperR::StartTrigger(qglSceneWrapperR* pScene, const char16_t* pszName)
{
    QGL_BY_SCENE(StartTriggerAt(n, pszName));
}

int qglRenderWrapperR::StartTriggerAt(int nIndex, const char16_t* pszName)
{
    return Bracket(nIndex, pszName,
                   [](CqglVirtualRender* r, const char* psz) { return r->PlayAnimationGroupByNameInCurrent(psz); });
}

int qglRenderWrapperR::StartTriggerNo(qglSceneWrapperR* pScene, int nNumber)
{
    QGL_BY_SCENE(StartTriggerNoAt(n, nNumber));
}

int qglRenderWrapperR::StartTriggerNoAt(int nIndex, int nNumber)
{
    return Bracket(nIndex, nullptr,
                   [&](CqglVirtualRender* r, const char*) { return r->PlayAnimationGroupInCurrent(nNumber, 0, 0); });
}

int qglRenderWrapperR::Trigger2Per(qglSceneWrapperR* pScene, const char16_t* pszName, float fPercent)
{
    QGL_BY_SCENE(Trigger2PerAt(n, pszName, fPercent));
}

int qglRenderWrapperR::Trigger2PerAt(int nIndex, const char16_t* pszName, float fPercent)
{
    return Bracket(nIndex, pszName, [&](CqglVirtualRender* r, const char* psz) {
        return r->PlayAnimationGroupPartByNameInCurrent(psz, fPercent);
    });
}

int qglRenderWrapperR::Trigger2PerNo(qglSceneWrapperR* pScene, int nNumber, float fPercent)
{
    QGL_BY_SCENE(Trigger2PerNoAt(n, nNumber, fPercent));
}

int qglRenderWrapperR::Trigger2PerNoAt(int nIndex, int nNumber, float fPercent)
{
    return Bracket(nIndex, nullptr, [&](CqglVirtualRender* r, const char*) {
        return r->PlayAnimationGroupToInCurrent(nNumber, fPercent, 0);
    });
}

int qglRenderWrapperR::Trigger2(qglSceneWrapperR* pScene, const char16_t* pszName, int nFrom, int nTo)
{
    QGL_BY_SCENE(Trigger2At(n, pszName, nFrom, nTo));
}

int qglRenderWrapperR::Trigger2At(int nIndex, const char16_t* pszName, int nFrom, int nTo)
{
    return Bracket(nIndex, pszName, [&](CqglVirtualRender* r, const char* psz) {
        return r->PlayAnimationGroupRangeByNameInCurrent(psz, nFrom, nTo);
    });
}

int qglRenderWrapperR::Trigger2No(qglSceneWrapperR* pScene, int nNumber, int nFrom, int nTo)
{
    QGL_BY_SCENE(Trigger2NoAt(n, nNumber, nFrom, nTo));
}

int qglRenderWrapperR::Trigger2NoAt(int nIndex, int nNumber, int nFrom, int nTo)
{
    return Bracket(nIndex, nullptr, [&](CqglVirtualRender* r, const char*) {
        return r->PlayAnimationGroupRangeInCurrent(nNumber, nFrom, nTo);
    });
}

int qglRenderWrapperR::CharTrigger(qglSceneWrapperR* pScene, qglCharWrapperR* pChar, int nNumber)
{
    QGL_BY_SCENE(CharTriggerAt(n, pChar, nNumber));
}

int qglRenderWrapperR::CharTriggerAt(int nIndex, qglCharWrapperR* pChar, int nNumber)
{
    return Bracket(nIndex, nullptr, [&](CqglVirtualRender* r, const char*) {
        // A null pChar is passed on as a null handle; it is not refused here.
        return r->PlayCharacterAnimationGroup(pChar ? pChar->GetHandle() : nullptr, nNumber);
    });
}

#undef QGL_BY_SCENE

// Moves every scene of the table on by one step without drawing. Keys play no part, and a scene
// held by two entries is advanced and stepped twice.
void qglRenderWrapperR::AdvanceScene()
{
    CqglVirtualRender* pRender = qglGetQglRender();
    if (!pRender) return;
    std::lock_guard lock(m_csTable);
    for (int i = kSceneMax - 1; i >= 0; --i) {
        qglSceneWrapperR* pScene = m_entries[i].pScene;
        if (!pScene) continue;
        pRender->SetCurrentScene(pScene->GetQglScene());
        // The frame is read before StepFrame, so the current frame is the one evaluated and the
        // next pass gets the following one. DrawScene keeps the same order.
        pRender->AdvanceCurrentScene(pScene->GetFrame());
        pScene->StepFrame();
    }
}

// A negative nWhich is refused, 1 sets key 1, and any other value sets key 0. A scene held by
// several entries gets the key only on its topmost one.
int qglRenderWrapperR::AttachKey(qglSceneWrapperR* pScene, const void* pKey, int nWhich)
{
    if (nWhich < 0) return 0;
    std::lock_guard lock(m_csTable);
    int n = FindEntryFromTop(pScene);
    if (n < 0) return 0;
    if (nWhich == 1)
        m_entries[n].pKey1 = pKey;
    else
        m_entries[n].pKey0 = pKey;
    return 1;
}

// Frees the scene's topmost entry if pKey is one of its keys, or if pKey is null, which clears
// both. The entry stays as a gap, so other indexes hold. With keys A and B, detaching A empties
// the entry but leaves B set; detaching C changes nothing and answers 0.
int qglRenderWrapperR::DetachKey(qglSceneWrapperR* pScene, const void* pKey)
{
    std::lock_guard lock(m_csTable);
    int n = FindEntryFromTop(pScene);
    if (n < 0) return 0;
    Entry& e = m_entries[n];
    if (!pKey) {
        e.pKey0 = nullptr;
        e.pKey1 = nullptr;
    } else if (e.pKey0 == pKey) {
        e.pKey0 = nullptr;
    } else if (e.pKey1 == pKey) {
        e.pKey1 = nullptr;
    } else {
        return 0;
    }
    e.pScene = nullptr;
    return 1;
}

// Draws every entry that belongs to pKey, then steps its scene. No context is made current here,
// so the caller must already have one. The result is 1 when at least one scene was drawn.
int qglRenderWrapperR::DrawScene(const void* pKey)
{
    CqglVirtualRender* pRender = qglGetQglRender();
    if (!pRender) return 0;
    // The render lock comes before the table lock, an order that new code taking both must keep.
    // The table lock stays held for the whole draw, so a scene being deleted waits until it is out
    // of use.
    std::lock_guard render(m_csRender);
    std::lock_guard table(m_csTable);
    int nResult = 0;
    // The highest index is drawn first and entry 0 last, so entry 0 ends up in front of the
    // others.
    for (int i = kSceneMax - 1; i >= 0; --i) {
        const Entry& e = m_entries[i];
        if (!e.pScene) continue;
        int nBag;
        // An entry without keys is drawn for every pKey. With keys A and B, drawing A uses state
        // set 0, drawing B uses 1, and drawing C skips the entry. Key 0 is tested first, so it
        // wins when both keys are equal.
        if ((!e.pKey0 && !e.pKey1) || e.pKey0 == pKey)
            nBag = 0;
        else if (e.pKey1 == pKey)
            nBag = 1;
        else
            continue;
        pRender->SetSecondStateSet(nBag);
        pRender->SetCurrentScene(e.pScene->GetQglScene());
        // Only depth is cleared: the colours of scenes already drawn stay, and this scene covers
        // them whatever their depth was.
        glClear(GL_DEPTH_BUFFER_BIT);
        // Called before the draw so that an error from here is recorded, and not thrown away with
        // the controller's own errors below.
        RecordGlError();
        // Paired with the pop after the draw, so that attribute changes made by one scene do not
        // reach the next entry or the caller.
        glPushAttrib(0xFFFFF);
        pRender->RenderCurrentSceneAtFrame(e.pScene->GetFrame());
        glPopAttrib();
        // Whatever the controller's draw left in GL's error flags is its own.
        for (int n = 0; n < 32 && glGetError() != GL_NO_ERROR; ++n) {}
        nResult = 1;
        e.pScene->StepFrame();
    }
    // Puts back the state set chosen through SetChannelBag, since the loop may have left another
    // entry's set active.
    pRender->SetSecondStateSet(m_nChannelBag);
    return nResult;
}

// ---- binding

void QglSetRenderFactoryForTest(QglRenderFactory pfnCreate, QglRenderDeleter pfnDelete)
{
    std::lock_guard lock(s_csBinding);
    // The factory is read by the next create that finds no controller, the deleter by the release
    // that ends it. Change the pair only while no controller exists, or one will be deleted by a
    // function that does not belong to its maker.
    s_pfnCreate = pfnCreate;
    s_pfnDelete = pfnDelete;
}

int QglRenderReferenceCount()
{
    std::lock_guard lock(s_csBinding);
    return s_nReferences;
}

// Appends the text to the log of the current local hour. No line end is added, so the caller's
// text must bring its own. The log folder beside the module's folder must already exist, as fopen
// creates none; every failure is silent.
void WriteHourlyLog(const char16_t* pszText)
{
    if (!pszText) return;
    std::u16string line(pszText);
    // This limit counts UTF-16 units, the buffer below counts bytes. A text of 300 double-byte
    // characters passes here but would need 600 bytes, so the conversion keeps 255 of them, 510
    // bytes.
    if (line.size() > 511) line.resize(511);
    // 511 bytes at most, and never half of a double-byte character.
    char bytes[512];
    size_t nBytes = kw::Utf16ToCp932Field(line, bytes, sizeof bytes);
    SYSTEMTIME st {};
    GetLocalTime(&st);
    CString folder = Lumora3DModuleFolder();
    if (folder.IsEmpty()) return;
    std::string path = kw::Utf16ToUtf8(std::u16string(folder.GetString())) +
                       kw::Utf16ToUtf8(KwFormat(u"/../log/log_%04d%02d%02d%02d.log", st.wYear, st.wMonth, st.wDay,
                                                st.wHour));
    FILE* pFile = std::fopen(path.c_str(), "a");
    if (!pFile) return;
    std::fwrite(bytes, 1, nBytes, pFile);
    std::fclose(pFile);
}

extern "C" int qglCreateRender(HWND hWnd)
{
    std::lock_guard lock(s_csBinding);
    // Counted before the controller is tried, so a create that answers 0 needs its release too.
    ++s_nReferences;
    // A create retries while no controller exists, so one that failed
    // does not leave every later create without a controller.
    if (!s_pRender) {
        CqglVirtualRender* pRender = s_pfnCreate ? s_pfnCreate() : qglGetRender();
        if (pRender) {
            std::u16string folder = std::u16string(Lumora3DModuleFolder().GetString()) + u"/QGLPlugins";
            qglSetPluginFolder(kw::Utf16ToUtf8(folder).c_str());
            // The result goes only into the log line; what the create answers depends on whether a
            // controller exists.
            int nStart = pRender->Start(hWnd, 1920, 1080, 1.0f, 1);
            // Published after Start, because other threads read this pointer without the lock and
            // would otherwise get a controller that is not started yet.
            s_pRender = pRender;
            // If this allocation fails the controller still serves: scenes and images can be made
            // without the table, and TableLock then holds nothing.
            s_pWrapper = new (std::nothrow) qglRenderWrapperR();
            if (s_pWrapper) SetQglLayerDrawer(&DrawTableForLayer);
            std::u16string line = KwFormat(u"\n\nQGL plugin path:%s, init error:%d\n\n", folder.c_str(), nStart);
            if (line.size() > 1023) line.resize(1023);
            OutputDebugStringW(line.c_str());
            WriteHourlyLog(line.c_str());
        }
    }
    return s_pRender ? 1 : 0;
}

// Scenes and images must be given back before the last release: without a controller,
// qglDeleteScene and qglReleaseImage return without doing anything.
extern "C" int qglReleaseRender()
{
    std::lock_guard lock(s_csBinding);
    // A release without its create leaves the count at 0, so later
    // creates still start a controller.
    if (s_nReferences > 0) --s_nReferences;
    if (s_nReferences == 0) {
        CqglVirtualRender* pRender = s_pRender;
        qglRenderWrapperR* pWrapper = s_pWrapper;
        // Taken down in this order: the layer loses its drawer, both pointers become null so that
        // new calls find nothing, and only then are the objects deleted.
        if (pWrapper) SetQglLayerDrawer(nullptr);
        s_pRender = nullptr;
        s_pWrapper = nullptr;
        if (s_pfnDelete)
            s_pfnDelete(pRender);
        else
            qglDeleteRender(pRender);
        delete pWrapper;
    }
    return 1;
}

// The pointer is not counted for the caller; it is good only until the release that brings the
// count to 0.
extern "C" qglRenderWrapperR* qglGetRenderWrapper() { return s_pWrapper; }

extern "C" CqglVirtualRender* qglGetQglRender() { return s_pRender; }

extern "C" KwGLSurface* qglGetDC()
{
    CqglVirtualRender* pRender = s_pRender;
    return pRender ? pRender->GetDC() : nullptr;
}

extern "C" HGLRC qglGetGLRC()
{
    CqglVirtualRender* pRender = s_pRender;
    return pRender ? pRender->GetGLRC() : nullptr;
}

extern "C" int qglShareLists(HGLRC hContext)
{
    CqglVirtualRender* pRender = s_pRender;
    if (!pRender) return 0;
    pRender->MakeCurrent();
    // The second context joins the lists of the first, so hContext should have none of its own
    // yet. The calling thread has no current context afterwards, and a caller that needs one must
    // make it current again.
    BOOL bShared = wglShareLists(pRender->GetGLRC(), hContext);
    KwGLMakeCurrent(nullptr, nullptr);
    return bShared ? 1 : 0;
}

namespace {

// Loads a scene through the controller and wraps it, or answers null when the load or the
// allocation fails. The load runs without the table lock, so a slow file does not hold up drawing.
// The scene is not drawn until SetScene or InsertScene puts it in the table.
template <class Load> qglSceneWrapperR* MakeScene(const char16_t* pszText, Load load)
{
    CqglVirtualRender* pRender = s_pRender;
    qglRenderWrapperR* pWrapper = s_pWrapper;
    if (!pRender) return nullptr;
    AnsiText text(pszText);
    pRender->MakeCurrent();
    CqglScene* pScene = load(pRender, text.p);
    qglSceneWrapperR* pResult = nullptr;
    {
        // Starts out holding nothing, which is what remains when there is no wrapper to supply a
        // lock.
        std::unique_lock<CCriticalSection> lock;
        if (pWrapper) lock = std::unique_lock<CCriticalSection>(*pWrapper->GetLock());
        if (pScene) pResult = new (std::nothrow) qglSceneWrapperR(pScene);
    }
    LeaveGl();
    return pResult;
}

// Holds the table lock when there is a render wrapper.
std::unique_lock<CCriticalSection> TableLock()
{
    // The caller must keep the returned lock in a named variable; a discarded one unlocks at once.
    qglRenderWrapperR* pWrapper = s_pWrapper;
    return pWrapper ? std::unique_lock<CCriticalSection>(*pWrapper->GetLock()) : std::unique_lock<CCriticalSection>();
}

} // namespace

extern "C" qglSceneWrapperR* qglCreateSceneFromQGL(const char16_t* pszPath)
{
    if (!pszPath) return nullptr;
    return MakeScene(pszPath, [](CqglVirtualRender* r, const char* psz) { return r->CreateSceneFromFile(psz); });
}

extern "C" qglSceneWrapperR* qglCreateScene(const char16_t* pszName)
{
    if (!pszName) return nullptr;
    return MakeScene(pszName, [](CqglVirtualRender* r, const char* psz) { return r->CreateScene(psz); });
}

extern "C" void qglDeleteScene(qglSceneWrapperR* pScene)
{
    CqglVirtualRender* pRender = s_pRender;
    if (!pRender || !pScene) return;
    // Every entry holding the scene goes, not only the first: a table
    // entry left behind would draw a deleted scene.
    if (qglRenderWrapperR* pWrapper = s_pWrapper) pWrapper->RemoveEveryEntryOf(pScene);
    pRender->MakeCurrent();
    {
        auto lock = TableLock();
        // Fetched before the wrapper is deleted, since the controller still needs it for its own
        // delete.
        CqglScene* pQglScene = pScene->GetQglScene();
        delete pScene;
        pRender->DeleteScene(pQglScene);
    }
    LeaveGl();
}

extern "C" qglGLImageWrapperR* qglCreateImageFromFile(const char16_t* pszPath)
{
    CqglVirtualRender* pRender = s_pRender;
    if (!pRender || !pszPath) return nullptr;
    AnsiText text(pszPath);
    pRender->MakeCurrent();
    qglGLImageWrapperR* pResult = nullptr;
    {
        // The lock covers the file load as well, unlike in MakeScene, so a draw of the table waits
        // until the image is loaded.
        auto lock = TableLock();
        if (QGL_IMAGE_ENTRY* pImage = pRender->CreateImageFromFile(text.p))
            pResult = new (std::nothrow) qglGLImageWrapperR(nullptr, pImage, -1);
    }
    LeaveGl();
    return pResult;
}

extern "C" void qglReleaseImage(qglGLImageWrapperR* pImage)
{
    CqglVirtualRender* pRender = s_pRender;
    if (!pRender || !pImage) return;
    pRender->MakeCurrent();
    {
        auto lock = TableLock();
        pRender->ReleaseImage(pImage->GetHandle());
    }
    LeaveGl();
    // Comes last because the handle is read from this wrapper above.
    delete pImage;
}

extern "C" void qglShowFPS(int bOn)
{
    CqglVirtualRender* pRender = s_pRender;
    // Without a controller the setting is dropped; it is not kept for a later one.
    if (!pRender) return;
    pRender->MakeCurrent();
    {
        auto lock = TableLock();
        pRender->ShowFPS(bOn);
    }
    LeaveGl();
}

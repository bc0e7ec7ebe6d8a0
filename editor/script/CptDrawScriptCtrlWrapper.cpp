/*
 * Loads the script engine's shared library, hands it the editor's commands and callbacks, and
 * carries its requests back to the window thread. Run executes a script on a worker while the
 * window thread waits and goes on handling events. Requests from other threads pass one at a time
 * through a service thread, which uses OnWindowThread to reach the documents. Construct the object
 * on the window thread, since that thread's id is recorded there and decides whether a call runs
 * directly or is carried. Shutdown is final: Start does nothing after it.
 */
#include "editor/script/CptDrawScriptCtrlWrapper.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <QObject>

#include "editor/app/CptDrawApp.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/app/PaintingWait.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/CommandNameTable.h"
#include "editor/frame/MainFrame.h"
#include "editor/script/ScriptDialog.h"
#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "platform/ThreadName.h"

namespace {

// The library's file name, looked for in the program folder only.
constexpr const char16_t* kScriptLibraryName = u"libCptDrawScript64.so";
// A call carried to the window thread: lParam is the std::function to run.
constexpr UINT WM_SCRIPT_CARRY = WM_APP + 0x2F1;

// The user data in these three callbacks is the wrapper that Start registered, so it must outlive
// the library's use of them. They may come in on a thread other than the window's; the methods
// they call do the carrying.
int SaveProc(void* pUser, int nOption) { return static_cast<CCptDrawScriptCtrlWrapper*>(pUser)->SaveActive(nOption); }
// The pointer leaves as a plain void*, so the receiver has to cast it back to exactly
// CCptDrawCommand*.
void* EngineProc(void* pUser) { return static_cast<CCptDrawScriptCtrlWrapper*>(pUser)->ActiveCommand(); }
void RequestProc(void* pUser, int nCode, int* pnValue, void** ppResult)
{
    static_cast<CCptDrawScriptCtrlWrapper*>(pUser)->Request(nCode, pnValue, ppResult);
}

// What one Run gives its output callback. It lives on Run's stack and points to the sink there, so
// it is valid only until m_pfnRun returns.
struct CScriptOutputCall {
    CCptDrawScriptCtrlWrapper* pLink;
    std::function<void(const char16_t*)>* pfnOutput;
    std::function<void(const std::function<void()>&)> fnCarry;
};
void OutputProc(void* pUser, const char16_t* pszText)
{
    auto* pCall = static_cast<CScriptOutputCall*>(pUser);
    if (pszText == nullptr) return;
    const std::u16string strText(pszText);
    // The carriage returns only after the sink has run, which is why the locals can be captured by
    // reference.
    pCall->fnCarry([&] { (*pCall->pfnOutput)(strText.c_str()); });
}

// Null when there is no application object yet or its main window is of another type; callers
// treat both as having no active caption.
CMainFrame* ScriptMainFrame()
{
    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? dynamic_cast<CMainFrame*>(pApp->m_pMainWnd) : nullptr;
}

} // namespace

CCptDrawScriptCtrlWrapper::CCptDrawScriptCtrlWrapper()
    : m_pApp(GetCptDrawApp()), m_windowThread(std::this_thread::get_id())
{
    Bind();
    m_pDialog = new CScriptDialog;
    m_pDialog->m_pLink = this;
    // The window's parent may take it down first, with the main window.
    QObject::connect(m_pDialog, &QObject::destroyed, [this] { m_pDialog = nullptr; });
    // The window belongs to the constructing thread, so a message sent to it from elsewhere runs
    // there. lParam points to a function on the sender's stack, which stays alive because
    // SendMessage blocks; a posted message would leave it dangling.
    m_hCarrier = KwCreateMessageTarget(u"KwScriptLink", nullptr, [](HWND, UINT nMsg, WPARAM, LPARAM lParam) -> LRESULT {
        if (nMsg == WM_SCRIPT_CARRY && lParam != 0) (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    });
    // These hooks hold a bare this pointer and must not be called once the wrapper is gone.
    m_fnLoad = [this] {
        Start();
        return m_bLoaded;
    };
    m_fnShow = [this](void* pParent) { OpenScriptWindow(static_cast<QWidget*>(pParent)); };
    m_fnRelease = [this] { Shutdown(); };
}

CCptDrawScriptCtrlWrapper::~CCptDrawScriptCtrlWrapper()
{
    // Comes first because the service thread may still need the carrier window to finish a call.
    // Does nothing if the release hook already ran it.
    Shutdown();
    delete m_pDialog;
    m_pDialog = nullptr;
    if (m_hCarrier != nullptr) DestroyWindow(m_hCarrier);
}

void CCptDrawScriptCtrlWrapper::Bind()
{
    Unbind();
    const CString strFolder = kw::ProgramFolder();
    const std::string strPath = kw::Utf16ToUtf8((strFolder + kScriptLibraryName).str());
    // Absolute only: a bare name would go through the loader's search.
    if (strFolder.IsEmpty() || strPath.front() != '/') return;
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols from being used to resolve those of others.
    m_hLibrary = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_hLibrary == nullptr) return;
    bool bAll = true;
    // Takes the pointer type from the member, so the member's declaration alone fixes the
    // signature; dlsym can't check it.
    auto bind = [&](auto& pfn, const char* pszName) {
        pfn = reinterpret_cast<std::remove_reference_t<decltype(pfn)>>(dlsym(m_hLibrary, pszName));
        if (pfn == nullptr) bAll = false;
    };
    bind(m_pfnInitialize, "Initialize");
    bind(m_pfnFinalize, "Finalize");
    bind(m_pfnRun, "Run");
    bind(m_pfnRegistCommands, "RegistCommands");
    bind(m_pfnUnregistCommands, "UnregistCommands");
    bind(m_pfnRegistMainWindow, "RegistMainWindow");
    bind(m_pfnUnregistMainWindow, "UnregistMainWindow");
    bind(m_pfnRegistEngineCtrl, "RegistEngineCtrl");
    bind(m_pfnUnregistEngineCtrl, "UnregistEngineCtrl");
    bind(m_pfnIsOpenScriptWindow, "IsOpenScriptWindow");
    bind(m_pfnOpenScriptWindow, "OpenScriptWindow");
    bind(m_pfnCloseScriptWindow, "CloseScriptWindow");
    bind(m_pfnRunScriptWindow, "RunScriptWindow");
    bind(m_pfnRegistScriptWindow, "RegistScriptWindow");
    bind(m_pfnUnregistScriptWindow, "UnregistScriptWindow");
    // All or nothing: one missing entry point drops the library, so a non-null m_hLibrary means
    // that all fifteen pointers are set. Start relies on this and calls them unchecked.
    if (!bAll) Unbind();
}

// Clears the pointers along with the handle, since they would otherwise lead into unmapped code.
// Also works when nothing is loaded.
void CCptDrawScriptCtrlWrapper::Unbind()
{
    if (m_hLibrary != nullptr) dlclose(m_hLibrary);
    m_hLibrary = nullptr;
    m_pfnInitialize = nullptr;
    m_pfnFinalize = nullptr;
    m_pfnRun = nullptr;
    m_pfnRegistCommands = nullptr;
    m_pfnUnregistCommands = nullptr;
    m_pfnRegistMainWindow = nullptr;
    m_pfnUnregistMainWindow = nullptr;
    m_pfnRegistEngineCtrl = nullptr;
    m_pfnUnregistEngineCtrl = nullptr;
    m_pfnIsOpenScriptWindow = nullptr;
    m_pfnOpenScriptWindow = nullptr;
    m_pfnCloseScriptWindow = nullptr;
    m_pfnRunScriptWindow = nullptr;
    m_pfnRegistScriptWindow = nullptr;
    m_pfnUnregistScriptWindow = nullptr;
}

void CCptDrawScriptCtrlWrapper::Start()
{
    if (m_hLibrary == nullptr || m_bLoaded || m_bShutDown) return;
    m_commands.clear();
    for (const KW_COMMAND_NAME& row : GetCommandNameTable()) {
        if (row.nID == 0) continue;
        KW_SCRIPT_COMMAND rec{};
        rec.nID = row.nID;
        const std::u16string_view name(row.pszName);
        // At most 127 units are copied into the zeroed record, so a terminator always remains: a
        // name of 130 units is cut to 127, while "ID_FILE_WS_NEW" fills 14 and leaves 114 zeros.
        std::copy_n(name.begin(), std::min<size_t>(name.size(), 127), rec.szName);
        m_commands.push_back(rec);
    }
    CMainFrame* pFrame = ScriptMainFrame();
    const intptr_t hMain = pFrame != nullptr ? reinterpret_cast<intptr_t>(pFrame->GetFrameHwnd()) : 0;
    m_strProfile = m_pApp != nullptr ? m_pApp->m_strProfileName : CString();
    // Initialize goes before the registrations. The profile name and the command records are
    // members, so the pointers passed here outlast this call. A request arriving before the
    // service thread exists is answered directly by Request.
    m_pfnInitialize(m_strProfile.GetString(), &SaveProc, this);
    m_pfnRegistCommands(m_commands.data(), int(m_commands.size()));
    m_pfnRegistMainWindow(hMain);
    m_pfnRegistEngineCtrl(0, &EngineProc, &RequestProc, this);

    StopServiceThread();
    // Must be cleared before the thread starts, as its loop tests the flag at once and would end.
    m_bQuit = false;
    m_evRequest.ResetEvent();
    m_evDone.ResetEvent();
    m_bServiceEnded = false;
    m_service = std::thread([this] { ServiceThread(); });
    m_bLoaded = TRUE;
}

void CCptDrawScriptCtrlWrapper::Run(const CString& strScript, std::function<void(const char16_t*)> fnOutput)
{
    if (!m_bLoaded) Start();
    // Covers a library that was not found and a wrapper already shut down; in the latter case
    // m_bLoaded is still set, but the pointer is null.
    if (!m_bLoaded || m_pfnRun == nullptr) return;
    if (!fnOutput) fnOutput = [](const char16_t*) {};
    std::function<void(const char16_t*)> fnCopy = fnOutput;
    CScriptOutputCall call{this, &fnCopy, [this](const std::function<void()>& fn) { OnWindowThread(fn); }};
    const std::u16string strText = strScript.str();
    // The script runs on a worker so that the window thread stays free to
    // answer what the script asks of the documents while it runs.
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
        KwNameThisThread("kw-script-run");
        m_pfnRun(strText.c_str(), &OutputProc, &call);
        bDone = true;
        WakeWaiter();
    });
    // Blocking in join straight away would deadlock with a script that prints or asks for the
    // active caption, because both need this thread to handle the carried call.
    WaitHandlingEvents(bDone);
    // The worker still uses this object after setting bDone, and its captures are locals of this
    // call, so it has to end before they go.
    worker.join();
}

void CCptDrawScriptCtrlWrapper::OpenScriptWindow(QWidget* pParent)
{
    // The dialog can be shown without the library; it is then simply not registered as the script
    // window.
    if (m_bShutDown || m_pDialog == nullptr) return;
    if (!m_bLoaded) Start();
    if (!m_pDialog->IsCreated()) m_pDialog->CreateDlg(pParent);
    m_pDialog->show();
    if (m_hLibrary != nullptr && m_pfnRegistScriptWindow != nullptr)
        m_pfnRegistScriptWindow(reinterpret_cast<intptr_t>(m_pDialog->GetSafeHwnd()));
}

void CCptDrawScriptCtrlWrapper::Shutdown()
{
    if (m_bShutDown) return;
    m_bShutDown = true;
    // Set before the service thread is stopped, so that calls still being carried return 0 or null
    // and don't touch documents during closing.
    m_bClosing = true;
    if (m_bLoaded) {
        if (m_pDialog != nullptr) m_pDialog->DestroyDlg();
        if (m_pfnUnregistScriptWindow != nullptr) m_pfnUnregistScriptWindow();
    }
    // The order matters: the service thread ends first, then the library is finalized, and only
    // then is its code unloaded.
    StopServiceThread();
    if (m_hLibrary != nullptr) {
        if (m_pfnFinalize != nullptr) m_pfnFinalize();
        Unbind();
    }
}

void CCptDrawScriptCtrlWrapper::ServiceThread()
{
    KwNameThisThread("kw-script-serve");
    while (!m_bQuit) {
        m_evRequest.Wait(INFINITE);
        // Reset after the wake-up: a request set before this thread came to
        // wait is not lost.
        m_evRequest.ResetEvent();
        if (m_bQuit) break;
        if (m_nRequestCode == 1) {
            m_pRequestResult = ActiveCommand();
        } else if (m_nRequestCode == 2) {
            m_nRequestValue = SaveActive(m_nRequestValue);
        }
        // Set for unknown codes too, because the requester waits without a time limit.
        m_evDone.SetEvent();
    }
    // The flag goes up before the event, so whoever wakes finds it set. A requester whose request
    // was cut off by the quit is released here as well.
    m_bServiceEnded = true;
    m_evDone.SetEvent();
    WakeWaiter();
}

void CCptDrawScriptCtrlWrapper::StopServiceThread()
{
    if (!m_service.joinable()) return;
    m_bQuit = true;
    // A request under way may be carrying a call to this thread: its
    // carriage is answered while waiting (closing, so it finds nothing).
    std::unique_lock lock(m_requestLock, std::defer_lock);
    // Tried in slices, not with a blocking lock: the requester holds the lock until its answer
    // comes, and that answer may need this thread.
    PaintingWait([&](DWORD dwSlice) { return lock.try_lock_for(std::chrono::milliseconds(dwSlice)); }, INFINITE);
    m_nRequestCode = 0;
    // Clears what an earlier request left behind, which would end the wait below too soon. The
    // lock stays held until the thread has answered, so no new request can reset the event or
    // overwrite the code.
    m_evDone.ResetEvent();
    m_evRequest.SetEvent();
    // A thread that has already ended is not waited for.
    PaintingWait([this](DWORD dwSlice) { return m_bServiceEnded || m_evDone.Wait(dwSlice) == WAIT_OBJECT_0; },
                 INFINITE);
    lock.unlock();
    m_service.join();
}

void CCptDrawScriptCtrlWrapper::Request(int nCode, int* pnValue, void** ppResult)
{
    int nValue = pnValue != nullptr ? *pnValue : 0;
    void* pResult = nullptr;
    if (std::this_thread::get_id() == m_windowThread || !m_service.joinable() || m_bServiceEnded) {
        // On the window thread the answer is had directly; waiting for the
        // service thread there would stop it from answering its carriage.
        if (nCode == 1) pResult = ActiveCommand();
        else if (nCode == 2) nValue = SaveActive(nValue);
    } else {
        std::lock_guard lock(m_requestLock);
        // The stop may have begun while this caller waited for the lock. It leaves with the
        // caller's outputs untouched, as there may be no thread left to set the event.
        if (m_bQuit) return;
        m_nRequestCode = nCode;
        m_nRequestValue = nValue;
        m_pRequestResult = nullptr;
        m_evDone.ResetEvent();
        m_evRequest.SetEvent();
        // The lock is kept through the wait, since the code, value and result fields hold just one
        // request at a time.
        m_evDone.Wait(INFINITE);
        nValue = m_nRequestValue;
        pResult = m_pRequestResult;
    }
    if (pnValue != nullptr) *pnValue = nValue;
    if (ppResult != nullptr) *ppResult = pResult;
}

// Blocks until the window thread has done the save. The result stays 0 when there is no active
// caption, when closing has begun or when there is no carrier window.
int CCptDrawScriptCtrlWrapper::SaveActive(int nOption)
{
    int nResult = 0;
    OnWindowThread([&] {
        if (m_bClosing) return;
        CMainFrame* pFrame = ScriptMainFrame();
        if (CCptDrawDoc* pDoc = pFrame != nullptr ? pFrame->GetActiveCaption() : nullptr)
            nResult = pDoc->DoFileSaveOverWrite(nOption, 0);
    });
    return nResult;
}

CCptDrawCommand* CCptDrawScriptCtrlWrapper::ActiveCommand()
{
    CCptDrawCommand* pCommand = nullptr;
    // The frame and document are looked up inside the carried call, so they are read on the thread
    // that owns them.
    OnWindowThread([&] {
        if (m_bClosing) return;
        CMainFrame* pFrame = ScriptMainFrame();
        if (CCptDrawDoc* pDoc = pFrame != nullptr ? pFrame->GetActiveCaption() : nullptr)
            pCommand = pDoc->GetCommand();
    });
    return pCommand;
}

void CCptDrawScriptCtrlWrapper::OnWindowThread(const std::function<void()>& fn)
{
    // Run directly when already on the window thread; elsewhere the call returns after fn has
    // finished. Without a carrier window fn isn't run at all, so callers preset their results.
    if (std::this_thread::get_id() == m_windowThread) return fn();
    if (m_hCarrier != nullptr) SendMessage(m_hCarrier, WM_SCRIPT_CARRY, 0, reinterpret_cast<LPARAM>(&fn));
}

void CCptDrawScriptCtrlWrapper::WaitHandlingEvents(const std::atomic<bool>& bDone)
{
    PaintingWait([&](DWORD dwSlice) {
        std::unique_lock lock(m_waitLock);
        // Yields the predicate's value, so a slice that runs out reports false and the wait goes
        // on, while a flag set beforehand ends it at once.
        return m_waitWake.wait_for(lock, std::chrono::milliseconds(dwSlice), [&] { return bDone.load(); });
    }, INFINITE);
}

void CCptDrawScriptCtrlWrapper::WakeWaiter()
{
    // The flag is set before this lock is taken. A waiter that has just read it as false holds the
    // lock until it sleeps, so the notification can't fall between its check and its sleep.
    std::lock_guard lock(m_waitLock);
    m_waitWake.notify_all();
}

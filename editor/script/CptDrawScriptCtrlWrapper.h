#pragma once
// The editor's link to the script-engine library: the library is bound by
// name from the program folder, the editor registers itself with it on
// first use, script texts run through it, and everything is taken down
// with the main frame. A library that is missing or lacks an entry point
// leaves the link unbound; the editor runs on without scripts.
//
// Only the window thread touches widgets and documents. A script runs on a
// worker thread while the window thread waits, handling events; the
// library's callbacks and service requests that arrive on any other
// thread are carried to the window thread and answered there while their
// caller waits. One service request is outstanding at a time.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/script/CptDrawScriptApi.h"
#include "platform/CString.h"
#include "platform/Event.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

class CCptDrawApp;
class CCptDrawCommand;
class CScriptDialog;
class QWidget;

class CCptDrawScriptCtrlWrapper {
public:
    CCptDrawScriptCtrlWrapper();
    virtual ~CCptDrawScriptCtrlWrapper();
    CCptDrawScriptCtrlWrapper(const CCptDrawScriptCtrlWrapper&) = delete;
    CCptDrawScriptCtrlWrapper& operator=(const CCptDrawScriptCtrlWrapper&) = delete;

    // Registers the editor with a bound library and (re)starts the service
    // thread; nothing when the library is not bound.
    void Start();
    // Runs the script text, starting the link first if needed; pieces of
    // printed output go to fnOutput on the window thread. Returns once the
    // script has finished.
    void Run(const CString& strScript, std::function<void(const char16_t*)> fnOutput);
    // Shows the script window (made with pParent as its parent on first
    // use) and registers it with the library.
    void OpenScriptWindow(QWidget* pParent);
    // The take-down: the script window, "UnregistScriptWindow", the service
    // thread, "Finalize", the library. Runs once; later calls do nothing.
    void Shutdown();

    BOOL IsBound() const { return m_hLibrary != nullptr ? TRUE : FALSE; }
    BOOL IsStarted() const { return m_bLoaded; }

    // The three callbacks, on any thread.
    int SaveActive(int nOption);
    CCptDrawCommand* ActiveCommand();
    // The service thread's request: served there, answered here.
    void Request(int nCode, int* pnValue, void** ppResult);

    // ---- Data ----
    CCptDrawApp* m_pApp = nullptr;
    void* m_hLibrary = nullptr;
    KW_SCRIPT_INITIALIZE m_pfnInitialize = nullptr;
    KW_SCRIPT_FINALIZE m_pfnFinalize = nullptr;
    KW_SCRIPT_RUN m_pfnRun = nullptr;
    KW_SCRIPT_REGIST_COMMANDS m_pfnRegistCommands = nullptr;
    KW_SCRIPT_UNREGIST_COMMANDS m_pfnUnregistCommands = nullptr;
    KW_SCRIPT_REGIST_MAIN_WINDOW m_pfnRegistMainWindow = nullptr;
    KW_SCRIPT_UNREGIST_MAIN_WINDOW m_pfnUnregistMainWindow = nullptr;
    KW_SCRIPT_REGIST_ENGINE_CTRL m_pfnRegistEngineCtrl = nullptr;
    KW_SCRIPT_UNREGIST_ENGINE_CTRL m_pfnUnregistEngineCtrl = nullptr;
    KW_SCRIPT_IS_OPEN_SCRIPT_WINDOW m_pfnIsOpenScriptWindow = nullptr;
    KW_SCRIPT_OPEN_SCRIPT_WINDOW m_pfnOpenScriptWindow = nullptr;
    KW_SCRIPT_CLOSE_SCRIPT_WINDOW m_pfnCloseScriptWindow = nullptr;
    KW_SCRIPT_RUN_SCRIPT_WINDOW m_pfnRunScriptWindow = nullptr;
    KW_SCRIPT_REGIST_SCRIPT_WINDOW m_pfnRegistScriptWindow = nullptr;
    KW_SCRIPT_UNREGIST_SCRIPT_WINDOW m_pfnUnregistScriptWindow = nullptr;
    CScriptDialog* m_pDialog = nullptr;
    BOOL m_bLoaded = FALSE;   // started: registered, the service thread running

    // What the frame calls: the start, the opening of the script window
    // (m_pShowData: its parent widget) and the take-down.
    std::function<BOOL()> m_fnLoad;
    std::function<void(void*)> m_fnShow;
    void* m_pShowData = nullptr;
    std::function<void()> m_fnRelease;

private:
    void Bind();
    void Unbind();
    void StopServiceThread();
    void ServiceThread();
    // Runs fn on the window thread: directly there, carried otherwise.
    void OnWindowThread(const std::function<void()>& fn);
    // Waits, handling the window thread's events, until bDone is set.
    void WaitHandlingEvents(const std::atomic<bool>& bDone);
    void WakeWaiter();

    std::thread::id m_windowThread;
    HWND m_hCarrier = nullptr;
    std::atomic<bool> m_bClosing{false};
    std::vector<KW_SCRIPT_COMMAND> m_commands;
    CString m_strProfile;

    // Service thread state.
    CKwEvent m_evRequest{TRUE, FALSE};
    CKwEvent m_evDone{TRUE, FALSE};
    std::atomic<bool> m_bQuit{false};
    std::atomic<bool> m_bServiceEnded{false};
    int m_nRequestCode = 0;
    int m_nRequestValue = 0;
    void* m_pRequestResult = nullptr;
    std::timed_mutex m_requestLock;   // one request outstanding
    std::thread m_service;

    // The window thread's wait for a run or a stop.
    std::mutex m_waitLock;
    std::condition_variable m_waitWake;
    bool m_bShutDown = false;
};

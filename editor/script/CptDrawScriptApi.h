#pragma once
// The interface of the script-engine library "libCptDrawScript64.so": the
// fifteen entry points the editor binds by name, the command records it
// registers and the callbacks it hands over. Strings are UTF-16, window
// handles travel as integers, and every callback is a plain function
// pointer with the user data it is to be called with.

#include <cstddef>
#include <cstdint>

extern "C" {

// One of the editor's commands: its id and its symbolic name
// ("ID_FILE_WS_NEW"), zero-terminated and zero-padded.
struct KW_SCRIPT_COMMAND {
    uint32_t nID;
    char16_t szName[128];
};
static_assert(sizeof(KW_SCRIPT_COMMAND) == 260);
static_assert(offsetof(KW_SCRIPT_COMMAND, szName) == 4);

// Saves the active caption over its file with the option; the save's
// result, 0 without an active caption.
typedef int (*KW_SCRIPT_SAVE_PROC)(void* pUser, int nOption);
// The active caption's engine command object (a CCptDrawCommand); null
// when there is none.
typedef void* (*KW_SCRIPT_ENGINE_PROC)(void* pUser);
// A service request: code 1 puts the active command object into
// *ppResult, code 2 saves with *pnValue as the option and puts the result
// there; other codes do nothing. Returns once the request was served.
typedef void (*KW_SCRIPT_REQUEST_PROC)(void* pUser, int nCode, int* pnValue, void** ppResult);
// A piece of a script's printed output.
typedef void (*KW_SCRIPT_OUTPUT_PROC)(void* pUser, const char16_t* pszText);

typedef int (*KW_SCRIPT_INITIALIZE)(const char16_t* pszProfile, KW_SCRIPT_SAVE_PROC pfnSave, void* pUser);
typedef int (*KW_SCRIPT_FINALIZE)();
// Runs the script and returns when it has finished.
typedef int (*KW_SCRIPT_RUN)(const char16_t* pszScript, KW_SCRIPT_OUTPUT_PROC pfnOutput, void* pUser);
typedef int (*KW_SCRIPT_REGIST_COMMANDS)(const KW_SCRIPT_COMMAND* pCommands, int nCount);
typedef int (*KW_SCRIPT_UNREGIST_COMMANDS)();
typedef int (*KW_SCRIPT_REGIST_MAIN_WINDOW)(intptr_t hWnd);
typedef int (*KW_SCRIPT_UNREGIST_MAIN_WINDOW)();
typedef int (*KW_SCRIPT_REGIST_ENGINE_CTRL)(int nReserved, KW_SCRIPT_ENGINE_PROC pfnEngine,
                                            KW_SCRIPT_REQUEST_PROC pfnRequest, void* pUser);
typedef int (*KW_SCRIPT_UNREGIST_ENGINE_CTRL)();
typedef int (*KW_SCRIPT_IS_OPEN_SCRIPT_WINDOW)();
typedef int (*KW_SCRIPT_OPEN_SCRIPT_WINDOW)();
typedef int (*KW_SCRIPT_CLOSE_SCRIPT_WINDOW)();
typedef int (*KW_SCRIPT_RUN_SCRIPT_WINDOW)(const char16_t* pszScript);
typedef int (*KW_SCRIPT_REGIST_SCRIPT_WINDOW)(intptr_t hWnd);
typedef int (*KW_SCRIPT_UNREGIST_SCRIPT_WINDOW)();

} // extern "C"

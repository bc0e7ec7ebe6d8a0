#pragma once
// Window messages without windows: a message target is the HWND stand-in,
// a handle with a window procedure that belongs to the thread that made
// it. Any thread posts to it; its thread takes the messages with a
// GetMessage/DispatchMessage loop (or the Qt adapter in platform/qt does
// so on the Qt event loop). Top-level targets are also reachable from this
// user's other processes (FindWindow, EnumWindows, HWND_BROADCAST), where
// posting, SendMessageTimeout and WM_COPYDATA cross through a socket.
//
// Heap blocks passed in wParam or lParam belong to the receiver once the
// post succeeded: its handler frees them. A post that fails leaves the
// block with the caller. A block posted with KwPostMessageOwned is freed by
// the given function instead when the message is dropped undelivered (the
// target destroyed first), so nothing leaks when a target dies.
//
// Between processes only the values of wParam and lParam travel (a
// pointer means nothing there); WM_COPYDATA carries its bytes, copied.
// The handler learns who sent the message with KwGetMessageSender;
// messages from processes of other users are refused unread.

#include <cstdint>
#include <functional>

#include "platform/Wait.h"
#include "platform/WinTypes.h"

struct HWND__;
using HWND = HWND__*;
using ULONG_PTR = uint64_t;

inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    void* lpData;
};

using KWWNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using KWMSGFREEPROC = void (*)(WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// A top-level target: found by other processes and reached by broadcasts.
constexpr DWORD KWMT_TOPLEVEL = 0x0001;

// Makes a target owned by the calling thread. Null when a top-level target
// cannot be made reachable from other processes.
HWND KwCreateMessageTarget(const char16_t* pszClassName, const char16_t* pszWindowName, KWWNDPROC fnWndProc,
                           DWORD dwFlags = 0);
// Drops the target's queued messages (freeing owned blocks) and fails the
// sends waiting on it. Only targets of this process.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL KwPostMessageOwned(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, KWMSGFREEPROC pfnFree);
// Calls the procedure directly on its own thread; otherwise queues the
// message and waits for the result (0 when the target goes away). A thread
// waiting here does not handle messages sent to its own targets.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Nonzero when the target handled the message within uTimeout ms, its
// result then in *lpdwResult; 0 when the target is gone, dead or hung.
LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           DWORD_PTR* lpdwResult);

// The calling thread's queue. Sent messages are handled inside these calls
// before posted ones are returned; WM_QUIT is returned when nothing else
// waits. GetMessage gives 0 for WM_QUIT.
BOOL GetMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
// Waits up to dwMilliseconds for something in the calling thread's queue;
// TRUE when there is.
BOOL KwWaitMessage(DWORD dwMilliseconds);
// fnWake runs (on any thread) whenever a message arrives for the calling
// thread's queue; null removes it. Once this returns, the old one no longer
// runs. Used to drive the queue from another event loop.
void KwSetMessageWakeup(std::function<void()> fnWake);

// For the message being handled on this thread: the sending process and
// user. FALSE outside a handler.
BOOL KwGetMessageSender(DWORD* pdwProcessId, DWORD* pdwUserId);

// The same name (without regard to case) gives the same id, 0xC000 to
// 0xFFFF, in every process of this user, and no two names share an id.
// 0 for an empty name, one over 255 characters, or when all ids are taken.
UINT RegisterWindowMessage(const char16_t* lpString);

// Top-level targets of this process first, then of this user's others.
// Null arguments match anything.
HWND FindWindow(const char16_t* lpClassName, const char16_t* lpWindowName);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* lpdwProcessId);
// The first top-level target of a process in EnumWindows order; null for
// process 0 or one without targets.
HWND KwFirstWindowOfProcess(DWORD dwProcessId);
// Properties are set on this process's targets and read from any.
BOOL SetProp(HWND hWnd, const char16_t* lpString, DWORD_PTR hData);
DWORD_PTR GetProp(HWND hWnd, const char16_t* lpString);
DWORD_PTR RemoveProp(HWND hWnd, const char16_t* lpString);

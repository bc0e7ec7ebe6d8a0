#pragma once
// Named mutexes and events shared by this user's processes, with the
// semantics of CreateMutex/OpenMutex/ReleaseMutex, CreateEvent/OpenEvent/
// SetEvent/ResetEvent and WaitForSingleObject with a time-out.
//
// A mutex belongs to the thread that took it and may be taken again by
// that thread (each take needs its release). When its holder dies, the
// next waiter gets it with WAIT_ABANDONED; when no process holds the name
// any more (a single-instance holder killed), the name is free and the
// next CreateMutex makes it afresh. Unnamed objects serve one process.

#include "platform/CString.h"
#include "platform/NamedSegment.h"
#include "platform/Wait.h"
#include "platform/WinTypes.h"

class CKwNamedMutex {
public:
    CKwNamedMutex() = default;
    CKwNamedMutex(const CKwNamedMutex&) = delete;
    CKwNamedMutex& operator=(const CKwNamedMutex&) = delete;
    ~CKwNamedMutex() { Close(); }

    // Creates the mutex or opens the existing one. bInitialOwner takes it
    // only when this call made it (as Windows); AlreadyExisted() tells.
    BOOL CreateMutex(BOOL bInitialOwner, const char16_t* pszName);
    BOOL OpenMutex(const char16_t* pszName);
    // WAIT_OBJECT_0, WAIT_ABANDONED (taken; the last holder died holding
    // it), WAIT_TIMEOUT or WAIT_FAILED.
    DWORD WaitForSingleObject(DWORD dwMilliseconds);
    // FALSE when the calling thread does not hold it.
    BOOL ReleaseMutex();
    void Close();

    BOOL IsOpen() const { return m_pShared != nullptr; }
    BOOL AlreadyExisted() const { return m_segment.AlreadyExisted(); }
    // After a failed create or open: the name is held by another user (as
    // Windows refuses another user's object with access denied).
    BOOL HeldByOtherUser() const { return m_segment.RefusedByOtherUser(); }
    // After a failed create: the folder of named objects has no room for
    // it (kw::NamedObjectFolderPath() names the folder).
    BOOL RefusedForRoom() const { return m_segment.RefusedForRoom(); }

private:
    BOOL Attach(const char16_t* pszName, BOOL bCreate);
    kw::CNamedSegment m_segment;
    struct CShared* m_pShared = nullptr;
};

class CKwNamedEvent {
public:
    CKwNamedEvent() = default;
    CKwNamedEvent(const CKwNamedEvent&) = delete;
    CKwNamedEvent& operator=(const CKwNamedEvent&) = delete;
    ~CKwNamedEvent() { Close(); }

    // The reset mode and initial state count only when this call made it.
    BOOL CreateEvent(BOOL bManualReset, BOOL bInitialState, const char16_t* pszName);
    BOOL OpenEvent(const char16_t* pszName);
    BOOL SetEvent();
    BOOL ResetEvent();
    // An auto-reset event lets one waiter through and becomes unset again.
    DWORD WaitForSingleObject(DWORD dwMilliseconds);
    void Close();

    BOOL IsOpen() const { return m_pShared != nullptr; }
    BOOL AlreadyExisted() const { return m_segment.AlreadyExisted(); }
    // After a failed create: no room for it in the folder of named objects.
    BOOL RefusedForRoom() const { return m_segment.RefusedForRoom(); }

private:
    BOOL Attach(const char16_t* pszName, BOOL bCreate, BOOL bManualReset, BOOL bInitialState);
    kw::CNamedSegment m_segment;
    struct CEventShared* m_pShared = nullptr;
};

// Whether the folder of named objects refuses one more for want of room:
// a named event of this process's own is made there and let go at once.
// A program calls it at its start, where a full folder would otherwise
// leave its objects unmade and the program working without them.
bool KwNamedObjectFolderIsFull();

// What a program says when that folder has no room for the names it
// starts with, "<program>の起動に使う名前を置くフォルダに空きがありません。(<folder>)":
// written to standard error here, for the program that started it, and
// handed back for the program's own log line and box.
CString KwTellNamedObjectFolderFull(const char16_t* pszProgram);

#pragma once
// CCashCollection: the process's image cache. Callers hold Lock/Unlock
// around AppendFileNL; the other queries take the lock themselves.
//
// The cache's storage lives behind CCashBackend, so the object model can be
// used before the cache store is set up. Without a backend the cache acts
// as one that is switched off: no ids are made and none is known.

#include <memory>
#include <mutex>

#include "platform/CString.h"

class CCashBackend {
public:
    virtual ~CCashBackend() = default;
    virtual CString AppendFile(const CString& strPath) = 0;
    virtual int Search(const CString& strId) = 0;
    virtual CString GetFullPath(const CString& strId) = 0;
    virtual CString GetComment(const CString& strId) = 0;
};

class CCashCollection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

    // Called with the lock held.
    CString AppendFileNL(const CString& strPath);
    int Search(const CString& strId);
    CString GetCashFullPath(const CString& strId);
    CString GetCashComment(const CString& strId);

    // Replaces the storage; null switches the cache off.
    void SetBackend(std::unique_ptr<CCashBackend> pBackend);

private:
    std::recursive_mutex m_mutex;
    std::unique_ptr<CCashBackend> m_pBackend;
};

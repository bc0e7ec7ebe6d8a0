#pragma once
// The plug-in's own COM frame: a counted object for classes that answer
// the host's interfaces, free-threaded and without an object lock of its
// own (the count alone is atomic), and a holder of counted references.
// Every counted object holds one lock count of the plug-in's module from
// its making to its end, so the module shows when objects are still alive.

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

#include "connector/Connector.h"
#include "connector/EdiusHost.h"

namespace OVRINCaptoConnector {

// One row of a class's interface table: the identity and how to reach the
// interface from the object.
struct KwInterfaceEntry {
    const GUID* piid;
    edius::IKwUnknown* (*pfnCast)(void* pObject);
};

template <class T, class I>
edius::IKwUnknown* KwCastTo(void* pObject)
{
    return static_cast<I*>(static_cast<T*>(pObject));
}

// Looks riid up in the first nEntries rows, in order; the base identity
// IID_IUnknown is the first row's interface, as COM's identity rule asks.
// A found interface is handed out with a reference.
inline edius::HRESULT KwQueryTable(void* pObject, const KwInterfaceEntry* pEntries, size_t nEntries, const GUID& riid,
                                   void** ppObject)
{
    if (ppObject == nullptr) return edius::E_POINTER;
    *ppObject = nullptr;
    for (size_t i = 0; i < nEntries; ++i)
        if (edius::IsEqualGUID(riid, *pEntries[i].piid) || (i == 0 && edius::IsEqualGUID(riid, edius::IID_IUnknown))) {
            edius::IKwUnknown* p = pEntries[i].pfnCast(pObject);
            p->AddRef();
            *ppObject = p;
            return edius::S_OK;
        }
    return edius::E_NOINTERFACE;
}

// T answers InternalQueryInterface from its table and has a virtual
// destructor; the count starts at 0, so the first QueryInterface hands out
// the first reference.
template <class T>
class CKwComObject final : public T {
public:
    template <class... Args>
    explicit CKwComObject(Args&&... args) : T(std::forward<Args>(args)...)
    {
        ImporterModule().Lock();
    }
    ~CKwComObject() override { ImporterModule().Unlock(); }
    CKwComObject(const CKwComObject&) = delete;
    CKwComObject& operator=(const CKwComObject&) = delete;

    // Null when memory runs out.
    static CKwComObject* CreateInstance() { return new (std::nothrow) CKwComObject(); }

    edius::HRESULT QueryInterface(const GUID& riid, void** ppObject) override
    {
        return this->InternalQueryInterface(riid, ppObject);
    }
    uint32_t AddRef() override { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() override
    {
        const uint32_t n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (n == 0) delete this;
        return n;
    }

private:
    std::atomic<uint32_t> m_nRef{0};
};

// A counted reference: released when the holder goes or is given another.
template <class T>
class CKwComPtr {
public:
    CKwComPtr() = default;
    // Takes a reference of its own.
    explicit CKwComPtr(T* p) : m_p(p)
    {
        if (m_p) m_p->AddRef();
    }
    ~CKwComPtr() { Reset(); }
    CKwComPtr(const CKwComPtr& o) : CKwComPtr(o.m_p) {}
    CKwComPtr& operator=(const CKwComPtr& o)
    {
        if (o.m_p) o.m_p->AddRef();
        Reset();
        m_p = o.m_p;
        return *this;
    }
    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    // The holder's place for a call that hands out a reference; an earlier
    // one is let go first.
    T** Out()
    {
        Reset();
        return &m_p;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(m_p, nullptr); }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

}  // namespace OVRINCaptoConnector

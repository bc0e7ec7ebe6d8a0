#pragma once
// Reference-counted engine objects: the interface root, the counting base
// every object of the stand-in is built on, and the smart pointer the
// board library holds them in. A query for another interface is a checked
// cast (MvQueryInterface) in place of interface identifiers.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "outside/vboard/MvDefs.h"

class IMvUnknown {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
protected:
    virtual ~IMvUnknown() = default;
};

// A named object that deletes itself with its last reference. It starts
// at no reference: the first smart pointer that takes it adds one.
class CMvUnknown : public virtual IMvUnknown {
public:
    explicit CMvUnknown(const char* pszName);
    CMvUnknown(const CMvUnknown&) = delete;
    CMvUnknown& operator=(const CMvUnknown&) = delete;

    uint32_t AddRef() override;
    uint32_t Release() override;

    // Adds a reference unless the last one has already gone (the object is
    // on its way out); for registries that list objects without holding
    // them.
    bool TryAddRef();

    const std::string& GetObjectName() const { return m_strName; }
    uint32_t GetRefCount() const { return m_nRef.load(); }

    // Objects of this kind alive in the process; a test that ends with
    // more than it began with leaked a reference.
    static int64_t LiveObjects();

protected:
    ~CMvUnknown() override;
    // Runs when the count reaches 0; pooled objects go back to their pool
    // instead of being deleted.
    virtual void OnFinalRelease() { delete this; }

private:
    std::atomic<uint32_t> m_nRef {0};
    std::string m_strName;
};

template <class T>
class TMvSmartPtr {
public:
    TMvSmartPtr() = default;
    TMvSmartPtr(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
    TMvSmartPtr(const TMvSmartPtr& other) : TMvSmartPtr(other.m_p) {}
    TMvSmartPtr(TMvSmartPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~TMvSmartPtr() { Release(); }

    TMvSmartPtr& operator=(T* p)
    {
        if (p) p->AddRef();
        T* pOld = m_p;
        m_p = p;
        if (pOld) pOld->Release();
        return *this;
    }
    TMvSmartPtr& operator=(const TMvSmartPtr& other) { return *this = other.m_p; }
    TMvSmartPtr& operator=(TMvSmartPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            Release();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }

    // The out-argument form: drops what it held and receives a reference
    // that the callee added.
    T** operator&() { Release(); return &m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }
    T* p() const { return m_p; }
    void Release() { if (T* p = m_p) { m_p = nullptr; p->Release(); } }
    // Takes a reference the caller already owns.
    void Attach(T* p) { Release(); m_p = p; }
    T* Detach() { T* p = m_p; m_p = nullptr; return p; }

private:
    T* m_p = nullptr;
};

// Hands a new reference out through ppOut (nullptr as given).
template <class T>
HRESULT MvHandOut(T* p, T** ppOut)
{
    if (!ppOut) return MV_E_INVALID_PARAMETER;
    *ppOut = p;
    if (p) p->AddRef();
    return p ? MV_NOERROR : MV_E_NOT_FOUND;
}

// The object's other interface TOut, as QueryInterface gives it.
template <class TOut, class TIn>
HRESULT MvQueryInterface(TIn* pIn, TOut** ppOut)
{
    if (!ppOut) return MV_E_INVALID_PARAMETER;
    *ppOut = nullptr;
    TOut* p = dynamic_cast<TOut*>(pIn);
    if (!p) return MV_E_NOT_SUPPORTED;
    p->AddRef();
    *ppOut = p;
    return MV_NOERROR;
}

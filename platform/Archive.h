#pragma once
// MFC's CArchive byte forms over a CFile, little-endian: fixed-size values,
// counts (WriteCount/ReadCount), strings (written in the wide form, read in
// the wide or the 8-bit CP932 form) and arrays of plain elements; and the
// run-time class records by which serial classes are created by name.
// Failures raise a CArchiveException* (delete it after catching), as MFC
// does; a short read is endOfFile, never a read past the data.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFile;
class CArchive;

class CArchiveException {
public:
    enum { none = 0, genericException = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5, badClass = 6, badSchema = 7 };
    explicit CArchiveException(int cause = none, const char16_t* pszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(pszArchiveName) {}
    virtual ~CArchiveException() = default;
    void Delete() { delete this; }
    int m_cause;
    CString m_strFileName;
};

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                      // 0xFFFF: not serial
    CObject* (*m_pfnCreateObject)();     // null: not creatable
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // Classes register themselves at load; unknown names give null.
    static const CRuntimeClass* FromName(const char* pszClassName);
    static CObject* CreateObject(const char* pszClassName);
    static void Register(const CRuntimeClass* pClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    virtual void Serialize(CArchive&) {}
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }
    static const CRuntimeClass classCObject;
};

namespace kw {
struct CRuntimeClassRegistrar {
    explicit CRuntimeClassRegistrar(const CRuntimeClass* p) { CRuntimeClass::Register(p); }
};
} // namespace kw

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define DECLARE_DYNAMIC(class_name)                                  \
public:                                                              \
    static const CRuntimeClass class##class_name;                    \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##class_name; }
#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();
#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                   \
    CObject* class_name::CreateObject() { return new class_name; }                                              \
    const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), (wSchema),            \
                                                         class_name::CreateObject, RUNTIME_CLASS(base_class_name)}; \
    static const kw::CRuntimeClassRegistrar s_registrar##class_name(RUNTIME_CLASS(class_name));
#define IMPLEMENT_DYNCREATE(class_name, base_class_name) IMPLEMENT_SERIAL(class_name, base_class_name, 0xFFFF)
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes a storing archive that was not closed, swallowing errors.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    void Flush();
    void Close();
    void Abort();

    // Raw bytes. Read returns what was there (short at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();
    // Wide form always.
    void WriteStringObj(const CString& str);
    CString ReadStringObj();

    template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    CArchive& operator<<(T value)
    {
        Write(&value, sizeof(T));
        return *this;
    }
    template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    CArchive& operator>>(T& value)
    {
        ReadExact(&value, sizeof(T));
        return *this;
    }
    CArchive& operator<<(const CString& str) { WriteStringObj(str); return *this; }
    CArchive& operator>>(CString& str) { str = ReadStringObj(); return *this; }

    // Reads exactly cb bytes or raises endOfFile.
    void ReadExact(void* p, size_t cb);

    CString m_strFileName;

private:
    void CheckStoring() const;
    void CheckLoading() const;
    void FillBuffer();
    CFile* m_pFile;
    UINT m_nMode;
    std::string m_buf;
    size_t m_nPos = 0;
    bool m_bClosed = false;
};

static_assert(std::endian::native == std::endian::little, "archive forms are written as the host holds them");

namespace kw {

// One value in its archive form: stored or loaded by the archive's mode.
template <typename T>
void SerializeItem(CArchive& ar, T& value)
{
    if (ar.IsStoring()) ar << value;
    else ar >> value;
}

// CArray/CDWordArray/CByteArray archive form of plain elements: the count
// in the count form, then the elements' bytes.
template <typename T>
void SerializeArray(CArchive& ar, std::vector<T>& items)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        if (!items.empty()) {
            const char* p = reinterpret_cast<const char*>(items.data());
            size_t cb = items.size() * sizeof(T);
            while (cb) {
                UINT n = static_cast<UINT>(std::min<size_t>(cb, 0x40000000));
                ar.Write(p, n);
                p += n;
                cb -= n;
            }
        }
        return;
    }
    DWORD_PTR nCount = ar.ReadCount();
    items.clear();
    // Grown as the data arrives, so a corrupt count meets the end of the
    // file before it can ask for memory it describes.
    constexpr size_t kChunk = 65536;
    while (nCount) {
        size_t n = static_cast<size_t>(std::min<DWORD_PTR>(nCount, kChunk));
        size_t nOld = items.size();
        items.resize(nOld + n);
        ar.ReadExact(items.data() + nOld, n * sizeof(T));
        nCount -= n;
    }
}

} // namespace kw

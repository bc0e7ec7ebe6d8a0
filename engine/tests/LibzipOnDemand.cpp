// libzip for the engine's tests that build a workbook (XlsxTestWorkbook.h),
// bound on the first call rather than linked: through its encryption it
// brings the crypto library, which each of the program's processes, one a
// test, would otherwise map and bind for the few tests that write one.

#include <dlfcn.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The library the link would name (the soname of libzip 1.7).
constexpr const char* kLibzip = "libzip.so.4";

void* Entry(const char* pszName)
{
    static void* const hLibrary = [] {
        void* h = ::dlopen(kLibzip, RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) {
            std::fprintf(stderr, "%s cannot be loaded: %s\n", kLibzip, ::dlerror());
            std::abort();
        }
        return h;
    }();
    void* pEntry = ::dlsym(hLibrary, pszName);
    if (pEntry == nullptr) {
        std::fprintf(stderr, "%s has no %s\n", kLibzip, pszName);
        std::abort();
    }
    return pEntry;
}

template <typename TFunction>
TFunction* Bound(const char* pszName)
{
    return reinterpret_cast<TFunction*>(Entry(pszName));
}

} // namespace

extern "C" {

zip_t* zip_open(const char* pszPath, int nFlags, int* pnError)
{
    static auto* const pfn = Bound<decltype(zip_open)>("zip_open");
    return pfn(pszPath, nFlags, pnError);
}

zip_source_t* zip_source_buffer(zip_t* pArchive, const void* pData, zip_uint64_t cbData, int bFreeAfter)
{
    static auto* const pfn = Bound<decltype(zip_source_buffer)>("zip_source_buffer");
    return pfn(pArchive, pData, cbData, bFreeAfter);
}

zip_int64_t zip_file_add(zip_t* pArchive, const char* pszName, zip_source_t* pSource, zip_flags_t flags)
{
    static auto* const pfn = Bound<decltype(zip_file_add)>("zip_file_add");
    return pfn(pArchive, pszName, pSource, flags);
}

int zip_set_file_compression(zip_t* pArchive, zip_uint64_t nIndex, zip_int32_t nMethod, zip_uint32_t nLevel)
{
    static auto* const pfn = Bound<decltype(zip_set_file_compression)>("zip_set_file_compression");
    return pfn(pArchive, nIndex, nMethod, nLevel);
}

void zip_source_free(zip_source_t* pSource)
{
    static auto* const pfn = Bound<decltype(zip_source_free)>("zip_source_free");
    pfn(pSource);
}

void zip_discard(zip_t* pArchive)
{
    static auto* const pfn = Bound<decltype(zip_discard)>("zip_discard");
    pfn(pArchive);
}

int zip_close(zip_t* pArchive)
{
    static auto* const pfn = Bound<decltype(zip_close)>("zip_close");
    return pfn(pArchive);
}

} // extern "C"

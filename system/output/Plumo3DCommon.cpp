#include "system/output/Plumo3DCommon.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "platform/File.h"
#include "platform/Format.h"
#include "platform/MemFile.h"
#include "system/base/VyrFiles.h"
#include "system/output/Plumo3DLogText.h"

namespace ovrin::plumo {

namespace {

std::atomic<int> s_nInstances{0};

template <class... A>
CString Fmt(const char16_t* pszFormat, const A&... args)
{
    return CString(KwFormat(pszFormat, log_arg::Pass(args)...).c_str());
}

template <class T>
const void* Ptr(const T* p)
{
    return p;
}

template <class T>
T* Mutable(const T* p)
{
    // The scene object only reads the records it is handed.
    return const_cast<T*>(p);
}

// An out-parameter as read back for the exit line; a missing one reads 0.
template <class T>
T Out(const T* p)
{
    return p ? *p : T{};
}

float* Zeroed(float* p)
{
    if (p) *p = 0.0f;
    return p;
}

// A caller's text buffer, as far as it holds text: never past its size,
// whether or not anyone wrote a terminator into it.
CString Text(const char16_t* p, uint64_t nSize)
{
    if (!p) return CString(u"(null)");
    const uint64_t nMax = std::min<uint64_t>(nSize, std::numeric_limits<int>::max());
    int n = 0;
    while (uint64_t(n) < nMax && p[n] != 0) ++n;
    return CString(p, n);
}

// The scene object counts in int; a larger buffer is still that large.
int SizeArg(uint64_t nSize)
{
    return static_cast<int>(std::min<uint64_t>(nSize, std::numeric_limits<int>::max()));
}

template <class R>
bool Failed(int nRule, const R& r)
{
    if (nRule == 1) return !(r == static_cast<R>(1));
    if (nRule == 2) return r == static_cast<R>(-1);
    return false;
}

} // namespace

CPlumo3D_Common::CPlumo3D_Common(CLumora3DCommon* pCommon)
    : CLogWrite(u"CPlumo3D_Common", kLogWrapper), m_pCommon(pCommon)
{
    SetLogName(Fmt(u"CPlumo3D_Common(%d)", ++s_nInstances));
}

CPlumo3D_Common::~CPlumo3D_Common() = default;

template <class R, class Entry, class Call, class Exit>
R CPlumo3D_Common::Forward(EFail nFail, Entry entry, Call call, Exit exit) const
{
    // Texts are made only for lines that are written: a record's text is
    // long, and most wrappers run silent.
    if (GetLogLevel() >= kLogWrapper.nEntry) AddFuncLog(entry());
    if constexpr (std::is_void_v<R>) {
        call();
        if (GetLogLevel() >= kLogWrapper.nInfo) AddFuncEndLog(true, exit(0));
    } else {
        const R r = static_cast<R>(call());
        const bool bOk = !Failed(static_cast<int>(nFail), r);
        if (GetLogLevel() >= (bOk ? kLogWrapper.nInfo : kLogWrapper.nError)) AddFuncEndLog(bOk, exit(r));
        return r;
    }
}

#define P3D_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define P3D_END entry() + u" = END"
#define P3D_BOOL entry() + Fmt(u" = %s", GetBooleanText(static_cast<int>(r)))
#define P3D_UINT entry() + Fmt(u" = %u", r)
#define P3D_INT entry() + Fmt(u" = %d", r)
#define P3D_FLOAT entry() + Fmt(u" = %f", r)
#define P3D_NAMED(NAME_OF) entry() + u" = " + NAME_OF(r)
#define P3D_WHOLE(TEXT, SHOW) Fmt(TEXT P3D_ARGS SHOW)
#define P3D_ALONE entry()
#define P3D_NEVER EFail::Never
#define P3D_NOT_ONE EFail::NotOne
#define P3D_MINUS_ONE EFail::MinusOne

#define P3D_OP(R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)                                              \
    R CPlumo3D_Common::NAME PARAMS                                                                         \
    {                                                                                                      \
        const auto entry = [&]() -> CString { return Fmt(ENTRY P3D_ARGS SHOW); };                          \
        return Forward<R>(                                                                                 \
            FAIL, entry, [&] { return m_pCommon->CALL; },                                                  \
            [&](const auto& r) -> CString {                                                                \
                (void)r;                                                                                   \
                return EXIT;                                                                               \
            });                                                                                            \
    }
#define P3D_PASS(R, NAME, PARAMS, CALL) \
    R CPlumo3D_Common::NAME PARAMS { return static_cast<R>(m_pCommon->CALL); }
#include "system/output/Plumo3DCommonOps.inc"
#undef P3D_OP
#undef P3D_PASS

int CPlumo3D_Common::Load3DScene(const char16_t* pszPath)
{
    const auto entry = [&]() -> CString { return Fmt(u"Load3DScene(%s)", pszPath); };
    return Forward<int>(
        EFail::NotOne, entry,
        [&] {
            UINT nLength = 0;
            uint8_t* pImage = LoadFileToMem(pszPath, nLength);
            if (!pImage) return 0;
            int nResult = 0;
            {
                CMemFile file;
                file.Attach(pImage, nLength);
                nResult = m_pCommon->Load3DSceneFromMemFile(&file);
                file.Detach();
            }
            FreeMem(pImage);
            return nResult;
        },
        [&](int r) -> CString { return P3D_BOOL; });
}

uint8_t* CPlumo3D_Common::LoadFileToMem(const char16_t* pszPath, UINT& nLength)
{
    nLength = 0;
    if (!CVyrFiles::FileStat(pszPath)) return nullptr;
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return nullptr;
    ULONGLONG nSize = 0;
    try {
        nSize = file.GetLength();
    } catch (CFileException* e) {
        e->Delete();
    }
    // One 32-bit read takes the whole file or the load fails, before any
    // memory is taken for it.
    if (nSize == 0 || nSize > std::numeric_limits<UINT>::max()) {
        CVyrFiles::FileClose(&file);
        return nullptr;
    }
    auto* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(nSize)));
    if (!p) {
        CVyrFiles::FileClose(&file);
        return nullptr;
    }
    const UINT nRead = CVyrFiles::FileRead(&file, p, static_cast<UINT>(nSize));
    CVyrFiles::FileClose(&file);
    if (nRead != nSize) {
        FreeMem(p);
        return nullptr;
    }
    nLength = nRead;
    return p;
}

void CPlumo3D_Common::FreeMem(uint8_t* p) { std::free(p); }

} // namespace ovrin::plumo

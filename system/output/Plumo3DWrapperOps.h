#pragma once
// For the sources of the logged 3D wrappers only: the helpers their
// operation tables use and the macros that turn a table row into an
// operation of CPlumo3DWrapper's pattern. A table row gives
//   result type, name, parameters, the library call,
//   entry text, its arguments, exit form, when the exit counts as failed.
// Exit forms: P3D_END (" = END"), P3D_BOOL (" = TRUE"/"FALSE" for exactly
// 1), P3D_UINT, P3D_INT, P3D_FLOAT, P3D_PTR (" = %u"/"%d"/"%f"/"%p"),
// P3D_NAMED(f) (the result's name by f), all after the entry text written
// again; P3D_WHOLE (text, arguments) for an exit line of its own, whose
// arguments may use the result r; P3D_ALONE for the entry text alone;
// P3D_NO_EXIT for no exit line. Failure: P3D_NOT_ONE (anything but 1), P3D_MINUS_ONE (-1
// only), P3D_NOT_ZERO (anything but 0), P3D_NULL (null or 0), P3D_NEVER.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/CString.h"
#include "platform/Format.h"
#include "system/output/Plumo3DWrapper.h"

namespace ovrin::plumo::wrapper_ops {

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
    // The libraries only read the records they are handed.
    return const_cast<T*>(p);
}

// An out-parameter as read back for the exit line; a missing one reads 0.
template <class T>
T Out(const T* p)
{
    return p ? *p : T{};
}

inline float* Zeroed(float* p)
{
    if (p) *p = 0.0f;
    return p;
}

// A caller's text buffer, as far as it holds text: never past its size,
// whether or not anyone wrote a terminator into it.
inline CString Text(const char16_t* p, uint64_t nSize)
{
    if (!p) return CString(u"(null)");
    const uint64_t nMax = std::min<uint64_t>(nSize, std::numeric_limits<int>::max());
    int n = 0;
    while (uint64_t(n) < nMax && p[n] != 0) ++n;
    return CString(p, n);
}
// A negative size holds nothing.
inline CString Text(const char16_t* p, int nSize) { return Text(p, nSize < 0 ? uint64_t(0) : uint64_t(nSize)); }

// The libraries count in int; a larger buffer is still that large.
inline int SizeArg(uint64_t nSize)
{
    return static_cast<int>(std::min<uint64_t>(nSize, std::numeric_limits<int>::max()));
}

} // namespace ovrin::plumo::wrapper_ops

#define P3D_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define P3D_END entry() + u" = END"
#define P3D_BOOL entry() + Fmt(u" = %s", GetBooleanText(static_cast<int>(r)))
#define P3D_UINT entry() + Fmt(u" = %u", r)
#define P3D_INT entry() + Fmt(u" = %d", r)
#define P3D_FLOAT entry() + Fmt(u" = %f", r)
#define P3D_PTR entry() + Fmt(u" = %p", Ptr(r))
#define P3D_NAMED(NAME_OF) entry() + u" = " + NAME_OF(r)
#define P3D_WHOLE(TEXT, SHOW) Fmt(TEXT P3D_ARGS SHOW)
#define P3D_ALONE entry()
#define P3D_NO_EXIT NoExit {}
#define P3D_NEVER EFail::Never
#define P3D_NOT_ONE EFail::NotOne
#define P3D_MINUS_ONE EFail::MinusOne
#define P3D_NOT_ZERO EFail::NotZero
#define P3D_NULL EFail::Null

// One logged operation of CLASS, whose library object is TARGET.
#define P3D_DEFINE_OP(CLASS, TARGET, R, NAME, PARAMS, CALL, ENTRY, SHOW, EXIT, FAIL)                        \
    R CLASS::NAME PARAMS                                                                                   \
    {                                                                                                      \
        const auto entry = [&]() -> CString { return Fmt(ENTRY P3D_ARGS SHOW); };                          \
        return Forward<R>(                                                                                 \
            FAIL, entry, [&] { return TARGET->CALL; },                                                     \
            [&](const auto& r) {                                                                           \
                (void)r;                                                                                   \
                return EXIT;                                                                               \
            });                                                                                            \
    }
// One unlogged operation: the library's result at once.
#define P3D_DEFINE_PASS(CLASS, TARGET, R, NAME, PARAMS, CALL) \
    R CLASS::NAME PARAMS { return static_cast<R>(TARGET->CALL); }

#pragma once
// CPlumo3DWrapper: what every logged wrapper of the 3D libraries shares.
// An operation writes its call, makes the one library call with its
// arguments unchanged, writes the result, and hands the result back
// unchanged. Lines: entries from log level 3, successful exits from 4,
// failed exits as error lines from 3. A line's text is made only when it
// is written, since most wrappers run silent and record texts are long.

#include <type_traits>
#include <utility>

#include "system/output/LogWrite.h"

namespace ovrin::plumo {

class CPlumo3DWrapper : public CLogWrite {
protected:
    explicit CPlumo3DWrapper(const char16_t* pszName) : CLogWrite(pszName, kLogWrapper) {}

    // When an exit line counts as failed; a pointer result fails only as
    // Null.
    enum class EFail { Never, NotOne, MinusOne, NotZero, Null };
    // The exit form of an operation that writes its entry line only.
    struct NoExit {};

    template <class R>
    static bool Failed(EFail nFail, const R& r)
    {
        if constexpr (std::is_pointer_v<R>) {
            return nFail == EFail::Null && r == nullptr;
        } else {
            switch (nFail) {
            case EFail::NotOne: return !(r == static_cast<R>(1));
            case EFail::MinusOne: return r == static_cast<R>(-1);
            case EFail::NotZero: return !(r == static_cast<R>(0));
            case EFail::Null: return r == static_cast<R>(0);
            case EFail::Never: break;
            }
            return false;
        }
    }

    // entry() and exit(result) give the two texts; exit(0) for an
    // operation without result.
    template <class R, class Entry, class Call, class Exit>
    R Forward(EFail nFail, Entry entry, Call call, Exit exit) const
    {
        if (GetLogLevel() >= kLogWrapper.nEntry) AddFuncLog(entry());
        if constexpr (std::is_void_v<R>) {
            constexpr bool bNoExit = std::is_same_v<decltype(exit(0)), NoExit>;
            call();
            if constexpr (!bNoExit)
                if (GetLogLevel() >= kLogWrapper.nInfo) AddFuncEndLog(true, exit(0));
        } else {
            constexpr bool bNoExit = std::is_same_v<decltype(exit(std::declval<const R&>())), NoExit>;
            const R r = static_cast<R>(call());
            if constexpr (!bNoExit) {
                const bool bOk = !Failed(nFail, r);
                if (GetLogLevel() >= (bOk ? kLogWrapper.nInfo : kLogWrapper.nError)) AddFuncEndLog(bOk, exit(r));
            }
            return r;
        }
    }
};

} // namespace ovrin::plumo

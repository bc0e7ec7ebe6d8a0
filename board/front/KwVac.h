#pragma once
// The board front: the one class through which the system reaches a video
// board without knowing which board it is. It owns the board library's
// object for the one supported board type and hands each board operation
// to it; without a working board every operation answers its fail value
// at once and records no text.
//
// No lock of its own: callers serialise Initialize, Relese and
// destruction against every other call on the same front; the forwarded
// operations run on the callers' threads and meet the board library's
// own locks. The error texts are read from the thread that failed.

#include <cstdint>

#include "board/front/KwVacRows.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCriticalSection;
class CKWFrameBuffer;
class CKwEvent;
class CKwMio;
class CKwfbCs;

enum EKwGraphicBoard : int32_t {
    eKwGraphicBoardNone = 0,
    eKwGraphicBoardXmio = 1,
    eKwGraphicBoardTR52 = 2,
    eKwGraphicBoardDigiSuite = 3,
};

class CKwVac {
public:
    CKwVac() = default;
    CKwVac(const CKwVac&) = delete;
    CKwVac& operator=(const CKwVac&) = delete;
    virtual ~CKwVac();

    bool Initialize(EKwGraphicBoard eBoard, int32_t nMode);
    // So spelt; always true.
    bool Relese();
    bool Setup(int32_t nVideoMode, int32_t nSecondMode, const char16_t* pszParam);

    // Never null; valid until the next text is recorded.
    const char16_t* GetLastError() const { return m_strLastError.GetString(); }
    const char16_t* GetLastErrorNext() const { return m_strLastErrorNext.GetString(); }
    const char16_t* GetDriverName() const { return u"X.mio"; }

    // Whether a board of the kind can be used; the front's own state is
    // neither read nor changed.
    bool CheckGraphicBoardXmio();
    bool CheckGraphicBoardTR52() { return false; }
    bool CheckGraphicBoardDigiSuite() { return false; }
    EKwGraphicBoard CheckGraphicBoardDefault();

#define KW_MIO_EXPORT(routing, result, name, params, args, fail)                                                    \
    KW_VAC_UNLESS_OMITTED(name)(result name KW_VAC_PARAMS(routing, params);)
#include "board/core/KwMioExports.def"
#undef KW_MIO_EXPORT
#define KW_VAC_HAND(result, name, params, args) result name params;
#define KW_VAC_OWN(result, name, params, call) result name params;
#include "board/front/KwVacOwn.def"
#undef KW_VAC_OWN
#undef KW_VAC_HAND

protected:
    void _SetLastError(const char16_t* pszText);

private:
    // The library's object when the board type is 1 (it initialised).
    CKwMio* ReadyMio() const { return m_eGraphicBoard == eKwGraphicBoardXmio ? m_pKwMio : nullptr; }

    EKwGraphicBoard m_eGraphicBoard = eKwGraphicBoardNone;
    CKwMio* m_pKwMio = nullptr;
    CString m_strLastError;
    CString m_strLastErrorNext;
};

// How the front makes a board library object; null when that fails.
// Tests replace it to see an allocation fail.
using KwVacNewMioFn = CKwMio* (*)();
extern KwVacNewMioFn g_pfnKwVacNewMio;

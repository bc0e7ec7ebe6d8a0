/*
 * Creates, owns and destroys a single CKwMio object and hands calls on to it. Initialize keeps the
 * object only once it has started, and the forwarded bodies, expanded from two tables, fetch it
 * through ReadyMio on each call and return their fail value when there is none. Relese puts the
 * front back to no board, after which Initialize is accepted again; the error texts stay as they
 * were.
 */
#include "board/front/KwVac.h"

#include <new>

#include "board/core/KwMio.h"

namespace {

// The nothrow form turns a failed allocation into null, which both callers of the hook test for.
CKwMio* NewMio() { return new (std::nothrow) CKwMio; }

} // namespace

KwVacNewMioFn g_pfnKwVacNewMio = NewMio;

CKwVac::~CKwVac() { Relese(); }

void CKwVac::_SetLastError(const char16_t* pszText)
{
    // The older text has to move first; in the other order both fields would end up holding the
    // new one.
    m_strLastErrorNext = m_strLastError;
    m_strLastError = pszText ? pszText : u"";
}

bool CKwVac::Initialize(EKwGraphicBoard eBoard, int32_t nMode)
{
    if (m_eGraphicBoard != eKwGraphicBoardNone) {
        _SetLastError(u"既に初期化されています。");
        return false;
    }
    switch (eBoard) {
    case eKwGraphicBoardXmio: {
        CKwMio* pMio = g_pfnKwVacNewMio();
        if (!pMio) {
            _SetLastError(u"KwMio メモリ確保失敗");
            return false;
        }
        if (!pMio->Initialize(nMode)) {
            // The text is taken while the object that supplies it still exists; the delete has to
            // come after.
            _SetLastError(pMio->GetLastError());
            delete pMio;
            return false;
        }
        // Both members are set only after success, so a failed attempt leaves the front at no
        // board and free to try again.
        m_pKwMio = pMio;
        m_eGraphicBoard = eKwGraphicBoardXmio;
        return true;
    }
    case eKwGraphicBoardTR52: _SetLastError(u"TR52 未対応"); return false;
    case eKwGraphicBoardDigiSuite: _SetLastError(u"DigiSuite 未対応"); return false;
    default: _SetLastError(u"不明なボードID"); return false;
    }
}

bool CKwVac::Relese()
{
    // Deleting null does nothing, so a repeated Relese, or the destructor after one, has no
    // further effect.
    delete m_pKwMio;
    m_pKwMio = nullptr;
    m_eGraphicBoard = eKwGraphicBoardNone;
    return true;
}

bool CKwVac::Setup(int32_t nVideoMode, int32_t nSecondMode, const char16_t* pszParam)
{
    // The mode is checked before the board, so a mode of 3 records a text even with no board,
    // while mode 1 with no board fails without one.
    if (nVideoMode != 1 && nVideoMode != 2) {
        _SetLastError(u"VideoMode(HD/SD) Error");
        return false;
    }
    CKwMio* pMio = ReadyMio();
    if (!pMio) return false;
    const bool bDone = pMio->Setup(nVideoMode, nSecondMode, pszParam);
    if (!bDone) _SetLastError(pMio->GetLastError());
    return bDone;
}

bool CKwVac::CheckGraphicBoardXmio()
{
    // The probe works on a throwaway object and records no text, even when its Initialize fails.
    CKwMio* pMio = g_pfnKwVacNewMio();
    if (!pMio) return false;
    const bool bUsable = pMio->Initialize(0);
    delete pMio;
    return bUsable;
}

EKwGraphicBoard CKwVac::CheckGraphicBoardDefault()
{
    if (CheckGraphicBoardXmio()) return eKwGraphicBoardXmio;
    if (CheckGraphicBoardTR52()) return eKwGraphicBoardTR52;
    if (CheckGraphicBoardDigiSuite()) return eKwGraphicBoardDigiSuite;
    return eKwGraphicBoardNone;
}

#define KW_MIO_EXPORT(routing, result, name, params, args, fail)                                                    \
    KW_VAC_UNLESS_OMITTED(name)(result CKwVac::name KW_VAC_PARAMS(routing, params) {                                 \
        CKwMio* pMio = ReadyMio();                                                                                   \
        if (!pMio) return KW_VAC_FAIL(name, result);                                                                 \
        return pMio->name KW_VAC_ARGS(routing, params, args);                                                        \
    })
#include "board/core/KwMioExports.def"
#undef KW_MIO_EXPORT
// The call argument is an expression pasted into the body, so it can use pMio and the parameter
// names.
#define KW_VAC_OWN(result, name, params, call)                                                                      \
    result CKwVac::name params                                                                                       \
    {                                                                                                                \
        CKwMio* pMio = ReadyMio();                                                                                   \
        if (!pMio) return KW_VAC_FAIL(name, result);                                                                 \
        return call;                                                                                                 \
    }
#define KW_VAC_HAND(result, name, params, args) KW_VAC_OWN(result, name, params, pMio->name args)
#include "board/front/KwVacOwn.def"
#undef KW_VAC_HAND
#undef KW_VAC_OWN

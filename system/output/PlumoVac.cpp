/*
 * Holds one board front and passes operations on to it, with logging around the calls. The front
 * is either owned or lent, and one flag beside the pointer decides whether it is deleted here.
 * Each row of PlumoVacOps.inc expands through the macros below into one member function; logged
 * rows go through Forward, the others call the front directly. Both kinds check for a front at
 * every call, so one may be attached or dropped between calls.
 */
#include "system/output/PlumoVac.h"

#include <type_traits>

#include "board/front/KwVacRows.h"
#include "system/output/Plumo3DWrapperOps.h"

namespace ovrin::plumo {

using wrapper_ops::Fmt;
using wrapper_ops::Ptr;

namespace {

// One code of a four-value layer array; a missing array reads 0.
int32_t Code(const int32_t* pCodes, int n) { return pCodes ? pCodes[n] : 0; }

} // namespace

CPlumoVac::CPlumoVac() : CLogWrite(u"CPlumoVac", kLogWrapper) {}

CPlumoVac::~CPlumoVac()
{
    if (!m_bAttach) delete m_pVac;
}

bool CPlumoVac::CreateVac()
{
    AddFuncLog(u"CreateVac()");
    bool bCreated = false;
    if (!m_pVac) {
        m_pVac = new CKwVac;
        // AttachVac(nullptr) leaves the flag set with no front held; unless it is cleared here,
        // the new front would count as lent and never be deleted.
        m_bAttach = false;
        bCreated = true;
    }
    AddFuncEndLogFormat(bCreated, u"CreateVac() = %s(0x%p)", GetBooleanText(bCreated), Ptr(m_pVac));
    return bCreated;
}

bool CPlumoVac::AttachVac(CKwVac* pFront)
{
    AddFuncLogFormat(u"AttachVac(0x%p)", Ptr(pFront));
    // A lent front may be replaced; an owned one would be lost.
    const bool bTaken = !m_pVac || m_bAttach;
    if (bTaken) {
        m_pVac = pFront;
        m_bAttach = true;
    }
    AddFuncEndLogFormat(bTaken, u"AttachVac(0x%p) = %s(0x%p)", Ptr(pFront), GetBooleanText(bTaken), Ptr(m_pVac));
    return bTaken;
}

void CPlumoVac::DetachhVac()
{
    AddFuncLog(u"DetachhVac()");
    m_pVac = nullptr;
    m_bAttach = false;
    AddFuncEndLog(true, u"DetachhVac() = End");
}

void CPlumoVac::DestroyVac()
{
    AddFuncLog(u"DestroyVac()");
    // A lent front is only forgotten. Clearing the pointer afterwards keeps the destructor from
    // deleting an owned front twice.
    if (!m_bAttach) delete m_pVac;
    m_pVac = nullptr;
    m_bAttach = false;
    AddFuncEndLog(true, u"DestroyVac() = End");
}

// Without a front the result is the front's own fail value and the exit
// line a failure, whatever the row's rule.
template <class R, class Call, class Fail, class Entry, class Exit, class Ok>
R CPlumoVac::Forward(ELog nLog, Call call, Fail fail, Entry entry, Exit exit, Ok ok) const
{
    // Read once, so the entry and exit lines of one call are judged by the same level even if it
    // changes meanwhile.
    const LogLevel nLevel = GetLogLevel();
    if (nLog == ELog::Both && nLevel >= kLogWrapper.nEntry) AddFuncLog(entry());
    const auto end = [&](bool bOk, const auto& r) {
        // At level 3 a successful Both row leaves its entry line alone, while a failed one writes
        // both lines. A GetExit row is written at level 3 whatever its outcome.
        const LogLevel nGate =
            nLog == ELog::GetExit ? kLogWrapper.nEntry : bOk ? kLogWrapper.nInfo : kLogWrapper.nError;
        if (nLevel < nGate) return;
        if (nLog == ELog::GetExit) AddGetFuncEndLog(bOk, exit(r));
        else AddFuncEndLog(bOk, exit(r));
    };
    // A void operation has no result to judge, so having a front counts as success; the 0 only
    // fills the parameter of exit.
    if constexpr (std::is_void_v<R>) {
        if (m_pVac) call();
        end(m_pVac != nullptr, 0);
    } else {
        const R r = m_pVac ? static_cast<R>(call()) : fail();
        end(m_pVac && ok(r), r);
        return r;
    }
}

// Applied to a parenthesised list: (a, b) becomes ", a, b" and () becomes nothing, so a text
// without values gets no stray comma.
#define PV_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define PV_BOTH ELog::Both
#define PV_EXIT ELog::Exit
#define PV_GET ELog::GetExit
#define B(b) GetBooleanText(static_cast<bool>(b))
// These exit texts use the names entry and r from inside PV_OP. They run entry again after the
// call, so a parameter the call changed shows its new value.
#define PV_END entry() + u" = END"
#define PV_BOOL entry() + Fmt(u" = %s", B(r))
#define PV_INT entry() + Fmt(u" = %d", r)
#define PV_U64 entry() + Fmt(u" = %llu", static_cast<unsigned long long>(r))
#define PV_FLOAT entry() + Fmt(u" = %f", static_cast<double>(r))
#define PV_PTR entry() + Fmt(u" = 0x%p", Ptr(r))
#define PV_TEXT entry() + Fmt(u" = %s", r)
#define PV_BARE entry()
#define PV_WHOLE(TEXT, SHOW) Fmt(TEXT PV_ARGS SHOW)
#define PV_TRUE r == true
#define PV_ZERO r == 0
#define PV_NOT_MINUS_ONE r != -1
#define PV_ALWAYS true

#define PV_OP(R, NAME, PARAMS, ARGS, LOG, ENTRY, SHOW, EXIT, OK)                                  \
    R CPlumoVac::NAME PARAMS                                                                      \
    {                                                                                             \
        const auto entry = [&]() -> CString { return Fmt(ENTRY PV_ARGS SHOW); };                  \
        return Forward<R>(                                                                        \
            LOG, [&] { return m_pVac->NAME ARGS; }, [] { return KW_VAC_FAIL(NAME, R); }, entry,   \
            [&](const auto& r) -> CString {                                                       \
                (void)r;                                                                          \
                return EXIT;                                                                      \
            },                                                                                    \
            [](const auto& r) { return (void)r, OK; });                                            \
    }
#define PV_PASS(R, NAME, PARAMS, ARGS) \
    R CPlumoVac::NAME PARAMS { return m_pVac ? static_cast<R>(m_pVac->NAME ARGS) : KW_VAC_FAIL(NAME, R); }
#include "system/output/PlumoVacOps.inc"
#undef PV_OP
#undef PV_PASS
#undef B

} // namespace ovrin::plumo

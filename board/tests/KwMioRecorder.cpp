/*
 * Gives CKwMio bodies that talk to no board: a call is turned into text and stored in one
 * process-wide recorder, and the answer comes from the value stored there under the operation's
 * name. The constructor and destructor keep the count of live objects, and a few members are
 * written by hand. The other bodies are generated from the included tables, so a row added there
 * gets its recording body here without further work.
 */
#include "board/tests/KwMioRecorder.h"

#include <type_traits>

#include "board/core/KwMio.h"
#include "board/front/KwVacRows.h"

const char16_t kKwMioEmptyText[1] = {u'\0'};

CKwMioRecorder& KwMioRecorder()
{
    static CKwMioRecorder s_recorder;
    return s_recorder;
}

namespace {

template <class T>
std::string ArgText(const T& value)
{
    if constexpr (std::is_pointer_v<T>) return value ? "ptr" : "null";
    else if constexpr (std::is_floating_point_v<T>) return std::to_string(value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return std::to_string(static_cast<int64_t>(value));
    else return "?";
}

template <class R, class... A>
R Record(const char* pszName, const A&... args)
{
    // The call is stored before the answer is looked up. The lookup by operator[] adds a 0 entry
    // for a name with no answer set, which reads as false, 0 or null.
    KwMioRecorder().calls.push_back({pszName, {ArgText(args)...}});
    const int64_t nAnswer = KwMioRecorder().answers[pszName];
    if constexpr (std::is_pointer_v<R>) return reinterpret_cast<R>(static_cast<intptr_t>(nAnswer));
    else if constexpr (!std::is_void_v<R>) return static_cast<R>(nAnswer);
}

} // namespace

CKwMio::CKwMio() { ++KwMioRecorder().nLive; }
CKwMio::~CKwMio()
{
    --KwMioRecorder().nLive;
    Record<void>("~CKwMio");
}

bool CKwMio::Initialize(int32_t nMode) { return Record<bool>("Initialize", nMode); }
bool CKwMio::Setup(int32_t nVideoMode, int32_t nSecondMode, const char16_t* pszName)
{
    return Record<bool>("Setup", nVideoMode, nSecondMode, pszName);
}
const char16_t* CKwMio::GetLastError()
{
    return KwMioRecorder().bNoText ? nullptr : KwMioRecorder().strLastError.c_str();
}
int32_t CKwMio::GetVtDelayRangeCur() { return Record<int32_t>("GetVtDelayRangeCur"); }
int32_t CKwMio::GetHzDelayRangeCur() { return Record<int32_t>("GetHzDelayRangeCur"); }

#define KW_MIO_EXPORT(routing, result, name, params, args, fail)                                                    \
    result CKwMio::name KW_VAC_PARAMS(routing, params)                                                               \
    {                                                                                                                \
        return Record<result> KW_VAC_RECORDED(#name, routing, params, args);                                         \
    }
#define KW_VAC_RECORDED(text, routing, params, args) KW_VAC_RECORDED_I(text, KW_VAC_ARGS(routing, params, args))
// The second step lets the parenthesised argument list expand first, so that KW_VAC_COMMA_ARGS can
// take it as its own arguments. With no arguments __VA_OPT__ drops the comma, giving ("Name") and
// not ("Name", ).
#define KW_VAC_RECORDED_I(text, arguments) (text KW_VAC_COMMA_ARGS arguments)
#define KW_VAC_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#include "board/core/KwMioExports.def"
#undef KW_MIO_EXPORT
#define KW_VAC_HAND(result, name, params, args)                                                                     \
    result CKwMio::name params { return Record<result> KW_VAC_RECORDED(#name, C, params, args); }
#define KW_VAC_OWN(result, name, params, call)
#include "board/front/KwVacOwn.def"
#undef KW_VAC_OWN
#undef KW_VAC_HAND

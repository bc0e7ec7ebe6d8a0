#include "system/base/VyrRecords.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"

namespace {

template <typename T, size_t N>
auto GetField(const T (&field)[N])
{
    const size_t n = std::find(field, field + N, T(0)) - field;
    if constexpr (sizeof(T) == 1) {
        CStringA str(field, static_cast<int>(n));
        str.TrimRight();
        return str;
    } else {
        CString str(field, static_cast<int>(n));
        str.TrimRight();
        return str;
    }
}

// A field has no room for a terminator, so a text of the full width ends
// the field; a double-byte character that would straddle the end is left
// out whole.
template <size_t N>
void SetField(char (&field)[N], const char* pszText)
{
    size_t n = 0;
    const size_t cbText = pszText ? std::strlen(pszText) : 0;
    while (n < cbText) {
        const size_t cb = (kw::IsCp932LeadByte(static_cast<unsigned char>(pszText[n])) && n + 1 < cbText) ? 2 : 1;
        if (n + cb > N) break;
        n += cb;
    }
    std::memset(field, 0, N);
    if (n > 0) std::memcpy(field, pszText, n);
}

template <size_t N>
void SetField(char16_t (&field)[N], const char16_t* pszText)
{
    std::fill(field, field + N, u'\0');
    if (pszText == nullptr) return;
    for (size_t i = 0; i < N && pszText[i] != u'\0'; ++i) field[i] = pszText[i];
}

} // namespace

CStringA VYR_PROGRAM_INFO::getCode() const { return GetField(Code); }
CStringA VYR_PROGRAM_INFO::getTitle() const { return GetField(Title); }
CStringA VYR_PROGRAM_INFO::getOaDateFROM() const { return GetField(OaDateFROM); }
CStringA VYR_PROGRAM_INFO::getOaDateTO() const { return GetField(OaDateTO); }
CStringA VYR_PROGRAM_INFO::getOaWeekFlag() const { return GetField(OaWeekFlag); }
void VYR_PROGRAM_INFO::setCode(const char* pszText) { SetField(Code, pszText); }
void VYR_PROGRAM_INFO::setTitle(const char* pszText) { SetField(Title, pszText); }
void VYR_PROGRAM_INFO::setOaDateFROM(const char* pszText) { SetField(OaDateFROM, pszText); }
void VYR_PROGRAM_INFO::setOaDateTO(const char* pszText) { SetField(OaDateTO, pszText); }
void VYR_PROGRAM_INFO::setOaWeekFlag(const char* pszText) { SetField(OaWeekFlag, pszText); }

CString VYR_PROGRAM_INFO_W::getCode() const { return GetField(Code); }
CString VYR_PROGRAM_INFO_W::getTitle() const { return GetField(Title); }
CString VYR_PROGRAM_INFO_W::getOaDateFROM() const { return GetField(OaDateFROM); }
CString VYR_PROGRAM_INFO_W::getOaDateTO() const { return GetField(OaDateTO); }
CString VYR_PROGRAM_INFO_W::getOaWeekFlag() const { return GetField(OaWeekFlag); }
void VYR_PROGRAM_INFO_W::setCode(const char16_t* pszText) { SetField(Code, pszText); }
void VYR_PROGRAM_INFO_W::setTitle(const char16_t* pszText) { SetField(Title, pszText); }
void VYR_PROGRAM_INFO_W::setOaDateFROM(const char16_t* pszText) { SetField(OaDateFROM, pszText); }
void VYR_PROGRAM_INFO_W::setOaDateTO(const char16_t* pszText) { SetField(OaDateTO, pszText); }
void VYR_PROGRAM_INFO_W::setOaWeekFlag(const char16_t* pszText) { SetField(OaWeekFlag, pszText); }

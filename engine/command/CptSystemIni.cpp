#include "engine/command/CptSystemIni.h"

#include "engine/command/CptDrawIni.h"

namespace {

struct KeyName {
    const char16_t* pszName;
    WORD wKey;
};

// The key names an accelerator text may end with, and their virtual keys.
constexpr KeyName s_keyNames[] = {
    {u"Ins", 0x2D},   {u"Del", 0x2E},   {u"Home", 0x24},   {u"End", 0x23},   {u"PageDw", 0x22},
    {u"PageUp", 0x21}, {u"Esc", 0x1B},  {u"Enter", 0x0D},  {u"Tab", 0x09},   {u"Left", 0x25},
    {u"Up", 0x26},    {u"Right", 0x27}, {u"Down", 0x28},
    {u"A", 0x41}, {u"B", 0x42}, {u"C", 0x43}, {u"D", 0x44}, {u"E", 0x45}, {u"F", 0x46}, {u"G", 0x47},
    {u"H", 0x48}, {u"I", 0x49}, {u"J", 0x4A}, {u"K", 0x4B}, {u"L", 0x4C}, {u"M", 0x4D}, {u"N", 0x4E},
    {u"O", 0x4F}, {u"P", 0x50}, {u"Q", 0x51}, {u"R", 0x52}, {u"S", 0x53}, {u"T", 0x54}, {u"U", 0x55},
    {u"V", 0x56}, {u"W", 0x57}, {u"X", 0x58}, {u"Y", 0x59}, {u"Z", 0x5A},
    {u"0", 0x30}, {u"1", 0x31}, {u"2", 0x32}, {u"3", 0x33}, {u"4", 0x34},
    {u"5", 0x35}, {u"6", 0x36}, {u"7", 0x37}, {u"8", 0x38}, {u"9", 0x39},
    {u"-", 0x6D}, {u"+", 0x6B}, {u"*", 0x6A}, {u"/", 0x6F},
    {u"Num0", 0x60}, {u"Num1", 0x61}, {u"Num2", 0x62}, {u"Num3", 0x63}, {u"Num4", 0x64},
    {u"Num5", 0x65}, {u"Num6", 0x66}, {u"Num7", 0x67}, {u"Num8", 0x68}, {u"Num9", 0x69},
    {u"F1", 0x70}, {u"F2", 0x71}, {u"F3", 0x72}, {u"F4", 0x73}, {u"F5", 0x74}, {u"F6", 0x75},
    {u"F7", 0x76}, {u"F8", 0x77}, {u"F9", 0x78}, {u"F10", 0x79}, {u"F11", 0x7A}, {u"F12", 0x7B},
};
static_assert(std::size(s_keyNames) == 75);

constexpr struct {
    const char16_t* pszPrefix;
    int nLength;
    BYTE byFlag;
} s_prefixes[] = {{u"Ctrl+", 5, FCONTROL}, {u"Shift+", 6, FSHIFT}, {u"Alt+", 4, FALT}};

} // namespace

int CCptSystemIni::Initial()
{
    m_nTiffUseMode = 0;
    m_nRealtimeUpdate = 1;
    m_nAnimeStartWaitMode = 1;
    m_nAnimeStartWaitMode2 = 2;
    return 1;
}

CString CCptSystemIni::ExGetPrivateProfileTxt(const char16_t* pszSection, const char16_t* pszKey,
                                              const char16_t* pszDefault, const char16_t* pszFile)
{
    return CCptDrawIni::ExGetPrivateProfileTxt(pszSection, pszKey, pszDefault, pszFile);
}

ACCEL CCptSystemIni::ExGetPrivateProfileAcc(const char16_t* pszSection, const char16_t* pszKey, const char16_t* pszFile)
{
    ACCEL accel = {};
    CString strText = ExGetPrivateProfileTxt(pszSection, pszKey, u"", pszFile);
    while (!strText.IsEmpty()) {
        bool bPrefix = false;
        for (const auto& prefix : s_prefixes) {
            if (strText.Left(prefix.nLength).CompareNoCase(prefix.pszPrefix) == 0) {
                accel.fVirt |= prefix.byFlag;
                strText = strText.Mid(prefix.nLength);
                bPrefix = true;
                break;
            }
        }
        if (bPrefix) continue;
        for (const KeyName& name : s_keyNames) {
            if (strText.CompareNoCase(name.pszName) == 0) {
                accel.key = name.wKey;
                break;
            }
        }
        break;
    }
    return accel;
}

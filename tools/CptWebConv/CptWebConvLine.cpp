/*
 * Splits the caller's line into CSV words and turns them into typed fields, log lines and checked
 * addresses. The typed fields and the log lines both come from ReadFields, so they number the
 * words alike, with the program path as word 0. The two checking functions report failure by
 * returning false and write their result only when the whole text has passed.
 */
#include "tools/CptWebConv/CptWebConvLine.h"

#include <cstdint>

#include "engine/scenestore/Csv.h"
#include "platform/CrtNumbers.h"
#include "system/base/VyrFiles.h"

namespace {

// The order is that of words 1 to 12; a name added or moved here must match ReadWebConvFields and
// the word count in ReadFields.
constexpr const char16_t* s_pszFieldNames[] = {
    u"SRC  =", u"DST  =", u"ADDR =", u"DATE =", u"PROG =", u"TITLE=",
    u"MODE =", u"IP   =", u"PORT =", u"PATH =", u"EDIT =", u"MAIL =",
};

std::vector<CString> ReadFields(const CString& strLine)
{
    CCsv csv(strLine);
    std::vector<CString> fields;
    fields.reserve(13);
    // Always thirteen words, so the callers can index 0 to 12 without a check; words beyond those
    // are ignored.
    for (int i = 0; i <= 12; ++i) fields.push_back(csv.GetWord());
    return fields;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Decimal digits only, at most nMax; false for none, another character or
// a larger value.
bool ReadDecimal(const std::u16string_view& s, uint64_t nMax, uint64_t* pnValue)
{
    if (s.empty()) return false;
    uint64_t n = 0;
    for (char16_t c : s) {
        if (!IsDigit(c)) return false;
        n = n * 10 + uint64_t(c - u'0');
        // Testing after each digit keeps n at or below nMax before the next multiplication, so the
        // 64-bit value cannot overflow: 4294967296 is refused at its last digit.
        if (n > nMax) return false;
    }
    *pnValue = n;
    return true;
}

} // namespace

CCptWebConvFields ReadWebConvFields(const CString& strLine)
{
    const std::vector<CString> w = ReadFields(strLine);
    CCptWebConvFields f;
    f.strSrc = w[1];
    f.strDst = w[2];
    f.strAddr = w[3];
    f.strDate = w[4];
    f.strProg = w[5];
    f.strTitle = w[6];
    f.nMode = _wtoi(w[7]);
    f.strIp = w[8];
    f.nPort = _wtoi(w[9]);
    f.strPath = w[10];
    // An empty field must stay distinct from a written 0, which _wtoi alone would not allow.
    f.nEdit = w[11].IsEmpty() ? -1 : _wtoi(w[11]);
    f.nMail = _wtoi(w[12]);
    return f;
}

std::vector<CString> WebConvFieldLines(const CString& strLine)
{
    const std::vector<CString> w = ReadFields(strLine);
    std::vector<CString> lines;
    lines.reserve(12);
    for (size_t i = 0; i < std::size(s_pszFieldNames); ++i) lines.push_back(CString(s_pszFieldNames[i]) + w[i + 1]);
    return lines;
}

bool CheckWebConvFields(const CCptWebConvFields& f, CCptWebConvAddress* pAddress)
{
    if (f.strSrc.IsEmpty()) return false;
    // Picture modes need no address, so *pAddress is left untouched.
    if (f.nMode != 0) return true;
    if (f.strDst.IsEmpty() || f.strAddr.GetLength() != 4) return false;
    const char16_t cArea = f.strAddr[0];
    const CString strDigits = f.strAddr.Mid(1);
    if (!CVyrFiles::CheckQvsAreaChar(cArea, 0) || !CVyrFiles::CheckQvsAddrStr(strDigits)) return false;
    pAddress->cArea = cArea;
    pAddress->nArea = CVyrFiles::QvsAreaCharToNo(cArea);
    pAddress->nAddress = CVyrFiles::QvsAddrStrToInt(strDigits);
    return true;
}

bool ReadSenderAddress(const CString& strIp, DWORD* pdwAddress)
{
    const std::u16string_view s = strIp.str();
    uint64_t n = 0;
    if (s.find(u'.') == std::u16string_view::npos) {
        if (s.empty()) {
            *pdwAddress = 0;
            return true;
        }
        if (!ReadDecimal(s, UINT32_MAX, &n)) return false;
        *pdwAddress = DWORD(n);
        return true;
    }
    DWORD dw = 0;
    size_t nStart = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t nDot = s.find(u'.', nStart);
        // The first three parts must be followed by a dot and the fourth must not: 1.2.3 fails at
        // the third part, 1.2.3.4.5 at the fourth.
        if ((i < 3) == (nDot == std::u16string_view::npos)) return false;
        const std::u16string_view part = s.substr(nStart, i < 3 ? nDot - nStart : std::u16string_view::npos);
        // The length test refuses padded parts such as 0001; an empty part, as in 1..2.3, fails in
        // ReadDecimal.
        if (part.size() > 3 || !ReadDecimal(part, 255, &n)) return false;
        dw = (dw << 8) | DWORD(n);
        nStart = nDot + 1;
    }
    *pdwAddress = dw;
    return true;
}

/*
 * Turns the targets of a caption into result strings. Each update empties the old result and
 * branches on the target's type; the text, picture, visibility and number branches put the current
 * ex-data values into the target's strings first, so those values must be loaded before an update.
 * A number then goes through a check of the values used, the expression evaluator, rounding and
 * formatting. The evaluator is a recursive descent over one cleaned string, with a shared position
 * that moves past what has been read.
 */
#include "engine/scenestore/Autotext.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/CrtNumbers.h"

namespace {

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Expressions come from data files, so their nesting is bounded: a cell
// of a hundred thousand "(" must fail, not overflow the stack.
constexpr int s_nMaxNesting = 200;
thread_local int s_nNesting = 0;

// "(" expression ")" or a number.
int Primary(const CString& strText, int& nPos, double& dValue)
{
    if (strText[nPos] != u'(') return CAutotext::Number(strText, nPos, dValue);
    if (s_nNesting >= s_nMaxNesting) return 0;
    ++nPos;
    ++s_nNesting;
    const int bInner = CAutotext::Expr(strText, nPos, dValue);
    // Lowered before the failure test, or each failed expression would leave less depth for the
    // next one on this thread.
    --s_nNesting;
    if (!bInner) return 0;
    if (strText[nPos] != u')') return 0;
    ++nPos;
    return 1;
}

// The cut is made in double rather than through a 32-bit integer, so a
// scaled value past that range is rounded instead of wrapping; inside the
// range both give the same result.
double RoundValue(double dValue, int32_t nMode, int32_t nDigits)
{
    if (nMode == 0) return dValue;
    // With 2 digits, 3.14159 becomes 314.159, is cut to 314 in mode 1 and returns as 3.14; with
    // -2, 1270 becomes 12.7, then 13, then 1300.
    const double dScale = std::pow(10.0, nDigits);
    const double x = dValue * dScale;
    double dCut = x;
    switch (nMode) {
    case 1:
        dCut = std::trunc(x > 0 ? x + 0.5 : x - 0.5);
        break;
    case 2:
        dCut = std::trunc(x);
        // Up means towards plus infinity: 2.1 gives 3 and -2.1 gives -2. Mode 3 mirrors this,
        // giving 2 and -3.
        if (x > 0 && dCut != x) dCut += 1;
        break;
    case 3:
        dCut = std::trunc(x);
        if (x < 0 && dCut != x) dCut -= 1;
        break;
    default:
        break;
    }
    return dCut / dScale;
}

// Fill zeros and group separators act on the digits: a leading minus sign
// stays in front of them and never gets a separator after it.
CString FormatNumber(double dValue, const AUTOTEXT_TARGET_DATA& target)
{
    // Every double is exact within 1074 decimals; more would only add zeros,
    // and a decimals field read from a file must not ask for gigabytes.
    constexpr int32_t s_nMaxDecimals = 1074;
    CString strFormat;
    // Two decimals build the format "%0.2f"; 0 or less prints one decimal, which is dropped below
    // only for exactly 0: 12.0 becomes "12", 12.5 stays.
    strFormat.Format(u"%%0.%df", target.nDecimals > 0 ? std::min(target.nDecimals, s_nMaxDecimals) : 1);
    CString strText;
    strText.Format(strFormat.GetString(), dValue);

    const int nSign = strText[0] == u'-' ? 1 : 0;
    int nPoint = strText.Find(u'.');
    if (nPoint < 0) nPoint = strText.GetLength();
    // nPoint counts a minus sign too, so -5 with nIntDigits 3 gets one zero and becomes -05. At
    // most ten zeros are added.
    if (nPoint < target.nIntDigits) {
        const int nFill = std::min(target.nIntDigits - nPoint, 10);
        strText.Insert(nSign, CString(u'0', nFill).GetString());
        nPoint += nFill;
    }
    if (target.nGroupSize > 0 && target.chGroupSeparator != 0) {
        // Working from the point leftwards keeps the positions still to visit valid: 1234567 by
        // threes gets separators at 4, then at 1.
        for (int i = nPoint - target.nGroupSize; i > nSign; i -= target.nGroupSize)
            strText.Insert(i, target.chGroupSeparator);
    }
    if (target.nDecimals == 0 && strText.GetLength() >= 2 && strText.Right(2) == u".0")
        strText = strText.Left(strText.GetLength() - 2);
    return target.strPrefix + strText + target.strSuffix;
}

} // namespace

int CAutotext::UpdateTargetResultAll()
{
    int nResult = 1;
    for (AUTOTEXT_TARGET_DATA& target : m_arrTarget)
        if (!UpdateTargetResult(target)) nResult = 0;
    return nResult;
}

int CAutotext::UpdateTargetResult(AUTOTEXT_TARGET_DATA& target)
{
    // The branches below write a result only on success, so this is what leaves a failed target
    // empty.
    target.strResult.Empty();
    switch (target.dwType) {
    case 1: return UpdateTargetResultText(target);
    case 2: return UpdateTargetResultNumber(target);
    case 3: return UpdateTargetResultTime(target);
    case 4: return UpdateTargetResultSpan(target);
    case 5: return UpdateTargetResultPix(target);
    case 6: return UpdateTargetResultVisible(target);
    default: return 0;
    }
}

CString CAutotext::Substitute(const CString& strText, std::vector<bool>* pbFound) const
{
    CString strOut = strText;
    if (pbFound != nullptr) pbFound->assign(m_arrExdata.size(), false);
    // Each record works on the output of those before it: with a = "[b]" and b = "7" in that
    // order, "[a]" ends as "7"; in the other order it stays "[b]".
    for (size_t i = 0; i < m_arrExdata.size(); ++i) {
        CString strKey;
        strKey.Format(u"[%s]", m_arrExdata[i].strName.GetString());
        const int nCount = strOut.Replace(strKey.GetString(), m_arrExdata[i].strValue.GetString());
        if (pbFound != nullptr && nCount > 0) (*pbFound)[i] = true;
    }
    return strOut;
}

int CAutotext::UpdateTargetResultText(AUTOTEXT_TARGET_DATA& target)
{
    target.strResult = Substitute(target.strTemplate);
    return 1;
}

int CAutotext::UpdateTargetResultPix(AUTOTEXT_TARGET_DATA& target)
{
    return UpdateTargetResultText(target);
}

int CAutotext::UpdateTargetResultVisible(AUTOTEXT_TARGET_DATA& target)
{
    const bool bEqual = Substitute(target.strVisibleA) == Substitute(target.strVisibleB);
    const bool bShow = target.dwVisibleMode == 0 ? bEqual : !bEqual;
    // IsVisible compares with the same words, so both places must change together.
    target.strResult = bShow ? u"表示する" : u"表示しない";
    return 1;
}

int CAutotext::IsVisible(const AUTOTEXT_TARGET_DATA* pTarget)
{
    return pTarget != nullptr && pTarget->strResult == u"表示する" ? 1 : 0;
}

int CAutotext::UpdateTargetResultNumber(AUTOTEXT_TARGET_DATA& target)
{
    std::vector<bool> arrFound;
    const CString strExpr = Substitute(target.strTemplate, &arrFound);
    // Checked before Calc, which drops letters: a value such as "abc" would vanish from the
    // expression instead of failing it.
    for (size_t i = 0; i < m_arrExdata.size(); ++i)
        if (arrFound[i] && !IsDecimalNumber(m_arrExdata[i].strValue)) return 0;
    double dValue = 0;
    if (!Calc(strExpr, dValue)) return 0;
    dValue = RoundValue(dValue, target.nRoundMode, target.nRoundDigits);
    target.strResult = FormatNumber(dValue, target);
    return 1;
}

int CAutotext::Calc(const CString& strText, double& dValue)
{
    const CString strClean = RemoveInvalidCharacter(strText);
    if (strClean.IsEmpty()) return 0;
    int nPos = 0;
    return Expr(strClean, nPos, dValue);
}

int CAutotext::Expr(const CString& strText, int& nPos, double& dValue)
{
    if (!Term(strText, nPos, dValue)) return 0;
    // Term has already taken any * and /, so 2+3*4 gives 14, and the loop works from the left:
    // 10-4-3 gives 3.
    for (char16_t chOp = strText[nPos]; chOp == u'+' || chOp == u'-'; chOp = strText[nPos]) {
        ++nPos;
        double dRight = 0;
        if (!Term(strText, nPos, dRight)) return 0;
        dValue = chOp == u'+' ? dValue + dRight : dValue - dRight;
    }
    return 1;
}

int CAutotext::Term(const CString& strText, int& nPos, double& dValue)
{
    if (!Primary(strText, nPos, dValue)) return 0;
    for (char16_t chOp = strText[nPos]; chOp == u'*' || chOp == u'/'; chOp = strText[nPos]) {
        ++nPos;
        double dRight = 0;
        if (!Primary(strText, nPos, dRight)) return 0;
        if (chOp == u'*') {
            dValue *= dRight;
        } else {
            if (dRight == 0) return 0;
            dValue /= dRight;
        }
    }
    return 1;
}

int CAutotext::Factor(const CString& strText, int& nPos, double& dValue)
{
    return Primary(strText, nPos, dValue);
}

int CAutotext::Number(const CString& strText, int& nPos, double& dValue)
{
    const int nStart = nPos;
    // A minus sign belongs to the number only before a digit: 5--3 reads -3 as its second operand
    // and gives 8.
    if (strText[nPos] == u'-' && IsDigit(strText[nPos + 1])) nPos += 2;
    bool bPoint = false;
    for (;; ++nPos) {
        const char16_t ch = strText[nPos];
        if (IsDigit(ch)) continue;
        if (ch == u'.' && !bPoint) {
            bPoint = true;
            continue;
        }
        break;
    }
    if (nPos == nStart) return 0;
    dValue = _wtof(strText.Mid(nStart, nPos - nStart).GetString());
    return 1;
}

CString CAutotext::RemoveInvalidCharacter(const CString& strText)
{
    CString strOut;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t ch = strText[i];
        // Spaces, commas and units are dropped and full-width digits become ASCII ones, so
        // "1,234円" is read as 1234.
        if (IsDigit(ch) || ch == u'+' || ch == u'-' || ch == u'*' || ch == u'/' || ch == u'(' || ch == u')' || ch == u'.')
            strOut.AppendChar(ch);
        else if (ch >= u'\uFF10' && ch <= u'\uFF19')
            strOut.AppendChar(static_cast<char16_t>(u'0' + (ch - u'\uFF10')));
        else if (ch == u'\uFF0E')
            strOut.AppendChar(u'.');
    }
    return strOut;
}

int CAutotext::IsDecimalNumber(const CString& strText)
{
    // wcstod reports a range error through errno, so it is cleared first and the caller's value is
    // put back afterwards.
    const int nSavedErrno = errno;
    errno = 0;
    char16_t* pEnd = nullptr;
    wcstod(strText.GetString(), &pEnd);
    // A leading number is enough: "12km" passes, while "km12" and an empty string fail.
    const bool bOk = pEnd != strText.GetString() && errno != ERANGE;
    errno = nSavedErrno;
    return bOk ? 1 : 0;
}

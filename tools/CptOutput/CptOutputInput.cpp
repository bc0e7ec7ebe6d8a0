/*
 * Judges the values of the input dialog and builds the sample file name. CheckInputValues applies
 * the range limits, then its own tests in order, and stops at the first failure, which leaves a
 * message and a control ID in the caller's CInputCheck. Its last test, InputKindWrites, turns the
 * choices into the worker's option word and asks CKwOutputSaveImage. InputSampleName applies the
 * same range limits but answers a failure with "ERROR". The functions share no changing state.
 */
#include "tools/CptOutput/CptOutputInput.h"

#include <algorithm>

#include "system/output/KwOutputSaveImage.h"
#include "tools/CptOutput/CptOutputWorker.h"

namespace {

// Indexed by nExtChoice. The code below tests entries 3 and 4 by number and leaves the frame
// number out from entry 3 on, so the order must stay.
constexpr const char16_t* s_exts[] = {u".tga", u".jpg", u".bmp", u".avi", u".mov", u".gvhq", u".mxf"};
constexpr const char16_t* s_digitFormats[] = {u"%03d", u"%04d", u"%05d", u"%06d", u"%07d", u"%08d"};

bool HasAny(const CString& str, const char16_t* pszChars)
{
    for (const char16_t* p = pszChars; *p; ++p)
        if (str.Find(*p) >= 0) return true;
    return false;
}

// A folder needs backslashes and a drive's colon, so only the name's set refuses them.
constexpr const char16_t* s_badPathChars = u"*?\"<>|";
constexpr const char16_t* s_badNameChars = u"*?\"<>|\\/:";

CString TrimTrailingBackslashes(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str.Delete(str.GetLength() - 1);
    return str;
}

} // namespace

bool CheckInputRanges(const CCptOutputInputValues& v, CInputCheck& check)
{
    const auto fail = [&](const char16_t* pszFormat, int nLow, int nHigh, UINT nID) {
        check.strMessage.Format(pszFormat, nLow, nHigh);
        check.nFocus = nID;
        return false;
    };
    const char16_t* pszInt = u"%d から %d までの整数を入力してください。";
    // The order decides which field is reported first. The pixel sizes are tested in percent mode
    // too, so they must hold valid numbers even when they are not used.
    const struct { int n, nLow, nHigh; UINT nID; } numbers[] = {
        {v.outputStart, 0, 999999, IDC_IN_START},   {v.optTotal, 0, 999999, IDC_IN_TOTAL},
        {v.optTopBlank, 0, 999999, IDC_IN_TOP},     {v.optBottomBlank, 0, 999999, IDC_IN_BOTTOM},
        {v.optWait, 0, 999999, IDC_IN_WAIT},        {v.nWidthPixel, 1, 1920, IDC_IN_WIDTH_PX},
        {v.nHeightPixel, 1, 1080, IDC_IN_HEIGHT_PX},
    };
    for (const auto& n : numbers)
        if (n.n < n.nLow || n.n > n.nHigh) return fail(pszInt, n.nLow, n.nHigh, n.nID);
    const struct { const CString& str; int nMax; UINT nID; } texts[] = {
        {v.outputFolder, 255, IDC_IN_FOLDER}, {v.outputFName, 64, IDC_IN_NAME},
    };
    for (const auto& t : texts) {
        if (t.str.GetLength() <= t.nMax) continue;
        check.strMessage.Format(u"%d 文字以内で入力してください。", t.nMax);
        check.nFocus = t.nID;
        return false;
    }
    return true;
}

bool CheckInputValues(const CCptOutputInputValues& v, CInputCheck& check)
{
    if (!CheckInputRanges(v, check)) return false;
    const auto fail = [&](const char16_t* pszMessage, UINT nID) {
        check.strMessage = pszMessage;
        check.nFocus = nID;
        return false;
    };
    if (v.mode < 0 || v.mode > 2) return fail(u"モードを選択してください。", IDC_IN_MODE);
    if (v.src.IsEmpty()) return fail(u"Lumora DAT ファイルパスを入力してください。", IDC_IN_SRC);
    if (HasAny(v.src, s_badPathChars))
        return fail(u"Lumora DAT ファイルパスに不正な文字が入力されています。", IDC_IN_SRC);
    // A preview or a count passes without a look at the output choices, although the range limits
    // above have already covered their numbers and lengths.
    if (v.mode == 1 || v.mode == 2) {
        check.bEndsHere = true;
        return true;
    }
    if (v.outputFolder.IsEmpty()) return fail(u"出力フォルダを入力してください。", IDC_IN_FOLDER);
    if (HasAny(v.outputFolder, s_badPathChars))
        return fail(u"出力フォルダに不正な文字が入力されています。", IDC_IN_FOLDER);
    if (HasAny(v.outputFName, s_badNameChars))
        return fail(u"出力ファイル名に不正な文字が入力されています。", IDC_IN_NAME);
    if (v.nDigitChoice < 0) return fail(u"出力連番桁を選択してください。", IDC_IN_DIGIT);
    if (v.nExtChoice < 0) return fail(u"出力拡張子を選択してください。", IDC_IN_EXT);
    if (v.fileMode < 0) return fail(u"出力ファイル設定を選択してください。", IDC_IN_FILEMODE);
    if (v.formatMode < 0) return fail(u"出力フォーマット設定を選択してください。", IDC_IN_FORMAT);
    if (v.nWidthChoice < 0) return fail(u"出力サイズ 横幅を選択してください。", IDC_IN_WIDTH_PCT);
    if (v.nHeightChoice < 0) return fail(u"出力サイズ 縦幅を選択してください。", IDC_IN_HEIGHT_PCT);
    // Equality fails too: blanks of 60 and 40 are refused with a total of 100 and accepted with
    // 101. A total of 0 skips the test.
    if (v.optTotal != 0 && int64_t(v.optTotal) <= int64_t(v.optTopBlank) + v.optBottomBlank)
        return fail(u"追加黒味が総枚数をオーバーしています。", IDC_IN_TOTAL);
    // The kind's own conditions on channels, rate and size, as the output
    // checks them before its first frame.
    if (CString strRule; !InputKindWrites(v, v.formatMode, &strRule)) {
        check.strMessage = CString(u"この出力形式では書き出せない設定です。\n") + s_exts[v.nExtChoice] + u": " + strRule;
        check.nFocus = IDC_IN_FORMAT;
        return false;
    }
    return true;
}

bool InputKindWrites(const CCptOutputInputValues& v, int nFormatMode, CString* pRule)
{
    // An entry outside the table counts as writable, which also keeps s_exts from being indexed
    // with it here and in the caller's message.
    if (v.nExtChoice < 0 || v.nExtChoice > 6) return true;
    const bool bAvi = v.nExtChoice == 3;
    // AVI with file setting 0 counts as 3, as in FileModeOf: with format 0 the word is 0x110, not
    // 0x100.
    const int64_t nOption = OutputOptionWord(bAvi && v.fileMode == 0 ? 3 : v.fileMode, nFormatMode, 0);
    const bool bPixel = v.nSizeRadio == 1;
    CString strRule;
    const bool bWrites = CKwOutputSaveImage::CheckKind(CString(u"x") + s_exts[v.nExtChoice], nOption,
                                                       bPixel ? v.nWidthPixel : 1920, bPixel ? v.nHeightPixel : 1080,
                                                       strRule) == 0;
    if (pRule != nullptr) *pRule = strRule;
    return bWrites;
}

CString InputSampleName(const CCptOutputInputValues& v)
{
    CInputCheck check;
    if (!CheckInputRanges(v, check)) return u"ERROR";
    if (v.outputFolder.IsEmpty() || v.nDigitChoice < 0 || v.nDigitChoice > 5 || v.nExtChoice < 0 ||
        v.nExtChoice > 6 || v.formatMode < 0)
        return u"ERROR";
    if ((v.nExtChoice == 3 || v.nExtChoice == 4) && v.outputFName.IsEmpty()) return u"ERROR";
    const CString strFolder = TrimTrailingBackslashes(v.outputFolder) + u"\\";
    CString strNumber;
    strNumber.Format(s_digitFormats[v.nDigitChoice], v.outputStart);
    const CString strV = v.fileMode == 1 ? u"V" : u"";
    const CString strExt = s_exts[v.nExtChoice];
    if (v.nExtChoice >= 3) return strFolder + v.outputFName + strV + strExt;
    // Folder D:\out, name cap, digit entry 2, start 7 and ".tga" give D:\out\cap00007.tga under
    // rule 0 and D:\out\00007cap.tga otherwise, when fileMode is 0.
    if (v.nNameRule != 0) return strFolder + strNumber + v.outputFName + strV + strExt;
    return strFolder + v.outputFName + strNumber + strV + strExt;
}

bool InputNumberFieldsEnabled(int nExtChoice) { return nExtChoice != 3 && nExtChoice != 4; }

int LinkHeightFromWidth(int nWidth) { return std::max(1, int(int64_t(nWidth) * 9 / 16)); }

// Both links round down, so they do not undo each other: height 1000 gives width 1777, which gives
// height 999.
int LinkWidthFromHeight(int nHeight) { return std::max(1, int(int64_t(nHeight) * 16 / 9)); }

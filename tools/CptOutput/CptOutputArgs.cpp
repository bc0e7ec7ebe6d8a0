/*
 * Turns the raw command line into CCptOutputSettings and carries those settings to and from the
 * input dialog. The application first calls ReadCommandLineFields, then CleanOutputPath and
 * ParseOutputPath on dst, then DeriveSizeAndTimeCode. After that, an unattended run goes to
 * IsValidArguments, while an operator's run goes through ToInputValues, the dialog and
 * FromInputValues. The functions keep no state between calls: what one step leaves in the settings
 * is what the next one reads, so the order matters.
 */
#include "tools/CptOutput/CptOutputArgs.h"

#include <cerrno>
#include <vector>

#include "engine/scenestore/Csv.h"
#include "platform/CrtNumbers.h"
#include "platform/WinPath.h"

namespace {

// Every field of the line in order: the n-th is what the splitter gives at
// its (n+1)-th call on a fresh copy, so one pass gives them all.
std::vector<CString> SplitFields(const CString& strLine)
{
    std::vector<CString> fields;
    CCsv csv(strLine);
    while (csv.GetLength() > 0) fields.push_back(csv.GetWord());
    return fields;
}

// With these extensions ParseOutputPath takes digits in the name as part of the name, not as a
// first frame number.
constexpr const char16_t* s_movieExts[] = {u".avi", u".mov", u".matrox", u".gvhq", u".qth264", u".mxf", u".toshibaMXF"};
// The index in this table is nExtChoice. ToInputValues and FromInputValues both use it with a
// literal bound of 7, so a change of length must reach both.
constexpr const char16_t* s_dialogExts[] = {u".tga", u".jpg", u".bmp", u".avi", u".mov", u".gvhq", u".mxf"};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The characters a file name cannot hold, with the forms written instead.
constexpr struct { char16_t chFrom; char16_t chTo; } s_fileNameForms[] = {
    {u'/', u'／'}, {u':', u'：'}, {u',', u'，'}, {u';', u'；'}, {u'*', u'＊'}, {u'?', u'？'},
    {u'"', u'”'},  {u'<', u'＜'}, {u'>', u'＞'}, {u'|', u'｜'}, {u'\t', u' '},
};

// A backslash is not in the table, so it survives in the folder and in the name alike; a tab
// becomes a plain space.
CString ReplaceFileNameChars(const CString& str, bool bFolder)
{
    CString out = str;
    for (const auto& form : s_fileNameForms) {
        // In the folder a "/" separates, as "\" does.
        if (bFolder && form.chFrom == u'/') continue;
        out.Replace(form.chFrom, form.chTo);
    }
    return out;
}

} // namespace

DWORD ReadColorField(const CString& strField)
{
    const std::u16string& s = strField.str();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
    // Without this skip "XFF8040" would read as 0, since X is no hex digit. "0xFF" does not start
    // with X and goes whole to wcstoul, which takes that prefix itself in base 16.
    if (i < s.size() && (s[i] == u'X' || s[i] == u'x')) ++i;
    // An overflowing field can set errno; it is put back so that reading a colour leaves no trace
    // for the caller.
    const int nSaved = errno;
    const DWORD dw = wcstoul(s.c_str() + i, nullptr, 16);
    errno = nSaved;
    return dw;
}

void ReadCommandLineFields(const CString& strLine, int nArgMode, CCptOutputSettings& s)
{
    const std::vector<CString> fields = SplitFields(strLine);
    // A field past the end of a short line reads as empty text, and so as the number 0, which the
    // later steps either replace with a default or judge.
    auto text = [&](size_t n) { return n < fields.size() ? fields[n] : CString(); };
    auto number = [&](size_t n) { return _wtoi(text(n)); };
    s.window = number(1);
    s.mode = number(2);
    s.src = text(3);
    s.dst = text(4);
    s.fileMode = number(5);
    s.fileColor = ReadColorField(text(6));
    s.formatMode = number(7);
    s.sizeMode = number(8);
    s.widthScale = number(9);
    s.heightScale = number(10);
    s.optTotal = number(11);
    s.optTopBlank = number(12);
    s.optBottomBlank = number(13);
    // Fields 1 to 13 are the same in both layouts. From there the quality is field 16 or 14 and
    // the audio files start at 17 or 15, so the wrong ArgMode would read the wait as the quality.
    if (nArgMode == 0) {
        s.optWait = number(14);
        s.timeCode = text(15);
        s.MXFQuality = number(16);
        for (int i = 0; i < 4; ++i) s.MXFAudio(i) = text(17 + i);
    } else {
        s.optWait = 0;
        s.timeCode.Empty();
        s.MXFQuality = number(14);
        for (int i = 0; i < 4; ++i) s.MXFAudio(i) = text(15 + i);
    }
}

CString CleanOutputPath(const CString& strDst)
{
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strDst, &strDrive, &strDir, &strName, &strExt);
    // The drive is joined back untouched because the table would replace its colon.
    return strDrive + ReplaceFileNameChars(strDir, true) + ReplaceFileNameChars(strName, false) + strExt;
}

void ParseOutputPath(const CString& strDst, int nRule, CString& strFolder, CString& strName, int& nDigit,
                     int& nStart, CString& strExt)
{
    CString strDrive, strDir, strFile;
    kw::SplitPath(strDst, &strDrive, &strDir, &strFile, &strExt);
    strFolder = strDrive + strDir;
    // Tested before the digits are counted: "cut012.mov" keeps the name "cut012" with 5 digits
    // from 0.
    for (const char16_t* pszExt : s_movieExts) {
        if (strExt.CompareNoCase(pszExt) == 0) {
            strName = strFile;
            nDigit = 5;
            nStart = 0;
            return;
        }
    }
    // The digit count of 0 makes IsValidArguments refuse a mode 0 run; ToInputValues shows it as 5
    // digits instead.
    if (strFile.IsEmpty()) {
        strName.Empty();
        nDigit = 0;
        nStart = 0;
        return;
    }
    const std::u16string& f = strFile.str();
    // Rule 0 counts digits back from the end, the other rules forward from the start. "cut0012"
    // under rule 0 has 4 digits, so nAt is 3, the start 12 and the name "cut"; "0012cut" under
    // rule 1 gives the same three values.
    size_t nDigits = 0;
    if (nRule == 0) {
        while (nDigits < f.size() && IsDigit(f[f.size() - 1 - nDigits])) ++nDigits;
    } else {
        while (nDigits < f.size() && IsDigit(f[nDigits])) ++nDigits;
    }
    if (nDigits == 0) {
        strName = strFile;
        nDigit = 5;
        nStart = 0;
        return;
    }
    const size_t nAt = nRule == 0 ? f.size() - nDigits : 0;
    nStart = _wtoi(CString(f.substr(nAt, nDigits)));
    strName = nRule == 0 ? CString(f.substr(0, nAt)) : CString(f.substr(nDigits));
    nDigit = static_cast<int>(nDigits);
}

void DeriveSizeAndTimeCode(CCptOutputSettings& s)
{
    // The field packs two values: 3 means pixels with aspect 1, 2 means percent with aspect 1. It
    // is split in place, so a second call would lose the aspect.
    s.sizeAspect = s.sizeMode / 2;
    s.sizeMode = s.sizeMode % 2;
    if (s.sizeMode == 0) {
        if (s.widthScale <= 0) s.widthScale = 100;
        if (s.heightScale <= 0) s.heightScale = 100;
    }
    s.nHour = s.nMinute = s.nSecond = s.nFrame = 0;
    // Only an 11-character code is read, by position: "01:02:03:04" gives 1, 2, 3 and 4. Other
    // lengths leave all four at 0.
    if (s.timeCode.GetLength() == 11) {
        s.nHour = _wtoi(s.timeCode.Mid(0, 2));
        s.nMinute = _wtoi(s.timeCode.Mid(3, 2));
        s.nSecond = _wtoi(s.timeCode.Mid(6, 2));
        s.nFrame = _wtoi(s.timeCode.Mid(9, 2));
    }
}

bool IsValidArguments(const CCptOutputSettings& s)
{
    if (s.mode < 0 || s.mode > 2 || s.src.IsEmpty()) return false;
    // A preview or a count writes no files, so a source is enough for it.
    if (s.mode != 0) return true;
    if (s.outputFolder.IsEmpty() || s.outputDigit <= 0 || s.outputStart < 0) return false;
    if (s.fileMode < 0 || s.fileMode > 4 || s.formatMode < 0 || s.formatMode > 3) return false;
    if (s.sizeMode == 0) {
        if (s.widthScale > 100 || s.heightScale > 100) return false;
    } else if (s.widthScale < 0 || s.widthScale > 7680 || s.heightScale < 0 || s.heightScale > 4320) {
        return false;
    }
    // With a total of 0 the blanks are not compared. Otherwise at least one frame must remain
    // beside them: 24 with blanks of 12 and 12 is refused, 25 passes.
    if (s.optTotal < 0 || s.optTopBlank < 0 || s.optBottomBlank < 0) return false;
    // In 64 bits: two blank counts near the int limit must not wrap.
    if (s.optTotal != 0 && int64_t(s.optTotal) <= int64_t(s.optTopBlank) + s.optBottomBlank) return false;
    return true;
}

namespace {

// Choices run from 0 for 100% to 9 for 10%, rounding up to the next ten: 75 becomes 80 and so
// choice 2, 11 becomes 20 and so choice 8. The round trip through the dialog therefore returns 80
// for 75.
int PercentChoice(int nPercent)
{
    if (nPercent > 90) return 0;
    if (nPercent <= 10) return 9;
    const int nRounded = (nPercent + 9) / 10 * 10;
    return (100 - nRounded) / 10;
}

int PercentFromChoice(int nChoice) { return nChoice >= 0 && nChoice <= 9 ? 100 - 10 * nChoice : 100; }

} // namespace

CCptOutputInputValues ToInputValues(CCptOutputSettings& s)
{
    // Written into the settings themselves, which is why they are not const here. Each side is
    // filled alone: 0 x 720 becomes 1920 x 720.
    if (s.sizeMode != 0) {
        if (s.widthScale <= 0) s.widthScale = 1920;
        if (s.heightScale <= 0) s.heightScale = 1080;
    }
    CCptOutputInputValues v;
    v.mode = s.mode;
    v.src = s.src;
    v.outputFolder = s.outputFolder;
    v.outputFName = s.outputFName;
    // Choice n stands for n + 3 digits, 3 to 8. Counts outside are held to the nearest end, so 1
    // comes back as 3 and 12 as 8; an unset count gets choice 2, which is 5 digits.
    if (s.outputDigit <= 0) v.nDigitChoice = 2;
    else if (s.outputDigit <= 3) v.nDigitChoice = 0;
    else if (s.outputDigit >= 8) v.nDigitChoice = 5;
    else v.nDigitChoice = s.outputDigit - 3;
    v.outputStart = s.outputStart;
    v.nExtChoice = 0;
    for (int i = 0; i < 7; ++i)
        if (s.outputExt.CompareNoCase(s_dialogExts[i]) == 0) v.nExtChoice = i;
    v.fileMode = s.fileMode;
    v.fileColor = s.fileColor;
    v.formatMode = s.formatMode;
    v.nSizeRadio = s.sizeMode;
    v.nNameRule = s.nOutputFileNameRules;
    v.optTotal = s.optTotal;
    v.optTopBlank = s.optTopBlank;
    v.optBottomBlank = s.optBottomBlank;
    v.optWait = s.optWait;
    if (s.sizeMode == 0) {
        v.nWidthChoice = PercentChoice(s.widthScale);
        v.nHeightChoice = PercentChoice(s.heightScale);
    } else {
        v.nWidthPixel = s.widthScale;
        v.nHeightPixel = s.heightScale;
    }
    v.bAspect = 0;
    return v;
}

// The window flag, time code, MXF quality and audio files are not among the values written here,
// so the settings passed in must already hold them from the command line.
void FromInputValues(const CCptOutputInputValues& v, CCptOutputSettings& s)
{
    s.mode = v.mode;
    s.src = v.src;
    s.outputFolder = v.outputFolder;
    s.outputFName = v.outputFName;
    // A choice out of range, such as a list with nothing selected, falls back to 5 digits, and the
    // extension below to the first in the table.
    s.outputDigit = v.nDigitChoice >= 0 && v.nDigitChoice <= 5 ? v.nDigitChoice + 3 : 5;
    s.outputStart = v.outputStart;
    s.outputExt = s_dialogExts[v.nExtChoice >= 0 && v.nExtChoice < 7 ? v.nExtChoice : 0];
    s.fileMode = v.fileMode;
    s.fileColor = v.fileColor;
    s.formatMode = v.formatMode;
    s.sizeMode = v.nSizeRadio != 0 ? 1 : 0;
    s.nOutputFileNameRules = v.nNameRule;
    s.optTotal = v.optTotal;
    s.optTopBlank = v.optTopBlank;
    s.optBottomBlank = v.optBottomBlank;
    s.optWait = v.optWait;
    s.sizeAspect = v.bAspect;
    if (s.sizeMode == 0) {
        s.widthScale = PercentFromChoice(v.nWidthChoice);
        s.heightScale = PercentFromChoice(v.nHeightChoice);
    } else {
        s.widthScale = v.nWidthPixel;
        s.heightScale = v.nHeightPixel;
    }
}

// The path functions and the file-name checks of the editor.

#include "editor/controls/CptDrawFileDialog.h"

#include <string_view>

namespace {

// A path split as the run-time splitter splits it: drive ("X:"), folder
// (up to and with the last separator), title and extension (from the last
// dot of the file name).
struct SplitPath {
    CString strDrive, strDir, strTitle, strExt;
};

// Joining the four parts in field order gives the input back, and the functions below build on
// that. "C:\clips\a.tar.gz" splits into "C:", "\clips\", "a.tar" and ".gz"; an empty path gives
// four empty parts.
SplitPath Split(const CString& strPath)
{
    SplitPath sp;
    int nStart = 0;
    if (strPath.GetLength() >= 2 && strPath[1] == u':') {
        sp.strDrive = strPath.Left(2);
        nStart = 2;
    }
    int nLastSep = -1;
    for (int i = nStart; i < strPath.GetLength(); ++i) {
        if (strPath[i] == u'\\' || strPath[i] == u'/')
            nLastSep = i;
    }
    // With no separator the name starts right after the drive, so "C:a.txt" has an empty folder
    // part.
    const int nNameStart = nLastSep >= 0 ? nLastSep + 1 : nStart;
    sp.strDir = strPath.Mid(nStart, nNameStart - nStart);
    const CString strName = strPath.Mid(nNameStart);
    // The search covers the file name alone, so the dot in "C:\v1.2\clip" makes no extension. A
    // name such as ".cfg" has an empty title and is all extension.
    const int nDot = strName.ReverseFind(u'.');
    if (nDot >= 0) {
        sp.strTitle = strName.Left(nDot);
        sp.strExt = strName.Mid(nDot);
    } else {
        sp.strTitle = strName;
    }
    return sp;
}

} // namespace

// The result keeps its last separator, so a file name can be appended directly. A bare file name
// gives an empty string.
CString GetPathFolder(const CString& strPath)
{
    const SplitPath sp = Split(strPath);
    return sp.strDrive + sp.strDir;
}

CString GetPathTitle(const CString& strPath) { return Split(strPath).strTitle; }

CString GetPathFileName(const CString& strPath)
{
    const SplitPath sp = Split(strPath);
    return sp.strTitle + sp.strExt;
}

CString GetPathExtension(const CString& strPath) { return Split(strPath).strExt; }

CString GetPathWithoutExtension(const CString& strPath)
{
    const SplitPath sp = Split(strPath);
    return sp.strDrive + sp.strDir + sp.strTitle;
}

// "C:\a.avi" becomes "C:\a.png" for both "png" and ".png". An empty extension strips the old one
// and leaves no dot.
CString ReplacePathExtension(const CString& strPath, const CString& strExtension)
{
    CString strResult = GetPathWithoutExtension(strPath);
    if (!strExtension.IsEmpty() && strExtension[0] != u'.')
        strResult += u'.';
    return strResult + strExtension;
}

CString MakeSafeFileName(const CString& strText)
{
    // The two strings are parallel: a character found at index k of kFrom is replaced by index k
    // of kTo, so both must keep the same length and order.
    static constexpr std::u16string_view kFrom = u"\\/:,;*?\"<>|";
    static constexpr std::u16string_view kTo = u"￥／：，；＊？\u201D＜＞｜";
    CString strResult;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t ch = strText[i];
        if (ch == u'\a') {
            strResult += u' ';
            continue;
        }
        // These are dropped without a space, so two lines of text run together.
        if (ch == u'\b' || ch == u'\n' || ch == u'\r' || ch == u'\f' || ch == u'\t' || ch == u'\v')
            continue;
        const size_t k = kFrom.find(ch);
        strResult += k == std::u16string_view::npos ? ch : kTo[k];
    }
    return strResult;
}

int CheckFileName(const CString& strName)
{
    if (strName.IsEmpty())
        return 1;
    static const char16_t* const kDevices[] = {u"con", u"prn", u"aux", u"nul", u"com1", u"com2", u"com3",
                                               u"com4", u"com5", u"com6", u"com7", u"com8", u"com9", u"lpt1",
                                               u"lpt2", u"lpt3", u"lpt4", u"lpt5", u"lpt6", u"lpt7", u"lpt8",
                                               u"lpt9"};
    for (const char16_t* pszDevice : kDevices) {
        if (strName.CompareNoCase(pszDevice) == 0)
            return 2;
    }
    // Control characters are invalid in a long name; the rest are wildcards
    // and separators.
    static constexpr std::u16string_view kForbidden = u"<>:\"/\\|?*";
    // This expects a bare name, not a path: "C:\a" returns 3 because of its colon.
    for (int i = 0; i < strName.GetLength(); ++i) {
        const char16_t ch = strName[i];
        if (ch < 0x20 || kForbidden.find(ch) != std::u16string_view::npos)
            return 3;
    }
    return 0;
}

#include "editor/palettes/TemplateProbe.h"

// Reads the first line of whatever the file holds, and of it no more than
// the header's leading fields need, so a file without line ends costs the
// look a few kilobytes. Nothing here is trusted beyond the text of that line.

#include <climits>

#include "engine/drawfile/QvoFile.h"
#include "platform/File.h"

namespace {

// As the C run-time's integer reading: blanks, a sign, digits; the value
// saturates instead of overflowing.
int LeadingInteger(const CString& str)
{
    const std::u16string& s = str.str();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) bNegative = s[i++] == u'-';
    long long n = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        n = n * 10 + (s[i] - u'0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(n);
}

}  // namespace

BOOL TemplateFormatCode(const CString& strLine, int* pnCode)
{
    const CString strWord = CQvoFile::CSV_Read(strLine, 0);
    int nField = 0;
    if (strWord == u"QVO4" || strWord == u"QVO3") nField = 3;
    else if (strWord == u"QVO2") nField = 8;
    else return FALSE;
    if (pnCode != nullptr) *pnCode = LeadingInteger(CQvoFile::CSV_Read(strLine, nField));
    return TRUE;
}

BOOL ReadTemplateFormatCode(CFile* pFile, int* pnCode)
{
    CString strLine;
    if (pFile == nullptr || !CQvoFile::ReadHeadLine(strLine, pFile, 0, CQvoFile::kHeadLineBytes)) return FALSE;
    return TemplateFormatCode(strLine, pnCode);
}

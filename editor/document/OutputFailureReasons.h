#pragma once
// What the output program says of its failure on its standard error, as
// the movie export's box shows it.

#include <vector>

#include "platform/CString.h"

// Its last block, from the line of its outcome ("4:…", "X:…") on, each line
// after a line break; what the toolkit wrote there before is left out. The
// paths in it are local ones, shown with this system's separator.
inline CString OutputFailureReasons(const CString& strErrors)
{
    std::vector<CString> lines;
    size_t nFrom = 0;
    for (int nStart = 0; nStart < strErrors.GetLength();) {
        int nEnd = strErrors.Find(u'\n', nStart);
        if (nEnd < 0) nEnd = strErrors.GetLength();
        CString strLine = strErrors.Mid(nStart, nEnd - nStart);
        strLine.Trim();
        nStart = nEnd + 1;
        if (strLine.IsEmpty()) continue;
        const char16_t c = strLine[0];
        if (strLine.GetLength() > 1 && strLine[1] == u':' && ((c >= u'1' && c <= u'9') || c == u'X'))
            nFrom = lines.size();
        strLine.Replace(u'\\', u'/');
        lines.push_back(strLine);
    }
    CString strReasons;
    for (size_t i = nFrom; i < lines.size(); ++i) strReasons += u"\n" + lines[i];
    return strReasons;
}

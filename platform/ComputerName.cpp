/*
 * Both functions turn gethostname's answer into a CString; a failed call comes out of either as an
 * empty string.
 */
#include "platform/ComputerName.h"

#include <unistd.h>

#include "platform/CodePage.h"

CString KwGetHostName()
{
    char szHost[256] = {};
    // The withheld byte stays zero, so even a cut-off name is terminated.
    if (::gethostname(szHost, sizeof(szHost) - 1) != 0) return CString();
    return CString(kw::Utf8ToUtf16(szHost));
}

CString KwGetComputerName()
{
    CString strName = KwGetHostName();
    const int nDot = strName.Find(u'.');
    if (nDot >= 0) strName = strName.Left(nDot);
    strName = strName.Left(128);
    strName.MakeUpper();
    return strName;
}

#pragma once
// Small line helpers shared by the draw-file writers and readers.

#include "engine/drawfile/QvoFile.h"
#include "platform/CString.h"
#include "platform/Format.h"

namespace kw::qvo {

// A field in the four-decimal form.
inline CString Fixed4(double d)
{
    return CString(KwFormat(u"%0.4f", d));
}

// The indentation one tab deeper.
inline CString Indented(const char16_t* pszIndent)
{
    CString str(pszIndent);
    str += u'\t';
    return str;
}

// The tag of a line: the text before its first comma.
inline CString TagOf(const CString& strLine)
{
    CString strTag;
    return CQvoFile::CSV_Read_Top(strLine, strTag);
}

} // namespace kw::qvo

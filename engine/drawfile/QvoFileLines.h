#pragma once
// Small line helpers shared by the draw-file writers and readers.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/drawfile/QvoFile.h"
#include "platform/CString.h"
#include "platform/Format.h"

namespace kw::qvo {

// The draw file's error text for a file, or a part of one, it cannot take.
inline constexpr const char16_t* kErrFormat = u"対応していないファイルフォーマットです。";

// A field in the four-decimal form, "%0.4f" in the "C" locale.
CString Fixed4(double d);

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

// A text field of a record: NUL-filled, cut so that the terminator fits
// and no surrogate pair is split.
inline void PutField(char16_t* pField, size_t nField, const CString& str)
{
    std::memset(pField, 0, nField * sizeof(char16_t));
    size_t n = std::min(static_cast<size_t>(str.GetLength()), nField - 1);
    if (n > 0 && n < static_cast<size_t>(str.GetLength()) && str[int(n) - 1] >= 0xD800 && str[int(n) - 1] <= 0xDBFF) --n;
    std::memcpy(pField, str.GetString(), n * sizeof(char16_t));
}

} // namespace kw::qvo

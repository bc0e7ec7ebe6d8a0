#pragma once
// The loose comparison of the programme-name search: half-width and
// full-width forms, hiragana and katakana, and upper and lower case are
// brought together before a programme folder's name is searched for the
// typed text. Pure functions; any thread.

#include "platform/CString.h"

// Each character through the first of four tables that lists it: ASCII
// digits and punctuation and the half-width 。「」、・ to their full-width
// forms, ASCII letters to full-width letters of the same case, hiragana to
// katakana, half-width katakana letters to hiragana. A converted character
// is never looked up again.
CString ConvertSearchText(const CString& strText);

// 1 when the folder name, converted and case-folded (full-width Latin
// letters included), contains the converted search text, case-folded.
int IsSearchMatch(const CString& strConvertedSearch, const CString& strName);

// Latin letters of both widths in one case, the rest as it stands: the
// date-style window's title search compares through it.
CString FoldSearchCase(const CString& strText);

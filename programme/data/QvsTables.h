#pragma once
// The programme-selection library's fixed vocabulary: line suffixes,
// pattern files, captions, list column layouts, guide lines, the default
// word labels and the character conversion tables. Each table exists once,
// is complete before any other code of the library runs and is never
// written; the order of every table is part of it.
//
// Text lists close with an empty text, except the three fixed-count lists
// (s_weekdayCaptions, s_selectClearCaptions, s_dateRangeLabels). A column
// table closes with format -1, a guide table with id -1, a pair table with
// a pair of empty texts.

#include <string_view>

struct LIST_COLUMN_DEF {
    const char16_t* caption;
    int format;     // 0 left-aligned, 1 right-aligned, 2 centred; -1 closes the table
    int width;      // pixels
};

struct GUIDE_LINE_DEF {
    int id;         // -1 closes the table
    const char16_t* text;
    int kind;       // the guide line's style, 0..2
};

struct CHAR_PAIR {
    const char16_t* first;      // one or two characters
    const char16_t* second;     // one character
};

extern const char16_t* const s_lineSuffixes[9];
extern const char16_t* const s_patternFiles[4];
extern const char16_t* const s_programmeTabCaptions[7];
extern const char16_t* const s_serverNames[3];
extern const LIST_COLUMN_DEF s_programmeColumnsEight[12];
extern const LIST_COLUMN_DEF s_programmeColumnsFour[8];
extern const LIST_COLUMN_DEF s_broadcastColumns[3];
extern const GUIDE_LINE_DEF s_guideLines[7];
extern const CHAR_PAIR s_kanaHalfFull[87];
extern const CHAR_PAIR s_asciiFull[50];
extern const CHAR_PAIR s_latinFull[53];
extern const CHAR_PAIR s_hiraganaKatakana[81];
extern const CHAR_PAIR s_kanaHalfHiragana[72];
extern const char16_t* const s_weekdayCaptions[7];
extern const char16_t* const s_selectClearCaptions[2];
extern const char16_t* const s_dateRangeLabels[4];
extern const char16_t* const s_wordDefaults[14];

// Looks the key up in one column of a pair table (bBySecond: the second
// column) and answers the other column of the first pair whose text equals
// the key whole and exactly; null when the closing pair comes first.
const char16_t* LookupCharPair(const CHAR_PAIR* pTable, std::u16string_view key, bool bBySecond);

#pragma once
// CCsv holds one comma-separated line: readers take its fields from the
// left with GetWord, writers grow it at the right with the SetWord forms.
// The separator is always the comma and the quote the double quote.
//
// Reading accepts any text: a field runs to the next comma, a double quote
// outside quotes drops what the field had gathered and opens quoted text
// (commas ordinary, "" one quote), and after the closing quote everything
// up to the next comma is dropped. Past the end every field is empty.

#include <cstdint>

#include "platform/CString.h"

class CCsv {
public:
    CCsv() = default;
    CCsv(const CCsv& other);
    CCsv(const CString& str) : m_str(str) {}
    CCsv(const char16_t* psz) : m_str(psz) {}
    // Narrow text is in the system's ANSI code page (932).
    CCsv(const char* psz);
    CCsv(const unsigned char* psz) : CCsv(reinterpret_cast<const char*>(psz)) {}
    virtual ~CCsv() = default;

    CCsv& operator=(const CCsv& other);
    CCsv& operator=(const CString& str);
    CCsv& operator=(const char16_t* psz);
    CCsv& operator=(const char* psz);
    CCsv& operator=(const unsigned char* psz) { return *this = reinterpret_cast<const char*>(psz); }

    // The rest of the line, or the line built so far.
    operator CString&();
    int GetLength() const { return m_str.GetLength() - m_nRead; }

    CString GetWord();
    double GetWordF();
    int GetWordD();
    uint64_t GetWordLLU();

    CString& SetWordStr(const CString& str) { return SetWordStr(str.GetString()); }
    CString& SetWordStr(const char16_t* psz);
    CString& SetWordCsv(const CCsv& csv);
    CString& SetWordCsv(const CString& str);
    // "%d"; an unsigned value above 2147483647 is written negative and
    // reads back to the same 32 bits through GetWordD.
    CString& SetWordNum(int32_t n);
    CString& SetWordNum(uint32_t n) { return SetWordNum(static_cast<int32_t>(n)); }
    // "%f" (six decimals).
    CString& SetWordNum(float f) { return SetWordNum(static_cast<double>(f)); }
    CString& SetWordNum(double d);
    // "X%08x".
    CString& SetWordCol(uint32_t nColor);

    // The quoted form: the text in double quotes, inner quotes doubled.
    static CString CnvString(const char16_t* psz);
    // A colour field as SetWordCol writes it; also bare digits or "0x".
    static uint32_t CnvHex(const char16_t* psz);

private:
    // Drops what GetWord consumed, before the text is shown or extended.
    void Compact();
    CString& AppendField(const CString& strField);

    CString m_str;
    // Characters already taken by GetWord: kept until the text is shown or
    // extended, so that taking fields costs no copy of the rest.
    int m_nRead = 0;
};

#pragma once
// The string list the item-link writer and the selection windows sort:
// keys are the texts' code-page-932 bytes (or a part of them), compared as
// the C run-time compares multibyte text without regard to case: ASCII
// letters fold, a double-byte character compares as its two bytes. A sort
// keeps the order of elements with equal keys.

#include <string>

#include "platform/CString.h"

class CSortStringArray : public CStringArray {
public:
    CSortStringArray() = default;
    ~CSortStringArray() = default;

    // Compares element i with element i + 1 and exchanges them when they
    // are out of order; false for an i without a following element.
    bool CompareAndSwap(int i);
    // The order that repeating passes of CompareAndSwap until none
    // exchanges would give.
    void Sort();

    // The key of a text: its code-page-932 bytes from the key start, at
    // most key length bytes (0: all), never half a double-byte character,
    // with ASCII letters folded.
    std::string MakeKey(const CString& strText) const;

    int m_nDescending = 0;
    int m_nKeyStart = 0;
    int m_nKeyLength = 0;
};

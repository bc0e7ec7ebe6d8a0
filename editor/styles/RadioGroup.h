#pragma once
// A dialog's radio buttons held as an array and exchanged as one value:
// the index of the checked button, -1 for none.

#include <cstddef>

#include "editor/controls/CptDrawButton.h"

template <size_t N>
int CheckedRadioIndex(const CCptDrawButton (&group)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (group[i].GetCheck() == BST_CHECKED) return static_cast<int>(i);
    return -1;
}

// Checks the button of the index and clears the others; an index outside
// the group clears them all.
template <size_t N>
void CheckRadioIndex(CCptDrawButton (&group)[N], int nIndex)
{
    for (size_t i = 0; i < N; ++i) group[i].SetCheck(static_cast<int>(i) == nIndex ? BST_CHECKED : BST_UNCHECKED);
}

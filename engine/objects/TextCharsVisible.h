#pragma once
// Shows or hides a range of a text's characters the way the editor does:
// the text's own selection and edit flag are what the operator sees in the
// view, so both are given back unchanged. The caller re-renders the text.

#include "engine/objects/CptDrawText.h"

inline void SetTextCharsVisible(CCptDrawText* pText, LONG nStart, LONG nEnd, int bVisible)
{
    const LONG nEdit = pText->GetEdit();
    LONG nSelStart = 0, nSelEnd = 0;
    pText->GetSel(nSelStart, nSelEnd);
    pText->SetEdit(1);
    pText->SetSel(nStart, nEnd);
    pText->SetCaretFontVisible(bVisible);
    pText->SetSel(nSelStart, nSelEnd);
    pText->SetEdit(nEdit);
}

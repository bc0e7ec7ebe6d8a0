#pragma once
// The boxes of the tag rename and the logo edge command. Kept apart from
// the engine's headers: the box kit's drawing names and the engine's text
// names share spellings.

#include "platform/CString.h"

// The tag box of the rename, inside the modal guard: the pick list with
// the names and comments when names are given, else the plain text box.
// FALSE when the operator cancelled; otherwise strText holds the text
// confirmed.
int AskObjectTagName(const CStringArray& names, const CStringArray& comments, CString& strText);

// The logo edge box, without the modal guard: the width shown first and
// the preset of its default button. FALSE when the operator cancelled;
// otherwise dValue holds the value entered.
int AskLogoEdgeSize(int nWidth, int nPreset, double& dValue);

#pragma once
// The boxes the text and layer commands ask with, each run inside the
// modal guard. Kept apart from the engine's headers: the box kit's drawing
// names and the engine's text names share spellings.

#include <utility>

#include "platform/CString.h"

// What a number box shows and, after OK, the values entered. The one-value
// box uses index 0 and no name.
struct CDocNumberAsk {
    CString strComment;
    CString strName[2];
    CString strUnit[2];
    double dValue[2] = {0, 0};
    double dMax[2] = {0, 0};
    double dMin[2] = {0, 0};
};

// Both FALSE when the operator cancelled.
int AskNumberBox(CDocNumberAsk& ask);
int AskNumber2Box(CDocNumberAsk& ask);

// The one-line text box with its prompt; FALSE on Cancel.
int AskTextBox(const CString& strPrompt, CString& strText);

// The choice box of up to four (value, text) items, the first one on; the
// value chosen, or 0 on Cancel.
int AskChoiceBox(const CString& strTitle, const CString& strPrompt, const std::pair<int, CString>* pItems,
                 int nItems);

// The font picker opened on a face with a sample text; FALSE on Cancel.
int AskFontBox(CString& strFace, const CString& strSample);

// The editor's open dialog for movie files; FALSE on Cancel.
int AskMovieFile(CString& strPath);

// The OK/Cancel question with Cancel as the default; TRUE on OK.
int AskOkCancel(const CString& strQuestion);

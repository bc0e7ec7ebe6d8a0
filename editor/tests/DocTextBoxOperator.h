#pragma once
// A scripted operator for the text, choice and font boxes the document's
// text and layer commands open, kept apart from the engine's headers.

#include <QTimer>

#include <string>
#include <vector>

#include "platform/CString.h"

// While alive, answers each such box: the text box with m_strAnswer, the
// choice box with item m_nChoice (from 0), the font box with m_strAnswer
// as the face; m_bCancel cancels instead. Keeps what the box showed.
class CTextBoxOperator {
public:
    CTextBoxOperator();
    bool m_bCancel = false;
    CString m_strAnswer;
    int m_nChoice = 0;

    int m_nShown = 0;
    CString m_strTitle;
    CString m_strComment;
    CString m_strInitial;  // the text box's text, the font box's face
    CString m_strSample;   // the font box's sample text
    std::vector<std::u16string> m_items;
    std::vector<int> m_values;

private:
    void Answer();
    QTimer m_timer;
};

// Answers the next movie-file prompt with the path, or cancels it when
// the path is empty, until told to stop.
void AnswerMovieFilePrompt(const std::string& strPath);
void StopAnsweringFilePrompts();

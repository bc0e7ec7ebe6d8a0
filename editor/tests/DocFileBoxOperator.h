#pragma once
// A scripted operator for the boxes of the tag rename and the logo edge
// command, kept apart from the engine's headers (the box kit's drawing
// names and the engine's text names share spellings).

#include <QTimer>

#include <optional>
#include <string>

#include "platform/CString.h"

// While alive, answers the text box, the tag list box and the number box:
// with the answer typed and OK, or with Cancel when there is none. What
// the box showed is kept.
class CFileBoxOperator {
public:
    explicit CFileBoxOperator(std::optional<std::u16string> answer);
    // "text", "taglist" or "number": the last box answered.
    std::string m_strKind;
    int m_nShown = 0;
    CString m_strComment;
    CString m_strText;        // the text or the value the box showed first
    CStringArray m_arrNames;  // the tag list's names
    CStringArray m_arrComments;
    int m_bShowDefault = 0;
    int m_nDefault = 0;
    double m_dMin = 0, m_dMax = 0;
    CString m_strUnit;

private:
    void Answer();
    std::optional<std::u16string> m_answer;
    QTimer m_timer;
};

#pragma once
// A scripted operator for the number boxes the document's commands open,
// kept apart from the engine's headers (the box kit's drawing names and the
// engine's text names share spellings).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "editor/tests/ModalBoxFinder.h"
#include "platform/CString.h"

// While alive, answers each number box with the texts given (one per
// value) and OK, or cancels it when there are too few texts.
class CBoxOperator {
public:
    explicit CBoxOperator(std::vector<std::u16string> texts);
    int m_nShown = 0;
    CString m_strComment;
    // The values the last box opened with, as its edits showed them.
    std::vector<std::u16string> m_shown;

private:
    void Answer();
    std::vector<std::u16string> m_texts;
    QTimer m_timer;
};

#pragma once
// A scripted operator for the number boxes the document's commands open,
// kept apart from the engine's headers (the box kit's drawing names and the
// engine's text names share spellings).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/CString.h"

// The box of that class now running modally (the modal window or one of
// its children), or null.
template <class Box>
Box* FindModalBox()
{
    QWidget* pHost = QApplication::activeModalWidget();
    if (pHost == nullptr) return nullptr;
    if (auto* p = dynamic_cast<Box*>(pHost)) return p;
    // The boxes carry no meta-object of their own, so Qt's typed search
    // would take any dialog for them.
    for (QWidget* pChild : pHost->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<Box*>(pChild)) return p;
    return nullptr;
}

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

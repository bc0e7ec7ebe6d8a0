/*
 * Polls with a zero-interval timer for a one-value or two-value number box and answers it from
 * inside its modal loop. The operator must exist before the command that opens the box, since that
 * command blocks until the box closes.
 */
#include "editor/tests/DocEditBoxOperator.h"

#include <QApplication>

#include "editor/controls/InputBoxes.h"
#include "editor/tests/ModalBoxFinder.h"
#include "platform/MessageBox.h"

CBoxOperator::CBoxOperator(std::vector<std::u16string> texts) : m_texts(std::move(texts))
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start();
}

void CBoxOperator::Answer()
{
    if (auto* p = FindModalBox<CNumberInput>(); p != nullptr && p->IsModalRunning() && p->isVisible()) {
        ++m_nShown;
        m_strComment = p->m_strComment;
        // Counted and its comment kept before the cancel, so tests can check cancelled boxes too.
        if (m_texts.empty()) return p->EndDialog(IDCANCEL);
        p->m_edValue.SetWindowText(CString(m_texts[0].c_str()));
        p->OnCommand(IDOK);
    } else if (auto* p2 = FindModalBox<CNumber2Input>(); p2 != nullptr && p2->IsModalRunning() && p2->isVisible()) {
        ++m_nShown;
        m_strComment = p2->m_strComment;
        if (m_texts.size() < 2) return p2->EndDialog(IDCANCEL);
        for (int i = 0; i < 2; ++i) p2->m_edValue[i].SetWindowText(CString(m_texts[size_t(i)].c_str()));
        p2->OnCommand(IDOK);
    }
}

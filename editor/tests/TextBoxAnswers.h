#pragma once
// Answers the text input boxes that show modally, in turn: each box that
// runs gets the next answer typed in and its button pressed, a box that
// refused its text and stays open gets the answer after. What each box
// showed is kept; a box after the last answer is cancelled. CBoxActs does
// the same for any dialog with the test's own act. Both stop looking when
// they go, so no act is left waiting for a later test's box.

#include <QTimer>

#include <functional>
#include <vector>

#include "editor/controls/InputBoxes.h"
#include "editor/tests/ModalBoxFinder.h"

class CTextBoxAnswers {
public:
    struct CAnswer {
        CString strText;
        int nButton = IDOK;
    };
    struct CShown {
        CString strCaption, strComment, strText;
        int bCheckFileName = 0, bCheckShiftJIS = 0;
    };

    explicit CTextBoxAnswers(std::vector<CAnswer> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            CTextInput* pBox = FindModalBox<CTextInput>();
            if (pBox == nullptr || !pBox->IsModalRunning() || !pBox->isVisible()) return;
            m_shown.push_back({pBox->windowTitle().toStdU16String(), pBox->m_stComment.GetWindowText(),
                               pBox->m_edText.GetWindowText(), pBox->m_bCheckFileName, pBox->m_bCheckShiftJIS});
            if (m_nNext >= m_answers.size()) {
                pBox->OnCommand(IDCANCEL);
                return;
            }
            const CAnswer& answer = m_answers[m_nNext++];
            pBox->m_edText.SetWindowText(answer.strText);
            pBox->OnCommand(static_cast<UINT>(answer.nButton));
        });
        m_timer.start();
    }
    std::vector<CShown> m_shown;

private:
    std::vector<CAnswer> m_answers;
    size_t m_nNext = 0;
    QTimer m_timer;
};

// While alive, runs act on every dialog of the type that shows modally;
// the act must close it. nShown counts them.
template <class Dlg>
class CBoxActs {
public:
    explicit CBoxActs(std::function<void(Dlg&)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            Dlg* pDlg = FindModalBox<Dlg>();
            if (pDlg == nullptr || !pDlg->IsModalRunning() || !pDlg->isVisible()) return;
            ++m_nShown;
            m_act(*pDlg);
        });
        m_timer.start();
    }
    int m_nShown = 0;

private:
    std::function<void(Dlg&)> m_act;
    QTimer m_timer;
};

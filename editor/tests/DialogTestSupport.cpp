/*
 * Drives modal boxes from inside their own event loop. RunBox queues the test's steps before it
 * blocks in DoModal, and CMsgBoxAnswerer polls with a timer for message boxes those steps raise.
 * Both therefore depend on the modal loop handling timers.
 */
#include "editor/tests/DialogTestSupport.h"

#include "editor/controls/CptDrawMsgBox.h"
#include "editor/tests/ModalBoxFinder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

void TypeInEdit(CEdit& edit, const char* pszText)
{
    QWidget* pField = edit.GetField();
    pField->setFocus(Qt::MouseFocusReason);
    qobject_cast<QLineEdit*>(pField)->selectAll();
    if (*pszText == '\0')
        QTest::keyClick(pField, Qt::Key_Delete);
    else
        QTest::keyClicks(pField, pszText);
}

QString EditFieldText(const CEdit& edit) { return qobject_cast<QLineEdit*>(edit.GetField())->text(); }

int RunBox(CKwTemplateDialog& dlg, const std::function<void()>& act)
{
    // The outer shot fires once the modal loop runs; the inner one waits a further turn before act
    // starts.
    QTimer::singleShot(0, &dlg, [&] {
        QTimer::singleShot(0, &dlg, [&] {
            act();
            if (dlg.IsModalRunning() && dlg.isVisible())
                dlg.EndDialog(IDCANCEL);
        });
    });
    return dlg.DoModal();
}

CMsgBoxAnswerer::CMsgBoxAnswerer(int nAnswer) : CMsgBoxAnswerer(std::vector<int>{nAnswer}) {}

CMsgBoxAnswerer::CMsgBoxAnswerer(std::vector<int> answers)
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this, answers] {
        // By its own type: a typed child search would take any dialog of
        // the kit for a message box.
        if (auto* pBox = FindModalBox<CCptDrawMsgBox>(); pBox != nullptr && pBox->IsModalRunning() &&
                                                         pBox->isVisible()) {
            // With answers {6, 7}, a third box gets index min(2, 1) = 1, so 7 again. The list must
            // not be empty.
            const int nAnswer = answers[std::min(m_texts.size(), answers.size() - 1)];
            m_texts.push_back(pBox->m_strText.str());
            pBox->OnCommand(static_cast<UINT>(nAnswer));
        }
    });
    m_timer.start();
}

CMsgBoxAnswerer::~CMsgBoxAnswerer() = default;

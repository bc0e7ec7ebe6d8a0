/*
 * Answers modal boxes from within the event loop, since a test that runs a document command is
 * blocked until the box closes. A timer calls Answer again and again; it looks for a text, choice
 * or font box, keeps what the box showed and then confirms or cancels it. File prompts take
 * another way, a hook called with the dialog.
 */
#include "editor/tests/DocTextBoxOperator.h"

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawFontDialog.h"
#include "editor/controls/InputBoxes.h"
#include "editor/tests/DocEditBoxOperator.h"
#include "platform/MessageBox.h"

#include <QFileDialog>

CTextBoxOperator::CTextBoxOperator()
{
    // Interval 0 fires on each pass of the event loop.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start();
}

void CTextBoxOperator::Answer()
{
    if (auto* p = FindModalBox<CTextInput>(); p != nullptr && p->IsModalRunning() && p->isVisible()) {
        ++m_nShown;
        m_strComment = p->m_stComment.GetWindowText();
        m_strInitial = p->m_edText.GetWindowText();
        if (m_bCancel) return p->EndDialog(IDCANCEL);
        p->m_edText.SetWindowText(m_strAnswer);
        p->OnCommand(IDOK);
    } else if (auto* r = FindModalBox<CRadioInput>(); r != nullptr && r->IsModalRunning() && r->isVisible()) {
        ++m_nShown;
        m_strTitle = r->m_strCaption;
        m_strComment = r->m_strComment;
        m_items.clear();
        m_values.clear();
        for (int i = 0; i < 4; ++i) {
            // Buttons without a text are not listed, yet m_nChoice still indexes all four buttons.
            if (r->m_radio[i].GetWindowText().IsEmpty()) continue;
            m_items.push_back(r->m_radio[i].GetWindowText().str());
            m_values.push_back(r->m_nValue[i]);
        }
        if (m_bCancel) return r->EndDialog(IDCANCEL);
        for (int i = 0; i < 4; ++i) r->m_radio[i].SetCheck(i == m_nChoice ? BST_CHECKED : BST_UNCHECKED);
        r->OnCommand(IDOK);
    } else if (auto* f = FindModalBox<CCptDrawFontDialog>(); f != nullptr && f->IsModalRunning() && f->isVisible()) {
        ++m_nShown;
        m_strInitial = f->m_edit.GetWindowText();
        m_strSample = f->m_strSampleText;
        if (m_bCancel) return f->EndDialog(IDCANCEL);
        f->m_edit.SetWindowText(m_strAnswer);
        f->OnCommand(IDOK);
    }
}

void AnswerMovieFilePrompt(const std::string& strPath)
{
    // The path is captured by value because the hook outlives this call.
    KwSetFileDialogShownHook([strPath](CCptDrawFileDialog& dlg) {
        if (strPath.empty()) {
            dlg.GetFileDialog().reject();
            return;
        }
        dlg.GetFileDialog().selectFile(QString::fromStdString(strPath));
        // accept is protected in QFileDialog but public in QDialog; the virtual call still reaches
        // the file dialog.
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
}

void StopAnsweringFilePrompts() { KwSetFileDialogShownHook(nullptr); }

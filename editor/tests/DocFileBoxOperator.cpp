/*
 * Answers modal input boxes from inside their own event loop, so a test can run a command that
 * blocks on a box. A zero-interval timer keeps calling Answer, which looks for a running box of
 * three kinds and returns when there is none. For a box it finds, it first copies the shown values
 * into the public fields, then cancels it or types the answer and sends IDOK.
 */
#include "editor/tests/DocFileBoxOperator.h"

#include <QApplication>

#include "editor/controls/InputBoxes.h"
#include "editor/tests/ModalBoxFinder.h"
#include "platform/MessageBox.h"

namespace {

template <class Box>
bool Showing(Box* p)
{
    return p != nullptr && p->IsModalRunning() && p->isVisible();
}

} // namespace

CFileBoxOperator::CFileBoxOperator(std::optional<std::u16string> answer) : m_answer(std::move(answer))
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start();
}

void CFileBoxOperator::Answer()
{
    CKwTemplateDialog* pBox = nullptr;
    CCptDrawEdit* pEdit = nullptr;
    if (auto* p = FindModalBox<CTextInput>(); Showing(p)) {
        m_strKind = "text";
        m_strComment = p->m_strComment;
        m_strText = p->m_strText;
        pBox = p;
        pEdit = &p->m_edText;
    } else if (auto* p2 = FindModalBox<CTagListInput>(); Showing(p2)) {
        m_strKind = "taglist";
        m_strText = p2->m_strText;
        m_arrNames = p2->m_arrTagName;
        m_arrComments = p2->m_arrTagComment;
        pBox = p2;
        pEdit = &p2->m_edText;
    } else if (auto* p3 = FindModalBox<CNumberInput>(); Showing(p3)) {
        m_strKind = "number";
        m_strComment = p3->m_strComment;
        // %g drops trailing zeros, so a box holding 0.0 is kept as "0".
        m_strText.Format(u"%g", p3->m_dValue);
        m_bShowDefault = p3->m_bShowDefault;
        m_nDefault = p3->m_nDefault;
        m_dMin = p3->m_dMin;
        m_dMax = p3->m_dMax;
        m_strUnit = p3->m_strUnit;
        pBox = p3;
        pEdit = &p3->m_edValue;
    }
    if (pBox == nullptr) return;
    ++m_nShown;
    if (!m_answer) return pBox->EndDialog(IDCANCEL);
    // The copying above must come first, because typing changes the edit.
    pEdit->SetWindowText(CString(m_answer->c_str()));
    pBox->OnCommand(IDOK);
}

#include "windows3d/Lumora3DMotionEditorRUi/DecimalEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

class CDecimalEdit::CCharFilter : public QObject {
public:
    explicit CCharFilter(CDecimalEdit* pEdit) : QObject(pEdit), m_pEdit(pEdit) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress) return QObject::eventFilter(pObject, pEvent);
        const QString strText = static_cast<QKeyEvent*>(pEvent)->text();
        // Keys without a character (arrows, Home) are no WM_CHAR.
        if (strText.isEmpty()) return false;
        bool bSwallow = false;
        for (QChar c : strText)
            if (!m_pEdit->OnChar(c.unicode())) bSwallow = true;
        return bSwallow;
    }

private:
    CDecimalEdit* m_pEdit;
};

CDecimalEdit::CDecimalEdit(QWidget* pParent, DWORD dwStyle) : CEdit(pParent, dwStyle), m_pFilter(new CCharFilter(this))
{
    if (QWidget* pField = GetField()) pField->installEventFilter(m_pFilter);
}

CDecimalEdit::~CDecimalEdit() = default;

bool CDecimalEdit::OnChar(UINT nChar)
{
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    const CString strText = GetWindowText();
    const bool bSigned = !strText.IsEmpty() && strText[0] == u'-';
    if (nChar >= u'0' && nChar <= u'9') return !(bSigned && nStart == 0 && nEnd == 0);
    if (nChar == u'-') {
        if (nStart != 0) return false;
        return strText.Find(u'-') < 0 || nEnd > 0;
    }
    if (nChar == u'.') return strText.Find(u'.') < 0;
    return nChar >= 1 && nChar <= 26;
}

void CDecimalEdit::OnLButtonDown(UINT, CPoint point) { DefaultLButtonDown(point); }

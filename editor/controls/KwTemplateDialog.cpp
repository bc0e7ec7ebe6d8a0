/*
 * Makes a dialog's controls from an item table and runs the dialog modally inside a frame that
 * lives on DoModal's stack. Button clicks, keys and the frame's close box all end in OnCommand;
 * its OK and Cancel branches reach EndDialog, which finishes the frame's event loop with the
 * result. m_pHost points at that frame only while DoModal runs, so EndDialog does nothing at other
 * times. The colour handler is asked when a static is made and again at each paint of the
 * background.
 */
#include "editor/controls/KwTemplateDialog.h"

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The modal frame: a QDialog whose result is the code EndDialog gives.
// Enter, Escape and the close box become the dialog's commands, as the
// window system's dialog manager turns them into IDOK/IDCANCEL.
class CKwTemplateDialog::CHost : public QDialog {
public:
    CHost(CKwTemplateDialog* pDlg, QWidget* pParent) : QDialog(pParent), m_pDlg(pDlg) {}

protected:
    // Replaces QDialog's own key handling, which would reject on Escape without passing through
    // OnCommand.
    void keyPressEvent(QKeyEvent* pEvent) override { m_pDlg->keyPressEvent(pEvent); }
    void closeEvent(QCloseEvent* pEvent) override
    {
        // The frame stays open unless the command ends it, so an OnCancel override can refuse to
        // close.
        pEvent->ignore();
        m_pDlg->OnCommand(IDCANCEL);
    }

private:
    CKwTemplateDialog* m_pDlg;
};

namespace {

// An edit line of a template, in dialog units.
constexpr int s_nLineHeight = 12;

int AverageLatinWidth(const QFont& font)
{
    const QFontMetrics fm(font);
    const int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters' mean width, rounded to nearest: a cx of 364 gives (14 + 1) / 2 = 7, and 390
    // gives (15 + 1) / 2 = 8.
    return (cx / 26 + 1) / 2;
}

} // namespace

COLORREF OnDarkCtlColor(CDC* pDC, UINT nCtlColor, COLORREF crFramework)
{
    if (nCtlColor != CTLCOLOR_DLG) return crFramework;
    if (pDC != nullptr)
        pDC->SetBkColor(RGB(85, 85, 85));
    return GetSharedDarkBrush();
}

COLORREF OnDialogStaticCtlColor(CDC* pDC, UINT nCtlColor, COLORREF crFramework)
{
    if (nCtlColor != CTLCOLOR_STATIC) return OnDarkCtlColor(pDC, nCtlColor, crFramework);
    // Passing a static off as CTLCOLOR_DLG sends it down the dark branch.
    return OnDarkCtlColor(pDC, CTLCOLOR_DLG, crFramework);
}

CKwTemplateDialog::CKwTemplateDialog(UINT nIDTemplate, CSize sizeDlu, const char16_t* pszFace, int nPointSize,
                                     QWidget* pParent)
    : CDialogEx(nIDTemplate, sizeDlu, pszFace, nPointSize, nullptr), m_pOwner(pParent)
{
}

CKwTemplateDialog::~CKwTemplateDialog()
{
    // m_items owns the controls, though they are also Qt children of the dialog. Destroying them
    // here takes them off the child list before QWidget's destructor deletes what is left on it.
    m_items.clear();
    if (m_pHost != nullptr) {
        setParent(nullptr);
        m_pHost = nullptr;
    }
}

// Multiplies before dividing to keep the fraction: 50 units at a letter width of 7 give 350 / 4 =
// 87, where dividing first would give 84.
int CKwTemplateDialog::DluToPixelX(const QFont& font, int nDlu) { return nDlu * AverageLatinWidth(font) / 4; }

int CKwTemplateDialog::DluToPixelY(const QFont& font, int nDlu) { return nDlu * QFontMetrics(font).height() / 8; }

// The returned pointers are borrowed: m_items keeps the controls until the dialog is destroyed. A
// further call adds to the earlier items.
std::vector<CWnd*> CKwTemplateDialog::CreateItems(const std::vector<KwDlgItem>& items)
{
    std::vector<CWnd*> made;
    for (const KwDlgItem& item : items) {
        // A null class becomes an empty name, which like any unlisted class ends in the static
        // branch.
        const std::u16string_view cls(item.pszClass != nullptr ? item.pszClass : u"");
        std::unique_ptr<CWnd> pWnd;
        if (cls == u"BUTTON")
            pWnd = std::make_unique<CCptDrawButton>(this, item.dwStyle);
        else if (cls == u"EDIT")
            pWnd = std::make_unique<CCptDrawEdit>(this, item.dwStyle);
        else if (cls == u"COMBOBOX")
            pWnd = std::make_unique<CCptDrawComboBox>(this, item.dwStyle);
        else {
            auto pStatic = std::make_unique<CCptDrawStatic>(this, item.dwStyle);
            if (m_pfnCtlColor != nullptr) {
                // The handler may set a background colour on the device context it gets, so a
                // throwaway one is passed; only the returned brush colour is kept.
                CDC dc(1, 1);
                pStatic->m_crBack = m_pfnCtlColor(&dc, CTLCOLOR_STATIC, pStatic->m_crBack);
            }
            pWnd = std::move(pStatic);
        }
        pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText != nullptr)
            pWnd->SetWindowText(CString(item.pszText));
        // Style bits in the low word mean different things for each window class, so ES_READONLY
        // is tested on edits alone.
        if (auto* pEdit = dynamic_cast<CEdit*>(pWnd.get()); pEdit != nullptr && (item.dwStyle & ES_READONLY) != 0)
            pEdit->SetReadOnly(TRUE);
        pWnd->setFont(font());
        // A drop-down combo box's height in a template is that of its open
        // list; closed it is one line high, as an edit line.
        const bool bDropDown = cls == u"COMBOBOX" && (item.dwStyle & 0x3) != CBS_SIMPLE;
        // A drop-down given as 80 units high becomes 12; one given as 10 stays 10.
        const int cy = bDropDown ? std::min(item.cy, s_nLineHeight) : item.cy;
        PlaceItem(pWnd.get(), RECT{item.x, item.y, item.x + item.cx, item.y + cy});
        pWnd->setVisible((item.dwStyle & WS_VISIBLE) != 0);
        if (dynamic_cast<CButton*>(pWnd.get()) != nullptr) {
            // Copied because the handler outlives the table entry it came from.
            const UINT nID = item.nID;
            pWnd->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED)
                    OnCommand(nID);
            });
        }
        made.push_back(pWnd.get());
        m_items.push_back(std::move(pWnd));
    }
    return made;
}

CWnd* CKwTemplateDialog::GetDlgItem(int nID) const
{
    // Table items come first, so of two with the same id the earlier wins; then other direct
    // children are searched, but not their descendants.
    for (const auto& p : m_items) {
        if (p->GetDlgCtrlID() == nID)
            return p.get();
    }
    for (QObject* pChild : children()) {
        if (auto* pWnd = dynamic_cast<CWnd*>(pChild); pWnd != nullptr && pWnd->GetDlgCtrlID() == nID)
            return pWnd;
    }
    return nullptr;
}

int CKwTemplateDialog::DoModal()
{
    QWidget* pOwner = m_pOwner != nullptr ? m_pOwner : QApplication::activeWindow();
    CHost host(this, pOwner);
    host.setWindowTitle(windowTitle());
    host.setFont(font());
    auto* pLayout = new QVBoxLayout(&host);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pHost = &host;
    if (!CreateDlg(nullptr)) {
        // The frame goes out of scope on return, so the pointer to it must not stay behind.
        m_pHost = nullptr;
        return -1;
    }
    // Read before the layout takes over the dialog's geometry; the frame then gets this same size,
    // as the layout has no margins.
    const QSize size = this->size();
    pLayout->addWidget(this);
    // Taken again so that a title set while CreateDlg ran also reaches the frame.
    host.setWindowTitle(windowTitle());
    if (m_bResizableHost) host.resize(size);
    else host.setFixedSize(size);
    PrepareHost(host);
    // Moving a widget to a new parent hides it, so it is shown explicitly and appears together
    // with the frame.
    show();
    if (m_pInitialFocus != nullptr) {
        QWidget* pFocus = m_pInitialFocus;
        // Runs once exec's event loop is turning. With pFocus as the context object, the call is
        // dropped if the widget is destroyed first.
        QTimer::singleShot(0, pFocus, [pFocus] { pFocus->setFocus(Qt::OtherFocusReason); });
    }
    const int nResult = host.exec();
    // The dialog must leave the frame before the frame is destroyed, as a QWidget deletes its
    // children and this object belongs to the caller.
    pLayout->removeWidget(this);
    setParent(nullptr);
    m_pHost = nullptr;
    return nResult;
}

void CKwTemplateDialog::EndDialog(int nResult)
{
    if (m_pHost != nullptr)
        m_pHost->done(nResult);
}

BOOL CKwTemplateDialog::OnCommand(UINT nID)
{
    if (nID == IDOK) {
        OnOK();
        return TRUE;
    }
    if (nID == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CKwTemplateDialog::OnOK() { EndDialog(IDOK); }

void CKwTemplateDialog::OnCancel() { EndDialog(IDCANCEL); }

void CKwTemplateDialog::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no default id the dialog manager still sends IDOK.
        OnCommand(m_nDefID != 0 ? m_nDefID : IDOK);
        return;
    case Qt::Key_Escape:
        OnCommand(IDCANCEL);
        return;
    default:
        if (CButton* pButton = MnemonicButton(pEvent)) {
            // Moving the focus first lets the field being edited handle its loss of focus before
            // the command runs.
            pButton->setFocus(Qt::ShortcutFocusReason);
            pButton->Click();
            return;
        }
        pEvent->ignore();
    }
}

// The button whose caption marks the key as its mnemonic ("はい(&Y)"), with
// or without Alt, as the dialog manager finds it; null for none.
CButton* CKwTemplateDialog::MnemonicButton(const QKeyEvent* pEvent) const
{
    // Ctrl or Meta held down rules out a mnemonic; Shift and the keypad flag do not.
    if ((pEvent->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier)) != 0)
        return nullptr;
    const QString strKey = pEvent->text().toUpper();
    if (strKey.size() != 1 || !strKey[0].isLetterOrNumber())
        return nullptr;
    // The platform's button classes carry no meta-object of their own, so
    // they are told apart by their C++ type.
    for (QWidget* pChild : findChildren<QWidget*>()) {
        auto* pButton = dynamic_cast<CButton*>(pChild);
        if (pButton == nullptr || !pButton->isVisible() || !pButton->isEnabled())
            continue;
        const CString strText = pButton->GetWindowText();
        for (int i = 0; i + 1 < strText.GetLength(); ++i) {
            if (strText[i] != u'&')
                continue;
            // A doubled ampersand is a literal one, so both are skipped: "A&&B(&C)" has the
            // mnemonic C.
            if (strText[i + 1] == u'&') {
                ++i;
                continue;
            }
            if (QString(QChar(strText[i + 1])).toUpper() == strKey)
                return pButton;
            // Only the first single ampersand counts; this leaves the caption and goes on to the
            // next button.
            break;
        }
    }
    return nullptr;
}

void CKwTemplateDialog::OnPaint()
{
    CPaintDC dc(this);
    const COLORREF cr = (m_pfnCtlColor != nullptr ? m_pfnCtlColor : OnDarkCtlColor)(&dc, CTLCOLOR_DLG, KW_DEFAULT_BRUSH);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, cr);
}

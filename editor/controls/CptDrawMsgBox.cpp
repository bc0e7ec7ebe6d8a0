#include "editor/controls/CptDrawMsgBox.h"

#include "editor/controls/LayoutUnits.h"
#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

CString s_strApplicationName;

bool AcceptsCommand(UINT nSet, UINT nID)
{
    switch (nID) {
    case IDOK:
        return nSet == 0 || nSet == 1;
    case IDCANCEL:
        return nSet == 1 || nSet == 3 || nSet == 5 || nSet == 6;
    case IDABORT:
    case IDIGNORE:
        return nSet == 2;
    case IDRETRY:
        return nSet == 2 || nSet == 5 || nSet == 6;
    case IDYES:
    case IDNO:
        return nSet == 3 || nSet == 4;
    default:
        return false;
    }
}

QStyle::StandardPixmap StockIcon(UINT nIcon)
{
    switch (nIcon) {
    case 0x10:
        return QStyle::SP_MessageBoxCritical;
    case 0x20:
        return QStyle::SP_MessageBoxQuestion;
    case 0x30:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

CCptDrawMsgBox::CCptDrawMsgBox(QWidget* pParent)
    : CKwTemplateDialog(206, CSize(179, 60), u"Meiryo UI", 9, pParent), m_stText(nullptr, SS_LEFT),
      m_stSeparator(nullptr, SS_BLACKFRAME)
{
    setWindowTitle(QStringLiteral("Dialog"));
}

CCptDrawMsgBox::~CCptDrawMsgBox() = default;

std::vector<CCptDrawMsgBox::ButtonDef> CCptDrawMsgBox::ButtonsOfSet(UINT nSet)
{
    static constexpr const char16_t* kOK = u"OK";
    static constexpr const char16_t* kCancel = u"キャンセル";
    static constexpr const char16_t* kRetry = u"再試行(&R)";
    switch (nSet) {
    case 0:
        return {{IDOK, kOK}};
    case 1:
        return {{IDOK, kOK}, {IDCANCEL, kCancel}};
    case 2:
        return {{IDABORT, u"中止(&A)"}, {IDRETRY, kRetry}, {IDIGNORE, u"無視(&I)"}};
    case 3:
        return {{IDYES, u"はい(&Y)"}, {IDNO, u"いいえ(&N)"}, {IDCANCEL, kCancel}};
    case 4:
        return {{IDYES, u"はい(&Y)"}, {IDNO, u"いいえ(&N)"}};
    case 5:
        return {{IDRETRY, kRetry}, {IDCANCEL, kCancel}};
    case 6:
        return {{IDCANCEL, kCancel}, {IDRETRY, kRetry}, {IDTRYAGAIN_KIT, u""}};
    default:
        return {};
    }
}

BOOL CCptDrawMsgBox::Create()
{
    m_stText.setParent(this);
    m_stText.SetDlgCtrlID(0xFFFF);
    m_stText.SetWindowText(m_strText);
    m_stText.setGeometry(0, 0, 0, 0);
    m_stText.show();

    const UINT nIcon = m_nStyle & MB_ICONMASK;
    if (nIcon == 0x10 || nIcon == 0x20 || nIcon == 0x30 || nIcon == 0x40) {
        m_pIcon = std::make_unique<CCptDrawStatic>(this, SS_ICON | SS_CENTERIMAGE);
        const int nSize = GetSystemMetrics(SM_CXICON);
        auto* pLabel = new QLabel(m_pIcon.get());
        pLabel->setObjectName(QStringLiteral("icon"));
        pLabel->setPixmap(QApplication::style()->standardIcon(StockIcon(nIcon)).pixmap(nSize, nSize));
        pLabel->setAlignment(Qt::AlignCenter);
        pLabel->setGeometry(0, 0, nSize, GetSystemMetrics(SM_CYICON));
        m_pIcon->show();
    }

    m_stSeparator.setParent(this);
    m_stSeparator.m_nDrawFrame = 1;
    m_stSeparator.show();

    const std::vector<ButtonDef> buttons = ButtonsOfSet(m_nStyle & MB_TYPEMASK);
    m_nButtons = static_cast<int>(buttons.size());
    const UINT nDef = m_nStyle & MB_DEFMASK;
    const int nDefault = nDef == 0 ? 0 : nDef == 0x100 ? 1 : nDef == 0x200 ? 2 : -1;
    UINT nDefID = 0;
    for (int i = 0; i < m_nButtons; ++i) {
        const bool bDefault = i == nDefault;
        auto pButton = std::make_unique<CCptDrawButton>(this, BS_PUSHBUTTON | WS_TABSTOP | (bDefault ? BS_DEFPUSHBUTTON : 0));
        pButton->SetDlgCtrlID(buttons[i].nID);
        pButton->SetWindowText(CString(buttons[i].pszText));
        const UINT nID = static_cast<UINT>(buttons[i].nID);
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED)
                OnCommand(nID);
        });
        pButton->show();
        if (bDefault)
            nDefID = nID;
        m_pButtons[i] = std::move(pButton);
    }
    SetDefID(nDefID);
    return TRUE;
}

BOOL CCptDrawMsgBox::OnInitDialog()
{
    if (!Create())
        return FALSE;
    setWindowTitle(QString::fromUtf16(m_strCaption.GetString(), m_strCaption.GetLength()));
    m_stText.setFont(font());
    m_stSeparator.setFont(font());
    if (m_pIcon)
        m_pIcon->setFont(font());
    for (auto& pButton : m_pButtons) {
        if (pButton)
            pButton->setFont(font());
    }

    const int mx = g_nMarginX;
    const int my = g_nMarginY;
    const int cw = g_nCellWidth;
    const int rh = g_nRowHeight;
    const int bx = g_nBorderX;
    const int iw = GetSystemMetrics(SM_CXICON);
    const int ih = GetSystemMetrics(SM_CYICON);
    m_sizeIcon = CSize(iw, ih);

    // Measured as the text static draws it; a text wider than the screen
    // leaves for the box is wrapped at that width, as the static wraps it.
    CDC dc(1, 1);
    dc.SelectFont(font());
    RECT rcText{0, 0, 0, 0};
    dc.DrawText(m_strText, &rcText, DT_CALCRECT);
    const QScreen* pScreen = screen() != nullptr ? screen() : QApplication::primaryScreen();
    if (pScreen != nullptr) {
        // The window frame's share of the screen, generously.
        const int nFrame = 2 * GetSystemMetrics(SM_CXICON);
        const int nMaxText =
            std::max(3 * cw, pScreen->availableGeometry().width() - nFrame - 4 * mx - (m_pIcon ? iw + mx : 0));
        if (rcText.right - rcText.left > nMaxText) {
            rcText = RECT{0, 0, nMaxText, 0};
            dc.DrawText(m_strText, &rcText, DT_CALCRECT | DT_WORDBREAK);
        }
    }
    const int tw = rcText.right - rcText.left;
    const int th = rcText.bottom - rcText.top;

    int nButtonsWidth = 0;
    if (m_nButtons == 1)
        nButtonsWidth = 4 * mx + 3 * cw;
    else if (m_nButtons == 2)
        nButtonsWidth = 5 * mx + 6 * cw;
    else if (m_nButtons == 3)
        nButtonsWidth = 6 * mx + 9 * cw;
    int nTextWidth = 4 * mx + tw;
    if (m_pIcon)
        nTextWidth += iw + mx;
    const int Wc = std::max(nButtonsWidth, nTextWidth);
    const int Hc = rh + 8 * my + 2 * bx + std::max(th, ih);

    if (m_pIcon)
        m_pIcon->setGeometry(2 * mx, 2 * my, iw, ih);
    const int xText = m_pIcon ? iw + 3 * mx : 2 * mx;
    const int yText = th < ih ? 2 * my + (ih - th) / 2 : 2 * my;
    m_stText.setGeometry(xText, yText, tw, th);
    m_stSeparator.setGeometry(0, Hc - 4 * mx - 2 * bx - rh, Wc, 2 * bx);
    for (int i = 0; i < m_nButtons; ++i) {
        const int x = Wc - 2 * mx - 3 * cw - (m_nButtons - 1 - i) * (mx + 3 * cw);
        m_pButtons[i]->setGeometry(x, Hc - 2 * my - rh, 3 * cw, rh);
    }
    resize(Wc, Hc);

    for (int i = 0; i < m_nButtons; ++i) {
        if (static_cast<UINT>(m_pButtons[i]->GetDlgCtrlID()) == GetDefID() && GetDefID() != 0)
            SetInitialFocus(m_pButtons[i].get());
    }
    // The focus is the default button's (SetInitialFocus); TRUE here only
    // says the window was made.
    return TRUE;
}

BOOL CCptDrawMsgBox::OnCommand(UINT nID)
{
    const UINT nSet = m_nStyle & MB_TYPEMASK;
    if (!AcceptsCommand(nSet, nID))
        return TRUE;
    if (nID == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    m_nResult = static_cast<int>(nID);
    EndDialog(IDOK);
    return TRUE;
}

void CCptDrawMsgBox::OnOK() { OnCommand(IDOK); }

void CCptDrawMsgBox::OnCancel()
{
    const UINT nSet = m_nStyle & MB_TYPEMASK;
    if (!AcceptsCommand(nSet, IDCANCEL))
        return;
    m_nResult = IDCANCEL;
    EndDialog(IDOK);
}

int ShowCptDrawMsgBox(const CString& strText, const CString& strCaption, UINT nStyle)
{
    CCptDrawMsgBox box(QApplication::activeWindow());
    box.m_strText = strText;
    box.m_strCaption = strCaption;
    box.m_nStyle = nStyle;
    box.m_nResult = IDCANCEL;
    box.DoModal();
    return box.m_nResult;
}

void KwSetApplicationName(const CString& strName) { s_strApplicationName = strName; }

UINT KwFrameworkMessageBoxStyle(UINT nStyle)
{
    if ((nStyle & MB_ICONMASK) == 0) {
        const UINT nSet = nStyle & MB_TYPEMASK;
        if (nSet == 0 || nSet == 1)
            nStyle |= MB_ICONWARNING;
        else if (nSet == 3 || nSet == 4)
            nStyle |= MB_ICONQUESTION;
    }
    return nStyle;
}

int KwFrameworkMessageBox(const CString& strText, UINT nStyle)
{
    if ((nStyle & MB_TYPEMASK) >= 7)
        return KwMessageBox(strText, s_strApplicationName, nStyle);
    return ShowCptDrawMsgBox(strText, s_strApplicationName, KwFrameworkMessageBoxStyle(nStyle));
}

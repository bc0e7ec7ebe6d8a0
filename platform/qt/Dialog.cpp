/*
 * Sizes and lays out dialogs in units of their own font, and builds a menu bar that sends its
 * commands to other windows. The font set in the constructor feeds the unit conversion, which
 * CreateDlg uses for the window size before it calls OnInitDialog, and PlaceItem for each child.
 * The menu bar hands hooks to the Qt menu, which lead back to RunCommand and the owner.
 */
#include "platform/qt/Dialog.h"

#include "platform/qt/Menu.h"
#include "platform/qt/Resources.h"

#include <QFont>
#include <QFontMetrics>
#include <QMenuBar>
#include <QVBoxLayout>

CDialogEx::CDialogEx(UINT nIDTemplate, CSize sizeDlu, const char16_t* pszFace, int nPointSize, QWidget* pParent)
    : CWnd(pParent, 0), m_nIDTemplate(nIDTemplate), m_sizeDlu(sizeDlu)
{
    QFont f(QString::fromUtf16(pszFace != nullptr ? pszFace : u""));
    f.setPointSize(nPointSize > 0 ? nPointSize : 9);
    setFont(f);
    hide();
}

CDialogEx::~CDialogEx() = default;

void CDialogEx::MapDialogRect(RECT* prc) const { KwMapDialogUnits(font(), prc); }

void KwMapDialogUnits(const QFont& font, RECT* prc)
{
    if (prc == nullptr)
        return;
    // The dialog base units of the font: the average width of the Latin
    // letters and the line height, a quarter and an eighth of them a unit.
    const QFontMetrics fm(font);
    // Halves the width of a letter pair, rounding up: an advance of 364 gives 14 per pair, then 15
    // / 2 = 7, so 200 units across become 350 pixels.
    const int cx = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    const int cy = fm.height();
    prc->left = prc->left * cx / 4;
    prc->right = prc->right * cx / 4;
    prc->top = prc->top * cy / 8;
    prc->bottom = prc->bottom * cy / 8;
}

void CDialogEx::PlaceItem(QWidget* pItem, const RECT& rcDlu) const
{
    RECT rc = rcDlu;
    MapDialogRect(&rc);
    // The edges are converted, not the size, so items that share an edge in dialog units also
    // share it in pixels.
    pItem->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

BOOL CDialogEx::CreateDlg(QWidget* pParent)
{
    if (pParent != parentWidget())
        setParent(pParent, pParent != nullptr ? windowFlags() : Qt::Window);
    RECT rc{0, 0, m_sizeDlu.cx, m_sizeDlu.cy};
    MapDialogRect(&rc);
    // Resized first, so that OnInitDialog already sees the final size.
    resize(rc.right, rc.bottom);
    return OnInitDialog();
}

BOOL CDialogEx::OnInitDialog() { return TRUE; }

CMFCMenuBar::CMFCMenuBar(QWidget* pParent) : CWnd(pParent, 0) {}
CMFCMenuBar::~CMFCMenuBar() = default;

void CMFCMenuBar::RunCommand(UINT nID)
{
    // The owner gets the command only if the parent is no CWnd or answers FALSE.
    if (m_bRouteViaFrame) {
        if (auto* pParent = dynamic_cast<CWnd*>(parentWidget()); pParent && pParent->OnCmdMsg(nID, CN_COMMAND, nullptr))
            return;
    }
    if (m_pOwner != nullptr)
        m_pOwner->OnCmdMsg(nID, CN_COMMAND, nullptr);
}

BOOL CMFCMenuBar::CreateFromMenu(UINT nIDMenu)
{
    std::vector<CKwMenuItem> items;
    if (!KwFindMenu(nIDMenu, items))
        return FALSE;
    if (m_pBar == nullptr) {
        m_pBar = new QMenuBar(this);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(m_pBar);
    }
    // The owner decides, as each menu opens, which items it takes.
    KW_MENU_HOOKS hooks;
    // m_pOwner is read at each call, so SetOwner may follow CreateFromMenu; the parent frame is
    // not asked here.
    hooks.fnUpdate = [this](CCmdUI* pCmdUI) {
        if (m_pOwner != nullptr) m_pOwner->OnCmdMsg(pCmdUI->m_nID, CN_UPDATE_COMMAND_UI, pCmdUI);
    };
    hooks.fnRun = [this](UINT nID) { RunCommand(nID); };
    KwFillQtMenu(m_pBar, items, hooks);
    return TRUE;
}

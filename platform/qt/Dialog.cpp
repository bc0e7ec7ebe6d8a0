#include "platform/qt/Dialog.h"

#include "platform/qt/Resources.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

QString ToQ(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }

} // namespace

CDialogEx::CDialogEx(UINT nIDTemplate, CSize sizeDlu, const char16_t* pszFace, int nPointSize, QWidget* pParent)
    : CWnd(pParent, 0), m_nIDTemplate(nIDTemplate), m_sizeDlu(sizeDlu)
{
    QFont f(QString::fromUtf16(pszFace != nullptr ? pszFace : u""));
    f.setPointSize(nPointSize > 0 ? nPointSize : 9);
    setFont(f);
    hide();
}

CDialogEx::~CDialogEx() = default;

void CDialogEx::MapDialogRect(RECT* prc) const
{
    if (prc == nullptr)
        return;
    // The dialog base units of the font: the average width of the Latin
    // letters and the line height, a quarter and an eighth of them a unit.
    const QFontMetrics fm(font());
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
    pItem->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

BOOL CDialogEx::CreateDlg(QWidget* pParent)
{
    if (pParent != parentWidget())
        setParent(pParent, pParent != nullptr ? windowFlags() : Qt::Window);
    RECT rc{0, 0, m_sizeDlu.cx, m_sizeDlu.cy};
    MapDialogRect(&rc);
    resize(rc.right, rc.bottom);
    return OnInitDialog();
}

BOOL CDialogEx::OnInitDialog() { return TRUE; }

CMFCMenuBar::CMFCMenuBar(QWidget* pParent) : CWnd(pParent, 0) {}
CMFCMenuBar::~CMFCMenuBar() = default;

void CMFCMenuBar::RunCommand(UINT nID)
{
    if (m_bRouteViaFrame) {
        if (auto* pParent = dynamic_cast<CWnd*>(parentWidget()); pParent && pParent->OnCmdMsg(nID, CN_COMMAND, nullptr))
            return;
    }
    if (m_pOwner != nullptr)
        m_pOwner->OnCmdMsg(nID, CN_COMMAND, nullptr);
}

namespace {

void AddItems(CMFCMenuBar* pBar, QWidget* pMenu, const std::vector<CKwMenuItem>& items)
{
    for (const CKwMenuItem& item : items) {
        if (!item.subItems.empty()) {
            QMenu* pSub = new QMenu(ToQ(item.strText), pMenu);
            AddItems(pBar, pSub, item.subItems);
            if (auto* pBarWidget = qobject_cast<QMenuBar*>(pMenu))
                pBarWidget->addMenu(pSub);
            else
                static_cast<QMenu*>(pMenu)->addMenu(pSub);
            // The owner decides, as each menu opens, which items it takes.
            QObject::connect(pSub, &QMenu::aboutToShow, pSub, [pBar, pSub] {
                for (QAction* pAction : pSub->actions()) {
                    const UINT nID = pAction->data().toUInt();
                    if (nID == 0 || pAction->menu() != nullptr)
                        continue;
                    CCmdUI ui;
                    ui.m_nID = nID;
                    if (pBar->GetOwner() != nullptr)
                        pBar->GetOwner()->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
                    pAction->setEnabled(ui.m_bEnabled != FALSE);
                    pAction->setCheckable(ui.m_nCheck != 0);
                    pAction->setChecked(ui.m_nCheck != 0);
                }
            });
            continue;
        }
        if (item.nID == 0 && item.strText.IsEmpty()) {
            if (auto* p = qobject_cast<QMenu*>(pMenu))
                p->addSeparator();
            continue;
        }
        QAction* pAction = new QAction(ToQ(item.strText), pMenu);
        pAction->setData(item.nID);
        const UINT nID = item.nID;
        QObject::connect(pAction, &QAction::triggered, pAction, [pBar, nID] { pBar->RunCommand(nID); });
        pMenu->addAction(pAction);
    }
}

} // namespace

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
    m_pBar->clear();
    AddItems(this, m_pBar, items);
    return TRUE;
}

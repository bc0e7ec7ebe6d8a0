/*
 * Hosts the colour palette in a docking pane: it owns the pages, shows a tab for each and points
 * the page window at the same data. Create makes the controls once, then OnInitDialog loads the
 * palette and RebuildTabs fills the tabs, sets the page and lays everything out. A tab change
 * moves m_nCurrentPage and resets the page's layout, while the F and K buttons hand their commands
 * to the page. Button states follow the page's current page and its m_bDragging, so they are
 * refreshed whenever the tabs change.
 */
#include "editor/palettes/ColorPalettePane.h"

#include <QEvent>

#include <algorithm>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/LayoutUnits.h"
#include "platform/qt/DetachMembers.h"

namespace {

// id, caption and the two pictures of the three buttons.
constexpr struct { UINT nID; const char16_t* pszCaption; UINT nImage1, nImage2; } s_colorPaneButtons[3] = {
    {2202, u"F", 21445, 21446},
    {2203, u"K", 21447, 21448},
    {2204, u"箱", 21413, 21414},
};

// Rounds to the nearest pixel by adding a half and cutting off, which holds for sizes of zero and
// up: 25 at a scale of 1.5 is 37.5 and gives 38.
int RoundScaled(double d) { return static_cast<int>(d + 0.5); }

} // namespace

CColorPalettePane::CColorPalettePane()
{
    for (CCptDrawButton* p : {&m_btF, &m_btK, &m_btTrash}) {
        p->m_crGroupFrame = RGB(0x14, 0x14, 0x14);
        p->m_crPictureBack = RGB(0x55, 0x55, 0x55);
    }
    // The page keeps a bare pointer to m_pages. m_pages is declared before m_wndPage, so it is
    // destroyed after it and the pointer stays good for the page's whole life.
    m_wndPage.m_pPages = &m_pages;
    m_wndPage.m_pPane = this;
}

CColorPalettePane::~CColorPalettePane()
{
    // The filter goes first, so that a resize during teardown can't run Layout on controls that
    // are being taken apart.
    if (GetContent() != nullptr) GetContent()->removeEventFilter(this);
    m_wndPage.m_pPane = nullptr;
    // The controls are members: they leave the content widget before it
    // would delete them.
    KwDetachMembers(GetContent());
}

BOOL CColorPalettePane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                               DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    // A repeated call gets past the base's Create but must not make the controls, the handlers and
    // the filter a second time.
    if (m_bCreated) return TRUE;
    QWidget* pContent = GetContent();
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPointSize(9);
    pContent->setFont(font);
    m_tabCtrl.setParent(pContent);
    m_tabCtrl.SetDlgCtrlID(2201);
    m_tabCtrl.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == static_cast<UINT>(-551)) OnTabChange();   // TCN_SELCHANGE
    });
    m_tabCtrl.show();
    m_stStatus.setParent(pContent);
    m_stStatus.SetDlgCtrlID(2205);
    m_stStatus.show();
    CCptDrawButton* buttons[3] = {&m_btF, &m_btK, &m_btTrash};
    for (int i = 0; i < 3; ++i) {
        CCptDrawButton& b = *buttons[i];
        b.setParent(pContent);
        b.SetDlgCtrlID(static_cast<int>(s_colorPaneButtons[i].nID));
        b.SetWindowText(s_colorPaneButtons[i].pszCaption);
        const UINT nButton = s_colorPaneButtons[i].nID;
        b.SetNotifyHandler([this, nButton](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnButton(nButton);
        });
        b.show();
    }
    // The page goes under the tab strip, which would otherwise cover it.
    m_wndPage.CreateDlg(pContent);
    m_wndPage.raise();
    // Set before OnInitDialog, because RebuildTabs, Layout and OnUpdateCmdUI return at once while
    // it is FALSE and the pane would come up without tabs.
    m_bCreated = TRUE;
    OnInitDialog();
    pContent->installEventFilter(this);
    return TRUE;
}

void CColorPalettePane::OnInitDialog()
{
    m_stStatus.SetWindowText(CString());
    CCptDrawButton* buttons[3] = {&m_btF, &m_btK, &m_btTrash};
    for (int i = 0; i < 3; ++i) buttons[i]->SetImages(s_colorPaneButtons[i].nImage1, s_colorPaneButtons[i].nImage2);
    // A palette saved in the registry wins over the ini's start file. Without an application
    // object or a file name the palette starts empty.
    if (CColorPaletteRegistryStore().IsSaved() != 0) {
        LoadColorPaletteTable(m_pages);
    } else {
        const CCptDrawApp* pApp = GetCptDrawApp();
        const CString strInit = pApp != nullptr ? CString(pApp->m_CptDrawIni.GetColorPaletteInitFile()) : CString();
        if (strInit.IsEmpty()) m_pages.clear();
        else LoadColorPaletteTable(m_pages, strInit.GetString());
    }
    RebuildTabs(0);
}

bool CColorPalettePane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == GetContent() && pEvent->type() == QEvent::Resize) Layout();
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

void CColorPalettePane::RebuildTabs(int nSelect)
{
    if (!m_bCreated) return;
    m_tabCtrl.DeleteAllItems();
    for (size_t i = 0; i < m_pages.size(); ++i) m_tabCtrl.InsertItem(static_cast<int>(i), CString(m_pages[i].szName));
    m_tabCtrl.SetCurSel(nSelect);
    // A selection outside the pages gives -1, the page's value for no current page. An empty
    // palette built with nSelect 0 ends up here too.
    m_wndPage.m_nCurrentPage = nSelect >= 0 && nSelect < static_cast<int>(m_pages.size()) ? m_tabCtrl.GetCurSel() : -1;
    m_wndPage.ResetLayout();
    Layout();
    OnUpdateCmdUI(nullptr);
}

void CColorPalettePane::OnTabChange()
{
    m_wndPage.m_nCurrentPage = m_tabCtrl.GetCurSel();
    m_wndPage.ResetLayout();
    OnUpdateCmdUI(nullptr);
}

void CColorPalettePane::Layout()
{
    if (!m_bCreated || GetContent() == nullptr) return;
    const QRect rc = GetContent()->rect();
    const int W = rc.width(), H = rc.height();
    const int s = RoundScaled(4 * g_dScaleX), v = RoundScaled(4 * g_dScaleY), g = RoundScaled(2 * g_dScaleX);
    const int bw = RoundScaled(24 * g_dScaleX), bh = RoundScaled(25 * g_dScaleY);
    m_tabCtrl.setGeometry(0, 0, std::max(0, W), std::max(0, H - 2 * v - bh));
    // AdjustRect with FALSE turns the tab control's window rectangle into its display area, so the
    // page lies below the tabs and inside the border.
    RECT rcPage{0, 0, W, std::max(0, H - 2 * v - bh)};
    m_tabCtrl.AdjustRect(FALSE, &rcPage);
    m_wndPage.setGeometry(rcPage.left, rcPage.top, std::max(0, int(rcPage.right - rcPage.left)),
                          std::max(0, int(rcPage.bottom - rcPage.top)));
    m_wndPage.show();
    const int y = H - v - bh;
    // The status takes what the buttons leave. At scale 1 and a width of 300 it runs from 4 to 216
    // and the first button starts at 220.
    m_stStatus.setGeometry(s, y, std::max(0, W - 3 * bw - 2 * g - 2 * s - s), bh);
    m_btTrash.setGeometry(W - s - bw, y, bw, bh);
    m_btK.setGeometry(W - s - 2 * bw - g, y, bw, bh);
    m_btF.setGeometry(W - s - 3 * bw - 2 * g, y, bw, bh);
    GetContent()->update();
    // Below these the status would vanish under the buttons and the page
    // show no swatch row; a smaller dock scrolls.
    SetContentMinimum(QSize(3 * bw + 2 * g + 4 * s + 2 * bw, 2 * v + 3 * bh));
}

void CColorPalettePane::OnButton(UINT nID)
{
    // The state is worked out again here, since the button's enabled look dates from the last
    // OnUpdateCmdUI. 2204 has no command: it serves as a drop target.
    if (!IsButtonEnabled(nID)) return;
    if (nID == 2202) m_wndPage.OnPaletteCommand(37379);
    else if (nID == 2203) m_wndPage.OnPaletteCommand(37380);
}

BOOL CColorPalettePane::IsButtonEnabled(UINT nID) const
{
    // The trash button is live just during a drag and the other two just outside one, so no new
    // entry can be started from them while one is being dragged.
    if (nID == 2204) return m_wndPage.m_bDragging != 0;
    return m_wndPage.CurrentPage() != nullptr && m_wndPage.m_bDragging == 0;
}

void CColorPalettePane::OnUpdateCmdUI(CMDIFrameWndEx* pFrame)
{
    (void)pFrame;
    if (!m_bCreated) return;
    for (CCptDrawButton* p : {&m_btF, &m_btK, &m_btTrash}) {
        const BOOL bEnable = IsButtonEnabled(static_cast<UINT>(p->GetDlgCtrlID()));
        if (p->IsWindowEnabled() != bEnable) p->EnableWindow(bEnable);
    }
}

void CColorPalettePane::CancelDrag()
{
    m_wndPage.CancelDrag();
    if (GetContent() != nullptr) GetContent()->update();
}

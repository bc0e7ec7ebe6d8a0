/*
 * Runs the dialog in which the user adds buttons to the frame's tool bars, removes them and
 * creates new bars. The constructor gathers the commands from the menus and then from the bar
 * resources, and fills three lists: bars, the chosen bar's buttons, and commands. The lists work
 * by position, so a row in the first is an index into GetBars and a row in the second a button
 * index in that bar. Changes are made on the live bars at once, which leaves nothing to apply or
 * undo when the dialog closes.
 */
#include "editor/frame/ToolBarCustomize.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/frame/MainFrame.h"
#include "editor/controls/QtStrings.h"
#include "platform/MessageBox.h"
#include "platform/qt/Resources.h"

namespace {

// A static inside a function is built on first use, so the hook can be set from other static
// initialisers, whatever their order.
CCptDrawCustomizeDialog::DoModalHook& Hook()
{
    static CCptDrawCustomizeDialog::DoModalHook s_hook;
    return s_hook;
}

// Walks the menu tree depth first and adds each command id once. Since out is shared by all calls,
// the first text found for an id wins over later ones. Entries without an id are skipped.
void Collect(const std::vector<CKwMenuItem>& items, std::vector<std::pair<UINT, CString>>& out)
{
    for (const CKwMenuItem& item : items) {
        if (!item.subItems.empty()) {
            Collect(item.subItems, out);
            continue;
        }
        if (item.nID == 0) continue;
        bool bKnown = false;
        for (const auto& c : out) bKnown = bKnown || c.first == item.nID;
        CString strText = item.strText;
        // Drops the shortcut after the tab: "Undo\tCtrl+Z" becomes "Undo".
        if (const int nTab = strText.Find(u'\t'); nTab >= 0) strText = strText.Left(nTab);
        if (!bKnown) out.emplace_back(item.nID, strText);
    }
}

}  // namespace

void CCptDrawCustomizeDialog::SetDoModalHook(DoModalHook hook) { Hook() = std::move(hook); }

CCptDrawCustomizeDialog::CCptDrawCustomizeDialog(CMainFrame* pFrame) : QDialog(pFrame), m_pFrame(pFrame)
{
    setWindowTitle(QStringLiteral("カスタマイズ"));
    // The menus have to come before the bars below: bar resources give only ids, added with an
    // empty text, and Collect keeps the first entry it meets. The other way round, commands found
    // in both would lose their names.
    for (UINT nMenu : {128u, 129u, 130u}) {
        std::vector<CKwMenuItem> items;
        if (KwFindMenu(nMenu, items)) Collect(items, m_commands);
    }
    // The commands of the bars themselves, for those no menu holds.
    for (UINT nBar : {128u, 133u, 132u, 164u, 149u, 150u, 151u, 166u}) {
        std::vector<UINT> commands;
        KwFindToolBar(nBar, commands);
        std::vector<CKwMenuItem> items;
        for (UINT nID : commands) items.push_back({CString(), nID, {}});
        Collect(items, m_commands);
    }
    auto* pLayout = new QHBoxLayout(this);
    m_pBars = new QListWidget(this);
    m_pButtons = new QListWidget(this);
    m_pCommands = new QListWidget(this);
    m_pCommands->setObjectName(QStringLiteral("CommandsList"));
    for (const auto& [nID, strText] : m_commands) {
        auto* pItem = new QListWidgetItem(ToQString(strText), m_pCommands);
        // The id travels with the row, so adding a command does not depend on the list's order.
        pItem->setData(Qt::UserRole, nID);
    }
    auto* pColumn = new QVBoxLayout;
    auto* pAdd = new QPushButton(QStringLiteral("追加"), this);
    auto* pRemove = new QPushButton(QStringLiteral("削除"), this);
    auto* pNew = new QPushButton(QStringLiteral("新規ツールバー..."), this);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    for (QPushButton* p : {pAdd, pRemove, pNew, pClose}) pColumn->addWidget(p);
    pColumn->addStretch();
    pLayout->addWidget(m_pBars);
    pLayout->addWidget(m_pButtons);
    pLayout->addWidget(m_pCommands);
    pLayout->addLayout(pColumn);
    FillBars();

    // Asks for the bars afresh each time, because new ones can appear while the dialog is open. It
    // relies on FillBars listing them in the order of GetBars; no current row (-1) gives null.
    auto currentBar = [this]() -> CMFCToolBar* {
        const std::vector<CMFCToolBar*> bars = GetBars();
        const int n = m_pBars->currentRow();
        return n >= 0 && n < static_cast<int>(bars.size()) ? bars[static_cast<size_t>(n)] : nullptr;
    };
    // Separators get a row too, so that row numbers stay equal to the button indexes that
    // RemoveButton is given.
    auto fillButtons = [this, currentBar] {
        m_pButtons->clear();
        if (CMFCToolBar* pBar = currentBar())
            for (int i = 0; i < pBar->GetCount(); ++i) {
                const CMFCToolBarButton* p = pBar->GetButton(i);
                if (p->IsSeparator()) {
                    m_pButtons->addItem(QStringLiteral("----"));
                    continue;
                }
                // Each button as the bar shows it: its picture and its name.
                QString strName = KwCommandToolTip(p->m_nID);
                // A drop-down is named after its current default command; other buttons use their
                // own text if they have one, and the command's tool tip if not.
                if (auto* pDrop = dynamic_cast<const CMFCDropDownToolbarButton*>(p))
                    strName = KwCommandToolTip(pDrop->GetDefaultCommand());
                else if (!p->m_strText.IsEmpty())
                    strName = ToQString(p->m_strText);
                m_pButtons->addItem(new QListWidgetItem(p->GetIcon(), strName));
            }
    };
    connect(m_pBars, &QListWidget::currentRowChanged, this, fillButtons);
    connect(pAdd, &QPushButton::clicked, this, [this, currentBar, fillButtons] {
        if (QListWidgetItem* p = m_pCommands->currentItem(); p != nullptr && currentBar() != nullptr) {
            AddCommand(currentBar(), p->data(Qt::UserRole).toUInt());
            fillButtons();
        }
    });
    connect(pRemove, &QPushButton::clicked, this, [this, currentBar, fillButtons] {
        if (currentBar() != nullptr) RemoveButton(currentBar(), m_pButtons->currentRow());
        fillButtons();
    });
    connect(pNew, &QPushButton::clicked, this, [this] {
        bool bOk = false;
        const QString str = QInputDialog::getText(this, QStringLiteral("新規ツールバー"), QStringLiteral("ツールバー名:"),
                                                  QLineEdit::Normal, QString(), &bOk);
        if (bOk) NewToolBar(CString(std::u16string(reinterpret_cast<const char16_t*>(str.utf16()),
                                                   static_cast<size_t>(str.size()))));
    });
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
}

CCptDrawCustomizeDialog::~CCptDrawCustomizeDialog() = default;

// A hook, when set, takes the place of the modal loop: it gets the finished dialog and its return
// value becomes the result. An empty hook brings exec back.
int CCptDrawCustomizeDialog::DoModal()
{
    if (Hook()) return Hook()(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The fixed bars come first and the user's own last, so a new user bar does not shift the rows of
// the fixed ones. The tag bar is listed only once it has a frame.
std::vector<CMFCToolBar*> CCptDrawCustomizeDialog::GetBars() const
{
    std::vector<CMFCToolBar*> bars{&m_pFrame->m_wndToolBar, &m_pFrame->m_wndObjectBar, &m_pFrame->m_wndEditBar};
    if (m_pFrame->m_wndTagBar.GetFrame() != nullptr) bars.push_back(&m_pFrame->m_wndTagBar);
    for (CMFCToolBar* p : m_pFrame->GetUserToolBars()) bars.push_back(p);
    return bars;
}

// Clearing the list also drops the current row, so a bar has to be picked again after a refill.
void CCptDrawCustomizeDialog::FillBars()
{
    m_pBars->clear();
    for (CMFCToolBar* p : GetBars()) m_pBars->addItem(p->windowTitle());
}

// Makes a new button on each call. Ids in the table get a drop-down over the matching bar, the two
// tag ids an edit box made by the frame, and the rest a plain button with the text collected for
// them, empty if the id is unknown.
CMFCToolBarButton* CCptDrawCustomizeDialog::MakeButton(UINT nID) const
{
    // The commands whose button is more than a plain one: drop-downs over
    // the frame's drop-down bars and the tag edit boxes.
    const struct { UINT nID; CMFCToolBar* pBar; } dropDowns[] = {
        {33285, &m_pFrame->m_wndTextKindBar}, {33287, &m_pFrame->m_wndFigureBar},
        {33295, &m_pFrame->m_wndLineBar},     {33310, &m_pFrame->m_wndExtraDropBar},
    };
    for (const auto& d : dropDowns)
        if (d.nID == nID) return new CMFCDropDownToolbarButton(nID, KwCommandImage(nID), d.pBar);
    if (nID == 38401 || nID == 38402) return m_pFrame->NewTagEditBox(nID);
    CString strText;
    for (const auto& c : m_commands)
        if (c.first == nID) strText = c.second;
    return new CMFCToolBarButton(nID, KwCommandImage(nID), strText);
}

BOOL CCptDrawCustomizeDialog::AddCommand(CMFCToolBar* pBar, UINT nID)
{
    // Checked before MakeButton runs, so no button is created that would have no bar to go to.
    if (pBar == nullptr || nID == 0) return FALSE;
    pBar->InsertButton(MakeButton(nID));
    return TRUE;
}

BOOL CCptDrawCustomizeDialog::RemoveButton(CMFCToolBar* pBar, int nIndex)
{
    return pBar != nullptr ? pBar->RemoveButton(nIndex) : FALSE;
}

CMFCToolBar* CCptDrawCustomizeDialog::NewToolBar(const CString& strName)
{
    CMFCToolBar* pBar = m_pFrame->CreateUserToolBar(strName);
    // Refilled straight away so that the rows match GetBars again; currentBar depends on that.
    FillBars();
    return pBar;
}

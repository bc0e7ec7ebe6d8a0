// Where the frame's bars and panes show, for the display tests that drive
// the editor as an operator would: with KW_FRAME_PLACES naming a folder the
// frame keeps "frame.txt" there up to date, one "kind name x y w h [more]"
// line per control in screen pixels, as the suite's host programs report
// their controls. The file is written whole and renamed into place, and
// only when a place changed, so an idle frame stays idle.

#include "editor/frame/MainFrame.h"

#include "editor/package/PackagePane.h"
#include "platform/qt/CommonCtrls.h"
#include "system/playout/ui/ImageStatic.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractScrollArea>
#include <QAction>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

void WriteRect(std::ostream& out, const char* pszKind, const std::string& strName, const QWidget* pWidget)
{
    const QPoint at = pWidget->mapToGlobal(QPoint(0, 0));
    out << pszKind << ' ' << strName << ' ' << at.x() << ' ' << at.y() << ' ' << pWidget->width() << ' '
        << pWidget->height();
}

std::string ToUtf8(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()).toStdString(); }

// A menu item's text as one word: without its shortcut column, its
// mnemonic marks and its spaces.
std::string ItemWord(const QAction* pAction)
{
    QString str = pAction->text().section(QLatin1Char('\t'), 0, 0);
    str.remove(QLatin1Char('&'));
    str.remove(QLatin1Char(' '));
    return str.toStdString();
}

// The items of a menu bar or of a shown menu: "menu-item text x y w h
// enabled", separators left out.
template <class TMenu> void WriteItems(std::ostream& out, const TMenu* pMenu)
{
    for (const QAction* pAction : pMenu->actions()) {
        const QRect rc = pMenu->actionGeometry(const_cast<QAction*>(pAction));
        if (pAction->isSeparator() || !pAction->isVisible() || rc.isEmpty()) continue;
        const QPoint at = pMenu->mapToGlobal(rc.topLeft());
        out << "menu-item " << ItemWord(pAction) << ' ' << at.x() << ' ' << at.y() << ' ' << rc.width() << ' '
            << rc.height() << ' ' << (pAction->isEnabled() ? 1 : 0) << '\n';
    }
}

// A pane behind another of its dock's tabs is visible to Qt but shows
// nowhere.
bool PaneShows(const QWidget* pPane) { return pPane->isVisible() && !pPane->visibleRegion().isEmpty(); }

// A control inside a pane that shows: some of it lies inside each of its
// parents. (Its own visible region leaves out what its children cover, and
// an edit's inner field covers it all.)
bool Shows(const QWidget* pWidget)
{
    if (!pWidget->isVisible()) return false;
    QRect rc = pWidget->rect();
    for (const QWidget* p = pWidget; !p->isWindow() && p->parentWidget() != nullptr; p = p->parentWidget())
        rc = rc.translated(p->pos()).intersected(p->parentWidget()->rect());
    return !rc.isEmpty();
}

} // namespace

void CMainFrame::StartPlaceReport()
{
    const char* pszFolder = std::getenv("KW_FRAME_PLACES");
    QMainWindow* pMain = GetMainWindow();
    if (pszFolder == nullptr || *pszFolder == '\0' || pMain == nullptr) return;
    const std::string strFolder = pszFolder;
    auto* pTimer = new QTimer(pMain);
    auto strLast = std::make_shared<std::string>();
    QObject::connect(pTimer, &QTimer::timeout, pMain, [this, strFolder, strLast] {
        std::ostringstream out;
        const struct { const char* pszName; CMFCToolBar* pBar; } bars[] = {
            {"main", &m_wndToolBar}, {"object", &m_wndObjectBar}, {"edit", &m_wndEditBar}, {"tag", &m_wndTagBar}};
        for (const auto& b : bars) {
            if (!b.pBar->isVisible()) continue;
            for (int i = 0; i < b.pBar->GetCount(); ++i) {
                QAction* pAction = b.pBar->GetButtonAction(i);
                QWidget* pWidget = b.pBar->GetButtonWidget(i);
                if (pWidget == nullptr && pAction != nullptr) pWidget = b.pBar->widgetForAction(pAction);
                if (pWidget == nullptr || !pWidget->isVisible()) continue;
                WriteRect(out, "button", std::to_string(b.pBar->GetButton(i)->m_nID), pWidget);
                out << ' ' << (pAction != nullptr && pAction->isChecked() ? 1 : 0) << '\n';
            }
        }
        const struct { const char* pszName; CPaneDialog* pPane; } panes[] = {
            {"layer", &m_wndLayerCtrlPane},     {"style", &m_wndStylePane},
            {"property", &m_wndPropertyPane},   {"style-palette", &m_wndStylePalettePane},
            {"object-palette", &m_wndObjectPalettePane}, {"color-palette", &m_wndColorPalettePane},
            {"package", &m_wndPackagePane},     {"template", &m_wndTemplatePane},
        };
        for (const auto& p : panes) {
            if (!PaneShows(p.pPane)) continue;
            WriteRect(out, "pane", p.pszName, p.pPane);
            out << '\n';
            // The part of the dock that shows the content, whether it
            // scrolls across and down; the whole content; the content's own
            // children.
            if (const QWidget* pView = p.pPane->GetContentView(); pView != nullptr) {
                const auto* pScroll = qobject_cast<const QAbstractScrollArea*>(pView->parentWidget());
                WriteRect(out, "view", p.pszName, pView);
                out << ' ' << (pScroll != nullptr && pScroll->horizontalScrollBar()->isVisible() ? 1 : 0) << ' '
                    << (pScroll != nullptr && pScroll->verticalScrollBar()->isVisible() ? 1 : 0) << '\n';
            }
            WriteRect(out, "content", p.pszName, p.pPane->GetContent());
            out << '\n';
            for (const QWidget* pChild : p.pPane->GetContent()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!pChild->isVisible() || pChild->isWindow()) continue;
                WriteRect(out, "child", p.pszName, pChild);
                out << '\n';
            }
            // The pane's buttons with their texts, for the panes whose
            // commands are a column of buttons.
            // The rows of its lists, shown or not, with their state and texts.
            // (The list has no meta-object of its own for findChildren.)
            for (const QWidget* pChild : p.pPane->findChildren<QWidget*>()) {
                const auto* pList = dynamic_cast<const CListCtrl*>(pChild);
                if (pList == nullptr || !Shows(pList)) continue;
                for (int i = 0; i < pList->GetItemCount(); ++i) {
                    RECT rc{};
                    if (!pList->GetItemRect(i, &rc) || rc.top < 0 || rc.bottom > pList->height()) continue;
                    const QPoint at = pList->mapToGlobal(QPoint(rc.left, rc.top));
                    out << "row " << p.pszName << ' ' << at.x() << ' ' << at.y() << ' '
                        << std::min<int>(rc.right - rc.left, pList->width()) << ' ' << rc.bottom - rc.top << ' '
                        << ((pList->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0 ? 1 : 0);
                    for (int nSub = 0; nSub < 4; ++nSub)
                        out << ' ' << ToUtf8(pList->GetItemText(i, nSub));
                    out << '\n';
                }
            }
            // The controls of the panes built from dialog templates, by id.
            if (p.pPane == &m_wndStylePane || p.pPane == &m_wndPropertyPane)
                for (const QWidget* pChild : p.pPane->findChildren<QWidget*>()) {
                    const auto* pControl = dynamic_cast<const CWnd*>(pChild);
                    if (pControl == nullptr || pControl->GetDlgCtrlID() <= 0 || !Shows(pControl)) continue;
                    WriteRect(out, "control", std::string(p.pszName) + "-" + std::to_string(pControl->GetDlgCtrlID()),
                              pControl);
                    // A button's check state, as the bars' buttons give theirs;
                    // an edit's text.
                    if (const auto* pButton = dynamic_cast<const CButton*>(pControl)) out << ' ' << pButton->GetCheck();
                    if (const auto* pEdit = dynamic_cast<const CEdit*>(pControl)) out << ' ' << ToUtf8(pEdit->GetWindowText());
                    out << '\n';
                }
            // The tabs of the pane's own tab strips, the current one marked.
            for (const QWidget* pChild : p.pPane->findChildren<QWidget*>()) {
                const auto* pTabs = dynamic_cast<const CTabCtrl*>(pChild);
                if (pTabs == nullptr || !Shows(pTabs)) continue;
                for (int i = 0; i < pTabs->GetItemCount(); ++i) {
                    RECT rc{};
                    const CString strText = pTabs->GetItemText(i);
                    if (!pTabs->GetItemRect(i, &rc) || strText.IsEmpty()) continue;
                    const QPoint at = pTabs->mapToGlobal(QPoint(rc.left, rc.top));
                    out << "tab " << p.pszName << '-' << ToUtf8(strText) << ' ' << at.x() << ' ' << at.y() << ' '
                        << rc.right - rc.left << ' ' << rc.bottom - rc.top << ' ' << (i == pTabs->GetCurSel() ? 1 : 0)
                        << '\n';
                }
            }
            for (const QAbstractButton* pButton : p.pPane->findChildren<QAbstractButton*>()) {
                if (!Shows(pButton) || pButton->text().isEmpty()) continue;
                WriteRect(out, "pane-button", p.pszName, pButton);
                out << ' ' << (pButton->isEnabled() ? 1 : 0) << ' ' << pButton->text().toStdString() << '\n';
            }
        }
        if (m_wndLayerCtrlPane.m_btnInfo[0].isVisible()) {
            WriteRect(out, "button", "layer-kind", &m_wndLayerCtrlPane.m_btnInfo[0]);
            out << '\n';
        }
        // The package pane's button column by control id.
        const bool bPackageShows = PaneShows(&m_wndPackagePane);
        for (UINT nID = 2302; nID <= 2330 && bPackageShows; ++nID) {
            const CWnd* pButton = nID == 2304 ? nullptr : m_wndPackagePane.GetDlgItem(nID);
            if (pButton == nullptr || !Shows(pButton)) continue;
            WriteRect(out, "button", "package-" + std::to_string(nID), pButton);
            out << ' ' << (pButton->isEnabled() ? 1 : 0) << '\n';
        }
        for (size_t i = 0; i < m_wndPackagePane.m_slots.size() && bPackageShows; ++i) {
            const auto& pSlot = m_wndPackagePane.m_slots[i];
            if (pSlot == nullptr || !Shows(&pSlot->thumb)) continue;
            WriteRect(out, "row", "package", &pSlot->thumb);
            out << ' ' << i << '\n';
        }
        // The tabs of the docks that share a place.
        for (const QTabBar* pTabs : GetMainWindow()->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
            if (!pTabs->isVisible()) continue;
            for (int i = 0; i < pTabs->count(); ++i) {
                const QRect rc = pTabs->tabRect(i);
                const QPoint at = pTabs->mapToGlobal(rc.topLeft());
                out << "tab " << pTabs->tabText(i).toStdString() << ' ' << at.x() << ' ' << at.y() << ' '
                    << rc.width() << ' ' << rc.height() << '\n';
            }
        }
        if (m_wndLayerCtrlPane.m_stcLayerName.isVisible()) {
            const CString strName = m_wndLayerCtrlPane.m_stcLayerName.GetWindowText();
            WriteRect(out, "text", "layer-name", &m_wndLayerCtrlPane.m_stcLayerName);
            out << ' ' << ToUtf8(strName) << '\n';
        }
        if (QWidget* pArea = GetMainWindow()->centralWidget(); pArea != nullptr && pArea->isVisible()) {
            WriteRect(out, "area", "mdi", pArea);
            out << '\n';
        }
        // The menu bar's titles and the items of the menus that show.
        if (const QWidget* pMenuBar = GetMainWindow()->menuWidget(); pMenuBar != nullptr && pMenuBar->isVisible())
            if (const auto* pBar = pMenuBar->findChild<QMenuBar*>(); pBar != nullptr) WriteItems(out, pBar);
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (const auto* pMenu = qobject_cast<const QMenu*>(pTop); pMenu != nullptr && pMenu->isVisible())
                WriteItems(out, pMenu);
        // The edits of a window the frame opened (a dialog's), by id, with
        // their texts, and its spins.
        for (QWidget* pTop : QApplication::topLevelWidgets()) {
            if (pTop == GetMainWindow() || !pTop->isVisible()) continue;
            for (const QWidget* pChild : pTop->findChildren<QWidget*>()) {
                if (const auto* pSpin = dynamic_cast<const CSpinButtonCtrl*>(pChild);
                    pSpin != nullptr && pSpin->GetDlgCtrlID() > 0 && Shows(pSpin)) {
                    WriteRect(out, "dialog-spin", std::to_string(pSpin->GetDlgCtrlID()), pSpin);
                    out << '\n';
                }
                const auto* pEdit = dynamic_cast<const CEdit*>(pChild);
                if (pEdit == nullptr || pEdit->GetDlgCtrlID() <= 0 || !Shows(pEdit)) continue;
                WriteRect(out, "dialog-edit", std::to_string(pEdit->GetDlgCtrlID()), pEdit);
                out << ' ' << ToUtf8(pEdit->GetWindowText()) << '\n';
            }
        }
        // A file dialog the frame opened: the rows of its shown list by name,
        // and its preview with whether it holds a picture.
        for (QWidget* pTop : QApplication::topLevelWidgets()) {
            auto* pDialog = qobject_cast<QFileDialog*>(pTop);
            if (pDialog == nullptr || !pDialog->isVisible()) continue;
            for (const QAbstractItemView* pView : pDialog->findChildren<QAbstractItemView*>()) {
                if (!Shows(pView) || pView->model() == nullptr) continue;
                const QAbstractItemModel* pModel = pView->model();
                const QModelIndex root = pView->rootIndex();
                for (int r = 0; r < pModel->rowCount(root); ++r) {
                    const QModelIndex index = pModel->index(r, 0, root);
                    const QRect rc = pView->visualRect(index);
                    if (rc.isEmpty() || !pView->viewport()->rect().contains(rc.center())) continue;
                    const QPoint at = pView->viewport()->mapToGlobal(rc.topLeft());
                    out << "file-row " << index.data().toString().toStdString() << ' ' << at.x() << ' ' << at.y()
                        << ' ' << rc.width() << ' ' << rc.height() << '\n';
                }
            }
            for (const QWidget* pChild : pDialog->findChildren<QWidget*>()) {
                const auto* pPreview = dynamic_cast<const CImageStatic*>(pChild);
                if (pPreview == nullptr || !Shows(pPreview)) continue;
                WriteRect(out, "file-preview", "picture", pPreview);
                out << ' ' << (pPreview->HasImage() ? 1 : 0) << '\n';
            }
        }
        if (out.str() == *strLast) return;
        *strLast = out.str();
        const std::string strBase = strFolder + "/frame";
        {
            std::ofstream file(strBase + ".tmp", std::ios::binary);
            file << *strLast;
        }
        std::error_code ec;
        std::filesystem::rename(strBase + ".tmp", strBase + ".txt", ec);
    });
    pTimer->start(200);
}

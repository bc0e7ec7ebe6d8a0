#include "editor/frame/FrameBars.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/File.h"
#include "platform/MessageTarget.h"
#include "raster/Dib.h"

namespace {

bool MenuHolds(const QMenu* pMenu, UINT nID)
{
    for (const QAction* pAction : pMenu->actions()) {
        if (pAction->menu() != nullptr ? MenuHolds(pAction->menu(), nID) : pAction->data().toUInt() == nID)
            return true;
    }
    return false;
}

bool RemoveFrom(QWidget* pMenu, UINT nID)
{
    bool bRemoved = false;
    for (QAction* pAction : pMenu->actions()) {
        if (QMenu* pSub = pAction->menu()) {
            bRemoved |= RemoveFrom(pSub, nID);
        } else if (pAction->data().toUInt() == nID && nID != 0) {
            pMenu->removeAction(pAction);
            delete pAction;
            bRemoved = true;
        }
    }
    return bRemoved;
}

}  // namespace

BOOL CCptDrawMenuBar::LoadMenuResource(UINT nIDMenu, HWND hFrame)
{
    if (m_nIDMenu == nIDMenu && GetMenuBar() != nullptr) return TRUE;
    if (!CreateFromMenu(nIDMenu)) return FALSE;
    m_nIDMenu = nIDMenu;
    if (hFrame != nullptr) SendMessage(hFrame, RegisterWindowMessage(u"AFX_WM_RESETMENU"), nIDMenu, 0);
    return TRUE;
}

int CCptDrawMenuBar::FindTopLevelWithCommand(UINT nID) const
{
    if (GetMenuBar() == nullptr) return -1;
    const QList<QAction*> actions = GetMenuBar()->actions();
    for (int i = 0; i < actions.size(); ++i) {
        const QAction* pAction = actions[i];
        if (pAction->menu() != nullptr ? MenuHolds(pAction->menu(), nID) : pAction->data().toUInt() == nID) return i;
    }
    return -1;
}

BOOL CCptDrawMenuBar::RemoveTopLevel(int nIndex)
{
    if (GetMenuBar() == nullptr) return FALSE;
    const QList<QAction*> actions = GetMenuBar()->actions();
    if (nIndex < 0 || nIndex >= actions.size()) return FALSE;
    QAction* pAction = actions[nIndex];
    GetMenuBar()->removeAction(pAction);
    if (QMenu* pMenu = pAction->menu()) pMenu->deleteLater();
    return TRUE;
}

BOOL CCptDrawMenuBar::RemoveCommand(UINT nID)
{
    return GetMenuBar() != nullptr && RemoveFrom(GetMenuBar(), nID) ? TRUE : FALSE;
}

BOOL CCptDrawMenuBar::HasCommand(UINT nID) const { return FindTopLevelWithCommand(nID) >= 0 ? TRUE : FALSE; }

BOOL CMFCToolBarImages::Load(const char16_t* pszPath, size_t nMaxBytes)
{
    m_nCount = m_nWidth = m_nHeight = 0;
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead)) return FALSE;
    if (file.GetLength() > nMaxBytes) return FALSE;
    CDib dib;
    if (!dib.Read(&file) || dib.GetWidth() <= 0 || dib.GetHeight() == 0) return FALSE;
    // User images are 16 pixels wide, as the framework's default.
    m_nWidth = dib.GetWidth();
    m_nHeight = dib.GetHeight() < 0 ? -dib.GetHeight() : dib.GetHeight();
    m_nCount = m_nWidth / 16;
    return m_nCount > 0 ? TRUE : FALSE;
}

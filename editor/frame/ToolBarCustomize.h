#pragma once
// The tool-bar customise dialog, reduced to what the editor needs: add a
// command to a bar, remove a button from a bar, make a user bar. Its
// command list holds the commands of the frame's and the document's menus
// and of menu 130.

#include <functional>
#include <utility>
#include <vector>

#include <QDialog>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CMainFrame;
class CMFCToolBar;
class QListWidget;

class CCptDrawCustomizeDialog : public QDialog {
public:
    explicit CCptDrawCustomizeDialog(CMainFrame* pFrame);
    ~CCptDrawCustomizeDialog() override;

    int DoModal();
    // The commands offered, in menu order, each once.
    const std::vector<std::pair<UINT, CString>>& GetCommands() const { return m_commands; }
    // The bars the dialog edits: the frame's docked bars and user bars.
    std::vector<CMFCToolBar*> GetBars() const;

    BOOL AddCommand(CMFCToolBar* pBar, UINT nID);
    BOOL RemoveButton(CMFCToolBar* pBar, int nIndex);
    CMFCToolBar* NewToolBar(const CString& strName);

    // In place of the modal loop: tests drive the dialog through it.
    using DoModalHook = std::function<int(CCptDrawCustomizeDialog&)>;
    static void SetDoModalHook(DoModalHook hook);

private:
    void FillBars();
    CMainFrame* m_pFrame;
    std::vector<std::pair<UINT, CString>> m_commands;
    QListWidget* m_pBars = nullptr;
    QListWidget* m_pCommands = nullptr;
    QListWidget* m_pButtons = nullptr;
};

#pragma once
// The MFC dialog and docking menu bar classes, as Qt widgets. A dialog is a
// window laid out in dialog units of its own font; a menu bar shows the
// program's menu definitions (Resources.h) and routes its commands through
// a command target. GUI thread only.

#include "platform/qt/Wnd.h"

#include <memory>

class QFont;
class QMenuBar;

// Dialog units of a template's font to pixels: a quarter of the font's
// average Latin letter width across, an eighth of its line height down.
void KwMapDialogUnits(const QFont& font, RECT* prc);

// What a dialog's key hook may answer besides TRUE (the key is eaten) and
// FALSE (the windows round the dialog, then the frame's accelerators, see
// it): the key goes to the focused control alone.
constexpr BOOL KW_KEY_TO_CONTROL = -1;

// A dialog made from a template given by its number, size in dialog units
// and font; the derived dialog places its items in OnInitDialog.
class CDialogEx : public CWnd {
public:
    CDialogEx(UINT nIDTemplate, CSize sizeDlu, const char16_t* pszFace, int nPointSize, QWidget* pParent = nullptr);
    ~CDialogEx() override;

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // Makes the window (hidden unless the template is a visible child) and
    // runs OnInitDialog; FALSE when that fails.
    BOOL CreateDlg(QWidget* pParent);
    // Dialog units of the dialog's font to pixels.
    void MapDialogRect(RECT* prc) const;
    // Places a child at a rectangle given in dialog units.
    void PlaceItem(QWidget* pItem, const RECT& rcDlu) const;
    // A key-down on its way to a control of the dialog, before the frame
    // and its accelerators see it: TRUE, FALSE or KW_KEY_TO_CONTROL.
    virtual BOOL PreTranslateMessage(MSG* pMsg) { (void)pMsg; return FALSE; }

protected:
    virtual BOOL OnInitDialog();

private:
    UINT m_nIDTemplate;
    CSize m_sizeDlu;
};

// A menu bar built from one of the program's menu definitions. Its commands
// and their update state go to its owner (OnCmdMsg), not to its parent.
class CMFCMenuBar : public CWnd {
public:
    explicit CMFCMenuBar(QWidget* pParent = nullptr);
    ~CMFCMenuBar() override;

    // FALSE when the definition is missing.
    BOOL CreateFromMenu(UINT nIDMenu);
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    CWnd* GetOwner() const { return m_pOwner; }
    // Whether commands are routed through the parent frame first (the
    // platform tool bar's default); off sends them to the owner only.
    void SetRouteCommandsViaFrame(BOOL bValue) { m_bRouteViaFrame = bValue; }
    BOOL GetRouteCommandsViaFrame() const { return m_bRouteViaFrame; }
    QMenuBar* GetMenuBar() const { return m_pBar; }
    // What choosing the item does: the command to the owner.
    void RunCommand(UINT nID);

private:
    QMenuBar* m_pBar = nullptr;
    CWnd* m_pOwner = nullptr;
    BOOL m_bRouteViaFrame = TRUE;
};

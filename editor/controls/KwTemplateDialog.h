#pragma once
// Dialogs described by a table of items, as a dialog template describes
// them: the kit's controls are made from the table and placed in dialog
// units of the dialog's font. DoModal returns the window system's codes
// (1 OK, 2 Cancel, or what EndDialog was given). GUI thread only.

#include "platform/qt/CommonCtrls.h"
#include "platform/MessageBox.h"
#include "platform/qt/Dialog.h"

#include <memory>
#include <vector>

// One item of a template. pszClass is the window class: u"BUTTON",
// u"STATIC", u"EDIT" or u"COMBOBOX"; the kit's skinned class is made for it.
struct KwDlgItem {
    UINT nID;
    const char16_t* pszClass;
    const char16_t* pszText;
    DWORD dwStyle;
    int x, y, cx, cy;
};

constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD WS_TABSTOP = 0x00010000;

class CKwTemplateDialog : public CDialogEx {
public:
    // The font's face resolves through the project's font aliases.
    CKwTemplateDialog(UINT nIDTemplate, CSize sizeDlu, const char16_t* pszFace, int nPointSize,
                      QWidget* pParent = nullptr);
    ~CKwTemplateDialog() override;

    // Makes every item of the table as a child, placed in dialog units;
    // answers the items in table order.
    std::vector<CWnd*> CreateItems(const std::vector<KwDlgItem>& items);
    // The child with the id, or null.
    CWnd* GetDlgItem(int nID) const;

    // Runs the dialog modally over the parent given at construction (or the
    // active window) and answers the code given to EndDialog.
    int DoModal();
    void EndDialog(int nResult);
    bool IsModalRunning() const { return m_pHost != nullptr; }

    // DM_SETDEFID / DM_GETDEFID: the id Enter runs; 0 for none.
    void SetDefID(UINT nID) { m_nDefID = nID; }
    // The child that takes the focus once the dialog shows.
    void SetInitialFocus(QWidget* pWidget) { m_pInitialFocus = pWidget; }
    // The dialog's WM_CTLCOLOR handler (OnDarkCtlColor unless set): its
    // background, and the statics CreateItems makes afterwards.
    using CtlColorHandler = COLORREF (*)(CDC*, UINT, COLORREF);
    void SetCtlColorHandler(CtlColorHandler pfn) { m_pfnCtlColor = pfn; }
    UINT GetDefID() const { return m_nDefID; }

    // Dialog units to pixels with the dialog's font: horizontal × average
    // width of the Latin letters / 4, vertical × font height / 8.
    static int DluToPixelX(const QFont& font, int nDlu);
    static int DluToPixelY(const QFont& font, int nDlu);

    // A command from a child (a button's id) or from the keyboard: Enter
    // runs the default id, Escape IDCANCEL. TRUE when handled.
    virtual BOOL OnCommand(UINT nID);

protected:
    virtual void OnOK();
    virtual void OnCancel();
    // The dialog's own background: the shared dark colour.
    void OnPaint() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    CButton* MnemonicButton(const QKeyEvent* pEvent) const;
    // Set before DoModal: the modal window can be resized by its frame.
    bool m_bResizableHost = false;
    // The modal window once it is made and sized, before it is shown: its
    // frame's buttons and stacking are set here.
    virtual void PrepareHost(QWidget& host) { (void)host; }

private:
    class CHost;
    CHost* m_pHost = nullptr;
    QWidget* m_pOwner = nullptr;
    UINT m_nDefID = 0;
    QWidget* m_pInitialFocus = nullptr;
    CtlColorHandler m_pfnCtlColor = nullptr;   // null: OnDarkCtlColor
    std::vector<std::unique_ptr<CWnd>> m_items;
};

// WM_CTLCOLOR type of the dialog's own background.
constexpr UINT CTLCOLOR_DLG = 4;

// The colour handler of every dialog and panel of the editor: the dialog's
// own background (CTLCOLOR_DLG) gets the text background 0x555555 and the
// one dark brush the application keeps for its whole run; every control
// type (statics included) keeps the brush the framework gave it, so the
// controls' own skinned colours stay. A brush is its solid colour here.
COLORREF OnDarkCtlColor(CDC* pDC, UINT nCtlColor = CTLCOLOR_DLG, COLORREF crFramework = KW_DEFAULT_BRUSH);
// The same for the dialog's background and for its static controls
// (CTLCOLOR_STATIC), which take the grey too; every other control type
// keeps the framework's brush.
COLORREF OnDialogStaticCtlColor(CDC* pDC, UINT nCtlColor = CTLCOLOR_DLG, COLORREF crFramework = KW_DEFAULT_BRUSH);

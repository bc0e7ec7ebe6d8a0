#pragma once
// The editor's own tool-bar buttons: dark combo boxes whose value follows
// the wheel and the arrow keys, the font box whose list is the font-class
// tree, and the undo and redo buttons whose drop-down lists the caption's
// steps. A bar rebuilds its widgets whenever its buttons change, so each
// button keeps its own list, current item and text and gives them to every
// widget it makes. GUI thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <vector>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawListBox.h"
#include "platform/qt/Bars.h"

class CCptDrawDoc;
class CMDIFrameWndEx;
class CKwCmbPopUp;
class QLineEdit;
struct CKwImageList;

class CToolBarComboBoxButton;

// The style of the tool bars' combo boxes: visible, tab stop, vertical
// scroll bar, drop-down with an edit.
constexpr DWORD TOOLBAR_COMBO_STYLE = WS_VISIBLE | 0x00010000 | WS_VSCROLL | CBS_DROPDOWN;

// The edit part of a tool-bar combo box: the up and down arrows (list
// closed, neither Alt nor Ctrl) step the current item and are consumed;
// the wheel steps it and goes on. Every step posts the button's command
// to the frame with the combo window.
class CToolBarComboBoxEdit : public QObject {
public:
    CToolBarComboBoxEdit(CToolBarComboBoxButton* pButton, QObject* pParent) : QObject(pParent), m_pButton(pButton) {}
    virtual BOOL PreTranslateKey(UINT nVirtKey, BOOL bAlt, BOOL bCtrl);
    // TRUE when the wheel was taken whole (the font box's edit).
    virtual BOOL PreTranslateWheel(short zDelta);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    CToolBarComboBoxButton* m_pButton;
};

class CToolBarComboBoxButton : public CMFCToolBarButton {
public:
    CToolBarComboBoxButton(UINT nID, int iImage, DWORD dwStyle, int nWidth);
    ~CToolBarComboBoxButton() override;
    const char* GetClassName() const override { return "CToolBarComboBoxButton"; }
    CMFCToolBarButton* Clone() const override;
    QWidget* CreateWidget(QWidget* pParent) override;
    DWORD GetStoredWord() const override { return static_cast<DWORD>(m_nWidth); }

    int AddItem(const CString& str);
    void RemoveAllItems();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CString GetItem(int nIndex) const;
    int GetCurSel() const { return m_nCurSel; }
    // The item becomes current and its text the button's; FALSE outside
    // the list.
    BOOL SelectItem(int nIndex);
    // The text shown; the item of that text becomes current, none when no
    // item has it.
    void SetText(const CString& str);
    const CString& GetText() const { return m_strEdit; }
    // The combo window shown on a bar; null while none is.
    CCptDrawComboBox* GetComboBox() const { return m_pCombo; }
    QLineEdit* GetEditField() const;
    // The height of the bar's own buttons.
    static int BarButtonHeight(QWidget* pBar);
    // WM_COMMAND (command, combo window) posted to the frame of the bar.
    void PostCommand();

    DWORD m_dwStyle;
    int m_nWidth;
    int m_nDropHeight = 0;   // the native list's height in rows; 0 the framework's

protected:
    virtual CCptDrawComboBox* CreateCombo(QWidget* pParent);
    virtual CToolBarComboBoxEdit* CreateEdit(CCptDrawComboBox* pCombo);
    void CopyData(const CToolBarComboBoxButton& from);

    std::vector<CString> m_items;
    int m_nCurSel = -1;
    CString m_strEdit;
    QPointer<CCptDrawComboBox> m_pCombo;
    QPointer<CMFCToolBar> m_pBar;
};

// The font box's edit: disabled and hidden, so no name can be typed; the
// wheel steps through the installed-font names.
class CToolBarFontComboBoxEdit : public CToolBarComboBoxEdit {
public:
    using CToolBarComboBoxEdit::CToolBarComboBoxEdit;
    BOOL PreTranslateKey(UINT, BOOL, BOOL) override { return FALSE; }
    BOOL PreTranslateWheel(short zDelta) override;
};

class CToolBarFontComboBoxButton : public CToolBarComboBoxButton {
public:
    using CToolBarComboBoxButton::CToolBarComboBoxButton;
    const char* GetClassName() const override { return "CToolBarFontComboBoxButton"; }
    CMFCToolBarButton* Clone() const override;

    // Set when the font box is built: the window told of a chosen font,
    // the font-class images and the installed-font names.
    static void SetFontTree(HWND hMainWnd, const CKwImageList* pImages, CStringArray* pFontList);
    static CStringArray* GetFontList() { return s_pFontList; }
    // The one font-tree pop-up of the process; null until a font box made
    // it.
    static CKwCmbPopUp* GetFontPopup();

protected:
    CCptDrawComboBox* CreateCombo(QWidget* pParent) override;
    CToolBarComboBoxEdit* CreateEdit(CCptDrawComboBox* pCombo) override;

private:
    static HWND s_hMainWnd;
    static const CKwImageList* s_pImages;
    static CStringArray* s_pFontList;
};

// The undo (kind 0) and redo (kind 1) buttons: a click opens the list of
// the active caption's steps.
class CToolBarDoButton : public CMFCToolBarButton {
public:
    CToolBarDoButton(UINT nID, int iImage, int nKind) : CMFCToolBarButton(nID, iImage), m_nKind(nKind) {}
    const char* GetClassName() const override { return "CToolBarDoButton"; }
    CMFCToolBarButton* Clone() const override { return new CToolBarDoButton(*this); }
    QWidget* CreateWidget(QWidget* pParent) override;
    DWORD GetStoredWord() const override { return static_cast<DWORD>(m_nKind); }
    // Enabled while the command is, as a plain button.
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame, QAction* pAction, QWidget* pWidget) override;
    // The list opened under the button; none while customising or while the
    // button is disabled. The caller shows and owns it.
    class CDoPopupMenu* CreatePopupMenu(QWidget* pParent);
    // Opens the list at the button, as a click does.
    void OnClick();
    BOOL IsDroppedDown() const { return !m_pPopup.isNull(); }
    class CDoPopupMenu* GetPopup() const { return m_pPopup; }

    int m_nKind;

private:
    QPointer<QWidget> m_pWidget;
    QPointer<class CDoPopupMenu> m_pPopup;
};

class CDoPopupMenuBar;

class CDoListBox : public CCptDrawListBox {
public:
    CDoListBox(CDoPopupMenuBar* pBar, QWidget* pParent);
    // The item under a point of the list, the last one below the items; -1
    // for an empty list.
    int ItemFromPoint(CPoint point) const;
    // Items 0 to n selected, the rest not.
    void SelectTo(int n);
    int GetSelectedTo() const { return m_nSelectedTo; }

protected:
    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    CDoPopupMenuBar* m_pBar;
    int m_nSelectedTo = -1;
};

class CDoPopupMenuBar : public QWidget {
public:
    // The steps are the active caption's of the frame.
    CDoPopupMenuBar(int nKind, CMDIFrameWndEx* pFrame, QWidget* pParent);
    // 300 x 471 at 96 dots per inch.
    QSize sizeHint() const override;
    // The caption's steps, latest first.
    static std::vector<CString> StepLabels(const CCptDrawDoc& doc, int nKind);
    // Hovering item n: items 0 to n marked, the footer counts n + 1.
    void OnHover(int n);
    // Choosing item n: the caption goes back or forward n + 1 steps and
    // the pop-up closes.
    void OnChoose(int n);
    CDoListBox& GetList() { return m_list; }
    const CString& GetFooterText() const { return m_strFooter; }
    int GetKind() const { return m_nKind; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    CCptDrawDoc* ActiveDoc() const;
    int m_nKind;
    QPointer<CMDIFrameWndEx> m_pFrame;
    CDoListBox m_list;
    CRect m_rcFooter;
    CString m_strFooter;
    int m_nTextHeight;
};

class CDoPopupMenu : public QWidget {
public:
    CDoPopupMenu(int nKind, CMDIFrameWndEx* pFrame, QWidget* pParent);
    CDoPopupMenuBar& GetMenuBar() { return m_bar; }

private:
    CDoPopupMenuBar m_bar;
};

// A menu button over a pop-up copied from a menu resource; with palette
// rows the pop-up is a grid of command buttons, column by column.
class CCptDrawMenuButton : public CMFCToolBarMenuButton {
public:
    CCptDrawMenuButton(UINT nID, int iImage, const CString& strText) : CMFCToolBarMenuButton(nID, iImage, strText) {}
    CMFCToolBarButton* Clone() const override { return new CCptDrawMenuButton(*this); }
    QWidget* CreateWidget(QWidget* pParent) override;
    // The commands of a menu resource's pop-up (its first sub-menu when it
    // has one at the top), without the commands given.
    void SetMenuFrom(UINT nIDMenu, std::initializer_list<UINT> without = {});
    int m_nPaletteRows = 0;
};

// The makers of the classes above for bars restoring stored contents.
void RegisterToolBarButtonClasses();

#pragma once
// The property pages' common ground: a page shows one selected object and
// sends the operator's edits back through the document's command facade,
// one property per change. Each page declares its value controls as a
// field table; the base reads them, finds the first that changed and sends
// it, then marks the document, takes the undo step and updates the views.
//
// An apply compares each control with what it read right after the last
// show, never with the stored value: a control the operator left alone
// never differs, so a page that cannot show a value exactly (10.4 shown as
// 10, a code no list item shows) never rewrites it.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"

class CCptDrawCommand;
class CCptDrawDoc;
class CCptDrawObject;
class CCptDrawEdit;
class CSpinButtonCtrl;
class CCptDrawSpinButtonCtrl;

// How a field's control is read.
enum class EPropertyReading {
    Index,   // combo box: the selected item, -1 for none
    Check,   // check box: its check state
    Radio,   // radio group from nControl to nLastControl: the checked one's id minus nControl, -1 for none
    Int,     // edit: _wtoi of its text (the unit ends the number)
    Real,    // edit: _wtof of its text
    Text,    // edit: its text with the "*" prefix trimmed
};

// One read control's value; the reading says which member holds it.
struct CPropertyReading {
    int n = 0;
    double d = 0;
    CString str;
    bool operator==(const CPropertyReading& o) const { return n == o.n && d == o.d && str == o.str; }
};

// One row of a page's field table, in the order the page compares. The
// value sent is the reading passed through pfnSend when the page's table
// gives it another form (2 or 1 for a check box, a rounding); the value
// kind (0 none, 1 boolean, 2 int, 3 real, 4 text, 5 unsigned 64-bit) says
// which member goes out.
struct CPropertyField {
    UINT nControl;
    EPropertyReading eReading;
    int nProperty;
    int nKind;
    void (*pfnSend)(CPropertyReading&) = nullptr;
    UINT nLastControl = 0;
};

// A property setter of the command facade.
using PropertySetter = int (CCptDrawCommand::*)(int nID, int nKind, void* pValue);
// A setter call with more than the three values (the ruby rows).
using PropertySend = std::function<int(CCptDrawCommand& command, int nID, int nKind, void* pValue)>;

// The document every page and the pane work on: the main frame's active
// caption; null without a main frame, an active child or a caption.
CCptDrawDoc* GetActivePropertyDoc();

// The sign an object's rotation is shown and typed with on the figure,
// group and picture pages: -1 when the engine turns the other way
// ("RotatoryDirection" 2), else +1.
double GetObjectRotationSign();
// The sign a character's rotation is shown and typed with on the text and
// text timer pages: -1 when the engine turns the other way
// ("RotatoryDirection" 1, its default), else +1.
double GetCharRotationSign();

class CPropertyBasePage : public CKwTemplateDialog {
public:
    CPropertyBasePage(UINT nIDTemplate, CSize sizeDlu, QWidget* pParent = nullptr);
    ~CPropertyBasePage() override;

    // Fills every control from the object and shows or hides them by the
    // selection kind; sends nothing.
    virtual void ShowProperty(int nKind, CCptDrawObject* pObject) = 0;
    // Sends the one edited value to the document.
    virtual void ApplyProperty() = 0;

    // What the pane calls: the show with notices held back and applies
    // refused, then the controls' readings are taken as the unchanged ones.
    void ShowObject(int nKind, CCptDrawObject* pObject);
    // While set (the pane rebuilding), applies do nothing; a focused
    // control that loses the focus to the rebuild must not send.
    void BlockApply(BOOL bBlock) { m_bApplyBlocked = bBlock; }
    // Forgets the object once the page has no tab.
    void ForgetObject() { m_pObject = nullptr; }

    // The shared change handler of every value control.
    void OnValueChanged() { ApplyProperty(); }
    // A spin step carried into its buddy edit: applied at once.
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // Enter applies; other keys go to the frame's accelerators first, else
    // to the control; nothing closes or hides the page.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CCptDrawObject* m_pObject = nullptr;

protected:
    // The table ApplyFields compares; pages without one answer empty.
    virtual std::span<const CPropertyField> GetFields() const { return {}; }
    // The apply convention over GetFields(): the first field whose reading
    // differs from the shown one goes to the setter; a non-zero answer
    // marks the document, takes the undo step nLabel and updates the views
    // with hint 32788. TRUE when something was sent and taken.
    BOOL ApplyFields(PropertySetter pfnSetter, UINT nLabel);
    BOOL ApplyFields(const PropertySend& fnSend, UINT nLabel);
    // Takes the controls' readings as the unchanged ones; a page that
    // shows other values without a show of the pane (another row of its
    // list) calls it.
    void TakeShownReadings();
    // A page whose control reads otherwise in some state (a disabled edit
    // standing for no value) answers its own reading.
    virtual CPropertyReading ReadField(const CPropertyField& field) const;

    // The value controls' change notices go to OnValueChanged: a click of
    // a button, a selection of a combo box, the focus leaving an edit.
    void RouteToApply(std::initializer_list<UINT> ids);
    // A group of radio buttons nFirst..nLast: a click checks the one
    // clicked alone, then applies.
    void RouteRadioGroupToApply(UINT nFirst, UINT nLast);
    // A spin whose steps write nDecimals of its buddy (AddDouble with the
    // step) and then apply; for spins without a buddy the page's own
    // handler does the same.
    void RouteSpinToApply(CSpinButtonCtrl* pSpin, CCptDrawEdit* pBuddy, double dStep, unsigned nDecimals);

    // A spin of the page over its edit nBuddy whose every step applies at
    // once. A buddy spin counts from the whole number its edit shows and
    // keeps to its range; a spin without a buddy (nDecimals given) adds
    // its step to the edit's number, whatever it is.
    CSpinButtonCtrl* MakeSpin(UINT nID, UINT nBuddy, int nLower, int nUpper);
    CSpinButtonCtrl* MakeSpin(UINT nID, UINT nBuddy, int nLower, int nUpper, unsigned nDecimals);
    void AddComboItems(UINT nID, std::initializer_list<const char16_t*> items);
    void CheckItem(UINT nID, BOOL bOn);

    // Moves a control with repainting, in pixels of the layout grid.
    void MoveItem(UINT nID, int x, int y, int cx, int cy);
    // A number row from x on the row at y: a label (one border lower than
    // a row), its edit and the edit's spin, the widths in grid cells.
    void MoveSpinRow(UINT nLabel, UINT nEdit, UINT nSpin, int x, int y, int nLabelCells = 4, int nEditCells = 3);
    void ShowItem(UINT nID, BOOL bShow);
    void EnableItem(UINT nID, BOOL bEnable);
    // The two pictures of a button or static (enabled, disabled); a control
    // keeps its caption where the program has no picture for it.
    void SetItemPictures(UINT nID, UINT nFirst, UINT nSecond);

    BOOL IsShowing() const { return m_bShowing; }
    BOOL IsApplyBlocked() const { return m_bApplyBlocked; }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    std::vector<std::unique_ptr<CCptDrawSpinButtonCtrl>> m_spins;
    std::vector<CPropertyReading> m_shown;
    unsigned m_nShows = 0;
    BOOL m_bShowing = FALSE;
    BOOL m_bApplyBlocked = FALSE;
};

// A page's edit and spin controls by id; null when the page has none.
CCptDrawEdit* PageEdit(const CPropertyBasePage& page, UINT nID);
CSpinButtonCtrl* PageSpin(const CPropertyBasePage& page, UINT nID);

#pragma once
// The docking pane "スタイル" (template 213): two rows of command buttons
// over the style control. It follows the active caption's selection, keeps
// one saved style, a colour clipboard and a decoration clipboard, adds,
// inserts, deletes and reorders decoration slots and opens the hue,
// saturation and brightness conversion. Every change goes to the document
// through the style control's ApplyStyleToActiveObject. The saved style,
// the clipboards and the kind-menu mode outlive documents. GUI thread only.

#include <memory>

#include <QObject>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/palettes/StyleCtrl.h"
#include "platform/qt/Bars.h"

struct CCmdUI;

class CStylePane : public CPaneDialog {
public:
    CStylePane();
    ~CStylePane() override;

    // The pane with its buttons and the style control; FALSE when the pane
    // itself cannot be made.
    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;

    // A document update (its hint): the selection's style is shown when it
    // differs from the style control's record.
    void OnStyleChanged(LPARAM lHint);
    // Whether a selection kind (CLayerCtrl::GetActiveObjectType) empties
    // the pane instead of showing the first object's style.
    static BOOL ClearsStyle(int nKind);

    // ---- the commands; each does nothing when its state forbids it ----
    // The frame's ids 36609 and 36612 to 36617.
    void OnPaneButton(UINT nID);
    void OnConvertHsb();
    void OnSaveStyle();
    void OnLoadStyle();
    void OnAddDecorate();
    void OnInsertDecorate();
    void OnDeleteDecorate();
    void OnMoveDecorateUp();
    void OnMoveDecorateDown();
    void OnClearDecorates();
    void OnCopyColor();
    void OnPasteColor();
    void OnCopyDecorate();
    void OnPasteDecorate();
    // A kind command of menu 156 (36625 to 36629, 36641 to 36643, 36657).
    void OnKindCommand(UINT nID);
    // A new decoration of the kind (1 edge, 2 shadow, 3 board) and variant
    // added or inserted into pStyle (the style control's record) as the
    // last press of 1804 or 1805 asked; before either, nothing.
    void InitStyleDecorate(CDrawInfo* pStyle, int nKind, int nVariant);
    // Every decoration and decoration-filter item applied.
    int ApplyDecorates();

    // Whether a command may run now; button ids and the frame's ids alike.
    BOOL IsCommandEnabled(UINT nID) const;
    void OnUpdatePaneCommand(CCmdUI* pCmdUI);
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) override;

    void RecalcLayout();
    // The button or static of an id; null for other ids.
    CWnd* GetDlgItem(UINT nID) const;
    // Leading used decoration slots of the record, 0..12.
    int GetUsedCount() const;

    // ---- members, in order ----
    CCptDrawButton m_btConvertHsb;     // 1801
    CCptDrawButton m_btCopyColor;      // 1811
    CCptDrawButton m_btPasteColor;     // 1812
    CCptDrawButton m_btSaveStyle;      // 1802
    CCptDrawButton m_btLoadStyle;      // 1803
    CCptDrawButton m_btAdd;            // 1804
    CCptDrawButton m_btInsert;         // 1805
    CCptDrawButton m_btDelete;         // 1806
    CCptDrawButton m_btUp;             // 1807
    CCptDrawButton m_btDown;           // 1808
    CCptDrawButton m_btCopyDecorate;   // 1813
    CCptDrawButton m_btPasteDecorate;  // 1814
    CCptDrawButton m_btClear;          // 1809
    CCptDrawStatic m_stLine;           // 1810
    CStyleCtrl m_wndStyle;             // 239
    // The saved style; made on the first save.
    BOOL m_bStoredStyle = FALSE;
    std::shared_ptr<CDrawInfo> m_pStoredStyle;
    int m_bColorCopied = 0;
    _KWK_BRUSH m_brColor{};
    int m_bColorLayered = 0;
    _KWK_BRUSH m_brColorLayered{};
    int m_bDecorateCopied = 0;
    _KWK_DECORATE m_decorateCopied{};
    _KWK_FILTER m_filterCopied{};
    // -1 at start, 0 after the add button, 1 after the insert button.
    int m_nKindMenuMode = -1;

    // The style control's record while it has a style, else null.
    CDrawInfo* m_pCurrentStyle = nullptr;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The page's decoration slot (0..11) when the page is 1..12 and its
    // slot is used, else -1.
    int UsedPageSlot() const;
    // Exactly one object selected, of a type the command allows.
    BOOL OneObjectOfType(bool bColor) const;
    void OpenKindMenu();
    // Slot a and slot b swap together with their filters.
    void SwapSlots(int a, int b);
    CCptDrawButton* Button(int i);
    BOOL m_bCreated = FALSE;
};

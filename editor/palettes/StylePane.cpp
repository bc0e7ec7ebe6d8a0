/*
 * Runs the style pane: it lays out thirteen command buttons over a style control and edits the
 * style record that the control holds. Selection hints enter through OnStyleChanged, which copies
 * the first selected object's style into that record. Commands other than the hue conversion
 * change the record first and then send it to the selection through ApplyStyleToActiveObject,
 * while the conversion works on the document directly. Buttons, menus and keys share one rule,
 * IsCommandEnabled, and the commands test their state again themselves. Decoration slots must stay
 * packed from slot 0, since the first slot of kind 0 ends the list.
 */
#include "editor/palettes/StylePane.h"

#include <QEvent>

#include <algorithm>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/styles/ConvertHsbDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "platform/qt/DetachMembers.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"

namespace {

constexpr UINT IDM_DECORATE_KIND = 156;
// OnStyleChanged ignores this hint, so the pane keeps what it shows.
constexpr LPARAM s_lHintEditInPlace = 32784;
constexpr LPARAM s_lHintStyle = 32788;

// A button of the two rows: id, caption, tool tip, its two pictures (0 for
// none) and whether the caption shows beside the picture.
struct CStylePaneButton {
    UINT nID;
    const char16_t* pszCaption;
    const char16_t* pszTip;
    // With 0 here the button keeps its plain caption, and bWithText is not looked at.
    UINT nImage1, nImage2;
    bool bWithText;
};

// In member order.
constexpr CStylePaneButton s_styleButtons[13] = {
    {1801, u"色調変換", u"スタイル全体の色相を変換する", 21431, 21432, true},
    {1811, u"色コピー", u"選択した色をコピーする", 21535, 21536, false},
    {1812, u"色貼付け", u"選択した色を貼り付ける", 21537, 21538, false},
    {1802, u"登 録", u"スタイルを一時保存する", 0, 0, false},
    {1803, u"読 込", u"一時保存したスタイルを適用する", 0, 0, false},
    {1804, u"+", u"装飾を追加", 21409, 21410, false},
    {1805, u"+", u"装飾を挿入", 21411, 21412, false},
    {1806, u"D", u"装飾を削除", 21413, 21414, false},
    {1807, u"上", u"装飾を上へ移動", 21333, 21334, false},
    {1808, u"下", u"装飾を下へ移動", 21331, 21332, false},
    {1813, u"写", u"選択した装飾をコピーする", 21541, 21542, false},
    {1814, u"貼", u"選択した装飾を貼り付ける", 21543, 21544, false},
    {1809, u"装飾全解除", u"全装飾を削", 21415, 21416, false},
};

// The frame's ids that stand for a button: its menus, keys and the edit
// menu's style commands.
constexpr struct { UINT nFrameID, nButtonID; } s_routedIDs[] = {
    {36609, 1801}, {36610, 1802}, {36611, 1803}, {36612, 1804}, {36613, 1805}, {36614, 1806},
    {36615, 1807}, {36616, 1808}, {36617, 1809}, {33635, 1811}, {33636, 1812}, {33637, 1803},
    {33638, 1802}, {33639, 1813}, {33640, 1814},
};

// Lets one switch serve both kinds of id: 33638 becomes 1802, while 1802 itself is not in the
// table and comes back unchanged. An id known to neither also comes back unchanged and ends in the
// default case of IsCommandEnabled, which refuses it.
UINT ButtonOfCommand(UINT nID)
{
    for (const auto& r : s_routedIDs)
        if (r.nFrameID == nID) return r.nButtonID;
    return nID;
}

// Selections whose style the pane does not show: nothing, kinds without a
// style of their own, slide pieces and mixed kinds.
constexpr int s_anClearingKinds[] = {0,  11, 12, 15, 17, 18, 19, 20, 21, 97, 98, 1011, 1012, 1016, 1017, 1018,
                                     1097, 1098, 1200};

// Types refused by the conversion and by both colour commands; OneObjectOfType adds type 17 for
// the colour commands only.
bool IsNoHsbType(LONG nType) { return nType == 0 || nType == 11 || nType == 12 || nType == 15 || nType == 16; }

// Rounds half up for values from 0 upward, so 2.5 gives 3; the cast cuts toward zero, so it is not
// meant for negative values.
int Round(double d) { return static_cast<int>(d + 0.5); }

// Second size of a soft shadow for the levels 1..5.
constexpr int s_anSoftShadowSize[5] = {2, 2, 3, 4, 5};

} // namespace

CStylePane::CStylePane()
{
    CString str;
    // The table's tip is registered only for an id that has no string yet, so an existing string
    // resource wins.
    for (const CStylePaneButton& b : s_styleButtons)
        if (!KwLoadString(b.nID, str)) KwAddStrings({{b.nID, b.pszTip}});
    // Keeps m_pCurrentStyle in step with the control. The pointer aims into m_wndStyle, so it is
    // never owned or deleted here, and it is null while no style is shown. OnUpdateCmdUI returns
    // at once until Create has finished the controls, so an early call of the hook does no harm.
    m_wndStyle.SetStyleStateHook([this] {
        m_pCurrentStyle = m_wndStyle.HasStyle() ? &m_wndStyle.m_info : nullptr;
        OnUpdateCmdUI(nullptr);
    });
}

CStylePane::~CStylePane()
{
    if (GetContent() != nullptr) GetContent()->removeEventFilter(this);
    // The hook holds this pane's pointer, so it is dropped before the members start to go; a late
    // state change would otherwise call into a pane being destroyed.
    m_wndStyle.SetStyleStateHook(nullptr);
    // The controls are members: they leave the content widget before it
    // would delete them.
    KwDetachMembers(GetContent());
}

CCptDrawButton* CStylePane::Button(int i)
{
    // The order must match s_styleButtons entry for entry, because Create, GetDlgItem and
    // OnUpdateCmdUI use one index for both. It is not the order of the ids: 1811 stands second.
    // The index must be 0 to 12, as it is not checked.
    CCptDrawButton* buttons[13] = {&m_btConvertHsb, &m_btCopyColor, &m_btPasteColor, &m_btSaveStyle, &m_btLoadStyle,
                                   &m_btAdd,        &m_btInsert,    &m_btDelete,     &m_btUp,        &m_btDown,
                                   &m_btCopyDecorate, &m_btPasteDecorate, &m_btClear};
    return buttons[i];
}

CWnd* CStylePane::GetDlgItem(UINT nID) const
{
    // The lookup changes nothing, but callers get a control they can modify, so the const is
    // removed here.
    auto* pThis = const_cast<CStylePane*>(this);
    if (nID == 1810) return &pThis->m_stLine;
    for (int i = 0; i < 13; ++i)
        if (s_styleButtons[i].nID == nID) return pThis->Button(i);
    return nullptr;
}

BOOL CStylePane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                        DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    // The controls are built once; a repeated call stops here, before parents and handlers would
    // be set again.
    if (m_bCreated) return TRUE;
    QWidget* pContent = GetContent();
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPointSize(9);
    pContent->setFont(font);
    for (int i = 0; i < 13; ++i) {
        const CStylePaneButton& b = s_styleButtons[i];
        CCptDrawButton& button = *Button(i);
        button.setParent(pContent);
        button.SetDlgCtrlID(static_cast<int>(b.nID));
        button.SetWindowText(b.pszCaption);
        button.setToolTip(KwCommandToolTip(b.nID));
        if (b.nImage1 != 0) {
            if (b.bWithText) button.SetImagesWithText(b.nImage1, b.nImage2);
            else button.SetImages(b.nImage1, b.nImage2);
        }
        // Captured by value, so each handler keeps the id of its own button after the loop has
        // moved on.
        const UINT nButton = b.nID;
        button.SetNotifyHandler([this, nButton](CWnd*, UINT nCode) {
            if (nCode != BN_CLICKED) return;
            switch (nButton) {
            case 1801: OnConvertHsb(); break;
            case 1802: OnSaveStyle(); break;
            case 1803: OnLoadStyle(); break;
            case 1804: OnAddDecorate(); break;
            case 1805: OnInsertDecorate(); break;
            case 1806: OnDeleteDecorate(); break;
            case 1807: OnMoveDecorateUp(); break;
            case 1808: OnMoveDecorateDown(); break;
            case 1809: OnClearDecorates(); break;
            case 1811: OnCopyColor(); break;
            case 1812: OnPasteColor(); break;
            case 1813: OnCopyDecorate(); break;
            case 1814: OnPasteDecorate(); break;
            default: break;
            }
            // Needed because a command can change what others may do without any document update:
            // OnCopyColor only fills the clipboard, and this call is what then enables the paste
            // button.
            OnUpdateCmdUI(nullptr);
        });
        button.show();
    }
    m_stLine.setParent(pContent);
    m_stLine.SetDlgCtrlID(1810);
    m_stLine.m_crBack = RGB(20, 20, 20);
    m_stLine.show();
    m_wndStyle.CreateDlg(pContent);
    m_wndStyle.show();
    // Set before the calls below, since RecalcLayout and OnUpdateCmdUI do nothing while it is
    // FALSE.
    m_bCreated = TRUE;
    m_wndStyle.ClearStyle();
    pContent->installEventFilter(this);
    RecalcLayout();
    OnUpdateCmdUI(nullptr);
    return TRUE;
}

bool CStylePane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The layout follows the content widget's size; the event still goes on to the base class.
    if (pWatched == GetContent() && pEvent->type() == QEvent::Resize) RecalcLayout();
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

void CStylePane::RecalcLayout()
{
    if (!m_bCreated || GetContent() == nullptr) return;
    const int R = g_nRowHeight, W = g_nCellWidth, Mx = g_nMarginX, My = g_nMarginY, Gx = g_nGapX;
    const int B = g_nBorderX, S = g_nHScrollHeight;
    // Below these the button rows and the style's editors would run past
    // the content's edges; a smaller dock scrolls.
    SetContentMinimum(QSize(S + 4 * Gx + 10 * W + 6 * Mx + 2 * B - 1, Round(200 * g_dScaleY)));
    const QRect rcClient = GetContent()->rect();
    // E is the right edge for the controls. The width never counts as less than the minimum set
    // above, so in a narrower dock the right-hand buttons keep their places instead of sliding
    // over the left-hand ones. Both expressions must stay the same.
    const int E = std::max(rcClient.width(), S + 4 * Gx + 10 * W + 6 * Mx + 2 * B - 1) - Mx;
    // Sizes are held at 0 or more, so that a very low pane cannot give the style control a
    // negative height.
    auto put = [](QWidget& w, int x, int y, int cx, int cy) { w.setGeometry(x, y, std::max(0, cx), std::max(0, cy)); };
    put(m_btConvertHsb, Mx, My, 4 * W, R);
    put(m_btCopyColor, 2 * Mx + 4 * W, My, W, R);
    put(m_btPasteColor, 3 * Mx + 5 * W, My, W, R);
    // Placed from the right: the load button fills the last 2 W before E, and this one ends Mx to
    // the left of it.
    put(m_btSaveStyle, E - Mx - 4 * W, My, 2 * W, R);
    put(m_btLoadStyle, E - 2 * W, My, 2 * W, R);
    const int ySeparator = My + R + Mx;
    put(m_stLine, Mx, ySeparator, E - Mx, 2 * B);
    const int yRow = ySeparator + 2 * B + My;
    int x = Mx;
    for (CCptDrawButton* p : {&m_btAdd, &m_btInsert, &m_btDelete, &m_btUp, &m_btDown, &m_btCopyDecorate,
                              &m_btPasteDecorate}) {
        put(*p, x, yRow, W, R);
        x += W + Gx;
    }
    put(m_btClear, E - W, yRow, W, R);
    const int yStyle = yRow + R + My;
    // The height has a floor too: at a scale of 1 a content 150 high is laid out as 200, and the
    // style control ends My above that.
    const int yBottom = std::max(Round(200 * g_dScaleY), rcClient.height()) - My;
    put(m_wndStyle, Mx, yStyle, E - Mx, yBottom - yStyle);
    GetContent()->update();
}

// ---- the state the commands read ----

int CStylePane::GetUsedCount() const
{
    // Counts only the leading run: kinds 1, 1, 0, 2 give 2, and the last one is not seen. Insert,
    // delete and paste therefore keep the slots without gaps.
    int n = 0;
    while (n < 12 && m_wndStyle.m_info.GetDecorate(n).nKind != 0) ++n;
    return n;
}

int CStylePane::UsedPageSlot() const
{
    // Page 0 is the face and pages 1 to 12 are the decorations, so page 3 stands for slot 2.
    const int nPage = m_wndStyle.GetCurrentPage();
    if (nPage < 1 || nPage > 12) return -1;
    return m_wndStyle.m_info.GetDecorate(nPage - 1).nKind != 0 ? nPage - 1 : -1;
}

BOOL CStylePane::OneObjectOfType(bool bColor) const
{
    CCptDrawDoc* pDoc = CStyleCtrl::GetActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pLayerCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    // Each link of the chain may be null, and a null at the end means there is no single object to
    // work on.
    CCptDrawObject* pObject = pLayerCtrl != nullptr ? pLayerCtrl->GetOneActiveObject() : nullptr;
    if (pObject == nullptr) return FALSE;
    const LONG nType = pObject->GetType();
    return !IsNoHsbType(nType) && !(bColor && nType == 17);
}

BOOL CStylePane::IsCommandEnabled(UINT nID) const
{
    const int bStyle = m_wndStyle.HasStyle();
    const int nPage = m_wndStyle.GetCurrentPage();
    const int nUsed = GetUsedCount();
    const int nSlot = UsedPageSlot();
    switch (ButtonOfCommand(nID)) {
    // The conversion changes the object itself, so unlike most commands it does not ask whether
    // the control has a style.
    case 1801: return OneObjectOfType(false);
    case 1802:
    case 1809: return bStyle != 0;
    case 1803: return m_bStoredStyle && bStyle != 0;
    case 1804: return bStyle != 0 && nUsed < 12;
    case 1805: return bStyle != 0 && nSlot >= 0 && nUsed < 12;
    case 1806:
    case 1813: return bStyle != 0 && nSlot >= 0;
    case 1807: return bStyle != 0 && nSlot >= 1;
    // The last used page has the number nUsed: with three decorations, page 3 has nothing below it
    // to swap with.
    case 1808: return bStyle != 0 && nSlot >= 0 && nPage != nUsed;
    // Page 0 is allowed because the face has a colour to copy as well.
    case 1811: return OneObjectOfType(true) && nPage >= 0 && nPage <= 12;
    case 1812: return OneObjectOfType(true) && nPage >= 0 && nPage <= 12 && m_bColorCopied == 1;
    case 1814:
        // A used page is overwritten, so pasting works even with all 12 slots full; an unused page
        // means appending, which needs a free slot.
        return nPage >= 1 && nPage <= 12 && m_bDecorateCopied != 0 && bStyle != 0 && !(nSlot < 0 && nUsed == 12);
    default: return FALSE;
    }
}

void CStylePane::OnUpdatePaneCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(IsCommandEnabled(pCmdUI->m_nID)); }

void CStylePane::OnUpdateCmdUI(CMDIFrameWndEx* pFrame)
{
    (void)pFrame;
    if (!m_bCreated) return;
    for (int i = 0; i < 13; ++i) {
        CCptDrawButton& button = *Button(i);
        const BOOL bEnable = IsCommandEnabled(s_styleButtons[i].nID);
        // Buttons are touched only when their state really changes, as this runs after every click
        // and selection update.
        if (button.IsWindowEnabled() != bEnable) button.EnableWindow(bEnable);
    }
}

// ---- following the selection ----

BOOL CStylePane::ClearsStyle(int nKind)
{
    return std::find(std::begin(s_anClearingKinds), std::end(s_anClearingKinds), nKind) != std::end(s_anClearingKinds);
}

void CStylePane::OnStyleChanged(LPARAM lHint)
{
    if (lHint == s_lHintEditInPlace) return;
    CCptDrawDoc* pDoc = CStyleCtrl::GetActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pLayerCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    CCptDrawObject* pObject = nullptr;
    // The order of the tests matters: the layer control is checked before it is used, and the
    // first active object is fetched only for a kind that the pane shows. Whatever the type query
    // put into pObject is then replaced.
    if (pLayerCtrl == nullptr || ClearsStyle(pLayerCtrl->GetActiveObjectType(&pObject)) ||
        (pObject = pLayerCtrl->GetFirstActiveObject()) == nullptr) {
        m_wndStyle.ClearStyle();
        m_wndStyle.update();
        OnUpdateCmdUI(nullptr);
        return;
    }
    CDrawInfo style;
    // The cast relies on type 1 being a CCptDrawText; text hands out its style through GetStyle,
    // while other objects are copied into the record directly.
    if (pObject->GetType() == 1) static_cast<CCptDrawText*>(pObject)->GetStyle(&style);
    else style = *pObject;
    _KWK_UPDATE_STYLE differs{};
    if (!m_wndStyle.HasStyle() || m_wndStyle.m_info.CheckStyle(&style, &differs) == 0) {
        m_wndStyle.ShowStyle(&style);
        m_wndStyle.update();
    }
    OnUpdateCmdUI(nullptr);
}

// ---- the commands ----

void CStylePane::OnPaneButton(UINT nID)
{
    switch (nID) {
    case 36609: OnConvertHsb(); break;
    case 36612: OnAddDecorate(); break;
    case 36613: OnInsertDecorate(); break;
    case 36614: OnDeleteDecorate(); break;
    case 36615: OnMoveDecorateUp(); break;
    case 36616: OnMoveDecorateDown(); break;
    case 36617: OnClearDecorates(); break;
    default: break;
    }
}

void CStylePane::OnConvertHsb()
{
    CCptDrawDoc* pDoc = CStyleCtrl::GetActiveDocument();
    // OneObjectOfType has walked the same chain, so the layer control and the object fetched below
    // are not null.
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr || !OneObjectOfType(false)) return;
    CCptDrawCommand* pCommand = pDoc->GetCommand();
    CCptDrawObject* pObject = pCommand->GetLayerCtrl()->GetOneActiveObject();
    CConvertHsbDialog dlg(this);
    dlg.m_pSource = pObject->GetFrameBuffer();
    if (dlg.DoModal() != IDOK) return;
    // A result of 0 ends the command before the document is marked as modified, so neither an undo
    // step nor a view update is made for it.
    if (pCommand->ConvertHsbActiveObject(dlg.m_nHue, dlg.m_nSaturation, dlg.m_nBrightness, dlg.m_nKey) == 0) return;
    pDoc->SetModifiedFlag(TRUE);
    pDoc->AddUndo(19999, 0, u"色相変換");
    pDoc->UpdateAllViews(nullptr, s_lHintStyle, nullptr);
}

void CStylePane::OnSaveStyle()
{
    // The hook keeps this pointer null while no style is shown, so an earlier saved style is not
    // overwritten with nothing.
    if (m_pCurrentStyle == nullptr) return;
    // The style is copied, so later edits in the control do not reach the saved one. Further saves
    // write into the same record.
    if (m_pStoredStyle == nullptr) m_pStoredStyle = std::make_shared<CDrawInfo>(*m_pCurrentStyle);
    else *m_pStoredStyle = *m_pCurrentStyle;
    m_bStoredStyle = TRUE;
}

void CStylePane::OnLoadStyle()
{
    if (!m_wndStyle.HasStyle() || !m_bStoredStyle || m_pStoredStyle == nullptr) return;
    // The whole record is replaced first, because the apply call below works from the control's
    // record.
    m_wndStyle.m_info = *m_pStoredStyle;
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
    m_wndStyle.ApplyStyleToActiveObject(&update);
}

void CStylePane::OpenKindMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(IDM_DECORATE_KIND)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    // The menu opens below the add button for an insert as well.
    const QPoint pt = m_btAdd.mapToGlobal(QPoint(0, m_btAdd.height()));
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command; 0 means the
    // menu was closed without a choice.
    const UINT nChosen = static_cast<UINT>(pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, pt.x(), pt.y(), &m_btAdd));
    if (nChosen != 0) OnKindCommand(nChosen);
}

void CStylePane::OnAddDecorate()
{
    if (!m_wndStyle.HasStyle() || GetUsedCount() >= 12) return;
    // Set before the menu opens, because InitStyleDecorate reads it to choose between appending
    // and inserting. It keeps its value when the menu is cancelled.
    m_nKindMenuMode = 0;
    OpenKindMenu();
}

void CStylePane::OnInsertDecorate()
{
    if (!m_wndStyle.HasStyle() || GetUsedCount() >= 12 || UsedPageSlot() < 0) return;
    m_nKindMenuMode = 1;
    OpenKindMenu();
}

void CStylePane::OnKindCommand(UINT nID)
{
    int nKind = 0, nVariant = 0;
    if (GetDecorateKindCommand(nID, nKind, nVariant)) InitStyleDecorate(&m_wndStyle.m_info, nKind, nVariant);
}

void CStylePane::InitStyleDecorate(CDrawInfo* pStyle, int nKind, int nVariant)
{
    if (pStyle == nullptr) return;
    const CCptDrawApp* pApp = GetCptDrawApp();
    // The level sets the starting size, and 1 is used when there is no application object. At
    // level 3 an edge gets sizes 6 and 0, a shadow of variant 2 gets 6 and 3, and a board gets 6
    // and 6. A level outside 1 to 5 gives 0 for both and also keeps the table index in range.
    const int L = pApp != nullptr ? pApp->m_CptDrawIni.GetColorPaletteDlgBlankDecDragMode2() : 1;
    const bool bLevel = L >= 1 && L <= 5;
    int nSecond = 0;
    if (bLevel && nKind == 2 && nVariant == 2) nSecond = s_anSoftShadowSize[L - 1];
    else if (bLevel && nKind == 3) nSecond = 2 * L;
    _KWK_DECORATE decorate;
    CDrawInfo::InitDecorate(&decorate);
    decorate.nKind = nKind;
    decorate.nType = nVariant;
    decorate.nSizeX = bLevel ? 2 * L : 0;
    decorate.nSizeY = nSecond;
    if (nKind == 2) decorate.nSizeOption = 135;
    _KWK_FILTER empty;
    CDrawInfo::InitFilter(&empty);

    // Counted in pStyle, as the caller passes the record; a full record is left unchanged.
    int nUsed = 0;
    while (nUsed < 12 && pStyle->GetDecorate(nUsed).nKind != 0) ++nUsed;
    if (nUsed >= 12) return;
    int nTarget = -1;
    if (m_nKindMenuMode == 0) {
        nTarget = nUsed;
    } else if (m_nKindMenuMode == 1) {
        const int nPage = m_wndStyle.GetCurrentPage();
        if (nPage < 1 || nPage > 12) return;
        // Runs from the last used slot down, so that each slot is copied before it is overwritten.
        // With three used and page 2 shown, slot 2 goes to 3 and slot 1 to 2, and the new
        // decoration takes slot 1. The check for 12 above keeps i + 1 within the slots.
        for (int i = nUsed - 1; i >= nPage - 1; --i) {
            const _KWK_DECORATE moved = pStyle->GetDecorate(i);
            pStyle->SetDecorate(&moved, i + 1);
            pStyle->SetFilterDecorate(pStyle->GetFilterDecorate(i), i + 1);
        }
        nTarget = nPage - 1;
    } else {
        return;
    }
    pStyle->SetDecorate(&decorate, nTarget);
    // A slot can still hold the filter of an earlier decoration, since OnClearDecorates leaves
    // filters in place; without this the new decoration would take it over.
    pStyle->SetFilterDecorate(empty, nTarget);
    // This applies the control's own record, which is why pStyle has to be that record.
    ApplyDecorates();
}

void CStylePane::SwapSlots(int a, int b)
{
    CDrawInfo& info = m_wndStyle.m_info;
    // All four values are copied before the first write, as each write destroys one of the
    // originals.
    const _KWK_DECORATE da = info.GetDecorate(a), db = info.GetDecorate(b);
    const _KWK_FILTER fa = info.GetFilterDecorate(a), fb = info.GetFilterDecorate(b);
    info.SetDecorate(&db, a);
    info.SetDecorate(&da, b);
    info.SetFilterDecorate(fb, a);
    info.SetFilterDecorate(fa, b);
}

void CStylePane::OnDeleteDecorate()
{
    const int nSlot = UsedPageSlot();
    if (!m_wndStyle.HasStyle() || nSlot < 0) return;
    CDrawInfo& info = m_wndStyle.m_info;
    // The last used slot. With four used and slot 1 deleted, slots 2 and 3 move to 1 and 2, and
    // slot 3 is emptied below. When the last one is deleted, the loop does not run and only the
    // emptying remains.
    const int v = GetUsedCount() - 1;
    for (int i = nSlot; i < v; ++i) {
        const _KWK_DECORATE moved = info.GetDecorate(i + 1);
        info.SetDecorate(&moved, i);
        info.SetFilterDecorate(info.GetFilterDecorate(i + 1), i);
    }
    _KWK_DECORATE empty;
    CDrawInfo::InitDecorate(&empty);
    _KWK_FILTER filter;
    CDrawInfo::InitFilter(&filter);
    info.SetDecorate(&empty, v);
    info.SetFilterDecorate(filter, v);
    ApplyDecorates();
}

void CStylePane::OnMoveDecorateUp()
{
    const int nSlot = UsedPageSlot();
    if (!m_wndStyle.HasStyle() || nSlot < 1) return;
    SwapSlots(nSlot, nSlot - 1);
    // The selection moves along with the decoration, so repeated presses carry the same one
    // further. SelectPage is given the slot index, whereas GetCurrentPage counts decorations from
    // 1.
    m_wndStyle.SelectPage(nSlot - 1);
    ApplyDecorates();
}

void CStylePane::OnMoveDecorateDown()
{
    const int nSlot = UsedPageSlot();
    // The last used slot stays where it is; swapping it with the empty slot behind it would leave
    // a gap in the list.
    if (!m_wndStyle.HasStyle() || nSlot < 0 || nSlot + 1 == GetUsedCount()) return;
    SwapSlots(nSlot, nSlot + 1);
    m_wndStyle.SelectPage(nSlot + 1);
    ApplyDecorates();
}

void CStylePane::OnClearDecorates()
{
    if (!m_wndStyle.HasStyle()) return;
    // The slots' filters stay in the record as they are.
    _KWK_DECORATE empty;
    CDrawInfo::InitDecorate(&empty);
    // Goes through all 12 slots rather than the used count, so a decoration behind a gap is
    // removed too.
    for (int d = 0; d < 12; ++d) m_wndStyle.m_info.SetDecorate(&empty, d);
    ApplyDecorates();
}

void CStylePane::OnCopyDecorate()
{
    const int nSlot = UsedPageSlot();
    if (!m_wndStyle.HasStyle() || nSlot < 0 || !IsCommandEnabled(1813)) return;
    // Copied by value together with its filter, so the clipboard stays valid after the decoration
    // is changed or deleted.
    m_decorateCopied = m_wndStyle.m_info.GetDecorate(nSlot);
    m_filterCopied = m_wndStyle.m_info.GetFilterDecorate(nSlot);
    m_bDecorateCopied = 1;
}

void CStylePane::OnPasteDecorate()
{
    if (!m_wndStyle.HasStyle() || !IsCommandEnabled(1814)) return;
    const int nPage = m_wndStyle.GetCurrentPage();
    if (nPage < 1 || nPage > 12) return;
    int nTarget = nPage - 1;
    // On an unused page the paste goes to the first free slot instead of the page's own: with
    // three used and page 7 shown, it lands in slot 3. This keeps the list packed. A used page has
    // its decoration and filter replaced.
    if (m_wndStyle.m_info.GetDecorate(nTarget).nKind == 0) {
        nTarget = GetUsedCount();
        if (nTarget >= 12) return;
    }
    m_wndStyle.m_info.SetDecorate(&m_decorateCopied, nTarget);
    m_wndStyle.m_info.SetFilterDecorate(m_filterCopied, nTarget);
    // The slot written may not belong to the page that was shown, so the page is switched to it.
    m_wndStyle.SelectPage(nTarget);
    ApplyDecorates();
}

void CStylePane::OnCopyColor()
{
    const int nPage = m_wndStyle.GetCurrentPage();
    if (!m_wndStyle.HasStyle() || nPage < 0 || nPage > 12) return;
    const CDrawInfo& info = m_wndStyle.m_info;
    // Cleared first, so that a colour taken from a decoration does not carry the layered flag of
    // an earlier copy.
    m_bColorLayered = 0;
    if (nPage == 0) {
        m_brColor = info.GetFace();
        m_bColorLayered = info.GetEnableLayered();
        if (m_bColorLayered == 1) m_brColorLayered = info.GetLayerdFace();
    } else {
        m_brColor = info.GetDecorate(nPage - 1).brush;
    }
    m_bColorCopied = 1;
}

void CStylePane::OnPasteColor()
{
    if (!m_wndStyle.HasStyle() || !IsCommandEnabled(1812)) return;
    const int nPage = m_wndStyle.GetCurrentPage();
    CDrawInfo& info = m_wndStyle.m_info;
    if (nPage == 0) {
        info.SetFace(&m_brColor);
        // The flag is pasted with the colour: one copied from a decoration, or from a face without
        // a layer, turns the layered face off. The second brush is used only when the flag is 1,
        // as it may otherwise date from an earlier copy.
        info.SetEnableLayered(m_bColorLayered);
        if (m_bColorLayered == 1) info.SetLayerdFace(&m_brColorLayered);
    } else {
        // Only the brush is exchanged; the kind, sizes and other values of the decoration stay as
        // they were.
        _KWK_DECORATE decorate = info.GetDecorate(nPage - 1);
        decorate.brush = m_brColor;
        info.SetDecorate(&decorate, nPage - 1);
    }
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
    m_wndStyle.ApplyStyleToActiveObject(&update);
}

int CStylePane::ApplyDecorates()
{
    // The shared last step of the commands that add, remove, move or paste decorations: they
    // change the record, and this sends its decoration items to the selection and returns the
    // control's result.
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::Decorates);
    return m_wndStyle.ApplyStyleToActiveObject(&update);
}

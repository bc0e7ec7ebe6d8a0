/*
 * Shows the active caption's layers and objects as a list, with two rows of buttons above it and a
 * block on the active layer below. Create builds the controls once, and LayoutControls places them
 * again at each resize of the content. Document updates arrive as hints that decide whether the
 * list, the buttons or just the painting is renewed. Each list row carries its place in the
 * document as a string of four-digit numbers. Most clicks go on to the main frame as commands, so
 * little editing logic lives here.
 */
#include "editor/layers/LayerCtrlPane.h"

#include <QEvent>

#include <algorithm>

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "platform/qt/DetachMembers.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Resources.h"

namespace {

// Control numbers of the pane. The kind button is told from the other information buttons by its
// number, because it opens a menu and is not sent to the frame.
constexpr UINT IDC_LAYER_LIST = 1701;
constexpr UINT IDC_LAYER_KIND = 1705;
constexpr UINT IDM_LAYER_KIND = 155;
constexpr UINT ID_LAYER_CUT_INFO = 34165;
constexpr UINT ID_LAYER_2D3D = 34144;
constexpr UINT ID_LAYER_3D_EXTRA = 34227;

// A button of the two rows or the information block: command, caption,
// tool tip, pictures (0 for none; the arrows are set by the list's
// direction).
struct CPaneButton {
    // Serves as control number, as command sent on a click and as key of the tool tip text, so
    // changing it affects all three.
    UINT nID;
    const char16_t* pszCaption;
    const char16_t* pszTip;
    UINT nImage1;
    UINT nImage2;
};

// Position matters as well as content: entries 0 to 7 form the first row and 8 to 14 the second,
// and HandleInitDialog sets the arrows by the indices 2, 3, 11 and 12.
constexpr CPaneButton s_rowButtons[15] = {
    {34049, u"追", u"新規レイヤー作成", 21325, 21326},
    {34065, u"削", u"レイヤー削除", 21327, 21328},
    {34130, u"後", u"レイヤー背面へ移動", 0, 0},
    {34113, u"前", u"レイヤー前面へ移動", 0, 0},
    {34098, u"表", u"全レイヤーの表示", 21337, 21338},
    {34099, u"隠", u"全レイヤーの非表示", 21339, 21340},
    {34242, u"全", u"テロップ設定", 21516, 21517},
    {34241, u"重", u"レイヤーステップ設定", 21351, 21352},
    {33336, u"合", u"オブジェクトグループ化", 21341, 21342},
    {33338, u"分", u"オブジェクトグループ解除", 21343, 21344},
    {33314, u"削", u"オブジェクトの削除", 21413, 21414},
    {33341, u"後", u"オブジェクト背面へ移動", 0, 0},
    {33340, u"前", u"オブジェクト前面へ移動", 0, 0},
    {33521, u"S", u"スライドのIN/OUTを入れ替え", 21345, 21346},
    {33522, u"S", u"スライドのIN/OUTコピー", 21347, 21348},
};

// The order is shared with s_slots in LayoutControls and with shown in UpdateButtons, so the three
// must change together. Entry 0 is the kind button, and entry 9 is placed and hidden on its own.
constexpr CPaneButton s_infoButtons[10] = {
    {1705, u"2D", u"２Ｄレイヤー種類の変更", 21353, 21354},
    {34193, u"追", u"レイヤーの長尺ロール長の追加", 21363, 21364},
    {34194, u"削", u"レイヤーの長尺ロール長のカット", 21365, 21366},
    {34195, u"設", u"レイヤーの長尺ロール詳細設定", 21361, 21362},
    {34209, u"拡", u"レイヤーのデジタルズーム設定", 21361, 21362},
    {34243, u"切", u"レイヤーのカット分割設定", 21361, 21362},
    {34226, u"MO", u"レイヤーの３Ｄモーション設定", 21369, 21370},
    {34225, u"SC", u"レイヤーの３Ｄシーン設定", 21371, 21372},
    {34227, u"SC", u"レイヤーの３Ｄ拡張情報設定", 21523, 21524},
    {34144, u"2/3", u"２Ｄ／３Ｄレイヤーへ切り替え", 21367, 21368},
};

// Read only for the tool tips; Create gives these two buttons their numbers and captions itself.
constexpr CPaneButton s_effectButtons[2] = {
    {34177, u"設定", u"レイヤーのインエフェクト設定", 0, 0},
    {34178, u"設定", u"レイヤーのアウトエフェクト設定", 0, 0},
};

// The static backgrounds of the information block's value fields.
constexpr COLORREF CR_INFO_FIELD = RGB(60, 60, 60);

// Rounds halves up for the positive sizes used here: 37.5 becomes 38. The cast cuts towards zero,
// so it would not round negative values to the nearest number.
int Round(double d) { return static_cast<int>(d + 0.5); }

// Null while there is no application or no main window, so callers test it.
CMDIFrameWndEx* MainFrame()
{
    CWinAppEx* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->m_pMainWnd : nullptr;
}

}  // namespace

CLayerCtrlPane::CLayerCtrlPane()
{
    // The tool tips and the 2D kind menu where the program's tables lack
    // them.
    auto addTip = [](const CPaneButton& b) {
        // A text is added only when the lookup fails, so one from the program's own tables wins
        // over the one given here.
        CString str;
        if (!KwLoadString(b.nID, str)) KwAddStrings({{b.nID, b.pszTip}});
    };
    for (const auto& b : s_rowButtons) addTip(b);
    for (const auto& b : s_infoButtons) addTip(b);
    for (const auto& b : s_effectButtons) addTip(b);
    std::vector<CKwMenuItem> items;
    if (!KwFindMenu(IDM_LAYER_KIND, items)) {
        KwAddMenu(IDM_LAYER_KIND, {{u"2Dレイヤー種類",
                                    0,
                                    {{u"静止画", 34161, {}},
                                     {u"長尺縦ロール", 34162, {}},
                                     {u"長尺横ロール", 34163, {}},
                                     {u"デジタルズーム", 34164, {}},
                                     {u"カット分割", 34165, {}}}}});
    }
    // The list is a member of the pane, so this pointer back stays good for the list's whole life.
    m_wndList.m_pPane = this;
}

CLayerCtrlPane::~CLayerCtrlPane()
{
    // The filter goes first, so that a resize sent while the controls are leaving no longer
    // reaches this half-destroyed pane.
    if (GetContent() != nullptr) GetContent()->removeEventFilter(this);
    // The controls are members: they leave the content widget before it
    // would delete them.
    KwDetachMembers(GetContent());
}

// Null at each missing link: no frame, no active child, or a document of another class.
CCptDrawDoc* CLayerCtrlPane::GetActiveDocument()
{
    CMDIFrameWndEx* pFrame = MainFrame();
    CMDIChildWndEx* pChild = pFrame != nullptr ? pFrame->MDIGetActive() : nullptr;
    return pChild != nullptr ? dynamic_cast<CCptDrawDoc*>(pChild->GetActiveDocument()) : nullptr;
}

// Searches by the control numbers that Create gives out. The casts are needed because the method
// is const while its callers get a window they may change.
CWnd* CLayerCtrlPane::GetDlgItem(UINT nID) const
{
    for (CWnd* p : std::initializer_list<CWnd*>{
             const_cast<CLayerObjectListCtrl*>(&m_wndList), const_cast<CCptDrawStatic*>(&m_stcInfo),
             const_cast<CCptDrawButton*>(&m_grpInfo), const_cast<CCptDrawStatic*>(&m_stcLayerName),
             const_cast<CCptDrawStatic*>(&m_stcIn), const_cast<CCptDrawStatic*>(&m_stcInEffect),
             const_cast<CCptDrawStatic*>(&m_stcInImage), const_cast<CCptDrawButton*>(&m_btnInEffect),
             const_cast<CCptDrawStatic*>(&m_stcOut), const_cast<CCptDrawStatic*>(&m_stcOutEffect),
             const_cast<CCptDrawStatic*>(&m_stcOutImage), const_cast<CCptDrawButton*>(&m_btnOutEffect)})
        if (static_cast<UINT>(p->GetDlgCtrlID()) == nID) return p;
    for (const CCptDrawButton& b : m_btnRow)
        if (static_cast<UINT>(b.GetDlgCtrlID()) == nID) return const_cast<CCptDrawButton*>(&b);
    for (const CCptDrawButton& b : m_btnInfo)
        if (static_cast<UINT>(b.GetDlgCtrlID()) == nID) return const_cast<CCptDrawButton*>(&b);
    return nullptr;
}

BOOL CLayerCtrlPane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                            DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    // A second call stops here, so controls, handlers and the event filter are set up only once.
    if (m_bCreated) return TRUE;
    QWidget* pContent = GetContent();
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPointSize(9);
    pContent->setFont(font);
    // The layout never goes narrower than the two button rows; a docked
    // pane keeps that much room so the list's labels stay in sight.
    pContent->setMinimumWidth(8 * g_nCellWidth + 7 * g_nGapX + 2 * g_nMarginX);
    auto place = [&](CWnd& w, UINT nCtrl, const char16_t* pszText) {
        // Qt hides a widget when its parent changes, so each control must be shown again after
        // setParent.
        w.setParent(pContent);
        w.SetDlgCtrlID(static_cast<int>(nCtrl));
        if (pszText != nullptr) w.SetWindowText(pszText);
        w.show();
    };
    // Turns a click into the command with the button's own number and passes it to the main frame,
    // as a menu entry would. The frame is looked up at each click and not kept, so a click without
    // a frame does nothing.
    auto route = [](CWnd* pButton, UINT nCode) {
        if (nCode != BN_CLICKED) return;
        if (CMDIFrameWndEx* pMain = MainFrame()) pMain->OnCommand(MAKEWPARAM(pButton->GetDlgCtrlID(), 0), 0);
    };
    for (int i = 0; i < 15; ++i) {
        place(m_btnRow[i], s_rowButtons[i].nID, s_rowButtons[i].pszCaption);
        m_btnRow[i].SetNotifyHandler(route);
    }
    // Taken as a dialog takes its controls, so the list gets the skin's
    // dark ground instead of the plain list's white.
    m_wndList.SubclassDlgItem(IDC_LAYER_LIST, pContent);
    m_wndList.show();
    place(m_stcInfo, 1702, u" レイヤー情報");
    // The low four bits hold a button's type, so the old type is cleared before the group box type
    // is set.
    m_grpInfo.ModifyStyle(0x0F, BS_GROUPBOX);
    place(m_grpInfo, 1703, u"");
    place(m_stcLayerName, 1704, u" レイヤー名");
    for (int i = 0; i < 10; ++i) {
        place(m_btnInfo[i], s_infoButtons[i].nID, s_infoButtons[i].pszCaption);
        // The kind button sends no command of its own; the choice made in its menu does that.
        if (s_infoButtons[i].nID == IDC_LAYER_KIND) {
            m_btnInfo[i].SetNotifyHandler([this](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnLayerKindButton();
            });
        } else {
            m_btnInfo[i].SetNotifyHandler(route);
        }
    }
    place(m_stcIn, 1706, u"IN : ");
    place(m_stcInEffect, 1707, u" EFFECT");
    place(m_stcInImage, 1708, u"IMG");
    place(m_btnInEffect, 34177, u"設定");
    m_btnInEffect.SetNotifyHandler(route);
    place(m_stcOut, 1709, u"OUT : ");
    place(m_stcOutEffect, 1710, u" EFFECT");
    place(m_stcOutImage, 1711, u"IMG");
    place(m_btnOutEffect, 34178, u"設定");
    m_btnOutEffect.SetNotifyHandler(route);
    HandleInitDialog();
    // Must be set before LayoutControls, which returns without doing anything until the pane
    // counts as created.
    m_bCreated = TRUE;
    pContent->installEventFilter(this);
    LayoutControls();
    return TRUE;
}

void CLayerCtrlPane::HandleInitDialog()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    // Fixes the direction of the list: 0 puts the highest layer on top, other values start with
    // layer 0. The arrow pictures and the row order both follow it.
    m_nObjectSort = pApp != nullptr ? pApp->m_CptDrawIni.GetLayerCtrlObjectSort() : 0;
    auto tip = [](CWnd& w, UINT nID) { w.setToolTip(KwCommandToolTip(nID)); };
    for (int i = 0; i < 15; ++i) tip(m_btnRow[i], s_rowButtons[i].nID);
    for (int i = 0; i < 10; ++i) tip(m_btnInfo[i], s_infoButtons[i].nID);
    tip(m_btnInEffect, 34177);
    tip(m_btnOutEffect, 34178);
    // The width given here is only a start; LayoutControls and UpdateLayerList stretch the single
    // column to the list's client width.
    m_wndList.InsertColumn(0, u"ID", LVCFMT_LEFT, -1);
    for (CCptDrawStatic* p : {&m_stcLayerName, &m_stcInEffect, &m_stcInImage, &m_stcOutEffect, &m_stcOutImage})
        p->m_crBack = CR_INFO_FIELD;
    // Entries without pictures are the arrows, which get theirs just below.
    for (int i = 0; i < 15; ++i)
        if (s_rowButtons[i].nImage1 != 0) m_btnRow[i].SetImages(s_rowButtons[i].nImage1, s_rowButtons[i].nImage2);
    // The arrows point the way the list runs: with the list from layer 0
    // down, "back" is the page with the down arrow.
    const bool bDown = m_nObjectSort != 0;
    // With sorting at 0, the "back" button takes 21514 and "front" 21512; with another value they
    // change places. The object arrows swap in the same way.
    m_btnRow[2].SetImages(bDown ? 21512 : 21514, bDown ? 21513 : 21515);
    m_btnRow[3].SetImages(bDown ? 21514 : 21512, bDown ? 21515 : 21513);
    m_btnRow[11].SetImages(bDown ? 21331 : 21333, bDown ? 21332 : 21334);
    m_btnRow[12].SetImages(bDown ? 21333 : 21331, bDown ? 21334 : 21332);
    for (int i = 0; i < 10; ++i) m_btnInfo[i].SetImages(s_infoButtons[i].nImage1, s_infoButtons[i].nImage2);
    // Stays hidden afterwards, because UpdateButtons shows and hides only the first nine buttons.
    if (pApp != nullptr && pApp->m_CptDrawIni.GetSupportEnable3D() == 0) m_btnInfo[9].hide();
    UpdateButtons();
}

// Watches the content widget, whose size the layout follows, and still passes the event on to the
// base class.
bool CLayerCtrlPane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == GetContent() && pEvent->type() == QEvent::Resize) OnSize();
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

void CLayerCtrlPane::OnSize() { LayoutControls(); }

void CLayerCtrlPane::LayoutControls()
{
    if (!m_bCreated || GetContent() == nullptr) return;
    // Below these the rows and the list would run past the content's
    // edges; a smaller dock scrolls.
    SetContentMinimum(QSize(8 * g_nCellWidth + 7 * g_nGapX + 2 * g_nMarginX, Round(200 * g_dScaleY)));
    const QRect rcClient = GetContent()->rect();
    // Never less than the two rows need, so in a narrower dock the controls keep their places and
    // the content scrolls.
    const int W = std::max(rcClient.width(), 8 * g_nCellWidth + 7 * g_nGapX + 2 * g_nMarginX);
    const int nPitch = g_nCellWidth + g_nGapX;
    const int nLine = g_nRowHeight - g_nBorderX;
    // Cuts negative sizes to 0, since a width or height worked out by subtraction can fall below
    // it.
    auto put = [](QWidget& w, int x, int y, int cx, int cy) { w.setGeometry(x, y, std::max(0, cx), std::max(0, cy)); };
    // 1, 2: the button rows.
    const int yRow1 = g_nMarginY;
    // Six buttons start from the left edge while 6 and 7 hang on the right one, so a wider pane
    // opens a space between the two groups.
    for (int i = 0; i < 6; ++i) put(m_btnRow[i], g_nMarginX + i * nPitch, yRow1, g_nCellWidth, g_nRowHeight);
    put(m_btnRow[7], W - g_nMarginX - g_nCellWidth, yRow1, g_nCellWidth, g_nRowHeight);
    put(m_btnRow[6], W - g_nMarginX - g_nCellWidth - nPitch, yRow1, g_nCellWidth, g_nRowHeight);
    const int yRow2 = yRow1 + g_nCellWidth + g_nGapY;
    for (int i = 8; i < 15; ++i) put(m_btnRow[i], g_nMarginX + (i - 8) * nPitch, yRow2, g_nCellWidth, g_nRowHeight);
    // 3: the list.
    const int yList = yRow2 + g_nRowHeight + g_nMarginY;
    // Worked out from the bottom upwards: the room for the information block is taken off first
    // and the list gets what is left. At vertical scale 1 the height counts as at least 200, so a
    // content 150 high is laid out as if it were 200.
    const int yListBottom = std::max(rcClient.height(), Round(200 * g_dScaleY)) - 3 * g_nRowHeight - 5 * g_nMarginY -
                            nLine - g_nGapY;
    put(m_wndList, g_nMarginX, yList, W - 2 * g_nMarginX, yListBottom - yList);
    RECT rcList;
    m_wndList.GetClientRect(&rcList);
    // Done after the list has its new size, because the column takes the client width.
    m_wndList.SetColumnWidth(0, rcList.right - rcList.left);
    // 4: the information block's caption and frame.
    const int yInfo = yListBottom + g_nGapY;
    put(m_stcInfo, g_nMarginX, yInfo, W - 2 * g_nMarginX, nLine);
    const int yGroup = yInfo + nLine;
    put(m_grpInfo, g_nMarginX, yGroup, W - 2 * g_nMarginX, 3 * g_nRowHeight + 3 * g_nMarginY + g_nGapY);
    // 5: the layer's name and the button slots; buttons of one slot are
    // never shown together.
    const int yName = yGroup + g_nMarginY;
    // Right edge of the layer's name; what lies beyond it is kept for the button slots and the
    // separate last button.
    const int R = W - 5 * g_nCellWidth - 4 * g_nMarginX - 3 * g_nGapX;
    put(m_stcLayerName, 2 * g_nMarginX, yName, R - 2 * g_nMarginX, nLine);
    const int xSlot = R + g_nMarginX;
    // Slot 1 is shared by buttons 1, 4, 5 and 7, which belong to roll, zoom, cut and layer mode 2,
    // and a layer is in just one of these states at a time. The -1 stands for button 9, which the
    // loop leaves out and the line after it places.
    static constexpr int s_slots[10] = {0, 1, 2, 3, 1, 1, 0, 1, 2, -1};
    for (int i = 0; i < 9; ++i) put(m_btnInfo[i], xSlot + s_slots[i] * nPitch, yName, g_nCellWidth, g_nRowHeight);
    put(m_btnInfo[9], xSlot + 3 * nPitch + g_nCellWidth + g_nMarginX, yName, g_nCellWidth, g_nRowHeight);
    // 6, 7: the in- and out-effect rows.
    const int nImage = Round(30 * g_dScaleX);
    // Left edge of the picture field. The picture and the button keep fixed widths against the
    // right edge, so only the effect's name grows with the pane.
    const int E = W - 2 * g_nMarginX - 2 * g_nCellWidth - nImage - g_nGapX;
    const int xText = 2 * g_nMarginX + 2 * g_nCellWidth;
    const int yIn = yName + nLine + g_nMarginY;
    const int yOut = yIn + g_nRowHeight + g_nGapY;
    for (const auto& row : {std::tuple{yIn, &m_stcIn, &m_stcInEffect, &m_stcInImage, &m_btnInEffect},
                            std::tuple{yOut, &m_stcOut, &m_stcOutEffect, &m_stcOutImage, &m_btnOutEffect}}) {
        const auto& [y, pLabel, pEffect, pImage, pButton] = row;
        put(*pLabel, 2 * g_nMarginX, y, 2 * g_nCellWidth, nLine);
        put(*pEffect, xText, y, E - xText, nLine);
        put(*pImage, E, y, nImage, nLine);
        put(*pButton, E + nImage, y, g_nGapX + 2 * g_nCellWidth, g_nRowHeight);
    }
    // 8.
    GetContent()->repaint();
}

// Opens the kind menu under the button. The menu is loaded afresh for each click, so taking an
// entry out affects only this one showing.
void CLayerCtrlPane::OnLayerKindButton()
{
    CMenu menu;
    if (!menu.LoadMenu(IDM_LAYER_KIND)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    const CCptDrawApp* pApp = GetCptDrawApp();
    if (pApp == nullptr || pApp->m_CptDrawIni.GetEnableCutInfo() == 0) pPopup->RemoveMenu(ID_LAYER_CUT_INFO, MF_BYCOMMAND);
    // Keeps the commands really offered, after the removal above, in menu order.
    m_kindMenuItems.clear();
    for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) m_kindMenuItems.push_back(pPopup->GetMenuItemID(i));
    const QPoint pt = m_btnInfo[0].mapToGlobal(QPoint(0, m_btnInfo[0].height()));
    // The main frame is the menu's owner, so the chosen command goes there like the other buttons'
    // clicks.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x(), pt.y(), MainFrame());
}

// Enabled only for an active layer of mode 0; without a document or a layer the button is greyed.
void CLayerCtrlPane::OnUpdateLayerKindButton(CCmdUI* pCmdUI)
{
    CCptDrawDoc* pDoc = GetActiveDocument();
    CLayerCtrl* pCtrl = pDoc != nullptr ? pDoc->GetCommand()->GetLayerCtrl() : nullptr;
    CLayer* pLayer = pCtrl != nullptr ? pCtrl->GetLayer(pCtrl->GetActiveLayer()) : nullptr;
    pCmdUI->Enable(pLayer != nullptr && pLayer->GetLayerMode() == 0);
}

// Asks for the state of each button and applies it. The pane answers for the kind button itself
// and leaves the rest to the frame's command handling.
void CLayerCtrlPane::OnUpdateCmdUI(CMDIFrameWndEx* pFrame)
{
    if (!m_bCreated || pFrame == nullptr) return;
    auto update = [&](CWnd& w) {
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(w.GetDlgCtrlID());
        if (ui.m_nID == IDC_LAYER_KIND) OnUpdateLayerKindButton(&ui);
        else pFrame->UpdateCmdUI(&ui);
        // Windows are touched only when the state differs. Both sides are turned into bool first,
        // because two BOOL values can both be true and still not be equal.
        if ((w.IsWindowEnabled() != FALSE) != (ui.m_bEnabled != FALSE)) w.EnableWindow(ui.m_bEnabled);
    };
    for (CCptDrawButton& b : m_btnRow) update(b);
    for (CCptDrawButton& b : m_btnInfo) update(b);
    update(m_btnInEffect);
    update(m_btnOutEffect);
}

// Sorts updates by cost. The hints in the first group rebuild buttons and rows, 32786 renews only
// the buttons, and the others just repaint the rows as they are.
void CLayerCtrlPane::OnDocumentUpdate(LPARAM lHint)
{
    bool bPane = true;
    switch (lHint) {
    case 32778:
    case 32779:
    case 32780:
    case 32781:
    case 32782:
    case 32785:
    case 32787:
        UpdateButtons();
        UpdateLayerList();
        break;
    case 32786: UpdateButtons(); break;
    default: bPane = false; break;
    }
    // Scheduled, not painted here: every key typed into a caption sends an
    // update, and the updates of one turn of the event loop paint once.
    // Without new rows or buttons only what the rows show can have changed
    // (a text's label as it is typed, the selection's colour), so the pane
    // and the list's frame are not painted again.
    if (bPane) {
        m_wndList.Invalidate();
        update();
    }
    m_wndList.GetViewport()->update();
}

void CLayerCtrlPane::UpdateButtons()
{
    if (!m_bCreated) return;
    CCptDrawDoc* pDoc = GetActiveDocument();
    CLayerCtrl* pCtrl = pDoc != nullptr ? pDoc->GetCommand()->GetLayerCtrl() : nullptr;
    CLayer* pLayer = pCtrl != nullptr ? pCtrl->GetLayer(pCtrl->GetActiveLayer()) : nullptr;
    // Without a layer the texts are emptied and the nine changing buttons hidden. Button 9 is left
    // alone, as its visibility hangs on the 3D setting.
    if (pLayer == nullptr) {
        m_stcLayerName.SetWindowText(CString());
        for (int i = 0; i < 9; ++i) m_btnInfo[i].hide();
        for (CCptDrawStatic* p : {&m_stcInEffect, &m_stcInImage, &m_stcOutEffect, &m_stcOutImage})
            p->SetWindowText(CString());
        return;
    }
    const int nMode = pLayer->GetLayerMode();
    // The first match wins: a layer with both a cut type and a roll type counts as cut. Outside
    // mode 0 the kind stays None, so none of the roll, zoom or cut buttons appear.
    enum { None, Cut, Roll, Zoom, Still } kind = None;
    if (nMode == 0) {
        if (pLayer->GetCutType() != 0) kind = Cut;
        else if (pLayer->GetRollType() != 0) kind = Roll;
        else if (pLayer->GetZoomType() != 0) kind = Zoom;
        else kind = Still;
    }
    // The number of the first picture of a pair; the second is always the next number, so roll
    // type 2 gives 21357 and 21358.
    UINT nImage = 21353;
    if (pLayer->GetCutType() != 0) nImage = 21533;
    else if (pLayer->GetRollType() == 1) nImage = 21355;
    else if (pLayer->GetRollType() == 2) nImage = 21357;
    else if (pLayer->GetZoomType() != 0) nImage = 21359;
    m_btnInfo[0].SetImages(nImage, nImage + 1);
    m_stcLayerName.SetWindowText(u" " + pLayer->GetTitle());
    const CCptDrawApp* pApp = GetCptDrawApp();
    const bool bWeather = pApp != nullptr && pApp->m_CptSystemIni.GetWeatherSystemFlag() != 0;
    // One entry for each of the first nine information buttons, in table order. A roll layer of
    // mode 0 shows buttons 0 to 3; a layer of mode 2 shows 6 and 7, and 8 only with the weather
    // flag.
    const bool shown[9] = {nMode == 0,    kind == Roll, kind == Roll, kind == Roll, kind == Zoom,
                           kind == Cut,   nMode == 2,   nMode == 2,   nMode == 2 && bWeather};
    for (int i = 0; i < 9; ++i) m_btnInfo[i].setVisible(shown[i]);
    m_stcInEffect.SetWindowText(u" " + EffectKindName(pLayer->GetInEffectType()));
    m_stcOutEffect.SetWindowText(u" " + EffectKindName(pLayer->GetOutEffectType()));
    m_stcInImage.SetWindowText(CString());
    m_stcOutImage.SetWindowText(CString());
}

// Rows are appended, so the order of the calls is the order on screen. The text is the row's path
// and not a label for the reader.
void CLayerCtrlPane::AddRow(const CString& strPath) { m_wndList.InsertItem(m_wndList.GetItemCount(), strPath); }

// Adds a row for each member and goes down into open groups. Member 3 of object 5001 in layer 2
// gets the path 000250010003, so each level adds four digits.
void CLayerCtrlPane::AddGroupRows(CCptDrawGroup* pGroup, const CString& strPath)
{
    const int n = pGroup->GetObjectCnt();
    for (int j = 0; j < n; ++j) {
        // Only the order of showing turns round: three members come as 2, 1, 0. The number in the
        // path stays the member's real index.
        const int i = m_nObjectSort == 0 ? j : n - 1 - j;
        CString strChunk;
        strChunk.Format(u"%04d", i);
        const CString strMember = strPath + strChunk;
        AddRow(strMember);
        CCptDrawObject* p = pGroup->GetObjectW(i);
        // A missing member keeps its row but is not looked into. The type test guards the cast,
        // and a closed group hides everything below it.
        if (p != nullptr && p->GetType() == 10 && static_cast<CCptDrawGroup*>(p)->IsOpen())
            AddGroupRows(static_cast<CCptDrawGroup*>(p), strMember);
    }
}

// Rebuilds all rows from the active caption and then returns to the old scroll position. The
// layers' and groups' open states decide which rows appear.
void CLayerCtrlPane::UpdateLayerList()
{
    CCptDrawDoc* pDoc = GetActiveDocument();
    if (pDoc == nullptr) {
        m_wndList.DeleteAllItems();
        return;
    }
    // Must be read before the rows are deleted, as the position is lost with them.
    const int nTop = m_wndList.GetTopIndex();
    // Stops painting during the rebuild; each way out after this line must switch it on again.
    m_wndList.SetRedraw(FALSE);
    m_wndList.DeleteAllItems();
    CLayerCtrl* pCtrl = pDoc->GetCommand()->GetLayerCtrl();
    const int nLayers = pCtrl->GetLayerCount();
    for (int j = 0; j < nLayers; ++j) {
        const int nLayer = m_nObjectSort == 0 ? nLayers - 1 - j : j;
        CLayer* pLayer = pCtrl->GetLayer(nLayer);
        CString strLayer;
        strLayer.Format(u"%04d", nLayer);
        AddRow(strLayer);
        const bool bActive = nLayer == pCtrl->GetActiveLayer();
        // The active layer is open unless its state is 2, another layer only if it is 1. A state
        // of 0 therefore opens a layer while it is active and closes it when it is not.
        if (!(bActive ? pLayer->GetOpen() != 2 : pLayer->GetOpen() == 1)) continue;
        struct CArrayRange {
            int nBase;
            int nCount;
        };
        // Each kind of object has its own block of numbers: the third animation object is 3002,
        // the first slide-out object 7000. GetObjectW takes the same numbers, so a path leads
        // straight back to its object.
        const CArrayRange arrays[4] = {{1000, pLayer->GetSlideInMax()},
                                       {3000, pLayer->GetAnimeMax()},
                                       {5000, pLayer->GetObjectMax()},
                                       {7000, pLayer->GetSlideOutMax()}};
        for (int a = 0; a < 4; ++a) {
            // With a sort other than 0 the blocks are reversed as well as the objects in them, so
            // the list then starts from the slide-out objects.
            const CArrayRange& r = arrays[m_nObjectSort == 0 ? a : 3 - a];
            for (int k = 0; k < r.nCount; ++k) {
                const int i = m_nObjectSort == 0 ? k : r.nCount - 1 - k;
                CString strObject;
                strObject.Format(u"%04d", r.nBase + i);
                AddRow(strLayer + strObject);
                CCptDrawObject* p = pLayer->GetObjectW(r.nBase + i);
                if (p != nullptr && p->GetType() == 10 && static_cast<CCptDrawGroup*>(p)->IsOpen())
                    AddGroupRows(static_cast<CCptDrawGroup*>(p), strLayer + strObject);
            }
        }
    }
    RECT rc;
    m_wndList.GetClientRect(&rc);
    // Measured after the rows are in, because a scroll bar that comes or goes changes the client
    // width.
    m_wndList.SetColumnWidth(0, rc.right - rc.left);
    m_wndList.SetRedraw(TRUE);
    RECT rcRow;
    // Moves down by the old top row times the row height: row 5 at 20 pixels gives 100. An empty
    // list has no first row to measure, so nothing is scrolled.
    if (m_wndList.GetItemRect(0, &rcRow)) m_wndList.Scroll(CSize(0, nTop * (rcRow.bottom - rcRow.top)));
}

void CLayerCtrlPane::CancelDrag() { m_wndList.CancelDragState(); }

// The frame's tool bars completed at run time: combo boxes, undo and redo
// lists, palette menu buttons and drop-downs; buttons of later layouts
// added to a stored one; mode images; and the text and tag boxes that
// follow the active caption.

#include "editor/frame/MainFrame.h"

#include <QLineEdit>
#include <QMainWindow>

#include <cmath>
#include <memory>

#include "editor/app/CptDrawApp.h"
#include "editor/app/TagSelect.h"
#include "editor/controls/EditorShared.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/PopupMenus.h"
#include "editor/frame/ToolBarButtons.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"

namespace {

constexpr UINT ID_FONT_NAME = 35328;
constexpr UINT ID_FONT_PIXEL = 35344;
constexpr UINT ID_FONT_Q = 35385;
constexpr UINT ID_FONT_WIDTH = 35408;
constexpr UINT ID_FONT_HEIGHT = 35424;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_FOREGROUND = 33889;
constexpr UINT ID_BACKGROUND = 33872;
constexpr UINT ID_KEY_OBJECT_ALIGN = 33760;
constexpr UINT ID_OBJECT_ALIGN = 33568;
constexpr UINT ID_SELECT_GROUP = 33037;
constexpr UINT ID_ALIGN_TARGET = 33040;
constexpr UINT ID_WORK_AREA = 33164;
constexpr UINT ID_LAYER_SELECT = 33031;
constexpr UINT ID_CLICK_MODE = 33168;
constexpr UINT ID_PROOFREAD_SAVE = 33137;
constexpr UINT ID_MOVIE = 33306;
constexpr UINT ID_STILLS = 33307;
constexpr UINT ID_EXTRA_DROP = 33310;
constexpr UINT ID_TAG_EDIT1 = 38401;
constexpr UINT ID_TAG_EDIT2 = 38402;
constexpr UINT IDS_PERCENT = 19841;
constexpr UINT IDS_PIXEL = 19842;
constexpr DWORD s_dwComboStyle = TOOLBAR_COMBO_STYLE;

CCptDrawApp* App() { return GetCptDrawApp(); }

// The horizontal screen scale as a whole number, never below 1.
int WidthScale() { return std::max(1, static_cast<int>(g_dScaleX)); }

// Widths are before scaling; NewCombo multiplies them by WidthScale, so 70 becomes 140 at scale 2
// and stays 70 at 1.75, which is cut to 1. RefillTextCombos also walks this table to find the
// boxes it must refill, so a new text box needs a row here as well as a case in ComboItems.
const struct {
    UINT nID;
    int nWidth;
} s_combos[] = {
    {ID_FONT_NAME, 200}, {ID_FONT_PIXEL, 70}, {ID_FONT_Q, 50}, {ID_FONT_WIDTH, 55}, {ID_FONT_HEIGHT, 55},
};

// The list of one of the five text boxes.
std::vector<CString> ComboItems(UINT nID, bool bTreeForm)
{
    std::vector<CString> items;
    CString str;
    switch (nID) {
    case ID_FONT_NAME:
        // In the tree form the list stays empty here, because NewCombo hands the font names to
        // SetFontTree instead.
        if (!bTreeForm)
            if (CStringArray* pList = CCptDrawCommand::GetCptDrawFonts()->GetFontList()) items = *pList;
        break;
    case ID_FONT_PIXEL:
        // Runs from 200 down to 10 in steps of 2, which makes 96 entries, each with the unit text
        // from the string table. UpdateTextToolBar formats the caret's size with the same unit, so
        // the box text and the entries match.
        for (int n = 200; n >= 10; n -= 2) {
            str.Format(u"%d%s", n, KwLoadString(IDS_PIXEL).GetString());
            items.push_back(str);
        }
        break;
    case ID_FONT_Q:
        for (int n = 100; n >= 5; --n) {
            str.Format(u"%dQ", n);
            items.push_back(str);
        }
        break;
    case ID_FONT_WIDTH:
    case ID_FONT_HEIGHT:
        // Both percent boxes share one list, 200 down to 50 in steps of 5, which makes 31 entries.
        for (int n = 200; n >= 50; n -= 5) {
            str.Format(u"%d%s", n, KwLoadString(IDS_PERCENT).GetString());
            items.push_back(str);
        }
        break;
    default:
        break;
    }
    return items;
}

// Tells whether the font box shows folders instead of a plain list. Without an application object
// the answer is the plain list.
bool TreeForm() { return App() != nullptr && App()->m_CptDrawIni.GetTextListFolderDisp() == 1; }

void FillCombo(CToolBarComboBoxButton& combo)
{
    // Clears first, so a refill replaces the entries and never doubles them.
    combo.RemoveAllItems();
    for (const CString& str : ComboItems(combo.m_nID, TreeForm() && combo.m_nID == ID_FONT_NAME)) combo.AddItem(str);
}

// The menu buttons: command, menu resource, caption, palette rows.
const struct {
    UINT nID;
    UINT nMenu;
    const char16_t* pszCaption;
    int nRows;
} s_menuButtons[] = {
    {33536, 146, u"全面配置", 6},
    {ID_OBJECT_ALIGN, 147, u"オブジェクト配置", 6},
    {ID_KEY_OBJECT_ALIGN, 174, u"キーオブジェクト配置", 6},
    {33600, 148, u"均等配置", 2},
};

// Answers null for a command without a row in s_menuButtons. ResetEditBar dereferences the result
// at once, so each command it passes here must keep its row.
std::unique_ptr<CCptDrawMenuButton> NewMenuButton(UINT nID)
{
    for (const auto& m : s_menuButtons) {
        if (m.nID != nID) continue;
        auto p = std::make_unique<CCptDrawMenuButton>(nID, KwCommandImage(nID), CString(m.pszCaption));
        p->SetMenuFrom(m.nMenu);
        p->m_nPaletteRows = m.nRows;
        return p;
    }
    return nullptr;
}

std::unique_ptr<CCptDrawMenuButton> NewForegroundButton()
{
    auto p = std::make_unique<CCptDrawMenuButton>(ID_FOREGROUND, KwCommandImage(ID_FOREGROUND), CString(u"前景"));
    p->SetMenuFrom(144, {33897});
    return p;
}

std::unique_ptr<CCptDrawMenuButton> NewBackgroundButton()
{
    auto p = std::make_unique<CCptDrawMenuButton>(ID_BACKGROUND, KwCommandImage(ID_BACKGROUND), CString(u"背景"));
    p->SetMenuFrom(145);
    return p;
}

// Inserts after the command's button, at the end when the bar lacks it;
// the bar is laid out and shown again at once.
void InsertAfter(CMFCToolBar& bar, CMFCToolBarButton* pButton, UINT nAfter)
{
    // With the command at index 4 the new button goes to 5; without it the position is -1. The
    // caller gives up the pointer here: what is passed in is either fresh from new or released
    // from a unique_ptr.
    const int nAt = bar.CommandToIndex(nAfter);
    bar.InsertButton(pButton, nAt >= 0 ? nAt + 1 : -1);
    bar.update();
}

bool Has(const CMFCToolBar& bar, UINT nID) { return bar.CommandToIndex(nID) >= 0; }

// Every button of a class and command on the bars.
template <class T>
std::vector<T*> ButtonsOf(const std::vector<CMFCToolBar*>& bars, UINT nID)
{
    // Collects over all the given bars, because a command can sit on more than one of them. The
    // cast leaves out buttons of the same command but another class. The pointers are borrowed and
    // hold only as long as the bars keep those buttons.
    std::vector<T*> found;
    for (CMFCToolBar* pBar : bars)
        for (int i = 0; i < pBar->GetCount(); ++i)
            if (auto* p = dynamic_cast<T*>(pBar->GetButton(i)); p != nullptr && p->m_nID == nID) found.push_back(p);
    return found;
}

}  // namespace

void CMainFrame::FillToolBarCombos() { RefillTextCombos(); }

std::vector<CMFCToolBar*> CMainFrame::GetCommandBars() { return GetStoredBars(); }

// Null when no child window is active or when its document is of another class, so callers test
// the result before using it.
CCptDrawDoc* CMainFrame::GetActiveCaption() const
{
    CMDIChildWndEx* pChild = MDIGetActive();
    return pChild != nullptr ? dynamic_cast<CCptDrawDoc*>(pChild->GetActiveDocument()) : nullptr;
}

// ---- Building the special buttons ----

void CMainFrame::BuildForegroundButton()
{
    // The new button goes in by reference and is destroyed when this method ends, unlike the
    // buttons given to InsertButton, which are handed over for good.
    const std::unique_ptr<CCptDrawMenuButton> p = NewForegroundButton();
    m_wndToolBar.ReplaceButton(ID_FOREGROUND, *p);
}

void CMainFrame::BuildBackgroundButton()
{
    const std::unique_ptr<CCptDrawMenuButton> p = NewBackgroundButton();
    m_wndToolBar.ReplaceButton(ID_BACKGROUND, *p);
}

namespace {

// A text box of the edit bar with its list.
std::unique_ptr<CToolBarComboBoxButton> NewCombo(CMainFrame& frame, UINT nID)
{
    // Stays 0 for a command that has no row in s_combos.
    int nWidth = 0;
    for (const auto& c : s_combos)
        if (c.nID == nID) nWidth = c.nWidth * WidthScale();
    std::unique_ptr<CToolBarComboBoxButton> p;
    // Only the font name box has a tree form. It is a class of its own, and its tree is set
    // through a static call, so it belongs to the class and not to this one button.
    if (nID == ID_FONT_NAME && TreeForm()) {
        auto pFont = std::make_unique<CToolBarFontComboBoxButton>(nID, KwCommandImage(nID), s_dwComboStyle, nWidth);
        pFont->m_nDropHeight = 1;
        CToolBarFontComboBoxButton::SetFontTree(frame.GetFrameHwnd(), frame.m_pFolderImages,
                                                CCptDrawCommand::GetCptDrawFonts()->GetFontList());
        p = std::move(pFont);
    } else {
        p = std::make_unique<CToolBarComboBoxButton>(nID, KwCommandImage(nID), s_dwComboStyle, nWidth);
    }
    // In the tree form this leaves the font box without plain entries, since ComboItems answers an
    // empty list for it.
    FillCombo(*p);
    return p;
}

}  // namespace

// Puts the edit bar's special buttons in place. Plain buttons are swapped for their working forms
// first, then the buttons the bar lacks are inserted next to a known neighbour. The Has tests make
// a second call harmless: it adds no button twice.
void CMainFrame::ResetEditBar()
{
    CMFCToolBar& bar = m_wndEditBar;
    for (UINT nID : {ID_FONT_NAME, ID_FONT_PIXEL, ID_FONT_WIDTH, ID_FONT_HEIGHT}) bar.ReplaceButton(nID, *NewCombo(*this, nID));
    // The last argument tells the two lists apart: 0 for undo, 1 for redo.
    bar.ReplaceButton(ID_EDIT_UNDO, CToolBarDoButton(ID_EDIT_UNDO, KwCommandImage(ID_EDIT_UNDO), 0));
    bar.ReplaceButton(ID_EDIT_REDO, CToolBarDoButton(ID_EDIT_REDO, KwCommandImage(ID_EDIT_REDO), 1));
    for (UINT nID : {33536u, ID_OBJECT_ALIGN, 33600u}) bar.ReplaceButton(nID, *NewMenuButton(nID));
    // This must come before the work area button, which takes its place after this one; the other
    // way round, the work area button would land at the end of a bar that lacks this one. Both go
    // in with image -1 and get a picture from the UpdateModeImages call at the end.
    if (!Has(bar, ID_ALIGN_TARGET)) InsertAfter(bar, new CMFCToolBarButton(ID_ALIGN_TARGET, -1), ID_SELECT_GROUP);
    if (!Has(bar, ID_WORK_AREA)) InsertAfter(bar, new CMFCToolBarButton(ID_WORK_AREA, -1), ID_ALIGN_TARGET);
    // The Q size box is wanted only when the setting is 1, and it goes beside the pixel size box.
    // The release passes the button on to the bar.
    if (!Has(bar, ID_FONT_Q) && App() != nullptr && App()->m_CptDrawIni.GetDispFontQSize() == 1)
        InsertAfter(bar, NewCombo(*this, ID_FONT_Q).release(), ID_FONT_PIXEL);
    if (!Has(bar, ID_KEY_OBJECT_ALIGN)) InsertAfter(bar, NewMenuButton(ID_KEY_OBJECT_ALIGN).release(), ID_OBJECT_ALIGN);
    if (!Has(bar, ID_CLICK_MODE)) InsertAfter(bar, new CMFCToolBarButton(ID_CLICK_MODE, -1), ID_LAYER_SELECT);
    UpdateModeImages();
}

// Each index is looked up just before its removal, because taking a button out moves those behind
// it. A command the bar does not have is passed over.
void CMainFrame::RemoveObjectButtons3D(CMFCToolBar& bar)
{
    for (UINT nID : {33305u, ID_MOVIE, ID_STILLS, 41088u, ID_EXTRA_DROP})
        if (const int n = bar.CommandToIndex(nID); n >= 0) bar.RemoveButton(n);
}

// Adds the later buttons first and then takes out what the settings forbid, so the settings win
// whatever was added. Removal for 3D takes the movie, stills and extra drop buttons along with two
// others.
void CMainFrame::ResetObjectBar()
{
    CMFCToolBar& bar = m_wndObjectBar;
    const CCptDrawApp* pApp = App();
    if (!Has(bar, ID_MOVIE)) bar.InsertButton(new CMFCToolBarButton(ID_MOVIE, KwCommandImage(ID_MOVIE)));
    if (!Has(bar, ID_STILLS)) bar.InsertButton(new CMFCToolBarButton(ID_STILLS, KwCommandImage(ID_STILLS)));
    if (!Has(bar, ID_EXTRA_DROP) && pApp != nullptr && pApp->m_CptDrawIni.GetFarrowMode() == 1)
        bar.InsertButton(new CMFCToolBarButton(ID_EXTRA_DROP, KwCommandImage(ID_EXTRA_DROP)));
    // A missing application object counts as support switched off, here and for the movie button.
    if (pApp == nullptr || pApp->m_CptDrawIni.GetSupportEnable3D() == 0) RemoveObjectButtons3D(bar);
    if (pApp == nullptr || pApp->m_CptDrawIni.GetSupportEnableMovie() == 0)
        if (const int n = bar.CommandToIndex(ID_MOVIE); n >= 0) bar.RemoveButton(n);
    const struct { UINT nID; CMFCToolBar* pBar; } drops[] = {
        {33285, &m_wndTextKindBar}, {33287, &m_wndFigureBar}, {33295, &m_wndLineBar}, {ID_EXTRA_DROP, &m_wndExtraDropBar},
    };
    // Runs last because the extra drop button was inserted above as a plain button and gets its
    // drop-down bar only here. The list of commands and bars has a twin in the factory at the end
    // of the code, which must name the same pairs.
    for (const auto& d : drops) bar.ReplaceButton(d.nID, CMFCDropDownToolbarButton(d.nID, KwCommandImage(d.nID), d.pBar));
}

// ---- Upgrade of a stored layout ----

void CMainFrame::UpgradeToolBars()
{
    const CCptDrawApp* pApp = App();
    // A set first flag ends the upgrade before it begins. The flags after it each open one step,
    // and a step adds a button only when the bar does not have it yet.
    if (pApp == nullptr || pApp->m_bResetFlag[0] != 0) return;
    // Steps count from 1 while the array counts from 0, so flag(7) reads m_bResetFlag[6].
    auto flag = [pApp](int n) { return pApp->m_bResetFlag[n - 1] != 0; };
    // Lays out the whole frame before painting the bar, since a bar that has grown can move its
    // neighbours.
    auto laidOut = [this](CMFCToolBar& bar) {
        RecalcLayout();
        bar.repaint();
    };
    CMFCToolBar& main = m_wndToolBar;
    CMFCToolBar& edit = m_wndEditBar;
    CMFCToolBar& object = m_wndObjectBar;

    // With the save button at index 3, the separator goes to 4 and the new button to 5. The test
    // that the save button is there matters: a negative index plus one would put the separator at
    // the front of the bar.
    if (flag(7) && !Has(main, ID_PROOFREAD_SAVE) && Has(main, ID_INSERT_SAVE)) {
        main.InsertSeparator(main.CommandToIndex(ID_INSERT_SAVE) + 1);
        main.InsertButton(new CMFCToolBarButton(ID_PROOFREAD_SAVE, KwCommandImage(ID_PROOFREAD_SAVE)),
                          main.CommandToIndex(ID_INSERT_SAVE) + 2);
        laidOut(main);
    }
    if (flag(6) && !Has(edit, ID_ALIGN_TARGET) && Has(edit, ID_SELECT_GROUP)) {
        InsertAfter(edit, new CMFCToolBarButton(ID_ALIGN_TARGET, -1), ID_SELECT_GROUP);
        laidOut(edit);
    }
    // Comes after the step for flag 6, which may just have added the button this one follows.
    // There is no test for that neighbour, so without it the work area button goes to the end. The
    // foreground button is built again even if the work area button was already there.
    if (flag(9)) {
        if (!Has(edit, ID_WORK_AREA)) {
            InsertAfter(edit, new CMFCToolBarButton(ID_WORK_AREA, -1), ID_ALIGN_TARGET);
            laidOut(edit);
            UpdateCommandButtons();
        }
        BuildForegroundButton();
    }
    if (flag(11) && !Has(edit, ID_CLICK_MODE) && Has(edit, ID_LAYER_SELECT)) {
        InsertAfter(edit, new CMFCToolBarButton(ID_CLICK_MODE, -1), ID_LAYER_SELECT);
        laidOut(edit);
        // The button went in with image -1, so its picture is set at once; click mode 3 takes the
        // second picture.
        UpdateModeImage(ID_CLICK_MODE, 33169, 33170, CCptDrawCommand::GetClickMode() == 3);
    }
    if (flag(8) && pApp->m_CptDrawIni.GetDispFontQSize() == 1 && !Has(edit, ID_FONT_Q) && Has(edit, ID_FONT_PIXEL)) {
        InsertAfter(edit, NewCombo(*this, ID_FONT_Q).release(), ID_FONT_PIXEL);
        laidOut(edit);
    }
    if (flag(10) && Has(edit, ID_OBJECT_ALIGN) && !Has(edit, ID_KEY_OBJECT_ALIGN)) {
        InsertAfter(edit, NewMenuButton(ID_KEY_OBJECT_ALIGN).release(), ID_OBJECT_ALIGN);
        laidOut(edit);
    }
    // This and the next two steps append at the end, so their order here is the order of the
    // buttons on the bar.
    if (flag(3) && !Has(object, ID_MOVIE)) {
        object.InsertButton(new CMFCToolBarButton(ID_MOVIE, KwCommandImage(ID_MOVIE)));
        laidOut(object);
    }
    if (flag(4) && !Has(object, ID_STILLS)) {
        object.InsertButton(new CMFCToolBarButton(ID_STILLS, KwCommandImage(ID_STILLS)));
        laidOut(object);
    }
    // Inserted as a drop-down straight away, because no replacing pass follows here as it does in
    // ResetObjectBar.
    if (flag(5) && pApp->m_CptDrawIni.GetFarrowMode() == 1 && !Has(object, ID_EXTRA_DROP)) {
        object.InsertButton(new CMFCDropDownToolbarButton(ID_EXTRA_DROP, KwCommandImage(ID_EXTRA_DROP), &m_wndExtraDropBar));
        laidOut(object);
    }
    // Kept after the insertions, so a button just added by a flag goes again when its support is
    // off.
    if (pApp->m_CptDrawIni.GetSupportEnable3D() == 0) RemoveObjectButtons3D(object);
    if (pApp->m_CptDrawIni.GetSupportEnableMovie() == 0)
        if (const int n = object.CommandToIndex(ID_MOVIE); n >= 0) object.RemoveButton(n);
    UpdateModeImages();
}

// ---- Mode images ----

void CMainFrame::UpdateModeImage(UINT nButton, UINT nFirst, UINT nSecond, bool bSecond)
{
    // The picture is looked up once, then each button with the command is compared with it. A bar
    // is redrawn only if one of its buttons really changed, which makes frequent calls cheap.
    const int iImage = KwCommandImage(bSecond ? nSecond : nFirst);
    for (CMFCToolBar* pBar : GetCommandBars()) {
        bool bChanged = false;
        for (int i = 0; i < pBar->GetCount(); ++i) {
            CMFCToolBarButton* p = pBar->GetButton(i);
            if (p->IsSeparator() || p->m_nID != nButton || p->m_iImage == iImage) continue;
            p->m_iImage = iImage;
            bChanged = true;
        }
        if (bChanged) {
            pBar->RedrawButtons();
            pBar->update();
        }
    }
}

// Brings the pictures in line with the engine's current modes. Most modes take the second picture
// when they are not 0, but the click mode does so only at 3: mode 3 shows 33170, mode 1 still
// shows 33169.
void CMainFrame::UpdateModeImages()
{
    UpdateModeImage(33025, 33026, 33027, CCptDrawCommand::GetNewStyleMode() != 0);
    UpdateModeImage(33028, 33029, 33030, CLayerCtrl::GetDragSelectMode() != 0);
    UpdateModeImage(ID_LAYER_SELECT, 33032, 33033, CLayerCtrl::GetLayerSelectMode() != 0);
    UpdateModeImage(ID_CLICK_MODE, 33169, 33170, CCptDrawCommand::GetClickMode() == 3);
    UpdateModeImage(33034, 33035, 33036, CLayerCtrl::GetDragResizeMode() != 0);
    UpdateModeImage(ID_SELECT_GROUP, 33038, 33039, CLayerCtrl::GetSelectGroupMode() != 0);
    UpdateModeImage(ID_ALIGN_TARGET, 33041, 33042, CLayerCtrl::GetAlignTargetMode() != 0);
    UpdateCommandButtons();
}

// Kept apart from the other modes so the work area button can be refreshed alone, as
// UpgradeToolBars does right after inserting it.
void CMainFrame::UpdateCommandButtons()
{
    UpdateModeImage(ID_WORK_AREA, 33165, 33166, EditorAppState().display.nWorkArea != 0);
}

// ---- Text and tag boxes ----

void CMainFrame::RefillTextCombos()
{
    // The bars are gathered once for all the boxes. A box that stands on no bar gives an empty
    // result and is skipped, which covers a Q size box that is not wanted.
    const std::vector<CMFCToolBar*> bars = GetCommandBars();
    for (const auto& c : s_combos)
        for (CToolBarComboBoxButton* p : ButtonsOf<CToolBarComboBoxButton>(bars, c.nID)) FillCombo(*p);
}

// Shows the font values at the caret. The source is the single active object if it is a text,
// otherwise the layer control's default text. Without a caption or a text the boxes keep what they
// showed before.
void CMainFrame::UpdateTextToolBar()
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr || pDoc->GetLayerCtrl() == nullptr) return;
    CLayerCtrl* pCtrl = pDoc->GetLayerCtrl();
    CCptDrawText* pText = nullptr;
    // The type test must stay in front of the static cast, which checks nothing itself; type 1 is
    // the text object.
    if (CCptDrawObject* pOne = pCtrl->GetOneActiveObject(); pOne != nullptr && pOne->GetType() == 1)
        pText = static_cast<CCptDrawText*>(pOne);
    if (pText == nullptr) pText = pCtrl->GetDefaultText();
    if (pText == nullptr) return;

    const double dSize = std::fabs(pText->GetCaretFontSize());
    // The Q size is the font size times 320 over this height: size 54 at a height of 1080 gives
    // 16Q. A height of 0 gives 0Q and avoids the division.
    const UINT nBase = pDoc->GetCommand()->GetBaseHeight();
    CString strName(pText->GetCaretFontName()), strPixel, strQ, strWidth, strHeight;
    strPixel.Format(u"%d%s", RoundHalfAway(dSize), KwLoadString(IDS_PIXEL).GetString());
    // Halves go up: the Q size is never negative here.
    strQ.Format(u"%dQ", nBase > 0 ? static_cast<int>(std::floor(std::fabs(dSize * 320.0 / nBase) + 0.5)) : 0);
    strWidth.Format(u"%d%s", RoundHalfAway(pText->GetCaretFontWidthPer()), KwLoadString(IDS_PERCENT).GetString());
    strHeight.Format(u"%d%s", RoundHalfAway(pText->GetCaretFontHeightPer()), KwLoadString(IDS_PERCENT).GetString());
    const std::vector<CMFCToolBar*> bars = GetCommandBars();
    const struct { UINT nID; const CString* pText; } texts[] = {
        {ID_FONT_NAME, &strName}, {ID_FONT_PIXEL, &strPixel}, {ID_FONT_Q, &strQ},
        {ID_FONT_WIDTH, &strWidth}, {ID_FONT_HEIGHT, &strHeight},
    };
    // Set after every edit, most often to what the boxes show already: the
    // same text again would lay out and paint the bar for nothing.
    const auto shows = [](CToolBarComboBoxButton* p, const CString& str) {
        // The button's text, the combo window and the edit field can each hold a different string,
        // for example while something is being typed, so all of them must match before the update
        // is skipped. A control that does not exist counts as a match.
        const QLineEdit* pEdit = p->GetEditField();
        const CCptDrawComboBox* pCombo = p->GetComboBox();
        return p->GetText() == str && (pCombo == nullptr || pCombo->GetWindowText() == str) &&
               (pEdit == nullptr || pEdit->text() == QString::fromUtf16(str.GetString(), str.GetLength()));
    };
    for (const auto& t : texts)
        for (CToolBarComboBoxButton* p : ButtonsOf<CToolBarComboBoxButton>(bars, t.nID))
            if (!shows(p, *t.pText)) p->SetText(*t.pText);
}

// Shows the two tags of the single active object and empties both boxes when there is none. It
// then passes the tags on to the other process if following is switched on.
void CMainFrame::UpdateTagToolBar()
{
    CCptDrawDoc* pDoc = GetActiveCaption();
    CCptDrawObject* pObject = pDoc != nullptr && pDoc->GetLayerCtrl() != nullptr ? pDoc->GetLayerCtrl()->GetOneActiveObject()
                                                                                 : nullptr;
    const CString strTag = pObject != nullptr ? pObject->GetTagName() : CString();
    const CString strTag2 = pObject != nullptr ? pObject->GetTagName2() : CString();
    const std::vector<CMFCToolBar*> bars = GetCommandBars();
    for (const auto& [nID, pText] : {std::pair{ID_TAG_EDIT1, &strTag}, std::pair{ID_TAG_EDIT2, &strTag2}})
        for (CMFCToolBarEditBoxButton* p : ButtonsOf<CMFCToolBarEditBoxButton>(bars, nID))
            if (QLineEdit* pEdit = p->GetEditBox()) {
                const QString q = QString::fromUtf16(pText->GetString(), pText->GetLength());
                // Set after every edit, most often to what it shows: the
                // same text again would reset its caret and repaint it.
                if (pEdit->text() != q) pEdit->setText(q);
            }
    // Sent only while that process still has a window, and not when there is no object, so an
    // empty selection clears the boxes here but sends nothing. The target goes back to 0 before
    // each send.
    if (m_bTagFollow && pObject != nullptr && IsProcessWindowPresent(m_dwTagMentProcessId)) {
        m_nTagTarget = 0;
        SendTagSelect(m_dwTagMentProcessId, strTag.GetString(), strTag2.GetString());
    }
}

// ---- Buttons made again from a stored layout ----

namespace {

// Null for a missing bar or a bar whose frame is of another class; the drop-down factory then
// makes no button.
CMainFrame* FrameOf(CMFCToolBar* pBar) { return pBar != nullptr ? dynamic_cast<CMainFrame*>(pBar->GetFrame()) : nullptr; }

bool RegisterFrameToolBarButtons()
{
    RegisterToolBarButtonClasses();
    KwRegisterToolBarButton("CMFCToolBarMenuButton", [](const KwStoredButton& b, CMFCToolBar*) -> CMFCToolBarButton* {
        // These two have menus of their own and no row in s_menuButtons, so they must be caught
        // before NewMenuButton, which would answer null for them.
        if (b.nID == ID_FOREGROUND) return NewForegroundButton().release();
        if (b.nID == ID_BACKGROUND) return NewBackgroundButton().release();
        return NewMenuButton(b.nID).release();
    });
    KwRegisterToolBarButton("CMFCDropDownToolbarButton", [](const KwStoredButton& b, CMFCToolBar* pBar) -> CMFCToolBarButton* {
        // Drop-down buttons point at bars that are members of the frame, so the frame must be
        // found through the bar that is being filled.
        CMainFrame* pFrame = FrameOf(pBar);
        if (pFrame == nullptr) return nullptr;
        const struct { UINT nID; CMFCToolBar* pDrop; } drops[] = {
            {33285, &pFrame->m_wndTextKindBar}, {33287, &pFrame->m_wndFigureBar},
            {33295, &pFrame->m_wndLineBar}, {ID_EXTRA_DROP, &pFrame->m_wndExtraDropBar},
        };
        for (const auto& d : drops)
            if (d.nID == b.nID) return new CMFCDropDownToolbarButton(b.nID, KwCommandImage(b.nID), d.pDrop);
        return nullptr;
    });
    // The result serves only to initialise the constant below, which makes the registration run
    // during static initialisation.
    return true;
}

// Before any frame restores its bars.
const bool s_bButtonsRegistered = RegisterFrameToolBarButtons();

}  // namespace

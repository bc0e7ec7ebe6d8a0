// The view's commands: the drawing tools, objects added at once, the
// clipboard, the zoom, the display aids of the canvas, the roll length and
// the text boxes of the main frame's text bar. Each command only changes
// state, marks what must be rebuilt and invalidates the view; painting
// happens later.

#include "editor/view/CptDrawView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/EditorShared.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/view/WylListPane.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "platform/MessageBox.h"
#include "platform/qt/CommonCtrls.h"
#include "editor/view/ViewInput.h"

namespace {

// These ids add an object as soon as the command arrives instead of choosing a tool for the next
// press. They are kept out of s_deselectingTools, so the enable rule of a movie or video input is
// picked by id in UpdateToolUI, while 33286 is simply left enabled.
constexpr UINT kAddPictures = 33286;
constexpr UINT kAddMovie = 33306;
constexpr UINT kAddVideo = 41088;
constexpr UINT kNewText = 33633;
constexpr UINT kNewPicture = 33634;

constexpr UINT IDS_UNDO_SELECT = 19977;
constexpr UINT IDS_UNDO_PICTURE_ADD = 19985;
constexpr UINT IDS_UNDO_MOVIE_ADD = 19998;
constexpr UINT IDS_UNDO_VIDEO_ADD = 20038;
constexpr UINT IDS_UNDO_TEXT_PROPERTY_ = 20008;

// Layer modes: 0 2D, 1 movie, 2 3D.
constexpr int kMovieLayer = 1;

// The drawing tools that deselect, by their update rule.
enum class ToolRule { Plain, Slide, ThreeD, Movie };
// One row wires both the command (ChooseTool) and its enable and check state (UpdateToolUI) for a
// drawing tool. An id missing from this table would fall back to the Plain rule in UpdateToolUI.
// The select and hand tools are registered apart because choosing them must not drop the
// selection.
constexpr struct { UINT nID; ToolRule rule; } s_deselectingTools[] = {
    {33283, ToolRule::Plain}, {33284, ToolRule::Plain}, {33288, ToolRule::Plain}, {33289, ToolRule::Plain},
    {33290, ToolRule::Plain}, {33291, ToolRule::Plain}, {33292, ToolRule::Plain}, {33293, ToolRule::Plain},
    {33294, ToolRule::Plain}, {33296, ToolRule::Plain}, {33297, ToolRule::Plain}, {33298, ToolRule::Plain},
    {33299, ToolRule::Plain}, {33300, ToolRule::Plain}, {33301, ToolRule::Plain}, {33302, ToolRule::Slide},
    {33303, ToolRule::Slide}, {33304, ToolRule::Plain}, {33305, ToolRule::ThreeD}, {33307, ToolRule::ThreeD},
    {33308, ToolRule::ThreeD}, {33309, ToolRule::ThreeD}, {41089, ToolRule::Plain},
};

// Choosing one of these sets the zoom and also remembers it for the caption's video type, which is
// what kZoomRestore goes back to later. The ids must not appear in the switch of ApplyZoom as
// well, or the zoom would be set twice.
constexpr struct { UINT nID; double dZoom; } s_baseZooms[] = {
    {33809, 1.0}, {33810, 0.8}, {33811, 0.75}, {33812, 2.0 / 3.0}, {33813, 0.6}, {33814, 0.5},
    {33815, 0.45}, {33816, 0.4}, {33817, 1.0 / 3.0}, {33818, 0.3}, {33819, 0.15},
};
// Uses the same factor as kZoomFit, but goes through SetBaseZoom and so replaces the remembered
// zoom; kZoomFit changes only the current one.
constexpr UINT kBaseZoomFit = 33820;
constexpr UINT kZoomRestore = 33825;
constexpr UINT kZoomIn = 33826;
constexpr UINT kZoom100 = 33827;
constexpr UINT kZoomOut = 33828;
constexpr UINT kZoomFit = 33829;

// Background kinds of the canvas by command; 格子 stays on the canvas.
constexpr struct { UINT nID; int nKind; } s_backgrounds[] = {
    {33873, 5}, {33874, 1}, {33875, 3}, {33876, 2}, {33879, 0},
};
// The one background command that does not refresh the preview output; the installer compares
// against this id to work that out.
constexpr UINT kLatticeBackground = 33873;
// Colour and picture need a dialog before the kind can be set, so they have handlers of their own
// and no row in s_backgrounds. Those handlers end in SetBackground with kinds 4 and 6.
constexpr UINT kColourBackground = 33877;
constexpr UINT kPictureBackground = 33878;

// Decides whether cut, copy and paste belong to a text field or to the caption's objects. Without
// this test, a copy made while typing in a size box would take the selected objects instead of the
// characters. No focus at all counts as no field.
bool FocusIsEditField()
{
    QWidget* pFocus = QApplication::focusWidget();
    return pFocus != nullptr && (qobject_cast<QLineEdit*>(pFocus) != nullptr ||
                                 qobject_cast<QTextEdit*>(pFocus) != nullptr ||
                                 qobject_cast<QPlainTextEdit*>(pFocus) != nullptr ||
                                 CCptDrawView::IsEditWindow(pFocus) != 0);
}

// WM_CUT, WM_COPY, WM_PASTE to the focused field.
void EditFieldClipboard(UINT nCommand)
{
    QWidget* pFocus = QApplication::focusWidget();
    // The three Qt classes each have cut, copy and paste but share no base class that declares
    // them, so a generic lambda is instantiated for each type.
    auto run = [nCommand](auto* p) {
        if (nCommand == 57635) p->cut();
        else if (nCommand == 57634) p->copy();
        else p->paste();
    };
    if (auto* p = qobject_cast<QLineEdit*>(pFocus)) run(p);
    else if (auto* p = qobject_cast<QTextEdit*>(pFocus)) run(p);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(pFocus)) run(p);
}

BOOL ChoosePictureFromDialog(CString& strPath) { return OpenPictureFileDialog(strPath, nullptr, nullptr) ? TRUE : FALSE; }

CMainFrame* MainFrame()
{
    // The result is null when there is no application, no main window, or a main window of another
    // class, so callers have to test it.
    CWinAppEx* pApp = AfxGetApp();
    return dynamic_cast<CMainFrame*>(pApp != nullptr ? pApp->m_pMainWnd : nullptr);
}

int EditorMovieSwitch()
{
    // Without an application object the movie switch counts as on.
    const CCptDrawApp* pApp = GetCptDrawApp();
    return pApp != nullptr ? pApp->m_CptDrawIni.GetSupportEnableMovie() : 1;
}

bool SamePathIgnoringCase(const CString& a, const CString& b)
{
    // Paths that differ only in case count as the same picture. The callers then keep the old
    // spelling and do not store the path again; for the background this also avoids marking it for
    // a rebuild.
    if (a.GetLength() != b.GetLength()) return false;
    return QString::fromUtf16(a.GetString(), a.GetLength())
               .compare(QString::fromUtf16(b.GetString(), b.GetLength()), Qt::CaseInsensitive) == 0;
}

// The number a box's text starts with ("400 %" reads 400), in the "C"
// locale; 0 when it starts with none.
double LeadingNumber(const CString& strText)
{
    const QString str = QString::fromUtf16(strText.GetString(), strText.GetLength()).trimmed();
    qsizetype n = 0;
    while (n < str.size() && (str[n].isDigit() || str[n] == u'.' || (n == 0 && (str[n] == u'-' || str[n] == u'+')))) ++n;
    return str.left(n).toDouble();
}

// The current text of the main window's tool-bar box of that command: its
// edit field's text, else the chosen entry's.
bool ToolBarBoxText(UINT nID, CString& strText)
{
    CWinAppEx* pApp = AfxGetApp();
    QWidget* pMain = pApp != nullptr ? pApp->m_pMainWnd : nullptr;
    if (pMain == nullptr) return false;
    // The kit's controls carry no meta-object of their own, so each child
    // is asked by its C++ type.
    for (QWidget* pChild : pMain->findChildren<QWidget*>()) {
        // Both tests are needed: the cast picks combo boxes out of all descendants of the main
        // window, and the control id picks the right one. The first match ends the search.
        auto* pBox = dynamic_cast<CComboBox*>(pChild);
        if (pBox == nullptr || static_cast<UINT>(pBox->GetDlgCtrlID()) != nID) continue;
        // The edit field comes first because typed text need not match an entry of the list. A box
        // without a field gives its chosen entry, and one with no choice gives its window text.
        if (const QLineEdit* pEdit = pBox->GetEditField()) {
            const QString str = pEdit->text();
            strText = CString(std::u16string(reinterpret_cast<const char16_t*>(str.utf16()), size_t(str.size())).c_str());
        } else if (pBox->GetCurSel() >= 0) {
            pBox->GetLBText(pBox->GetCurSel(), strText);
        } else {
            strText = pBox->GetWindowText();
        }
        return true;
    }
    return false;
}

}  // namespace

BOOL (*CCptDrawView::s_pfnChoosePicture)(CString& strPath) = ChoosePictureFromDialog;

// The installer is the view's last data member and members are constructed in declaration order,
// so the fields before it are initialised when this runs. Moving the member up in the class would
// break that. The handlers keep a reference to the view and read its state when they are called,
// not now.
CCptDrawView::CViewCommandInstaller::CViewCommandInstaller(CCptDrawView& view)
{
    // Templates and logos dragged from the catalogue.
    view.setAcceptDrops(true);
    // The status row's controls are made once the view's members exist,
    // after this; their notices are taken as soon as the view runs.
    QTimer::singleShot(0, &view, [&view] {
        // The view is passed as the timer's context object, so Qt drops the call if the view is
        // destroyed before the event loop gets to it. Controls that do not exist are skipped.
        for (UINT nID : {1017u, 1018u, 1027u})
            if (CWnd* pControl = view.GetStatusControl(nID))
                pControl->SetNotifyHandler([&view, nID](CWnd*, UINT nCode) { view.OnStatusNotify(nID, nCode); });
    });
    CCmdTarget& map = view.m_cmdTarget;
    map.OnCommand(kToolSelect, [&view] { view.ChooseSelectTool(); });
    map.OnCommand(kToolHand, [&view] { view.SetTool(kToolHand); });
    // Only the check mark is updated here; these two tools have no enable rule.
    for (UINT nID : {UINT(kToolSelect), UINT(kToolHand)}) {
        map.OnUpdateCommandUI(nID, [&view, nID](CCmdUI* p) { p->SetCheck(view.m_nTool == int(nID) ? 1 : 0); });
    }
    for (const auto& t : s_deselectingTools) {
        // The id is copied into a local and captured by value because the handler runs long after
        // the loop has ended.
        const UINT nID = t.nID;
        map.OnCommand(nID, [&view, nID] { view.ChooseTool(nID); });
        map.OnUpdateCommandUI(nID, [&view, nID](CCmdUI* p) { view.UpdateToolUI(nID, p); });
    }
    map.OnCommand(kAddPictures, [&view] { view.AddPicturesAtCentre(); });
    map.OnUpdateCommandUI(kAddPictures, [](CCmdUI* p) { p->Enable(TRUE); });
    map.OnCommand(kAddMovie, [&view] { view.AddMovieAtTopLeft(); });
    map.OnUpdateCommandUI(kAddMovie, [&view](CCmdUI* p) { view.UpdateToolUI(kAddMovie, p); });
    map.OnCommand(kAddVideo, [&view] { view.AddVideoInput(); });
    map.OnUpdateCommandUI(kAddVideo, [&view](CCmdUI* p) { view.UpdateToolUI(kAddVideo, p); });
    map.OnCommand(kNewText, [&view] { view.AddAtContextPoint(kNewText); });
    map.OnCommand(kNewPicture, [&view] { view.AddAtContextPoint(kNewPicture); });

    map.OnCommand(57635, [&view] { view.OnEditCut(); });
    map.OnCommand(57634, [&view] { view.OnEditCopy(); });
    map.OnCommand(57637, [&view] { view.OnEditPaste(); });
    map.OnCommand(33313, [&view] { view.OnCopyAndPaste(); });
    for (UINT nID : {57635u, 57634u, 57637u, 33313u}) map.OnUpdateCommandUI(nID, [](CCmdUI* p) { p->Enable(TRUE); });

    for (const auto& z : s_baseZooms) map.OnCommand(z.nID, [&view, nID = z.nID] { view.ApplyZoom(nID); });
    for (UINT nID : {kBaseZoomFit, kZoomRestore, kZoomIn, kZoom100, kZoomOut, kZoomFit})
        map.OnCommand(nID, [&view, nID] { view.ApplyZoom(nID); });

    const struct { UINT nID; int nFilter; } filters[] = {{33842, 0}, {33841, 1}, {33843, 2}, {33844, 3}};
    for (const auto& f : filters) {
        // The table is local to this constructor, so the handlers must hold a copy of the value; a
        // reference into the table would dangle once the constructor returns.
        const int nFilter = f.nFilter;
        map.OnCommand(f.nID, [&view, nFilter] { view.SetDisplayFilter(nFilter); });
        map.OnUpdateCommandUI(f.nID, [&view, nFilter](CCmdUI* p) {
            const CCptDrawDoc* pDoc = view.EditDoc();
            p->SetRadio(pDoc != nullptr && pDoc->m_nDisplayFilter == nFilter);
        });
    }
    // Snapping is a state of the view, so it toggles without a document. The value is also written
    // to the application's display settings, so the two stay equal.
    map.OnCommand(33857, [&view] {
        view.m_bSnapToGrid = view.m_bSnapToGrid ? 0 : 1;
        EditorAppState().display.nSnapGrid = view.m_bSnapToGrid;
        view.Invalidate(FALSE);
    });
    map.OnUpdateCommandUI(33857, [&view](CCmdUI* p) { p->SetCheck(view.m_bSnapToGrid ? 1 : 0); });

    for (const auto& b : s_backgrounds) {
        const int nKind = b.nKind;
        const BOOL bToOutput = b.nID != kLatticeBackground;
        map.OnCommand(b.nID, [&view, nKind, bToOutput] { view.SetBackground(nKind, bToOutput); });
    }
    map.OnCommand(kColourBackground, [&view] { view.OnBackgroundColor(); });
    map.OnCommand(kPictureBackground, [&view] { view.OnBackgroundPicture(); });
    // Covers all seven kinds, including colour (4) and picture (6), which s_backgrounds leaves
    // out. The numbers must agree with that table and with the kinds passed by OnBackgroundColor
    // and OnBackgroundPicture, or the radio mark would sit on the wrong item.
    const struct { UINT nID; int nKind; } kinds[] = {{33873, 5}, {33874, 1}, {33875, 3}, {33876, 2},
                                                      {33877, 4}, {33878, 6}, {33879, 0}};
    for (const auto& k : kinds) {
        const int nKind = k.nKind;
        map.OnUpdateCommandUI(k.nID, [&view, nKind](CCmdUI* p) {
            const CCptDrawDoc* pDoc = view.EditDoc();
            p->SetRadio(pDoc != nullptr && pDoc->m_nBackground == nKind);
        });
    }

    using Doc = CCptDrawDoc;
    using Def = CEditorDisplaySettings;
    // Each row pairs the document's flag with the application setting that mirrors it, both as
    // pointers to members, so that ToggleForeground can serve every guide. A further on/off guide
    // of this sort needs only a row here.
    const struct { UINT nID; int Doc::*pMember; int Def::*pDefault; } guides[] = {
        {33888, &Doc::m_bShowForeground, &Def::nShowForeground},
        {33890, &Doc::m_bShowCenterMark, &Def::nShowCenterMark},
        {33891, &Doc::m_bShowSafetyFrame, &Def::nShowSafetyFrame},
        {33892, &Doc::m_bShowSafetyVLine, &Def::nShowSafetyVLine},
        {33893, &Doc::m_bShowSafetyHLine, &Def::nShowSafetyHLine},
        {33896, &Doc::m_bShowWorkArea, &Def::nShowWorkArea},
    };
    for (const auto& g : guides) {
        const auto pMember = g.pMember;
        const auto pDefault = g.pDefault;
        map.OnCommand(g.nID, [&view, pMember, pDefault] { view.ToggleForeground(pMember, pDefault); });
        map.OnUpdateCommandUI(g.nID, [&view, pMember](CCmdUI* p) {
            const CCptDrawDoc* pDoc = view.EditDoc();
            p->SetCheck(pDoc != nullptr && pDoc->*pMember ? 1 : 0);
        });
    }
    map.OnCommand(33894, [&view] { view.OnForegroundPicture(); });
    map.OnUpdateCommandUI(33894, [&view](CCmdUI* p) {
        const CCptDrawDoc* pDoc = view.EditDoc();
        p->SetCheck(pDoc != nullptr && pDoc->m_bShowForegroundPicture ? 1 : 0);
    });
    // Works like the guides above, but the flags live in the view. The toggle therefore needs no
    // document and marks no overlay for rebuilding; a repaint is enough.
    const struct { UINT nID; int CCptDrawView::*pMember; int Def::*pDefault; } frames[] = {
        {33905, &CCptDrawView::m_bShowTextFrame, &Def::nTextFrames},
        {33906, &CCptDrawView::m_bShowObjectFrame, &Def::nObjectFrames},
    };
    for (const auto& f : frames) {
        const auto pMember = f.pMember;
        const auto pDefault = f.pDefault;
        map.OnCommand(f.nID, [&view, pMember, pDefault] {
            view.*pMember = view.*pMember ? 0 : 1;
            EditorAppState().display.*pDefault = view.*pMember;
            view.Invalidate(FALSE);
        });
        map.OnUpdateCommandUI(f.nID, [&view, pMember](CCmdUI* p) { p->SetCheck(view.*pMember ? 1 : 0); });
    }
    map.OnCommand(33897, [&view] {
        CCptDrawDoc* pDoc = view.EditDoc();
        if (pDoc == nullptr) return;
        CWylSafetyDialog dlg(&view);
        // The dialog works on its own copy of the flag, so leaving it without OK changes neither
        // the document nor the settings.
        dlg.m_bShowWylSafety = pDoc->m_bShowWylSafety;
        if (dlg.DoModal() == IDOK) {
            pDoc->m_bShowWylSafety = dlg.m_bShowWylSafety;
            EditorAppState().display.nShowWylSafety = dlg.m_bShowWylSafety;
            pDoc->m_bOverlayDirty = 1;
        }
        view.Invalidate(FALSE);
    });
    map.OnUpdateCommandUI(33897, [&view](CCmdUI* p) {
        const CCptDrawDoc* pDoc = view.EditDoc();
        p->SetCheck(pDoc != nullptr && pDoc->m_bShowWylSafety ? 1 : 0);
    });
    map.OnCommand(33858, [&view] { view.OnDraftMode(); });
    map.OnUpdateCommandUI(33858, [&view](CCmdUI* p) {
        const CCptDrawCommand* pCmd = view.GetCommand();
        p->SetCheck(pCmd != nullptr && pCmd->GetDraftMode() != 0 ? 1 : 0);
    });

    // Handled, so their items stay enabled, and nothing more.
    for (UINT nID : {33536u, 33568u, 33600u, 33760u, 33840u, 33872u}) map.OnCommand(nID, [] {});

    for (UINT nID : {57606u, 57607u, 57608u, 57609u}) map.OnCommand(nID, [&view, nID] { view.OnPrintCommand(nID); });
    for (int nMode = 0; nMode < 4; ++nMode) {
        // The four ids run in step with the modes: 35585 is mode 0 and 35588 is mode 3. The
        // condition is asked again when the command arrives, so it does not depend on the item
        // having been updated first.
        const UINT nID = 35585 + static_cast<UINT>(nMode);
        map.OnCommand(nID, [&view, nID, nMode] {
            if (view.CanShowCrossWindow(nID)) view.ShowArrowAdjustWindow(nMode);
        });
        map.OnUpdateCommandUI(nID, [&view, nID](CCmdUI* p) { p->Enable(view.CanShowCrossWindow(nID)); });
    }
    // The text bar's boxes post their command when a choice is made or
    // typed; the box's text is read then.
    for (UINT nID : {35328u, 35344u, 35385u, 35408u, 35424u}) {
        map.OnCommand(nID, [&view, nID] {
            CString strText;
            if (ToolBarBoxText(nID, strText)) view.OnTextBox(nID, strText);
        });
    }
    for (UINT nID : {34193u, 34194u}) {
        map.OnCommand(nID, [&view, nID] { view.OnRollLength(nID); });
        map.OnUpdateCommandUI(nID, [&view](CCmdUI* p) { p->Enable(view.CanChangeRollLength()); });
    }
}

// ---- tools ----

// The select tool leaves a text's editing, as Escape does: the edit state
// would otherwise keep taking the size and font changes meant for the
// selected objects. The selection itself stays.
void CCptDrawView::ChooseSelectTool()
{
    SetTool(kToolSelect);
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return;
    CCptDrawObject* pOne = pCmd->GetLayerCtrl()->GetOneActiveObject();
    // The type test has to stand before the cast: only an object of type 1 is treated as a text,
    // and GetEdit is reached only then. With no single active object, or a text not being edited,
    // choosing the tool is all that happens.
    if (pOne == nullptr || pOne->GetType() != 1 || static_cast<CCptDrawText*>(pOne)->GetEdit() == 0) return;
    if (pCmd->SwitchActiveTextEdit()) EditDone(FALSE, IDS_UNDO_SELECT_TEXT, HINT_PROPERTIES_CHANGED);
}

void CCptDrawView::ChooseTool(UINT nID)
{
    // The tool is set before anything can return, so it changes even without a command object. An
    // undo step is recorded only when something was selected; otherwise every change of tool would
    // add an empty step. The step is not marked as a modification, since only the selection
    // changed.
    SetTool(static_cast<int>(nID));
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr || pCmd->GetLayerCtrl()->GetActiveObjectCnt() == 0) return;
    pCmd->DeselectAllObject();
    EditDone(FALSE, IDS_UNDO_SELECT, HINT_SELECTION_CHANGED);
}

void CCptDrawView::UpdateToolUI(UINT nID, CCmdUI* pCmdUI)
{
    CCptDrawCommand* pCmd = GetCommand();
    // With no command there is no layer, and the Plain rule then leaves the tool enabled. The
    // other rules ask CanUseSlideTools and CanUse3DTools instead.
    const CLayer* pLayer = pCmd != nullptr ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    ToolRule rule = ToolRule::Plain;
    for (const auto& t : s_deselectingTools)
        if (t.nID == nID) rule = t.rule;
    if (nID == kAddVideo) rule = ToolRule::ThreeD;
    if (nID == kAddMovie) rule = ToolRule::Movie;
    BOOL bEnable = TRUE;
    switch (rule) {
    case ToolRule::Plain: bEnable = pLayer == nullptr || pLayer->GetLayerMode() != kMovieLayer; break;
    case ToolRule::Slide: bEnable = CanUseSlideTools(); break;
    case ToolRule::ThreeD: bEnable = CanUse3DTools(); break;
    case ToolRule::Movie: bEnable = CanUse3DTools() && EditorMovieSwitch() != 0; break;
    }
    pCmdUI->Enable(bEnable);
    // Adding a movie or a video input is not a tool that stays chosen, so those two items never
    // get a check mark here.
    if (nID != kAddVideo && nID != kAddMovie) pCmdUI->SetCheck(m_nTool == int(nID) ? 1 : 0);
}

// ---- objects added at once ----

void CCptDrawView::AddPicturesAtCentre()
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    std::vector<CString> paths;
    int nFormat = 0;
    if (!OpenPictureFilesDialog(paths, &nFormat)) return;
    const tagDBLPOINT c = GetViewCentre();
    // All chosen pictures are given the same centre, rounded to whole canvas pixels with halves
    // going away from zero: 100.5 becomes 101 and -100.5 becomes -101.
    const CDblPoint pt{double(RoundHalfAway(c.x)), double(RoundHalfAway(c.y))};
    int nAdded = 0;
    // The last argument is FALSE until one picture has been added and TRUE for those after it. If
    // the first of three files fails, the second still gets FALSE and the third TRUE.
    for (const CString& strPath : paths)
        if (pDoc->GetCommand()->AddNewPix(pt, strPath.GetString(), nFormat, nAdded > 0 ? TRUE : FALSE)) ++nAdded;
    // One undo step covers the whole batch, and none is recorded when no file could be added.
    if (nAdded > 0) EditDone(TRUE, IDS_UNDO_PICTURE_ADD, HINT_LAYERS_CHANGED);
    ResetTool();
}

void CCptDrawView::AddMovieAtTopLeft()
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    CString strPath;
    if (OpenMovieFileDialog(strPath)) {
        const CPoint pt = GetVisibleCanvasPoint();
        if (pDoc->GetCommand()->AddNewMovie(CDblPoint{double(pt.x), double(pt.y)}, strPath.GetString()))
            EditDone(TRUE, IDS_UNDO_MOVIE_ADD, HINT_LAYERS_CHANGED);
    }
    ResetTool();
}

void CCptDrawView::AddVideoInput()
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    CCptDrawCommand& cmd = *pDoc->GetCommand();
    // The input is given the full base canvas, from (0, 0) to the base width and height, whatever
    // part of it is visible.
    if (cmd.AddNewVideo(CDblPoint{0, 0}, CDblPoint{double(cmd.GetBaseWidth()), double(cmd.GetBaseHeight())}))
        EditDone(TRUE, IDS_UNDO_VIDEO_ADD, HINT_LAYERS_CHANGED);
    ResetTool();
}

void CCptDrawView::AddAtContextPoint(UINT nID)
{
    CCptDrawDoc* pDoc = EditDoc();
    // The point is where the context menu was opened, in client pixels, and it must lie on the
    // canvas. After conversion it is tested again against the caption's size, this time with the
    // edges included, so a point exactly at the base width still passes.
    if (pDoc == nullptr || !m_rcCanvas.PtInRect(m_ptContextMenu)) return;
    CCptDrawCommand& cmd = *pDoc->GetCommand();
    const tagDBLPOINT p = ClientToCanvasPoint(m_ptContextMenu, TRUE);
    if (p.x < 0 || p.y < 0 || p.x > cmd.GetBaseWidth() || p.y > cmd.GetBaseHeight()) return;
    const CDblPoint pt{double(p.x), double(p.y)};
    if (nID == kNewText) {
        if (cmd.AddNewText(pt, pt, 0)) EditDone(TRUE, IDS_UNDO_TEXT_ADD, HINT_LAYERS_CHANGED);
        return;
    }
    CString strPath;
    // The order of the two conditions matters: a cancelled dialog stops the expression before
    // AddNewPix is called with an empty path.
    if (OpenPictureFileDialog(strPath, this, nullptr) && cmd.AddNewPix(pt, strPath.GetString(), 0, FALSE))
        EditDone(TRUE, IDS_UNDO_PICTURE_ADD, HINT_LAYERS_CHANGED);
}

// ---- clipboard ----

CPoint CCptDrawView::GetVisibleCanvasPoint() const
{
    // A scroll position is in view pixels, so it is converted to canvas pixels before rounding. A
    // scroll bar that has not been made counts as position 0.
    return CPoint(RoundHalfAway(ViewToCanvasX(m_pHScroll != nullptr ? m_pHScroll->GetScrollPos() : 0)),
                  RoundHalfAway(ViewToCanvasY(m_pVScroll != nullptr ? m_pVScroll->GetScrollPos() : 0)));
}

CPoint CCptDrawView::ClipboardPoint() const
{
    // On a layer of 1920 x 3000 over a 1920 x 1080 canvas, x becomes 0 and y keeps the scrolled
    // position. Copy, cut and paste all take their point from here, so they stay in the same
    // coordinates.
    CPoint pt = GetVisibleCanvasPoint();
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return pt;
    // Only layers larger than the canvas remember where the copy was taken.
    if (pCmd->GetActiveLayerWidth() == pCmd->GetBaseWidth()) pt.x = 0;
    if (pCmd->GetActiveLayerHeight() == pCmd->GetBaseHeight()) pt.y = 0;
    return pt;
}

void CCptDrawView::OnEditCut()
{
    if (FocusIsEditField()) {
        EditFieldClipboard(57635);
        return;
    }
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    const CCptDrawApp* pApp = GetCptDrawApp();
    const CPoint pt = ClipboardPoint();
    if (pDoc->GetCommand()->ClipbordCut(pt.x, pt.y, pApp != nullptr ? pApp->m_nCopyTextAttr : 0))
        pDoc->EditSucceeded(TRUE, IDS_UNDO_ACTION, u"切り取り", HINT_LAYERS_CHANGED);
    // After a cut the count is 0, so the first paste is not shifted. CopySelection sets 1 instead,
    // which keeps the first paste from covering the original.
    pDoc->m_nPasteCount = 0;
}

void CCptDrawView::OnEditCopy()
{
    if (FocusIsEditField()) {
        EditFieldClipboard(57634);
        return;
    }
    if (CCptDrawDoc* pDoc = EditDoc()) CopySelection(*pDoc);
}

void CCptDrawView::OnEditPaste()
{
    if (FocusIsEditField()) {
        EditFieldClipboard(57637);
        return;
    }
    if (CCptDrawDoc* pDoc = EditDoc()) PasteStepped(*pDoc);
}

void CCptDrawView::OnCopyAndPaste()
{
    // The focus is not tested here, so the command works on the selected objects even while a text
    // field has it. CopySelection has just set the count to 1, so the duplicate lands one paste
    // step away.
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    CopySelection(*pDoc);
    PasteStepped(*pDoc);
}

void CCptDrawView::CopySelection(CCptDrawDoc& doc)
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    const CPoint pt = ClipboardPoint();
    doc.GetCommand()->ClipbordCopy(pt.x, pt.y, pApp != nullptr ? pApp->m_nCopyTextAttr : 0);
    doc.m_nPasteCount = 1;
}

void CCptDrawView::PasteStepped(CCptDrawDoc& doc)
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    CPoint pt = ClipboardPoint();
    // With a step of 10 in x, the pastes after a copy are shifted by 10, 20, 30 and so on; after a
    // cut they are shifted by 0, 10, 20. Without an application object there are no steps and no
    // shift.
    if (doc.m_nPasteCount > 0 && pApp != nullptr) {
        pt.x += doc.m_nPasteCount * pApp->m_nPasteMoveCountX;
        pt.y += doc.m_nPasteCount * pApp->m_nPasteMoveCountY;
    }
    const UINT nResult = doc.GetCommand()->ClipbordPaste(pt.x, pt.y, pApp != nullptr ? pApp->m_nCopyTextAttr : 0,
                                                         pApp != nullptr ? pApp->m_nPasteNext : 0);
    // The result decides how much the views must refresh: 1 sends the hint for changed properties,
    // 2 the one for changed layers. Any other result records no undo step.
    if (nResult == 1) doc.EditSucceeded(TRUE, IDS_UNDO_ACTION, u"貼り付け", HINT_PROPERTIES_CHANGED);
    else if (nResult == 2) doc.EditSucceeded(TRUE, IDS_UNDO_ACTION, u"貼り付け", HINT_LAYERS_CHANGED);
    ++doc.m_nPasteCount;
}

// ---- zoom ----

double CCptDrawView::GetFitZoom() const
{
    CCptDrawCommand* pCmd = GetCommand();
    // A zero width or height would be a division by zero below, so 1.0 is returned for it, as it
    // is without a command.
    if (pCmd == nullptr || pCmd->GetBaseWidth() == 0 || pCmd->GetBaseHeight() == 0) return 1.0;
    const double dW = double(m_rcCanvas.Width()) / pCmd->GetBaseWidth();
    const double dH = double(m_rcCanvas.Height()) / pCmd->GetBaseHeight();
    // The smaller ratio is the one at which both sides fit. A 960 x 400 canvas area and a 1920 x
    // 1080 caption give 0.5 and about 0.37, so the result is about 0.37.
    return std::min(dW, dH);
}

void CCptDrawView::SetBaseZoom(CCptDrawDoc& doc, double z)
{
    doc.SetZoom(z);
    const int t = doc.GetVideoType();
    // The value is read back from the document rather than taken from z, because SetZoom may have
    // limited it. The type is the array index, so types outside 0 to 5 are not remembered.
    if (t >= 0 && t <= 5) EditorAppState().display.s_dBaseZoom[t] = doc.m_dZoom;
}

void CCptDrawView::ApplyZoom(UINT nID)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    for (const auto& z : s_baseZooms)
        if (z.nID == nID) SetBaseZoom(*pDoc, z.dZoom);
    switch (nID) {
    case kBaseZoomFit: SetBaseZoom(*pDoc, GetFitZoom()); break;
    case kZoomRestore: {
        const int t = pDoc->GetVideoType();
        // A video type with no remembered zoom goes back to 1.0. The type test must match the one
        // in SetBaseZoom, as both index the same array.
        pDoc->SetZoom(t >= 0 && t <= 5 ? EditorAppState().display.s_dBaseZoom[t] : 1.0);
        break;
    }
    // The step is added to the current zoom, so 0.75 becomes 0.85 instead of moving to the next
    // entry of s_baseZooms. The range is not checked here; that is left to SetZoom.
    case kZoomIn: pDoc->SetZoom(pDoc->m_dZoom + 0.1); break;
    case kZoom100: pDoc->SetZoom(1.0); break;
    case kZoomOut: pDoc->SetZoom(pDoc->m_dZoom - 0.1); break;
    case kZoomFit: pDoc->SetZoom(GetFitZoom()); break;
    default: break;
    }
    // The layout depends on the zoom, so it is recalculated after every change, with the request
    // to keep the centre.
    LayoutCanvas(1);
}

// ---- display aids ----

void CCptDrawView::SetDisplayFilter(int nFilter)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    // A filter chosen again switches back to none.
    pDoc->m_nDisplayFilter = nFilter != 0 && pDoc->m_nDisplayFilter == nFilter ? 0 : nFilter;
    Invalidate(FALSE);
}

void CCptDrawView::SetBackground(int nKind, BOOL bToOutput)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    // Only a change of kind marks the background here. A new colour or picture of the same kind
    // would go unnoticed, which is why the colour and picture handlers set the flag themselves
    // before calling this.
    if (pDoc->m_nBackground != nKind) pDoc->m_bBackgroundDirty = 1;
    pDoc->m_nBackground = nKind;
    EditorAppState().display.nBackground = nKind;
    Invalidate(FALSE);
    if (!bToOutput) return;
    if (CMainFrame* pFrame = MainFrame()) {
        pFrame->UpdatePreviewMonitor();
        pFrame->SendPreviewToMonitor(FALSE);
    }
}

void CCptDrawView::OnBackgroundColor()
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    CCptDrawColorDialog dlg(pDoc->m_clrBackground, 1, this);
    if (dlg.DoModal() != IDOK) return;
    // The top byte is forced to FF before comparing, so the test below and the stored colour use
    // the same form: 0x00336699 becomes 0xFF336699.
    const DWORD clr = dlg.GetColor() | 0xFF000000u;
    if (clr != pDoc->m_clrBackground) {
        pDoc->m_clrBackground = clr;
        EditorAppState().display.clrBackground = clr;
        pDoc->m_bBackgroundDirty = 1;
    }
    // Called even when the colour is unchanged, since the canvas may be showing another kind of
    // background and has to switch to the colour.
    SetBackground(4, TRUE);
}

void CCptDrawView::OnBackgroundPicture()
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    // The chooser is handed a copy that starts as the current picture. When it is cancelled, the
    // document keeps its path and its kind of background.
    CString strPath = pDoc->m_strBackgroundPicture;
    if (!s_pfnChoosePicture(strPath)) return;
    if (!SamePathIgnoringCase(strPath, pDoc->m_strBackgroundPicture)) {
        pDoc->m_strBackgroundPicture = strPath;
        EditorAppState().display.strBackgroundPicture = strPath;
        pDoc->m_bBackgroundDirty = 1;
    }
    SetBackground(6, TRUE);
}

void CCptDrawView::ToggleForeground(int CCptDrawDoc::*pMember, int CEditorDisplaySettings::*pDefault)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    // The document's flag is flipped first and then copied to the application setting, so both
    // hold the same 0 or 1. The overlay must be marked as well, because a repaint alone does not
    // ask for it to be rebuilt.
    pDoc->*pMember = pDoc->*pMember ? 0 : 1;
    EditorAppState().display.*pDefault = pDoc->*pMember;
    pDoc->m_bOverlayDirty = 1;
    Invalidate(FALSE);
}

void CCptDrawView::OnForegroundPicture()
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    // Hiding the picture asks nothing and keeps its path, which the chooser is offered next time.
    // Showing it goes through the chooser every time, and a cancel returns before any flag has
    // changed.
    if (pDoc->m_bShowForegroundPicture) {
        pDoc->m_bShowForegroundPicture = 0;
    } else {
        CString strPath = pDoc->m_strForegroundPicture;
        if (!s_pfnChoosePicture(strPath)) return;
        if (!SamePathIgnoringCase(strPath, pDoc->m_strForegroundPicture)) {
            pDoc->m_strForegroundPicture = strPath;
            EditorAppState().display.strForegroundPicture = strPath;
        }
        pDoc->m_bShowForegroundPicture = 1;
    }
    EditorAppState().display.nShowForegroundPicture = pDoc->m_bShowForegroundPicture;
    pDoc->m_bOverlayDirty = 1;
    Invalidate(FALSE);
}

void CCptDrawView::OnDraftMode()
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return;
    const int nMode = pCmd->GetDraftMode() != 0 ? 0 : 1;
    // The mode is set on this caption and also as the default of the command class. The layers are
    // invalidated after the switch, and the format icon is refreshed along with the canvas.
    pCmd->SetDraftMode(nMode);
    CCptDrawCommand::SetDefaultDraftMode(nMode);
    pCmd->GetLayerCtrl()->Invalidate();
    UpdateFormatIcon();
    Invalidate(FALSE);
}

// ---- roll length ----

int CCptDrawView::CanChangeRollLength()
{
    CCptDrawCommand* pCmd = GetCommand();
    const CLayer* pLayer = pCmd != nullptr ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    // True only for an active 2D layer whose roll type is not 0. OnRollLength relies on this test
    // and uses the active layer without checking it for null again.
    return pLayer != nullptr && pLayer->GetLayerMode() == 0 && pLayer->GetRollType() != 0 ? 1 : 0;
}

void CCptDrawView::OnRollLength(UINT nID)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr || !CanChangeRollLength()) return;
    CCptDrawCommand& cmd = *pDoc->GetCommand();
    const CLayer* pLayer = cmd.GetLayerCtrl()->GetActiveLayerPtr();
    const int nRoll = pLayer->GetRollType();
    int nLength = 0;
    // 34193 lengthens the roll by one canvas: a vertical roll of 3000 over a base height of 1080
    // becomes 4080. The other command makes the visible part's start the new length, so a view
    // scrolled to y = 1500 gives 1500. Roll type 1 works along the width, any other along the
    // height.
    if (nID == 34193) {
        nLength = nRoll == 1 ? RoundHalfAway(pLayer->GetWidth() + cmd.GetBaseWidth())
                             : RoundHalfAway(pLayer->GetHeight() + cmd.GetBaseHeight());
    } else {
        const CPoint pt = GetVisibleCanvasPoint();
        nLength = nRoll == 1 ? pt.x : pt.y;
    }
    pDoc->SetRollLength(nLength);
}

// ---- status row ----

void CCptDrawView::OnStatusNotify(UINT nID, UINT nCode)
{
    // The cast gives null for the zoom box, which is no button, so only the two check box branches
    // test pButton. The zoom branch makes its own cast to a combo box.
    auto* pButton = dynamic_cast<CButton*>(GetStatusControl(nID));
    if (nID == 1017 && nCode == BN_CLICKED && pButton != nullptr) {
        EditorAppState().display.nCheck1017 = pButton->GetCheck();
    } else if (nID == 1018 && nCode == BN_CLICKED && pButton != nullptr) {
        EditorAppState().display.nCheck1018 = pButton->GetCheck();
        UpdateSizeFields();
    } else if (nID == 1027 && nCode == CBN_SELCHANGE) {
        auto* pBox = dynamic_cast<CComboBox*>(GetStatusControl(nID));
        CCptDrawDoc* pDoc = EditDoc();
        if (pBox == nullptr || pDoc == nullptr || pBox->GetCurSel() < 0) return;
        CString strText;
        pBox->GetLBText(pBox->GetCurSel(), strText);
        // An entry reading "75 %" gives 75 and then a zoom of 0.75. An entry that starts with no
        // number gives 0 and is turned away by the next test, leaving the zoom as it was.
        const double v = LeadingNumber(strText) / 100.0;
        if (!(v > 0)) return;
        pDoc->SetZoom(v);
        LayoutCanvas(1);
    }
}

// ---- text boxes ----

void CCptDrawView::OnTextBox(UINT nID, const CString& strText)
{
    CCptDrawDoc* pDoc = EditDoc();
    if (pDoc == nullptr) return;
    CCptDrawCommand& cmd = *pDoc->GetCommand();
    // Read before the switch because every box but the font box needs it; for a font name the
    // value is simply not used.
    const double v = LeadingNumber(strText);
    switch (nID) {
    case 35328:
        // Rows of dashes separate the font groups.
        if (strText.Left(3) == u"---") return;
        pDoc->SetTextFont(strText.GetString());
        break;
    case 35344:
        // The fraction is cut off, not rounded, so "24.8" sets 24. An undo step is recorded only
        // when the engine reports success.
        if (cmd.SetActiveTextSize(static_cast<int>(v), FALSE))
            pDoc->EditSucceeded(TRUE, IDS_UNDO_TEXT_PROPERTY_, nullptr, HINT_PROPERTIES_CHANGED);
        break;
    case 35385:
        // Here the number is a share of the canvas height in 320ths, so the same entry gives the
        // same relative size on any caption. With a base height of 1080, an entry of 32 gives 1080
        // * 32 / 320 = 108.
        if (cmd.SetActiveTextSize(RoundHalfAway(cmd.GetBaseHeight() * v / 320.0), FALSE))
            pDoc->EditSucceeded(TRUE, IDS_UNDO_TEXT_PROPERTY_, nullptr, HINT_PROPERTIES_CHANGED);
        break;
    case 35408: pDoc->SetTextScaleW(static_cast<int>(v)); break;
    case 35424: pDoc->SetTextScaleH(static_cast<int>(v)); break;
    default: break;
    }
}

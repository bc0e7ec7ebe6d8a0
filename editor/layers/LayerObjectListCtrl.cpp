/*
 * Draws the rows of the layer and object list and turns mouse input on them into selection,
 * commands and drag moves. A row carries nothing but a path in column 0, four digits for the layer
 * and four more for each object level, which ParseRow and DrawItem resolve against the active
 * document whenever they need it. A press is only remembered. It becomes a click on release, or a
 * drag once the mouse has moved far enough, and OnBeginDrag then picks the drag mode that
 * FitsDragMode, DrawItem and Drop work by. Drop and CancelDragState put the drag state back to
 * idle.
 */
#include "editor/layers/LayerObjectListCtrl.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/DrawingManager2.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/layers/LayerCtrlPane.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/CptDrawText.h"
#include "platform/qt/DocView.h"

namespace {


// The state icons and the kind icons, decoded once with the list.
constexpr UINT s_iconIds[] = {
    21253, 21254, 21255, 21256, 21257, 21251, 21252, 21518, 21519, 21259, 21261, 21260, 21258, 21531, 21527,
    21280, 21264, 21270, 21271, 21266, 21267, 21268, 21269, 21272, 21265, 21278, 21525, 21526, 21465, 21466,
    21463, 21464, 21263, 21262, 21274, 21467, 21275, 21468, 21276, 21273, 21277, 21279, 21522, 21528, 21530,
    21529, 21545, 21532,
};

// Colours as the list's owner draws them, 0xBBGGRR.
constexpr COLORREF CR_ACTIVE_LAYER = 0xC87837;
constexpr COLORREF CR_LAYER = 0x555555;
constexpr COLORREF CR_SELECTED = 0xB46E32;
constexpr COLORREF CR_SLIDE = 0x464646;
constexpr COLORREF CR_ANIME = 0x414141;
constexpr COLORREF CR_OBJECT = 0x4B4B4B;
constexpr COLORREF CR_GRID = 0x141414;
// Read as 0xBBGGRR this is red 255, green 20, blue 20, so the insertion line stands out from the
// grey and blue rows.
constexpr COLORREF CR_INSERT = 0x1414FF;

// The range of an object number: 1 in-slide, 2 anime, 3 ordinary, 4
// out-slide, 0 none.
int RangeOf(int nNumber)
{
    // The upper bounds are exclusive: 2999 gives 1, 3000 gives 2, and 999 or 9000 gives 0.
    // OnBeginDrag uses the result as an index, so the values must stay 0 to 4.
    if (nNumber >= 1000 && nNumber < 3000) return 1;
    if (nNumber >= 3000 && nNumber < 5000) return 2;
    if (nNumber >= 5000 && nNumber < 7000) return 3;
    if (nNumber >= 7000 && nNumber < 9000) return 4;
    return 0;
}

// Null at any step, such as no main window or no open child, ends in null, and so does an active
// document of another class. Callers therefore test the result before they use it.
CCptDrawDoc* ActiveDoc()
{
    CWinAppEx* pApp = AfxGetApp();
    CMDIFrameWndEx* pFrame = pApp != nullptr ? pApp->m_pMainWnd : nullptr;
    CMDIChildWndEx* pChild = pFrame != nullptr ? pFrame->MDIGetActive() : nullptr;
    return pChild != nullptr ? dynamic_cast<CCptDrawDoc*>(pChild->GetActiveDocument()) : nullptr;
}

// The chunks of a row path; empty when a chunk is not four digits.
std::vector<int> Chunks(const CString& strPath)
{
    std::vector<int> chunks;
    const std::u16string& s = strPath.str();
    // "00015001" becomes {1, 5001}. The length test also keeps the inner loop inside the string,
    // since it reads four characters from each start without a check of its own.
    if (s.empty() || s.size() % 4 != 0) return {};
    for (size_t i = 0; i < s.size(); i += 4) {
        int n = 0;
        for (size_t j = i; j < i + 4; ++j) {
            if (s[j] < u'0' || s[j] > u'9') return {};
            n = n * 10 + (s[j] - u'0');
        }
        chunks.push_back(n);
    }
    return chunks;
}

bool IsSlide(CCptDrawObject* p, int nFlag)
{
    return p->GetType() == 11 && static_cast<CCptDrawSlide*>(p)->GetSlideFlag() == nFlag;
}

// Whether an object row fits a drag of the mode: the target rule of a drop.
bool FitsDragMode(int nMode, CCptDrawObject* p, CLayer* pLayer)
{
    // The object modes are the ranges of RangeOf plus one: 2 in-slide, 3 anime, 4 ordinary, 5
    // out-slide. Mode 1, a layer drag, falls to the default, so an object row does not accept a
    // layer.
    const bool b3D = pLayer->GetLayerMode() == 2;
    switch (nMode) {
    case 2: return IsSlide(p, 0);
    // On a 3D layer an anime drag may also land among ordinary objects, but slides stay excluded
    // there too.
    case 3: return p->GetType() == 12 || (b3D && p->GetType() != 11);
    // An ordinary drag refuses anime rows even on a 3D layer, so no line
    // is drawn there either.
    case 4: return p->GetType() != 11 && p->GetType() != 12;
    case 5: return IsSlide(p, 1);
    default: return false;
    }
}

// The result is an icon id, or 0 for a type without one, which DrawItem checks before drawing.
UINT KindIcon(CCptDrawObject* p)
{
    switch (p->GetType()) {
    case 1: return static_cast<CCptDrawText*>(p)->GetTextBoxType() != 0 ? 21280 : 21264;
    case 2: return 21270;
    case 3: return 21271;
    case 4: return 21266;
    case 5: return 21267;
    case 6: return 21268;
    case 7: return 21269;
    case 8: return 21272;
    case 9: return static_cast<CCptDrawPicture*>(p)->GetFilePathID().IsEmpty() ? 21278 : 21265;
    case 10: {
        auto* g = static_cast<CCptDrawGroup*>(p);
        const bool bOpen = g->IsOpen() != 0;
        // The order decides when a group has several of these properties: a cutout target wins
        // over a clipping mask, and that over a text group. Each has its own pair of icons for
        // open and closed.
        if (g->GetCutoutTarget() != 0) return bOpen ? 21525 : 21526;
        if (g->GetClippingMask() != 0) return bOpen ? 21465 : 21466;
        if (g->GetTextGroup() != 0) return bOpen ? 21463 : 21464;
        return bOpen ? 21263 : 21262;
    }
    case 11: {
        auto* s = static_cast<CCptDrawSlide*>(p);
        if (s->GetSlideFlag() == 0) return s->GetExternalCtrl() != 0 ? 21467 : 21274;
        return s->GetExternalCtrl() != 0 ? 21468 : 21275;
    }
    case 12: return 21276;
    case 14: return 21273;
    case 15:
    case 17: return 21277;
    case 16: return 21279;
    case 18: return 21522;
    case 19: return 21528;
    case 20: return 21530;
    case 21: return 21529;
    case 22: return 21545;
    case 81: return 21532;
    default: return 0;
    }
}

// Motion data up to this size holds no movement of its own.
constexpr LONGLONG s_nEmptyMotionBytes = 1276;

// One transition, filter or motion longer than the empty size is enough. DrawItem asks only for
// objects on a 3D layer.
bool Has3DMark(CCptDrawObject* p)
{
    if (p->Get3DTrangition_In_Type() != 0 || p->Get3DTrangition_Out_Type() != 0 || p->Get3DFilter_Type() != 0 ||
        p->Get3DMotionLen() > s_nEmptyMotionBytes)
        return true;
    // For a text, the motion of its children counts too, but only while its texture or its text
    // line setting is 0.
    return p->GetType() == 1 && (p->Get3DTexture() == 0 || p->Get3DTextLine() == 0) &&
           p->Get3DChildMotionLen() > s_nEmptyMotionBytes;
}

}  // namespace

// Builds the label as tag name plus detail in brackets. A tag "A" on a picture "b.png" gives
// "A[b.png]", without a tag it is "[b.png]", and the name of the kind appears only when both are
// empty. Null gives an empty string.
CString GetObjectLabel(CCptDrawObject* pObject)
{
    if (pObject == nullptr) return CString();
    // The second tag name has priority; the first one is read only when that is empty.
    CString strLabel = pObject->GetTagName2();
    if (strLabel.IsEmpty()) strLabel = pObject->GetTagName();
    CString strDetail;
    switch (pObject->GetType()) {
    case 1: {
        std::u16string s = static_cast<CCptDrawText*>(pObject)->GetText().str();
        std::u16string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // A CR LF pair becomes one space, and the extra step skips the LF so that it is not
            // copied as well. A lone CR or LF passes through, and a tab becomes a space.
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
                out += u' ';
                ++i;
            } else {
                out += s[i] == u'\t' ? u' ' : s[i];
            }
        }
        strDetail = CString(out);
        break;
    }
    case 9: strDetail = GetPathFileName(static_cast<CCptDrawPicture*>(pObject)->GetFileName()); break;
    case 12: {
        // The stored pattern is never a format: only its numbering field
        // takes the start number, every other "%" stays as written.
        auto* pAnime = static_cast<CCptDrawAnime*>(pObject);
        strDetail = GetPathFileName(CCptDrawAnime::FormatAnimeFileName(pAnime->GetFilePath(), pAnime->GetStartNo()));
        break;
    }
    case 15:
    case 17: strDetail = GetPathFileName(static_cast<CCptDrawMovie*>(pObject)->GetMoviePath()); break;
    case 16: strDetail = GetPathFileName(static_cast<CCptDraw3D*>(pObject)->GetModelPath()); break;
    case 18: strDetail = GetPathFileName(static_cast<CCptDrawContImage*>(pObject)->GetFileListData(0)); break;
    case 22: strDetail = static_cast<CCptDrawAfterEffects*>(pObject)->GetAepTitle(); break;
    case 81: strDetail = static_cast<CCptDrawLogo*>(pObject)->GetLogoID(); break;
    default: break;
    }
    if (!strDetail.IsEmpty()) strLabel += u"[" + strDetail + u"]";
    if (!strLabel.IsEmpty()) return strLabel;
    switch (pObject->GetType()) {
    case 1: return u"文字列";
    case 2: return u"直線";
    case 3: return u"折れ線";
    case 4: return u"四角";
    case 5: return u"円形";
    case 6: return u"正多角形";
    case 7: return u"多角形";
    case 8: return u"ベジェ曲線";
    case 9: return u"画像";
    case 10: return u"グループ";
    case 11: return IsSlide(pObject, 1) ? u"OUTスライド" : u"INスライド";
    case 12: return u"アニメ";
    case 14: return u"スプライン曲線";
    case 15:
    case 17: return u"動画";
    case 16: return u"３D";
    case 18: return u"連続静止画";
    case 19: return u"ビデオ";
    case 20: return u"画像タイマー";
    case 21: return u"文字タイマー";
    case 22: return u"After Effects";
    case 80: return u"提供";
    default: return CString();
    }
}

CLayerObjectListCtrl::CLayerObjectListCtrl()
    : CCptDrawListCtrl(nullptr, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS |
                                    LVS_SINGLESEL)
{
    for (UINT nID : s_iconIds) {
        auto pImage = std::make_unique<CImage>();
        // An icon that cannot be loaded gets no entry in the map. Icon() then returns null for it
        // and DrawIcon leaves the cell blank.
        if (LoadPngResource(nID, pImage.get())) m_icons[nID] = std::move(pImage);
    }
    GetViewport()->installEventFilter(this);
    // Rows as high as the layout grid's, so the 20-pixel icons fit their
    // square cells.
    m_rowHeight.nWidth = 1;
    m_rowHeight.nHeight = g_nRowHeight;
    SetImageList(&m_rowHeight, LVSIL_SMALL);
}

bool CLayerObjectListCtrl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The mouse handlers ignore their flags argument and read m_mods instead, so the modifiers
    // have to be stored before the base class gets the event.
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: m_mods = static_cast<QMouseEvent*>(pEvent)->modifiers(); break;
    default: break;
    }
    return CCptDrawListCtrl::eventFilter(pWatched, pEvent);
}

CLayerObjectListCtrl::~CLayerObjectListCtrl() = default;

// The image stays owned by m_icons; callers must not delete it.
const CImage* CLayerObjectListCtrl::Icon(UINT nID) const
{
    const auto it = m_icons.find(nID);
    return it != m_icons.end() ? it->second.get() : nullptr;
}

// Resolves a row to its layer and object. TRUE with a null pObject means a layer row.
// "000150010002" is layer 1, its object 5001, and in that group the member 2. A path that no
// longer matches the document gives FALSE.
BOOL CLayerObjectListCtrl::ParseRow(int nRow, CLayer*& pLayer, CCptDrawObject*& pObject) const
{
    // Both results are cleared first and set only after the whole path has resolved, so a caller
    // does not see a layer without its object after a failure.
    pLayer = nullptr;
    pObject = nullptr;
    if (nRow < 0 || nRow >= GetItemCount()) return FALSE;
    const std::vector<int> chunks = Chunks(GetItemText(nRow, 0));
    CCptDrawDoc* pDoc = ActiveDoc();
    if (chunks.empty() || pDoc == nullptr) return FALSE;
    CLayer* pFound = pDoc->GetCommand()->GetLayerCtrl()->GetLayer(chunks[0]);
    if (pFound == nullptr) return FALSE;
    CCptDrawObject* p = nullptr;
    for (size_t i = 1; i < chunks.size(); ++i) {
        if (i == 1) p = pFound->GetObjectW(chunks[i]);
        else if (p->GetType() == 10) p = static_cast<CCptDrawGroup*>(p)->GetObjectW(chunks[i]);
        else return FALSE;
        if (p == nullptr) return FALSE;
    }
    pLayer = pFound;
    pObject = p;
    return TRUE;
}

void CLayerObjectListCtrl::OnLButtonDown(UINT, CPoint point)
{
    setFocus(Qt::MouseFocusReason);
    // This may be no row at all. Then OnMouseMove starts no drag, and OnClick stops at ParseRow.
    m_nPressRow = HitTest(point);
    m_ptPress = point;
    m_bPressed = true;
}

void CLayerObjectListCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_nDragMode == 0) {
        // A press moved far enough is the start of a drag, as the list
        // view's drag detection makes it.
        if (m_bPressed && m_nPressRow >= 0 &&
            (QPoint(point.x, point.y) - QPoint(m_ptPress.x, m_ptPress.y)).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Cleared before the drag is tried: if OnBeginDrag refuses, further moves do not try
            // again and the release does not count as a click. The drag starts from the row and
            // point of the press, not from where the mouse is now.
            m_bPressed = false;
            OnBeginDrag(m_nPressRow, m_ptPress, m_mods);
        }
        if (m_nDragMode == 0) return;
    }
    m_ptDrag = point;
    // DrawItem places the insertion line by m_ptDrag, so every move needs a repaint after the
    // point is stored.
    GetViewport()->repaint();
}

void CLayerObjectListCtrl::OnLButtonUp(UINT, CPoint point)
{
    // A running drag takes the release for itself, so a drop does not also act as a click on the
    // row below the cursor.
    if (m_nDragMode != 0) {
        Drop(point);
        return;
    }
    if (!m_bPressed) return;
    m_bPressed = false;
    OnClick(HitTest(point), point, m_mods);
}

void CLayerObjectListCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    // Qt delivers the second press as a double click, not as a press. With m_bPressed off, the
    // release that follows is no second click; the first click has already gone through OnClick.
    m_bPressed = false;
    OnDblClick(HitTest(point), point);
}

// Selects the row first and then acts on the cell that was hit, because the commands sent to the
// document carry neither row nor object.
void CLayerObjectListCtrl::OnClick(int nRow, CPoint pt, Qt::KeyboardModifiers mods)
{
    CCptDrawDoc* pDoc = ActiveDoc();
    CLayer* pLayer = nullptr;
    CCptDrawObject* pObject = nullptr;
    if (pDoc == nullptr || !ParseRow(nRow, pLayer, pObject)) return;
    EnsureVisible(nRow, FALSE);
    // The width of an icon cell, as in DrawItem. With a row height of 21 it is 20, so x from 0 to
    // 19 is the visibility cell and 20 to 39 the lock cell.
    const int c = GetItemHeight() - 1;
    // Other modifiers, such as the keypad's, are masked out. The comparisons below are exact, so
    // Ctrl+Shift matches neither and acts like a plain click.
    const Qt::KeyboardModifiers keys = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    auto focusView = [] {
        CWinAppEx* pApp = AfxGetApp();
        CMDIChildWndEx* pChild = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->MDIGetActive() : nullptr;
        if (pChild != nullptr && pChild->GetActiveView() != nullptr) pChild->GetActiveView()->setFocus();
    };
    if (keys == Qt::ShiftModifier) {
        SelectRange(nRow);
        focusView();
        return;
    }
    if (pObject != nullptr) {
        // Adding to the selection returns before the cell tests, so Ctrl on an icon changes no
        // visibility, lock or open state.
        if (keys == Qt::ControlModifier) {
            pDoc->SelectObjectWithUndo(pObject, 1);
            focusView();
            return;
        }
        pDoc->SelectObjectWithUndo(pObject, 0);
    } else {
        pDoc->SelectLayerWithUndo(pLayer);
    }
    // The open states are set directly on the group or layer, without a command. The modified
    // flag, the undo step and the refresh of views and pane must therefore happen here, after the
    // new state is set.
    auto listChange = [&](const char16_t* pszLabel, LPARAM lHint) {
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(IDS_UNDO_ACTION, 0, pszLabel);
        pDoc->UpdateAllViews(nullptr, lHint);
        if (m_pPane != nullptr) {
            m_pPane->UpdateButtons();
            m_pPane->UpdateLayerList();
        }
        GetViewport()->repaint();
    };
    const int x = pt.x;
    if (x < c) {
        if (pObject == nullptr) pDoc->OnCmdMsg(34097, CN_COMMAND, nullptr);
        else pDoc->OnCmdMsg(pObject->GetVisible() ? 33331 : 33330, CN_COMMAND, nullptr);
    } else if (x < 2 * c && pObject != nullptr) {
        const LONG nLock = pObject->GetLock();
        // The current lock state chooses the command: 0, 1 and any other value each send a
        // different one.
        pDoc->OnCmdMsg(nLock == 0 ? 33333 : nLock == 1 ? 33332 : 33335, CN_COMMAND, nullptr);
    } else if (pObject != nullptr && pObject->GetType() == 10) {
        // k counts the chunks of the path, so the open cell moves right by one cell per level.
        // With c = 20, an object directly on the layer (k = 2) reacts from 60 to 79, a member of
        // its group (k = 3) from 80 to 99.
        const int k = GetItemText(nRow, 0).GetLength() / 4;
        if (x >= c * (k + 1) && x < c * (k + 2)) {
            auto* pGroup = static_cast<CCptDrawGroup*>(pObject);
            pGroup->SetOpen(pGroup->IsOpen() ? 0 : 1);
            listChange(u"グループの開閉", HINT_PROPERTIES_CHANGED);
        }
    } else if (pObject == nullptr && x >= 3 * c && x < 4 * c) {
        // A layer has three open states, and a click steps through 0, 1, 2 and back to 0.
        pLayer->SetOpen((pLayer->GetOpen() + 1) % 3);
        listChange(u"レイヤーの開閉", HINT_EDIT_COMMAND);
    }
    focusView();
}

// Selects the objects between the clicked row and the anchor, which is the last entry of the
// active objects. The anchor's row is found by rebuilding its path and comparing it with the row
// texts.
void CLayerObjectListCtrl::SelectRange(int nRow)
{
    CCptDrawDoc* pDoc = ActiveDoc();
    if (pDoc == nullptr) return;
    CCptDrawCommand* pCmd = pDoc->GetCommand();
    CLayerCtrl* pCtrl = pCmd->GetLayerCtrl();
    int nAnchor = -1;
    if (const int nCount = pCtrl->GetActiveObjectCnt(); nCount > 0) {
        int nLayer = 0, nNumber = 0;
        // The entry names only the object directly on the layer. If that is a group with chosen
        // members, the loop below goes down to the last chosen member and adds a chunk per level,
        // for example "00015001" to "000150010002".
        pCtrl->GetActiveObjectNo(nCount - 1, nLayer, nNumber);
        CString strPath;
        strPath.Format(u"%04d%04d", nLayer, nNumber);
        CLayer* pLayer = pCtrl->GetLayer(nLayer);
        CCptDrawObject* p = pLayer != nullptr ? pLayer->GetObjectW(nNumber) : nullptr;
        while (p != nullptr && p->GetType() == 10) {
            auto* pGroup = static_cast<CCptDrawGroup*>(p);
            // The group's own answer is 0 while members inside it are chosen.
            if (pGroup->IsSelect() != 0 || pGroup->GetActiveObjectCnt() == 0) break;
            const UINT nMember = pGroup->GetActiveObjectNo(pGroup->GetActiveObjectCnt() - 1);
            CString strChunk;
            strChunk.Format(u"%04d", static_cast<int>(nMember));
            strPath += strChunk;
            p = pGroup->GetObjectW(static_cast<int>(nMember));
        }
        for (int i = 0; i < GetItemCount(); ++i)
            if (GetItemText(i, 0) == strPath) {
                nAnchor = i;
                break;
            }
    }
    // A range of the anchor alone leaves the selection as it is.
    if (nRow == nAnchor) return;
    std::vector<CCptDrawObject*> objects;
    // Without an anchor, or when its row is not in the list, the range reaches up to the first
    // row.
    const int nEnd = nAnchor < 0 ? 0 : nAnchor;
    const int nStep = nEnd >= nRow ? 1 : -1;
    // Runs from the clicked row towards the anchor and tests for the end after the body, so both
    // ends are included. From row 2 with the anchor at 5 it visits 2, 3, 4, 5. The anchor is thus
    // selected last.
    for (int i = nRow;; i += nStep) {
        CLayer* pLayer = nullptr;
        CCptDrawObject* p = nullptr;
        // Layer rows inside the range are passed over; only objects are collected.
        if (ParseRow(i, pLayer, p) && p != nullptr) objects.push_back(p);
        if (i == nEnd) break;
    }
    pCmd->DeselectAllObject();
    int m = 0;
    // The largest answer counts for the whole range: a single 2 among ones makes the update use
    // the layer hint instead of the selection hint.
    for (CCptDrawObject* p : objects) m = std::max(m, pCmd->SelectObject(p, 1));
    if (m == 1 || m == 2) {
        pDoc->AddUndo(IDS_UNDO_SELECT_OBJECT);
        pDoc->UpdateAllViews(nullptr, m == 1 ? HINT_SELECTION_CHANGED : HINT_LAYER_SELECTED);
    }
}

void CLayerObjectListCtrl::OnDblClick(int nRow, CPoint pt)
{
    CCptDrawDoc* pDoc = ActiveDoc();
    CLayer* pLayer = nullptr;
    CCptDrawObject* pObject = nullptr;
    if (pDoc == nullptr || !ParseRow(nRow, pLayer, pObject)) return;
    EnsureVisible(nRow, FALSE);
    const int c = GetItemHeight() - 1;
    if (pObject != nullptr) {
        pDoc->SelectObjectWithUndo(pObject, 0);
        const int k = GetItemText(nRow, 0).GetLength() / 4;
        // Left of this point are the icon cells, where a double click only selects. With c = 20
        // and a path of two chunks the command starts at x = 100, just before the label that
        // DrawItem puts at 104.
        if (pt.x >= c * (k + 3)) pDoc->OnCmdMsg(33329, CN_COMMAND, nullptr);
    } else {
        pDoc->SelectLayerWithUndo(pLayer);
        if (pt.x >= 6 * c) pDoc->OnCmdMsg(34081, CN_COMMAND, nullptr);
    }
    CWinAppEx* pApp = AfxGetApp();
    CMDIChildWndEx* pChild = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->MDIGetActive() : nullptr;
    if (pChild != nullptr && pChild->GetActiveView() != nullptr) pChild->GetActiveView()->setFocus();
}

// Each early return leaves m_nDragMode at 0, which OnMouseMove takes as a refused drag. The item
// and the mouse grab are set only after all checks have passed.
void CLayerObjectListCtrl::OnBeginDrag(int nRow, CPoint pt, Qt::KeyboardModifiers mods)
{
    CCptDrawDoc* pDoc = ActiveDoc();
    CLayer* pLayer = nullptr;
    CCptDrawObject* pObject = nullptr;
    if (pDoc == nullptr || !ParseRow(nRow, pLayer, pObject)) return;
    CLayerCtrl* pCtrl = pDoc->GetCommand()->GetLayerCtrl();
    if (pObject != nullptr) {
        // A row that is already active keeps the whole selection, so several objects can be
        // dragged together. Any other row is selected first, as an addition if Ctrl is held.
        if (!pCtrl->IsActiveObject(pObject)) pDoc->SelectObjectWithUndo(pObject, (mods & Qt::ControlModifier) ? 1 : 0);
        const int nCount = pCtrl->GetActiveObjectCnt();
        if (nCount == 0) return;
        int nRange = 0;
        for (int i = 0; i < nCount; ++i) {
            int nLayer = 0, nNumber = 0;
            pCtrl->GetActiveObjectNo(i, nLayer, nNumber);
            const int r = RangeOf(nNumber);
            // All dragged objects must be on the active layer and in one range. 5000 and 5003 go
            // together; with 3001 among them the drag is refused.
            if (nLayer != pCtrl->GetActiveLayer() || r == 0 || (nRange != 0 && r != nRange)) return;
            nRange = r;
        }
        static constexpr int s_modes[] = {0, 2, 3, 4, 5};
        // nRange is 1 to 4 here, since an empty selection and range 0 have already returned.
        m_nDragMode = s_modes[nRange];
        CLayer* pActive = pCtrl->GetLayer(pCtrl->GetActiveLayer());
        // On a 3D layer, ordinary objects whose active type is 12 or 1012 are dragged as anime, so
        // FitsDragMode lets them land on anime rows too.
        if (m_nDragMode == 4 && pActive != nullptr && pActive->GetLayerMode() == 2) {
            const int nKind = pCtrl->GetActiveObjectType(nullptr);
            if (nKind == 12 || nKind == 1012) m_nDragMode = 3;
        }
    } else {
        pDoc->SelectLayerWithUndo(pLayer);
        m_nDragMode = 1;
    }
    m_ptDrag = pt;
    m_nDragItem = nRow;
    // With the grab, moves and the release still arrive when the cursor leaves the list, so the
    // drag can end anywhere.
    GetViewport()->grabMouse();
}

// Decides from the half of the target row whether the selection goes before or after it. A release
// outside the rows, on the dragged row itself or on an unsuitable row only ends the drag.
void CLayerObjectListCtrl::Drop(CPoint pt)
{
    GetViewport()->releaseMouse();
    CCptDrawDoc* pDoc = ActiveDoc();
    const int t = HitTest(pt);
    CLayer* pLayer = nullptr;
    CCptDrawObject* pObject = nullptr;
    if (pDoc != nullptr && t != -1 && t != m_nDragItem && ParseRow(t, pLayer, pObject)) {
        CCptDrawCommand* pCmd = pDoc->GetCommand();
        CLayerCtrl* pCtrl = pCmd->GetLayerCtrl();
        const int nSort = m_pPane != nullptr ? m_pPane->ObjectSort() : 0;
        RECT rc;
        GetItemRect(t, &rc);
        const bool u = pt.y < rc.top + (rc.bottom - rc.top) / 2;
        // h means the same side in document order for both sortings: the upper half at sort 0, the
        // lower half otherwise.
        const bool h = nSort == 0 ? u : !u;
        const CString strPath = GetItemText(t, 0);
        if (m_nDragMode == 1) {
            if (pObject == nullptr) {
                const int d = pCtrl->GetActiveLayer();
                const int e = pDoc->FindLayerIndex(pLayer);
                int p = h ? e + 1 : e;
                // Taking the layer out shifts all later ones down by one. Moving index 1 to the
                // far side of index 3 gives p = 4, corrected to 3. If p then equals d, the layer
                // is already in place and no undo step is made.
                if (d < p) --p;
                if (p != d && pCmd->MoveActiveLayer(p) != 0) {
                    pDoc->SetModifiedFlag(TRUE);
                    pDoc->AddUndo(IDS_UNDO_ACTION, 0, u"レイヤーの移動");
                    pDoc->UpdateAllViews(nullptr, HINT_OBJECTS_ADDED);
                }
            }
        } else if (pObject == nullptr) {
            // Objects can be dropped on the row of another layer, not on that of their own.
            if (pDoc->FindLayerIndex(pLayer) != pCtrl->GetActiveLayer())
                pDoc->DropSelectedObjects(strPath.GetString(), h ? 0 : 1);
        } else if (FitsDragMode(m_nDragMode, pObject, pLayer)) {
            CString strTarget = strPath;
            BOOL bFlag = h ? 0 : 1;
            // The lower half of a group row means into the group, in either sorting. The target
            // gets one more chunk, 0000 at sort 0 and 9999 at sort 1, so "00015001" becomes
            // "000150010000" or "000150019999".
            if (pObject->GetType() == 10 && !h && nSort == 0) {
                strTarget += u"0000";
                bFlag = 0;
            } else if (pObject->GetType() == 10 && h && nSort == 1) {
                strTarget += u"9999";
                bFlag = 1;
            }
            pDoc->DropSelectedObjects(strTarget.GetString(), bFlag);
        }
    }
    CancelDragState();
}

// Can be called without a drag too: the mouse is released only if the viewport holds it. The mode
// is reset before the repaint, so the insertion line disappears.
void CLayerObjectListCtrl::CancelDragState()
{
    m_bPressed = false;
    m_nDragMode = 0;
    m_nDragItem = -1;
    if (QWidget::mouseGrabber() == GetViewport()) GetViewport()->releaseMouse();
    GetViewport()->repaint();
}

bool CLayerObjectListCtrl::IsDropCandidate(int nRow) const
{
    if (m_nDragMode == 0 || nRow == m_nDragItem) return false;
    CLayer* pLayer = nullptr;
    CCptDrawObject* pObject = nullptr;
    if (!ParseRow(nRow, pLayer, pObject)) return false;
    // A layer row is refused when it is the layer of the dragged row: for "00015001" the row
    // "0001" is no target, "0002" is one. This matches what Drop accepts.
    if (pObject == nullptr) return GetItemText(nRow, 0).Left(4) != GetItemText(m_nDragItem, 0).Left(4);
    return FitsDragMode(m_nDragMode, pObject, pLayer);
}

void CLayerObjectListCtrl::DrawIcon(CDC& dc, UINT nID, int x, const RECT& rcRow, int c) const
{
    const CImage* pImage = Icon(nID);
    if (pImage == nullptr) return;
    // Adding 0.5 rounds the scaled size to the nearest pixel: 21 at a scale of 1.25 is 26.25 and
    // becomes 26. The icon is then centred in a cell c wide and as high as the row.
    const int w = static_cast<int>(pImage->GetWidth() * g_dScaleX + 0.5);
    const int h = static_cast<int>(pImage->GetHeight() * g_dScaleY + 0.5);
    pImage->Draw(dc, x + (c - w) / 2, rcRow.top + (rcRow.bottom - rcRow.top - h) / 2, w, h);
}

void CLayerObjectListCtrl::DrawItem(LPDRAWITEMSTRUCT pDIS)
{
    CCptDrawDoc* pDoc = ActiveDoc();
    if (pDoc == nullptr) return;
    CDC& dc = *pDIS->hDC;
    const RECT rc = pDIS->rcItem;
    const int nRow = static_cast<int>(pDIS->itemID);
    const std::vector<int> chunks = Chunks(GetItemText(nRow, 0));
    CLayerCtrl* pCtrl = pDoc->GetCommand()->GetLayerCtrl();
    CLayer* pLayer = chunks.empty() ? nullptr : pCtrl->GetLayer(chunks[0]);
    if (pLayer == nullptr) return;
    const int hRow = rc.bottom - rc.top;
    const int c = hRow - 1;
    CCptDrawObject* pObject = nullptr;
    bool bParentVisible = pLayer->GetShow() != 0;
    bool bParentLocked = false;
    // The nesting depth of an object: 0 directly on the layer, 1 inside a group. For a layer row
    // it is -1 and not used.
    const int k = static_cast<int>(chunks.size()) - 2;
    if (chunks.size() == 1) {
        dc.FillSolidRect(CRect(rc), chunks[0] == pCtrl->GetActiveLayer() ? CR_ACTIVE_LAYER : CR_LAYER);
    } else {
        for (size_t i = 1; i < chunks.size(); ++i) {
            if (i == 1) pObject = pLayer->GetObjectW(chunks[i]);
            else if (pObject->GetType() == 10) {
                // The group's flags are merged before p moves on to the member, so these two
                // describe the ancestors and not the object itself.
                bParentVisible = bParentVisible && pObject->GetVisible() != 0;
                bParentLocked = bParentLocked || pObject->GetLock() != 0;
                pObject = static_cast<CCptDrawGroup*>(pObject)->GetObjectW(chunks[i]);
            } else return;
            if (pObject == nullptr) return;
        }
        static constexpr COLORREF s_rangeColours[] = {0, CR_SLIDE, CR_ANIME, CR_OBJECT, CR_SLIDE};
        // The selection colour comes before the range colour. The range is taken from the first
        // object chunk, so members of a group get the colour of the outermost group.
        if (pCtrl->IsActiveObject(pObject)) dc.FillSolidRect(CRect(rc), CR_SELECTED);
        else if (const int r = RangeOf(chunks[1]); r != 0) dc.FillSolidRect(CRect(rc), s_rangeColours[r]);
    }
    CDrawingManager2 dm(dc);
    dm.DrawLine(rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, CR_GRID);
    dm.DrawLine(rc.left + c, rc.top, rc.left + c, rc.bottom, CR_GRID);
    dm.DrawLine(rc.left + 2 * c + 1, rc.top, rc.left + 2 * c + 1, rc.bottom, CR_GRID);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    int nLineLeft = rc.left;
    if (pObject == nullptr) {
        if (pLayer->GetShow() != 0) DrawIcon(dc, 21253, rc.left, rc, c);
        static constexpr UINT s_modeIcons[] = {21259, 21261, 21260};
        // The check keeps an unexpected mode from reading outside the icon table.
        if (const int nMode = pLayer->GetLayerMode(); nMode >= 0 && nMode <= 2)
            DrawIcon(dc, s_modeIcons[nMode], rc.left + 2 * c + 2, rc, c);
        const int nOpen = pLayer->GetOpen();
        DrawIcon(dc, nOpen == 1 ? 21519 : nOpen == 2 ? 21518 : chunks[0] == pCtrl->GetActiveLayer() ? 21252 : 21251,
                 rc.left + 3 * c + 2, rc, c);
        DrawIcon(dc, 21258, rc.left + 4 * c + 2, rc, c);
        if (rc.left + 5 * c + 2 < rc.right) {
            RECT rt{rc.left + 5 * c + 4, rc.top, rc.right - 2, rc.bottom};
            dc.DrawText(pLayer->GetTitle(), &rt, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            if (pLayer->IsOutObject() != 0) {
                RECT rcText{0, 0, 0, 0};
                // This call only measures: DT_CALCRECT fills rcText, and its width puts the icon
                // right behind the title.
                dc.DrawText(pLayer->GetTitle(), &rcText, DT_SINGLELINE | DT_CALCRECT);
                const int nWidth = rcText.right - rcText.left;
                DrawIcon(dc, 21531, rc.left + 5 * c + 2 + nWidth + 1, rc, c);
            }
        }
    } else {
        // A hidden object gets no icon. One that is visible itself but lies in a hidden layer or
        // group gets the second icon.
        if (pObject->GetVisible() != 0) DrawIcon(dc, bParentVisible ? 21253 : 21254, rc.left, rc, c);
        const LONG nLock = pObject->GetLock();
        // The object's own lock has priority; the inherited one shows only if its own state is
        // neither 1 nor 2.
        if (nLock == 1) DrawIcon(dc, 21255, rc.left + hRow, rc, c);
        else if (nLock == 2) DrawIcon(dc, 21256, rc.left + hRow, rc, c);
        else if (bParentLocked) DrawIcon(dc, 21257, rc.left + hRow, rc, c);
        // The left edge of the open cell. With a row height of 21 it is 62 at depth 0 and 82 at
        // depth 1. The kind icon follows one cell later and the label after that.
        const int g = rc.left + hRow + c * (k + 2) + 1;
        if (pObject->GetType() == 10)
            DrawIcon(dc, static_cast<CCptDrawGroup*>(pObject)->IsOpen() ? 21252 : 21251, g, rc, c);
        if (const UINT nKindIcon = KindIcon(pObject); nKindIcon != 0) DrawIcon(dc, nKindIcon, g + c, rc, c);
        // Drawn into the same cell as the kind icon, so it has to come after it to lie on top.
        if (pLayer->GetLayerMode() == 2 && Has3DMark(pObject)) DrawIcon(dc, 21527, g + c, rc, c);
        if (g + 2 * c < rc.right) {
            RECT rt{g + 2 * c + 2, rc.top, rc.right - 2, rc.bottom};
            dc.DrawText(GetObjectLabel(pObject), &rt, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        // The insertion line of an object row starts at its kind icon, so it shows the depth of
        // the row; on a layer row it spans the full width.
        nLineLeft = g + c;
    }
    if (IsDropCandidate(nRow)) {
        // The drag's last point is where the cursor is: the list has the
        // mouse until the release.
        if (m_ptDrag.x >= rc.left && m_ptDrag.x < rc.right && m_ptDrag.y >= rc.top && m_ptDrag.y < rc.bottom) {
            // The row is split at the same middle as in Drop, so the line shows the side the drop
            // will use. At the bottom it lies just above the grid line.
            const int y = m_ptDrag.y < rc.top + hRow / 2 ? rc.top : rc.bottom - 2;
            dm.DrawLine(nLineLeft, y, rc.right, y, CR_INSERT);
        }
    }
}

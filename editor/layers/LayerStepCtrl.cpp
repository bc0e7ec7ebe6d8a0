/*
 * Edits a timeline grid in which each column is a step and two planes each show one layer in a
 * phase: in-effect, action, stay or out-effect. Mouse presses become either a stretch of a run of
 * equal cells or a command id, and menus end in the same OnCommand, which works on the current
 * plane and column set beforehand. Edits shift cells with InsertCells and DeleteCells, then
 * Normalize restores the grid's rules before the redraw, so a new edit needs that order too.
 * AddStep finally turns the dialog's grid into the layer controller's step list.
 */
#include "editor/layers/LayerStepCtrl.h"

#include <QCursor>

#include <algorithm>

#include "editor/layers/LayerEffectFields.h"
#include "editor/layers/LayerStepDialog.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/CrtNumbers.h"
#include "platform/MessageBox.h"
#include "platform/qt/Menu.h"

namespace {

// Command ids carry their target as an offset from these bases. Layer items add a zero-based layer
// index, marks and take buttons add a gap, and effect icons add plane * COLUMN_MAX + column.
constexpr UINT ID_INSERT_FIRST = 20000;
constexpr UINT ID_INSERT_BLANK = 20101;
constexpr UINT ID_DELETE = 37909;
constexpr UINT ID_TAKE_NONE = 37889;
constexpr UINT ID_TAKE_FIRST = 37905;   // 37905 to 37908: take types 1 to 4
constexpr UINT ID_THUMBNAIL = 3200;
constexpr UINT ID_IN_EFFECT = 3700;
constexpr UINT ID_ACTION = 3900;
constexpr UINT ID_OUT_EFFECT = 4100;
constexpr UINT ID_MARK = 4500;
constexpr UINT ID_TAKE_BUTTON = 4700;
constexpr UINT IDR_STEP_MENU = 154;
// Gap g lies between columns g and g + 1, so there is one gap fewer than there are columns. Code
// that takes a gap below this limit may read column g + 1.
constexpr int kGapMax = CLayerStepCtrl::COLUMN_MAX - 1;

// The mark value that belongs to a plane.
int32_t PlaneMark(int nPlane) { return nPlane == 0 ? 1 : 2; }

// The function-local static is built on first use, so the hook can be set during the start-up of
// another unit. The setter and AddStep share it through the reference.
CLayerStepCtrl::AddStepHook& AddStepHookRef()
{
    static CLayerStepCtrl::AddStepHook hook;
    return hook;
}

// The first-level popup of a loaded menu by its title.
CMenu* NamedPopup(CMenu& menuBar, const char16_t* pszName)
{
    // The popup is reached through menuBar, so callers keep that object alive while the popup is
    // shown. No matching title gives null.
    for (int i = 0; i < menuBar.GetMenuItemCount(); ++i) {
        CString str;
        menuBar.GetMenuString(static_cast<UINT>(i), str, MF_BYPOSITION);
        if (str == pszName) return menuBar.GetSubMenu(i);
    }
    return nullptr;
}

} // namespace




// A set hook replaces the whole of AddStep, not just a part of it; an empty one brings the
// built-in storing back.
void CLayerStepCtrl::SetAddStepHook(AddStepHook hook) { AddStepHookRef() = std::move(hook); }

// Besides choosing a picture, the result decides whether the layer gets an action phase: 0 means
// none. Modes 1 and 2 have fixed icons. In mode 0 the first match wins, so a layer with both a
// roll and a zoom gives 21123.
UINT CLayerStepCtrl::GetLayerActionIcon(CLayer* pLayer)
{
    if (pLayer == nullptr) return 0;
    switch (pLayer->GetLayerMode()) {
    case 0: break;
    case 1: return 21124;
    case 2: return 21126;
    default: return 0;
    }
    if (pLayer->GetRollType() != 0) return 21123;
    if (pLayer->GetZoomType() != 0) return 21127;
    if (pLayer->IsEnableAnime() != 0) return 21122;
    if (pLayer->GetInEffectType() == 6) return 21007;
    return 0;
}

BOOL CLayerStepCtrl::HasOutEffect(CLayer* pLayer)
{
    return pLayer != nullptr && pLayer->GetOutEffectType() != 0 ? TRUE : FALSE;
}

// Layer numbers in the grid start at 1, so number 3 is m_aLayers[2]. Blank cells, empty cells and
// numbers past the list give null, which lets callers pass a cell's content unchecked.
CLayer* CLayerStepCtrl::GetListLayer(int nLayerNo) const
{
    if (m_pDialog == nullptr || !IsLayerNo(nLayerNo) || nLayerNo < 1) return nullptr;
    const auto& layers = m_pDialog->m_aLayers;
    return nLayerNo <= static_cast<int>(layers.size()) ? layers[static_cast<size_t>(nLayerNo - 1)] : nullptr;
}

BOOL CLayerStepCtrl::LayerHasAction(int nLayerNo) const
{
    CLayer* pLayer = GetListLayer(nLayerNo);
    return pLayer != nullptr && GetLayerActionIcon(pLayer) != 0 ? TRUE : FALSE;
}

BOOL CLayerStepCtrl::LayerHasOutEffect(int nLayerNo) const { return HasOutEffect(GetListLayer(nLayerNo)); }

// ---- the grid ----------------------------------------------------------------

int CLayerStepCtrl::GetPlaneLastUsedColumn(int nPlane) const
{
    if (nPlane < 0 || nPlane > 1) return -1;
    // Only real layers count as used. Trailing blanks are skipped, and a plane without layers
    // gives -1.
    for (int c = COLUMN_MAX - 1; c >= 0; --c)
        if (IsLayerNo(m_aGrid[c].nLayerNo[nPlane])) return c;
    return -1;
}

int CLayerStepCtrl::GetLastUsedColumn() const
{
    return std::max(GetPlaneLastUsedColumn(0), GetPlaneLastUsedColumn(1));
}

// Finds the stretch of cells around nColumn with the same layer and the same state. With stays of
// one layer in columns 3 to 5, asking at 4 gives first 3 and length 3. Blanks form runs too. An
// empty cell or a bad position returns 0 and leaves both outputs untouched.
int CLayerStepCtrl::GetRun(int nPlane, int nColumn, int& nFirst, int& nLength) const
{
    if (nPlane < 0 || nPlane > 1 || nColumn < 0 || nColumn >= COLUMN_MAX) return 0;
    const int32_t nNo = m_aGrid[nColumn].nLayerNo[nPlane];
    const int32_t nState = m_aGrid[nColumn].nState[nPlane];
    if (nNo == 0) return 0;
    auto same = [&](int c) { return m_aGrid[c].nLayerNo[nPlane] == nNo && m_aGrid[c].nState[nPlane] == nState; };
    int nStart = nColumn;
    while (nStart > 0 && same(nStart - 1)) --nStart;
    int nEnd = nColumn + 1;
    while (nEnd < COLUMN_MAX && same(nEnd)) ++nEnd;
    nFirst = nStart;
    nLength = nEnd - nStart;
    return 1;
}

// A plane's mark is part of its cell: it travels with the cell, and a
// column the cell leaves keeps no mark of that plane. The other plane's
// mark stays where it is.
void CLayerStepCtrl::MoveCell(int nPlane, int nFrom, int nTo)
{
    LAYER_STEP_COLUMN& to = m_aGrid[nTo];
    LAYER_STEP_COLUMN& from = m_aGrid[nFrom];
    // The source keeps its layer and state; only its mark is taken away. InsertCells and
    // DeleteCells therefore have to overwrite or clear the cells left behind.
    to.nLayerNo[nPlane] = from.nLayerNo[nPlane];
    to.nState[nPlane] = from.nState[nPlane];
    const int32_t nMark = PlaneMark(nPlane);
    if (from.nMark == nMark) {
        to.nMark = nMark;
        from.nMark = 0;
    } else if (to.nMark == nMark) {
        // The arriving cell had no mark, so the one left by the cell it replaces must not pass to
        // it.
        to.nMark = 0;
    }
}

void CLayerStepCtrl::ClearCell(int nPlane, int nColumn)
{
    LAYER_STEP_COLUMN& col = m_aGrid[nColumn];
    col.nLayerNo[nPlane] = 0;
    col.nState[nPlane] = STEP_EMPTY;
    if (col.nMark == PlaneMark(nPlane)) col.nMark = 0;
}

// Opens nCount cells in one plane by shifting the rest of that plane right; the other plane and
// the takes stay put. The opened cells hold copies of the cell at nColumn, which lengthens a run
// as it is, while callers adding something else overwrite them. On 0 nothing has changed.
int CLayerStepCtrl::InsertCells(int nPlane, int nColumn, int nCount)
{
    if (nPlane < 0 || nPlane > 1 || nColumn < 0 || nColumn >= COLUMN_MAX || nCount < 1 || nCount > COLUMN_MAX ||
        nColumn + nCount > COLUMN_MAX)
        return 0;
    // Used cells are never pushed out past the last column.
    if (GetPlaneLastUsedColumn(nPlane) + nCount > COLUMN_MAX - 1) return 0;
    // Goes from right to left so that each cell is read before it is overwritten. Inserting 2 at
    // column 3 moves 4 to 6 before 3 to 5.
    for (int c = COLUMN_MAX - 1; c >= nColumn + nCount; --c) MoveCell(nPlane, c - nCount, c);
    const int32_t nMark = PlaneMark(nPlane);
    // Cells near the end of the grid may not have been a source of the shift, so their marks are
    // dropped here. The cell at nColumn still has its old content and serves as the pattern.
    for (int c = nColumn; c < nColumn + nCount; ++c) {
        if (m_aGrid[c].nMark == nMark) m_aGrid[c].nMark = 0;
        if (c > nColumn) {
            m_aGrid[c].nLayerNo[nPlane] = m_aGrid[nColumn].nLayerNo[nPlane];
            m_aGrid[c].nState[nPlane] = m_aGrid[nColumn].nState[nPlane];
        }
    }
    return 1;
}

// Closes nCount cells by shifting left. With bBoth whole columns move, takes included; otherwise
// only the cells and marks of nPlane do. A range reaching past the last used column is refused,
// with bBoth only if it does so in both planes.
int CLayerStepCtrl::DeleteCells(int nPlane, int nColumn, int nCount, int bBoth)
{
    if (nPlane < 0 || nPlane > 1 || nColumn < 0 || nColumn >= COLUMN_MAX || nCount < 1 || nCount > COLUMN_MAX ||
        nColumn + nCount > COLUMN_MAX)
        return 0;
    const int nLast = nColumn + nCount - 1;
    if (bBoth == 0) {
        if (GetPlaneLastUsedColumn(nPlane) < nLast) return 0;
    } else if (GetPlaneLastUsedColumn(0) < nLast && GetPlaneLastUsedColumn(1) < nLast) {
        return 0;
    }
    // Goes from left to right, again to read before overwriting: deleting 2 at column 3 moves 5 to
    // 3, then 6 to 4.
    for (int c = nColumn; c + nCount < COLUMN_MAX; ++c) {
        if (bBoth != 0) m_aGrid[c] = m_aGrid[c + nCount];
        else MoveCell(nPlane, c + nCount, c);
    }
    // The shift leaves the last nCount columns with their old content, which would otherwise
    // appear twice.
    for (int c = COLUMN_MAX - nCount; c < COLUMN_MAX; ++c) {
        if (bBoth != 0) m_aGrid[c] = {};
        else ClearCell(nPlane, c);
    }
    return 1;
}

// Reads the column before, so nColumn must be at least 1; there is no check here.
BOOL CLayerStepCtrl::ColumnRepeats(int nColumn, int nPlane) const
{
    const LAYER_STEP_COLUMN& col = m_aGrid[nColumn];
    const LAYER_STEP_COLUMN& prev = m_aGrid[nColumn - 1];
    return col.nLayerNo[nPlane] == prev.nLayerNo[nPlane] && col.nState[nPlane] == prev.nState[nPlane] ? TRUE : FALSE;
}

// Tells whether a take may stand at this column. A stay never starts a phase in this sense. The
// comparison goes by state alone, and column 0 counts as a start for anything but a stay or an
// empty cell.
BOOL CLayerStepCtrl::IsPhaseStart(int nColumn, int nPlane) const
{
    if (nPlane < 0 || nPlane > 1 || nColumn < 0 || nColumn >= COLUMN_MAX) return FALSE;
    const LAYER_STEP_COLUMN& col = m_aGrid[nColumn];
    if (col.nLayerNo[nPlane] == 0 || col.nState[nPlane] == STEP_STAY) return FALSE;
    return nColumn == 0 || col.nState[nPlane] != m_aGrid[nColumn - 1].nState[nPlane] ? TRUE : FALSE;
}

// Brings the grid back to its rules after an edit. The passes depend on their order: stays are
// extended first so that repeated columns can be recognised, and blanks and takes are settled last
// because deleting columns moves the ends and the phase starts.
void CLayerStepCtrl::Normalize()
{
    // A stay holds its plane until the plane's next layer.
    for (int p = 0; p < 2; ++p) {
        const int nLast = GetPlaneLastUsedColumn(p);
        // Each filled cell is the source for the next, so one stay crosses a gap of any width:
        // stay, empty, empty, in-effect becomes three stays and the in-effect. A blank right after
        // a stay is absorbed the same way. The loop stops at nLast, so the plane does not grow.
        for (int c = 0; c < nLast; ++c) {
            LAYER_STEP_COLUMN& next = m_aGrid[c + 1];
            if (m_aGrid[c].nState[p] == STEP_STAY && !IsLayerNo(next.nLayerNo[p])) {
                next.nLayerNo[p] = m_aGrid[c].nLayerNo[p];
                next.nState[p] = STEP_STAY;
            }
        }
    }
    // The plane that ends first keeps its last stay until the other ends.
    {
        const int nLast1 = GetPlaneLastUsedColumn(0), nLast2 = GetPlaneLastUsedColumn(1);
        const int q = nLast1 < nLast2 ? 0 : 1;
        const int nShort = q == 0 ? nLast1 : nLast2, nLong = q == 0 ? nLast2 : nLast1;
        // With equal ends nLong equals nShort and nothing happens; nShort is -1 for a plane
        // without layers and must not be used as an index. If one plane ends in a stay at 4 and
        // the other at 7, columns 5 to 7 become that stay.
        if (nShort >= 0 && m_aGrid[nShort].nState[q] == STEP_STAY && nLong > nShort) {
            for (int c = nShort + 1; c <= nLong; ++c) {
                m_aGrid[c].nLayerNo[q] = m_aGrid[nShort].nLayerNo[q];
                m_aGrid[c].nState[q] = STEP_STAY;
            }
            // The mark belongs to the end of the stay, which now lies at nLong.
            if (m_aGrid[nShort].nMark == PlaneMark(q)) {
                m_aGrid[nShort].nMark = 0;
                m_aGrid[nLong].nMark = PlaneMark(q);
            }
        }
    }
    // A column stands only where some plane changes.
    for (int c = 0; c < COLUMN_MAX;) {
        const LAYER_STEP_COLUMN& col = m_aGrid[c];
        if (col.nLayerNo[0] == 0 && col.nLayerNo[1] == 0) break;
        bool bRedundant = col.nLayerNo[0] == LAYER_BLANK && !IsLayerNo(col.nLayerNo[1]);
        // From the second column on, a column is redundant when each plane that shows a layer
        // repeats the column before. A stay beside a change from in-effect to action is kept; the
        // same stay beside another unchanged stay is dropped.
        if (!bRedundant && c >= 1) {
            bRedundant = true;
            for (int p = 0; p < 2; ++p)
                if (IsLayerNo(col.nLayerNo[p]) && !ColumnRepeats(c, p)) bRedundant = false;
        }
        // After a deletion c stays, because the next column has slid into its place. A refused
        // deletion, as for blanks past the last used column, has to move on or the loop would not
        // end.
        if (bRedundant && DeleteCells(0, c, 1, 1) != 0) {
            // Keeps the thumbnail on the same column content when a column before it goes.
            if (m_nThumbnailColumn > c) --m_nThumbnailColumn;
        } else {
            ++c;
        }
    }
    // Inside a plane's used columns a gap is a blank; beyond them nothing.
    for (int p = 0; p < 2; ++p) {
        const int nLast = GetPlaneLastUsedColumn(p);
        for (int c = 0; c < COLUMN_MAX; ++c) {
            LAYER_STEP_COLUMN& col = m_aGrid[c];
            // Empty and blank differ here: a blank holds a place between layers, an empty cell
            // lies after the plane's end. Deletions can turn one into the other, so both
            // directions are handled.
            if (c <= nLast && col.nLayerNo[p] == 0) {
                col.nLayerNo[p] = LAYER_BLANK;
                col.nState[p] = STEP_BLANK;
            } else if (c > nLast && col.nLayerNo[p] == LAYER_BLANK) {
                col.nLayerNo[p] = 0;
                col.nState[p] = STEP_EMPTY;
            }
        }
    }
    // Takes stand only where a phase starts.
    for (int c = 0; c < COLUMN_MAX; ++c)
        if (!IsPhaseStart(c, 0) && !IsPhaseStart(c, 1)) m_aGrid[c].nTakeType = m_aGrid[c].nTakeWait = 0;
    // An empty grid has last column -1, so any thumbnail choice is dropped with it.
    if (m_nThumbnailColumn > GetLastUsedColumn()) m_nThumbnailColumn = -1;
}

// Removes the whole run around nColumn, not just that cell, and pulls the rest of the plane left.
// Callers normalize afterwards.
BOOL CLayerStepCtrl::RemoveRunAt(int nPlane, int nColumn)
{
    int nFirst = 0, nLength = 0;
    if (GetRun(nPlane, nColumn, nFirst, nLength) == 0) return FALSE;
    return DeleteCells(nPlane, nFirst, nLength, 0) != 0 ? TRUE : FALSE;
}

// Fits each occurrence of the layer in both planes to its present effects: in-effect, action if it
// has one, stay, out-effect if it has one. Returns 1 if a phase was added or removed, and leaves
// normalizing to the caller.
int CLayerStepCtrl::RelayoutLayer(int nLayerNo)
{
    int bChanged = 0;
    const BOOL bAction = LayerHasAction(nLayerNo), bOut = LayerHasOutEffect(nLayerNo);
    auto is = [&](int nPlane, int c, int nState) {
        return c < COLUMN_MAX && m_aGrid[c].nLayerNo[nPlane] == nLayerNo && m_aGrid[c].nState[nPlane] == nState;
    };
    for (int p = 0; p < 2; ++p) {
        int c = 0;
        while (c < COLUMN_MAX) {
            if (m_aGrid[c].nLayerNo[p] != nLayerNo) {
                ++c;
                continue;
            }
            // The phase after the in-effect: the action, or straight to the stay.
            int i = c + 1;
            while (is(p, i, STEP_IN)) ++i;
            if (i >= COLUMN_MAX) break;
            if (bAction && !is(p, i, STEP_ACT)) {
                // InsertCells leaves a copy of the shifted cell at i, so it is overwritten at
                // once. In-effect at 2 and stay at 3 become in-effect 2, action 3, stay 4. If
                // there is no room the occurrence stays as it is.
                if (InsertCells(p, i, 1) != 0) {
                    m_aGrid[i].nLayerNo[p] = nLayerNo;
                    m_aGrid[i].nState[p] = STEP_ACT;
                    bChanged = 1;
                }
            } else if (!bAction && m_aGrid[i].nLayerNo[p] == nLayerNo && m_aGrid[i].nState[p] != STEP_STAY) {
                // Only the layer's own cells go: a record may end the
                // occurrence without a stay, right before another layer.
                if (RemoveRunAt(p, i)) bChanged = 1;
            }
            // The phase after the stay: the out-effect or nothing.
            int j = i;
            while (j < COLUMN_MAX && m_aGrid[j].nLayerNo[p] == nLayerNo && m_aGrid[j].nState[p] != STEP_STAY) ++j;
            // Without a stay there is no place for an out-effect. j is past c by now, so the scan
            // still advances.
            if (!is(p, j, STEP_STAY)) {
                c = j;
                continue;
            }
            int nFirst = 0, nLength = 0;
            GetRun(p, j, nFirst, nLength);
            const int e = nFirst + nLength;
            if (e >= COLUMN_MAX) break;
            if (bOut && !is(p, e, STEP_OUT)) {
                if (InsertCells(p, e, 1) != 0) {
                    m_aGrid[e].nLayerNo[p] = nLayerNo;
                    m_aGrid[e].nState[p] = STEP_OUT;
                    bChanged = 1;
                }
            } else if (!bOut && is(p, e, STEP_OUT)) {
                if (RemoveRunAt(p, e)) bChanged = 1;
            }
            c = e;
            // Resumes behind the out-effect; otherwise its cells would be taken for a new
            // occurrence of the layer.
            if (is(p, e, STEP_OUT) && GetRun(p, e, nFirst, nLength) != 0) c = nFirst + nLength;
        }
    }
    return bChanged;
}

// Gives the stretched run's length in columns, measured from its first column to the pointer, at
// least 1 and at most up to the grid's end.
int CLayerStepCtrl::GetDragLength(CPoint point) const
{
    const int w = m_nColumnWidth;
    if (w <= 0 || m_nCurrentColumn < 0 || m_nCurrentColumn >= COLUMN_MAX) return 1;
    RECT rc{};
    GetClientRect(&rc);
    // A pointer outside the window counts as its border. The inner max keeps the upper bound from
    // falling below the lower one when the client area is empty, which std::clamp does not allow.
    const int x = std::clamp<int>(point.x, rc.left, std::max<int>(rc.left, rc.right - 1));
    const int x0 = m_nCurrentColumn * w - m_nScrollX;
    // Subtracting half a width rounds to the nearest edge. With w 40 and x 120 past the run's
    // start, (120 - 20) / 40 is 2 and the length 3, so pressing the edge of a three-column run
    // without moving keeps it at 3.
    const int q = (x - x0 - w / 2) / w;
    const int nLength = q < 0 ? 1 : q + 1;
    return std::min(nLength, COLUMN_MAX - m_nCurrentColumn);
}

// ---- commands ----------------------------------------------------------------

BOOL CLayerStepCtrl::OnCommand(UINT nID)
{
    if (nID >= ID_INSERT_FIRST && nID < ID_INSERT_FIRST + COLUMN_MAX) InsertLayer(static_cast<int>(nID - ID_INSERT_FIRST));
    else if (nID == ID_INSERT_BLANK) InsertBlank();
    else if (nID == ID_DELETE) DeleteAtCurrent();
    else if (nID == ID_TAKE_NONE) SetTakeType(0);
    else if (nID >= ID_TAKE_FIRST && nID < ID_TAKE_FIRST + 4) SetTakeType(static_cast<int>(nID - ID_TAKE_FIRST) + 1);
    else if (nID >= ID_THUMBNAIL && nID < ID_THUMBNAIL + COLUMN_MAX) {
        m_nThumbnailColumn = static_cast<int>(nID - ID_THUMBNAIL);
        RedrawAll();
    } else if (nID >= ID_IN_EFFECT && nID < ID_ACTION) {
        // Splits the offset back into column and plane: 5 is column 5 of plane 0, COLUMN_MAX + 5
        // is column 5 of plane 1. A cell without a layer ends in EditLayerEffect returning FALSE.
        const int n = static_cast<int>(nID - ID_IN_EFFECT);
        EditLayerEffect(m_aGrid[n % COLUMN_MAX].nLayerNo[n / COLUMN_MAX], FALSE, this);
    } else if (nID >= ID_ACTION && nID < ID_OUT_EFFECT) {
        // The action icon only shows what the layer does.
    } else if (nID >= ID_OUT_EFFECT && nID < ID_OUT_EFFECT + 2 * COLUMN_MAX) {
        const int n = static_cast<int>(nID - ID_OUT_EFFECT);
        EditLayerEffect(m_aGrid[n % COLUMN_MAX].nLayerNo[n / COLUMN_MAX], TRUE, this);
    } else if (nID >= ID_MARK && nID < ID_MARK + kGapMax) CycleMark(static_cast<int>(nID - ID_MARK));
    else if (nID >= ID_TAKE_BUTTON && nID < ID_TAKE_BUTTON + kGapMax) OpenTakeMenu(static_cast<int>(nID - ID_TAKE_BUTTON));
    else return FALSE;
    return TRUE;
}

void CLayerStepCtrl::InsertLayer(int nIndex)
{
    // The current cell is copied before ResetCurrent, so each way out leaves it reset while the
    // insertion still knows its place.
    const int nPlane = m_nCurrentPlane, nColumn = m_nCurrentColumn;
    ResetCurrent();
    const int nLayerNo = nIndex + 1;
    if (GetListLayer(nLayerNo) == nullptr || nPlane < 0 || nColumn < 0) return;
    const BOOL bAction = LayerHasAction(nLayerNo), bOut = LayerHasOutEffect(nLayerNo);
    // In-effect and stay are always placed, action and out-effect only if the layer has them: an
    // action without an out-effect makes 4 - 0 - 1 = 3 cells.
    const int nCount = 4 - (bAction ? 0 : 1) - (bOut ? 0 : 1);
    if (InsertCells(nPlane, nColumn, nCount) == 0) {
        KwMessageBox(u"ステップをずらすのに失敗しました。", CString(), MB_OK);
        return;
    }
    int c = nColumn;
    // Writes one phase and steps on, replacing the copies that InsertCells left.
    auto put = [&](int nState) {
        m_aGrid[c].nLayerNo[nPlane] = nLayerNo;
        m_aGrid[c++].nState[nPlane] = nState;
    };
    put(STEP_IN);
    if (bAction) put(STEP_ACT);
    put(STEP_STAY);
    if (bOut) put(STEP_OUT);
    Normalize();
    RedrawAll();
}

void CLayerStepCtrl::InsertBlank()
{
    const int nPlane = m_nCurrentPlane, nColumn = m_nCurrentColumn;
    ResetCurrent();
    // Also covers the case of no current cell: InsertCells refuses negative positions, so the
    // writes below get valid indexes.
    if (InsertCells(nPlane, nColumn, 1) == 0) return;
    m_aGrid[nColumn].nLayerNo[nPlane] = LAYER_BLANK;
    m_aGrid[nColumn].nState[nPlane] = STEP_BLANK;
    Normalize();
    RedrawAll();
}

// Deletes the whole occurrence under the current cell, whichever phase was chosen; on a blank,
// just the run of blanks.
void CLayerStepCtrl::DeleteAtCurrent()
{
    const int nPlane = m_nCurrentPlane, nColumn = m_nCurrentColumn;
    ResetCurrent();
    if (nPlane < 0 || nPlane > 1 || nColumn < 0 || nColumn >= COLUMN_MAX) return;
    const int32_t nLayerNo = m_aGrid[nColumn].nLayerNo[nPlane];
    if (nLayerNo == LAYER_BLANK) {
        RemoveRunAt(nPlane, nColumn);
    } else if (nLayerNo != 0) {
        // Back through the occurrence to its in-effect, on this layer's own
        // cells only.
        int c = nColumn;
        // Moves c to just before the run of the given state, or to its first cell for the
        // in-effect. A state that does not match leaves c alone, so absent phases are passed over.
        // With in-effect 2, action 3, stay 4 to 5 and out-effect 6, starting at 5 gives 3, then 2,
        // and stays at 2.
        auto stepBack = [&](int nState) {
            int nFirst = 0, nLength = 0;
            if (c < 0 || m_aGrid[c].nLayerNo[nPlane] != nLayerNo || m_aGrid[c].nState[nPlane] != nState) return;
            GetRun(nPlane, c, nFirst, nLength);
            c = nState == STEP_IN ? nFirst : nFirst - 1;
        };
        stepBack(STEP_OUT);
        stepBack(STEP_STAY);
        stepBack(STEP_ACT);
        stepBack(STEP_IN);
        if (c >= 0 && m_aGrid[c].nLayerNo[nPlane] == nLayerNo && m_aGrid[c].nState[nPlane] == STEP_IN) {
            const BOOL bAction = LayerHasAction(nLayerNo), bOut = LayerHasOutEffect(nLayerNo);
            // Each removal pulls the plane left, so the next phase arrives at the same c. The
            // layer check keeps a following layer from being removed when a phase is absent.
            for (int nState : {int(STEP_IN), bAction ? int(STEP_ACT) : -1, int(STEP_STAY), bOut ? int(STEP_OUT) : -1})
                if (nState >= 0 && m_aGrid[c].nLayerNo[nPlane] == nLayerNo && m_aGrid[c].nState[nPlane] == nState)
                    RemoveRunAt(nPlane, c);
        }
    }
    Normalize();
    RedrawAll();
}

void CLayerStepCtrl::SetTakeType(int nType)
{
    const int nColumn = m_nCurrentColumn;
    ResetCurrent();
    // A take belongs to the change into its column, so column 0 has none. Its edit field is
    // addressed by the gap before it, hence nColumn - 1.
    if (nColumn < 1 || nColumn >= COLUMN_MAX) return;
    m_aGrid[nColumn].nTakeType = nType;
    DrawTake(nColumn);
    FocusTakeEdit(nColumn - 1);
}

void CLayerStepCtrl::CycleMark(int nGap)
{
    // True if the plane's stay ends at this gap and something other than the same layer follows. A
    // stay that goes on into its own out-effect does not count.
    auto leaves = [&](int p) {
        return m_aGrid[nGap].nState[p] == STEP_STAY && m_aGrid[nGap + 1].nLayerNo[p] != m_aGrid[nGap].nLayerNo[p];
    };
    int32_t& m = m_aGrid[nGap].nMark;
    // With both planes leaving, the mark goes 0, 1, 2 and back to 0. With one leaving, it switches
    // between 0 and that plane's value; with none it stays unchanged.
    if (leaves(0)) m = leaves(1) ? (m + 1) % 3 : (m == 0 ? 1 : 0);
    else if (leaves(1)) m = m == 0 ? 2 : 0;
    RedrawAll();
}

void CLayerStepCtrl::OpenTakeMenu(int nGap)
{
    if (nGap > GetLastUsedColumn()) return;
    // SetTakeType reads the current column, so it is set before the menu opens. A chosen command
    // resets it itself; a dismissed menu is reset below.
    m_nCurrentColumn = nGap + 1;
    CMenu menuBar;
    CMenu* pPopup = BuildTypeMenu(menuBar);
    const UINT nChosen = pPopup != nullptr ? TrackTakeMenu(pPopup, nGap) : 0;
    if (nChosen != 0) OnCommand(nChosen);
    else ResetCurrent();
}

void CLayerStepCtrl::OnChangeTakeWait(int nGap, const CString& strText)
{
    if (nGap < 0 || nGap >= kGapMax) return;
    LAYER_STEP_COLUMN& col = m_aGrid[nGap + 1];
    // Only take types 2 to 4 accept a wait. Negative input is stored as 0, and so is text that
    // does not start with a number.
    if (col.nTakeType < 2 || col.nTakeType > 4) return;
    col.nTakeWait = std::max(0, _wtoi(strText.GetString()));
}

BOOL CLayerStepCtrl::EditLayerEffect(int nLayerNo, BOOL bOut, QWidget* pOwner)
{
    CLayer* pLayer = GetListLayer(nLayerNo);
    if (pLayer == nullptr) return FALSE;
    CEffectDialog dlg(pOwner);
    LoadEffectDialog(dlg, *pLayer, bOut != FALSE);
    if (dlg.DoModal() != IDOK) return FALSE;
    // The layer must be stored before RelayoutLayer, which asks it which phases it now needs.
    // Cancelling returns earlier and leaves both layer and grid alone.
    StoreEffectDialog(dlg, *pLayer, bOut != FALSE);
    RelayoutLayer(nLayerNo);
    Normalize();
    RedrawAll();
    m_pDialog->FillLayerList();
    m_pDialog->m_bChanged = 1;
    return TRUE;
}

// ---- menus -------------------------------------------------------------------

CMenu* CLayerStepCtrl::BuildTypeMenu(CMenu& menuBar)
{
    return menuBar.LoadMenu(IDR_STEP_MENU) ? NamedPopup(menuBar, u"STEP_TYPE") : nullptr;
}

CMenu* CLayerStepCtrl::BuildCellMenu(CMenu& menuBar, int nPlane, int nColumn) const
{
    if (nPlane < 0 || nPlane > 1 || nColumn < 0 || nColumn >= COLUMN_MAX || !menuBar.LoadMenu(IDR_STEP_MENU))
        return nullptr;
    CMenu* pPopup = NamedPopup(menuBar, u"STEP_POPUP");
    CMenu* pInsert = pPopup != nullptr ? pPopup->GetSubMenu(0) : nullptr;
    if (pInsert == nullptr) return nullptr;
    pInsert->RemoveMenu(0, MF_BYPOSITION);
    // Looks through both planes, so a layer placed in either one is greyed and cannot be inserted
    // a second time from this menu.
    auto placed = [&](int32_t nLayerNo) {
        for (const LAYER_STEP_COLUMN& col : m_aGrid)
            if (col.nLayerNo[0] == nLayerNo || col.nLayerNo[1] == nLayerNo) return true;
        return false;
    };
    // Items 20000 + k run into the blank's 20101 past the hundredth layer.
    const int nLayers = m_pDialog != nullptr ? std::min<int>(static_cast<int>(m_pDialog->m_aLayers.size()), COLUMN_MAX) : 0;
    for (int k = 0; k < nLayers; ++k) {
        CLayer* pLayer = m_pDialog->m_aLayers[static_cast<size_t>(k)];
        const UINT nID = ID_INSERT_FIRST + static_cast<UINT>(k);
        // A null entry still gets an item, with an empty title.
        pInsert->AppendMenu(MF_STRING, nID, pLayer != nullptr ? pLayer->GetTitle().GetString() : u"");
        if (placed(k + 1)) pInsert->EnableMenuItem(nID, MF_BYCOMMAND | MF_GRAYED);
    }
    pInsert->AppendMenu(MF_STRING, ID_INSERT_BLANK, u"ブランク");
    const LAYER_STEP_COLUMN& col = m_aGrid[nColumn];
    if (col.nLayerNo[nPlane] == LAYER_BLANK) pInsert->EnableMenuItem(ID_INSERT_BLANK, MF_BYCOMMAND | MF_GRAYED);
    // Inside a layer's occurrence inserting is greyed, since it would split the layer. The test
    // holds for two empty cells as well, so behind a plane's end only the first empty column takes
    // an insertion.
    if (nColumn > 0 && col.nLayerNo[nPlane] == m_aGrid[nColumn - 1].nLayerNo[nPlane])
        pPopup->EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED);
    if (col.nLayerNo[nPlane] == 0) pPopup->EnableMenuItem(ID_DELETE, MF_BYCOMMAND | MF_GRAYED);
    return pPopup;
}

void CLayerStepCtrl::OpenCellMenu(int nPlane, int nColumn, CPoint ptScreen)
{
    m_nCurrentPlane = nPlane;
    m_nCurrentColumn = nColumn;
    CMenu menuBar;
    CMenu* pPopup = BuildCellMenu(menuBar, nPlane, nColumn);
    const UINT nChosen = pPopup != nullptr ? TrackCellMenu(pPopup, ptScreen) : 0;
    if (nChosen != 0) OnCommand(nChosen);
    else ResetCurrent();
}

// ---- mouse -------------------------------------------------------------------

CPoint CLayerStepCtrl::ToScreen(CPoint point) const
{
    const QPoint global = mapToGlobal(QPoint(point.x, point.y));
    return CPoint{global.x(), global.y()};
}

// Finds the run whose right end can be dragged from an edge zone and gives its first column. At
// the left edge of column 0 this asks for column -1, which GetRun refuses.
BOOL CLayerStepCtrl::EdgeRun(int nPlane, int nColumn, int nZone, int& nFirst) const
{
    if (nZone != 1 && nZone != 2) return FALSE;
    // The left edge belongs to the run that ends there.
    int nLength = 0;
    return GetRun(nPlane, nZone == 1 ? nColumn - 1 : nColumn, nFirst, nLength) != 0 ? TRUE : FALSE;
}

void CLayerStepCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    const CPoint ptScreen = ToScreen(point);
    int nPlane = 0, nColumn = 0, nZone = 0, nFirst = 0;
    if (HitTest(ptScreen, nPlane, nColumn, nZone) == 0) {
        // Pictures, icons and marks answer clicks as their commands.
        if (const UINT nID = ItemAt(point); nID != 0) OnCommand(nID);
        return;
    }
    if (nZone == 0) {
        OpenCellMenu(nPlane, nColumn, ptScreen);
        return;
    }
    if (!EdgeRun(nPlane, nColumn, nZone, nFirst)) return;
    m_bStretching = 1;
    m_nCurrentPlane = nPlane;
    // The current column is the run's first column, not the one pressed, because GetDragLength
    // measures from it.
    m_nCurrentColumn = nFirst;
    m_nStretchLength = RepeatCount(nPlane, nFirst);
    setCursor(Qt::SizeHorCursor);
}

void CLayerStepCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (m_bStretching != 0) {
        // While dragging only the shown length changes; the grid is edited once, on release.
        m_nStretchLength = GetDragLength(point);
        update();
        return;
    }
    int nPlane = 0, nColumn = 0, nZone = 0, nFirst = 0;
    if (HitTest(ToScreen(point), nPlane, nColumn, nZone) != 0 && EdgeRun(nPlane, nColumn, nZone, nFirst))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

// Counts to the right only, so nFirst must be the start of the run.
int CLayerStepCtrl::RepeatCount(int nPlane, int nFirst) const
{
    int n = 1;
    while (nFirst + n < COLUMN_MAX && m_aGrid[nFirst + n].nLayerNo[nPlane] == m_aGrid[nFirst].nLayerNo[nPlane] &&
           m_aGrid[nFirst + n].nState[nPlane] == m_aGrid[nFirst].nState[nPlane])
        ++n;
    return n;
}

void CLayerStepCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (m_bStretching == 0) return;
    const int nPlane = m_nCurrentPlane, nFirst = m_nCurrentColumn;
    const int nNew = GetDragLength(point);
    const int nOld = RepeatCount(nPlane, nFirst);
    // Cells are added or taken at the front of the run. They are all alike, but this way the last
    // cell survives with its mark, which has to stay at the end. If InsertCells finds no room, the
    // run keeps its length.
    if (nNew > nOld) InsertCells(nPlane, nFirst, nNew - nOld);
    else if (nNew < nOld) DeleteCells(nPlane, nFirst, nOld - nNew, 0);
    m_bStretching = 0;
    m_nStretchLength = 0;
    ResetCurrent();
    unsetCursor();
    if (nNew != nOld) {
        // Normalize may shorten a stretch again: added columns in which neither plane changes are
        // dropped.
        Normalize();
        RedrawAll();
    }
}

// ---- storing -------------------------------------------------------------------

void CLayerStepCtrl::AddStep(CLayerStepDialog& dlg, CLayerCtrl* pLayerCtrl)
{
    if (auto& hook = AddStepHookRef()) {
        hook(dlg, pLayerCtrl);
        return;
    }
    if (pLayerCtrl == nullptr) return;
    CLayerCtrl& ctrl = *pLayerCtrl;
    VYR_LAYER_INFO info{};
    std::vector<int> aOverlay(static_cast<size_t>(ctrl.GetLayerCount()), 0);
    int nThumbnailStep = -1;
    dlg.GridToSteps(info, aOverlay, nThumbnailStep);
    // GridToSteps leaves -1 if there is no thumbnail; the controller gets the number counted from
    // 1, so that becomes 0.
    ctrl.SetLayerThumbnailStep(nThumbnailStep + 1);
    ctrl.SetLayerWaitType(info.LayerWaitType);
    for (int i = 0; i < ctrl.GetLayerCount(); ++i)
        if (CLayer* pLayer = ctrl.GetLayer(i)) pLayer->SetOverlayMode(aOverlay[static_cast<size_t>(i)]);
    // The old steps go first, as the loop below only appends.
    ctrl.RemoveAllLayerStep();
    // Keeps the count within the bounds of info.Step.
    const int nSteps = std::clamp<int>(info.LayerStepSize, 0, VYR_LAYER_STEP_MAX);
    for (int j = 0; j < nSteps; ++j) {
        CLayerStep step(info.Step[j]);
        for (int p = 0; p < 2; ++p) {
            // Steps refer to layers by number from 1, the controller's list by index from 0. The
            // layer's ID is stored as well; blank and empty planes get an empty one.
            const int nNo = step.GetLayerNo(p);
            step.SetLayerID(p, IsLayerNo(nNo) ? ctrl.GetLayerID(nNo - 1).GetString() : u"");
        }
        ctrl.AddLayerStep(step);
    }
    // With steps the global in-effect is fixed to type 12 with its other settings cleared. Without
    // steps only the layer mode is set: 3 for a single layer of mode 2, otherwise 0. The
    // out-effect below is stored in both cases.
    if (nSteps > 0) {
        ctrl.SetLayerMode(1);
        ctrl.SetGlobalInEffectType(12);
        ctrl.SetGlobalInEffectPattern(0);
        ctrl.SetGlobalInEffectDir(0);
        ctrl.SetGlobalInEffectSpeed(0);
        ctrl.SetGlobalInEffect2dv(CString());
        ctrl.SetGlobalInEffect3dv(CString());
    } else {
        CLayer* pOnly = ctrl.GetLayerCount() == 1 ? ctrl.GetLayer(0) : nullptr;
        ctrl.SetLayerMode(pOnly != nullptr && pOnly->GetLayerMode() == 2 ? 3 : 0);
    }
    const CLayerStepOutEffect& out = dlg.m_OutEffect;
    ctrl.SetGlobalOutEffectType(out.nType);
    ctrl.SetGlobalOutEffectPattern(out.nPattern);
    ctrl.SetGlobalOutEffectDir(out.nDir);
    ctrl.SetGlobalOutEffectSpeed(out.nSpeed);
    ctrl.SetGlobalOutEffect2dv(out.str2dv);
    ctrl.SetGlobalOutEffect3dv(out.str3dv);
}

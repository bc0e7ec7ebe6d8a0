// The placement family of the document's edit tables: whole-area
// placement, placement against one another and against the key object,
// distribution, move by entered amounts or by the move list, and shape
// conversion. Every row marks the document modified and sends
// HINT_PROPERTIES_CHANGED.
#include "editor/document/CptDrawDoc.h"
#include "editor/document/DocHintShort.h"

#include "editor/document/CptDrawDocInternal.h"
#include "editor/document/DocEditBoxes.h"
#include "editor/document/DocEditSeams.h"
#include "editor/document/DocEditTables.h"
#include "editor/layers/MoveListDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawIni.h"
#include "platform/MessageBox.h"

namespace {

using Cmd = CCptDrawCommand;
constexpr int NZ = KW_EDIT_NONZERO;
constexpr int NONE = KW_EDIT_UPDATE_NONE;
using doc_hint_short::P;

// The move list named by the application's settings; empty without one.
CString MoveListPath() { return CString(DocDrawIni().GetMoveListPath()); }

// The gap box of "横間数値入力" and "縦間数値入力", then the gap in the
// direction; 0 when the operator cancelled.
CDocEditCommand GapRow(UINT nID, int nDirection)
{
    CDocEditCommand r;
    r.nID = nID;
    r.fnCall = [nDirection](CCptDrawDoc&, Cmd& cmd) {
        int nGap = 0;
        return AskDistributeGap(nGap) ? cmd.DistributeActiveObject2(nDirection, nGap) : 0;
    };
    r.nLabel = 20029;
    r.lHint = P;
    return r;
}

CDocEditCommand MoveByRow()
{
    CDocEditCommand r;
    r.nID = 33617;
    r.fnCall = [](CCptDrawDoc&, Cmd& cmd) {
        int dx = 0, dy = 0;
        return AskMoveAmounts(dx, dy) ? cmd.MoveActiveObject(dx, dy, TRUE) : 0;
    };
    r.nLabel = 19980;
    r.lHint = P;
    return r;
}

CDocEditCommand MoveListRow()
{
    CDocEditCommand r;
    r.nID = 33619;
    r.fnCall = [](CCptDrawDoc&, Cmd& cmd) {
        const CString strPath = MoveListPath();
        if (strPath.IsEmpty()) return 0;
        CMoveListDialog dlg;
        dlg.m_strPath = strPath;
        if (RunEditDialog([&] { return dlg.DoModal(); }) != IDOK) return 0;
        const int* v = dlg.m_nValue;
        return cmd.MoveObject(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    };
    r.nLabel = 19980;
    r.lHint = P;
    r.nUpdate = KW_EDIT_UPDATE_OWN;
    r.fnUpdate = [](CCptDrawDoc&, CCmdUI* p) { p->Enable(CMoveListDialog::IsBuilt() && !MoveListPath().IsEmpty()); };
    return r;
}

CDocEditCommand ConvertRow(UINT nID, int nKind)
{
    CDocEditCommand r = FixedEditRow(nID, [nKind](Cmd& c) { return c.ConvertActiveObject(nKind); }, NZ, TRUE, 20030,
                                     P, 0, KW_EDIT_UPDATE_OWN);
    r.fnUpdate = [nKind](CCptDrawDoc& doc, CCmdUI* p) {
        p->Enable(doc.GetCommand()->IsConvertActiveObject(nKind) != 0);
    };
    return r;
}

} // namespace

CDocEditCommand CCptDrawDoc::AlignToLayerRow(UINT nID, int nPlacement)
{
    CDocEditCommand r;
    r.nID = nID;
    r.fnCall = [nPlacement](CCptDrawDoc& doc, Cmd& cmd) {
        double e[4];
        doc.GetPlacementEdges(e);
        return cmd.AlignActiveObjectWithLayer(nPlacement, e[0] * 100, e[1] * 100, e[2] * 100, e[3] * 100);
    };
    r.nLabel = KW_EDIT_LABEL_TEXT;
    r.pszLabel = u"全面配置";
    r.lHint = P;
    return r;
}

int CCptDrawDoc::AlignToLayer(int nPlacement) { return RunEditCommand(AlignToLayerRow(0, nPlacement)) != 0; }

std::vector<CDocEditCommand> PlacementEditRows()
{
    std::vector<CDocEditCommand> rows;
    // The whole-area modes 15 to 17 follow a gap: 33552 is no command.
    for (int nMode = 0; nMode < 18; ++nMode)
        rows.push_back(CCptDrawDoc::AlignToLayerRow(nMode < 15 ? 33537 + nMode : 33538 + nMode, nMode));
    for (int nMode = 0; nMode < 18; ++nMode)
        rows.push_back(FixedEditRow(33569 + nMode, [nMode](Cmd& c) { return c.AlignActiveObjectWithObject(nMode); },
                                    NZ, TRUE, 20028, P, 0, NONE));
    for (int nMode = 0; nMode < 18; ++nMode)
        rows.push_back(FixedEditRow(33761 + nMode,
                                    [nMode](Cmd& c) { return c.AlignActiveObjectWithKeyObject(nMode); }, NZ, TRUE,
                                    20028, P, 0, NONE));
    const struct {
        UINT nID;
        int nCode;
    } distribute[] = {{33601, 0}, {33602, 1}, {33603, 2}, {33604, 6}, {33606, 3}, {33607, 4}, {33608, 5}, {33609, 7}};
    for (const auto& d : distribute)
        rows.push_back(FixedEditRow(d.nID, [n = d.nCode](Cmd& c) { return c.DistributeActiveObject(n); }, NZ, TRUE,
                                    20029, P, 0, NONE));
    rows.push_back(GapRow(33605, 0));
    rows.push_back(GapRow(33610, 1));
    rows.push_back(MoveByRow());
    rows.push_back(MoveListRow());
    const struct {
        UINT nID;
        int nKind;
    } convert[] = {{33649, 4}, {33650, 5}, {33651, 6}, {33652, 7}, {33653, 2}, {33654, 3}, {33655, 8}, {33656, 14}};
    for (const auto& c : convert) rows.push_back(ConvertRow(c.nID, c.nKind));
    return rows;
}

void CCptDrawDoc::GetPlacementEdges(double e[4])
{
    // Per axis: kind 0 the safety frame's two margins, kind 1 the safety
    // lines' one margin on both sides, any other kind the whole layer.
    auto axis = [](int nKind, double dNear, double dFar, double dBoth, double& dFrom, double& dTo) {
        if (nKind == 0) dFrom = dNear, dTo = 1 - dFar;
        else if (nKind == 1) dFrom = dBoth, dTo = 1 - dBoth;
        else dFrom = 0, dTo = 1;
    };
    axis(m_nAlignLayerX, m_dSafeX1, m_dSafeX2, m_dSafeV, e[0], e[2]);
    axis(m_nAlignLayerY, m_dSafeY1, m_dSafeY2, m_dSafeH, e[1], e[3]);
}

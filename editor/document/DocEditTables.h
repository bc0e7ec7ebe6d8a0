#pragma once
// The families of the document's edit tables, shared by the files that
// hold them; only the document's edit code includes this.

#include <vector>

#include "editor/document/CptDrawDoc.h"

// Selection: select all, deselect, append, stepping through objects and
// points.
std::vector<CDocEditCommand> SelectionEditRows();
// Deletion, visibility, lock, grouping and stacking order.
std::vector<CDocEditCommand> ArrangeEditRows();
// Whole-area placement, placement against one another and against the key
// object, distribution, move and shape conversion.
std::vector<CDocEditCommand> PlacementEditRows();

// Puts rows into the document's command map, each with its update rule;
// the rows must outlive the document (the tables are static).
void InstallEditRows(CCptDrawDoc& doc, const std::vector<CDocEditCommand>& rows);

// A row whose engine call takes only fixed arguments.
template <class Fn>
CDocEditCommand FixedEditRow(UINT nID, Fn fn, int nTest, BOOL bModified, UINT nLabel, LPARAM lHint, LPARAM lHint2,
                             int nUpdate)
{
    CDocEditCommand r;
    r.nID = nID;
    r.fnCall = [fn](CCptDrawDoc&, CCptDrawCommand& cmd) { return fn(cmd); };
    r.nTest = nTest;
    r.bModified = bModified;
    r.nLabel = nLabel;
    r.lHint = lHint;
    r.lHint2 = lHint2;
    r.nUpdate = nUpdate;
    return r;
}

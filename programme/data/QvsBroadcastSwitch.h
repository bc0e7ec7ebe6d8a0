#pragma once
// The switch of a broadcast copied whole. Its new line folders are copied
// into a staging folder of their own in the programme folder
// (QvsCopyingPrefix); the switch then sets the old broadcast's line folders
// aside into the staging folder and puts the new ones in their places.
//
// The switch keeps its journal in the staging folder: the record
// ("switch.kw": the destination's location name, programme and broadcast,
// then the names of the old line folders), written before the first
// rename, the folders' identities ("lines.kw", written before the record;
// a record without it is one of an older copier), and the marks that the
// old lines are aside ("placing.kw") or that the switch is being undone
// ("rollback.kw", the identities renamed, so that a full disk still takes
// the mark). A step that fails undoes the switch at once: the old
// lines go back, the new ones back into the staging folder, the marks
// go, so the old broadcast stands and a failure said is true. Only a
// killed copier leaves a switch behind, and whoever next opens the
// programme folder settles it (QvsSettleBroadcastCopies): undone while
// nothing of the old broadcast is aside, else finished.
//
// No Qt here: the data layer runs on workers and in test children.

#include <functional>
#include <vector>

#include "platform/CString.h"

class CQvsScSelectInit;

// Deletes the orders of a broadcast that a switch replaced: the location
// name, the broadcast and the programme of the record.
using QvsSwitchOrders =
    std::function<void(const CString& strName, const CString& strBroadcast, const CString& strProgram)>;

// The orders kept by the order system the engine names (the broadcast
// delete's passes); null without an engine: nothing is deleted.
QvsSwitchOrders QvsOrdersOf(const CQvsScSelectInit* pEngine);

enum class QVS_SWITCH_END {
    kSwitched,    // the new lines stand, the old broadcast's orders are gone
    kRolledBack,  // a step failed (QvsGetLastError its cause); the old broadcast stands as it was
    kLeft,        // a step failed and so did putting the old back: the journal stays for the next opener
    kStopped,     // stopped by the test's step, as a killed copier stops
    kHeld,        // an old line still in place is open on a terminal: nothing was changed, the journal stays
};

// Runs the switch of the held staging folder strStage (no trailing "\")
// into strProgramFolder (ending in "\"). oldLines: the names of the old
// broadcast's line folders found in the programme folder. The caller
// removes the staging folder after kSwitched and kRolledBack, and lets it
// go otherwise.
QVS_SWITCH_END QvsSwitchBroadcast(const CString& strStage, const CString& strProgramFolder,
                                  const CString& strLocationName, const CString& strProgram,
                                  const CString& strBroadcast, const std::vector<CString>& oldLines,
                                  const QvsSwitchOrders& fnOrders);

// Settles the staging folders in strProgramFolder (ending in "\") whose
// copiers have gone: a recorded switch is finished or undone, a staging
// folder without one removed; those a live copier holds stay. Answers the
// staging folders whose switch could not be settled (they stay recorded
// for the next opener; a new staging folder of the same prefix would
// remove them, so no copy of that broadcast may begin).
// A switch to be finished whose old lines still in place include one a
// terminal has open (its "*.LOC" lock file held) is left as it stands, for
// an opening after the terminal let it go: each such line is logged (with
// the engine's logging) and its message ("'%s' を削除できませんでした。\n\n%s
// で使用中です。", the line folder and the terminals named from pEngine's
// machine list) added to *pHeld, for the opener's box.
std::vector<CString> QvsSettleBroadcastCopies(const CString& strProgramFolder, const QvsSwitchOrders& fnOrders,
                                              const CQvsScSelectInit* pEngine = nullptr,
                                              std::vector<CString>* pHeld = nullptr);
// The same with the engine's orders.
std::vector<CString> QvsSettleBroadcastCopies(const CString& strProgramFolder, const CQvsScSelectInit* pEngine,
                                              std::vector<CString>* pHeld = nullptr);

// The steps, for the tests' seams.
enum QVS_COPY_STEP : int {
    kQvsStepStaged = 1,       // a line copied into the staging folder
    kQvsStepRecorded = 2,     // the switch recorded
    kQvsStepAside = 3,        // an old line set aside
    kQvsStepPlaced = 4,       // a new line in place
    kQvsStepOrdersGone = 5,   // the old broadcast's orders deleted
    kQvsStepPlacingMark = 6,  // the mark that the old lines are aside
    kQvsStepPutBack = 7,      // an old line put back
    kQvsStepReturned = 8,     // a new line returned to the staging folder
};
// Test seams: fnStep is asked after each step (false: the copier stops
// there, as a killed one would, leaving everything as it is); fnFault
// before each rename and mark of the switch (true: that operation fails as
// a full disk or a folder of another account makes it fail). Null: none.
void QvsSetBroadcastCopyStep(bool (*fnStep)(int nStep));
void QvsSetBroadcastCopyFault(bool (*fnFault)(int nStep));
// The step seam, for the copier's own steps before the switch.
bool QvsBroadcastCopyStep(int nStep);

#pragma once
// What the gradation editor's buttons and marker lines do to its records,
// without the widgets: each operation changes the state and answers which
// displays must follow, so the dialog only redraws and a test can check
// the record algebra directly. The state is the dialog's: the record it
// opened with, its one step of undo, the working record, the gradient
// being edited (0 colour, 1 key) and the current entry of that gradient.

#include <array>

#include "engine/objects/DrawInfoRecords.h"
#include "platform/WinTypes.h"

struct CGradationState {
    _KWK_BRUSH m_brOpen;
    _KWK_BRUSH m_brUndo;
    _KWK_BRUSH m_brWork;
    int m_nEdited = 0;
    int m_nCurrent = 0;
};

// The displays an operation asks for, from least to most.
enum class EGradRefresh {
    None,           // nothing changed
    Preview,        // the preview and the bar
    PreviewCentre,  // those and the centre controls
    MoveColor,      // preview, both lines, colour and key controls
    MoveKey,        // preview, the key line, key controls
    Entry,          // the full refresh without the centre controls
    Full,           // preview, centre controls, lines, colour, key, entry buttons
    FullLine,       // the full refresh and a repaint of the line
};

// Starts all three records as copies of the one given.
void GradInitState(CGradationState& st, const _KWK_BRUSH& brush);

// Half away from zero, as every position and key the editor stores.
int GradRound(double v);

// The record drawn linearly into 101 × 2 pixels with both gradation kinds
// 0: element x is the colour at x percent as 0xAARRGGBB, alpha the key.
std::array<DWORD, 101> SampleGradation(const _KWK_BRUSH& brush);

EGradRefresh GradSetKind(CGradationState& st, int nKind);
EGradRefresh GradResetCentre(CGradationState& st);
EGradRefresh GradAddEntry(CGradationState& st);
EGradRefresh GradRemoveLast(CGradationState& st);
EGradRefresh GradDeleteCurrent(CGradationState& st);
EGradRefresh GradClear(CGradationState& st);
EGradRefresh GradSpread(CGradationState& st);
EGradRefresh GradReverse(CGradationState& st);
EGradRefresh GradKeyModeCommon(CGradationState& st);
EGradRefresh GradKeyModeSeparate(CGradationState& st);
EGradRefresh GradConvertKeyMode(CGradationState& st);
// The current entry of the entries line nLine shows (0 the colour line,
// 1 the key line) to position p, Ctrl exchanging it past its neighbours.
EGradRefresh GradMoveEntry(CGradationState& st, int nLine, int p, BOOL bCtrl);
// A new entry at p (1..99) in the entries line nLine shows, coloured from
// the working record as it shows there; no undo.
EGradRefresh GradInsertEntry(CGradationState& st, int nLine, int p);
EGradRefresh GradLoadPreset(CGradationState& st, const _KWK_BRUSH& preset);

// What an empty preset slot holds: a transparent black.
_KWK_BRUSH GradEmptyPreset();
// A stored preset is outside data (another program or a hand edit may
// have written it): counts clamped to 1..16, positions to 0..100, the
// texture path and cache id ended at their last unit.
void GradCheckPreset(_KWK_BRUSH& brush);

// Whether line nLine shows the key entries (only the key line in a record
// of separate key mode).
bool GradLineShowsKeys(const CGradationState& st, int nLine);
// The count of the edited gradient.
int GradEditedCount(const CGradationState& st);

#pragma once
// The number boxes of the placement commands, each run inside the modal
// guard. Kept apart from the engine's headers: the box kit's drawing names
// and the engine's text names share spellings.

#include <functional>

// Runs a dialog of an edit command inside the application's modal guard:
// open requests wait while it shows and are opened once it closes,
// whatever its answer. The dialog's answer.
int RunEditDialog(const std::function<int()>& fnDoModal);

// The gap box; FALSE when the operator cancelled. The gap is the entered
// value truncated towards zero.
int AskDistributeGap(int& nGap);
// The two-value move box; FALSE when the operator cancelled. Both amounts
// are truncated towards zero.
int AskMoveAmounts(int& dx, int& dy);

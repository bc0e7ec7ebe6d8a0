#pragma once
// Short names of the two hints the document's command tables give on
// nearly every row, so that a row stays on one line. Files take them with
// using-declarations, which may repeat where the unity build joins them.

#include "editor/document/CptDrawDoc.h"

namespace doc_hint_short {
inline constexpr LPARAM P = HINT_PROPERTIES_CHANGED;
inline constexpr LPARAM L = HINT_LAYERS_CHANGED;
} // namespace doc_hint_short

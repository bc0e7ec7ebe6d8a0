#pragma once
// The DrawText flags that both the engine's GDI-text layer and the editor's
// Qt drawing take, defined once so that code drawing with both compiles.

#include "platform/WinTypes.h"

constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_CALCRECT = 0x400;
// A line too wide for its box loses whole words from its end, then shows
// "..."; a first word that alone is too wide is cut with the ellipsis.
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

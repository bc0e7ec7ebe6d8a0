#pragma once
// The scroll codes a bar's owner answers (WM_HSCROLL / WM_VSCROLL) and the
// position each one asks for. The kit's bar sends the line, page and track
// codes itself; the thumb position and the two ends come from keys and
// from callers.

#include <optional>

#include "platform/qt/Wnd.h"

constexpr UINT kSbThumbPosition = 4;
constexpr UINT kSbTop = 6;
constexpr UINT kSbBottom = 7;

// The position nCode asks for from the bar's state: nLine a line step,
// nTrack the thumb's place for the two thumb codes. Empty for a code that
// moves nothing (the end of a scroll, say); the bar holds the result in
// its range.
inline std::optional<int> ScrollCodePosition(const SCROLLINFO& si, UINT nCode, int nTrack, int nLine = 1)
{
    switch (nCode) {
    case SB_LINEUP: return si.nPos - nLine;
    case SB_LINEDOWN: return si.nPos + nLine;
    case SB_PAGEUP: return si.nPos - static_cast<int>(si.nPage);
    case SB_PAGEDOWN: return si.nPos + static_cast<int>(si.nPage);
    case kSbThumbPosition:
    case SB_THUMBTRACK: return nTrack;
    case kSbTop: return si.nMin;
    case kSbBottom: return si.nMax;
    default: return std::nullopt;
    }
}

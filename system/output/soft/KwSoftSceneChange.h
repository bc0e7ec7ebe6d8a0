#pragma once
// The scene changes of the render library 2's render control, drawn on
// the processor: one source's picture changing over what lies below it
// (the other source, or the cleared frame), as the control draws it on
// its single-sampled output frame. A caption's in- and out-effect on an
// output of the render library 2 runs as such a change (a cut, a wipe, a
// roll, a cross-fade); a software path that shows those captions draws
// them here, and leaves the kinds this does not draw as GL does to the
// library.
//
// Pictures are 32-bit pixels, rows top line first, all of the frame's
// size; the picture space (1920 x 1080 units about the centre, y up) is
// mapped onto the frame as the library's view maps it. The change draws
// without blending: where it shows the source, the source's pixel
// (alpha included) replaces what was there.

#include <cstdint>

// Whether the change type and direction is drawn here as the render
// control draws it: none (0, 2 and the types it does not know), cut (1),
// wipes (3 in, 4 out), rolls (5 in, 6 out), cross-fades (7 in, 8 out),
// barn doors (26, 27) and the centre band (28, 29), every direction. The
// turns, zooms, DVE matrices, page folds, clock, soft and blur wipes,
// bursts and plug-ins are the library's.
bool KwSoftDrawsSceneChange(int nType, int nDirection);

// The share of the change shown at a countdown of a change of nFrames
// frames, as the render control counts it: 0 before it starts, 1 at 0.
float KwSoftSceneChangeProgress(int nCountdown, int nFrames);

// Draws the source over pDst (what lies below) at the progress; false,
// and pDst left, for a kind KwSoftDrawsSceneChange refuses.
bool KwSoftDrawSceneChange(const uint32_t* pSource, uint32_t* pDst, int nWidth, int nHeight, int nType,
                           int nDirection, float fProgress);

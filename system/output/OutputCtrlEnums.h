#pragma once
// The enumerations that cross the output controls, their owner and their
// callers. Scoped, because several share enumerator names (Clear, None,
// Error); the log texts name each value as Enumeration::Enumerator.

#include <cstdint>

namespace ovrin::plumo {

// The caption on air, as a caller sees it.
enum class PlayStatus : int32_t {
    Clear = 0,   // nothing on air
    Effect = 1,  // entrance, change transition or motion towards the next stop
    Action = 2,  // running its action with no take pending
    Take = 3,    // waiting for a take, before it starts or at a stop point
    Wait = 4,    // at rest at its end, still on air
    Pause = 5,
    Error = 6,   // the caption that should be on air is missing
};

// The caption being stood by.
enum class StandbyStatus : int32_t {
    Clear = 0,
    Processing = 1,  // loading in the background
    Complete = 2,    // ready to play
    Error = 3,       // loading failed
};

// What lies behind the captions. Linear leaves the board's own picture
// alone; the hardware output takes Linear, Black and Input1, the preview
// Black to Image.
enum class BackgroundType : int32_t {
    Linear = 0,
    Black = 1,
    White = 2,
    Gray = 3,
    Color = 4,
    Image = 5,
    Input1 = 6,
    Input2 = 7,
    Input3 = 8,
    Input4 = 9,
};

// A board input to capture: the fill alone (opaque), or fill and key.
enum class InputLine : int32_t {
    None = 0,
    Fill1 = 1,
    Fill2 = 2,
    Fill3 = 3,
    Fill4 = 4,
    FillKey1 = 11,
    FillKey2 = 12,
    FillKey3 = 13,
    FillKey4 = 14,
};

enum class OutputLine : int32_t {
    None = 0,
    Line1 = 1,
    Line2 = 2,
    Line3 = 3,
    Line4 = 4,
};

// How a picture of one aspect ratio is fitted into another: 1 to 7 from
// 4:3 up to 16:9, 101 to 107 from 16:9 down to 4:3, 201 the same aspect
// scaled to fit.
enum class ConvertFormat : int32_t {
    None = 0,
    SidePanel = 1,
    SidePanel_L = 2,
    SidePanel_R = 3,
    UpDownCut = 4,
    Anamorphic = 5,
    Lbx149SP = 6,
    Lbx139SP = 7,
    LetterBox = 101,
    LetterBox_T = 102,
    LetterBox_B = 103,
    Sidecut = 104,
    Squeezev = 105,
    Lbx149 = 106,
    Lbx139 = 107,
    Fit = 201,
};

} // namespace ovrin::plumo

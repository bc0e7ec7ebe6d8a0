#pragma once
// The board calls the 3D render library is handed when it is loaded: its
// board output's front operations and the SHD output's board link.

#include "scene3d/Lumora3DRender/BoardCalls.h"

const REN_BOARD_CALLS* KwRenderBoardCalls();

#pragma once

// The side of the picture a scene change's direction code brings the new
// scene in from, and the side the old one leaves by. The library's GL
// transitions and the software renderer's copy of them read the one map,
// so a caption wipes the same way on either.

enum class Ren2Edge { Bottom, Top, Left, Right };

inline Ren2Edge Ren2InEdge(int nDirection)
{
    switch (nDirection) {
    case 1: return Ren2Edge::Bottom;
    case 3: return Ren2Edge::Right;
    case 4: return Ren2Edge::Left;
    default: return Ren2Edge::Top;
    }
}

inline Ren2Edge Ren2OutEdge(int nDirection)
{
    switch (nDirection) {
    case 2: return Ren2Edge::Bottom;
    case 3: return Ren2Edge::Left;
    case 4: return Ren2Edge::Right;
    default: return Ren2Edge::Top;
    }
}

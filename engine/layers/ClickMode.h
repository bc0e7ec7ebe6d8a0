#pragma once
// tagCLICK_MODE: how a click finds an object. Passed by value to the hit
// tests of the controller and the group, so its 19 one-byte fields keep
// their order and the record its size.

#include <cstddef>

#include "platform/WinTypes.h"

struct tagCLICK_MODE {
    // 0 pixel hit, 1 bounding box, 2 per kind (the bytes below),
    // 3 visible pixels; other values behave as 0.
    BYTE ClickMode;
    // Per-kind choices read in click mode 2: 0 pixel hit, 3 visible pixels
    // (click selection only), any other value bounding box.
    BYTE Text;
    BYTE Line;
    BYTE Polyline;
    BYTE Rect;
    BYTE Ellipse;
    BYTE RegPolygon;
    BYTE Polygon;
    BYTE BezierCurve;
    BYTE SplineCurve;
    BYTE Picture;
    BYTE Group;
    BYTE Slide;
    BYTE Anime;
    BYTE Unused;       // carried, never read by the hit tests
    BYTE ContImage;
    BYTE Video;
    BYTE Timer;        // picture and text timers
    BYTE Logo;
};
static_assert(sizeof(tagCLICK_MODE) == 19);
static_assert(offsetof(tagCLICK_MODE, Text) == 1);
static_assert(offsetof(tagCLICK_MODE, Anime) == 13);
static_assert(offsetof(tagCLICK_MODE, ContImage) == 15);
static_assert(offsetof(tagCLICK_MODE, Logo) == 18);

// The choice byte of an item type, or -1 for kinds without one (movies,
// 3D models, effect clips and the rest use the pixel hit).
inline int GetClickKindChoice(const tagCLICK_MODE& mode, LONG nType)
{
    switch (nType) {
    case 1: return mode.Text;
    case 2: return mode.Line;
    case 3: return mode.Polyline;
    case 4: return mode.Rect;
    case 5: return mode.Ellipse;
    case 6: return mode.RegPolygon;
    case 7: return mode.Polygon;
    case 8: return mode.BezierCurve;
    case 9: return mode.Picture;
    case 10: return mode.Group;
    case 11: return mode.Slide;
    case 12: return mode.Anime;
    case 14: return mode.SplineCurve;
    case 18: return mode.ContImage;
    case 19: return mode.Video;
    case 20:
    case 21: return mode.Timer;
    case 81: return mode.Logo;
    default: return -1;
    }
}

#pragma once
// Geometry of figures in caption pixels, kept in doubles.

struct tagDBLPOINT {
    double x;
    double y;
};

struct tagDBLRECT {
    double left;
    double top;
    double right;
    double bottom;
};

using CDblPoint = tagDBLPOINT;
using CDblRect = tagDBLRECT;

#pragma once
// How the frame shares a dock column or row among its panes at a first
// start.

#include <vector>

// The lengths of panes along a line of docks that has nHave pixels: each
// what it wants where all fit; else each its least first and the rest in
// the measure each wants more; where even the leasts do not fit, the
// leasts scaled down (the panes scroll).
std::vector<int> KwShareDockLengths(const std::vector<int>& wants, const std::vector<int>& leasts, int nHave);

// CptGraphCreate: the graph maker. The editor starts it with the chart
// draw file to write (GUI mode); another program may pass template, chart
// kind and data file as well and get the chart built without a window.

#include "tools/CptGraphCreate/CptGraphCreateFrame.h"

int main(int argc, char** argv) { return RunCptGraphCreate(argc, argv, nullptr); }

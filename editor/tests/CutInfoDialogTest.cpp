// The cut split dialog as the layer pane's cut command opens it, on a real
// cut layer of a new caption; the text split dialog on its own.
#include <gtest/gtest.h>

TEST(CutInfoDialogBuild, Placeholder) {}

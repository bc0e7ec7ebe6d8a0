#include "raster/DrawGraph.h"
#include <gtest/gtest.h>

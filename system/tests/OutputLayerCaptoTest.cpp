#include <gtest/gtest.h>

#include "system/output/OutputLayerCapto.h"

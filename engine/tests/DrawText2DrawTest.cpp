#include "engine/primitives/DrawText2.h"

#include <gtest/gtest.h>

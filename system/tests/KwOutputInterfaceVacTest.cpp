#include "system/output/KwOutputInterfaceVac.h"

#include <gtest/gtest.h>

#include "editor/tests/KitTestSupport.h"

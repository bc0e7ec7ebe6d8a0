#include "system/playout/KwVideoLayerWnd.h"

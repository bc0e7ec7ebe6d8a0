#include "engine/layers/LayerCtrl.h"

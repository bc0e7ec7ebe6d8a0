#include "engine/objects/CptDrawText.h"

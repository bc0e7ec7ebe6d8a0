#include "board/actions/RollSp.h"

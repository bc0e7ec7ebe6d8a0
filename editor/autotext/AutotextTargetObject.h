#pragma once
// One object a target can name: the settings dialog fills an array of them
// from the caption, and the target dialogs offer their names.

#include "platform/CString.h"

#include <cstdint>

struct AUTOTEXT_TARGET_OBJECT {
    CString strName;     // the object's tag name
    int32_t nType = 0;   // the object's item-type code; 0 for "テロップタイトル"
};

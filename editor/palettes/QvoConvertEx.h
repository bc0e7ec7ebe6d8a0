#pragma once
// The draw-file line table as the template pane and the scene-store
// dialogs read it: the converter itself, made to be derived from and
// destroyed through its base.

#include "system/drawfile/QvoConvert.h"

class CQvoConvertEx : public CQvoConvert {
public:
    CQvoConvertEx() = default;
    ~CQvoConvertEx() override = default;
};

#pragma once
// The cropping-setting dialog the layer command runs: the one a test
// installed, else the draw control library's, bound on first use; null when
// the library or its entry is missing (logged once).

#include "engine/command/CptDrawCommand.h"

CCptDrawCommand::CroppingDialogFn CroppingSettingDialog();

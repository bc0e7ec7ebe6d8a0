#pragma once
// The property panels' mode of MotionEditorShow.

#include <string>

int RunPanels(const std::string& strFolder);
// The key-frame panel's effect rows, every heading open ("effectrows").
int RunEffectRows(const std::string& strFolder);

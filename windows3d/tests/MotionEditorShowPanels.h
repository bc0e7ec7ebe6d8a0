#pragma once
// The property panels' mode of MotionEditorShow.

#include <string>

int RunPanels(const std::string& strFolder);

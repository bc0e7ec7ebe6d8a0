#pragma once
// The filter plug-in list and host, which the application layer reaches
// through this header; both come from their own room.

#include "editor/psplugin/KwPSPlugin.h"
#include "editor/psplugin/PsPluginSelectDialog.h"

#pragma once
// The recording scene interface lives beside the interface, where engine
// and system tests share it; this name stays for tests still including it.
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"

#pragma once
// The output side's view of the audio control interface, which the 3D
// library declares (its scenes play their sounds through it), and the
// volume rule of the system's own controls.

#include "scene3d/Lumora3DCommon/VyrAudioCtrl.h"

// A volume in tenths of a decibel as a gain: 10 ^ (volume / 200), clamped
// to 0 to 8 (0 gives 1.0, -60 about 0.501).
double VolumeToGain(int nVolume);

#include "scene3d/Lumora3DRender2/Vram2.h"

extern "C" {

int GetVram2_DedicatedVidmemKb() { return 0; }
int GetVram2_TotalAvailableMemKb() { return 0; }
int GetVram2_AvailableMemKb() { return 0; }

} // extern "C"

// Applying a palette object to the selection and the defaults.
#include "engine/layers/LayerCtrl.h"

int CLayerCtrl::SetActiveObjectPalette(CCptDrawObject*, int, int, int, int, int, int, int, int, int, int, int, int,
                                       int)
{
    return 0;
}
void CLayerCtrl::PaletteDefaults(CCptDrawObject*, int, int, int, int, int, int, int, int, int, int, int, bool) {}

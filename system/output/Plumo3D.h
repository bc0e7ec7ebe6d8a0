#pragma once
// CPlumo3D: the logged factory of the render library 2's renderers, made
// on its caller's stack for one build or tear-down. It makes a renderer
// through the library's CreateLumora3DRender2 from a parameter record and
// hands it out in a CPlumo3D_Main, and gives such a renderer back through
// ReleaseLumora3DRender2. Plumo3DMain.h gives the order in which a
// renderer and its controls are built and torn down.

#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "system/output/LogWrite.h"

namespace ovrin::plumo {

class CPlumo3D_Main;

class CPlumo3D : public CLogWrite {
public:
    // Logs with its creator's level and flush flag; without a creator it
    // writes nothing.
    explicit CPlumo3D(CLogWrite* pCreator);

    // The record is written to the log (all but the standby thread count)
    // and handed to the library unchanged, which copies it. The new owner
    // logs with this object's settings. Null when the library makes no
    // renderer, or when no owner can be made (the renderer is then given
    // back at once), and for a null record, which the library is not
    // handed.
    CPlumo3D_Main* CreateLumora3DRender2(RENDER2_INFO* pInfo);
    // Gives the owner's renderer back to the library and deletes the
    // owner; null is written and otherwise left.
    void ReleaseLumora3DRender2(CPlumo3D_Main* pMain);
};

} // namespace ovrin::plumo

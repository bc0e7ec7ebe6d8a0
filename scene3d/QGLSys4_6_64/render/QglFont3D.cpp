#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

// Extruded text needs the glyph outlines of the platform's text layer,
// which it does not offer yet: both operations answer failure, and the
// shape keeps no plug-in.
int CqglRendCtrl::CreateFont3D(CqglVirtualShape*, const char*, int, float, float, float, float, int, const char*)
{
    return -1;
}

int CqglRendCtrl::CreateFittedFont3D(CqglVirtualShape*, const char*, int, int, int, const char*) { return -1; }

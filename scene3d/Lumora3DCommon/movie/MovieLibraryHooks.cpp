// The movie parts' places in the library's create and release: every
// scene object made binds the HQ codec from the library's folder when it is
// not bound yet, counts as a user of the movie host and gives texture
// channels their movie back-ends unless a maker is already installed.

#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"
#include "scene3d/Lumora3DCommon/movie/MovieTexControls.h"
#include "scene3d/Lumora3DCommon/movie/QtHostBridge.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"

namespace kw::lumora3d {
namespace {

void AddUser()
{
    CGVHQCtrlOrg& reader = GetLumora3DGVHQReader();
    if (!reader.IsReady()) reader.LoadCodecLibrary(Lumora3DModuleFolder());
    if (GetMovieTexMaker().pfnMake == nullptr) SetMovieTexMaker(Lm3dMovieTexMaker());
    Lm3dQtHostAddUser();
}

void Cleanup() { GetLumora3DGVHQReader().Cleanup(); }

const bool g_bHooked = (Lm3dSetMovieHostHooks(&AddUser, &Lm3dQtHostReleaseUser), Lm3dSetHqCleanup(&Cleanup), true);

} // namespace
} // namespace kw::lumora3d

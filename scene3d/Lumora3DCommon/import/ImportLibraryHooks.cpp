// The model pool's place in every scene object: made by its constructor
// with the object's recorder face, released and deleted by its destructor.

#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"

namespace {

void* MakePool(CGetErrorRecoder* pErrorOwner) { return new CColladaPool(pErrorOwner); }

void ReleasePool(void* pPool) { delete static_cast<CColladaPool*>(pPool); }

const bool g_bHooked = (Lm3dSetModelPoolHooks(&MakePool, &ReleasePool), true);

} // namespace

// The model pool's place in every scene object: made by its constructor
// with the object's recorder face, released and deleted by its destructor;
// and the imported-model object's maker, registered by every scene object;
// the model import helper's lines sent to the debug log.

#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

#include <new>

namespace {

void* MakePool(CGetErrorRecoder* pErrorOwner) { return new CColladaPool(pErrorOwner); }

void ReleasePool(void* pPool) { delete static_cast<CColladaPool*>(pPool); }

CVyr3DObject* MakeImportObject(int32_t nID) { return new (std::nothrow) CVyr3D_Import(nID); }

const bool g_bHooked = (Lm3dSetModelPoolHooks(&MakePool, &ReleasePool), true);

void LogModelImport(const char16_t* pszLine) { Lm3dLogFailure(pszLine); }

const bool g_bLogHooked = (Lm3dSetModelImportLog(&LogModelImport), true);

} // namespace

void Lm3dRegisterImportObject() { SetExternalObjectMaker(u"Object_Plain_Import", &MakeImportObject); }

/*
 * Turns a stored type name into a new 3D object. CreateObjectByType walks a constant table from
 * the top and calls the maker of the first row that fits. Most makers allocate one class of the
 * scene graph; the import and sound rows go through function pointers that other libraries set
 * with SetExternalObjectMaker. An unknown name and a failed allocation both end in null, so the
 * caller cannot tell them apart by the result.
 */
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

#include <atomic>
#include <new>
#include <string_view>

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroupWithColor.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DFigure.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

// Atomic, so a library can register or withdraw its maker while another thread creates objects.
// Both pointers start null.
std::atomic<Lm3dObjectMaker> s_pfnImport {nullptr};
std::atomic<Lm3dObjectMaker> s_pfnSound {nullptr};

CVyr3DObject* MakePlain(int32_t nID) { return new (std::nothrow) CVyr3DObject(nID); }
CVyr3DObject* MakeLayer(int32_t nID) { return new (std::nothrow) CVyr3DLayer(nID); }
CVyr3DObject* MakeQglLayer(int32_t nID) { return new (std::nothrow) CVyr3DQglLayer(nID); }
// A plain group name gives a colour group too.
CVyr3DObject* MakeColourGroup(int32_t nID) { return new (std::nothrow) CVyr3DGroupWithColor(nID); }
// Both line names give a line typed "Object_Plain_Group_GColor_MLine".
CVyr3DObject* MakeMojiLine(int32_t nID) { return new (std::nothrow) CVyr3DMojiLine(nID); }
CVyr3DObject* MakeMojiLinePlus(int32_t nID) { return new (std::nothrow) CVyr3DMojiLinePlus(nID); }
CVyr3DObject* MakeMesh(int32_t nID) { return new (std::nothrow) CVyr3DMesh(nID); }
// A character gets its five parts here, unnamed, the first one's colour
// motion shown in the object tree.
CVyr3DObject* MakeMoji(int32_t nID)
{
    auto* pMoji = new (std::nothrow) CVyr3DMoji(nID);
    if (!pMoji) return nullptr;
    // All five parts or none: when one part fails, the half-built character is deleted, so the
    // caller never receives one with fewer parts.
    for (int i = 0; i < 5; ++i) {
        if (!pMoji->AddMeshPart()) {
            delete pMoji;
            return nullptr;
        }
    }
    pMoji->GetMeshPart(0)->GetDiffuseMotion()->SetQueryFlag1(1);
    pMoji->GetMeshPart(0)->GetDiffuseMotion()->SetQueryFlag2(1);
    return pMoji;
}
CVyr3DObject* Make2DEffect(int32_t nID) { return new (std::nothrow) CVyr2DEffect(nID); }
CVyr3DObject* MakeImport(int32_t nID)
{
    // The pointer is loaded once and the copy is tested and called, so a maker withdrawn between
    // the two steps cannot lead to a call through null.
    const Lm3dObjectMaker pfn = s_pfnImport.load();
    return pfn ? pfn(nID) : nullptr;
}
CVyr3DObject* MakeSound(int32_t nID)
{
    const Lm3dObjectMaker pfn = s_pfnSound.load();
    return pfn ? pfn(nID) : nullptr;
}

CVyr3DObject* MakeFigure(int32_t nID, const char16_t* pszType)
{
    return new (std::nothrow) CVyr3DFigure(nID, pszType);
}

// The first matching row decides; rows of classes not built here yet make
// nothing, so their names give null as an unknown name does.
constexpr struct {
    const char16_t* pszName;
    // False compares the whole name, so "Object_Plain_Group" does not catch
    // "Object_Plain_Group_Layer"; true accepts every type that begins with the name.
    bool bPrefix;
    Lm3dObjectMaker pfnMake;
    bool bFullName = false;   // the maker is given the type name
} s_rows[] = {
    {u"Object_Plain", false, MakePlain},
    {u"Object_Plain_Group_Layer", false, MakeLayer},
    {u"Object_Plain_Group_Layer_QGL", false, MakeQglLayer},
    {u"Object_Plain_Group", false, MakeColourGroup},
    {u"Object_Plain_Group_GColor", false, MakeColourGroup},
    {u"Object_Plain_Group_GColor_MLine", false, MakeMojiLine},
    {u"Object_Plain_Group_MLine", false, MakeMojiLine},
    {u"Object_Plain_Group_GColor_MLinePlus", false, MakeMojiLinePlus},
    {u"Object_Plain_Mesh", false, MakeMesh},
    {u"Object_Plain_Mesh_Moji", false, MakeMoji},
    {u"Object_Plain_2DEffect", false, Make2DEffect},
    {u"Object_Plain_Import", false, MakeImport},
    {u"Object_Plain_Mesh_Figure", true, nullptr, true},
    {u"Object_Plain_Sound", false, MakeSound},
};

} // namespace

CVyr3DObject* CreateObjectByType(const char16_t* pszType, int32_t nID)
{
    if (!pszType) return nullptr;
    const std::u16string_view type(pszType);
    for (const auto& row : s_rows) {
        if (!(row.bPrefix ? type.starts_with(row.pszName) : type == row.pszName)) continue;
        // Tested before pfnMake, which is null in the figure row. A prefix row covers many type
        // names, so the figure is given the one that was asked for.
        if (row.bFullName) return MakeFigure(nID, pszType);
        return row.pfnMake ? row.pfnMake(nID) : nullptr;
    }
    return nullptr;
}

int SetExternalObjectMaker(const char16_t* pszType, Lm3dObjectMaker pfnMaker)
{
    if (!pszType) return 0;
    const std::u16string_view type(pszType);
    if (type == u"Object_Plain_Import") s_pfnImport.store(pfnMaker);
    else if (type == u"Object_Plain_Sound") s_pfnSound.store(pfnMaker);
    else return 0;
    return 1;
}

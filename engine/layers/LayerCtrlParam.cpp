// Per-kind parameter changes on the selection.
#include "engine/layers/LayerCtrl.h"

int CLayerCtrl::ChangeLayerCtrlObjectPram(ObjectPramFn, void*) { return 0; }
int64_t CLayerCtrl::ChangeLayerCtrlObjectPram_Group(CCptDrawGroup*, ObjectPramFn, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramPicture(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramRect(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramEllipse(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramRegPolygon(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramLine(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramPoly(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramGroup(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPram3DObj(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramMovie2(CCptDrawObject*, void*) { return 1; }
int64_t CLayerCtrl::ObjectPramContImage(CCptDrawObject*, void*) { return 1; }
int CLayerCtrl::SetActivePropertyKind(ObjectPramFn, bool, int, int, int, int, double, const char16_t*, uint64_t)
{
    return 0;
}
#define KW_PRAM_STUB(name)                                                                                     \
    int CLayerCtrl::name(int, int, int, int, double, const char16_t*, uint64_t) { return 0; }
KW_PRAM_STUB(SetActivePropertyPicture)
KW_PRAM_STUB(SetActivePropertyRect)
KW_PRAM_STUB(SetActivePropertyEllipse)
KW_PRAM_STUB(SetActivePropertyRegPolygon)
KW_PRAM_STUB(SetActivePropertyLine)
KW_PRAM_STUB(SetActivePropertyPoly)
KW_PRAM_STUB(SetActivePropertyGroup)
KW_PRAM_STUB(SetActiveProperty3DObj)
KW_PRAM_STUB(SetActivePropertyMovie2)
KW_PRAM_STUB(SetActivePropertyContImage)
KW_PRAM_STUB(SetActivePropertyAnime)
int CLayerCtrl::SetActivePropertyAnime_Anime(CCptDrawAnime*, int, int, int, int, double, const char16_t*, uint64_t)
{
    return 0;
}
int CLayerCtrl::SetActivePropertyAnime_Group(CCptDrawGroup*, int, int, int, int, double, const char16_t*, uint64_t)
{
    return 0;
}
int CLayerCtrl::ChangeActiveObjectTagName(const char16_t*, const char16_t*) { return 0; }
void CLayerCtrl::ChangeActiveTextNameFit(const char16_t*, const char16_t*, const char16_t*) {}
int CLayerCtrl::ChangeTextNameFit_Group(CCptDrawGroup*, const CString&, const CString&, const CString&) { return 0; }

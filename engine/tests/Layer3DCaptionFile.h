#pragma once
// A draw file whose one layer is a 3D layer, written as the editor writes
// it: the layer's scene has been built once (as it is for the canvas),
// which numbers the objects, so the file keeps their 3D lines.

#include <string>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawText.h"
#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

enum class CLayer3DCaptionObject {
    kBox,
    // A text whose light filter is on (線ライト), set in the motion editor
    // and taken back into the record after the build: its characters are
    // drawn by the filter's program.
    kLightFilterText,
};

// Writes the draw file at strPath; true when it was saved.
inline bool WriteLayer3DCaption(const std::string& strPath, CLayer3DCaptionObject object)
{
    CCptDrawCommand engine;
    engine.OpenNew();
    CLayerCtrl* pCtrl = engine.GetLayerCtrl();
    CLayer* pLayer = pCtrl->GetLayer(0);
    const bool bText = object == CLayer3DCaptionObject::kLightFilterText;
    CCptDrawObject* pObject = bText ? pCtrl->NewObject(1) : new CCptDrawRect;
    if (bText) static_cast<CCptDrawText*>(pObject)->AddText(u"ライト");
    pLayer->AddObject(pObject);
    pLayer->SetLayerMode(2);
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    if (pScene == nullptr) return false;
    pLayer->Create3DScene(1, 0, pScene, nullptr);
    pScene->Remove3DScene();
    ReleaseLumora3DCommon(pScene);
    if (bText) pObject->Set3DFilter_Type(1);
    CStringArray errors;
    return engine.SaveQvo(CString(strPath.c_str()), 0, errors) != 0;
}

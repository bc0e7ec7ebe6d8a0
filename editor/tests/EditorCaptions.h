#pragma once
// Captions as the editor files them for an output: made of draw objects in
// a document with a scene object of the 3D library and saved by the scene
// writer under a mapped drive path, as the editor saves "temp" before it
// starts the output program.
//  - Two layers without steps: a blue band across the bottom that fades
//    in (2D layer, front) and a red box in the upper left that wipes in
//    (3D layer).
//  - One 3D layer: the box wiping in slowly and a text timer below it.

#include <filesystem>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/CString.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

namespace editorcaptions {

// Caption pixels of the band and the box.
constexpr int kBandTop = 800, kBandBottom = 1000;
constexpr int kBoxLeft = 200, kBoxTop = 100, kBoxRight = 1000, kBoxBottom = 500;
constexpr int kFadeIn = 4;   // the layers' fade
constexpr int kWipe = 3;     // the objects' wipe

inline CCptDrawRect* Rect(int nLeft, int nTop, int nRight, int nBottom, DWORD dwColour)
{
    auto* p = new CCptDrawRect;
    p->SetLeft(nLeft);
    p->SetTop(nTop);
    p->SetRight(nRight);
    p->SetBottom(nBottom);
    _KWK_BRUSH face = CDrawInfo::GetMonoBrush(dwColour);
    p->SetFace(&face);
    return p;
}

// A document and the scene object it is drawn and saved with.
class CDocument {
public:
    CDocument() : m_pScene(CreateLumora3DCommon(1)) { m_doc.Create(1920, 1080, nullptr, 1); }
    ~CDocument()
    {
        if (m_pScene) ReleaseLumora3DCommon(m_pScene);
    }
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // The two-layer caption; speeds in fields.
    void MakeBandAndBox(int nFadeSpeed, int nWipeSpeed)
    {
        CLayer* p2D = m_doc.GetLayer(0);
        p2D->SetInEffectType(kFadeIn);
        p2D->SetInEffectSpeed(nFadeSpeed);
        p2D->AddObject(Rect(0, kBandTop, 1920, kBandBottom, 0xFF0000FF));
        CLayer* p3D = m_doc.GetLayer(m_doc.AddLayer(u"3D"));
        p3D->SetLayerMode(2);
        p3D->AddObject(Box(nWipeSpeed));
        m_doc.SetLayerMode(0);
    }
    // The one-layer 3D caption of the box and a text timer; the timer's
    // caption pixels in *pTimer.
    void MakeBoxAndTimer(int nWipeSpeed, RECT* pTimer)
    {
        CLayer* p3D = m_doc.GetLayer(0);
        p3D->SetLayerMode(2);
        p3D->AddObject(Box(nWipeSpeed));
        AddTimer(p3D, pTimer);
        m_doc.SetLayerMode(3);
    }
    // A text timer below the box on the layer; its caption pixels in
    // *pTimer.
    static void AddTimer(CLayer* pLayer, RECT* pTimer)
    {
        auto* p = new CCptDrawTextTimer;
        p->SetTimerX(200);
        p->SetTimerY(700);
        p->SetFontSize(64);
        p->Create();
        pLayer->AddObject(p);
        pTimer->left = LONG(p->GetFbX());
        pTimer->top = LONG(p->GetFbY());
        pTimer->right = pTimer->left + LONG(p->GetFbW());
        pTimer->bottom = pTimer->top + LONG(p->GetFbH());
    }
    // Saved as "temp" into the folder (a mapped path ending in a
    // backslash); the writer's answer.
    int Save(const CString& strFolder)
    {
        std::filesystem::create_directories(kw::MapPath(strFolder));
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &m_doc;
        qvs.m_p3DCommon = m_pScene;
        return qvs.SaveDat(strFolder, u"temp", 0, 0, nullptr, nullptr);
    }
    CLayerCtrl& Doc() { return m_doc; }
    void EmptyLayer(int nIndex)
    {
        std::vector<CCptDrawObject*>& objects = m_doc.GetLayer(nIndex)->GetObjectsArray();
        for (CCptDrawObject* p : objects) delete p;
        objects.clear();
    }

private:
    static CCptDrawRect* Box(int nWipeSpeed)
    {
        CCptDrawRect* p = Rect(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 0xFFFF0000);
        p->Set3DTexture(1);
        p->Set3DTrangition_In_Type(kWipe);
        p->Set3DTrangition_In_Speed(nWipeSpeed);
        return p;
    }
    CLumora3DCommon* m_pScene;
    CLayerCtrl m_doc;
};

} // namespace editorcaptions

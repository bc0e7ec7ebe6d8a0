// The layer's extended 3D (cut-out) settings in the cropping-setting dialog:
// the record is filled from the layer's scene, edited modally on the
// caller's thread, and written back only when the operator confirmed.

#include <cstring>
#include <memory>

#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawCommandCropping.h"
#include "engine/command/CptDrawJournal.h"
#include "engine/layers/Layer.h"
#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileSide.h"

int CCptDrawCommand::SetLayer3DExpand()
{
    CptDrawJournal(u"SetLayerEx3D()");
    CLayer* pLayer = m_LayerCtrl.GetActiveLayerPtr();
    if (pLayer == nullptr) return 0;
    const CroppingDialogFn pfnDialog = CroppingSettingDialog();
    if (pfnDialog == nullptr) return 0;
    CQvsFile file;
    InitializeQvsFile(&file);
    // The scene is built and stepped on the file object's render channel
    // under the 3D lock; the lock is not held across the modal dialog, whose
    // message loop may start other scene operations.
    file.Lock3D();
    CLumora3DCommon* pScene = file.m_p3DCommon;
    pLayer->Create3DScene(1, 1, pScene, file.m_pfb3DVideo);
    int nFrames = 1, nTakes = 1, nLoop = 0;
    file.Calc3DLayer(nFrames, nTakes, nLoop);
    file.Unlock3D();
    // The record is large (192,256 bytes): on the heap, zero-filled.
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
    CQvsFile::CopyEx3DtoInfo(pLayer, nFrames, pInfo.get());
    const int nResult = pfnDialog(pInfo.get(), pScene);
    if (nResult != 0) CQvsFile::CopyEx3DtoLayer(pInfo.get(), pLayer);
    return nResult;
}

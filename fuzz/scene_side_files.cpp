// The scene store's side files read back by the scene writer: the input as
// an extended-3D record loaded into a layer and copied out again, and as
// the per-layer event files of a layer-step caption whose steps are drawn
// from the same bytes, counted through the take-count state machine.

#include <cstdint>
#include <cstring>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileSide.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    CQvsFile qvs;
    CLayer layer;
    const CString strEx3d = kwfuzz::WriteInputWide("side.ex3d", pData, cb);
    if (qvs.LoadEx3D(strEx3d, &layer)) {
        static VYR_EX3D_INFO s_info;   // 192 kB: made once, not per input
        std::memset(&s_info, 0, sizeof(s_info));
        CQvsFile::CopyEx3DtoInfo(&layer, 100, &s_info);
    }

    // Two layers whose event files are the input; up to 16 steps of eight
    // bytes each, layer numbers kept near the layer count so that every
    // branch of the entry and the state run is reached.
    // Making a document costs more than the count; one serves every input.
    static CLayerCtrl* s_pDoc = [] {
        auto* p = new CLayerCtrl;
        p->Create(1920, 1080, nullptr, 0);
        p->AddLayer(CString());
        p->AddLayer(CString());
        p->SetLayerMode(1);
        return p;
    }();
    CLayerCtrl& doc = *s_pDoc;
    doc.RemoveAllLayerStep();
    constexpr int16_t kLayerNumbers[] = {0, 1, 2, 3, 9999, -1, 1, 2};
    for (size_t i = 0; i + 8 <= cb && i < 16 * 8; i += 8) {
        const uint8_t* p = pData + i;
        CLayerStep step;
        step.SetTakeType(int16_t(p[0] & 1));
        step.SetPlane1(kLayerNumbers[p[1] & 7], int16_t(p[2] % 10), int16_t(p[3] % 10));
        step.SetPlane2(kLayerNumbers[p[4] & 7], int16_t(p[5] % 10), int16_t(p[6] % 10));
        doc.AddLayerStep(step);
    }
    const std::string strFolder = kwfuzz::Folder() + "/";
    kwfuzz::WriteInput("Lay00.DAT", pData, cb);
    kwfuzz::WriteInput("Lay01.DAT", pData, cb);
    qvs.m_pLayerCtrl = &doc;
    qvs.m_nLoopTakeCount = cb & 1;
    (void)qvs.CalcLayerTakeCount(CString(strFolder));
    return 0;
}

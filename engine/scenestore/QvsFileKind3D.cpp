// The 3D caption and the 3D layer of the scene store's save.

#include "engine/scenestore/QvsFile.h"
#include "engine/scenestore/QvsFileKinds.h"

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "system/base/VyrRecords.h"

namespace kw_qvs {

int Save3DLayerFiles(CQvsFile& /*qvs*/, const CString& /*strBase*/, CLayer* /*pLayer*/, int& nIn)
{
    nIn = 0;
    return 0;
}

CString PreRenderForSave(CQvsFile& /*qvs*/, const CString& /*strFolder*/, const CString& /*strName*/)
{
    return CString();
}

} // namespace kw_qvs

int CQvsFile::SaveDat_3(const CString& /*strFolder*/, const CString& /*strName*/, VYR_EVENT_INFO_W* /*pEvent*/,
                        const CString& /*strMovie*/)
{
    return 0;
}

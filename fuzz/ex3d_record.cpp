// The cut-out record as the draw control library takes it from a file
// (an import, or the validity test of a caption): the input read into a
// zero-filled record, the editing table filled from it page by page and
// sorted, the rectangle asked at frames around its points, the table
// stored into a record again, and the same bytes imported slot by slot.

#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "windows3d/CptDrawCtrl/CroppingEdit.h"
#include "windows3d/CptDrawCtrl/CroppingRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    // 192 kB each: made once, not per input.
    static auto* s_pInfo = new VYR_EX3D_INFO;
    static auto* s_pBack = new VYR_EX3D_INFO;
    static auto* s_pEdit = new CCroppingEdit;
    const CString strPath = kwfuzz::WriteInputWide("input.ex3D", pData, cb);
    if (!IsValidEx3DRead(ReadEx3DFile(strPath, s_pInfo))) return 0;
    (void)Ex3DTargetName(*s_pInfo);

    CCroppingEdit& edit = *s_pEdit;
    edit.FillFromRecord(*s_pInfo);
    for (int32_t f : {0, 1, edit.EndFrame() / 2, edit.EndFrame(), edit.m_points[1].frame})
        (void)edit.RectAt(f);
    std::memset(s_pBack, 0, sizeof(*s_pBack));
    edit.StoreToRecord(*s_pBack);

    edit.ImportRecord(*s_pInfo);
    (void)edit.RectAt(edit.m_points[0].frame);
    edit.SortEditPoints();
    edit.m_nCurrentFrame = edit.m_points[2].frame;
    (void)edit.SetPoint(1, -1, CCroppingRect{1, 2, 3, 4, 0.5f});
    edit.StoreToRecord(*s_pBack);
    return 0;
}

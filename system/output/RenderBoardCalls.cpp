/*
 * Holds one constant table of captureless lambdas that pass the 3D render library's board calls on
 * to a CKwVac front, and the last one to a CTR57Simple link. The library gets only the table's
 * address and calls back through it.
 */
#include "system/output/RenderBoardCalls.h"

#include <new>

#include "board/front/KwVac.h"
#include "system/base/Render3DService.h"

namespace {

// Entries are matched to the members of REN_BOARD_CALLS by position, so their order must follow
// that struct. The first returns null when memory runs out, and what it returns is freed through
// the second.
const REN_BOARD_CALLS s_calls = {
    [] { return new (std::nothrow) CKwVac(); },
    [](CKwVac* p) { delete p; },
    [](CKwVac* p, int nBoard, int nMode) { return p->Initialize(EKwGraphicBoard(nBoard), nMode); },
    [](CKwVac* p, bool bOn) { return p->Set3DPBufMode(bOn); },
    [](CKwVac* p, bool bOn, int nValue) { return p->SetStereo3DMode(bOn, nValue); },
    [](CKwVac* p, int nVideoMode, int nSecondMode) { return p->Setup(nVideoMode, nSecondMode, nullptr); },
    [](CKwVac* p, int c, int w, int h) { p->SetRenderSize(c, w, h); },
    [](CKwVac* p, int c, bool bOn) { return p->SetOpenGlDirectOutput(c, bOn); },
    [](CKwVac* p, int c, int nInput) { p->SetLiveInputChannel(c, nInput); },
    [](CKwVac* p, int c, bool bOn, int nKey) { p->SetInternalSuperModeKey(c, bOn, nKey); },
    [](CKwVac* p, int c, unsigned char* pImage) { return int(p->SetImageBuffer(c, pImage)); },
    [](CKwVac* p, int c) { return p->Stop(c); },
    [](CKwVac* p, int c, int nMode) { return int(p->SetRenderMode(c, nMode)); },
    [](CKwVac* p, int c, const int32_t* pCodes) { return p->SetComposeLayer(c, pCodes); },
    [](CKwVac* p, int c, uint32_t nFrame) { return p->Play(c, nFrame); },
    [](CTR57Simple* pLink, int nType, void* const* pp) { pLink->Output(nType, pp); },
};

} // namespace

const REN_BOARD_CALLS* KwRenderBoardCalls() { return &s_calls; }

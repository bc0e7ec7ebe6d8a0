// The default image sink of the board link: frames of the renderers'
// buses straight to the board front, installed when the system library
// is loaded.

#include "board/front/KwVac.h"
#include "system/base/Render3DService.h"

namespace {

void ForwardToBoard(CKwVac* pFront, int nOutput, void* const* ppBuffers)
{
    if (!pFront || !ppBuffers) return;
    // Output 2 takes a plane pair by its address, a single frame as it is;
    // the board's errors are not the renderer's to act on. The pair goes
    // with the size of its two pointers: a board whose queue takes frames
    // refuses it instead of reading a whole frame from that address.
    if (nOutput == 2 && ppBuffers[1])
        pFront->SetImageBuffer(2, reinterpret_cast<const unsigned char*>(ppBuffers), sizeof(void*) * 2);
    else pFront->SetImageBuffer(nOutput, static_cast<unsigned char*>(ppBuffers[0]));
}

struct CInstall {
    CInstall() { KwSetTR57DefaultImageSink(&ForwardToBoard); }
} s_install;

} // namespace

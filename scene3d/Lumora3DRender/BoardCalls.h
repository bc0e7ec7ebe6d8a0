#pragma once
// How the render library reaches the board front and the board link of
// the SHD output: the library stands below both, so the program that
// loads it hands in these calls (RenSetBoardCalls, bound by name). Until
// then no board front can be made and no frame leaves the library.

#include <cstdint>

class CKwVac;
class CTR57Simple;

struct REN_BOARD_CALLS {
    CKwVac* (*pfnCreate)();             // a new front; null when it cannot be had
    void (*pfnDelete)(CKwVac* pFront);
    bool (*pfnInitialize)(CKwVac* pFront, int nBoard, int nMode);
    bool (*pfnSet3DPBufMode)(CKwVac* pFront, bool bOn);
    bool (*pfnSetStereo3DMode)(CKwVac* pFront, bool bOn, int nValue);
    bool (*pfnSetup)(CKwVac* pFront, int nVideoMode, int nSecondMode);
    void (*pfnSetRenderSize)(CKwVac* pFront, int nChannel, int nWidth, int nHeight);
    bool (*pfnSetOpenGlDirectOutput)(CKwVac* pFront, int nChannel, bool bOn);
    void (*pfnSetLiveInputChannel)(CKwVac* pFront, int nChannel, int nInput);
    void (*pfnSetInternalSuperModeKey)(CKwVac* pFront, int nChannel, bool bOn, int nKeyMode);
    int (*pfnSetImageBuffer)(CKwVac* pFront, int nChannel, unsigned char* pImage);
    bool (*pfnStop)(CKwVac* pFront, int nChannel);
    int (*pfnSetRenderMode)(CKwVac* pFront, int nChannel, int nMode);
    bool (*pfnSetComposeLayer)(CKwVac* pFront, int nChannel, const int32_t* pCodes);
    bool (*pfnPlay)(CKwVac* pFront, int nChannel, uint32_t nFrame);
    // CTR57Simple::Output: type 0 {frame}, 1 {HD frame}, 3 {fill, key}.
    void (*pfnLinkOutput)(CTR57Simple* pLink, int nType, void* const* ppBuffers);
};

extern "C" {
// The calls are copied; null removes them.
void RenSetBoardCalls(const REN_BOARD_CALLS* pCalls);
}
// The installed calls; null before.
const REN_BOARD_CALLS* RenBoardCalls();

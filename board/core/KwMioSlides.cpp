// The facade's routing of the slide whose buffers may come from planes of
// several channels of one board.
#include "board/core/KwMio.h"

// Collects the channels of the slide's missing buffers, has them checked as one group and forwards
// the slide to the board they share.
bool CKwMio::SetSlideAll(int32_t nChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t nAChannel,
                         int32_t nAPlane, CKwfbCs* pA, int32_t nCopyA, int32_t nBChannel, int32_t nBPlane, CKwfbCs* pB,
                         int32_t nCopyB, int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed,
                         int32_t nSpeedMode, int32_t nStartDelay, int32_t ax, int32_t ay, int32_t nWidth,
                         int32_t nHeight, int32_t bx, int32_t by, uint32_t nColour, int32_t nTravel)
{
    // Pointers to the parameters, so that the check rewrites the very values that are forwarded
    // afterwards.
    int32_t* pChannels[3];
    int32_t nCount = 0;
    if (!pTarget) pChannels[nCount++] = &nChannel;
    if (!pA) pChannels[nCount++] = &nAChannel;
    if (!pB) pChannels[nCount++] = &nBChannel;
    int32_t nBoard = -1;
    // With only pA given, nChannel and nBChannel are checked together: 2 and 3 become 0 and 1 on
    // board 1.
    switch (nCount) {
    case 1: nBoard = _CheckBoardNo(*pChannels[0]); break;
    case 2: nBoard = _CheckBoardNo(*pChannels[0], *pChannels[1]); break;
    case 3: nBoard = _CheckBoardNo(*pChannels[0], *pChannels[1], *pChannels[2]); break;
    default: return false;
    }
    if (nBoard < 0) return false;
    return m_pBoards[nBoard]->SetSlideAll(nChannel, nTargetPlane, pTarget, nAChannel, nAPlane, pA, nCopyA, nBChannel,
                                          nBPlane, pB, nCopyB, nNo, nType, nDirection, nSpeed, nSpeedMode,
                                          nStartDelay, ax, ay, nWidth, nHeight, bx, by, nColour, nTravel);
}

// The facade's routing of the animation set-ups, whose target and
// background may be planes of other channels of the same board.
#include "board/core/KwMio.h"

#include "board/core/MioBase.h"

// Routes the two animation set-ups to the board that holds the planes they name. Each set-up first
// finds that board with AnimeBoard, which checks the animation's own channel together with the
// channel of each buffer the caller left null. The check takes the set-up's parameters by
// reference and turns the checked ones from channels 0 to 3 into channel 0 or 1 of the board. The
// forwarding has to come after it, because the board expects its own numbering; a negative board
// ends the call with false.
int32_t CKwMio::AnimeBoard(int32_t& nChannel, int32_t& nTargetChannel, bool bTarget, int32_t& nBackChannel,
                           bool bBack)
{
    // With both buffers missing, all three channels must lie on one board: channels 2, 3 and 2
    // give board 1 and become 0, 1 and 0, while 1, 2 and 1 span boards 0 and 1 and give -1.
    if (bTarget && bBack) return _CheckBoardNo(nChannel, nTargetChannel, nBackChannel);
    // A buffer that the caller supplies takes its channel out of the check, so that channel number
    // is passed on as it came.
    if (bTarget) return _CheckBoardNo(nChannel, nTargetChannel);
    if (bBack) return _CheckBoardNo(nChannel, nBackChannel);
    return _CheckBoardNo(nChannel);
}

bool CKwMio::AnimeSetFile(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                          int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                          int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                          int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                          int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition,
                          int32_t nCompositionMode, int32_t nResizeMode, int32_t nSpare, const char16_t* pszPattern,
                          int32_t nSourceKind, int32_t nFirstNo, int32_t nSwitch, int32_t nSwitchIndex,
                          CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y)
{
    // The flags mean "missing", hence the negations. pBack2 comes without a channel, so it has no
    // say in the choice of the board.
    const int32_t nBoard = AnimeBoard(nChannel, nTargetChannel, !pTarget, nBackChannel, !pBack);
    if (nBoard < 0) return false;
    return m_pBoards[nBoard]->AnimeSetFile(nChannel, nNo, nCount, nWidth, nHeight, nTargetChannel, nTargetPlane,
                                           pTarget, x, y, nBackChannel, nBackPlane, pBack, nBackX, nBackY, nLoop,
                                           nStartDelay, nHold, nStopAtOnce, nEndMode, nStopAtLast, nFieldImages,
                                           nLiveComposition, nCompositionMode, nResizeMode, nSpare, pszPattern,
                                           nSourceKind, nFirstNo, nSwitch, nSwitchIndex, pBack2, nBack2X, nBack2Y);
}

bool CKwMio::AnimeSetBuffer(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                            int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                            int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                            int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                            int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition,
                            int32_t nCompositionMode, int32_t nResizeMode, int32_t nSpare, CKWFrameBuffer* pStrip,
                            int32_t nStripCount, int32_t nImageWidth, int32_t nImageHeight, int32_t nSwitch,
                            int32_t nSwitchIndex, CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y)
{
    const int32_t nBoard = AnimeBoard(nChannel, nTargetChannel, !pTarget, nBackChannel, !pBack);
    // A result of -1 must not reach the index below; any other result names a board that exists.
    if (nBoard < 0) return false;
    return m_pBoards[nBoard]->AnimeSetBuffer(nChannel, nNo, nCount, nWidth, nHeight, nTargetChannel, nTargetPlane,
                                             pTarget, x, y, nBackChannel, nBackPlane, pBack, nBackX, nBackY, nLoop,
                                             nStartDelay, nHold, nStopAtOnce, nEndMode, nStopAtLast, nFieldImages,
                                             nLiveComposition, nCompositionMode, nResizeMode, nSpare, pStrip,
                                             nStripCount, nImageWidth, nImageHeight, nSwitch, nSwitchIndex, pBack2,
                                             nBack2X, nBack2Y);
}

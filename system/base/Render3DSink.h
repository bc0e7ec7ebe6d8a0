#pragma once
// The board front's image sink as the software renderer's buses use it:
// a frame for board output nOutput handed to the installed sink
// (KwSetTR57ImageSink); nothing without a sink or a front.

class CKwVac;
void KwHandBoardImage(CKwVac* pFront, int nOutput, void* const* ppBuffers);

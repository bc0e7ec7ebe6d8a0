#pragma once
// The renderer's values of one effect item (a slide step, or a timer's in
// or out effect read as one): the 2D effect types of the picture that goes
// (first source) and the one that comes (second source), the direction,
// the length in frames and the first delays of the two.

struct KW_EFFECT_STEP {
    int nFirstType;
    int nSecondType;
    int nDirection;
    float fLength;
    int nFirstDelay;
    int nSecondDelay;
};

// nSpeed is the length, or with nSpeedMode set the pixels a frame over the
// step's height (direction codes 2 and 3) or width.
KW_EFFECT_STEP KwPlanEffectStep(int nKind, int nDirectionCode, int nSpeed, int nSpeedMode, int nWidth, int nHeight,
                                int nDelay);

#pragma once
// The dialogs of the layer settings and 3D attribute commands that come
// from the control kit, kept apart from the engine's headers (the kit's
// drawing names and the engine's text names share spellings).

#include "platform/CString.h"

class CKWFrameBuffer;

// The zoom values of one layer as the digital zoom dialog edits them.
struct CZoomValues {
    int nSpeed = 0;
    int nDelay = 0;
    int nStopX = 0;
    int nStopY = 0;
    int nStopW = 0;
    int nStopH = 0;
};

// The digital zoom dialog over the layer's picture, inside the modal guard;
// TRUE with the edited values after OK.
int AskZoomValues(CKWFrameBuffer* pSourceFb, int nLayerWidth, int nLayerHeight, CZoomValues& values);

// The number box with its comment, unit, initial value and range, inside
// the modal guard; TRUE with the entered value after OK.
int AskNumber(const CString& strComment, const CString& strUnit, double dInitial, double dMax, double dMin,
              double& dValue);

// The system's frame mode (3 progressive frames); the built-in value
// without an application.
int DocFrameMode();

#pragma once
// The frame around one caption window.

#include "platform/qt/DocView.h"

class CChildFrame : public CMDIChildWndEx {
public:
    CChildFrame() = default;
};

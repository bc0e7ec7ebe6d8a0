#pragma once
// The canvas view of one caption.

#include "platform/qt/DocView.h"

class CCptDrawView : public CView {
public:
    CCptDrawView() = default;
};

#pragma once
// The editor's document template classes: the main frame, the caption
// window's child frame, the caption document and the canvas view.

#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/view/CptDrawView.h"

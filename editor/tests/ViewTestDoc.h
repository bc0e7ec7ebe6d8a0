#pragma once
// The caption document as the canvas view's tests, benchmark and picture
// program open it: the editor's document, with its engine command at hand.

#include "editor/document/CptDrawDoc.h"
#include "editor/view/CptDrawView.h"

class CViewTestDoc : public CCptDrawDoc {
public:
    CCptDrawCommand& m_cmd = *GetCommand();
};

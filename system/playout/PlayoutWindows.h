#pragma once
// The playout engine's windows (the debug dialog 2000, the video preview
// dialog 2003, the render dialog 2006 and the remote engine's debug dialog
// 2009) live in the part of the library that links the GUI toolkit, which
// registers how to make them. The engines see only this interface; without
// one registered they make no window.

#include "platform/WinTypes.h"

struct HWND__;
using HWND = HWND__*;

class CKwVideoBase;
class CLumora3DRender;

struct KwPlayoutWindow;
using HKWPLAYOUTWND = KwPlayoutWindow*;

class IKwPlayoutWindows {
public:
    virtual ~IKwPlayoutWindows() = default;
    // The window of dialog template nTemplate for the engine, a child of
    // hParent (null: none); null when it cannot be made, also for an engine
    // of another kind than the template's window needs.
    virtual HKWPLAYOUTWND Create(int nTemplate, CKwVideoBase* pVideo, HWND hParent) = 0;
    virtual void Show(HKWPLAYOUTWND hWindow) = 0;
    // The window's message target.
    virtual HWND GetWindowHandle(HKWPLAYOUTWND hWindow) = 0;
    // Destroys the window and deletes the dialog.
    virtual void Destroy(HKWPLAYOUTWND hWindow) = 0;
    // The renderer of the engine's open output, whose frames the window
    // shows and whose engine hears of the window's size changes and
    // redraws; null before the renderer is released. Once this returns,
    // the window no longer touches the renderer it had.
    virtual void SetRenderer(HKWPLAYOUTWND hWindow, CLumora3DRender* pRender)
    {
        (void)hWindow;
        (void)pRender;
    }
};

// Not owned; null removes it. Set before engines make windows.
void KwSetPlayoutWindows(IKwPlayoutWindows* pWindows);
IKwPlayoutWindows* KwGetPlayoutWindows();

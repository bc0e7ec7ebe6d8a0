#pragma once
// The output control's debug windows (the output's dialog 2010 and the
// manager's dialog 2012) live in the part of the library that links the
// GUI toolkit, which registers how to make them. The output control sees
// only this interface; without one registered it makes no window.

#include <mutex>

namespace ovrin::plumo {

class IOutputCtrl;
class CVacOutputManager;

struct KwOutputCtrlWindow;
using HKWOUTCTRLWND = KwOutputCtrlWindow*;

class IKwOutputCtrlWindows {
public:
    virtual ~IKwOutputCtrlWindows() = default;
    // The window of dialog template nTemplate for its owner (a direct or a
    // remote output control), without a parent; null when it cannot be
    // made. The manager's window takes the manager's lock while it reads
    // the renderers' figures.
    virtual HKWOUTCTRLWND Create(int nTemplate, IOutputCtrl* pOwner) = 0;
    virtual HKWOUTCTRLWND Create(int nTemplate, CVacOutputManager* pOwner, std::recursive_mutex& lock) = 0;
    virtual void Show(HKWOUTCTRLWND hWindow) = 0;
    // Destroys the window and deletes the dialog.
    virtual void Destroy(HKWOUTCTRLWND hWindow) = 0;
};

// Not owned; null removes it. Set before controls open windows.
void KwSetOutputCtrlWindows(IKwOutputCtrlWindows* pWindows);
IKwOutputCtrlWindows* KwGetOutputCtrlWindows();

} // namespace ovrin::plumo

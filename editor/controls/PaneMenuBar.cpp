/*
 * Builds the bar only after the menu is found, so an unknown number creates no window.
 */
#include "editor/controls/PaneMenuBar.h"

#include "platform/qt/Resources.h"

CPaneMenuBar::~CPaneMenuBar() = default;

int CPaneMenuBar::CreateFromResource(QWidget* pParent, UINT nIDResource)
{
    std::vector<CKwMenuItem> items;
    if (!KwFindMenu(nIDResource, items))
        return 0;
    // WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE, id 0.
    if (!Create(0x50402808, RECT{0, 0, 0, 0}, pParent, 0))
        return 0;
    if (!CreateFromMenu(nIDResource))
        return 0;
    SetOwner(AfxGetMainWnd());
    // With routing through the frame off, commands go to the owner set just above.
    SetRouteCommandsViaFrame(FALSE);
    adjustSize();
    return 1;
}

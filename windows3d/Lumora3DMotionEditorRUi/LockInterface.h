#pragma once
// What a property panel answers before an edit: non-zero when the edited
// object (or an ancestor) is locked, after telling the operator so. The
// controls inside a panel find it by walking up their parent windows.

class QWidget;

class CLockInterface {
public:
    virtual ~CLockInterface() = default;
    virtual int IsLocked() = 0;
};

// The first window above pFrom (pFrom excluded) that is a lock interface;
// null when there is none.
CLockInterface* FindLockInterface(QWidget* pFrom);

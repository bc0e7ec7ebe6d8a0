#pragma once
// For a window whose controls are members of the object that owns it: the
// controls leave their parent before it would delete them as its children.

#include <QList>

class QWidget;

// For a destructor: the widgets given leave pParent (its own child widgets
// when the list is empty); pParent is left hidden under its parent. Each
// detach walks the focus chain of the window it leaves, so pParent is taken
// out of its window for them: the walks cover its own subtree, not a whole
// frame once per control.
void KwDetachMembers(QWidget* pParent, const QList<QWidget*>& members = {});

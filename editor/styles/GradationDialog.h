#pragma once
// The gradation editor (dialog 247) as its openers use it: it works on a
// copy of a fill, knows which editor opened it (owner kind 1 the face
// editor, 2 a decoration editor, 0 none) and hands the edited record back
// in m_brWork after IDOK. Its "適用" writes m_brWork into the owner's fill
// and applies it while the dialog stays open.

#include "editor/controls/DialogSeam.h"
#include "engine/objects/DrawInfoRecords.h"

class CStylePanel;

class CGradationDialog : public CDialogSeam<CGradationDialog> {
public:
    explicit CGradationDialog(const _KWK_BRUSH* pBrush, QWidget* pParent = nullptr);

    _KWK_BRUSH m_brWork;
    int m_nOwnerKind = 0;
    CStylePanel* m_pOwner = nullptr;
};

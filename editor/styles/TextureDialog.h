#pragma once
// The texture placement dialog (dialog 249) as its openers use it: it works
// on a copy of a texture fill (kind 1); with m_b3DLayer set before it opens
// its file chooser also offers movie files. After IDOK m_brWork holds the
// edited texture (path, cache id, fit mode, hue, saturation, brightness,
// transparency), which the caller copies back.

#include "editor/controls/DialogSeam.h"
#include "engine/objects/DrawInfoRecords.h"

class CTextureDialog : public CDialogSeam<CTextureDialog> {
public:
    explicit CTextureDialog(const _KWK_BRUSH* pBrush, QWidget* pParent = nullptr);

    _KWK_BRUSH m_brWork;
    int m_b3DLayer = 0;
};

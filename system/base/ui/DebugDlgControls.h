#pragma once
// The faces of the engineers' debug windows: a value field (text in a
// sunken box), a label drawn on the dialog's face, a group frame and a
// push button drawn by the style. GUI thread only.

#include "platform/qt/CommonCtrls.h"

// A value field: text in a sunken box, centred or right-aligned.
class CSunkenValue : public CStatic {
public:
    explicit CSunkenValue(QWidget* pParent, DWORD dwAlign = SS_CENTER);

protected:
    void OnPaint() override;
};

// A label on the dialog's face: a plain static would draw its text on a
// white box of its own.
class CFaceLabel : public CStatic {
public:
    explicit CFaceLabel(QWidget* pParent, DWORD dwAlign = SS_LEFT);

protected:
    void OnPaint() override;
};

// A group frame with its title at the top left, drawn by the style; it
// lies under the controls it groups and takes no clicks.
class CGroupFrame : public CButton {
public:
    explicit CGroupFrame(QWidget* pParent);

protected:
    void OnPaint() override;
};

// A push button drawn by the style, sunk while pressed.
class CPushButtonFace : public CButton {
public:
    explicit CPushButtonFace(QWidget* pParent);

protected:
    void OnPaint() override;
};

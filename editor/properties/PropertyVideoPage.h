#pragma once
// The page "ビデオ入力" of video-input objects: position and size (the size
// optionally keeping the aspect of the source area), the input channel, and
// the four corners of the area of the input picture that shows, with the
// area's size while the corners form an upright rectangle.

#include "editor/properties/PropertyMediaPage.h"

class CPropertyVideoPage : public CPropertyMediaPage {
public:
    CPropertyVideoPage();

    // Puts the object's corners in order first (no modified flag: the four
    // points stay the same set, and the corner ids need that order).
    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // Reals compare as whole numbers on both sides.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    // The corner spins' upper ends: the canvas of the last show.
    int m_nCanvasWidth = 9999;
    int m_nCanvasHeight = 9999;
    int m_nZero = 0;
};

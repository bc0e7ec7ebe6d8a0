#pragma once
// The page "図形": what every figure shares — fill, pen, rotation and the
// decorations at the start, the end and the joints of its outline.

#include "editor/properties/PropertyBasePage.h"

class CPropertyFigurePage : public CPropertyBasePage {
public:
    CPropertyFigurePage();
    ~CPropertyFigurePage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
};

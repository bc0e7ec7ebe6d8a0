#pragma once
// The page "フィッティング": how a text fits itself into its area (mode,
// area, the limits of width, spacing, size and line spacing), the text box
// that anchors it, and two limits for outside programs.

#include "editor/properties/PropertyBasePage.h"

class CPropertyFittingPage : public CPropertyBasePage {
public:
    CPropertyFittingPage();
    ~CPropertyFittingPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
};

#pragma once
// The page "共通": what every draw object's attribute record carries
// (visibility, lock, copy mode, colour compositing, anti-aliasing, aspect
// ratio, the two 3D repairs) and the export of the object's rendered
// picture to a Targa file.

#include "editor/properties/PropertyBasePage.h"

class CPropertyCommonPage : public CPropertyBasePage {
public:
    explicit CPropertyCommonPage(QWidget* pParent = nullptr);
    ~CPropertyCommonPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // Button 5213: the single selected object's rendered picture to a file.
    void OnExportImage();

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
};

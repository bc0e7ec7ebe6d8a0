#pragma once
// The page "グループ": a group's own rotation, how its members are composed
// (text group, surface colour, hollow-out, clipping mask, decoration of
// hidden members) and its alignment reference.

#include "editor/properties/PropertyBasePage.h"

class CPropertyGroupPage : public CPropertyBasePage {
public:
    CPropertyGroupPage();
    ~CPropertyGroupPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
};

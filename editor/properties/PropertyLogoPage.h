#pragma once
// The page "ロゴ": a logo's position and size (always in the proportions
// of the standard logo size), its monochrome and full-key modes, the reset
// of its logo image and the editor of its edge mask.

#include "editor/properties/PropertyBasePage.h"

class CPropertyLogoPage : public CPropertyBasePage {
public:
    CPropertyLogoPage();
    ~CPropertyLogoPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

    // "リセット": the logo loses its logo id and image.
    void OnResetButton();
    // "エッジマスク": the mask editor on the one selected logo.
    void OnEdgeMaskButton();

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // Position and size compare in whole pixels; a size of 0 or less reads
    // as the size shown.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    // Whether the shown object is a logo. An apply can come after the
    // object is gone (the focus leaving an edit as the frame closes), so it
    // never asks the object itself.
    bool m_bShownLogo = false;
    // The shown width and height, whole pixels.
    int m_nShownWidth = 0;
    int m_nShownHeight = 0;
};

#pragma once
// The page "アニメ" of anime objects: the frame file pattern, the first
// number, the count and the frame shown, position and size, the waits in
// frames, the compositing with the background, the loop count, and (with
// legacy support) when it starts and how it ends.

#include "editor/properties/PropertyMediaPage.h"

class CPropertyAnimePage : public CPropertyMediaPage {
public:
    CPropertyAnimePage();

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // "...": a first frame file chosen is sent at once.
    void OnFileButton();

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    // The legacy setting as the compositing list was filled with it; a new
    // setting takes effect with the next start of the editor.
    BOOL m_bLegacy = FALSE;
};

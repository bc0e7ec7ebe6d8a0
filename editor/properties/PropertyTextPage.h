#pragma once
// The page "文字列": the character attributes at the caret or of the
// selected characters, and the attributes of the whole text. A text in
// editing shows only the character attributes.

#include "editor/properties/PropertyBasePage.h"

class CPropertyTextPage : public CPropertyBasePage {
public:
    CPropertyTextPage();
    ~CPropertyTextPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // Button 5318: the font dialog on the shown name; its choice applies.
    void OnFontButton();

    // The caret font size is stored negative: shown without its sign,
    // which an apply puts back.
    BOOL m_bNegativeSize = FALSE;
    // The font dialog's sample: the selected characters while editing,
    // else the whole text.
    CString m_strSampleText;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    int SendText(CCptDrawCommand& command, int nID, int nKind, void* pValue) const;
};

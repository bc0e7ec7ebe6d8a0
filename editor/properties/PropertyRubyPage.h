#pragma once
// The page "ルビ": the text's ruby defaults (row "共通") and its ruby runs
// in a list; the settings of the shown row fill the controls, and a change
// goes to every selected row in one command.

#include <memory>
#include <vector>

#include "editor/properties/PropertyBasePage.h"

class CCptDrawListCtrl;

class CPropertyRubyPage : public CPropertyBasePage {
public:
    CPropertyRubyPage();
    ~CPropertyRubyPage() override;

    // Refills the list and selects the remembered rows that still exist.
    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // Makes row r the shown row: its settings fill the controls.
    void ShowRow(int nRow);

    CCptDrawListCtrl& GetList() { return *m_pList; }
    int GetShownRow() const { return m_nShowRow; }
    const std::vector<UINT>& GetSelectedRows() const { return m_aSelectRows; }

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    // Settings 1 to 8 of the shown row; the ratio in whole percent.
    struct CRubySettings {
        int nPosition = 0, nJustfied = 0, nFitting = 0, nAutoFontPercent = 0, nOffsetX = 0, nOffsetY = 0;
        int nLinkProperty = 0, nLinkStyle = 0;
    };
    void OnListItemChanged();
    // The list's selected rows, in list order.
    std::vector<UINT> ListSelection() const;

    std::unique_ptr<CCptDrawListCtrl> m_pList;
    int m_nShowRow = 0;
    std::vector<UINT> m_aSelectRows;
    CRubySettings m_settings;
};

#pragma once
// The page "連番静止画" of continuous-image objects: the file list with its
// buttons (a new list, up, down, delete, append, insert), the frame shown,
// position and size, the waits and the loop count. Every list edit sends the
// whole new list; the rows it moved or added are selected again once the
// page shows the refreshed object.

#include <memory>
#include <vector>

#include "editor/properties/PropertyMediaPage.h"

class CCptDrawListCtrl;

class CPropertyContImagePage : public CPropertyMediaPage {
public:
    CPropertyContImagePage();
    ~CPropertyContImagePage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // The list buttons 8437 ("..."), 8438 (up), 8439 (down), 8440 (delete),
    // 8441 (append) and 8443 (insert).
    void OnListButton(UINT nID);

    CCptDrawListCtrl& GetList() { return *m_pList; }

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // Position and size compare as whole numbers on both sides.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    std::unique_ptr<CCptDrawListCtrl> m_pList;
    // The rows to select at the next show; UINT(-1) selects none but still
    // asks for the scroll position to be kept.
    std::vector<UINT> m_aSelectAgain;
};

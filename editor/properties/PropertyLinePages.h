#pragma once
// The pages of the line-like figures: "直線" (the two end points) and the
// point-list page (its tab named by the kind: polyline, polygon, Bezier or
// spline curve) with the list of points, the selected point, the point
// buttons and the curve options.

#include <memory>

#include "editor/properties/PropertyBasePage.h"

class CCptDrawListCtrl;

class CPropertyLinePage : public CPropertyBasePage {
public:
    CPropertyLinePage();
    ~CPropertyLinePage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
};

class CPropertyPolyPage : public CPropertyBasePage {
public:
    CPropertyPolyPage();
    ~CPropertyPolyPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // Buttons 6702 to 6704: insert (1), add (2) or delete (3) a point.
    void OnPointButton(int nCommand);

    CCptDrawListCtrl& GetList() { return *m_pList; }

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // The selected point's edits read -1 while there is no selected point.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    void OnListItemChanged();

    std::unique_ptr<CCptDrawListCtrl> m_pList;
    // Set while the show fills the list: its own selection of the selected
    // point's row is no choice of the operator's.
    BOOL m_bFilling = FALSE;
};

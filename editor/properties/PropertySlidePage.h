#pragma once
// The page "スライド" of slide pieces: the transition (the slide mode) with
// its direction, speed mode, speed, start delay and take, and the source
// rectangle. With legacy support it also shows the clear colour, the source
// and destination banks and the destination position and size. Several
// pieces share the page but not their geometry.

#include <vector>

#include "editor/properties/PropertyBasePage.h"

class CPropertySlidePage : public CPropertyBasePage {
public:
    CPropertySlidePage();

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // Refills the mode list: k 0 both lists (the out list first), 1 the in
    // list, 2 the out list; any other k leaves it empty.
    void FillSlideModeList(int k);
    // The transition code of each mode item, in list order.
    const std::vector<int>& GetModeCodes() const { return m_aModeCodes; }

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // The mode list reads as the code of its item (0 for none).
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    // The combo keeps no data of its own per item.
    std::vector<int> m_aModeCodes;
};

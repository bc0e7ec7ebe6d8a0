#pragma once
// The page "３Ｄ": how the selected objects of a 3D layer are built into the
// layer's scene. Depth, rotation, the motion with its time and delay and
// the blur always show; then either the solid-model rows (material,
// thickness, bevel, texture movie) or, in texture mode, the in and out
// transitions and the light filter; last the per-character row of text.
// The two motion buttons and "詳細" send at once, outside the comparison.

#include <cstdint>
#include <vector>

#include "editor/properties/PropertyBasePage.h"

// Runs the motion selector on the one selected object of the active 3D
// layer, previewed alone in the process-wide scene, and answers the motion
// file chosen; empty when the selection, the scene or the selector library
// is missing or the operator chose nothing. bCharacter previews the
// per-character motion; bHoldOpens queues the files other starts of the
// program ask to open until the selector closes.
CString ChooseMotionFile(bool bCharacter, bool bHoldOpens);

class CProperty3DPage : public CPropertyBasePage {
public:
    CProperty3DPage();
    ~CProperty3DPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

    // "モーション" of the object (5611) or of its characters (5689).
    void OnMotionButton(UINT nID);
    // "詳細": the light filter's details in their dialog, sent at once.
    void OnFilterDetailButton();

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // The effect, variant and filter boxes read as the codes they stand for.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    // The direction code of each item of the in (5651) and out (5662)
    // variant boxes, rebuilt with them by every show.
    std::vector<uint32_t> m_aInDirs;
    std::vector<uint32_t> m_aOutDirs;
    // The shown object's light-filter details, changed by "詳細".
    float m_fFilterOpt[5] = {};
    uint32_t m_nFilterColor1 = 0;
    uint32_t m_nFilterColor2 = 0;
};

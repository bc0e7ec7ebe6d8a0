#pragma once
// The page "３Ｄオブジェクト" of 3D model objects: the model file, where the
// model stands on the canvas and in depth, its scale and its three turns,
// the motion with its time and delay, and the model's textures with the
// part of the caption style that replaces each one.

#include <memory>

#include "editor/properties/PropertyBasePage.h"

class CCptDrawListCtrl;

class CProperty3DObjPage : public CPropertyBasePage {
public:
    CProperty3DObjPage();
    ~CProperty3DObjPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

    // "...": another model file, sent at once.
    void OnModelButton();
    // "モーション": the model's motion from the selector.
    void OnMotionButton();

    CCptDrawListCtrl& GetTextureList() { return *m_pList; }

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    std::unique_ptr<CCptDrawListCtrl> m_pList;
};

#pragma once
// The timer pages: "タイマー" for what both timer kinds share (position,
// spacing, counter, display period, the digit grid of display and zero
// flags, the preview time), "タイマー(文字)" for a text timer's font and
// unit texts and "タイマー(画像)" for a picture timer's fourteen part
// pictures and its scale.

#include "editor/properties/PropertyBasePage.h"

class CPropertyTimerPage : public CPropertyBasePage {
public:
    CPropertyTimerPage();
    ~CPropertyTimerPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // A time reads as the milliseconds its five edits join to.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    // Whether the shown object is a timer. An apply can come after the
    // object is gone (the focus leaving an edit as the frame closes), so it
    // never asks the object itself.
    bool m_bShownTimer = false;
};

class CPropertyTimerTxtPage : public CPropertyBasePage {
public:
    CPropertyTimerTxtPage();
    ~CPropertyTimerTxtPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;
    // Button 5318: the font dialog on the shown name, its sample the
    // digits with the page's unit texts; its choice applies.
    void OnFontButton();

    // The stored font size was negative: shown without its sign, which an
    // apply puts back.
    BOOL m_bNegativeSize = FALSE;

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;
    // A skew reads clamped to what the engine takes.
    CPropertyReading ReadField(const CPropertyField& field) const override;

private:
    int SendTimer(CCptDrawCommand& command, int nID, int nKind, void* pValue) const;
    bool m_bShownTimer = false;
};

class CPropertyTimerPixPage : public CPropertyBasePage {
public:
    CPropertyTimerPixPage();
    ~CPropertyTimerPixPage() override;

    void ShowProperty(int nKind, CCptDrawObject* pObject) override;
    void ApplyProperty() override;

    // "..." of digit picture nID - 8840 (buttons 8840 to 8849).
    void OnDigitImageButton(UINT nID);
    void OnDayUnitImageButton();
    void OnHourUnitImageButton();
    void OnMinuteUnitImageButton();
    void OnSecondUnitImageButton();

protected:
    BOOL OnInitDialog() override;
    std::span<const CPropertyField> GetFields() const override;

private:
    // The picture dialog on the path in edit nEdit; a chosen path goes
    // into the edit and applies.
    void ChoosePicture(UINT nEdit);
    int SendTimer(CCptDrawCommand& command, int nID, int nKind, void* pValue) const;
    bool m_bShownTimer = false;
};

#pragma once
// CKWSpinCtrl: a whole number in an edit with an up and a down button, in
// the graph maker's dark look. The owner sets the bounds and the value text
// directly and reads the edit's text back through GetText. The buttons work
// from the last text that held digits only, so a stray character in the
// edit is dropped by the next press.

#include <QFont>

#include "platform/qt/Dialog.h"

class CKWButton;
class CKWEdit;

class CKWSpinCtrl : public CDialogEx {
public:
    static constexpr UINT IDD = 318;
    static constexpr UINT IDC_SPIN_EDIT = 1061;
    static constexpr UINT IDC_SPIN_UP = 1062;
    static constexpr UINT IDC_SPIN_DOWN = 1063;

    explicit CKWSpinCtrl(QWidget* pParent = nullptr);
    ~CKWSpinCtrl() override;

    // The parts laid out for an 80 x 24 control.
    void SetDefaultLayout();
    // The edit's current text, unchecked, as the value text.
    CString GetText();
    // Every character a decimal digit; an empty text is digits too.
    static bool IsDigits(const CString& strText);
    void OnUp();
    void OnDown();
    // Writes the value text into the edit.
    void ShowValue();

    CKWEdit* GetEdit() const { return m_pEdit; }
    CKWButton* GetUpButton() const { return m_pUp; }
    CKWButton* GetDownButton() const { return m_pDown; }

    CString m_strValue;
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    int m_nStep = 1;
    int m_bCheckOnEnter = 0;
    int m_nButtonWidth = 0;

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void Layout(int nWidth, int nHeight);
    // The edit's text when it holds digits only, else the last value text.
    int CurrentValue();

    QFont m_font;
    CKWEdit* m_pEdit = nullptr;
    CKWButton* m_pUp = nullptr;
    CKWButton* m_pDown = nullptr;
};

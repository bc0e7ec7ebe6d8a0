#pragma once
// The small modal boxes the editor asks single values with: construct, set
// the public members, DoModal (1 OK, 2 Cancel), read the members after OK.
// GUI thread only.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"

#include <cstdint>

// The spin range of a value range: the integers inside it.
void NumberSpinRange(double dMin, double dMax, int& nLower, int& nUpper);

// The number exchange and range check of one field, as the number boxes
// make it: a text that is no number, or a number outside dMin to dMax,
// shows the framework's message, focuses the field and answers false.
bool KwReadNumberField(CEdit& edit, double dMin, double dMax, double& dValue);

// The list box's prefix search (LB_SELECTSTRING): from the item after
// nStartAfter round to it, without regard to case; selects and answers the
// index found, or -1 leaving the selection.
int ListBoxSelectPrefix(CListBox& list, int nStartAfter, const CString& strPrefix);

// One row of a number box: the value edit with its up-down arrows, which
// write the integer into the edit as the system's attached buddy does.
struct KwNumberRow {
    CCptDrawEdit* pEdit = nullptr;
    CCptDrawSpinButtonCtrl* pSpin = nullptr;
    int nLower = 0;
    int nUpper = 0;
};

class CNumberInput : public CKwTemplateDialog {
public:
    explicit CNumberInput(QWidget* pParent = nullptr);
    ~CNumberInput() override;

    CString m_strComment;
    CString m_strUnit;
    double m_dValue = 0.0;
    double m_dMax = 999999.0;
    double m_dMin = -999999.0;
    int m_bShowDefault = 0;
    int32_t m_nDefault = 0;

    CCptDrawStatic m_stComment;
    CCptDrawButton m_btnDefault;
    CCptDrawEdit m_edValue;
    CCptDrawSpinButtonCtrl m_spin;
    CCptDrawStatic m_stUnit;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;
    KwNumberRow m_row;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CNumber2Input : public CKwTemplateDialog {
public:
    explicit CNumber2Input(QWidget* pParent = nullptr);
    ~CNumber2Input() override;

    CString m_strComment;
    CString m_strName[2] = {CString(u"1"), CString(u"2")};
    CString m_strUnit[2];
    double m_dValue[2] = {0.0, 0.0};
    double m_dMax[2] = {99999.0, 99999.0};
    double m_dMin[2] = {-99999.0, -99999.0};

    CCptDrawStatic m_stComment;
    CCptDrawStatic m_stName[2];
    CCptDrawEdit m_edValue[2];
    CCptDrawSpinButtonCtrl m_spin[2];
    CCptDrawStatic m_stUnit[2];
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;
    KwNumberRow m_row[2];

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CTextInput : public CKwTemplateDialog {
public:
    explicit CTextInput(QWidget* pParent = nullptr);
    ~CTextInput() override;

    CString m_strCaption;
    CString m_strComment;
    CString m_strText;
    int m_bCheckFileName = 0;
    uint32_t m_nLimitText = 0;
    int m_bCheckShiftJIS = 0;

    CCptDrawStatic m_stComment;
    CCptDrawEdit m_edText;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// True when the text comes back unchanged from the Windows Japanese code
// page.
bool IsShiftJisText(const CString& strText);

// The list of template 204, shared by the two list boxes.
class CKwListBoxDialog : public CKwTemplateDialog {
public:
    explicit CKwListBoxDialog(QWidget* pParent);
    ~CKwListBoxDialog() override;

    CCptDrawListBox m_list;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

protected:
    void MakeControls();
};

class CListInput : public CKwListBoxDialog {
public:
    explicit CListInput(QWidget* pParent = nullptr);
    ~CListInput() override;

    CString m_strCaption;
    const CStringArray* m_pItems = nullptr;
    int m_nSelect = -1;
    CString m_strSelect;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CSelectInput : public CKwListBoxDialog {
public:
    explicit CSelectInput(QWidget* pParent = nullptr);
    ~CSelectInput() override;

    CStringArray m_arrItems;
    int m_nSelect = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CRadioInput : public CKwTemplateDialog {
public:
    explicit CRadioInput(QWidget* pParent = nullptr);
    ~CRadioInput() override;

    CString m_strCaption;
    CString m_strComment;
    int m_nValue[4] = {0, 0, 0, 0};
    CString m_strItem[4];
    int m_nResult = -1;

    CCptDrawStatic m_stComment;
    CCptDrawButton m_radio[4];
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// A resizable read-only text; the edit fills the client area on every
// resize. Also made modeless by a window that sets title and text itself.
class CTextOutput : public CKwTemplateDialog {
public:
    explicit CTextOutput(QWidget* pParent = nullptr);
    ~CTextOutput() override;

    CString m_strText;
    CCptDrawEdit m_edText;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* pEvent) override;
};

// The picker's format letters as the toolkit's: quoted literals kept, the
// one-letter AM/PM mark as the whole one.
QString DateTimePickerFormatToQt(const CString& strFormat);

class QDateEdit;
class QTimeEdit;

class CDateTimeInput : public CKwTemplateDialog {
public:
    explicit CDateTimeInput(QWidget* pParent = nullptr);
    ~CDateTimeInput() override;

    int64_t m_time = 0;
    CString m_strDateFormat;
    CString m_strTimeFormat;

    QDateEdit* m_pDate = nullptr;
    QTimeEdit* m_pTime = nullptr;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CTagListInput : public CKwTemplateDialog {
public:
    explicit CTagListInput(QWidget* pParent = nullptr);
    ~CTagListInput() override;

    CString m_strText;
    CStringArray m_arrTagName;
    // At least as many entries as m_arrTagName (the caller's obligation).
    CStringArray m_arrTagComment;

    CCptDrawStatic m_stComment;
    CCptDrawEdit m_edText;
    CCptDrawListCtrl m_list;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

    // A double click in the list: the name of the first selected row.
    void OnDblClkList();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;
};

#pragma once
// "日付放送名作成" / "日付放送名編集" (dialog 529): makes the date broadcasts
// of a programme for a range of dates, on chosen weekdays or every day, or
// changes the lines of one existing date. Each date is one line folder per
// chosen line (CQvsBroadcastWriter). The two programme windows own one each
// and reuse it: the caller sets the create flag, the texts (or SetParams)
// and the initial date, then runs DoModal; after IDOK the date list holds
// the dates written and the template list the lines left to the template
// copy. GUI thread only.

#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/editors/QvsBroadcastWriter.h"

class CProgramTabPage4;
class CQVSProgramDataEnv;
class CQvsScSelectInit;

class CMakeOaDate : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 529;
    enum : int {
        IDC_LABEL = 1007, IDC_NAME = 1168, IDC_START = 1169, IDC_END = 1170,
        IDC_FROM_LABEL = 1124, IDC_TO_LABEL = 1125, IDC_UNTIL_LABEL = 1126, IDC_DAYS_LABEL = 1127,
        IDC_WEEKDAY_MODE = 1171, IDC_GROUP = 1172,
        IDC_MONDAY = 1173,          // 1173..1179 Monday..Sunday
        IDC_ALL_LABEL = 1180, IDC_ALL_ON = 1181, IDC_ALL_OFF = 1182,
        IDC_START_CALENDAR = 1183, IDC_END_CALENDAR = 1184,
    };

    explicit CMakeOaDate(QWidget* pParent = nullptr);
    ~CMakeOaDate() override;

    // Location (with its trailing backslash), programme and the date to
    // edit; the caption by the create flag; reloads the page's values.
    void SetParams(const CString& strLocation, const CString& strProgram, const CString& strDate);
    CString GetCaptionText() const { return m_strCaption; }
    void LoadProgramSettings();

    // 1 with the date when the text is a valid yyyymmdd of the local
    // calendar between 1970 and 3000.
    static int ReadDate(const CString& strText, CString& strDate);
    int GetStartDate(CString& strDate) const { return ReadDate(m_start.GetWindowText(), strDate); }
    int GetEndDate(CString& strDate) const { return ReadDate(m_end.GetWindowText(), strDate); }
    // 1 when the start date (yyyymmdd) does not lie after the end date.
    static int CheckDateOrder(const CString& strStart, const CString& strEnd) { return strStart <= strEnd ? 1 : 0; }
    // Every date from start to end inclusive, ascending.
    static void MakeDateList(const CString& strStart, const CString& strEnd, CStringArray& dates);
    // Keeps the dates whose weekday box is checked.
    void FilterWeekdays(CStringArray& dates) const;

    int WriteData(IQvsBroadcastProgress& progress);
    int IsTagPage4DataOK(CString& strError);
    int MakeOtherFile(const CString& strFolder, CString& strError) { return m_writer.MakeOtherFile(strFolder, strError); }

    void OnBnClickedWeekdayMode();
    void OnBnClickedAllWeekdays(bool bCheck);
    void OnBnClickedCalendar(int nID);
    void OnEnSetfocusDate(CKWEdit& edit);
    BOOL OnCommand(UINT nID) override;

    CProgramTabPage4& GetPage4() { return *m_pPage4; }
    CKWEdit& GetNameEdit() { return m_name; }
    CKWEdit& GetStartEdit() { return m_start; }
    CKWEdit& GetEndEdit() { return m_end; }
    CKWButton& GetWeekdayMode() { return m_weekdayMode; }
    CKWButton& GetWeekday(int n) { return m_weekdays[n]; }   // 0 Monday .. 6 Sunday
    CKWButton& GetCalendar(int n) { return n == 0 ? m_calStart : m_calEnd; }
    CKWButton& GetOkButton() { return m_ok; }
    const CStringArray& GetDateList() const { return m_arrDates; }
    const CStringArray& GetTemplateList() const { return m_writer.m_arrTemplates; }

    // ---- set by the caller
    CString m_strLocation;
    CString m_strProgram;
    int m_nCreate = 1;
    CString m_strInitialDate;
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    int Variant() const;
    void Log(int nLevel, int nType, const CString& strMessage) const;
    void Fail(const CString& strText) const;
    void EnableWeekdays(bool bEnable);
    void PrepareWriter();

    CString m_strCaption;
    CString m_strName;       // the date being written
    CString m_strOldDate;    // empty when creating
    CStringArray m_arrDates;
    std::unique_ptr<CProgramTabPage4> m_pPage4;
    bool m_bPage4Made = false;
    CKWEdit* m_pClickFocused = nullptr;   // a date edit a click is focusing

    CKWEdit m_name, m_start, m_end;
    CKWButton m_ok, m_cancel;
    CKWButton m_weekdayMode;
    KWStatic m_from, m_to, m_until, m_days, m_label, m_allLabel;
    CKWButton m_calStart, m_calEnd;
    CKWButton m_weekdays[7];
    CKWButton m_allOn, m_allOff;
    CStatic m_group;
    std::unique_ptr<CQVSProgramDataEnv> m_pMaster;
    CQvsBroadcastWriter m_writer;
};

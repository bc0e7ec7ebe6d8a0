#pragma once
// The item-link table's update when a programme is saved with its
// item-link page shown: the code and branch typed there are checked and
// brought to the table's form, compared with the programme's previous
// link, and the table is changed after the operator agreed to every link
// that is dropped or taken from another programme. Deciding changes the
// table in memory only; saving is a step of its own, so the caller can
// ask about its other work in between. No Qt here: the questions and
// notices go through the caller's callback (the programme dialog passes
// its message box with the caption "番組管理").

#include <functional>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CItemCoopeRation;

// What the save brings: page 5's texts and the dialog's folders.
struct QVS_ITEMLINK_EDIT {
    int nInterfaceType = 0;
    CString strCode;          // typed
    CString strBranch;        // typed
    CString strOldCode;       // as the page was filled
    CString strOldBranch;
    int nCount = 0;
    CString strFlagA[4];      // "1" or "0", T1A..T4A
    CString strFlagB[4];
    CString strOldFolder;     // the programme folder before the edit
    CString strFolder;        // the programme folder saved
    CString strLocationPath;  // the location the rows belong to
    CString strLocationName;  // its name, shown in questions
    bool bLogOut = true;      // the engine's log switch
};

// A question (MB_YESNO | MB_ICONQUESTION, answered IDYES or IDNO) or a
// notice (MB_OK | MB_ICONERROR).
using QVS_ITEMLINK_ASK = std::function<int(const CString& strText, UINT nType)>;

class CItemLinkUpdate {
public:
    enum EDecision { kCancel, kUnchanged, kChanged };

    CItemLinkUpdate(CItemCoopeRation& table, QVS_ITEMLINK_ASK fnAsk);

    // The code width of the interface type: 5, 6, 2 or 3.
    static int CodeWidth(int nInterfaceType);
    // The number of the text's leading digits, 0 without any.
    static int LeadingNumber(const CString& strText);

    // Checks, brings to form and decides. kCancel after a refused length
    // or a No: the table is as it was and the cancel callback has run.
    EDecision Decide(const QVS_ITEMLINK_EDIT& edit);
    // Writes the table after kChanged: 1, or 0 after the failure was
    // logged and told and the table read again from disk.
    int Save();
    // Decide, then Save when the table changed: 1 (the save goes on) or 0.
    int Run(const QVS_ITEMLINK_EDIT& edit);

    // Runs on every cancel; the programme dialog focuses page 5's code
    // with its text selected.
    std::function<void()> m_fnCancel;
    // The code and branch in the table's form, after Decide.
    CString m_strCode, m_strBranch;
    CString m_strOldCode, m_strOldBranch;

private:
    bool Ask(const CString& strText);
    EDecision Cancel();
    EDecision DecideType0();
    EDecision DecideOther();
    CString Release() const;
    CString OwnerFolder() const;
    void Remove(const CString& strCode, const CString& strBranch);
    void Update(const CString& strFrom, const CString& strTo);
    void Add();
    void Keep();

    CItemCoopeRation& m_table;
    QVS_ITEMLINK_ASK m_fnAsk;
    const QVS_ITEMLINK_EDIT* m_pEdit = nullptr;
    int m_nWidth = 5;
};

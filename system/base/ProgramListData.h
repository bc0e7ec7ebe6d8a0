#pragma once
// The list of programmes and folders of one broadcast date, as the
// programme selection and the editor show it: the at-sign folders of the
// date, the day's programmes in master order, the date's other folders and
// the undated folders of "99999999". Built from "PROGRAM.MST" of the
// programme folder, "PROGRAM.LST" of the date folder and the "QVS.MST"
// settings of each programme folder.
//
// Each entry is a programme record whose reserve carries the list fields:
// type at 112 ("1" to "5"), sequence number at 113 (8 digits), folder flag
// at 121 and folder name at 122 (80 characters). Entries sort by these.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "system/base/VyrRecords.h"

class CProgramListData {
public:
    CProgramListData();
    ~CProgramListData();
    CProgramListData(const CProgramListData&) = delete;
    CProgramListData& operator=(const CProgramListData&) = delete;

    // Builds the list of the date ("yyyymmdd", or "99999999" for the
    // undated folders only); returns the number of entries.
    int LoadProgramList(CString strFolder, CString strOaDate, int bFolderOnly, int bReload);
    int GetProgramListCount() const { return static_cast<int>(m_arrProgram.size()); }

    // Outside the list: "9", 0 and empty strings.
    char16_t GetProgramType(int nIndex) const;
    int GetFindFolder(int nIndex) const;
    CString GetOaDate(int nIndex) const;
    CString GetProgram(int nIndex) const;
    CString GetProgramPath(int nIndex) const;
    // -1 for an empty text or no match.
    int SearchProgram(CString strText) const;
    CString GetCode(int nIndex) const;
    CString GetTitle(int nIndex) const;
    CString GetOaDateFROM(int nIndex) const;
    CString GetOaDateTO(int nIndex) const;
    CString GetOaWeekFlag(int nIndex) const;

private:
    void LoadProgramMast();
    // 1 when the folder's "QVS.MST" was read.
    int LoadProgramDataEnv(const CString& strFolder, CString& strTitle, int& nCalendar, int& nTouch) const;
    static void SetChar(char16_t* pDst, char16_t ch, int nCount);
    static int CodeComp(const VYR_PROGRAM_INFO_W& a, const VYR_PROGRAM_INFO_W& b);
    static int FillerComp(const VYR_PROGRAM_INFO_W& a, const VYR_PROGRAM_INFO_W& b);
    const VYR_PROGRAM_INFO_W* Entry(int nIndex) const;

    CString m_strProgramFolder;                   // ends in "\"
    int64_t m_MasterTime;                         // 0 when unreadable
    std::vector<VYR_PROGRAM_INFO_W> m_arrMaster;  // sorted by code
    int m_nMasterCount;                           // -1 unreadable
    CString m_strOaDate;
    std::vector<VYR_PROGRAM_INFO_W> m_arrProgram;
};

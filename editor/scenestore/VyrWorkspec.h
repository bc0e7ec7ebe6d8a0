#pragma once
// One work order: a one-line JSON file that every registration of a
// caption leaves in a shared folder, from which another system counts the
// work. The file is made in this user's own cache folder and then moved
// into the destination without ever replacing a file there.

#include "platform/CString.h"

class CVyrWorkspec {
public:
    CVyrWorkspec();
    ~CVyrWorkspec() = default;

    void MakeOrderJsonText(CString& strText) const;
    // True when the file arrived in the destination folder.
    bool MakeOrderJsonFile();

    // The first IPv4 address the host name resolves to, dotted; empty when
    // it does not resolve.
    static CString ResolveIPv4(const CString& strHost);
    // "%s_%04d%02d%02d%02d%02d%02d%03d.json" at the current time in Japan
    // (UTC + 9 hours).
    CString MakeOrderFileName() const;

    int m_nLocationNo = 0;
    CString m_strLocationName;
    CString m_strProgramName;
    CString m_strBroadcast;
    CString m_strAddr;
    int m_nItemNo = 0;
    CString m_strItemName;
    CString m_strRank;
    int m_nWorkingMinute = 0;
    CString m_strDeadLine;
    CString m_strText;
    CString m_strUniqueID;
    int m_nRecordingFlag = 1;
    CString m_strWorkingType;
    CString m_strSoftware;
    CString m_strUserID;
    CString m_strUserName;
    CString m_strDestFolder;    // ends in "\"; not written
    CString m_strPC;
    CString m_strIP;
    CString m_strTempFolder;    // set by MakeOrderJsonFile; not written
};

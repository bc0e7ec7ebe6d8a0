#pragma once
// The system environment as the engine's programs see it: the getters of
// the file-based system environment over fixed values. Construction gives
// the defaults (no scene stores, no machines, the own address unknown) and
// Initial sets only the log folder and log type.

#include "system/base/CptSystemEnv.h"

class CCptSystemEnv2 : protected CCptSystemEnv {
public:
    using CCptSystemEnv::MACHINEINFO;

    CCptSystemEnv2() = default;
    ~CCptSystemEnv2() override = default;

    // SetupValuesForCptBoard; always 1.
    int Initial();

    using CCptSystemEnv::GetQVSInit;
    using CCptSystemEnv::GetQVSScInit;
    using CCptSystemEnv::GetQVSOA;
    using CCptSystemEnv::GetQVSWork;
    using CCptSystemEnv::GetVFWatch;
    using CCptSystemEnv::GetLog;
    using CCptSystemEnv::Get1stTextPathName;
    using CCptSystemEnv::Get2ndTextPathName;
    using CCptSystemEnv::GetUXLPath;
    using CCptSystemEnv::Get3DPath;
    using CCptSystemEnv::Get3DTransPath;
    using CCptSystemEnv::GetAutoMode;
    using CCptSystemEnv::GetLogType;
    using CCptSystemEnv::Get3DFlag;
#define CPT_USING_OPTION(name, pos, def) using CCptSystemEnv::name;
    CPT_HARD_OPTIONS_1(CPT_USING_OPTION)
    CPT_HARD_OPTIONS_2(CPT_USING_OPTION)
    CPT_HARD_OPTIONS_3(CPT_USING_OPTION)
#undef CPT_USING_OPTION

    // 1 with entry i, 0 beyond the last; a negative i raises
    // std::invalid_argument.
    int GetQVSList(CString& strName, CString& strPath, int i) const;
    int GetQVSList(CString& strName, CString& strPath, UINT& nNumber, CString& strText, int i) const;
    using CCptSystemEnv::GetScList;
    using CCptSystemEnv::GetQVSInitPos;

    using CCptSystemEnv::GetMachinCount;
    using CCptSystemEnv::GetMachinName;
    using CCptSystemEnv::GetMachinIP;
    using CCptSystemEnv::GetMachinIP2;
    using CCptSystemEnv::GetMachinMix;
    using CCptSystemEnv::GetMachinRS2;
    using CCptSystemEnv::SearchMachin;
    using CCptSystemEnv::SearchIP;
    using CCptSystemEnv::GetIPInfomation;
    using CCptSystemEnv::GetIPInfomation2;
    using CCptSystemEnv::GetIPInfomationText;

protected:
    // The log folder "<roaming>\OVRIN\CptBoard" when the roaming folder is
    // known (else it stays as it was), log type 0.
    void SetupValuesForCptBoard();
    using CCptSystemEnv::StrHexToLong;
};

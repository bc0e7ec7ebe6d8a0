#pragma once
// The system INI values the engine carries: built-in values, no file of
// their own. Programs hand them to the engine's start-up with the other
// settings objects.

#include "platform/Accel.h"
#include "platform/CString.h"

class CCptSystemIni {
public:
    CCptSystemIni() = default;
    CCptSystemIni(const CCptSystemIni&) = default;
    CCptSystemIni& operator=(const CCptSystemIni&) = default;
    virtual ~CCptSystemIni() = default;

    // Sets the values that differ from construction; always 1.
    int Initial();

    static CString ExGetPrivateProfileTxt(const char16_t* pszSection, const char16_t* pszKey,
                                          const char16_t* pszDefault, const char16_t* pszFile);
    // An accelerator text such as "Ctrl+Shift+F5": prefixes "Ctrl+",
    // "Shift+" and "Alt+" in any case and order, then one key name; an
    // unknown name gives key 0. The command is always 0.
    static ACCEL ExGetPrivateProfileAcc(const char16_t* pszSection, const char16_t* pszKey, const char16_t* pszFile);

    int GetProgManagementFlag() const { return m_nProgManagementFlag; }
    int GetDivMax() const { return m_nDivMax; }
    int GetScPageMaxFlag() const { return m_nScPageMaxFlag; }
    int GetTiffUseMode() const { return m_nTiffUseMode; }
    int GetEffectPreviewTarget() const { return m_nEffectPreviewTarget; }
    int GetWeatherSystemFlag() const { return m_nWeatherSystemFlag; }
    int GetRealtimeUpdate() const { return m_nRealtimeUpdate; }
    int GetTemplateSwitch() const { return m_nTemplateSwitch; }
    void SetTemplateSwitch(int n) { m_nTemplateSwitch = n; }
    int GetEditFlag() const { return m_nEditFlag; }
    int GetAnimeStartWaitMode() const { return m_nAnimeStartWaitMode; }
    int GetAnimeStartWaitMode2() const { return m_nAnimeStartWaitMode2; }
    void SetAnimeStartWaitMode2(int n) { m_nAnimeStartWaitMode2 = n; }
    const char16_t* GetUvaIniPath() const { return m_strUvaIniPath.GetString(); }
    int GetKey0Clear() const { return m_nKey0Clear; }
    int GetOAStageFlag() const { return m_nOAStageFlag; }
    void SetOAStageFlag(int n) { m_nOAStageFlag = n; }
    int GetActionTakeSkip() const { return m_nActionTakeSkip; }
    int GetWorkSpec_Use() const { return m_nWorkSpec_Use; }
    int GetWorkSpec_DefaultRank() const { return m_nWorkSpec_DefaultRank; }
    ACCEL GetWorkSpec_FuncRank0() const { return m_accWorkSpec_FuncRank0; }
    ACCEL GetWorkSpec_FuncRankC() const { return m_accWorkSpec_FuncRankC; }
    ACCEL GetWorkSpec_FuncRankB() const { return m_accWorkSpec_FuncRankB; }
    ACCEL GetWorkSpec_FuncRankA() const { return m_accWorkSpec_FuncRankA; }
    ACCEL GetWorkSpec_FuncRankS() const { return m_accWorkSpec_FuncRankS; }

private:
    int m_nProgManagementFlag = -1;
    int m_nDivMax = -1;
    int m_nScPageMaxFlag = -1;
    int m_nTiffUseMode = -1;
    int m_nEffectPreviewTarget = -1;
    int m_nWeatherSystemFlag = 0;
    int m_nRealtimeUpdate = 0;
    int m_nTemplateSwitch = 0;
    int m_nEditFlag = -1;
    int m_nAnimeStartWaitMode = -1;
    int m_nAnimeStartWaitMode2 = -1;
    CString m_strUvaIniPath;
    int m_nKey0Clear = 0;
    int m_nOAStageFlag = 0;
    int m_nActionTakeSkip = 0;
    int m_nWorkSpec_Use = 0;
    int m_nWorkSpec_DefaultRank = 0;
    ACCEL m_accWorkSpec_FuncRank0 = {};
    ACCEL m_accWorkSpec_FuncRankC = {};
    ACCEL m_accWorkSpec_FuncRankB = {};
    ACCEL m_accWorkSpec_FuncRankA = {};
    ACCEL m_accWorkSpec_FuncRankS = {};
};

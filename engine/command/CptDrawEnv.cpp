#include "engine/command/CptDrawEnv.h"

#include "platform/CrtNumbers.h"
#include "platform/Process.h"
#include "system/base/CptEnvFile.h"

CString CCptDrawEnv::GetProgramDirectory() { return kw::ProgramFolder(); }

int CCptDrawEnv::Initial()
{
    CCptEnvFile file;
    if (!file.Load(GetProgramDirectory() + u"CptDraw.Env")) return 0;
    for (int i = 0; i < file.GetEnvCount(); ++i) {
        const CString strLine = file.GetEnvLine(i);
        const CString strName = CCptEnvFile::GetEnvName(strLine);
        const CString strData = CCptEnvFile::GetEnvData(strLine, 0);
#define CPT_ENV_TEXT(key)                                                                          \
    if (strName.CompareNoCase(u"" #key) == 0) { m_##key = strData; continue; }
#define CPT_ENV_INT(key, def)                                                                      \
    if (strName.CompareNoCase(u"" #key) == 0) { m_##key = _wtoi(strData); continue; }
#define CPT_ENV_DOUBLE(key)                                                                        \
    if (strName.CompareNoCase(u"" #key) == 0) { m_##key = _wtof(strData); continue; }
        CPT_DRAW_ENV_KEYS(CPT_ENV_TEXT, CPT_ENV_INT, CPT_ENV_DOUBLE)
#undef CPT_ENV_TEXT
#undef CPT_ENV_INT
#undef CPT_ENV_DOUBLE
    }
    return 1;
}

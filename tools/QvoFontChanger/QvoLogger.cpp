/*
 * Sends each message to the global log and mirrors it to the attached list box first, unless its
 * display mode is 2. One logger serves the process: GetLogger makes it on demand and DeleteLogger
 * drops it, so a later GetLogger starts anew with no list box.
 */
#include "tools/QvoFontChanger/QvoLogger.h"

#include <ctime>
#include <memory>

#include "system/base/VyrLog.h"

namespace OVRIN::QvoFontChanger {

namespace {

std::unique_ptr<Logger>& Instance()
{
    static std::unique_ptr<Logger> s_pLogger;
    return s_pLogger;
}

CString TimePrefix()
{
    const std::time_t now = std::time(nullptr);
    std::tm tmLocal {};
    localtime_r(&now, &tmLocal);
    char sz[32] = {};
    std::strftime(sz, sizeof sz, "%m/%d %H:%M:%S ", &tmLocal);
    return CString(sz);
}

} // namespace

int LoggerImpl::Write(int nLevel, int nType, const CString& strSource, const CString& strMessage, int nDisplay,
                      int nFlush)
{
    if (m_pListBox && nDisplay != 2) {
        // The prefix, such as "03/07 09:05:02 ", has 15 characters.
        if (nDisplay == 0) m_pListBox->AddString(TimePrefix() + strMessage);
        else if (nDisplay == 1) m_pListBox->AddString(CString(u"               ") + strMessage);
        m_pListBox->SetTopIndex(m_pListBox->GetCount() - 1);
        while (m_pListBox->GetCount() > kMaxLines) m_pListBox->DeleteString(0);
    }
    return CVyrLog::AddGlobalLog(nLevel, nType, strSource, strMessage, nFlush);
}

Logger& GetLogger()
{
    CreateLogger();
    return *Instance();
}

void CreateLogger()
{
    if (!Instance()) Instance() = std::make_unique<LoggerImpl>();
}

void DeleteLogger() { Instance().reset(); }

} // namespace OVRIN::QvoFontChanger

#include "windows3d/CptDrawCtrl/CptDrawCtrlApp.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <optional>
#include <string>

#include "platform/Process.h"
#include "platform/ProfileIni.h"

namespace {

std::optional<CCptDrawMetrics> s_metrics;   // GUI thread only

CCptDrawMetrics MetricsFor(double dDpiX, double dDpiY)
{
    CCptDrawMetrics m;
    m.dScaleX = dDpiX > 0 ? dDpiX / 96.0 : 1.0;
    m.dScaleY = dDpiY > 0 ? dDpiY / 96.0 : 1.0;
    m.n4X = static_cast<int>(std::lround(4 * m.dScaleX));
    m.n2X = static_cast<int>(std::lround(2 * m.dScaleX));
    m.n24X = static_cast<int>(std::lround(24 * m.dScaleX));
    m.n4Y = static_cast<int>(std::lround(4 * m.dScaleY));
    m.n2Y = static_cast<int>(std::lround(2 * m.dScaleY));
    m.n25Y = static_cast<int>(std::lround(25 * m.dScaleY));
    return m;
}

constexpr const char16_t* kIniName = u"CptDrawCtrl.ini";

CString ReadIni(const CString& strFolder, const char16_t* pszSection, const char16_t* pszKey, DWORD nChars)
{
    if (strFolder.IsEmpty()) return CString();
    std::u16string buffer(nChars + 1, u'\0');
    const CString strFile = strFolder + kIniName;
    const DWORD n = GetPrivateProfileString(pszSection, pszKey, u"", buffer.data(), nChars, strFile.GetString());
    return CString(buffer.data(), static_cast<int>(n));
}

} // namespace

const CCptDrawMetrics& CCptDrawCtrlApp::Metrics()
{
    if (!s_metrics) {
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        s_metrics = pScreen ? MetricsFor(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY())
                            : MetricsFor(96, 96);
    }
    return *s_metrics;
}

void CCptDrawCtrlApp::SetMetrics(double dDpiX, double dDpiY) { s_metrics = MetricsFor(dDpiX, dDpiY); }

CString CCptDrawCtrlApp::LibraryFolder()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&CCptDrawCtrlApp::LibraryFolder), &info) || !info.dli_fname)
        return CString();
    std::string strPath = info.dli_fname;
    const size_t nSlash = strPath.find_last_of('/');
    if (nSlash == std::string::npos) return CString();
    return CString(strPath.substr(0, nSlash + 1).c_str());
}

CString CCptDrawCtrlApp::ReadTemplateFolder()
{
    return ReadIni(LibraryFolder(), u"Cropping", u"TemplateFolder", 512);
}

CString CCptDrawCtrlApp::ReadTempLocalFolder()
{
    return ReadIni(kw::ProgramFolder(), u"File", u"TempLoacalFolder", 260);
}

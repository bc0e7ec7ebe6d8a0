#pragma once
// The programme store the selection windows' calendar and static-broadcast
// tests share: one location (Main, D:\SC1\) on this machine, the order
// settings, Tokyo's time zone on a fixed day (Monday 9 March 2026, 10:30),
// engines of either variant in edit mode and programmes with their folders.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <ctime>

#include "platform/ComputerName.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "programme/windows/QvsSelectWindowFactory.h"
#include "system/tests/VyrTestClock.h"

namespace qvstest {

// The one location and this machine.
inline std::string OneLocationEnv()
{
    return "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\SC1\\,0,t0,0\r\n"
           "SETQVSINITIALFOLDER=d:\\qvs1\\\r\n"
           "SETQVSLOGFOLDER=D:\\LOG\r\n"
           "SETHARDINFORMATION=7F.00.00.01,,"
        + KwGetComputerName().ToUtf8() + "\r\n";
}

class CSelectWindowFolder : public CEngineFolder {
protected:
    static void SetUpTestSuite() { EnsureControlsApplication(); }
    void SetUp() override
    {
        CEngineFolder::SetUp();
        m_pTz = std::make_unique<CEnvVar>("TZ", "Asia/Tokyo");
        tzset();
        m_clock.Set(2026, 3, 9, 10, 30, 0, 0);
        Write("CptSystem.Env", OneLocationEnv());
        WriteD("order/login.csv", "U,x\r\n");
        WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=D:\\ORDER\\\r\n"
                                "UserDir=D:\\USER\\\r\nSCTempSaveDir=D:\\WEB\\\r\n");
        QvsInstallSelectWindowFactory();
    }
    void TearDown() override
    {
        m_pTz.reset();
        tzset();
        CEngineFolder::TearDown();
    }
    // An engine of the variant in edit mode; Abc uses the lines T1A and
    // T2A, the broadcast dialogs show their line page.
    std::unique_ptr<CQvsScSelectInit> Make(int nVariant, const std::string& strUsed = "1,0,1")
    {
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) +
                                      "\r\nLogOut=1\r\n[QvsPrgMent]\r\nUsedFlag=" + strUsed + "\r\nSystemShowFlag=1\r\n"
                                      "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        auto p = std::make_unique<CQvsScSelectInit>();
        p->Initialize(u"TestLog");
        EXPECT_EQ(p->IsInitFailed(), 0);
        p->SetMode(1);
        return p;
    }
    // A programme with the lines T1A and T2A and the folders named.
    void Programme(const std::string& strName, std::initializer_list<const char*> folders,
                   const std::string& strMore = "")
    {
        std::filesystem::create_directories(LocalD("SC1/" + strName));
        WriteD("SC1/" + strName + "/QVS.MST",
               "SetProgramVisible=1\r\nProgSystemFlag=1,0,1,0,0,0,0,0\r\nSetPageMaxFlag=0\r\nSetPageMax=100\r\n"
               "NextTitleFlag=1,0,1,0,0,0,0,0\r\n" + strMore);
        for (const char* psz : folders) std::filesystem::create_directories(LocalD("SC1/" + strName + "/" + psz));
    }
    int Logged(const CString& strPart)
    {
        int n = 0;
        for (const auto& l : m_log.Lines()) n += l.message.Find(strPart) >= 0 ? 1 : 0;
        return n;
    }
    bool Exists(const std::string& strRel) const { return std::filesystem::exists(LocalD(strRel)); }

    std::unique_ptr<CEnvVar> m_pTz;
    CVyrTestClock m_clock;
    CKwQtMessagePump m_pump;
};

} // namespace qvstest

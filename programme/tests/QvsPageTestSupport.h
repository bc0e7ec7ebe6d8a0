#pragma once
// The engine the tab pages' tests run against: a program folder of the
// settings given, schedule-registration mode and full rights unless the
// test takes editing away.

#include <memory>
#include <string>

#include "programme/tests/QvsEngineFixture.h"

namespace qvstest {

class CPageEngineFolder : public CEngineFolder {
protected:
    CQvsScSelectInit& Engine(const std::string& strIni, bool bEdit = true)
    {
        WriteIni("CptSystem.ini", strIni);
        m_pEngine = std::make_unique<CQvsScSelectInit>();
        m_pEngine->Initialize(u"TestLog");
        EXPECT_EQ(m_pEngine->IsInitFailed(), 0);
        m_pEngine->SetMode(bEdit ? 1 : 0);
        m_pEngine->SetRights({static_cast<UINT>(-1)});
        return *m_pEngine;
    }
    std::unique_ptr<CQvsScSelectInit> m_pEngine;
};

} // namespace qvstest

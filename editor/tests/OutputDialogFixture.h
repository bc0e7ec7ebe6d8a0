#pragma once
// The application with its output temporary folder and one new caption,
// the message boxes recorded, and a scripted output video object.

#include <filesystem>
#include <memory>
#include <string>

#include "editor/document/CptDrawDoc.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FakeVideoPort.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/CodePage.h"

class COutputDialogTest : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        m_strTemp = m_strRoot + "/outtemp/";
    }
    void TearDown() override
    {
        if (m_pApp) m_pApp->m_pDocManager->CloseAllDocuments();
        m_pApp.reset();
        KwSetMessageBoxHost(nullptr);
        CAppTest::TearDown();
    }
    CCptDrawDoc* Start()
    {
        std::error_code ec;
        std::filesystem::create_directories(m_strTemp, ec);
        WriteIni(u"OutputTempFolder=" + kw::Utf8ToUtf16(m_strTemp) + u"\r\n");
        m_pApp = std::make_unique<CTestApp>();
        StartApp(*m_pApp);
        KwSetMessageBoxHost(&m_host);
        m_pApp->m_pMainWnd = new CMDIFrameWndEx;
        m_pApp->AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CMDIChildWndEx; }, [] { return new CHintView; }));
        return dynamic_cast<CCptDrawDoc*>(m_pApp->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
    }

    std::unique_ptr<CTestApp> m_pApp;
    CQuietHost m_host;
    // The fake holds a window: the application comes first.
    bool m_bKitApp = (EnsureKitApplication(), true);
    CFakeVideoPort m_video;
    std::string m_strTemp;
};

// The hand-over of a second start between real editor processes, and the
// crash backup a killed editor leaves for the next start.

#include "editor/app/CptDrawAppMain.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "editor/document/CptDrawDoc.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/CodePage.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/tests/BuiltBeside.h"

namespace {

class HandOver : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        // The editors of this test meet nobody else's: their own lock names,
        // windows and sockets, and their own namespace of named objects. An
        // operator's editor holds the instance name outside it.
        ASSERT_TRUE(m_operatorEditor.CreateMutex(TRUE, u"CptBoard"));
        const std::string strRun = m_strRoot + "/run";
        ::mkdir(strRun.c_str(), 0700);
        SaveEnv("XDG_RUNTIME_DIR", strRun);
        SaveEnv(kw::kObjectNamespaceVariable, "handover-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "offscreen");
        KwSetProcessArguments(0, nullptr);
    }
    void TearDown() override
    {
        if (m_first.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_first.TerminateProcess(9);
            m_first.WaitForSingleObject(30000);
        }
        CAppTest::TearDown();
    }
    std::string MakeCaptionFile(const std::string& strName) const
    {
        const std::string strPath = m_strRoot + "/" + strName;
        std::ofstream(strPath) << "QVO4,2,0,2,0,0,0,0,0,,2,0,0,9000,0,1,\"\",\"\",0,0,0,0,0,0,0,0,0\r\n";
        return strPath;
    }
    // Waits up to 60 s for the condition, handling this thread's messages
    // meanwhile; false when it never held or the first editor ended.
    bool WaitFor(const std::function<bool()>& fnDone)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (fnDone()) return true;
            if (m_first.WaitForSingleObject(50) == WAIT_OBJECT_0) return fnDone();
        }
        return false;
    }
    // Everything the editors logged, as text.
    static std::u16string EditorLog()
    {
        std::u16string text;
        const std::string strFolder = kw::LocalPath(kw::RoamingAppDataFolder() + u"\\OVRIN\\CptBoard");
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(strFolder, ec)) {
            if (e.path().filename().string().rfind("CptBoard_", 0) != 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            text += kw::Utf16LeBytesToUnits(bytes.substr(0, bytes.size() & ~size_t(1)));
        }
        return text;
    }
    static bool EditorWindowUp()
    {
        struct CFind {
            static BOOL Proc(HWND h, LPARAM l)
            {
                if (GetProp(h, u"CptBoard") != 0) *reinterpret_cast<bool*>(l) = true;
                return TRUE;
            }
        };
        bool bFound = false;
        EnumWindows(&CFind::Proc, reinterpret_cast<LPARAM>(&bFound));
        return bFound;
    }

    CKwNamedMutex m_operatorEditor;
    CKwProcess m_first;
};

}  // namespace

TEST_F(HandOver, ASecondStartOpensItsFileInTheFirstAndAKilledEditorLeavesItsBackup)
{
    // The first editor backs up every second.
    {
        CCptDrawApp profile;
        StartApp(profile);
        profile.WriteProfileInt(u"", u"Ver", CCptDrawApp::PROFILE_VERSION);
        profile.WriteProfileInt(u"", u"VerWin", CCptDrawApp::PROFILE_VERSION);
        profile.WriteProfileInt(u"Backup", u"Interval", 1);
    }
    ASSERT_TRUE(m_first.CreateProcess(CString(kwtest::BuiltBeside("CptBoard").c_str()), {u"CptBoard"}));
    ASSERT_TRUE(WaitFor(EditorWindowUp));

    const std::string strFile = MakeCaptionFile("handed over.qvo");
    CKwProcess second;
    ASSERT_TRUE(second.CreateProcess(CString(kwtest::BuiltBeside("CptBoard").c_str()), {u"CptBoard", CString(strFile.c_str())}));
    ASSERT_EQ(second.WaitForSingleObject(60000), WAIT_OBJECT_0);
    DWORD dwExit = STILL_ACTIVE;
    ASSERT_TRUE(second.GetExitCodeProcess(&dwExit));
    EXPECT_EQ(dwExit, 0u);

    // The first editor logs the request under "Restart" and makes a caption
    // for it, its second.
    // The first editor's own start logs a command line and a caption too:
    // the wait is for the handed-over one.
    ASSERT_TRUE(WaitFor([&] {
        const std::u16string log = EditorLog();
        const size_t n = log.find(u"handed over.qvo");
        return n != std::u16string::npos && log.find(u"Constructor", n) != std::u16string::npos;
    })) << kw::Utf16ToUtf8(EditorLog());
    EXPECT_NE(EditorLog().find(u"Restart"), std::u16string::npos);
    EXPECT_NE(EditorLog().find(u"handed over.qvo"), std::u16string::npos);

    // A backup comes within a tick or two; then the editor dies unclean.
    const std::string strBackup = kw::LocalPath(GetBackupFilePath());
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(strBackup) && std::filesystem::file_size(strBackup) > 0; }));
    ASSERT_TRUE(m_first.TerminateProcess(9));
    ASSERT_EQ(m_first.WaitForSingleObject(30000), WAIT_OBJECT_0);

    // The next start offers the backup and opens it in a caption.
    CCptDrawAppMain app;
    app.m_strInstanceName.Format(u"CptBoardHandOver%d", static_cast<int>(::getpid()));
    CMsgBoxAnswerer answerer(IDOK);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(answerer.m_texts,
              (std::vector<std::u16string>{u"前回の起動時に作画が正常に終了されませんでした。\nバックアップを開きます。"}));
    ASSERT_EQ(app.m_pDocManager->GetDocuments().size(), 1u);
    EXPECT_NE(dynamic_cast<CCptDrawDoc*>(app.m_pDocManager->GetDocuments().front()), nullptr);
    app.ExitInstance();
}

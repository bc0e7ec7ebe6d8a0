#include "connector/Connector.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <latch>
#include <thread>

#include "connector/ConnectorLog.h"
#include "connector/QvoFile.h"
#include "connector/QvoFileBinding.h"
#include "connector/tests/TestHost.h"
#include "platform/tests/TestRegex.h"

using namespace kwtest;
using namespace OVRINCaptoConnector;

namespace {

// The importer of the tests: the info interface the host registers, a
// counted hold on the service factory and one module lock count.
class CTestImporter : public CHostObject<edius::IKwUnknown> {
public:
    explicit CTestImporter(edius::ICtsPlugInServiceFactory* pHost) : m_pHost(pHost)
    {
        m_pHost->AddRef();
        ImporterModule().Lock();
    }
    ~CTestImporter() override
    {
        m_pHost->Release();
        ImporterModule().Unlock();
    }
    edius::HRESULT QueryInterface(const GUID& riid, void** pp) override
    {
        if (edius::IsEqualGUID(riid, edius::IID_ImporterInfo)) {
            AddRef();
            *pp = static_cast<edius::IKwUnknown*>(this);
            return 0;
        }
        return CHostObject<edius::IKwUnknown>::QueryInterface(riid, pp);
    }
    edius::ICtsPlugInServiceFactory* m_pHost;
};

CTestImporter* s_pLastImporter = nullptr;

edius::HRESULT CreateTestImporter(edius::ICtsPlugInServiceFactory* pHost, edius::IKwUnknown** pp)
{
    s_pLastImporter = new CTestImporter(pHost);
    *pp = s_pLastImporter;
    return 0;
}

class ConnectorTest : public CConnectorTest {
protected:
    void TearDown() override
    {
        SetImporterCreator(nullptr);
        CQvoFile::Finalize();
        EXPECT_EQ(ImporterModule().GetLockCount(), 0);
        CConnectorTest::TearDown();
    }
};

}  // namespace

TEST_F(ConnectorTest, StartupWithoutHostOrLibraryLoadsNothingAndWritesNothing)
{
    EXPECT_EQ(Startup(nullptr), 0);
    EXPECT_EQ(s_hVyrRender.load(), nullptr);

    auto* pHost = new CTestFactory;
    EXPECT_EQ(Startup(pHost), 0);  // nothing at the install folder
    EXPECT_EQ(s_hVyrRender.load(), nullptr);
    EXPECT_EQ(s_WriteLog.load(), nullptr);
    ASSERT_EQ(pHost->suitesAsked.size(), 1u);
    EXPECT_TRUE(edius::IsEqualGUID(pHost->suitesAsked[0], edius::SUITE_PlugInRegistration));

    pHost->bRefuseRegistration = true;
    InstallFake(g_pszFakeChanged);
    EXPECT_EQ(Startup(pHost), 0);  // the suite refused: the library stays unloaded
    EXPECT_EQ(s_hVyrRender.load(), nullptr);
    pHost->Release();
    EXPECT_EQ(Shutdown(), 1);
}

TEST_F(ConnectorTest, AMissingEntryIsNamedAndLeavesTheBindingIncomplete)
{
    InstallFake(g_pszFakeNoCopy);
    auto* pHost = new CTestFactory;
    EXPECT_EQ(Startup(pHost), 0);
    EXPECT_EQ(s_hVyrRender.load(), nullptr);
    const std::vector<std::string> lines = TakeFakeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[INFO]CQvoFile::Initialize > VyrRender-Logger initialization completed.");
    EXPECT_EQ(lines[1], "[INFO]CQvoFile::Initialize > Start EDIUS 7.0 Plug-in.");
    EXPECT_TRUE(kwtest::RegexMatch(lines[2], R"(\[ERROR:QvoFileBinding\.cpp:[0-9]+\]CQvoFile::Initialize > )"
                                             R"(GetProcAddress\(s_CopyQvoData\) Error\. End = 0)"))
        << lines[2];
    // Partly bound: the lines still go to the library; Finalize does nothing.
    EXPECT_EQ(CQvoFile::Finalize(), 1);
    EXPECT_TRUE(TakeFakeLines().empty());
    pHost->Release();
}

TEST_F(ConnectorTest, ChangedCountsAsSuccessAndTheImporterIsRegistered)
{
    InstallFake(g_pszFakeChanged);
    auto* pHost = new CTestFactory;
    auto* pRegistration = new CTestRegistrationSuite;
    pHost->pRegistration = pRegistration;

    // Without an importer maker the binding stays and Startup answers 0.
    EXPECT_EQ(Startup(pHost), 0);
    EXPECT_NE(s_hVyrRender.load(), nullptr);
    std::vector<std::string> lines = TakeFakeLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "[INFO]CQvoFile::Initialize > VyrRender initialization completed.");
    EXPECT_EQ(lines[3], "[INFO]Startup > called.(After CQvoFile::Initialize() called.)");
    EXPECT_EQ(lines[4], "[INFO]Startup > completed. End = 0.");

    // Bound already: no line, at once.
    EXPECT_EQ(CQvoFile::Initialize(), 1);
    EXPECT_TRUE(TakeFakeLines().empty());

    SetImporterCreator(&CreateTestImporter);
    EXPECT_EQ(Startup(pHost), 1);
    EXPECT_EQ(pRegistration->nRegistered, 1);
    lines = TakeFakeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[INFO]Startup > completed. End = 1.");
    // The host holds nothing more of the importer here: it went with the
    // plug-in's last reference, and its hold on the factory with it.
    EXPECT_EQ(ImporterModule().GetLockCount(), 0);
    EXPECT_EQ(pHost->Refs(), 1u);

    pRegistration->hrRegister = edius::E_FAIL;
    EXPECT_EQ(Startup(pHost), 0);
    lines = TakeFakeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[INFO]Startup > completed. End = 0.");

    CFakeVyrState* pFake = Fake();
    ASSERT_NE(pFake, nullptr);
    EXPECT_EQ(CQvoFile::Finalize(), 1);
    lines = TakeFakeLines();
    const std::vector<std::string> expected = {
        "[INFO]CQvoFile::Finalize > called.",
        "[INFO]CQvoFile::Finalize > completed. End = 1.(Call the FreeLibrary() after this.)",
        "[INFO]CQvoFile::Finalize > End EDIUS 7.0 Plug-in.",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(pFake->calls, std::vector<std::string>{"Finalize"});
    EXPECT_EQ(s_WriteLog.load(), nullptr);
    LogInfo("Test", "dropped");
    EXPECT_EQ(CQvoFile::Finalize(), 1);
    EXPECT_TRUE(TakeFakeLines().empty());
    EXPECT_EQ(Shutdown(), 1);

    pRegistration->Release();
    pHost->Release();
}

TEST_F(ConnectorTest, ConcurrentStartsBindTheLibraryOnce)
{
    InstallFake(g_pszFakeChanged);
    constexpr int kThreads = 6;
    std::latch start(kThreads);
    std::vector<int> results(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = CQvoFile::Initialize();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::count(results.begin(), results.end(), 1), kThreads);
    const std::vector<std::string> lines = TakeFakeLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[INFO]CQvoFile::Initialize > VyrRender initialization completed."),
              1);
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(ConnectorTest, ErrorLinesPrintHostResultsAsSignedDecimals)
{
    InstallFake(g_pszFakeChanged);
    ASSERT_EQ(CQvoFile::Initialize(), 1);
    TakeFakeLines();
    auto* pSetting = new CTestSettingSuite;
    pSetting->hrOutput = edius::E_FAIL;
    {
        CQvoFile file;
        EXPECT_EQ(file.Open(u"C:\\A.qvo", pSetting), 0);
    }
    const std::vector<std::string> lines = TakeFakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(kwtest::RegexMatch(
        lines[0], R"(\[ERROR:QvoFile\.cpp:[0-9]+\]CQvoFile::Open > GetOutputFormat\(\) Error\. hr = -2147467259\.)"))
        << lines[0];
    pSetting->Release();
}

TEST_F(ConnectorTest, ThePlugInFileExportsOnlyItsTwoEntries)
{
    void* h = dlopen(g_pszConnectorPath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    auto pfnStartup = reinterpret_cast<int (*)(edius::ICtsPlugInServiceFactory*)>(dlsym(h, "Startup"));
    auto pfnShutdown = reinterpret_cast<int (*)()>(dlsym(h, "Shutdown"));
    ASSERT_NE(pfnStartup, nullptr);
    ASSERT_NE(pfnShutdown, nullptr);
    EXPECT_EQ(dlsym(h, "_ZN19OVRINCaptoConnector8CQvoFile10InitializeEv"), nullptr);
    EXPECT_EQ(dlsym(h, "_ZN19OVRINCaptoConnector7StartupEPN5edius24ICtsPlugInServiceFactoryE"), nullptr);
    EXPECT_EQ(pfnStartup(nullptr), 0);
    EXPECT_EQ(pfnShutdown(), 1);
    dlclose(h);
}

// The importer objects and the frame import as the host meets them: the
// plug-in file is loaded with dlopen and started on the tests' host, and
// every call goes through the interfaces it hands out.

#include "connector/GeneratorImporter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>
#include <utility>

#include "connector/GeneratorImporterAsyncPix.h"
#include "connector/tests/TestHost.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "platform/CString.h"
#include "platform/Clock.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/tests/TestRegex.h"
#include "system/base/VyrFiles.h"

using namespace kwtest;
using namespace OVRINCaptoConnector;
using edius::HRESULT;

namespace {

// A null answer becomes the text "(null)", so it compares as different from an empty string and a
// failing check can print it. Expected values written as u"(null)" therefore mean that the
// interface gave a null pointer, while u"" means that it gave a string of no length.
std::u16string Text(const char16_t* p) { return p ? std::u16string(p) : u"(null)"; }

// One clip's interfaces, released together.
struct CInstance {
    // Each of the three pointers owns one reference or is null. A clip that could not be made
    // leaves them null, so a test asserts on them before it uses them.
    edius::ICtsPlugInImporter* pImporter = nullptr;
    edius::ICtsPlugInVideoImporter* pVideo = nullptr;
    edius::ICtsPlugInImporterFileOperation* pFile = nullptr;
    CInstance() = default;
    // New() returns this struct by value, so the references must be able to move. The exchange
    // leaves the source null and its destructor then releases nothing. Declaring a move also takes
    // away the implicit copy, which would release the same references twice.
    CInstance(CInstance&& o) noexcept
        : pImporter(std::exchange(o.pImporter, nullptr)),
          pVideo(std::exchange(o.pVideo, nullptr)),
          pFile(std::exchange(o.pFile, nullptr))
    {
    }
    // Assigning over a clip that still holds interfaces would lose their references, so it does
    // not compile.
    CInstance& operator=(CInstance&&) = delete;
    ~CInstance() { Reset(); }
    // The pointers are nulled after their release, so a second call, such as the destructor's
    // after an early Reset(), does nothing.
    void Reset()
    {
        if (pFile) pFile->Release();
        if (pVideo) pVideo->Release();
        if (pImporter) pImporter->Release();
        pImporter = nullptr;
        pVideo = nullptr;
        pFile = nullptr;
    }
};

// The plug-in file loaded and started as the host does it, with the
// host's notifier, setting and sequence suites kept by the test.
class PlugInTest : public CConnectorTest {
protected:
    // An ASSERT that fails in here returns from Start() alone and leaves the later members null,
    // which is why TearDown() tests the info object, the factory and the handle one by one. With
    // bReal the real render library is installed and m_pFake stays null, so such a test must not
    // touch it.
    void Start(bool bReal = false)
    {
        if (bReal) InstallReal();
        else InstallFake(g_pszFakeChanged);
        // RTLD_NOW makes a missing symbol fail at this line instead of at some later call.
        // RTLD_LOCAL keeps the plug-in's symbols out of the global scope; this program has its own
        // copy of the same code, and the two must keep separate module counts.
        m_hPlugIn = dlopen(g_pszConnectorPath, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_hPlugIn, nullptr) << dlerror();
        auto pfnStartup = reinterpret_cast<int (*)(edius::ICtsPlugInServiceFactory*)>(dlsym(m_hPlugIn, "Startup"));
        ASSERT_NE(pfnStartup, nullptr);
        // The suites are put into the factory before Startup runs, because the plug-in asks for
        // them through it. The test owns one reference to the factory and to each suite, and
        // TearDown() gives them back.
        m_pFactory = new CTestFactory;
        m_pFactory->pRegistration = new CTestRegistrationSuite;
        // With this flag the registration suite holds on to the info object that the plug-in
        // registers, as a host would. The object is then read from pKept below.
        m_pFactory->pRegistration->bKeep = true;
        m_pFactory->pNotifier = new CTestNotifierSuite;
        m_pFactory->pSetting = new CTestSettingSuite;
        m_pFactory->pSequence = new CTestSequenceSuite;
        ASSERT_EQ(pfnStartup(m_pFactory), 1);
        ASSERT_NE(m_pFactory->pRegistration->pKept, nullptr);
        // The query adds the test's own reference beside the registration suite's. Both have to go
        // before the module count can reach 0.
        ASSERT_EQ(m_pFactory->pRegistration->pKept->QueryInterface(edius::IID_ImporterInfo,
                                                                    reinterpret_cast<void**>(&m_pInfo)),
                  edius::S_OK);
        if (!bReal) {
            m_pFake = Fake();
            ASSERT_NE(m_pFake, nullptr);
            // Drops what was logged during startup, so that the first Lines() of a test holds that
            // test's lines alone.
            TakeFakeLines();
        }
    }
    // The order matters. The unload notice comes while the info object still lives, then the info
    // object goes, then the registration suite with its hold on it, and then the module count must
    // be 0. dlclose comes after every release, since those releases may run code of the plug-in.
    void TearDown() override
    {
        if (m_pInfo) {
            // The host's unload notice lets the render library go; it is
            // registered by the first clip and stays with the host.
            const auto& reg = m_pFactory->pNotifier->registered;
            // A test that made no clip has no unload notice registered, and Notify would reach
            // nobody. The clip made here exists for its registration alone: it is destroyed at the
            // end of this statement, and the registration outlives it.
            if (std::none_of(reg.begin(), reg.end(), [](auto& r) { return r.nType == 0x200000; })) CInstance c = New();
            m_pFactory->pNotifier->Notify(edius::CtsPiCallbackTypeUnLoadedPiDLL, nullptr);
            m_pInfo->Release();
        }
        if (m_pFactory) {
            m_pFactory->pRegistration->Release();  // with it the host's hold on the info object
            m_pFactory->pRegistration = nullptr;
            // A clip, frame or info object that a test or the plug-in failed to release shows up
            // here, at the end of the test that caused it.
            EXPECT_EQ(ModuleCount(), 0);
            m_pFactory->pNotifier->Release();
            m_pFactory->pSetting->Release();
            m_pFactory->pSequence->Release();
            m_pFactory->Release();
        }
        if (m_hPlugIn) dlclose(m_hPlugIn);
        CConnectorTest::TearDown();
    }
    // Counts the plug-in's living objects, not references: the info object alone gives 1, and with
    // one clip it is 2 although CInstance holds three interfaces of that clip.
    long ModuleCount() { return PlugInModuleCount(m_hPlugIn, g_pszConnectorPath); }
    // CreateInstance hands over one reference, the three queries add their own, and the first is
    // dropped, so the clip lives exactly as long as the CInstance holds it. The check is an EXPECT
    // followed by an early return because an ASSERT needs a function that returns void.
    CInstance New(uint64_t nIdentifier = 7)
    {
        CInstance c;
        edius::IKwUnknown* pRender = nullptr;
        EXPECT_EQ(m_pInfo->CreateInstance(nullptr, nIdentifier, &pRender), edius::S_OK);
        if (pRender == nullptr) return c;
        pRender->QueryInterface(edius::IID_ICtsPlugInImporter, reinterpret_cast<void**>(&c.pImporter));
        pRender->QueryInterface(edius::IID_ICtsPlugInVideoImporter, reinterpret_cast<void**>(&c.pVideo));
        pRender->QueryInterface(edius::IID_ICtsPlugInImporterFileOperation, reinterpret_cast<void**>(&c.pFile));
        pRender->Release();
        return c;
    }
    // Reading the lines also takes them away, so each call gives what was logged since the call
    // before. Tests call it without using the result to discard lines they do not check. The
    // position in the source is cut off, so that moving code in the importer breaks no
    // expectation.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (const auto& s : TakeFakeLines()) out.push_back(WithoutPosition(s));
        return out;
    }
    CTestSettingSuite& Setting() { return *m_pFactory->pSetting; }
    // The rate is 30000/1001, about 29.97 frames a second. The info's local reference is dropped
    // here, which leaves the caller one object to release, the picture.
    CTestPix* NewPix(int w, int h)
    {
        CVideoFormat f;
        f.nWidth = w;
        f.nHeight = h;
        f.nRateNum = 30000;
        f.nRateDen = 1001;
        auto* pInfo = new CTestVideoInfo(f);
        auto* pPix = new CTestPix(pInfo, true);
        pInfo->Release();
        return pPix;
    }

    void* m_hPlugIn = nullptr;
    CTestFactory* m_pFactory = nullptr;
    edius::ICtsPlugInImporterInfo* m_pInfo = nullptr;
    // Stays null when the test starts on the real render library.
    CFakeVyrState* m_pFake = nullptr;
};

}  // namespace

// Asks the info object and a clip the same questions side by side. The info object must refuse the
// importing interfaces, because a host could otherwise try to import through an object that has no
// caption.
TEST_F(PlugInTest, TheInfoObjectAnswersItsFixedValuesAndOnlyInstancesImport)
{
    Start();
    EXPECT_EQ(m_pInfo->GetKind(), 64);
    EXPECT_EQ(Text(m_pInfo->GetIdentification()), u"ISP Ovrin Products Generator Importer Plugin. Capto Board2");
    const char16_t* pszName = m_pInfo->GetDisplayName();
    EXPECT_EQ(Text(pszName), u"FakeEditor");
    // From here on the fake refuses the editor's name, so the display name falls back to the
    // built-in one. The refusal leaves the one log line that is checked at the end of this test.
    m_pFake->nEditorNameAnswer = VYR_ERR_FAILED;
    EXPECT_EQ(Text(m_pInfo->GetDisplayName()), u"CaptoBoard");
    EXPECT_EQ(Text(pszName), u"FakeEditor");  // an earlier answer stays readable
    EXPECT_EQ(Text(m_pInfo->GetCategoryText()), u"\\");
    EXPECT_EQ(Text(m_pInfo->GetTitleText()), u"CaptoBoard Plug-in");
    EXPECT_EQ(Text(m_pInfo->GetVendorText()), u"OVRIN OVRIN");
    EXPECT_EQ(m_pInfo->GetVersion(), 0x20000);
    // Starts at 5 so that the 0 read below must have been written by the call.
    uintptr_t nValue = 5;
    EXPECT_EQ(m_pInfo->GetReserved(&nValue), edius::S_OK);
    EXPECT_EQ(nValue, 0u);
    EXPECT_EQ(m_pInfo->GetReserved(nullptr), edius::E_POINTER);
    EXPECT_EQ(m_pInfo->GetClassNumber(), 47141);
    for (int32_t nFlag : {0, 1, -1}) {
        SCOPED_TRACE(nFlag);
        EXPECT_EQ(Text(m_pInfo->GetFileExtension(nFlag)), nFlag == 0 ? u".qvo" : u"(null)");
        EXPECT_EQ(Text(m_pInfo->GetFileFilter(nFlag)), nFlag == 0 ? u"QVO File (*.qvo)" : u"(null)");
    }
    EXPECT_EQ(m_pInfo->Info13(), edius::S_OK);
    EXPECT_EQ(m_pInfo->Info14(), 1);

    CInstance c = New();
    ASSERT_NE(c.pImporter, nullptr);
    // The first three rows are shared by both objects and the next four belong to the clip alone.
    // The last is refused by both, since that interface is on the frame objects that ImportVideo
    // makes.
    const struct { const char* what; const GUID& iid; HRESULT info, instance; } ids[] = {
        {"object", edius::IID_ImporterObject, edius::S_OK, edius::S_OK},
        {"info", edius::IID_ImporterInfo, edius::S_OK, edius::S_OK},
        {"info 2", edius::IID_ImporterInfo2, edius::S_OK, edius::S_OK},
        {"renderer", edius::IID_ImporterRenderer, edius::E_NOINTERFACE, edius::S_OK},
        {"importer", edius::IID_ICtsPlugInImporter, edius::E_NOINTERFACE, edius::S_OK},
        {"video importer", edius::IID_ICtsPlugInVideoImporter, edius::E_NOINTERFACE, edius::S_OK},
        {"file operation", edius::IID_ICtsPlugInImporterFileOperation, edius::E_NOINTERFACE, edius::S_OK},
        {"frame", edius::IID_ICtsPlugInAsyncPix, edius::E_NOINTERFACE, edius::E_NOINTERFACE},
    };
    for (const auto& id : ids) {
        SCOPED_TRACE(id.what);
        // Starts as a pointer that is neither null nor usable. A refused query has to set it to
        // null; if it left the value alone, the Release below would run on address 1.
        void* pv = reinterpret_cast<void*>(1);
        EXPECT_EQ(m_pInfo->QueryInterface(id.iid, &pv), id.info);
        if (pv) static_cast<edius::IKwUnknown*>(pv)->Release();
        pv = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.pImporter->QueryInterface(id.iid, &pv), id.instance);
        if (pv) static_cast<edius::IKwUnknown*>(pv)->Release();
        else EXPECT_NE(id.instance, edius::S_OK);
    }
    EXPECT_EQ(ModuleCount(), 2);

    // The fixed answers of the clip's interfaces, and its setup while no
    // setup dialog is registered.
    edius::ICtsPlugInImporter* r = c.pImporter;
    edius::ICtsPlugInImporterFileOperation* f = c.pFile;
    // The answers and the expected values are matched by position, so a call added here needs its
    // value at the same place below. A braced list is evaluated from left to right, which fixes
    // the order of the setup calls: create, show, apply, destroy, hidden.
    const std::vector<int64_t> answers = {
        r->Renderer5(), r->Renderer6(), r->Importer11(), r->Importer12(), r->Importer13(), r->Importer14(),
        c.pVideo->VideoImporter1(),
        f->FileOperation1(), f->FileOperation2(), f->FileOperation3(), f->FileOperation4(), f->FileOperation5(),
        f->FileOperation6(), f->FileOperation9(), f->FileOperation10(), f->FileOperation11(), f->FileOperation12(),
        f->FileOperation14(), f->FileOperation17(),
        r->CreateSetup(nullptr), r->ShowSetup(1), r->ApplySetup(), r->DestroySetup(), r->IsSetupHidden(),
    };
    // The codes are widened to 64 bits with their sign, so E_FAIL is -2147467259 in both lists and
    // can stand beside plain numbers such as 0x5000.
    const int64_t E_FAIL_ = edius::E_FAIL, E_NOTIMPL_ = edius::E_NOTIMPL, E_INVALIDARG_ = edius::E_INVALIDARG;
    const std::vector<int64_t> expected = {
        E_FAIL_, 0x5000, 0, 0, 0, E_FAIL_,
        1,
        0, -1, -1, E_NOTIMPL_, 0,
        3, E_FAIL_, E_NOTIMPL_, E_FAIL_, 0,
        E_NOTIMPL_, E_NOTIMPL_,
        E_INVALIDARG_, E_FAIL_, E_INVALIDARG_, E_INVALIDARG_, 1,
    };
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(Text(f->FileOperation7()), u"");
    EXPECT_EQ(Text(f->FileOperation13()), u"");
    EXPECT_EQ(Text(r->GetFilePath()), u"");
    // One line in all: the refused editor name. It also shows that none of the fixed answers logs
    // anything, not even those that return an error code.
    EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CQvoFile::GetCaptoEditorName > s_GetCaptoEditorName() Error. "
                                                "Ret = 3."});
}

// Follows a clip's registrations with the host's notifier through a refused source, a missing out
// pointer, a normal life and a notifier that cannot be had. After each failure the module count or
// the registration list must be back where it was.
TEST_F(PlugInTest, CreateInstanceRefusesASourceAndKeepsOnlyTheUnloadNoticeRegistered)
{
    Start();
    auto* pSource = new CHostObject<edius::IKwUnknown>;
    // Not null on purpose: a failing CreateInstance must clear the out pointer.
    edius::IKwUnknown* pRender = reinterpret_cast<edius::IKwUnknown*>(1);
    EXPECT_EQ(m_pInfo->CreateInstance(pSource, 7, &pRender), edius::E_FAIL);
    EXPECT_EQ(pRender, nullptr);
    // Still 1, so the refused clip kept no reference to the source.
    EXPECT_EQ(pSource->Refs(), 1u);
    pSource->Release();
    EXPECT_EQ(ModuleCount(), 1);
    // The made object went again; its end unregisters what it never had.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR]CGeneratorImporter::CreateInstance > __super::CreateInstance() Error. End = -2147467259",
                           "[ERROR]CGeneratorImporter::UnregisterCallback > UnRegisterToNotifyCallback() Error. End = "
                           "-2147024809",
                       }));
    EXPECT_EQ(m_pInfo->CreateInstance(nullptr, 7, nullptr), edius::E_POINTER);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CGeneratorImporter::CreateInstance > ppRender != NULL. End = "
                                                "-2147467261"});

    CTestNotifierSuite& notifier = *m_pFactory->pNotifier;
    {
        CInstance c = New(9);
        // A living clip has two registrations, and both name it as their renderer. When the clip
        // ends the second one goes and the first stays, which is checked after the block.
        ASSERT_EQ(notifier.registered.size(), 2u);
        EXPECT_EQ(notifier.registered[0].nType, 0x200000u);
        EXPECT_EQ(notifier.registered[1].nType, 4u);
        for (const auto& r : notifier.registered) EXPECT_EQ(r.pRenderer, static_cast<edius::IKwUnknown*>(c.pImporter));
        // A project-setting notice is heard and ignored.
        notifier.Notify(edius::CtsPiCallbackTypeProjectSetting, nullptr);
        EXPECT_EQ(ModuleCount(), 2);
    }
    ASSERT_EQ(notifier.registered.size(), 1u);
    EXPECT_EQ(notifier.registered[0].nType, 0x200000u);
    EXPECT_TRUE(Lines().empty());

    // The factory now refuses the notifier suite. The three lines below show the way through the
    // code: registering fails, CreateInstance passes the code on, and the end of the half-made
    // clip asks for the suite once more in order to unregister.
    m_pFactory->hrNotifier = edius::E_FAIL;
    pRender = nullptr;
    EXPECT_EQ(m_pInfo->CreateInstance(nullptr, 7, &pRender), edius::E_FAIL);
    EXPECT_EQ(pRender, nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR]CGeneratorImporter::RegisterCallback > CreateSuite() Error. End = -2147467259",
                           "[ERROR]CGeneratorImporter::CreateInstance > RegisterCallback() Error. End = -2147467259",
                           "[ERROR]CGeneratorImporter::UnregisterCallback > CreateSuite() Error. End = -2147467259",
                       }));
    // Put back because a clip asks for this suite both when it is made and when it ends.
    m_pFactory->hrNotifier = edius::S_OK;
    EXPECT_EQ(ModuleCount(), 1);
}

// The folder is chosen in this order: the project's own folder, the render library's save folder,
// the user's documents. Each step is passed over when it has no usable answer. The second half of
// the test is about the file name and the canvas.
TEST_F(PlugInTest, NewCaptionsGoBesideTheProjectOrUnderTheSaveFolderOrDocuments)
{
    Start();
    std::filesystem::create_directories(DriveC() + "/Proj");
    std::filesystem::create_directories(DriveC() + "/Save");
    const std::u16string strDocuments = kw::PersonalFolder().GetString();
    std::filesystem::create_directories(Narrow(strDocuments));
    const std::string strNoProject = "[INFO]CGeneratorImporter::CreateVideoFile > GetProjectFileName() == NULL.";
    // The host's answer is read into 260 units: 259 and the end fit, one
    // more names no folder (cut, it would name another).
    const auto LongProject = [](size_t nUnits) {
        // Builds a path of exactly nUnits units. For 259, the 8 units of "C:\Proj\" and the 4 of
        // ".ezp" leave 247 letters between them. The size is read before the append changes it.
        std::u16string s = u"C:\\Proj\\";
        s.append(nUnits - s.size() - 4, u'a');
        return s + u".ezp";
    };
    // strFolder is the expected start of the new path and lines the expected log. bNullAnswer
    // makes the host give no text at all instead of an empty one, and both must lead to the same
    // folder. In the last row a folder is set but the answer is 2, so the folder must not be used.
    const struct {
        const char* what;
        std::u16string strProject, strSave;
        int nSaveAnswer;
        std::u16string strFolder;
        std::vector<std::string> lines;
        bool bNullAnswer = false;
    } cases[] = {
        {"beside the project", u"C:\\Proj\\show.ezp", u"C:\\Save", 0, u"C:\\Proj\\", {}},
        {"beside a project of the longest path", LongProject(259), u"C:\\Save", 0, u"C:\\Proj\\", {}},
        {"a project path past the buffer",
         LongProject(260),
         u"C:\\Save",
         0,
         u"C:\\Save\\",
         {"[ERROR]CGeneratorImporter::CreateVideoFile > GetProjectFileName() is longer than 259. End = "
          + std::to_string(edius::E_INVALIDARG)}},
        {"no project text at all", u"", u"C:\\Save", 0, u"C:\\Save\\", {strNoProject}, true},
        {"the save folder", u"", u"C:\\Save", 0, u"C:\\Save\\", {strNoProject}},
        {"no save folder", u"", u"", 0, strDocuments + u"\\", {strNoProject}},
        {"a refused save folder",
         u"",
         u"C:\\Save",
         2,
         strDocuments + u"\\",
         {strNoProject,
          "[ERROR]CQvoFile::GetCaptoDefaultSaveFolder > s_GetCaptoDefaultSaveFolder() Error. Ret = 2, End = 0"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Setting().strProjectFile = k.strProject;
        Setting().bNoProjectText = k.bNullAnswer;
        m_pFake->strSaveFolder = k.strSave;
        m_pFake->nSaveFolderAnswer = k.nSaveAnswer;
        m_pFake->calls.clear();
        CInstance c = New();
        EXPECT_EQ(c.pImporter->NewFile(), edius::S_OK);
        const std::u16string strPath = Text(c.pImporter->GetFilePath());
        EXPECT_EQ(strPath.substr(0, k.strFolder.size()), k.strFolder);
        // The rest of the path is the subfolder, a date of eight digits and a number of four
        // digits. The number is a counter and not a time of day, as the check of the next name
        // further down shows.
        EXPECT_TRUE(kwtest::RegexMatch(Narrow(strPath.substr(k.strFolder.size())),
                                     R"(ovrin\\20[0-9]{6}-[0-9]{4}\.qvo)"))
            << Narrow(strPath);
        // The caption file is made first and then opened, once each; a second open or make would
        // show here.
        EXPECT_EQ(m_pFake->calls, (std::vector<std::string>{"Make 2", "Open 0 30 0"}));
        EXPECT_EQ(Lines(), k.lines);
        EXPECT_EQ(m_pFactory->pSequence->names.back(), strPath);
        // A clip with a caption makes no second one.
        m_pFake->calls.clear();
        EXPECT_EQ(c.pImporter->NewFile(), edius::S_FALSE);
        EXPECT_TRUE(m_pFake->calls.empty());
        EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CGeneratorImporter::CreateVideoFile > m_pIVideoInfo != NULL. "
                                                    "End = 1"});
    }

    // The name passes over a path that exists or that the host refuses.
    Setting().bNoProjectText = false;
    Setting().strProjectFile = u"C:\\Proj\\show.ezp";
    CTestSequenceSuite& sequence = *m_pFactory->pSequence;
    // The next name follows the last one given: the same date, one more.
    const std::string strTaken = Narrow(sequence.names.back());
    // A name such as "20300102-0007.qvo" has 17 characters. The date is the first 8 of them, and
    // the number starts 8 from the end, before ".qvo". With 0007 as the last number given, nNext
    // is 8 and the file placed in the way is "20300102-0008.qvo".
    const std::string strDate = strTaken.substr(strTaken.size() - 17, 8);
    const int nNext = std::atoi(strTaken.substr(strTaken.size() - 8, 4).c_str()) + 1;
    char szNext[32];
    std::snprintf(szNext, sizeof(szNext), "%s-%04d.qvo", strDate.c_str(), nNext);
    std::ofstream(DriveC() + "/Proj/ovrin/" + szNext) << "taken";
    {
        const size_t nBefore = sequence.names.size();
        CInstance c = New();
        EXPECT_EQ(c.pImporter->NewFile(), edius::S_OK);
        // Two names reach the host: the one that is taken on disk and the one after it. So the
        // host is asked about a name even when a file of that name exists.
        ASSERT_EQ(sequence.names.size(), nBefore + 2);
        EXPECT_EQ(Narrow(sequence.names[nBefore]), std::string("C:\\Proj\\ovrin\\") + szNext);
        EXPECT_EQ(Text(c.pImporter->GetFilePath()), sequence.names.back());
    }
    sequence.hrCheckName = edius::E_FAIL;
    {
        const size_t nBefore = sequence.names.size();
        CInstance c = New();
        EXPECT_EQ(c.pImporter->NewFile(), edius::S_OK);
        // The search is bounded. A host that refuses all names still gets its file and S_OK
        // instead of a call that never returns.
        EXPECT_EQ(sequence.names.size(), nBefore + 9999);  // then the last is taken as it is
        EXPECT_EQ(Text(c.pImporter->GetFilePath()), sequence.names.back());
    }
    sequence.hrCheckName = edius::S_OK;
    // Drops the lines of the name checks, so that the canvas cases start from an empty log.
    Lines();

    // The project's pixel aspect picks the canvas; a zero denominator is 1.
    const struct { int32_t w, h, num, den; const char* make; std::vector<std::string> lines; } aspects[] = {
        {720, 480, 6, 5, "Make 1", {}},
        {720, 480, 6, 0, "Make 0", {"[ERROR]CGeneratorImporter::CreateVideoFile > Den is 0. Num = 6"}},
    };
    // Both rows have the same frame size, so the different calls come from the aspect alone: 6/5
    // is 1.2, while 6/0 is taken as 6/1, which is 6, and is logged.
    for (const auto& a : aspects) {
        SCOPED_TRACE(a.make);
        Setting().project.nWidth = a.w;
        Setting().project.nHeight = a.h;
        Setting().project.nAspectNum = a.num;
        Setting().project.nAspectDen = a.den;
        m_pFake->calls.clear();
        CInstance c = New();
        EXPECT_EQ(c.pImporter->NewFile(), edius::S_OK);
        ASSERT_FALSE(m_pFake->calls.empty());
        EXPECT_EQ(m_pFake->calls[0], a.make);
        EXPECT_EQ(Lines(), a.lines);
    }
}

namespace {

// A sequence suite whose name check waits inside for a second check to
// arrive, up to a bound: with the importer's exclusion none arrives.
class CGateSequenceSuite : public CTestSequenceSuite {
public:
    // The first caller counts itself in and waits up to 300 ms, and the wait gives up m_csGate so
    // that another caller could enter. If one does, the count becomes 2, both wake and
    // m_nMostInside keeps the 2. If the importer lets one thread in at a time, the wait runs out
    // and the mark stays at 1. The real check is done after the gate's lock is released.
    edius::HRESULT CheckFileName(const char16_t* p) override
    {
        {
            std::unique_lock lock(m_csGate);
            ++m_nInside;
            m_nMostInside = std::max(m_nMostInside, m_nInside);
            m_cvGate.notify_all();
            m_cvGate.wait_for(lock, std::chrono::milliseconds(300), [&] { return m_nInside > 1; });
            --m_nInside;
        }
        return CTestSequenceSuite::CheckFileName(p);
    }
    std::mutex m_csGate;
    std::condition_variable m_cvGate;
    int m_nInside = 0;
    // The highest number seen at once. m_nInside is back at 0 by the time the test looks, so it
    // could not tell.
    int m_nMostInside = 0;
};

}  // namespace

// Two NewFile calls on one clip must run one after the other: the first makes the caption, and the
// second finds it and returns S_FALSE. Without the exclusion both could find no caption and each
// make a file.
TEST_F(PlugInTest, TwoHostThreadsAskingForANewFileMakeOneCaption)
{
    Start();
    auto* pGate = new CGateSequenceSuite;
    // The suite from Start() is released before the gate takes its place. TearDown() then releases
    // the gate through the same pointer.
    m_pFactory->pSequence->Release();
    m_pFactory->pSequence = pGate;
    std::filesystem::create_directories(DriveC() + "/Proj");
    Setting().strProjectFile = u"C:\\Proj\\show.ezp";
    CInstance c = New();
    m_pFake->calls.clear();
    // Holds both threads until the two of them are running, so that the calls really meet.
    std::latch start(2);
    HRESULT results[2] = {};
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] {
            start.arrive_and_wait();
            results[t] = c.pImporter->NewFile();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(pGate->m_nMostInside, 1);
    // Which thread wins is not fixed. Sorting puts S_OK, which is 0, before S_FALSE, which is 1.
    std::sort(std::begin(results), std::end(results));
    EXPECT_EQ(results[0], edius::S_OK);
    EXPECT_EQ(results[1], edius::S_FALSE);
    EXPECT_EQ(std::count(m_pFake->calls.begin(), m_pFake->calls.end(), "Make 2"), 1);
    // The thread that came second logged that the clip already has a caption; that line is of no
    // interest here.
    Lines();
}

// The clip does not trust the description it read when the file was opened: the size changes
// behind its back here and the next answer must show it.
TEST_F(PlugInTest, TheVideoInfoIsReadAfreshAndAnUnreadableCaptionHasNoFrame)
{
    Start();
    CInstance c = New();
    edius::ICtsVideoInfo* pInfo = nullptr;
    // With no file opened yet the inner step fails first and the outer one passes its code on, so
    // the log has two lines with the same code.
    EXPECT_EQ(c.pVideo->GetVideoInfo(0, &pInfo), edius::E_INVALIDARG);
    EXPECT_EQ(pInfo, nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR]CGeneratorImporter::OpenAndReadVideoInfo > m_szFileName.empty(). End = -2147024809",
                           "[ERROR]CGeneratorImporter::GetVideoInfo > UpdateVideoInfo() Error. End = -2147024809",
                       }));
    EXPECT_EQ(c.pVideo->GetVideoInfo(0, nullptr), edius::E_POINTER);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CGeneratorImporter::GetVideoInfo > ppVideoInfo == NULL. End = "
                                                "-2147467261"});

    ASSERT_EQ(c.pImporter->OpenFile(u"C:\\A.qvo"), edius::S_OK);
    EXPECT_EQ(Text(c.pImporter->GetFilePath()), u"C:\\A.qvo");
    edius::CtsRect rect = c.pVideo->GetFrameRect(0);
    EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<int32_t>({0, 0, 720, 486}));
    m_pFake->nWidth = 1280;
    m_pFake->nHeight = 720;
    // No file is opened again in between. The new size can come only from a fresh read made by
    // GetFrameRect itself.
    rect = c.pVideo->GetFrameRect(0);
    EXPECT_EQ(std::vector<int32_t>({rect.right, rect.bottom}), std::vector<int32_t>({1280, 720}));

    // A caption that cannot be opened has no description and no frame.
    Setting().project.nFieldOrder = 3;
    // The field order has just been set to 3, with which the open below is refused. It is set
    // before this clip is made, and the clip c from above keeps its caption.
    CInstance d = New();
    EXPECT_EQ(d.pImporter->OpenFile(u"C:\\B.qvo"), edius::E_FAIL);
    Lines();
    // GetFrameRect returns a rectangle and no code, so a failed read shows as four zeros. The
    // cause is in the log, from the innermost step outwards.
    rect = d.pVideo->GetFrameRect(0);
    EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR]CQvoFile::ReadVideoInfo > NULL == m_hQvoHandle. End = 0",
                           "[ERROR]CGeneratorImporter::OpenAndReadVideoInfo > CQvoFile::ReadVideoInfo() Error. End = "
                           "-2147467259",
                           "[ERROR]CGeneratorImporter::GetVideoInfo > UpdateVideoInfo() Error. End = -2147467259",
                       }));
}

// A new user's account holds no Documents folder and no "ovrin" in it: the
// first new clip of a project without a file makes both, through the real
// render library's default save folder, and its caption has the project's
// canvas.
TEST_F(PlugInTest, TheFirstNewClipOfANewUserMakesItsFoldersUnderDocuments)
{
    CVyrFiles::SetRetry(0, 0);
    // The test would prove nothing if the folder were there already, so it stops here in that
    // case.
    ASSERT_FALSE(std::filesystem::exists(Root() + "/Documents"));
    Start(true);
    Setting().strProjectFile.clear();
    Setting().project.nWidth = 1280;
    Setting().project.nHeight = 720;
    // The date is read before the file is made and compared with the start of the file's name
    // below. szName is the eight digits and the dash, hence the 9 in the two substr calls.
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CInstance c = New();
    ASSERT_EQ(c.pImporter->NewFile(), edius::S_OK);
    // The clip answers with a path in Windows form; this gives the path of the same file on the
    // local disk.
    const std::string strLocal = kw::LocalPath(CString(Text(c.pImporter->GetFilePath()).c_str()));
    char szName[32];
    std::snprintf(szName, sizeof(szName), "%04d%02d%02d-", st.wYear, st.wMonth, st.wDay);
    const std::string strFolder = Root() + "/Documents/ovrin/";
    ASSERT_EQ(strLocal.substr(0, strFolder.size() + 9), strFolder + szName);
    EXPECT_TRUE(kwtest::RegexMatch(strLocal.substr(strFolder.size() + 9), R"([0-9]{4}\.qvo)")) << strLocal;
    EXPECT_TRUE(std::filesystem::is_regular_file(strLocal));
    edius::ICtsVideoInfo* pInfo = nullptr;
    // Reads the size back from the new file through the real render library, which shows that the
    // project's 1280 x 720 went into the caption itself. The description comes with a reference
    // that the caller has to release.
    ASSERT_EQ(c.pVideo->GetVideoInfo(0, &pInfo), edius::S_OK);
    int32_t nWidth = 0, nHeight = 0;
    pInfo->GetFrameSize(&nWidth, &nHeight);
    pInfo->Release();
    EXPECT_EQ(std::vector<int32_t>({nWidth, nHeight}), std::vector<int32_t>({1280, 720}));
    // The clip has its caption: a second new file makes none.
    EXPECT_EQ(c.pImporter->NewFile(), edius::S_FALSE);
}

// A stamp is 16 bytes, the file's size and then its write time, 8 bytes each. The check compares
// it with the file as it is now, and the test changes one of the two at a time so that neither can
// hide behind the other.
TEST_F(PlugInTest, AFileStampHoldsSizeAndWriteTimeAndNoticesAResave)
{
    Start();
    const std::string strFile = DriveC() + "/A.qvo";
    std::ofstream(strFile) << "caption";
    // The time ends in 700 ns, a whole number of 100 ns units, so nothing is lost when the stamp
    // counts in that unit.
    const auto fileTime = std::filesystem::file_time_type(std::chrono::nanoseconds(1'700'000'000'123'456'700));
    std::filesystem::last_write_time(strFile, fileTime);
    CInstance c = New();
    edius::ICtsMemory* pStamp = nullptr;
    EXPECT_EQ(c.pFile->GetFileStamp(&pStamp), edius::E_FAIL);  // no caption yet
    ASSERT_EQ(c.pImporter->OpenFile(u"C:\\A.qvo"), edius::S_OK);
    EXPECT_EQ(c.pFile->GetFileStamp(nullptr), edius::E_POINTER);
    ASSERT_EQ(c.pFile->GetFileStamp(&pStamp), edius::S_OK);
    ASSERT_NE(pStamp, nullptr);
    const auto* pData = static_cast<const uint8_t*>(pStamp->GetData());
    ASSERT_EQ(static_cast<CTestMemory*>(pStamp)->m_data.size(), 16u);
    uint64_t nSize = 0, nTime = 0;
    // Copied out byte by byte, because the host's memory promises nothing about alignment.
    std::memcpy(&nSize, pData, 8);
    std::memcpy(&nTime, pData + 8, 8);
    EXPECT_EQ(nSize, 7u);
    // The file clock may count from another zero than the system clock, so the time is converted
    // before it is counted.
    const auto sys = std::chrono::file_clock::to_sys(fileTime);
    // The stamp counts 100 ns units from the year 1601, and the constant is the distance from
    // there to 1970. One second after the start of 1970 would be 10000000 + 116444736000000000 =
    // 116444736010000000.
    const uint64_t nExpected =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count() / 100) +
        116444736000000000ull;
    EXPECT_EQ(nTime, nExpected);
    EXPECT_EQ(c.pFile->CheckFileStamp(pStamp), edius::S_OK);
    EXPECT_EQ(c.pFile->CheckFileStamp(nullptr), edius::E_POINTER);

    // Saved again at the same size, 100 ns later; then at another size.
    std::filesystem::last_write_time(strFile, fileTime + std::chrono::nanoseconds(100));
    // 100 ns is the smallest change the stamp can hold. Once the old time is set back the same
    // stamp fits again, so the file's contents play no part in the check.
    EXPECT_EQ(c.pFile->CheckFileStamp(pStamp), edius::E_FAIL);
    std::filesystem::last_write_time(strFile, fileTime);
    EXPECT_EQ(c.pFile->CheckFileStamp(pStamp), edius::S_OK);
    std::ofstream(strFile, std::ios::app) << "!";
    // Writing changed the time as well. It is set back so that the size, now 8 instead of 7, is
    // the one difference.
    std::filesystem::last_write_time(strFile, fileTime);
    EXPECT_EQ(c.pFile->CheckFileStamp(pStamp), edius::E_FAIL);
    std::filesystem::remove(strFile);
    EXPECT_EQ(c.pFile->CheckFileStamp(pStamp), edius::E_FAIL);
    edius::ICtsMemory* pNone = reinterpret_cast<edius::ICtsMemory*>(1);
    EXPECT_EQ(c.pFile->GetFileStamp(&pNone), edius::E_FAIL);
    EXPECT_EQ(pNone, nullptr);
    pStamp->Release();
    auto* pEmpty = new CTestMemory;  // no data
    // Memory without data is no stamp at all and gets a code of its own. E_FAIL is kept for a real
    // stamp that no longer fits the file.
    EXPECT_EQ(c.pFile->CheckFileStamp(pEmpty), edius::E_INVALIDARG);
    pEmpty->Release();

    // The memory's address is the memory, whatever it reads as a number; a
    // host with no memory to give, from either operation, gets no stamp.
    std::ofstream(strFile) << "caption";
    std::filesystem::last_write_time(strFile, fileTime);
    // The file was removed above and is made again with the same size and time, so nExpected still
    // holds for these rows.
    const struct { const char* what; CTestMemory::EAnswer eAnswer; HRESULT hr; } memories[] = {
        {"an address whose low half reads negative", CTestMemory::kHighAddress, edius::S_OK},
        {"no memory", CTestMemory::kNoMemory, edius::E_OUTOFMEMORY},
        {"no data", CTestMemory::kNoData, edius::E_OUTOFMEMORY},
    };
    for (const auto& k : memories) {
        SCOPED_TRACE(k.what);
        m_pFactory->eMemory = k.eAnswer;
        edius::ICtsMemory* pGot = reinterpret_cast<edius::ICtsMemory*>(1);
        ASSERT_EQ(c.pFile->GetFileStamp(&pGot), k.hr);
        if (k.hr != edius::S_OK) {
            EXPECT_EQ(pGot, nullptr);
            continue;
        }
        ASSERT_NE(pGot, nullptr);
        const auto* pGotData = static_cast<const uint8_t*>(pGot->GetData());
        ASSERT_NE(pGotData, nullptr);
        // Confirms that the row tests what it says: the low half 0x91EA3000 is negative as a
        // signed 32-bit number. Code that looked at the address as such a number would take this
        // good memory for an error.
        EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(pGotData) & 0xFFFFFFFF), int32_t(0x91EA3000));
        std::memcpy(&nSize, pGotData, 8);
        std::memcpy(&nTime, pGotData + 8, 8);
        EXPECT_EQ(std::vector<uint64_t>({nSize, nTime}), std::vector<uint64_t>({7, nExpected}));
        EXPECT_EQ(c.pFile->CheckFileStamp(pGot), edius::S_OK);
        pGot->Release();
    }
}

namespace {

// The two paths are copied into strings, because the record with its pointers is the caller's and
// need not outlive the callback.
struct CProgressCall {
    int32_t nStage;
    std::u16string strSource, strDestination;
    int32_t nProgress, nTotal, nReserved;
};

struct CProgressLog {
    // The answer given at stage 0, which is the one that decides whether the copy runs.
    int32_t nFirstAnswer = 0;
    std::vector<CProgressCall> calls;
};

// The context must be the CProgressLog that was passed to CopyFile, since nothing checks the cast.
// Both paths in the record must be there: a string cannot be built from a null pointer.
int32_t RecordProgress(void* pContext, int32_t nStage, const void* pRecord)
{
    auto* pLog = static_cast<CProgressLog*>(pContext);
    const auto* p = static_cast<const edius::CtsCopyProgress*>(pRecord);
    pLog->calls.push_back({nStage, p->pszSource, p->pszDestination, p->nProgress, p->nTotalProgress, p->nReserved});
    return nStage == 0 ? pLog->nFirstAnswer : 0;
}

}  // namespace

// The callback is asked at stage 0 before the copy and told at stage 3 after it. The stage 3 call
// comes even when stage 0 refused, so a host that opened a progress display can close it.
TEST_F(PlugInTest, CopyFileAsksTheCallbackBeforeAndAfter)
{
    Start();
    CInstance c = New();
    char16_t* pszResult = nullptr;
    // With no caption open the answer is E_PENDING; the missing pointers below get E_POINTER once
    // there is one.
    EXPECT_EQ(c.pFile->CopyFile(u"C:\\Copies", 0, nullptr, nullptr, &pszResult), edius::E_PENDING);
    ASSERT_EQ(c.pImporter->OpenFile(u"C:\\A.qvo"), edius::S_OK);
    EXPECT_EQ(c.pFile->CopyFile(nullptr, 0, nullptr, nullptr, &pszResult), edius::E_POINTER);
    EXPECT_EQ(c.pFile->CopyFile(u"C:\\Copies", 0, nullptr, nullptr, nullptr), edius::E_POINTER);

    // In the refusing row the result is the callback's own -1, handed back as it came, and there
    // is no path. nAfter is the progress and the total reported at stage 3: 0 for a copy that did
    // not run, 100 for one that did.
    const struct { const char* what; int32_t nFirst; HRESULT result; const char16_t* path; int32_t nAfter; } cases[] = {
        {"the callback refuses", -1, -1, nullptr, 0},
        {"the callback agrees", 0, edius::S_OK, u"C:\\Copies\\A.qvo", 100},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        m_pFake->calls.clear();
        CProgressLog log;
        log.nFirstAnswer = k.nFirst;
        pszResult = nullptr;
        EXPECT_EQ(c.pFile->CopyFile(u"C:\\Copies", 0, &RecordProgress, &log, &pszResult), k.result);
        EXPECT_EQ(Text(pszResult), Text(k.path));
        // The path comes from the C heap and is the caller's to free. In the refusing row it is
        // null, which free accepts.
        std::free(pszResult);
        EXPECT_EQ(m_pFake->calls, k.path ? std::vector<std::string>{"Copy"} : std::vector<std::string>{});
        ASSERT_EQ(log.calls.size(), 2u);
        EXPECT_EQ(log.calls[0].nStage, 0);
        EXPECT_EQ(log.calls[1].nStage, 3);
        for (const auto& call : log.calls) {
            EXPECT_EQ(call.strSource, u"C:\\A.qvo");
            EXPECT_EQ(call.strDestination, u"C:\\Copies");
            EXPECT_EQ(call.nReserved, 0);
        }
        EXPECT_EQ(log.calls[0].nProgress, 0);
        EXPECT_EQ(log.calls[1].nProgress, k.nAfter);
        EXPECT_EQ(log.calls[1].nTotal, k.nAfter);
    }
    // Without a callback the copy runs as asked.
    EXPECT_EQ(c.pFile->CopyFile(u"C:\\Copies", 0, nullptr, nullptr, &pszResult), edius::S_OK);
    EXPECT_EQ(Text(pszResult), u"C:\\Copies\\A.qvo");
    std::free(pszResult);
}

// ImportVideo makes a frame object without a picture, and the drawing is done in SetPix. The order
// is SetPix, GetPix, ReleasePix; before the first and after the last, GetPix answers E_PENDING.
TEST_F(PlugInTest, AFrameObjectRendersOnSetPixAndHandsThePictureBack)
{
    Start();
    CInstance c = New();
    ASSERT_EQ(c.pImporter->OpenFile(u"C:\\A.qvo"), edius::S_OK);
    // The project runs at 60 frames a second and the clip at 29.97, so the length of 90 given
    // below has to be converted.
    Setting().project.nRateNum = 60;
    Setting().project.nRateDen = 1;
    void* pContext = nullptr;
    EXPECT_EQ(c.pVideo->ImportVideoBegin(0, 0, 0, 0, 90, nullptr), edius::E_POINTER);
    ASSERT_EQ(c.pVideo->ImportVideoBegin(0, 0, 0, 0, 90, &pContext), edius::S_OK);
    ASSERT_NE(pContext, nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CGeneratorImporter::ImportVideoBegin > ppvImportContext == NULL. "
                                                "End = -2147467261"});

    const long nObjects = ModuleCount();
    EXPECT_EQ(c.pVideo->ImportVideo(0, 0, 0, 0, 7, 0x020000, &pContext, 0, nullptr), edius::E_POINTER);
    void* pNone = nullptr;
    edius::ICtsPlugInAsyncPix* pAsync = nullptr;
    EXPECT_EQ(c.pVideo->ImportVideo(0, 0, 0, 0, 7, 0x020000, &pNone, 0, &pAsync), edius::E_POINTER);
    // The two calls with missing pointers must leave no frame object behind.
    EXPECT_EQ(ModuleCount(), nObjects);
    EXPECT_EQ(Lines(), std::vector<std::string>(2, "[ERROR]CGeneratorImporter::ImportVideo > !pRenderContext || "
                                                   "!ppAsync. End = -2147467261"));

    ASSERT_EQ(c.pVideo->ImportVideo(0, 0, 0, 0, 7, 0x020000, &pContext, 0, &pAsync), edius::S_OK);
    ASSERT_NE(pAsync, nullptr);
    edius::ICtsPix* pOut = nullptr;
    EXPECT_EQ(pAsync->GetPix(0, &pOut), edius::E_PENDING);
    EXPECT_EQ(pAsync->GetPix(0, nullptr), edius::E_POINTER);
    // Without a picture SetPix fails and logs nothing: the two lines below both come from GetPix.
    EXPECT_EQ(pAsync->SetPix(nullptr), edius::E_FAIL);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR]CGeneratorImporterAsyncPix::GetPix > !m_pIPix || !m_pICorePixCopy. End = -2147483638",
                           "[ERROR]CGeneratorImporterAsyncPix::GetPix > ppPix == NULL. End = -2147467261",
                       }));
    m_pFake->calls.clear();
    CTestPix* pPix = NewPix(8, 2);
    EXPECT_EQ(pAsync->SetPix(pPix), edius::S_OK);
    // The clip's 90 project frames at 60 a second are 45 of the clip's 29.97.
    EXPECT_EQ(m_pFake->calls, std::vector<std::string>{"Random 7 44"});
    ASSERT_EQ(pAsync->GetPix(0, &pOut), edius::S_OK);
    // The very same object comes back, not a copy, and with a reference of its own that is
    // released next.
    EXPECT_EQ(pOut, pPix);
    pOut->Release();
    EXPECT_EQ(pAsync->ReleasePix(), edius::S_OK);
    EXPECT_EQ(pAsync->GetPix(0, &pOut), edius::E_PENDING);
    // One reference is left, the test's, so ReleasePix let go of what SetPix had taken.
    EXPECT_EQ(pPix->Refs(), 1u);
    Lines();

    // The frame object's identities; one pix-copy suite serves the context.
    void* pv = nullptr;
    EXPECT_EQ(pAsync->QueryInterface(edius::IID_FrameObject, &pv), edius::S_OK);
    static_cast<edius::IKwUnknown*>(pv)->Release();
    EXPECT_EQ(pAsync->QueryInterface(edius::IID_ICtsPlugInVideoImporter, &pv), edius::E_NOINTERFACE);
    edius::ICtsPlugInAsyncPix* pSecond = nullptr;
    ASSERT_EQ(c.pVideo->ImportVideo(0, 0, 0, 0, 8, 0x020000, &pContext, 0, &pSecond), edius::S_OK);
    // The second frame object was made from the same context and the suite was still asked for
    // once in all, so the context keeps it between frames.
    EXPECT_EQ(m_pFactory->Asked(edius::SUITE_PixCopy), 1);
    pSecond->Release();
    pAsync->Release();
    pPix->Release();
    EXPECT_EQ(ModuleCount(), nObjects);

    void* pKept = pContext;
    EXPECT_EQ(c.pVideo->ImportVideoEnd(0, nullptr), edius::E_POINTER);
    EXPECT_EQ(c.pVideo->ImportVideoEnd(0, &pNone), edius::E_POINTER);
    // A failed end leaves the context open, so this call can still end it. Afterwards pContext
    // holds the same address as before, which is compared here and not followed.
    EXPECT_EQ(c.pVideo->ImportVideoEnd(0, &pContext), edius::S_OK);
    EXPECT_EQ(pContext, pKept);  // the holder is the host's
    EXPECT_EQ(Lines(), std::vector<std::string>(2, "[ERROR]CGeneratorImporter::ImportVideoEnd > pRenderContext == NULL. "
                                                   "End = -2147467261"));
}

// Each ImportVideo reads the caption's description again. The context changes to the new one only
// if the size is different, and the reference counts show who holds which description.
TEST_F(PlugInTest, ImportFollowsAResavedCaptionAndAFailingFormatGivesNoFrame)
{
    Start();
    CInstance c = New();
    ASSERT_EQ(c.pImporter->OpenFile(u"C:\\A.qvo"), edius::S_OK);
    // Every description the host makes is kept here: its references above
    // this one show who holds it.
    Setting().bKeepMade = true;
    // The setting suite keeps one reference to every description it made, and that one is taken
    // off here.
    auto Holders = [](CTestVideoInfo* p) { return p->Refs() - 1; };
    void* pContext = nullptr;
    ASSERT_EQ(c.pVideo->ImportVideoBegin(0, 0, 0, 0, 30, &pContext), edius::S_OK);
    // The last one made is the one that ImportVideoBegin read and then shared with the context.
    CTestVideoInfo* pBegin = Setting().made.back();  // the refresh's
    EXPECT_EQ(Holders(pBegin), 2u);                   // the importer and the context

    edius::ICtsPlugInAsyncPix* pAsync = nullptr;
    ASSERT_EQ(c.pVideo->ImportVideo(0, 0, 0, 0, 1, 0x020000, &pContext, 0, &pAsync), edius::S_OK);
    pAsync->Release();
    // The importer has moved on to the description this call read, so of the two holders the
    // context is left.
    EXPECT_EQ(Holders(pBegin), 1u);  // the same size: the context keeps its own

    // Re-saved at 1280 x 720: the context takes the fresh description.
    m_pFake->nWidth = 1280;
    m_pFake->nHeight = 720;
    // Remembers where the list ends. The first description made by the next call then has this
    // index, however many follow it, so back() would not be certain to find it.
    const size_t nMade = Setting().made.size();
    ASSERT_EQ(c.pVideo->ImportVideo(0, 0, 0, 0, 2, 0x020000, &pContext, 0, &pAsync), edius::S_OK);
    pAsync->Release();
    ASSERT_GT(Setting().made.size(), nMade);
    CTestVideoInfo* pFresh = Setting().made[nMade];
    EXPECT_EQ(pFresh->m.nWidth, 1280);
    EXPECT_EQ(Holders(pFresh), 2u);
    // Neither holds the old description any more. The importer let it go one call earlier and the
    // context lets it go now.
    EXPECT_EQ(Holders(pBegin), 0u);
    EXPECT_TRUE(Lines().empty());

    // The format read after the refresh fails: its code, and no frame.
    const long nObjects = ModuleCount();
    // Any failing code would do; this one differs from the importer's own E_FAIL, so the check
    // below shows that it is passed on unchanged.
    Setting().hrOutput = static_cast<HRESULT>(0x80070005u);
    // If 10 calls were made so far, call 11 belongs to the refresh and still works, and failures
    // begin with call 12.
    Setting().nFailFromCall = Setting().nOutputCalls + 2;  // the refresh reads it once first
    pAsync = nullptr;
    EXPECT_EQ(c.pVideo->ImportVideo(0, 0, 0, 0, 3, 0x020000, &pContext, 0, &pAsync), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(pAsync, nullptr);
    EXPECT_EQ(ModuleCount(), nObjects);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[ERROR]CGeneratorImporter::ImportVideo > GetOutputFormat() Error. End = "
                                                "-2147024891"});
    Setting().hrOutput = edius::S_OK;
    EXPECT_EQ(c.pVideo->ImportVideoEnd(0, &pContext), edius::S_OK);
}

namespace {

// The render library's own clock reads, shifted forward by whole seconds,
// so that its check of a caption's file runs at once after a save.
class CShiftedClock : public IKwClock {
public:
    // The clock in force is taken when the object is made. It must therefore be made before it is
    // installed with KwSetClock, or its calls would come back to itself without end.
    explicit CShiftedClock(int64_t nShift) : m_real(KwClock()), m_nShift(nShift) {}
    void GetLocalTime(SYSTEMTIME* p) override { m_real.GetLocalTime(p); }
    void GetSystemTime(SYSTEMTIME* p) override { m_real.GetSystemTime(p); }
    DWORD GetTickCount() override { return m_real.GetTickCount(); }
    uint64_t GetTickCount64() override { return m_real.GetTickCount64(); }
    int64_t QueryPerformanceCounter() override { return m_real.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_real.QueryPerformanceFrequency(); }
    void Sleep(DWORD dw) override { m_real.Sleep(dw); }
    // This is the one shifted reading. Ticks, waits and the calendar times stay real, so that
    // timeouts keep their length.
    int64_t GetTime64() override { return m_real.GetTime64() + m_nShift; }

private:
    IKwClock& m_real;
    int64_t m_nShift;
};

// What the caption editor saves into a new clip's caption: one layer whose
// box wipes in over 60 frames.
void FillWithWipe(const std::string& strPath)
{
    ::CQvoFile qvo;
    // The leading colons on the type above pick the engine's class, since the connector has one of
    // the same name. The steps have an order: mode, document, layer, then the box in the layer.
    qvo.SetVideoMode(2);
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 0);
    doc.AddLayer(u"L1");
    doc.SetTitle(u"Wipe");
    doc.GetLayer(0)->SetInEffectType(2);
    // As many frames as the test imports, so the box is still growing from the first picture to
    // the last.
    doc.GetLayer(0)->SetInEffectSpeed(60);
    auto* pBox = new CCptDrawRect;
    pBox->SetLeft(200);
    pBox->SetTop(200);
    pBox->SetRight(1700);
    pBox->SetBottom(900);
    doc.GetLayer(0)->AddObject(pBox);
    // The path is widened one character at a time, which is right for plain ASCII paths alone. The
    // file made by NewFile is overwritten in place.
    ASSERT_EQ(qvo.Save(CString(std::u16string(strPath.begin(), strPath.end()).c_str()).GetString(), &doc), 1);
}

// The plug-in's lines in the render library's log file, as UTF-8.
std::string LogText(const std::string& strRoot)
{
    std::string out;
    std::error_code ec;
    // With the error code a missing folder gives an empty result instead of an exception, and the
    // test then fails on the text it looks for.
    for (const auto& e : std::filesystem::directory_iterator(strRoot + "/AppData/Roaming/OVRIN/LOG", ec)) {
        if (e.path().filename().string().rfind("OvrinCaptoConnector", 0) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The log is in 16-bit units with the low byte first. The bytes 41 00 become "A"; a unit
        // whose high byte is not zero, such as a byte-order mark, becomes "?". The files come in
        // no fixed order, so a caller can look for a text but not for its place.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    }
    return out;
}

}  // namespace

// Renders one caption twice, through the plug-in from four threads at once and then directly with
// the library from one thread, and compares pixel by pixel. A picture mixed up between threads, or
// one drawn from the caption before it was saved again, would differ.
TEST_F(PlugInTest, FourHostThreadsImportTheWipeAsTheRenderLibraryRendersIt)
{
    CVyrFiles::SetRetry(0, 0);
    Start(true);
    std::filesystem::create_directories(DriveC() + "/Proj");
    Setting().strProjectFile = u"C:\\Proj\\show.ezp";
    Setting().project.nRateNum = 60;
    Setting().project.nRateDen = 1;
    CInstance c = New();
    ASSERT_EQ(c.pImporter->NewFile(), edius::S_OK);
    const std::u16string strPath = Text(c.pImporter->GetFilePath());
    const std::string strLocal = kw::LocalPath(CString(strPath.c_str()));
    ASSERT_TRUE(std::filesystem::exists(strLocal)) << strLocal;
    FillWithWipe(strLocal);
    // The write time is put 10 s ahead, clearly apart from that of the file as it was made, and
    // the clock is moved by the same 10 s so that it agrees with the file.
    std::filesystem::last_write_time(strLocal, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10));
    CShiftedClock clock(10);
    KwSetClock(&clock);

    constexpr int FRAMES = 60, THREADS = 4, W = 192, H = 108;
    void* pContext = nullptr;
    ASSERT_EQ(c.pVideo->ImportVideoBegin(0, 0, 0, 0, FRAMES, &pContext), edius::S_OK);
    edius::CtsRect rect = c.pVideo->GetFrameRect(0);
    EXPECT_EQ(std::vector<int32_t>({rect.right, rect.bottom}), std::vector<int32_t>({1920, 1080}));

    // One place for each frame. Thread 1 writes places 1, 5, 9 and so on up to 57, so no two
    // threads touch the same one and no lock is needed.
    std::vector<CTestPix*> pictures(FRAMES, nullptr);
    std::atomic<int> nFailures{0};
    std::latch start(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int f = t; f < FRAMES; f += THREADS) {
                edius::ICtsPlugInAsyncPix* pAsync = nullptr;
                if (c.pVideo->ImportVideo(0, 0, 0, 0, f, 0x020000, &pContext, 0, &pAsync) != edius::S_OK) {
                    ++nFailures;
                    continue;
                }
                CVideoFormat format;
                format.nWidth = W;
                format.nHeight = H;
                format.nRateNum = 60;
                format.nRateDen = 1;
                auto* pInfo = new CTestVideoInfo(format);
                auto* pPix = new CTestPix(pInfo, true);
                pInfo->Release();
                edius::ICtsPix* pOut = nullptr;
                // The calls are tried in this order and stop at the first that fails. pOut can
                // then still be null, hence the test before its release.
                if (pAsync->SetPix(pPix) != edius::S_OK || pAsync->GetPix(0, &pOut) != edius::S_OK || pOut != pPix)
                    ++nFailures;
                if (pOut) pOut->Release();
                pAsync->ReleasePix();
                pAsync->Release();
                // Keeps the test's own reference to the picture, which is released after the
                // comparison.
                pictures[f] = pPix;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(nFailures.load(), 0);
    EXPECT_EQ(m_pFactory->Asked(edius::SUITE_PixCopy), 1);
    EXPECT_EQ(c.pVideo->ImportVideoEnd(0, &pContext), edius::S_OK);

    // The render library's own frames of the same caption.
    void* hLibrary = dlopen((InstallFolder() + "/libVyrRender64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD finds the library only if it is in the process already, so the comparison uses
    // the one that the plug-in loaded. The handle counts as a use of its own and has its own
    // dlclose below.
    ASSERT_NE(hLibrary, nullptr);
    const auto pfnOpen = reinterpret_cast<decltype(&::OpenQvoEx)>(dlsym(hLibrary, "OpenQvoEx"));
    const auto pfnLock = reinterpret_cast<decltype(&::LockQvo)>(dlsym(hLibrary, "LockQvo"));
    const auto pfnUnlock = reinterpret_cast<decltype(&::UnlockQvo)>(dlsym(hLibrary, "UnlockQvo"));
    const auto pfnClose = reinterpret_cast<decltype(&::CloseQvo)>(dlsym(hLibrary, "CloseQvo"));
    const auto pfnFrame = reinterpret_cast<decltype(&::GetQvoImageRandom)>(dlsym(hLibrary, "GetQvoImageRandom"));
    const VYRQVOHANDLE hOwn = pfnOpen(strPath.c_str(), 0, 60, 0);
    ASSERT_NE(hOwn, nullptr);
    std::vector<int> covered(FRAMES, 0);
    {
        std::lock_guard lock(m_pFactory->m_cs);
        // One conversion for each frame: none was left out and none was done twice.
        ASSERT_EQ(m_pFactory->conversions.size(), static_cast<size_t>(FRAMES));
    }
    for (int f = 0; f < FRAMES; ++f) {
        SCOPED_TRACE(f);
        ASSERT_NE(pictures[f], nullptr);
        std::vector<uint8_t> own(W * H * 4);
        ASSERT_EQ(pfnLock(hOwn), 0);
        ASSERT_EQ(pfnFrame(hOwn, f, FRAMES, own.data(), W, H), 0);
        pfnUnlock(hOwn);
        // The threads finished in no fixed order, so a frame's conversion is found by the picture
        // it went into and not by its index.
        const auto it = std::find_if(m_pFactory->conversions.begin(), m_pFactory->conversions.end(),
                                     [&](const CConversion& k) { return k.pTarget == pictures[f]; });
        ASSERT_NE(it, m_pFactory->conversions.end());
        ASSERT_EQ(it->bgr.size(), static_cast<size_t>(W * H * 3));
        for (int i = 0; i < W * H; ++i) {
            ASSERT_EQ(it->bgr[i * 3], own[i * 4]) << i;
            ASSERT_EQ(it->bgr[i * 3 + 1], own[i * 4 + 1]) << i;
            ASSERT_EQ(it->bgr[i * 3 + 2], own[i * 4 + 2]) << i;
            const uint8_t a = own[i * 4 + 3];
            // The library's opacity of 0 to 255 becomes 0 to 4096. 128 gives 128 x 16 = 2048, but
            // 255 would give 4080, so full opacity is set to 4096. The picture is asked by column
            // and row, i % W and i / W.
            ASSERT_EQ(pictures[f]->Alpha(i % W, i / W), a == 255 ? 4096 : a * 16) << i;
            covered[f] += a != 0;
        }
    }
    pfnClose(hOwn);
    dlclose(hLibrary);
    // The clock is a local object of this test, so the normal one is put back before it goes.
    KwSetClock(nullptr);
    for (CTestPix* p : pictures) if (p) p->Release();
    // The wipe uncovers the box over the frames.
    EXPECT_LT(covered[0], covered[30]);
    EXPECT_LT(covered[30], covered[59]);
    EXPECT_GT(covered[30], 0);

    // The unload notice lets the library go; later lines are dropped.
    m_pFactory->pNotifier->Notify(edius::CtsPiCallbackTypeUnLoadedPiDLL, nullptr);
    // The clip is still alive and must answer properly although the library is gone. The line it
    // would have logged is looked for at the end and must be missing.
    EXPECT_EQ(c.pVideo->GetVideoInfo(0, nullptr), edius::E_POINTER);
    const std::string strLog = LogText(Root());
    EXPECT_NE(strLog.find("[INFO]CGeneratorImporter::FnPlugInCallback > type == CtsPiCallbackTypeUnLoadedPiDLL."),
              std::string::npos);
    EXPECT_NE(strLog.find("[INFO]CQvoFile::Finalize > End EDIUS 7.0 Plug-in."), std::string::npos);
    EXPECT_EQ(strLog.find("ppVideoInfo == NULL"), std::string::npos);
}

// ---- the importer inside this program: the setup seam and the lock ----

namespace {

// What the test setups are told to answer and what they saw and did. The maker is a plain function
// that carries no state, so the setups reach this through s_pSetupLog.
struct CSetupLog {
    std::vector<std::string> calls;
    bool bCreateOk = true;
    int32_t nHidden = 0;
    // Different from the 0x10000 that the importer starts with, so that the change made by Apply
    // can be seen.
    uint32_t nApplyValue = 0x20000;
    // Setups made and not yet deleted. The importer owns its setup, so this must be 0 at the end
    // of each test.
    int nAlive = 0;
    // What the setup saw of its importer when it was made.
    uint64_t nInstance = 0;
    edius::IKwUnknown* pRenderer = nullptr;
    std::u16string strFileName;
    uint32_t nParameter = 0;
};

CSetupLog* s_pSetupLog = nullptr;

// A setup as the dialog makes one: it holds the renderer and the factory
// and reaches the importer back through the importer's own identity.
class CTestSetup : public IGeneratorImporterSetup {
public:
    CTestSetup(uint64_t nInstance, edius::IKwUnknown* pRenderer, edius::ICtsPlugInServiceFactory* pFactory)
        : m_pRenderer(pRenderer), m_pFactory(pFactory)
    {
        m_pRenderer->AddRef();
        m_pFactory->AddRef();
        ++s_pSetupLog->nAlive;
        s_pSetupLog->nInstance = nInstance;
        s_pSetupLog->pRenderer = pRenderer;
        IGeneratorImporterObject* pObject = nullptr;
        // The query succeeds for an importer and gives a reference that is dropped again at once.
        // m_pParameter is kept after that: it points into the importer, which the reference in
        // m_pRenderer keeps alive as long as this setup.
        if (pRenderer->QueryInterface(edius::IID_ImporterObject, reinterpret_cast<void**>(&pObject)) == edius::S_OK) {
            s_pSetupLog->strFileName = pObject->GetFileName();
            m_pParameter = pObject->GetParameter();
            s_pSetupLog->nParameter = m_pParameter->m_nValue;
            pObject->Release();
        }
    }
    ~CTestSetup() override
    {
        --s_pSetupLog->nAlive;
        m_pFactory->Release();
        m_pRenderer->Release();
    }
    bool Create(HWND hParent) override
    {
        s_pSetupLog->calls.push_back(hParent ? "Create parent" : "Create");
        return s_pSetupLog->bCreateOk;
    }
    edius::HRESULT Show() override { return Call("Show", edius::S_OK); }
    edius::HRESULT Hide() override { return Call("Hide", edius::S_OK); }
    edius::HRESULT Destroy() override { return Call("Destroy", edius::S_OK); }
    edius::HRESULT Apply() override
    {
        if (m_pParameter) m_pParameter->m_nValue = s_pSetupLog->nApplyValue;
        // An unusual code on purpose, to show that the importer hands back the setup's own answer.
        return Call("Apply", edius::E_NOTIMPL);
    }
    int32_t Hidden() override { return s_pSetupLog->nHidden; }

private:
    edius::HRESULT Call(const char* psz, edius::HRESULT hr)
    {
        s_pSetupLog->calls.push_back(psz);
        return hr;
    }
    edius::IKwUnknown* m_pRenderer;
    edius::ICtsPlugInServiceFactory* m_pFactory;
    CGeneratorImporterParameter* m_pParameter = nullptr;
};

IGeneratorImporterSetup* MakeTestSetup(uint64_t nInstance, edius::IKwUnknown* pRenderer,
                                       edius::ICtsPlugInServiceFactory* pFactory)
{
    return new CTestSetup(nInstance, pRenderer, pFactory);
}

IGeneratorImporterSetup* MakeNoSetup(uint64_t, edius::IKwUnknown*, edius::ICtsPlugInServiceFactory*) { return nullptr; }

// The importer of this program's own copy of the plug-in's code, on the
// fake render library.
class ImporterTest : public CConnectorTest {
protected:
    void SetUp() override
    {
        // The order is fixed: the fake library has to be installed before Initialize loads it, and
        // the info object comes after both. No Startup runs here, so the fixture does these steps
        // itself.
        CConnectorTest::SetUp();
        InstallFake(g_pszFakeChanged);
        ASSERT_EQ(OVRINCaptoConnector::CQvoFile::Initialize(), 1);
        m_pFactory = new CTestFactory;
        m_pFactory->pNotifier = new CTestNotifierSuite;
        edius::IKwUnknown* pObject = nullptr;
        ASSERT_EQ(CGeneratorImporter::CreateInfoObject(m_pFactory, &pObject), edius::S_OK);
        ASSERT_EQ(pObject->QueryInterface(edius::IID_ImporterInfo, reinterpret_cast<void**>(&m_pInfo)), edius::S_OK);
        pObject->Release();
        s_pSetupLog = &m_setup;
    }
    void TearDown() override
    {
        // The maker is cleared first, so that it does not reach the next test. The setups write to
        // the log when they are deleted, so s_pSetupLog is nulled after the counts are checked,
        // and the library is let go after the last object.
        SetGeneratorImporterSetupCreator(nullptr);
        if (m_pInfo) m_pInfo->Release();
        // The counter of this program's own copy of the code, apart from the one in the loaded
        // plug-in file.
        EXPECT_EQ(ImporterModule().GetLockCount(), 0);
        EXPECT_EQ(m_setup.nAlive, 0);
        s_pSetupLog = nullptr;
        m_pFactory->pNotifier->Release();
        m_pFactory->Release();
        OVRINCaptoConnector::CQvoFile::Finalize();
        CConnectorTest::TearDown();
    }
    edius::ICtsPlugInImporter* NewImporter()
    {
        edius::IKwUnknown* pRender = nullptr;
        EXPECT_EQ(m_pInfo->CreateInstance(nullptr, 7, &pRender), edius::S_OK);
        edius::ICtsPlugInImporter* p = nullptr;
        if (pRender) {
            pRender->QueryInterface(edius::IID_ICtsPlugInImporter, reinterpret_cast<void**>(&p));
            pRender->Release();
        }
        return p;
    }

    CTestFactory* m_pFactory = nullptr;
    edius::ICtsPlugInImporterInfo* m_pInfo = nullptr;
    CSetupLog m_setup;
};

}  // namespace

// Follows one setup from its making to its end, then one whose window cannot be made, and then a
// maker that gives nothing.
TEST_F(ImporterTest, TheSetupIsMadeByTheRegisteredMakerAndForwardedTo)
{
    SetGeneratorImporterSetupCreator(&MakeTestSetup);
    edius::ICtsPlugInImporter* p = NewImporter();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->OpenFile(u"C:\\A.qvo"), edius::S_OK);
    // Not a real window. The test setup only looks whether it is null, and the list of calls then
    // shows that the parent was passed on.
    HWND hParent = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(p->CreateSetup(hParent), edius::S_OK);
    EXPECT_EQ(m_setup.nInstance, 7u);
    EXPECT_EQ(m_setup.pRenderer, static_cast<edius::IKwUnknown*>(p));
    EXPECT_EQ(m_setup.strFileName, u"C:\\A.qvo");
    EXPECT_EQ(m_setup.nParameter, 0x10000u);
    // The second request makes no new setup, and the count of living ones stays at 1.
    EXPECT_EQ(p->CreateSetup(hParent), edius::S_FALSE);  // one at a time
    EXPECT_EQ(m_setup.nAlive, 1);
    EXPECT_EQ(p->ShowSetup(1), edius::S_OK);
    EXPECT_EQ(p->ShowSetup(0), edius::S_OK);
    EXPECT_EQ(p->IsSetupHidden(), 0);
    m_setup.nHidden = 1;
    EXPECT_EQ(p->IsSetupHidden(), 1);
    EXPECT_EQ(p->ApplySetup(), edius::E_NOTIMPL);
    IGeneratorImporterObject* pObject = nullptr;
    ASSERT_EQ(p->QueryInterface(edius::IID_ImporterObject, reinterpret_cast<void**>(&pObject)), edius::S_OK);
    // Read through the importer's own interface: Apply wrote into the importer's parameter itself
    // and not into a copy.
    EXPECT_EQ(pObject->GetParameter()->m_nValue, 0x20000u);
    pObject->Release();
    EXPECT_EQ(p->DestroySetup(), edius::S_OK);
    EXPECT_EQ(m_setup.nAlive, 0);
    EXPECT_EQ(p->DestroySetup(), edius::E_INVALIDARG);
    // The second DestroySetup found no setup and so adds no call. A show flag of 1 arrives as Show
    // and 0 as Hide; the question whether it is hidden is not recorded.
    EXPECT_EQ(m_setup.calls, (std::vector<std::string>{"Create parent", "Show", "Hide", "Apply", "Destroy"}));

    // A setup whose window is not made goes at once, and the host hears it.
    m_setup.calls.clear();
    m_setup.bCreateOk = false;
    EXPECT_EQ(p->CreateSetup(nullptr), edius::E_FAIL);
    // Destroy is called even though Create failed, so a setup must be able to take it without a
    // window. Afterwards the importer answers as one that has no setup: hidden, and E_FAIL when
    // asked to show it.
    EXPECT_EQ(m_setup.calls, (std::vector<std::string>{"Create", "Destroy"}));
    EXPECT_EQ(m_setup.nAlive, 0);
    EXPECT_EQ(p->IsSetupHidden(), 1);
    EXPECT_EQ(p->ShowSetup(1), edius::E_FAIL);

    SetGeneratorImporterSetupCreator(&MakeNoSetup);
    // A maker that gives nothing is told apart from no maker at all, for which CreateSetup answers
    // E_INVALIDARG.
    EXPECT_EQ(p->CreateSetup(nullptr), edius::E_OUTOFMEMORY);

    p->Release();
}

namespace {

// A factory whose pix-copy request waits inside for a second request to
// arrive, up to a bound: with the context's exclusion none arrives.
class CGateFactory : public CTestFactory {
public:
    edius::HRESULT CreateSuite(edius::IKwUnknown* pRenderer, uint64_t nInstance, const GUID& suite, void** pp) override
    {
        // Requests for other suites pass straight through. For this one the first thread stays up
        // to 300 ms, and if a second gets in meanwhile the mark goes to 2; the wait gives up the
        // lock, so the gate itself does not keep the second one out.
        if (edius::IsEqualGUID(suite, edius::SUITE_PixCopy)) {
            std::unique_lock lock(m_csGate);
            ++m_nInside;
            m_nMostInside = std::max(m_nMostInside, m_nInside);
            m_cvGate.notify_all();
            m_cvGate.wait_for(lock, std::chrono::milliseconds(300), [&] { return m_nInside > 1; });
            --m_nInside;
        }
        return CTestFactory::CreateSuite(pRenderer, nInstance, suite, pp);
    }
    std::mutex m_csGate;
    std::condition_variable m_cvGate;
    int m_nInside = 0;
    int m_nMostInside = 0;
};

}  // namespace

// The suite is made on first use, and here eight threads all come first. One of them may ask the
// factory; the others must wait and get the same suite.
TEST(RenderContextPlugin, ThreadsFirstAskingForThePixCopySuiteMakeOne)
{
    // This test has no fixture to do it, so the count of living host objects is started from 0
    // here and compared at the end.
    g_nLiveHostObjects = 0;
    auto* pFactory = new CGateFactory;
    auto* pInfo = new CTestVideoInfo;
    auto* pRenderer = new CHostObject<edius::IKwUnknown>;
    {
        // The context lives in a block of its own, so that its end comes before the reference
        // counts are checked below.
        CRenderContextPlugin context(7, pRenderer, pFactory, pInfo, 30);
        EXPECT_EQ(context.GetPixCopy(nullptr), edius::E_POINTER);
        constexpr int THREADS = 8;
        std::latch start(THREADS);
        std::vector<edius::ICtsPlugInPixCopySuite*> got(THREADS, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // Each thread writes to its own place in the list and gets its own reference, so
                // all eight are released afterwards although they are the same pointer.
                EXPECT_EQ(context.GetPixCopy(&got[t]), edius::S_OK);
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(pFactory->m_nMostInside, 1);
        EXPECT_EQ(pFactory->Asked(edius::SUITE_PixCopy), 1);
        for (auto* p : got) {
            EXPECT_EQ(p, got[0]);
            if (p) p->Release();
        }
        // The test's reference and one of the context's. After the block it is 1 again, so the
        // context gave its reference back.
        EXPECT_EQ(pRenderer->Refs(), 2u);
    }
    EXPECT_EQ(pRenderer->Refs(), 1u);
    EXPECT_EQ(pFactory->Refs(), 1u);
    pRenderer->Release();
    pInfo->Release();
    pFactory->Release();
    EXPECT_EQ(g_nLiveHostObjects.load(), 0);
}

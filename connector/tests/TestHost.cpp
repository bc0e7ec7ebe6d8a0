/*
 * Plays the editing host for the connector tests. A factory hands out suites, pictures and colour
 * converters, notes what was asked for and refuses what a test tells it to. The converters write
 * into a log owned by the factory and share its lock, so the record outlives them. The base
 * fixture prepares a temporary drive C, installs the fake or the real render library, and checks
 * at the end that the host objects were released. The remaining helpers read the fake's state, a
 * counter inside a loaded plug-in, and log text.
 */
#include "connector/tests/TestHost.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "connector/QvoFileBinding.h"

namespace kwtest {

// Set to 0 in the fixture's SetUp and expected to be 0 again in TearDown, so a reference that is
// never released fails the test that leaked it.
std::atomic<int> g_nLiveHostObjects{0};
// The paths come from the build as macros, so they are fixed when the tests are compiled.
const char* const g_pszFakeNoCopy = KW_FAKE_NOCOPY_PATH;
const char* const g_pszFakeChanged = KW_FAKE_CHANGED_PATH;
const char* const g_pszBinDir = KW_BIN_DIR;
const char* const g_pszConnectorPath = KW_CONNECTOR_PATH;

namespace {
constexpr uint32_t FOURCC_BGR3 = 0x33524742;
}

// Holds its own reference to the description until the destructor, so the creator may release its
// reference at once.
CTestPix::CTestPix(CTestVideoInfo* pInfo, bool bAlpha) : m_pInfo(pInfo)
{
    m_pInfo->AddRef();
    m_nWidth = pInfo->m.nWidth;
    m_nHeight = pInfo->m.nHeight;
    const bool bBgr = pInfo->m.nCompression == FOURCC_BGR3;
    // The 13 extra bytes make each row longer than its pixels: a width of 8 gives 37 bytes for 3
    // byte pixels and 29 otherwise. Code that takes rows as packed lands on the wrong pixels.
    m_nPitch = m_nWidth * (bBgr ? 3 : 2) + 13;
    m_nAlphaPitch = m_nWidth * 2 + 6;
    // A size no test draws (empty, negative, huge) gets no buffers.
    if (m_nWidth <= 0 || m_nHeight <= 0 || int64_t{m_nWidth} * m_nHeight > 4096 * 4096) return;
    m_colour.assign(static_cast<size_t>(m_nPitch) * m_nHeight, 0xEE);
    // The pitch counts bytes but the plane holds 16 bit entries, hence the halving. The fill value
    // lets tests see whether padding was touched.
    if (bAlpha) m_alpha.assign(static_cast<size_t>(m_nAlphaPitch / 2) * m_nHeight, 0xEEEE);
}

CTestPix::~CTestPix() { m_pInfo->Release(); }

// Logs the arguments and the source pixels, then writes real YCbCr values into the target. The
// pixels are read without the lock, which is taken only to add the entry to the shared log.
edius::HRESULT CTestConverter::Convert_RGB_to_YCbCr_Frame(edius::ICtsPix* pSource, int32_t a, int32_t b, int64_t c,
                                                          bool d, edius::ICtsPix* pTarget, int32_t e, int32_t f,
                                                          int64_t g)
{
    CConversion conv{a, b, c, d, e, f, g, 0, 0, {}, pTarget};
    edius::ICtsVideoInfo* pInfo = nullptr;
    if (pSource->GetVideoInfo(&pInfo) == 0) {
        // The cast relies on the picture having been made with a CTestVideoInfo.
        auto* pTest = static_cast<CTestVideoInfo*>(pInfo);
        conv.nSourceCompression = pTest->m.nCompression;
        conv.nSourceDepth = pTest->m.nDepth;
        pInfo->Release();
    }
    const int w = pSource->GetWidth(), h = pSource->GetHeight();
    const auto* pSrc = static_cast<const uint8_t*>(pSource->GetBuffer());
    auto* pDst = static_cast<uint8_t*>(pTarget->GetBuffer());
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pSrc + static_cast<size_t>(y) * pSource->GetRowBytes();
        // Only the pixels are logged, not the row padding, so the log has w * 3 bytes for each
        // row.
        conv.bgr.insert(conv.bgr.end(), row, row + w * 3);
        uint8_t* out = pDst + static_cast<size_t>(y) * pTarget->GetRowBytes();
        for (int x = 0; x < w && x < pTarget->GetWidth(); ++x) {
            // BT.709, full range, Y then Cb on even and Cr on odd pixels.
            const double B = row[x * 3], G = row[x * 3 + 1], R = row[x * 3 + 2];
            // The three weights add up to 1, so a grey pixel of 100 keeps Y = 100 and gets a
            // colour value of 128.
            const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
            const double C = x % 2 == 0 ? (B - Y) / 1.8556 + 128 : (R - Y) / 1.5748 + 128;
            out[x * 2] = static_cast<uint8_t>(std::clamp(Y + 0.5, 0.0, 255.0));
            // Adding 0.5 rounds, since the cast cuts off. The clamp is needed: pure blue gives
            // 127.5 + 128 + 0.5 = 256, which does not fit in a byte.
            out[x * 2 + 1] = static_cast<uint8_t>(std::clamp(C + 0.5, 0.0, 255.0));
        }
    }
    std::unique_lock<std::mutex> lock;
    // The lock is optional, so a converter can also be used with a log that is not shared.
    if (m_pLock) lock = std::unique_lock(*m_pLock);
    m_pLog->push_back(std::move(conv));
    return 0;
}

// Does no colour arithmetic. Each target pixel gets the two source bytes and its row number, so a
// test can tell which source pixel it came from.
edius::HRESULT CTestConverter::Convert_YCbCr_to_RGB_Frame(edius::ICtsPix* pSource, int32_t a, int32_t b, int64_t c,
                                                          bool d, edius::ICtsPix* pTarget, int32_t e, int32_t f,
                                                          int64_t g)
{
    CConversion conv{a, b, c, d, e, f, g, 0, 0, {}};
    edius::ICtsVideoInfo* pInfo = nullptr;
    // Here the format comes from the target, the RGB side, although the fields are named after the
    // source.
    if (pTarget->GetVideoInfo(&pInfo) == 0) {
        auto* pTest = static_cast<CTestVideoInfo*>(pInfo);
        conv.nSourceCompression = pTest->m.nCompression;
        conv.nSourceDepth = pTest->m.nDepth;
        pInfo->Release();
    }
    std::unique_lock<std::mutex> lock;
    if (m_pLock) lock = std::unique_lock(*m_pLock);
    // A refused conversion is logged too, with no pixels, and leaves the target untouched.
    if (m_hrToRgb < 0) {
        m_pLog->push_back(std::move(conv));
        return m_hrToRgb;
    }
    const int w = std::min(pSource->GetWidth(), pTarget->GetWidth());
    const int h = std::min(pSource->GetHeight(), pTarget->GetHeight());
    const auto* pSrc = static_cast<const uint8_t*>(pSource->GetBuffer());
    auto* pDst = static_cast<uint8_t*>(pTarget->GetBuffer());
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = pSrc + static_cast<size_t>(y) * pSource->GetRowBytes();
        uint8_t* out = pDst + static_cast<size_t>(y) * pTarget->GetRowBytes();
        for (int x = 0; x < w; ++x) {
            out[x * 3] = in[x * 2];
            out[x * 3 + 1] = in[x * 2 + 1];
            // The row number is cut to a byte, so row 256 reads as 0 again.
            out[x * 3 + 2] = static_cast<uint8_t>(y);
        }
        conv.bgr.insert(conv.bgr.end(), out, out + w * 3);
    }
    m_pLog->push_back(std::move(conv));
    return 0;
}

namespace {
// The kept object with a reference, else a new one.
template <class I, class T>
I* KeptOrNew(T* pKept)
{
    // The caller gets one reference to release in either case; without AddRef its release would
    // take away the one the test holds on the kept object.
    if (pKept) {
        pKept->AddRef();
        return pKept;
    }
    return new T;
}
}  // namespace

// Counts refused requests too, because CreateSuite notes the suite before it decides.
int CTestFactory::Asked(const GUID& suite)
{
    std::lock_guard lock(m_cs);
    return static_cast<int>(std::count_if(suitesAsked.begin(), suitesAsked.end(),
                                          [&](const GUID& g) { return edius::IsEqualGUID(g, suite); }));
}

// The request is noted first, then the output is cleared, so a refusal leaves a null pointer. The
// refusal list is searched before the suites and overrides them.
edius::HRESULT CTestFactory::CreateSuite(edius::IKwUnknown*, uint64_t, const GUID& suite, void** pp)
{
    {
        std::lock_guard lock(m_cs);
        suitesAsked.push_back(suite);
    }
    *pp = nullptr;
    for (const GUID& g : refused)
        if (edius::IsEqualGUID(g, suite)) return edius::E_FAIL;
    if (edius::IsEqualGUID(suite, edius::SUITE_PlugInRegistration)) {
        if (bRefuseRegistration) return edius::E_FAIL;
        // The pointer is cast to its interface before it is stored as void, because the caller
        // reads it back as that interface.
        CTestRegistrationSuite* p = pRegistration;
        if (p) p->AddRef();
        else p = new CTestRegistrationSuite;
        *pp = static_cast<edius::ICtsPlugInRegistrationSuite*>(p);
        return 0;
    }
    // The converter gets pointers to this factory's log and lock, so the factory has to outlive
    // it.
    if (edius::IsEqualGUID(suite, edius::IID_ICtsCorePixColorSpaceConverter)) {
        *pp = static_cast<edius::ICtsCorePixColorSpaceConverter*>(
            new CTestConverter(&conversions, &m_cs, hrConvertToRgb));
        return 0;
    }
    if (edius::IsEqualGUID(suite, edius::IID_ICtsPlugInSequenceSettingSuite)) {
        *pp = KeptOrNew<edius::ICtsPlugInSequenceSettingSuite>(pSetting);
        return 0;
    }
    if (edius::IsEqualGUID(suite, edius::IID_ICtsPlugInSequenceSuite)) {
        *pp = KeptOrNew<edius::ICtsPlugInSequenceSuite>(pSequence);
        return 0;
    }
    if (edius::IsEqualGUID(suite, edius::SUITE_PlugInNotifier)) {
        // The notifier can fail with a result the test chooses, where the refusal list always
        // gives E_FAIL.
        if (hrNotifier < 0) return hrNotifier;
        *pp = KeptOrNew<edius::ICtsPlugInNotifierSuite>(pNotifier);
        return 0;
    }
    if (edius::IsEqualGUID(suite, edius::SUITE_PixCopy)) {
        *pp = static_cast<edius::ICtsPlugInPixCopySuite*>(new CTestPixCopySuite);
        return 0;
    }
    if (edius::IsEqualGUID(suite, edius::IID_ICtsPlugInPlaybackControlSuite)) {
        *pp = KeptOrNew<edius::ICtsPlugInPlaybackControlSuite>(pPlayback);
        return 0;
    }
    return edius::E_NOINTERFACE;
}

namespace {
// 4 GiB plus two pages of 4096 bytes. Both mmap and munmap use this length, so they have to agree.
constexpr size_t kReservedRange = (size_t(1) << 32) + 2 * 4096;
}

CTestMemory::~CTestMemory()
{
    if (m_pReserved != nullptr) ::munmap(m_pReserved, kReservedRange);
}

// Answers as the test has set: null, ordinary zeroed memory, or a page at a chosen place in the
// address space. Requests above 4096 bytes get ordinary memory in any case, since only one page is
// opened.
void* CTestMemory::Allocate(uint32_t n, uint32_t)
{
    if (m_eAnswer == kNoMemory) return nullptr;
    if (m_eAnswer != kHighAddress || n > 4096) {
        // Refilling the vector may move its storage, so a pointer from an earlier call must not be
        // used after this.
        m_data.assign(n, 0);
        m_pData = m_data.data();
        return m_pData;
    }
    // Any 4 GiB range holds an address of every low 32 bits; only the
    // chosen page is made usable.
    m_pReserved = ::mmap(nullptr, kReservedRange, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m_pReserved == MAP_FAILED) {
        // mmap reports failure with a value that is not null; storing null keeps the destructor
        // from unmapping it.
        m_pReserved = nullptr;
        return nullptr;
    }
    const uintptr_t nBase = reinterpret_cast<uintptr_t>(m_pReserved);
    // Puts the chosen low 32 bits under the high bits of the base. With a base of 0x7F12A0000000
    // this gives 0x7F1291EA3000, which lies below the base, so the next line adds 4 GiB and gets
    // 0x7F1391EA3000, inside the range.
    uintptr_t nPage = (nBase & ~uintptr_t(0xFFFFFFFF)) | 0x91EA3000;
    if (nPage < nBase) nPage += uintptr_t(1) << 32;
    if (::mprotect(reinterpret_cast<void*>(nPage), 4096, PROT_READ | PROT_WRITE) != 0) return nullptr;
    m_pData = reinterpret_cast<uint8_t*>(nPage);
    std::memset(m_pData, 0, n);
    return m_pData;
}

edius::HRESULT CTestFactory::CreatePix(edius::ICtsVideoInfo* pInfo, int32_t nFlag, edius::ICtsPix** pp)
{
    {
        std::lock_guard lock(m_cs);
        // The flag is noted even if the call then fails for want of a description.
        pixFlags.push_back(nFlag);
    }
    if (pInfo == nullptr) return edius::E_POINTER;
    *pp = new CTestPix(static_cast<CTestVideoInfo*>(pInfo), false);
    return 0;
}

// The base fixture runs first because the folders used here depend on its root. The map sends
// drive C to a folder of this test, and the stream is closed at the end of its statement, so the
// file is complete before a test uses a path.
void CConnectorTest::SetUp()
{
    CTempRootTest::SetUp();
    g_nLiveHostObjects = 0;
    OVRINCaptoConnector::ClearBindingForTest();
    std::filesystem::create_directories(DriveC());
    std::ofstream(Root() + "/PathMap.ini") << "[Drives]\r\nC=" << DriveC() << "\r\n";
}

// The count is checked first, while the library is still loaded. The handle from Fake() holds a
// reference of its own to the library and has to be closed separately.
void CConnectorTest::TearDown()
{
    EXPECT_EQ(g_nLiveHostObjects.load(), 0);
    if (m_hFake) dlclose(m_hFake);
    OVRINCaptoConnector::ClearBindingForTest();
    CTempRootTest::TearDown();
}

void CConnectorTest::InstallFake(const char* pszBuiltPath)
{
    std::filesystem::create_directories(InstallFolder());
    // The built library is copied under the name the connector loads. copy_file throws if the
    // target exists, so a test can install only once.
    std::filesystem::copy_file(pszBuiltPath, InstallFolder() + "/libVyrRender64.so");
}

void CConnectorTest::InstallReal()
{
    std::filesystem::create_directories(DriveC() + "/Program Files/OVRIN");
    // Only the parent folder is created, because the link itself takes the place of the install
    // folder and must not exist yet.
    std::filesystem::create_directory_symlink(g_pszBinDir, InstallFolder());
}

// RTLD_NOLOAD finds the library only if it is already loaded, so this returns null until the
// connector has loaded it. The handle is kept, so later calls reach the same copy's state and add
// no further references.
CFakeVyrState* CConnectorTest::Fake()
{
    if (m_hFake == nullptr)
        m_hFake = dlopen((InstallFolder() + "/libVyrRender64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (m_hFake == nullptr) return nullptr;
    auto pfn = reinterpret_cast<FakeVyrStateFn>(dlsym(m_hFake, "FakeVyrState"));
    return pfn ? pfn() : nullptr;
}

// Empties the fake's list as it reads, so a line is reported only once; without a loaded fake the
// result is empty.
std::vector<std::string> CConnectorTest::TakeFakeLines()
{
    std::vector<std::string> out;
    CFakeVyrState* p = Fake();
    if (p == nullptr) return out;
    for (const auto& s : p->lines) out.push_back(Narrow(s));
    p->lines.clear();
    return out;
}

// Reads a counter that dlsym cannot be relied on to find, as it sees only dynamic symbols. The
// symbol's offset comes from the full symbol table of the file on disk and is added to the address
// where the plug-in is loaded. So pszPath must name the very file behind hPlugIn. Returns -1 if
// the file is too short, has no such symbol or the load address cannot be had.
long PlugInModuleCount(void* hPlugIn, const char* pszPath)
{
    static const char* const pszSymbol = "_ZZN19OVRINCaptoConnector14ImporterModuleEvE8s_module";
    std::ifstream in(pszPath, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(Elf64_Ehdr)) return -1;
    const auto* pHeader = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    // The section table must lie inside the file before it is read; the sum is made in 64 bits so
    // that the entry count cannot overflow it.
    if (pHeader->e_shoff + uint64_t{pHeader->e_shnum} * sizeof(Elf64_Shdr) > file.size()) return -1;
    const auto* pSections = reinterpret_cast<const Elf64_Shdr*>(file.data() + pHeader->e_shoff);
    for (int i = 0; i < pHeader->e_shnum; ++i) {
        if (pSections[i].sh_type != SHT_SYMTAB || pSections[i].sh_link >= pHeader->e_shnum) continue;
        // For a symbol table, sh_link is the index of the section with its names.
        const Elf64_Shdr& names = pSections[pSections[i].sh_link];
        const auto* pSymbols = reinterpret_cast<const Elf64_Sym*>(file.data() + pSections[i].sh_offset);
        const size_t nSymbols = pSections[i].sh_size / sizeof(Elf64_Sym);
        for (size_t k = 0; k < nSymbols; ++k) {
            if (pSymbols[k].st_name >= names.sh_size) continue;
            if (std::strcmp(file.data() + names.sh_offset + pSymbols[k].st_name, pszSymbol) != 0) continue;
            link_map* pMap = nullptr;
            if (dlinfo(hPlugIn, RTLD_DI_LINKMAP, &pMap) != 0 || pMap == nullptr) return -1;
            // Takes the count to be the first member of the static object, so the object's layout
            // must keep it there.
            const auto* pCount = reinterpret_cast<const std::atomic<long>*>(pMap->l_addr + pSymbols[k].st_value);
            return pCount->load();
        }
    }
    return -1;
}

// Keeps ASCII and turns every other 16 bit unit into a question mark, so a character made of a
// surrogate pair gives two.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Turns "[ERROR:12]text" into "[ERROR]text" and returns lines with another prefix unchanged. If
// the bracket never closes, find gives npos, npos + 1 is 0, and the whole line follows the new
// prefix.
std::string WithoutPosition(const std::string& s)
{
    if (s.rfind("[ERROR:", 0) != 0) return s;
    const size_t n = s.find(']');
    return "[ERROR]" + s.substr(n + 1);
}

}  // namespace kwtest

/*
 * Feeds the shared ring with movie frames from one of two back-ends, which SetPath picks by file
 * extension. RequestFrame reopens the back-end if needed and lets the ring start a CImgLoad, which
 * copies the decoded frame into the buffer PrepareLoad allocated. The entry lock guards the ring
 * and the open flag, while the fetch lock lets one thread at a time use the back-end. Where both
 * are needed, the entry lock is taken first.
 */
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Movie.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>

#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"

namespace {

// The folder of the library that carries this kit, without a trailing
// separator.
CString KitModuleFolder()
{
    Dl_info info {};
    // The function passes its own address to find the file that contains it: "/opt/kit/libkit.so"
    // gives "/opt/kit". A failed lookup or a name without a slash gives an empty folder.
    if (!::dladdr(reinterpret_cast<const void*>(&KitModuleFolder), &info) || !info.dli_fname) return CString();
    std::string strFile = info.dli_fname;
    const size_t nSlash = strFile.rfind('/');
    if (nSlash == std::string::npos) return CString();
    return CString(strFile.substr(0, nSlash));
}

CGVHQCtrlOrg s_reader;
std::mutex s_csReaderBinding;

} // namespace

CGVHQCtrlOrg& Ren2GVHQReader() { return s_reader; }

// A ring entry with its own pixel buffer; cbPixels is the allocated size and limits what the
// loader copies.
struct CMPLibPlugin_Movie::CEntry : CMPLibRing::CEntry {
    std::unique_ptr<uint8_t[]> pPixels;
    size_t cbPixels = 0;
};

class CMPLibPlugin_Movie::CImgLoad final : public CBuffering {
public:
    explicit CImgLoad(CMPLibPlugin_Movie& owner) : CBuffering(0), m_owner(owner) {}
    ~CImgLoad() override { Close(); }
    void SetJob(CEntry* pEntry) { m_pJob = pEntry; }

    int func() override
    {
        CEntry* pEntry = m_pJob;
        if (!pEntry) return 1;
        bool bFetched = false;
        {
            // All loaders share one back-end, so fetches run one after another. The lock also
            // covers the copy, because another fetch could change the memory GetFrame returned.
            std::lock_guard fetch(m_owner.m_csFetch);
            CMovieTexInterface* pBackend = m_owner.m_pBackend;
            // A frame that is not there yet gets four tries with a 4 ms sleep after each miss,
            // about 16 ms in all, before it counts as missing.
            for (int nTry = 0; nTry < 4 && !bFetched; ++nTry) {
                if (const void* p = pBackend->GetFrame(pEntry->nFrame)) {
                    const uint64_t cbFrame = uint64_t(std::max(pBackend->GetWidth(), 0)) *
                                             uint64_t(std::max(pBackend->GetHeight(), 0)) * 4;
                    // A back-end reopened on another size never writes past the buffer.
                    const size_t cb = static_cast<size_t>(std::min<uint64_t>(cbFrame, pEntry->cbPixels));
                    if (pEntry->pPixels && cb) std::memcpy(pEntry->pPixels.get(), p, cb);
                    bFetched = pEntry->pPixels != nullptr;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            // The missing flag is written before the state, because GetFrameBuffer trusts the flag
            // and the pixels as soon as the state is no longer loading.
            pEntry->bMissing = !bFetched;
            pEntry->nState = CMPLibRing::kLoaded;
            ++m_owner.m_ring.m_nLoaded;
        }
        return 1;
    }

private:
    CMPLibPlugin_Movie& m_owner;
    CEntry* m_pJob = nullptr;
};

CMPLibPlugin_Movie::CMPLibPlugin_Movie(int nLoaders, int nLength, CGVHQCtrlOrg* pReader)
    : CMPLibPluginBase(m_ring),
      m_hq(pReader ? pReader : &Ren2GVHQReader()),
      m_pBackend(&m_hq),
      m_ring(*this, CMPLibRing::ClampLength(nLength), CMPLibRing::ClampLoaders(nLoaders),
             [] { return std::make_unique<CEntry>(); })
{
    if (!pReader) {
        // Plug-ins created at the same time share the one reader, so the lock keeps them from both
        // loading its codec library.
        std::lock_guard lock(s_csReaderBinding);
        if (!s_reader.IsReady()) s_reader.LoadCodecLibrary(KitModuleFolder());
    }
}

CMPLibPlugin_Movie::~CMPLibPlugin_Movie()
{
    {
        std::lock_guard lock(m_ring.EntryLock());
        m_ring.ClearLocked(true);
        CloseBackendLocked();
        for (int i = 0; i < m_ring.GetLength(); ++i) {
            auto& e = static_cast<CEntry&>(m_ring.At(i));
            e.pPixels.reset();
            e.cbPixels = 0;
        }
    }
    // DeleteLoaders takes the entry lock itself, and a std::mutex cannot be locked twice by one
    // thread, so the block above must end first.
    m_ring.DeleteLoaders();
}

void CMPLibPlugin_Movie::SetLoadThreadPriority(int nPriority)
{
    std::lock_guard lock(m_ring.EntryLock());
    m_nPriority = nPriority;
}

int CMPLibPlugin_Movie::SetPath(const CStringArray& paths)
{
    if (paths.empty()) return 0;
    // Just the first path of the list is opened.
    return SetPath(paths.front().GetString());
}

int CMPLibPlugin_Movie::SetPath(const char16_t* pszPath)
{
    std::lock_guard lock(m_ring.EntryLock());
    // Clearing waits for the running jobs, so none still writes to a buffer freed below or reads
    // from the back-end being closed.
    m_ring.ClearLocked(true);
    for (int i = 0; i < m_ring.GetLength(); ++i) {
        auto& e = static_cast<CEntry&>(m_ring.At(i));
        e.pPixels.reset();
        e.cbPixels = 0;
    }
    // Must run while m_pBackend still points to the back-end that was opened, before the choice
    // below replaces it.
    CloseBackendLocked();
    m_ring.m_nLoaded = 0;
    const CString strPath = pszPath ? CString(pszPath) : CString();
    const int nDot = strPath.ReverseFind(u'.');
    // "clip.MOV" counts as mov because case is ignored; a name without a dot goes to m_hq.
    const bool bHost = nDot >= 0 && strPath.Mid(nDot + 1).CompareNoCase(u"mov") == 0;
    std::lock_guard fetch(m_csFetch);
    m_pBackend = bHost ? static_cast<CMovieTexInterface*>(&m_qt) : &m_hq;
    // Cleared so that the error reported below cannot be a leftover from an earlier call.
    errno = 0;
    if (pszPath && (m_bMovieHost || !bHost) && m_pBackend->Open(pszPath)) {
        m_strPath = strPath;
        m_nWidth = m_pBackend->GetWidth();
        m_nHeight = m_pBackend->GetHeight();
        m_nFrames = m_pBackend->GetFrameCount();
        m_nFormat = 2;
        m_bOpen = true;
        return 1;
    }
    const int nError = errno;
    if (m_pRecoder) m_pRecoder->SetReadError(u"CMPLibPlugin_Movie::SetPath", strPath.GetString(), nError, this);
    return 0;
}

int CMPLibPlugin_Movie::GetBufferCount(int nKind)
{
    std::lock_guard lock(m_ring.EntryLock());
    return m_ring.CountLocked(nKind, m_nFrames);
}

int CMPLibPlugin_Movie::RequestFrame(int nFrame)
{
    std::lock_guard lock(m_ring.EntryLock());
    // The frame count is 0 until a SetPath succeeds, so until then frame 0 and above are refused
    // here.
    if (nFrame >= m_nFrames) return kNotNow;
    // ReleaseFrameEx and ClearAllFrames close the back-end but leave the path and sizes, so the
    // next request opens the same file again.
    if (!m_bOpen) {
        std::lock_guard fetch(m_csFetch);
        m_pBackend->Open(m_strPath.GetString());
        m_bOpen = true;
    }
    return m_ring.RequestLocked(nFrame);
}

void* CMPLibPlugin_Movie::GetFrameBuffer(int nFrame, int nMilliseconds)
{
    return m_ring.GetFrameBuffer(nFrame, nMilliseconds,
                                 [](CMPLibRing::CEntry& e) -> void* { return static_cast<CEntry&>(e).pPixels.get(); });
}

void CMPLibPlugin_Movie::ReleaseFrameEx(int nFrame, int bForget)
{
    if (nFrame < 0) return;
    std::lock_guard lock(m_ring.EntryLock());
    m_ring.ReleaseLocked(nFrame, bForget != 0);
    if (m_bOpen && m_ring.CountLocked(2, m_nFrames) == 0) CloseBackendLocked();
}

void CMPLibPlugin_Movie::ClearAllFrames(int bForget)
{
    std::lock_guard lock(m_ring.EntryLock());
    m_ring.ClearLocked(bForget != 0);
    CloseBackendLocked();
}

bool CMPLibPlugin_Movie::IsBackendOpenForTest()
{
    std::lock_guard lock(m_ring.EntryLock());
    return m_bOpen;
}

void CMPLibPlugin_Movie::CloseBackendLocked()
{
    if (!m_bOpen) return;
    // A job takes the fetch lock but not the entry lock, so it can finish while a caller holding
    // the entry lock waits for it or for this lock.
    std::lock_guard fetch(m_csFetch);
    m_pBackend->Close();
    m_bOpen = false;
}

std::unique_ptr<CBuffering> CMPLibPlugin_Movie::MakeLoader() { return std::make_unique<CImgLoad>(*this); }

void CMPLibPlugin_Movie::SetJob(CBuffering& loader, CMPLibRing::CEntry& entry)
{
    // The casts hold because MakeLoader makes only CImgLoad objects and the constructor fills the
    // ring with this class's CEntry.
    static_cast<CImgLoad&>(loader).SetJob(&static_cast<CEntry&>(entry));
}

bool CMPLibPlugin_Movie::PrepareLoad(CMPLibRing::CEntry& entry, int)
{
    auto& e = static_cast<CEntry&>(entry);
    e.pPixels.reset();
    e.cbPixels = 0;
    // 1920 x 1080 gives 8,294,400 bytes. A zero or negative side gives 0, and the load is refused.
    const size_t cb = size_t(std::max(m_nWidth.load(), 0)) * size_t(std::max(m_nHeight.load(), 0)) * 4;
    if (cb == 0) return false;
    // Without memory this gives null instead of throwing, so the request answers kNotNow.
    e.pPixels.reset(new (std::nothrow) uint8_t[cb]);
    if (!e.pPixels) return false;
    e.cbPixels = cb;
    return true;
}

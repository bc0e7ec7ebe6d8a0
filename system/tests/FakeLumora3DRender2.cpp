/*
 * Answers renderer and control calls from values a test sets, and writes the calls down as text
 * lines the test can compare. Controls sit in places owned by the renderer and send their lines to
 * its journal through Got, Line and Record. The render lock is a flag with an owner thread, so a
 * call that would wait for another thread can check whether its own caller holds the lock and fail
 * the test. m_cs guards the journal and the lock's state, m_csPlaces guards the places. A renderer
 * made by Create goes back through Release.
 */
#include "system/tests/FakeLumora3DRender2.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <type_traits>

#include "platform/CodePage.h"
#include "platform/Format.h"

namespace render2test {

namespace {

// Longer than any test waits for the lock by design: a lock never given
// back fails the test here instead of hanging the run.
constexpr auto kLockGiveUp = std::chrono::seconds(5);

// Null gets a fixed word because C libraries print a null %p differently, which would make journal
// lines depend on the platform.
std::string Ptr(const void* p)
{
    if (!p) return "null";
    char sz[32];
    std::snprintf(sz, sizeof sz, "%p", p);
    return sz;
}

// One argument as the journal writes it: texts as UTF-8 (or null), this
// renderer's controls by name, other pointers as %p, floats to nine
// digits.
template <class T>
std::string Arg(const CFakeRender2& owner, const T& v)
{
    // Large enough for both number formats below: a 64-bit integer needs at most 20 characters and
    // the terminator.
    char sz[64];
    // Text has to be tested before the general pointer case, which would also accept it and write
    // an address instead of the characters.
    if constexpr (std::is_same_v<T, const char16_t*> || std::is_same_v<T, char16_t*>) {
        return v ? kw::Utf16ToUtf8(v) : std::string("null");
    } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        return owner.NameOf(static_cast<const void*>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        // Nine significant digits tell any two different floats apart; 0.1f comes out as
        // 0.100000001, so expected lines must be written that way, while 0.5f stays 0.5.
        std::snprintf(sz, sizeof sz, "%.9g", double(v));
    } else {
        // An enum or a struct passed to Got stops the build here, so the caller has to cast it to
        // something the journal can write.
        static_assert(std::is_integral_v<T>);
        std::snprintf(sz, sizeof sz, "%lld", static_cast<long long>(v));
    }
    return sz;
}

// Builds the one form journal lines have: object "renderer", name "ProgressTexLoad" and argument 5
// give "renderer.ProgressTexLoad(5)", and with no arguments the brackets stay empty.
template <class... A>
std::string Line(const CFakeRender2& owner, const std::string& strObject, const char* pszName, A... args)
{
    std::string s = strObject + "." + pszName + "(";
    // The fold below runs left to right: the first argument gets the empty separator and later
    // ones a comma, so 2 and 0.5f become "2,0.5". With no arguments the fold vanishes and the
    // variable is unused, hence the attribute.
    [[maybe_unused]] const char* pszSep = "";
    ((s += pszSep + Arg(owner, args), pszSep = ","), ...);
    return s + ")";
}

// Cuts the text to fit and terminates it: "abcdef" into a buffer of 4 leaves "abc" and the zero.
// nSize counts char16_t units including the terminator; a null buffer or a size of 0 writes
// nothing.
void Copy(const std::u16string& s, char16_t* p, size_t nSize)
{
    if (!p || nSize == 0) return;
    const size_t n = std::min(s.size(), nSize - 1);
    s.copy(p, n);
    p[n] = 0;
}

} // namespace

// ---- the renderer ----

CFakeRender2::CFakeRender2(const RENDER2_INFO* pInfo)
{
    // A null pInfo is accepted and leaves info as its own initializer made it.
    if (pInfo) info = *pInfo;
    // The loop runs over the watches, so the title table needs at least as many entries as there
    // are watches.
    for (size_t i = 0; i < stopWatches.size(); ++i) stopWatches[i].SetTitle(kRender2StopWatchTitles[i]);
}

// Controls still in their places are deleted here, since the places own them; pointers handed out
// by the Create calls dangle afterwards.
CFakeRender2::~CFakeRender2() = default;

// Turns a pointer into a name that is the same from run to run, by searching scenes, then renders,
// then outputs. It takes m_csPlaces, so lines are built before Record takes m_cs and the two
// mutexes are not nested.
std::string CFakeRender2::NameOf(const void* p) const
{
    if (!p) return "null";
    std::lock_guard lock(m_csPlaces);
    // The control is cast to its interface before the comparison, because callers pass interface
    // pointers and a base part can lie at a different address from the whole object.
    for (const auto& s : m_scenes)
        if (s && static_cast<const CVyr3DR2_SceneCtrl*>(s.get()) == p) return s->Name();
    for (const auto& r : m_renders)
        if (r && static_cast<const CVyr3DR2_RenderCtrl*>(r.get()) == p) return r->Name();
    for (const auto& o : m_outputs)
        if (o && static_cast<const void*>(o->Interface()) == p) return o->Name();
    // A control that has been released is no longer found, so naming it later gives its bare
    // address.
    return Ptr(p);
}

// Hands back a copy made under the lock, so a test can walk it while other threads go on
// recording.
std::vector<std::string> CFakeRender2::Journal() const
{
    std::lock_guard lock(m_cs);
    return m_journal;
}

// Keeps the order of the matching lines: "renderer.SyncRender" picks out both the lock and the
// unlock calls. An empty prefix matches every line.
std::vector<std::string> CFakeRender2::Journal(const std::string& strPrefix) const
{
    std::vector<std::string> out;
    for (const auto& s : Journal())
        if (s.compare(0, strPrefix.size(), strPrefix) == 0) out.push_back(s);
    return out;
}

// Lock state and places are untouched, so a test can drop its setup calls from the journal and go
// on with the same controls.
void CFakeRender2::ClearJournal()
{
    std::lock_guard lock(m_cs);
    m_journal.clear();
}

// Lines from several threads stand in the order in which those threads got m_cs.
void CFakeRender2::Record(const std::string& strLine)
{
    std::lock_guard lock(m_cs);
    m_journal.push_back(strLine);
}

// A snapshot: another thread may take or give back the lock as soon as this returns.
bool CFakeRender2::RenderLockHeld() const
{
    std::lock_guard lock(m_cs);
    return m_bLockHeld;
}

// Lets a test poll until another thread is really blocked. Taking a free lock never shows up here,
// since the count goes up and down again without m_cs being released in between.
int CFakeRender2::RenderLockWaiters() const
{
    std::lock_guard lock(m_cs);
    return m_nLockWaiters;
}

// Stands in for a real wait. A caller that holds the render lock while waiting for a thread that
// needs the same lock would hang, so that case is reported at once. The lock being held by some
// other thread is no failure.
void CFakeRender2::CheckMakeWait(const std::string& strWhat) const
{
    std::lock_guard lock(m_cs);
    if (m_bLockHeld && m_lockOwner == std::this_thread::get_id())
        ADD_FAILURE() << strWhat << " waits for the make thread while its caller holds the render lock";
}

// The same test as CheckMakeWait, kept apart so that the failure names the thread being waited
// for.
void CFakeRender2::CheckRenderWait(const std::string& strWhat) const
{
    std::lock_guard lock(m_cs);
    if (m_bLockHeld && m_lockOwner == std::this_thread::get_id())
        ADD_FAILURE() << strWhat << " waits for the render thread while its caller holds the render lock";
}

// True means that this call took the lock, and only then may the caller give it back. Both
// failures are reported to the test and return false.
bool CFakeRender2::TakeRenderLock(const std::string& strWhat)
{
    std::unique_lock lock(m_cs);
    // The lock is not recursive. Without this test a second take on the same thread would sit out
    // the whole kLockGiveUp before failing.
    if (m_bLockHeld && m_lockOwner == std::this_thread::get_id()) {
        ADD_FAILURE() << strWhat << " takes the render lock on the thread that holds it";
        return false;
    }
    ++m_nLockWaiters;
    // The wait releases m_cs while it sleeps, so other threads can still record and give the lock
    // back; the predicate covers spurious wakeups.
    const bool bFree = m_cvLock.wait_for(lock, kLockGiveUp, [this] { return !m_bLockHeld; });
    --m_nLockWaiters;
    if (!bFree) {
        ADD_FAILURE() << strWhat << " waited for a render lock that was never given back";
        return false;
    }
    m_bLockHeld = true;
    m_lockOwner = std::this_thread::get_id();
    return true;
}

void CFakeRender2::GiveRenderLock()
{
    {
        // The inner scope ends before the notify, so the woken thread does not run straight into a
        // mutex that is still held. Waking one waiter is enough, as only one can take the lock.
        std::lock_guard lock(m_cs);
        if (!m_bLockHeld) {
            ADD_FAILURE() << "the render lock is given back without being held";
            return;
        }
        m_bLockHeld = false;
        // A default thread id belongs to no running thread, so the owner comparison cannot match a
        // former holder.
        m_lockOwner = {};
    }
    m_cvLock.notify_one();
}

// Puts a new control into the first empty place and returns null when none is free. Indexes are
// reused: with 0 and 1 taken and 0 released, the next control gets 0 again.
template <class Made, class Places>
Made* CFakeRender2::Place(Places& places, const char* pszWhat)
{
    // Recorded before the lock is asked for, so the journal shows the request even while the call
    // is blocked.
    Record(std::string("renderer.") + pszWhat + "()");
    const bool bLocked = TakeRenderLock(pszWhat);
    Made* p = nullptr;
    {
        std::lock_guard lock(m_csPlaces);
        for (size_t i = 0; i < places.size() && !p; ++i)
            if (!places[i]) {
                auto made = std::make_unique<Made>(*this, int(i));
                // The pointer is taken while its full type is known; the place may hold a base
                // type, as the outputs' places do.
                p = made.get();
                places[i] = std::move(made);
            }
    }
    // If the caller already held the lock, the take failed and the test with it, but the control
    // is still made and the caller's lock must stay held.
    if (bLocked) GiveRenderLock();
    return p;
}

// Takes the control out of its place under both locks and deletes it before the render lock is
// given back. A pointer that matches no place changes nothing beyond its journal line.
template <class Places, class Is>
void CFakeRender2::Unplace(Places& places, const char* pszWhat, const void* pCtrl, Is is)
{
    // The name has to be looked up now: once the place is empty, NameOf could give only an
    // address.
    Record(std::string("renderer.") + pszWhat + "(" + NameOf(pCtrl) + ")");
    const bool bLocked = TakeRenderLock(pszWhat);
    std::unique_ptr<typename Places::value_type::element_type> gone;
    {
        std::lock_guard lock(m_csPlaces);
        for (auto& p : places)
            if (p && is(*p)) gone = std::move(p);
    }
    // Deleted outside the places' lock: a control may still name others.
    gone.reset();
    if (bLocked) GiveRenderLock();
}

int CFakeRender2::InitOpenGL(CLumora3DRender2* pShare)
{
    // Uses Ptr because NameOf knows controls, not renderers; a null share is written as "null".
    Record("renderer.InitOpenGL(" + Ptr(pShare) + ")");
    bOpenGL = true;
    return 1;
}

int CFakeRender2::DestroyOpenGL()
{
    Record("renderer.DestroyOpenGL()");
    bOpenGL = false;
    return 1;
}

CVyr3DR2_SceneCtrl* CFakeRender2::CreateSceneCtrl() { return Place<CFakeSceneCtrl>(m_scenes, "CreateSceneCtrl"); }
CVyr3DR2_RenderCtrl* CFakeRender2::CreateRenderCtrl() { return Place<CFakeRenderCtrl>(m_renders, "CreateRenderCtrl"); }
// The three output kinds share one set of places.
CVyr3DR2_PreviewCtrl* CFakeRender2::CreatePreviewCtrl() { return Place<CFakePreviewCtrl>(m_outputs, "CreatePreviewCtrl"); }
// A preview made first gets index 0 and a capture made next gets index 1, so the index counts
// outputs of any kind.
CVyr3DR2_CaptureCtrl* CFakeRender2::CreateCaptureCtrl() { return Place<CFakeCaptureCtrl>(m_outputs, "CreateCaptureCtrl"); }
CVyr3DR2_HWCtrl* CFakeRender2::CreateHWCtrl() { return Place<CFakeHWCtrl>(m_outputs, "CreateHWCtrl"); }

void CFakeRender2::ReleaseSceneCtrl(CVyr3DR2_SceneCtrl* pCtrl)
{
    Unplace(m_scenes, "ReleaseSceneCtrl", pCtrl, [&](CFakeSceneCtrl& s) { return &s == pCtrl; });
}

void CFakeRender2::ReleaseRenderCtrl(CVyr3DR2_RenderCtrl* pCtrl)
{
    Unplace(m_renders, "ReleaseRenderCtrl", pCtrl, [&](CFakeRenderCtrl& r) { return &r == pCtrl; });
}

void CFakeRender2::ReleaseOutputCtrl(CVyr3DR2_OutputCtrl* pCtrl)
{
    // Matched through Interface(), the same pointer NameOf compares, because one place can hold
    // any of the three kinds.
    Unplace(m_outputs, "ReleaseOutputCtrl", pCtrl, [&](CFakeOutputCtrl& o) { return o.Interface() == pCtrl; });
}

void CFakeRender2::SyncRenderLock()
{
    // Written before the wait, so this line shows that the lock was asked for, not that it was
    // given.
    Record("renderer.SyncRenderLock()");
    TakeRenderLock("SyncRenderLock");
}

void CFakeRender2::SyncRenderUnlock()
{
    // Written while the lock is still held, so it stands before anything the next holder records
    // after getting in.
    Record("renderer.SyncRenderUnlock()");
    GiveRenderLock();
}

// Ids without an entry in progress answer -1. The lookup uses find so that asking does not add an
// entry.
float CFakeRender2::ProgressTexLoad(int nId)
{
    Record(Line(*this, "renderer", "ProgressTexLoad", nId));
    auto it = progress.find(nId);
    return it == progress.end() ? -1.0f : it->second;
}

int CFakeRender2::IsTexLoading()
{
    Record("renderer.IsTexLoading()");
    return nTexLoading;
}

void CFakeRender2::ResetIDTexLoad() { Record("renderer.ResetIDTexLoad()"); }

int CFakeRender2::GetDispFrame_RenderMoviePlayer(int nId)
{
    Record(Line(*this, "renderer", "GetDispFrame_RenderMoviePlayer", nId));
    auto it = dispFrames.find(nId);
    return it == dispFrames.end() ? -1 : it->second;
}

// The pointer leads to the stored list itself, not to a copy, so the entry must stay in pathLists
// while the caller uses it.
const CStringArray* CFakeRender2::GetPathList_RenderMoviePlayer(int nId)
{
    Record(Line(*this, "renderer", "GetPathList_RenderMoviePlayer", nId));
    auto it = pathLists.find(nId);
    return it == pathLists.end() ? nullptr : &it->second;
}

void CFakeRender2::RemoveAll_RenderMoviePlayer() { Record("renderer.RemoveAll_RenderMoviePlayer()"); }

// Leaves no journal line. The sign is tested before the cast, since a negative n would turn into a
// huge index; out of range gives null.
CStopWatch* CFakeRender2::GetStopWatch(int n)
{
    return n >= 0 && size_t(n) < stopWatches.size() ? &stopWatches[size_t(n)] : nullptr;
}

CErrorMessenger* CFakeRender2::GetErrorRecoder() { return pErrorRecorder; }
void CFakeRender2::ClearStepFlags_MPlayer() { Record("renderer.ClearStepFlags_MPlayer()"); }
void CFakeRender2::ReleaseIdleChannels_MPlayer() { Record("renderer.ReleaseIdleChannels_MPlayer()"); }

namespace {

// The renderers the entry points made; any other pointer is not theirs to
// delete.
std::mutex s_csMade;
std::set<CLumora3DRender2*> s_made;   // guarded by s_csMade

} // namespace

// The caller owns the result and hands it to Release; entering it in s_made is what lets Release
// delete it.
CLumora3DRender2* CFakeRender2::Create(RENDER2_INFO* pInfo)
{
    auto* p = new CFakeRender2(pInfo);
    std::lock_guard lock(s_csMade);
    s_made.insert(p);
    return p;
}

// Returns 1 whether or not anything was deleted. Erasing first means that a second release of the
// same pointer, or one of a renderer the test built itself, does nothing.
int CFakeRender2::Release(CLumora3DRender2* pRender)
{
    {
        std::lock_guard lock(s_csMade);
        if (!s_made.erase(pRender)) return 1;
    }
    // Deleted outside the lock, so destructors do not run under s_csMade. The cast holds because
    // Create puts nothing but CFakeRender2 objects into the set.
    delete static_cast<CFakeRender2*>(pRender);
    return 1;
}

// ---- the stopwatch ----

void CFakeStopWatch::Reset()
{
    nLast = nMax = nAverage = nWindowAverage = nTotal = 0;
    // The minimum starts at the largest value so that the first sample is below it. The title
    // survives a reset.
    nMin = INT64_MAX;
    counts.fill(0);
}

// The text is kept in strReport so that the pointer outlives the call; the next GetReport replaces
// it. Reports are cut at 1023 characters.
const char16_t* CFakeStopWatch::GetReport()
{
    char16_t sz[1024];
    FormatReport(sz, 1024);
    strReport = sz;
    return strReport.c_str();
}

// Returns the characters that fit without the terminator, so at most nSize - 1. Dividing as double
// keeps the fraction: an nMax of 16683 is printed from 16.683.
int CFakeStopWatch::FormatReport(char16_t* pszBuffer, int nSize)
{
    const std::u16string s = KwFormat(
        u"Title:%12s,  3msec:%d,  6msec:%d, 12msec:%d, 17msec:%d, 23msec:%d, 28msec:%d, 34msec:%d, 68msec:%d, "
        u"Over:%d, Max:%f, Average:%f",
        strTitle.c_str(), int(counts[0]), int(counts[1]), int(counts[2]), int(counts[3]), int(counts[4]),
        int(counts[5]), int(counts[6]), int(counts[7]), int(counts[8]), double(nMax) / 1000, double(nAverage) / 1000);
    // Has to come before nSize - 1 is turned into a size_t, where a negative size would become
    // enormous.
    if (nSize <= 0) return 0;
    Copy(s, pszBuffer, size_t(nSize));
    return int(std::min(s.size(), size_t(nSize - 1)));
}

// ---- the scene control ----

template <class... A>
void CFakeSceneCtrl::Got(const char* pszName, A... args)
{
    // Puts the control's own name in front, which lets Journal with a prefix pick out one
    // control's calls.
    m_owner.Record(Line(m_owner, Name(), pszName, args...));
}

// The comma chain runs left to right: the call is journalled, then the caller's lock is checked,
// then Ans gives the result. A failed check therefore still leaves its line.
int CFakeSceneCtrl::Init() { return Got("Init"), m_owner.CheckMakeWait("Init"), Ans("Init", 1); }
int CFakeSceneCtrl::Release() { return Got("Release"), m_owner.CheckMakeWait("Release"), Ans("Release", 1); }

int CFakeSceneCtrl::Load3DScene(const char16_t* p)
{
    return Got("Load3DScene", p), m_owner.CheckMakeWait("Load3DScene"), Ans("Load3DScene", 1);
}

// Unlike Load3DScene this makes no make-thread check, so it may be called with the render lock
// held. The same goes for Load3DScene_MemOnly and Remove3DSceneOnly.
int CFakeSceneCtrl::Load3DSceneOnly(const char16_t* p) { return Got("Load3DSceneOnly", p), Ans("Load3DSceneOnly", 1); }

int CFakeSceneCtrl::Load3DScene_Mem(CMemFile* p)
{
    // The memory file is journalled by address; its contents are not read.
    return Got("Load3DScene_Mem", static_cast<void*>(p)), m_owner.CheckMakeWait("Load3DScene_Mem"),
           Ans("Load3DScene_Mem", 1);
}

int CFakeSceneCtrl::Load3DScene_MemOnly(CMemFile* p)
{
    return Got("Load3DScene_MemOnly", static_cast<void*>(p)), Ans("Load3DScene_MemOnly", 1);
}

int CFakeSceneCtrl::Remove3DScene(int b)
{
    return Got("Remove3DScene", b), m_owner.CheckMakeWait("Remove3DScene"), Ans("Remove3DScene", 1);
}

int CFakeSceneCtrl::Remove3DSceneOnly() { return Got("Remove3DSceneOnly"), Ans("Remove3DSceneOnly", 1); }

int32_t CFakeSceneCtrl::DetachAttachScene(int32_t nScene, int b, int32_t nGroup, int32_t nPos, int b2)
{
    Got("DetachAttachScene", nScene, b, nGroup, nPos, b2);
    // Scene numbers below 1 are turned away before the lock check and before Ans, so a call with 0
    // leaves its line and returns -1 even under the render lock.
    if (nScene < 1) return -1;
    m_owner.CheckMakeWait("DetachAttachScene");
    return Ans("DetachAttachScene", int32_t(1));
}

int32_t CFakeSceneCtrl::DetachAttachScene2(int32_t nScene, int b, int32_t nGroup, int32_t nPos, int b2, int32_t e1,
                                           int32_t e2)
{
    Got("DetachAttachScene2", nScene, b, nGroup, nPos, b2, e1, e2);
    if (nScene < 1) return -1;
    m_owner.CheckMakeWait("DetachAttachScene2");
    return Ans("DetachAttachScene2", int32_t(1));
}

// Points into this control, so it is good until the control is released. Setting bNoSceneObject
// makes the call answer null.
CLumora3DCommon* CFakeSceneCtrl::GetCommonClass()
{
    Got("GetCommonClass");
    return bNoSceneObject ? nullptr : &scene;
}

int CFakeSceneCtrl::MakeMesh3DScene()
{
    return Got("MakeMesh3DScene"), m_owner.CheckMakeWait("MakeMesh3DScene"), Ans("MakeMesh3DScene", 1);
}

int CFakeSceneCtrl::RemoveMesh3DScene()
{
    return Got("RemoveMesh3DScene"), m_owner.CheckMakeWait("RemoveMesh3DScene"), Ans("RemoveMesh3DScene", 1);
}

void CFakeSceneCtrl::Disp(int b) { Got("Disp", b), bDisp = b; }
int CFakeSceneCtrl::SwapCurrentScene(int n) { return Got("SwapCurrentScene", n), Ans("SwapCurrentScene", 1); }
int CFakeSceneCtrl::Play3DMotion(int32_t n) { return Got("Play3DMotion", n), Ans("Play3DMotion", 1); }
int CFakeSceneCtrl::Pause3DMotion(int32_t n) { return Got("Pause3DMotion", n), Ans("Pause3DMotion", 1); }

int32_t CFakeSceneCtrl::Get3DMotionFrame(int b)
{
    return Got("Get3DMotionFrame", b), Ans("Get3DMotionFrame", int32_t(0));
}

void CFakeSceneCtrl::StepMotionFrame(int n) { Got("StepMotionFrame", n); }
int32_t CFakeSceneCtrl::GetSceneTakeNum() { return Got("GetSceneTakeNum"), Ans("GetSceneTakeNum", int32_t(1)); }
int CFakeSceneCtrl::Take3DMotion(int32_t n) { return Got("Take3DMotion", n), Ans("Take3DMotion", 0); }

int CFakeSceneCtrl::JumpTake3DMotion(int32_t n, int32_t t)
{
    return Got("JumpTake3DMotion", n, t), Ans("JumpTake3DMotion", 0);
}

void CFakeSceneCtrl::SetMode_RequestDraw(int b) { Got("SetMode_RequestDraw", b), bRequestDraw = b; }
void CFakeSceneCtrl::SetMode_RequestStep(int b) { Got("SetMode_RequestStep", b), bRequestStep = b; }
// Reads back what SetMode_RequestDraw stored last instead of going through Ans.
int CFakeSceneCtrl::CheckMode_RequestDraw() { return Got("CheckMode_RequestDraw"), bRequestDraw; }
int CFakeSceneCtrl::CheckMode_RequestStep() { return Got("CheckMode_RequestStep"), bRequestStep; }

// Nothing is drawn and nMs is not waited for; the result comes from requestDrawResults. Steps have
// a list of their own, so the two can be set up independently.
uint32_t CFakeSceneCtrl::DoRequestDraw(int nCount, uint32_t nMs)
{
    Got("DoRequestDraw", nCount, nMs);
    m_owner.CheckRenderWait("DoRequestDraw");
    return m_owner.Next(requestDrawResults, uint32_t(0));
}

uint32_t CFakeSceneCtrl::DoRequestStep(int nSteps, uint32_t nMs)
{
    Got("DoRequestStep", nSteps, nMs);
    m_owner.CheckRenderWait("DoRequestStep");
    return m_owner.Next(requestStepResults, uint32_t(0));
}

void CFakeSceneCtrl::ReSet3DMotionAndTake() { Got("ReSet3DMotionAndTake"); }

int CFakeSceneCtrl::CheckEnd3DSceneMotion(int32_t n)
{
    return Got("CheckEnd3DSceneMotion", n), Ans("CheckEnd3DSceneMotion", 1);
}

int CFakeSceneCtrl::CheckEnd3DMotion(int32_t n) { return Got("CheckEnd3DMotion", n), Ans("CheckEnd3DMotion", 1); }

int CFakeSceneCtrl::CheckStillEnd3DMotion(int32_t n)
{
    return Got("CheckStillEnd3DMotion", n), Ans("CheckStillEnd3DMotion", 1);
}

int CFakeSceneCtrl::CheckLastTake(int32_t n) { return Got("CheckLastTake", n), Ans("CheckLastTake", 1); }
int CFakeSceneCtrl::CheckInfTake(int32_t n, int b) { return Got("CheckInfTake", n, b), Ans("CheckInfTake", 0); }

int CFakeSceneCtrl::FinishRepeatAnimTexture(uint32_t n)
{
    return Got("FinishRepeatAnimTexture", n), Ans("FinishRepeatAnimTexture", 1);
}

void CFakeSceneCtrl::PausePausePoint(int n) { Got("PausePausePoint", n); }
int CFakeSceneCtrl::IsPausePoint() { return Got("IsPausePoint"), Ans("IsPausePoint", 0); }
int CFakeSceneCtrl::GetPausePointLength() { return Got("GetPausePointLength"), Ans("GetPausePointLength", 0); }
void CFakeSceneCtrl::SetFixedSpeed(int b) { Got("SetFixedSpeed", b), bFixedSpeed = b; }
void CFakeSceneCtrl::SetStillPicture(int b) { Got("SetStillPicture", b); }
int CFakeSceneCtrl::LoadCollada(const char16_t* p) { return Got("LoadCollada", p), Ans("LoadCollada", 1); }
int CFakeSceneCtrl::UnloadCollada(const char16_t* p) { return Got("UnloadCollada", p), Ans("UnloadCollada", 1); }
void CFakeSceneCtrl::SetUseColladaBinFile(int b) { Got("SetUseColladaBinFile", b), bUseColladaBin = b; }
void CFakeSceneCtrl::RemoveColladaBinFile(const char16_t* p) { Got("RemoveColladaBinFile", p); }

int CFakeSceneCtrl::GetColladaTextureCount(const char16_t* p)
{
    return Got("GetColladaTextureCount", p), Ans("GetColladaTextureCount", 0);
}

void CFakeSceneCtrl::GetColladaTextureUri(const char16_t* p, int n, char16_t* pBuf, int nSize)
{
    Got("GetColladaTextureUri", p, n, static_cast<void*>(pBuf), nSize);
    // The same text is given for any path and index. The sign test keeps a negative size from
    // becoming a huge size_t.
    if (nSize > 0) Copy(strTextureUri, pBuf, size_t(nSize));
}

void CFakeSceneCtrl::InitColladaChangeTexture(const char16_t* p) { Got("InitColladaChangeTexture", p); }

void CFakeSceneCtrl::ChangeColladaTexture(const char16_t* p, int n, const uint8_t* px, int n1, int n2, int n3)
{
    Got("ChangeColladaTexture", p, n, static_cast<const void*>(px), n1, n2, n3);
}

// Both overloads journal the same name, and texts are written without quotes, so index 3 and the
// name "3" look alike in the journal.
void CFakeSceneCtrl::ChangeColladaTexture(const char16_t* p, const char16_t* t, const uint8_t* px, int n1, int n2,
                                          int n3)
{
    Got("ChangeColladaTexture", p, t, static_cast<const void*>(px), n1, n2, n3);
}

int CFakeSceneCtrl::SetCtrlTextureFrame(uint32_t n, int f)
{
    return Got("SetCtrlTextureFrame", n, f), Ans("SetCtrlTextureFrame", 1);
}

void CFakeSceneCtrl::SetTexMemStreaming(int b) { Got("SetTexMemStreaming", b), bTexMemStreaming = b; }
void CFakeSceneCtrl::AdjustLongrollSpeed(float f) { Got("AdjustLongrollSpeed", f), fLongrollSpeed = f; }

int CFakeSceneCtrl::SetAudioCtrl(void* p)
{
    Got("SetAudioCtrl", p);
    pAudio = p;
    return 1;
}

int CFakeSceneCtrl::GetSoundPath(int n, char16_t* pBuf, size_t nSize)
{
    Got("GetSoundPath", n, static_cast<void*>(pBuf), nSize);
    // The buffer is filled before Ans is asked, so it holds strSoundPath even if the result
    // reports failure.
    Copy(strSoundPath, pBuf, nSize);
    return Ans("GetSoundPath", 1);
}

int CFakeSceneCtrl::GetSoundDelay(int n) { return Got("GetSoundDelay", n), Ans("GetSoundDelay", 0); }
int CFakeSceneCtrl::IsExistSound(int n) { return Got("IsExistSound", n), Ans("IsExistSound", 0); }

// The buffer is journalled but not written, so its bytes stay as the caller left them.
int CFakeSceneCtrl::DoCapture(uint8_t* p, int32_t w, int32_t h, int32_t t, int32_t f)
{
    Got("DoCapture", static_cast<void*>(p), w, h, t, f);
    m_owner.CheckRenderWait("DoCapture");
    return Ans("DoCapture", 1);
}

int CFakeSceneCtrl::AttachQglScene(qglSceneWrapper* p, int n)
{
    return Got("AttachQglScene", static_cast<void*>(p), n), Ans("AttachQglScene", 1);
}

int CFakeSceneCtrl::DetachQglScene(qglSceneWrapper* p)
{
    return Got("DetachQglScene", static_cast<void*>(p)), Ans("DetachQglScene", 1);
}

int CFakeSceneCtrl::AttachQglScene_NowRendering(qglSceneWrapper* p, int n)
{
    return Got("AttachQglScene_NowRendering", static_cast<void*>(p), n), Ans("AttachQglScene_NowRendering", 1);
}

int CFakeSceneCtrl::DetachQglScene_NowRendering(qglSceneWrapper* p)
{
    return Got("DetachQglScene_NowRendering", static_cast<void*>(p)), Ans("DetachQglScene_NowRendering", 1);
}

// ---- the render control ----

template <class... A>
void CFakeRenderCtrl::Got(const char* pszName, A... args)
{
    m_owner.Record(Line(m_owner, Name(), pszName, args...));
}

int CFakeRenderCtrl::PlaceOf(CVyr3DR2_SceneCtrl* pScene) const
{
    // Null is ruled out because an empty place holds null and would otherwise match. A scene
    // attached twice is found at the lower place.
    for (int i = 0; i < 2; ++i)
        if (pScene && places[size_t(i)] == pScene) return i;
    return -1;
}

int CFakeRenderCtrl::Init() { return Got("Init"), m_owner.CheckMakeWait("Init"), 1; }
int CFakeRenderCtrl::Release() { return Got("Release"), m_owner.CheckMakeWait("Release"), 1; }

// Replaces whatever the place held, without a detach line. An n of 2 returns 0 and leaves both
// places alone.
int CFakeRenderCtrl::AttachScene(CVyr3DR2_SceneCtrl* p, int n)
{
    Got("AttachScene", p, n);
    if (n != 0 && n != 1) return 0;
    places[size_t(n)] = p;
    return 1;
}

int CFakeRenderCtrl::DetachScene(CVyr3DR2_SceneCtrl* p)
{
    Got("DetachScene", p);
    const int n = PlaceOf(p);
    if (n < 0) return 0;
    places[size_t(n)] = nullptr;
    return 1;
}

void CFakeRenderCtrl::SwapPriority()
{
    Got("SwapPriority");
    // Works with one place empty too: the single scene then moves to the other place.
    std::swap(places[0], places[1]);
}

void CFakeRenderCtrl::SetViewport(int32_t w, int32_t h)
{
    Got("SetViewport", w, h);
    nViewportWidth = w;
    nViewportHeight = h;
}

int CFakeRenderCtrl::SetString(int n, const char16_t* p, float x, float y, float s, int b)
{
    return Got("SetString", n, p, x, y, s, b), 0;
}

int CFakeRenderCtrl::DsipSwitch(int b) { return Got("DsipSwitch", b), bDisplay = b, 1; }
// Returns at once; the check on the caller's lock is all that remains of the wait.
void CFakeRenderCtrl::WaitRendering(int n, uint32_t ms)
{
    Got("WaitRendering", n, ms);
    m_owner.CheckRenderWait("WaitRendering");
}
void CFakeRenderCtrl::SetSceneChangeFrame(CVyr3DR2_SceneCtrl* p, int n) { Got("SetSceneChangeFrame", p, n); }

void CFakeRenderCtrl::SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl* p, int32_t n)
{
    Got("SetSceneChangeEffect_Type", p, n);
}

void CFakeRenderCtrl::SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl* p, int32_t n)
{
    Got("SetSceneChangeEffect_Direction", p, n);
}

void CFakeRenderCtrl::SetSceneChangePlugin(CVyr3DR2_SceneCtrl* p, const char16_t* e, const char16_t* t)
{
    Got("SetSceneChangePlugin", p, e, t);
}

void CFakeRenderCtrl::SetSceneChangeDelay(CVyr3DR2_SceneCtrl* p, int n) { Got("SetSceneChangeDelay", p, n); }

void CFakeRenderCtrl::SetSceneChangeSoftWipeWidth(CVyr3DR2_SceneCtrl* p, float f)
{
    Got("SetSceneChangeSoftWipeWidth", p, f);
}

void CFakeRenderCtrl::Set3DDVEMatriArray(CVyr3DR2_SceneCtrl* p, float* m, int n)
{
    // Journals the address and the count; the matrix values are neither read nor kept.
    Got("Set3DDVEMatriArray", p, static_cast<void*>(m), n);
}

int CFakeRenderCtrl::StartSceneChange(CVyr3DR2_SceneCtrl* p)
{
    return Got("StartSceneChange", p), Ans("StartSceneChange", 0);
}

void CFakeRenderCtrl::ResetSceneChange(CVyr3DR2_SceneCtrl* p) { Got("ResetSceneChange", p); }

int CFakeRenderCtrl::CheckEndSceneChange(CVyr3DR2_SceneCtrl* p)
{
    Got("CheckEndSceneChange", p);
    // A scene that is not attached counts as finished, and this answer uses up no entry of
    // endSceneChangeResults.
    if (PlaceOf(p) < 0) return 1;
    return m_owner.Next(endSceneChangeResults, 1);
}

// ---- the output controls ----

template <class... A>
void CFakeOutputCtrl::Got(const char* pszName, A... args)
{
    m_owner.Record(Line(m_owner, Name(), pszName, args...));
}

// The Do methods serve the output kinds in common and journal under the interface's name, without
// the Do.
int CFakeOutputCtrl::DoInit() { return Got("Init"), m_owner.CheckMakeWait("Init"), 1; }
int CFakeOutputCtrl::DoRelease() { return Got("Release"), m_owner.CheckMakeWait("Release"), 1; }

int CFakeOutputCtrl::DoEnableDraw(int b, int nResult)
{
    Got("EnableDraw", b);
    // The result is chosen by the calling kind; with 0 the request is journalled but bEnabled
    // keeps its old value.
    if (nResult) bEnabled = b;
    return nResult;
}

int CFakeOutputCtrl::DoAttachRender(CVyr3DR2_RenderCtrl* p, int n)
{
    Got("AttachRender", p, n);
    // Four places, 0 to 3; any other n returns 0 and changes nothing.
    if (n < 0 || n > 3) return 0;
    places[size_t(n)] = p;
    return 1;
}

int CFakeOutputCtrl::DoDetachRender(CVyr3DR2_RenderCtrl* p)
{
    Got("DetachRender", p);
    for (auto& q : places)
        if (p && q == p) {
            q = nullptr;
            return 1;
        }
    return 0;
}

void CFakeOutputCtrl::DoSetShowFPS(int b) { Got("SetShowFPS", b), bShowFPS = b; }
float CFakeOutputCtrl::DoGetFPS() { return Got("GetFPS"), fFPS; }

void CFakeHWCtrl::SetVyrFrameCtrl(CVyrFrameCtrl* p) { Got("SetVyrFrameCtrl", static_cast<void*>(p)), pFrameCtrl = p; }

void CFakeHWCtrl::EnableInputSDI(int n, int b)
{
    Got("EnableInputSDI", n, b);
    // An input number outside the array is still journalled but stores nothing.
    if (n >= 0 && n < int(inputs.size())) inputs[size_t(n)] = b;
}

void CFakeHWCtrl::SetCvk(int b) { Got("SetCvk", b), bCvk = b; }

void CFakeHWCtrl::shvhdr_SetHdr(int bH, float f, int bB)
{
    Got("shvhdr_SetHdr", bH, f, bB);
    bHlg = bH, fLevel = f, bBt2020 = bB;
}

void CFakeHWCtrl::shvhdr_SetCoefficient_ABC(float fa, float fb, float fc)
{
    Got("shvhdr_SetCoefficient_ABC", fa, fb, fc);
    a = fa, b = fb, c = fc;
}

void CFakeHWCtrl::shvhdr_SetCoefficient_R(float fr) { Got("shvhdr_SetCoefficient_R", fr), r = fr; }

void CFakePreviewCtrl::SetWindow(HWND h) { Got("SetWindow", static_cast<void*>(h)), hWnd = h; }
// Sets a flag and no more; no thread or window is started.
void CFakePreviewCtrl::Start() { Got("Start"), bStarted = 1; }
void CFakePreviewCtrl::SetSync(int b) { Got("SetSync", b), bSync = b; }
void CFakePreviewCtrl::EnableDrawGuide(int32_t n) { Got("EnableDrawGuide", n), nGuides = n; }

void CFakePreviewCtrl::ChangeBGColor(float fr, float fg, float fb, float fa)
{
    Got("ChangeBGColor", fr, fg, fb, fa);
    bg[0] = fr, bg[1] = fg, bg[2] = fb, bg[3] = fa;
}

int CFakePreviewCtrl::SetBGTexture(uint8_t* p, int w, int h, int n)
{
    // The pixels are neither read nor kept, so the caller may free them on return. The texture
    // calls check for a make-thread wait, whereas SetWaveformBG checks for a render-thread wait.
    return Got("SetBGTexture", static_cast<void*>(p), w, h, n), m_owner.CheckMakeWait("SetBGTexture"), 1;
}

int CFakePreviewCtrl::SetFGTexture(uint8_t* p, int w, int h, int n)
{
    return Got("SetFGTexture", static_cast<void*>(p), w, h, n), m_owner.CheckMakeWait("SetFGTexture"), 1;
}

void CFakePreviewCtrl::SetBGSwitch(int b) { Got("SetBGSwitch", b), bBGSwitch = b; }
void CFakePreviewCtrl::SetFGSwitch(int b) { Got("SetFGSwitch", b), bFGSwitch = b; }
void CFakePreviewCtrl::SetCvk(int b) { Got("SetCvk", b), bCvk = b; }
void CFakePreviewCtrl::SetWaveformWindow(HWND h) { Got("SetWaveformWindow", static_cast<void*>(h)), hWaveformWnd = h; }
void CFakePreviewCtrl::SetWaveformSwitch(int b) { Got("SetWaveformSwitch", b), bWaveform = b; }

void CFakePreviewCtrl::SetWaveformBG(uint8_t* p, int w, int h)
{
    Got("SetWaveformBG", static_cast<void*>(p), w, h);
    m_owner.CheckRenderWait("SetWaveformBG");
}

void CFakePreviewCtrl::SetWaveformPattern(int n) { Got("SetWaveformPattern", n), nPattern = n; }
void CFakePreviewCtrl::SetWaveformDrawStep(int n) { Got("SetWaveformDrawStep", n), nDrawStep = n; }
void CFakePreviewCtrl::SetWaveformBright(int n) { Got("SetWaveformBright", n), nBright = n; }

int CFakePreviewCtrl::SetSkipFrame(int n)
{
    Got("SetSkipFrame", n);
    // Values below 1 are stored as 1, so 0 and -3 both give 1 while 5 stays 5; the journal line
    // keeps the number as it was passed.
    nSkip = n < 1 ? 1 : n;
    return 1;
}

void CFakeCaptureCtrl::Capture(uint8_t* p, int w, int h)
{
    Got("Capture", static_cast<void*>(p), w, h);
    m_owner.CheckRenderWait("Capture");
    // The buffer must hold w * h * 4 bytes, 8294400 for 1920 by 1080. The product is formed in
    // size_t so that large sizes do not overflow int; a null buffer or a size of 0 or less writes
    // nothing.
    if (p && w > 0 && h > 0) std::fill_n(p, size_t(w) * size_t(h) * 4, nFill);
}

} // namespace render2test

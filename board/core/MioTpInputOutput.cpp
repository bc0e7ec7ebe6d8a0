/*
 * Runs the SDI, AES/EBU and genlock side of one card for one channel: it collects the card's
 * connectors, picks a system clock, owns the system topology, and owns the numbered captures and
 * compositors built in that topology. The constructor finds the card and its connectors;
 * CreateTopology must have set m_pTopology before CreateCapture or CreateCompositor can build
 * anything. After that, calls that name a capture or compositor look it up by number and pass the
 * work on. Compositors keep plain pointers to captures, so a capture is unbound from the
 * compositors before it is destroyed. Audio travels on user-buffer surfaces that all lie over one
 * scratch buffer, sized when the topology is first made.
 */
#include "board/core/MioTpInputOutput.h"

#include <cstdio>
#include <cstring>

#include "board/core/CardModel.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioTpCapture.h"
#include "board/core/MioTpCompositor.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "platform/Clock.h"

namespace {

// The highest bit a connector lookup takes: 2048 is bit 11, so masks reach the first twelve
// connectors by position.
constexpr uint32_t kMaxConnectorBit = 2048;
// The embedded-audio lookups stop earlier: 128 is bit 7, so they reach the first eight connectors
// by position.
constexpr uint32_t kMaxEmbeddedBit = 128;
constexpr uint32_t kUserSurfaceWait = 5000;
constexpr int64_t kClockOffset = 4;

// Output setting numbers and where they lie: the connector record's
// 64-bit values, and the stream record's bytes.
constexpr uint32_t kSettingConnector8 = 2;
constexpr uint32_t kSettingConnector16 = 27;
// Each offset is a byte position inside SMvOutputStreamSettings, so this table must follow any
// change of that record's layout. AccessOutputSetting takes offset 0 to mean that no row matched,
// so a row must never carry offset 0.
constexpr struct { uint32_t nSetting; size_t nOffset; } s_streamBytes[] = {{3, 296}, {4, 297}, {18, 308}, {19, 299}};

// Bits 1, 2, 4 ... nMax as an index from 0; -1 for anything else.
int BitIndex(uint32_t nBit, uint32_t nMax)
{
    // A value with more than one bit set is refused: for 12, 12 & 11 is 8, not 0, so the result is
    // -1. For 8, 8 & 7 is 0 and the loop below shifts through 4, 2 and 1, giving index 3.
    if (nBit == 0 || nBit > nMax || (nBit & (nBit - 1)) != 0) return -1;
    int n = 0;
    while (nBit >>= 1) ++n;
    return n;
}

// The n-th connector of the list in ascending position numbers; a
// position reported twice keeps the later connector.
template <class T>
T* NthByPosition(const std::vector<TMvSmartPtr<T>>& list, int n)
{
    // The map sorts by the reported position, so n counts connectors and not position numbers:
    // with positions 7, 1 and 3, n = 1 gives the connector at position 3. A connector whose
    // position cannot be read is left out and shifts none of the others.
    std::map<uint32_t, T*> byPosition;
    for (const auto& p : list) {
        uint32_t nPosition = 0;
        if (p && SUCCEEDED(p->GetPositionNumber(&nPosition))) byPosition[nPosition] = p.p();
    }
    // The count is taken from the map and not from the list, because duplicate or unreadable
    // positions make the map the shorter of the two.
    if (n < 0 || static_cast<size_t>(n) >= byPosition.size()) return nullptr;
    auto it = byPosition.begin();
    std::advance(it, n);
    return it->second;
}

// The connector selected by a bit of 1 ... 2048, as a plain pointer.
template <class T>
HRESULT ByBit(const std::vector<TMvSmartPtr<T>>& list, uint32_t nBit, T** ppOut)
{
    // The output is cleared first, so a failed lookup leaves null and not an old pointer. ppOut
    // may be null when only the result matters. A value that is not a single permitted bit gives
    // MV_E_FAIL; a good bit with no connector behind it gives MV_E_NOT_FOUND.
    if (ppOut) *ppOut = nullptr;
    const int n = BitIndex(nBit, kMaxConnectorBit);
    if (n < 0) return MV_E_FAIL;
    T* p = NthByPosition(list, n);
    if (!p) return MV_E_NOT_FOUND;
    if (ppOut) *ppOut = p;
    return MV_NOERROR;
}

// The companion the selected connector names. It lives with its card, so
// the plain pointer stays good as long as the connector does.
template <class T>
HRESULT PeerByBit(const std::vector<TMvSmartPtr<T>>& list, uint32_t nBit, T** ppOut)
{
    if (ppOut) *ppOut = nullptr;
    T* p = nullptr;
    HRESULT hr = ByBit(list, nBit, &p);
    if (FAILED(hr)) return hr;
    TMvSmartPtr<T> pPeer;
    hr = p->GetCompanion(&pPeer);
    if (FAILED(hr)) return hr;
    if (ppOut) *ppOut = pPeer.p();
    return MV_NOERROR;
}

// The nPair-th embedded pair of the connector of a bit of 1 ... 128.
template <class TConnector, class TPair, class FList>
HRESULT PairByBit(const std::vector<TMvSmartPtr<TConnector>>& list, uint32_t nBit, uint32_t nPair, TPair** ppOut,
                  FList fnList)
{
    // Here a bad bit, a missing connector and a pair number out of range all give MV_E_FAIL,
    // unlike ByBit, which reports a missing connector as MV_E_NOT_FOUND.
    if (ppOut) *ppOut = nullptr;
    const int n = BitIndex(nBit, kMaxEmbeddedBit);
    TConnector* pConnector = n < 0 ? nullptr : NthByPosition(list, n);
    if (!pConnector) return MV_E_FAIL;
    std::vector<TPair*> pairs;
    // The result of fnList can be ignored: a failed listing leaves pairs empty, and then the range
    // check below refuses any nPair, 0 included.
    fnList(pConnector, pairs);
    if (nPair >= pairs.size()) return MV_E_FAIL;
    if (ppOut) *ppOut = pairs[nPair];
    return MV_NOERROR;
}

// The entry at the low 8 bits of nIndex, as a plain pointer.
template <class T>
HRESULT AtIndex(const std::vector<TMvSmartPtr<T>>& list, uint32_t nIndex, T** ppOut)
{
    // Only the low byte counts, so 0x102 selects entry 2 and 256 selects entry 0. The range check
    // comes after the mask.
    nIndex &= 0xFF;
    if (nIndex >= list.size()) return MV_E_FAIL;
    if (ppOut) *ppOut = list[nIndex].p();
    return MV_NOERROR;
}

// Appends, with a reference each, what an enumerator gives.
template <class TEnum, class TItem>
void Collect(TEnum* pEnum, std::vector<TMvSmartPtr<TItem>>& list)
{
    if (!pEnum) return;
    for (;;) {
        TMvSmartPtr<TItem> p;
        // A failed call and a null item both end the walk, so the list gets no null entries and
        // keeps what was gathered before the failure.
        if (FAILED(pEnum->Next(&p)) || !p) break;
        list.push_back(std::move(p));
    }
}

// The pairs an SDI connector enumerates, as plain pointers that live as
// long as the connector.
template <class TConnector, class TEnum, class TPair, class FEnumerate>
HRESULT ListPairs(TConnector* pConnector, std::vector<TPair*>& pairs, FEnumerate fnEnumerate)
{
    // Clearing before the first check means that every failure leaves the caller with an empty
    // list, which PairByBit relies on.
    pairs.clear();
    if (!pConnector) return MV_E_FAIL;
    TMvSmartPtr<TEnum> pEnum;
    const HRESULT hr = fnEnumerate(pConnector, &pEnum);
    if (FAILED(hr)) return hr;
    // These references last only until the return; what the caller gets are borrowed pointers that
    // must not be released.
    std::vector<TMvSmartPtr<TPair>> held;
    Collect(pEnum.p(), held);
    for (const auto& p : held) pairs.push_back(p.p());
    return MV_NOERROR;
}

// 5 for 3840 wide, 1 for 720 or less, else 2.
uint32_t ColorSpaceOfWidth(uint32_t nWidth)
{
    // Only a width of exactly 3840 gets BT.2020. Any other width above 720, such as 1920 or 4096,
    // falls through to BT.709.
    if (nWidth == 3840) return keMvColorimetryITUR_BT_2020;
    return nWidth <= 720 ? keMvColorimetryITUR_BT_601 : keMvColorimetryITUR_BT_709;
}

// The three tear-down calls, in their order.
void TearDown(IMvSystemTopology* pTopology)
{
    // The streams are stopped before the nodes are destroyed, so that none is still running on a
    // node that goes away, and the topology itself goes last.
    pTopology->StopAllStreams();
    pTopology->DestroyAllNodes();
    pTopology->DestroyTopology();
}

} // namespace

// Tears down every topology the enumerator lists, whatever its name, so it also hits topologies
// that other channels are using. The result tells only whether the enumerator could be made;
// results of the tear-down calls are not reported.
HRESULT CleanUpSystemTopologies(IMvSystemConfiguration* pSystemConfiguration)
{
    if (!pSystemConfiguration) return MV_E_FAIL;
    TMvSmartPtr<IMvSystemTopologyEnumerator> pTopologies;
    const HRESULT hr = pSystemConfiguration->CreateSystemTopologyEnumerator(&pTopologies);
    if (FAILED(hr) || !pTopologies) return FAILED(hr) ? hr : MV_E_FAIL;
    pTopologies->Reset();
    for (TMvSmartPtr<IMvSystemTopology> p; SUCCEEDED(pTopologies->Next(&p)) && p;) TearDown(p);
    return hr;
}

// Walks the card list to the card at position nCardIndex and then gathers that card's connectors.
// The first card is remembered on the way as the fallback, which applies to index 1 only: index 2
// on a machine with one card ends with no card at all.
CMioTpInputOutput::CMioTpInputOutput(const SMvResolutionInfo& resolution, IMvSystemConfiguration* pSystemConfiguration,
                                     IMvFlexEngine* pFlexEngine, int32_t nCardIndex)
    : CMvUnknown("CMioTpInputOutput"), m_pSystemConfiguration(pSystemConfiguration), m_pFlexEngine(pFlexEngine),
      m_resolution(resolution), m_nCardIndex(nCardIndex)
{
    TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pCards;
    if (m_pSystemConfiguration && SUCCEEDED(m_pSystemConfiguration->CreateCardEnumerator(&pCards)) && pCards) {
        TMvSmartPtr<IMvCardConfiguration> pFirst;
        for (int32_t nPosition = 0;; ++nPosition) {
            TMvSmartPtr<IMvCardConfiguration> pCard;
            if (FAILED(pCards->Next(&pCard)) || !pCard) break;
            if (nPosition == 0) pFirst = pCard;
            if (nPosition == nCardIndex) m_pCardConfiguration = pCard;
        }
        // One card serves both boards of a machine that has only one.
        if (!m_pCardConfiguration && nCardIndex == 1) m_pCardConfiguration = pFirst;
    }
    // Without a card the connector lists stay empty and there is no genlock configuration, so the
    // object exists but its connector, genlock and clock lookups report failure.
    if (!m_pCardConfiguration) return;

    // The nested records carry their own size fields, which are filled in along with the outer one
    // before the call.
    SMvCardInfo info {};
    info.size = sizeof info;
    info.sFirmware.size = sizeof info.sFirmware;
    info.sBus.size = sizeof info.sBus;
    if (SUCCEEDED(m_pCardConfiguration->GetCardInformation(&info))) {
        // CreateCapture and CreateCompositor hand this flag to each object they make. It keeps its
        // earlier value when the card information cannot be read.
        m_bXmio5 = info.ulCardType == 44 ? 1 : 0;
        m_nCardModel = GetCardModel(info);
    }
    m_pCardConfiguration->GetGenlockConfiguration(&m_pGenlockConfiguration);

    // Each of the four lists is gathered on its own: a connector kind the card does not give
    // simply leaves its list empty. The lists keep the enumeration order, which the lookups by
    // index use directly and the lookups by bit replace with position order.
    TMvSmartPtr<IMvSdiVideoOutputConnectorsEnumerator> pOutputs;
    if (SUCCEEDED(m_pCardConfiguration->GetSdiVideoOutputConnectorsEnumerator(&pOutputs)))
        Collect(pOutputs.p(), m_sdiOutputs);
    TMvSmartPtr<IMvSdiVideoInputConnectorsEnumerator> pInputs;
    if (SUCCEEDED(m_pCardConfiguration->GetSdiVideoInputConnectorsEnumerator(&pInputs)))
        Collect(pInputs.p(), m_sdiInputs);
    TMvSmartPtr<IMvAesEbuAudioOutputPairConnectorsEnumerator> pAesOutputs;
    if (SUCCEEDED(m_pCardConfiguration->GetAesEbuAudioOutputPairConnectorsEnumerator(&pAesOutputs)))
        Collect(pAesOutputs.p(), m_aesOutputs);
    TMvSmartPtr<IMvAesEbuAudioInputPairConnectorsEnumerator> pAesInputs;
    if (SUCCEEDED(m_pCardConfiguration->GetAesEbuAudioInputPairConnectorsEnumerator(&pAesInputs)))
        Collect(pAesInputs.p(), m_aesInputs);
}

// The order matters here. Compositors go before captures because they hold plain pointers to them,
// and both go before the topology they were built in.
CMioTpInputOutput::~CMioTpInputOutput()
{
    m_compositors.clear();
    m_captures.clear();
    if (m_pTopology) {
        HRESULT hr = MV_NOERROR;
        // The callbacks come off while the topology and the notification sources still exist. The
        // result is not used, as nothing can be reported from a destructor.
        UnregisterCallbacks(m_pTopology, &hr);
        m_pTopology->DestroyTopology();
    }
    if (m_pUserSurfacePool) {
        // The pool was given this object as its callback, so it must be told to stop calling
        // before the object is gone.
        m_pUserSurfacePool->UnregisterCallback(this);
        m_pUserSurfacePool.Release();
    }
    // The user surfaces point straight into this buffer, so it is freed only after the reference
    // to their pool has been let go.
    m_scratch.clear();
    m_scratch.shrink_to_fit();
    m_pSpareSurfaces[1].Release();
    m_pSpareSurfaces[0].Release();
    // The connector lists and the remaining references go in reverse order
    // of declaration with the members.
}

// ---- Simple accessors -------------------------------------------------

int32_t CMioTpInputOutput::GetCardIndex()
{
    return m_nCardIndex;
}

// Hands out the same borrowed pointer both ways, with no reference added. It is null until a clock
// has been selected, and SelectSystemClock lets go of the clock it refers to.
IMvSystemClock* CMioTpInputOutput::GetSystemClock(IMvSystemClock** ppClock)
{
    if (ppClock) *ppClock = m_pSystemClock.p();
    return m_pSystemClock.p();
}

int64_t CMioTpInputOutput::GetSdiInputCount()
{
    return static_cast<int64_t>(m_sdiInputs.size());
}

// Kind 4 copies the resolution out of the genlock settings. Kind 3 only tells whether those
// settings can be read and leaves pResolution untouched. Any other kind, or a card without a
// genlock configuration, fails.
HRESULT CMioTpInputOutput::AccessGenlockResolution(int32_t nKind, SMvResolutionInfo* pResolution)
{
    if ((nKind != 3 && nKind != 4) || !m_pGenlockConfiguration) return MV_E_FAIL;
    SMvGenlockSettings settings {};
    settings.size = sizeof settings;
    const HRESULT hr = m_pGenlockConfiguration->GetGenlockSettings(&settings);
    if (nKind == 3) return hr;
    if (FAILED(hr)) return hr;
    if (pResolution) *pResolution = settings.sResolution;
    return MV_NOERROR;
}

// Kind 4 reads the stored resolution and kind 3 replaces it. Replacing it does not rebuild
// anything: the surface pool, its description and the scratch buffer are set up in CreateTopology,
// and captures and compositors get their own resolution when they are created.
HRESULT CMioTpInputOutput::AccessResolution(int32_t nKind, SMvResolutionInfo* pResolution)
{
    if (!pResolution) return MV_E_FAIL;
    if (nKind == 4) *pResolution = m_resolution;
    else if (nKind == 3) m_resolution = *pResolution;
    else return MV_E_FAIL;
    return MV_NOERROR;
}

HRESULT CMioTpInputOutput::CheckAccessKind(int32_t nKind)
{
    return nKind == 3 ? MV_NOERROR : MV_E_FAIL;
}

void CMioTpInputOutput::GetResolution(SMvResolutionInfo* pResolution)
{
    if (pResolution) *pResolution = m_resolution;
}

HRESULT CMioTpInputOutput::GetClockOffset(int64_t* pOffset)
{
    if (pOffset) *pOffset = kClockOffset;
    return MV_NOERROR;
}

HRESULT CMioTpInputOutput::Noop()
{
    return MV_NOERROR;
}

HRESULT CMioTpInputOutput::Reserved1() { return MV_E_NOT_SUPPORTED; }
HRESULT CMioTpInputOutput::Reserved2() { return MV_E_NOT_SUPPORTED; }
HRESULT CMioTpInputOutput::Reserved3() { return MV_E_NOT_SUPPORTED; }
HRESULT CMioTpInputOutput::Reserved4() { return MV_E_NOT_SUPPORTED; }
HRESULT CMioTpInputOutput::Reserved5() { return MV_E_NOT_SUPPORTED; }
HRESULT CMioTpInputOutput::Reserved6() { return MV_E_NOT_SUPPORTED; }
HRESULT CMioTpInputOutput::Reserved7() { return MV_E_NOT_SUPPORTED; }
HRESULT CMioTpInputOutput::Reserved8() { return MV_E_NOT_SUPPORTED; }

// Returns null both for a number never used and for a slot whose capture was dropped. The map owns
// the capture, so the pointer is good only until CreateCapture is called again for the same
// number.
CMioTpCapture* CMioTpInputOutput::GetCapture(int32_t nCapture) const
{
    auto it = m_captures.find(nCapture);
    return it == m_captures.end() ? nullptr : it->second.get();
}

// The pointer is borrowed from the map and goes stale when CreateCompositor replaces the
// compositor of this number.
CMioTpCompositor* CMioTpInputOutput::GetCompositor(int32_t nCompositor) const
{
    auto it = m_compositors.find(nCompositor);
    return it == m_compositors.end() ? nullptr : it->second.get();
}

// ---- System clocks ------------------------------------------------------

HRESULT CMioTpInputOutput::SelectSystemClock(IMvSdiVideoInputConnector* pInput)
{
    // The old clock is let go before the search, so a failed selection leaves no clock rather than
    // the former one; CreateTopology then tries again with the default. A topology is given its
    // clock when it is created, so a selection made later takes effect with the next
    // CreateTopology.
    m_pSystemClock.Release();
    if (pInput) {
        const HRESULT hr = SelectInputClock(pInput);
        if (SUCCEEDED(hr)) return hr;
    }
    return SelectDefaultSystemClock();
}

// Takes the first clock of the card type in enumeration order. The end of the list, a failing
// enumerator and a missing card all give MV_E_NOT_FOUND.
HRESULT CMioTpInputOutput::SelectDefaultSystemClock()
{
    if (!m_pCardConfiguration) return MV_E_NOT_FOUND;
    TMvSmartPtr<IMvSystemClockEnumerator> pClocks;
    if (FAILED(m_pCardConfiguration->GetSystemClockEnumerator(&pClocks)) || !pClocks) return MV_E_NOT_FOUND;
    for (;;) {
        TMvSmartPtr<IMvSystemClock> pClock;
        if (FAILED(pClocks->Next(&pClock)) || !pClock) return MV_E_NOT_FOUND;
        uint32_t eType = 0;
        if (SUCCEEDED(pClock->GetSystemClockType(&eType)) && eType == keMvSystemClockTypeCard) {
            m_pSystemClock = pClock;
            return MV_NOERROR;
        }
    }
}

HRESULT CMioTpInputOutput::SelectInputClock(IMvSdiVideoInputConnector* pInput)
{
    uint32_t nWanted = 0;
    // The wanted connector is identified by its position number, so the clock's connector need not
    // be the same object as pInput.
    if (!m_pCardConfiguration || !pInput || FAILED(pInput->GetPositionNumber(&nWanted))) return MV_E_NOT_FOUND;
    TMvSmartPtr<IMvSystemClockEnumerator> pClocks;
    if (FAILED(m_pCardConfiguration->GetSystemClockEnumerator(&pClocks)) || !pClocks) return MV_E_NOT_FOUND;
    for (;;) {
        TMvSmartPtr<IMvSystemClock> pClock;
        if (FAILED(pClocks->Next(&pClock)) || !pClock) return MV_E_NOT_FOUND;
        uint32_t eType = 0;
        if (FAILED(pClock->GetSystemClockType(&eType)) || eType != keMvSystemClockTypeInput) continue;
        TMvSmartPtr<IMvSystemClockInput> pClockInput;
        TMvSmartPtr<IMvSdiVideoInputConnector> pConnector;
        uint32_t nPosition = 0;
        // Every step of this chain has to succeed; a clock that fails at one of them is passed
        // over and the search goes on with the next. nPosition is compared last, once it has
        // really been read.
        if (SUCCEEDED(MvQueryInterface(pClock.p(), &pClockInput)) && SUCCEEDED(pClockInput->GetInputConnector(&pConnector))
            && pConnector && SUCCEEDED(pConnector->GetPositionNumber(&nPosition)) && nPosition == nWanted) {
            m_pSystemClock = pClock;
            return MV_NOERROR;
        }
    }
}

// ---- The topology -------------------------------------------------------

void CMioTpInputOutput::UnregisterCallbacks(IMvSystemTopology* pTopology, HRESULT* pLastResult)
{
    // A callback is let go once it is off its source: none runs after
    // Unregister returns.
    if (m_pTopologyErrorCallback && pTopology) {
        *pLastResult = pTopology->UnregisterErrorCallback(m_pTopologyErrorCallback);
        m_pTopologyErrorCallback.Release();
    }
    // The card's and the genlock's callbacks hang on their own notification sources, not on the
    // topology, so they are taken off even when pTopology is null. pLastResult changes only when
    // an unregister call is made and ends up with the result of the last one.
    if (m_pErrorNotificationCallback && m_pErrorNotification) {
        *pLastResult = m_pErrorNotification->UnregisterCallback(m_pErrorNotificationCallback);
        m_pErrorNotificationCallback.Release();
    }
    if (m_pGenlockStatusCallback && m_pGenlockNotification) {
        *pLastResult = m_pGenlockNotification->UnregisterCallback(m_pGenlockStatusCallback);
        m_pGenlockStatusCallback.Release();
    }
}

// Tears down each listed topology with exactly this name. A null or empty name matches all of
// them, including those of other channels, so callers must make sure they pass a real name.
HRESULT CMioTpInputOutput::DestroyTopologiesNamed(const char* pszName)
{
    if (!m_pSystemConfiguration) return MV_E_FAIL;
    const char* pszWanted = pszName ? pszName : "";
    TMvSmartPtr<IMvSystemTopologyEnumerator> pTopologies;
    HRESULT hr = m_pSystemConfiguration->CreateSystemTopologyEnumerator(&pTopologies);
    if (FAILED(hr) || !pTopologies) return FAILED(hr) ? hr : MV_E_FAIL;
    pTopologies->Reset();
    for (;;) {
        TMvSmartPtr<IMvSystemTopology> pFound;
        if (FAILED(pTopologies->Next(&pFound)) || !pFound) break;
        // The buffer starts zeroed, so a name that was never written compares as empty and does
        // not match a non-empty request.
        char szName[128] = {};
        pFound->GetName(szName, sizeof szName);
        if (*pszWanted && std::strcmp(szName, pszWanted) != 0) continue;
        // The callbacks come off this object's own topology before the first match is torn down,
        // whichever topology that match is. With further matches the call does nothing, because
        // the callbacks are released by then.
        UnregisterCallbacks(m_pTopology, &hr);
        TearDown(pFound);
    }
    return hr;
}

// Replaces this channel's topology: tears down the old one and any other of the same name, creates
// the new one, then sets up the user surface pool, the three callbacks and the scratch buffer. The
// result is that of the last registration tried, so a failure can also mean that m_pTopology is in
// place but a callback is not registered.
HRESULT CMioTpInputOutput::CreateTopology(int32_t nTopologyIndex, const char* pszBaseName)
{
    WriteMioLog(u"[%d:%d]CreateTopology", m_nCardIndex, nTopologyIndex);
    m_nTopologyIndex = nTopologyIndex;
    char szName[32] = {};
    // The card and topology numbers follow the base name directly: base "Out", card 1 and topology
    // 0 give "Out10". The result is cut to 31 characters.
    std::snprintf(szName, sizeof szName, "%s%d%d", pszBaseName ? pszBaseName : "", m_nCardIndex, nTopologyIndex);

    if (m_pTopology) {
        // An unreadable name must not pass for the empty one, which would
        // tear down the other channels' topologies too.
        char szOld[128] = {};
        if (SUCCEEDED(m_pTopology->GetName(szOld, sizeof szOld)) && szOld[0]) DestroyTopologiesNamed(szOld);
    }
    // Also removes a topology of the new name that this object does not hold, so that the name is
    // free before the new one is created.
    DestroyTopologiesNamed(szName);
    // A clock chosen earlier through SelectSystemClock is kept; only when there is none does the
    // card's default clock step in.
    if (!m_pSystemClock) SelectSystemClock(nullptr);
    Sleep(100);

    HRESULT hr = MV_E_FAIL;
    TMvSmartPtr<IMvSystemTopology> pTopology;
    if (m_pSystemConfiguration) hr = m_pSystemConfiguration->CreateSystemTopology(szName, m_pSystemClock, &pTopology);
    if (FAILED(hr) || !pTopology) {
        // A success code without a topology is turned into a failure, so a success result from
        // this method always comes with a topology.
        if (SUCCEEDED(hr)) hr = MV_E_FAIL;
        WriteMioLog(u"Unable to create the system topology. [%s]", MvErrorText(hr).c_str());
        WriteMioLog(u"[%d:%d]Unable to create the system topology. [%s]", m_nCardIndex, m_nTopologyIndex,
                    MvErrorText(hr).c_str());
        return hr;
    }
    // Keeps the former topology alive past the assignment, because a callback that is still
    // registered has to be taken off that one and not off the new one.
    const TMvSmartPtr<IMvSystemTopology> pPrevious = m_pTopology;
    m_pTopology = pTopology;

    // A failure here is logged and does not stop the set-up, and hr is overwritten by the
    // registration below. Without a pool, GetUserBufferSurface reports failure for each surface
    // asked of it.
    hr = CreateUserSurfacePool();
    if (FAILED(hr)) WriteMioLog(u"GetUserBufferSurface Error.[%s]", MvErrorText(hr).c_str());

    // Still registered only when the previous topology was not torn down
    // by its name; it comes off the topology it is on, which would
    // otherwise call it after it is gone.
    if (m_pTopologyErrorCallback && pPrevious) pPrevious->UnregisterErrorCallback(m_pTopologyErrorCallback);
    m_pTopologyErrorCallback = new CMvErrorCallbackHandler(m_nCardIndex, m_nTopologyIndex);
    hr = m_pTopology->RegisterErrorCallback(m_pTopologyErrorCallback);

    if (m_pCardConfiguration) {
        TMvSmartPtr<IMvErrorNotification> pErrors;
        // The source's own result is kept apart from hr so that a success code with a null source
        // can still be reported as a failure below.
        const HRESULT hrSource = m_pCardConfiguration->GetErrorNotification(&pErrors);
        if (SUCCEEDED(hrSource) && pErrors) {
            // A callback left from an earlier call comes off the source it was registered with,
            // before both members are replaced.
            if (m_pErrorNotificationCallback && m_pErrorNotification)
                m_pErrorNotification->UnregisterCallback(m_pErrorNotificationCallback);
            m_pErrorNotification = pErrors;
            m_pErrorNotificationCallback = new CErrorNotificationCallback(m_nCardIndex, m_nTopologyIndex);
            hr = m_pErrorNotification->RegisterCallback(m_pErrorNotificationCallback);
        } else {
            hr = FAILED(hrSource) ? hrSource : MV_E_FAIL;
        }
    }

    // Follows the same steps as the error notification. Where the card has a genlock
    // configuration, this block decides the value the method returns.
    if (m_pGenlockConfiguration) {
        TMvSmartPtr<IMvGenlockNotification> pGenlock;
        const HRESULT hrSource = m_pGenlockConfiguration->GetGenlockNotification(&pGenlock);
        if (SUCCEEDED(hrSource) && pGenlock) {
            if (m_pGenlockStatusCallback && m_pGenlockNotification)
                m_pGenlockNotification->UnregisterCallback(m_pGenlockStatusCallback);
            m_pGenlockNotification = pGenlock;
            m_pGenlockStatusCallback = new CGenlockStatusCallback(m_nCardIndex, m_nTopologyIndex);
            hr = m_pGenlockNotification->RegisterCallback(m_pGenlockStatusCallback);
        } else {
            hr = FAILED(hrSource) ? hrSource : MV_E_FAIL;
        }
    }

    // Allocated once and kept for later topologies. For 1920 x 1080 it holds 1920 * 1080 * 2 =
    // 4,147,200 bytes, the size of one 1920 x 540 field at four bytes per pixel. A width of 3840
    // gets four bytes for every pixel of the whole frame. The zeros read as fully transparent
    // black in ARGB.
    if (m_scratch.empty()) {
        const size_t nBytes = static_cast<size_t>(m_resolution.ulWidth) * m_resolution.ulHeight
            * (m_resolution.ulWidth == 3840 ? 4 : 2);
        m_scratch.assign(nBytes, 0);
    }
    return hr;
}

// Makes the pool whose surfaces carry the audio sent by SendUserSurfaceAudio. An old pool is first
// told to stop calling this object and is then let go.
HRESULT CMioTpInputOutput::CreateUserSurfacePool()
{
    if (m_pUserSurfacePool) {
        m_pUserSurfacePool->UnregisterCallback(this);
        m_pUserSurfacePool.Release();
    }
    SMvCreateSurfaceDescription d {};
    d.size = sizeof d;
    d.ulWidth = m_resolution.ulWidth;
    // Half the height describes a single field, 540 lines for a 1080-line frame.
    d.ulHeight = m_resolution.ulHeight / 2;
    d.ulDepth = 1;
    d.ulComponentBitCount = 8;
    d.ulReserved1 = 1;
    d.eFormat = keMvSurfaceFormatARGBGraphic;
    d.ulReserved2 = 1;
    d.ulReserved3 = 1;
    d.ePolarity = keMvPolarityFirstField;
    d.eMemoryLocation = keMvMemoryLocationHost;
    d.eColorimetry = ColorSpaceOfWidth(m_resolution.ulWidth);
    // The description is not given to the pool. It is kept for GetUserBufferSurface, which works
    // out the buffer size from it, and it is stored even when the pool cannot be made.
    m_userSurfaceDescription = d;
    if (!m_pSystemConfiguration) return MV_E_FAIL;
    const HRESULT hr = m_pSystemConfiguration->CreateSurfaceUserBufferPool("UserSurfacePool", 8, 16, &m_pUserSurfacePool);
    if (FAILED(hr)) return hr;
    // From here on the pool reports returned surfaces to NotifySurfaceReturnedToPool.
    return m_pUserSurfacePool->RegisterCallback(this);
}

TMvSmartPtr<IMvSurface> CMioTpInputOutput::GetUserBufferSurface(int32_t nMode, HRESULT* pResult)
{
    // Takes an empty surface from the pool and lays it over the scratch buffer. pResult must not
    // be null: it is written on every path, and it holds a failure whenever the returned pointer
    // is empty.
    TMvSmartPtr<IMvSurface> pSurface;
    *pResult = MV_E_FAIL;
    if (!m_pUserSurfacePool || !m_pSystemConfiguration) return pSurface;
    // Modes 1 and 2 are single fields and get half the lines; any other mode gets the full height.
    const uint32_t nHeight = nMode == 1 || nMode == 2 ? m_resolution.ulHeight / 2 : m_resolution.ulHeight;
    // The call may wait for a surface to come back to the pool, up to the given limit, so it can
    // hold up the calling thread.
    HRESULT hr = m_pUserSurfacePool->GetSurface(kUserSurfaceWait, &pSurface);
    if (FAILED(hr) || !pSurface) {
        *pResult = FAILED(hr) ? hr : MV_E_FAIL;
        return {};
    }
    uint32_t nBytes = 0;
    hr = m_pSystemConfiguration->GetSurfaceBufferSize(m_userSurfaceDescription, &nBytes);
    // The surface is laid over the scratch buffer: a size it cannot hold
    // (a resolution changed after the topology was made) is refused rather
    // than read past its end.
    if (SUCCEEDED(hr) && (nHeight == 0 || nBytes > m_scratch.size())) hr = MV_E_FAIL;
    // This branch also guards the pitch division: a height of 0 has been turned into a failure
    // just above.
    if (SUCCEEDED(hr)) {
        SMvUserBufferSurfaceDescription u {};
        u.size = sizeof u;
        u.ulWidth = m_resolution.ulWidth;
        u.ulHeight = nHeight;
        // For one field of 1920 x 1080 this is 4,147,200 / 540 = 7680 bytes, which is 1920 pixels
        // of four bytes.
        u.ulRowPitchInBytes = nBytes / nHeight;
        u.ulBufferSize = nBytes;
        u.ulComponentBitCount = 8;
        u.ulUsedBufferSize = nBytes;
        // All surfaces of the pool share this one memory, so nothing may write picture data
        // through one of them, and the buffer must not be resized while a surface is in use.
        u.pBuffer = m_scratch.data();
        u.ulDepth = 1;
        u.eFormat = keMvSurfaceFormatARGBGraphic;
        u.ePolarity = static_cast<uint32_t>(nMode);
        u.eMemoryLocation = keMvMemoryLocationHost;
        u.eColorimetry = ColorSpaceOfWidth(m_resolution.ulWidth);
        u.bAlpha = 1;
        hr = pSurface->AssignUserBuffer(u);
    }
    if (FAILED(hr)) {
        *pResult = hr;
        // The local reference is dropped on return, so a surface taken from the pool is not kept
        // after a failure.
        return {};
    }
    // The memory is written already. No read is left pending: the mixer
    // holds the surface while it uses it, and a surface that no path reads
    // must still go back to its pool when the last holder lets it go.
    pSurface->IncrementWriteCount();
    pSurface->SignalWriteCompletion();
    pSurface->SetAlpha(true);
    *pResult = MV_NOERROR;
    return pSurface;
}

HRESULT CMioTpInputOutput::SendUserSurfaceAudio(int32_t nCompositor, int32_t nMode, uint64_t nTime,
                                                IMvAudioSamples* pAudio)
{
    TMvSmartPtr<IMvAudioSamples> pHeld;
    // Takes over the caller's reference to the samples, so they are released on every way out,
    // including the one for an unknown compositor. The caller must not release them again.
    pHeld.Attach(pAudio);
    CMioTpCompositor* pCompositor = GetCompositor(nCompositor);
    if (!pCompositor) return MV_E_FAIL;
    // Only mode 2 gets a second-field surface. Mode 1 and the whole-frame mode 4 both use a
    // first-field surface, while the compositor is still told the original mode.
    const int32_t nSurfaceMode = nMode == 2 ? 2 : 1;
    HRESULT hr = MV_E_FAIL;
    TMvSmartPtr<IMvSurface> pSurface = GetUserBufferSurface(nSurfaceMode, &hr);
    if (!pSurface)
        WriteMioLog(nMode == 2 ? u"Audio GetUserBufferSurface2 Error.[%s]" : u"Audio GetUserBufferSurface Error.[%s]",
                    MvErrorText(hr).c_str());
    else
        pSurface->SetTimeStampInfo(nTime);
    // The audio goes on even when no surface could be had; the compositor then gets a null
    // surface, and the failure shows only in the log.
    return pCompositor->SetFrameAudio(nMode, pSurface, pHeld);
}

// ---- Captures and compositors -------------------------------------------

void CMioTpInputOutput::ForgetCapture(CMioTpCapture* pCapture)
{
    // Has to run before a capture is destroyed, since each compositor may hold a plain pointer to
    // it as its background or as a live-DVE layer. All compositors are told, because a capture can
    // be bound in several of them.
    if (!pCapture) return;
    for (auto& [n, pCompositor] : m_compositors)
        if (pCompositor) pCompositor->ForgetInput(pCapture);
}

HRESULT CMioTpInputOutput::SetCompositorBackgroundBlack(int32_t nCompositor, bool bBlack)
{
    CMioTpCompositor* p = GetCompositor(nCompositor);
    return p ? p->SetBackgroundBlack(bBlack) : MV_E_FAIL;
}

HRESULT CMioTpInputOutput::SetCompositorBackground(int32_t nCompositor, int32_t nCapture, int32_t nReserved)
{
    // Only 0 is accepted for the reserved argument, and this is checked before the lookups. The
    // compositor and the capture must both exist, otherwise nothing changes.
    if (nReserved != 0) return MV_E_FAIL;
    CMioTpCompositor* pCompositor = GetCompositor(nCompositor);
    CMioTpCapture* pCapture = GetCapture(nCapture);
    if (!pCompositor || !pCapture) return MV_E_NOT_FOUND;
    return pCompositor->SetBackgroundInput(pCapture);
}

HRESULT CMioTpInputOutput::SetCompositorLiveDveLayer(int32_t nCompositor, int32_t nCapture, int32_t nLayer,
                                                     const SMvRectangle* pSource, const SMvRectangle* pDestination,
                                                     int32_t nReserved)
{
    if (nReserved != 0) return MV_E_FAIL;
    CMioTpCompositor* pCompositor = GetCompositor(nCompositor);
    CMioTpCapture* pCapture = GetCapture(nCapture);
    if (!pCompositor || !pCapture) return MV_E_NOT_FOUND;
    return pCompositor->SetLiveDveLayer(nLayer, pCapture, pSource, pDestination);
}

HRESULT CMioTpInputOutput::SetCaptureLiveDve(int32_t nCapture, uint8_t bEnable)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return p ? p->SetEnableLiveDve(bEnable) : MV_E_NOT_FOUND;
}

HRESULT CMioTpInputOutput::StopCaptureLiveDve(int32_t nCapture, uint8_t bStop)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return p ? p->StopLiveDve(bStop) : MV_E_NOT_FOUND;
}

// Enabled means that the capture can give a DVE node; only the result of the call is used. An
// unknown capture counts as not enabled.
bool CMioTpInputOutput::IsCaptureLiveDveEnabled(int32_t nCapture)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return p && SUCCEEDED(p->GetDveNode());
}

// An unknown capture counts as stopped, so for a missing capture the answer here is true where
// IsCaptureLiveDveEnabled gives false.
bool CMioTpInputOutput::IsCaptureLiveDveStopped(int32_t nCapture)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return !p || FAILED(p->CheckDveStream());
}

HRESULT CMioTpInputOutput::ClearCompositorBackground(int32_t nCompositor)
{
    CMioTpCompositor* p = GetCompositor(nCompositor);
    return p ? p->SetBackgroundInput(nullptr) : MV_E_NOT_FOUND;
}

HRESULT CMioTpInputOutput::GetCaptureConnectors(int32_t nCapture, IMvSdiVideoInputConnector** ppFill,
                                                IMvSdiVideoInputConnector** ppKey)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return p ? p->GetConnectors(ppFill, ppKey) : MV_E_NOT_FOUND;
}

HRESULT CMioTpInputOutput::SetCaptureInputConnector(int32_t nCapture, IMvSdiVideoInputConnector* pFill,
                                                    IMvSdiVideoInputConnector* pKey)
{
    CMioTpCapture* p = GetCapture(nCapture);
    if (!p) return MV_E_NOT_FOUND;
    // A null fill connector means the input is being disconnected, so the compositors showing this
    // capture as background drop it first. Live-DVE bindings are left as they are.
    if (!pFill)
        for (auto& [n, pCompositor] : m_compositors)
            if (pCompositor && pCompositor->IsBackgroundInput(p)) pCompositor->SetBackgroundInput(nullptr);
    return p->SetInputConnector(pFill, pKey);
}

HRESULT CMioTpInputOutput::CreateCapture(int32_t nCapture, const SMvResolutionInfo& resolution,
                                         IMvSdiVideoInputConnector* pFill, IMvSdiVideoInputConnector* pKey,
                                         uint32_t eSurfaceFormat)
{
    // Unbinds the old capture from the compositors and then destroys it, in that order, so that
    // none keeps a dangling pointer. The map entry stays behind with a null pointer, which
    // GetCapture reports like an unknown number.
    auto dropOld = [&] {
        auto it = m_captures.find(nCapture);
        if (it == m_captures.end()) return;
        ForgetCapture(it->second.get());
        it->second.reset();
    };
    // Without a topology nothing is touched. With a topology but no fill connector the old capture
    // is removed and the slot is left empty, yet the call still returns MV_E_FAIL.
    if (!m_pTopology || !pFill) {
        if (m_pTopology) {
            dropOld();
            m_captures[nCapture] = nullptr;
        }
        return MV_E_FAIL;
    }
    // The old capture goes before the new one is connected, so the two are never connected at the
    // same time. The price is that a failed creation leaves the slot empty instead of keeping the
    // former capture.
    dropOld();
    auto pCapture = std::make_unique<CMioTpCapture>(eSurfaceFormat);
    pCapture->SetXmio5(m_bXmio5 != 0);
    pCapture->SetResolution(resolution);
    pCapture->SetTopology(m_pTopology);
    const HRESULT hr = pCapture->SetInputConnector(pFill, pKey);
    if (SUCCEEDED(hr)) {
        dropOld();
        m_captures[nCapture] = std::move(pCapture);
    }
    return hr;
}

int32_t CMioTpInputOutput::HasCaptureKeyConnector(int32_t nCapture)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return p ? p->HasKeyConnector() : 0;
}

HRESULT CMioTpInputOutput::CaptureFrame(int32_t nCapture, IMvSurface* pSurface)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return p ? p->CaptureFrame(pSurface) : MV_E_NOT_FOUND;
}

HRESULT CMioTpInputOutput::CaptureFields(int32_t nCapture, IMvSurface* pFirst, IMvSurface* pSecond)
{
    CMioTpCapture* p = GetCapture(nCapture);
    return p ? p->CaptureFields(pFirst, pSecond) : MV_E_NOT_FOUND;
}

// Builds the new compositor completely on the side and puts it into the map only when every step
// has succeeded. On failure the former compositor of this number stays in place, unlike
// CreateCapture, which drops the old capture first.
HRESULT CMioTpInputOutput::CreateCompositor(int32_t nCompositor, const SMvResolutionInfo& resolution,
                                            IMvSdiVideoOutputConnector* const* ppFills,
                                            IMvSdiVideoOutputConnector* const* ppKeys, int32_t nCount,
                                            uint32_t eOutputFormat)
{
    if (!m_pTopology) return MV_E_FAIL;
    auto pCompositor = std::make_unique<CMioTpCompositor>(eOutputFormat);
    pCompositor->SetXmio5(m_bXmio5 != 0);
    pCompositor->SetIndices(m_nCardIndex, m_nTopologyIndex);
    HRESULT hr = pCompositor->SetResolution(resolution);
    if (SUCCEEDED(hr)) hr = pCompositor->SetTopology(m_pTopology);
    // All connectors are offered even after one has failed, and a later success does not hide an
    // earlier failure. Either array may be null, in which case null is passed for that side of the
    // pair.
    for (int32_t i = 0; i < nCount; ++i) {
        const HRESULT hrAdd = pCompositor->AddOutputConnector(ppFills ? ppFills[i] : nullptr, ppKeys ? ppKeys[i] : nullptr);
        if (FAILED(hrAdd)) hr = hrAdd;
    }
    if (SUCCEEDED(hr)) hr = pCompositor->CreateOutputs();
    if (SUCCEEDED(hr)) hr = pCompositor->CreateAudioCard();
    // Only channel 0's compositor feeds the card's first two AES/EBU pairs.
    if (SUCCEEDED(hr) && m_nTopologyIndex == 0) {
        // A card without AES/EBU outputs is only noted in the log; the compositor is still
        // created.
        if (m_aesOutputs.empty() || !m_aesOutputs[0]) {
            WriteMioLog(u"Not AES/EBU Connector");
        } else {
            TMvSmartPtr<IMvOutputStream> pStream;
            hr = pCompositor->GetFirstOutputStream(&pStream);
            SMvAesEbuAudioSource source {};
            source.size = sizeof source;
            // A plain pointer to the stream, which pStream keeps alive until both pairs have been
            // set.
            source.pStream = pStream.p();
            source.ui64Pair = 1;
            if (SUCCEEDED(hr)) hr = m_aesOutputs[0]->SetAudioSource(source);
            if (SUCCEEDED(hr) && m_aesOutputs.size() > 1 && m_aesOutputs[1]) {
                // The second output takes the same stream with the next pair number; the rest of
                // the record is reused unchanged.
                source.ui64Pair = 2;
                hr = m_aesOutputs[1]->SetAudioSource(source);
            }
        }
    }
    if (FAILED(hr)) return hr;
    // Assigning here destroys the compositor that held this number before.
    m_compositors[nCompositor] = std::move(pCompositor);
    return hr;
}

HRESULT CMioTpInputOutput::SetCompositorSurface(int32_t nCompositor, int32_t nKind, uint64_t nFrameTime,
                                                int32_t nLayers, IMvSurface* const* ppSurfaces, const float* pLevels,
                                                const int32_t* pLayerNumbers, const uint32_t* pFormats,
                                                const uint32_t* pPolarities, IMvSurface* pRelease)
{
    TMvSmartPtr<IMvSurface> pHeld;
    // Takes over the caller's reference to pRelease, so it is let go on every return, and only
    // after ComposeFrame has finished.
    pHeld.Attach(pRelease);
    auto it = m_compositors.find(nCompositor);
    // The map is searched directly because GetCompositor cannot tell the two cases apart: a frame
    // for a number that has no entry is dropped with a success result, while an entry without a
    // compositor is an error.
    if (it == m_compositors.end()) return MV_NOERROR;
    if (!it->second) return MV_E_FAIL;
    return it->second->ComposeFrame(nKind, nFrameTime, nLayers, ppSurfaces, pLevels, pLayerNumbers, pFormats,
                                    pPolarities, pHeld);
}

// ---- Connectors -------------------------------------------------------

HRESULT CMioTpInputOutput::FindOutputConnector(const COutputList& list, uint32_t nBit,
                                               IMvSdiVideoOutputConnector** ppOut)
{
    return ByBit(list, nBit, ppOut);
}

HRESULT CMioTpInputOutput::GetSdiOutputConnectorByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut)
{
    return FindOutputConnector(m_sdiOutputs, nBit, ppOut);
}

HRESULT CMioTpInputOutput::FindOutputConnectorPeer(const COutputList& list, uint32_t nBit,
                                                   IMvSdiVideoOutputConnector** ppOut)
{
    return PeerByBit(list, nBit, ppOut);
}

HRESULT CMioTpInputOutput::GetSdiOutputConnectorPeerByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut)
{
    return FindOutputConnectorPeer(m_sdiOutputs, nBit, ppOut);
}

HRESULT CMioTpInputOutput::GetSecondOutputConnectorByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut)
{
    return FindOutputConnector(m_secondSdiOutputs, nBit, ppOut);
}

HRESULT CMioTpInputOutput::GetSecondOutputConnectorPeerByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut)
{
    return FindOutputConnectorPeer(m_secondSdiOutputs, nBit, ppOut);
}

HRESULT CMioTpInputOutput::GetSdiInputConnectorByBit(uint32_t nBit, IMvSdiVideoInputConnector** ppOut)
{
    return ByBit(m_sdiInputs, nBit, ppOut);
}

HRESULT CMioTpInputOutput::GetSdiInputConnectorPeerByBit(uint32_t nBit, IMvSdiVideoInputConnector** ppOut)
{
    return PeerByBit(m_sdiInputs, nBit, ppOut);
}

// nPair counts from 0 within the connector's own list. With nBit = 4 and nPair = 1 the result is
// the second pair of the third output by position.
HRESULT CMioTpInputOutput::GetEmbeddedAudioOutputPairByBit(uint32_t nBit, IMvEmbeddedAudioOutputPairConnector** ppOut,
                                                           uint32_t nPair)
{
    return PairByBit(m_sdiOutputs, nBit, nPair, ppOut,
                     [this](IMvSdiVideoOutputConnector* p, auto& pairs) { ListEmbeddedAudioOutputPairs(p, pairs); });
}

HRESULT CMioTpInputOutput::GetEmbeddedAudioInputPairByBit(uint32_t nBit, IMvEmbeddedAudioInputPairConnector** ppOut,
                                                          uint32_t nPair)
{
    return PairByBit(m_sdiInputs, nBit, nPair, ppOut,
                     [this](IMvSdiVideoInputConnector* p, auto& pairs) { ListEmbeddedAudioInputPairs(p, pairs); });
}

// Counts in enumeration order, whereas the lookups by bit count in position order, so index 0 and
// bit 1 can name different connectors.
HRESULT CMioTpInputOutput::GetSdiOutputConnector(uint32_t nIndex, IMvSdiVideoOutputConnector** ppOut)
{
    return AtIndex(m_sdiOutputs, nIndex, ppOut);
}

HRESULT CMioTpInputOutput::GetSdiInputConnector(uint32_t nIndex, IMvSdiVideoInputConnector** ppOut)
{
    return AtIndex(m_sdiInputs, nIndex, ppOut);
}

HRESULT CMioTpInputOutput::GetAesEbuOutputConnector(uint32_t nIndex, IMvAesEbuAudioOutputPairConnector** ppOut)
{
    return AtIndex(m_aesOutputs, nIndex, ppOut);
}

HRESULT CMioTpInputOutput::GetAesEbuInputConnector(uint32_t nIndex, IMvAesEbuAudioInputPairConnector** ppOut)
{
    return AtIndex(m_aesInputs, nIndex, ppOut);
}

HRESULT CMioTpInputOutput::ListEmbeddedAudioOutputPairs(IMvSdiVideoOutputConnector* pConnector,
                                                        std::vector<IMvEmbeddedAudioOutputPairConnector*>& pairs)
{
    return ListPairs<IMvSdiVideoOutputConnector, IMvEmbeddedAudioOutputPairConnectorsEnumerator>(
        pConnector, pairs, [](IMvSdiVideoOutputConnector* p, IMvEmbeddedAudioOutputPairConnectorsEnumerator** pp) {
            return p->GetEmbeddedAudioOutputPairsEnumerator(pp);
        });
}

// The index is not cut to its low byte as in GetSdiOutputConnector: 256 is refused here unless
// there are that many connectors. An index out of range leaves pairs as it was.
HRESULT CMioTpInputOutput::ListEmbeddedAudioOutputPairsAt(uint32_t nIndex,
                                                          std::vector<IMvEmbeddedAudioOutputPairConnector*>& pairs)
{
    if (nIndex >= m_sdiOutputs.size()) return MV_E_FAIL;
    return ListEmbeddedAudioOutputPairs(m_sdiOutputs[nIndex], pairs);
}

HRESULT CMioTpInputOutput::ListEmbeddedAudioInputPairs(IMvSdiVideoInputConnector* pConnector,
                                                       std::vector<IMvEmbeddedAudioInputPairConnector*>& pairs)
{
    return ListPairs<IMvSdiVideoInputConnector, IMvEmbeddedAudioInputPairConnectorsEnumerator>(
        pConnector, pairs, [](IMvSdiVideoInputConnector* p, IMvEmbeddedAudioInputPairConnectorsEnumerator** pp) {
            return p->GetEmbeddedAudioInputPairsEnumerator(pp);
        });
}

HRESULT CMioTpInputOutput::ListEmbeddedAudioInputPairsAt(uint32_t nIndex,
                                                         std::vector<IMvEmbeddedAudioInputPairConnector*>& pairs)
{
    if (nIndex >= m_sdiInputs.size()) return MV_E_FAIL;
    return ListEmbeddedAudioInputPairs(m_sdiInputs[nIndex], pairs);
}

// ---- Clock and reads ------------------------------------------------------

bool CMioTpInputOutput::IsBehindClock(IMvUnknown* pBuffer, const SMvResolutionInfo& resolution, int32_t)
{
    // Without a buffer or a clock there is nothing to compare, and the buffer counts as not
    // behind.
    if (!pBuffer || !m_pSystemClock) return false;
    uint64_t nStamp = 0;
    TMvSmartPtr<IMvSurface> pSurface;
    TMvSmartPtr<IMvAudioSamples> pSamples;
    // The buffer may be a surface or a block of audio samples; the interface it answers to decides
    // where the time stamp is read. Anything else counts as not behind.
    if (SUCCEEDED(MvQueryInterface(pBuffer, &pSurface))) pSurface->GetTimeStampInfo(&nStamp);
    else if (SUCCEEDED(MvQueryInterface(pBuffer, &pSamples))) pSamples->GetTimeStampInfo(&nStamp);
    else return false;
    uint64_t nNow = 0;
    m_pSystemClock->GetTime(&nNow);
    const uint64_t nCount = TimeToFrameCount(nNow, resolution);
    // The limit lies one frame ahead of the clock's frame count for scan mode 3 and two frames
    // ahead for the others. With the clock in frame 100, a stamp must be at least the time of
    // frame 101 or 102 respectively; a stamp exactly at the limit is not behind.
    const uint64_t nLimit = FrameCountToTime(nCount + (resolution.eScanMode == 3 ? 1 : 2), resolution);
    return nStamp < nLimit;
}

HRESULT CMioTpInputOutput::ReadVideoFields(void* pContext, IMvFlexReader* pReader, double dTime, IMvSurface** ppFirst,
                                           IMvSurface** ppSecond, bool bTwoFields)
{
    // The outputs are cleared first, so they are null after any failure. On success the caller
    // owns one reference to each surface it gets.
    if (ppFirst) *ppFirst = nullptr;
    if (ppSecond) *ppSecond = nullptr;
    IMvSurface* surfaces[2] = {nullptr, nullptr};
    HRESULT hr = pReader ? pReader->ReadVideoFields(pContext, dTime, bTwoFields ? 2 : 1, surfaces) : MV_E_FAIL;
    // Takes over the references the reader handed out, so that a surface is released on the error
    // path and also when the caller passed no place for it.
    TMvSmartPtr<IMvSurface> held[2];
    held[0].Attach(surfaces[0]);
    held[1].Attach(surfaces[1]);
    // A success code with a missing surface is treated as a failure. The second surface is
    // required only when two fields were asked for.
    if (SUCCEEDED(hr) && (!held[0] || (bTwoFields && !held[1]))) hr = MV_E_FAIL;
    if (FAILED(hr)) {
        WriteMioLog(u"ReadVideoFields Error(%f)[%s][%x]", dTime, MvErrorText(hr).c_str(), hr);
        return hr;
    }
    if (ppFirst) *ppFirst = held[0].Detach();
    if (ppSecond && bTwoFields) *ppSecond = held[1].Detach();
    return hr;
}

HRESULT CMioTpInputOutput::ReadAudioFields(void* pContext, double dTime, IMvFlexReader* pReader, uint32_t nValue,
                                           uint32_t nTwoBuffers, IMvAudioSamples** ppFirst, IMvAudioSamples** ppSecond)
{
    if (ppFirst) *ppFirst = nullptr;
    if (ppSecond) *ppSecond = nullptr;
    const uint32_t nAsked = nTwoBuffers ? 2 : 1;
    IMvAudioSamples* buffers[2] = {nullptr, nullptr};
    uint32_t nDelivered = 0;
    const HRESULT hr =
        pReader ? pReader->ReadAudioSamples(pContext, dTime, nValue, nTwoBuffers, nAsked, buffers, &nDelivered) : MV_E_FAIL;
    TMvSmartPtr<IMvAudioSamples> held[2];
    held[0].Attach(buffers[0]);
    held[1].Attach(buffers[1]);
    // Fewer buffers than asked for is handled like a failed read, but the reader's own code is
    // returned. That code can be a success, so callers have to test the output pointers as well.
    if (FAILED(hr) || nDelivered < nAsked) {
        WriteMioLog(u"[%d:%d]ReadAudioFields error[%s][%x]", m_nCardIndex, m_nTopologyIndex, MvErrorText(hr).c_str(), hr);
        // With a null reader both entries are empty, so the loop never reaches the call through
        // pReader. Whatever did arrive is handed back to the reader before the reference is
        // dropped.
        for (auto& p : held)
            if (p) {
                pReader->GiveBackAudioSamples(p);
                p.Release();
            }
        return hr;
    }
    IMvAudioSamples** outs[2] = {ppFirst, ppSecond};
    for (uint32_t i = 0; i < nAsked; ++i) {
        uint32_t nLength = 0;
        // A buffer without samples is not passed on: its output stays null although the result is
        // a success, and the buffer goes back to the reader. Each field is judged on its own, so
        // one output can be set and the other null.
        if (held[i] && SUCCEEDED(held[i]->GetLength(&nLength)) && nLength > 0) {
            if (outs[i]) *outs[i] = held[i].Detach();
        } else if (held[i]) {
            pReader->GiveBackAudioSamples(held[i]);
            held[i].Release();
        }
    }
    return hr;
}

// ---- The device-control face ----------------------------------------------

HRESULT CMioTpInputOutput::IsKindSupported(uint32_t nKind)
{
    return nKind == 3 ? MV_NOERROR : MV_E_FAIL;
}

// Access type 1 writes a connector setting, types 2 and 4 read one, and type 3 writes either a
// connector setting or a single byte of the stream settings. For example, type 3 with setting 18
// writes byte 308 of the stream record, while type 1 with setting 18 gives MV_E_NOT_SUPPORTED.
// Other types do nothing and succeed.
HRESULT CMioTpInputOutput::AccessOutputSetting(uint32_t nAccessType, uint32_t nSetting, void* pValue, uint32_t,
                                               uint32_t nConnectorBit)
{
    if (nConnectorBit == 0) return MV_E_FAIL;
    IMvSdiVideoOutputConnector* pConnector = nullptr;
    HRESULT hr = GetSdiOutputConnectorByBit(nConnectorBit, &pConnector);
    if (FAILED(hr)) return hr;
    const bool bConnectorSetting = nSetting == kSettingConnector8 || nSetting == kSettingConnector16;
    auto field = [&](SMvSdiVideoOutputConnectorSettings& s) -> int64_t& {
        return nSetting == kSettingConnector8 ? s.i64Value8 : s.i64Value16;
    };
    if (nAccessType == 1 || (nAccessType == 3 && bConnectorSetting)) {
        if (!bConnectorSetting) return MV_E_NOT_SUPPORTED;
        if (!pValue) return MV_E_INVALID_PARAMETER;
        // The current settings are read first, so that writing the record back changes only the
        // one value.
        SMvSdiVideoOutputConnectorSettings s {};
        s.size = sizeof s;
        hr = pConnector->GetConnectorSettings(&s);
        if (FAILED(hr)) return hr;
        // pValue must point to eight readable bytes, as the size argument is not looked at.
        // Copying by bytes also spares the caller any alignment rule.
        std::memcpy(&field(s), pValue, sizeof(int64_t));
        return pConnector->SetConnectorSettings(s);
    }
    if (nAccessType == 2 || nAccessType == 4) {
        SMvSdiVideoOutputConnectorSettings s {};
        s.size = sizeof s;
        hr = pConnector->GetConnectorSettings(&s);
        if (FAILED(hr)) return hr;
        // A setting other than the two connector ones, or a null pValue, still succeeds when the
        // settings can be read; pValue is then not written.
        if (bConnectorSetting && pValue) std::memcpy(pValue, &field(s), sizeof(int64_t));
        return MV_NOERROR;
    }
    if (nAccessType != 3) return MV_NOERROR;
    size_t nOffset = 0;
    for (const auto& row : s_streamBytes)
        if (row.nSetting == nSetting) nOffset = row.nOffset;
    // Still 0 when no table row matched, which marks the setting as unknown.
    if (!nOffset) return MV_E_NOT_SUPPORTED;
    if (!pValue) return MV_E_INVALID_PARAMETER;
    // Only the first compositor found to use the connector is changed. When none uses it, the call
    // succeeds without doing anything.
    for (auto& [n, pCompositor] : m_compositors) {
        if (!pCompositor || !pCompositor->UsesConnector(pConnector)) continue;
        TMvSmartPtr<IMvOutputStream> pStream;
        hr = pCompositor->GetOutputStreamOfConnector(pConnector, &pStream);
        if (FAILED(hr) || !pStream) return FAILED(hr) ? hr : MV_E_FAIL;
        SMvOutputStreamSettings s {};
        s.size = sizeof s;
        hr = pStream->GetOutputStreamSettings(&s);
        if (FAILED(hr)) return hr;
        // Overwrites exactly one byte of the record just read, so only one byte is taken from
        // pValue.
        reinterpret_cast<uint8_t*>(&s)[nOffset] = *static_cast<const uint8_t*>(pValue);
        return pStream->SetOutputStreamSettings(s);
    }
    return MV_NOERROR;
}

HRESULT CMioTpInputOutput::AccessGenlockState(uint32_t nKind, void* pState)
{
    // Only kind 2 is served. pState must point to an SMvIoGenlockState; its size field is filled
    // in here, so the caller need not prepare the record, and on failure it is left untouched.
    if (nKind != 2 || !pState || !m_pGenlockConfiguration) return MV_E_FAIL;
    SMvGenlockInfo info {};
    info.size = sizeof info;
    const HRESULT hr = m_pGenlockConfiguration->GetGenlockStatus(&info);
    if (FAILED(hr)) return hr;
    auto* pRecord = static_cast<SMvIoGenlockState*>(pState);
    pRecord->size = sizeof(SMvIoGenlockState);
    pRecord->eState = info.eState;
    return MV_NOERROR;
}

// ---- The surface-pool callback ------------------------------------------

void CMioTpInputOutput::NotifySurfaceReturnedToPool(IMvSurface* pSurface)
{
    // The pool calls this when a user surface comes back. A surface without a write or read error
    // passes in silence.
    if (!pSurface) return;
    // Both errors are read before anything is logged. A surface that failed in both ways gets two
    // entries, each followed by the state of the pool.
    const struct { HRESULT hr; const char16_t* pszLine; } checks[] = {
        {pSurface->GetLastWriteError(), u"[%d:%d]%s TP surface. GetLastWriteError[%s][TC:%I64u]"},
        {pSurface->GetLastReadError(), u"[%d:%d]%s TP surface. GetLastReadError[%s][TC:%I64u]"},
    };
    for (const auto& c : checks) {
        if (SUCCEEDED(c.hr)) continue;
        char szName[513] = {};
        pSurface->GetDebugName(szName, sizeof szName);
        uint64_t nStamp = 0;
        pSurface->GetTimeStampInfo(&nStamp);
        WriteMioLog(c.pszLine, m_nCardIndex, m_nTopologyIndex, kw::Utf8ToUtf16(szName).c_str(),
                    MvErrorText(c.hr).c_str(), nStamp);
        uint32_t nFree = 0, nInUse = 0, nMaximum = 0;
        // The three counts stay 0 in the log line when the pool is already gone.
        if (m_pUserSurfacePool) m_pUserSurfacePool->GetCounts(&nFree, &nInUse, &nMaximum);
        WriteMioLog(u"       TP surface. UserSurfacePool[%d,%d,%d]", nFree, nInUse, nMaximum);
    }
}

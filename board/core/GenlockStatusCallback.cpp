/*
 * Turns a genlock notice into one log line by looking its two codes up in text tables. The card
 * and topology indices are fixed at construction, so a notice needs no lock to read them.
 */
#include "board/core/GenlockStatusCallback.h"

#include "board/core/ThreadLog.h"
#include "platform/DebugOutput.h"

#include <iterator>

namespace {

// A text's position is its code, so the order matters: state 1 logs as Locked.
constexpr const char16_t* s_stateTexts[] = {u"Invalid",      u"Locked",     u"Unlocked",
                                            u"Free running", u"Recovering", u"Relocking"};
constexpr const char16_t* s_switchTexts[] = {u"Not Available", u"On", u"Off"};

} // namespace

CGenlockStatusCallback::CGenlockStatusCallback(int32_t nCardIndex, int32_t nTopologyIndex)
    : CMvUnknown("CGenlockStatusCallback"), m_nCardIndex(nCardIndex), m_nTopologyIndex(nTopologyIndex)
{
}

CGenlockStatusCallback::~CGenlockStatusCallback()
{
    OutputDebugStringA("~CGenlockStatusCallback\n");
}

const char16_t* CGenlockStatusCallback::GenlockStateText(uint32_t eState)
{
    // The unsigned compare covers the whole range: with six texts, 5 is the last code found and 6
    // falls through.
    return eState < std::size(s_stateTexts) ? s_stateTexts[eState] : u"???";
}

const char16_t* CGenlockStatusCallback::TerminationSwitchText(uint32_t eSwitch)
{
    return eSwitch < std::size(s_switchTexts) ? s_switchTexts[eSwitch] : u"???";
}

HRESULT CGenlockStatusCallback::NotifyGenlockStatus(const SMvGenlockInfo& info)
{
    WriteMioLog(u"Topology[%d:%d] GenLock State[%s] TermSW[%s]", m_nCardIndex, m_nTopologyIndex,
                GenlockStateText(info.eState), TerminationSwitchText(info.eTerminationSwitch));
    return MV_NOERROR;
}

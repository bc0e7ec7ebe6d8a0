/*
 * Turns an engine error notice into one log line with the card and topology indices, the code in
 * hex and its text.
 */
#include "board/core/ErrorNotificationCallback.h"

#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "platform/DebugOutput.h"

CErrorNotificationCallback::CErrorNotificationCallback(int32_t nCardIndex, int32_t nTopologyIndex)
    : CMvUnknown("CErrorNotificationCallback"), m_nCardIndex(nCardIndex), m_nTopologyIndex(nTopologyIndex)
{
}

CErrorNotificationCallback::~CErrorNotificationCallback()
{
    OutputDebugStringA("~CErrorNotificationCallback\n");
}

HRESULT CErrorNotificationCallback::NotifyError(HRESULT hrError)
{
    // A string returned by value here lives until the statement ends, which covers the call.
    WriteMioLog(u"Topology[%d:%d] CardConfig Error Callback [%x][%s]", m_nCardIndex, m_nTopologyIndex, hrError,
                MvErrorText(hrError).c_str());
    return MV_NOERROR;
}

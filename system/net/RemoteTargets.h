#pragma once
// What the remote output control and the remote playout engine share: the
// server port and the capture folder (process-wide settings), the check of
// a capture picture's name as a server sends it, and the sending of one
// request to one target or to a primary and a secondary.

#include <string>
#include <utility>

#include "platform/CString.h"
#include "system/net/OnlineClient.h"

// The port both remote classes connect to; ONLINE_CLIENT_PORT until set.
// A value outside 1 to 65535 restores the default.
int KwGetRemoteServerPort();
void KwSetRemoteServerPort(int nPort);

// The local folder the pictures of a remote capture are loaded from;
// $KW_ROOT/capture until set. An empty text restores the default.
CString KwGetRemoteCaptureFolder();
void KwSetRemoteCaptureFolder(const CString& strFolder);

// The server names the picture of a remote capture, and nobody checked
// who the server is: without this check a peer would choose any file this
// process opens, decodes and hands back. A bare name is looked up in the
// capture folder, another name is made absolute against it; the local
// path is given only when, normalised with its links resolved, it lies
// inside the folder. Empty otherwise.
std::string KwRemoteCapturePath(const CString& strName);

// One request to the targets. Mode 1: the primary alone in wait mode 1.
// Mode 2: the primary in wait mode 2 (a posted command is sent without
// waiting, a request already waits for its reply); only when that gave 0
// the secondary in wait mode 0 (no reply wanted), then the primary's
// reply. fnSend(client, waitMode) sends and returns the client's result.
template <class Fn>
int KwSendToTargets(int nTargetMode, COnlineClient* pPrimary, COnlineClient* pSecondary, Fn&& fnSend)
{
    if (nTargetMode != 2 || pSecondary == nullptr) return fnSend(pPrimary, 1);
    const int nResult = fnSend(pPrimary, 2);
    if (nResult != 0) return nResult;
    fnSend(pSecondary, 0);
    return pPrimary->WaitReplyDefault();
}

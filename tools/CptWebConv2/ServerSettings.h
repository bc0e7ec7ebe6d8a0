#pragma once
// "CPtWebConv2.ini" in the program folder, read once at start-up: the
// time-out watch, the image-save retries, the copy band limit, and where
// the server listens, whom it answers, where its notices and render-queue
// records go and under which roots a packet's paths may lie.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CString.h"

struct CCptWebConv2Settings {
    int nTimeout = 0;        // minutes, 0: no watch
    int nRetryCount = 3;
    int nRetryWait = 300;    // milliseconds
    int nBandLimit = 0;
    // [ZIV]: port 0 listens nowhere; peers other than loopback and the
    // Allow list are closed on connect; a longer announced frame is refused.
    int nPort = 0;
    CString strAddress = u"127.0.0.1";
    std::vector<CString> allow;
    size_t cbMaxPacket = size_t(16) << 20;
    // Not in the file. A packet that goes nStallMs without a byte (the
    // clients' own bound on a send), or takes longer than that plus its
    // size at cbLeastRate a second, is dropped with its connection; a
    // connection that owns no channel and has nothing queued goes after
    // nIdleMs without a byte; at most nMaxConnections are served at once,
    // nMaxPerPeer of them from one address: a further one takes the slot
    // of the idlest connection that holds no channel and is owed nothing,
    // else it is closed as it comes.
    int nStallMs = 10000;
    int cbLeastRate = 64 * 1024;
    int nIdleMs = 10 * 60 * 1000;
    int nMaxConnections = 256;
    int nMaxPerPeer = 128;
    // [Notice]: IPv4 address in host order and port; both 0: no notices.
    uint32_t nNoticeAddress = 0;
    int nNoticePort = 0;
    CString strRenderQueueFolder;   // [Render] QueueFolder
    // [Paths] Root1, Root2 …, in local form; the system's root when none
    // is given.
    std::vector<std::string> roots;
};

// The defaults of every missing or unreadable key; a value out of range
// reads as 0 where the server always read it so.
CCptWebConv2Settings LoadCptWebConv2Settings(const CString& strIniPath);

// A path from a packet may be opened only when its local form lies under
// one of the roots and no component of it is "..".
bool IsPacketPathAllowed(const CString& strPath, const std::vector<std::string>& roots);

// A peer address text ("127.0.0.1", "::1", "192.0.2.7") the server serves:
// loopback, or one of the Allow list.
bool IsPeerAllowed(const CString& strPeer, const CCptWebConv2Settings& settings);

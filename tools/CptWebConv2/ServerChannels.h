#pragma once
// The ten channels of the command server: per channel a caption engine, a
// queue of received packets and a named worker thread that checks and
// dispatches them strictly in arrival order, the owner table that binds a
// channel to the connection that connected it, and the dispatcher with the
// commands it carries out itself. Handlers of the other commands register
// by code; a code without one answers 1003.
//
// Every answer of one connection leaves in the order its packets came,
// whichever channel or refusal gave it: an answer whose earlier ones are
// still owed waits, and the thread that gives the first owed one sends
// what is then ready, so only threads busy with that connection ever wait
// on its socket.
//
// Locks: the queue lock guards the queues, the owner table, the owed
// answers and the stop flags, and is never held while a command runs or
// an answer is sent. The idle gate counts the
// commands running on any engine, so the image cache is cleared only while
// none runs.

#include <array>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/command/CptDrawCommand.h"
#include "platform/CString.h"
#include "tools/CptWebConv2/CommandPacket.h"
#include "tools/CptWebConv2/ServerJournal.h"
#include "tools/CptWebConv2/ServerSettings.h"

// A client connection as the channels see it.
class IServerConnection {
public:
    virtual ~IServerConnection() = default;
    // The listening socket itself gets no reply.
    virtual bool IsListener() const { return false; }
    // Sends the whole buffer or gives up (time-out, error, a closed peer).
    virtual void Send(const uint8_t* pData, size_t cbData) = 0;
    virtual CString GetPeerText() const = 0;
    // False once the peer has gone: such a connection never becomes an
    // owner, so no later connection can inherit a stale entry.
    virtual bool IsOpen() const { return true; }
};
using ServerConnectionPtr = std::shared_ptr<IServerConnection>;

class CCptWebConv2Channels;
class ICptWebConv2MovieHost;

// What a handler is given: the channel number of its journal texts (1 to
// 10; 0 and 10 for the window thread's requests), its engine, the
// channel's preceding-command-failed mark (null for the window thread's
// engines, which have none), the checked packet, and the server for the
// journal and the settings. bFromPacket: the packet came over the network,
// so its paths are confined to the roots.
struct CCommandContext {
    CCptWebConv2Channels& server;
    int nChannel;
    CCptDrawCommand& engine;
    std::atomic<int64_t>* pMark;
    const CCheckedPacket& packet;
    bool bFromPacket;
};
using COMMAND_HANDLER = std::function<int(CCommandContext& context)>;

// Engines 1 to 10 are the channels'; 0 and 11 the window thread's, 11
// answering to "10" in the requests so that channel 10's caption is never
// touched by the window thread.
constexpr int CPTWEBCONV2_ENGINES = 12;
constexpr int CPTWEBCONV2_WINDOW_ENGINE10 = 11;

class CCptWebConv2Channels {
public:
    CCptWebConv2Channels(CCptWebConv2Journal& journal, CCptWebConv2Settings settings);
    ~CCptWebConv2Channels();
    CCptWebConv2Channels(const CCptWebConv2Channels&) = delete;
    CCptWebConv2Channels& operator=(const CCptWebConv2Channels&) = delete;

    // Before Start.
    void RegisterHandler(int nCommand, COMMAND_HANDLER handler);
    bool HasHandler(int nCommand) const
    {
        return nCommand >= 0 && nCommand <= 51 && bool(m_handlers[size_t(nCommand)]);
    }
    // Starts the ten channel threads; the channels whose thread failed.
    std::vector<int> Start();
    // Sets the stop flags, wakes and joins every thread; packets still
    // queued are released without reply.
    void Stop();
    // Stop one channel at a time, for an owner that must go on serving
    // what the threads ask of it while they end: the stop flag and the
    // wake, then waits of a bounded length. True once the thread has been
    // joined (or never ran).
    void RequestStop(int nIndex);
    bool JoinChannel(int nIndex, std::chrono::milliseconds wait);

    // Intake of one received message (length field included): invalid
    // packets and channels are answered at once (after the connection's
    // earlier answers), the rest queued.
    void Receive(const ServerConnectionPtr& pConnection, std::vector<uint8_t> packet);
    // The intake's back-pressure: waits while the connection has as many
    // packets or bytes queued as it may (the bounds below), so that its
    // socket is not read meanwhile and a flood fills the peer's buffers,
    // not this process. False, at once, once the intake was closed.
    bool WaitForRoom(const IServerConnection& connection);
    // What WaitForRoom waits for, without waiting: the connection may have
    // one more packet taken in.
    bool HasRoom(const IServerConnection& connection) const;
    // Ends every wait for room and every later one (before the intake's
    // connections are joined); OpenIntake allows them again.
    void CloseIntake();
    void OpenIntake();
    // Packets of the connection queued now, on every channel.
    size_t GetQueuedCount(const IServerConnection& connection) const;
    // Answers the connection is owed now: its packets queued, running or
    // answered behind an earlier one still owed.
    size_t GetOwedCount(const IServerConnection& connection) const;

    static constexpr size_t kQueuedPacketsMax = 32;
    static constexpr size_t kQueuedBytesMax = size_t(1) << 20;
    // Answers a connection may be owed at once (queued, running or held
    // behind an earlier one): refusals behind a slow command wait for room
    // too.
    static constexpr size_t kOwedAnswersMax = 2 * kQueuedPacketsMax;
    // A packet the intake will not queue (longer than its bound): the
    // invalid-packet line and reply.
    // cbPacket is the size the header announced, header included (a
    // negative length gives 3 or less).
    void RefusePacket(IServerConnection& connection, int64_t cbPacket);
    // One turn of channel nIndex's worker (0 to 9) on the calling thread,
    // for a caller whose channel threads do not run (a fuzz target): the
    // front packet taken, checked, dispatched and answered in its
    // connection's order, as the worker does it; its answer, if it has
    // one, in *pAnswer. False when no packet waits.
    bool RunQueuedPacket(int nIndex, std::optional<int>* pAnswer = nullptr);
    void Connected(const IServerConnection& connection, int nPort);
    // The connection's channels lose their owner; the idle cache clearing.
    void Disconnected(const IServerConnection& connection, int nPort);

    // Runs one command's handler on the calling thread against engine
    // nEngine (0 to 11), nChannel in its texts; the handler's result, 1003
    // for a code without one.
    int RunHandler(int nEngine, int nChannel, int nCommand, const CCheckedPacket& packet);
    // Clears the shared image cache when every engine is idle and empty.
    void ClearIdleCache();
    // The same from inside a handler, whose own command is not counted.
    void ClearIdleCacheInCommand();

    CCptDrawCommand& Engine(int nIndex) { return *m_engines[nIndex]; }
    // The dialog's playout engine for the movie save; set before Start,
    // null when there is none (the movie save then fails).
    void SetMovieHost(ICptWebConv2MovieHost* pHost) { m_pMovieHost = pHost; }
    ICptWebConv2MovieHost* MovieHost() const { return m_pMovieHost; }
    CCptWebConv2Journal& Journal() { return m_journal; }
    const CCptWebConv2Settings& Settings() const { return m_settings; }
    // The preceding-command-failed mark of channels 1 to 10 (0 clear).
    std::atomic<int64_t>& Mark(int nChannel) { return m_marks[nChannel]; }
    const IServerConnection* GetOwner(int nChannel) const;

    // For the time-out watch.
    const std::atomic<bool>* BusyFlags() const { return m_busy.data(); }
    const std::atomic<int64_t>* LastActivity() const { return m_lastActivity.data(); }

    // A path from a packet (channels 1 to 10) must lie under a root; one
    // line names a path that does not. The window thread's paths come from
    // this user's own programs.
    bool IsPathAllowed(const CCommandContext& c, const CString& strPath);

    // A request or outcome line in the journal and the global log.
    void Line(const CString& strText, int nLevel, int nType, const char16_t* pszSource);

private:
    struct CQueued {
        std::vector<uint8_t> packet;
        ServerConnectionPtr pConnection;
        uint64_t nTicket = 0;   // its place among the connection's answers
    };
    // A connection's answers by their packets' order: tickets from nSent
    // to nIssued are owed; done holds those given but not yet sent (no
    // value: the packet has no answer). The entry goes once none is owed,
    // so an address used again by a later connection starts afresh.
    struct COwedAnswers {
        uint64_t nIssued = 0;
        uint64_t nSent = 0;
        std::map<uint64_t, std::optional<int>> done;
        bool bSending = false;
    };
    // Under the queue lock.
    uint64_t TakeTicket(const IServerConnection& connection);
    bool HasRoomLocked(const IServerConnection& connection) const;
    // A taken packet run and its place among its connection's answers
    // given (with none when the packet has none, or it threw).
    std::optional<int> Serve(const CQueued& item);
    // The answer of one ticket; sends it and every later one then ready
    // unless another thread is sending them. Without the queue lock.
    void Answer(IServerConnection& connection, uint64_t nTicket, std::optional<int> result);
    // The check, dispatch and result line; the answer, none for a packet
    // that has none.
    std::optional<int> RunPacket(const std::vector<uint8_t>& packet, IServerConnection& connection);
    struct CQueuedBy {
        size_t nPackets = 0;
        size_t cbBytes = 0;
    };
    // Takes a packet off its connection's count; under the queue lock.
    void Dequeued(const CQueued& item);
    // What a channel's worker is started with: its owner and its index
    // (0 to 9 for channels 1 to 10).
    struct CHANNEL_THREAD_PARAM {
        CCptWebConv2Channels* pDlg;
        int nIndex;
    };
    void ThreadChannel(CHANNEL_THREAD_PARAM param);
    // 0 to run, else the result; fills strText for connect.
    int Connect(int nChannel, const CCheckedPacket& packet, const IServerConnection& connection, CString& strText);
    int Dispatch(int nChannel, const CCheckedPacket& packet);
    void Reply(IServerConnection& connection, int nResult);
    void ClearIdleCacheLocked();

    int Release(CCommandContext& c);
    int DrawFileInfo(CCommandContext& c);
    int CopyObjects(CCommandContext& c);
    int ReadEventInfo(CCommandContext& c);
    int Set3DSound(CCommandContext& c);
    int NewCaption(CCommandContext& c);
    int ReadDat(CCommandContext& c);
    int SetEffect(CCommandContext& c, bool bIn);

    CCptWebConv2Journal& m_journal;
    const CCptWebConv2Settings m_settings;
    std::array<std::unique_ptr<CCptDrawCommand>, CPTWEBCONV2_ENGINES> m_engines;
    std::array<COMMAND_HANDLER, 52> m_handlers;
    ICptWebConv2MovieHost* m_pMovieHost = nullptr;
    std::array<std::atomic<int64_t>, CPTWEBCONV2_CHANNELS + 1> m_marks{};
    std::array<std::atomic<bool>, CPTWEBCONV2_CHANNELS> m_busy{};
    std::array<std::atomic<int64_t>, CPTWEBCONV2_CHANNELS> m_lastActivity{};

    mutable std::mutex m_queueMutex;
    std::array<std::deque<CQueued>, CPTWEBCONV2_CHANNELS> m_queues;           // guarded by m_queueMutex
    std::array<const IServerConnection*, CPTWEBCONV2_CHANNELS + 1> m_owners{};  // guarded by m_queueMutex
    std::array<bool, CPTWEBCONV2_CHANNELS> m_stop{};                             // guarded by m_queueMutex
    std::array<std::condition_variable, CPTWEBCONV2_CHANNELS> m_work;
    std::array<bool, CPTWEBCONV2_CHANNELS> m_ended{};                            // guarded by m_queueMutex
    std::condition_variable m_endedWake;
    std::map<const IServerConnection*, CQueuedBy> m_queuedBy;                    // guarded by m_queueMutex
    std::map<const IServerConnection*, COwedAnswers> m_owed;                     // guarded by m_queueMutex
    bool m_bIntakeClosed = false;                                                // guarded by m_queueMutex
    std::condition_variable m_room;

    // The idle gate: commands running on any engine.
    std::mutex m_gateMutex;
    int m_nRunning = 0;   // guarded by m_gateMutex

    std::array<std::thread, CPTWEBCONV2_CHANNELS> m_threads;   // last: what they use exists before they run
};

// A text field of 261 units at nOffset of a structure: to its NUL, or to
// the last unit when it has none.
CString ReadTextField(const std::vector<uint8_t>& structure, size_t nOffset);
int32_t ReadIntField(const std::vector<uint8_t>& structure, size_t nOffset);

#pragma once
// Internal to the platform layer: how message targets of different
// processes of this user reach each other. Each process that has targets
// other programs address listens on the Unix-domain socket
// <IpcFolder>/<pid>.sock. One connection carries one request and its
// reply. The listener learns the peer's process and user from the kernel
// (SO_PEERCRED) and closes connections of other users unread; a client
// likewise refuses a listener of another user.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/WinTypes.h"

namespace kw::ipc {

enum : uint32_t {
    kPost = 1,          // queue the message; reply: queued or not
    kSend = 2,          // reply when the target has handled it, with its result
    kIsWindow = 3,      // reply: the target exists
    kEnum = 4,          // reply: the process's top-level targets
};

struct CRequest {
    uint32_t nKind = 0;
    uint64_t idTarget = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint64_t dwData = 0;
    bool bHasData = false;          // WM_COPYDATA: dwData and abData
    std::vector<uint8_t> abData;
};

struct CPeer {
    pid_t pid = 0;
    uid_t uid = 0;
};

// The listener's end of one connection. Replying is optional: a request
// dropped unanswered closes the connection, which the client reads as a
// failure at once rather than at its time-out.
class CReply {
public:
    explicit CReply(int fd) : m_fd(fd) {}
    ~CReply();
    CReply(const CReply&) = delete;
    CReply& operator=(const CReply&) = delete;
    void Send(bool bOk, int64_t nResult, const std::vector<uint8_t>& abPayload = {});

private:
    std::mutex m_lock;
    int m_fd;
    bool m_bDone = false;
};

struct CRemoteTarget {
    uint64_t id = 0;
    std::u16string strClass;
    std::u16string strTitle;
    std::vector<std::pair<std::u16string, uint64_t>> props;
};

std::vector<uint8_t> EncodeTargets(const std::vector<CRemoteTarget>& targets);

// Client calls. dwTimeout is in milliseconds (INFINITE waits for as long as
// the receiver lives). False when the receiver is gone, of another user,
// did not answer in time or refused.
bool Call(pid_t pid, const CRequest& request, uint32_t dwTimeout, int64_t* pnResult,
          std::vector<uint8_t>* pabPayload = nullptr);
// Top-level targets of one process of this user.
bool EnumProcess(pid_t pid, uint32_t dwTimeout, std::vector<CRemoteTarget>* pTargets);
// Top-level targets of every other process of this user that listens.
std::vector<CRemoteTarget> EnumOtherProcesses(uint32_t dwTimeoutEach);

// Registered message names. Their ids are handed out in turns from one
// list per user, <IpcFolder>/message-names: a name's id is 0xC000 plus its
// place in the list, so every process of this user gets the same id for a
// name and no two names share one. The list holds each name (as given,
// already folded to one case) in UTF-16LE units ended by a zero unit, and
// is only ever appended to, under an open-file-description lock on it.
inline constexpr const char* kMessageNamesFile = "message-names";
// The id of the name, entered in the list when new; 0 for a name over 255
// units (the Windows limit), when the 0x4000 ids are all given out, or when
// the list cannot be read or written.
UINT RegisteredMessageId(std::u16string_view name);

class CListener {
public:
    using Handler = std::function<void(CRequest&&, const CPeer&, std::shared_ptr<CReply>)>;
    ~CListener() { Stop(); }
    // Binds <IpcFolder>/<pid>.sock and serves requests on a thread of its
    // own; true when listening (also when already started).
    bool Start(Handler fnHandler);
    void Stop();

private:
    void Run();
    std::mutex m_lock;
    Handler m_fnHandler;
    int m_fdListen = -1;
    int m_fdStop[2] = {-1, -1};
    std::string m_strPath;
    std::thread m_thread;      // last: what it uses exists before it runs
};

} // namespace kw::ipc

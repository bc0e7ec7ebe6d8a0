#include "tools/CptWebConv2/ServerChannels.h"

#include <pthread.h>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/Clock.h"
#include "platform/FolderSwitch.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrRecordFiles.h"
#include "tools/CptWebConv2/CaptionFileCommands.h"
#include "tools/CptWebConv2/LogText.h"
#include "tools/CptWebConv2/QvsPaths.h"
#include "tools/CptWebConv2/TagAddress.h"

namespace {

constexpr int kInvalidPacket = 1001, kInvalidChannel = 1002, kUnknownCommand = 1003;
constexpr size_t kTextUnits = 261;

int32_t ReadInt32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

int64_t Now() { return KwClock().GetTime64(); }

// Counts a command on the idle gate while it runs.
class CGateEntry {
public:
    CGateEntry(std::mutex& m, int& n) : m_mutex(m), m_n(n) { std::lock_guard l(m_mutex); ++m_n; }
    ~CGateEntry() { std::lock_guard l(m_mutex); --m_n; }
private:
    std::mutex& m_mutex;
    int& m_n;
};

// The copy of command 23 on one addressed object.
struct SCopyData {
    CString strNewTag;
    int nPosition;
};
int CopyOperation(std::vector<CCptDrawObject*>& list, int nIndex, CCptDrawObject* pObject, void* pData)
{
    const auto* pCopy = static_cast<const SCopyData*>(pData);
    CQvoFile file;
    CCptDrawObject* pNew = file.CopyObject(pObject);
    if (!pNew) return 1;
    pNew->SetTagName(pCopy->strNewTag);
    if (pCopy->nPosition == 0)
        list.push_back(pNew);
    else
        list.insert(list.begin() + nIndex + 1, pNew);
    return 0;
}

} // namespace

CString ReadTextField(const std::vector<uint8_t>& structure, size_t nOffset)
{
    std::u16string s;
    for (size_t i = 0; i < kTextUnits && nOffset + 2 * i + 1 < structure.size(); ++i) {
        const char16_t c = char16_t(structure[nOffset + 2 * i] | structure[nOffset + 2 * i + 1] << 8);
        if (c == 0) break;
        s += c;
    }
    return CString(s);
}

int32_t ReadIntField(const std::vector<uint8_t>& structure, size_t nOffset)
{
    return nOffset + 4 <= structure.size() ? ReadInt32(structure.data() + nOffset) : 0;
}

CCptWebConv2Channels::CCptWebConv2Channels(CCptWebConv2Journal& journal, CCptWebConv2Settings settings)
    : m_journal(journal), m_settings(std::move(settings))
{
    for (auto& p : m_engines) p = std::make_unique<CCptDrawCommand>();
    m_handlers[11] = [this](CCommandContext& c) { return Release(c); };
    m_handlers[22] = [this](CCommandContext& c) { return DrawFileInfo(c); };
    m_handlers[23] = [this](CCommandContext& c) { return CopyObjects(c); };
    m_handlers[27] = [this](CCommandContext& c) { return ReadEventInfo(c); };
    m_handlers[29] = [this](CCommandContext& c) { return Set3DSound(c); };
    m_handlers[30] = [this](CCommandContext& c) { return NewCaption(c); };
    m_handlers[31] = [this](CCommandContext& c) { return ReadDat(c); };
    m_handlers[33] = [this](CCommandContext& c) { return SetEffect(c, true); };
    m_handlers[34] = [this](CCommandContext& c) { return SetEffect(c, false); };
}

CCptWebConv2Channels::~CCptWebConv2Channels() { Stop(); }

void CCptWebConv2Channels::RegisterHandler(int nCommand, COMMAND_HANDLER handler)
{
    if (nCommand >= 2 && nCommand <= 51) m_handlers[size_t(nCommand)] = std::move(handler);
}

std::vector<int> CCptWebConv2Channels::Start()
{
    std::vector<int> failed;
    for (int i = 0; i < CPTWEBCONV2_CHANNELS; ++i) {
        {
            std::lock_guard lock(m_queueMutex);
            m_stop[size_t(i)] = false;
            m_ended[size_t(i)] = false;
        }
        m_busy[size_t(i)] = false;
        m_marks[size_t(i) + 1] = 0;
        try {
            m_threads[size_t(i)] = std::thread(
                [param = CHANNEL_THREAD_PARAM{this, i}] { param.pDlg->ThreadChannel(param); });
            char szName[16];
            std::snprintf(szName, sizeof szName, "WebConvCh%02d", i + 1);
            pthread_setname_np(m_threads[size_t(i)].native_handle(), szName);
        } catch (const std::system_error&) {
            failed.push_back(i + 1);
        }
    }
    return failed;
}

void CCptWebConv2Channels::Stop()
{
    for (int i = 0; i < CPTWEBCONV2_CHANNELS; ++i) {
        if (!m_threads[size_t(i)].joinable()) continue;
        RequestStop(i);
        m_threads[size_t(i)].join();
    }
}

void CCptWebConv2Channels::RequestStop(int nIndex)
{
    {
        std::lock_guard lock(m_queueMutex);
        m_stop[size_t(nIndex)] = true;
    }
    m_work[size_t(nIndex)].notify_all();
}

bool CCptWebConv2Channels::JoinChannel(int nIndex, std::chrono::milliseconds wait)
{
    const size_t i = size_t(nIndex);
    if (!m_threads[i].joinable()) return true;
    {
        std::unique_lock lock(m_queueMutex);
        if (!m_endedWake.wait_for(lock, wait, [&] { return m_ended[i]; })) return false;
    }
    m_threads[i].join();
    return true;
}

void CCptWebConv2Channels::Line(const CString& strText, int nLevel, int nType, const char16_t* pszSource)
{
    m_journal.Add(strText);
    CVyrLog::AddGlobalLog(nLevel, nType, pszSource, strText, 0);
}

const IServerConnection* CCptWebConv2Channels::GetOwner(int nChannel) const
{
    std::lock_guard lock(m_queueMutex);
    return nChannel >= 1 && nChannel <= CPTWEBCONV2_CHANNELS ? m_owners[size_t(nChannel)] : nullptr;
}

void CCptWebConv2Channels::Reply(IServerConnection& connection, int nResult)
{
    if (connection.IsListener()) return;
    uint8_t frame[8] = {4, 0, 0, 0};
    const uint32_t u = uint32_t(nResult);
    frame[4] = uint8_t(u), frame[5] = uint8_t(u >> 8), frame[6] = uint8_t(u >> 16), frame[7] = uint8_t(u >> 24);
    connection.Send(frame, sizeof frame);
}

void CCptWebConv2Channels::Connected(const IServerConnection& connection, int nPort)
{
    CString s;
    s.Format(u"[ %s : %d ] が接続されました。", (const char16_t*)connection.GetPeerText(), nPort);
    std::lock_guard lock(m_queueMutex);
    Line(s, 0, 2, u"");
}

void CCptWebConv2Channels::Disconnected(const IServerConnection& connection, int nPort)
{
    {
        std::lock_guard lock(m_queueMutex);
        for (auto& pOwner : m_owners)
            if (pOwner == &connection) pOwner = nullptr;
    }
    ClearIdleCache();
    CString s;
    s.Format(u"[ %s : %d ] が切断されました。", (const char16_t*)connection.GetPeerText(), nPort);
    Line(s, 0, 2, u"");
    CVyrLog::AddGlobalLogPerformance(1);
}

void CCptWebConv2Channels::ClearIdleCache()
{
    // One gate with every command: the cache is never cleared under a
    // command that is reading through it on another channel.
    std::lock_guard gate(m_gateMutex);
    if (m_nRunning != 0) return;
    ClearIdleCacheLocked();
}

void CCptWebConv2Channels::ClearIdleCacheInCommand()
{
    std::lock_guard gate(m_gateMutex);
    if (m_nRunning == 1) ClearIdleCacheLocked();
}

void CCptWebConv2Channels::ClearIdleCacheLocked()
{
    for (auto& pEngine : m_engines) {
        CLayerCtrl* pCtrl = pEngine->GetLayerCtrl();
        const int nLayers = pCtrl->GetLayerCount();
        if (nLayers > 1) return;
        if (nLayers == 1 && pCtrl->GetLayer(0)->GetObjectMax() > 0) return;
    }
    m_journal.Add(u"埋め込み画像キャッシュクリア");
    CVyrLog::AddGlobalLog(0, 0, u"Command", u"埋め込み画像キャッシュクリア", 1);
    CDrawInfo::GetCashCollection()->ClearCash();
}

void CCptWebConv2Channels::Receive(const ServerConnectionPtr& pConnection, std::vector<uint8_t> packet)
{
    const size_t cb = packet.size();
    int nResult = 0;
    CString strError;
    if (cb <= 11 || cb > size_t(INT32_MAX) || int64_t(ReadInt32(packet.data())) + 4 != int64_t(cb)) {
        nResult = kInvalidPacket;
        strError.Format(u"無効なパケット ( size=%dbyte )", int(std::min<size_t>(cb, INT32_MAX)));
    } else if (const int nChannel = ReadInt32(packet.data() + 4); nChannel < 1 || nChannel > CPTWEBCONV2_CHANNELS) {
        nResult = kInvalidChannel;
        strError.Format(u"無効なチャンネル ( ch=%d )", nChannel);
    } else {
        std::lock_guard lock(m_queueMutex);
        CQueuedBy& by = m_queuedBy[pConnection.get()];
        ++by.nPackets;
        by.cbBytes += cb;
        auto& queue = m_queues[size_t(nChannel - 1)];
        queue.push_back({std::move(packet), pConnection, TakeTicket(*pConnection)});
        if (queue.size() == 1) m_work[size_t(nChannel - 1)].notify_one();
        return;
    }
    uint64_t nTicket;
    {
        std::lock_guard lock(m_queueMutex);
        nTicket = TakeTicket(*pConnection);
    }
    Line(strError, 1, 2, u"");
    CString s;
    s.Format(u"結果送信 [ch=%d][%d]", 0, nResult);
    m_journal.Add(s);
    Answer(*pConnection, nTicket, nResult);
}

uint64_t CCptWebConv2Channels::TakeTicket(const IServerConnection& connection)
{
    return m_owed[&connection].nIssued++;
}

void CCptWebConv2Channels::Answer(IServerConnection& connection, uint64_t nTicket, std::optional<int> result)
{
    std::unique_lock lock(m_queueMutex);
    const auto it = m_owed.find(&connection);
    if (it == m_owed.end()) return;
    COwedAnswers& owed = it->second;   // stays: only the sender erases it
    owed.done.emplace(nTicket, result);
    if (owed.bSending) return;   // that thread sends this one in its turn
    owed.bSending = true;
    for (auto next = owed.done.find(owed.nSent); next != owed.done.end(); next = owed.done.find(owed.nSent)) {
        const std::optional<int> answer = next->second;
        owed.done.erase(next);
        ++owed.nSent;
        if (!answer) continue;
        lock.unlock();
        Reply(connection, *answer);
        lock.lock();
    }
    owed.bSending = false;
    if (owed.nSent == owed.nIssued) m_owed.erase(it);
    m_room.notify_all();
}

void CCptWebConv2Channels::Dequeued(const CQueued& item)
{
    auto it = m_queuedBy.find(item.pConnection.get());
    if (it == m_queuedBy.end()) return;
    --it->second.nPackets;
    it->second.cbBytes -= std::min(it->second.cbBytes, item.packet.size());
    if (it->second.nPackets == 0) m_queuedBy.erase(it);
    m_room.notify_all();
}

bool CCptWebConv2Channels::HasRoomLocked(const IServerConnection& connection) const
{
    const auto it = m_queuedBy.find(&connection);
    const auto owed = m_owed.find(&connection);
    if (owed != m_owed.end() && owed->second.nIssued - owed->second.nSent >= kOwedAnswersMax) return false;
    return it == m_queuedBy.end() || (it->second.nPackets < kQueuedPacketsMax && it->second.cbBytes < kQueuedBytesMax);
}

bool CCptWebConv2Channels::HasRoom(const IServerConnection& connection) const
{
    std::lock_guard lock(m_queueMutex);
    return HasRoomLocked(connection);
}

bool CCptWebConv2Channels::WaitForRoom(const IServerConnection& connection)
{
    std::unique_lock lock(m_queueMutex);
    m_room.wait(lock, [&] { return m_bIntakeClosed || HasRoomLocked(connection); });
    return !m_bIntakeClosed;
}

void CCptWebConv2Channels::CloseIntake()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_bIntakeClosed = true;
    }
    m_room.notify_all();
}

void CCptWebConv2Channels::OpenIntake()
{
    std::lock_guard lock(m_queueMutex);
    m_bIntakeClosed = false;
}

size_t CCptWebConv2Channels::GetQueuedCount(const IServerConnection& connection) const
{
    std::lock_guard lock(m_queueMutex);
    auto it = m_queuedBy.find(&connection);
    return it == m_queuedBy.end() ? 0 : it->second.nPackets;
}

size_t CCptWebConv2Channels::GetOwedCount(const IServerConnection& connection) const
{
    std::lock_guard lock(m_queueMutex);
    const auto it = m_owed.find(&connection);
    return it == m_owed.end() ? 0 : size_t(it->second.nIssued - it->second.nSent);
}

void CCptWebConv2Channels::RefusePacket(IServerConnection& connection, int64_t cbPacket)
{
    CString strError;
    strError.Format(u"無効なパケット ( size=%dbyte )", int(std::clamp<int64_t>(cbPacket, INT32_MIN, INT32_MAX)));
    uint64_t nTicket;
    {
        std::lock_guard lock(m_queueMutex);
        nTicket = TakeTicket(connection);
    }
    Line(strError, 1, 2, u"");
    CString s;
    s.Format(u"結果送信 [ch=%d][%d]", 0, kInvalidPacket);
    m_journal.Add(s);
    Answer(connection, nTicket, kInvalidPacket);
    // The socket server may end the connection as soon as this returns (a
    // frame too long): the refusal must be out first, whichever thread of
    // the connection's answers sends it. Once the intake closes, a refusal
    // still behind a running command is dropped, as the answers still
    // queued at stop are: the close joins this thread, and that command
    // may wait for the very thread that closes.
    std::unique_lock lock(m_queueMutex);
    m_room.wait(lock, [&] {
        const auto it = m_owed.find(&connection);
        return m_bIntakeClosed || it == m_owed.end() || it->second.nSent > nTicket;
    });
    if (const auto it = m_owed.find(&connection); it != m_owed.end() && it->second.nSent <= nTicket)
        if (const auto answer = it->second.done.find(nTicket); answer != it->second.done.end())
            answer->second = std::nullopt;
}

void CCptWebConv2Channels::ThreadChannel(CHANNEL_THREAD_PARAM param)
{
    const size_t i = size_t(param.nIndex);
    m_busy[i] = false;
    m_lastActivity[i] = Now();
    // A save's answer does not wait for the removal of the set it replaced.
    kw::CReplacedSetsLater replaced;
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        m_work[i].wait(lock, [&] { return m_stop[i] || !m_queues[i].empty(); });
        if (m_stop[i]) break;
        CQueued item = std::move(m_queues[i].front());
        m_queues[i].pop_front();
        Dequeued(item);
        lock.unlock();
        m_lastActivity[i] = Now();
        m_busy[i] = true;
        Serve(item);
        replaced.RemoveNow();
        item = CQueued();
        m_lastActivity[i] = Now();
        m_busy[i] = false;
        lock.lock();
    }
    // Packets left at stop go without reply; answers owed after them go.
    std::deque<CQueued> left;
    left.swap(m_queues[i]);
    for (const CQueued& item : left) Dequeued(item);
    lock.unlock();
    for (const CQueued& item : left) Answer(*item.pConnection, item.nTicket, std::nullopt);
    left.clear();
    lock.lock();
    m_ended[i] = true;
    m_endedWake.notify_all();
}

std::optional<int> CCptWebConv2Channels::Serve(const CQueued& item)
{
    std::optional<int> answer;
    try {
        answer = RunPacket(item.packet, *item.pConnection);
    } catch (const std::exception& e) {
        CVyrLog::AddGlobalLog(2, 0, u"", CString(e.what()), 1);
    }
    // Its place among the connection's answers is given up even without
    // one, or every later answer would wait for ever.
    Answer(*item.pConnection, item.nTicket, answer);
    return answer;
}

bool CCptWebConv2Channels::RunQueuedPacket(int nIndex, std::optional<int>* pAnswer)
{
    if (nIndex < 0 || nIndex >= CPTWEBCONV2_CHANNELS) return false;
    CQueued item;
    {
        std::lock_guard lock(m_queueMutex);
        auto& queue = m_queues[size_t(nIndex)];
        if (queue.empty()) return false;
        item = std::move(queue.front());
        queue.pop_front();
        Dequeued(item);
    }
    kw::CReplacedSetsLater replaced;
    const std::optional<int> answer = Serve(item);
    replaced.RemoveNow();
    if (pAnswer) *pAnswer = answer;
    return true;
}

std::optional<int> CCptWebConv2Channels::RunPacket(const std::vector<uint8_t>& packet, IServerConnection& connection)
{
    // The hexadecimal of as many of the packet's first bytes as the
    // journal shows of the line: more would only cost time and memory.
    static const char kHex[] = "0123456789ABCDEF";
    CString strStart;
    strStart.Format(u"パケット処理開始 %dbyte [", int(packet.size()));
    const int nRoom = CPTWEBCONV2_JOURNAL_SHOWN - CPTWEBCONV2_JOURNAL_STAMP - strStart.GetLength();
    const size_t nHex = std::min(packet.size(), size_t(std::max(nRoom, 0) + 1) / 2);
    std::u16string hex;
    hex.reserve(2 * nHex + 1);
    for (size_t k = 0; k < nHex; ++k) hex += char16_t(kHex[packet[k] >> 4]), hex += char16_t(kHex[packet[k] & 15]);
    hex += u']';
    strStart += CString(hex);
    m_journal.Add(strStart);

    CCheckedPacket checked;
    CheckCommandPacket(packet.data(), packet.size(), checked);
    int nResult = checked.nResult;
    if (nResult != 0) {
        Line(checked.strError, 1, 2, u"");
    } else if (checked.nCommand == 0) {
        CString strText;
        nResult = Connect(checked.nChannel, checked, connection, strText);
        m_journal.Add(strText);
        CVyrLog::AddGlobalLog(nResult != 0 ? 1 : 0, 2, u"", strText, 0);
    } else {
        bool bOwner;
        {
            std::lock_guard lock(m_queueMutex);
            bOwner = m_owners[size_t(checked.nChannel)] == &connection;
        }
        if (!bOwner) {
            // Only the connection that holds the channel may change its caption.
            nResult = kInvalidChannel;
            CString s;
            s.Format(u"無効なチャンネル ( ch=%d ) 接続していない[ %s ]からのコマンド[cmd=%d]", checked.nChannel,
                     (const char16_t*)LogSafeText(connection.GetPeerText()), checked.nCommand);
            Line(s, 1, 2, u"");
            checked.bReply = true;
        } else {
            nResult = Dispatch(checked.nChannel, checked);
        }
    }
    CString s;
    s.Format(checked.bReply ? u"結果送信 [ch=%d][cmd=%d][%d]" : u"結果 [ch=%d][cmd=%d][%d]", checked.nChannel,
             checked.nCommand, nResult);
    Line(s, 0, 0, u"");
    if (!checked.bReply) return std::nullopt;
    return nResult;
}

int CCptWebConv2Channels::Connect(int nChannel, const CCheckedPacket& packet, const IServerConnection& connection,
                                  CString& strText)
{
    const int bForced = ReadIntField(packet.structure, 0);
    const int bKeep = ReadIntField(packet.structure, 4);
    CString strTakenFrom;
    {
        std::lock_guard lock(m_queueMutex);
        const IServerConnection*& pOwner = m_owners[size_t(nChannel)];
        if (!connection.IsOpen()) {
            strText.Format(u"チャンネル[%d]への接続元は切断済", nChannel);
            return 1;
        }
        if (!pOwner) {
            strText.Format(u"チャンネル[%d]に接続", nChannel);
        } else if (pOwner == &connection) {
            strText.Format(u"チャンネル[%d]に接続済", nChannel);
        } else if (bForced == 1) {
            strText.Format(u"チャンネル[%d]に強制接続", nChannel);
            strTakenFrom = pOwner->GetPeerText();
        } else {
            strText.Format(u"チャンネル[%d]が使用中", nChannel);
            return 1;
        }
        pOwner = &connection;
    }
    if (!strTakenFrom.IsEmpty()) {
        CString s;
        s.Format(u"チャンネル[%d]を[ %s ]から[ %s ]へ", nChannel, (const char16_t*)LogSafeText(strTakenFrom),
                 (const char16_t*)LogSafeText(connection.GetPeerText()));
        Line(s, 1, 2, u"");
    }
    if (bKeep != 1) {
        CGateEntry gate(m_gateMutex, m_nRunning);
        m_engines[size_t(nChannel)]->OpenNew();
        m_marks[size_t(nChannel)] = 0;
    }
    return 0;
}

int CCptWebConv2Channels::Dispatch(int nChannel, const CCheckedPacket& packet)
{
    return RunHandler(nChannel, nChannel, packet.nCommand, packet);
}

int CCptWebConv2Channels::RunHandler(int nEngine, int nChannel, int nCommand, const CCheckedPacket& packet)
{
    if (nEngine < 0 || nEngine >= CPTWEBCONV2_ENGINES) return kUnknownCommand;
    if (nCommand < 2 || nCommand > 51 || !m_handlers[size_t(nCommand)]) {
        CString s;
        s.Format(u"無効なコマンド ( cmd=%d )", nCommand);
        Line(s, 1, 2, u"");
        return kUnknownCommand;
    }
    CGateEntry gate(m_gateMutex, m_nRunning);
    const bool bChannel = nEngine >= 1 && nEngine <= CPTWEBCONV2_CHANNELS;
    CCommandContext context{*this, nChannel, *m_engines[size_t(nEngine)], bChannel ? &m_marks[size_t(nEngine)] : nullptr,
                            packet, bChannel};
    return m_handlers[size_t(nCommand)](context);
}

bool CCptWebConv2Channels::IsPathAllowed(const CCommandContext& c, const CString& strPath)
{
    if (!c.bFromPacket) return true;   // this user's own programs
    if (IsPacketPathAllowed(strPath, m_settings.roots)) return true;
    CString s;
    s.Format(u"パスが許可されたフォルダの外[%s]", (const char16_t*)LogSafeText(strPath));
    Line(s, 1, 0, u"Command");
    return false;
}

namespace {
// Request and outcome lines of the inline commands.
int Outcome(CCptWebConv2Channels& server, int nResult, const char16_t* pszFailure)
{
    if (nResult == 0)
        server.Line(u"成功", 0, 0, u"Command");
    else
        server.Line(pszFailure, 1, 0, u"Command");
    return nResult;
}
} // namespace

int CCptWebConv2Channels::Release(CCommandContext& c)
{
    CString s;
    s.Format(u"テロップ開放[ch=%d]", c.nChannel);
    Line(s, 0, 1, u"Command");
    if (c.pMark) *c.pMark = 0;
    c.engine.OpenNew();
    {
        // This command holds the gate; clearing waits for no other.
        std::lock_guard gate(m_gateMutex);
        if (m_nRunning == 1) ClearIdleCacheLocked();
    }
    return Outcome(*this, 0, u"");
}

int CCptWebConv2Channels::DrawFileInfo(CCommandContext& c)
{
    CString s;
    s.Format(u"QVO情報出力[ch=%d][qvo=%s][path=%s]", c.nChannel,
             (const char16_t*)LogSafeText(ReadTextField(c.packet.structure, 0)),
             (const char16_t*)LogSafeText(ReadTextField(c.packet.structure, 522)));
    Line(s, 0, 1, u"Command");
    return Outcome(*this, 0, u"");
}

int CCptWebConv2Channels::CopyObjects(CCommandContext& c)
{
    const CString strTag = ReadTextField(c.packet.structure, 0);
    SCopyData data{ReadTextField(c.packet.structure, 522), ReadIntField(c.packet.structure, 1044)};
    CString s;
    s.Format(u"オブジェクトコピー[ch=%d][tag=%s][new=%s][pos=%d]", c.nChannel, (const char16_t*)LogSafeText(strTag),
             (const char16_t*)LogSafeText(data.strNewTag), data.nPosition);
    Line(s, 0, 1, u"Command");
    std::vector<CString> elements;
    const bool bByName = IsTagNameAddress(strTag);
    if (bByName)
        elements.push_back(strTag.Mid(1));
    else
        SplitTagPath(strTag, elements);
    const int nResult =
        ApplyToTaggedObjects(bByName ? 1 : 0, c.engine.GetLayerCtrl(), elements, &CopyOperation, &data);
    return Outcome(*this, nResult,
                   nResult == 1   ? u"失敗(内部エラー)"
                   : nResult == 2 ? u"失敗(該当オブジェクトなし)"
                                  : u"失敗");
}

int CCptWebConv2Channels::ReadEventInfo(CCommandContext& c)
{
    const CString strPath = ReadTextField(c.packet.structure, 0);
    CString s;
    s.Format(u"イベント情報の読み込み[ch=%d][path=%s]", c.nChannel, (const char16_t*)LogSafeText(strPath));
    Line(s, 0, 1, u"Command");
    VYR_EVENT_INFO_W info{};
    if (!IsPathAllowed(c, strPath) || !CVyrRecordFiles::LoadEventInfo(strPath.GetString(), &info))
        return Outcome(*this, 1, u"失敗(イベント情報ファイルなし) ");
    CQvsFile file;
    c.engine.InitializeQvsFile(&file);
    file.ApplyEventInfo(c.engine.GetLayerCtrl(), &info, CString(), CString(), CString());
    return Outcome(*this, 0, u"");
}

int CCptWebConv2Channels::Set3DSound(CCommandContext& c)
{
    const int nIndex = ReadIntField(c.packet.structure, 0);
    const CString strPath = ReadTextField(c.packet.structure, 4);
    const int nDelay = ReadIntField(c.packet.structure, 526);
    CString s;
    s.Format(u"3Dテロップの音声ファイル設定[ch=%d][index=%d][path=%s][delay=%d]", c.nChannel, nIndex,
             (const char16_t*)LogSafeText(strPath), nDelay);
    Line(s, 0, 1, u"Command");
    if (nDelay < 0 || nIndex < 0 || nIndex > 99) return Outcome(*this, 2, u"失敗(引数エラー)");
    CLayerCtrl* pCtrl = c.engine.GetLayerCtrl();
    if (pCtrl->GetLayerCount() != 1 || pCtrl->GetLayer(0)->GetLayerMode() != 2)
        return Outcome(*this, 1, u"失敗(３Ｄテロップ以外)");
    pCtrl->GetLayer(0)->Set3DSoundPath(nIndex, strPath);
    pCtrl->GetLayer(0)->Set3DSoundDelay(nIndex, nDelay);
    return Outcome(*this, 0, u"");
}

int CCptWebConv2Channels::NewCaption(CCommandContext& c)
{
    const int nFormat = ReadIntField(c.packet.structure, 0);
    const int nLayerMode = ReadIntField(c.packet.structure, 4);
    CString s;
    s.Format(u"新規作成[ch=%d][format=%d][layerMode=%d]", c.nChannel, nFormat, nLayerMode);
    Line(s, 0, 1, u"Command");
    if (nLayerMode < 0 || nLayerMode > 1 || nFormat < 0 || nFormat > 5) return Outcome(*this, 2, u"失敗(引数エラー)");
    c.engine.OpenNew();
    c.engine.ChangeCaptoFormat(nFormat, 0);
    c.engine.SetActiveLayerMode(nLayerMode == 1 ? 2 : 0);
    return Outcome(*this, 0, u"");
}

int CCptWebConv2Channels::ReadDat(CCommandContext& c)
{
    const auto& st = c.packet.structure;
    const CString strDb = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, db)),
                  strOpt = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, opt)),
                  strProg = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, prog)),
                  strBcas = ReadTextField(st, offsetof(CAPTION_HISTORY_RECORD, bcas));
    const int nArea = ReadIntField(st, offsetof(CAPTION_HISTORY_RECORD, area)),
              nAddress = ReadIntField(st, offsetof(CAPTION_HISTORY_RECORD, addr));
    CString s;
    s.Format(u"DATファイルの読み込み[ch=%d][db=%s][opt=%s][prog=%s][bcas=%s][area=%d][addr=%d]", c.nChannel,
             (const char16_t*)LogSafeText(strDb), (const char16_t*)LogSafeText(strOpt),
             (const char16_t*)LogSafeText(strProg), (const char16_t*)LogSafeText(strBcas), nArea, nAddress);
    Line(s, 0, 1, u"Command");
    const CString strPath = MakeQvsCaptionPath(strDb, strOpt, strProg, strBcas, nArea, nAddress);
    VYR_EVENT_INFO_W info{};
    if (strPath.IsEmpty() || !IsPathAllowed(c, strPath) || c.engine.OpenDat(strPath.GetString(), &info, 0) == 0)
        return Outcome(*this, 1, u"失敗(内部エラー)");
    return Outcome(*this, 0, u"");
}

int CCptWebConv2Channels::SetEffect(CCommandContext& c, bool bIn)
{
    const auto& st = c.packet.structure;
    const int nType = ReadIntField(st, 0), nPattern = ReadIntField(st, 4), nOption = ReadIntField(st, 8),
              nSpeed = ReadIntField(st, 12);
    CString s;
    s.Format(bIn ? u"インエフェクトの変更[ch=%d][type=%d][pattern=%d][option=%d][speed=%d]"
                 : u"アウトエフェクトの変更[ch=%d][type=%d][pattern=%d][option=%d][speed=%d]",
             c.nChannel, nType, nPattern, nOption, nSpeed);
    Line(s, 0, 1, u"Command");
    CLayerCtrl* pCtrl = c.engine.GetLayerCtrl();
    if (pCtrl->GetLayerMode() == 1) {
        if (bIn) {
            pCtrl->SetGlobalInEffectType(nType), pCtrl->SetGlobalInEffectPattern(nPattern);
            pCtrl->SetGlobalInEffectDir(nOption), pCtrl->SetGlobalInEffectSpeed(nSpeed);
        } else {
            pCtrl->SetGlobalOutEffectType(nType), pCtrl->SetGlobalOutEffectPattern(nPattern);
            pCtrl->SetGlobalOutEffectDir(nOption), pCtrl->SetGlobalOutEffectSpeed(nSpeed);
        }
    } else if (CLayer* pLayer = pCtrl->GetLayer(0)) {
        if (bIn) {
            pLayer->SetInEffectType(nType), pLayer->SetInEffectPattern(nPattern);
            pLayer->SetInEffectDir(nOption), pLayer->SetInEffectSpeed(nSpeed);
        } else {
            pLayer->SetOutEffectType(nType), pLayer->SetOutEffectPattern(nPattern);
            pLayer->SetOutEffectDir(nOption), pLayer->SetOutEffectSpeed(nSpeed);
        }
    }
    return Outcome(*this, 0, u"");
}

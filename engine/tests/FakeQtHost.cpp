// A scripted movie host for the bridge's tests, started by the bridge in
// place of the real one. What it does with an open request depends on the
// movie's name:
//   "hold"   no answer until the next open arrives; then both answers go
//            in one write
//   "split"  the answer in two writes with a pause between them
//   "fail"   a failure status
//   "mute"   never answers
//   "quit"   no answer; the second "quit" ends the program
//   "latch"  no answer until a "release" arrives (one given earlier
//            counts); a second "latch" of the same client while the first
//            waits fails both at once: a client sent a request before its
//            previous one was answered
//   "release" frees a waiting "latch" and answers a failure status itself
//   "noise"  16 bytes without the magic word before the answer, in one write
//   "stranger" a successful 32-byte open answer to an id no client has
//            before the answer, in one write
//   "stuck"  a 2 x 2 movie of 3 frames whose close is answered with a
//            failure status
//   "huge"   a movie of 8000 x 4400 pixels, more than the largest canvas,
//            whose section the test made
//   other    a 2 x 2 movie of 3 frames
// A frame request is answered after a reply to an id no client has, in
// the same write, and fills the picture with 0xFF000000 + the frame number.

#include <unistd.h>

#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/CString.h"
#include "platform/Process.h"
#include "platform/SharedMemory.h"
#include "outside/OvrinQtHost/QtHostProtocol.h"
#include "outside/OvrinQtHost/QtHostRequests.h"

namespace {

std::vector<uint8_t> Reply(uint32_t dwId, uint32_t dwType, uint32_t dwStatus, bool bValues, uint32_t w = 2,
                           uint32_t h = 2)
{
    std::vector<uint8_t> r(bValues ? 32 : 16);
    qthost::PutHead(r.data(), {qthost::kMagic, dwId, dwType, dwStatus}, qthost::kReplyBytes);
    if (bValues) qthost::Put32(&r[16], w), qthost::Put32(&r[20], h), qthost::Put32(&r[24], 3), qthost::Put32(&r[28], 30);
    return r;
}

void Write(const std::vector<uint8_t>& r) { KwWritePipe(1, r.data(), DWORD(r.size())); }

std::map<uint32_t, std::unique_ptr<CKwSharedMemory>> s_sections;
std::set<uint32_t> s_stuck; // ids of "stuck" movies

std::vector<uint8_t> OpenMovie(uint32_t dwId)
{
    CString strName;
    strName.Format(qthost::kMapNameFormat, unsigned(getpid()), unsigned(dwId));
    auto p = std::make_unique<CKwSharedMemory>();
    if (!p->CreateFileMapping(strName, 16)) return Reply(dwId, 1, 1, false);
    s_sections[dwId] = std::move(p);
    return Reply(dwId, 1, 0, true);
}

} // namespace

int main()
{
    CQtHostRequestReader reader;
    std::vector<uint8_t> held;
    int nQuits = 0;
    std::vector<uint8_t> latched; // the waiting "latch" answer, if any
    uint32_t dwLatchedId = 0;
    int nReleases = 0; // "release"s that found no "latch" waiting
    uint8_t buffer[qthost::kOpenWriteBytes];
    for (;;) {
        const size_t cbWanted = reader.Wanted();
        DWORD cbRead = 0;
        if (!KwReadPipe(0, buffer, DWORD(cbWanted), &cbRead) || cbRead < cbWanted) return 0;
        reader.Append(buffer, cbRead);
        CQtHostRequest req;
        while (reader.Take(&req)) {
            const std::u16string& s = req.strPath;
            if (req.dwType == qthost::kOpenRead) {
                if (s == u"mute") continue;
                if (s == u"quit") {
                    if (++nQuits == 2) return 0;
                    continue;
                }
                if (s == u"latch") {
                    if (!latched.empty() && dwLatchedId == req.dwId) {
                        std::vector<uint8_t> r = Reply(req.dwId, 1, 1, false);
                        const std::vector<uint8_t> first = Reply(req.dwId, 1, 1, false);
                        r.insert(r.end(), first.begin(), first.end());
                        Write(r);
                        latched.clear();
                        continue;
                    }
                    s_sections.erase(req.dwId);
                    std::vector<uint8_t> r = OpenMovie(req.dwId);
                    if (nReleases > 0) {
                        --nReleases;
                        Write(r);
                    } else {
                        latched = r, dwLatchedId = req.dwId;
                    }
                    continue;
                }
                if (s == u"release") {
                    std::vector<uint8_t> r = std::move(latched);
                    latched.clear();
                    if (r.empty()) ++nReleases;
                    const std::vector<uint8_t> own = Reply(req.dwId, 1, 1, false);
                    r.insert(r.end(), own.begin(), own.end());
                    Write(r);
                    continue;
                }
                if (s == u"fail") {
                    Write(Reply(req.dwId, 1, 1, false));
                    continue;
                }
                if (s == u"noise" || s == u"stranger") {
                    std::vector<uint8_t> r = s == u"noise" ? std::vector<uint8_t>(16, 0x5A)
                                                           : Reply(req.dwId + 1000, 1, 0, true);
                    const std::vector<uint8_t> own = OpenMovie(req.dwId);
                    r.insert(r.end(), own.begin(), own.end());
                    Write(r);
                    continue;
                }
                if (s == u"stuck") s_stuck.insert(req.dwId);
                if (s == u"huge") {
                    Write(Reply(req.dwId, 1, 0, true, 8000, 4400));
                    continue;
                }
                std::vector<uint8_t> r = OpenMovie(req.dwId);
                if (s == u"hold" && held.empty()) {
                    held = r;
                    continue;
                }
                if (s == u"split") {
                    Write(std::vector<uint8_t>(r.begin(), r.begin() + 10));
                    const timespec pause{0, 20 * 1000 * 1000};
                    nanosleep(&pause, nullptr);
                    Write(std::vector<uint8_t>(r.begin() + 10, r.end()));
                    continue;
                }
                held.insert(held.end(), r.begin(), r.end());
                Write(held);
                held.clear();
            } else if (req.dwType == qthost::kGetFrame) {
                const auto it = s_sections.find(req.dwId);
                if (it != s_sections.end()) {
                    auto* p = static_cast<uint32_t*>(it->second->MapViewOfFile(FILE_MAP_ALL_ACCESS));
                    for (int i = 0; p && i < 4; ++i) p[i] = 0xFF000000u + req.dwValue;
                    it->second->UnmapViewOfFile(p);
                }
                std::vector<uint8_t> r = Reply(req.dwId + 1000, 4, 0, false);
                const std::vector<uint8_t> own = Reply(req.dwId, 4, it == s_sections.end() ? 1 : 0, false);
                r.insert(r.end(), own.begin(), own.end());
                Write(r);
            } else {
                s_sections.erase(req.dwId);
                Write(Reply(req.dwId, req.dwType, s_stuck.erase(req.dwId) ? 1 : 0, false));
            }
        }
    }
}

// OvrinQtHost: the movie host. Started by the bridge as
// "<program folder>/OvrinQtHost OvrinQtPipe" with a pipe on its standard
// input and one on its standard output; answers each request with one
// whole reply, the id and type copied, and ends at the end of its input.
// Each movie open for reading passes its current frame through a section
// of its own that this program creates (never one that already exists)
// before it answers the open. A movie open for writing takes its frames
// from the section the bridge made, which must be there and hold the
// whole frame; an open writer is finished at the end of the input.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/CString.h"
#include "platform/Process.h"
#include "platform/SharedMemory.h"
#include "platform/WinPath.h"
#include "raster/MovieDecoder.h"
#include "outside/OvrinQtHost/QtHostProtocol.h"
#include "outside/OvrinQtHost/QtHostRequests.h"
#include "outside/OvrinQtHost/QtHostWriter.h"

namespace {

struct CHostMovie {
    CMovieDecoder decoder;
    CKwSharedMemory section;
    uint8_t* pView = nullptr;
};

struct CHostWriter {
    CQtHostWriter writer;
    CKwSharedMemory section;
    const uint8_t* pView = nullptr;
};

class CHost {
public:
    // The reply's length; pReply holds up to 32 bytes.
    size_t Answer(const CQtHostRequest& req, uint8_t* pReply)
    {
        std::memset(pReply, 0, qthost::kOpenReplyBytes);
        qthost::Put32(pReply, qthost::kMagic);
        qthost::Put32(pReply + 4, req.dwId);
        qthost::Put32(pReply + 8, req.dwType);
        uint32_t values[4] = {};
        const bool bOk = Handle(req, values);
        qthost::Put32(pReply + 12, bOk ? 0 : 1);
        if (!bOk || req.dwType != qthost::kOpenRead) return qthost::kReplyBytes;
        for (int i = 0; i < 4; ++i) qthost::Put32(pReply + 16 + 4 * i, values[i]);
        return qthost::kOpenReplyBytes;
    }

private:
    bool Handle(const CQtHostRequest& req, uint32_t* pValues)
    {
        switch (req.dwType) {
        case qthost::kOpenRead: return Open(req, pValues);
        case qthost::kGetFrame: {
            const auto it = m_movies.find(req.dwId);
            return it != m_movies.end() && req.dwValue <= 0x7FFFFFFF &&
                   it->second->decoder.DecodeFrame(int(req.dwValue), it->second->pView);
        }
        case qthost::kOpenWrite: return OpenWrite(req);
        case qthost::kStartTimeCode: {
            // Kept for the client's next open for writing; a time code no
            // clock shows is refused.
            const uint32_t* t = req.timeCode;
            if (t[0] > 23 || t[1] > 59 || t[2] > 59 || t[3] > 59) return false;
            char sz[16];
            std::snprintf(sz, sizeof sz, "%02u:%02u:%02u:%02u", unsigned(t[0]), unsigned(t[1]), unsigned(t[2]),
                          unsigned(t[3]));
            m_timeCodes[req.dwId] = sz;
            return true;
        }
        case qthost::kFrameWritten: {
            const auto it = m_writers.find(req.dwId);
            return it != m_writers.end() && it->second->writer.Write(it->second->pView);
        }
        case qthost::kClose: {
            const auto it = m_writers.find(req.dwId);
            if (it == m_writers.end()) return m_movies.erase(req.dwId) != 0;
            // The file is whole before the answer.
            const bool bOk = it->second->writer.Finish();
            m_writers.erase(it);
            return bOk;
        }
        default: return false;
        }
    }

    // The frame count is the movie's expected length and the sixth value
    // (512) is taken and not used: the writer ends the file at its close.
    bool OpenWrite(const CQtHostRequest& req)
    {
        m_movies.erase(req.dwId);
        m_writers.erase(req.dwId);
        std::string strTimeCode;
        if (const auto it = m_timeCodes.find(req.dwId); it != m_timeCodes.end()) {
            strTimeCode = it->second;
            m_timeCodes.erase(it);
        }
        const uint32_t w = req.write[0], h = req.write[1];
        if (!qthost::IsServedSize(w, h)) return false;
        auto p = std::make_unique<CHostWriter>();
        CString strName;
        strName.Format(qthost::kMapNameFormat, unsigned(getpid()), unsigned(req.dwId));
        // A view larger than the section is refused.
        if (!p->section.OpenFileMapping(strName)) return false;
        p->pView = static_cast<const uint8_t*>(p->section.MapViewOfFile(FILE_MAP_READ, 0, size_t(w) * h * 4));
        if (!p->pView) return false;
        const std::string strPath = kw::LocalPath(CString(req.strPath.c_str()));
        if (strPath.empty() || !p->writer.Open(strPath, int(w), int(h), req.write[3] != 0, req.write[4], strTimeCode))
            return false;
        m_writers[req.dwId] = std::move(p);
        return true;
    }

    bool Open(const CQtHostRequest& req, uint32_t* pValues)
    {
        m_movies.erase(req.dwId);
        auto p = std::make_unique<CHostMovie>();
        const std::string strPath = kw::LocalPath(CString(req.strPath.c_str()));
        if (!p->decoder.Open(strPath.c_str())) return false;
        const int w = p->decoder.GetWidth(), h = p->decoder.GetHeight();
        CString strName;
        strName.Format(qthost::kMapNameFormat, unsigned(getpid()), unsigned(req.dwId));
        // Another process's section of the same name is never written to.
        if (!p->section.CreateFileMapping(strName, uint64_t(w) * uint64_t(h) * 4) || p->section.AlreadyExisted())
            return false;
        p->pView = static_cast<uint8_t*>(p->section.MapViewOfFile(FILE_MAP_ALL_ACCESS));
        if (!p->pView) return false;
        pValues[0] = uint32_t(w);
        pValues[1] = uint32_t(h);
        pValues[2] = uint32_t(p->decoder.GetFrameCount());
        pValues[3] = uint32_t(std::lround(p->decoder.GetFrameRate()));
        m_movies[req.dwId] = std::move(p);
        return true;
    }

    std::map<uint32_t, std::unique_ptr<CHostMovie>> m_movies;
    std::map<uint32_t, std::unique_ptr<CHostWriter>> m_writers;
    std::map<uint32_t, std::string> m_timeCodes;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "OvrinQtPipe") != 0) return 2;
    CHost host;
    CQtHostRequestReader reader;
    uint8_t buffer[qthost::kOpenWriteBytes];
    for (;;) {
        const size_t cbWanted = reader.Wanted();
        DWORD cbRead = 0;
        if (!KwReadPipe(0, buffer, DWORD(cbWanted), &cbRead) || cbRead == 0) break;
        reader.Append(buffer, cbRead);
        CQtHostRequest req;
        while (reader.Take(&req)) {
            uint8_t reply[qthost::kOpenReplyBytes];
            const size_t cb = host.Answer(req, reply);
            if (!KwWritePipe(1, reply, DWORD(cb))) return 0;
        }
        if (cbRead < cbWanted) break; // the end of the input
    }
    return 0;
}

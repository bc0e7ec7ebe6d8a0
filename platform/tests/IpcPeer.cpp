// The other process of the two-process tests. Each mode prints "ready ..."
// on its standard output once set up, reports what it receives line by
// line, and ends when its standard input closes (or as the mode says).

#include "platform/File.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/SharedMemory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::u16string Wide(const char* psz)
{
    std::u16string s;
    for (; *psz; ++psz)
        s += static_cast<char16_t>(static_cast<unsigned char>(*psz));
    return s;
}

void Say(const std::string& strLine)
{
    std::string s = strLine + "\n";
    (void)!write(1, s.data(), s.size());
}

void WaitForStdinClose()
{
    char c;
    while (read(0, &c, 1) > 0) {
    }
}

std::string Hex(HWND h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

} // namespace

int main(int argc, char** argv)
{
    const std::string strMode = argc > 1 ? argv[1] : "";
    if (strMode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    if (strMode == "args") {
        for (int i = 2; i < argc; ++i)
            Say(std::string("[") + argv[i] + "]");
        return 0;
    }
    if (strMode == "echo") {
        char sz[256];
        ssize_t n = read(0, sz, sizeof sz);
        if (n > 0)
            (void)!write(1, sz, static_cast<size_t>(n));
        return 0;
    }
    if (strMode == "register" && argc > 2) {
        Say("id " + std::to_string(RegisterWindowMessage(Wide(argv[2]).c_str())));
        return 0;
    }
    if (strMode == "fontlibs") {
        // The font libraries mapped into this process, which links the core
        // platform library alone.
        std::string strFound;
        if (FILE* f = std::fopen("/proc/self/maps", "r")) {
            char sz[4096];
            while (std::fgets(sz, sizeof sz, f))
                for (const char* pszLib : {"libfreetype", "libharfbuzz", "libfontconfig"})
                    if (std::strstr(sz, pszLib) && strFound.find(pszLib) == std::string::npos)
                        strFound += std::string(" ") + pszLib;
            std::fclose(f);
        }
        Say("fontlibs" + (strFound.empty() ? std::string(" none") : strFound));
        return 0;
    }
    if (strMode == "names" && argc > 3) {
        // names forward|reverse <name>...: registers the names (in reverse
        // order when asked) once a line arrives, then prints the ids in
        // the order given.
        const bool bReverse = std::strcmp(argv[2], "reverse") == 0;
        const int nCount = argc - 3;
        Say("ready");
        char c;
        while (read(0, &c, 1) > 0 && c != '\n') {
        }
        std::vector<UINT> ids(static_cast<size_t>(nCount));
        for (int k = 0; k < nCount; ++k) {
            const int i = bReverse ? nCount - 1 - k : k;
            ids[static_cast<size_t>(i)] = RegisterWindowMessage(Wide(argv[3 + i]).c_str());
        }
        std::string strIds = "ids";
        for (UINT id : ids)
            strIds += " " + std::to_string(id);
        Say(strIds);
        WaitForStdinClose();
        return 0;
    }
    if ((strMode == "target" || strMode == "hang") && argc > 3) {
        HWND h = KwCreateMessageTarget(Wide(argv[2]).c_str(), Wide(argv[3]).c_str(),
            [](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                DWORD pid = 0;
                KwGetMessageSender(&pid, nullptr);
                if (msg == WM_COPYDATA) {
                    const auto* p = reinterpret_cast<const COPYDATASTRUCT*>(l);
                    Say("copy " + std::to_string(pid) + " " + std::to_string(p->dwData) + " "
                        + std::string(static_cast<const char*>(p->lpData), p->cbData));
                    return 77;
                }
                if (msg == WM_CLOSE) {
                    PostQuitMessage(3);
                    return 0;
                }
                Say("msg " + std::to_string(pid) + " " + std::to_string(msg) + " " + std::to_string(w) + " "
                    + std::to_string(l));
                return static_cast<LRESULT>(w + 1);
            },
            KWMT_TOPLEVEL);
        if (!h)
            return 2;
        SetProp(h, u"CptMonitor", 5);
        Say("ready " + Hex(h));
        if (strMode == "hang") {
            WaitForStdinClose();
            return 0;
        }
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
        return static_cast<int>(msg.wParam);
    }
    if (strMode == "shmwrite" && argc > 4) {
        CKwSharedMemory shm;
        if (!shm.CreateFileMapping(Wide(argv[2]).c_str(), std::strtoull(argv[3], nullptr, 10)))
            return 2;
        auto* p = static_cast<unsigned char*>(shm.MapViewOfFile(FILE_MAP_WRITE));
        if (!p)
            return 2;
        std::memset(p, std::atoi(argv[4]), shm.GetSize());
        Say("ready");
        WaitForStdinClose();
        return 0;
    }
    if (strMode == "lockrange" && argc > 4) {
        // lockrange <path> <start> <length> [<position> <text>]: locks the
        // byte range of the file (opened read-write, deny none, created
        // when missing), then writes the text and a zero byte at the
        // position when given. Prints "ready" or "refused <cause>".
        CFile file;
        CFileException error;
        if (!file.Open(Wide(argv[2]).c_str(), CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreate |
                                                  CFile::modeNoTruncate, &error))
            return 2;
        try {
            file.LockRange(std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
            if (argc > 6) {
                file.Seek(static_cast<LONGLONG>(std::strtoull(argv[5], nullptr, 10)), CFile::begin);
                file.Write(argv[6], static_cast<UINT>(std::strlen(argv[6]) + 1));
            }
        } catch (CFileException* e) {
            Say("refused " + std::to_string(e->m_cause));
            e->Delete();
            return 0;
        }
        Say("ready");
        WaitForStdinClose();
        return 0;
    }
    if (strMode == "holdfile" && argc > 3) {
        // holdfile <path> <open flags> [<text>]: opens the file with the
        // flags (as CFile takes them) and keeps it open; the text is written
        // at 0 as UTF-16LE when given. Prints "ready" or "refused <cause>".
        CFile file;
        CFileException error;
        if (!file.Open(Wide(argv[2]).c_str(), static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)), &error)) {
            Say("refused " + std::to_string(error.m_cause));
            return 0;
        }
        if (argc > 4) {
            std::string strBytes;
            for (const char* p = argv[4]; *p; ++p)
                strBytes += std::string{*p, '\0'};
            file.Write(strBytes.data(), static_cast<UINT>(strBytes.size()));
        }
        Say("ready");
        WaitForStdinClose();
        return 0;
    }
    if (strMode == "mutex" && argc > 2) {
        CKwNamedMutex mutex;
        if (!mutex.CreateMutex(TRUE, Wide(argv[2]).c_str()))
            return 2;
        Say(std::string("ready ") + (mutex.AlreadyExisted() ? "existed" : "new"));
        WaitForStdinClose();
        return 0;
    }
    return 1;
}

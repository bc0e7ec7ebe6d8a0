#pragma once
// The files the platform flushes to the disk while a recorder lives, each
// with what a watched file held at that moment: a flush that comes before
// the rename or switch it protects finds the watched target still old.
// One recorder at a time; flushes on any thread are taken.

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/SafeWrite.h"

class CSyncRecorder {
public:
    struct SYNC {
        std::string strPath;
        std::string strWatched;   // the watched file's bytes, "-" when it was missing
    };

    explicit CSyncRecorder(std::string strWatch = {})
    {
        std::lock_guard<std::mutex> lock(Mutex());
        State() = {std::move(strWatch), {}};
        kw::ObserveFileSyncs(&Note);
    }
    ~CSyncRecorder() { kw::ObserveFileSyncs(nullptr); }
    CSyncRecorder(const CSyncRecorder&) = delete;
    CSyncRecorder& operator=(const CSyncRecorder&) = delete;

    std::vector<SYNC> Syncs() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return State().syncs;
    }
    // The flushes of paths whose last component begins with strPrefix.
    std::vector<SYNC> Of(const std::string& strPrefix) const
    {
        std::vector<SYNC> found;
        for (SYNC& s : Syncs()) {
            const size_t nSlash = s.strPath.rfind('/');
            if (s.strPath.compare(nSlash == std::string::npos ? 0 : nSlash + 1, strPrefix.size(), strPrefix) == 0)
                found.push_back(std::move(s));
        }
        return found;
    }

private:
    struct STATE {
        std::string strWatch;
        std::vector<SYNC> syncs;
    };
    static std::mutex& Mutex()
    {
        static std::mutex s_mutex;
        return s_mutex;
    }
    static STATE& State()
    {
        static STATE s_state;
        return s_state;
    }
    static void Note(const std::string& strPath)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        SYNC s{strPath, "-"};
        if (!State().strWatch.empty()) {
            std::ifstream in(State().strWatch, std::ios::binary);
            if (in) s.strWatched.assign(std::istreambuf_iterator<char>(in), {});
        }
        State().syncs.push_back(std::move(s));
    }
};

/*
 * Gives the tests temporary files and a one-call way to analyze a file and keep all that it
 * reported. TempFolder makes the paths, analyzeFile runs a reader on one of them, and the
 * resulting Analysis holds the success flag, the cell table and the captured log. Paths and log
 * texts are UTF-8 on the test side and are converted to and from UTF-16 at the reader's interface.
 */
#pragma once
// Temporary files and log capture shared by the data-reader tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datareaders/DataSheetReader.h"
#include "platform/CodePage.h"

namespace dsrtest {

struct LogLine {
    int level;
    int type;
    std::string source;
    std::string message;
    int flush;
};

// function() hands out a lambda that holds this, so the capture must stay alive and in place for
// as long as a reader may log.
struct LogCapture {
    std::vector<LogLine> lines;
    OVRIN::plumo_extension::LogFunction function()
    {
        return [this](int level, int type, const char16_t* source, const char16_t* message, int flush) {
            lines.push_back({level, type, kw::Utf16ToUtf8(source), kw::Utf16ToUtf8(message), flush});
            return 1;
        };
    }
    std::vector<std::string> messages(int level) const
    {
        std::vector<std::string> out;
        for (const LogLine& l : lines)
            if (l.level == level)
                out.push_back(l.message);
        return out;
    }
};

// One analysis through the factory, as the system's callers run it.
struct Analysis {
    bool ok = false;
    OVRIN::plumo_extension::CellTable table;
    LogCapture log;
    std::string firstError() const
    {
        const std::vector<std::string> errors = log.messages(2);
        return errors.empty() ? std::string() : errors.front();
    }
};

// The logger points into the local a. Releasing the reader before the return means nothing logs
// through that pointer once a has been moved or handed over.
inline Analysis analyzeFile(const std::string& path,
                            OVRIN::plumo_extension::CancelFunction cancel = [] { return false; })
{
    Analysis a;
    const std::u16string wide = kw::Utf8ToUtf16(path);
    OVRIN::plumo_extension::DataSheetReader* reader = createDataSheetReader(wide.c_str());
    reader->setLogger(a.log.function());
    a.ok = reader->analyze(a.table, std::move(cancel));
    releaseDataSheetReader(reader);
    return a;
}

// A fresh folder per test under the test temporary folder; removed with it.
class TempFolder {
public:
    TempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::path(testing::TempDir()) /
                 ("dsr_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        // A process id can come round again, so a folder left by an earlier run is emptied first.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = file(name);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a caller can open the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
private:
    std::filesystem::path m_path;
};

// A cell text as consumers read it: up to its first 0 byte.
inline std::string shown(const std::string& text) { return text.substr(0, text.find('\0')); }

inline std::vector<std::vector<std::string>> shownTable(const OVRIN::plumo_extension::CellTable& table)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& row : table) {
        out.emplace_back();
        for (const auto& cell : row)
            out.back().push_back(shown(cell.text));
    }
    return out;
}

inline std::u16string u16(const std::string& utf8) { return kw::Utf8ToUtf16(utf8); }

} // namespace dsrtest

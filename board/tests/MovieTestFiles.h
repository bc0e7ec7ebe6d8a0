#pragma once
// The clips and sounds of the movie tests, written with FFmpeg.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "board/tests/MovieClips.h"
#include "platform/CodePage.h"

constexpr int kMovieTestFrames = 40;

// The clips, written once for all the test processes of a user (each
// test runs in a process of its own): a file appears whole, by rename, or
// not at all.
class MovieFiles {
public:
    MovieFiles()
    {
        m_folder = std::filesystem::temp_directory_path() / ("kwmovie-clips-" + std::to_string(getuid())) / "v1";
        std::error_code ec;
        std::filesystem::create_directories(m_folder, ec);
        movietest::CClip clip;
        clip.nFrames = kMovieTestFrames;
        movietest::CClip bright = clip;
        bright.nFrames = 8;
        bright.nBody = 700;
        m_bOk = Make("clip.mkv", [&](const std::string& s) { return movietest::WriteClip(s, clip); }) &&
                Make("bright.mkv", [&](const std::string& s) { return movietest::WriteClip(s, bright); }) &&
                Make("s48.wav", [](const std::string& s) {
                    return movietest::WriteWav(s, 48000, 2, 48000 * 2, [](int i, int c) {
                        return int16_t(c == 0 ? 1000 + i % 500 : -1000 - i % 500);
                    });
                }) &&
                Make("s441.wav", [](const std::string& s) {
                    return movietest::WriteWav(s, 44100, 2, 44100, [](int, int) { return int16_t(100); });
                });
    }
    std::string Path(const char* pszName) const { return (m_folder / pszName).string(); }
    std::u16string Wide(const char* pszName) const { return kw::Utf8ToUtf16(Path(pszName)); }
    bool m_bOk = false;

private:
    template <class F>
    bool Make(const char* pszName, F fnWrite)
    {
        const std::filesystem::path path = m_folder / pszName;
        if (std::filesystem::exists(path)) return true;
        const std::filesystem::path work = m_folder / (std::string(pszName) + "." + std::to_string(getpid()) + ".tmp");
        if (!fnWrite(work.string())) return false;
        std::error_code ec;
        std::filesystem::rename(work, path, ec);
        return !ec;
    }

    std::filesystem::path m_folder;
};

inline MovieFiles& MovieTestFiles()
{
    static MovieFiles files;
    return files;
}

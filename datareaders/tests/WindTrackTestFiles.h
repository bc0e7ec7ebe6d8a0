#pragma once
// A scratch folder per test and whole-file helpers for the typhoon file
// tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

class CWindTrackFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "windtrack.XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(::mkdtemp(buf.data()), nullptr);
        m_dir = buf.data();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::vector<std::string> SplitLines(const std::string& text)   // CR LF kept
    {
        std::vector<std::string> lines;
        std::size_t n = 0;
        while (n < text.size()) {
            const std::size_t e = text.find('\n', n);
            const std::size_t end = e == std::string::npos ? text.size() : e + 1;
            lines.push_back(text.substr(n, end - n));
            n = end;
        }
        return lines;
    }
    static std::string JoinLines(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines)
            s += l;
        return s;
    }
    // A damaged copy of a valid file: line nLine replaced by text, and only
    // the first nKeep lines kept when nKeep is not 0. Returns its path.
    std::string WriteDamaged(std::vector<std::string> lines, std::size_t nLine, const std::string& text,
                             std::size_t nKeep) const
    {
        lines[nLine] = text;
        if (nKeep)
            lines.resize(nKeep);
        const std::string path = PathOf("bad.txt");
        WriteAll(path, JoinLines(lines));
        return path;
    }
    std::size_t FilesInFolder() const
    {
        return std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator());
    }

    // Fills a field with w characters of a pattern that moves with seed.
    template <std::size_t S>
    static void Fill(char (&field)[S], int& seed)
    {
        static const char s_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
        for (std::size_t i = 0; i + 1 < S; ++i)
            field[i] = s_chars[(seed + i) % (sizeof(s_chars) - 1)];
        field[S - 1] = '\0';
        ++seed;
    }

    std::filesystem::path m_dir;
};

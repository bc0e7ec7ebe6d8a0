#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

TEST(MemFile, WritesGrowAndReadBack)
{
    CMemFile file(4);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const std::string piece = "line " + std::to_string(i) + "\r\n";
        file.Write(piece.data(), static_cast<UINT>(piece.size()));
        expected += piece;
    }
    EXPECT_EQ(file.GetLength(), expected.size());
    EXPECT_EQ(file.GetPosition(), expected.size());
    EXPECT_TRUE(file.GetFilePath().IsEmpty());

    file.SeekToBegin();
    std::string back(expected.size() + 10, '\0');
    EXPECT_EQ(file.Read(back.data(), static_cast<UINT>(back.size())), expected.size());
    back.resize(expected.size());
    EXPECT_EQ(back, expected);
    char ch = 0;
    EXPECT_EQ(file.Read(&ch, 1), 0u);
}

TEST(MemFile, SeeksLengthsAndDetach)
{
    const BYTE bytes[] = {1, 2, 3};
    CMemFile file(bytes, 3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 0u);

    EXPECT_EQ(file.Seek(2, CFile::end), 5u);
    file.Write("\x09", 1);                       // the gap reads as zeros
    EXPECT_EQ(file.Seek(-1, CFile::current), 5u);
    EXPECT_EQ(file.Seek(-6, CFile::end), 0u);
    BYTE back[6] = {};
    EXPECT_EQ(file.Read(back, 6), 6u);
    const BYTE expected[] = {1, 2, 3, 0, 0, 9};
    EXPECT_EQ(std::memcmp(back, expected, 6), 0);

    try {
        file.Seek(-1, CFile::begin);
        ADD_FAILURE() << "a seek before the start was accepted";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    EXPECT_EQ(file.GetPosition(), 6u);

    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_EQ(file.GetPosition(), 2u);
    BYTE* p = file.Detach();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 2);
    std::free(p);
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.Detach(), nullptr);
    EXPECT_FALSE(file.Open(u"/tmp/x", CFile::modeRead));
}

TEST(MemFile, AttachedBufferIsUsedInPlaceAndStaysTheCallers)
{
    BYTE buffer[4] = {1, 2, 3, 4};
    {
        CMemFile file;
        file.Attach(buffer, 4);
        EXPECT_EQ(file.GetLength(), 4u);
        BYTE back[4] = {};
        EXPECT_EQ(file.Read(back, 4), 4u);
        EXPECT_EQ(std::memcmp(back, buffer, 4), 0);
        file.Seek(1, CFile::begin);
        file.Write("\x07", 1);
        EXPECT_EQ(buffer[1], 7);   // no copy was made
        EXPECT_THROW(file.Write("\x01\x02\x03\x04", 4), std::bad_alloc);
        EXPECT_EQ(file.GetLength(), 4u);
        // A stack buffer: the sanitizers catch any free of it here or at
        // the end of the scope.
    }
    CMemFile file;
    file.Attach(buffer, 4);
    EXPECT_EQ(file.Detach(), buffer);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("\x05", 1);             // grows its own buffer again
    EXPECT_EQ(file.GetLength(), 1u);
}

/*
 * Follows shortcuts from a line of text to an accelerator table. Key files are written below the
 * fixture's root and read back, then merged with the frame's own table and subtracted again. The
 * archive test works in memory and needs no fixture. Tables are compared as vectors, so a changed
 * order of entries fails just as a wrong key or command number does.
 */
#include "editor/frame/KeyAccelerators.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "editor/tests/MemoryRootTest.h"
#include "editor/tests/AccelFlags.h"

// Found by the standard algorithms for the global record.
static bool operator==(const ACCEL& a, const ACCEL& b) { return AccelEquals(a, b); }

namespace {

class KeyFile : public CMemoryRootTest {
protected:
    // The key file as UTF-8 text with CR LF line ends.
    CString Write(const std::string& strText)
    {
        const std::string strPath = m_strRoot + "/CptDrawKey.Env";
        // The temporary stream is flushed and closed at the end of this statement, so the text is
        // in the file before a reader gets the path.
        std::ofstream(strPath, std::ios::binary) << strText;
        return CString(std::u16string(strPath.begin(), strPath.end()).c_str());
    }
};

}  // namespace

TEST_F(KeyFile, LinesBecomeEntriesOnlyWhenEveryRuleHolds)
{
    // An empty table means that the line is dropped. A pad key comes before its main-keyboard
    // twin: the minus line gives 109, then 189, both for command 33828.
    const struct { const char* what; const char* line; std::vector<ACCEL> entries; } cases[] = {
        {"ctrl binding", "ID_FILE_NEW,N,,ctrl,,新規", {{V | C, 'N', 57600}}},
        {"all modifiers, any case, spaces", " ID_EDIT_COPY , f5 , SHIFT , Ctrl , aLt , copy ", {{V | S | C | A, 116, 57634}}},
        {"name in lower case", "id_file_new,N,,,,x", {{V, 'N', 57600}}},
        {"a second name", "ID_FILE_OPEN_QVS,O,shift,,,x", {{V | S, 'O', 57601}}},
        {"quoted note with a comma", "ID_FILE_OPEN,O,,,,\"a, b\"", {{V, 'O', 57601}}},
        {"numeric-pad minus adds the main key", "ID_VIEW_ENLARGE_SUB_10,-,,ctrl,,zoom", {{V | C, 109, 33828}, {V | C, 189, 33828}}},
        {"numeric-pad plus adds the main key", "ID_VIEW_ENLARGE_ADD_10,+,,,,zoom", {{V, 107, 33826}, {V, 187, 33826}}},
        {"brackets and pad digits", "ID_FILE_NEW,[,,,,a", {{V, 219, 57600}}},
        {"five fields", "ID_FILE_NEW,N,,ctrl,", {}},
        {"empty sixth field", "ID_FILE_NEW,N,,ctrl,, ", {}},
        {"name binding nothing", "ID_FILE_TEMP,N,,,,x", {}},
        {"unknown command", "ID_NO_SUCH,N,,,,x", {}},
        {"unknown key name", "ID_FILE_NEW,F13,,,,x", {}},
        {"comment", "#ID_FILE_NEW,N,,,,x", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadKeyFile(Write(std::string(c.line) + "\r\n").GetString()), c.entries);
    }
}

TEST_F(KeyFile, EntriesFollowTheFileOrderAndAMissingFileGivesNone)
{
    // The comment, the broken line and the blank line add nothing and do not stop the reading. The
    // last line ends in LF alone.
    const CString strPath = Write("# shortcuts\r\nID_FILE_NEW,Num5,,,,a\r\nbroken line\r\n\r\nID_FILE_SAVE,F12,shift,,,b\n");
    EXPECT_EQ(ReadKeyFile(strPath.GetString()), (std::vector<ACCEL>{{V, 101, 57600}, {V | S, 123, 57603}}));
    EXPECT_TRUE(ReadKeyFile((strPath + u".missing").GetString()).empty());
}

TEST_F(KeyFile, MergeKeepsTheFrameBindingsAndSubtractGivesThemBack)
{
    const std::vector<ACCEL> frame = LoadAcceleratorResource(128);
    const std::vector<ACCEL> keys = ReadKeyFile(
        Write("ID_FILE_NEW,N,,ctrl,,new\r\nID_EDIT_CLEAR,Del,,,,delete\r\nID_FILE_OPEN,O,,ctrl,,again\r\n").GetString());
    ASSERT_EQ(keys.size(), 3u);

    const std::vector<ACCEL> merged = MergeKeyAccelerators(keys, frame);
    // Ctrl+N and Ctrl+O are in the frame's table already, so only Del (46) is new, and it goes in
    // front.
    std::vector<ACCEL> expected{{V, 46, 33314}};
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(merged, expected);
    // Taking out what the merge added gives the frame's table back; taking
    // out the whole key-file table would take its equal frame entries too.
    EXPECT_EQ(SubtractAccelerators(merged, KeyAcceleratorsToMerge(keys, frame)), frame);
    EXPECT_EQ(SubtractAccelerators(merged, keys).size(), frame.size() - 2);

    // The target starts with an entry to show that copying an empty list clears it.
    std::vector<ACCEL> copy{{V, 1, 1}};
    CopyAccelerators({}, copy);
    EXPECT_TRUE(copy.empty());
}

TEST(AcceleratorList, ArchiveFormIsACountThenTheRecords)
{
    std::vector<ACCEL> list{{V | C, 'N', 57600}, {V | S, 0xBD, 0x8001}};
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializeAccelerators(ar, list);
        // The archive buffers its output, so it is closed before the file's length and bytes are
        // examined.
        ar.Close();
    }
    // Two bytes of count and two records of six bytes make 14. Words are stored low byte first:
    // 57600 is 0xE100, written as 00 E1.
    const std::vector<BYTE> expected{2, 0, V | C, 0, 'N', 0, 0x00, 0xE1, V | S, 0, 0xBD, 0, 0x01, 0x80};
    ASSERT_EQ(file.GetLength(), expected.size());
    std::vector<BYTE> bytes(expected.size());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(bytes, expected);

    file.SeekToBegin();
    std::vector<ACCEL> back;
    CArchive ar(&file, CArchive::load);
    SerializeAccelerators(ar, back);
    EXPECT_EQ(back, list);
}

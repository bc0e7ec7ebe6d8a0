/*
 * Checks the writers and readers of the typhoon record against each other and against the exact
 * text that passes between them: comma-separated lines ending in CR LF, four for the entries and
 * one for the trailer. The fixture builds a record with every field full; the tests write it and
 * read it back, or damage its lines before reading. The functions with and without the 5 go
 * through the same round trip. The results expected are 1 for success, -1 for a null argument, -2
 * for a missing input file, -3 for an output that cannot be created and -4 for a format error.
 */
#include "datareaders/WindTrackIo.h"

#include "datareaders/tests/WindTrackTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CommonTyphoonFile : public CWindTrackFolder {
protected:
    // One counter runs through all the Fill calls, so neighbouring fields start at different
    // letters and a swapped or skipped field shows in a comparison. The fields are filled to their
    // width less the NUL: with s at 0, 1, 2 and 3 the first four become AB, B, CD and DEFGH.
    // RoundTripKeepsEveryByte relies on that start, so the order of the calls matters.
    static CommonTyphoonRecord PatternedRecord()
    {
        // Starting from zeroes leaves no indeterminate byte to upset the memcmp of whole records.
        CommonTyphoonRecord r{};
        int s = 0;
        for (CommonTyphoonEntry& e : r.entries) {
            Fill(e.szField1, s); Fill(e.szField2, s); Fill(e.szField3, s); Fill(e.szField4, s);
            Fill(e.szField5, s); Fill(e.szField6, s); Fill(e.szField7, s); Fill(e.szField8, s);
            Fill(e.szField9, s); Fill(e.szField10, s); Fill(e.szField11, s);
            for (CommonTyphoonGroupA& g : e.aField12) {
                Fill(g.szField1, s); Fill(g.szField2, s); Fill(g.szField3, s); Fill(g.szField4, s); Fill(g.szField5, s);
            }
            Fill(e.szField52, s); Fill(e.szField53, s); Fill(e.szField54, s); Fill(e.szField55, s);
            Fill(e.szField56, s); Fill(e.szField57, s); Fill(e.szField58, s); Fill(e.szField59, s);
            Fill(e.szField60, s); Fill(e.szField61, s); Fill(e.szField62, s);
            for (CommonTyphoonGroupB& g : e.aField63) {
                Fill(g.szField1, s); Fill(g.szField2, s); Fill(g.szField3, s);
            }
            for (CommonTyphoonGroupB& g : e.aField99) {
                Fill(g.szField1, s); Fill(g.szField2, s); Fill(g.szField3, s);
            }
            for (auto& f : e.aszField105)
                Fill(f, s);
            for (auto& f : e.aszField117)
                Fill(f, s);
            Fill(e.szField121, s); Fill(e.szField122, s);
            for (CommonTyphoonGroupC& g : e.aField123) {
                Fill(g.szField1, s); Fill(g.szField2, s); Fill(g.szField3, s); Fill(g.szField4, s);
                Fill(g.szField5, s); Fill(g.szField6, s); Fill(g.szField7, s); Fill(g.szField8, s);
                Fill(g.szField9, s); Fill(g.szField10, s); Fill(g.szField11, s); Fill(g.szField12, s);
                Fill(g.szField13, s); Fill(g.szField14, s);
            }
        }
        CommonTyphoonTrailer& t = r.trailer;
        Fill(t.szField1, s); Fill(t.szField2, s); Fill(t.szField3, s); Fill(t.szField4, s); Fill(t.szField5, s);
        Fill(t.szField6, s); Fill(t.szField7, s); Fill(t.szField8, s); Fill(t.szField9, s); Fill(t.szField10, s);
        Fill(t.szField11, s); Fill(t.szField12, s); Fill(t.szField13, s); Fill(t.szField14, s);
        Fill(t.szField15, s); Fill(t.szField16, s); Fill(t.szField17, s); Fill(t.szField18, s);
        for (auto& f : t.aszField19)
            Fill(f, s);
        // Code page 932 text passes through as bytes.
        std::memcpy(r.entries[2].szField4, "\x91\xe4\x95\x97X", 5);
        return r;
    }

    // The write is checked with EXPECT because the ASSERT macros return without a value and cannot
    // stand in a function that returns one. A caller must therefore check the number of lines
    // before indexing them. The lines keep their line ends.
    std::vector<std::string> PatternedLines()
    {
        const CommonTyphoonRecord r = PatternedRecord();
        const std::string path = PathOf("patterned.txt");
        EXPECT_EQ(WriteCommonTyphoonInfo(path.c_str(), &r), 1);
        return SplitLines(ReadAll(path));
    }
};

TEST_F(CommonTyphoonFile, RoundTripKeepsEveryByte)
{
    const CommonTyphoonRecord source = PatternedRecord();
    for (const bool b5 : {false, true}) {
        SCOPED_TRACE(b5);
        const std::string path = PathOf("common.txt");
        ASSERT_EQ((b5 ? WriteCommonTyphoonInfo5 : WriteCommonTyphoonInfo)(path.c_str(), &source), 1);
        CommonTyphoonRecord read;
        // Any byte the reader leaves untouched stays 0x5A and fails the memcmp below.
        std::memset(&read, 0x5A, sizeof(read));
        EXPECT_EQ((b5 ? ReadCommonTyphoonInfo5 : ReadCommonTyphoonInfo)(path.c_str(), &read), 1);
        EXPECT_EQ(std::memcmp(&read, &source, sizeof(read)), 0);

        const auto lines = SplitLines(ReadAll(path));
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].substr(0, 14), "AB,B,CD,DEFGH,");
        for (const auto& line : lines) {
            EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
            // The last field is full in this record, so a comma here would mean a separator
            // written after it.
            EXPECT_NE(line[line.size() - 3], ',');
        }
        // Both passes use the same path: the second has to replace the first one's file, and
        // neither may leave another file beside it.
        EXPECT_EQ(FilesInFolder(), 1u);
    }
}

TEST_F(CommonTyphoonFile, EmptyRecordIsCommasOnly)
{
    const CommonTyphoonRecord empty{};
    const std::string path = PathOf("empty.txt");
    ASSERT_EQ(WriteCommonTyphoonInfo(path.c_str(), &empty), 1);
    // A line has one comma fewer than fields: 262 fields in an entry give 261, and the trailer's
    // 18 single fields plus the 12 of aszField19 give 29.
    const std::string entry = std::string(261, ',') + "\r\n";
    EXPECT_EQ(ReadAll(path), entry + entry + entry + entry + std::string(29, ',') + "\r\n");

    CommonTyphoonRecord read;
    std::memset(&read, 0x5A, sizeof(read));
    EXPECT_EQ(ReadCommonTyphoonInfo(path.c_str(), &read), 1);
    // With empty fields the reader must clear each one to its full width; a single NUL at the
    // front would leave 0x5A bytes behind it.
    EXPECT_EQ(std::memcmp(&read, &empty, sizeof(read)), 0);
}

TEST_F(CommonTyphoonFile, MalformedFilesGiveFormatError)
{
    const std::vector<std::string> valid = PatternedLines();
    ASSERT_EQ(valid.size(), 5u);
    // Cutting at the last comma also removes the line end, so CR LF is put back. An entry drops to
    // 261 fields, the trailer to 29.
    auto withoutLastField = [](std::string line) {
        return line.substr(0, line.rfind(',')) + "\r\n";
    };
    // This makes the field too long only because the pattern already fills it: two letters become
    // three, leaving no room for the NUL.
    auto withFirstFieldLonger = [](std::string line) { return "X" + line; };

    // Line nLine is replaced by text and the file is cut to nKeep lines. "no trailer line" thus
    // puts valid[0] back unchanged and drops the fifth line, while "empty file" keeps a single
    // line without any bytes. The last three cases mark what the reader tolerates, so their result
    // is 1.
    const struct {
        const char* what;
        std::size_t nLine;
        std::string text;
        std::size_t nKeep;   // keep this many lines (0: all)
        int result;
    } cases[] = {
        {"no trailer line", 0, valid[0], 4, -4},
        {"empty file", 0, "", 1, -4},
        {"entry line one field short", 1, withoutLastField(valid[1]), 0, -4},
        {"trailer one field short", 4, withoutLastField(valid[4]), 0, -4},
        {"field longer than its width", 3, withFirstFieldLonger(valid[3]), 0, -4},
        {"extra fields are ignored", 2, valid[2].substr(0, valid[2].size() - 2) + ",extra,fields\r\n", 0, 1},
        {"last line without line end", 4, valid[4].substr(0, valid[4].size() - 2), 0, 1},
        {"LF line ends", 0, valid[0].substr(0, valid[0].size() - 2) + "\n", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteDamaged(valid, c.nLine, c.text, c.nKeep);
        CommonTyphoonRecord read{};
        EXPECT_EQ(ReadCommonTyphoonInfo(path.c_str(), &read), c.result);
    }
}

TEST_F(CommonTyphoonFile, OverlongFieldIsWrittenInFullButNotReadBack)
{
    CommonTyphoonRecord r{};
    std::strcpy(r.entries[0].szField1, "AB");
    r.entries[0].szField1[2] = 'C';   // no NUL: runs on into field 2
    std::strcpy(r.entries[0].szField2, "D");
    std::memset(r.trailer.aszField19[11], 'Z', 5);   // the record's last bytes, no NUL
    const std::string path = PathOf("long.txt");
    ASSERT_EQ(WriteCommonTyphoonInfo(path.c_str(), &r), 1);
    const auto lines = SplitLines(ReadAll(path));
    // Field 1 is written up to the first NUL, which is now the one in field 2: A, B, C and then D.
    // Field 2 follows again on its own.
    EXPECT_EQ(lines[0].substr(0, 7), "ABCD,D,");
    // No NUL is left in the last field, so the writer has to stop at the end of the record, after
    // exactly five letters.
    EXPECT_EQ(lines[4].substr(lines[4].size() - 8), ",ZZZZZ\r\n");
    CommonTyphoonRecord read{};
    // ABCD has four letters where the field has room for two and a NUL, so the reader refuses the
    // file instead of shortening the text.
    EXPECT_EQ(ReadCommonTyphoonInfo(path.c_str(), &read), -4);
}

TEST_F(CommonTyphoonFile, ArgumentAndFileErrors)
{
    const CommonTyphoonRecord r{};
    CommonTyphoonRecord read{};
    const std::string path = PathOf("args.txt");
    EXPECT_EQ(WriteCommonTyphoonInfo(nullptr, &r), -1);
    EXPECT_EQ(WriteCommonTyphoonInfo5(path.c_str(), nullptr), -1);
    EXPECT_EQ(WriteCommonTyphoonInfo(PathOf("no/such/folder.txt").c_str(), &r), -3);
    // None of the failed writes may create a file. The last check below needs this too, since it
    // expects args.txt to be missing.
    EXPECT_EQ(FilesInFolder(), 0u);
    EXPECT_EQ(ReadCommonTyphoonInfo(nullptr, &read), -1);
    EXPECT_EQ(ReadCommonTyphoonInfo5(path.c_str(), nullptr), -1);
    EXPECT_EQ(ReadCommonTyphoonInfo(path.c_str(), &read), -2);
}

} // namespace

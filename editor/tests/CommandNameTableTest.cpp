/*
 * Checks the command name table as data, then the searches by name and by id that run over it. Row
 * order carries meaning: the first 750 rows hold the current names with distinct ids, and the 301
 * rows after them hold zero ids, ids already used and six new ones. A search settles on the first
 * matching row, so a current name comes before its later aliases.
 */
#include "editor/frame/CommandNameTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

TEST(CommandNameTable, BlocksHoldTheirRowsAndNamesKeepTheirForm)
{
    const auto table = GetCommandNameTable();
    ASSERT_EQ(table.size(), 1051u);
    std::set<UINT> current;
    for (size_t i = 0; i < 750; ++i) {
        EXPECT_NE(table[i].nID, 0u) << i;
        EXPECT_TRUE(current.insert(table[i].nID).second) << "repeated id in the current names: " << table[i].nID;
    }
    int nZero = 0, nSecond = 0;
    std::set<UINT> added;
    for (size_t i = 750; i < table.size(); ++i) {
        if (table[i].nID == 0) ++nZero;
        else if (current.count(table[i].nID)) ++nSecond;
        else added.insert(table[i].nID);
    }
    // The three groups account for the whole tail: 74 + 221 + 6 = 301 = 1051 - 750, so each new id
    // has exactly one row.
    EXPECT_EQ(nZero, 74);
    EXPECT_EQ(nSecond, 221);
    EXPECT_EQ(added, (std::set<UINT>{33635, 33636, 33637, 33638, 33639, 33640}));
    for (const KW_COMMAND_NAME& row : table) {
        const std::u16string name(row.pszName);
        EXPECT_TRUE(!name.empty() && name.size() <= 49);
        for (char16_t ch : name)
            EXPECT_TRUE((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_') << row.nID;
    }
}

TEST(CommandNameTable, SearchesTakeTheFirstMatchingRow)
{
    // Case is ignored, but the whole name has to match: one letter short or one underscore over
    // gives 0, the same answer as an unknown name.
    const struct { const char16_t* name; UINT id; } byName[] = {
        {u"ID_FILE_OPEN", 57601},      {u"ID_FILE_OPEN_QVS", 57601}, {u"ID_FILE_OPEN_FREE", 57601},
        {u"id_file_new", 57600},       {u"Id_File_New_Qvo", 57600},  {u"ID_FILE_TEMP", 0},
        {u"ID_NO_SUCH_COMMAND", 0},    {u"ID_FILE_OPE", 0},          {u"ID_FILE_OPEN_", 0},
        {u"ID_EDIT_SELECT_ALL", 57642}, {u"ID_EDIT_STYLE_DECORATE_PASTE", 33640},
    };
    // A current name wins over a later row of the same name with another id.
    for (size_t i = 0; i < std::size(byName); ++i) EXPECT_EQ(FindCommandByName(byName[i].name), byName[i].id) << "row " << i;

    EXPECT_EQ(std::u16string(FindCommandName(57601)), u"ID_FILE_OPEN");
    EXPECT_EQ(std::u16string(FindCommandName(33635)), u"ID_EDIT_STYLE_COLOR_COPY");
    EXPECT_EQ(FindCommandName(32778), nullptr);
    EXPECT_EQ(FindCommandName(32779), nullptr);
    EXPECT_EQ(FindCommandName(0), nullptr);
}

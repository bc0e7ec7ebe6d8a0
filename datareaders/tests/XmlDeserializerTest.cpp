/*
 * Exercises the XML layer beneath the workbook analyzer: escape decoding, the treatment of
 * entities declared inside a part, and the messages produced when an archive entry cannot be read
 * or parsed. The first three tests pass strings straight in, while the last builds a real archive
 * and goes through readPart. Deserializers keep what they gather in their own members, such as
 * strings, which are read after the parse.
 */
#include "datareaders/XmlDeserializer.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "datareaders/CellXmlHandlers.h"
#include "datareaders/SheetLocatorXmlHandlers.h"
#include "datareaders/tests/DataSheetTestSupport.h"
#include "datareaders/tests/XlsxTestWorkbook.h"

using namespace OVRIN::plumo_extension::Xlsx;

TEST(XmlDeserializer, DecodeXmlEscapesCases)
{
    // An escape is _x, four hex digits and a closing underscore. Codes 0020 to 007E decode to
    // their character, while the control codes 0009, 000D and 007F and the non-ASCII 3042 vanish.
    // Malformed escapes stay as written, and so do UTF-8 bytes that were never escaped.
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"plain text", "plain text"},
        {"_x0041_", "A"},
        {"a_x0041__x0062_c", "aAbc"},
        {"line_x000D_end", "lineend"},
        {"tab_x0009_", "tab"},
        {"_x007E__x007F_", "~"},
        {"_x3042_", ""},
        {"_x004g_ _x41_", "_x004g_ _x41_"},
        {"__x0041_", "_A"},
        {"\xE6\x97\xA5_x0020_", "\xE6\x97\xA5 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeXmlEscapes(c.text), c.decoded);
    }
}

TEST(XmlDeserializer, ExternalEntitiesAreNeverRead)
{
    dsrtest::TempFolder folder;
    // Both files really exist, so the missing text proves that they were not opened rather than
    // not found.
    const std::string secret = folder.write("secret.txt", "SECRET");
    const std::string dtd = folder.write("secret.dtd", "<!ENTITY leak \"SECRET\">");
    const std::string part = "<?xml version=\"1.0\"?>\n<!DOCTYPE sst [\n"
                             "<!ENTITY file SYSTEM \"file://" + secret + "\">\n"
                             "<!ENTITY % remote SYSTEM \"file://" + dtd + "\"> %remote;\n"
                             "]>\n<sst><si><t>A&file;B</t></si></sst>";
    XmlSharedStringsDeserializer d;
    ASSERT_NO_THROW(d.deserialize(part));
    // The reference expands to nothing and parsing carries on, leaving the text on either side of
    // it joined.
    EXPECT_EQ(d.strings, std::vector<std::u16string>{u"AB"});
}

TEST(XmlDeserializer, EntityExpansionIsLimited)
{
    // Each entity repeats the one before it ten times: a0 is 10 characters, a1 is 100 and a9 would
    // be ten billion, from a part of under a kilobyte. The parse must stop with an exception
    // before building that text.
    std::string part = "<!DOCTYPE sst [<!ENTITY a0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 10; ++i) {
        part += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            part += "&a" + std::to_string(i - 1) + ";";
        part += "\">";
    }
    part += "]><sst><si><t>&a9;</t></si></sst>";
    XmlSharedStringsDeserializer d;
    EXPECT_THROW(d.deserialize(part), XmlDeserializerException);
}

TEST(XmlDeserializer, ReadPartFailures)
{
    dsrtest::TempFolder folder;
    dsrtest::XlsxTestWorkbook book;
    book.sheets = {"<sheetData/>"};
    book.extraParts["xl/workbook.xml"] = "<workbook><sheets><sheet r:id=\"rId1\"/>\n<broken></sheets></workbook>";
    book.extraParts["xl/Empty.xml"] = "";
    book.extraParts["xl/_rels/workbook.xml.rels"] = "<Relationships><Relationship Target=\"x\"/></Relationships>";
    const std::string path = folder.file("book.xlsx");
    ASSERT_TRUE(book.write(path));
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);

    // Turns the exception into its text. Reaching the end gives "no failure", which matches none
    // of the expected messages, and an exception of another type would fail the test.
    auto failureOf = [&](XmlDeserializer& d, const std::string& part, const std::string& description) {
        try {
            readPart(archive, d, part, description, [] {});
        } catch (const XlsxAnalyzerException& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };

    XmlWorkbookDeserializer workbook;
    // Entry names are case-sensitive: the archive holds xl/workbook.xml, so the capital W makes
    // the lookup fail before any parsing.
    EXPECT_EQ(failureOf(workbook, "xl/Workbook.xml", "sheet ID"), "Error occurred on upzipping the file (zip_fopen).");
    const std::string malformed = failureOf(workbook, "xl/workbook.xml", "sheet ID");
    // Only the start and the position are compared, leaving the parser's own wording in between
    // free to differ.
    EXPECT_EQ(malformed.rfind("Error occurred on getting sheet ID (", 0), 0u) << malformed;
    EXPECT_NE(malformed.find("  (at Line.2))"), std::string::npos) << malformed;

    XmlWorkbookRelsDeserializer rels("rId1");
    EXPECT_EQ(failureOf(rels, "xl/_rels/workbook.xml.rels", "sheet Relation target"),
              "Error occurred on getting sheet Relation target "
              "(Attribute \"Id\" is required for <Relationship> element)");

    // An empty part is parsed not at all, and its result is left alone.
    bool called = false;
    XmlWorkbookDeserializer empty;
    EXPECT_NO_THROW(readPart(archive, empty, "xl/Empty.xml", "sheet ID", [&] { called = true; }));
    // The callback is skipped too, so a caller cannot count on it running for every part that
    // reads without error.
    EXPECT_FALSE(called);
    zip_close(archive);
}

/*
 * Checks the factory that makes data-sheet readers and how those readers treat files that are
 * missing or held by another opener. The first test loads the shared library by name and fetches
 * the create and release functions as plain symbols; the others use the linked functions, directly
 * or through analyzeFile. A reader is created from a path, may be given a logger, analyzes, and
 * must then be released. The sharing test also uses the cancel callback as a window into the time
 * when the workbook is open.
 */
#include "datareaders/DataSheetReader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "datareaders/tests/DataSheetTestSupport.h"
#include "datareaders/tests/XlsxTestWorkbook.h"
#include "platform/File.h"

using namespace OVRIN::plumo_extension;

namespace {

using CreateFn = DataSheetReader* (*)(const char16_t*);
using ReleaseFn = void (*)(DataSheetReader*);

// The library as callers that load it by name see it.
class LoadedLibrary {
public:
    // RTLD_NOW resolves the library's function references here, so an unresolved one shows as a
    // failed load and not in the middle of a later call.
    LoadedLibrary() : m_handle(dlopen(DATASHEETREADER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    // The null test matters: glibc defines RTLD_DEFAULT as a null handle, so dlsym would search
    // the whole process and could find the functions linked into the test itself.
    void* symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }
    bool loaded() const { return m_handle != nullptr; }
private:
    void* m_handle;
};

} // namespace

TEST(DataSheetReaderExports, FactoryPicksTheReaderByExtension)
{
    // Must outlive the function pointers and readers taken from it, since its destructor may unmap
    // their code.
    LoadedLibrary library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    const auto create = reinterpret_cast<CreateFn>(library.symbol("createDataSheetReader"));
    const auto release = reinterpret_cast<ReleaseFn>(library.symbol("releaseDataSheetReader"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(release, nullptr);

    // A new CSV reader answers 0 and every XLSX reader 1.
    const struct {
        const char16_t* path;
        int encoding;
    } cases[] = {
        {u"/data/book.xlsx", 1},
        {u"/data/book.XLSX", 1},
        {u"/data/book.Xlsx", 1},
        {u"/data.d/book.xlsx", 1},
        {u"/data/book.xls", 0},
        {u"/data/book.xlsm", 0},
        {u"/data/book.csv", 0},
        {u"/data/book.txt", 0},
        {u"/data/book", 0},
        {u"/data.xlsx/book", 0},   // the extension runs from the folder's dot
        {u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.path)));
        DataSheetReader* reader = create(c.path);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->getEncoding(), c.encoding);
        release(reader);
    }
    release(nullptr);
}

TEST(DataSheetReaderExports, MissingFileShowsOnlyInAnalyze)
{
    DataSheetReader* reader = createDataSheetReader(u"/nonexistent/folder/book.xlsx");
    ASSERT_NE(reader, nullptr);
    int errors = 0;
    // The lambda holds errors by reference, so the counter has to live until the reader is
    // released. Level 2 marks an error line.
    reader->setLogger([&](int level, int, const char16_t*, const char16_t*, int) { errors += level == 2; return 1; });
    CellTable table;
    EXPECT_FALSE(reader->analyze(table, [] { return false; }));
    EXPECT_EQ(errors, 1);
    releaseDataSheetReader(reader);
}

TEST(DataSheetReaderExports, ReadersShareFilesAsTheSystemsProgramsDo)
{
    dsrtest::TempFolder folder;
    const std::string csv = folder.write("data.csv", "a,b\n");
    dsrtest::XlsxTestWorkbook book;
    book.sheets = {"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"};
    const std::string xlsx = folder.file("book.xlsx");
    ASSERT_TRUE(book.write(xlsx));

    // What another program holding the file lets the readers do: they read
    // with every sharing allowed, so only an opener that denies reading
    // keeps them out.
    const std::string kDenied = "denied";
    const struct {
        const char* what;
        UINT holder;
        std::string csv;
        std::string xlsx;
    } cases[] = {
        {"writer that lets others read", CFile::modeReadWrite | CFile::shareDenyWrite, "", ""},
        {"writer sharing everything", CFile::modeWrite | CFile::shareDenyNone, "", ""},
        {"exclusive holder", CFile::modeRead | CFile::shareExclusive,
         "--- Can't open the file \"" + csv + "\".",
         "The file \"" + xlsx + "\" was opened UNSUCCESSFULLY : Can't open file: Permission denied"},
        {"reader that denies reading", CFile::modeRead | CFile::shareDenyRead,
         "--- Can't open the file \"" + csv + "\".",
         "The file \"" + xlsx + "\" was opened UNSUCCESSFULLY : Can't open file: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [path, error] : {std::pair{csv, c.csv}, std::pair{xlsx, c.xlsx}}) {
            CFile holder;
            ASSERT_TRUE(holder.Open(dsrtest::u16(path).c_str(), c.holder));
            const dsrtest::Analysis a = dsrtest::analyzeFile(path);
            // One string states both expectations: an empty error means the analysis must succeed,
            // and firstError() is also empty when nothing was logged at level 2.
            EXPECT_EQ(a.ok, error.empty()) << path;
            EXPECT_EQ(a.firstError(), error);
        }
    }

    // While the workbook is open for reading, a writer that shares
    // everything gets in and an opener that denies reading does not.
    CFileException e;
    // Both flags start at the opposite of what is expected, so the test fails if the callback
    // below never runs.
    BOOL writerOpened = FALSE, denierOpened = TRUE;
    int denierCause = 0;
    // Returning false lets the analysis go on after the two opens, so a.ok also shows that they
    // did not disturb the reading.
    const dsrtest::Analysis a = dsrtest::analyzeFile(xlsx, [&] {
        CFile writer, denier;
        writerOpened = writer.Open(dsrtest::u16(xlsx).c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
        denierOpened = denier.Open(dsrtest::u16(xlsx).c_str(), CFile::modeRead | CFile::shareDenyRead, &e);
        denierCause = e.m_cause;
        return false;
    });
    EXPECT_TRUE(a.ok);
    EXPECT_TRUE(writerOpened);
    EXPECT_FALSE(denierOpened);
    EXPECT_EQ(denierCause, CFileException::sharingViolation);
}

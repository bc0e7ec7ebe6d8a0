#include "datareaders/DataSheetReader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace OVRIN::plumo_extension;

namespace {

using CreateFn = DataSheetReader* (*)(const char16_t*);
using ReleaseFn = void (*)(DataSheetReader*);

// The library as callers that load it by name see it.
class LoadedLibrary {
public:
    LoadedLibrary() : m_handle(dlopen(DATASHEETREADER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    void* symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }
    bool loaded() const { return m_handle != nullptr; }
private:
    void* m_handle;
};

} // namespace

TEST(DataSheetReaderExports, FactoryPicksTheReaderByExtension)
{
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
    reader->setLogger([&](int level, int, const char16_t*, const char16_t*, int) { errors += level == 2; return 1; });
    CellTable table;
    EXPECT_FALSE(reader->analyze(table, [] { return false; }));
    EXPECT_EQ(errors, 1);
    releaseDataSheetReader(reader);
}

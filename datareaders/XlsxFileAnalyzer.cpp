#include "datareaders/XlsxFileAnalyzer.h"

// What this reader checks: that the archive opens, that each needed part
// is present (shared strings may be missing), within the part limits and
// parses, that required attributes are there, that row and column numbers
// stay within what a worksheet can hold, and that the padded table stays
// within the cell and table-byte limits: its size is counted from the raw
// rows before any row is built, since a one-row sheet can declare a
// dimension that pads to billions of cells, and the texts number formats
// make are counted again as the rows are built. Parts are parsed with external entities off (see
// XmlDeserializer). Every failure ends as one level-2 log line and false;
// nothing is thrown to the caller.

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "datareaders/CellXmlHandlers.h"
#include "datareaders/DateTimeRenderer.h"
#include "datareaders/NumberFormatXmlHandler.h"
#include "datareaders/NumberRenderer.h"
#include "datareaders/ReaderLimits.h"
#include "datareaders/SheetLocatorXmlHandlers.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Format.h"

namespace OVRIN::plumo_extension {

using namespace Xlsx;

namespace {

constexpr const char16_t* kSource = u"XlsxFileAnalyzer";

struct Cancelled {};

// The archive's bytes come through a CFile, so the workbook is opened with
// the share modes every program of the system uses: read access, every
// sharing allowed. libzip owns the record once the source exists and
// deletes it at ZIP_SOURCE_FREE.
struct CFileZipSource {
    CFile file;
    zip_error_t error;
    CFileZipSource() { zip_error_init(&error); }
    ~CFileZipSource() { zip_error_fini(&error); }
};

zip_int64_t cfileZipCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<CFileZipSource*>(userdata);
    // No exception may cross libzip.
    try {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            source->file.SeekToBegin();
            return 0;
        case ZIP_SOURCE_READ: {
            const UINT want = static_cast<UINT>(std::min<zip_uint64_t>(length, zip_uint64_t(1) << 30));
            return source->file.Read(data, want);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = source->file.GetLength();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_FREE:
            delete source;
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t offset = zip_source_seek_compute_offset(
                source->file.GetPosition(), source->file.GetLength(), data, length, &source->error);
            if (offset < 0)
                return -1;
            source->file.Seek(offset, CFile::begin);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(source->file.GetPosition());
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (CFileException* e) {
        const int code = command == ZIP_SOURCE_SEEK ? ZIP_ER_SEEK : command == ZIP_SOURCE_TELL ? ZIP_ER_TELL : ZIP_ER_READ;
        zip_error_set(&source->error, code, e->m_lOsError > 0 ? e->m_lOsError : EIO);
        e->Delete();
        return -1;
    } catch (const std::exception&) {
        zip_error_set(&source->error, ZIP_ER_MEMORY, 0);
        return -1;
    }
}

// The archive over the file at path; null with the reason in error. A file
// held by an opener that denies reading gives the text a C runtime open
// gives for a sharing violation.
zip_t* openArchive(const std::u16string& path, zip_error_t* error)
{
    auto record = std::make_unique<CFileZipSource>();
    CFileException e;
    if (!record->file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &e)) {
        if (e.m_cause == CFileException::fileNotFound || e.m_cause == CFileException::badPath)
            zip_error_set(error, ZIP_ER_NOENT, 0);
        else
            zip_error_set(error, ZIP_ER_OPEN, e.m_cause == CFileException::sharingViolation ? EACCES : e.m_lOsError);
        return nullptr;
    }
    zip_source_t* source = zip_source_function_create(cfileZipCallback, record.get(), error);
    if (!source)
        return nullptr;
    record.release();
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, error);
    if (!archive)
        zip_source_free(source);
    return archive;
}

} // namespace

struct XlsxFileAnalyzer::State {
    std::u16string path;
    JapaneseEraList eras;
    LogFunction log = [](int, int, const char16_t*, const char16_t*, int) { return 1; };

    void write(int level, const std::u16string& message) const { log(level, 5, kSource, message.c_str(), 1); }
};

// The working data of one analyze.
struct XlsxFileAnalyzer::Analysis {
    State& state;
    CancelFunction& cancel;
    zip_t* archive = nullptr;
    std::vector<std::u16string> sharedStrings;
    NumFmtEntryList numFmts;
    CellFormatIdList cellFormatIds;
    std::vector<RawRow> rows;
    int columnCount = 1;

    Analysis(State& s, CancelFunction& c) : state(s), cancel(c) {}
    Analysis(const Analysis&) = delete;
    Analysis& operator=(const Analysis&) = delete;
    ~Analysis()
    {
        if (archive)
            zip_close(archive);
    }

    // Polls the cancel function; a cancel is logged and ends the analysis.
    void checkpoint(int line)
    {
        if (!cancel())
            return;
        state.write(0, KwFormat(u"Analyzing is canceled at Line:%d of %s", line,
                                u"..\\DataSheetReader_Source\\XlsxFileAnalyzer"));
        throw Cancelled();
    }

    bool openPackage()
    {
        zip_error_t zipError;
        zip_error_init(&zipError);
        archive = openArchive(state.path, &zipError);
        if (archive) {
            zip_error_fini(&zipError);
            return true;
        }
        state.write(2, KwFormat(u"The file \"%s\" was opened UNSUCCESSFULLY : %s", state.path.c_str(),
                                kw::Utf8ToUtf16(zip_error_strerror(&zipError)).c_str()));
        zip_error_fini(&zipError);
        return false;
    }

    // Reads one part; a failure is logged with the step's line.
    bool step(XmlDeserializer& d, const std::string& description, const char16_t* failureLine,
              const std::function<void()>& result)
    {
        try {
            readPart(archive, d, d.partName(), description, result);
            return true;
        } catch (const XlsxAnalyzerException& e) {
            state.write(2, KwFormat(failureLine, kw::Utf8ToUtf16(e.what()).c_str()));
            return false;
        }
    }

    bool getTopSheetId(std::string& sheetId)
    {
        XmlWorkbookDeserializer d;
        return step(d, "sheet ID", u"UNSUCCESSFULLY got ID of the top sheet. (%s)", [&] { sheetId = d.sheetId; });
    }

    bool getTopSheetRelationTarget(std::string& target)
    {
        std::string sheetId;
        if (!getTopSheetId(sheetId))
            return false;
        checkpoint(236);
        XmlWorkbookRelsDeserializer d(sheetId);
        return step(d, "sheet Relation target", u"UNSUCCESSFULLY got the Relation target for the top sheet. (%s)",
                    [&] { target = d.target; });
    }

    bool getTopSheetPath(std::string& sheetPath)
    {
        std::string target;
        if (!getTopSheetRelationTarget(target))
            return false;
        checkpoint(275);
        XmlContentTypesDeserializer d(target);
        return step(d, "sheet XML path", u"UNSUCCESSFULLY got the XML file path for the top sheet. (%s)",
                    [&] { sheetPath = d.sheetPath; });
    }

    bool getSharedStrings()
    {
        XmlSharedStringsDeserializer d;
        try {
            readPart(archive, d, d.partName(), "shared strings", [&] { sharedStrings = std::move(d.strings); });
            return true;
        } catch (const XlsxAnalyzerException& e) {
            // A workbook of numbers only has no shared-strings part.
            if (std::string_view(e.what()).find("(zip_fopen)") != std::string_view::npos)
                return true;
            state.write(2, KwFormat(u"UNSUCCESSFULLY got the shared strings. (%s)", kw::Utf8ToUtf16(e.what()).c_str()));
            return false;
        }
    }

    bool getNumberFormats()
    {
        XmlNumberFormatDeserializer d;
        return step(d, "styles (numFmts)", u"UNSUCCESSFULLY analyze the style information xml file. (%s)", [&] {
            numFmts = std::move(d.numFmts);
            cellFormatIds = std::move(d.cellFormatIds);
        });
    }

    bool getCells(const std::string& sheetPath)
    {
        XmlWorksheetDeserializer d(sheetPath);
        return step(d, "cells information", u"UNSUCCESSFULLY got cells information from the sheet. (%s)", [&] {
            rows = std::move(d.rows);
            columnCount = d.columnCount;
        });
    }

    bool run(CellTable& table)
    {
        state.write(0, KwFormat(u"Open for analyzing the file :\"%s\"", state.path.c_str()));
        if (!openPackage())
            return false;
        loadJapaneseEras(state.eras);
        checkpoint(430);
        std::string sheetPath;
        if (!getTopSheetPath(sheetPath))
            return false;
        checkpoint(441);
        if (!getSharedStrings())
            return false;
        checkpoint(452);
        if (!getNumberFormats())
            return false;
        checkpoint(464);
        if (!getCells(sheetPath))
            return false;
        checkpoint(480);

        // Rows after the last one with a value are dropped, so they are
        // never built; rows the table held before this analysis stay.
        size_t lastWithContent = 0;
        for (size_t i = rows.size(); i > 0; --i) {
            if (hasValue(rows[i - 1], sharedStrings)) {
                lastWithContent = i;
                break;
            }
        }
        const DataSheetReaderLimits limits = dataSheetReaderLimits();
        if (!withinTableLimits(limits, lastWithContent))
            return false;

        // A number format can make a long text of a short value, so the
        // texts are counted again as they are made.
        FormatCodeCache cache;
        uint64_t cells = 0, textBytes = 0;
        for (size_t i = 0; i < lastWithContent; ++i) {
            std::vector<Cell> row;
            if (rows[i].empty())
                row.resize(static_cast<size_t>(std::max(columnCount, 0)));
            else
                buildRow(rows[i], columnCount, sharedStrings, numFmts, cellFormatIds, state.eras, cache, row);
            cells += row.size();
            for (const Cell& cell : row)
                textBytes += cell.text.size();
            if (tableBytes(i + 1, cells, textBytes) > limits.maxTableBytes)
                return refuseTable(lastWithContent, tableCellLimit(limits, i + 1, textBytes));
            table.push_back(std::move(row));
            checkpoint(502);
        }
        state.write(0, u"Analyzing finished.");
        return true;
    }

    // The padded table of the first rowCount rows against the limits,
    // counted before anything is allocated; a cell's text is counted as
    // its value's length.
    bool withinTableLimits(const DataSheetReaderLimits& limits, size_t rowCount)
    {
        uint64_t cells = 0, textBytes = 0;
        for (size_t i = 0; i < rowCount; ++i) {
            cells += builtRowSize(rows[i], columnCount);
            for (const RawCell& cell : rows[i])
                textBytes += cell.type == 1 ? cellText(cell, sharedStrings).size() : cell.value.size();
        }
        const uint64_t maxCells = tableCellLimit(limits, rowCount, textBytes);
        if (cells <= maxCells && tableBytes(rowCount, cells, textBytes) <= limits.maxTableBytes)
            return true;
        return refuseTable(rowCount, maxCells);
    }

    bool refuseTable(size_t rowCount, uint64_t maxCells)
    {
        state.write(2, KwFormat(u"UNSUCCESSFULLY got cells information from the sheet. (%s)",
                                kw::Utf8ToUtf16(KwFormatA("The table of %llu rows exceeds the limit of %llu cells",
                                                          static_cast<unsigned long long>(rowCount),
                                                          static_cast<unsigned long long>(maxCells)))
                                    .c_str()));
        return false;
    }
};

XlsxFileAnalyzer::XlsxFileAnalyzer(std::u16string path) : m_state(std::make_unique<State>())
{
    m_state->path = std::move(path);
}

XlsxFileAnalyzer::~XlsxFileAnalyzer() = default;

int XlsxFileAnalyzer::getEncoding() { return 1; }

void XlsxFileAnalyzer::setLogger(LogFunction log) { m_state->log = std::move(log); }

bool XlsxFileAnalyzer::analyze(CellTable& table, CancelFunction cancel)
{
    try {
        Analysis analysis(*m_state, cancel);
        return analysis.run(table);
    } catch (const Cancelled&) {
        return false;
    } catch (const std::exception& e) {
        // Failures no step handles: memory exhausted, the XML library
        // unable to start, an empty cancel function.
        m_state->write(2, kw::Utf8ToUtf16(e.what()));
        return false;
    } catch (...) {
        m_state->write(2, u"Analyzing failed with an unknown error.");
        return false;
    }
}

} // namespace OVRIN::plumo_extension

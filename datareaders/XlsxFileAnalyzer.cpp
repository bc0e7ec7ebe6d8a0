#include "datareaders/XlsxFileAnalyzer.h"

// What this reader checks: that the archive opens, that each needed part
// is present (shared strings may be missing) and parses, that required
// attributes are there, and that row and column numbers stay within what
// a worksheet can hold. Parts are parsed with external entities off (see
// XmlDeserializer). Every failure ends as one level-2 log line and false;
// nothing is thrown to the caller.

#include <zip.h>

#include "datareaders/CellXmlHandlers.h"
#include "datareaders/DateTimeRenderer.h"
#include "datareaders/NumberFormatXmlHandler.h"
#include "datareaders/NumberRenderer.h"
#include "datareaders/SheetLocatorXmlHandlers.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

namespace OVRIN::plumo_extension {

using namespace Xlsx;

namespace {

constexpr const char16_t* kSource = u"XlsxFileAnalyzer";

struct Cancelled {};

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
        int error = 0;
        archive = zip_open(kw::Utf16ToUtf8(state.path).c_str(), ZIP_RDONLY, &error);
        if (archive)
            return true;
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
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

        FormatCodeCache cache;
        size_t lastWithContent = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            std::vector<Cell> row;
            if (rows[i].empty()) {
                row.resize(static_cast<size_t>(std::max(columnCount, 0)));
            } else if (buildRow(rows[i], columnCount, sharedStrings, numFmts, cellFormatIds, state.eras, cache, row)) {
                lastWithContent = i + 1;
            }
            table.push_back(std::move(row));
            checkpoint(502);
        }
        // Rows after the last one with a value are dropped; rows the table
        // held before this analysis stay.
        const size_t firstNew = table.size() - rows.size();
        table.resize(firstNew + lastWithContent);
        state.write(0, u"Analyzing finished.");
        return true;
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

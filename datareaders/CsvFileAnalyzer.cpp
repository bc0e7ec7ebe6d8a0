#include "datareaders/CsvFileAnalyzer.h"

// What this reader checks: the byte-order mark (UTF-16BE and broken marks
// are refused) and the size of the padded table, row by row, against the
// cell and table-byte limits before the row joins the table and before any
// row is padded: one long line would otherwise pad every other line to its
// length. What it trusts: nothing else; any byte
// sequence splits into lines and fields. A failure ends as one level-2 log
// line and false, with the rows appended so far left in the table.
//
// 8-bit files are read under the Windows text-mode rules that stored CSV
// files were written for (CR LF to LF, 0x1A ends the data). A UTF-16LE
// file is decoded from its bytes as stored: text mode would cut it at any
// character whose code unit holds the byte 0x1A (U+FF1A, the full-width
// colon, among them) and could join bytes of two characters into a CR LF.

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "datareaders/ReaderLimits.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/WinPath.h"

namespace OVRIN::plumo_extension {

namespace {

constexpr const char16_t* kSource = u"CsvFileAnalyzer";

int bomCodeOf(const std::vector<char>& bytes)
{
    if (bytes.size() < 2)
        return CsvFileAnalyzer::BOM_NONE;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if (b0 == 0xEF) {
        if (bytes.size() >= 3 && b1 == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
            return CsvFileAnalyzer::BOM_UTF8;
        return CsvFileAnalyzer::BOM_ILLEGAL;
    }
    if (b0 == 0xFF)
        return b1 == 0xFE ? CsvFileAnalyzer::BOM_UTF16LE : CsvFileAnalyzer::BOM_ILLEGAL;
    if (b0 == 0xFE)
        return b1 == 0xFF ? CsvFileAnalyzer::BOM_UTF16BE : CsvFileAnalyzer::BOM_ILLEGAL;
    return CsvFileAnalyzer::BOM_NONE;
}

// The units after the mark up to the first unit 0, as UTF-8.
std::string utf16FileText(const std::vector<char>& raw)
{
    std::u16string units = kw::Utf16LeBytesToUnits(std::string_view(raw.data(), raw.size() & ~size_t(1)));
    size_t start = (!units.empty() && units[0] == 0xFEFF) ? 1 : 0;
    size_t end = units.find(u'\0', start);
    if (end == std::u16string::npos)
        end = units.size();
    return kw::Utf16ToUtf8(std::u16string_view(units).substr(start, end - start));
}

} // namespace

struct CsvFileAnalyzer::State {
    std::u16string path;
    int bomCode = 0;
    int utf8 = 0;
    LogFunction log = [](int, int, const char16_t*, const char16_t*, int) { return 1; };
};

CsvFileAnalyzer::CsvFileAnalyzer(std::u16string path) : m_state(std::make_unique<State>())
{
    m_state->path = std::move(path);
}

CsvFileAnalyzer::~CsvFileAnalyzer() = default;

int CsvFileAnalyzer::getEncoding() { return m_state->utf8; }

int CsvFileAnalyzer::bomCode() const { return m_state->bomCode; }

void CsvFileAnalyzer::setLogger(LogFunction log) { m_state->log = std::move(log); }

bool CsvFileAnalyzer::analyze(CellTable& table, CancelFunction cancel)
{
    try {
        std::string text;
        {
            // The file's bytes go as soon as the text is made from them.
            std::vector<char> raw = readFileBytes(m_state->path);
            if (bomCodeOf(raw) == BOM_UTF16LE) {
                m_state->bomCode = BOM_UTF16LE;
                text = utf16FileText(raw);
                m_state->utf8 = 1;
            } else {
                raw = textModeBytes(raw);
                m_state->bomCode = bomCodeOf(raw);
                switch (m_state->bomCode) {
                case BOM_NONE:
                    text.assign(raw.begin(), raw.end());
                    break;
                case BOM_UTF8:
                    text.assign(raw.begin() + 3, raw.end());
                    m_state->utf8 = 1;
                    break;
                default:
                    throw std::runtime_error("--- Illegal BOM.");
                }
            }
        }
        // Consumers read a field up to its first 0 byte; the last field of
        // a file without a final line end carries this one.
        text.push_back('\0');

        const DataSheetReaderLimits limits = dataSheetReaderLimits();
        size_t width = 0;
        uint64_t textBytes = 0;
        for (const auto& row : table) {
            width = std::max(width, row.size());
            for (const Cell& cell : row)
                textBytes += cell.text.size();
        }

        // Lines are cut one at a time, as splitQuoted(text, '\n', true)
        // would cut them all: a line ends at the first line feed after an
        // even number of quote bytes.
        size_t pos = 0;
        for (size_t i = 0; pos < text.size(); ++i) {
            size_t end = pos;
            size_t quotes = 0;
            while (end < text.size() && (text[end] != '\n' || quotes % 2 != 0))
                quotes += text[end++] == '"';
            const std::string_view line(text.data() + pos, end - pos);
            const bool last = end == text.size();
            pos = last ? end : end + 1;
            if (last && (line.empty() || line[0] == '\0'))
                break;
            std::vector<std::string> pieces = splitQuoted(line, ',', true);
            std::vector<Cell> row;
            row.reserve(pieces.size() + 1);
            for (std::string& piece : pieces) {
                textBytes += piece.size();
                row.push_back(Cell{std::move(piece), 0});
            }
            if (!line.empty() && line.back() == ',')
                row.push_back(Cell{});
            // The padded table only grows: refuse it as soon as it passes
            // a limit, before the rest of the file costs anything.
            width = std::max(width, row.size());
            const uint64_t rows = table.size() + 1;
            const uint64_t maxCells = tableCellLimit(limits, rows, textBytes);
            if (rows * width > maxCells || tableBytes(rows, 0, textBytes) > limits.maxTableBytes)
                throw std::runtime_error(KwFormatA("--- The table exceeds the limit of %llu cells at line %llu.",
                                                   static_cast<unsigned long long>(maxCells),
                                                   static_cast<unsigned long long>(i + 1)));
            table.push_back(std::move(row));
            if (cancel())
                return false;
        }

        for (auto& row : table)
            row.resize(width);
        return true;
    } catch (const std::exception& e) {
        const std::u16string message = kw::Utf8ToUtf16(e.what());
        m_state->log(2, 5, kSource, message.c_str(), 1);
        return false;
    }
}

std::vector<std::string> splitQuoted(std::string_view text, char delimiter, bool quoteAware)
{
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), delimiter)) + 1);
    bool inside = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(delimiter, pos);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        const std::string_view piece = text.substr(pos, end - pos);
        if (quoteAware && inside && !result.empty()) {
            result.back().push_back(delimiter);
            result.back().append(piece);
        } else {
            result.emplace_back(piece);
        }
        if (quoteAware && (std::count(piece.begin(), piece.end(), '"') % 2) != 0)
            inside = !inside;
        pos = last ? text.size() : end + 1;
    }
    return result;
}

std::vector<char> readFileBytes(const std::u16string& path)
{
    const std::string utf8Path = kw::Utf16ToUtf8(path);
    const CString name(path.c_str());
    // Read access with every sharing allowed, as the system's programs open
    // a data file that another program may be writing; an opener that
    // denies reading keeps this reader out. A pipe would block the open
    // and, like a folder, is no data file.
    std::error_code ec;
    CFile file;
    ULONGLONG length = 0;
    bool opened = std::filesystem::is_regular_file(std::filesystem::path(kw::LocalPath(name)), ec) &&
                  file.Open(name, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary);
    if (opened) {
        try {
            length = file.GetLength();
        } catch (CFileException* e) {
            e->Delete();
            opened = false;
        }
    }
    if (!opened)
        throw std::runtime_error("--- Can't open the file \"" + utf8Path + "\".");

    std::vector<char> bytes(static_cast<size_t>(length), '\0');
    // A file that shrank meanwhile, or a failed read, leaves zeros, as a
    // short read does.
    size_t done = 0;
    try {
        while (done < bytes.size()) {
            const UINT want = static_cast<UINT>(std::min<size_t>(bytes.size() - done, size_t(1) << 30));
            const UINT got = file.Read(bytes.data() + done, want);
            if (got == 0)
                break;
            done += got;
        }
    } catch (CFileException* e) {
        e->Delete();
    }
    return bytes;
}

std::vector<char> textModeBytes(const std::vector<char>& raw)
{
    std::vector<char> out(raw.size(), '\0');
    size_t n = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char ch = raw[i];
        if (ch == '\x1A')
            break;
        if (ch == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        out[n++] = ch;
    }
    return out;
}

} // namespace OVRIN::plumo_extension

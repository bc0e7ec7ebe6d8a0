#pragma once
// The CSV reader: a comma-separated text file read whole, its byte-order
// mark recognised, cut into lines and fields with a quote-aware split.
// Fields are handed over as they stand, quotes included.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datareaders/DataSheetReader.h"

namespace OVRIN::plumo_extension {

class CsvFileAnalyzer : public DataSheetReader {
public:
    // Byte-order-mark codes found by analyze.
    enum BomCode { BOM_NONE = 0, BOM_UTF8 = 1, BOM_UTF16LE = 2, BOM_UTF16BE = 3, BOM_ILLEGAL = 4 };

    explicit CsvFileAnalyzer(std::u16string path);
    ~CsvFileAnalyzer() override;

    bool analyze(CellTable& table, CancelFunction cancel) override;
    int getEncoding() override;
    void setLogger(LogFunction log) override;

    // The mark found by the last analyze that got that far; 0 before.
    int bomCode() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Cuts text at each delimiter. With quoteAware a delimiter inside double
// quotes joins the pieces around it: the inside-quotes state flips after
// every piece that holds an odd number of quote bytes. A delimiter at the
// very end adds no empty piece; an empty text gives nothing.
std::vector<std::string> splitQuoted(std::string_view text, char delimiter, bool quoteAware);

// The file's bytes as stored, read through CFile with every sharing
// allowed. Throws std::runtime_error with the reader's open-failure text
// when the file cannot be opened (also while another opener denies
// reading) or is not a file.
std::vector<char> readFileBytes(const std::u16string& path);

// The bytes as the C runtime's text mode delivers them: CR LF becomes LF,
// the data ends at the first 0x1A, and the bytes not delivered are left
// as zeros at the end so that the size stays.
std::vector<char> textModeBytes(const std::vector<char>& raw);

} // namespace OVRIN::plumo_extension

#pragma once
// The XLSX reader: the workbook's first sheet, its cells shown as a
// spreadsheet program displays them.

#include <memory>
#include <string>

#include "datareaders/DataSheetReader.h"

namespace OVRIN::plumo_extension {

class XlsxFileAnalyzer : public DataSheetReader {
public:
    explicit XlsxFileAnalyzer(std::u16string path);
    ~XlsxFileAnalyzer() override;

    bool analyze(CellTable& table, CancelFunction cancel) override;
    int getEncoding() override;   // always 1: every text is UTF-8
    void setLogger(LogFunction log) override;

private:
    struct State;
    struct Analysis;
    std::unique_ptr<State> m_state;
};

} // namespace OVRIN::plumo_extension

#pragma once
// The shared strings and the worksheet of a workbook, collected whole
// before any row is built.

#include <string>
#include <vector>

#include "datareaders/RowBuilder.h"
#include "datareaders/XmlDeserializer.h"

namespace OVRIN::plumo_extension::Xlsx {

// One string per "si": its "t" texts joined, phonetic runs left out. The
// strings are held to the table-byte limit: a part of empty "si" elements
// would otherwise cost several times its inflated size.
class SharedStringsXmlHandler : public xercesc::HandlerBase {
public:
    SharedStringsXmlHandler();
    void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    std::vector<std::u16string> strings;
private:
    void addBytes(uint64_t bytes);
    std::vector<std::u16string> m_open;   // names of the open elements
    int m_phoneticDepth = 0;              // "rPh" elements among them
    uint64_t m_bytes = 0;                 // held by strings
    uint64_t m_maxBytes;
};

// Rows of raw cells, one per row number from 1 to the last row, and the
// column count of the sheet's dimension. Row numbers above the format's
// last row, columns beyond its last column and more cells than the cell
// limit, or than the table-byte limit holds, are refused.
class WorksheetXmlHandler : public xercesc::HandlerBase {
public:
    WorksheetXmlHandler();
    void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    std::vector<RawRow> rows;
    int columnCount = 1;
private:
    RawRow m_row;
    int m_rowCounter = 1;
    RawCell m_cell;
    void checkBytes() const;
    bool m_inValue = false;
    uint64_t m_cellCount = 0;
    uint64_t m_cellBytes = 0;   // held by the stored cells
    uint64_t m_maxCells;
    uint64_t m_maxBytes;
};

class XmlSharedStringsDeserializer : public HandlerDeserializer<SharedStringsXmlHandler> {
public:
    std::string partName() const override { return "xl/sharedStrings.xml"; }
    void storeResult() override { strings = std::move(m_typed->strings); }
    std::vector<std::u16string> strings;
};

class XmlWorksheetDeserializer : public HandlerDeserializer<WorksheetXmlHandler> {
public:
    explicit XmlWorksheetDeserializer(std::string sheetPath) : m_sheetPath(std::move(sheetPath)) {}
    std::string partName() const override { return m_sheetPath; }
    void storeResult() override
    {
        rows = std::move(m_typed->rows);
        columnCount = m_typed->columnCount;
    }
    std::vector<RawRow> rows;
    int columnCount = 1;
private:
    std::string m_sheetPath;
};

} // namespace OVRIN::plumo_extension::Xlsx

#pragma once
// The styles part: the workbook's own number formats and the format id of
// each cell style.

#include "datareaders/NumberFormat.h"
#include "datareaders/XmlDeserializer.h"

namespace OVRIN::plumo_extension::Xlsx {

class NumberFormatXmlHandler : public xercesc::HandlerBase {
public:
    ~NumberFormatXmlHandler() override = default;
    void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;
    NumFmtEntryList numFmts;
    CellFormatIdList cellFormatIds;
private:
    bool m_inCellXfs = false;
};

class XmlNumberFormatDeserializer : public HandlerDeserializer<NumberFormatXmlHandler> {
public:
    std::string partName() const override { return "xl/styles.xml"; }
    void storeResult() override
    {
        numFmts = m_typed->numFmts;
        cellFormatIds = m_typed->cellFormatIds;
    }
    NumFmtEntryList numFmts;
    CellFormatIdList cellFormatIds;
};

} // namespace OVRIN::plumo_extension::Xlsx

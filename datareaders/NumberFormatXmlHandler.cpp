/*
 * Collects the number formats and the format id of each cell style from the parser's element
 * events, both in document order.
 */
#include "datareaders/NumberFormatXmlHandler.h"

namespace OVRIN::plumo_extension::Xlsx {

void NumberFormatXmlHandler::startElement(const XMLCh* const name, xercesc::AttributeList& attributes)
{
    const std::u16string_view element = xmlView(name);
    if (element == u"numFmt") {
        NumFmtEntry entry;
        entry.numFmtId = getAttribute(attributes, "numFmt", "numFmtId", false);
        entry.formatCode = getAttribute(attributes, "numFmt", "formatCode", false);
        entry.formatCode16 = getAttribute(attributes, "numFmt", "x16r2:formatCode16", true);
        numFmts.push_back(std::move(entry));
    } else if (element == u"cellXfs") {
        m_inCellXfs = true;
    } else if (element == u"xf" && m_inCellXfs) {
        // Style indexes are positions in this list. The styles part also has xf elements under
        // cellStyleXfs, and taking those in would shift each position.
        cellFormatIds.push_back(getAttribute(attributes, "xf", "numFmtId", false));
    }
}

void NumberFormatXmlHandler::endElement(const XMLCh* const name)
{
    if (xmlView(name) == u"cellXfs")
        m_inCellXfs = false;
}

} // namespace OVRIN::plumo_extension::Xlsx

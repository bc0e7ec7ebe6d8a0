/*
 * Handlers that each pick one string out of a package part while its elements stream past. Each
 * keeps its first non-empty match and ignores later candidates, so document order decides.
 */
#include "datareaders/SheetLocatorXmlHandlers.h"

namespace OVRIN::plumo_extension::Xlsx {

// The first sheet listed is taken, whatever its visibility and whichever
// sheet was active.
void WorkbookXmlHandler::startElement(const XMLCh* const name, xercesc::AttributeList& attributes)
{
    const std::u16string_view element = xmlView(name);
    if (element == u"sheets")
        m_inSheets = true;
    else if (element == u"sheet" && m_inSheets && sheetId.empty())
        sheetId = getAttribute(attributes, "sheet", "r:id", false);
}

void WorkbookXmlHandler::endElement(const XMLCh* const name)
{
    if (xmlView(name) == u"sheets")
        m_inSheets = false;
}

void WorkbookRelsXmlHandler::startElement(const XMLCh* const name, xercesc::AttributeList& attributes)
{
    if (!target.empty() || xmlView(name) != u"Relationship")
        return;
    if (getAttribute(attributes, "Relationship", "Id", false) == m_wantedId)
        target = getAttribute(attributes, "Relationship", "Target", false);
}

void ContentTypesXmlHandler::startElement(const XMLCh* const name, xercesc::AttributeList& attributes)
{
    if (!sheetPath.empty() || xmlView(name) != u"Override")
        return;
    const std::string partName = getAttribute(attributes, "Override", "PartName", false);
    // The target may sit anywhere in the part name: "worksheets/sheet1.xml" matches
    // "/xl/worksheets/sheet1.xml", and dropping the first character yields
    // "xl/worksheets/sheet1.xml". The empty check keeps substr from throwing on an empty name.
    if (partName.find(m_relationTarget) != std::string::npos)
        sheetPath = partName.substr(partName.empty() ? 0 : 1);
}

} // namespace OVRIN::plumo_extension::Xlsx

#pragma once
// Builds small XLSX workbooks with libzip for tests and benchmarks: the
// package parts that lead to the first sheet, optional shared strings and
// styles, and the sheets' XML as given.

#include <zip.h>

#include <map>
#include <string>
#include <vector>

namespace dsrtest {

struct XlsxTestWorkbook {
    std::vector<std::string> sheets;          // worksheet XML bodies (inside <sheetData> etc.)
    std::string sharedStrings;                // "" leaves the part out
    std::string styles = "<styleSheet><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    bool withStyles = true;
    std::map<std::string, std::string> extraParts;   // name -> content, added or replacing
    bool stored = false;                             // parts kept uncompressed

    std::map<std::string, std::string> parts() const
    {
        std::map<std::string, std::string> p;
        std::string workbook = "<workbook xmlns:r=\"r\"><sheets>";
        std::string rels = "<Relationships>";
        std::string types = "<Types>";
        for (size_t i = 0; i < sheets.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            workbook += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
            types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\"/>";
            p["xl/worksheets/sheet" + n + ".xml"] = "<worksheet>" + sheets[i] + "</worksheet>";
        }
        p["xl/workbook.xml"] = workbook + "</sheets></workbook>";
        p["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
        p["[Content_Types].xml"] = types + "</Types>";
        if (!sharedStrings.empty())
            p["xl/sharedStrings.xml"] = "<sst>" + sharedStrings + "</sst>";
        if (withStyles)
            p["xl/styles.xml"] = styles;
        for (const auto& [name, content] : extraParts)
            p[name] = content;
        return p;
    }

    // Writes the archive; false when libzip fails.
    bool write(const std::string& path) const
    {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            return false;
        // libzip reads the sources at zip_close, so the texts must live until then.
        const std::map<std::string, std::string> contents = parts();
        for (const auto& [name, content] : contents) {
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
            if (index < 0 || (stored && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                                 ZIP_CM_STORE, 0) < 0)) {
                if (index < 0)
                    zip_source_free(source);
                zip_discard(archive);
                return false;
            }
        }
        return zip_close(archive) == 0;
    }
};

} // namespace dsrtest

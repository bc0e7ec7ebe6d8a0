#pragma once
// What the editor's frame reports of its controls while KW_FRAME_PLACES
// names a folder: "kind name x y w h [more]" lines in screen pixels (a
// bar's buttons by their command, a pane's controls by their ids, a list's
// rows with their state and texts). The display tests find what they click
// through it, so a change of layout moves their clicks with the controls.

#include <QRect>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class CFramePlacesFile {
public:
    struct CPlace {
        QRect rect;
        std::string strMore;
    };

    void SetFolder(const std::string& strFolder) { m_strPath = strFolder + "/frame.txt"; }

    // By "kind name"; a key may have several places (rows, tabs).
    std::multimap<std::string, CPlace> Places() const
    {
        std::multimap<std::string, CPlace> places;
        std::ifstream in(m_strPath);
        std::string strLine;
        while (std::getline(in, strLine)) {
            std::istringstream line(strLine);
            std::string strKind, strName;
            int x = 0, y = 0, w = 0, h = 0;
            if (!(line >> strKind >> strName >> x >> y >> w >> h)) continue;
            std::string strMore;
            std::getline(line >> std::ws, strMore);
            places.emplace(strKind + " " + strName, CPlace{QRect(x, y, w, h), strMore});
        }
        return places;
    }
    // The whole report, for a failure's message.
    std::string Text() const
    {
        std::ifstream in(m_strPath);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::optional<CPlace> Place(const std::string& strKey) const
    {
        const auto places = Places();
        const auto it = places.find(strKey);
        if (it == places.end()) return std::nullopt;
        return it->second;
    }
    // Every place of a key, in the report's order.
    std::vector<CPlace> All(const std::string& strKey) const
    {
        std::vector<CPlace> all;
        const auto places = Places();
        const auto range = places.equal_range(strKey);
        for (auto it = range.first; it != range.second; ++it) all.push_back(it->second);
        return all;
    }
    // The rows a pane's lists report: selected or not, then their texts.
    std::vector<CPlace> Rows(const std::string& strPane) const { return All("row " + strPane); }
    std::optional<CPlace> RowWith(const std::string& strPane, const std::string& strText) const
    {
        for (const CPlace& row : Rows(strPane))
            if (row.strMore.find(strText) != std::string::npos) return row;
        return std::nullopt;
    }
    static bool Selected(const CPlace& row) { return row.strMore.rfind("1 ", 0) == 0; }

private:
    std::string m_strPath;
};

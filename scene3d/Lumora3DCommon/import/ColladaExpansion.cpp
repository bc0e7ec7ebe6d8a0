/*
 * Works out how many nodes a COLLADA text would expand to if each instanced node were copied out
 * in place, without building a scene. One pass over the tags fills a flat list of nodes with their
 * children and instance ids; a second pass adds up each node's count from the nodes below it. Sums
 * are capped at nStop + 1, which is also the answer for nesting that is too deep or a node that
 * instances itself.
 */
#include "scene3d/Lumora3DCommon/import/ColladaExpansion.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Deeper nesting than any modelling program writes.
constexpr size_t kMaxNesting = 4096;

// A node with one geometry and two instances of a childless, geometry-free node has nOwn 2 and
// expands to 2 + 1 + 1 = 4.
struct CNode {
    uint64_t nOwn = 1;                  // the node and its instanced geometries and controllers
    std::vector<size_t> children;       // nested nodes
    std::vector<std::string> instances; // ids named by its <instance_node url="#id">
};

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/'; }

// The tag's name at p (just after '<'), without a namespace prefix.
std::string_view TagName(std::string_view text, size_t p)
{
    size_t e = p;
    while (e < text.size() && !IsNameEnd(text[e])) ++e;
    std::string_view name = text.substr(p, e - p);
    const size_t colon = name.rfind(':');
    // A prefixed tag such as "c:node" is matched as "node".
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of attribute a inside the tag text.
std::string Attribute(std::string_view tag, std::string_view a)
{
    for (size_t at = tag.find(a); at != std::string_view::npos; at = tag.find(a, at + 1)) {
        // The name must follow a separator, so looking for "id" passes over the "id" inside "sid".
        if (at == 0 || !IsNameEnd(tag[at - 1])) continue;
        size_t q = at + a.size();
        while (q < tag.size() && (tag[q] == ' ' || tag[q] == '\t' || tag[q] == '\r' || tag[q] == '\n')) ++q;
        if (q >= tag.size() || tag[q] != '=') continue;
        ++q;
        while (q < tag.size() && (tag[q] == ' ' || tag[q] == '\t' || tag[q] == '\r' || tag[q] == '\n')) ++q;
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
        const char quote = tag[q];
        const size_t close = tag.find(quote, q + 1);
        if (close == std::string_view::npos) return {};
        return std::string(tag.substr(q + 1, close - q - 1));
    }
    return {};
}

} // namespace

uint64_t Lm3dColladaExpandedNodes(const char* pText, size_t cbText, uint64_t nStop)
{
    // One value stands for every kind of "too many", so a caller can test for a result above
    // nStop.
    const uint64_t nOver = nStop + 1;
    if (!pText) return 0;
    const std::string_view text(pText, cbText);
    std::vector<CNode> nodes;
    std::vector<size_t> roots, open;
    std::unordered_map<std::string, size_t> ids;
    for (size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
        if (text.compare(p, 4, "<!--") == 0) {
            const size_t e = text.find("-->", p + 4);
            if (e == std::string_view::npos) break;
            // Leaves p on the closing '>' so that the search goes on behind it. Nodes inside a
            // comment are thus not counted; an unclosed comment ends the scan, and the nodes found
            // so far are still counted.
            p = e + 2;
            continue;
        }
        if (text.compare(p, 9, "<![CDATA[") == 0) {
            const size_t e = text.find("]]>", p + 9);
            if (e == std::string_view::npos) break;
            p = e + 2;
            continue;
        }
        const bool bEnd = p + 1 < text.size() && text[p + 1] == '/';
        const std::string_view name = TagName(text, p + (bEnd ? 2 : 1));
        const size_t close = text.find('>', p);
        if (close == std::string_view::npos) break;
        const std::string_view tag = text.substr(p, close - p + 1);
        const bool bEmpty = close > p && text[close - 1] == '/';
        if (name == "node") {
            if (bEnd) {
                if (!open.empty()) open.pop_back();
            } else {
                // Nodes are referred to by index, because the vector moves them when it grows.
                const size_t i = nodes.size();
                nodes.emplace_back();
                // Each node adds at least 1 to the total, so the answer is already certain here;
                // leaving now also bounds the memory a huge text can take.
                if (nodes.size() > nStop) return nOver;
                (open.empty() ? roots : nodes[open.back()].children).push_back(i);
                const std::string strId = Attribute(tag, "id");
                // emplace keeps the first node when an id occurs twice.
                if (!strId.empty()) ids.emplace(strId, i);
                // A self-closing node has no end tag to pop it, so it must not be pushed.
                if (!bEmpty) {
                    if (open.size() >= kMaxNesting) return nOver;
                    open.push_back(i);
                }
            }
        } else if (!bEnd && !open.empty()) {
            if (name == "instance_node") {
                std::string strUrl = Attribute(tag, "url");
                // "#wheel" becomes "wheel", the form in which the ids are stored.
                if (!strUrl.empty() && strUrl[0] == '#') strUrl.erase(0, 1);
                nodes[open.back()].instances.push_back(std::move(strUrl));
            } else if (name == "instance_geometry" || name == "instance_controller") {
                // Charged to the innermost open node; the same tags outside any node are ignored.
                ++nodes[open.back()].nOwn;
            }
        }
        p = close;
    }
    // Each node's expanded count, children and instances first, by an
    // explicit stack (nesting and instance chains may be deep). A node
    // opened and not yet counted is on the path to the one at the top, so
    // reaching it again is an instance leading back to itself.
    std::vector<uint64_t> counts(nodes.size(), 0);
    std::vector<uint8_t> state(nodes.size(), 0);   // 0 new, 1 open, 2 counted
    // Ids are looked up after the whole text was read, so an instance may name a node that comes
    // later. An unknown id adds nothing, and an id instanced twice is listed twice, so it counts
    // twice.
    auto targets = [&](size_t i, std::vector<size_t>& out) {
        out = nodes[i].children;
        for (const std::string& id : nodes[i].instances) {
            const auto it = ids.find(id);
            if (it != ids.end()) out.push_back(it->second);
        }
    };
    std::vector<size_t> stack, next;
    for (size_t r = 0; r < nodes.size(); ++r) {
        if (state[r] == 2) continue;
        stack.push_back(r);
        while (!stack.empty()) {
            const size_t i = stack.back();
            if (state[i] == 0) {
                state[i] = 1;
                targets(i, next);
                for (size_t t : next) {
                    if (state[t] == 1) return nOver;
                    // A node may be pushed more than once before it is opened, for instance when
                    // its parent instances it twice. The lower copy comes to the top after the
                    // node was counted and is dropped by the state 2 check below.
                    if (state[t] == 0) stack.push_back(t);
                }
                continue;
            }
            stack.pop_back();
            if (state[i] == 2) continue;
            targets(i, next);
            uint64_t n = nodes[i].nOwn;
            // All targets are counted by now. Each node is worked out once and its count reused,
            // which matters because counts can double per level: nodes that each instance the one
            // before twice give 1, 3, 7, 15. The cap keeps such a chain from overflowing.
            for (size_t t : next) n = std::min(nOver, n + counts[t]);
            counts[i] = n;
            state[i] = 2;
        }
    }
    uint64_t nTotal = 0;
    // Just the outermost nodes are added, since nested ones are already in their parents' counts.
    // A node outside any other node counts here even if it is also instanced elsewhere.
    for (size_t r : roots) nTotal = std::min(nOver, nTotal + counts[r]);
    return nTotal;
}

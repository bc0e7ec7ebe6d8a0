#pragma once
// How many nodes a COLLADA document's tree becomes once every
// <instance_node> is expanded, counted from the text before the importer
// builds anything: a file of a few kilobytes whose nodes each instance the
// one below twice describes millions of nodes, and the importer would make
// them all. The count is an upper bound of what the importer makes (each
// node, its instanced geometries and controllers, and its instances'
// counts, once for every place it is reached from a top-level node);
// nothing of the text is trusted but its tag names and their "id" and
// "url" attributes.

#include <cstddef>
#include <cstdint>

// What an import may make: a model of that many nodes is far past any
// caption's, and an importer building them takes about 90 MB.
inline constexpr uint64_t kLm3dMaxColladaNodes = uint64_t(1) << 16;

// The count, or nStop + 1 as soon as it passes nStop, an instance leads
// back to itself, or nodes nest deeper than the count can follow.
uint64_t Lm3dColladaExpandedNodes(const char* pText, size_t cbText, uint64_t nStop);

#pragma once
// The parser's lists: doubly linked, counted, with an optional routine
// that destroys an item when the list frees it. Nodes come from the
// allocation table.

#include <cstdint>

namespace zil::psd {

struct CListNode {
    CListNode* prev;
    CListNode* next;
    void* item;
};

struct CList {
    CListNode* head;
    CListNode* tail;
    uint32_t count;
    void (*pfnDestroy)(void* item);
};

CList* ListCreate(void (*pfnDestroy)(void*));
// Destroys every item (when the list has a routine) and the list.
void ListFree(CList* pList);
// False when the node cannot be allocated (the item is then not taken).
bool ListPushBack(CList* pList, void* pItem);
bool ListPushFront(CList* pList, void* pItem);
// The item taken off that end, or null for an empty list.
void* ListPopFront(CList* pList);
void* ListPopBack(CList* pList);
void* ListAt(const CList* pList, uint32_t nIndex);
// Iteration: from ListFirst with ListNext, or from ListLast with ListPrev.
CListNode* ListFirst(const CList* pList);
CListNode* ListLast(const CList* pList);
inline CListNode* ListNext(const CListNode* pNode) { return pNode ? pNode->next : nullptr; }
inline CListNode* ListPrev(const CListNode* pNode) { return pNode ? pNode->prev : nullptr; }
// The first item for which the comparison answers 0 with pKey, or, without
// a comparison, the item that is pKey itself; null when none.
void* ListFind(const CList* pList, const void* pKey, int (*pfnCompare)(const void* pItem, const void* pKey));

} // namespace zil::psd

/*
 * Keeps a doubly linked list whose head, tail and count change together in each push and in
 * Unlink, through which both pops pass. The list owns its nodes; ListFree hands the items to
 * pfnDestroy, while a popped item returns to the caller undestroyed. Each public function that
 * takes a list accepts null.
 */
#include "scene3d/zil30_64/psd/PsdList.h"

#include "scene3d/zil30_64/psd/PsdAlloc.h"

namespace zil::psd {

CList* ListCreate(void (*pfnDestroy)(void*))
{
    CList* p = NewZeroed<CList>();
    if (p) p->pfnDestroy = pfnDestroy;
    return p;
}

void ListFree(CList* pList)
{
    if (!pList) return;
    for (CListNode* p = pList->head; p;) {
        // Read before the node is freed, as p->next is gone afterwards.
        CListNode* pNext = p->next;
        if (pList->pfnDestroy) pList->pfnDestroy(p->item);
        Free(p);
        p = pNext;
    }
    Free(pList);
}

bool ListPushBack(CList* pList, void* pItem)
{
    CListNode* p = pList ? NewZeroed<CListNode>() : nullptr;
    if (!p) return false;
    p->item = pItem;
    p->prev = pList->tail;
    // Without a tail the list is empty, so the new node becomes the head as well.
    if (pList->tail) pList->tail->next = p;
    else pList->head = p;
    pList->tail = p;
    ++pList->count;
    return true;
}

bool ListPushFront(CList* pList, void* pItem)
{
    CListNode* p = pList ? NewZeroed<CListNode>() : nullptr;
    if (!p) return false;
    p->item = pItem;
    p->next = pList->head;
    if (pList->head) pList->head->prev = p;
    else pList->tail = p;
    pList->head = p;
    ++pList->count;
    return true;
}

namespace {

void* Unlink(CList* pList, CListNode* p)
{
    // Popping from an empty list arrives here with a null node.
    if (!p) return nullptr;
    if (p->prev) p->prev->next = p->next;
    else pList->head = p->next;
    if (p->next) p->next->prev = p->prev;
    else pList->tail = p->prev;
    --pList->count;
    void* pItem = p->item;
    Free(p);
    return pItem;
}

} // namespace

void* ListPopFront(CList* pList) { return pList ? Unlink(pList, pList->head) : nullptr; }
void* ListPopBack(CList* pList) { return pList ? Unlink(pList, pList->tail) : nullptr; }

void* ListAt(const CList* pList, uint32_t nIndex)
{
    // This bound keeps the walk below from running past the tail.
    if (!pList || nIndex >= pList->count) return nullptr;
    CListNode* p = pList->head;
    while (nIndex--) p = p->next;
    return p->item;
}

CListNode* ListFirst(const CList* pList) { return pList ? pList->head : nullptr; }
CListNode* ListLast(const CList* pList) { return pList ? pList->tail : nullptr; }

void* ListFind(const CList* pList, const void* pKey, int (*pfnCompare)(const void*, const void*))
{
    // A linear search from the head, so duplicates of a key resolve to the earliest one pushed at
    // the back.
    for (CListNode* p = ListFirst(pList); p; p = p->next)
        if (pfnCompare ? pfnCompare(p->item, pKey) == 0 : p->item == pKey) return p->item;
    return nullptr;
}

} // namespace zil::psd

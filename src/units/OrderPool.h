#pragma once
#include <cstdint>

class AIOrder;

// The one pool of order records. It starts empty and grows by 1000 records whenever it runs dry;
// records stay made until the program ends.
// A record off the free list, unlinked, with whatever values it had when it was freed.
AIOrder* TakeOrder();
// Puts a record on the free list; its links are the list's from then on.
void ReleaseOrder(AIOrder* order);
// Deletes every record on the free list (the program's clean-up at exit).
void FreeOrderPool();
// Records made so far, and those on the free list.
int32_t OrderRecordsMade();
int32_t FreeOrderRecords();

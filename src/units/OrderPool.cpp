/*
 * Keeps released order records on a free list chained through m_next and hands them out again,
 * last released first. TakeOrder on an empty list makes a batch, which enters through
 * ReleaseOrder. After each call the made count less the free count is the number in use.
 */
#include "units/OrderPool.h"

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "units/AIOrder.h"

namespace {

constexpr int32_t kOrderBatch = 1000;

AIOrder* gFreeOrders = nullptr;
int32_t gOrdersMade = 0;
int32_t gOrdersFree = 0;

void GrowPool() {
    for (int32_t i = 0; i < kOrderBatch; ++i) {
        auto* order = new AIOrder();
        if (!order) {
            FatalError(kExitNoRoomForObject, "No room for order records\n");
        }
        ++gOrdersMade;
        ReleaseOrder(order);
    }
}

} // namespace

AIOrder* TakeOrder() {
    if (!gFreeOrders) GrowPool();
    AIOrder* order = gFreeOrders;
    gFreeOrders = order->Next();
    order->m_next = order->m_prev = nullptr;
    --gOrdersFree;
    return order;
}

void ReleaseOrder(AIOrder* order) {
    order->m_prev = nullptr;
    order->m_next = gFreeOrders;
    gFreeOrders = order;
    ++gOrdersFree;
}

void FreeOrderPool() {
    while (gFreeOrders) {
        AIOrder* order = gFreeOrders;
        gFreeOrders = order->Next();
        delete order;
        // Records still in use are not on the list and stay counted as made.
        --gOrdersMade;
    }
    gOrdersFree = 0;
}

int32_t OrderRecordsMade() {
    return gOrdersMade;
}

int32_t FreeOrderRecords() {
    return gOrdersFree;
}

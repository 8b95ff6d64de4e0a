/*
 * Hands every caller the same OrderEvents object, built on first use.
 */
#include "orders/OrderEvents.h"

namespace velora::orders {

OrderEvents& OrderEvents::instance()
{
    static OrderEvents events;
    return events;
}

}  // namespace velora::orders

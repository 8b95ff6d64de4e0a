/*
 * Creates the one notifier on first use and returns it.
 */
#include "data/OrderEvents.h"

namespace velora::data {

OrderEvents& OrderEvents::instance()
{
    static OrderEvents events;
    return events;
}

}  // namespace velora::data

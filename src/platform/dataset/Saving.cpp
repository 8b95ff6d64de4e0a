#include "platform/dataset/Saving.h"

namespace velora::dataset {

void postAndReread(Dataset& dataset, DatasetList headers)
{
    dataset.post();
    if (!dataset.cachedUpdates())
        dataset.refreshRow();
    for (Dataset* h : headers)
        if (h && h->isActive() && h->currentRow() >= 0)
            h->refreshRow();
}

void save(fb::Transaction& transaction, DatasetList changed, DatasetList lists)
{
    for (Dataset* d : changed)
        if (d && d->isEditing())
            d->post();
    for (Dataset* d : changed)
        if (d && d->cachedUpdates())
            d->applyUpdates();
    transaction.commitRetaining();
    reread(lists);
}

void cancel(fb::Transaction& transaction, DatasetList datasets)
{
    for (Dataset* d : datasets) {
        if (!d)
            continue;
        d->cancel();
        d->cancelUpdates();
    }
    transaction.rollbackRetaining();
    reread(datasets);
}

void deleteCurrent(fb::Transaction& transaction, Dataset& list, DatasetList dependents)
{
    list.remove();
    if (list.cachedUpdates())
        list.applyUpdates();
    transaction.commitRetaining();
    list.refresh();
    reread(dependents);
}

void reread(DatasetList lists)
{
    for (Dataset* d : lists)
        if (d && d->isActive())
            d->refresh();
}

}  // namespace velora::dataset

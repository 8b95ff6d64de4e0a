/*
 * Fixes the order of dataset and transaction calls. In save, cancel and deleteCurrent the
 * datasets' own changes are settled first, then the transaction ends retaining, and only then are
 * lists re-read, so they show the outcome. Nothing is caught here: an exception skips the
 * remaining steps.
 */
#include "platform/dataset/Saving.h"

namespace velora::dataset {

void postAndReread(Dataset& dataset, const DatasetList& headers)
{
    dataset.post();
    // Under cached updates the write waits for applyUpdates, so there is nothing new to re-read
    // yet.
    if (!dataset.cachedUpdates())
        dataset.refreshRow();
    for (Dataset* h : headers)
        if (h && h->isActive() && h->currentRow() >= 0)
            h->refreshRow();
}

void save(fb::Transaction& transaction, const DatasetList& changed, const DatasetList& lists)
{
    for (Dataset* d : changed)
        if (d && d->isEditing())
            d->post();
    // A separate pass, so a post that throws stops the save before this loop applies any cached
    // change.
    for (Dataset* d : changed)
        if (d && d->cachedUpdates())
            d->applyUpdates();
    transaction.commitRetaining();
    reread(lists);
}

void cancel(fb::Transaction& transaction, const DatasetList& datasets)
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

void deleteCurrent(fb::Transaction& transaction, Dataset& list, const DatasetList& dependents)
{
    list.remove();
    if (list.cachedUpdates())
        list.applyUpdates();
    transaction.commitRetaining();
    list.refresh();
    reread(dependents);
}

void reread(const DatasetList& lists)
{
    for (Dataset* d : lists)
        if (d && d->isActive())
            d->refresh();
}

void reopenAt(Dataset& list, const QString& field, const QVariant& value)
{
    if (!list.isActive())
        return;
    list.close();
    list.open();
    list.locate(field, value);
}

}  // namespace velora::dataset

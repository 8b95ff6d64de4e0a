#pragma once
// The one way every window saves, cancels and deletes. Each function is one
// step of a window's command; a failure throws and leaves the datasets and
// the transaction as they were, so the user can correct and retry or cancel.

#include "platform/dataset/Dataset.h"

#include <QList>

namespace velora::dataset {

using DatasetList = QList<Dataset*>;

// Posts the row and re-reads it, and then each header whose values the
// database derives from it (an order after one of its lines).
void postAndReread(Dataset& dataset, const DatasetList& headers = {});

// Save command: post the row being edited, apply the pending changes of each
// dataset in the order given, commit retaining, then fully re-read every open
// list that shows the changed tables, keeping each where it was.
void save(fb::Transaction& transaction, const DatasetList& changed, const DatasetList& lists = {});

// Cancel command: discard the pending changes, roll back retaining and
// re-read the window's datasets.
void cancel(fb::Transaction& transaction, const DatasetList& datasets);

// Deleting from a list (after the window's confirmation and checks): delete
// the current row, apply, commit retaining, re-read the list and the lists
// that depend on it.
void deleteCurrent(fb::Transaction& transaction, Dataset& list, const DatasetList& dependents = {});

// Fully re-reads the open ones among the lists.
void reread(const DatasetList& lists);

// Reads an open list again from its start and puts it on the row whose
// field holds the value (the row just saved); a closed list stays closed.
void reopenAt(Dataset& list, const QString& field, const QVariant& value);

}  // namespace velora::dataset

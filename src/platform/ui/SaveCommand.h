#pragma once
// What the "Kaydet" and "İptal" commands of an editing window do, set up
// once when the window is built:
//
//   Kaydet  the checks and steps in the order they were added (a check that
//           refuses stops the command there, having told the user why and put
//           the focus where the fault is), then the one saving way (post,
//           apply, commit retaining, re-read the lists), then the follow-up
//           steps. A database or toolkit error shows the standard error
//           message and stops the command; the window keeps its data and
//           transaction. A command stopped before the commit runs the undo
//           steps, which remove what the steps made outside the database.
//   İptal   discard the pending changes, roll back retaining, re-read.

#include "platform/dataset/Saving.h"

#include <QList>
#include <functional>

class QWidget;

namespace velora::ui {

class SaveCommand {
public:
    // The transaction, the datasets whose changes are saved (posted and
    // applied in this order) and the open lists re-read after the commit.
    void saves(fb::Transaction& transaction, const dataset::DatasetList& changed,
               const dataset::DatasetList& lists = {});

    // True lets the command go on.
    void check(std::function<bool()> check);
    void step(std::function<void()> step);
    // Runs after the commit.
    void followUp(std::function<void()> step);
    // Runs when the command stops before the commit.
    void undo(std::function<void()> step);

    // True when the changes were saved and every follow-up ran.
    bool save(QWidget* parent) const;
    // True when the changes were discarded.
    bool cancel(QWidget* parent) const;

private:
    fb::Transaction* transaction_ = nullptr;
    dataset::DatasetList changed_;
    dataset::DatasetList lists_;
    QList<std::function<bool()>> steps_;
    QList<std::function<void()>> followUps_;
    QList<std::function<void()>> undo_;
};

}  // namespace velora::ui

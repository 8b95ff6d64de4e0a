/*
 * Collects a window's checks, steps, follow-ups and undo steps, and runs them when the user saves.
 * Checks and steps share one list, so they run in exactly the order they were added. saves() must
 * be called before save() or cancel(), as both need the transaction.
 */
#include "platform/ui/SaveCommand.h"

#include "platform/ui/Messages.h"

namespace velora::ui {

void SaveCommand::saves(fb::Transaction& transaction, const dataset::DatasetList& changed,
                        const dataset::DatasetList& lists)
{
    transaction_ = &transaction;
    changed_ = changed;
    lists_ = lists;
}

void SaveCommand::check(std::function<bool()> check) { steps_.append(std::move(check)); }

void SaveCommand::step(std::function<void()> step)
{
    steps_.append([step = std::move(step)] {
        step();
        return true;
    });
}

void SaveCommand::followUp(std::function<void()> step) { followUps_.append(std::move(step)); }

void SaveCommand::undo(std::function<void()> step) { undo_.append(std::move(step)); }

bool SaveCommand::save(QWidget* parent) const
{
    Q_ASSERT(transaction_);
    // A refusal leaves the lambda without an exception, so it is recorded separately from an
    // error.
    bool refused = false;
    auto undoSteps = [this] {
        for (const auto& step : undo_)
            step();
    };
    const bool done = Messages::attempt(parent, [&] {
        try {
            for (const auto& step : steps_)
                if (!step()) {
                    refused = true;
                    undoSteps();
                    return;
                }
            dataset::save(*transaction_, changed_, lists_);
        } catch (...) {
            // Undo first, then rethrow, so that attempt() still sees the error.
            undoSteps();
            throw;
        }
        // Outside the try block: the commit is done, so a failing follow-up must not run the undo
        // steps.
        for (const auto& step : followUps_)
            step();
    });
    return done && !refused;
}

bool SaveCommand::cancel(QWidget* parent) const
{
    Q_ASSERT(transaction_);
    return Messages::attempt(parent, [&] { dataset::cancel(*transaction_, changed_); });
}

}  // namespace velora::ui

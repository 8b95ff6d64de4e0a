/*
 * Holds the process-wide state behind OpenWindows: one pointer for each kind of card, the list of
 * unfinished cards and the openers. The card references bind to their pointer by reference, so the
 * shared base class sets and clears it.
 */
#include "data/OpenWindows.h"

#include <utility>

namespace velora::data {

namespace {

OpenOrderCard* openOrderCard = nullptr;
QWidget* openCustomerCard = nullptr;
QList<UnfinishedCard*> unfinished;

// Built at the first call, so it exists whether openers() or setOpeners() comes first.
WindowOpeners& registered()
{
    static WindowOpeners openers;
    return openers;
}

}  // namespace

OpenOrderCard* OpenWindows::orderCard() { return openOrderCard; }

QWidget* OpenWindows::customerCard() { return openCustomerCard; }

QList<UnfinishedCard*> OpenWindows::unfinishedCards() { return unfinished; }

const WindowOpeners& OpenWindows::openers() { return registered(); }

void OpenWindows::setOpeners(WindowOpeners openers) { registered() = std::move(openers); }

OpenWindows::UnfinishedReference::UnfinishedReference(UnfinishedCard* card)
    : card_(card)
{
    unfinished.append(card);
}

OpenWindows::UnfinishedReference::~UnfinishedReference() { unfinished.removeOne(card_); }

OpenWindows::OrderCardReference::OrderCardReference(OpenOrderCard* card)
    : CardReference(openOrderCard, card)
{
}

OpenWindows::CustomerCardReference::CustomerCardReference(QWidget* card)
    : CardReference(openCustomerCard, card)
{
}

}  // namespace velora::data

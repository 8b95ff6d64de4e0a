/*
 * Keeps the process-wide pointers to open cards and the set of window openers. Reference objects
 * enter a card when constructed and take it out when destroyed; the cards are not owned here.
 */
#include "data/OpenWindows.h"

#include <utility>

namespace velora::data {

namespace {

OpenOrderCard* openOrderCard = nullptr;
QWidget* openCustomerCard = nullptr;
QList<UnfinishedCard*> unfinished;

// Built on first use, so it is ready whatever the order of static initialisation.
WindowOpeners& registered()
{
    static WindowOpeners openers;
    return openers;
}

}  // namespace

OpenOrderCard* OpenWindows::orderCard() { return openOrderCard; }

QWidget* OpenWindows::customerCard() { return openCustomerCard; }

// Returns a copy, so cards may close while the caller walks the list.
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
    : card_(card)
{
    openOrderCard = card;
}

OpenWindows::OrderCardReference::~OrderCardReference()
{
    // A card opened later has taken the reference over; it stays.
    if (openOrderCard == card_)
        openOrderCard = nullptr;
}

OpenWindows::CustomerCardReference::CustomerCardReference(QWidget* card)
    : card_(card)
{
    openCustomerCard = card;
}

OpenWindows::CustomerCardReference::~CustomerCardReference()
{
    // Clears only its own entry; a card opened later stays named.
    if (openCustomerCard == card_)
        openCustomerCard = nullptr;
}

}  // namespace velora::data

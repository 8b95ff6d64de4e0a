/*
 * Carries out the commands of a call notice by passing them to the order and customer cards along
 * with the main window. An order card opened this way is also announced to the call log, so the
 * order can be tied to its call. The caller learns the outcome from the returned id.
 */
#include "app/CagriIslemleri.h"

#include "calls/CagriKaydi.h"
#include "customers/cari_kart.h"
#include "data/OpenWindows.h"
#include "orders/Siparis_Kart.h"

namespace velora::app {

CagriIslemleri::CagriIslemleri(data::TFrm_DataModule& dm, QWidget* mainWindow, calls::CagriKaydi* log)
    : dm_(dm)
    , main_(mainWindow)
    , log_(log)
{
}

bool CagriIslemleri::isOrderCardOpen() const { return orders::isOrderCardOpen(); }

qint64 CagriIslemleri::openNewOrder(const QString& line, const QString& number, int customerId)
{
    orders::TFrm_Siparis_Kart* card = orders::newOrderFromCall(dm_, main_, line, number, customerId);
    // The order saved from the notice answers the latest call from that line and number.
    if (card && log_)
        log_->expectOrder(card->orderId(), 0, line, number);
    return card ? card->orderId() : 0;
}

bool CagriIslemleri::hasLastOrder(int customerId) { return orders::lastOrderOf(dm_, customerId).has_value(); }

qint64 CagriIslemleri::openRepeatOrder(const QString& line, const QString& number, int customerId)
{
    orders::TFrm_Siparis_Kart* card = orders::repeatLastOrderFromCall(dm_, main_, line, number, customerId);
    // The log may be absent, either because none was given or because it has since been destroyed;
    // the card still opens.
    if (card && log_)
        log_->expectOrder(card->orderId(), 0, line, number);
    return card ? card->orderId() : 0;
}

bool CagriIslemleri::isCustomerCardOpen() const { return data::OpenWindows::customerCard() != nullptr; }

void CagriIslemleri::editCustomer(int customerId)
{
    customers::TFrm_Cari_Kart::editFromCall(dm_, main_, QString::number(customerId));
}

int CagriIslemleri::addCustomerFromCall(const QString& number)
{
    const std::optional<qint64> id = customers::TFrm_Cari_Kart::newFromCall(dm_, main_, number);
    // -1 tells the notice that no customer was added; a real id is narrowed from 64 bits to int.
    return id ? int(*id) : -1;
}

}  // namespace velora::app

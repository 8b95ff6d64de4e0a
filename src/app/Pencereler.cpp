/*
 * Fills one WindowOpeners value with a function for each kind of window that other folders may ask
 * for, then hands the whole set to data::OpenWindows. Callers there know only the openers, so the
 * orders, customers, stock and cash folders need not include each other. Most entries are thin
 * lambdas that fit a folder's own function to the opener's signature; the rest are assigned
 * directly.
 */
#include "app/Pencereler.h"

#include "cash/Kasa_Fis.h"
#include "customers/Cari_Arama.h"
#include "customers/Depozito.h"
#include "customers/Notlar.h"
#include "customers/cari_kart.h"
#include "data/OpenWindows.h"
#include "orders/Siparis_Kart.h"
#include "stock/Stok_Fiyat.h"

namespace velora::app {

void registerWindows()
{
    using data::TFrm_DataModule;
    using Parent = data::WindowOpeners::Parent;
    data::WindowOpeners o;

    o.newOrder = [](TFrm_DataModule& dm, Parent parent) { orders::newOrder(dm, parent); };
    o.newOrderForCustomer = [](TFrm_DataModule& dm, Parent parent, const QVariant& customerId) {
        orders::newOrderForCustomer(dm, parent, customerId);
    };
    // The caller gets the new card's order id and not the card itself, which keeps the card's type
    // out of the data folder. A null card becomes nullopt, so an answer without a value means that
    // no card came back.
    o.newOrderFromCall = [](TFrm_DataModule& dm, Parent parent, const QString& line, const QString& number,
                            int customerId) -> std::optional<qint64> {
        if (orders::TFrm_Siparis_Kart* card = orders::newOrderFromCall(dm, parent, line, number, customerId))
            return card->orderId();
        return std::nullopt;
    };
    o.repeatOrderForCustomer = [](TFrm_DataModule& dm, Parent parent, const QVariant& customerId) {
        orders::repeatLastOrderForCustomer(dm, parent, customerId);
    };
    o.editOrder = [](TFrm_DataModule& dm, Parent parent, const QVariant& orderId) {
        orders::editOrder(dm, parent, orderId);
    };
    o.editOrderModal = orders::editOrderModal;

    o.editCustomerFromOrderList = [](TFrm_DataModule& dm, Parent parent, const QVariant& customerId) {
        customers::TFrm_Cari_Kart::editFromOrderList(dm, parent, customerId);
    };
    o.editCustomerFromOrderCard = [](TFrm_DataModule& dm, Parent parent, const QVariant& customerId) {
        customers::TFrm_Cari_Kart::editFromOrderCard(dm, parent, customerId);
    };
    o.newCustomerFromOrder = customers::TFrm_Cari_Kart::newFromOrder;
    o.searchCustomer = customers::TFrm_Cari_Arama::execute;
    o.productNotes = [](TFrm_DataModule& dm, Parent parent) {
        customers::TFrm_Notlar::execute(dm, customers::TFrm_Notlar::Stok, parent);
    };
    o.editDeposit = customers::depozitoDuzenle;

    o.pickPrice = stock::TFrm_Stok_Fiyat::pick;

    o.newCashVoucher = [](TFrm_DataModule& dm, Parent parent, const data::YeniKasaFisi& preset) {
        return cash::yeniKasaFisi(dm, parent, preset);
    };
    o.editCashVoucher = [](TFrm_DataModule& dm, Parent parent, const QVariant& id) {
        return cash::kasaFisiDuzenle(dm, parent, id);
    };

    // Set in one move once the local set is filled, so no half-filled set is handed over. o must
    // not be used after this line.
    data::OpenWindows::setOpeners(std::move(o));
}

}  // namespace velora::app

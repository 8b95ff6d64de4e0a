/*
 * Marks an order delivered from outside its card. teslimEt() loads the row through
 * siparisSatiri(), leaves at once when the order is missing or already delivered, and otherwise
 * writes the delivery columns, saves, and only then re-reads the lists so that they show the new
 * state.
 */
#include "data/SiparisTeslim.h"

#include "data/Kolonlar.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Saving.h"

#include <QDateTime>

namespace velora::data {

using namespace kolon;

const QStringList& siparisToplamAlanlari()
{
    static const QStringList fields {QStringLiteral("TOPLAM"), QStringLiteral("TAHSILAT"), QStringLiteral("BAKIYE"),
                                     QStringLiteral("TESLIM_SURESI")};
    return fields;
}

std::unique_ptr<dataset::Dataset> siparisSatiri(fb::Transaction& tr, const QVariant& orderId)
{
    auto order = std::make_unique<dataset::Dataset>(&tr, QStringLiteral("select * from siparis where id = :p1"));
    order->setUpdateTable(QStringLiteral("SIPARIS"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_ID"));
    order->setReadOnlyFields(siparisToplamAlanlari());
    order->setParam(QStringLiteral("p1"), orderId);
    order->open();
    // An unknown id gives a null pointer, which teslimEt() reports as Yok.
    if (order->isEmpty())
        return nullptr;
    return order;
}

Teslim teslimEt(TFrm_DataModule& dm, const QVariant& orderId)
{
    const auto order = siparisSatiri(dm.Tr_Siparis, orderId);
    if (!order)
        return Teslim::Yok;
    if (order->value(TESLIM_EDILDI).toString() == QLatin1String("True"))
        return Teslim::Zaten;
    const QTime now = QTime::currentTime();
    order->edit();
    order->setValue(QStringLiteral("TESLIM"), QDate::currentDate());
    // The clock is read once, so the three parts belong to one moment; the milliseconds are
    // dropped: 14:05:09.873 is written as 14:05:09.
    order->setValue(QStringLiteral("TESLIM_SAAT"), QTime(now.hour(), now.minute(), now.second()));
    order->setValue(QStringLiteral("DURUM"), 3);
    order->setValue(TESLIM_EDILDI, QStringLiteral("True"));
    dataset::save(dm.Tr_Siparis, {order.get()});
    dataset::reread({dm.Tbl_Siparis_Liste, dm.Tbl_Gunluk_Siparis, dm.Tbl_Cari_Liste, dm.Tbl_Cari_Hareket,
                     dm.Tbl_Siparisler});
    return Teslim::Edildi;
}

}  // namespace velora::data

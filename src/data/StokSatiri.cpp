#include "data/StokSatiri.h"

#include "platform/dataset/Dataset.h"

#include <QDateTime>

namespace velora::data {

void openStockRow(dataset::Dataset& rows, const QVariant& id)
{
    rows.close();
    // The movements are never read as a whole here.
    rows.setSelectSql(QStringLiteral(
        "select \n    siparis_stok.* ,\n    cari.cari_adi,\n    cari.cari_kodu\nfrom siparis_stok\n"
        "   left join cari on (siparis_stok.cari_id = cari.id)\nwhere siparis_stok.id = :ID"));
    rows.setParam(QStringLiteral("ID"), id);
    rows.open();
}

void startStockRow(dataset::Dataset& rows, const QVariantMap& values)
{
    rows.insert();  // the key is drawn now
    const QDateTime now = QDateTime::currentDateTime();
    rows.setValue(QStringLiteral("TARIH"), now.date());
    rows.setValue(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows.setValue(it.key(), it.value());
    rows.post();  // kept in the dataset until "Kaydet"
    rows.edit();
}

}  // namespace velora::data

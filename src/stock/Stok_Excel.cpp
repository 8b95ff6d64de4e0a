#include "stock/Stok_Excel.h"

#include "data/datamodul.h"
#include "platform/dataset/Saving.h"

namespace velora::stock {

namespace {

// The order counts: writeProducts pairs the field at position i with the value at position i of a
// row. The third value marks the fields read as numbers.
QList<data::ImportField> productFields()
{
    QList<data::ImportField> f {
        {QStringLiteral("Ürün Kodu Kolon No :"), QStringLiteral("STOK_KODU"), false, 50},
        {QStringLiteral("Ürün Adı Kolon No :"), QStringLiteral("STOK_ADI"), false, 200},
    };
    for (int i = 1; i <= 6; ++i)
        f.append({i == 5 ? QStringLiteral("Fiyat  5 Kolon No :") : QStringLiteral("Fiyat %1 Kolon No :").arg(i),
                  QStringLiteral("FIYAT_%1").arg(i), true, 0});
    f.append({
        {QStringLiteral("KDV Oranı Kolon No :"), QStringLiteral("KDV_ORANI"), true, 0},
        {QStringLiteral("Ölçü Birimi Kolon No :"), QStringLiteral("BIRIM"), false, 50},
        {QStringLiteral("Notlar Kolon No :"), QStringLiteral("NOTLAR"), false, 0},
    });
    return f;
}

void writeProducts(data::TFrm_DataModule& dm, data::SheetImportWindow& window, const QVariant& groupId,
                   const data::ImportRows& rows, const std::function<void(int)>& progress)
{
    // The product card's dataset, opened empty: the import only adds rows,
    // kept until they are all written at once.
    dataset::Dataset& card = *dm.Tbl_Stok_Kart;
    card.close();
    // The condition matches no row yet still yields the columns of stok, which the inserts fill.
    card.setSelectSql(QStringLiteral("select * from stok where 1=0"));
    card.setCachedUpdates(true);
    // Being a local object, it cleans up after the commit as well as when a step below throws. Its
    // own errors are swallowed because an exception leaving a destructor ends the program.
    struct Restore {
        dataset::Dataset& card;
        ~Restore()
        {
            // Rows not written are dropped; the dataset is left as the card expects it.
            try {
                card.cancelUpdates();
                card.close();
                card.setCachedUpdates(false);
            } catch (...) {
            }
        }
    } restore {card};
    card.open();
    const QList<data::ImportField>& f = window.fields();
    for (int r = 0; r < rows.size(); ++r) {
        const data::ImportRow row = rows.row(r);
        card.insert();
        card.setValue(QStringLiteral("STOK_GRUP_ID"), groupId);
        // A value that is not valid is skipped, so that column is not set for the new product.
        for (int i = 0; i < f.size(); ++i)
            if (row[i].isValid())
                card.setValue(f[i].field, row[i]);
        card.post();
        progress(r + 1);
    }
    card.applyUpdates();
    dm.Tr_Kayit.commitRetaining();
}

}  // namespace

// std::ref is needed because bind_front would otherwise copy the data module; the four other
// arguments of writeProducts are supplied by the caller.
TFrm_Stok_Excel::TFrm_Stok_Excel(data::TFrm_DataModule& dm, QWidget* parent)
    : SheetImportWindow({QStringLiteral("Frm_Stok_Excel"), dm.Tbl_Stok_Grup,
                         QStringLiteral("Aktarım yapılacak ürün grubunu seçiniz."),
                         QStringLiteral("Aktarım yapılacak alanların excel'deki kolon numaralarını giriniz."),
                         productFields(),
                         std::bind_front(writeProducts, std::ref(dm)), {dm.Tbl_Stok_Liste}},
                        parent)
{
}

}  // namespace velora::stock

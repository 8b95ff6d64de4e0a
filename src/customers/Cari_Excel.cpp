#include "customers/Cari_Excel.h"

#include "data/Kolonlar.h"
#include "data/OpenWindows.h"
#include "data/datamodul.h"
#include "platform/dataset/Saving.h"

#include <optional>

namespace velora::customers {

using namespace data::kolon;

namespace {

// The first name and the surname are no columns of their own: they join
// the name.
const QString ADI = QStringLiteral("ADI");
const QString SOYADI = QStringLiteral("SOYADI");

QList<data::ImportField> customerFields()
{
    QList<data::ImportField> f {
        {QStringLiteral("Müşteri Kodu Kolon No :"), CARI_KODU, false, 50},
        {QStringLiteral("Ünvanı Kolon No :"), CARI_ADI, false, 200},
        {QStringLiteral("Adı Kolon No :"), ADI, false, 200},
        {QStringLiteral("Soyadı Kolon No :"), SOYADI, false, 200},
    };
    for (int i = 1; i <= 6; ++i)
        f.append({QStringLiteral("Telefon %1 Kolon No :").arg(i), QStringLiteral("TELEFON_%1").arg(i), false, 50});
    f.append({
        {QStringLiteral("Açık Adres Kolon No :"), QStringLiteral("ACIK_ADRES"), false, 0},
        {QStringLiteral("Adres Tarifi Kolon No :"), QStringLiteral("ADRES_TARIFI"), false, 0},
        {QStringLiteral("E-Posta Kolon No :"), QStringLiteral("EMAIL"), false, 200},
        {QStringLiteral("Fatura Ünvan Kolon No :"), QStringLiteral("FATURA_UNVANI"), false, 200},
        {QStringLiteral("Fatura Adres Kolon No :"), QStringLiteral("FATURA_ADRES"), false, 0},
        {QStringLiteral("Vergi Dairesi Kolon No :"), QStringLiteral("VERGI_DAIRESI"), false, 100},
        {QStringLiteral("Vergi No Kolon No :"), QStringLiteral("VERGI_NO"), false, 50},
        {QStringLiteral("Notlar Kolon No :"), QStringLiteral("NOTLAR"), false, 0},
    });
    return f;
}

void writeCustomers(data::TFrm_DataModule& dm, data::SheetImportWindow& window, const QVariant& groupId,
                    const data::ImportRows& rows, const std::function<void(int)>& progress)
{
    const QList<data::ImportField>& f = window.fields();
    // Imported customers draw no code from the counter: the code is the
    // sheet's, or none without a code column, and the counter stays.
    QVector<int> nameParts;
    for (int i = 0; i < f.size(); ++i)
        if (f[i].field == CARI_ADI || f[i].field == ADI || f[i].field == SOYADI)
            nameParts << i;

    // While the rows are written the import is the open customer card: the
    // call popup does not open another one meanwhile. A card open already
    // keeps its reference (taking it over would clear it at the end).
    std::optional<data::OpenWindows::CustomerCardReference> asCard;
    if (!data::OpenWindows::customerCard())
        asCard.emplace(&window);
    // The rows go to the database as they are posted, in a transaction of
    // the import's own that commits once at the end; a failure on the way
    // ends it rolled back, so nothing of the import stays. (Holding the rows
    // back for one apply under a savepoint would give the same result at
    // several times the engine's cost for a large sheet.)
    fb::Transaction tr(dm.Database);
    dataset::Dataset card(&tr, QStringLiteral("select * from CARI where 1=0"));
    card.setUpdateTable(QStringLiteral("CARI"), QStringLiteral("ID"), QStringLiteral("GEN_CARI_ID"));
    card.open();
    for (int r = 0; r < rows.size(); ++r) {
        const data::ImportRow row = rows.row(r);
        card.insert();
        card.setValue(QStringLiteral("CARI_GRUP_ID"), groupId);
        QStringList name;
        for (int i = 0; i < f.size(); ++i) {
            if (!row[i].isValid())
                continue;
            if (nameParts.contains(i)) {
                if (!row[i].isNull())
                    name << row[i].toString();
            } else {
                card.setValue(f[i].field, row[i]);
            }
        }
        if (!name.isEmpty())
            card.setValue(CARI_ADI, name.join(u' '));
        card.post();
        progress(r + 1);
    }
    tr.commit();
}

}  // namespace

TFrm_Cari_Excel::TFrm_Cari_Excel(data::TFrm_DataModule& dm, QWidget* parent)
    : SheetImportWindow({QStringLiteral("Frm_Cari_Excel"), dm.Tbl_Cari_Grup,
                         QStringLiteral("Aktarım yapılacak grup seçiniz."),
                         QStringLiteral("Aktarım yapılacak alanların Excel'deki  Kolon numaralarını giriniz :"),
                         customerFields(),
                         std::bind_front(writeCustomers, std::ref(dm)), {dm.Tbl_Cari_Liste, dm.Tbl_Cari_Arama}},
                        parent)
{
}

}  // namespace velora::customers

/*
 * Opens the container movement window for a new or a stored row and builds its inputs and checks.
 * Both entry functions give VoucherWindow::open a callback that readies a row in the shared
 * dataset Tbl_Stok_Fis, and the constructor then binds its inputs to that row. The inputs come
 * first because the checks registered after them refer to their widgets, and finish() closes the
 * setup.
 */
#include "customers/Depozito.h"

#include "data/Kolonlar.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Fb.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <cmath>

namespace velora::customers {

using dataset::Dataset;
using ui::Messages;
using namespace data::kolon;

bool yeniDepozito(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& cariId)
{
    Dataset& fis = *dm.Tbl_Stok_Fis;
    return data::VoucherWindow::open<TFrm_Depozito>(
        parent, fis,
        [&] {
            // The null id asks for a new row, filled from the values listed. DEPOZITOLU 2 is what
            // the statement of Zimmet_Liste selects on; a row without it would not count in that
            // list.
            return data::openStockRow(fis, QVariant(),
                                      {{QStringLiteral("ISLEM_YERI"), ZimmetIslemi},
                                       {QStringLiteral("CARI_ID"), cariId},
                                       {QStringLiteral("DEPOZITOLU"), 2}});
        },
        dm, parent);
}

bool depozitoDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id)
{
    Dataset& fis = *dm.Tbl_Stok_Fis;
    return data::VoucherWindow::open<TFrm_Depozito>(
        parent, fis,
        [&] {
            // When the row cannot be opened the callback ends with false, before anything is put
            // into edit state.
            if (!data::openStockRow(fis, id))
                return false;
            fis.first();
            fis.edit();
            return true;
        },
        dm, parent);
}

// The product list offers only stock marked DEPOZITOLU='True'. Its column bos nets the movements
// of all customers together, taken back minus given: 10 back and 14 given make -4, the opposite
// sign to the zimmet figure of Zimmet_Liste. It is null for a product without movements.
TFrm_Depozito::TFrm_Depozito(data::TFrm_DataModule& dm, QWidget* parent)
    : VoucherWindow(dm, dm.Tbl_Stok_Fis, QStringLiteral("Zimmet(Depozito) İşlemleri"), QStringLiteral("Frm_Depozito"),
                    parent)
    , Tbl_Stok(lookupList(QStringLiteral("Tbl_Stok"),
                          QStringLiteral("select stok.*,\n(select sum(giris_bos)-sum(cikis_bos) from siparis_stok "
                                         "where stok_id=stok.id) as bos\nfrom stok\nWHERE DEPOZITOLU='True'")))
{
    setNotice(Notice::Information);
    centreOnOwner();
    openLists();
    Tbl_Stok->fetchAll();

    cmbStok = addLookup(QStringLiteral("Ürün :"), QStringLiteral("STOK_ID"), Tbl_Stok, QStringLiteral("STOK_ADI"));
    edtMiktar = addNumber(QStringLiteral("Miktar :"), ALINAN_BOS, &dm.para_ondalik_format);
    edtTarih = addDate(QString(), QStringLiteral("TARIH"));
    edtSaat = addTime(QStringLiteral("SAAT"), true);
    addRow(QStringLiteral("Tarih :"), {edtTarih, edtSaat});
    cmbGirisCikis = addChoice(QStringLiteral("Alınan/Verilen :"), GIRIS_CIKIS,
                              {{QStringLiteral("Alınan"), 1}, {QStringLiteral("Verilen"), 2}});
    lblCariAdi = new QLabel(this);
    lblCariAdi->setObjectName(QStringLiteral("CARI_ADI"));
    lblCariAdi->setWordWrap(true);
    // The name of the row's customer (a new row has not read it with the row).
    link()->bind(lblCariAdi, QStringLiteral("CARI_ID"), [this, &dm](const QVariant& id) {
        QString name;
        if (!id.isNull())
            Messages::attempt(this, [&] {
                name = fb::selectValue(dm.Tr_Tanim, QStringLiteral("select cari_adi from cari where id = :id"),
                                       {{QStringLiteral("id"), id}})
                           .toString();
            });
        // Also reached with a null id or after a failed read; name is then still empty, so the
        // label does not go on showing the previous customer.
        lblCariAdi->setText(name);
    });
    form()->addRow(lblCariAdi);

    require(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün Seçiniz !"),
            [](const QVariant& v) { return !v.isNull(); });
    // toInt() turns null into 0, so a direction never chosen is refused, while 1 and 2 pass.
    require(GIRIS_CIKIS, cmbGirisCikis, QStringLiteral("Alınan/Verilen Durumunu Seçiniz !"),
            [](const QVariant& v) { return v.toInt() != 0; });
    saving().check([this] {
        if (!acceptNumbers({edtMiktar}, QStringLiteral("Miktar alanına geçerli bir sayı giriniz !")))
            return false;
        // Null and 0 get the first message. -3, an infinity or NaN pass that test, as NaN == 0 is
        // false, and are refused by the next one; 2.5 passes both.
        const QVariant v = link()->value(ALINAN_BOS);
        if (v.isNull() || v.toDouble() == 0)
            return refuse(edtMiktar, QStringLiteral("Miktar Girişi Yapınız !"));
        // A negative count would turn the movement around behind its direction.
        if (!std::isfinite(v.toDouble()) || v.toDouble() < 0)
            return refuse(edtMiktar, QStringLiteral("Miktar sıfırdan büyük olmalıdır !"));
        return true;
    });
    // Zimmet_Liste shows its netted lines through Tbl_Siparisler, so that dataset belongs among
    // the lists named here.
    saves({record()}, {dm.Tbl_Stok_Liste, dm.Tbl_Stok_Hareket, dm.Tbl_Siparisler, dm.Tbl_Cari_Liste});
    finish();
}

void TFrm_Depozito::showEvent(QShowEvent* event)
{
    VoucherWindow::showEvent(event);
    cmbStok->setFocus();
}

}  // namespace velora::customers

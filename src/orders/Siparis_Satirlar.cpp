// The order card's working tabs: the product lines ("Sipariş Detay") and the
// delivery data with the payments ("Teslimat Bilgisi"). Every change is
// written inside the card's transaction at once and what the database
// derives from it (line amounts, the order's total, collection and balance,
// the customer's balance and containers) is read back.

#include "orders/Siparis_Kart.h"

#include "data/Kolonlar.h"
#include "data/SiparisTahsilat.h"
#include "orders/CellGrid.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/Messages.h"

namespace velora::orders {

using dataset::Dataset;
using ui::Messages;
using namespace data::kolon;

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Whether the product is sold in a returnable container (STOK.DEPOZITOLU).
bool containerProduct(fb::Transaction& tr, const QVariant& productId)
{
    if (isNull(productId))
        return false;
    fb::Statement st(tr, QStringLiteral("select DEPOZITOLU from STOK where ID = :ID"));
    st.bind(QStringLiteral("ID"), productId);
    st.execute();
    return st.next() && st.value(0).toString() == QLatin1String("True");
}

// The empties a line takes back unless the user says otherwise: as many as
// it delivers for a container product, none for any other.
QVariant defaultEmpties(bool container, const QVariant& quantity)
{
    return container ? QVariant(isNull(quantity) ? 0.0 : quantity.toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

}  // namespace

// A cell of a line or a payment was changed and posted: the row, the
// order's sums and the customer's balances are read back.
void TFrm_Siparis_Kart::writeThrough(Dataset* rows)
{
    if (!liveEdit(rows))
        return;
    Messages::attempt(this, [&] {
        Tbl_Siparis->edit();
        dataset::postAndReread(*rows);
        lineOrPaymentWritten();
    });
}

// A changed product or quantity carries the empties of a line added in
// this card along until the user types its empties.
void TFrm_Siparis_Kart::lineEdited(int, const QString& field)
{
    Dataset& line = *Tbl_Siparis_Satir;
    if (liveEdit(&line) && line.currentRow() >= 0) {
        const qint64 id = line.value(QStringLiteral("ID")).toLongLong();
        if (field == ALINAN_BOS) {
            defaultEmpties_.remove(id);
        } else if ((field == STOK_ID || field == MIKTAR) && defaultEmpties_.contains(id)) {
            Messages::attempt(this, [&] {
                line.edit();
                line.setValue(ALINAN_BOS,
                              defaultEmpties(containerProduct(Tr1, line.value(STOK_ID)), line.value(MIKTAR)));
            });
        }
    }
    writeThrough(&line);
}

void TFrm_Siparis_Kart::paymentEdited() { writeThrough(Tbl_Siparis_Tahsilat); }

// ------------------------------------------------------------------ lines

// Appends one line of the product (may be null) and quantity, posts it and
// reads it back with the order's sums; the caller handles what is thrown.
void TFrm_Siparis_Kart::appendLine(const QVariant& productId, double quantity)
{
    Dataset& order = *Tbl_Siparis;
    Dataset& line = *Tbl_Siparis_Satir;
    order.edit();
    line.last();
    line.append();
    line.setValue(SIPARIS_ID, order.key());
    line.setValue(CARI_ID, order.value(CARI_ID));
    // The line keeps the order's moment of now; a later change of the
    // order's date does not move it.
    line.setValue(QStringLiteral("TARIH"), order.value(QStringLiteral("TARIH")));
    line.setValue(QStringLiteral("SAAT"), order.value(QStringLiteral("SAAT")));
    line.setValue(QStringLiteral("GIRIS_CIKIS"), 2);
    line.setValue(QStringLiteral("ISLEM_YERI"), 1);
    // A new line: one unit (or the quantity asked) from the default place,
    // and for a container product as many empties taken back; all editable.
    line.setValue(QStringLiteral("TESLIM_YERI"), defaultPlace());
    line.setValue(MIKTAR, quantity);
    if (!isNull(productId)) {
        line.setValue(STOK_ID, productId);
        line.setValue(ALINAN_BOS, defaultEmpties(containerProduct(Tr1, productId), quantity));
    }
    // Read back: tax mode and, for a product, its price come from the
    // database (the price level of the customer's region).
    dataset::postAndReread(line);
    defaultEmpties_.insert(line.value(QStringLiteral("ID")).toLongLong());
    order.refreshFields(orderSums());
    order.edit();
}

void TFrm_Siparis_Kart::addLine(const QVariant& productId)
{
    Dataset& order = *Tbl_Siparis;
    Dataset& line = *Tbl_Siparis_Satir;
    if (!line.isActive() || !order.isActive() || order.currentRow() < 0)
        return;
    if (!Messages::attempt(this, [&] { appendLine(productId, 1.0); })) {
        line.cancel();  // a line the database refused is not left behind
        return;
    }
    grdSatir->focusCell(QStringLiteral("STOK_ID"));
}

void TFrm_Siparis_Kart::repeatOrder(const QVariant& fromOrderId)
{
    struct Copied {
        QVariant product;
        double quantity;
    };
    QList<Copied> copied;
    QVariant person;
    {
        fb::Statement st(Tr1, QStringLiteral("select STOK_ID, MIKTAR from SIPARIS_STOK where SIPARIS_ID = :ID "
                                             "and ISLEM_YERI = 1 and STOK_ID is not null order by ID"));
        st.bind(QStringLiteral("ID"), fromOrderId);
        st.execute();
        while (st.next())
            copied.append({st.value(0), isNull(st.value(1)) ? 1.0 : st.value(1).toDouble()});
        fb::Statement p(Tr1, QStringLiteral("select PERSONEL_ID from SIPARIS where ID = :ID"));
        p.bind(QStringLiteral("ID"), fromOrderId);
        p.execute();
        if (p.next())
            person = p.value(0);
    }
    for (const Copied& c : copied)
        appendLine(c.product, c.quantity);
    if (!isNull(person)) {
        Tbl_Siparis->edit();
        Tbl_Siparis->setValue(QStringLiteral("PERSONEL_ID"), person);
        orderPostedAndReread();
    }
    Tbl_Siparis_Satir->first();
}

void TFrm_Siparis_Kart::urunEkle() { addLine(QVariant()); }

// The place "Varsayılan Teslim Yeri" of the settings (null when none is set).
QVariant TFrm_Siparis_Kart::defaultPlace()
{
    fb::Statement st(dm_.Tr_Tanim, QStringLiteral("select first 1 TESLIM_YERI from TANIMLAR order by ID"));
    st.execute();
    return st.next() ? st.value(0) : QVariant();
}

void TFrm_Siparis_Kart::usualProduct(const QString& field)
{
    const QVariant customer = Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0
                                  ? Tbl_Siparis->value(CARI_ID)
                                  : QVariant(-1);
    if (!isNull(customer) && customer.toLongLong() == -1) {
        Messages::information(this, QStringLiteral("Cari hesap seçiniz !"));
        return;
    }
    if (isNull(customer))
        return;
    QVariant product;
    const bool found = Messages::attempt(this, [&] {
        // The customer's own row, not a search of the name list.
        fb::Statement st(dm_.Tr_Tanim, QStringLiteral("select KULLANILAN_TUP, KULLANILAN_SU from CARI where ID = :ID"));
        st.bind(QStringLiteral("ID"), customer);
        st.execute();
        if (st.next())
            product = st.value(field == QLatin1String("KULLANILAN_TUP") ? 0 : 1);
    });
    if (!found || isNull(product))
        return;
    addLine(product);
}

void TFrm_Siparis_Kart::kullanilanTup() { usualProduct(QStringLiteral("KULLANILAN_TUP")); }

void TFrm_Siparis_Kart::kullanilanSu() { usualProduct(QStringLiteral("KULLANILAN_SU")); }

void TFrm_Siparis_Kart::deleteCurrent(Dataset* rows, CellGrid* grid, const QString& focusField)
{
    if (!rows->isActive() || rows->isEmpty() || rows->currentRow() < 0) {
        Messages::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return;
    }
    if (!Messages::confirm(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz?")))
        return;
    if (!Messages::attempt(this, [&] {
            rows->remove();
            rows->refresh();
            Tbl_Siparis->edit();
            lineOrPaymentWritten();
        }))
        return;
    if (rows->currentRow() >= 0)
        grid->focusCell(focusField);
    else
        grid->setFocus();
}

void TFrm_Siparis_Kart::urunSil() { deleteCurrent(Tbl_Siparis_Satir, grdSatir, QStringLiteral("STOK_ID")); }

void TFrm_Siparis_Kart::fiyatSec()
{
    Dataset& line = *Tbl_Siparis_Satir;
    if (!line.isActive() || line.isEmpty() || line.currentRow() < 0) {
        Messages::warning(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    data::OpenWindows::openers().pickPrice(dm_, *this, this);
    Messages::attempt(this, [this] {
        if (Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0)
            Tbl_Siparis->edit();
        rereadBalances();
    });
    grdSatir->focusCell(QStringLiteral("BIRIM_FIYAT"));
}

// ------------------------------------------------------------------ payments

void TFrm_Siparis_Kart::addPayment(const std::optional<double>& amount)
{
    Dataset& order = *Tbl_Siparis;
    Dataset& payment = *Tbl_Siparis_Tahsilat;
    order.edit();
    payment.last();
    payment.append();
    data::siparisTahsilati(payment, order.key(), order.value(CARI_ID));
    if (amount)
        payment.setValue(QStringLiteral("TUTAR"), *amount);
    payment.post();
}

void TFrm_Siparis_Kart::tahsilatEkle()
{
    if (!Tbl_Siparis_Tahsilat->isActive() || !Tbl_Siparis->isActive() || Tbl_Siparis->currentRow() < 0)
        return;
    // Read back at once: the database gives the payment its date and time.
    if (!Messages::attempt(this, [this] {
            addPayment(std::nullopt);
            Tbl_Siparis_Tahsilat->refreshRow();
        })) {
        Tbl_Siparis_Tahsilat->cancel();  // a payment the database refused is not left behind
        return;
    }
    grdTahsilat->focusCell(QStringLiteral("TESLIM_YERI"));
}

void TFrm_Siparis_Kart::tahsilatSil()
{
    deleteCurrent(Tbl_Siparis_Tahsilat, grdTahsilat, QStringLiteral("TESLIM_YERI"));
}

void TFrm_Siparis_Kart::tahsilEdildiClicked(bool on)
{
    if (!liveEdit(Tbl_Siparis))
        return;
    Dataset& order = *Tbl_Siparis;
    Dataset& payment = *Tbl_Siparis_Tahsilat;
    // Written and read back first, so the collection is the balance the
    // database holds now.
    double balance = 0;
    if (!Messages::attempt(this, [&] {
            orderPostedAndReread();
            balance = order.value(QStringLiteral("BAKIYE")).toDouble();
        }))
        return;
    if (!on || !(balance > 0))
        return;
    if (!Messages::attempt(this, [&] {
            addPayment(balance);
            payment.refreshRow();
            lineOrPaymentWritten();
        })) {
        payment.cancel();
        return;
    }
    grdTahsilat->focusCell(QStringLiteral("TESLIM_YERI"));
}

}  // namespace velora::orders

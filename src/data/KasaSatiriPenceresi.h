#pragma once
// The voucher windows that edit one cash row (the cash voucher, the escrow
// voucher, the customer account voucher): the row is current in the data
// module's cash row dataset, reduced to it (data/KasaSatiri.h). What they
// have in common is kept here: the fields every cash row carries (moment,
// document number, amount, description, the two free fields), the lists
// their drop-downs offer, the amount check and the openers.

#include "data/KasaSatiri.h"
#include "data/VoucherWindow.h"
#include "data/datamodul.h"

namespace velora::data {

class KasaSatiriPenceresi : public VoucherWindow {
    Q_OBJECT
public:
    // A new row with the values, or without values the row `id` (edited),
    // in the window built from args; true when saved.
    template <class Window, class... Args>
    static bool openCashRow(TFrm_DataModule& dm, QWidget* parent, const QVariant& id, const QVariantMap& values,
                            Args&&... args)
    {
        dataset::Dataset& rows = *dm.Tbl_Kasa_Fis;
        return open<Window>(parent, rows, [&] { return prepareRow(rows, id, values); }, std::forward<Args>(args)...);
    }

    ui::DateEdit* edtTarih = nullptr;
    ui::TimeEdit* edtSaat = nullptr;
    QLineEdit* edtEvrakNo = nullptr;
    ui::NumberEdit* edtTutar = nullptr;
    QLineEdit* edtAciklama = nullptr;
    QLineEdit* edtOzelAlan1 = nullptr;
    QLineEdit* edtOzelAlan2 = nullptr;

protected:
    static bool prepareRow(dataset::Dataset& rows, const QVariant& id, const QVariantMap& values);

    KasaSatiriPenceresi(TFrm_DataModule& dm, const QString& title, const QString& name, QWidget* parent);

    // The lists the drop-downs offer: places (cash boxes), payment kinds,
    // customers by name.
    dataset::Dataset* placesList();
    dataset::Dataset* paymentsList();
    dataset::Dataset* customersList();

    // "Tarih/Saat :" and "Evrak No :", the first rows of every cash voucher.
    void addMomentAndDocument();
    ui::LookupCombo* addPayment(dataset::Dataset* payments);
    ui::LookupCombo* addCustomer(dataset::Dataset* customers);
    void addAmount();
    void addDescription();
    void addFreeFields();
    // The amount, the description and the free fields, in this order.
    void addAmountAndNotes();

    // "Kaydet" refuses an amount that is not a number above zero.
    void requirePositiveAmount();
};

}  // namespace velora::data

#pragma once
// Company data module: the connection to the open company database, its four
// long-lived transactions, the datasets shared by the windows, the two shared
// number formats and the customer-code counter.

#include "platform/dataset/Dataset.h"
#include "platform/ui/NumberFormat.h"

#include <QObject>

namespace velora::data {

class TFrm_DataModule : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject* parent = nullptr);
    ~TFrm_DataModule() override;

    void connectTo(const QString& file, const QString& user, const QString& password);
    void disconnectDb();
    bool isConnected() const { return Database.isAttached(); }

    // The head of the product list's statement (the product with its full and
    // empty stock, "dolu" and "bos") and the stock per place of one product:
    // from the stock totals the movement triggers keep, or from the movement
    // rows in a company database made before them.
    QString stockListHead() const;
    QString stockPlacesSql() const;
    // Merges the stock totals into one row per product and place.
    void mergeStockTotals();
    // Whether the company database keeps the call log (CAGRI); one made
    // before it works on without logging calls.
    bool hasCallLog() const { return callLog_; }
    // Whether it keeps the containers at customers (CARI_KAP) and the daily
    // order totals (SIPARIS_OZET); one made before them sums the rows.
    bool keepsContainerTotals() const { return containerTotals_; }
    bool keepsOrderTotals() const { return orderTotals_; }

    // Applies TANIMLAR.PARA_ONDALIK / MIKTAR_ONDALIK of the current settings
    // row to the money / quantity format (null reads as 0; a value out of
    // range leaves the format as it was).
    void Para_Ondalik();
    void Miktar_Ondalik();
    // Proposes the next customer code and keeps it as the pending code. An
    // empty counter is first set to "000000" and posted (committed with the
    // settings transaction's next commit).
    QString Fis_No();
    QString pendingCustomerCode() const { return pendingCode_; }
    // A new customer was saved: the counter takes the pending code, the
    // settings transaction commits retaining and the settings row is re-read.
    void advanceCustomerCounter();
    // The same with the code a card drew when it was opened (a later draw by
    // another card does not change what this one writes).
    void advanceCustomerCounter(const QString& drawnCode);

    fb::Attachment Database;
    fb::Transaction IBTransaction {Database};
    fb::Transaction Tr_Siparis {Database};
    fb::Transaction Tr_Tanim {Database};
    fb::Transaction Tr_Kayit {Database};

    ui::NumberFormat para_ondalik_format {ui::NumberFormat::MoneyMaxDecimals,
                                          ui::NumberFormat::MoneyInitialDecimals};
    ui::NumberFormat miktar_ondalik_format {ui::NumberFormat::QuantityMaxDecimals,
                                            ui::NumberFormat::QuantityInitialDecimals};

    // IBTransaction: lists and look-ups
    dataset::Dataset* Tbl_Tmp;
    dataset::Dataset* Tbl_Cari_Grup_Liste;
    dataset::Dataset* Tbl_Cari_Liste;
    dataset::Dataset* Tbl_Cari_Arama;
    dataset::Dataset* Tbl_Kontrol;
    dataset::Dataset* Tbl_Personel_Liste;
    dataset::Dataset* Tbl_Bolge_Liste;
    dataset::Dataset* Tbl_Stok_Grup_Liste;
    dataset::Dataset* Tbl_Stok_Liste;
    dataset::Dataset* Tbl_Siparisler;
    dataset::Dataset* Tbl_KayitAra;
    // Tr_Siparis: the order lists
    dataset::Dataset* Tbl_Siparis_Liste;
    dataset::Dataset* Tbl_Gunluk_Siparis;
    // Tr_Tanim: reference lists and settings
    dataset::Dataset* Tbl_Personel_Kayit;
    dataset::Dataset* Tbl_Bolge_Kayit;
    dataset::Dataset* Tbl_Birim;
    dataset::Dataset* Tbl_Teslim_Yeri;
    dataset::Dataset* Tbl_Tanimlar;
    dataset::Dataset* Tbl_OdemeTipi;
    // Tr_Kayit: groups, product card, vouchers and movement lists
    dataset::Dataset* Tbl_Cari_Grup;
    dataset::Dataset* Tbl_Stok_Grup;
    dataset::Dataset* Tbl_Stok_Kart;
    dataset::Dataset* Tbl_Kasa_Fis;
    dataset::Dataset* Tbl_Stok_Fis;
    dataset::Dataset* Tbl_Stok_Hareket;
    dataset::Dataset* Tbl_Cari_Hareket;
    dataset::Dataset* Tbl_StokToplam;

    // The customer statement with the account figures (without the trailing
    // condition and order); the lists add their own.
    static QString customerStatement(bool withContainers);
    // The end of the customer list's statement after its conditions: the
    // order by key and the page of it that the list reads.
    static QString customerPageEnd();

private:
    dataset::Dataset* make(const char* name, fb::Transaction& tr, const QString& sql);
    int settingsInt(const char* field) const;

    QList<dataset::Dataset*> datasets_;
    QString pendingCode_;
    bool stockTotals_ = false;  // the company database keeps STOK_OZET
    bool callLog_ = false;      // and CAGRI
    bool containerTotals_ = false;  // CARI_KAP
    bool orderTotals_ = false;      // SIPARIS_OZET
};

}  // namespace velora::data

/*
 * Writes random but repeatable business records into the company database until the process is
 * killed, and keeps a text journal to check them against. runWriter builds one Writer, reports
 * "ready" and enters its loop, where a draw from a seeded generator picks the next operation.
 * Order operations each open a transaction of their own, while voucher operations go through
 * datasets of the shared data module and its Tr_Kayit. Apart from the merge, each operation that
 * stores or deletes something ends up in the journal under the record's key. The ids of customers,
 * products and places are read once at the start and must be there before the first operation.
 */
#include "Writer.h"

#include "data/KasaKodlari.h"
#include "data/KasaSatiri.h"
#include "data/datamodul.h"
#include "platform/dataset/Saving.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

using velora::dataset::Dataset;
namespace fb = velora::fb;
namespace dataset = velora::dataset;

namespace crashtrial {

namespace {

// Columns of SIPARIS_STOK that the datasets here read but do not write. Writer code sets the
// inputs, such as MIKTAR and ALINAN_BOS, and gets these back by re-reading the row. A column named
// here must not also be given a value through setValue.
const QStringList LineSums {QStringLiteral("TUTAR"), QStringLiteral("KDV_ORANI"), QStringLiteral("KDV"),
                            QStringLiteral("SATIR_TUTAR"), QStringLiteral("GIRIS_MIKTAR"), QStringLiteral("GIRIS_BOS"),
                            QStringLiteral("CIKIS_MIKTAR"), QStringLiteral("CIKIS_BOS")};
// The same for the order row: read-only for the dataset, and the list of fields that addLine and
// changeOrder fetch again once a line has changed.
const QStringList OrderSums {QStringLiteral("TOPLAM"), QStringLiteral("TAHSILAT"), QStringLiteral("BAKIYE"),
                             QStringLiteral("TESLIM_SURESI")};

// Stock movement kinds and directions, as the stock vouchers store them.
enum { Siparis = 1, Arttir = 2, Azalt = 3, Aktarim = 4, Zimmet = 6 };
// The values 1 and 2 also matter as a range: deposit draws the direction as bounded(2) + 1, which
// gives exactly these two.
enum { Giris = 1, Cikis = 2 };

// Holds the connection, the journal and the random source for one writing process. Its methods run
// one after another on a single thread, so the shared voucher datasets are reused from one
// operation to the next, and each operation reopens them before it inserts.
class Writer {
public:
    // Anything that fails here throws, so runWriter does not announce "ready" for a writer that
    // cannot work.
    Writer(const QString& database, const QString& journal, quint32 seed)
        : rng_(seed)
        , journal_(journal)
    {
        dm_.connectTo(database, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        // One read-only transaction for the three lists. No method here inserts or deletes
        // customers, products or places, so the ids stay usable for the whole run.
        fb::Transaction tr(dm_.Database, fb::Transaction::Mode::ReadOnly);
        for (const auto& r : fb::selectRows(tr, QStringLiteral("select id from cari")))
            customers_ << r[0];
        for (const auto& r : fb::selectRows(tr, QStringLiteral("select id from stok")))
            products_ << r[0];
        for (const auto& r : fb::selectRows(tr, QStringLiteral("select id from teslim_yeri")))
            places_ << r[0];
        tr.commit();
        // Append keeps the lines of earlier trials: main hands the same journal to each new
        // writer, and records saved by a previous one still have to be found.
        if (!journal_.open(QIODevice::WriteOnly | QIODevice::Append))
            throw std::runtime_error("journal");
    }

    // Each draw is 0 to 99 and the limits are cumulative, so a branch's share is the gap to the
    // limit before it: 40 new orders, 10 changes, 5 deletions, 10 cash vouchers, 10 escrow pairs,
    // 5 transfers, 5 stock vouchers, 10 deposits and 5 merges in a hundred. A draw of 52, for
    // example, passes the limits 40 and 50 and deletes an order. The only way out is an exception,
    // which runWriter catches.
    [[noreturn]] void run()
    {
        for (;;) {
            const int pick = int(rng_.bounded(100));
            if (pick < 40)
                newOrder();
            else if (pick < 50)
                changeOrder();
            else if (pick < 55)
                deleteOrder();
            else if (pick < 65)
                cashVoucher();
            else if (pick < 75)
                escrowPair();
            else if (pick < 80)
                stockTransfer();
            else if (pick < 85)
                stockVoucher();
            else if (pick < 95)
                deposit();
            else
                merge();
        }
    }

private:
    // Needs a list that is not empty. With four products the index runs from 0 to 3.
    QVariant any(const QVector<QVariant>& from) { return from[int(rng_.bounded(int(from.size())))]; }
    // Draws whole hundredths, so the result has at most two decimals and is not zero. For most =
    // 200 the draw is 0 to 19999, which gives 0.01 to 200.00.
    double amount(int most) { return double(rng_.bounded(most * 100) + 1) / 100.0; }

    // A saved record is noted only after its commit returned (a deletion
    // before its commit, see deleteOrder).
    void note(const QString& line)
    {
        // One line for each record, such as "order 17".
        journal_.write(line.toUtf8() + '\n');
        // The flush hands the line to the operating system. Left in QFile's own buffer, it would
        // be lost when the process is killed.
        journal_.flush();
    }

    // Prepares the three datasets of an order card on one transaction, without opening them. The
    // caller starts the transaction, sets p1 for the order and siparis_id for the other two, and
    // then opens them. The datasets are given the address of tr, so it has to outlive them; the
    // callers declare it first for that reason.
    void orderDatasets(fb::Transaction& tr, Dataset& order, Dataset& lines, Dataset& payments)
    {
        order.setTransaction(&tr);
        order.setSelectSql(QStringLiteral("select * from siparis where id = :p1"));
        order.setUpdateTable(QStringLiteral("SIPARIS"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_ID"));
        order.setReadOnlyFields(OrderSums);
        order.setRefreshSql(QStringLiteral("select * from siparis where id = :KEY"));
        lines.setTransaction(&tr);
        // Adding 0 turns the sort key into an expression, so Firebird does not walk the index on
        // id for the order and can select by siparis_id instead.
        lines.setSelectSql(QStringLiteral("select * from siparis_stok where siparis_id = :siparis_id order by id + 0"));
        lines.setUpdateTable(QStringLiteral("SIPARIS_STOK"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_STOK_ID"));
        lines.setReadOnlyFields(LineSums);
        lines.setRefreshSql(QStringLiteral("select * from siparis_stok where id = :KEY"));
        payments.setTransaction(&tr);
        payments.setSelectSql(QStringLiteral("select * from kasa where siparis_id = :siparis_id order by id + 0"));
        payments.setUpdateTable(QStringLiteral("KASA"), QStringLiteral("ID"), QStringLiteral("GEN_KASA_ID"));
        payments.setReadOnlyFields({QStringLiteral("GELIR"), QStringLiteral("GIDER")});
        payments.setRefreshSql(QStringLiteral("select * from kasa where id = :KEY"));
    }

    // A line as the order card adds it: posted at once and read back, the
    // order's sums re-read after it.
    void addLine(Dataset& order, Dataset& lines)
    {
        order.edit();
        // Moves to the end first, so the new line follows the existing ones.
        lines.last();
        lines.append();
        lines.setValue(QStringLiteral("SIPARIS_ID"), order.key());
        lines.setValue(QStringLiteral("CARI_ID"), order.value(QStringLiteral("CARI_ID")));
        // newOrder does not set TARIH or SAAT itself. It reopens the order after posting it, so
        // what is copied here is what the stored row holds.
        lines.setValue(QStringLiteral("TARIH"), order.value(QStringLiteral("TARIH")));
        lines.setValue(QStringLiteral("SAAT"), order.value(QStringLiteral("SAAT")));
        lines.setValue(QStringLiteral("GIRIS_CIKIS"), int(Cikis));
        lines.setValue(QStringLiteral("ISLEM_YERI"), int(Siparis));
        lines.setValue(QStringLiteral("TESLIM_YERI"), any(places_));
        lines.setValue(QStringLiteral("STOK_ID"), any(products_));
        lines.setValue(QStringLiteral("MIKTAR"), double(rng_.bounded(5) + 1));
        // About half of the lines get an explicit price from 0.01 to 200.00; the others leave the
        // field unset, so both cases reach the database.
        if (rng_.bounded(2))
            lines.setValue(QStringLiteral("BIRIM_FIYAT"), amount(200));
        lines.setValue(QStringLiteral("ALINAN_BOS"), double(rng_.bounded(3)));
        // The line has to be posted before the order's sums are read again, otherwise they would
        // not yet include it.
        dataset::postAndReread(lines);
        order.refreshFields(OrderSums);
        order.edit();
    }

    // Adds a payment of 0.01 to 300.00 for the order's customer. The order must already have its
    // key, as both the link and the customer come from its current row.
    void addPayment(Dataset& order, Dataset& payments)
    {
        order.edit();
        payments.last();
        payments.append();
        payments.setValue(QStringLiteral("SIPARIS_ID"), order.key());
        payments.setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Sipariş Tahsilat"));
        payments.setValue(QStringLiteral("GELIR_GIDER"), int(velora::data::Gelir));
        payments.setValue(QStringLiteral("HAREKET_TIPI"), 1);
        payments.setValue(QStringLiteral("ISLEM_YERI"), int(velora::data::SiparisTahsilat));
        payments.setValue(QStringLiteral("CARI_ID"), order.value(QStringLiteral("CARI_ID")));
        payments.setValue(QStringLiteral("TUTAR"), amount(300));
        payments.post();
        // Fetches the stored row again, since GELIR and GIDER are read-only for this dataset and
        // are not set here.
        payments.refreshRow();
    }

    // Stores the order row first, because lines and payments need its key, then adds one to four
    // lines and up to two payments. It all happens in one transaction, so a kill before the commit
    // leaves no part of the order behind.
    void newOrder()
    {
        fb::Transaction tr(dm_.Database);
        Dataset order, lines, payments;
        orderDatasets(tr, order, lines, payments);
        tr.start();
        // An id no order is expected to have: the dataset opens empty, ready for the insert.
        order.setParam(QStringLiteral("p1"), -1);
        order.open();
        order.insert();
        order.setValue(QStringLiteral("KAYNAK"), 1);
        order.setValue(QStringLiteral("CARI_ID"), any(customers_));
        order.post();
        const QVariant id = order.key();
        // Opened again by its new key, so that the card works on the row as stored, including
        // fields not set above.
        order.setParam(QStringLiteral("p1"), id);
        order.open();
        order.edit();
        for (Dataset* rows : {&lines, &payments}) {
            rows->setParam(QStringLiteral("siparis_id"), id);
            rows->open();
        }
        const int n = int(rng_.bounded(4)) + 1;
        for (int i = 0; i < n; ++i)
            addLine(order, lines);
        // bounded(3) gives 0, 1 or 2, so some orders stay without a payment.
        for (int i = int(rng_.bounded(3)); i > 0; --i)
            addPayment(order, payments);
        order.edit();
        order.post();
        dataset::save(tr, {&order, &lines, &payments});
        tr.commit();
        // Reached only when the commit did not throw.
        note(QStringLiteral("order %1").arg(id.toLongLong()));
    }

    // Picks an order by position: with 5 orders the skip is 0 to 4, and sorting by id gives each
    // position a definite row. An empty table yields a null QVariant, which both callers test for.
    QVariant someOrder(fb::Transaction& tr)
    {
        const int count = fb::selectValue(tr, QStringLiteral("select count(*) from siparis")).toInt();
        if (count == 0)
            return QVariant();
        return fb::selectValue(tr, QStringLiteral("select first 1 skip %1 id from siparis order by id")
                                       .arg(rng_.bounded(quint32(count))));
    }

    // Opens an existing order as the card does and changes a line, deletes
    // one, adds one and a payment, then saves.
    void changeOrder()
    {
        fb::Transaction tr(dm_.Database);
        Dataset order, lines, payments;
        orderDatasets(tr, order, lines, payments);
        tr.start();
        const QVariant id = someOrder(tr);
        // With no order to change, one is created instead, in the transaction newOrder opens for
        // itself.
        if (id.isNull())
            return newOrder();
        order.setParam(QStringLiteral("p1"), id);
        order.open();
        for (Dataset* rows : {&lines, &payments}) {
            rows->setParam(QStringLiteral("siparis_id"), id);
            rows->open();
        }
        order.edit();
        if (lines.rowCount() > 0) {
            lines.first();
            lines.setValue(QStringLiteral("MIKTAR"), double(rng_.bounded(9) + 1));
            dataset::postAndReread(lines);
            // Only with two or more lines, so the line removed is not the one just changed. An
            // order with three lines has its first changed and its third removed, and gets a new
            // one below, ending with three again; an order with one line ends with two.
            if (lines.rowCount() > 1) {
                lines.last();
                lines.remove();
            }
            // Read after both the change and the removal, so the sums reflect the two together.
            order.refreshFields(OrderSums);
            order.edit();
        }
        addLine(order, lines);
        // An existing payment gets a new amount; one is added only when there is none. Either way
        // the order has a payment afterwards.
        if (payments.rowCount() > 0) {
            payments.first();
            payments.setValue(QStringLiteral("TUTAR"), amount(300));
            payments.post();
        } else {
            addPayment(order, payments);
        }
        order.edit();
        order.post();
        dataset::save(tr, {&order, &lines, &payments});
        tr.commit();
        note(QStringLiteral("order %1").arg(id.toLongLong()));
    }

    // Deletes a random order, and does nothing when there is none. Both early returns come before
    // the note, so the journal names only orders whose deletion was carried out in the
    // transaction.
    void deleteOrder()
    {
        fb::Transaction tr(dm_.Database);
        Dataset order, lines, payments;
        orderDatasets(tr, order, lines, payments);
        tr.start();
        const QVariant id = someOrder(tr);
        if (id.isNull())
            return;
        order.setParam(QStringLiteral("p1"), id);
        order.open();
        if (order.rowCount() == 0)
            return;
        dataset::deleteCurrent(tr, order);
        // Noted before the commit: a kill between the commit and the note
        // would leave a deleted order counted as saved. Noted and then not
        // committed, the order is only no longer checked.
        note(QStringLiteral("gone %1").arg(id.toLongLong()));
        tr.commit();
    }

    // A cash voucher row: income or expense at a cash box.
    void cashVoucher()
    {
        Dataset& fis = *dm_.Tbl_Kasa_Fis;
        velora::data::openOn(fis, QVariant());
        // The values in a braced list are evaluated from left to right, so the random draws keep a
        // fixed order and a seed gives the same voucher again.
        velora::data::startRow(fis, {{QStringLiteral("GELIR_GIDER"), int(rng_.bounded(2)) + 1},
                                     {QStringLiteral("HAREKET_TIPI"), int(rng_.bounded(7)) + 1},
                                     {QStringLiteral("ISLEM_YERI"), int(velora::data::KasaFisi)},
                                     {QStringLiteral("TESLIM_YERI"), any(places_)},
                                     {QStringLiteral("ODEME_TIPI"), int(rng_.bounded(2)) + 1},
                                     {QStringLiteral("CARI_ID"), rng_.bounded(2) ? any(customers_) : QVariant()},
                                     {QStringLiteral("TUTAR"), amount(500)}});
        const QVariant id = fis.key();
        dataset::save(dm_.Tr_Kayit, {&fis});
        note(QStringLiteral("cash %1").arg(id.toLongLong()));
    }

    // An escrow pair: the main row at the source box and its mirror at the
    // target box, stored as one unit.
    void escrowPair()
    {
        Dataset& fis = *dm_.Tbl_Kasa_Fis;
        const QVariant from = any(places_);
        QVariant to = any(places_);
        // Needs at least two different places, as the loop ends only when the draw differs from
        // the source.
        while (to == from)
            to = any(places_);
        const int tip = rng_.bounded(2) ? velora::data::EmanetVer : velora::data::EmanetGeriAl;
        // Taken once, so that date and time belong to the same moment even around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        velora::data::openOn(fis, QVariant());
        velora::data::startRow(fis, {{QStringLiteral("GELIR_GIDER"), int(velora::data::Gider)},
                                     {QStringLiteral("HAREKET_TIPI"), tip},
                                     {QStringLiteral("ISLEM_YERI"), int(velora::data::Emanet)},
                                     {QStringLiteral("TESLIM_YERI"), from},
                                     {QStringLiteral("KARSI_HESAP"), to},
                                     {QStringLiteral("TARIH"), now.date()},
                                     {QStringLiteral("SAAT"), now.time()},
                                     {QStringLiteral("TUTAR"), amount(500)}});
        // Posted before the mirror is built, which refers to this row's key and copies its values.
        fis.post();
        Dataset mirror(&dm_.Tr_Kayit, QStringLiteral("select * from kasa where ana_hesap_id = :ANA order by id"));
        mirror.setUpdateTable(QStringLiteral("KASA"), QStringLiteral("ID"), QStringLiteral("GEN_KASA_ID"));
        mirror.setReadOnlyFields({QStringLiteral("GELIR"), QStringLiteral("GIDER")});
        // The mirror's changes are held back until save, which is given both rows together.
        mirror.setCachedUpdates(true);
        mirror.setParam(QStringLiteral("ANA"), fis.key());
        mirror.open();
        mirror.append();
        // The mirror reverses the direction and swaps the places, but keeps moment, amount and
        // movement type. With source 1 and target 2, an expense of 50 at place 1 against 2 becomes
        // an income of 50 at place 2 against 1.
        mirror.setValue(QStringLiteral("GELIR_GIDER"), int(velora::data::Gelir));
        for (const char* f : {"TARIH", "SAAT", "TUTAR"})
            mirror.setValue(QString::fromLatin1(f), fis.value(QString::fromLatin1(f)));
        mirror.setValue(QStringLiteral("TESLIM_YERI"), to);
        mirror.setValue(QStringLiteral("KARSI_HESAP"), from);
        mirror.setValue(QStringLiteral("ISLEM_YERI"), int(velora::data::Emanet));
        mirror.setValue(QStringLiteral("HAREKET_TIPI"), tip);
        mirror.setValue(QStringLiteral("ANA_HESAP_ID"), fis.key());
        mirror.post();
        const QVariant id = fis.key();
        // The main row stands first because the mirror's ANA_HESAP_ID points to it. The journal
        // gets only the main row's key, which stands for the pair.
        dataset::save(dm_.Tr_Kayit, {&fis, &mirror});
        note(QStringLiteral("escrow %1").arg(id.toLongLong()));
    }

    // Brings the shared stock dataset to an empty, open state, whatever the previous voucher left
    // in it. The three stock operations call this before their insert.
    void openStockVoucher()
    {
        Dataset& fis = *dm_.Tbl_Stok_Fis;
        // Closed before its queries are replaced, so no rows of the last voucher remain.
        fis.close();
        fis.setSelectSql(QStringLiteral("select siparis_stok.* from siparis_stok where id = :ID"));
        fis.setRefreshSql(QStringLiteral("select siparis_stok.* from siparis_stok where id = :KEY"));
        fis.setParam(QStringLiteral("ID"), -1);
        fis.open();
    }

    // A stock transfer: the exit row at one place and its partner entering
    // at another, stored as one unit.
    void stockTransfer()
    {
        Dataset& fis = *dm_.Tbl_Stok_Fis;
        openStockVoucher();
        const QVariant from = any(places_);
        QVariant to = any(places_);
        // As in escrowPair, this needs two different places to end.
        while (to == from)
            to = any(places_);
        const QDateTime now = QDateTime::currentDateTime();
        fis.insert();
        fis.setValue(QStringLiteral("ISLEM_YERI"), int(Aktarim));
        fis.setValue(QStringLiteral("GIRIS_CIKIS"), int(Cikis));
        fis.setValue(QStringLiteral("STOK_ID"), any(products_));
        fis.setValue(QStringLiteral("TESLIM_YERI"), from);
        fis.setValue(QStringLiteral("KARSI_HESAP"), to);
        fis.setValue(QStringLiteral("MIKTAR"), double(rng_.bounded(20) + 1));
        fis.setValue(QStringLiteral("ALINAN_BOS"), double(rng_.bounded(5)));
        fis.setValue(QStringLiteral("TARIH"), now.date());
        // The partner below needs this row's key and copies its values, so the exit row is posted
        // first.
        fis.post();
        Dataset partner(&dm_.Tr_Kayit, QStringLiteral("select * from siparis_stok where ana_hesap_id = :ID"));
        partner.setUpdateTable(QStringLiteral("SIPARIS_STOK"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_STOK_ID"));
        partner.setReadOnlyFields(LineSums);
        partner.setCachedUpdates(true);
        partner.setParam(QStringLiteral("ID"), fis.key());
        partner.open();
        partner.insert();
        partner.setValue(QStringLiteral("ANA_HESAP_ID"), fis.key());
        partner.setValue(QStringLiteral("GIRIS_CIKIS"), int(Giris));
        partner.setValue(QStringLiteral("ISLEM_YERI"), int(Aktarim));
        // Copied rather than drawn again: both sides must carry the same product, quantity,
        // empties and date. If 12 units leave place 1, 12 units enter place 2.
        for (const char* f : {"STOK_ID", "MIKTAR", "ALINAN_BOS", "TARIH"})
            partner.setValue(QString::fromLatin1(f), fis.value(QString::fromLatin1(f)));
        partner.setValue(QStringLiteral("TESLIM_YERI"), to);
        partner.setValue(QStringLiteral("KARSI_HESAP"), from);
        partner.post();
        const QVariant id = fis.key();
        dataset::save(dm_.Tr_Kayit, {&fis, &partner});
        note(QStringLiteral("transfer %1").arg(id.toLongLong()));
    }

    // A stock voucher: full units and empties added at a place or taken away.
    void stockVoucher()
    {
        Dataset& fis = *dm_.Tbl_Stok_Fis;
        openStockVoucher();
        // One draw decides both kind and direction, so Arttir goes only with Giris and Azalt only
        // with Cikis.
        const bool add = rng_.bounded(2);
        fis.insert();
        fis.setValue(QStringLiteral("ISLEM_YERI"), add ? int(Arttir) : int(Azalt));
        fis.setValue(QStringLiteral("GIRIS_CIKIS"), add ? int(Giris) : int(Cikis));
        fis.setValue(QStringLiteral("STOK_ID"), any(products_));
        fis.setValue(QStringLiteral("TESLIM_YERI"), any(places_));
        // From 1 to 50 units, drawn without looking at what the place holds.
        fis.setValue(QStringLiteral("MIKTAR"), double(rng_.bounded(50) + 1));
        fis.setValue(QStringLiteral("ALINAN_BOS"), double(rng_.bounded(10)));
        fis.setValue(QStringLiteral("TARIH"), QDate::currentDate());
        fis.post();
        const QVariant id = fis.key();
        dataset::save(dm_.Tr_Kayit, {&fis});
        note(QStringLiteral("stock %1").arg(id.toLongLong()));
    }

    // A deposit: containers left with or taken back from a customer.
    void deposit()
    {
        Dataset& fis = *dm_.Tbl_Stok_Fis;
        openStockVoucher();
        const QDateTime now = QDateTime::currentDateTime();
        fis.insert();
        fis.setValue(QStringLiteral("ISLEM_YERI"), int(Zimmet));
        fis.setValue(QStringLiteral("CARI_ID"), any(customers_));
        fis.setValue(QStringLiteral("DEPOZITOLU"), 2);
        fis.setValue(QStringLiteral("TARIH"), now.date());
        fis.setValue(QStringLiteral("GIRIS_CIKIS"), int(rng_.bounded(2)) + 1);
        fis.setValue(QStringLiteral("STOK_ID"), any(products_));
        fis.setValue(QStringLiteral("TESLIM_YERI"), any(places_));
        // From 1 to 4 containers. Unlike the other stock rows, this one sets no MIKTAR.
        fis.setValue(QStringLiteral("ALINAN_BOS"), double(rng_.bounded(4) + 1));
        fis.post();
        const QVariant id = fis.key();
        dataset::save(dm_.Tr_Kayit, {&fis});
        note(QStringLiteral("deposit %1").arg(id.toLongLong()));
    }

    // The merges of the stock, daily cash and daily order totals the program runs.
    void merge()
    {
        // Runs ahead of, and apart from, the transaction below.
        dm_.mergeStockTotals();
        fb::Transaction tr(dm_.Database);
        // In Firebird, current_date + 1 is tomorrow's date. Both procedures share one transaction,
        // so a kill before the commit leaves neither total half merged. Nothing is noted, as the
        // journal has no word for a merge.
        fb::exec(tr, QStringLiteral("execute procedure KASA_OZET_TOPLA(current_date + 1)"));
        fb::exec(tr, QStringLiteral("execute procedure SIPARIS_OZET_TOPLA(current_date + 1)"));
        tr.commit();
    }

    // The seed fixes the sequence of draws. Which order a draw hits also depends on the orders
    // already in the database.
    QRandomGenerator rng_;
    QFile journal_;
    velora::data::TFrm_DataModule dm_;
    // Filled by the constructor and not changed afterwards. Each must hold an id, and places_ two
    // different ones.
    QVector<QVariant> customers_, products_, places_;
};

}  // namespace

// An exception at any point, during the start or in the middle of the loop, is written to the
// error stream and ends in status 1; there is no other return, since run does not come back.
int runWriter(const QString& database, const QString& journal, quint32 seed)
{
    try {
        Writer w(database, journal, seed);
        std::fputs("ready\n", stdout);
        // Standard output to a pipe is buffered, so without the flush the parent would not see the
        // line. It starts its delay only after reading it, which keeps connecting and loading out
        // of the measured time.
        std::fflush(stdout);
        w.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writer: %s\n", e.what());
        return 1;
    }
}

}  // namespace crashtrial

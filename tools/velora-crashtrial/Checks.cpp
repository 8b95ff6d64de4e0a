/*
 * Tests whether a database still agrees with itself and with a journal of saved records, and
 * gathers each disagreement as a line of text. Journal::read turns the journal into sets of ids,
 * and checkDatabase takes those sets along with the connection. Most checks are SQL handed to a
 * Checker, which runs it in its transaction and appends to a fault list shared by the whole run.
 * The functions ending in Totals only build SQL that sets stored sums beside sums worked out from
 * the rows. checkTotals runs those twice, before and after the merge procedures, so both forms of
 * the totals must match the rows.
 */
#include "Checks.h"

#include <QFile>
#include <cmath>

namespace fb = velora::fb;

namespace crashtrial {

namespace {

// Absolute for values up to 1 and relative above that, see differs().
constexpr double Tolerance = 1e-6;

// A null against a number differs, even against 0, while two nulls agree. The second value sets
// the scale, so it should be the recomputed one: against 50 a gap of up to 0.00005 passes, against
// 0.5 only 0.000001.
bool differs(const QVariant& a, const QVariant& b)
{
    return a.isNull() != b.isNull() || std::abs(a.toDouble() - b.toDouble()) > Tolerance * std::max(1.0, std::abs(b.toDouble()));
}

// Joins a row's columns with spaces. Nulls are spelled out because an empty string would make the
// columns of a fault line hard to tell apart.
QString text(const QVector<QVariant>& row)
{
    QStringList parts;
    for (const QVariant& v : row)
        parts << (v.isNull() ? QStringLiteral("null") : v.toString());
    return parts.join(QLatin1Char(' '));
}

// Runs checks in one transaction and only appends to the fault list, so several Checkers can fill
// the same list. It holds references: the transaction must stay open while it is used, and the
// list must outlive it.
class Checker {
public:
    Checker(fb::Transaction& tr, QStringList& faults)
        : tr_(tr)
        , faults_(faults)
    {
    }

    // Rows of the statement are faults, each shown with the heading.
    void none(const QString& heading, const QString& sql)
    {
        for (const auto& row : fb::selectRows(tr_, sql))
            faults_ << heading + QStringLiteral(": ") + text(row);
    }

    // Every row's two columns at the end agree.
    void equal(const QString& heading, const QString& sql)
    {
        for (const auto& row : fb::selectRows(tr_, sql)) {
            // The query needs at least two columns. Those before the last two only identify the
            // row in the fault: with six columns, indexes 4 and 5 are compared and 0 to 3 are just
            // shown.
            const int n = int(row.size());
            if (differs(row[n - 2], row[n - 1]))
                faults_ << heading + QStringLiteral(": ") + text(row);
        }
    }

    // Expects sql to give a count for :ID and reports the ids for which it is 0. It runs one query
    // per id, and as a QSet has no fixed order, the faults may come in a different order from run
    // to run.
    void exists(const QString& heading, const QSet<qint64>& ids, const QString& sql)
    {
        for (qint64 id : ids)
            if (fb::selectValue(tr_, sql, {{QStringLiteral("ID"), id}}).toInt() == 0)
                faults_ << QStringLiteral("%1: %2").arg(heading).arg(id);
    }

private:
    fb::Transaction& tr_;
    QStringList& faults_;
};

// The stock totals against the movement rows, per product and place and
// for each of the four quantities.
QString stockTotals()
{
    // The returned text still holds %1, which the caller replaces with a quantity column. The
    // totals side is summed too, as a key may have several rows before the merge. k unites the
    // keys of both sides, so a pair found on one side only still appears: movements of 5 without a
    // total give 0 against 5. "is not distinct from" lets null keys match each other, which "="
    // would not.
    return QStringLiteral(
        "with o as (select stok_id, teslim_yeri, sum(%1) %1 from stok_ozet group by 1, 2), "
        "h as (select stok_id, teslim_yeri, sum(%1) %1 from siparis_stok group by 1, 2), "
        "k as (select stok_id, teslim_yeri from o union select stok_id, teslim_yeri from h) "
        "select k.stok_id, k.teslim_yeri, '%1', coalesce(o.%1, 0), coalesce(h.%1, 0) from k "
        "left join o on o.stok_id is not distinct from k.stok_id and o.teslim_yeri is not distinct from k.teslim_yeri "
        "left join h on h.stok_id is not distinct from k.stok_id and h.teslim_yeri is not distinct from k.teslim_yeri");
}

// The daily cash totals against the cash rows, per day and combination.
QString cashTotals(const char* column)
{
    // These seven columns form the grouping, the union and both joins, so a column added here
    // reaches all of them. The final select names its columns itself and shows five of the seven.
    const QStringList keys {QStringLiteral("tarih"), QStringLiteral("teslim_yeri"), QStringLiteral("hareket_tipi"),
                            QStringLiteral("gelir_gider"), QStringLiteral("islem_yeri"), QStringLiteral("personel_id"),
                            QStringLiteral("odeme_tipi")};
    // Builds the join condition of one side, starting with "o.tarih is not distinct from k.tarih
    // and ..." for "o".
    const auto on = [&keys](const char* side) {
        QStringList parts;
        for (const QString& k : keys)
            parts << QStringLiteral("%1.%2 is not distinct from k.%2").arg(QLatin1String(side), k);
        return parts.join(QStringLiteral(" and "));
    };
    const QString list = keys.join(QStringLiteral(", "));
    return QStringLiteral("with o as (select %1, sum(%2) v from kasa_ozet group by %1), "
                          "h as (select %1, sum(%2) v from kasa group by %1), "
                          "k as (select %1 from o union select %1 from h) "
                          "select k.tarih, k.teslim_yeri, k.hareket_tipi, k.gelir_gider, k.islem_yeri, '%2', "
                          "coalesce(o.v, 0), coalesce(h.v, 0) from k left join o on %3 left join h on %4")
        .arg(list, QLatin1String(column), on("o"), on("h"));
}

// The containers at customers against the movement rows, per customer and
// product: the deposit rows' count and the order lines' count of container
// products.
QString containerTotals(const char* column)
{
    // A row with depozitolu 2 counts only towards zimmet: 4 in cikis_bos and 1 in giris_bos add 3.
    // Any other row, null included, counts only towards siparis_net, and only with islem_yeri 1
    // and a product marked 'True': miktar 5 with alinan_bos 3 adds 2. The left join keeps rows
    // whose product is gone, with nothing added to siparis_net.
    return QStringLiteral(
        "with o as (select cari_id, stok_id, sum(zimmet) zimmet, sum(siparis_net) siparis_net from cari_kap "
        "group by 1, 2), "
        "h as (select l.cari_id, l.stok_id, "
        "  sum(iif(l.depozitolu = 2, l.cikis_bos - l.giris_bos, 0)) zimmet, "
        "  sum(iif(l.depozitolu is distinct from 2 and l.islem_yeri = 1 and s.depozitolu = 'True', "
        "    coalesce(l.miktar, 0) - coalesce(l.alinan_bos, 0), 0)) siparis_net "
        "  from siparis_stok l left join stok s on s.id = l.stok_id group by 1, 2), "
        "k as (select cari_id, stok_id from o union select cari_id, stok_id from h) "
        "select k.cari_id, k.stok_id, '%1', coalesce(o.%1, 0), coalesce(h.%1, 0) from k "
        "left join o on o.cari_id is not distinct from k.cari_id and o.stok_id is not distinct from k.stok_id "
        "left join h on h.cari_id is not distinct from k.cari_id and h.stok_id is not distinct from k.stok_id")
        .arg(QLatin1String(column));
}

// The daily order totals against the orders, per day, status and source.
QString orderTotals(const char* column)
{
    // adet is a stored count with no column of its own in siparis, so it is compared with the
    // number of orders. The other names are columns in both tables and are summed with null as 0.
    const QString value = QLatin1String(column) == QLatin1String("adet") ? QStringLiteral("count(*)")
                                                                         : QStringLiteral("sum(coalesce(%1, 0))").arg(QLatin1String(column));
    return QStringLiteral(
        "with o as (select tarih, durum, kaynak, sum(%1) v from siparis_ozet group by 1, 2, 3), "
        "h as (select tarih, durum, kaynak, %2 v from siparis group by 1, 2, 3), "
        "k as (select tarih, durum, kaynak from o union select tarih, durum, kaynak from h) "
        "select k.tarih, k.durum, k.kaynak, '%1', coalesce(o.v, 0), coalesce(h.v, 0) from k "
        "left join o on o.tarih is not distinct from k.tarih and o.durum is not distinct from k.durum "
        "and o.kaynak is not distinct from k.kaynak "
        "left join h on h.tarih is not distinct from k.tarih and h.durum is not distinct from k.durum "
        "and h.kaynak is not distinct from k.kaynak")
        .arg(QLatin1String(column), value);
}

// Only reads, so it can run on either side of the merge. The son_id check takes the highest key
// among a group's total rows: order 120 with a highest son_id of 118 is a fault, and so is an
// order whose group has no total row, as the key then counts as 0.
void checkTotals(Checker& c)
{
    for (const char* q : {"adet", "toplam", "tahsilat", "bakiye"})
        c.equal(QStringLiteral("günlük sipariş toplamı siparişlerinden farklı"), orderTotals(q));
    // "Tümünü Sil" deletes up to the highest key the totals give.
    c.none(QStringLiteral("günlük sipariş toplamının son anahtarı siparişinden küçük"),
           QStringLiteral("select s.id, s.tarih, s.durum, s.kaynak from siparis s where s.id > coalesce(("
                          "select max(o.son_id) from siparis_ozet o where o.tarih is not distinct from s.tarih "
                          "and o.durum is not distinct from s.durum and o.kaynak is not distinct from s.kaynak), 0)"));
    for (const char* q : {"giris_miktar", "giris_bos", "cikis_miktar", "cikis_bos"})
        c.equal(QStringLiteral("stok toplamı satırlarından farklı"), stockTotals().arg(QLatin1String(q)));
    for (const char* q : {"gelir", "gider"})
        c.equal(QStringLiteral("günlük kasa toplamı satırlarından farklı"), cashTotals(q));
    for (const char* q : {"zimmet", "siparis_net"})
        c.equal(QStringLiteral("müşterideki kap sayısı satırlarından farklı"), containerTotals(q));
}

}  // namespace

// A file that can't be opened gives an empty journal, and the checks for saved records then have
// nothing to look for.
Journal Journal::read(const QString& file)
{
    Journal j;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return j;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Exactly two words are needed, so the empty piece after the final newline is skipped as
        // well.
        const QList<QByteArray> w = line.split(' ');
        if (w.size() != 2)
            continue;  // the last line may be cut by the kill
        const qint64 id = w[1].toLongLong();
        // Lines apply in file order: "order 7" followed by "gone 7" leaves 7 out, so a deleted
        // order is not reported as lost. Unknown words are ignored.
        if (w[0] == "order")
            j.orders.insert(id);
        else if (w[0] == "gone")
            j.orders.remove(id);
        else if (w[0] == "cash")
            j.cash.insert(id);
        else if (w[0] == "escrow")
            j.escrows.insert(id);
        else if (w[0] == "transfer")
            j.transfers.insert(id);
        else if (w[0] == "stock")
            j.stock.insert(id);
        else if (w[0] == "deposit")
            j.deposits.insert(id);
    }
    return j;
}

// Returns an empty list when nothing disagrees. The database is changed on the way, because the
// merge is committed, so whoever needs the unmerged totals afterwards must keep a copy.
QStringList checkDatabase(const fb::ConnectParams& params, const Journal& journal)
{
    QStringList faults;
    for (const QString& line : fb::validateDatabase(params))
        faults << QStringLiteral("doğrulama: ") + line;

    // The order of declaration matters: the Checker refers to the transaction, which was made from
    // the attachment, and locals are destroyed in reverse.
    fb::Attachment att;
    att.attach(params);
    fb::Transaction tr(att);
    Checker c(tr, faults);

    // Orders: the sums the order trigger keeps.
    c.equal(QStringLiteral("sipariş toplamı satırlarından farklı"),
            QStringLiteral("select s.id, s.toplam, round(coalesce((select sum(satir_tutar) from siparis_stok l "
                           "where l.siparis_id = s.id and l.islem_yeri = 1), 0), 6) from siparis s"));
    // Direction 1 adds and 2 subtracts: 100 received and 20 paid back must leave a tahsilat of 80.
    // An order without payments must hold 0, as a null would differ.
    c.equal(QStringLiteral("sipariş tahsilatı ödemelerinden farklı"),
            QStringLiteral("select s.id, s.tahsilat, round(coalesce((select sum(iif(k.gelir_gider = 1, k.tutar, "
                           "iif(k.gelir_gider = 2, -k.tutar, 0))) from kasa k where k.siparis_id = s.id), 0), 6) "
                           "from siparis s"));
    // The nulls are tested by name because a comparison with null is not true and would let the
    // row slip through.
    c.none(QStringLiteral("sipariş bakiyesi toplam - tahsilat değil"),
           QStringLiteral("select id, toplam, tahsilat, bakiye from siparis "
                          "where toplam is null or tahsilat is null or bakiye is null "
                          "or abs(bakiye - round(toplam - tahsilat, 6)) > 1e-6"));
    // Lines and cash rows: their own derived columns.
    c.none(QStringLiteral("satır tutarı tutar + kdv değil"),
           QStringLiteral("select id, tutar, kdv, satir_tutar from siparis_stok "
                          "where satir_tutar is null or abs(tutar + kdv - satir_tutar) > 1e-6"));
    // Compared exactly, without a tolerance. With direction 2 and tutar 50, gelir must be 0 and
    // gider 50; with any other direction than 1 or 2 both must be 0. "is distinct from" also
    // catches a null in either column.
    c.none(QStringLiteral("kasa gelir/gider yönüne uymuyor"),
           QStringLiteral("select id, gelir_gider, tutar, gelir, gider from kasa where "
                          "gelir is distinct from iif(gelir_gider = 1, coalesce(tutar, 0), 0) "
                          "or gider is distinct from iif(gelir_gider = 2, coalesce(tutar, 0), 0)"));
    // Nothing of an order without its order.
    c.none(QStringLiteral("siparişi olmayan satır"),
           QStringLiteral("select l.id, l.siparis_id from siparis_stok l where l.siparis_id is not null "
                          "and not exists (select 1 from siparis s where s.id = l.siparis_id)"));
    // Cash rows with no siparis_id are allowed, as not all cash belongs to an order.
    c.none(QStringLiteral("siparişi olmayan tahsilat"),
           QStringLiteral("select k.id, k.siparis_id from kasa k where k.siparis_id is not null "
                          "and not exists (select 1 from siparis s where s.id = k.siparis_id)"));
    // Pairs: every main row has exactly one partner and every partner its main row.
    c.none(QStringLiteral("eşi olmayan emanet satırı"),
           QStringLiteral("select k.id from kasa k where k.islem_yeri = 3 and k.ana_hesap_id is null "
                          "and (select count(*) from kasa m where m.ana_hesap_id = k.id) <> 1"));
    // The check above starts from main rows and can't see a partner whose main row is gone, so
    // this one starts from the partner.
    c.none(QStringLiteral("ana satırı olmayan emanet eşi"),
           QStringLiteral("select m.id, m.ana_hesap_id from kasa m where m.ana_hesap_id is not null "
                          "and not exists (select 1 from kasa k where k.id = m.ana_hesap_id)"));
    // Same pairing as for cash: main rows have a null ana_hesap_id and partners carry the main
    // row's id. "<> 1" catches a missing partner as well as a second one.
    c.none(QStringLiteral("eşi olmayan stok aktarımı"),
           QStringLiteral("select l.id from siparis_stok l where l.islem_yeri = 4 and l.ana_hesap_id is null "
                          "and (select count(*) from siparis_stok p where p.ana_hesap_id = l.id) <> 1"));
    c.none(QStringLiteral("ana satırı olmayan stok aktarımı eşi"),
           QStringLiteral("select p.id, p.ana_hesap_id from siparis_stok p where p.ana_hesap_id is not null "
                          "and not exists (select 1 from siparis_stok l where l.id = p.ana_hesap_id)"));
    // Customer balances as the lists show them, against the rows.
    c.equal(QStringLiteral("cari bakiyesi satırlarından farklı"),
            QStringLiteral("select c.id, "
                           "(select coalesce(sum(toplam), 0) from siparis where cari_id = c.id) "
                           "+ (select coalesce(sum(gider), 0) - coalesce(sum(gelir), 0) from kasa where cari_id = c.id), "
                           "(select coalesce(sum(l.satir_tutar), 0) from siparis_stok l join siparis s on s.id = l.siparis_id "
                           "  where s.cari_id = c.id and l.islem_yeri = 1) "
                           "+ (select coalesce(sum(iif(gelir_gider = 2, tutar, 0)), 0) "
                           "   - coalesce(sum(iif(gelir_gider = 1, tutar, 0)), 0) from kasa where cari_id = c.id) "
                           "from cari c"));
    // Saved records are still there.
    c.exists(QStringLiteral("kaydedilmiş sipariş kayıp"), journal.orders,
             QStringLiteral("select count(*) from siparis where id = :ID"));
    // Only orders have a "gone" line in the journal, so the ids of the other kinds must all still
    // be there.
    c.exists(QStringLiteral("kaydedilmiş kasa fişi kayıp"), journal.cash,
             QStringLiteral("select count(*) from kasa where id = :ID"));
    // The journal's id must be that of the main row, since it has to match that row and its
    // partner. With one row or three the having clause returns no row at all instead of a count,
    // and exists() relies on that reading as 0.
    c.exists(QStringLiteral("kaydedilmiş emanet kayıp"), journal.escrows,
             QStringLiteral("select count(*) from kasa where id = :ID or ana_hesap_id = :ID having count(*) = 2"));
    c.exists(QStringLiteral("kaydedilmiş stok aktarımı kayıp"), journal.transfers,
             QStringLiteral("select count(*) from siparis_stok where id = :ID or ana_hesap_id = :ID having count(*) = 2"));
    c.exists(QStringLiteral("kaydedilmiş stok fişi kayıp"), journal.stock,
             QStringLiteral("select count(*) from siparis_stok where id = :ID"));
    // Deposits are rows of the same table as stock movements, so only the heading tells the two
    // faults apart.
    c.exists(QStringLiteral("kaydedilmiş depozito kayıp"), journal.deposits,
             QStringLiteral("select count(*) from siparis_stok where id = :ID"));

    // The totals unmerged, then merged as the program merges them.
    checkTotals(c);
    // Ends the first round of reading; c must not be used from here on.
    tr.commit();
    fb::Transaction merge(att);
    fb::exec(merge, QStringLiteral("execute procedure STOK_OZET_TOPLA"));
    // current_date is evaluated by the database, so the day passed follows the server's clock, not
    // this program's.
    fb::exec(merge, QStringLiteral("execute procedure KASA_OZET_TOPLA(current_date + 1)"));
    fb::exec(merge, QStringLiteral("execute procedure CARI_KAP_TOPLA"));
    fb::exec(merge, QStringLiteral("execute procedure SIPARIS_OZET_TOPLA(current_date + 1)"));
    // Must come before the next transaction starts, so that the second round sees the merged
    // totals.
    merge.commit();
    fb::Transaction after(att);
    // Adds to the same list under the same headings, so a difference that survives the merge is
    // listed twice, while one the merge causes is listed once.
    Checker merged(after, faults);
    checkTotals(merged);
    after.commit();
    return faults;
}

}  // namespace crashtrial

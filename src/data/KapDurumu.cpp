/*
 * Composes the SQL that counts containers per customer and product, runs it for one customer and
 * puts the result into words. containerPairsSql is the common base: containersAtCustomer and
 * withoutDepositListSql both wrap it as a derived table. The flag `totals` selects its source and
 * must agree with the database, which keepsContainerTotals finds out.
 */
#include "data/KapDurumu.h"

#include "platform/ui/NumberFormat.h"

#include <QStringList>

namespace velora::data {

namespace {

// The per-row counts of a movement row L (with its product S): the deposit
// rows' and the order lines' part.
const char* kZimmet = "iif(l.depozitolu = 2, coalesce(l.cikis_bos, 0) - coalesce(l.giris_bos, 0), 0)";
// Needs the aliases l and s. "Is distinct from 2" also holds for a null depozitolu, where "<> 2"
// would not, so such a line still counts; 3 delivered with 1 empty back gives 2.
const char* kSiparis = "iif(l.depozitolu is distinct from 2 and l.islem_yeri = 1 and s.depozitolu = 'True', "
                       "coalesce(l.miktar, 0) - coalesce(l.alinan_bos, 0), 0)";

}  // namespace

// Firebird stores unquoted names in capitals, so the name is compared in that form.
bool keepsContainerTotals(fb::Transaction& tr)
{
    return fb::selectValue(tr, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'CARI_KAP'"))
               .toInt()
        > 0;
}

// Both sources fill the same four pieces, so the outer select is written once. `customerParam` is
// pasted in as a parameter's name; its value is bound by whoever runs the statement.
QString containerPairsSql(bool totals, const QString& customerParam)
{
    QString z, n, date, from;
    if (totals) {
        // A pair may have several rows in CARI_KAP until they are merged, so the figures are
        // summed here too.
        z = QStringLiteral("sum(k.zimmet)");
        n = QStringLiteral("sum(k.siparis_net)");
        date = QStringLiteral("min(k.ilk_teslim)");
        from = QStringLiteral("from cari_kap k ");
        if (!customerParam.isEmpty())
            from += QStringLiteral("where k.cari_id = :%1 ").arg(customerParam);
    } else {
        z = QStringLiteral("sum(%1)").arg(QLatin1String(kZimmet));
        n = QStringLiteral("sum(%1)").arg(QLatin1String(kSiparis));
        // min() passes over nulls, so lines that brought back as much as they delivered, or more,
        // do not set the date.
        date = QStringLiteral("min(iif(%1 > 0, l.tarih, null))").arg(QLatin1String(kSiparis));
        // The left join keeps lines whose product row is absent: their deposit count still enters,
        // while the order part becomes 0.
        from = QStringLiteral("from siparis_stok l left join stok s on s.id = l.stok_id ");
        if (!customerParam.isEmpty())
            from += QStringLiteral("where l.cari_id = :%1 ").arg(customerParam);
    }
    const QString key = totals ? QStringLiteral("k") : QStringLiteral("l");
    // With 2 on deposit and an order count of 3, the customer holds 5, of which 3 without deposit.
    // With 2 and -1 he holds 1, none without deposit, and the date is null. A pair is dropped only
    // when both counts are 0, so 2 and -2 stays as a row holding 0. The source text must end in a
    // blank, as "group by" follows it directly.
    return QStringLiteral("select %1.cari_id, %1.stok_id, %2 as zimmet, %2 + %3 as musteride, "
                          "maxvalue(0, minvalue(%3, %2 + %3)) as depozitosuz, iif(%3 > 0, %4, null) as ilk_teslim %5"
                          "group by %1.cari_id, %1.stok_id having %2 <> 0 or %3 <> 0")
        .arg(key, z, n, date, from);
}

QVector<KapDurumu> containersAtCustomer(fb::Transaction& tr, const QVariant& cariId)
{
    // Tested before the table lookup, so a card without a customer costs no query.
    if (!cariId.isValid() || cariId.isNull())
        return {};
    return containersAtCustomer(tr, cariId, keepsContainerTotals(tr));
}

QVector<KapDurumu> containersAtCustomer(fb::Transaction& tr, const QVariant& cariId, bool totals)
{
    QVector<KapDurumu> result;
    if (!cariId.isValid() || cariId.isNull())
        return result;
    // The rows are read by position below, so the column order matters. The product key settles
    // the order of equal names.
    const QString sql = QStringLiteral("select p.stok_id, stok.stok_adi, p.zimmet, p.musteride, p.depozitosuz "
                                       "from (%1) p left join stok on stok.id = p.stok_id "
                                       "order by stok.stok_adi, p.stok_id")
                            .arg(containerPairsSql(totals, QStringLiteral("CARI_ID")));
    for (const auto& row : fb::selectRows(tr, sql, {{QStringLiteral("CARI_ID"), cariId}})) {
        KapDurumu k;
        k.stokId = row[0];
        k.urun = row[1].toString();
        k.zimmet = row[2].toDouble();
        k.musteride = row[3].toDouble();
        k.depozitosuz = row[4].toDouble();
        result.append(k);
    }
    return result;
}

QString containersText(const QVector<KapDurumu>& kaplar, const ui::NumberFormat& quantity)
{
    QStringList parts;
    for (const KapDurumu& k : kaplar) {
        // Leaves out pairs whose counts cancel each other; a negative count is not 0 and is still
        // shown.
        if (k.musteride == 0 && k.depozitosuz == 0)
            continue;
        // One arg call fills both places in a single pass, so a "%2" inside a product name is left
        // alone.
        QString part = QStringLiteral("%1: %2").arg(k.urun, quantity.format(k.musteride).trimmed());
        if (k.depozitosuz != 0)
            part += QStringLiteral(" (%1 depozitosuz)").arg(quantity.format(k.depozitosuz).trimmed());
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

QString withoutDepositListSql(bool totals)
{
    // The oldest delivery is kept with the figures (CARI_KAP.ILK_TESLIM):
    // no movement row is read. The pairs are read once, the customer's total
    // summed beside each line over the customer's lines (a grouped second
    // copy of the pairs, joined by the customer, reads them twice). Lines
    // without customer have no total and are not listed.
    const QString pairs = containerPairsSql(totals);
    // The filter acts before the window sum: lines of 3 and 1 both carry a total of 4 and come
    // before another customer's single line of 3. Sorting by cari_id next keeps customers with
    // equal totals from mixing.
    return QStringLiteral("select p.cari_id, cari.cari_kodu, cari.cari_adi, stok.stok_adi, p.musteride, p.depozitosuz, "
                          "p.cari_toplam, p.ilk_teslim "
                          "from (select q.*, sum(q.depozitosuz) over (partition by q.cari_id) as cari_toplam "
                          "      from (%1) q where q.depozitosuz > 0 and q.cari_id is not null) p "
                          "left join cari on cari.id = p.cari_id "
                          "left join stok on stok.id = p.stok_id "
                          "order by p.cari_toplam desc, p.cari_id, p.depozitosuz desc, stok.stok_adi")
        .arg(pairs);
}

void mergeContainerTotals(fb::Attachment& att)
{
    fb::execAlone(att, QStringLiteral("execute procedure CARI_KAP_TOPLA"));
}

}  // namespace velora::data

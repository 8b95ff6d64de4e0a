#include "data/CallerFacts.h"
#include "data/KapDurumu.h"

#include "platform/fb/Fb.h"

namespace velora::data {

namespace {

// Order states of SIPARIS.DURUM that end an order.
constexpr int Tamamlandi = 3;
constexpr int Iptal = 4;

// One row per line of the customer's last order (one row with empty line
// columns when it has none, or there is no order). The customer's own
// figures repeat on every row; a customer has few lines in an order.
// Each part reaches its rows by an index: SIPARIS (CARI_ID, TARIH),
// KASA (CARI_ID), SIPARIS_STOK (SIPARIS_ID).
const char* const kFactsSql =
    "select cast(substring(cari.notlar from 1 for 400) as varchar(400)) as notlar,"
    " ((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id)"
    " + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)"
    " - (select coalesce(sum(gelir),0) from kasa where cari_id=cari.id)) as bakiye,"
    " son.id as son_id, son.tarih as son_tarih, son.saat as son_saat, son.durum as son_durum,"
    " son.teslim_edildi as son_teslim,"
    " acik.tarih as acik_tarih, acik.saat as acik_saat,"
    " stok.stok_adi, satir.miktar "
    "from cari"
    " left join siparis acik on acik.id = (select first 1 s.id from siparis s where s.cari_id = cari.id"
    "   and s.tarih <= current_date and coalesce(s.durum, 1) not in (:tamam, :iptal)"
    "   and s.teslim_edildi is distinct from 'True'"
    "   order by s.tarih desc, s.saat desc nulls last, s.id desc)"
    " left join siparis son on son.id = (select first 1 s.id from siparis s where s.cari_id = cari.id"
    "   and s.id is distinct from acik.id"
    "   order by s.tarih desc nulls last, s.saat desc nulls last, s.id desc)"
    " left join siparis_stok satir on satir.siparis_id = son.id and satir.islem_yeri = 1"
    " left join stok on stok.id = satir.stok_id "
    "where cari.id = :id "
    "order by satir.id";

}  // namespace

QList<HeldContainer> containersHeld(fb::Transaction& tr, int cariId)
{
    // The containers at the customer as the database keeps them (deposit
    // rows and order lines together), with the part without a deposit.
    QList<HeldContainer> held;
    for (const KapDurumu& k : containersAtCustomer(tr, cariId)) {
        if (qAbs(k.musteride) > 1e-9 || qAbs(k.depozitosuz) > 1e-9)
            held.append({k.urun, k.musteride, k.depozitosuz});
    }
    return held;
}

CallerFacts callerFacts(fb::Transaction& tr, int cariId)
{
    CallerFacts f;
    const auto rows = fb::selectRows(tr, QString::fromLatin1(kFactsSql),
                                     {{QStringLiteral("id"), cariId},
                                      {QStringLiteral("tamam"), Tamamlandi},
                                      {QStringLiteral("iptal"), Iptal}});
    if (rows.isEmpty())
        return f;
    f.found = true;
    const auto& first = rows.first();
    f.balance = first.value(1).toDouble();
    const QStringList notes = first.value(0).toString().split(QLatin1Char('\n'));
    for (const QString& line : notes) {
        if (!line.trimmed().isEmpty()) {
            f.firstNote = line.trimmed();
            break;
        }
    }
    f.hasLastOrder = !first.value(2).isNull();
    if (f.hasLastOrder) {
        f.lastDate = first.value(3).toDate();
        f.lastTime = first.value(4).toTime();
        // Ticked "Teslim Edildi", or completed (delivering sets both).
        f.lastDelivered = first.value(6).toString() == QLatin1String("True") || first.value(5).toInt() == Tamamlandi;
        f.lastCancelled = !f.lastDelivered && first.value(5).toInt() == Iptal;
        for (const auto& row : rows)
            if (!row.value(9).isNull() || !row.value(10).isNull())
                f.lastLines.append({row.value(9).toString(), row.value(10).toDouble()});
    }
    f.hasOpenOrder = !first.value(7).isNull();
    if (f.hasOpenOrder) {
        f.openDate = first.value(7).toDate();
        f.openTime = first.value(8).toTime();
    }
    f.containers = containersHeld(tr, cariId);
    return f;
}

}  // namespace velora::data

/*
 * Builds the shared datasets and their SQL once, before a database is attached, and ties each to
 * one of four transactions; later connections reuse the same objects. connectTo leaves the
 * previous database through disconnectDb, attaches the new one, looks up which summary tables it
 * has and rewrites the two stock statements to suit. Detail lists take their parameter from the
 * current row of a master list, so a group leads to its customers or products and these to their
 * movements. For a new customer Fis_No proposes a code and holds it in pendingCode_, and
 * advanceCustomerCounter writes it to the settings row and commits.
 */
#include "data/datamodul.h"

#include "data/CustomerCode.h"
#include "data/Kolonlar.h"
#include "data/SiparisTeslim.h"
#include "platform/fb/SqlText.h"
#include "platform/ui/Application.h"

#include <optional>

namespace velora::data {

using dataset::Dataset;
using fb::lines;

// Ends after the joins without a WHERE, so a caller can add its own. The account figures are
// subqueries per customer: with orders of 500, gider 20 and gelir 300, alacak is 300, borc 520 and
// bakiye 220. The sums read 0 for a customer without rows, while the last order's date and its age
// in days stay null.
QString TFrm_DataModule::customerStatement(bool withContainers)
{
    QString s = lines({
        "select CARI.*, ",
        "bolge.bolge, ",
        "(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id) as alacak, ",
        "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)) as borc, ",
        "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)-(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id)) as bakiye, ",
        "(select max(tarih) from siparis where cari_id=cari.id) as son_siparis_tarih, ",
    });
    // The columns above end in a comma, so each branch must supply the last column and leave out
    // the comma after it. A new column therefore goes above, or before the last one in both
    // branches.
    if (withContainers) {
        s += lines({"(select current_date - max(tarih) from siparis where cari_id=cari.id) as son_siparis_gun, ",
                    "(select coalesce(sum(cikis_bos)-sum(giris_bos),0) from siparis_stok where cari_id=cari.id and depozitolu=2) as zimmet "});
    } else {
        s += lines({"(select current_date - max(tarih) from siparis where cari_id=cari.id) as son_siparis_gun "});
    }
    // The left join keeps customers who have no region; an inner join would drop them from the
    // lists.
    s += lines({"from cari ", "left join bolge on (cari.bolge_id = bolge.id) "});
    return s;
}

// Starts with "and", so the statement before it must already have a WHERE condition. PAGE_FROM is
// inclusive: a page from 101 with 64 rows gives the first 64 matching customers with ID 101 or
// above, and the order by ID is what makes the next page continue where this one ended.
QString TFrm_DataModule::customerPageEnd()
{
    return lines({"and CARI.ID >= :PAGE_FROM ", "ORDER BY ID ", "ROWS :PAGE_ROWS "});
}

// Every dataset here has to be made through this method: the module becomes its QObject parent and
// deletes it, and disconnectDb closes just what stands in datasets_. A dataset missing from that
// list would stay open across a change of company.
Dataset* TFrm_DataModule::make(const char* name, fb::Transaction& tr, const QString& sql)
{
    auto* d = new Dataset(&tr, sql, this);
    d->setObjectName(QString::fromLatin1(name));
    datasets_.append(d);
    return d;
}

TFrm_DataModule::TFrm_DataModule(QObject* parent)
    : QObject(parent)
{
    ui::Application::installTurkishTexts();  // the toolkit's texts in Turkish, also where no Application runs

    // ---- IBTransaction
    Tbl_Tmp = make("Tbl_Tmp", IBTransaction, QStringLiteral("select * from rdb$database"));
    // Made before Tbl_Cari_Liste, because setMaster below is given this pointer, which has no
    // value until it is assigned here. The other master lists come before their details for the
    // same reason.
    Tbl_Cari_Grup_Liste = make("Tbl_Cari_Grup_Liste", IBTransaction,
                               lines({"select * from cari_grup", "order by pr_id"}));
    Tbl_Cari_Liste = make("Tbl_Cari_Liste", IBTransaction,
                          customerStatement(false) + lines({"WHERE CARI_GRUP_ID=:PR_ID"}) + customerPageEnd());
    // The statement joins bolge and adds computed columns, so the table that changes are written
    // to has to be named.
    Tbl_Cari_Liste->setUpdateTable(QStringLiteral("CARI"));
    // This must be the column that customerPageEnd compares with PAGE_FROM and orders by.
    Tbl_Cari_Liste->setPageKey(QStringLiteral("ID"));
    // A page is about a screen: a view that keeps few customers (those who
    // have not ordered for a while) walks far fewer of them to show it.
    Tbl_Cari_Liste->setFetchChunk(64);
    // Fills :PR_ID in the statement from the group list's current row, so the list shows the
    // customers of the selected group.
    Tbl_Cari_Liste->setMaster(Tbl_Cari_Grup_Liste, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
    Tbl_Cari_Arama = make("Tbl_Cari_Arama", IBTransaction, QStringLiteral("select * from cari"));
    Tbl_Kontrol = make("Tbl_Kontrol", IBTransaction, QStringLiteral("select * from cari"));
    Tbl_Personel_Liste = make("Tbl_Personel_Liste", IBTransaction,
                              lines({"select *", "from personel", "ORDER BY personel "}));
    Tbl_Personel_Liste->setUpdateTable(QStringLiteral("PERSONEL"));  // "Kayıt Sil" of the list
    Tbl_Bolge_Liste = make("Tbl_Bolge_Liste", IBTransaction,
                           lines({"select bolge.*,", "    personel.personel", "from bolge",
                                  "   left join personel on (bolge.personel_id = personel.id)",
                                  "ORDER BY bolge"}));
    Tbl_Bolge_Liste->setUpdateTable(QStringLiteral("BOLGE"));  // "Kayıt Sil" of the list
    Tbl_Stok_Grup_Liste = make("Tbl_Stok_Grup_Liste", IBTransaction,
                               lines({"select * from stok_grup", "order by pr_id"}));
    // stockTotals_ is still false here, so the statement sums the movement rows; connectTo sets it
    // again once the database is known.
    Tbl_Stok_Liste = make("Tbl_Stok_Liste", IBTransaction,
                          stockListHead() + lines({"WHERE stok_GRUP_ID=:PR_ID", "ORDER BY ID "}));
    Tbl_Stok_Liste->setUpdateTable(QStringLiteral("STOK"));
    Tbl_Stok_Liste->setMaster(Tbl_Stok_Grup_Liste, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
    Tbl_Siparisler = make("Tbl_Siparisler", IBTransaction, QStringLiteral("select * from siparis_stok"));
    Tbl_KayitAra = make("Tbl_KayitAra", IBTransaction, QStringLiteral("select * from cari"));

    // ---- Tr_Siparis
    Tbl_Siparis_Liste = make("Tbl_Siparis_Liste", Tr_Siparis,
                             lines({"select siparis.*,", "    cari.cari_kodu,", "    cari.cari_adi,",
                                    "    cari.acik_adres,", "    cari.adres_tarifi as cari_adres_tarifi,",
                                    "    cari.resim", "from siparis",
                                    "   left join cari on (siparis.cari_id = cari.id)",
                                    "order by siparis.id desc"}));
    Tbl_Siparis_Liste->setUpdateTable(QStringLiteral("SIPARIS"));
    Tbl_Siparis_Liste->setReadOnlyFields(siparisToplamAlanlari());
    // The place's name is returned as teslimyeri because siparis_stok.* already brings a
    // teslim_yeri, the place's id. The left joins keep a movement whose order, customer, product,
    // courier or place is absent.
    Tbl_Gunluk_Siparis = make("Tbl_Gunluk_Siparis", Tr_Siparis,
                              lines({"select siparis_stok.*,", "    siparis.durum,", "    siparis.kaynak,",
                                     "    siparis.hatno,", "    siparis.telefon,", "    siparis.teslim_edildi,",
                                     "    siparis.tahsil_edildi,", "    cari.cari_kodu,", "    cari.cari_adi,",
                                     "    cari.acik_adres,", "    stok.stok_adi,", "    personel.personel,",
                                     "    teslim_yeri.teslim_yeri as teslimyeri", "from siparis_stok",
                                     "   left join siparis on (siparis_stok.siparis_id = siparis.id)",
                                     "   left join cari on (siparis_stok.cari_id = cari.id)",
                                     "   left join stok on (siparis_stok.stok_id = stok.id)",
                                     "   left join personel on (siparis.personel_id = personel.id)",
                                     "   left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id)",
                                     "where 1=1 and siparis_stok.islem_yeri=1"}));

    // ---- Tr_Tanim
    Tbl_Personel_Kayit = make("Tbl_Personel_Kayit", Tr_Tanim,
                              lines({"select *", "from personel", "ORDER BY personel "}));
    // Reads the same table as Tbl_Personel_Liste but in Tr_Tanim. The list, being in
    // IBTransaction, cannot see a change made here before Tr_Tanim commits. The regions below are
    // split the same way.
    Tbl_Personel_Kayit->setUpdateTable(QStringLiteral("PERSONEL"), QStringLiteral("ID"),
                                       QStringLiteral("GEN_PERSONEL_ID"));
    Tbl_Bolge_Kayit = make("Tbl_Bolge_Kayit", Tr_Tanim, lines({"select *", "from bolge", "ORDER BY bolge"}));
    Tbl_Bolge_Kayit->setUpdateTable(QStringLiteral("BOLGE"), QStringLiteral("ID"), QStringLiteral("GEN_BOLGE_ID"));
    Tbl_Birim = make("Tbl_Birim", Tr_Tanim, QStringLiteral("select * from BIRIM"));
    Tbl_Birim->setUpdateTable(QStringLiteral("BIRIM"), QStringLiteral("ID"), QStringLiteral("GEN_BIRIM_ID"));
    Tbl_Teslim_Yeri = make("Tbl_Teslim_Yeri", Tr_Tanim, QStringLiteral("select * from teslim_yeri"));
    Tbl_Teslim_Yeri->setUpdateTable(QStringLiteral("TESLIM_YERI"), QStringLiteral("ID"),
                                    QStringLiteral("GEN_TESLIM_YERI_ID"));
    Tbl_Tanimlar = make("Tbl_Tanimlar", Tr_Tanim, QStringLiteral("select * from tanimlar"));
    Tbl_Tanimlar->setUpdateTable(QStringLiteral("TANIMLAR"));
    Tbl_OdemeTipi = make("Tbl_OdemeTipi", Tr_Tanim, QStringLiteral("select * from odeme_tipi"));
    Tbl_OdemeTipi->setUpdateTable(QStringLiteral("ODEME_TIPI"), QStringLiteral("ID"),
                                  QStringLiteral("GEN_ODEME_TIPI_ID"));

    // ---- Tr_Kayit
    Tbl_Cari_Grup = make("Tbl_Cari_Grup", Tr_Kayit, QStringLiteral("select * from cari_grup"));
    // The group tables have PR_ID as their key, where the other tables here have ID.
    Tbl_Cari_Grup->setUpdateTable(QStringLiteral("CARI_GRUP"), QStringLiteral("PR_ID"),
                                  QStringLiteral("GEN_CARI_GRUP_ID"));
    Tbl_Cari_Grup->setCachedUpdates(true);
    Tbl_Stok_Grup = make("Tbl_Stok_Grup", Tr_Kayit, QStringLiteral("select * from stok_grup"));
    Tbl_Stok_Grup->setUpdateTable(QStringLiteral("STOK_GRUP"), QStringLiteral("PR_ID"),
                                  QStringLiteral("GEN_STOK_GRUP_ID"));
    Tbl_Stok_Kart = make("Tbl_Stok_Kart", Tr_Kayit, QStringLiteral("select * from stok"));
    Tbl_Stok_Kart->setUpdateTable(QStringLiteral("STOK"), QStringLiteral("ID"), QStringLiteral("GEN_STOK_ID"));
    Tbl_Kasa_Fis = make("Tbl_Kasa_Fis", Tr_Kayit, QStringLiteral("select * from kasa"));
    Tbl_Kasa_Fis->setUpdateTable(QStringLiteral("KASA"), QStringLiteral("ID"), QStringLiteral("GEN_KASA_ID"));
    Tbl_Kasa_Fis->setReadOnlyFields(kolon::KASA_TURETILEN);
    Tbl_Kasa_Fis->setCachedUpdates(true);
    Tbl_Stok_Fis = make("Tbl_Stok_Fis", Tr_Kayit,
                        lines({"select ", "    siparis_stok.* ,", "    cari.cari_adi,", "    cari.cari_kodu",
                               "from siparis_stok", "   left join cari on (siparis_stok.cari_id = cari.id)"}));
    // Limits writing to the movement itself; the customer's name and code come from the join and
    // belong to CARI.
    Tbl_Stok_Fis->setUpdateTable(QStringLiteral("SIPARIS_STOK"), QStringLiteral("ID"),
                                 QStringLiteral("GEN_SIPARIS_STOK_ID"));
    Tbl_Stok_Fis->setReadOnlyFields(kolon::SIPARIS_STOK_TURETILEN);
    Tbl_Stok_Fis->setCachedUpdates(true);
    Tbl_Stok_Hareket = make("Tbl_Stok_Hareket", Tr_Kayit,
                            lines({"select siparis_stok.*,", "    teslim_yeri.teslim_yeri as teslim",
                                   "from siparis_stok",
                                   "   left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id)",
                                   "where  stok_id=:id"}));
    // The movement lists read in Tr_Kayit, the transaction the vouchers are written in, so they
    // can show a voucher's rows before it commits. The master is in IBTransaction and lends just
    // its current ID.
    Tbl_Stok_Hareket->setMaster(Tbl_Stok_Liste, QStringLiteral("ID"), QStringLiteral("ID"));
    Tbl_StokToplam = make("Tbl_StokToplam", Tr_Kayit, stockPlacesSql());
    Tbl_StokToplam->setMaster(Tbl_Stok_Liste, QStringLiteral("ID"), QStringLiteral("ID"));
    // Every cash and account row of the customer and one debit row per
    // order, in the order they happened: by date and time, an order before
    // the cash rows of the same moment, each kind in the order written.
    Tbl_Cari_Hareket = make("Tbl_Cari_Hareket", Tr_Kayit,
                            lines({"select", "cari_id,", "siparis_id,", "kasa.id as kasa_id,", "Tarih,", "Saat,",
                                   "Evrak_No,", "Gelir_Gider,", "Gelir,", "Gider,", "islem_yeri,", "ozel_alan_1,",
                                   "ozel_alan_2,", "aciklama,", "hareket_tipi,",
                                   "teslim_yeri.teslim_yeri as teslim_yeri", "From", "Kasa",
                                   "left join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id)",
                                   "where kasa.cari_id=:id", "union", "Select", "cari_id,",
                                   "siparis.id as siparis_id,", "Cast('0' As Integer) AS kasa_id,", "Tarih,",
                                   "Saat,", "'' as evrak_no,", "Cast('2' As Integer) AS gelir_gider,",
                                   "Cast('0' As Integer) AS gelir,", "Toplam as gider,",
                                   "Cast('0' As Integer) AS islem_yeri,", "'' as ozel_alan_1,",
                                   "'' as ozel_alan_2,", "'' as aciklama,", "Cast('0' As Integer) AS hareket_tipi,",
                                   "'' as teslim_yeri", "from", "siparis", "where siparis.cari_id=:id",
                                   "order by 4, 5, 3, 2"}));
    // Both halves of the union take :id from this one link. The order by counts columns: 4 is the
    // date, 5 the time, 3 kasa_id and 2 siparis_id. Orders carry kasa_id 0, so at the same moment
    // order 12 (key 0) comes before cash row 7 (key 7). The union merges no two real rows, since
    // each has its own kasa_id or siparis_id; a column added to one half needs its counterpart in
    // the other.
    Tbl_Cari_Hareket->setMaster(Tbl_Cari_Liste, QStringLiteral("ID"), QStringLiteral("ID"));
}

// An exception leaving a destructor would end the program, so a refused rollback is dropped here.
// The datasets are deleted by the QObject base, after the transaction members are gone, which is
// why they are closed now.
TFrm_DataModule::~TFrm_DataModule()
{
    try {
        disconnectDb();
    } catch (...) {
    }
}

void TFrm_DataModule::connectTo(const QString& file, const QString& user, const QString& password)
{
    // Runs on a first connection too, where no transaction is active. If a rollback of the old
    // database is refused, the error leaves from here and the new file is not attached.
    disconnectDb();
    Database.attach(fb::ConnectParams {file, user, password});
    // A company database made before the stock totals sums the movement
    // rows themselves: right, only slower.
    // One made before the call log works on without it. The same for the
    // containers at customers and the daily order totals.
    fb::Transaction probe(Database, fb::Transaction::Mode::ReadOnly);
    // The system table pads names with blanks to a fixed width; without the trim the comparisons
    // below would not match.
    const auto tables = fb::selectRows(probe, QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                                             "where rdb$relation_name in ('STOK_OZET', 'CAGRI', "
                                                             "'CARI_KAP', 'SIPARIS_OZET')"));
    probe.commit();
    // Cleared first, since the previous company's database may have had tables this one lacks.
    stockTotals_ = callLog_ = containerTotals_ = orderTotals_ = false;
    for (const auto& row : tables) {
        const QString name = row.value(0).toString();
        // Each row names one table, so a flag has to keep what an earlier row set: with STOK_OZET
        // and then CAGRI, a plain assignment would turn stockTotals_ off again at the second row.
        stockTotals_ = stockTotals_ || name == QLatin1String("STOK_OZET");
        callLog_ = callLog_ || name == QLatin1String("CAGRI");
        containerTotals_ = containerTotals_ || name == QLatin1String("CARI_KAP");
        orderTotals_ = orderTotals_ || name == QLatin1String("SIPARIS_OZET");
    }
    // The stock statements depend on stockTotals_, so they are set after the probe. disconnectDb
    // has closed both datasets by now, and their master links stay as the constructor made them.
    Tbl_Stok_Liste->setSelectSql(stockListHead() + lines({"WHERE stok_GRUP_ID=:PR_ID", "ORDER BY ID "}));
    Tbl_StokToplam->setSelectSql(stockPlacesSql());
}

// Both tables have the columns used here, so only the name changes: receipts of 10 and 5 with an
// issue of 4 give dolu 11 from either. SOURCE is replaced wherever it occurs in the text, so the
// word must not appear there for anything else.
QString TFrm_DataModule::stockListHead() const
{
    const char* source = stockTotals_ ? "stok_ozet" : "siparis_stok";
    return lines({"select stok.*,",
                  "(select coalesce(sum(giris_miktar)-sum(cikis_miktar),0) from SOURCE where stok_id=stok.id) as dolu,",
                  "(select coalesce(sum(giris_bos)-sum(cikis_bos),0) from SOURCE where stok_id=stok.id) as bos",
                  "from stok "})
        .replace(QStringLiteral("SOURCE"), QLatin1String(source));
}

// Gives one row per place name, and movements without a place share a row whose teslim is null.
// The grouping is needed with stok_ozet as well, which may hold several rows for a product and
// place until mergeStockTotals runs. The sums have no aliases, so their order is part of what a
// reader relies on.
QString TFrm_DataModule::stockPlacesSql() const
{
    const char* source = stockTotals_ ? "stok_ozet" : "siparis_stok";
    return lines({"select sum(m.giris_miktar),sum(m.giris_bos),", "sum(m.cikis_miktar),sum(m.cikis_bos),",
                  "sum(m.giris_miktar-m.cikis_miktar),", "sum(m.giris_bos-m.cikis_bos),",
                  "    teslim_yeri.teslim_yeri as teslim", "from SOURCE m",
                  "   left join teslim_yeri on (m.teslim_yeri = teslim_yeri.id)", "where  stok_id=:id",
                  "group by teslim_yeri.teslim_yeri"})
        .replace(QStringLiteral("SOURCE"), QLatin1String(source));
}

void TFrm_DataModule::mergeStockTotals()
{
    if (!stockTotals_)
        return;
    fb::execAlone(Database, QStringLiteral("execute procedure STOK_OZET_TOPLA"));
}

void TFrm_DataModule::disconnectDb()
{
    // The datasets are closed before the rollbacks, while the transactions they read in are still
    // active.
    for (Dataset* d : datasets_)
        d->close();
    // A code drawn in one company must not be written to the counter of the next.
    pendingCode_.clear();
    // Work a window has not confirmed is not kept. A refused rollback does
    // not stop the others or the detach; the first error is reported.
    std::optional<fb::Error> failed;
    for (fb::Transaction* t : {&IBTransaction, &Tr_Siparis, &Tr_Tanim, &Tr_Kayit}) {
        try {
            // A transaction that was not started, or has already ended, has nothing to roll back.
            if (t->isActive())
                t->rollback();
        } catch (const fb::Error& e) {
            if (!failed)
                failed = e;
        }
    }
    Database.detach();
    // Thrown after the detach, so a caller that gets this error is no longer connected. If
    // Tr_Siparis and Tr_Kayit both refuse, the error of Tr_Siparis is the one thrown.
    if (failed)
        throw *failed;
}

// No open settings row and a null both give 0. A value that is not a whole number gives -1, which
// is outside the range of decimals, so the format keeps its setting: "2" gives 2, "abc" gives -1.
int TFrm_DataModule::settingsInt(const char* field) const
{
    if (!Tbl_Tanimlar->isActive() || Tbl_Tanimlar->currentRow() < 0)
        return 0;
    const QVariant v = Tbl_Tanimlar->value(QString::fromLatin1(field));
    if (v.isNull())
        return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : -1;
}

void TFrm_DataModule::Para_Ondalik() { para_ondalik_format.setDecimals(settingsInt("PARA_ONDALIK")); }

void TFrm_DataModule::Miktar_Ondalik() { miktar_ondalik_format.setDecimals(settingsInt("MIKTAR_ONDALIK")); }

// Drawing a code does not move the counter past it. Until advanceCustomerCounter runs, another
// draw starts from the same counter value and replaces pendingCode_.
QString TFrm_DataModule::Fis_No()
{
    if (!Tbl_Tanimlar->isActive())
        Tbl_Tanimlar->open();
    if (Tbl_Tanimlar->currentRow() < 0)
        throw fb::Error(QStringLiteral("TANIMLAR tablosunda ayar satırı yok."));
    const QVariant counter = Tbl_Tanimlar->value(QStringLiteral("CARI_NO"));
    if (!counter.isValid() || counter.isNull()) {
        Tbl_Tanimlar->edit();
        Tbl_Tanimlar->setValue(QStringLiteral("CARI_NO"), initialCustomerCode());
        Tbl_Tanimlar->post();
    }
    pendingCode_ = nextCustomerCode(Tbl_Tanimlar->value(QStringLiteral("CARI_NO")).toString());
    return pendingCode_;
}

// Needs a Fis_No since the last connection, because disconnectDb empties pendingCode_. It writes
// the latest draw; a card that may be open beside another passes its own code instead.
void TFrm_DataModule::advanceCustomerCounter() { advanceCustomerCounter(pendingCode_); }

void TFrm_DataModule::advanceCustomerCounter(const QString& drawnCode)
{
    if (!Tbl_Tanimlar->isActive())
        Tbl_Tanimlar->open();
    if (Tbl_Tanimlar->currentRow() < 0)
        throw fb::Error(QStringLiteral("TANIMLAR tablosunda ayar satırı yok."));
    Tbl_Tanimlar->edit();
    Tbl_Tanimlar->setValue(QStringLiteral("CARI_NO"), drawnCode);
    Tbl_Tanimlar->post();
    // The order matters: the posted row has to reach the database before the commit can keep it.
    // The commit takes in everything pending in Tr_Tanim, including changes to staff, regions,
    // units and the other reference lists. Retaining keeps the transaction active, so the datasets
    // open in it can stay open.
    Tbl_Tanimlar->applyUpdates();
    Tr_Tanim.commitRetaining();
    Tbl_Tanimlar->refresh();
}

}  // namespace velora::data

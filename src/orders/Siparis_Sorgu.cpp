/*
 * Turns the criteria kept in the shared query record into SQL text and a parameter map, and
 * provides the panel that edits those criteria. The editors write into the record and the
 * statement builders read only the record, so a query depends on what is stored there and not on
 * the panel. One helper builds the conditions for both lists, each list supplying its own column
 * names. The remaining functions merge the daily totals and choose the row a command acts on.
 */
#include "orders/Siparis_Sorgu.h"

#include "data/SiparisDurumu.h"
#include "data/Sorgu_Kasa.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/DateTimeEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace velora::orders {

using namespace data::sorgu;

namespace {

// The columns the five criteria apply to in a list's statement; the name
// condition is whole, with :CARI for the pattern.
struct Criteria {
    // These fragments are pasted into the statement text, so they have to be fixed SQL from this
    // file; what the user enters travels as bound parameters.
    const char* tarih;
    const char* saat;
    const char* durum;
    const char* kaynak;
    const char* cari;
};

// The name condition where the statement joins the customer, and where it
// reads the orders alone (counting and deleting them).
const char* const kJoinedName = "upper(cari.cari_adi) LIKE CAST(:CARI AS VARCHAR(402)) ESCAPE '\\'";
// Without a join, the same condition fits the page, count and delete statements. The outer table
// has to be visible as "siparis", and the inner alias c keeps apart from the customer joined by
// the page statement.
const char* const kOrderName = "exists (select 1 from cari c where c.id = siparis.cari_id\n"
                               "        and upper(c.cari_adi) LIKE CAST(:CARI AS VARCHAR(402)) ESCAPE '\\')";

bool isSet(const QVariant& v) { return v.isValid() && !v.isNull(); }

void addConditions(const data::Sorgu_Kasa& record, const Criteria& c, ListQuery& q, QStringList& sql)
{
    // A range needs both ends; one date alone adds no condition. Both ends are included, so 1 to 3
    // March covers three days.
    const QDate from = record.value(FTARIH).toDate(), to = record.value(ETARIH).toDate();
    if (from.isValid() && to.isValid()) {
        sql << QStringLiteral("and %1 between :FTARIH and :ETARIH").arg(QLatin1String(c.tarih));
        q.params.insert(QStringLiteral("FTARIH"), from);
        q.params.insert(QStringLiteral("ETARIH"), to);
    }
    // The time range applies to each day on its own: 1 to 2 March with 08:00 to 10:00 finds the
    // two mornings, not one continuous span.
    const QTime first = record.value(FSAAT).toTime(), last = record.value(ESAAT).toTime();
    if (first.isValid() && last.isValid()) {
        sql << QStringLiteral("and %1 between :FSAAT and :ESAAT").arg(QLatin1String(c.saat));
        q.params.insert(QStringLiteral("FSAAT"), first);
        q.params.insert(QStringLiteral("ESAAT"), last);
    }
    // Code 0 is a value like any other here; only an invalid or null variant leaves the criterion
    // out.
    const QVariant durum = record.value(DURUM);
    if (isSet(durum)) {
        sql << QStringLiteral("and %1 = :DURUM").arg(QLatin1String(c.durum));
        q.params.insert(QStringLiteral("DURUM"), durum.toInt());
    }
    const QVariant kaynak = record.value(KAYNAK);
    if (isSet(kaynak)) {
        sql << QStringLiteral("and %1 = :KAYNAK").arg(QLatin1String(c.kaynak));
        q.params.insert(QStringLiteral("KAYNAK"), kaynak.toInt());
    }
    const QString name = record.value(CARI).toString();
    if (!name.isEmpty()) {
        // The pattern of the longest name the record holds, every character
        // escaped, with the two "%": 2 * 200 + 2.
        sql << QStringLiteral("and %1").arg(QLatin1String(c.cari));
        q.params.insert(QStringLiteral("CARI"), customerNamePattern(name));
    }
}

}  // namespace

// The pictures of the order card's status list.
QHash<int, grid::CodeCaption> durumCodes() { return data::siparisDurumlari(); }

QHash<int, grid::CodeCaption> kaynakCodes()
{
    // The keys are compared directly with the stored source column, so renumbering one would make
    // the query find different orders.
    return {
        {1, {QStringLiteral("Telefon"), QIcon()}},
        {2, {QStringLiteral("Kullanıcı"), QIcon()}},
    };
}

// The name conditions compare the result with an upper-cased column and a backslash as escape
// character, so the pattern has to follow both conventions.
QString customerNamePattern(const QString& typed) { return ui::likePattern(typed); }

// The caller still has to bind :PAGE_FROM and :PAGE_ROWS for the page and :SON_ID for the delete;
// q.params holds the criteria only. dailyTotals permits the use of the totals table but does not
// force it.
ListQuery orderListQuery(const data::Sorgu_Kasa& record, bool dailyTotals)
{
    ListQuery q;
    const Criteria criteria {"siparis.tarih", "siparis.saat", "siparis.durum", "siparis.kaynak", kOrderName};
    QStringList conditions;
    addConditions(record, criteria, q, conditions);
    // One condition text serves the page, the totals and the delete, so all three cover the same
    // criteria. This works because each statement exposes its table as "siparis", the totals table
    // by alias.
    const QString where = conditions.join(u'\n');
    // The daily totals hold the day, status and source of the orders; a
    // time or a name asks the orders themselves.
    q.fromTotals = dailyTotals && !q.params.contains(QStringLiteral("FSAAT")) && !q.params.contains(QStringLiteral("CARI"));
    // Newest first, a page at a time (the list reads it by its key, ID).
    q.sql = QStringLiteral(R"(select
      siparis.*,
      cari.cari_kodu,
      cari.cari_adi,
      personel.personel,
      cari.acik_adres,
      cari.adres_tarifi,
      cari.resim,
      cari.notlar AS cari_not,
      bolge.bolge
      from siparis
      left join cari on (siparis.cari_id = cari.id)
      left join personel on (siparis.personel_id = personel.id)
      left join bolge on (cari.bolge_id = bolge.id)
      where siparis.id <= :PAGE_FROM
%1
      ORDER BY siparis.ID DESC ROWS :PAGE_ROWS)")
                .arg(where);
    // Both forms return count, total, collection, balance and highest key in the same order, so
    // the reader need not know the source. The count from daily rows is a sum: days with 12 and 8
    // orders give 20. With no rows the sums are 0 but the highest key is null.
    if (q.fromTotals)
        q.totalsSql = QStringLiteral("select coalesce(sum(siparis.adet), 0), coalesce(sum(siparis.toplam), 0),\n"
                                     "  coalesce(sum(siparis.tahsilat), 0), coalesce(sum(siparis.bakiye), 0),\n"
                                     "  max(siparis.son_id)\n"
                                     "from siparis_ozet siparis\nwhere 1=1\n%1")
                          .arg(where);
    else
        q.totalsSql = QStringLiteral("select count(*), coalesce(sum(siparis.toplam), 0), coalesce(sum(siparis.tahsilat), 0),\n"
                                     "  coalesce(sum(siparis.bakiye), 0), max(siparis.id)\n"
                                     "from siparis\nwhere 1=1\n%1")
                          .arg(where);
    // The key limit spares orders above it: with :SON_ID 500, order 501 stays even if it meets the
    // criteria. A null limit deletes nothing.
    q.deleteSql = QStringLiteral("delete from siparis\nwhere siparis.id <= :SON_ID\n%1").arg(where);
    return q;
}

// Yields one row per order line and fills only the list statement, not the totals or delete. Date
// and time are tested on the line's own columns, status and source on its order.
ListQuery dailyListQuery(const data::Sorgu_Kasa& record)
{
    ListQuery q;
    const Criteria criteria {"siparis_stok.tarih", "siparis_stok.saat", "siparis.durum", "siparis.kaynak",
                             kJoinedName};
    QStringList conditions;
    addConditions(record, criteria, q, conditions);
    q.sql = QStringLiteral(R"(    select
     siparis_stok.*,
     siparis.saat,
     siparis.tarih,
     siparis.durum,
     siparis.TESLIM_EDILDI,
     siparis.kaynak,
     cari.cari_kodu,
     cari.cari_adi,
     cari.notlar as cari_not,
     personel.personel,
     cari.acik_adres,
     cari.adres_tarifi,
     cari.resim,
     teslim_yeri.teslim_yeri as teslimyeri,
     stok.stok_adi,
     stok.birim,
     stok.stok_kodu,
     bolge.bolge
    from siparis_stok
       left join siparis on (siparis_stok.siparis_id = siparis.id)
       left join stok on (siparis_stok.stok_id = stok.id)
       left join cari on (siparis_stok.cari_id = cari.id)
       left join personel on (siparis.personel_id = personel.id)
       left join bolge on (cari.bolge_id = bolge.id)
       left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id)
       where 1=1 and siparis_stok.islem_yeri=1
%1
 ORDER BY siparis_stok.ID DESC )")
                .arg(conditions.join(u'\n'));
    return q;
}

void mergeOrderTotals(fb::Attachment& att)
{
    // The day is taken from the database server's clock, not from this computer's.
    fb::execAlone(att, QStringLiteral("execute procedure SIPARIS_OZET_TOPLA(current_date)"));
}

// Returns a dataset row, not a grid position. Without a current grid row, the dataset's current
// row counts only if the grid shows it: with current row 7, visible rows 3, 7, 9 give 7, while 3,
// 9 give -1.
int rowForCommand(const grid::DataGrid& grid, const dataset::Dataset& list)
{
    if (!list.isActive())
        return -1;
    const int row = grid.currentSourceRow();
    if (row >= 0)
        return row;
    const int current = list.currentRow();
    if (current < 0)
        return -1;
    for (int i = 0, n = grid.visibleRowCount(); i < n; ++i)
        if (grid.sourceRowAt(i) == current)
            return current;
    return -1;
}

// ---------------------------------------------------------------- editors

CodeCombo::CodeCombo(const QHash<int, grid::CodeCaption>& codes, QWidget* parent)
    : QComboBox(parent)
{
    // A QHash has no fixed order, so sorting the codes keeps the entries in the same sequence
    // every time.
    QList<int> keys = codes.keys();
    std::sort(keys.begin(), keys.end());
    for (int k : keys)
        addItem(codes[k].icon, codes[k].caption, k);
    // Adding the first item selects it, so the selection is cleared to start with no criterion.
    setCurrentIndex(-1);
    // activated comes only from a user's choice, so setValue() does not report an edit.
    connect(this, &QComboBox::activated, this, &CodeCombo::valueEdited);
}

QVariant CodeCombo::value() const
{
    return currentIndex() < 0 ? QVariant(QMetaType(QMetaType::Int)) : currentData();
}

void CodeCombo::setValue(const QVariant& code)
{
    // A code missing from the list gives -1 from findData and shows as empty.
    setCurrentIndex(isSet(code) ? findData(code.toInt()) : -1);
}

void CodeCombo::keyPressEvent(QKeyEvent* event)
{
    // Clearing by code does not raise activated, so the edit is reported explicitly.
    if (event->key() == Qt::Key_Delete) {
        setCurrentIndex(-1);
        emit valueEdited();
        return;
    }
    QComboBox::keyPressEvent(event);
}


// ---------------------------------------------------------------- panel

SiparisSorgu::SiparisSorgu(data::Sorgu_Kasa& record, QWidget* parent)
    : ui::QueryPanel(QStringLiteral("Sorgu_Panel"), parent)
    , ftarih(new ui::DateEdit(this))
    , etarih(new ui::DateEdit(this))
    , fsaat(new ui::TimeEdit(this, false))
    , esaat(new ui::TimeEdit(this, false))
    , durum(new CodeCombo(durumCodes(), this))
    , kaynak(new CodeCombo(kaynakCodes(), this))
    , cari(new ClearableLineEdit(this))
    , record_(record)
{
    ftarih->setObjectName(FTARIH);
    etarih->setObjectName(ETARIH);
    fsaat->setObjectName(FSAAT);
    esaat->setObjectName(ESAAT);
    durum->setObjectName(DURUM);
    kaynak->setObjectName(KAYNAK);
    cari->setObjectName(CARI);
    // Tied to the VARCHAR(402) in the name conditions: raising this limit means widening both
    // casts.
    cari->setMaxLength(200);

    addRow(0, 0, QStringLiteral("Sipariş Tarihi"), ftarih, etarih);
    addRow(1, 0, QStringLiteral("Sipariş Saati"), fsaat, esaat);
    addRow(2, 0, QStringLiteral("Durum/Kaynak"), durum, kaynak);
    addRow(3, 0, QStringLiteral("Cari Adı/Ünvanı"), cari);
    rows()->addWidget(sorgula, 4, 3, Qt::AlignRight);
    rows()->setRowStretch(5, 1);

    bind(FTARIH, ftarih);
    bind(ETARIH, etarih);
    bind(FSAAT, fsaat);
    bind(ESAAT, esaat);
    // The edit signal stores the code and the callback below shows the record's value; showing it
    // raises no edit, so the two do not loop.
    connect(durum, &CodeCombo::valueEdited, this, [this] { store(DURUM, durum->value()); });
    bind(DURUM, [this](const QVariant& v) { durum->setValue(v); });
    connect(kaynak, &CodeCombo::valueEdited, this, [this] { store(KAYNAK, kaynak->value()); });
    bind(KAYNAK, [this](const QVariant& v) { kaynak->setValue(v); });
    bind(CARI, cari);
    // The panel follows the record, whichever page or window changed it.
    follow(record_);
}

}  // namespace velora::orders

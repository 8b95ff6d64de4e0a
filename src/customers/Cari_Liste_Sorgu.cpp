#include "customers/Cari_Liste_Sorgu.h"

#include "data/Telefon.h"
#include "data/datamodul.h"

#include <QLocale>
#include <QStringList>

namespace velora::customers {

namespace {

QString line(const char* text) { return QString::fromUtf8(text) + QLatin1Char('\n'); }

// The day filters. Each keeps exactly the customers the day count
// "current_date - max(tarih)" of the list selects (at least 30, 60 or 90
// days; for "Hiç Vermeyenler" no dated order, or the latest dated today).
// The latest date is the first key of the customer's orders in the
// descending index on (CARI_ID, TARIH): one look-up a customer.
QString latestOrder() { return QStringLiteral("(select max(tarih) from siparis where cari_id=cari.id)"); }

QString daysAtLeast(int days)
{
    return QStringLiteral("and %1 <= current_date - %2 \n").arg(latestOrder()).arg(days);
}

QString kindLine(Siparissiz kind)
{
    switch (kind) {
    case Siparissiz::Tumu:
        return {};
    case Siparissiz::Gun30:
        return daysAtLeast(30);
    case Siparissiz::Gun60:
        return daysAtLeast(60);
    case Siparissiz::Gun90:
        return daysAtLeast(90);
    case Siparissiz::Hic:
        return QStringLiteral("and coalesce(%1, current_date) = current_date \n").arg(latestOrder());
    }
    return {};
}

enum class Kind { Text, Phone, Number, Date };

struct Searchable {
    const char* field;
    const char* expression;
    Kind kind;
};

// What each column of the grid is searched in: the stored text, or the
// figure as the database computes it for the row.
const Searchable kSearchable[] = {
    {"CARI_ADI", "cari.cari_adi", Kind::Text},
    {"CARI_KODU", "cari.cari_kodu", Kind::Text},
    {"TELEFON_1", "cari.telefon_1", Kind::Phone},
    {"ACIK_ADRES", "cari.acik_adres", Kind::Text},
    {"BOLGE", "bolge.bolge", Kind::Text},
    {"NOTLAR", "cari.notlar", Kind::Text},
    {"EMAIL", "cari.email", Kind::Text},
    {"ALACAK", "(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id)", Kind::Number},
    {"BORC",
     "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa "
     "where cari_id=cari.id))",
     Kind::Number},
    {"BAKIYE",
     "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa "
     "where cari_id=cari.id)-(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id))",
     Kind::Number},
    {"SON_SIPARIS_GUN", "(select current_date - max(tarih) from siparis where cari_id=cari.id)", Kind::Number},
    {"SON_SIPARIS_TARIH", "(select max(tarih) from siparis where cari_id=cari.id)", Kind::Date},
};

const Searchable* searchable(const QString& field)
{
    for (const Searchable& s : kSearchable)
        if (field.compare(QLatin1String(s.field), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// The text a figure is matched in: amounts with two decimals and a decimal
// point, days as whole numbers, dates as dd.mm.yyyy (as the grid shows them).
QString searchedText(const Searchable& s)
{
    const QString e = QString::fromLatin1(s.expression);
    switch (s.kind) {
    case Kind::Text:
    case Kind::Phone:
        return e;
    case Kind::Number:
        return QStringLiteral("cast(cast(%1 as numeric(18,2)) as varchar(40))").arg(e);
    case Kind::Date:
        return QStringLiteral("(lpad(extract(day from %1),2,'0')||'.'||lpad(extract(month from %1),2,'0')||'.'||"
                              "extract(year from %1))")
            .arg(e);
    }
    return e;
}

// A typed amount as the database writes it: "1.234,5" -> "1234.5".
QString numberNeedle(const QString& typed)
{
    QString t = typed.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

// The typed conditions, one line each, in the order of the fields' names so
// that the same texts always give the same statement.
QString typedLines(const QHash<QString, QString>& typed, QVariantMap* params)
{
    QStringList fields = typed.keys();
    fields.sort();
    QString out;
    int n = 0;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (const QString& field : fields) {
        const Searchable* s = searchable(field);
        const QString text = typed.value(field);
        if (!s || text.isEmpty())
            continue;
        ++n;
        const QString name = QStringLiteral("F%1").arg(n);
        QString needle = s->kind == Kind::Number ? numberNeedle(text) : text;
        // CONTAINING takes the text literally ("%", "_" and quotes are plain
        // characters) and ignores letter case; the Turkish capitals of the
        // text (i -> İ, ı -> I) are looked for as well.
        const QString capitals = turkish.toUpper(needle);
        QString condition;
        if (capitals != needle) {
            condition = QStringLiteral("%1 containing :%2 or %1 containing :%2U").arg(searchedText(*s), name);
            params->insert(name + QLatin1Char('U'), capitals);
        } else {
            condition = QStringLiteral("%1 containing :%2").arg(searchedText(*s), name);
        }
        params->insert(name, needle);
        // A number is also found however it was typed and stored: the typed
        // digits, read as the stored keys are (data/Telefon), within the key
        // of the customer's first number ("0532 987" finds "05329876543" and
        // "+90 532 987 65 43").
        const QString digits = s->kind == Kind::Phone ? data::phoneDigits(text) : QString();
        if (!digits.isEmpty()) {
            condition += QStringLiteral(" or exists (select 1 from cari_telefon t where t.cari_id = cari.id "
                                        "and t.sira = 1 and t.anahtar containing :%1K)")
                             .arg(name);
            params->insert(name + QLatin1Char('K'), digits);
        }
        out += condition.contains(QLatin1String(" or ")) ? QStringLiteral("and (%1) \n").arg(condition)
                                                         : QStringLiteral("and %1 \n").arg(condition);
    }
    return out;
}

}  // namespace

CariListeSorgusu cariListeSorgusu(const CariListeGorunum& view)
{
    // The list is read a page at a time in the order of the customers' keys
    // (see Dataset::setPageKey), so that the balances are computed only for
    // the rows read.
    CariListeSorgusu q;
    const QString conditions = typedLines(view.typed, &q.params);
    if (!view.rebuilt) {
        q.sql = data::TFrm_DataModule::customerStatement(false) + line("WHERE CARI_GRUP_ID=:PR_ID") + conditions
                + data::TFrm_DataModule::customerPageEnd();
        return q;
    }
    q.sql = data::TFrm_DataModule::customerStatement(true) + line("WHERE 1=1 ");
    if (view.grouped)
        q.sql += line("and CARI_GRUP_ID=:PR_ID ");
    q.sql += kindLine(view.kind) + conditions + data::TFrm_DataModule::customerPageEnd();
    return q;
}

}  // namespace velora::customers

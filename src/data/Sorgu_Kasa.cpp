/*
 * Keeps one row of query criteria in memory, checked against a fixed table of field names, types
 * and text lengths. Names are resolved to a position in that table, and the same position finds
 * the value in values_. Writes are normalised to the field's type first, and changed() goes out
 * only when the stored value really differs.
 */
#include "data/Sorgu_Kasa.h"

#include <QDate>
#include <QTime>
#include <stdexcept>

namespace velora::data {

namespace {

struct FieldDef {
    const char* name;
    QMetaType::Type type;
    int length;  // texts only
};

// values_ runs parallel to this table. For texts the length is the cut-off, so a text field left
// at 0 would always be stored as "".
constexpr FieldDef kFields[] = {
    {"evrak_no", QMetaType::QString, 50},
    {"ftarih", QMetaType::QDate, 0},
    {"etarih", QMetaType::QDate, 0},
    {"cari", QMetaType::QString, 200},
    {"giris_cikis", QMetaType::Int, 0},
    {"aciklama", QMetaType::QString, 250},
    {"hareket_tipi", QMetaType::Int, 0},
    {"personel", QMetaType::Int, 0},
    {"islem_yeri", QMetaType::Int, 0},
    {"fsaat", QMetaType::QTime, 0},
    {"esaat", QMetaType::QTime, 0},
    {"durum", QMetaType::Int, 0},
    {"kaynak", QMetaType::Int, 0},
    {"odeme_tipi", QMetaType::Int, 0},
};
constexpr int kFieldCount = int(std::size(kFields));

// An empty field still carries its type: a null date, not an invalid variant.
QVariant nullOf(QMetaType::Type type) { return QVariant(QMetaType(type)); }

}  // namespace

Sorgu_Kasa::Sorgu_Kasa(QObject* parent)
    : QObject(parent)
{
    values_.resize(kFieldCount);
    clear();
}

QStringList Sorgu_Kasa::fieldNames()
{
    QStringList names;
    for (const FieldDef& f : kFields)
        names << QString::fromLatin1(f.name);
    return names;
}

int Sorgu_Kasa::index(const QString& field) const
{
    for (int i = 0; i < kFieldCount; ++i)
        if (field.compare(QLatin1String(kFields[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Sorgu_Kasa::require(const QString& field) const
{
    const int i = index(field);
    if (i < 0)
        throw std::invalid_argument("Sorgu_Kasa: unknown field " + field.toStdString());
    return i;
}

QVariant Sorgu_Kasa::value(const QString& field) const { return values_[require(field)]; }

bool Sorgu_Kasa::isNull(const QString& field) const
{
    const QVariant& v = values_[require(field)];
    return !v.isValid() || v.isNull();
}

void Sorgu_Kasa::setValue(const QString& field, const QVariant& value)
{
    const int i = require(field);
    const FieldDef& def = kFields[i];
    QVariant v = nullOf(def.type);
    const bool empty = !value.isValid() || value.isNull()
                       || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    if (!empty) {
        if (def.type == QMetaType::QString) {
            v = value.toString().left(def.length);
        } else {
            QVariant c = value;
            if (c.convert(QMetaType(def.type)))
                v = c;  // a value that does not convert leaves the field empty
        }
    }
    // A null number compares equal to 0, so the null flags are compared too; without that,
    // entering 0 in an empty "durum" would be dropped as no change.
    if (v == values_[i] && v.isNull() == values_[i].isNull())
        return;
    values_[i] = v;
    // The signal carries the table's spelling: setting "FTARIH" reports "ftarih".
    emit changed(QString::fromLatin1(def.name));
}

void Sorgu_Kasa::clear()
{
    for (int i = 0; i < kFieldCount; ++i) {
        // False for the invalid entries the constructor starts with, so the first clear() emits
        // nothing.
        const bool had = values_[i].isValid() && !values_[i].isNull();
        values_[i] = nullOf(kFields[i].type);
        if (had)
            emit changed(QString::fromLatin1(kFields[i].name));
    }
}

// Emits up to two signals. A listener to the first sees today as "ftarih" while "etarih" still
// holds its old value.
void Sorgu_Kasa::setToday()
{
    const QDate today = QDate::currentDate();
    setValue(sorgu::FTARIH, today);
    setValue(sorgu::ETARIH, today);
}

}  // namespace velora::data

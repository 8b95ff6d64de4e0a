#pragma once
// The query record: one in-memory row of the criteria typed into the query
// panels of the order, daily-order and cash pages. Nothing of it is stored.
// Field names are those the panels use; texts are cut to their length, other
// values converted to the field's type; an empty value is null.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace velora::data {

// The names of the record's fields.
namespace sorgu {
inline const QString EVRAK_NO = QStringLiteral("evrak_no");
inline const QString FTARIH = QStringLiteral("ftarih");  // first date
inline const QString ETARIH = QStringLiteral("etarih");  // last date
inline const QString CARI = QStringLiteral("cari");
inline const QString GIRIS_CIKIS = QStringLiteral("giris_cikis");
inline const QString ACIKLAMA = QStringLiteral("aciklama");
inline const QString HAREKET_TIPI = QStringLiteral("hareket_tipi");
inline const QString PERSONEL = QStringLiteral("personel");
inline const QString ISLEM_YERI = QStringLiteral("islem_yeri");
inline const QString FSAAT = QStringLiteral("fsaat");  // first time of day
inline const QString ESAAT = QStringLiteral("esaat");  // last time of day
inline const QString DURUM = QStringLiteral("durum");
inline const QString KAYNAK = QStringLiteral("kaynak");
inline const QString ODEME_TIPI = QStringLiteral("odeme_tipi");
}  // namespace sorgu

class Sorgu_Kasa : public QObject {
    Q_OBJECT
public:
    explicit Sorgu_Kasa(QObject* parent = nullptr);

    static QStringList fieldNames();
    bool hasField(const QString& field) const { return index(field) >= 0; }

    // Throws std::invalid_argument for a field the record does not have.
    QVariant value(const QString& field) const;
    void setValue(const QString& field, const QVariant& value);
    bool isNull(const QString& field) const;

    // Empties every field.
    void clear();
    // First and last date ("ftarih", "etarih") become today.
    void setToday();

signals:
    void changed(const QString& field);

private:
    int index(const QString& field) const;
    int require(const QString& field) const;
    QVector<QVariant> values_;
};

}  // namespace velora::data

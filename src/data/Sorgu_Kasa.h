#pragma once
// The query record: one in-memory row of the criteria typed into the query
// panels of the order, daily-order and cash pages. Nothing of it is stored.
// Field names are those the panels use; texts are cut to their length, other
// values converted to the field's type; an empty value is null.

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace velora::data {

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

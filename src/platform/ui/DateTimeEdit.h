#pragma once
// Masked editors of a date (31.12.2024) and a time of day (23:59:59 or
// 23:59). Either may be empty, meaning no value; Delete empties the field.

#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <QVariant>

namespace velora::ui {

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    // Invalid when the field is empty or holds no real date.
    QDate date() const;
    void setDate(const QDate& date);
    bool isBlank() const;
    // The value for a dataset field: a date, or null when blank.
    QVariant value() const;

signals:
    void valueEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr, bool withSeconds = true);
    QTime time() const;
    void setTime(const QTime& time);
    bool isBlank() const;
    QVariant value() const;

signals:
    void valueEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString format_;
};

}  // namespace velora::ui

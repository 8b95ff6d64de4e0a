#pragma once
// Masked editors of a date (31.12.2024) and a time of day (23:59:59 or
// 23:59). Either may be empty, meaning no value; Delete empties the field.

#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <QVariant>

namespace velora::ui {

// What both editors share: the input mask, blank while it holds nothing but
// its separators, Delete emptying it, and valueEdited() on each change the
// user makes.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    bool isBlank() const;
    // Blank, or a whole valid value: what a field may take.
    bool isAcceptable() const { return isBlank() || holdsValid(); }
    // The value for a dataset field, null when blank.
    virtual QVariant value() const = 0;

signals:
    void valueEdited();

protected:
    MaskedEdit(QWidget* parent, const QString& inputMask, QChar separator);
    void keyPressEvent(QKeyEvent* event) override;
    virtual bool holdsValid() const = 0;

private:
    QChar separator_;
};

class DateEdit : public MaskedEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    // Invalid when the field is empty or holds no real date.
    QDate date() const;
    void setDate(const QDate& date);
    // The value for a dataset field: a date, or null when blank.
    QVariant value() const override;

protected:
    bool holdsValid() const override { return date().isValid(); }
};

class TimeEdit : public MaskedEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr, bool withSeconds = true);
    QTime time() const;
    void setTime(const QTime& time);
    QVariant value() const override;

protected:
    bool holdsValid() const override { return time().isValid(); }

private:
    QString format_;
};

}  // namespace velora::ui

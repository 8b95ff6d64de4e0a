#pragma once
// A money or quantity field bound to one of the shared number formats: it
// shows its value with the format's display pattern, edits it with the edit
// pattern, and shows it again whenever the format's decimals change.

#include "platform/ui/NumberFormat.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <optional>

namespace velora::ui {

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(const NumberFormat* format, QWidget* parent = nullptr);

    const NumberFormat* numberFormat() const { return format_; }
    // Nothing while the field is empty.
    std::optional<double> number() const { return value_; }
    void setNumber(std::optional<double> value);
    // The value for a dataset field: a double, or null when empty.
    QVariant value() const;
    // False when the typed text is not a number (the last good value stays).
    bool hasAcceptableInput() const;

signals:
    // The user changed the value (on leaving the field or on Enter).
    void valueEdited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commitText();
    void redisplay();

    QPointer<const NumberFormat> format_;
    std::optional<double> value_;
    bool editing_ = false;
};

}  // namespace velora::ui

#pragma once
// One shared number format for editors and grid columns: money or quantities.
// Every field bound to a format shows and edits its values through it and
// follows changed() when the decimal places are set from the general settings.

#include <QObject>
#include <QString>
#include <optional>

namespace velora::ui {

class NumberFormat : public QObject {
    Q_OBJECT
public:
    // Digits are grouped with '.' and decimals separated with ',' throughout.
    static constexpr QChar ThousandSeparator = u'.';
    static constexpr QChar DecimalSeparator = u',';

    // Limits and start values of the two shared formats.
    static constexpr int MoneyMaxDecimals = 6;
    static constexpr int MoneyInitialDecimals = 3;
    static constexpr int QuantityMaxDecimals = 4;
    static constexpr int QuantityInitialDecimals = 0;

    // decimals outside 0..maxDecimals is clamped into that range.
    NumberFormat(int maxDecimals, int decimals, QObject* parent = nullptr);

    int maxDecimals() const { return maxDecimals_; }
    int decimals() const { return decimals_; }
    QString displayPattern() const { return displayPattern_; }
    QString editPattern() const { return editPattern_; }

    QString format(double value) const;      // with the display pattern
    QString formatEdit(double value) const;  // with the edit pattern
    std::optional<double> parse(const QString& text) const;

    // Accepts 0..maxDecimals(): sets the decimals and both patterns, emitting
    // changed() when the value differs from the current one. Any other value
    // leaves the format as it was and returns false.
    bool setDecimals(int n);

    // The patterns for n decimals: grouped thousands, exactly n decimals, one
    // trailing blank, a leading minus for negatives. Without decimals the edit
    // pattern has no trailing blank.
    static QString displayPatternFor(int n);
    static QString editPatternFor(int n);

signals:
    void changed();

private:
    void apply(int n);

    int maxDecimals_;
    int decimals_ = 0;
    QString displayPattern_;
    QString editPattern_;
};

}  // namespace velora::ui

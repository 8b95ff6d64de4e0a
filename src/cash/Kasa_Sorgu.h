#pragma once
// The cash page's query: the filter panel on the shared query record, the
// movement-type check list, and the two statements "Sorgula" runs (the
// balance carried over from before the period and the rows of the period).
// Rows of customer account vouchers are never read. Every value typed into
// the panel reaches the database as a statement parameter.

#include "platform/ui/QueryPanel.h"

#include <QComboBox>
#include <QDate>
#include <QVariantMap>
#include <QWidget>

class QLineEdit;
class QStandardItemModel;

namespace velora::ui {
class DateEdit;
class LookupCombo;
}  // namespace velora::ui
namespace velora::dataset {
class Dataset;
}
namespace velora::data {
class Sorgu_Kasa;
}

namespace velora::cash {

struct KasaSorgusu {
    QString devirSql;   // one value: kasadevir
    QString toplamSql;  // the period's sums: gelir, gider
    QString listeSql;
    QVariantMap params;  // the same parameters serve every statement
    // The sums are read from the daily cash totals (no text filter is set):
    // they are merged up to the day before mergeBefore first.
    bool fromTotals = false;
    QDate mergeBefore;
};

// The type list as the page keeps it: the checked codes joined by commas
// after a leading space (" 1,3,5"), or a single space when none is checked.
QString tipListesi(const QList<int>& checked);

// The statements for the record's criteria and the type list: the balance
// carried over from before the period, the income and expense of the period
// and the period's rows. The two sums are read from the daily cash totals
// when every filter set is one of their columns (place, types, direction,
// staff, payment type), else from the cash rows. With a period missing
// either end the list has no date condition and shows every matching row,
// so nothing lies before it and the carry-over is 0. A company database
// made before the daily totals (withTotals false) has its sums read from
// the rows.
KasaSorgusu kasaSorgusu(const data::Sorgu_Kasa& record, const QString& tipListesi, bool withTotals = true);

// The LIKE pattern of a typed text (ui::likePattern).
QString likePattern(const QString& typed);

// A drop-down of checkable movement types: shows the checked codes joined
// by "," or "Tümü" when none is checked; closing it reports the change.
class TipListesi : public QComboBox {
    Q_OBJECT
public:
    explicit TipListesi(QWidget* parent = nullptr);
    QList<int> checked() const;
    void setChecked(int code, bool on);
    void clearChecks();
    void showPopup() override;
    void hidePopup() override;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString shownText() const;
    QStandardItemModel* model_;
};

// The filter panel. Editors follow the record, whichever window changes it.
class KasaSorgu : public ui::QueryPanel {
    Q_OBJECT
public:
    KasaSorgu(data::Sorgu_Kasa& record, dataset::Dataset* yerler, dataset::Dataset* personel,
              dataset::Dataset* odemeTipleri, QWidget* parent = nullptr);

    QLineEdit* evrakNo;
    ui::LookupCombo* islemYeri;
    QComboBox* girisCikis;
    TipListesi* tipler;
    ui::DateEdit* ftarih;
    ui::DateEdit* etarih;
    ui::LookupCombo* personel;
    QLineEdit* cari;
    QLineEdit* aciklama;
    ui::LookupCombo* odemeTipi;

signals:
    void tiplerClosed();

private:
    data::Sorgu_Kasa& record_;
};

}  // namespace velora::cash

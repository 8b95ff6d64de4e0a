#pragma once
// The cash page ("Kasa" of the main window): the filter panel on the shared
// query record, the three figures (the balance carried over from before the
// period, the net of the period and their sum), the commands and the grid of
// the period's cash rows. Rows of customer account vouchers are never shown.
//
// The grid reads its rows a screen at a time. The figures and the footer
// sums of the grid come from aggregate statements over the same criteria,
// so neither waits for every row of a long period; the grid's own filter
// row narrows the rows and their footer sums, not the figures.

#include "platform/grid/ListPage.h"

class QDate;
class QLabel;

namespace velora::dataset {
class Dataset;
}
namespace velora::data {
class Sorgu_Kasa;
class TFrm_DataModule;
}  // namespace velora::data

namespace velora::cash {

class KasaSorgu;

class Kasa_Liste : public grid::ListPage {
    Q_OBJECT
public:
    Kasa_Liste(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent = nullptr);
    ~Kasa_Liste() override;

    KasaSorgu* panel() const { return panel_; }
    // The checked movement types as the query uses them (" 1,3,5", or " ").
    const QString& tipListesi() const { return tipListesi_; }

    double kasaDevir() const { return devir_; }
    // The period's balance: of the query, or while the grid's filter row
    // narrows the rows, of the rows shown. The carry-over stays the query's.
    double gunlukKasa() const;
    double genelKasa() const { return devir_ + gunlukKasa(); }
    // The income and expense of the period.
    double donemGelir() const { return gelir_; }
    double donemGider() const { return gider_; }

    // Showing the page: the look-up lists open, the period becomes today and
    // the list is queried. Leaving it: the grid's filter is cleared and the
    // filter values are discarded.
    void showPage();
    void leavePage();
    // Reads the figures of the last query again (another workstation saved a
    // cash row); the rows are re-read by whoever asks for this.
    void refreshFigures();

    // ---- Commands (also buttons named by their captions)
    void sorgula();
    void kayitEkle();
    void duzenle() override;
    void kayitSil();
    void emanetVer();
    void emanetGeriAl();

    dataset::Dataset* Tbl_KasaDevir;
    dataset::Dataset* Tbl_KasaToplam;  // the period's income and expense
    dataset::Dataset* Tbl_Rapor_Kasa;
    dataset::Dataset* Tbl_Personel;
    dataset::Dataset* Tbl_IslemYeri;
    dataset::Dataset* Tbl_Odeme;

private:
    QWidget* buildFigures();
    QWidget* buildCommands();
    void setupGrid();
    // The row a command acts on; -1 when the grid shows none.
    int rowOfCommand() const;
    // Merges the daily cash totals before the day, so the sums read one row
    // per day and value combination.
    void mergeTotals(const QDate& before);
    // Reads the carry-over and the period's sums for the statements of the
    // last query and shows them in the figures and the grid's footer.
    void readFigures();
    void showFigures();

    data::TFrm_DataModule& dm_;
    data::Sorgu_Kasa& record_;
    KasaSorgu* panel_ = nullptr;
    QLabel* lblDevir_ = nullptr;
    QLabel* lblGunluk_ = nullptr;
    QLabel* lblGenel_ = nullptr;
    QString tipListesi_ = QStringLiteral(" ");
    int withTotals_ = -1;  // whether the database keeps the daily totals; -1: not asked yet
    bool querying_ = false;
    double devir_ = 0;
    double gelir_ = 0;
    double gider_ = 0;
};

}  // namespace velora::cash

#pragma once
// "Gün Sonu Teslim": a delivery person's day as handed over in the evening,
// for a chosen day and person. It shows the orders delivered, the money
// taken by payment type, what is still to be collected, the containers
// given and taken back per product, and the stock the person's vehicle
// place should hold; the user enters the cash counted and sees the
// difference. "Kasaya Aktar" moves the cash standing in other boxes into
// the main box; the hand-over sheet is previewed, printed and written as PDF through
// the template "Rapor/GunSonuTeslim.fr3".

#include "teslimat/TeslimatVerisi.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QComboBox;
class QLabel;
class QTableWidget;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::fb {
class Transaction;
}
namespace velora::report {
class Report;
}
namespace velora::ui {
class DateEdit;
class NumberEdit;
}  // namespace velora::ui

namespace velora::teslimat {

class TFrm_Gun_Sonu_Teslim : public QDialog {
    Q_OBJECT
public:
    TFrm_Gun_Sonu_Teslim(data::TFrm_DataModule& dm, const QDate& gun, const QVariant& personelId,
                         QWidget* parent = nullptr);
    ~TFrm_Gun_Sonu_Teslim() override;

    const GunSonu& figures() const { return g_; }
    // The difference of the counted cash to the cash to hand over (empty
    // while nothing is counted).
    std::optional<double> fark() const;

    // The template the sheet is made from: the user's own in "Rapor", else
    // the shipped one; a test may name another.
    static QString templateFile();
    static void setTemplateFile(const QString& file);

    // ---- Commands
    void getir();         // reads the figures for the chosen day and person
    void kasayaAktar();   // "Kasaya Aktar"
    void onizle();        // "Önizleme"
    void pdfKaydet();     // "PDF": asks the file
    bool pdfYaz(const QString& file);  // writes the sheet; false after the message

private:
    void goster();
    QString tutar(double value) const;  // a money amount as the window shows it
    void farkGoster();
    // The report with its sources filled from the figures shown; false after
    // the message when the template cannot be read.
    bool raporHazirla();

    data::TFrm_DataModule& dm_;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<report::Report> report_;
    GunSonu g_;
    ui::DateEdit* tarih_;
    QComboBox* personel_;
    QHash<QString, QLabel*> labels_;
    QTableWidget* odemeler_;
    QTableWidget* kasalar_;
    QTableWidget* kaplar_;
    QTableWidget* aracStok_;
    ui::NumberEdit* sayilan_;
    QLabel* fark_;
};

}  // namespace velora::teslimat

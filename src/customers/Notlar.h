#pragma once
// The notes window "Notlar": the free-text notes (NOTLAR) of the current row
// of the customer list or of the product list. It has no dataset of its own;
// its text is bound to the list's current row. The text starts read only:
// "&Değiştir" opens it for typing, "&Tamam" writes the row back and commits,
// "&İptal" (and Esc) leaves without keeping what was typed.

#include "data/datamodul.h"

#include <QDialog>

class QPushButton;

namespace velora::ui {
class FieldLink;
class TextEdit;
}  // namespace velora::ui

namespace velora::customers {

class TFrm_Notlar : public QDialog {
    Q_OBJECT
public:
    enum Mode { Cari = 1, Stok = 2 };

    TFrm_Notlar(data::TFrm_DataModule& dm, Mode mode, QWidget* parent = nullptr);

    // Shows the window modally for the list's current row.
    static int execute(data::TFrm_DataModule& dm, Mode mode, QWidget* parent);

    ui::TextEdit* memNotlar() const { return memo_; }
    dataset::Dataset* list() const { return list_; }

    void degistir();
    void tamam();
    void iptal();

public slots:
    void reject() override;  // Esc is "&İptal"

private:
    data::TFrm_DataModule& dm_;
    dataset::Dataset* list_;
    ui::FieldLink* link_;
    ui::TextEdit* memo_;
    QPushButton* iptal_;
};

}  // namespace velora::customers

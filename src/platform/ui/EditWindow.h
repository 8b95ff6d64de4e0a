#pragma once
// A window that edits datasets inside one transaction and is left through
// its two buttons: "Kaydet" runs the window's SaveCommand (its checks in
// order, the one saving way, the follow-ups) and closes accepted; "İptal",
// and Esc, discard the changes and close rejected. Either stays open when
// the database refuses. A value still being typed in a list's cell goes
// into its row before the checks.
//
// A window adds its content to body(), its other commands left of the two
// buttons (addCommand) and its checks to saving(). A voucher, for one, is
// mostly configuration on top of it:
//
//   TFrm_Kasa_Fis::TFrm_Kasa_Fis(data::TFrm_DataModule& dm, QWidget* parent)
//       : EditWindow(QStringLiteral("Kasa Fişi"), parent)
//       , fis_(dm.Tbl_Kasa_Fis)  // cached updates, in dm.Tr_Kayit
//   {
//       auto* link = new ui::FieldLink(fis_, this);
//       auto* form = new QFormLayout;
//       form->addRow(QStringLiteral("Tarih :"), link->field(new ui::DateEdit(this), QStringLiteral("TARIH")));
//       edtTutar = link->field(new ui::NumberEdit(&dm.para_ondalik_format, this), QStringLiteral("TUTAR"));
//       form->addRow(QStringLiteral("Tutar :"), edtTutar);
//       body()->addLayout(form);
//       requireValue(link, QStringLiteral("TUTAR"), edtTutar, QStringLiteral("Tutar giriniz."));
//       saving().check([this] { return balanceAllows(); });  // further checks, in order
//       saving().saves(dm.Tr_Kayit, {fis_}, {dm.Tbl_Cari_Hareket});
//       finish();
//   }

#include "platform/ui/SaveCommand.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace velora::ui {

class FieldLink;

class EditWindow : public QDialog {
    Q_OBJECT
public:
    // A modal window without close box (extraFlags add to that).
    EditWindow(const QString& title, QWidget* parent, Qt::WindowFlags extraFlags = {});

    SaveCommand& saving() { return saving_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

    void kaydet();
    void iptal();

public slots:
    void reject() override;  // Esc is "İptal"

protected:
    // The window's content, above the row of buttons.
    QVBoxLayout* body() const { return body_; }
    // The captions (and names) of the two buttons instead of "Kaydet" and "İptal".
    void setCaptions(const QString& save, const QString& cancel);
    // A command button left of the two.
    QPushButton* addCommand(const QString& caption);
    // A check of "Kaydet": the current row has a value in the field, or a
    // warning with the message puts the focus on the editor.
    void requireValue(FieldLink* link, const QString& field, QWidget* editor, const QString& message);
    // Ends the building: Tab reaches the two buttons after the content, and
    // the window keeps the size given, or the size its content needs.
    void finish(QSize size = {});

private:
    void commitTypedCell();

    SaveCommand saving_;
    QVBoxLayout* body_;
    QHBoxLayout* commands_;
    QPushButton* save_;
    QPushButton* cancel_;
};

// Shows the page (of any tab widgets) holding the editor, and focuses it.
void focusEditor(QWidget* editor);

}  // namespace velora::ui

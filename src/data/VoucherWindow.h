#pragma once
// The voucher window: one row of a cached-update dataset of the data module
// (and, for a pair, its partner row), edited in the editing transaction
// through a form of bound fields. The window owns the field link, the form,
// the editors and look-up lists, and the checks; "Kaydet" runs the checks
// in the order they were added and writes the voucher's datasets as one
// unit, "İptal" leaves nothing behind (ui::EditWindow).
//
// A voucher is then its configuration: the fields in the order of the form
// (which is also the order Tab takes), the checks in order, the datasets it
// writes and the lists re-read after saving:
//
//   edtTarih = addDate(QStringLiteral("Tarih :"), QStringLiteral("TARIH"));
//   cmbStok = addLookup(QStringLiteral("Ürün :"), QStringLiteral("STOK_ID"), Tbl_Stok, QStringLiteral("STOK_ADI"));
//   require(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün Seçiniz !"));
//   saves({dm.Tbl_Stok_Fis}, {dm.Tbl_Stok_Liste});
//   finish();
//
// One voucher of each kind is open at a time: its opener asks current<W>()
// and shows the window through open<W>(), which prepares the row first.

#include "platform/dataset/Saving.h"
#include "platform/ui/EditWindow.h"
#include "platform/ui/Messages.h"

#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QFormLayout;
class QLineEdit;

namespace velora::ui {
class DateEdit;
class FieldLink;
class LookupCombo;
class NumberEdit;
class NumberFormat;
class TimeEdit;
}  // namespace velora::ui

namespace velora::data {

class TFrm_DataModule;

// Opens the stock movement dataset on the row `id` alone (with its
// customer's name and code); without an id, on a new row dated now with the
// values (its key drawn at once), posted into the dataset's cache and back
// in edit. False when the row does not exist.
bool openStockRow(dataset::Dataset& rows, const QVariant& id, const QVariantMap& newValues = {});

class VoucherWindow : public ui::EditWindow {
    Q_OBJECT
public:
    ~VoucherWindow() override;

    // The open voucher window of the kind, or nullptr.
    template <class Window>
    static Window* current()
    {
        return qobject_cast<Window*>(openOf(&Window::staticMetaObject));
    }

    // Shows a voucher of the kind built from args, modally, on the row that
    // prepare set up in the record: prepare gives false when the row does
    // not exist ("Kayıt bulunamadı !"). The record is closed afterwards
    // whatever happened. False without showing anything while a voucher of
    // the kind is open; true when the voucher was saved.
    template <class Window, class... Args>
    static bool open(QWidget* parent, dataset::Dataset& record, const std::function<bool()>& prepare, Args&&... args)
    {
        if (current<Window>() || !prepared(parent, record, prepare))
            return false;
        bool saved = false;
        ui::Messages::attempt(parent, [&] {
            Window window(std::forward<Args>(args)...);
            saved = window.exec() == QDialog::Accepted;
        });
        record.close();
        return saved;
    }

protected:
    // How a check tells the user what it refuses.
    enum class Notice { Warning, Information };

    // The window edits the current row of record, which the opener has
    // prepared; the window takes the name given.
    VoucherWindow(TFrm_DataModule& dm, dataset::Dataset* record, const QString& title, const QString& name,
                  QWidget* parent);

    ui::FieldLink* link() const { return link_; }
    dataset::Dataset* record() const { return record_; }

    // A list for drop-downs, read in the look-up transaction; openLists
    // opens them all.
    dataset::Dataset* lookupList(const QString& name, const QString& sql);
    void openLists();

    // The form the next rows go to, below what the window holds already;
    // newForm starts another one below it.
    QFormLayout* form();
    void newForm() { form_ = nullptr; }

    // Editors bound to their fields and named after them, each in a row of
    // the form under its caption; a caption left empty places no row.
    QLineEdit* addText(const QString& caption, const QString& field, int maxLength);
    ui::NumberEdit* addNumber(const QString& caption, const QString& field, const ui::NumberFormat* format);
    ui::DateEdit* addDate(const QString& caption, const QString& field);
    ui::TimeEdit* addTime(const QString& field, bool withSeconds);
    ui::LookupCombo* addLookup(const QString& caption, const QString& field, dataset::Dataset* list,
                               const QString& shown, bool clearable = false);
    // A fixed list of captions, each with the value it stores.
    QComboBox* addChoice(const QString& caption, const QString& field,
                         const QList<std::pair<QString, QVariant>>& items);
    // Widgets side by side in one row.
    void addRow(const QString& caption, std::initializer_list<QWidget*> widgets);

    // Checks of "Kaydet", in the order added: the field's value passes (has
    // a value, by default), or the message puts the focus on the editor.
    void require(const QString& field, QWidget* editor, const QString& message,
                 std::function<bool(const QVariant&)> valid = {});
    // The message of a refused check with the focus on the editor; false.
    bool refuse(QWidget* editor, const QString& message);
    // The number fields hold numbers (or nothing): the first that does not
    // is refused with the message. Values typed but not yet left are then
    // taken into the row.
    bool acceptNumbers(const QList<ui::NumberEdit*>& edits, const QString& message);
    void setNotice(Notice notice) { notice_ = notice; }
    // The window shows itself centred over its owner's window.
    void centreOnOwner() { centred_ = true; }

    // What "Kaydet" writes, in order, in the editing transaction, and the
    // open lists it re-reads.
    void saves(const dataset::DatasetList& changed, const dataset::DatasetList& lists);
    // Ends the building; the voucher counts as open from now on.
    void finish(QSize size = {});

    void showEvent(QShowEvent* event) override;

    TFrm_DataModule& dm_;

private:
    static VoucherWindow* openOf(const QMetaObject* kind);
    static bool prepared(QWidget* parent, dataset::Dataset& record, const std::function<bool()>& prepare);
    template <class Editor>
    Editor* placed(const QString& caption, Editor* editor, const QString& field);

    dataset::Dataset* record_;
    ui::FieldLink* link_;
    QFormLayout* form_ = nullptr;
    QList<dataset::Dataset*> lists_;
    Notice notice_ = Notice::Warning;
    bool centred_ = false;
};

}  // namespace velora::data

/*
 * Builds a modal window for editing one dataset row out of a few configuration calls. The static
 * open prepares the row through prepared, then constructs and runs the window. During construction
 * the add helpers create editors, bind them through the one FieldLink and lay them out on the
 * current form, while require and saves register what saving checks and writes. finish enters the
 * window in a table keyed by its class, which openOf reads and the destructor clears.
 */
#include "data/VoucherWindow.h"

#include "data/KasaSatiri.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/WindowParts.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;

namespace {

// The open voucher window of each kind.
QHash<const QMetaObject*, QPointer<VoucherWindow>>& openWindows()
{
    static QHash<const QMetaObject*, QPointer<VoucherWindow>> windows;
    return windows;
}

}  // namespace

bool openStockRow(dataset::Dataset& rows, const QVariant& id, const QVariantMap& newValues)
{
    rows.close();
    // The movements are never read as a whole here.
    rows.setSelectSql(QStringLiteral(
        "select \n    siparis_stok.* ,\n    cari.cari_adi,\n    cari.cari_kodu\nfrom siparis_stok\n"
        "   left join cari on (siparis_stok.cari_id = cari.id)\nwhere siparis_stok.id = :ID"));
    // Without an id the parameter is a typed null. In SQL id = null matches no row, so the dataset
    // opens empty but with its columns known, ready for the insert below.
    rows.setParam(QStringLiteral("ID"), hasValue(id) ? id : QVariant(QMetaType(QMetaType::Int)));
    rows.open();
    if (hasValue(id))
        return !rows.isEmpty();
    rows.insert();  // the key is drawn now
    const QDateTime now = QDateTime::currentDateTime();
    rows.setValue(QStringLiteral("TARIH"), now.date());
    // The time is rebuilt without its milliseconds: 14:05:09.731 is stored as 14:05:09. Date and
    // time come from one reading of the clock, so they agree around midnight.
    rows.setValue(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // Set after the defaults, so a TARIH or SAAT among the caller's values replaces the current
    // date or time.
    for (auto it = newValues.cbegin(); it != newValues.cend(); ++it)
        rows.setValue(it.key(), it.value());
    rows.post();  // kept in the dataset until "Kaydet"
    rows.edit();
    return true;
}

VoucherWindow::VoucherWindow(TFrm_DataModule& dm, dataset::Dataset* record, const QString& title,
                             const QString& name, QWidget* parent)
    : EditWindow(title, parent)
    , dm_(dm)
    , record_(record)
    , link_(new ui::FieldLink(record, this))
{
    setObjectName(name);
}

VoucherWindow::~VoucherWindow()
{
    // The entry is searched by value: in this destructor metaObject() already gives
    // VoucherWindow's own class, not the derived one that finish used as the key.
    auto& windows = openWindows();
    for (auto it = windows.begin(); it != windows.end();)
        it = it.value() == this ? windows.erase(it) : std::next(it);
}

VoucherWindow* VoucherWindow::openOf(const QMetaObject* kind) { return openWindows().value(kind); }

bool VoucherWindow::prepared(QWidget* parent, dataset::Dataset& record, const std::function<bool()>& prepare)
{
    bool found = false;
    const bool read = Messages::attempt(parent, [&] { found = prepare(); });
    if (read && found)
        return true;
    if (read)  // deleted meanwhile by another workstation
        Messages::information(parent, QStringLiteral("Kayıt bulunamadı !"));
    // open returns without reaching its own close when this gives false, so the record is closed
    // here, after a failed read as well as after a missing row.
    record.close();
    return false;
}

dataset::Dataset* VoucherWindow::lookupList(const QString& name, const QString& sql)
{
    // The list is a child of the window and goes with it. It stays closed until openLists runs, so
    // every lookupList call belongs before that.
    auto* list = new dataset::Dataset(&dm_.Tr_Tanim, sql, this);
    list->setObjectName(name);
    lists_ << list;
    return list;
}

void VoucherWindow::openLists()
{
    for (dataset::Dataset* list : std::as_const(lists_))
        list->open();
}

QFormLayout* VoucherWindow::form()
{
    if (!form_) {
        form_ = new QFormLayout;
        body()->addLayout(form_);
    }
    return form_;
}

template <class Editor>
Editor* VoucherWindow::placed(const QString& caption, Editor* editor, const QString& field)
{
    // The binding is made even when the caption is empty; only the form row is left out then, and
    // the caller has to place the editor itself.
    link_->field(editor, field);
    if (!caption.isEmpty())
        form()->addRow(caption, editor);
    return editor;
}

QLineEdit* VoucherWindow::addText(const QString& caption, const QString& field, int maxLength)
{
    auto* edit = placed(caption, new QLineEdit(this), field);
    edit->setMaxLength(maxLength);
    return edit;
}

ui::NumberEdit* VoucherWindow::addNumber(const QString& caption, const QString& field,
                                         const ui::NumberFormat* format)
{
    return placed(caption, new ui::NumberEdit(format, this), field);
}

ui::DateEdit* VoucherWindow::addDate(const QString& caption, const QString& field)
{
    return placed(caption, new ui::DateEdit(this), field);
}

ui::TimeEdit* VoucherWindow::addTime(const QString& field, bool withSeconds)
{
    // The empty caption keeps the time from getting a row of its own; addRow can put it beside
    // another editor, such as the date.
    return placed(QString(), new ui::TimeEdit(this, withSeconds), field);
}

ui::LookupCombo* VoucherWindow::addLookup(const QString& caption, const QString& field, dataset::Dataset* list,
                                          const QString& shown, bool clearable)
{
    auto* combo = new ui::LookupCombo(this);
    combo->setList(list, QStringLiteral("ID"), shown);
    combo->setClearable(clearable);
    return placed(caption, combo, field);
}

QComboBox* VoucherWindow::addChoice(const QString& caption, const QString& field,
                                    const QList<std::pair<QString, QVariant>>& items)
{
    auto* combo = new QComboBox(this);
    // This combo is bound by bindLookup instead of field, so it does not go through placed and
    // takes its name and its form row here.
    combo->setObjectName(field);
    for (const auto& [text, value] : items)
        combo->addItem(text, value);
    link_->bindLookup(combo, field);
    if (!caption.isEmpty())
        form()->addRow(caption, combo);
    return combo;
}

void VoucherWindow::addRow(const QString& caption, std::initializer_list<QWidget*> widgets)
{
    form()->addRow(caption, ui::fieldRow(widgets));
}

void VoucherWindow::require(const QString& field, QWidget* editor, const QString& message,
                            std::function<bool(const QVariant&)> valid)
{
    if (!valid)
        valid = hasValue;
    // The check runs when saving, long after this call has returned, so it holds copies of its
    // arguments and reads the field's value at that moment. refuse is reached only for a value
    // that fails, and its false becomes the result.
    saving().check([this, field, editor, message, valid = std::move(valid)] {
        return valid(link_->value(field)) || refuse(editor, message);
    });
}

bool VoucherWindow::refuse(QWidget* editor, const QString& message)
{
    // notice_ is read when the check fails, not when it was added, so one setNotice applies to
    // earlier checks too.
    if (notice_ == Notice::Information)
        Messages::information(this, message);
    else
        Messages::warning(this, message);
    ui::focusEditor(editor);
    return false;
}

bool VoucherWindow::acceptNumbers(const QList<ui::NumberEdit*>& edits, const QString& message)
{
    // All edits are tested before one is taken over: if the third is refused, the first two have
    // not been pushed into the row either.
    for (ui::NumberEdit* edit : edits)
        if (!edit->hasAcceptableInput())
            return refuse(edit, message);
    // A value typed but not yet left counts as entered.
    for (ui::NumberEdit* edit : edits)
        if (edit->isModified())
            emit edit->returnPressed();
    return true;
}

void VoucherWindow::saves(const dataset::DatasetList& changed, const dataset::DatasetList& lists)
{
    saving().saves(dm_.Tr_Kayit, changed, lists);
}

void VoucherWindow::finish(QSize size)
{
    EditWindow::finish(size);
    // metaObject() gives the concrete class only once that class's own constructor is running, so
    // finish belongs there. current looks the window up under the same class object.
    openWindows().insert(metaObject(), this);
}

void VoucherWindow::showEvent(QShowEvent* event)
{
    EditWindow::showEvent(event);
    if (centred_ && parentWidget()) {
        // The owner's top-level window is used, because a nested widget's geometry is relative to
        // its parent. With the owner's centre at (500, 400) and a window of 300 x 200, whose own
        // centre is (149, 99), the window moves to (351, 301).
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
}

}  // namespace velora::data

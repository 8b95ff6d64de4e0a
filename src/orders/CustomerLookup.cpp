#include "orders/CustomerLookup.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace velora::orders {

CustomerLookup::CustomerLookup(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, &CustomerLookup::picked);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { readWholeList(); });
}

void CustomerLookup::setList(dataset::Dataset* list)
{
    list_ = list;
    model_ = new dataset::DatasetModel(list, this);
    model_->setFields({QStringLiteral("CARI_ADI"), QStringLiteral("ID")});
    setModel(model_);
    setModelColumn(0);
    // The completer gets the list once the whole of it is read (see
    // readWholeList): over a list read in part it reads on by itself, chunk
    // after chunk, whenever the list is re-read.
    auto* completer = new QCompleter(this);
    completer->setCompletionColumn(0);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    // A re-read list empties the field's text; the order's customer stays.
    connect(model_, &QAbstractItemModel::modelReset, this, &CustomerLookup::restoreText);
}

void CustomerLookup::showCustomer(const QVariant& id, const QString& name)
{
    // The order row is re-read after every change; the field is touched
    // only when what it shows changes.
    if (id == id_ && id.isNull() == id_.isNull() && name == name_ && currentIndex() < 0 && currentText() == name)
        return;
    id_ = id;
    name_ = name;
    restoreText();
}

void CustomerLookup::restoreText()
{
    // The text goes into the editor itself, past the completer: asked to
    // match a name, it would read the list on from the database.
    const QSignalBlocker block(this);
    if (currentIndex() >= 0)
        setCurrentIndex(-1);
    lineEdit()->setText(name_);
}

bool CustomerLookup::openList()
{
    return list_ && ui::Messages::attempt(this, [this] {
               if (!list_->isActive())
                   list_->open();
           });
}

void CustomerLookup::readWholeList()
{
    // Opening or reading on the list resets the model, and a reset puts the
    // order's customer back into the field: the text the user is typing
    // (the key that made the list open included) is kept over it.
    const QString typed = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    if (!openList())
        return;
    ui::Messages::attempt(this, [this] { list_->fetchAll(); });
    if (lineEdit()->text() != typed) {
        const QSignalBlocker block(this);
        if (currentIndex() >= 0)
            setCurrentIndex(-1);
        lineEdit()->setText(typed);
        lineEdit()->setCursorPosition(cursor);
    }
    // Typing reaches here before the completer looks for the typed text.
    if (completer() && completer()->model() != model_)
        completer()->setModel(model_);
}

void CustomerLookup::showPopup()
{
    readWholeList();
    QComboBox::showPopup();
}

void CustomerLookup::picked(int row)
{
    if (!list_ || row < 0 || row >= list_->rowCount())
        return;
    const QVariant id = list_->value(row, QStringLiteral("ID"));
    name_ = list_->value(row, QStringLiteral("CARI_ADI")).toString();
    id_ = id;
    restoreText();
    emit chosen(id);
}

void CustomerLookup::choose(const QVariant& id)
{
    if (id.isNull() || !id.isValid()) {
        id_ = QVariant();
        name_.clear();
        restoreText();
        emit chosen(QVariant());
        return;
    }
    if (!openList())
        return;
    const int f = list_->fieldIndex(QStringLiteral("ID"));
    for (int row = 0;; ++row) {
        if (row >= list_->rowCount() && list_->fetchMore() == 0)
            return;
        if (list_->value(row, f).toLongLong() == id.toLongLong()) {
            picked(row);
            return;
        }
    }
}

void CustomerLookup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        choose(QVariant());
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CustomerLookup::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Typed text that chose no customer is not kept.
    if (currentText() != name_ && !(completer() && completer()->popup()->isVisible()))
        restoreText();
}

}  // namespace velora::orders

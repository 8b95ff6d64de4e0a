#include "platform/ui/QueryPanel.h"

#include "platform/dataset/Dataset.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/LookupCombo.h"

#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTime>

namespace velora::ui {

QString likePattern(const QString& typed)
{
    QString out;
    // Room for the worst case: every character escaped, plus the two outer wildcards.
    out.reserve(typed.size() * 2 + 2);
    out += u'%';
    for (QChar ch : typed) {
        char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        // Typing a_b gives %A\_B%, so the underscore matches only an underscore.
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += QChar(c);
    }
    out += u'%';
    return out;
}

void ClearableLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clear();
        // clear() does not emit textEdited by itself, so it is sent here for listeners that store
        // the value.
        emit textEdited(QString());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QueryPanel::QueryPanel(const QString& name, QWidget* parent)
    : QWidget(parent)
    , sorgula(new QPushButton(QStringLiteral("Sorgula"), this))
    , rows_(new QGridLayout(this))
{
    setObjectName(name);
    sorgula->setObjectName(QStringLiteral("Sorgula"));
    rows_->setContentsMargins(4, 4, 4, 4);
    connect(sorgula, &QPushButton::clicked, this, &QueryPanel::sorgulaClicked);
}

void QueryPanel::bind(const QString& field, QLineEdit* edit)
{
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) { store(field, t); });
    bind(field, [edit](const QVariant& v) {
        if (edit->text() != v.toString())
            edit->setText(v.toString());
    });
}

void QueryPanel::bind(const QString& field, DateEdit* edit)
{
    connect(edit, &DateEdit::valueEdited, this, [this, field, edit] { store(field, edit->date()); });
    bind(field, [edit](const QVariant& v) { edit->setDate(v.toDate()); });
}

void QueryPanel::bind(const QString& field, TimeEdit* edit)
{
    connect(edit, &TimeEdit::valueEdited, this, [this, field, edit] { store(field, edit->time()); });
    bind(field, [edit](const QVariant& v) { edit->setTime(v.toTime()); });
}

void QueryPanel::bind(const QString& field, LookupCombo* combo)
{
    connect(combo, &LookupCombo::chosen, this, [this, field](const QVariant& k) { store(field, k); });
    connect(combo, &LookupCombo::rebuilt, this, [this, field] { showField(field); });
    bind(field, [combo](const QVariant& v) { combo->showKey(v); });
}

void QueryPanel::bind(const QString& field, std::function<void(const QVariant&)> show)
{
    shows_.append({field, std::move(show)});
}

void QueryPanel::showField(const QString& field)
{
    for (const auto& [name, show] : shows_)
        if (name == field) {
            show(read_(field));
            return;
        }
}

void QueryPanel::store(const QString& field, const QVariant& value)
{
    QVariant v = value;
    if ((v.typeId() == QMetaType::QDate && !v.toDate().isValid())
        || (v.typeId() == QMetaType::QTime && !v.toTime().isValid()))
        v = QVariant();
    // While the flag is set, the record's changed signal does not refresh the editor, which would
    // otherwise be rewritten under the user's typing.
    storing_ = true;
    write_(field, v);
    storing_ = false;
}

void QueryPanel::addRow(int row, int col, const QString& caption, QWidget* first, QWidget* second,
                        const QString& between)
{
    rows_->addWidget(new QLabel(caption, this), row, col);
    if (second) {
        rows_->addWidget(first, row, col + 1);
        rows_->addWidget(new QLabel(between, this), row, col + 2);
        rows_->addWidget(second, row, col + 3);
    } else {
        rows_->addWidget(first, row, col + 1, 1, 3);
    }
}

}  // namespace velora::ui

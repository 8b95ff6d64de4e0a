/*
 * Builds the common frame of a card and the helpers that fill its pages. Calling bindTo() comes
 * first, because both page builders bind their editor through the link it makes. A card then opens
 * through prepareAndExec(), which runs the preparation under Messages::attempt() and shows the
 * window only when that succeeds.
 */
#include "platform/ui/CardWindow.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PictureEdit.h"
#include "platform/ui/TextEdit.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::ui {

CardWindow::CardWindow(QWidget* parent)
    : EditWindow(QStringLiteral("Kayıt Bilgileri"), parent, Qt::WindowStaysOnTopHint)
    , pages(new QTabWidget(this))
{
    setModal(false);  // the openings choose
    setCaptions(QStringLiteral("Tamam"), QStringLiteral("İptal"));
    pages->setObjectName(QStringLiteral("Pages"));
    body()->addWidget(pages);
}

FieldLink* CardWindow::bindTo(dataset::Dataset* record)
{
    // Only the first call uses its record; a later call returns the existing link, whatever
    // dataset it is given.
    if (!link_)
        link_ = new FieldLink(record, this);
    return link_;
}

TextEdit* CardWindow::addNotesPage(const QString& field)
{
    // Needs the link, so bindTo() must have run before this.
    auto* notes = link_->field(new TextEdit(this), field);
    pages->addTab(notes, QStringLiteral("Notlar"));
    return notes;
}

PictureEdit* CardWindow::addPicturePage(const QString& field)
{
    auto* page = new QWidget(this);
    auto* picture = link_->field(new PictureEdit(page), field);
    auto* hint = new QLabel(QStringLiteral("Resim eklemek için sağ tıklayıp \"Yükle\" butonuna tıklayınız."), page);
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    auto* box = new QVBoxLayout(page);
    // The stretch of 1 gives the picture the spare height and leaves the hint at its own.
    box->addWidget(picture, 1);
    box->addWidget(hint);
    pages->addTab(page, QStringLiteral("Resim"));
    return picture;
}

void CardWindow::layOutPage(QWidget* page, std::initializer_list<QObject*> parts, const QString& hint)
{
    auto* box = new QVBoxLayout(page);
    for (QObject* part : parts) {
        // The list holds plain QObjects because layouts and widgets share no nearer base for this;
        // a part that is neither is skipped.
        if (auto* layout = qobject_cast<QLayout*>(part))
            box->addLayout(layout);
        else if (auto* widget = qobject_cast<QWidget*>(part))
            box->addWidget(widget);
    }
    box->addStretch();
    if (hint.isEmpty())
        return;
    auto* label = new QLabel(hint, page);
    label->setObjectName(QStringLiteral("Hint"));
    label->setWordWrap(true);
    label->setFrameShape(QFrame::StyledPanel);
    box->addWidget(label);
}

bool CardWindow::prepare(const std::function<void()>& step) { return Messages::attempt(parentWidget(), step); }

// The && keeps exec() from running after a failed preparation, so false means either a failure or
// a cancelled card.
bool CardWindow::prepareAndExec(const std::function<void()>& step) { return prepare(step) && exec() == Accepted; }

}  // namespace velora::ui

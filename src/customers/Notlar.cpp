/*
 * Shows the note of the current customer or product row and lets it be changed in place. The mode
 * picks the list dataset once, in the constructor, and a FieldLink ties the memo to that dataset's
 * NOTLAR field, so an edit lives in the list's own row. The window therefore has to end that edit
 * itself before it closes: tamam() posts and commits it, iptal() cancels it.
 */
#include "customers/Notlar.h"

#include "data/Kolonlar.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TextEdit.h"
#include "platform/ui/WindowParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velora::customers {

using ui::Messages;
using namespace data::kolon;

namespace {

QWidget* sidePanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel_Bilgi"));
    panel->setFixedWidth(170);
    // A child widget does not paint its own background by default; without this the palette colour
    // set below would not show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    panel->setPalette(p);
    auto* picture = new QLabel(panel);
    // The style's standard icon stands in where the desktop theme has no icon of this name.
    const QIcon icon = QIcon::fromTheme(QStringLiteral("accessories-text-editor"),
                                        parent->style()->standardIcon(QStyle::SP_FileDialogInfoView));
    picture->setPixmap(icon.pixmap(48, 48));
    auto* caption = new QLabel(QStringLiteral("Notlar Bölümü :"), panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* text = new QLabel(QStringLiteral("Kayda ait notların incelendiği bölümdür."), panel);
    text->setWordWrap(true);
    auto* box = new QVBoxLayout(panel);
    box->addWidget(picture);
    box->addWidget(caption);
    box->addWidget(text);
    box->addStretch();
    return panel;
}

}  // namespace

// Members are initialised in the order the class declares them, so list_ must stay declared ahead
// of link_, which is built from it.
TFrm_Notlar::TFrm_Notlar(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
    : QDialog(parent, ui::CommandWindow)
    , dm_(dm)
    , list_(mode == Cari ? dm.Tbl_Cari_Liste : dm.Tbl_Stok_Liste)
    , link_(new ui::FieldLink(list_, this))
    , memo_(new ui::TextEdit(this))
{
    setObjectName(QStringLiteral("Frm_Notlar"));
    // With no current row the name stays empty and the title is shown without it.
    const QString name = list_->currentRow() >= 0
                             ? list_->value(mode == Cari ? QStringLiteral("CARI_ADI") : QStringLiteral("STOK_ADI"))
                                   .toString()
                             : QString();
    setWindowTitle(QStringLiteral("Notlar: ") + name + QStringLiteral(" ait notlar."));

    memo_->setObjectName(NOTLAR);
    memo_->setReadOnly(true);
    link_->bind(memo_, NOTLAR);

    // The local buttons degistir and tamam hide the methods of the same names, hence the calls
    // through this-> in the lambdas.
    auto* degistir = ui::commandButton(QStringLiteral("&Değiştir"), this, [this] { this->degistir(); });
    auto* tamam = ui::commandButton(QStringLiteral("&Tamam"), this, [this] { this->tamam(); });
    iptal_ = ui::commandButton(QStringLiteral("&İptal"), this, [this] { this->iptal(); });

    auto* right = new QVBoxLayout;
    right->addWidget(memo_, 1);
    right->addLayout(ui::buttonRow({degistir}, {tamam, iptal_}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sidePanel(this));
    layout->addLayout(right, 1);
    resize(560, 340);
    iptal_->setFocus();
}

// Blocks until the window closes. The result is QDialog::Accepted after tamam() and
// QDialog::Rejected after iptal().
int TFrm_Notlar::execute(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
{
    TFrm_Notlar window(dm, mode, parent);
    return window.exec();
}

void TFrm_Notlar::degistir()
{
    memo_->setReadOnly(false);
    memo_->setFocus();
}

void TFrm_Notlar::tamam()
{
    // Without a change there is no edited row to write.
    if (list_->isEditing()) {
        // Post comes first, since the commit can only cover what has been posted. When either step
        // fails the window stays open and accept() is not reached.
        if (!Messages::attempt(this, [this] {
                list_->post();
                dm_.IBTransaction.commitRetaining();
            }))
            return;
    }
    accept();
}

void TFrm_Notlar::iptal()
{
    // What was typed is not kept: the row shows the stored note again.
    if (list_->isEditing())
        list_->cancel();
    // Named with its class on purpose: a plain reject() would call the override below, which calls
    // iptal() again without end.
    QDialog::reject();
}

// QDialog sends both Esc and the title bar's close button here, so either way out also cancels a
// pending edit.
void TFrm_Notlar::reject() { iptal(); }

}  // namespace velora::customers

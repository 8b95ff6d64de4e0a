/*
 * Builds the window that edits the settings row. It opens the data module's settings dataset and a
 * list of places of its own, links the inputs to their columns, and registers the checks, the save
 * and the follow-up with the saving object before finish() ends the setup. Both decimal boxes
 * accept free typing, so wholeDecimals() judges their text when it is called as a check.
 */
#include "data/Tanimlar.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;

namespace {

// Offers 0 to max in the list but stays editable; NoInsert keeps a typed text from being added to
// the list when Enter is pressed.
QComboBox* decimalsBox(int max, const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i <= max; ++i)
        box->addItem(QString::number(i));
    return box;
}

// True for an empty text or a whole number (what the column can hold).
bool wholeOrEmpty(const QString& text)
{
    // Blanks around the number are allowed, so " 3 " and an empty text pass while "2,5" and "3a"
    // do not; toInt() also refuses a number beyond the range of int.
    const QString t = text.trimmed();
    bool ok = t.isEmpty();
    if (!ok)
        t.toInt(&ok);
    return ok;
}

}  // namespace

TFrm_Tanimlar::TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent)
    : EditWindow(QStringLiteral("Ayarlar"), parent)
    , dm_(dm)
    , places_(new dataset::Dataset(&dm.Tr_Tanim, QStringLiteral("select * from teslim_yeri"), this))
{
    setObjectName(QStringLiteral("Frm_Tanimlar"));

    // The settings dataset belongs to the data module and may already be open, in which case it is
    // used as it stands.
    if (!dm_.Tbl_Tanimlar->isActive())
        dm_.Tbl_Tanimlar->open();
    places_->open();
    // Everything is fetched first so that the loop over rowCount() below covers the whole table.
    places_->fetchAll();

    auto* heading = new QLabel(QStringLiteral("Genel Ayarlar "), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);

    cmbPara_ = decimalsBox(6, QStringLiteral("PARA_ONDALIK"), this);
    cmbMiktar_ = decimalsBox(4, QStringLiteral("MIKTAR_ONDALIK"), this);
    cmbTeslimYeri_ = new QComboBox(this);
    cmbTeslimYeri_->setObjectName(QStringLiteral("TESLIM_YERI"));
    for (int i = 0; i < places_->rowCount(); ++i)
        cmbTeslimYeri_->addItem(places_->value(i, QStringLiteral("TESLIM_YERI")).toString(),
                                places_->value(i, QStringLiteral("ID")));
    auto* link = new ui::FieldLink(dm_.Tbl_Tanimlar, this);
    link->bindInteger(cmbPara_, QStringLiteral("PARA_ONDALIK"));
    link->bindInteger(cmbMiktar_, QStringLiteral("MIKTAR_ONDALIK"));
    link->bindLookup(cmbTeslimYeri_, QStringLiteral("TESLIM_YERI"));
    edtCariNo_ = link->field(new QLineEdit(this), QStringLiteral("CARI_NO"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fiyat Ondalık Hane :"), cmbPara_);
    form->addRow(QStringLiteral("Miktar Ondalık Hane :"), cmbMiktar_);
    form->addRow(QStringLiteral("Varsayılan Teslim Yeri :"), cmbTeslimYeri_);
    form->addRow(QStringLiteral("Başlangıç Cari Kodu :"), edtCariNo_);

    body()->addWidget(heading);
    body()->addLayout(form);

    // A decimal count must be a whole number; the database would otherwise
    // round a typed "2,5" silently.
    saving().check([this] { return wholeDecimals(cmbPara_); });
    saving().check([this] { return wholeDecimals(cmbMiktar_); });
    saving().saves(dm_.Tr_Tanim, {dm_.Tbl_Tanimlar}, {dm_.Tbl_Tanimlar});
    saving().followUp([this] {
        dm_.Para_Ondalik();
        dm_.Miktar_Ondalik();
    });
    finish();
    cmbPara_->setFocus();
}

// Closes only the window's own list; Tbl_Tanimlar is left open for whoever else uses it through
// the data module.
TFrm_Tanimlar::~TFrm_Tanimlar() { places_->close(); }

// False refuses the value; the focus is set after the message, so the user ends up in the box to
// be corrected.
bool TFrm_Tanimlar::wholeDecimals(QComboBox* box)
{
    if (wholeOrEmpty(box->currentText()))
        return true;
    Messages::standardError(this, QStringLiteral("'%1' geçerli bir tam sayı değil.").arg(box->currentText()));
    box->setFocus();
    return false;
}

}  // namespace velora::data

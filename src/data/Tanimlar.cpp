#include "data/Tanimlar.h"

#include "platform/dataset/Saving.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;

namespace {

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
    const QString t = text.trimmed();
    bool ok = t.isEmpty();
    if (!ok)
        t.toInt(&ok);
    return ok;
}

}  // namespace

TFrm_Tanimlar::TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , dm_(dm)
    , places_(new dataset::Dataset(&dm.Tr_Tanim, QStringLiteral("select * from teslim_yeri"), this))
{
    setObjectName(QStringLiteral("Frm_Tanimlar"));
    setWindowTitle(QStringLiteral("Ayarlar"));
    setModal(true);

    if (!dm_.Tbl_Tanimlar->isActive())
        dm_.Tbl_Tanimlar->open();
    places_->open();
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
    edtCariNo_ = new QLineEdit(this);
    edtCariNo_->setObjectName(QStringLiteral("CARI_NO"));

    link_ = new ui::FieldLink(dm_.Tbl_Tanimlar, this);
    link_->bindInteger(cmbPara_, QStringLiteral("PARA_ONDALIK"));
    link_->bindInteger(cmbMiktar_, QStringLiteral("MIKTAR_ONDALIK"));
    link_->bindLookup(cmbTeslimYeri_, QStringLiteral("TESLIM_YERI"));
    link_->bind(edtCariNo_, QStringLiteral("CARI_NO"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fiyat Ondalık Hane :"), cmbPara_);
    form->addRow(QStringLiteral("Miktar Ondalık Hane :"), cmbMiktar_);
    form->addRow(QStringLiteral("Varsayılan Teslim Yeri :"), cmbTeslimYeri_);
    form->addRow(QStringLiteral("Başlangıç Cari Kodu :"), edtCariNo_);

    auto* kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    kaydet->setObjectName(QStringLiteral("Kaydet"));
    auto* iptal = new QPushButton(QStringLiteral("İptal"), this);
    iptal->setObjectName(QStringLiteral("İptal"));
    for (QPushButton* b : {kaydet, iptal})
        b->setAutoDefault(false);
    connect(kaydet, &QPushButton::clicked, this, &TFrm_Tanimlar::kaydet);
    connect(iptal, &QPushButton::clicked, this, &TFrm_Tanimlar::iptal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(iptal);

    auto* box = new QVBoxLayout(this);
    box->addWidget(heading);
    box->addLayout(form);
    box->addLayout(buttons);
    box->setSizeConstraint(QLayout::SetFixedSize);
    ui::installEnterAsTab(this);
    cmbPara_->setFocus();
}

TFrm_Tanimlar::~TFrm_Tanimlar() { places_->close(); }

void TFrm_Tanimlar::kaydet()
{
    // A decimal count must be a whole number; the database would otherwise
    // round a typed "2,5" silently.
    for (QComboBox* box : {cmbPara_, cmbMiktar_}) {
        if (!wholeOrEmpty(box->currentText())) {
            Messages::standardError(this, QStringLiteral("'%1' geçerli bir tam sayı değil.").arg(box->currentText()));
            box->setFocus();
            return;
        }
    }
    try {
        dataset::save(dm_.Tr_Tanim, {dm_.Tbl_Tanimlar}, {dm_.Tbl_Tanimlar});
        dm_.Para_Ondalik();
        dm_.Miktar_Ondalik();
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    accept();
}

void TFrm_Tanimlar::iptal()
{
    try {
        dataset::cancel(dm_.Tr_Tanim, {dm_.Tbl_Tanimlar});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    QDialog::reject();
}

void TFrm_Tanimlar::reject() { iptal(); }

}  // namespace velora::data

#include "stock/stok_kart.h"

#include "data/birim.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PictureEdit.h"
#include "platform/ui/TextEdit.h"
#include "stock/Stok_Grup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::stock {

using dataset::Dataset;
using ui::Messages;

namespace {

const QString ID = QStringLiteral("ID");
const QString STOK_GRUP_ID = QStringLiteral("STOK_GRUP_ID");

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets)
        r->addWidget(w, qobject_cast<QPushButton*>(w) ? 0 : 1);
    return r;
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

TFrm_Stok_Kart::TFrm_Stok_Kart(data::TFrm_DataModule& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , dm_(dm)
    , card_(dm.Tbl_Stok_Kart)
    , link_(new ui::FieldLink(dm.Tbl_Stok_Kart, this))
{
    setObjectName(QStringLiteral("Frm_Stok_Kart"));
    setWindowTitle(QStringLiteral("Kayıt Bilgileri"));

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("Pages"));
    pages->addTab(buildGenelPage(), QStringLiteral("Genel Bilgiler"));

    memNotlar = new ui::TextEdit(this);
    memNotlar->setObjectName(QStringLiteral("NOTLAR"));
    memNotlar->bind(card_, QStringLiteral("NOTLAR"));
    pages->addTab(memNotlar, QStringLiteral("Notlar"));

    auto* resimPage = new QWidget(this);
    imgResim = new ui::PictureEdit(resimPage);
    imgResim->setObjectName(QStringLiteral("RESIM"));
    imgResim->bind(card_, QStringLiteral("RESIM"));
    auto* hint = new QLabel(QStringLiteral("Resim eklemek için sağ tıklayıp \"Yükle\" butonuna tıklayınız."),
                            resimPage);
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);
    auto* resimBox = new QVBoxLayout(resimPage);
    resimBox->addWidget(imgResim, 1);
    resimBox->addWidget(hint);
    pages->addTab(resimPage, QStringLiteral("Resim"));

    auto* tamamButton = button(QStringLiteral("Tamam"), QStringLiteral("Tamam"), this);
    auto* iptalButton = button(QStringLiteral("İptal"), QStringLiteral("İptal"), this);
    for (QPushButton* b : {tamamButton, iptalButton})
        b->setFocusPolicy(Qt::ClickFocus);  // Tab stays among the fields
    connect(tamamButton, &QPushButton::clicked, this, &TFrm_Stok_Kart::tamam);
    connect(iptalButton, &QPushButton::clicked, this, &TFrm_Stok_Kart::iptal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamamButton);
    buttons->addWidget(iptalButton);

    auto* box = new QVBoxLayout(this);
    box->addWidget(pages);
    box->addLayout(buttons);
    setFixedSize(560, 520);
    ui::installEnterAsTab(this);
    cmbGrup->setFocus();
}

TFrm_Stok_Kart::~TFrm_Stok_Kart() = default;

QWidget* TFrm_Stok_Kart::buildGenelPage()
{
    auto* page = new QWidget(this);
    auto line = [&](const QString& field) {
        auto* e = new QLineEdit(page);
        e->setObjectName(field);
        link_->bind(e, field);
        return e;
    };
    auto number = [&](const QString& field, const ui::NumberFormat* format) {
        auto* e = new ui::NumberEdit(format, page);
        e->setObjectName(field);
        link_->bind(e, field);
        return e;
    };

    cmbGrup = new ui::LookupCombo(page);
    cmbGrup->setObjectName(STOK_GRUP_ID);
    cmbGrup->setList(dm_.Tbl_Stok_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    cmbGrup->bind(card_, STOK_GRUP_ID);
    auto* grupEkleButton = button(QStringLiteral("Ekle"), QStringLiteral("GrupEkle"), page);
    connect(grupEkleButton, &QPushButton::clicked, this, &TFrm_Stok_Kart::grupEkle);
    edtStokKodu = line(QStringLiteral("STOK_KODU"));
    edtStokAdi = line(QStringLiteral("STOK_ADI"));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Kategori :"), row({cmbGrup, grupEkleButton}));
    top->addRow(QStringLiteral("Ürün Kodu :"), edtStokKodu);
    top->addRow(QStringLiteral("Ürün Tanımı :"), edtStokAdi);

    auto* fiyatBox = new QGroupBox(QStringLiteral(" Ürün Fiyat Bilgisi "), page);
    auto* fiyatForm = new QFormLayout(fiyatBox);
    for (int i = 0; i < 6; ++i)
        edtFiyat[i] = number(QStringLiteral("FIYAT_%1").arg(i + 1), &dm_.para_ondalik_format);
    fiyatForm->addRow(QStringLiteral("Ürün Fiyat 1-2 :"), row({edtFiyat[0], edtFiyat[1]}));
    fiyatForm->addRow(QStringLiteral("Ürün Fiyat 3-4 :"), row({edtFiyat[2], edtFiyat[3]}));
    fiyatForm->addRow(QStringLiteral("Ürün Fiyat 5-6 :"), row({edtFiyat[4], edtFiyat[5]}));

    edtKdvOrani = number(QStringLiteral("KDV_ORANI"), &kdvFormat_);
    chkKdvDahil = new QCheckBox(QStringLiteral("KDV Dahil"), page);
    chkKdvDahil->setObjectName(QStringLiteral("KDV_DAHIL"));
    link_->bind(chkKdvDahil, QStringLiteral("KDV_DAHIL"));
    cmbBirim = new ui::LookupCombo(page);
    cmbBirim->setObjectName(QStringLiteral("BIRIM"));
    // Key and shown column are both the name: the product keeps the unit's
    // name, not its row.
    cmbBirim->setList(dm_.Tbl_Birim, QStringLiteral("BIRIM"), QStringLiteral("BIRIM"));
    cmbBirim->bind(card_, QStringLiteral("BIRIM"));
    cmbBirim->setClearable(true);
    auto* birimEkleButton = button(QStringLiteral("Ekle"), QStringLiteral("BirimEkle"), page);
    connect(birimEkleButton, &QPushButton::clicked, this, &TFrm_Stok_Kart::birimEkle);
    chkDepozitolu = new QCheckBox(QStringLiteral("Depozitolu Ürün "), page);
    chkDepozitolu->setObjectName(QStringLiteral("DEPOZITOLU"));
    link_->bind(chkDepozitolu, QStringLiteral("DEPOZITOLU"));

    auto* bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("Kdv Oranı :"), row({edtKdvOrani, chkKdvDahil}));
    bottom->addRow(QStringLiteral("Ölçü Birimi :"), row({cmbBirim, birimEkleButton}));
    bottom->addRow(chkDepozitolu);

    auto* info = new QLabel(
        QStringLiteral("*Boş kap takibi yapılacak ürünlerde (tüp, damacana) \"Depozitolu Ürün\" seçeneğini işaretleyin.\n"
                       "*Bölgelere ayrılmış müşterileriniz, Bölge Tanımları'nda bölgelerine tanımlanan fiyatı "
                       "alır."),
        page);
    info->setObjectName(QStringLiteral("Hint"));
    info->setWordWrap(true);
    info->setFrameShape(QFrame::StyledPanel);

    auto* box = new QVBoxLayout(page);
    box->addLayout(top);
    box->addWidget(fiyatBox);
    box->addLayout(bottom);
    box->addStretch();
    box->addWidget(info);
    return page;
}

// ------------------------------------------------------------ opening

bool TFrm_Stok_Kart::newProduct(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& groupId)
{
    TFrm_Stok_Kart card(dm, parent);
    try {
        card.beginNew(groupId);
    } catch (const fb::Error& e) {
        Messages::standardError(parent, e.message());
        return false;
    }
    return card.exec() == QDialog::Accepted;
}

bool TFrm_Stok_Kart::editProduct(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& productId)
{
    TFrm_Stok_Kart card(dm, parent);
    try {
        card.beginEdit(productId);
    } catch (const fb::Error& e) {
        Messages::standardError(parent, e.message());
        return false;
    }
    return card.exec() == QDialog::Accepted;
}

void TFrm_Stok_Kart::beginNew(const QVariant& groupId)
{
    card_->close();
    card_->setSelectSql(QStringLiteral("Select * from stok "));
    card_->open();
    // The new row (its key drawn now) stays in the card until "Tamam"
    // writes it: the group and unit windows opened from the card commit or
    // roll back the shared transaction, and must neither keep an abandoned
    // product nor lose the one being entered.
    card_->insert();
    card_->setValue(STOK_GRUP_ID, groupId);
    mode_ = Mode::New;
}

void TFrm_Stok_Kart::beginEdit(const QVariant& productId)
{
    card_->close();
    card_->setSelectSql(QStringLiteral("Select * from stok where  ID = :ID"));
    card_->setParam(ID, productId);
    card_->open();
    mode_ = Mode::Edit;
}

void TFrm_Stok_Kart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    pages->setCurrentIndex(0);
    try {
        if (!dm_.Tbl_Stok_Grup->isActive())
            dm_.Tbl_Stok_Grup->open();
        if (!dm_.Tbl_Birim->isActive())
            dm_.Tbl_Birim->open();
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
    }
}

// ------------------------------------------------------------ commands

void TFrm_Stok_Kart::tamam()
{
    if (card_->currentRow() >= 0 && isNull(card_->value(STOK_GRUP_ID))) {
        Messages::warning(this, QStringLiteral("Bir grup seçiniz."));
        pages->setCurrentIndex(0);
        cmbGrup->setFocus();
        return;
    }
    try {
        card_->edit();
        dataset::postAndReread(*card_);
        const QVariant id = card_->value(ID);
        dataset::save(dm_.Tr_Kayit, {card_});
        // The stock tab's product list shows the saved product, on it.
        Dataset& list = *dm_.Tbl_Stok_Liste;
        if (list.isActive()) {
            list.close();
            list.open();
            list.locate(ID, id);
        }
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    accept();
}

void TFrm_Stok_Kart::iptal()
{
    try {
        dataset::cancel(dm_.Tr_Kayit, {card_});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    QDialog::reject();
}

void TFrm_Stok_Kart::reject() { iptal(); }

void TFrm_Stok_Kart::done(int result)
{
    QDialog::done(result);
    mode_ = Mode::None;
    dm_.Tbl_Stok_Grup->close();
    card_->close();
    dm_.Tbl_Birim->close();
}

void TFrm_Stok_Kart::grupEkle() { TFrm_Stok_Grup::edit(dm_, this); }

void TFrm_Stok_Kart::birimEkle() { data::TFrm_Birim::edit(dm_, this); }

}  // namespace velora::stock

// The customer card's pages and editors.

#include "customers/cari_kart.h"

#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldBinding.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PictureEdit.h"
#include "platform/ui/TextEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::customers {

namespace {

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

}  // namespace

void TFrm_Cari_Kart::buildPages()
{
    link_ = new ui::FieldLink(Tbl_Cari_Kart, this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("Pages"));
    pages->addTab(buildGenelPage(), QStringLiteral("Genel Bilgiler"));
    digerPage_ = buildDigerPage();
    pages->addTab(digerPage_, QStringLiteral("Diğer Bilgiler"));

    memNotlar = new ui::TextEdit(this);
    memNotlar->setObjectName(QStringLiteral("NOTLAR"));
    memNotlar->setEnterMovesFocus(true);
    memNotlar->bind(Tbl_Cari_Kart, QStringLiteral("NOTLAR"));
    pages->addTab(memNotlar, QStringLiteral("Notlar"));

    auto* resimPage = new QWidget(this);
    imgResim = new ui::PictureEdit(resimPage);
    imgResim->setObjectName(QStringLiteral("RESIM"));
    imgResim->bind(Tbl_Cari_Kart, QStringLiteral("RESIM"));
    auto* resimHint = new QLabel(QStringLiteral("Resim eklemek için sağ tıklayıp \"Yükle\" butonuna tıklayınız."),
                                 resimPage);
    QFont bold = resimHint->font();
    bold.setBold(true);
    resimHint->setFont(bold);
    auto* resimBox = new QVBoxLayout(resimPage);
    resimBox->addWidget(imgResim, 1);
    resimBox->addWidget(resimHint);
    pages->addTab(resimPage, QStringLiteral("Resim"));

    pages->addTab(buildBakiyePage(), QStringLiteral("Bakiye"));
    connect(pages, &QTabWidget::currentChanged, this, &TFrm_Cari_Kart::pageShown);

    auto* tamamButton = button(QStringLiteral("Tamam"), QStringLiteral("Tamam"), this);
    auto* iptalButton = button(QStringLiteral("İptal"), QStringLiteral("İptal"), this);
    connect(tamamButton, &QPushButton::clicked, this, &TFrm_Cari_Kart::tamam);
    connect(iptalButton, &QPushButton::clicked, this, &TFrm_Cari_Kart::iptal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamamButton);
    buttons->addWidget(iptalButton);

    auto* box = new QVBoxLayout(this);
    box->addWidget(pages);
    box->addLayout(buttons);
    setFixedSize(620, 560);
}

QWidget* TFrm_Cari_Kart::buildGenelPage()
{
    auto* page = new QWidget(this);
    auto line = [&](const QString& field) {
        auto* e = new QLineEdit(page);
        e->setObjectName(field);
        link_->bind(e, field);
        return e;
    };

    cmbGrup = new ui::LookupCombo(page);
    cmbGrup->setObjectName(QStringLiteral("CARI_GRUP_ID"));
    cmbGrup->setList(dm_.Tbl_Cari_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    cmbGrup->bind(Tbl_Cari_Kart, QStringLiteral("CARI_GRUP_ID"));
    auto* grupEkleButton = button(QStringLiteral("Ekle"), QStringLiteral("GrupEkle"), page);
    connect(grupEkleButton, &QPushButton::clicked, this, &TFrm_Cari_Kart::grupEkle);
    edtCariKodu = line(QStringLiteral("CARI_KODU"));
    edtCariAdi = line(QStringLiteral("CARI_ADI"));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Müşteri Grubu :"), row({cmbGrup, grupEkleButton}));
    top->addRow(QStringLiteral("Müşteri Kodu :"), edtCariKodu);
    top->addRow(QStringLiteral("Adı/Ünvanı :"), edtCariAdi);

    auto* telefonBox = new QGroupBox(QStringLiteral(" Telefon Bilgileri "), page);
    auto* telefonForm = new QFormLayout(telefonBox);
    for (int i = 0; i < 6; ++i)
        edtTelefon[i] = line(QStringLiteral("TELEFON_%1").arg(i + 1));
    telefonForm->addRow(QStringLiteral("Telefon No 1-2 :"), row({edtTelefon[0], edtTelefon[1]}));
    telefonForm->addRow(QStringLiteral("Telefon No 3-4 :"), row({edtTelefon[2], edtTelefon[3]}));
    telefonForm->addRow(QStringLiteral("Telefon No 5-6 :"), row({edtTelefon[4], edtTelefon[5]}));

    auto memo = [&](const QString& field) {
        auto* m = new ui::TextEdit(page);
        m->setObjectName(field);
        m->setEnterMovesFocus(true);
        m->setFixedHeight(56);
        m->bind(Tbl_Cari_Kart, field);
        return m;
    };
    auto* adresBox = new QGroupBox(QStringLiteral(" Adres Bilgileri "), page);
    auto* adresForm = new QFormLayout(adresBox);
    memAcikAdres = memo(QStringLiteral("ACIK_ADRES"));
    memAdresTarifi = memo(QStringLiteral("ADRES_TARIFI"));
    adresForm->addRow(QStringLiteral("Açık Adres :"), memAcikAdres);
    adresForm->addRow(QStringLiteral("Adres Tarifi :"), memAdresTarifi);

    auto* hint = new QLabel(
        QStringLiteral("*Müşterilerinize ait telefon numaralarını çağrı cihazına gelen formata göre kaydedin.\n"
                       "*Bölgelere ayrılmış müşterileriniz, Bölge Tanımları'nda bölgelerine tanımlanan fiyatı "
                       "alır."),
        page);
    hint->setObjectName(QStringLiteral("Hint"));
    hint->setWordWrap(true);
    hint->setFrameShape(QFrame::StyledPanel);

    auto* box = new QVBoxLayout(page);
    box->addLayout(top);
    box->addWidget(telefonBox);
    box->addWidget(adresBox);
    box->addStretch();
    box->addWidget(hint);
    return page;
}

QWidget* TFrm_Cari_Kart::buildDigerPage()
{
    auto* page = new QWidget(this);
    auto line = [&](const QString& field) {
        auto* e = new QLineEdit(page);
        e->setObjectName(field);
        link_->bind(e, field);
        return e;
    };
    auto lookup = [&](const QString& field, dataset::Dataset* list, const QString& shown) {
        auto* c = new ui::LookupCombo(page);
        c->setObjectName(field);
        c->setList(list, QStringLiteral("ID"), shown);
        c->bind(Tbl_Cari_Kart, field);
        c->setClearable(true);
        return c;
    };

    cmbBolge = lookup(QStringLiteral("BOLGE_ID"), Tbl_Bolge, QStringLiteral("BOLGE"));
    auto* bolgeEkleButton = button(QStringLiteral("Ekle"), QStringLiteral("BolgeEkle"), page);
    connect(bolgeEkleButton, &QPushButton::clicked, this, &TFrm_Cari_Kart::bolgeEkle);
    cmbTup = lookup(QStringLiteral("KULLANILAN_TUP"), Tbl_Stok, QStringLiteral("STOK_ADI"));
    cmbSu = lookup(QStringLiteral("KULLANILAN_SU"), Tbl_Stok, QStringLiteral("STOK_ADI"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bölge Adı :"), row({cmbBolge, bolgeEkleButton}));
    form->addRow(QStringLiteral("Kullanılan Tüp Cinsi :"), cmbTup);
    form->addRow(QStringLiteral("Kullanılan Su Cinsi :"), cmbSu);
    form->addRow(QStringLiteral("Özel Alan 1 :"), line(QStringLiteral("OZEL_ALAN_1")));
    form->addRow(QStringLiteral("Özel Alan 2 :"), line(QStringLiteral("OZEL_ALAN_2")));
    form->addRow(QStringLiteral("Özel Alan 3 :"), line(QStringLiteral("OZEL_ALAN_3")));
    form->addRow(QStringLiteral("E-Posta :"), line(QStringLiteral("EMAIL")));

    auto* kampanyaBox = new QGroupBox(QStringLiteral("Kampanya Bilgisi "), page);
    chkKampanya = new QCheckBox(QStringLiteral("Kampanyaya Katılıyor"), kampanyaBox);
    chkKampanya->setObjectName(QStringLiteral("KAMPANYA"));
    link_->bind(chkKampanya, QStringLiteral("KAMPANYA"));
    connect(chkKampanya, &QCheckBox::clicked, this, &TFrm_Cari_Kart::kampanyaClicked);
    edtKampanyaTarih = new ui::DateEdit(kampanyaBox);
    edtKampanyaTarih->setObjectName(QStringLiteral("KAMPANYA_TARIH"));
    link_->bind(edtKampanyaTarih, QStringLiteral("KAMPANYA_TARIH"));
    auto* kampanyaForm = new QFormLayout(kampanyaBox);
    kampanyaForm->addRow(chkKampanya);
    kampanyaForm->addRow(QStringLiteral("Kampanya Başlama Tarihi :"), edtKampanyaTarih);

    auto* faturaBox = new QGroupBox(QStringLiteral(" Fatura Bilgileri "), page);
    auto* faturaAdres = new ui::TextEdit(faturaBox);
    faturaAdres->setObjectName(QStringLiteral("FATURA_ADRES"));
    faturaAdres->setEnterMovesFocus(true);
    faturaAdres->setFixedHeight(48);
    faturaAdres->bind(Tbl_Cari_Kart, QStringLiteral("FATURA_ADRES"));
    auto* faturaForm = new QFormLayout(faturaBox);
    faturaForm->addRow(QStringLiteral("Fatura Ünvanı :"), line(QStringLiteral("FATURA_UNVANI")));
    faturaForm->addRow(QStringLiteral("Fatura Adresi : "), faturaAdres);
    faturaForm->addRow(QStringLiteral("Vergi Dairesi :"), line(QStringLiteral("VERGI_DAIRESI")));
    faturaForm->addRow(QStringLiteral("Vergi No :"), line(QStringLiteral("VERGI_NO")));

    auto* box = new QVBoxLayout(page);
    box->addLayout(form);
    box->addWidget(kampanyaBox);
    box->addWidget(faturaBox);
    box->addStretch();
    return page;
}

QWidget* TFrm_Cari_Kart::buildBakiyePage()
{
    auto* page = new QWidget(this);
    // The figures are read only, shown in the normal text colour.
    QPalette normal = page->palette();
    normal.setColor(QPalette::Disabled, QPalette::Text, normal.color(QPalette::Active, QPalette::Text));
    normal.setColor(QPalette::Disabled, QPalette::WindowText, normal.color(QPalette::Active, QPalette::WindowText));
    page->setPalette(normal);

    auto money = [&](const QString& field) {
        auto* e = new ui::NumberEdit(&dm_.para_ondalik_format, page);
        e->setObjectName(field);
        e->setEnabled(false);
        link_->bind(e, field);
        return e;
    };
    edtBorc = money(QStringLiteral("BORC"));
    edtAlacak = money(QStringLiteral("ALACAK"));
    edtBakiye = money(QStringLiteral("BAKIYE"));
    QFont bold = edtBakiye->font();
    bold.setBold(true);
    edtBakiye->setFont(bold);
    edtZimmet = money(QStringLiteral("ZIMMET"));
    edtSonSiparisTarih = new ui::DateEdit(page);
    edtSonSiparisTarih->setObjectName(QStringLiteral("SON_SIPARIS_TARIH"));
    edtSonSiparisTarih->setEnabled(false);
    link_->bind(edtSonSiparisTarih, QStringLiteral("SON_SIPARIS_TARIH"));
    edtSonSiparisGun = new QLineEdit(page);
    edtSonSiparisGun->setObjectName(QStringLiteral("SON_SIPARIS_GUN"));
    edtSonSiparisGun->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtSonSiparisGun->setEnabled(false);
    new ui::FieldBinding(edtSonSiparisGun, Tbl_Cari_Kart, QStringLiteral("SON_SIPARIS_GUN"),
                         [e = edtSonSiparisGun](const QVariant& v) {
                             e->setText(v.isNull() || !v.isValid() ? QString()
                                                                   : ui::formatFloat(QStringLiteral(",0 Gün"),
                                                                                     v.toDouble()));
                         });

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Borcu :"), edtBorc);
    form->addRow(QStringLiteral("Alacağı :"), edtAlacak);
    form->addRow(QStringLiteral("Bakiye :"), edtBakiye);
    form->addRow(QStringLiteral("Zimmet(Depozito) :"), edtZimmet);
    form->addRow(QStringLiteral("Son Sipariş Tarihi :"), edtSonSiparisTarih);
    form->addRow(QStringLiteral("Son Sipariş Gün :"), edtSonSiparisGun);
    return page;
}

}  // namespace velora::customers

// The customer card's pages and editors.

#include "customers/cari_kart.h"

#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PictureEdit.h"
#include "platform/ui/TextEdit.h"
#include "platform/ui/WindowParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace velora::customers {

using ui::fieldRow;

// Builds the tabs from left to right. bindTo comes first because the page builders take their
// field link from link(). The header gives the editor pointers no initial value, so no editor may
// be used before this method has filled them.
void TFrm_Cari_Kart::buildPages()
{
    bindTo(Tbl_Cari_Kart);
    pages->addTab(buildGenelPage(), QStringLiteral("Genel Bilgiler"));
    digerPage_ = buildDigerPage();
    pages->addTab(digerPage_, QStringLiteral("Diğer Bilgiler"));
    memNotlar = addNotesPage(QStringLiteral("NOTLAR"));
    memNotlar->setEnterMovesFocus(true);
    imgResim = addPicturePage(QStringLiteral("RESIM"));
    bakiyePage_ = buildBakiyePage();
    pages->addTab(bakiyePage_, QStringLiteral("Bakiye"));
    // Connected last on purpose: adding the first tab to an empty QTabWidget already emits
    // currentChanged, and pageShown would then run while bakiyePage_ is still null and its editors
    // are unset.
    connect(pages, &QTabWidget::currentChanged, this, &TFrm_Cari_Kart::pageShown);
}

// Each editor is created as a child of the page, which owns and deletes it; the members are plain
// pointers that stay valid only as long as the page lives. fields->field() hands back the editor
// it was given, so creating, linking and storing fit in one expression.
QWidget* TFrm_Cari_Kart::buildGenelPage()
{
    auto* page = new QWidget(this);
    ui::FieldLink* fields = link();
    auto line = [&](const QString& field) { return fields->field(new QLineEdit(page), field); };

    cmbGrup = new ui::LookupCombo(page);
    // The row stores PR_ID in CARI_GRUP_ID while the user sees PR_NAME. The list is the data
    // module's own dataset, not one of the card's. Unlike the look-ups on the next page, this one
    // is not made clearable.
    cmbGrup->setList(dm_.Tbl_Cari_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    fields->field(cmbGrup, QStringLiteral("CARI_GRUP_ID"));
    auto* grupEkleButton = ui::commandButton(QStringLiteral("Ekle"), page, QStringLiteral("GrupEkle"));
    connect(grupEkleButton, &QPushButton::clicked, this, &TFrm_Cari_Kart::grupEkle);
    edtCariKodu = line(QStringLiteral("CARI_KODU"));
    edtCariAdi = line(QStringLiteral("CARI_ADI"));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Müşteri Grubu :"), fieldRow({cmbGrup, grupEkleButton}));
    top->addRow(QStringLiteral("Müşteri Kodu :"), edtCariKodu);
    top->addRow(QStringLiteral("Adı/Ünvanı :"), edtCariAdi);

    auto* telefonBox = new QGroupBox(QStringLiteral(" Telefon Bilgileri "), page);
    auto* telefonForm = new QFormLayout(telefonBox);
    // The array counts from 0 and the database fields from 1: edtTelefon[0] edits TELEFON_1 and
    // edtTelefon[5] edits TELEFON_6. The rows below need all six editors to exist.
    for (int i = 0; i < 6; ++i)
        edtTelefon[i] = line(QStringLiteral("TELEFON_%1").arg(i + 1));
    telefonForm->addRow(QStringLiteral("Telefon No 1-2 :"), fieldRow({edtTelefon[0], edtTelefon[1]}));
    telefonForm->addRow(QStringLiteral("Telefon No 3-4 :"), fieldRow({edtTelefon[2], edtTelefon[3]}));
    telefonForm->addRow(QStringLiteral("Telefon No 5-6 :"), fieldRow({edtTelefon[4], edtTelefon[5]}));

    // Shared set-up for the two address texts. The lambda captures locals by reference, so it must
    // not outlive this method.
    auto memo = [&](const QString& field) {
        auto* m = fields->field(new ui::TextEdit(page), field);
        m->setEnterMovesFocus(true);
        m->setFixedHeight(56);
        return m;
    };
    auto* adresBox = new QGroupBox(QStringLiteral(" Adres Bilgileri "), page);
    auto* adresForm = new QFormLayout(adresBox);
    memAcikAdres = memo(QStringLiteral("ACIK_ADRES"));
    memAdresTarifi = memo(QStringLiteral("ADRES_TARIFI"));
    adresForm->addRow(QStringLiteral("Açık Adres :"), memAcikAdres);
    adresForm->addRow(QStringLiteral("Adres Tarifi :"), memAdresTarifi);

    layOutPage(page, {top, telefonBox, adresBox},
               QStringLiteral("*Müşterilerinize ait telefon numaralarını çağrı cihazına gelen formata göre kaydedin.\n"
                              "*Bölgelere ayrılmış müşterileriniz, Bölge Tanımları'nda bölgelerine tanımlanan fiyatı "
                              "alır."));
    return page;
}

QWidget* TFrm_Cari_Kart::buildDigerPage()
{
    auto* page = new QWidget(this);
    ui::FieldLink* fields = link();
    auto line = [&](const QString& field) { return fields->field(new QLineEdit(page), field); };
    // The row stores the list's ID and the combo shows the column named by the last argument.
    // Being clearable, these look-ups let the user take a chosen region or product away again.
    auto lookup = [&](const QString& field, dataset::Dataset* list, const QString& shown) {
        auto* c = new ui::LookupCombo(page);
        c->setList(list, QStringLiteral("ID"), shown);
        c->setClearable(true);
        return fields->field(c, field);
    };

    cmbBolge = lookup(QStringLiteral("BOLGE_ID"), Tbl_Bolge, QStringLiteral("BOLGE"));
    auto* bolgeEkleButton = ui::commandButton(QStringLiteral("Ekle"), page, QStringLiteral("BolgeEkle"));
    connect(bolgeEkleButton, &QPushButton::clicked, this, &TFrm_Cari_Kart::bolgeEkle);
    // This combo and the next read the same product dataset, so both offer the same products; only
    // the field that receives the chosen ID differs.
    cmbTup = lookup(QStringLiteral("KULLANILAN_TUP"), Tbl_Stok, QStringLiteral("STOK_ADI"));
    cmbSu = lookup(QStringLiteral("KULLANILAN_SU"), Tbl_Stok, QStringLiteral("STOK_ADI"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bölge Adı :"), fieldRow({cmbBolge, bolgeEkleButton}));
    form->addRow(QStringLiteral("Kullanılan Tüp Cinsi :"), cmbTup);
    form->addRow(QStringLiteral("Kullanılan Su Cinsi :"), cmbSu);
    // These line edits are not kept in members. Their values travel only through the field link,
    // so code that needs one has to go to the dataset field.
    form->addRow(QStringLiteral("Özel Alan 1 :"), line(QStringLiteral("OZEL_ALAN_1")));
    form->addRow(QStringLiteral("Özel Alan 2 :"), line(QStringLiteral("OZEL_ALAN_2")));
    form->addRow(QStringLiteral("Özel Alan 3 :"), line(QStringLiteral("OZEL_ALAN_3")));
    form->addRow(QStringLiteral("E-Posta :"), line(QStringLiteral("EMAIL")));

    auto* kampanyaBox = new QGroupBox(QStringLiteral("Kampanya Bilgisi "), page);
    chkKampanya =
        fields->field(new QCheckBox(QStringLiteral("Kampanyaya Katılıyor"), kampanyaBox), QStringLiteral("KAMPANYA"));
    // clicked, unlike toggled, is not emitted when code calls setChecked. Loading a row into the
    // check box therefore does not run kampanyaClicked; a click by the user does.
    connect(chkKampanya, &QCheckBox::clicked, this, &TFrm_Cari_Kart::kampanyaClicked);
    edtKampanyaTarih = fields->field(new ui::DateEdit(kampanyaBox), QStringLiteral("KAMPANYA_TARIH"));
    auto* kampanyaForm = new QFormLayout(kampanyaBox);
    kampanyaForm->addRow(chkKampanya);
    kampanyaForm->addRow(QStringLiteral("Kampanya Başlama Tarihi :"), edtKampanyaTarih);

    auto* faturaBox = new QGroupBox(QStringLiteral(" Fatura Bilgileri "), page);
    auto* faturaAdres = fields->field(new ui::TextEdit(faturaBox), QStringLiteral("FATURA_ADRES"));
    faturaAdres->setEnterMovesFocus(true);
    faturaAdres->setFixedHeight(48);
    auto* faturaForm = new QFormLayout(faturaBox);
    faturaForm->addRow(QStringLiteral("Fatura Ünvanı :"), line(QStringLiteral("FATURA_UNVANI")));
    faturaForm->addRow(QStringLiteral("Fatura Adresi : "), faturaAdres);
    faturaForm->addRow(QStringLiteral("Vergi Dairesi :"), line(QStringLiteral("VERGI_DAIRESI")));
    faturaForm->addRow(QStringLiteral("Vergi No :"), line(QStringLiteral("VERGI_NO")));

    layOutPage(page, {form, kampanyaBox, faturaBox});
    return page;
}

// Nothing on this page can be edited. Its values arrive in three ways: linked fields, two
// quantities and a label filled from outside the row, and the day count, which a callback turns
// into text.
QWidget* TFrm_Cari_Kart::buildBakiyePage()
{
    auto* page = new QWidget(this);
    // The figures are read only, shown in the normal text colour.
    QPalette normal = page->palette();
    // Disabled widgets would normally be drawn in grey. Text is the role used by edit fields and
    // WindowText the one used by labels, so both are changed. Child widgets inherit the page's
    // palette, which saves setting it on each editor.
    normal.setColor(QPalette::Disabled, QPalette::Text, normal.color(QPalette::Active, QPalette::Text));
    normal.setColor(QPalette::Disabled, QPalette::WindowText, normal.color(QPalette::Active, QPalette::WindowText));
    page->setPalette(normal);

    ui::FieldLink* fields = link();
    // The number format is passed by address and belongs to the data module, so the data module
    // has to outlive these editors.
    auto money = [&](const QString& field) {
        auto* e = fields->field(new ui::NumberEdit(&dm_.para_ondalik_format, page), field);
        e->setEnabled(false);
        return e;
    };
    edtBorc = money(QStringLiteral("BORC"));
    edtAlacak = money(QStringLiteral("ALACAK"));
    edtBakiye = money(QStringLiteral("BAKIYE"));
    // Works on a copy of the editor's own font, so family and size stay as they are and only the
    // weight changes.
    QFont bold = edtBakiye->font();
    bold.setBold(true);
    edtBakiye->setFont(bold);
    edtZimmet = money(QStringLiteral("ZIMMET"));
    // Not fields of the row: the page fills them when it is shown.
    auto quantity = [&](const QString& name) {
        // No field link is involved here, so moving to another row or re-reading it does not
        // refresh these editors; the code that fills them has to do that.
        auto* e = new ui::NumberEdit(&dm_.miktar_ondalik_format, page);
        e->setObjectName(name);
        e->setEnabled(false);
        return e;
    };
    edtKapMusteride = quantity(QStringLiteral("KAP_MUSTERIDE"));
    edtKapDepozitosuz = quantity(QStringLiteral("KAP_DEPOZITOSUZ"));
    lblKaplar = new QLabel(page);
    lblKaplar->setObjectName(QStringLiteral("KAPLAR"));
    lblKaplar->setWordWrap(true);
    edtSonSiparisTarih = fields->field(new ui::DateEdit(page), QStringLiteral("SON_SIPARIS_TARIH"));
    edtSonSiparisTarih->setEnabled(false);
    edtSonSiparisGun = new QLineEdit(page);
    edtSonSiparisGun->setObjectName(QStringLiteral("SON_SIPARIS_GUN"));
    edtSonSiparisGun->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtSonSiparisGun->setEnabled(false);
    // The callback only writes to the editor and never back to the row. A null or invalid value
    // gives an empty text, which keeps a missing day count apart from a real zero: 0 shows as "0
    // Gün", 12 as "12 Gün". The pointer is captured by value because the callback runs after this
    // method has returned.
    fields->bind(edtSonSiparisGun, QStringLiteral("SON_SIPARIS_GUN"), [e = edtSonSiparisGun](const QVariant& v) {
        e->setText(v.isNull() || !v.isValid() ? QString() : ui::formatFloat(QStringLiteral(",0 Gün"), v.toDouble()));
    });

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Borcu :"), edtBorc);
    form->addRow(QStringLiteral("Alacağı :"), edtAlacak);
    form->addRow(QStringLiteral("Bakiye :"), edtBakiye);
    form->addRow(QStringLiteral("Zimmet(Depozito) :"), edtZimmet);
    form->addRow(QStringLiteral("Müşterideki Kap :"), edtKapMusteride);
    form->addRow(QStringLiteral("Depozitosuz Kap :"), edtKapDepozitosuz);
    // The empty label keeps the text in the value column, right under the two quantities it
    // details.
    form->addRow(QString(), lblKaplar);
    form->addRow(QStringLiteral("Son Sipariş Tarihi :"), edtSonSiparisTarih);
    form->addRow(QStringLiteral("Son Sipariş Gün :"), edtSonSiparisGun);
    return page;
}

}  // namespace velora::customers

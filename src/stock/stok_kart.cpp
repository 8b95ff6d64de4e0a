/*
 * Loads one product row into the card, lets the user edit it and writes it back on saving.
 * newProduct() and editProduct() each build a card on the stack and hand beginNew() or beginEdit()
 * to prepareAndExec(), which sets the statement of the shared dataset card_ and fills it. Showing
 * the window opens the group and unit lists for the two combo boxes. Saving posts the row through
 * Tr_Kayit and then reopens the stock tab's list on that product. done() closes all three
 * datasets, so the next opening starts from closed ones.
 */
#include "stock/stok_kart.h"

#include "data/GroupTree.h"
#include "data/Kolonlar.h"
#include "data/ReferenceGrid.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PictureEdit.h"
#include "platform/ui/TextEdit.h"
#include "platform/ui/WindowParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace velora::stock {

using ui::Messages;
using namespace data::kolon;

TFrm_Stok_Kart::TFrm_Stok_Kart(data::TFrm_DataModule& dm, QWidget* parent)
    : CardWindow(parent)
    , dm_(dm)
    , card_(dm.Tbl_Stok_Kart)
{
    setObjectName(QStringLiteral("Frm_Stok_Kart"));
    // The dataset is bound before the pages are built, because buildGenelPage() ties its fields to
    // columns through link().
    bindTo(card_);
    pages->addTab(buildGenelPage(), QStringLiteral("Genel Bilgiler"));
    memNotlar = addNotesPage(QStringLiteral("NOTLAR"));
    imgResim = addPicturePage(QStringLiteral("RESIM"));
    for (QPushButton* b : {saveButton(), cancelButton()})
        b->setFocusPolicy(Qt::ClickFocus);  // Tab stays among the fields

    // Has to follow buildGenelPage(), which creates cmbGrup. This check is what catches a new
    // product that was started without a group.
    requireValue(link(), STOK_GRUP_ID, cmbGrup, QStringLiteral("Bir grup seçiniz."));
    // The lambda runs at saving time, not here. It writes the row only; the transaction it belongs
    // to is named in saves() below.
    saving().step([this] {
        card_->edit();
        dataset::postAndReread(*card_);
    });
    saving().saves(dm_.Tr_Kayit, {card_});
    // The stock tab's product list shows the saved product, on it.
    saving().followUp([this] { dataset::reopenAt(*dm_.Tbl_Stok_Liste, ID, card_->value(ID)); });

    finish({560, 520});
    cmbGrup->setFocus();
}

// Builds the first page. Each editor is created, tied to its column by fields->field() and kept in
// a member, so loading and storing values needs no code of its own here; the layouts below only
// arrange the finished editors.
QWidget* TFrm_Stok_Kart::buildGenelPage()
{
    auto* page = new QWidget(this);
    ui::FieldLink* fields = link();

    cmbGrup = new ui::LookupCombo(page);
    // The combo shows PR_NAME but stores PR_ID, which goes into the product's group column.
    cmbGrup->setList(dm_.Tbl_Stok_Grup, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    fields->field(cmbGrup, STOK_GRUP_ID);
    auto* grupEkleButton = ui::commandButton(QStringLiteral("Ekle"), page, QStringLiteral("GrupEkle"));
    connect(grupEkleButton, &QPushButton::clicked, this, &TFrm_Stok_Kart::grupEkle);
    edtStokKodu = fields->field(new QLineEdit(page), QStringLiteral("STOK_KODU"));
    edtStokAdi = fields->field(new QLineEdit(page), QStringLiteral("STOK_ADI"));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Kategori :"), ui::fieldRow({cmbGrup, grupEkleButton}));
    top->addRow(QStringLiteral("Ürün Kodu :"), edtStokKodu);
    top->addRow(QStringLiteral("Ürün Tanımı :"), edtStokAdi);

    auto* fiyatBox = new QGroupBox(QStringLiteral(" Ürün Fiyat Bilgisi "), page);
    auto* fiyatForm = new QFormLayout(fiyatBox);
    // The array counts from 0 and the columns from 1: edtFiyat[0] edits FIYAT_1 and edtFiyat[5]
    // edits FIYAT_6.
    for (int i = 0; i < 6; ++i)
        edtFiyat[i] = fields->field(new ui::NumberEdit(&dm_.para_ondalik_format, page),
                                    QStringLiteral("FIYAT_%1").arg(i + 1));
    fiyatForm->addRow(QStringLiteral("Ürün Fiyat 1-2 :"), ui::fieldRow({edtFiyat[0], edtFiyat[1]}));
    fiyatForm->addRow(QStringLiteral("Ürün Fiyat 3-4 :"), ui::fieldRow({edtFiyat[2], edtFiyat[3]}));
    fiyatForm->addRow(QStringLiteral("Ürün Fiyat 5-6 :"), ui::fieldRow({edtFiyat[4], edtFiyat[5]}));

    edtKdvOrani = fields->field(new ui::NumberEdit(&kdvFormat_, page), QStringLiteral("KDV_ORANI"));
    chkKdvDahil = fields->field(new QCheckBox(QStringLiteral("KDV Dahil"), page), QStringLiteral("KDV_DAHIL"));
    cmbBirim = new ui::LookupCombo(page);
    // Key and shown column are both the name: the product keeps the unit's
    // name, not its row.
    cmbBirim->setList(dm_.Tbl_Birim, QStringLiteral("BIRIM"), QStringLiteral("BIRIM"));
    // A product may have no unit, so this choice can be emptied; the group combo is not made
    // clearable, as a group is required.
    cmbBirim->setClearable(true);
    fields->field(cmbBirim, QStringLiteral("BIRIM"));
    auto* birimEkleButton = ui::commandButton(QStringLiteral("Ekle"), page, QStringLiteral("BirimEkle"));
    connect(birimEkleButton, &QPushButton::clicked, this, &TFrm_Stok_Kart::birimEkle);
    chkDepozitolu =
        fields->field(new QCheckBox(QStringLiteral("Depozitolu Ürün "), page), QStringLiteral("DEPOZITOLU"));

    auto* bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("Kdv Oranı :"), ui::fieldRow({edtKdvOrani, chkKdvDahil}));
    bottom->addRow(QStringLiteral("Ölçü Birimi :"), ui::fieldRow({cmbBirim, birimEkleButton}));
    bottom->addRow(chkDepozitolu);

    layOutPage(page, {top, fiyatBox, bottom},
               QStringLiteral("*Boş kap takibi yapılacak ürünlerde (tüp, damacana) \"Depozitolu Ürün\" seçeneğini "
                              "işaretleyin.\n*Bölgelere ayrılmış müşterileriniz, Bölge Tanımları'nda bölgelerine "
                              "tanımlanan fiyatı alır."));
    return page;
}

// ------------------------------------------------------------ opening

bool TFrm_Stok_Kart::newProduct(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& groupId)
{
    // The card exists only for this call. The row is prepared in the callback, after the
    // constructor has tied the editors to the dataset.
    TFrm_Stok_Kart card(dm, parent);
    return card.prepareAndExec([&] { card.beginNew(groupId); });
}

bool TFrm_Stok_Kart::editProduct(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& productId)
{
    TFrm_Stok_Kart card(dm, parent);
    return card.prepareAndExec([&] { card.beginEdit(productId); });
}

void TFrm_Stok_Kart::beginNew(const QVariant& groupId)
{
    card_->close();
    // The statement names no product, as it only has to supply the columns for the row inserted
    // below.
    card_->setSelectSql(QStringLiteral("Select * from stok "));
    card_->open();
    // The new row (its key drawn now) stays in the card until "Tamam"
    // writes it: the group and unit windows opened from the card commit or
    // roll back the shared transaction, and must neither keep an abandoned
    // product nor lose the one being entered.
    card_->insert();
    // A null group, passed when the stock tab hides its tree, leaves the field empty for the user
    // to fill before saving.
    card_->setValue(STOK_GRUP_ID, groupId);
    mode_ = Mode::New;
}

// Sets its own statement each time, since card_ may still carry the one beginNew() left. The
// parameter is set after the statement that contains it and before the open that needs it.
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
    CardWindow::showEvent(event);
    pages->setCurrentIndex(0);
    Messages::attempt(this, [&] {
        // A list that is already open is left as it is, so showing the window again does not read
        // it a second time.
        if (!dm_.Tbl_Stok_Grup->isActive())
            dm_.Tbl_Stok_Grup->open();
        if (!dm_.Tbl_Birim->isActive())
            dm_.Tbl_Birim->open();
    });
}

// ------------------------------------------------------------ commands

void TFrm_Stok_Kart::done(int result)
{
    // The base class finishes first, while the edited row is still open; closing card_ earlier
    // would take the row away from it. The closing below runs for every result, saved or
    // cancelled.
    CardWindow::done(result);
    mode_ = Mode::None;
    dm_.Tbl_Stok_Grup->close();
    card_->close();
    dm_.Tbl_Birim->close();
}

void TFrm_Stok_Kart::grupEkle()
{
    // The same window the stock tab opens for its tree, here with the card as its parent.
    ui::execModal<data::GroupTreeWindow>(dm_, data::GroupTreeWindow::StokGrup, this);
}

void TFrm_Stok_Kart::birimEkle()
{
    ui::execModal<data::ReferenceGridWindow>(dm_, data::ReferenceGridWindow::Birim, this);
}

}  // namespace velora::stock

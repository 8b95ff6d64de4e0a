// The order card's window: header, balance strip, the four tabs and the
// bottom row, and the connections of its editors and buttons.

#include "orders/Siparis_Kart.h"

#include "data/SiparisDurumu.h"
#include "orders/CellGrid.h"
#include "orders/CustomerLookup.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextEdit.h"
#include "platform/ui/WindowParts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

namespace velora::orders {

using dataset::Dataset;

namespace {

// A moment's date and time editors (hours and minutes), named after their
// fields and bound to them.
void momentEditors(ui::FieldLink* link, QWidget* parent, const QString& dateField, const QString& timeField,
                   ui::DateEdit*& date, ui::TimeEdit*& time)
{
    // The editors come back through the reference parameters, so the same helper fills edtTarih
    // and edtSaat in the header and edtTeslim and edtTeslimSaat on the delivery tab. The link has
    // to exist before this runs, because both editors are bound here.
    date = new ui::DateEdit(parent);
    date->setObjectName(dateField);
    time = new ui::TimeEdit(parent, false);
    time->setObjectName(timeField);
    link->bind(date, dateField);
    link->bind(time, timeField);
}

// ClickFocus leaves the field out of the Tab order, so the keyboard goes straight to the next
// field that can be typed in, while a mouse click still gives it the focus to select and copy the
// text.
QLineEdit* readOnlyLine(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// Keeps the focus rule of readOnlyLine() for amounts. The format is passed by address: callers
// hand over either the card's own twoDecimals_ or a format that belongs to the data module.
ui::NumberEdit* readOnlyNumber(const QString& name, const ui::NumberFormat* format, QWidget* parent)
{
    auto* e = new ui::NumberEdit(format, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// Sets the object name but leaves the binding to the caller, because the two can differ: the
// customer notes are named CARI_NOTLAR and bound to the field NOTLAR of the summary.
ui::TextEdit* memo(const QString& field, QWidget* parent)
{
    auto* e = new ui::TextEdit(parent);
    e->setObjectName(field);
    e->setEnterMovesFocus(true);
    return e;
}

// Runs a function when the watched editor loses the focus.
class FocusOutWatch : public QObject {
public:
    // The editor becomes the parent, so the watch is deleted together with it and callers can
    // create one with a plain new and keep no pointer.
    FocusOutWatch(QWidget* editor, std::function<void()> fn)
        : QObject(editor)
        , fn_(std::move(fn))
    {
        editor->installEventFilter(this);
    }

protected:
    // Qt calls the filter before the editor handles the event itself, and returning false lets the
    // editor still do its own focus-out work. A focus loss also arrives when another window is
    // activated, so the function must tolerate running when nothing was changed; the callers here
    // check momentDirty_ for that.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            fn_();
        return false;
    }

private:
    std::function<void()> fn_;
};

// Enter on a check box moves to the next field, as everywhere in the card,
// instead of ticking it (a tick may record a payment).
class EnterMovesOn : public QObject {
public:
    // The check box owns the filter as its parent, so nothing else has to delete it.
    explicit EnterMovesOn(QWidget* widget)
        : QObject(widget)
    {
        widget->setProperty("enterKeepsKey", true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad. The number pad key
        // carries KeypadModifier, which is masked out so that both behave alike; with Ctrl, Shift
        // or Alt held the key passes through unchanged.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // sendEvent() delivers at once, so the event may live on the stack. The Tab passes through
        // this same filter again and is let through there, being neither Return nor Enter; the
        // check box then moves the focus on as for a real Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &tab);
        // Consumes the Enter. Otherwise it could travel up from the check box to the dialog, where
        // QDialog answers Enter by pressing its default button.
        return true;
    }
};

}  // namespace

// Called once to build the whole window. The datasets must already exist, since the links, the
// lookups and both grids take their pointers here, and the two links must come before the header
// and the tabs, which bind their editors through them.
void TFrm_Siparis_Kart::buildWindow()
{
    // Two links because the window shows two rows at once, the order and the customer summary.
    // Both rows have fields named BAKIYE and NOTLAR: through orderLink_ they are the order's
    // balance and notes, through summaryLink_ the customer's. Binding to the wrong link would show
    // a plausible but different figure.
    orderLink_ = new ui::FieldLink(Tbl_Siparis, this);
    summaryLink_ = new ui::FieldLink(Tbl_Cari_Rapor, this);

    QWidget* header = buildHeader();

    // Balance strip
    edtSonBakiye = readOnlyNumber(QStringLiteral("BAKIYE"), &twoDecimals_, this);
    summaryLink_->bind(edtSonBakiye, QStringLiteral("BAKIYE"));
    auto* strip = new QHBoxLayout;
    auto* bakiyeLabel = new QLabel(QStringLiteral("SON BAKİYE :"), this);
    auto* telefonLabel = new QLabel(QStringLiteral("TELEFON NO :"), this);
    QFont bold = bakiyeLabel->font();
    bold.setBold(true);
    bakiyeLabel->setFont(bold);
    telefonLabel->setFont(bold);
    edtSonBakiye->setFont(bold);
    strip->addWidget(bakiyeLabel);
    strip->addWidget(edtSonBakiye, 1);
    strip->addSpacing(12);
    strip->addWidget(telefonLabel);
    for (int i = 0; i < 3; ++i) {
        // The fields count from 1 and the array from 0: i = 0 gives TELEFON_1 and i = 2 gives
        // TELEFON_3, which fills the three places of edtTelefonNo.
        const QString field = QStringLiteral("TELEFON_%1").arg(i + 1);
        edtTelefonNo[i] = readOnlyLine(field, this);
        summaryLink_->bind(edtTelefonNo[i], field);
        strip->addWidget(edtTelefonNo[i], 1);
    }

    // Tabs
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("Sekmeler"));
    tabs->addTab(buildDetailTab(), QStringLiteral("Sipariş Detay"));
    tabs->addTab(buildDeliveryTab(), QStringLiteral("Teslimat Bilgisi"));
    memNotlar = memo(QStringLiteral("NOTLAR"), this);
    orderLink_->bind(memNotlar, QStringLiteral("NOTLAR"));
    tabs->addTab(memNotlar, QStringLiteral("Sipariş Notlar"));
    memCariNotlar = memo(QStringLiteral("CARI_NOTLAR"), this);
    // These notes belong to the customer's record and come from the summary row, so they are shown
    // here but not typed; the order's own notes are on the tab before.
    memCariNotlar->setReadOnly(true);
    summaryLink_->bind(memCariNotlar, QStringLiteral("NOTLAR"));
    tabs->addTab(memCariNotlar, QStringLiteral("Müşteri Notları"));
    tabs->setEnabled(false);  // until a customer summary is loaded

    // Bottom row
    edtZimmet = readOnlyNumber(QStringLiteral("ZIMMET"), &twoDecimals_, this);
    summaryLink_->bind(edtZimmet, QStringLiteral("ZIMMET"));
    btnIptal = ui::commandButton(QStringLiteral("İptal"), this);
    btnKaydet = ui::commandButton(QStringLiteral("Kaydet"), this);
    btnYazdir = ui::commandButton(QStringLiteral("Yazdır"), this);
    btnCiktiTasarla = ui::commandButton(QStringLiteral("Çıktı Tasarla"), this);
    connect(btnYazdir, &QPushButton::clicked, this, &TFrm_Siparis_Kart::yazdir);
    connect(btnCiktiTasarla, &QPushButton::clicked, this, &TFrm_Siparis_Kart::ciktiTasarla);
    connect(btnIptal, &QPushButton::clicked, this, &TFrm_Siparis_Kart::iptal);
    connect(btnKaydet, &QPushButton::clicked, this, &TFrm_Siparis_Kart::kaydet);
    auto* bottom = new QHBoxLayout;
    auto* zimmetLabel = new QLabel(QStringLiteral("ZİMMET :"), this);
    zimmetLabel->setFont(bold);
    bottom->addWidget(zimmetLabel);
    bottom->addWidget(edtZimmet);
    lblKaplar = new QLabel(this);
    lblKaplar->setObjectName(QStringLiteral("KAPLAR"));
    // The container text can be of any length while the window has a fixed width. With no minimum
    // and an ignored size hint the label takes what the balance and the buttons leave over, and a
    // long text is cut off instead of pushing the buttons out of the row.
    lblKaplar->setMinimumWidth(0);
    lblKaplar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bottom->addWidget(lblKaplar, 1);
    for (QPushButton* b : {btnIptal, btnKaydet, btnYazdir, btnCiktiTasarla})
        bottom->addWidget(b);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->setSpacing(4);
    box->addWidget(header);
    box->addLayout(strip);
    box->addWidget(tabs, 1);
    box->addLayout(bottom);

    // With the size fixed, the stretch factors above just share out this area. A widget added to
    // the header or the bottom row takes its space from the tabs or its neighbours, as the window
    // does not grow.
    setFixedSize(783, 529);
    ui::installEnterAsTab(this);

    // The customer field and the picture follow the order row.
    for (auto signal : {&Dataset::currentRowChanged, &Dataset::rowChanged})
        connect(Tbl_Siparis, signal, this, [this] { showCustomer(); });
    // Moving to another row, a change within the row and a re-read all end in showCustomer(),
    // because the customer field and the picture are not bound through orderLink_ and would
    // otherwise keep showing the earlier customer.
    connect(Tbl_Siparis, &Dataset::reset, this, [this] { showCustomer(); });
    // The containers follow the balances, read back after every change (a
    // read of the balances moves onto their row too: that is no other customer).
    connect(Tbl_Cari_Rapor, &Dataset::currentRowChanged, this, [this] {
        // Without an open summary or a current row the ID is an invalid QVariant, which compares
        // equal to containersOf_ while that is still unset, so nothing is read. If the strip shows
        // customer 57 and a read of the balances lands on row 57 again, the IDs match and the
        // containers are not read a second time; a move to customer 58 reads them.
        const Dataset& summary = *Tbl_Cari_Rapor;
        const QVariant shown = summary.isActive() && summary.currentRow() >= 0 ? summary.value(QStringLiteral("ID"))
                                                                               : QVariant();
        if (shown != containersOf_)
            showContainers();
    });
    // No comparison of IDs here: a changed row is mostly the same customer with new balances, and
    // those are what the containers have to follow.
    connect(Tbl_Cari_Rapor, &Dataset::rowChanged, this, [this] { showContainers(); });
    connect(Tbl_Cari_Rapor, &Dataset::reset, this, [this] { showContainers(); });
}

// Needs orderLink_, which buildWindow() creates first. The header widget is returned without being
// placed, and the caller puts it at the top of the window.
QWidget* TFrm_Siparis_Kart::buildHeader()
{
    auto* header = new QWidget(this);

    momentEditors(orderLink_, header, QStringLiteral("TARIH"), QStringLiteral("SAAT"), edtTarih, edtSaat);

    cmbDurum = new QComboBox(header);
    cmbDurum->setObjectName(QStringLiteral("DURUM"));
    // The hash gives caption and icon by code but has no order of its own, so the separate list of
    // codes decides the order of the entries. The code travels as the item's data, apart from the
    // caption shown. A code in the list without an entry in the hash would appear as a blank line.
    const QHash<int, grid::CodeCaption> durumlar = data::siparisDurumlari();
    for (int code : data::siparisDurumKodlari())
        cmbDurum->addItem(durumlar.value(code).icon, durumlar.value(code).caption, code);
    orderLink_->bindLookup(cmbDurum, QStringLiteral("DURUM"));

    edtTelefon = readOnlyLine(QStringLiteral("TELEFON"), header);
    edtHatNo = readOnlyLine(QStringLiteral("HATNO"), header);
    orderLink_->bind(edtTelefon, QStringLiteral("TELEFON"));
    orderLink_->bind(edtHatNo, QStringLiteral("HATNO"));

    // Not bound to orderLink_ like its neighbours: a choice goes through customerChosen(), and
    // showCustomer() brings the field back in line with the order row when that row changes.
    cmbCari = new CustomerLookup(header);
    cmbCari->setObjectName(QStringLiteral("CARI_ID"));
    cmbCari->setList(Tbl_Cari);
    connect(cmbCari, &CustomerLookup::chosen, this, &TFrm_Siparis_Kart::customerChosen);
    auto* ekle = ui::commandButton(QStringLiteral("Ekle"), header);
    auto* kart = ui::commandButton(QStringLiteral("Kart"), header);
    auto* ara = ui::commandButton(QStringLiteral("Ara"), header);
    connect(ekle, &QPushButton::clicked, this, &TFrm_Siparis_Kart::cariEkle);
    connect(kart, &QPushButton::clicked, this, &TFrm_Siparis_Kart::cariKart);
    connect(ara, &QPushButton::clicked, this, &TFrm_Siparis_Kart::cariAra);

    edtCariKodu = readOnlyLine(QStringLiteral("CARI_KODU"), header);
    orderLink_->bind(edtCariKodu, QStringLiteral("CARI_KODU"));

    memTeslimatAdresi = memo(QStringLiteral("TESLIMAT_ADRESI"), header);
    orderLink_->bind(memTeslimatAdresi, QStringLiteral("TESLIMAT_ADRESI"));
    memAdresTarifi = memo(QStringLiteral("ADRES_TARIFI"), header);
    orderLink_->bind(memAdresTarifi, QStringLiteral("ADRES_TARIFI"));
    memTeslimatAdresi->setFixedHeight(48);
    memAdresTarifi->setFixedHeight(48);

    imgResim = new QLabel(header);
    imgResim->setObjectName(QStringLiteral("RESIM"));
    // The fixed frame keeps the header's layout the same whatever the size of the customer's
    // picture.
    imgResim->setFixedSize(150, 150);
    imgResim->setAlignment(Qt::AlignCenter);
    imgResim->setFrameShape(QFrame::StyledPanel);

    auto* form = new QGridLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(3);
    auto label = [&](const QString& text, int row) { form->addWidget(new QLabel(text, header), row, 0); };
    // Buttons get stretch 0 and keep their natural width, other widgets get 1. In the customer row
    // the name field therefore takes all the spare width beside its three buttons, while telephone
    // and line number share theirs equally. The row is returned so that more can be added to it,
    // as the first line does with the order status.
    auto pair = [&](std::initializer_list<QWidget*> widgets) {
        auto* r = new QHBoxLayout;
        r->setSpacing(3);
        for (QWidget* w : widgets)
            r->addWidget(w, qobject_cast<QPushButton*>(w) ? 0 : 1);
        return r;
    };
    label(QStringLiteral("Tarih/Saat :"), 0);
    auto* first = pair({edtTarih, edtSaat});
    first->addSpacing(10);
    first->addWidget(new QLabel(QStringLiteral("Sipariş Durumu :"), header));
    first->addWidget(cmbDurum, 1);
    form->addLayout(first, 0, 1);
    label(QStringLiteral("Telefon/Hat No :"), 1);
    form->addLayout(pair({edtTelefon, edtHatNo}), 1, 1);
    label(QStringLiteral("Adı/Ünvanı :"), 2);
    form->addLayout(pair({cmbCari, ekle, kart, ara}), 2, 1);
    label(QStringLiteral("Müşteri Kodu :"), 3);
    form->addWidget(edtCariKodu, 3, 1);
    label(QStringLiteral("Teslim Adresi :"), 4);
    form->addWidget(memTeslimatAdresi, 4, 1);
    label(QStringLiteral("Adres Tarifi :"), 5);
    form->addWidget(memAdresTarifi, 5, 1);
    form->setColumnStretch(1, 1);

    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(form, 1);
    row->addWidget(imgResim, 0, Qt::AlignTop);

    // Order and delivery moments are written and re-read when left changed.
    for (QLineEdit* e : std::initializer_list<QLineEdit*> {edtTarih, edtSaat}) {
        // The two editors share the base QLineEdit, but valueEdited is declared in each class
        // separately, so the cast finds the right signal. Exactly one of the two casts succeeds
        // for each editor in the list.
        if (auto* d = qobject_cast<ui::DateEdit*>(e))
            connect(d, &ui::DateEdit::valueEdited, this, [this] { momentDirty_ = true; });
        if (auto* t = qobject_cast<ui::TimeEdit*>(e))
            connect(t, &ui::TimeEdit::valueEdited, this, [this] { momentDirty_ = true; });
        // momentDirty_ is shared with the delivery editors. Typing a date and tabbing to the time
        // writes the moment once, on leaving the date; leaving the time untouched afterwards does
        // nothing.
        new FocusOutWatch(e, [this] {
            if (!momentDirty_)
                return;
            // Cleared before the call, so that a focus change caused by orderMomentEdited()
            // itself, such as a message box, does not start it again.
            momentDirty_ = false;
            orderMomentEdited();
        });
    }
    return header;
}

QWidget* TFrm_Siparis_Kart::buildDetailTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("SiparisDetay"));
    auto* buttons = new QHBoxLayout;
    // Captions and their commands side by side: the order here is the order of the buttons, and a
    // further command needs one more entry. The captions are UTF-8 bytes, which is why fromUtf8()
    // reads them below.
    const std::pair<const char*, void (TFrm_Siparis_Kart::*)()> commands[] = {
        {"Ürün Ekle", &TFrm_Siparis_Kart::urunEkle},         {"Ürün Sil", &TFrm_Siparis_Kart::urunSil},
        {"Kullanılan Tüp", &TFrm_Siparis_Kart::kullanilanTup}, {"Kullanılan Su", &TFrm_Siparis_Kart::kullanilanSu},
        {"Fiyat Seç", &TFrm_Siparis_Kart::fiyatSec},
    };
    for (const auto& [caption, command] : commands) {
        auto* b = ui::commandButton(QString::fromUtf8(caption), page);
        connect(b, &QPushButton::clicked, this, command);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    grdSatir = new CellGrid(Tbl_Siparis_Satir, page);
    grdSatir->setObjectName(QStringLiteral("Satirlar"));
    // The cell stores the product's ID in STOK_ID and shows STOK_ADI from the product list; the
    // place column works the same way with its own list.
    CellColumn urun {QStringLiteral("STOK_ID"), QStringLiteral("Ürün Adı"), 165, CellKind::Lookup};
    urun.list = Tbl_Stok;
    urun.displayField = QStringLiteral("STOK_ADI");
    urun.clearable = true;
    CellColumn yer {QStringLiteral("TESLIM_YERI"), QStringLiteral("Teslim Yeri"), 95, CellKind::Lookup};
    yer.list = Tbl_TeslimYeri;
    yer.displayField = QStringLiteral("TESLIM_YERI");
    CellColumn miktar {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 60, CellKind::Number};
    // The address of the data module's format is handed over, not one of the card's. Quantities
    // taken and empties received share this format, while unit price and tax use the one for
    // money.
    miktar.format = &dm_.miktar_ondalik_format;
    CellColumn bos {QStringLiteral("ALINAN_BOS"), QStringLiteral("Boş Alınan"), 70, CellKind::Number};
    bos.format = &dm_.miktar_ondalik_format;
    CellColumn birim {QStringLiteral("BIRIM"), QStringLiteral("Birim"), 50};
    birim.focusable = false;
    CellColumn fiyat {QStringLiteral("BIRIM_FIYAT"), QStringLiteral("Birim Fiyat"), 80, CellKind::Number};
    fiyat.format = &dm_.para_ondalik_format;
    CellColumn kdvDurum {QStringLiteral("KDV_DURUM"), QStringLiteral("KDV Durum"), 75, CellKind::Codes};
    // The row holds the number and the cell shows its caption: 2 appears as DAHİL and 1 as HARİÇ.
    kdvDurum.codes = {{2, QStringLiteral("DAHİL")}, {1, QStringLiteral("HARİÇ")}};
    CellColumn kdv {QStringLiteral("KDV"), QStringLiteral("KDV"), 65, CellKind::Number};
    kdv.format = &dm_.para_ondalik_format;
    // Tax and line amount are derived by the database once the line is written and re-read, so the
    // cursor has no business in these cells.
    kdv.focusable = false;
    CellColumn tutar {QStringLiteral("SATIR_TUTAR"), QStringLiteral("Tutar"), 85, CellKind::Number};
    tutar.format = &twoDecimals_;
    tutar.focusable = false;
    tutar.footerSum = &twoDecimals_;
    // The columns are copied into this list, so format, lookup list and flags have to be set
    // before; changing one of the variables afterwards has no effect on the grid. The order here
    // is the order on screen.
    grdSatir->setColumns({urun, yer, miktar, bos, birim, fiyat, kdvDurum, kdv, tutar});
    connect(grdSatir, &CellGrid::cellEdited, this, &TFrm_Siparis_Kart::lineEdited);

    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(buttons);
    box->addWidget(grdSatir, 1);
    return page;
}

QWidget* TFrm_Siparis_Kart::buildDeliveryTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TeslimatBilgisi"));

    cmbPersonel = new ui::LookupCombo(page);
    cmbPersonel->setObjectName(QStringLiteral("PERSONEL_ID"));
    // ID is the value kept in the order's PERSONEL_ID, PERSONEL the text shown for it.
    cmbPersonel->setList(Tbl_Personel, QStringLiteral("ID"), QStringLiteral("PERSONEL"));
    orderLink_->bind(cmbPersonel, QStringLiteral("PERSONEL_ID"));
    cmbPersonel->setClearable(true);

    momentEditors(orderLink_, page, QStringLiteral("TESLIM"), QStringLiteral("TESLIM_SAAT"), edtTeslim, edtTeslimSaat);
    // Same rule as for the order's date and time in the header, with the same flag: leaving either
    // editor after a change runs orderMomentEdited(), leaving it unchanged does not.
    connect(edtTeslim, &ui::DateEdit::valueEdited, this, [this] { momentDirty_ = true; });
    connect(edtTeslimSaat, &ui::TimeEdit::valueEdited, this, [this] { momentDirty_ = true; });
    for (QLineEdit* e : std::initializer_list<QLineEdit*> {edtTeslim, edtTeslimSaat})
        new FocusOutWatch(e, [this] {
            if (!momentDirty_)
                return;
            momentDirty_ = false;
            orderMomentEdited();
        });

    // Read-only because the database works it out; it follows the order and delivery moments once
    // these are written and the order is re-read.
    edtTeslimSuresi = readOnlyLine(QStringLiteral("TESLIM_SURESI"), page);
    orderLink_->bind(edtTeslimSuresi, QStringLiteral("TESLIM_SURESI"));

    chkTeslimEdildi = new QCheckBox(QStringLiteral("Teslim Edildi"), page);
    chkTeslimEdildi->setObjectName(QStringLiteral("TESLIM_EDILDI"));
    chkTahsilEdildi = new QCheckBox(QStringLiteral("Tahsil Edildi"), page);
    chkTahsilEdildi->setObjectName(QStringLiteral("TAHSIL_EDILDI"));
    orderLink_->bind(chkTeslimEdildi, QStringLiteral("TESLIM_EDILDI"));
    orderLink_->bind(chkTahsilEdildi, QStringLiteral("TAHSIL_EDILDI"));
    new EnterMovesOn(chkTeslimEdildi);
    new EnterMovesOn(chkTahsilEdildi);
    // After the field link, so the flag is in the row when these run.
    connect(chkTeslimEdildi, &QCheckBox::clicked, this, &TFrm_Siparis_Kart::teslimEdildiClicked);
    // clicked comes from the user's click or key, not from setChecked(). Showing an order whose
    // flag is already set therefore does not run the command again, which connecting to toggled
    // would do.
    connect(chkTahsilEdildi, &QCheckBox::clicked, this, &TFrm_Siparis_Kart::tahsilEdildiClicked);

    edtToplam = readOnlyNumber(QStringLiteral("TOPLAM"), &dm_.para_ondalik_format, page);
    edtTahsilat = readOnlyNumber(QStringLiteral("TAHSILAT"), &dm_.para_ondalik_format, page);
    // The object name differs from the field because the customer's balance in the strip is
    // already named BAKIYE; the order's balance keeps a name of its own so that a search by name
    // tells them apart.
    edtBakiye = readOnlyNumber(QStringLiteral("SIPARIS_BAKIYE"), &dm_.para_ondalik_format, page);
    orderLink_->bind(edtToplam, QStringLiteral("TOPLAM"));
    orderLink_->bind(edtTahsilat, QStringLiteral("TAHSILAT"));
    orderLink_->bind(edtBakiye, QStringLiteral("BAKIYE"));
    auto* balance = new QGroupBox(QStringLiteral(" Sipariş Bakiye "), page);
    auto* balanceForm = new QFormLayout(balance);
    balanceForm->addRow(QStringLiteral("Toplam Sipariş Tutarı :"), edtToplam);
    balanceForm->addRow(QStringLiteral("Tahsilat Tutarı :"), edtTahsilat);
    balanceForm->addRow(QStringLiteral("Sipariş Bakiyesi :"), edtBakiye);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Teslimatçı :"), cmbPersonel);
    auto* teslim = new QHBoxLayout;
    teslim->addWidget(edtTeslim, 1);
    teslim->addWidget(edtTeslimSaat, 1);
    left->addRow(QStringLiteral("Teslim :"), teslim);
    left->addRow(QStringLiteral("Teslim Süresi :"), edtTeslimSuresi);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkTeslimEdildi);
    checks->addWidget(chkTahsilEdildi);
    left->addRow(checks);
    left->addRow(balance);

    auto* tahsilatEkleButton = ui::commandButton(QStringLiteral("Tahsilat Ekle"), page);
    auto* tahsilatSilButton = ui::commandButton(QStringLiteral("Tahsilat Sil"), page);
    connect(tahsilatEkleButton, &QPushButton::clicked, this, &TFrm_Siparis_Kart::tahsilatEkle);
    connect(tahsilatSilButton, &QPushButton::clicked, this, &TFrm_Siparis_Kart::tahsilatSil);

    grdTahsilat = new CellGrid(Tbl_Siparis_Tahsilat, page);
    grdTahsilat->setObjectName(QStringLiteral("Tahsilatlar"));
    // The payment's place comes from the same field name and the same list of places as on the
    // product lines, under another heading.
    CellColumn yer {QStringLiteral("TESLIM_YERI"), QStringLiteral("Tahsilat Yeri"), 85, CellKind::Lookup};
    yer.list = Tbl_TeslimYeri;
    yer.displayField = QStringLiteral("TESLIM_YERI");
    CellColumn odeme {QStringLiteral("ODEME_TIPI"), QStringLiteral("Ödeme"), 75, CellKind::Lookup};
    odeme.list = Tbl_Odeme;
    odeme.displayField = QStringLiteral("ODEME_TIPI");
    CellColumn tutar {QStringLiteral("TUTAR"), QStringLiteral("İşlem Tutarı"), 80, CellKind::Number};
    tutar.format = &dm_.para_ondalik_format;
    // The footer shows two decimals, whatever number of decimals the cells above take from the
    // money format.
    tutar.footerSum = &twoDecimals_;
    CellColumn tarih {QStringLiteral("TARIH"), QStringLiteral("Tarih"), 75, CellKind::Date};
    tarih.clearable = true;
    CellColumn saat {QStringLiteral("SAAT"), QStringLiteral("Saat"), 45, CellKind::Time};
    saat.clearable = true;
    CellColumn evrak {QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No"), 60};
    CellColumn aciklama {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 100};
    grdTahsilat->setColumns({yer, odeme, tutar, tarih, saat, evrak, aciklama});
    // cellEdited reports row and field, and Qt lets the slot take fewer arguments: a payment is
    // handled alike whichever cell changed, unlike a line, where lineEdited() needs to know the
    // field.
    connect(grdTahsilat, &CellGrid::cellEdited, this, &TFrm_Siparis_Kart::paymentEdited);

    auto* right = new QVBoxLayout;
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(tahsilatEkleButton);
    rightButtons->addWidget(tahsilatSilButton);
    rightButtons->addStretch(1);
    right->addLayout(rightButtons);
    right->addWidget(grdTahsilat, 1);

    // The left side keeps its natural width and the payments take the rest, since their seven
    // columns need it most.
    auto* box = new QHBoxLayout(page);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(left, 0);
    box->addLayout(right, 1);
    return page;
}

}  // namespace velora::orders

#include "app/Kullanici.h"

#include "data/Password.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/GridLink.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::app {

using ui::Messages;

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The list shows that a user has a password, never the stored hash nor its length.
class MaskedPasswords : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        if ((role == Qt::DisplayRole || role == Qt::EditRole)
            && headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String("SIFRE"))
            return v.toString().isEmpty() ? QString() : QStringLiteral("********");
        return v;
    }
};

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setAutoDefault(false);
    return b;
}

grid::GridColumn column(const QString& field, const QString& caption, int width)
{
    grid::GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

}  // namespace

TFrm_Kullanici::TFrm_Kullanici(data::TFrm_DataModule_Firma& firma, QWidget* parent)
    : TanimPenceresi(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , firma_(firma)
    , ds_(*firma.Tbl_Kullanici)
{
    setObjectName(QStringLiteral("Frm_Kullanici"));
    setWindowTitle(QStringLiteral("Kullanıcı Bilgisi"));
    setModal(true);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Sayfalar"));

    // ---- list page
    auto* listPage = new QWidget(pages_);
    listPage->setObjectName(QStringLiteral("Kullanıcı Listesi"));
    model_ = new dataset::DatasetModel(&ds_, this);
    auto* masked = new MaskedPasswords(this);
    masked->setSourceModel(model_);
    grid_ = new grid::DataGrid(listPage);
    grid_->setObjectName(QStringLiteral("Liste"));
    grid_->setSourceModel(masked);
    grid::GridColumn yonetici = column(QStringLiteral("YONETICI"), QStringLiteral("Yönetici"), 70);
    yonetici.yesNo = true;
    grid_->setColumns({column(QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı"), 200),
                       column(QStringLiteral("SIFRE"), QStringLiteral("Şifre"), 120), yonetici});
    btnEkle_ = button(QStringLiteral("Kullanıcı Ekle"), listPage);
    btnDegistir_ = button(QStringLiteral("Kullanıcı Değiştir"), listPage);
    btnSil_ = button(QStringLiteral("Kullanıcı Sil"), listPage);
    btnKapat_ = button(QStringLiteral("Kapat"), listPage);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnEkle_);
    listButtons->addWidget(btnDegistir_);
    listButtons->addWidget(btnSil_);
    listButtons->addStretch();
    listButtons->addWidget(btnKapat_);
    auto* listBox = new QVBoxLayout(listPage);
    listBox->addWidget(grid_, 1);
    listBox->addLayout(listButtons);
    pages_->addTab(listPage, listPage->objectName());

    // ---- editor page
    editorPage_ = new QWidget(pages_);
    editorPage_->setObjectName(QStringLiteral("Kullanıcı Tanımları"));
    link_ = new ui::FieldLink(&ds_, this);
    edtAd_ = new QLineEdit(editorPage_);
    edtAd_->setObjectName(QStringLiteral("KULLANICI_ADI"));
    link_->bind(edtAd_, QStringLiteral("KULLANICI_ADI"));
    edtSifre_ = new QLineEdit(editorPage_);
    edtSifre_->setObjectName(QStringLiteral("SIFRE"));
    edtSifre_->setEchoMode(QLineEdit::Password);
    chkYonetici_ = new QCheckBox(editorPage_);
    chkYonetici_->setObjectName(QStringLiteral("YONETICI"));
    link_->bind(chkYonetici_, QStringLiteral("YONETICI"));
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Kullanıcı Adı"), edtAd_);
    rows->addRow(QStringLiteral("Şifre"), edtSifre_);
    rows->addRow(QStringLiteral("Yönetici"), chkYonetici_);
    btnKaydet_ = button(QStringLiteral("Kaydet"), editorPage_);
    btnVazgec_ = button(QStringLiteral("Vazgeç"), editorPage_);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btnKaydet_);
    editButtons->addWidget(btnVazgec_);
    auto* editorBox = new QVBoxLayout(editorPage_);
    editorBox->addLayout(rows);
    editorBox->addStretch();
    editorBox->addLayout(editButtons);
    pages_->addTab(editorPage_, editorPage_->objectName());

    auto* box = new QVBoxLayout(this);
    box->addWidget(pages_);
    resize(460, 360);
    setFixedSize(size());
    ui::installEnterAsTab(this);

    connect(btnEkle_, &QPushButton::clicked, this, &TFrm_Kullanici::kullaniciEkle);
    connect(btnDegistir_, &QPushButton::clicked, this, &TFrm_Kullanici::kullaniciDegistir);
    connect(btnSil_, &QPushButton::clicked, this, &TFrm_Kullanici::kullaniciSil);
    connect(btnKaydet_, &QPushButton::clicked, this, &TFrm_Kullanici::kaydet);
    connect(btnVazgec_, &QPushButton::clicked, this, &TFrm_Kullanici::vazgec);
    connect(btnKapat_, &QPushButton::clicked, this, &TFrm_Kullanici::kapat);

    ds_.open();
    ui::linkCurrentRow(grid_, &ds_);
    endEditing();
}

TFrm_Kullanici::~TFrm_Kullanici() { ds_.close(); }

void TFrm_Kullanici::beginEditing(int mode)
{
    mode_ = mode;
    wasAdministrator_ = mode == Degistir && ds_.value(QStringLiteral("YONETICI")).toString() == kTrue;
    edtSifre_->clear();
    for (QWidget* w : {static_cast<QWidget*>(edtAd_), static_cast<QWidget*>(edtSifre_),
                       static_cast<QWidget*>(chkYonetici_), static_cast<QWidget*>(btnKaydet_),
                       static_cast<QWidget*>(btnVazgec_)})
        w->setEnabled(true);
    btnKapat_->setEnabled(false);
    pages_->setTabEnabled(0, false);  // the editor stays on its user
    pages_->setCurrentWidget(editorPage_);
    edtAd_->setFocus();
    edtAd_->selectAll();
}

void TFrm_Kullanici::endEditing()
{
    mode_ = Liste;
    edtSifre_->clear();
    for (QWidget* w : {static_cast<QWidget*>(edtAd_), static_cast<QWidget*>(edtSifre_),
                       static_cast<QWidget*>(chkYonetici_), static_cast<QWidget*>(btnKaydet_),
                       static_cast<QWidget*>(btnVazgec_)})
        w->setEnabled(false);
    btnKapat_->setEnabled(true);
    pages_->setTabEnabled(0, true);
    pages_->setCurrentIndex(0);
    grid_->setFocus();
}

int TFrm_Kullanici::otherAdministrators() const
{
    int n = 0;
    for (int i = 0; i < ds_.rowCount(); ++i)
        if (i != ds_.currentRow() && ds_.value(i, QStringLiteral("YONETICI")).toString() == kTrue)
            ++n;
    return n;
}

void TFrm_Kullanici::kullaniciEkle()
{
    try {
        ds_.append();  // the key is drawn from GEN_FIRMA_TANIM_ID now
        ds_.setValue(QStringLiteral("YONETICI"), kFalse);
        ds_.post();
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    beginEditing(Ekle);
}

void TFrm_Kullanici::kullaniciDegistir()
{
    if (ds_.isEmpty() || ds_.currentRow() < 0) {
        Messages::information(this, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
        return;
    }
    beginEditing(Degistir);
}

void TFrm_Kullanici::kullaniciSil()
{
    ds_.fetchAll();
    if (ds_.rowCount() < 2) {
        Messages::information(this, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
        return;
    }
    if (ds_.value(QStringLiteral("YONETICI")).toString() == kTrue && otherAdministrators() == 0) {
        Messages::information(this, QStringLiteral("Son Yönetici Kullanıcı Silinemez !"));
        return;
    }
    if (!Messages::confirm(this, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"), QStringLiteral("Bilgi")))
        return;
    try {
        dataset::deleteCurrent(firma_.IBTransaction, ds_, {firma_.Tbl_Kullanicilar});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
    }
}

void TFrm_Kullanici::kaydet()
{
    if (mode_ == Liste)
        return;
    const QString name = ds_.value(QStringLiteral("KULLANICI_ADI")).toString();
    const QString typed = edtSifre_->text();
    const bool hasStored = !ds_.value(QStringLiteral("SIFRE")).toString().isEmpty();
    if (name.isEmpty() || (typed.isEmpty() && (mode_ == Ekle || !hasStored))) {
        Messages::information(this, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
        edtAd_->setFocus();
        return;
    }
    ds_.fetchAll();
    if (wasAdministrator_ && !chkYonetici_->isChecked() && otherAdministrators() == 0) {
        Messages::information(this, QStringLiteral("Son Yönetici Kullanıcının Yönetici Yetkisi Kaldırılamaz !"));
        chkYonetici_->setFocus();
        return;
    }
    try {
        if (!typed.isEmpty())
            ds_.setValue(QStringLiteral("SIFRE"), data::hashPassword(typed));
        dataset::save(firma_.IBTransaction, {&ds_}, {&ds_, firma_.Tbl_Kullanicilar});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    endEditing();
}

void TFrm_Kullanici::vazgec()
{
    try {
        dataset::cancel(firma_.IBTransaction, {&ds_});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    endEditing();
}

bool TFrm_Kullanici::isEditing() const { return mode_ != Liste || ds_.isEditing(); }

bool TFrm_Kullanici::mayClose()
{
    ds_.fetchAll();
    if (ds_.rowCount() == 0) {
        Messages::plain(this, QStringLiteral("Kullanıcı ekleyiniz"));
        return false;
    }
    return true;
}

}  // namespace velora::app

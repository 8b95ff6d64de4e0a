/*
 * Adds, changes and deletes the program's users on top of TanimPenceresi, which supplies the list,
 * the editors and the save sequence set up in the constructor. The password takes its own path:
 * the row holds a hash, the list shows a mask, and the editor starts empty and reaches the row
 * only through hashPassword. Deleting and saving both refuse to remove the last administrator, and
 * closing is refused while there are no users. These rules count loaded rows, so the list is
 * fetched completely before each count.
 */
#include "app/Kullanici.h"

#include "data/Password.h"
#include "platform/fb/Fb.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace velora::app {

using ui::Messages;

namespace {

// YONETICI is compared as text with exactly these spellings; "true" or "1" would not count as an
// administrator.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The list shows that a user has a password, never the stored hash nor its length.
class MaskedPasswords : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The column is recognised by its header text, so the mask holds wherever SIFRE stands in the
    // model. An empty value stays empty, which shows a user without a password.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        if ((role == Qt::DisplayRole || role == Qt::EditRole)
            && headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String("SIFRE"))
            return v.toString().isEmpty() ? QString() : QStringLiteral("********");
        return v;
    }
};

}  // namespace

TFrm_Kullanici::TFrm_Kullanici(data::TFrm_DataModule_Firma& firma, QWidget* parent)
    : TanimPenceresi(*firma.Tbl_Kullanici, QStringLiteral("Kullanıcı Bilgisi"), QStringLiteral("Kullanıcı Listesi"),
                     QStringLiteral("Kullanıcı Tanımları"), parent)
    , firma_(firma)
{
    setObjectName(QStringLiteral("Frm_Kullanici"));
    // The mask stands only between the list model and the grid. The dataset keeps the real hash,
    // which nameAndPasswordGiven needs to see whether one is stored.
    auto* masked = new MaskedPasswords(this);
    masked->setSourceModel(listModel());
    grid()->setSourceModel(masked);
    grid::GridColumn yonetici = grid::makeColumn(QStringLiteral("YONETICI"), QStringLiteral("Yönetici"), 70);
    yonetici.yesNo = true;
    grid()->setColumns({grid::makeColumn(QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı"), 200),
                        grid::makeColumn(QStringLiteral("SIFRE"), QStringLiteral("Şifre"), 120), yonetici});
    connect(addListCommand(QStringLiteral("Kullanıcı Ekle")), &QPushButton::clicked, this,
            &TFrm_Kullanici::kullaniciEkle);
    connect(addListCommand(QStringLiteral("Kullanıcı Değiştir")), &QPushButton::clicked, this,
            &TFrm_Kullanici::kullaniciDegistir);
    connect(addListCommand(QStringLiteral("Kullanıcı Sil")), &QPushButton::clicked, this,
            &TFrm_Kullanici::kullaniciSil);

    edtAd_ = addEditor(QStringLiteral("Kullanıcı Adı"), link()->field(new QLineEdit, QStringLiteral("KULLANICI_ADI")));
    // Not tied to its field through link() as the name is, so the typed text does not go to the
    // row as it stands.
    edtSifre_ = new QLineEdit;  // never shows the stored hash
    edtSifre_->setObjectName(QStringLiteral("SIFRE"));
    edtSifre_->setEchoMode(QLineEdit::Password);
    addEditor(QStringLiteral("Şifre"), edtSifre_);
    chkYonetici_ = addEditor(QStringLiteral("Yönetici"), link()->field(new QCheckBox, QStringLiteral("YONETICI")));

    saving().check([this] { return nameAndPasswordGiven(); });
    saving().check([this] { return nameUnique(); });
    // Has to come before administratorKept, which counts only the rows already loaded and could
    // otherwise miss an administrator further down.
    saving().step([this] { list().fetchAll(); });
    saving().check([this] { return administratorKept(); });
    // An empty box means that the stored password stays, so the hash is replaced only when
    // something was typed. It stands after the checks, which still need to see the old value.
    saving().step([this] {
        if (!edtSifre_->text().isEmpty())
            list().setValue(QStringLiteral("SIFRE"), data::hashPassword(edtSifre_->text()));
    });
    saving().saves(firma.IBTransaction, {&list()}, {&list(), firma.Tbl_Kullanicilar});
    finish({460, 360});
}

// The administrator state is taken before editing starts, because the tick box then works on the
// same row. It is false for a new user, so administratorKept does not hold one back. Clearing the
// box keeps a password typed for one user from being saved for the next.
void TFrm_Kullanici::beginEditing(int mode)
{
    wasAdministrator_ = mode == Degistir && list().value(QStringLiteral("YONETICI")).toString() == kTrue;
    edtSifre_->clear();
    TanimPenceresi::beginEditing(mode);
}

// Cleared here too, so a typed password does not stay in the box once editing is over.
void TFrm_Kullanici::endEditing()
{
    edtSifre_->clear();
    TanimPenceresi::endEditing();
}

// Leaves out the current row, the one being changed or deleted. With A (True, current), B (False)
// and C (True) the answer is 1. The caller must fetch all rows first.
int TFrm_Kullanici::otherAdministrators() const
{
    const dataset::Dataset& ds = list();
    int n = 0;
    for (int i = 0; i < ds.rowCount(); ++i)
        if (i != ds.currentRow() && ds.value(i, QStringLiteral("YONETICI")).toString() == kTrue)
            ++n;
    return n;
}

void TFrm_Kullanici::kullaniciEkle()
{
    // A new user starts with an explicit "False", so the right has to be granted on purpose.
    addRow([this] { list().setValue(QStringLiteral("YONETICI"), kFalse); });
}

void TFrm_Kullanici::kullaniciDegistir()
{
    changeRow(QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
}

void TFrm_Kullanici::kullaniciSil()
{
    dataset::Dataset& ds = list();
    ds.fetchAll();
    if (ds.rowCount() < 2) {
        Messages::information(this, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
        return;
    }
    // With A as administrator and B not, deleting A is refused because nobody else holds the
    // right, while deleting B may go on to the question.
    if (ds.value(QStringLiteral("YONETICI")).toString() == kTrue && otherAdministrators() == 0) {
        Messages::information(this, QStringLiteral("Son Yönetici Kullanıcı Silinemez !"));
        return;
    }
    if (!Messages::confirm(this, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"), QStringLiteral("Bilgi")))
        return;
    Messages::attempt(this, [&] { dataset::deleteCurrent(firma_.IBTransaction, ds, {firma_.Tbl_Kullanicilar}); });
}

// A new user must be given a password. For a changed one an empty box is accepted, but only if a
// hash is already stored; a user without one has to get it now.
bool TFrm_Kullanici::nameAndPasswordGiven()
{
    const QString name = list().value(QStringLiteral("KULLANICI_ADI")).toString();
    const bool hasStored = !list().value(QStringLiteral("SIFRE")).toString().isEmpty();
    if (!name.isEmpty() && (!edtSifre_->text().isEmpty() || (mode() == Degistir && hasStored)))
        return true;
    Messages::information(this, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
    edtAd_->setFocus();
    return false;
}

bool TFrm_Kullanici::nameUnique()
{
    // Names are compared with the stored rows, not the list, so a user added
    // meanwhile at another workstation counts too. Two names that differ only
    // in case (by the general or the Turkish rules) are one name: the login
    // would let only one of them in.
    const QString name = list().value(QStringLiteral("KULLANICI_ADI")).toString();
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString upper = turkish.toUpper(name);
    // The row's own ID is left out, so saving a user under an unchanged name does not clash with
    // itself.
    const auto others =
        fb::selectRows(firma_.IBTransaction, QStringLiteral("select KULLANICI_ADI from KULLANICI where ID <> :ID"),
                       {{QStringLiteral("ID"), list().key()}});
    for (const auto& row : others) {
        const QString other = row.value(0).toString();
        // Both comparisons are needed because of the Turkish i: "ali" meets "ALI" only by the
        // general rules and "ALİ" only by the Turkish ones, where i becomes İ.
        if (other.compare(name, Qt::CaseInsensitive) == 0 || turkish.toUpper(other) == upper) {
            Messages::information(this, QStringLiteral("\"%1\" adında bir kullanıcı zaten kayıtlı. Aynı adla ikinci "
                                                       "bir kullanıcı giriş yapamaz; başka bir ad yazınız.")
                                            .arg(other));
            edtAd_->setFocus();
            return false;
        }
    }
    return true;
}

// Refuses only when three things meet: the user was an administrator when editing began, the tick
// is now gone, and no other row has it.
bool TFrm_Kullanici::administratorKept()
{
    if (!wasAdministrator_ || chkYonetici_->isChecked() || otherAdministrators() > 0)
        return true;
    Messages::information(this, QStringLiteral("Son Yönetici Kullanıcının Yönetici Yetkisi Kaldırılamaz !"));
    chkYonetici_->setFocus();
    return false;
}

bool TFrm_Kullanici::mayClose()
{
    // A partly loaded list could give a wrong count, so all rows are fetched first.
    list().fetchAll();
    if (list().rowCount() == 0) {
        Messages::plain(this, QStringLiteral("Kullanıcı ekleyiniz"));
        return false;
    }
    return true;
}

}  // namespace velora::app

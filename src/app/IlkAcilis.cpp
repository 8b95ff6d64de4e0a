/*
 * Asks where the program's data is kept and closes with acceptance only once one of its two roads
 * has succeeded. The radio buttons choose the page shown, and devam reads the same choice to run
 * createNew or connectServer. Both check the typed values first, then lock the window with setBusy
 * while the data layer works, and show a KurulumHatasi as a message that leaves the window open
 * for another try. The company code and user name are filled only when createNew has really built
 * a folder; on the other ways to acceptance they stay empty.
 */
#include "app/IlkAcilis.h"

#include "data/DataPaths.h"
#include "data/Kurulum.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velora::app {

using ui::Messages;

namespace {

// The folder the server set-up script prepares and the account it makes.
const QString kServerFolder = QStringLiteral("/var/lib/velora/veri");
// Both constants are only starting values for the server page; connectServer uses whatever stands
// in the boxes.
const QString kServerAccount = QStringLiteral("VELORA");

QLineEdit* field(const QString& name, QWidget* parent, bool secret = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// The text takes the palette's disabled colour while the label itself stays enabled, so it looks
// secondary in whatever theme is in use.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Disabled, QPalette::WindowText));
    l->setPalette(p);
    return l;
}

}  // namespace

// Both pages are built at once and live as long as the window, so switching between the roads
// keeps what was typed on the other page.
TFrm_Ilk_Acilis::TFrm_Ilk_Acilis(const QString& settingsDir, QWidget* parent)
    : QDialog(parent)
    , settingsDir_(settingsDir)
{
    setObjectName(QStringLiteral("Frm_Ilk_Acilis"));
    setWindowTitle(QStringLiteral("İlk Açılış"));

    auto* intro = new QLabel(QStringLiteral("<b>Bu bilgisayarda bağlantı ayarları bulunmuyor.</b><br>"
                                            "Program verilerini nerede tutacak?"),
                             this);
    intro->setTextFormat(Qt::RichText);

    rbYeni_ = new QRadioButton(QStringLiteral("Bu bilgisayarda yeni şirket verisi oluştur"), this);
    rbYeni_->setObjectName(QStringLiteral("Bu bilgisayarda yeni şirket verisi oluştur"));
    rbSunucu_ = new QRadioButton(QStringLiteral("Sunucudaki verilere bağlan"), this);
    rbSunucu_->setObjectName(QStringLiteral("Sunucudaki verilere bağlan"));
    // The group keeps exactly one road chosen, which lets roadChanged and devam look at rbYeni_
    // alone.
    auto* roads = new QButtonGroup(this);
    roads->addButton(rbYeni_);
    roads->addButton(rbSunucu_);
    rbYeni_->setChecked(true);

    // The new data folder.
    auto* yeni = new QGroupBox(QStringLiteral(" Yeni şirket verisi "), this);
    edtKlasor_ = field(QStringLiteral("Veri Klasörü"), yeni);
    edtKlasor_->setText(QDir::toNativeSeparators(data::defaultDataFolder()));
    btnKlasor_ = new QPushButton(QStringLiteral("Seç..."), yeni);
    btnKlasor_->setObjectName(QStringLiteral("Klasör Seç"));
    connect(btnKlasor_, &QPushButton::clicked, this, &TFrm_Ilk_Acilis::chooseFolder);
    auto* klasor = new QHBoxLayout;
    klasor->addWidget(edtKlasor_, 1);
    klasor->addWidget(btnKlasor_);
    edtSifre_ = field(QStringLiteral("ADMIN Şifresi"), yeni, true);
    edtSifreTekrar_ = field(QStringLiteral("ADMIN Şifresi (Tekrar)"), yeni, true);
    auto* yeniForm = new QFormLayout(yeni);
    yeniForm->addRow(QStringLiteral("Veri klasörü:"), klasor);
    yeniForm->addRow(QStringLiteral("ADMIN şifresi:"), edtSifre_);
    yeniForm->addRow(QStringLiteral("Şifre (tekrar):"), edtSifreTekrar_);
    yeniForm->addRow(note(QStringLiteral("Klasörde şirket listesi, boş şirket şablonu, \"01\" kodlu ilk şirket ve "
                                         "yönetici kullanıcı ADMIN oluşturulur. Şirketin unvanı sonra Şirketim "
                                         "penceresinden değiştirilebilir."),
                          yeni));

    // The server's data folder.
    auto* sunucu = new QGroupBox(QStringLiteral(" Sunucudaki veriler "), this);
    edtSunucu_ = field(QStringLiteral("Sunucu"), sunucu);
    edtSunucu_->setPlaceholderText(QStringLiteral("örn. 192.168.1.10 ya da sunucu/3050"));
    edtSunucuKlasor_ = field(QStringLiteral("Sunucudaki Klasör"), sunucu);
    edtSunucuKlasor_->setText(kServerFolder);
    edtHesap_ = field(QStringLiteral("Hesap"), sunucu);
    edtHesap_->setText(kServerAccount);
    edtHesapSifre_ = field(QStringLiteral("Hesap Şifresi"), sunucu, true);
    auto* sunucuForm = new QFormLayout(sunucu);
    sunucuForm->addRow(QStringLiteral("Sunucu adresi:"), edtSunucu_);
    sunucuForm->addRow(QStringLiteral("Sunucudaki klasör:"), edtSunucuKlasor_);
    sunucuForm->addRow(QStringLiteral("Hesap:"), edtHesap_);
    sunucuForm->addRow(QStringLiteral("Şifre:"), edtHesapSifre_);
    sunucuForm->addRow(note(QStringLiteral("Sunucu kurulumunun verdiği hesap ve şifreyi yazınız. Bağlantı "
                                           "denendikten sonra kaydedilir."),
                            sunucu));

    pages_ = new QStackedWidget(this);
    // The order counts: roadChanged selects the pages by number, 0 for new data and 1 for the
    // server.
    pages_->addWidget(yeni);
    pages_->addWidget(sunucu);
    // One connection is enough: as the two buttons exclude each other, rbYeni_ toggles on a switch
    // in either direction.
    connect(rbYeni_, &QRadioButton::toggled, this, &TFrm_Ilk_Acilis::roadChanged);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("İlerleme"));
    // Only a starting range; the step callback in createNew replaces it with the total it is
    // given.
    progress_->setRange(0, 4);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    lblDurum_ = new QLabel(this);
    lblDurum_->setObjectName(QStringLiteral("Durum"));
    // The lines keep their place while hidden, so the window does not jump.
    for (QWidget* w : {static_cast<QWidget*>(progress_), static_cast<QWidget*>(lblDurum_)}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
        w->hide();
    }

    btnDevam_ = new QPushButton(QStringLiteral("&Devam"), this);
    btnDevam_->setObjectName(QStringLiteral("Devam"));
    btnDevam_->setDefault(true);
    btnIptal_ = new QPushButton(QStringLiteral("İ&ptal"), this);
    btnIptal_->setObjectName(QStringLiteral("İptal"));
    // An auto-default button takes Enter while it has the focus. With this off, Enter on İptal
    // still means Devam.
    btnIptal_->setAutoDefault(false);
    connect(btnDevam_, &QPushButton::clicked, this, &TFrm_Ilk_Acilis::devam);
    connect(btnIptal_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblDurum_, 1);
    buttons->addWidget(btnDevam_);
    buttons->addWidget(btnIptal_);

    auto* box = new QVBoxLayout(this);
    box->addWidget(intro);
    box->addSpacing(4);
    box->addWidget(rbYeni_);
    box->addWidget(rbSunucu_);
    box->addSpacing(4);
    box->addWidget(pages_);
    box->addWidget(progress_);
    box->addLayout(buttons);
    setMinimumWidth(520);
    // rbYeni_ was ticked before its signal was connected, so the first page and focus have to be
    // set by hand.
    roadChanged();
}

// The focus goes to the first box the user must fill: the password on the new-data page, whose
// folder is already suggested, and the address on the server page, which starts empty.
void TFrm_Ilk_Acilis::roadChanged()
{
    pages_->setCurrentIndex(rbYeni_->isChecked() ? 0 : 1);
    (rbYeni_->isChecked() ? edtSifre_ : edtSunucu_)->setFocus();
}

// The box shows native separators while Qt works with forward slashes, so the path is converted on
// the way in and out. A cancelled choice returns an empty string and leaves the box as it was.
void TFrm_Ilk_Acilis::chooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Veri Klasörü Seç"),
                                                             QDir::fromNativeSeparators(edtKlasor_->text()));
    if (!chosen.isEmpty())
        edtKlasor_->setText(QDir::toNativeSeparators(chosen));
}

// Override cursors form a stack, so every setBusy(true) needs exactly one setBusy(false) on each
// way out, failures included; otherwise the wait cursor stays over the whole program.
void TFrm_Ilk_Acilis::setBusy(bool busy)
{
    for (QWidget* w : {static_cast<QWidget*>(rbYeni_), static_cast<QWidget*>(rbSunucu_),
                       static_cast<QWidget*>(pages_), static_cast<QWidget*>(btnDevam_),
                       static_cast<QWidget*>(btnIptal_)})
        w->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// A false result means the user has already been told why, so the window simply stays open with
// the typed values.
void TFrm_Ilk_Acilis::devam()
{
    if (rbYeni_->isChecked() ? createNew() : connectServer())
        accept();
}

// Checks the form, then the folder, and only then creates anything. There are two ways to true:
// the folder is built with the typed ADMIN password, or a folder that already holds company data
// is taken over, where only the connection settings are written and the typed password is not
// used.
bool TFrm_Ilk_Acilis::createNew()
{
    const QString typed = QDir::fromNativeSeparators(edtKlasor_->text().trimmed());
    if (typed.isEmpty()) {
        Messages::warning(this, QStringLiteral("Veri klasörünü yazınız."));
        edtKlasor_->setFocus();
        return false;
    }
    if (edtSifre_->text().isEmpty()) {
        Messages::warning(this, QStringLiteral("ADMIN şifresi boş olamaz."));
        edtSifre_->setFocus();
        return false;
    }
    if (edtSifre_->text() != edtSifreTekrar_->text()) {
        Messages::warning(this, QStringLiteral("Şifreler aynı değil. ADMIN şifresini iki kutuya da aynı yazınız."));
        // Only the repetition is cleared; the first password stays selected, so typing replaces it
        // at once.
        edtSifreTekrar_->clear();
        edtSifre_->setFocus();
        edtSifre_->selectAll();
        return false;
    }
    const QString folder = data::normalDataFolder(typed);
    const data::DbSettings db = data::localConnection(folder);
    // The same test that connectServer needs to be true has to be false here: a server location
    // typed in the local box is sent to the other road before the folder is touched.
    if (data::isServerFolder(folder)) {
        Messages::warning(this, QStringLiteral("Yeni veri bu bilgisayarda bir klasöre oluşturulur; sunucudaki "
                                               "veriler için \"Sunucudaki verilere bağlan\" seçeneğini kullanınız."));
        return false;
    }
    // The refusal arrives as an exception, and every path through the handler returns, so the
    // creation below is reached only with a folder that was not refused.
    try {
        data::refuseUsedFolder(folder, db);
    } catch (const data::KurulumHatasi& refused) {
        // A folder that is already a complete data folder is simply taken.
        if (QFile::exists(data::firmaDatabaseFile(folder))
            && Messages::question(this,
                                  QStringLiteral("\"%1\" klasöründe şirket verileri zaten var.\n\n"
                                                 "Yeni veri oluşturulmadan bu verilerle devam edilsin mi?")
                                      .arg(QDir::toNativeSeparators(folder)),
                                  QStringLiteral("Onay"))) {
            // Nothing is created on this path, so companyCode_ and userName_ stay empty and the
            // login has no company or user to offer from here.
            try {
                data::writeConnectionSettings(settingsDir_, db);
                return true;
            } catch (const data::KurulumHatasi& f) {
                Messages::error(this, f.text);
                return false;
            }
        }
        // When the company list exists, the user has just answered no to the question and needs no
        // second message. Otherwise the refusal's own text gives the reason.
        if (!QFile::exists(data::firmaDatabaseFile(folder)))
            Messages::warning(this, refused.text);
        return false;
    }

    setBusy(true);
    progress_->setValue(0);
    progress_->show();
    lblDurum_->show();
    // Passed to createDataFolder, which reports its progress through it; done 1 of total 4 fills a
    // quarter of the bar. The work holds up the event loop, so the events are run here to repaint
    // the window. User input is left waiting, so no click can start a second run in the middle.
    const auto step = [this](const QString& doing, int done, int total) {
        progress_->setRange(0, total);
        progress_->setValue(done);
        lblDurum_->setText(doing);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bool made = false;
    try {
        // The code and user are copied from the result, so a throw leaves them untouched.
        // settingsDir_ goes in with the call, and this path writes no connection settings of its
        // own.
        const data::YeniVeri result = data::createDataFolder(db, edtSifre_->text(), settingsDir_, step);
        companyCode_ = result.companyCode;
        userName_ = result.user;
        progress_->setValue(progress_->maximum());
        made = true;
    } catch (const data::KurulumHatasi& f) {
        // The busy state ends before the message opens, so the message box is not shown under a
        // wait cursor.
        setBusy(false);
        progress_->hide();
        lblDurum_->hide();
        Messages::error(this, f.text + QStringLiteral("\n\nHiçbir şey değiştirilmedi."), QStringLiteral("Hata"),
                        f.detail);
        return false;
    }
    setBusy(false);
    return made;
}

// The new settings are tried before they are saved, and the company and user are left empty, since
// this road creates neither.
bool TFrm_Ilk_Acilis::connectServer()
{
    const QString host = edtSunucu_->text().trimmed();
    const QString path = edtSunucuKlasor_->text().trimmed();
    const QString account = edtHesap_->text().trimmed();
    // The rows follow the order of the boxes on the page, and the first empty one is reported and
    // given the focus. The first three values are trimmed, so blanks alone count as empty; the
    // password is taken exactly as typed, since a space may belong to it.
    const struct {
        QLineEdit* edit;
        bool empty;
        const char* text;
    } required[] = {
        {edtSunucu_, host.isEmpty(), "Sunucu adresini yazınız."},
        {edtSunucuKlasor_, path.isEmpty(), "Sunucudaki veri klasörünü yazınız."},
        {edtHesap_, account.isEmpty(), "Bağlantı hesabını yazınız."},
        {edtHesapSifre_, edtHesapSifre_->text().isEmpty(), "Hesabın şifresini yazınız."},
    };
    for (const auto& r : required)
        if (r.empty) {
            // The table holds plain char texts with Turkish letters, so they have to be read as
            // UTF-8.
            Messages::warning(this, QString::fromUtf8(r.text));
            r.edit->setFocus();
            return false;
        }
    // Joins the two boxes into one location: "sunucu/3050" and "/var/lib/velora/veri" give
    // "sunucu/3050:/var/lib/velora/veri".
    const QString folder = data::normalDataFolder(host + QLatin1Char(':') + path);
    if (!data::isServerFolder(folder)) {
        Messages::warning(this, QStringLiteral("Sunucu adresi geçersiz: \"%1\".\n\nAdresi bir ad ya da IP "
                                               "adresi olarak, gerekirse kapısıyla (sunucu/3050) yazınız.")
                                    .arg(host));
        edtSunucu_->setFocus();
        return false;
    }
    // One object is both tried and written, so the saved settings are exactly those that were
    // tested.
    const data::DbSettings db {folder, account, edtHesapSifre_->text()};
    setBusy(true);
    lblDurum_->setText(QStringLiteral("Sunucuya bağlanılıyor..."));
    lblDurum_->show();
    // Lets the status text be painted before the connection attempt blocks the window. This road
    // reports no steps, so the bar stays hidden.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        // The order matters: a failed trial throws past the write, and the settings of an
        // unreachable server are never saved.
        data::tryServerFolder(db);
        data::writeConnectionSettings(settingsDir_, db);
    } catch (const data::KurulumHatasi& f) {
        setBusy(false);
        lblDurum_->hide();
        Messages::error(this, f.text, QStringLiteral("Hata"), f.detail);
        return false;
    }
    setBusy(false);
    return true;
}

}  // namespace velora::app

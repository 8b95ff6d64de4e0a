#include "app/giris.h"

#include "app/AnaForm.h"
#include "app/AppInfo.h"
#include "app/Denetim.h"
#include "app/IlkAcilis.h"
#include "app/SifreKodu.h"
#include "app/Surum.h"
#include "app/Yedekleme.h"
#include "data/Password.h"
#include "data/datamodul_rapor.h"
#include "platform/desktop/Credentials.h"
#include "platform/desktop/Desktop.h"
#include "platform/fb/Fb.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::app {

using ui::Messages;

namespace {

const QString kAcilis = QStringLiteral("ACILIS");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

QString acilisFile(const QString& settingsDir) { return QDir(settingsDir).filePath(QStringLiteral("Acilis.ini")); }

// The workstation's settings keep that the user was told the password cannot
// be remembered on this computer: it is told once, not at every login.
QString istasyonFile(const QString& settingsDir)
{
    return QDir(settingsDir).filePath(QStringLiteral("Istasyon.ini"));
}
const QString kGiris = QStringLiteral("GIRIS");
const QString kStoreWarned = QStringLiteral("ANAHTARLIK_UYARISI_VERILDI");

// Engine error codes the login explains in its own words.
constexpr long EngineBadFormat = 335544323L;  // not a database file
constexpr long EngineIoError = 335544344L;    // the file could not be opened or read
constexpr long EngineWrongOds = 335544379L;   // a database of another engine version
constexpr long EngineAlreadyOpened = 335545107L;  // held by another process's embedded engine
constexpr long EngineLogin = 335544472L;          // the server refused the user name or password
constexpr long EngineNetwork = 335544721L;        // the server could not be reached

const QString SettingsRemedy = QStringLiteral(
    "Veri klasörünün yolunu Ayarlar/Db_Ayar.ini dosyasında ([DB_YOL] \"Veri Tabani Yol\") denetleyiniz ya da "
    "veri klasörünü kurulum aracıyla yeniden tanıtınız.");

// What went wrong opening a database file, and what the user can do, in
// Turkish; the engine's own text goes into the message's detail.
QString openFailure(const QString& what, const QString& file, const fb::Error& e, const QString& dataFolder)
{
    const QString path = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    // A server reference (host:path) cannot be looked at from here.
    const bool local = info.isAbsolute();
    if (local && !info.exists())
        return QStringLiteral("%1 bulunamadı: \"%2\" dosyası yok.\n\n%3").arg(what, path, SettingsRemedy);
    if (local && (!info.isReadable() || !info.isWritable()))
        return QStringLiteral("%1 açılamadı: \"%2\" dosyası salt okunur ya da bu kullanıcının dosyaya erişim izni "
                              "yok.\n\nDosyanın ve bulunduğu klasörün okuma ve yazma iznini denetleyiniz.")
            .arg(what, path);
    if (e.gdsCode() == EngineBadFormat || e.gdsCode() == EngineWrongOds)
        return QStringLiteral("%1 açılamadı: \"%2\" geçerli bir veritabanı dosyası değil ya da dosya bozulmuş.\n\n"
                              "Dosyayı son yedekten geri yükleyiniz.")
            .arg(what, path);
    if (e.isDamage())
        return QStringLiteral("%1 açılamadı: \"%2\" dosyası hasarlı (dosya olması gerekenden kısa ya da "
                              "bozuk).\n\nVeritabanını son yedekten geri yükleyiniz. Yedekler \"%3\" "
                              "klasöründedir.")
            .arg(what, path, QDir::toNativeSeparators(backupFolder(dataFolder)));
    if (e.hasCode(EngineNetwork))
        return QStringLiteral("%1 açılamadı: \"%2\" veritabanı sunucusuna ulaşılamıyor.\n\n"
                              "Sunucu bilgisayarın açık olduğunu, veritabanı sunucusunun çalıştığını ve ağ "
                              "bağlantısını denetleyip yeniden deneyiniz.")
            .arg(what, path);
    if (e.hasCode(EngineLogin))
        return QStringLiteral("%1 açılamadı: veritabanı sunucusu bağlantı hesabını ya da şifresini kabul "
                              "etmedi (\"%2\").\n\n"
                              "Ayarlar/Db_Ayar.ini dosyasındaki [BAGLANTI] bilgilerini sunucu kurulumunun "
                              "verdiği hesap ve şifreyle yeniden yazınız (velora-init --settings).")
            .arg(what, path);
    if (e.hasCode(EngineAlreadyOpened))
        return QStringLiteral("%1 açılamadı: \"%2\" bu bilgisayarda başka bir program tarafından açık tutuluyor. "
                              "Bu kurulumda veritabanı dosyasını aynı anda yalnızca bir program açabilir.\n\n"
                              "Veritabanını kullanan öteki programı (ikinci bir Velora, bir yedekleme ya da bakım "
                              "aracı) kapatıp yeniden deneyiniz. Aynı veriyle birden çok program ya da bilgisayar "
                              "çalışacaksa veritabanı sunucusu kurulmalıdır.")
            .arg(what, path);
    if (e.gdsCode() == EngineIoError)
        return QStringLiteral("%1 açılamadı: \"%2\" dosyası okunamıyor. Dosya başka bir program tarafından açık "
                              "tutuluyor olabilir.\n\nVeritabanını kullanan başka programları kapatıp yeniden "
                              "deneyiniz; sorun sürerse dosyanın izinlerini denetleyiniz.")
            .arg(what, path);
    return QStringLiteral("%1 açılamadı: \"%2\".\n\nAyrıntıdaki veritabanı iletisini teknik desteğe iletiniz.")
        .arg(what, path);
}

QLabel* linkLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<a href=\"#\" style=\"color:#0000ff; font-weight:bold; "
                                  "text-decoration:none\">%1</a>")
                       .arg(text.toHtmlEscaped()));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

}  // namespace

QString TFrm_Giris::credentialService() { return QStringLiteral("ZELNOR Velora"); }

QString TFrm_Giris::credentialKey(const QString& company, const QString& user)
{
    return company + QStringLiteral(" / ") + user;
}

TFrm_Giris::TFrm_Giris(const QString& settingsDir, desktop::CredentialStore* credentials, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , session_(std::make_unique<Session>())
    , store_(credentials)
    , settingsDir_(settingsDir)
{
    // Stored connection aliases of the database client do not exist on this
    // platform, so there is nothing to remove before connecting.
    session_->settingsDir = settingsDir;
    session_->firma = std::make_unique<data::TFrm_DataModule_Firma>();
    session_->dm = std::make_unique<data::TFrm_DataModule>();
    // The report engine, made once; its company source is the company list
    // the login leaves on the company in use.
    new data::TFrm_DataModule_Rapor(*session_->dm, session_->firma->Tbl_Firmalar);
    if (!store_) {
        ownStore_ = std::make_unique<desktop::KeychainStore>(credentialService());
        store_ = ownStore_.get();
    }

    setObjectName(QStringLiteral("Frm_Giris"));
    setWindowTitle(QStringLiteral("ZELNOR Yazılım - Velora - Sürüm 1.0.3"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("Baslik"));
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("#Baslik { background: white; }"));
    header->setFrameShape(QFrame::StyledPanel);
    auto* headerBox = new QVBoxLayout(header);
    auto* maker = new QLabel(AppInfo::makerName(), header);
    QFont big = font();
    big.setPointSize(14);
    big.setBold(true);
    maker->setFont(big);
    headerBox->addWidget(maker);
    headerBox->addWidget(new QLabel(QStringLiteral("Tel : %1  -  Gsm : %2")
                                        .arg(AppInfo::makerPhone1(), AppInfo::makerPhone2()),
                                    header));
    auto* web = linkLabel(AppInfo::makerWeb(), QStringLiteral("Web"), header);
    auto* mail = linkLabel(AppInfo::makerEmail(), QStringLiteral("E-Mail"), header);
    connect(web, &QLabel::linkActivated, this, [this] { desktop::openWebPage(this, AppInfo::makerWeb()); });
    connect(mail, &QLabel::linkActivated, this,
            [this] { desktop::openMail(this, AppInfo::makerEmail(), QStringLiteral("ZELNOR Velora")); });
    auto* links = new QHBoxLayout;
    links->addWidget(web);
    links->addStretch();
    links->addWidget(mail);
    headerBox->addLayout(links);

    auto* group = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "), this);
    auto* form = new QFormLayout(group);
    cmbFirma_ = new QComboBox(group);
    cmbFirma_->setObjectName(QStringLiteral("Firma Kodu"));
    cmbFirma_->setEditable(true);
    cmbFirma_->setInsertPolicy(QComboBox::NoInsert);
    edtKullanici_ = new QLineEdit(group);
    edtKullanici_->setObjectName(QStringLiteral("Kullanıcı Adı"));
    edtSifre_ = new QLineEdit(group);
    edtSifre_->setObjectName(QStringLiteral("Şifre"));
    edtSifre_->setEchoMode(QLineEdit::Password);
    chkAnimsa_ = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), group);
    chkAnimsa_->setObjectName(QStringLiteral("Kullanıcı Bilgilerini Anımsa"));
    form->addRow(QStringLiteral("Firma Kodu :"), cmbFirma_);
    form->addRow(QStringLiteral("Kullanıcı Adı:"), edtKullanici_);
    form->addRow(QStringLiteral("Şifre           :"), edtSifre_);
    form->addRow(QString(), chkAnimsa_);

    btnTamam_ = new QPushButton(QStringLiteral("&Tamam"), this);
    btnTamam_->setObjectName(QStringLiteral("Tamam"));
    btnIptal_ = new QPushButton(QStringLiteral("İ&ptal"), this);
    btnIptal_->setObjectName(QStringLiteral("İptal"));
    // Enter is handled by the window's own keyboard rules, not by default buttons.
    for (QPushButton* b : {btnTamam_, btnIptal_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnTamam_, &QPushButton::clicked, this, &TFrm_Giris::tamam);
    connect(btnIptal_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnTamam_);
    buttons->addWidget(btnIptal_);

    auto* box = new QVBoxLayout(this);
    box->addWidget(header);
    box->addWidget(group);
    box->addLayout(buttons);
    box->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* w : {static_cast<QWidget*>(cmbFirma_), static_cast<QWidget*>(cmbFirma_->lineEdit()),
                       static_cast<QWidget*>(edtKullanici_), static_cast<QWidget*>(edtSifre_),
                       static_cast<QWidget*>(btnTamam_)})
        w->installEventFilter(this);
    setTabOrder(cmbFirma_, edtKullanici_);
    setTabOrder(edtKullanici_, edtSifre_);
    setTabOrder(edtSifre_, chkAnimsa_);
    setTabOrder(chkAnimsa_, btnTamam_);
    setTabOrder(btnTamam_, btnIptal_);
}

TFrm_Giris::~TFrm_Giris() = default;

std::unique_ptr<TFrm_Ana_Form> TFrm_Giris::takeMainWindow() { return std::move(main_); }

data::TFrm_DataModule_Firma* TFrm_Giris::firmaModule() const
{
    return session_ ? session_->firma.get() : nullptr;
}

data::TFrm_DataModule* TFrm_Giris::dataModule() const { return session_ ? session_->dm.get() : nullptr; }

void TFrm_Giris::setVisible(bool visible)
{
    // Showing reads the settings, the company list and the remembered login
    // before the window appears: the credential store is waited for in a
    // local event loop, which must not run while the window is being mapped.
    if (visible && !shown_ && session_) {
        shown_ = true;
        cmbFirma_->setFocus();
        readSettings();
        readAcilis();
        if (!firstCompany_.isEmpty()) {
            cmbFirma_->setEditText(firstCompany_);
            edtKullanici_->setText(firstUser_);
            focusFirstEmpty();
        }
    }
    QDialog::setVisible(visible);
}

void TFrm_Giris::readSettings()
{
    const QString settingsFile = QDir(session_->settingsDir).filePath(QStringLiteral("Db_Ayar.ini"));
    if (!QFileInfo::exists(settingsFile) && !firstStart())
        return;
    session_->db = data::readDbSettings(session_->settingsDir);
    if (session_->db.dataFolder.isEmpty()) {
        // Without it the company list would be looked for at the disk's root.
        startupFault_ = QStringLiteral("Bağlantı ayarları okunamadı: \"%1\" dosyası yok, okunamıyor ya da veri "
                                       "klasörünün yolunu içermiyor.\n\n%2")
                            .arg(QDir::toNativeSeparators(settingsFile), SettingsRemedy);
        Messages::error(this, startupFault_);
        return;
    }
    // Restores and backups killed half-way leave their unfinished files;
    // nothing ever opens them, so they go before anything else.
    const QStringList unfinished = removeUnfinishedWork(session_->db.dataFolder);
    if (!unfinished.isEmpty())
        logBackup(session_->settingsDir, QStringLiteral("yarım kalmış yedek ve geri yükleme dosyaları silindi: %1")
                                             .arg(unfinished.join(QStringLiteral(", "))));
    data::TFrm_DataModule_Firma& firma = *session_->firma;
    const QString firmaFile = data::firmaDatabaseFile(session_->db.dataFolder);
    if (!bringSchemaUpToDate(this, {firmaFile, session_->db.user, session_->db.password}, session_->db.dataFolder,
                             QStringLiteral("FIRMA"), data::firmaUpgradeSteps())) {
        startupFault_ = QStringLiteral("Firma listesi (FIRMA.FDB) açılamadı; giriş yapılamaz.");
        return;
    }
    try {
        firma.connectTo(firmaFile, session_->db.user, session_->db.password);
    } catch (const fb::Error& e) {
        startupFault_ = openFailure(QStringLiteral("Firma listesi (FIRMA.FDB)"), firmaFile, e, session_->db.dataFolder);
        Messages::error(this, startupFault_, QStringLiteral("Hata"), e.message());
        return;
    }
    Messages::attempt(this, [&] {
        firma.Tbl_Firmalar->open();
        for (firma.Tbl_Firmalar->first(); firma.Tbl_Firmalar->currentRow() >= 0;) {
            cmbFirma_->addItem(firma.Tbl_Firmalar->value(QStringLiteral("FIRMA_KODU")).toString());
            if (!firma.Tbl_Firmalar->next())
                break;
        }
    });
}

bool TFrm_Giris::firstStart()
{
    TFrm_Ilk_Acilis ilk(session_->settingsDir);
    if (ilk.exec() != QDialog::Accepted) {
        // Without settings there is nothing to log in to: the program ends.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    firstCompany_ = ilk.companyCode();
    firstUser_ = ilk.userName();
    return true;
}

void TFrm_Giris::readAcilis()
{
    ini::IniFile acilis(acilisFile(settingsDir_));
    const bool remember = acilis.value(kAcilis, QStringLiteral("ANIMSA")) == kTrue;
    const QString company = acilis.value(kAcilis, QStringLiteral("FIRMA"));
    const QString user = acilis.value(kAcilis, QStringLiteral("KULLANICI"));
    chkAnimsa_->setChecked(remember);
    cmbFirma_->setEditText(company);
    edtKullanici_->setText(user);

    const bool named = !company.isEmpty() && !user.isEmpty();
    if (remember && named)
        rememberedKey_ = credentialKey(company, user);

    // An older installation kept the password itself in SIFRE: it moves into
    // the credential store once, and the key is emptied only after the store
    // has taken it.
    const QString legacy = acilis.value(kAcilis, QStringLiteral("SIFRE"));
    if (!legacy.isEmpty()) {
        const QString password = decodeSifre(legacy);
        edtSifre_->setText(password);
        if (remember && named && !store_->write(rememberedKey_, password)) {
            reportStoreFailure();
        } else {
            acilis.setValue(kAcilis, QStringLiteral("SIFRE"), QString());
            saveAcilis(acilis);
        }
    } else if (remember && named) {
        edtSifre_->setText(store_->read(rememberedKey_).value_or(QString()));
    }
    focusFirstEmpty();
}

void TFrm_Giris::focusFirstEmpty()
{
    if (cmbFirma_->currentText().isEmpty())
        cmbFirma_->setFocus();
    else if (edtKullanici_->text().isEmpty())
        edtKullanici_->setFocus();
    else if (edtSifre_->text().isEmpty())
        edtSifre_->setFocus();
    else
        btnTamam_->setFocus();
}

void TFrm_Giris::writeAcilis()
{
    const bool remember = chkAnimsa_->isChecked();
    const QString company = cmbFirma_->currentText();
    const QString user = edtKullanici_->text();
    const QString password = edtSifre_->text();
    const QString key = credentialKey(company, user);

    // The new password is stored before anything remembered goes: when the
    // store refuses it, what was remembered stays.
    const bool stored = remember && store_->write(key, password);
    if (remember && !stored)
        reportStoreFailure();
    if (stored || !remember) {
        if (!rememberedKey_.isEmpty() && rememberedKey_ != key)
            store_->remove(rememberedKey_);
        if (!remember)
            store_->remove(key);
    }

    ini::IniFile acilis(acilisFile(settingsDir_));
    // A password an older installation kept in the file stays only while the
    // store cannot take it and it is still this user's right password.
    const QString legacy = acilis.value(kAcilis, QStringLiteral("SIFRE"));
    const bool keepLegacy = remember && !stored && key == rememberedKey_ && !legacy.isEmpty()
                            && decodeSifre(legacy) == password;
    acilis.setValue(kAcilis, QStringLiteral("ANIMSA"), remember ? kTrue : kFalse);
    acilis.setValue(kAcilis, QStringLiteral("FIRMA"), remember ? company : QString());
    acilis.setValue(kAcilis, QStringLiteral("KULLANICI"), remember ? user : QString());
    acilis.setValue(kAcilis, QStringLiteral("SIFRE"), keepLegacy ? legacy : QString());
    saveAcilis(acilis);
}

void TFrm_Giris::saveAcilis(const ini::IniFile& acilis)
{
    if (acilis.save())
        return;
    Messages::warning(this,
                      QStringLiteral("Giriş bilgileri kaydedilemedi: \"%1\" dosyasına yazılamıyor.\n\n"
                                     "Dosyanın ve klasörünün yazılabilir olduğunu, diskte yer bulunduğunu "
                                     "denetleyiniz. Program çalışmaya devam eder; yalnızca giriş bilgileri "
                                     "bir sonraki açılışta anımsanmaz.")
                          .arg(QDir::toNativeSeparators(acilis.path())),
                      QStringLiteral("Uyarı"), acilis.errorString());
}

void TFrm_Giris::reportStoreFailure()
{
    if (storeFailureReported_)
        return;
    storeFailureReported_ = true;
    ini::IniFile istasyon(istasyonFile(settingsDir_));
    if (istasyon.value(kGiris, kStoreWarned) == QStringLiteral("1"))
        return;  // told already on this computer
    Messages::warning(this,
                      QStringLiteral("Şifre bu bilgisayarın parola deposuna (anahtarlık) kaydedilemedi, bu yüzden "
                                     "anımsanmayacak. Firma ve kullanıcı adı anımsanır; şifreyi girişte yeniden "
                                     "yazmanız gerekir.\n\n"
                                     "Şifrenin anımsanması için masaüstünün anahtarlık hizmetini (GNOME Anahtarlık, "
                                     "KWallet) kurup açınız. Bu uyarı bu bilgisayarda bir daha gösterilmez."),
                      QStringLiteral("Uyarı"), store_->errorText());
    istasyon.setValue(kGiris, kStoreWarned, QStringLiteral("1"));
    // Unwritten, the warning comes again at the next start; nothing else is lost.
    istasyon.save();
}

void TFrm_Giris::tamam()
{
    if (!session_)
        return;
    if (!session_->firma->isConnected()) {
        // The fault found at start stands; the login cannot go on without the list.
        Messages::error(this, startupFault_.isEmpty() ? QStringLiteral("Firma listesi açılamadı; giriş yapılamaz.")
                                                      : startupFault_);
        return;
    }
    bool loggedIn = false;
    if (!Messages::attempt(this, [&] { loggedIn = logIn(); }) || !loggedIn)
        return;

    main_ = std::make_unique<TFrm_Ana_Form>(std::move(session_));
    main_->show();
    writeAcilis();
    accept();
}

bool TFrm_Giris::logIn()
{
    data::TFrm_DataModule_Firma& firma = *session_->firma;
    dataset::Dataset& firmalar = *firma.Tbl_Firmalar;
    dataset::Dataset& kullanicilar = *firma.Tbl_Kullanicilar;
    const QString user = edtKullanici_->text();
    const QString password = edtSifre_->text();
    // Changes made since the window opened count.
    for (dataset::Dataset* d : {&kullanicilar, &firmalar}) {
        if (d->isActive())
            d->refresh();
        else
            d->open();
    }
    if (firmalar.rowCount() == 0 && firmalar.fetchMore() == 0) {
        Messages::information(this, QStringLiteral("Firma listesi boş: giriş yapılacak firma tanımlı değil.\n\n"
                                                   "Veri klasörünün doğru olduğunu denetleyiniz ya da kurulum "
                                                   "aracıyla bir firma oluşturunuz."));
        return false;
    }
    if (!firmalar.locate(QStringLiteral("FIRMA_KODU"), cmbFirma_->currentText()))
        return false;
    if (user.isEmpty() || password.isEmpty())
        return false;

    // With no administrator in the list (a list made by an older
    // installation), whoever logs in may appoint one.
    bool anyAdministrator = false;
    kullanicilar.fetchAll();
    for (int i = 0; i < kullanicilar.rowCount() && !anyAdministrator; ++i)
        anyAdministrator = kullanicilar.value(i, QStringLiteral("YONETICI")).toString() == kTrue;

    if (!kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), user)) {
        Messages::error(this, QStringLiteral("Yanlış Kullanıcı Adı"), QStringLiteral("Uyarı"));
        edtKullanici_->setFocus();
        return false;
    }
    const QString stored = kullanicilar.value(QStringLiteral("SIFRE")).toString();
    const bool hashed = data::isPasswordHash(stored);
    if (hashed ? !data::verifyPassword(stored, password) : stored != password) {
        Messages::error(this, QStringLiteral("Yanlış Şifre"), QStringLiteral("Uyarı"));
        // Selected whole, the next password typed replaces the wrong one.
        edtSifre_->setFocus();
        edtSifre_->selectAll();
        return false;
    }

    const QString companyFile =
        data::companyDatabaseFile(session_->db.dataFolder, firmalar.value(QStringLiteral("DATA_YOL")).toString());
    const QString companyCode = firmalar.value(QStringLiteral("FIRMA_KODU")).toString();
    // The full check reads every page: it runs only when this workstation's
    // last session on the company did not end cleanly (or a check found
    // damage). Opening the file below still tells a file cut short.
    if (checkDueAtLogin(session_->settingsDir, companyCode, companyFile) && !companyDatabaseSound(companyFile))
        return false;
    // An older database is upgraded here, before anything of the session opens it.
    if (!bringSchemaUpToDate(this, {companyFile, session_->db.user, session_->db.password}, session_->db.dataFolder,
                             companyCode, data::companyUpgradeSteps()))
        return false;
    try {
        session_->dm->connectTo(companyFile, session_->db.user, session_->db.password);
    } catch (const fb::Error& e) {
        Messages::error(this, openFailure(QStringLiteral("Firma veritabanı"), companyFile, e, session_->db.dataFolder), QStringLiteral("Hata"),
                        e.message());
        return false;
    }
    // Damage the check above did not see stops the writing when the engine meets it.
    session_->dm->Database.setDamageNotice(
        [folder = session_->db.dataFolder, code = firmalar.value(QStringLiteral("FIRMA_KODU")).toString(),
         companyFile] { return damageNotice(folder, code, companyFile); });
    bool readOnly = false;
    if (!Messages::attempt(this, [&] { readOnly = fb::isReadOnlyDatabase(session_->dm->Database); }) || readOnly) {
        Messages::attempt(this, [&] { session_->dm->disconnectDb(); });
        if (readOnly)
            Messages::error(this,
                            QStringLiteral("Firma veritabanı açılamadı: \"%1\" veritabanı salt okunur olarak "
                                           "işaretlenmiş; program bu veritabanına kayıt yazamaz.\n\n"
                                           "Veritabanını sistem yöneticinize yazılabilir yaptırınız ya da son "
                                           "yedekten geri yükleyiniz.")
                                .arg(QDir::toNativeSeparators(companyFile)),
                            QStringLiteral("Hata"),
                            QStringLiteral("Veritabanı salt okunur kipte (read only). Yazılabilir yapmak için: "
                                           "gfix -mode read_write \"%1\"")
                                .arg(companyFile));
        return false;
    }

    if (!hashed) {
        // A password kept in the clear by an older installation is replaced
        // by its hash now that it has proved right; the login goes on
        // whether or not that is written.
        Messages::attempt(this, [&] {
            fb::exec(firma.IBTransaction, QStringLiteral("update KULLANICI set SIFRE = :SIFRE where ID = :ID"),
                     {{QStringLiteral("SIFRE"), data::hashPassword(password)},
                      {QStringLiteral("ID"), kullanicilar.key()}});
            firma.IBTransaction.commitRetaining();
        });
    }

    // Until the session's connection is closed cleanly, the next login here
    // checks the database. Unwritable, the login goes on without that safety.
    markCheckDue(session_->settingsDir, companyCode, companyFile);

    session_->companyCode = companyCode;
    session_->userName = kullanicilar.value(QStringLiteral("KULLANICI_ADI")).toString();
    session_->administrator = !anyAdministrator || kullanicilar.value(QStringLiteral("YONETICI")).toString() == kTrue;
    return true;
}

bool TFrm_Giris::companyDatabaseSound(const QString& file)
{
    // The engine's own check of every table and index, before the database
    // is opened for writing: saving into a damaged file spreads the damage.
    // A check that cannot run at all (no right to the services, a file the
    // engine cannot open) decides nothing; opening the file then tells why.
    QStringList faults;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString title = windowTitle();
        setWindowTitle(QStringLiteral("Veritabanı denetleniyor..."));
        try {
            faults = checkDatabase({file, session_->db.user, session_->db.password});
        } catch (const fb::Error&) {
        }
        setWindowTitle(title);
        QApplication::restoreOverrideCursor();
    }
    if (faults.isEmpty())
        return true;
    Messages::error(this, damageFoundText(file), QStringLiteral("Hata"), faults.join(QLatin1Char('\n')));
    return false;
}

bool TFrm_Giris::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == cmbFirma_ || watched == cmbFirma_->lineEdit()) {
        if (enter && !cmbFirma_->view()->isVisible()) {
            edtKullanici_->setFocus();
            return true;
        }
    } else if (watched == edtKullanici_) {
        if (enter || key == Qt::Key_Down) {
            edtSifre_->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            cmbFirma_->setFocus();
            return true;
        }
    } else if (watched == edtSifre_) {
        if (key == Qt::Key_Up) {
            edtKullanici_->setFocus();
            return true;
        }
        if (enter) {
            tamam();
            return true;
        }
    } else if (watched == btnTamam_ && enter) {
        tamam();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velora::app

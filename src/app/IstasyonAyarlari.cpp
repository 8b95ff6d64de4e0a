/*
 * Reads and writes the workstation's settings in an ini file and lets the user edit them in a
 * window. read() gives usable values even without a stored setting, and write() tells whether the
 * file was saved. The window fills its fields from read(); kaydet() builds a new struct from them
 * and closes the window only once write() has succeeded. Caller-ID settings have a window of their
 * own, whose result is passed on by a signal.
 */
#include "app/IstasyonAyarlari.h"

#include "app/CallerIdAyarlari.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace velora::app {

namespace {

const QString Section = QStringLiteral("ISTASYON");

QString fileIn(const QString& dir) { return QDir(dir).filePath(QStringLiteral("Istasyon.ini")); }

}  // namespace

IstasyonAyarlari IstasyonAyarlari::read(const QString& settingsDir)
{
    IstasyonAyarlari s;
    const ini::IniFile f(fileIn(settingsDir));
    s.ad = f.value(Section, QStringLiteral("AD")).trimmed();
    // A missing name and one of spaces only both end here, since the value was trimmed.
    if (s.ad.isEmpty())
        s.ad = QSysInfo::machineHostName();
    // The two switches follow their defaults: this one is off only for "0", the next is on only
    // for "1". A value such as "yes" therefore leaves this one on and the next one off.
    s.canliListeler = f.value(Section, QStringLiteral("CANLI_LISTELER"), QStringLiteral("1")).trimmed() != "0";
    s.digerCagrilar = f.value(Section, QStringLiteral("DIGER_CAGRILAR"), QStringLiteral("0")).trimmed() == "1";
    return s;
}

bool IstasyonAyarlari::write(const QString& settingsDir) const
{
    ini::IniFile f(fileIn(settingsDir));
    f.setValue(Section, QStringLiteral("AD"), ad.trimmed());
    f.setValue(Section, QStringLiteral("CANLI_LISTELER"), canliListeler ? QStringLiteral("1") : QStringLiteral("0"));
    f.setValue(Section, QStringLiteral("DIGER_CAGRILAR"), digerCagrilar ? QStringLiteral("1") : QStringLiteral("0"));
    return f.save();
}

TFrm_Istasyon_Ayarlari::TFrm_Istasyon_Ayarlari(const QString& settingsDir, QWidget* parent)
    : QDialog(parent)
    , dir_(settingsDir)
{
    setWindowTitle(QStringLiteral("İş İstasyonu Ayarları"));
    const IstasyonAyarlari s = IstasyonAyarlari::read(dir_);
    ad_ = new QLineEdit(s.ad, this);
    ad_->setObjectName(QStringLiteral("AD"));
    ad_->setMaxLength(100);
    canli_ = new QCheckBox(QStringLiteral("Listeler diğer iş istasyonlarındaki kayıtları kendiliğinden göstersin"), this);
    canli_->setObjectName(QStringLiteral("CANLI_LISTELER"));
    canli_->setChecked(s.canliListeler);
    cagrilar_ = new QCheckBox(QStringLiteral("Başka iş istasyonuna gelen çağrıların bildirimini burada da göster"), this);
    cagrilar_->setObjectName(QStringLiteral("DIGER_CAGRILAR"));
    cagrilar_->setChecked(s.digerCagrilar);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("İş İstasyonu Adı"), ad_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(canli_);
    box->addWidget(cagrilar_);
    QPushButton* callerId = ui::commandButton(QStringLiteral("Caller ID Ayarları"), this, [this] { openCallerId(); });
    // Inside the lambda the name kaydet means the button being declared, so the method needs
    // this->.
    QPushButton* kaydet = ui::commandButton(QStringLiteral("Kaydet"), this, [this] { this->kaydet(); });
    QPushButton* iptal = ui::commandButton(QStringLiteral("İptal"), this, [this] { reject(); });
    box->addLayout(ui::buttonRow({callerId}, {kaydet, iptal}));
}

void TFrm_Istasyon_Ayarlari::openCallerId()
{
    TFrm_CallerID_Ayarlari window(dir_, this);
    connect(&window, &TFrm_CallerID_Ayarlari::applied, this, &TFrm_Istasyon_Ayarlari::callerIdApplied);
    // Must come before exec(), which returns only when the window is closed. The window is a local
    // object, so a receiver must not keep the pointer beyond that.
    emit callerIdWindowOpened(&window);
    window.exec();
}

void TFrm_Istasyon_Ayarlari::kaydet()
{
    IstasyonAyarlari s;
    // An emptied name is stored as the host name, so read() finds it in the file from then on and
    // no longer asks the system.
    s.ad = ad_->text().trimmed().isEmpty() ? QSysInfo::machineHostName() : ad_->text().trimmed();
    s.canliListeler = canli_->isChecked();
    s.digerCagrilar = cagrilar_->isChecked();
    // On a failure the window stays open with what the user entered, and the message carries the
    // file's path as its detail.
    if (!s.write(dir_)) {
        ui::Messages::error(this, QStringLiteral("Ayarlar kaydedilemedi."), QStringLiteral("Hata"), fileIn(dir_));
        return;
    }
    ui::Messages::information(this, QStringLiteral("Ayarlar kaydedildi. Programı yeniden başlattığınızda geçerli olur."));
    accept();
}

}  // namespace velora::app

#include "kurye/KuryeAyar.h"

#include "platform/ini/IniFile.h"

#include <QFileInfo>

#include <stdexcept>

namespace velora::kurye {

namespace {

const QString Bolum = QStringLiteral("KURYE");

[[noreturn]] void hata(const QString& text) { throw std::runtime_error(text.toStdString()); }

int sayi(const ini::IniFile& ini, const char* key, int fallback, int min, int max)
{
    const QString text = ini.value(Bolum, QString::fromLatin1(key)).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        hata(QStringLiteral("Ayar dosyasında %1 değeri geçersiz: %2 (%3 ile %4 arası bir sayı olmalı).")
                 .arg(QString::fromLatin1(key), text)
                 .arg(min)
                 .arg(max));
    return v;
}

}  // namespace

bool KuryeAyar::baskalarinaAcik(const QString& dosya)
{
    const QFileDevice::Permissions p = QFileInfo(dosya).permissions();
    return p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

KuryeAyar KuryeAyar::oku(const QString& dosya)
{
    const QFileInfo info(dosya);
    if (!info.isFile() || !info.isReadable())
        hata(QStringLiteral("Ayar dosyası okunamıyor: %1").arg(dosya));
    if (baskalarinaAcik(dosya))
        hata(QStringLiteral("Ayar dosyası başka kullanıcılarca okunabiliyor: %1\n"
                            "Veritabanı şifresini taşıdığı için yalnız servisin kullanıcısına açık olmalı "
                            "(chmod 600).")
                 .arg(dosya));
    const ini::IniFile ini(dosya);
    KuryeAyar a;
    a.veritabani = ini.value(Bolum, QStringLiteral("VERITABANI")).trimmed();
    if (a.veritabani.isEmpty())
        hata(QStringLiteral("Ayar dosyasında VERITABANI (firmanın veritabanı) yazılı değil."));
    const QString kullanici = ini.value(Bolum, QStringLiteral("KULLANICI")).trimmed();
    if (!kullanici.isEmpty())
        a.kullanici = kullanici;
    a.sifre = ini.value(Bolum, QStringLiteral("SIFRE"));
    const QString adres = ini.value(Bolum, QStringLiteral("ADRES")).trimmed();
    if (!adres.isEmpty() && !a.adres.setAddress(adres))
        hata(QStringLiteral("Ayar dosyasında ADRES geçersiz: %1").arg(adres));
    a.port = quint16(sayi(ini, "PORT", a.port, 1, 65535));
    a.gorunenAdres = ini.value(Bolum, QStringLiteral("GORUNEN_ADRES")).trimmed();
    a.klasor = ini.value(Bolum, QStringLiteral("KLASOR")).trimmed();
    if (a.klasor.isEmpty()) {
        // Under systemd the settings are a read-only copy; the folder it
        // keeps for the service (StateDirectory) holds the certificate.
        const QString durum = qEnvironmentVariable("STATE_DIRECTORY").section(u':', 0, 0);
        a.klasor = durum.isEmpty() ? info.absolutePath() : durum;
    }
    a.oturumSuresi = sayi(ini, "OTURUM_SURESI", a.oturumSuresi, 1, 7 * 24 * 60 * 60);
    a.girisHakki = sayi(ini, "GIRIS_HAKKI", a.girisHakki, 1, 100);
    a.kilitSuresi = sayi(ini, "KILIT_SURESI", a.kilitSuresi, 1, 24 * 60 * 60);
    a.girisGecikmesi = sayi(ini, "GIRIS_GECIKMESI", a.girisGecikmesi, 1, 60 * 1000);
    return a;
}

}  // namespace velora::kurye

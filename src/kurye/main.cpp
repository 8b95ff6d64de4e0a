// velora-kurye: the drivers' page service. Reads its settings file (only its
// user may read it), connects to the company database, makes its
// certificate at the first start, and serves the page until stopped
// (SIGTERM, SIGINT).

#include "kurye/KuryeAyar.h"
#include "kurye/KuryeServisi.h"
#include "platform/fb/Error.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int sinyalSoketi[2] = {-1, -1};

void sinyal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(sinyalSoketi[0], &c, 1);
}

void yaz(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velora-kurye"));
    const QStringList args = app.arguments();
    QString ayarDosyasi = qEnvironmentVariable("VELORA_KURYE_AYAR");
    bool rootIzni = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ayar") && i + 1 < args.size())
            ayarDosyasi = args[++i];
        else if (args[i] == QLatin1String("--root"))
            rootIzni = true;
        else {
            yaz(QStringLiteral("Kullanım: velora-kurye --ayar <ayar dosyası>"));
            return 2;
        }
    }
    if (ayarDosyasi.isEmpty()) {
        yaz(QStringLiteral("Ayar dosyası verilmedi: velora-kurye --ayar /etc/velora-kurye/kurye.ini"));
        return 2;
    }
    // The service answers the shop's network: it runs as its own user.
    if (::geteuid() == 0 && !rootIzni) {
        yaz(QStringLiteral("velora-kurye root olarak çalıştırılmaz; kendi kullanıcısıyla başlatın "
                           "(scripts/velora-kurye.service)."));
        return 2;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sinyalSoketi) != 0)
        return 1;
    QSocketNotifier durdur(sinyalSoketi[1], QSocketNotifier::Read);
    QObject::connect(&durdur, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, sinyal);
    std::signal(SIGINT, sinyal);

    try {
        const velora::kurye::KuryeAyar ayar = velora::kurye::KuryeAyar::oku(ayarDosyasi);
        velora::kurye::KuryeServisi servis(ayar);
        const quint16 port = servis.baslat();
        yaz(QStringLiteral("velora-kurye %1 portunda hazır: %2").arg(port).arg(servis.gorunenAdres()));
        yaz(QStringLiteral("Sertifika parmak izi (SHA-256): %1").arg(servis.sertifika().parmakIzi()));
        return app.exec();
    } catch (const velora::fb::Error& e) {
        yaz(QStringLiteral("Veritabanına bağlanılamadı."));
        yaz(QStringLiteral("Ayrıntı: %1").arg(QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        yaz(QString::fromUtf8(e.what()));
    }
    return 1;
}

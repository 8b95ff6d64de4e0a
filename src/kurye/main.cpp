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
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

void yaz(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    // A stop (SIGTERM from systemctl stop, or SIGINT) is read by the event
    // loop, never taken by a handler: blocked here, before any thread starts,
    // so no thread inherits it open. A handler would run on whichever thread
    // the signal meets, the database engine's own among them (the Firebird
    // client also sets handlers of its own that shut the engine down under
    // the open connection); the engine then no longer closes its connection.
    sigset_t durdurma;
    sigemptyset(&durdurma);
    sigaddset(&durdurma, SIGTERM);
    sigaddset(&durdurma, SIGINT);
    pthread_sigmask(SIG_BLOCK, &durdurma, nullptr);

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
    const int sinyaller = ::signalfd(-1, &durdurma, SFD_NONBLOCK | SFD_CLOEXEC);
    if (sinyaller < 0)
        return 1;
    QSocketNotifier durdur(sinyaller, QSocketNotifier::Read);
    QObject::connect(&durdur, &QSocketNotifier::activated, &app, [&] {
        signalfd_siginfo bilgi;
        while (::read(sinyaller, &bilgi, sizeof bilgi) == ssize_t(sizeof bilgi)) {
        }
        app.quit();
    });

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

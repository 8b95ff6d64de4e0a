// velora-cid-test: plays an NCID server on a local port for demonstrations
// and tests. It waits for one client, greets it as an NCID server does and
// then either sends one call for the line and number given, or floods it
// with calls, and ends.
//
//   velora-cid-test [--port N] LINE NUMBER [NAME]
//   velora-cid-test [--port N] --flood RATE SECONDS [NUMBERS]
//
// --port 0 picks a free port; the first line printed is "PORT <n>".
// The flood sends RATE calls a second for SECONDS seconds, cycling through
// NUMBERS different numbers (default 40): number k is 0532000 followed by k
// in four digits and always comes in on line k mod 4 + 1. When every call is
// out it prints "SENT <count>".

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

namespace {

QString cidLine(const QString& line, const QString& number, const QString& name)
{
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("CID: *DATE*%1*TIME*%2*LINE*%3*NMBR*%4*MESG*NONE*NAME*%5*\r\n")
        .arg(now.toString(QStringLiteral("MMddyyyy")), now.toString(QStringLiteral("HHmm")), line, number, name);
}

void greet(QTcpSocket* client)
{
    client->write("200 Server: velora-cid-test (NCID) 1.0\r\n");
    client->write("251 Call log not sent\r\n");
    client->write("300 End of connection startup\r\n");
}

int usage()
{
    QTextStream(stderr) << "Kullanım / usage: velora-cid-test [--port N] HAT NUMARA [AD]\n"
                           "                 velora-cid-test [--port N] --flood HIZ SANİYE [NUMARA_SAYISI]\n";
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    quint16 port = 3333;
    if (args.size() >= 2 && args[0] == QLatin1String("--port")) {
        bool ok = false;
        const uint p = args[1].toUInt(&ok);
        if (!ok || p > 65535) {
            QTextStream(stderr) << "Geçersiz port: " << args[1] << "\n";
            return 64;
        }
        port = quint16(p);
        args = args.mid(2);
    }
    const bool flood = !args.isEmpty() && args[0] == QLatin1String("--flood");
    int rate = 0, seconds = 0, numbers = 40;
    QString line, number, name;
    if (flood) {
        bool ok1 = false, ok2 = false, ok3 = true;
        if (args.size() < 3 || args.size() > 4)
            return usage();
        rate = args[1].toInt(&ok1);
        seconds = args[2].toInt(&ok2);
        if (args.size() > 3)
            numbers = args[3].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || rate <= 0 || seconds <= 0 || numbers <= 0 || numbers > 10000)
            return usage();
    } else {
        if (args.size() < 2 || args.size() > 3)
            return usage();
        // The protocol separates fields with '*': keep them out of the values.
        auto field = [](QString v) { return v.replace(QLatin1Char('*'), QLatin1Char(' ')).remove(QLatin1Char('\n')); };
        line = field(args[0]);
        number = field(args[1]);
        name = args.size() > 2 ? field(args[2]) : QStringLiteral("NO NAME");
    }

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, port)) {
        QTextStream(stderr) << "Dinlenemiyor / cannot listen: " << server.errorString() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "PORT " << server.serverPort() << Qt::endl;

    auto finish = [&app](QTcpSocket* client) {
        QTimer::singleShot(500, &app, [client] {
            client->disconnectFromHost();
            QCoreApplication::quit();
        });
    };

    // Flood: the calls due by the time elapsed go out on every tick, so the
    // rate holds however the ticks fall.
    QTimer tick;
    QElapsedTimer clock;
    qint64 sent = 0;
    const qint64 total = qint64(rate) * seconds;

    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = server.nextPendingConnection();
        if (!client)
            return;
        server.close();
        greet(client);
        if (!flood) {
            const QString cid = cidLine(line, number, name);
            client->write(cid.toUtf8());
            client->flush();
            out << "Gönderildi / sent: " << cid.trimmed() << Qt::endl;
            finish(client);
            return;
        }
        clock.start();
        QObject::connect(&tick, &QTimer::timeout, [&, client] {
            const qint64 due = std::min(total, clock.elapsed() * rate / 1000);
            QByteArray chunk;
            for (; sent < due; ++sent) {
                const int k = int(sent % numbers);
                chunk += cidLine(QString::number(k % 4 + 1), QStringLiteral("0532000%1").arg(k, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("NO NAME"))
                             .toUtf8();
            }
            if (!chunk.isEmpty())
                client->write(chunk);
            if (sent == total) {
                tick.stop();
                client->flush();
                out << "SENT " << sent << Qt::endl;
                finish(client);
            }
        });
        tick.start(5);
    });
    return app.exec();
}

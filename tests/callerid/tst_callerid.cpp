// Caller-ID sources: the line parsers fed with real line formats, split
// reads, garbage and oversized lines; the NCID client against the test
// server tool and an in-process server (reconnecting, flooding); a modem on
// a pseudo-terminal.

#include "platform/callerid/CallerIdControl.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace velora::callerid;

Q_DECLARE_METATYPE(velora::callerid::Call)

class TestCallerId : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<Call>(); }
    void lineSplitter();
    void ncidLines_data();
    void ncidLines();
    void ncidGreetingGivesModel();
    void modemBlocks_data();
    void modemBlocks();
    void callerTexts_data();
    void callerTexts();
    void ncidAgainstTestServer();
    void ncidReconnectsAndSurvivesGarbage();
    void modemOnPseudoTerminal();
    void settingsFile();
    void connectionTest_data();
    void connectionTest();
    void ncidBackWithinTwoSeconds();
};

void TestCallerId::lineSplitter()
{
    LineSplitter s(16);
    QCOMPARE(s.feed("ab"), QVector<QString>());
    QCOMPARE(s.feed("c\r\nde\n"), (QVector<QString> {"abc", "de"}));
    // An oversized line keeps its first bytes, also when it arrives in pieces.
    QCOMPARE(s.feed(QByteArray(10, 'x')), QVector<QString>());
    QCOMPARE(s.feed(QByteArray(10, 'y')), QVector<QString>());
    QCOMPARE(s.feed("zz\nok\n"), (QVector<QString> {"xxxxxxxxxxyyyyyy", "ok"}));
    // With a field separator each field is cut on its own, so the fields
    // after a long one survive.
    LineSplitter fields(32, '*', 3);
    QCOMPARE(fields.feed("*A*123456*B*" + QByteArray(100, 'y') + "*C*7*\n"), (QVector<QString> {"*A*123*B*yyy*C*7*"}));
    // Control bytes and broken UTF-8 vanish; the rest stays.
    QCOMPARE(s.feed(QByteArray("a\x01\xff" "b\n", 5)), (QVector<QString> {"ab"}));
}

void TestCallerId::ncidLines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("calls");  // "line|number" per call
    QTest::newRow("call") << QByteArray("CID: *DATE*12142026*TIME*1230*LINE*2*NMBR*05321234567*MESG*NONE*NAME*NO NAME*\r\n")
                          << QStringList {"2|05321234567"};
    QTest::newRow("extra fields, other order")
        << QByteArray("CID: *DATE*12142026*TIME*1230*LINE*1*NMBR*02125550100*FNMBR*+902125550100*NTYPE*-*CTRY*TR*NAME*X*\n")
        << QStringList {"1|02125550100"};
    QTest::newRow("history is not a call")
        << QByteArray("254 Start of call log\nCIDLOG: *DATE*12132026*TIME*1712*LINE*1*NMBR*05321234567*MESG*NONE*NAME*N*\n"
                      "250 End of call log\n")
        << QStringList {};
    QTest::newRow("other line types") << QByteArray("CIDINFO: *LINE*1*RING*1*TIME*16:20:05*\nMSG: hello\nEND: *HTYPE*CANCEL*LINE*2*NMBR*1*\n+CID: *NMBR*5*\n")
                                      << QStringList {};
    QTest::newRow("truncated") << QByteArray("CID: *DATE*12142026*TIME*1230*LINE*2*NMBR*0532\n") << QStringList {};
    QTest::newRow("no number given") << QByteArray("CID: *DATE*1214*TIME*1230*LINE*1*NMBR*PRIVATE*MESG*NONE*NAME*-*\n")
                                     << QStringList {"1|"};
    QTest::newRow("no line") << QByteArray("CID: *DATE*1214*TIME*1230*NMBR*123*NAME*A*\n") << QStringList {"1|123"};
    QTest::newRow("implausible number") << QByteArray("CID: *LINE*1*NMBR*" + QByteArray(41, '5') + "*\n") << QStringList {};
    QTest::newRow("implausible line") << QByteArray("CID: *LINE*12345678901*NMBR*1*\n") << QStringList {};
    QTest::newRow("blanks kept") << QByteArray("CID: *LINE*3*NMBR* 0532 *\n") << QStringList {"3| 0532 "};
}

void TestCallerId::ncidLines()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, calls);
    // Byte by byte: every split of the stream gives the same result.
    NcidParser p;
    QStringList got;
    for (char c : input)
        for (const Call& call : p.feed(QByteArray(1, c)).calls)
            got << call.line + "|" + call.number;
    QCOMPARE(got, calls);
}

void TestCallerId::ncidGreetingGivesModel()
{
    NcidParser p;
    QVERIFY(p.feed("200 Server: ncidd (NCID) 1.14\r\n210 API: 1.11\r\n").greeting);
    QCOMPARE(p.serverModel(), QStringLiteral("ncidd (NCID) 1.14"));
}

void TestCallerId::modemBlocks_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("calls");  // "number|date|name"
    QTest::newRow("classic") << QByteArray("RING\r\n\r\nDATE = 1214\r\nTIME = 1230\r\nNMBR = 05321234567\r\nNAME = AYSE\r\n\r\nRING\r\n")
                             << QStringList {"05321234567|1214|AYSE"};
    QTest::newRow("no blanks, other order") << QByteArray("NMBR=02125550100\r\nDATE=0101\r\n\r\n")
                                            << QStringList {"02125550100|0101|"};
    QTest::newRow("ddn") << QByteArray("DDN_NMBR = 444\nRING\n") << QStringList {"444||"};
    QTest::newRow("private") << QByteArray("DATE = 1214\nNMBR = P\n\n") << QStringList {"|1214|"};
    QTest::newRow("answers are not calls") << QByteArray("OK\r\nERROR\r\nU.S. Robotics\r\nRING\r\n") << QStringList {};
    QTest::newRow("two numbers back to back") << QByteArray("NMBR = 1\nNMBR = 2\n\n") << QStringList {"1||", "2||"};
}

void TestCallerId::modemBlocks()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, calls);
    ModemParser p;
    QStringList got;
    for (const Call& c : p.feed(input) + p.flush()) {
        QCOMPARE(c.line, QStringLiteral("1"));
        got << c.number + "|" + c.date + "|" + c.name;
    }
    QCOMPARE(got, calls);
}

void TestCallerId::callerTexts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("number");  // null: no call
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nameCut");    // the call's name is a shorter start of "name"

    // Direction overrides, isolates and marks, zero-width characters, byte
    // order mark, soft hyphen, a C1 control, a line separator and a tag
    // character: none of them may reach a number or a name.
    const QString marked = QString::fromUtf8(u8"0532\u202E765\u200B4321\u2066\u2069\uFEFF");
    const QString markedName = QString::fromUtf8(u8"\u202EAY\u00ADŞE\u0085 \u200FYIL\u2028MAZ\u061C\U000E0041");
    QTest::newRow("ncid: invisible characters")
        << "ncid"
        << ("CID: *DATE*1214*TIME*1230*LINE*1*NMBR*" + marked.toUtf8() + "*MESG*NONE*NAME*" + markedName.toUtf8() + "*\r\n")
        << "05327654321" << QString::fromUtf8(u8"AYŞE YILMAZ") << false;
    QTest::newRow("modem: invisible characters")
        << "modem" << ("NMBR = " + marked.toUtf8() + "\r\nNAME = " + markedName.toUtf8() + "\r\n\r\n")
        << "05327654321" << QString::fromUtf8(u8"AYŞE YILMAZ") << false;

    // Lines over 1 KiB: the number is kept and the name cut, wherever the
    // long field stands; a cut never leaves half a character behind.
    const QString longName = QString(1500, QChar(0x015E));  // "Ş", two bytes each
    QTest::newRow("ncid: long name after the number")
        << "ncid" << ("CID: *DATE*1214*TIME*1230*LINE*1*NMBR*05321234567*MESG*NONE*NAME*X" + longName.toUtf8() + "*\n")
        << "05321234567" << "X" + longName << true;
    QTest::newRow("ncid: long name before the number")
        << "ncid" << ("CID: *NAME*" + QByteArray(3000, 'A') + "*DATE*1214*LINE*2*NMBR*05321234567*\n")
        << "05321234567" << QString(3000, 'A') << true;
    QTest::newRow("modem: long name line")
        << "modem" << ("DATE = 1214\nNMBR = 05321234567\nNAME = " + longName.toUtf8() + "\n\n")
        << "05321234567" << longName << true;
    // A number cut short would be a wrong number: none is given.
    QTest::newRow("ncid: long number") << "ncid" << ("CID: *LINE*1*NMBR*" + QByteArray(2000, '5') + "*NAME*A*\n")
                                       << QString() << QString() << false;
    QTest::newRow("modem: long number") << "modem" << ("NMBR = " + QByteArray(2000, '5') + "\nNAME = A\n\n")
                                        << QString() << QString() << false;
}

void TestCallerId::callerTexts()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, input);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(bool, nameCut);
    NcidParser ncid;
    ModemParser modem;
    QVector<Call> calls;
    // In pieces of a few bytes, as a socket or a serial port delivers them.
    for (qsizetype at = 0; at < input.size(); at += 7) {
        const QByteArray piece = input.mid(at, 7);
        calls += source == "ncid" ? ncid.feed(piece).calls : modem.feed(piece);
    }
    calls += modem.flush();
    if (number.isNull()) {
        QCOMPARE(calls.size(), 0);
        return;
    }
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].number, number);
    if (!nameCut) {
        QCOMPARE(calls[0].name, name);
        return;
    }
    const QString got = calls[0].name;
    QVERIFY2(got.size() >= 32 && got.size() < name.size() && name.startsWith(got), qPrintable(got));
    QVERIFY(!got.contains(QChar::ReplacementCharacter));
}

void TestCallerId::ncidAgainstTestServer()
{
    QProcess server;
    server.start(QStringLiteral(VELORA_BIN_DIR "/velora-cid-test"), {"--port", "0", "2", "05321234567", "AYŞE"});
    QVERIFY(server.waitForReadyRead(10000));
    const QByteArray first = server.readLine().trimmed();
    QVERIFY2(first.startsWith("PORT "), first.constData());
    const quint16 port = quint16(first.mid(5).toUInt());

    CallerIdSettings s;
    s.port = port;
    CallerIdControl control(s, nullptr);
    QSignalSpy calls(&control, &CallerIdControl::OnCallerID);
    QCOMPARE(control.Command("devicemodel"), QString());  // not started
    control.Start();
    QVERIFY(calls.wait(10000));
    QCOMPARE(calls.count(), 1);
    QCOMPARE(calls[0][2].toString(), QStringLiteral("2"));
    QCOMPARE(calls[0][3].toString(), QStringLiteral("05321234567"));
    QCOMPARE(calls[0][5].toString(), QStringLiteral("AYŞE"));
    QCOMPARE(control.Command("devicemodel"), QStringLiteral("velora-cid-test (NCID) 1.0"));
    QCOMPARE(control.Command("serial"), QStringLiteral("127.0.0.1:%1").arg(port));
    // The server ends: the model goes away.
    QVERIFY(server.waitForFinished(10000));
    QTRY_COMPARE_WITH_TIMEOUT(control.Command("devicemodel"), QString(), 10000);
    QCOMPARE(control.Command("serial"), QString());
}

void TestCallerId::ncidReconnectsAndSurvivesGarbage()
{
    // Reserve a port, then start listening only after the client has tried.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    auto* source = new NcidSource("127.0.0.1", port);
    source->setRetryLimits(50, 200);
    CallerIdControl control(source, nullptr);
    QSignalSpy calls(&control, &CallerIdControl::OnCallerID);
    QSignalSpy lines(&control, &CallerIdControl::lineReceived);
    control.Start();
    QTest::qWait(150);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    // The client lives in this thread: wait while its event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    QTcpSocket* client = server.nextPendingConnection();
    QByteArray flood(1 << 20, '\0');
    for (int i = 0; i < flood.size(); ++i)
        flood[i] = char((i * 31) & 0xff);
    client->write("200 Server: test (NCID) 2\r\n");
    client->write(flood);
    client->write("\nCID: *LINE*1*NMBR*123*\n");
    client->write("CID: *LINE*1*NMBR*" + QByteArray(5000, '9') + "*\n");  // no such number: no call
    client->write("CID: *LINE*4*NMBR*456*\n");
    client->flush();
    QTRY_COMPARE_WITH_TIMEOUT(calls.count(), 2, 10000);
    QCOMPARE(calls[0][3].toString(), QStringLiteral("123"));
    QCOMPARE(calls[1][2].toString(), QStringLiteral("4"));
    QCOMPARE(control.Command("devicemodel"), QStringLiteral("test (NCID) 2"));

    // The server drops the client; the client comes back by itself.
    client->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    QTcpSocket* again = server.nextPendingConnection();
    again->write("200 Server: test (NCID) 3\r\nCID: *LINE*2*NMBR*789*\r\n");
    again->flush();
    QTRY_COMPARE_WITH_TIMEOUT(calls.count(), 3, 10000);
    QCOMPARE(control.Command("devicemodel"), QStringLiteral("test (NCID) 3"));
}

void TestCallerId::modemOnPseudoTerminal()
{
    int master = -1, slave = -1;
    char name[256] = {};
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    termios raw {};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // The modem's side: answers every command, refusing AT+VCID=1 so the
    // source falls back to the next form.
    QStringList commands;
    QByteArray pending;
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    connect(&notifier, &QSocketNotifier::activated, this, [&] {
        char buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            return;
        pending.append(buf, int(n));
        qsizetype cr;
        while ((cr = pending.indexOf('\r')) >= 0) {
            const QString cmd = QString::fromLatin1(pending.left(cr)).trimmed();
            pending.remove(0, cr + 1);
            commands << cmd;
            QByteArray answer = "OK\r\n";
            if (cmd == "AT+GMM")
                answer = "\r\nTEST MODEM 56K\r\n\r\nOK\r\n";
            else if (cmd == "AT+GSN")
                answer = "\r\nSN-0042\r\n\r\nOK\r\n";
            else if (cmd == "AT+VCID=1")
                answer = "\r\nERROR\r\n";
            ::write(master, answer.constData(), size_t(answer.size()));
        }
    });

    CallerIdSettings s;
    s.kind = "MODEM";
    s.serialPort = QString::fromLatin1(name);
    s.initString = "AT+GCI=AE";
    // Trying the modem sends the init string and takes its OK.
    QStringList triedLines;
    const ConnectionTest tried = testConnection(s, 3000, [&](const QString& l) { triedLines << l; });
    QVERIFY2(tried.ok, qPrintable(tried.message + " / " + tried.detail));
    QCOMPARE(commands, QStringList {"AT+GCI=AE"});
    QCOMPARE(triedLines, QStringList {"OK"});
    commands.clear();

    CallerIdControl control(s, nullptr);
    QSignalSpy calls(&control, &CallerIdControl::OnCallerID);
    QSignalSpy lines(&control, &CallerIdControl::lineReceived);
    control.Start();
    QTRY_COMPARE_WITH_TIMEOUT(control.Command("devicemodel"), QStringLiteral("TEST MODEM 56K"), 10000);
    QCOMPARE(control.Command("serial"), QStringLiteral("SN-0042"));
    QVERIFY(commands.contains("AT#CID=1"));
    QVERIFY(commands.indexOf("AT+GCI=AE") > commands.indexOf("ATE0"));

    const QByteArray call = "RING\r\n\r\nDATE = 1214\r\nTIME = 1230\r\nNMBR = 05321234567\r\nNAME = AYSE\r\n";
    ::write(master, call.constData(), size_t(call.size()));  // no trailing blank line: ends by pause
    QVERIFY(calls.wait(5000));
    QCOMPARE(calls.count(), 1);
    QCOMPARE(calls[0][2].toString(), QStringLiteral("1"));
    QCOMPARE(calls[0][3].toString(), QStringLiteral("05321234567"));
    // Every non-blank line the modem sent was reported as it came, the
    // answers to the commands as well as the call's block.
    QStringList received;
    for (const QList<QVariant>& l : lines) {
        QVERIFY(l[1].toDateTime().isValid());
        received << l[0].toString();
    }
    QVERIFY2(received.contains("TEST MODEM 56K") && received.contains("ERROR"), qPrintable(received.join('|')));
    QCOMPARE(received.mid(received.size() - 5),
             QStringList({"RING", "DATE = 1214", "TIME = 1230", "NMBR = 05321234567", "NAME = AYSE"}));
    ::close(slave);
    ::close(master);
}

void TestCallerId::settingsFile()
{
    QTemporaryDir dir;
    QCOMPARE(CallerIdSettings::read(dir.path()).kind, QStringLiteral("NCID"));  // missing file
    QFile f(dir.filePath("CallerID.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[CALLERID]\nKAYNAK=modem\n[NCID]\nPORT=99999\n[MODEM]\nPORT=/dev/ttyUSB1\nHIZ=9600\n");
    f.close();
    const CallerIdSettings s = CallerIdSettings::read(dir.path());
    QCOMPARE(s.kind, QStringLiteral("MODEM"));
    QCOMPARE(s.port, quint16(3333));  // out of range: default kept
    QCOMPARE(s.serialPort, QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(s.baudRate, 9600);

    // Written back under the same keys; a key of no setting stays.
    QVERIFY(f.open(QIODevice::Append));
    f.write("[DIGER]\nNOT=kalsin\n");
    f.close();
    CallerIdSettings w;
    w.kind = "NCID";
    w.host = "10.0.0.7";
    w.port = 4444;
    w.serialPort = "/dev/ttyS3";
    w.baudRate = 57600;
    w.initString = "AT+GCI=AE";
    QVERIFY(w.write(dir.path()));
    QVERIFY(CallerIdSettings::read(dir.path()) == w);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* key : {"KAYNAK=NCID", "SUNUCU=10.0.0.7", "PORT=4444", "PORT=/dev/ttyS3", "HIZ=57600",
                            "INIT=AT+GCI=AE", "NOT=kalsin"})
        QVERIFY2(text.contains(key), key);
}

void TestCallerId::connectionTest_data()
{
    QTest::addColumn<QByteArray>("greeting");  // what the server sends; "-": nobody listens
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines");  // reported while trying, up to the greeting
    QTest::newRow("greeting") << QByteArray("200 Server: ncidd (NCID) 1.14\r\n210 API: 1.11\r\n") << true
                              << "Bağlantı başarılı" << QStringList {"200 Server: ncidd (NCID) 1.14"};
    QTest::newRow("split greeting") << QByteArray("20") << true << "Bağlantı başarılı"
                                    << QStringList {"200 Server: test (NCID) 2"};
    QTest::newRow("not NCID") << QByteArray("SSH-2.0-OpenSSH_9.6\r\n\r\n\x1b[0m\r\n") << false
                              << "NCID sunucusu gibi yanıt vermedi" << QStringList {"SSH-2.0-OpenSSH_9.6", "[0m"};
    QTest::newRow("silent") << QByteArray() << false << "NCID sunucusu gibi yanıt vermedi" << QStringList {};
    QTest::newRow("closed port") << QByteArray("-") << false << "Bağlantı kurulamadı" << QStringList {};
}

void TestCallerId::connectionTest()
{
    QFETCH(QByteArray, greeting);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    if (greeting == "-")
        server.close();
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* c = server.nextPendingConnection();
        c->write(greeting);
        if (greeting == "20")  // the rest of the line arrives later
            QTimer::singleShot(100, c, [c] { c->write("0 Server: test (NCID) 2\r\n"); });
    });
    CallerIdSettings s;
    s.host = "127.0.0.1";
    s.port = port;
    QStringList received;
    const ConnectionTest r = testConnection(s, 1000, [&](const QString& l) { received << l; });
    QCOMPARE(received, lines);
    QCOMPARE(r.ok, ok);
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
}

void TestCallerId::ncidBackWithinTwoSeconds()
{
    // With the program's own pauses: a server away for several seconds is
    // in use again within 2 s of coming back.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    auto* source = new NcidSource("127.0.0.1", port);
    CallerIdControl control(source, nullptr);
    control.Start();
    QTest::qWait(4000);  // several failed attempts
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 2000);
    QTcpSocket* client = server.nextPendingConnection();
    client->write("200 Server: test (NCID) 2\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(source->isConnected(), 2000);

    // Dropped by the server, and back again just as fast.
    client->disconnectFromHost();
    server.close();
    QTest::qWait(3000);
    QVERIFY(!source->isConnected());
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 2000);
}

QTEST_GUILESS_MAIN(TestCallerId)
#include "tst_callerid.moc"

// velora-crashtrial: kills a writing process at random moments and checks
// that the company database it wrote stays sound and consistent.
//
//   velora-crashtrial [--trials N] [--folder DIR] [--seed S] [--max-delay MS]
//   velora-crashtrial --check DATABASE   only the checks, on an existing company
//                                        database (no writer); a line per fault
//
// Makes a fresh company database from the schema (in DIR, by default a new
// temporary folder, removed afterwards when every trial was consistent) with
// a few customers, products and places. Each trial starts this program again
// as a writer ("--child") that saves orders with lines and payments, cash
// vouchers, escrow pairs, stock vouchers, transfer pairs and deposits in a
// loop, kills it with SIGKILL after a random delay, then runs the engine's
// validation and the consistency checks. Prints a line per fault found and closes with
// "N trials, M inconsistent". Exit status: 0 all consistent, 1 a trial (or
// the database checked) was inconsistent, 2 the trials could not run.

#include "Checks.h"
#include "Writer.h"

#include "data/Schema.h"
#include "platform/fb/Fb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/types.h>
#include <sys/wait.h>

namespace fb = velora::fb;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

fb::ConnectParams paramsOf(const QString& file)
{
    return fb::ConnectParams {file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
}

// The company database with what the writer picks from.
void makeDatabase(const QString& file)
{
    velora::data::createCompanyDatabase(paramsOf(file));
    fb::Attachment att;
    att.attach(paramsOf(file));
    fb::Transaction tr(att);
    fb::exec(tr, QStringLiteral("insert into bolge (bolge, fiyat_kademesi) values ('KUZEY', 2)"));
    fb::exec(tr, QStringLiteral("insert into personel (personel) values ('KASİYER')"));
    for (const char* place : {"DEPO", "ARAÇ"})
        fb::exec(tr, QStringLiteral("insert into teslim_yeri (teslim_yeri) values (:A)"),
                 {{QStringLiteral("A"), QString::fromUtf8(place)}});
    for (int i = 1; i <= 5; ++i)
        fb::exec(tr,
                 QStringLiteral("insert into cari (cari_grup_id, cari_kodu, cari_adi, bolge_id) "
                                "values (1, :K, :A, iif(:N = 1, null, (select min(id) from bolge)))"),
                 {{QStringLiteral("K"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))},
                  {QStringLiteral("A"), QStringLiteral("MÜŞTERİ %1").arg(i)},
                  {QStringLiteral("N"), i % 2}});
    const struct {
        const char* name;
        double rate, price1, price2;
        const char* withTax;
    } products[] = {{"SU 19 L", 8, 40, 38.5, "True"}, {"TÜP 12 KG", 18, 750, 720, "False"},
                    {"POMPA", 20, 120.75, 0, "False"}, {"BARDAK SU", 1, 3.1, 2.9, "True"}};
    for (const auto& p : products)
        fb::exec(tr,
                 QStringLiteral("insert into stok (stok_grup_id, stok_adi, kdv_orani, fiyat_1, fiyat_2, kdv_dahil, "
                                "depozitolu) values (1, :A, :R, :F1, :F2, :D, 'True')"),
                 {{QStringLiteral("A"), QString::fromUtf8(p.name)},
                  {QStringLiteral("R"), p.rate},
                  {QStringLiteral("F1"), p.price1},
                  {QStringLiteral("F2"), p.price2 > 0 ? QVariant(p.price2) : QVariant()},
                  {QStringLiteral("D"), QLatin1String(p.withTax)}});
    tr.commit();
}

// One trial: the writer runs until killed after the delay; then the checks.
// Nothing when the writer could not be run as planned (it stopped by itself).
std::optional<QStringList> trial(const QString& file, const QString& journal, quint32 seed, int delayMs,
                                 QString* why)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), file, journal, QString::number(seed)});
    if (!writer.waitForStarted(10000) || !writer.waitForReadyRead(30000)
        || !writer.readLine().startsWith("ready")) {
        *why = QStringLiteral("yazıcı başlamadı: ") + QString::fromLocal8Bit(writer.readAllStandardError());
        writer.kill();
        writer.waitForFinished();
        return std::nullopt;
    }
    if (writer.waitForFinished(delayMs)) {
        *why = QStringLiteral("yazıcı kendiliğinden durdu: ") + QString::fromLocal8Bit(writer.readAllStandardError());
        return std::nullopt;
    }
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished(-1);
    return crashtrial::checkDatabase(paramsOf(file), crashtrial::Journal::read(journal));
}

int usage()
{
    std::fputs("kullanım: velora-crashtrial [--trials N] [--folder KLASÖR] [--seed S] [--max-delay MS]\n"
               "          velora-crashtrial --check VERİTABANI\n",
               stderr);
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--child") {
        if (args.size() != 4)
            return usage();
        return crashtrial::runWriter(args[1], args[2], args[3].toUInt());
    }
    if (args.value(0) == u"--check") {
        if (args.size() != 2)
            return usage();
        try {
            const QStringList faults = crashtrial::checkDatabase(paramsOf(args[1]), {});
            for (const QString& f : faults)
                out() << f << Qt::endl;
            return faults.isEmpty() ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Denetim çalışmadı: %s\n", e.what());
            return 2;
        }
    }

    int trials = 100, maxDelay = 1500;
    quint32 seed = QRandomGenerator::global()->generate();
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (a == u"--trials" && i + 1 < args.size())
            trials = args[++i].toInt(&ok);
        else if (a == u"--folder" && i + 1 < args.size())
            folder = args[++i];
        else if (a == u"--seed" && i + 1 < args.size())
            seed = args[++i].toUInt(&ok);
        else if (a == u"--max-delay" && i + 1 < args.size())
            maxDelay = args[++i].toInt(&ok);
        else
            return usage();
        if (!ok || trials < 1 || maxDelay < 50)
            return usage();
    }

    std::optional<QTemporaryDir> temp;
    if (folder.isEmpty()) {
        temp.emplace(QDir::tempPath() + QStringLiteral("/velora-crashtrial-XXXXXX"));
        folder = temp->path();
    }
    QDir().mkpath(folder);
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("DENEME.FDB"));
    const QString journal = QDir(folder).absoluteFilePath(QStringLiteral("yazilanlar.txt"));
    QFile::remove(file);
    QFile::remove(journal);
    try {
        makeDatabase(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Veritabanı oluşturulamadı: %s\n", e.what());
        return 2;
    }
    // On the error stream, so that the output holds only the faults and the
    // closing line; the seed repeats a run.
    std::fprintf(stderr, "seed %u, database %s\n", seed, qPrintable(QDir::toNativeSeparators(file)));

    QRandomGenerator rng(seed);
    int inconsistent = 0;
    for (int t = 1; t <= trials; ++t) {
        const int delay = 50 + int(rng.bounded(quint32(maxDelay - 49)));
        QString why;
        std::optional<QStringList> faults;
        try {
            faults = trial(file, journal, rng.generate(), delay, &why);
        } catch (const std::exception& e) {
            faults = QStringList {QStringLiteral("denetim çalışmadı: ") + QString::fromLocal8Bit(e.what())};
        }
        if (!faults) {
            out() << "trial " << t << ": " << why.trimmed() << Qt::endl;
            out() << t << " trials, " << inconsistent << " inconsistent (stopped)" << Qt::endl;
            if (temp)
                temp->setAutoRemove(false);
            return 2;
        }
        if (!faults->isEmpty()) {
            ++inconsistent;
            for (const QString& f : std::as_const(*faults))
                out() << "trial " << t << " (" << delay << " ms): " << f << Qt::endl;
        }
    }
    out() << trials << " trials, " << inconsistent << " inconsistent" << Qt::endl;
    if (inconsistent > 0 && temp)
        temp->setAutoRemove(false);  // kept for a look at the faulty database
    return inconsistent > 0 ? 1 : 0;
}

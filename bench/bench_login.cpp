// The login on a large company: from the login window's showing to the main
// window shown, with the fields filled and "Tamam" pressed, against opening
// the company database alone. The full check of the database no longer
// runs at a login; the scenario "after an unclean end" times the login that
// still runs it, once, for comparison.
//
// Memory: logged in, every page of the main window shown and every list on
// it scrolled to its end, the resident memory of the process is printed.
//
// The generated company and an empty company list are copied into a folder
// of the bench's own (the login writes into the list, and another bench may
// hold the generated file open).

#include "app/AnaForm.h"
#include "app/Denetim.h"
#include "app/Yedekleme.h"
#include "app/giris.h"
#include "common/BenchSupport.h"
#include "data/DataPaths.h"
#include "data/Password.h"
#include "data/datamodul.h"
#include "platform/desktop/Credentials.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeView>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace velora;

namespace {

// No password is remembered: the bench asks no keyring.
class NoStore : public desktop::CredentialStore {
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return false; }
    void remove(const QString&) override {}
    QString errorText() const override { return QStringLiteral("no store in the bench"); }
};

// A field of /proc/self/status (VmRSS, VmHWM) in MB.
double statusMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(f.readAll());
    const QRegularExpression re(QStringLiteral("%1:\\s*(\\d+) kB").arg(QLatin1String(field)));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}

// Scrolls each list of the page to its end, as a user holding the key down
// would: the views ask for more rows until their models have no more.
// Gives the rows the page's lists hold then.
qint64 scrollEveryList(QWidget* page)
{
    qint64 rows = 0;
    for (grid::DataGrid* grid : page->findChildren<grid::DataGrid*>()) {
        QTreeView* v = grid->view(grid::Block::Middle);
        if (!v || !v->model())
            continue;
        QAbstractItemModel* m = v->model();
        for (int had = -1; had != m->rowCount();) {
            had = m->rowCount();
            v->scrollToBottom();
            QCoreApplication::processEvents();
            if (m->canFetchMore({}))
                m->fetchMore({});
        }
        rows += m->rowCount();
    }
    return rows;
}

void copyOrDie(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Messages::Capture capture;  // a message would stop the bench; it is printed instead

    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString generated = bench::companyDatabase(size);
    const QString folder = QDir(bench::benchDir()).filePath(QStringLiteral("login"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    copyOrDie(QStringLiteral(VELORA_TEMPLATE_DIR "/FIRMA.FDB"), data::firmaDatabaseFile(folder));
    const QString companyFile = QDir(folder).filePath(QStringLiteral("BENCH.FDB"));
    copyOrDie(generated, companyFile);
    {
        fb::Attachment att;
        att.attach({data::firmaDatabaseFile(folder), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
        fb::Transaction tr(att);
        fb::exec(tr, QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL) values ('01', 'BENCH', "
                                    "'BENCH')"));
        fb::exec(tr, QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI) values ('ADMIN', :S, "
                                    "'True')"),
                 {{QStringLiteral("S"), data::hashPassword(QStringLiteral("gizli"))}});
        tr.commit();
    }
    const QString settingsDir = QDir(folder).filePath(QStringLiteral("Ayarlar"));
    data::writeDbSettings(settingsDir, {folder, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
    app::setAutoBackupEnabled(settingsDir, false);  // the bench times the login, not the exit
    NoStore store;

    QTextStream(stdout) << QStringLiteral("company: %1 customers, %2 orders, %3 MB")
                               .arg(size.customers)
                               .arg(size.orders)
                               .arg(QFileInfo(companyFile).size() / (1024 * 1024))
                        << Qt::endl;

    std::unique_ptr<app::TFrm_Ana_Form> main;
    std::vector<double> afterTamam;  // ms from "Tamam" to the main window shown
    const auto login = [&] {
        app::TFrm_Giris giris(settingsDir, &store);
        giris.show();
        giris.findChild<QComboBox*>(QStringLiteral("Firma Kodu"))->setEditText(QStringLiteral("01"));
        giris.findChild<QLineEdit*>(QStringLiteral("Kullanıcı Adı"))->setText(QStringLiteral("ADMIN"));
        giris.findChild<QLineEdit*>(QStringLiteral("Şifre"))->setText(QStringLiteral("gizli"));
        QElapsedTimer t;
        t.start();
        giris.findChild<QPushButton*>(QStringLiteral("Tamam"))->click();
        main = giris.takeMainWindow();
        if (!main || !main->isVisible())
            qFatal("login failed: %s", qPrintable(capture.records().value(0).text));
        QCoreApplication::processEvents();
        afterTamam.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    const auto closeMain = [&] {
        if (main) {
            main->close();
            main.reset();
        }
        QCoreApplication::processEvents();
    };
    data::TFrm_DataModule dm;
    const auto openAlone = [&] {
        dm.connectTo(companyFile, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        dm.disconnectDb();
    };

    bench::runScenario(QStringLiteral("login to the main window shown"), login, openAlone, 5, closeMain);
    if (!afterTamam.empty()) {
        std::sort(afterTamam.begin(), afterTamam.end());
        QTextStream(stdout) << QStringLiteral("  of which from \"Tamam\" to the main window shown: %1 ms (median)")
                                   .arg(afterTamam[afterTamam.size() / 2], 0, 'f', 1)
                            << Qt::endl;
    }

    // After an unclean end the login checks the whole database first.
    const auto uncleanLogin = [&] {
        app::markCheckDue(settingsDir, QStringLiteral("01"), companyFile);
        login();
    };
    bench::runScenario(QStringLiteral("login after an unclean end (full check)"), uncleanLogin, openAlone, 1,
                       closeMain);

    if (bench::wanted(QStringLiteral("memory"))) {
        login();
        qint64 rows = 0;
        const app::TFrm_Ana_Form::Page pages[] = {
            app::TFrm_Ana_Form::Siparis, app::TFrm_Ana_Form::Cariler,        app::TFrm_Ana_Form::Stoklar,
            app::TFrm_Ana_Form::Kasa,    app::TFrm_Ana_Form::Gunluk_Siparis, app::TFrm_Ana_Form::Zimmet};
        for (app::TFrm_Ana_Form::Page p : pages) {
            main->showPage(p);
            QCoreApplication::processEvents();
            QWidget* page = main->page(p);
            scrollEveryList(page);
            // The lists a page fills on a command: every customer, and both
            // container lists.
            if (QAction* all = page->findChild<QAction*>(QStringLiteral("TumunuGoster")))
                all->trigger();
            for (const char* button : {"Zimmetleri Listele", "Depozitosuz Kaplar"})
                if (QPushButton* b = page->findChild<QPushButton*>(QString::fromUtf8(button)))
                    b->click();
            const qint64 pageRows = scrollEveryList(page);
            rows += pageRows;
            QTextStream(stdout) << QStringLiteral("memory: page %1, %2 rows in its lists, resident %3 MB")
                                       .arg(int(p))
                                       .arg(pageRows)
                                       .arg(statusMb("VmRSS"), 0, 'f', 1)
                                << Qt::endl;
        }
        QTextStream(stdout) << QStringLiteral("memory: every page and list to its end (%1 rows): resident %2 MB, "
                                              "peak %3 MB")
                                   .arg(rows)
                                   .arg(statusMb("VmRSS"), 0, 'f', 1)
                                   .arg(statusMb("VmHWM"), 0, 'f', 1)
                            << Qt::endl;
        closeMain();
    }
    for (const ui::Messages::Record& r : capture.records())
        QTextStream(stdout) << QStringLiteral("message: %1").arg(r.text) << Qt::endl;
    QDir(folder).removeRecursively();
    return 0;
}

/*
 * Decides at login whether a database can be opened as it is, must be refused or has to be
 * upgraded first. One attachment serves the version check, the search for other connections and
 * the upgrade steps. The order is what protects the data: nothing is written until the database is
 * known to be older, nobody else is connected and a backup has succeeded. Each failure after the
 * first attach is shown to the user and returns false, which stops the login.
 */
#include "app/Surum.h"

#include "app/Yedekleme.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QProgressDialog>

namespace velora::app {

using ui::Messages;

QString upgradeBackupName(const QString& companyCode, int version, const QDateTime& at)
{
    return QStringLiteral("%1_surum%2_%3.fbk")
        .arg(backupPrefix(companyCode))
        .arg(version)
        .arg(at.toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
}

bool bringSchemaUpToDate(QWidget* parent, const fb::ConnectParams& params, const QString& dataFolder,
                         const QString& label, const QList<data::UpgradeStep>& steps)
{
    fb::Attachment att;
    int version = 0;
    try {
        att.attach(params);
        version = data::schemaVersion(att);
    } catch (const fb::Error&) {
        return true;  // opening the database tells why
    }
    const int latest = data::latestVersion(steps);
    const QString shown = QDir::toNativeSeparators(params.database);
    // The usual case: no backup is made and no progress window appears.
    if (version == latest)
        return true;
    if (version > latest) {
        Messages::error(parent,
                        QStringLiteral("\"%1\" veritabanı bu programdan daha yeni bir sürümle güncellenmiş "
                                       "(veritabanı sürümü %2, programın bildiği sürüm %3).\n\n"
                                       "Bu veritabanını açmak için programın yeni sürümünü kurunuz.")
                            .arg(shown)
                            .arg(version)
                            .arg(latest));
        return false;
    }

    // Other connections are looked for before the backup, so a refusal here leaves the database
    // untouched, as the message tells the user. A failure of the query itself also stops the
    // login.
    QStringList others;
    if (!Messages::attempt(parent, [&] { others = data::otherAttachments(att); }))
        return false;
    if (!others.isEmpty()) {
        Messages::error(parent,
                        QStringLiteral("\"%1\" veritabanının güncellenmesi gerekiyor (sürüm %2, program sürümü %3), "
                                       "ancak veritabanına başka bağlantılar açık:\n\n%4\n\n"
                                       "Diğer bilgisayarlarda programı kapatınız, sonra yeniden giriş yapınız. "
                                       "Veritabanında hiçbir değişiklik yapılmadı.")
                            .arg(shown)
                            .arg(version)
                            .arg(latest)
                            .arg(others.join(QLatin1Char('\n'))));
        return false;
    }

    // Counts the steps still to run, to size the progress bar. With steps 1 to 5 and a database at
    // version 3, pending is 2 and the range is 0 to 3: 0 during the backup, 1 and 2 from the step
    // callback, 3 at the end.
    const int pending = int(std::count_if(steps.begin(), steps.end(),
                                          [version](const data::UpgradeStep& s) { return s.version > version; }));
    // The null string for the cancel text leaves out the cancel button, so the user is not offered
    // a way to stop halfway.
    QProgressDialog progress(QStringLiteral("Veritabanı yedekleniyor..."), QString(), 0, pending + 1, parent);
    progress.setObjectName(QStringLiteral("Veritabanı Güncelleme"));
    progress.setWindowTitle(QStringLiteral("Veritabanı güncelleniyor"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Without this the window would hide itself on reaching the maximum; it now stays until the
    // function returns.
    progress.setAutoClose(false);
    progress.setValue(0);
    progress.show();
    QApplication::processEvents();

    const QString folder = backupFolder(dataFolder);
    // The name carries the version read above, the one the database had before the upgrade, which
    // tells a restorer what the file contains.
    const QString backup =
        folder + QLatin1Char('/') + upgradeBackupName(label, version, QDateTime::currentDateTime());
    const QString backupShown = QDir::toNativeSeparators(backup);
    try {
        // The text of the progress lines is not used; each one only gives the event loop a turn,
        // so the progress window can repaint during a long backup.
        runAside([&](const fb::ServiceLine& line) { backupTo(params, backup, line); },
                 [&](const QString&) { QApplication::processEvents(); });
    } catch (const fb::Error& e) {
        Messages::error(parent,
                        QStringLiteral("\"%1\" veritabanı güncellenmeden önce yedeklenemedi; güncelleme yapılmadı.\n\n%2")
                            .arg(shown, backupFailureText(backup)),
                        QStringLiteral("Hata"), e.message());
        // Returning here comes before the first upgrade step, so without a backup no step is run.
        return false;
    }

    // Starts at 1 because the backup has already taken the first part of the bar.
    int done = 1;
    try {
        data::applyUpgradeSteps(att, steps, [&](const data::UpgradeStep& step) {
            progress.setLabelText(
                QStringLiteral("Veritabanı güncelleniyor: %1 (sürüm %2)").arg(step.title).arg(step.version));
            progress.setValue(done++);
            QApplication::processEvents();
        });
    } catch (const data::UpgradeError& e) {
        // Closed first, so that the window-modal progress window does not stand in front of the
        // message.
        progress.close();
        const QString where =
            QStringLiteral("\"%1\" veritabanı güncellenemedi: sürüm %2 adımı (%3) başarısız oldu.")
                .arg(shown)
                .arg(e.step().version)
                .arg(e.step().title);
        QString what;
        // The two outcomes ask different things of the user. A partial step calls for restoring
        // the backup; a step that was rolled back leaves a usable version, shown from reached()
        // because earlier steps of this run may have raised it above the version read at the
        // start.
        if (e.partial())
            what = QStringLiteral("Bu adım bir kısmı yazıldıktan sonra durdu; veritabanı tutarsız kalmış olabilir. "
                                  "Veritabanını güncellemeden önce alınan yedekten geri yükleyiniz:\n%1")
                       .arg(backupShown);
        else
            what = QStringLiteral("Bu adımın değişiklikleri geri alındı; veritabanı sürüm %1 olarak kaldı. "
                                  "Güncellemeden önce alınan yedek:\n%2")
                       .arg(e.reached())
                       .arg(backupShown);
        Messages::error(parent, where + QStringLiteral("\n\n") + what, QStringLiteral("Hata"), e.message());
        return false;
    } catch (const fb::Error& e) {
        // This error carries no step, so the message can only name the database and the backup.
        progress.close();
        Messages::error(parent,
                        QStringLiteral("\"%1\" veritabanı güncellenemedi. Güncellemeden önce alınan yedek:\n%2")
                            .arg(shown, backupShown),
                        QStringLiteral("Hata"), e.message());
        return false;
    }
    progress.setValue(pending + 1);
    return true;
}

}  // namespace velora::app

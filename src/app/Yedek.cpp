/*
 * Backs up, restores and checks the open company's database and refreshes its index statistics
 * from one dialog. Each long job goes through run(), which locks the buttons, passes the work to
 * runAside() and turns its text lines into progress; an fb::Error comes back to the calling
 * command, which words the message. A restore never writes over the live file: it fills a new
 * database beside it and then points the company's row in FIRMA_TANIM at the new name. After that
 * switch, or a failure once the connection was given up, the dialog closes, since the session can
 * no longer be used.
 */
#include "app/Yedek.h"

#include "app/Denetim.h"
#include "app/Yedekleme.h"
#include "data/OpenWindows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace velora::app {

using ui::Messages;

namespace {

// A verbose line of the engine's backup or restore that starts a table.
bool startsTable(const QString& line)
{
    // run() moves the bar by one for each such line. Other lines are shown and counted as text but
    // do not move it.
    return line.contains(QLatin1String("writing data for table"))
        || line.contains(QLatin1String("restoring data for table"));
}

}  // namespace

// The controls are built first and the commands connected last. Every button that could start or
// end something goes into buttons_, because run() disables exactly that list; a new command button
// has to be added there too, or it could be pressed during a running job.
TFrm_Yedek::TFrm_Yedek(Session& session, QWidget* parent)
    : QDialog(parent, ui::CommandWindow)
    , session_(session)
{
    setObjectName(QStringLiteral("Frm_Yedek"));
    setWindowTitle(QStringLiteral("Yedekle / Geri Yükle"));
    const bool local = !data::isServerFolder(session_.db.dataFolder);

    // Makes one file line and stores its edit in the member passed by reference. The member is set
    // before the lambda below copies the pointer, so the lambda holds the right edit even after
    // fileRow has returned.
    auto fileRow = [&](const QString& name, QLineEdit*& edit, bool forSaving, QPushButton* command) {
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        auto* pick = ui::commandButton(QStringLiteral("..."), this, name + QStringLiteral(" Seç"));
        pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        // On a server the file is one of the server's: typed, not browsed.
        pick->setVisible(local);
        connect(pick, &QPushButton::clicked, this, [this, edit, forSaving] {
            const QString file = pickFile(forSaving);
            // A cancelled file dialog gives an empty name, which leaves the text as it was.
            if (!file.isEmpty())
                edit->setText(QDir::toNativeSeparators(file));
        });
        buttons_ << pick << command;
        edit->setMinimumWidth(380);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Yedek Dosyası"), this));
        row->addWidget(edit, 1);
        row->addWidget(pick);
        row->addWidget(command);
        return row;
    };

    auto* yedekle = ui::commandButton(QStringLiteral("&Yedekle"), this, QStringLiteral("Yedekle"));
    auto* geriYukle = ui::commandButton(QStringLiteral("&Geri Yükle"), this, QStringLiteral("Geri Yükle"));
    auto* istatistik =
        ui::commandButton(QStringLiteral("İndeks İstatistiklerini Güncelle"), this, [this] { refreshStatistics(); });
    auto* denetle = ui::commandButton(QStringLiteral("Veritabanını &Denetle"), this,
                                      QStringLiteral("Veritabanını Denetle"));
    auto* kapat = ui::commandButton(QStringLiteral("&Kapat"), this, QStringLiteral("Kapat"));
    buttons_ << istatistik << denetle << kapat;

    auto* backupBox = new QGroupBox(QStringLiteral("Yedekle"), this);
    auto* backupLayout = new QVBoxLayout(backupBox);
    backupLayout->addLayout(fileRow(QStringLiteral("Yedek Dosyası"), edtYedek_, true, yedekle));
    // Has to follow fileRow(), which creates edtYedek_.
    proposeBackupName();
    // On a server the backups go into its "Yedek" under the names the
    // program makes: nothing to type.
    edtYedek_->setReadOnly(!local);

    auto* restoreBox = new QGroupBox(QStringLiteral("Geri Yükle"), this);
    auto* restoreLayout = new QVBoxLayout(restoreBox);
    restoreLayout->addLayout(fileRow(QStringLiteral("Geri Yüklenecek Dosya"), edtGeriYukle_, false, geriYukle));
    auto* note = new QLabel(QStringLiteral("Geri yüklemeden önce şu anki kayıtlar Yedek klasörüne yedeklenir. "
                                           "Firma başka bilgisayarlarda açıkken geri yükleme yapılamaz."),
                            this);
    note->setWordWrap(true);
    restoreLayout->addWidget(note);

    auto* careBox = new QGroupBox(QStringLiteral("Bakım"), this);
    auto* careLayout = new QVBoxLayout(careBox);
    chkOtomatik_ = new QCheckBox(QStringLiteral("Programdan çıkarken günde bir kez otomatik yedek al "
                                                "(son 14 günün yedeği saklanır)"),
                                 this);
    chkOtomatik_->setObjectName(QStringLiteral("Otomatik Yedek"));
    // Set before the signal is connected, so that showing the stored setting does not write it
    // again.
    chkOtomatik_->setChecked(autoBackupEnabled(session_.settingsDir));
    // The setting is written at once on each click, not when the window closes. If writing fails,
    // the box goes back to its former state, so it shows what is really stored.
    connect(chkOtomatik_, &QCheckBox::toggled, this, [this](bool on) {
        QString error;
        if (!setAutoBackupEnabled(session_.settingsDir, on, &error)) {
            Messages::error(this, QStringLiteral("Ayar kaydedilemedi: Ayarlar klasörüne yazılamadı."),
                            QStringLiteral("Hata"), error);
            // Without the blocker, setting the box back would emit toggled again and start a
            // second write.
            const QSignalBlocker block(chkOtomatik_);
            chkOtomatik_->setChecked(!on);
        }
    });
    careLayout->addWidget(chkOtomatik_);
    careLayout->addLayout(ui::buttonRow({istatistik, denetle}, {}));

    lblAdim_ = new QLabel(this);
    lblAdim_->setObjectName(QStringLiteral("Adım"));
    lblAdim_->setMinimumWidth(480);
    lblSatir_ = new QLabel(this);
    lblSatir_->setObjectName(QStringLiteral("Satır"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("İlerleme"));
    // A range of 0 to 1 at value 0 is an idle, empty bar. A range of 0 to 0 would make Qt show it
    // as busy.
    progress_->setRange(0, 1);
    progress_->setValue(0);

    auto* box = new QVBoxLayout(this);
    box->addWidget(backupBox);
    box->addWidget(restoreBox);
    box->addWidget(careBox);
    box->addWidget(lblAdim_);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(lblSatir_);
    box->addLayout(progressRow);
    box->addLayout(ui::buttonRow({}, {kapat}));

    connect(yedekle, &QPushButton::clicked, this, &TFrm_Yedek::backUp);
    connect(geriYukle, &QPushButton::clicked, this, &TFrm_Yedek::restore);
    connect(denetle, &QPushButton::clicked, this, &TFrm_Yedek::validate);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
}

// The path as the open connection has it, so the commands work on the very database in use.
QString TFrm_Yedek::databaseFile() const { return session_.dm->Database.params().database; }

// Joins any database path with the session's account. The live database and the newly restored one
// are both reached this way.
fb::ConnectParams TFrm_Yedek::databaseParams(const QString& file) const
{
    return {file, session_.db.user, session_.db.password};
}

// The company's title for the question before a restore. A failed query, a missing row or a blank
// title all leave the text empty, and the company code is shown instead.
QString TFrm_Yedek::companyTitle()
{
    QString title;
    Messages::attempt(this, [&] {
        title = fb::selectValue(session_.firma->IBTransaction,
                                QStringLiteral("select UNVANI from FIRMA_TANIM where FIRMA_KODU = :K"),
                                {{QStringLiteral("K"), session_.companyCode}})
                    .toString()
                    .trimmed();
    });
    return title.isEmpty() ? session_.companyCode : title;
}

void TFrm_Yedek::proposeBackupName()
{
    edtYedek_->setText(QDir::toNativeSeparators(backupFolder(session_.db.dataFolder) + QLatin1Char('/')
                                                + manualBackupName(session_.companyCode,
                                                                   QDateTime::currentDateTime())));
}

// The databases a backup must not be written over, handed to backupTargetRefusal(). The open
// company, FIRMA and the template are listed without a query, so they are in the list even when
// reading the other companies fails.
QStringList TFrm_Yedek::installationDatabases()
{
    const QString folder = session_.db.dataFolder;
    QStringList files {databaseFile(), data::firmaDatabaseFile(folder), data::templateDatabaseFile(folder)};
    // Every company's, not only the one open: the list may hold more.
    try {
        for (const auto& row : fb::selectRows(session_.firma->IBTransaction,
                                              QStringLiteral("select DATA_YOL from FIRMA_TANIM")))
            if (!row.value(0).toString().trimmed().isEmpty())
                files << data::companyDatabaseFile(folder, row.value(0).toString().trimmed());
    } catch (const fb::Error&) {
        // The folder's own rules still keep a backup out of the data folder.
    }
    return files;
}

// For saving, the full proposed path is the starting point, so the dialog opens in its folder with
// the name filled in. An empty edit starts in the backup folder.
QString TFrm_Yedek::pickFile(bool forSaving)
{
    const QString filter = QStringLiteral("Yedek dosyaları (*.fbk);;Bütün dosyalar (*)");
    const QString start = QDir::fromNativeSeparators(forSaving ? edtYedek_->text() : edtGeriYukle_->text());
    const QString dir = start.isEmpty() ? backupFolder(session_.db.dataFolder) : start;
    return forSaving ? QFileDialog::getSaveFileName(this, QStringLiteral("Yedek Dosyası"), dir, filter)
                     : QFileDialog::getOpenFileName(this, QStringLiteral("Geri Yüklenecek Dosya"), dir, filter);
}

// Counts the user's tables, leaving out system tables and views, as the length of the progress
// bar. An error gives 0, which run() shows as a busy bar. It uses a read-only transaction of its
// own and so leaves the program's other transactions alone.
int TFrm_Yedek::tableCount()
{
    int n = 0;
    try {
        fb::Transaction tr(session_.dm->Database, fb::Transaction::Mode::ReadOnly);
        n = fb::selectValue(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0 "
                                               "and RDB$VIEW_BLR is null"))
                .toInt();
        tr.commit();
    } catch (const fb::Error&) {
        // Without the count the bar only shows that work goes on.
    }
    return n;
}

// Runs work beside the window and shows its lines until it ends. expected is the number of tables,
// or 0 when the length is not known. On an fb::Error the closing lines are skipped, but the guard
// still unlocks the window; the caller then writes its own text into lblAdim_.
void TFrm_Yedek::run(const QString& step, int expected, const std::function<void(const fb::ServiceLine&)>& work)
{
    for (QPushButton* b : std::as_const(buttons_))
        b->setEnabled(false);
    chkOtomatik_->setEnabled(false);
    running_ = true;
    progress_->setRange(0, expected);
    progress_->setValue(0);
    lblAdim_->setText(step);
    lblSatir_->setText(QString());
    int lines = 0;
    int done = 0;
    static const QRegularExpression counted(QStringLiteral("^(\\d+)/(\\d+) (.*)$"));
    // Runs however the function is left. Without it an error would leave the buttons disabled and
    // running_ set, and the dialog could not be closed any more.
    auto restoreButtons = qScopeGuard([&] {
        for (QPushButton* b : std::as_const(buttons_))
            b->setEnabled(true);
        chkOtomatik_->setEnabled(true);
        running_ = false;
        if (progress_->maximum() == 0)
            progress_->setRange(0, 1);  // a busy bar stops
    });
    runAside(work, [&](const QString& line) {
        ++lines;
        // A line such as "3/12 ADI" sets the range to 12, the value to 3 and the text to the
        // step's name followed by "ADI". Lines of another form are taken as the engine's own
        // output.
        const auto m = counted.match(line);
        if (m.hasMatch()) {
            // "done/total name" of a step of our own.
            progress_->setRange(0, m.captured(2).toInt());
            progress_->setValue(m.captured(1).toInt());
            lblAdim_->setText(step + QStringLiteral(": ") + m.captured(3));
        } else {
            // The value is capped at expected, because a restore is measured by the live
            // database's tables and the backup may hold more: with 40 expected, a 41st table
            // leaves the bar at 40. With 0 expected the bar stays busy.
            if (startsTable(line) && expected > 0)
                progress_->setValue(qMin(++done, expected));
            QString shown = line.trimmed();
            // Only the tool's name at the start of the line is cut off; the rest is shown as it
            // came.
            shown.remove(QRegularExpression(QStringLiteral("^gbak:\\s*")));
            lblAdim_->setText(step + QStringLiteral(": ") + shown);
        }
        lblSatir_->setText(QStringLiteral("%1 satır").arg(lines));
    });
    progress_->setRange(0, 1);
    progress_->setValue(1);
    lblAdim_->setText(step + QStringLiteral(": tamamlandı."));
}

// Esc and the window's close box both end up here. While a job runs they do nothing, because the
// job still uses this object's members and widgets.
void TFrm_Yedek::reject()
{
    if (!running_)
        QDialog::reject();
}

void TFrm_Yedek::backUp()
{
    const QString target = QDir::fromNativeSeparators(edtYedek_->text().trimmed());
    if (target.isEmpty()) {
        Messages::warning(this, QStringLiteral("Yedek dosyasının adını giriniz."));
        return;
    }
    // Checked before any work begins, so a refused target is never touched. The list is read anew
    // each time, as companies may have been added since the window opened.
    const QString refusal = backupTargetRefusal(session_.db.dataFolder, target, installationDatabases());
    if (!refusal.isEmpty()) {
        Messages::warning(this, refusal);
        return;
    }
    const fb::ConnectParams params = databaseParams(databaseFile());
    try {
        run(QStringLiteral("Yedek alınıyor"), tableCount(),
            [&](const fb::ServiceLine& line) { backupTo(params, target, line); });
    } catch (const fb::Error& e) {
        lblAdim_->setText(QStringLiteral("Yedek alınamadı."));
        Messages::error(this, backupFailureText(target), QStringLiteral("Hata"), e.message());
        return;
    }
    Messages::information(this, QStringLiteral("Yedek alındı:\n%1").arg(QDir::toNativeSeparators(target)));
    if (edtYedek_->isReadOnly())
        proposeBackupName();  // the next backup gets a name of its own
}

// The parameters are copied here, before the work starts, so the work does not touch the program's
// own connection. The lines it sends have the "done/total name" form that run() reads, which turns
// the busy bar into a measured one.
void TFrm_Yedek::refreshStatistics()
{
    const fb::ConnectParams params = session_.dm->Database.params();
    try {
        run(QStringLiteral("İndeks istatistikleri güncelleniyor"), 0, [&](const fb::ServiceLine& line) {
            // A connection of its own, on the thread that does the work.
            fb::Attachment att;
            att.attach(params);
            fb::refreshIndexStatistics(att, [&](int done, int total, const QString& name) {
                line(QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(name));
            });
        });
    } catch (const fb::Error& e) {
        lblAdim_->setText(QStringLiteral("İndeks istatistikleri güncellenemedi."));
        Messages::standardError(this, QStringLiteral("İndeks istatistikleri güncellenemedi."), e.message());
        return;
    }
    Messages::information(this, QStringLiteral("İndeks istatistikleri güncellendi."));
}

// Two different failures are kept apart. An fb::Error means the check itself could not run and
// says nothing about the database; a filled list means the check ran and found damage.
void TFrm_Yedek::validate()
{
    const QString file = databaseFile();
    const fb::ConnectParams params = databaseParams(file);
    QStringList faults;
    try {
        // faults is written by the work and read only after run() has returned, so the two do not
        // meet.
        run(QStringLiteral("Veritabanı denetleniyor"), 0,
            [&](const fb::ServiceLine&) { faults = checkDatabase(params); });
    } catch (const fb::Error& e) {
        lblAdim_->setText(QStringLiteral("Veritabanı denetlenemedi."));
        Messages::error(this,
                        QStringLiteral("Veritabanı denetlenemedi: \"%1\". Denetim hizmeti çalıştırılamadı; "
                                       "veritabanı hakkında bir şey söylenemiyor.\n\nAyrıntıdaki veritabanı "
                                       "iletisini teknik desteğe iletiniz.")
                            .arg(QDir::toNativeSeparators(file)),
                        QStringLiteral("Hata"), e.message());
        return;
    }
    if (faults.isEmpty()) {
        lblAdim_->setText(QStringLiteral("Veritabanı denetlendi: hata bulunmadı."));
        Messages::information(this, QStringLiteral("Veritabanı denetlendi: hata bulunmadı. Veritabanı sağlam."));
        return;
    }
    const QString detail = faults.join(QLatin1Char('\n'));
    // Writing is stopped and the check marked as due before the message appears, so both already
    // hold while the user is still reading it.
    stopWritingForDamage(session_.dm->Database, detail);
    markCheckDue(session_.settingsDir, session_.companyCode, file);
    lblAdim_->setText(QStringLiteral("Veritabanı denetlendi: hata bulundu."));
    Messages::error(this,
                    QStringLiteral("Veritabanı denetiminde hata bulundu (%1 satır, ayrıntıda).\n\n")
                            .arg(faults.size())
                        + damageNotice(session_.db.dataFolder, session_.companyCode, file),
                    QStringLiteral("Hata"), detail);
}

// Goes from the cheap checks to the costly ones, and asks the user only when nothing stands in the
// way: a source is named, it exists, no card is open and nobody else is attached. Nothing is
// changed before the question is answered with yes.
void TFrm_Yedek::restore()
{
    const QString source = QDir::fromNativeSeparators(edtGeriYukle_->text().trimmed());
    if (source.isEmpty()) {
        Messages::warning(this, QStringLiteral("Geri yüklenecek yedek dosyasını seçiniz."));
        return;
    }
    // Only a local file can be looked at from here. With a server folder the path is the server's,
    // and a wrong one shows up as an error of the restore.
    if (!data::isServerFolder(session_.db.dataFolder) && !QFileInfo(source).isFile()) {
        Messages::warning(this,
                          QStringLiteral("Yedek dosyası bulunamadı:\n%1").arg(QDir::toNativeSeparators(source)));
        return;
    }
    if (!data::OpenWindows::unfinishedCards().isEmpty()) {
        Messages::warning(this, QStringLiteral("Açık kartlar var. Geri yüklemeden önce açık kartları kaydedip "
                                               "kapatınız."));
        return;
    }
    // This only catches the usual case early. Someone may still log in during the long backup and
    // restore, which is why restoreInto() shuts the old database down before it switches.
    QStringList others;
    if (!Messages::attempt(this, [&] { others = fb::otherAttachments(session_.dm->Database); }))
        return;
    if (!others.isEmpty()) {
        Messages::warning(this,
                          QStringLiteral("Firma başka bilgisayarlarda ya da başka bir programda açık. Geri "
                                         "yüklemeden önce firmayı kullanan bütün bilgisayarlarda programı "
                                         "kapatınız."),
                          QStringLiteral("Uyarı"), others.join(QLatin1Char('\n')));
        return;
    }
    if (!Messages::confirm(this,
                           QStringLiteral("\"%1\" firmasının (%2) bütün kayıtları \"%3\" yedeğindeki kayıtlarla "
                                          "değiştirilecek.\n\nŞu anki kayıtlar önce Yedek klasörüne yedeklenecek. "
                                          "Geri yükleme bitince program kapanacak; yeniden giriş yapmanız "
                                          "gerekecek.\n\nGeri yükleme yapılsın mı?")
                               .arg(companyTitle(), session_.companyCode, QDir::toNativeSeparators(source))))
        return;
    // Three outcomes: success closes with accept(); a failure after the connection was given up
    // closes with reject(); an earlier failure leaves the dialog open and the company usable as
    // before.
    if (restoreInto(source)) {
        Messages::information(this, QStringLiteral("Geri yükleme tamamlandı. Program kapanacak; programı yeniden "
                                                   "açıp giriş yapınız."));
        accept();
    } else if (sessionClosed_) {
        reject();
    }
}

// Works in an order that keeps the live records until the new ones are in place: back up the live
// database, restore into a new file, disconnect, shut the old database down, change FIRMA_TANIM,
// and only then remove the old file. Each failure before the change is committed returns false
// with the company's row still naming the old file.
bool TFrm_Yedek::restoreInto(const QString& source)
{
    const QString folder = session_.db.dataFolder;
    const bool server = data::isServerFolder(folder);
    const QString live = databaseFile();
    const QDateTime now = QDateTime::currentDateTime();
    const int tables = tableCount();

    const bool damaged = session_.dm->Database.isDamaged();
    // Becomes true when the damaged database could not be backed up. Its file is then the only
    // copy of those records, so the removal at the end has to pass over it.
    bool keepLive = false;
    // The live database first, whatever follows.
    const QString before = backupFolder(folder) + QLatin1Char('/') + beforeRestoreBackupName(session_.companyCode, now);
    try {
        run(QStringLiteral("Şu anki kayıtlar yedekleniyor"), tables,
            [&](const fb::ServiceLine& line) { backupTo(databaseParams(live), before, line); });
    } catch (const fb::Error& e) {
        // A damaged database may not back up at all: it is then kept as it is
        // beside the restored one, for whoever can mend it.
        if (!damaged) {
            Messages::error(this, backupFailureText(before) + QStringLiteral("\n\nGeri yükleme yapılmadı."),
                            QStringLiteral("Hata"), e.message());
            return false;
        }
        if (!Messages::confirm(this, QStringLiteral("Hasarlı veritabanının yedeği alınamadı. Hasarlı dosya "
                                                    "\"%1\" olduğu gibi bırakılıp yedek geri yüklensin mi?")
                                         .arg(QDir::toNativeSeparators(live))))
            return false;
        keepLive = true;
    }

    // Into a new file beside it: the live file stays as it is until the
    // company is pointed at the restored one.
    // A name no database has: a failed restore drops what it made, and only that.
    auto taken = [&](const QString& file) {
        if (!server)
            return QFileInfo::exists(file) || QFileInfo::exists(unfinishedRestoreName(file));
        try {
            fb::Attachment att;
            att.attach(databaseParams(file));
            return true;
        } catch (const fb::Error&) {
            return false;
        }
    };
    QDateTime moment = now;
    QString name = data::newCompanyDatabaseName(moment);
    // Each round moves the moment one second on: if the name for 10:15:30 is taken, the one for
    // 10:15:31 is tried, until a free one turns up.
    while (taken(data::companyDatabaseFile(folder, name)))
        name = data::newCompanyDatabaseName(moment = moment.addSecs(1));
    const QString target = data::companyDatabaseFile(folder, name);
    try {
        run(QStringLiteral("Yedek geri yükleniyor"), tables,
            [&](const fb::ServiceLine& line) { restoreTo(databaseParams(target), target, pathOnServer(source), line); });
    } catch (const fb::Error& e) {
        dropQuietly(target);
        Messages::error(this,
                        QStringLiteral("Yedek geri yüklenemedi: \"%1\" bir veritabanı yedeği değil, bozuk ya da "
                                       "okunamıyor; ya da diskte yer kalmamış.\n\nFirmanın kayıtları "
                                       "değişmedi.")
                            .arg(QDir::toNativeSeparators(source)),
                        QStringLiteral("Hata"), e.message());
        return false;
    }

    // Nobody may go on writing into the old file: the engine takes it away
    // from everyone, and refuses while anyone else is still on it.
    lblAdim_->setText(QStringLiteral("Firma yeni veritabanına geçiriliyor..."));
    // Set before disconnecting, so that restore() closes the dialog even when the disconnect
    // throws or a later step fails.
    sessionClosed_ = true;
    try {
        session_.dm->disconnectDb();
    } catch (const fb::Error&) {
        // The connection is gone all the same; what it held is rolled back.
    }
    // Up to here another computer could still have opened the company. If the shutdown is refused,
    // the new copy is dropped and the old file stays in use; switching anyway would lose whatever
    // the other side goes on writing.
    try {
        fb::shutDownDatabase(databaseParams(live));
    } catch (const fb::Error& e) {
        dropQuietly(target);
        Messages::warning(this,
                          QStringLiteral("Geri yükleme yapılmadı: firma başka bir bilgisayarda açıldı. Firmanın "
                                         "kayıtları değişmedi.\n\nProgram kapanacak; firmayı kullanan bütün "
                                         "bilgisayarlarda programı kapattıktan sonra yeniden deneyiniz."),
                          QStringLiteral("Uyarı"), e.message());
        return false;
    }
    try {
        // Only the bare name is stored; companyDatabaseFile() joins it with the data folder, as
        // was done for target above.
        fb::exec(session_.firma->IBTransaction,
                 QStringLiteral("update FIRMA_TANIM set DATA_YOL = :Y where FIRMA_KODU = :K"),
                 {{QStringLiteral("Y"), name}, {QStringLiteral("K"), session_.companyCode}});
        // This commit is the switch: before it a login opens the old database, after it the
        // restored one. The retaining form keeps the shared transaction usable.
        session_.firma->IBTransaction.commitRetaining();
    } catch (const fb::Error& e) {
        // Undoes the two steps before: the row keeps its old name and the old database is opened
        // to others again, as it was shut down above. An error in here is swallowed so that the
        // user sees the first one, which is the cause.
        try {
            session_.firma->IBTransaction.rollbackRetaining();
            fb::bringDatabaseOnline(databaseParams(live));
        } catch (const fb::Error&) {
        }
        dropQuietly(target);
        Messages::error(this,
                        QStringLiteral("Geri yükleme yapılmadı: firma listesine yazılamadı. Firmanın kayıtları "
                                       "değişmedi.\n\nProgram kapanacak."),
                        QStringLiteral("Hata"), e.message());
        return false;
    }
    // The old file has its backup; here it is removed. A server's stays,
    // closed to everyone, for its administrator.
    if (!server && !keepLive)
        QFile::remove(live);
    restored_ = true;
    return true;
}

// Clears away a restored copy that will not be used. Attaching and dropping works for a complete
// database; a half-made local file that cannot be attached is then deleted as a plain file. Errors
// are ignored because the callers are already reporting the failure that led here.
void TFrm_Yedek::dropQuietly(const QString& file)
{
    try {
        fb::Attachment att;
        att.attach(databaseParams(file));
        att.dropDatabase();
    } catch (const fb::Error&) {
    }
    if (!data::isServerFolder(file))
        QFile::remove(file);
}

}  // namespace velora::app

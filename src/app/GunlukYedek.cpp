/*
 * Takes the day's backup of a company database behind an application-modal window. runIfDue()
 * decides whether one is needed, and run() checks the database, then backs it up. Only a finished
 * backup leads to the clearing of old ones. The button and the time limit both stop the backup
 * through cancel_, which backupTo() receives by pointer; the button's enabled state tells the two
 * apart afterwards.
 */
#include "app/GunlukYedek.h"

#include "app/Denetim.h"
#include "app/Yedekleme.h"
#include "data/DataPaths.h"
#include "platform/ui/WindowParts.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velora::app {

// 30 * 60 * 1000 is 1,800,000 ms, half an hour for the check and the backup together.
int TFrm_Gunluk_Yedek::timeLimitMs = 30 * 60 * 1000;
int TFrm_Gunluk_Yedek::failureShownMs = 6000;

TFrm_Gunluk_Yedek::TFrm_Gunluk_Yedek(QWidget* parent)
    : QDialog(parent, ui::CommandWindow)
{
    setObjectName(QStringLiteral("Frm_Gunluk_Yedek"));
    setWindowTitle(QStringLiteral("Günlük Yedek"));
    setWindowModality(Qt::ApplicationModal);
    lblAdim_ = new QLabel(QStringLiteral("Günlük yedek alınıyor..."), this);
    lblAdim_->setObjectName(QStringLiteral("Adım"));
    lblAdim_->setWordWrap(true);
    lblAdim_->setMinimumWidth(420);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("İlerleme"));
    // An empty range makes the bar show activity without a percentage, as the amount of work is
    // not known.
    progress_->setRange(0, 0);
    btnVazgec_ = ui::commandButton(QStringLiteral("&Vazgeç"), this, QStringLiteral("Vazgeç"));
    connect(btnVazgec_, &QPushButton::clicked, this, [this] {
        cancel_ = true;
        lblAdim_->setText(QStringLiteral("Yedek durduruluyor..."));
        // Besides preventing a second click, the disabled button records that the user asked for
        // the stop; run() reads it when the backup fails.
        btnVazgec_->setEnabled(false);
    });
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblAdim_);
    box->addWidget(progress_);
    box->addLayout(ui::buttonRow({}, {btnVazgec_}));
}

// Escape and the window's close button act as a click on the button. The base method is not
// called, so the window stays until the work has ended, and further attempts do nothing while the
// button is disabled.
void TFrm_Gunluk_Yedek::reject()
{
    if (btnVazgec_->isEnabled())
        btnVazgec_->click();
}

TFrm_Gunluk_Yedek::Result TFrm_Gunluk_Yedek::runIfDue(const fb::ConnectParams& params, const QString& dataFolder,
                                                      const QString& companyCode, const QString& settingsDir,
                                                      QWidget* parent)
{
    if (!autoBackupEnabled(settingsDir))
        return NotDue;
    if (data::isServerFolder(dataFolder)) {
        // The server's files are its administrator's to back up and clear.
        return NotDue;
    }
    const QDate today = QDate::currentDate();
    const QString folder = backupFolder(dataFolder);
    const QString target = folder + QLatin1Char('/') + dailyBackupName(companyCode, today);
    // The name carries the date, so the file itself tells that today's backup was taken: a second
    // call on the same day stops here.
    if (QFileInfo::exists(target))
        return NotDue;
    TFrm_Gunluk_Yedek window(parent);
    const Result result = window.run(params, target, companyCode, settingsDir);
    if (result == Done) {
        // Reached only after a new backup is in place, so a failed, cancelled or damaged day costs
        // no older backup.
        const QStringList removed = pruneDailyBackups(folder, companyCode, today);
        logBackup(settingsDir, QStringLiteral("%1: günlük yedek alındı: %2%3")
                                   .arg(companyCode, target,
                                        removed.isEmpty() ? QString()
                                                          : QStringLiteral("; silinen eski yedekler: ")
                                                                + removed.join(QStringLiteral(", "))));
    }
    return result;
}

TFrm_Gunluk_Yedek::Result TFrm_Gunluk_Yedek::run(const fb::ConnectParams& params, const QString& target,
                                                 const QString& companyCode, const QString& settingsDir)
{
    show();
    QTimer limit;
    limit.setSingleShot(true);
    // Only the flag is set and the button stays enabled, unlike after a click.
    connect(&limit, &QTimer::timeout, this, [this] { cancel_ = true; });
    limit.start(timeLimitMs);

    lblAdim_->setText(QStringLiteral("Veritabanı denetleniyor..."));
    QStringList faults;
    try {
        // The check is not given the flag, so a stop asked for meanwhile reaches the work only
        // when backupTo() gets it.
        runAside([&](const fb::ServiceLine&) { faults = checkDatabase(params); }, [](const QString&) {});
    } catch (const fb::Error& e) {
        // A check that cannot run decides nothing; the backup goes on.
        logBackup(settingsDir, QStringLiteral("%1: veritabanı denetlenemedi: %2").arg(companyCode, e.message()));
    }
    if (!faults.isEmpty()) {
        logBackup(settingsDir, QStringLiteral("%1: veritabanı denetiminde hata bulundu, günlük yedek alınmadı: %2")
                                   .arg(companyCode, faults.join(QStringLiteral("; "))));
        // Makes the next login run the full check, even if this session then ends cleanly.
        markCheckDue(settingsDir, companyCode, params.database);
        showOutcome(QStringLiteral("Firma veritabanı hasarlı: \"%1\" dosyasının denetiminde hata bulundu. "
                                   "Hasarlı veritabanı eski yedeklerin yerini almasın diye günlük yedek "
                                   "alınmadı.\n\nBir sonraki girişte veritabanı yeniden denetlenir ve hasar "
                                   "sürdükçe açılmaz. Veritabanını son yedekten geri yükleyiniz; yedek yoksa "
                                   "teknik desteğe başvurunuz. Ayrıntı: Ayarlar/Yedek.log")
                        .arg(QDir::toNativeSeparators(params.database)));
        return Damaged;
    }

    lblAdim_->setText(QStringLiteral("Günlük yedek alınıyor..."));
    int lines = 0;
    try {
        runAside([&](const fb::ServiceLine& line) { backupTo(params, target, line, &cancel_); },
                 [&](const QString&) {
                     lblAdim_->setText(QStringLiteral("Günlük yedek alınıyor... (%1 satır)").arg(++lines));
                 });
        return Done;
    } catch (const fb::Error& e) {
        // A click sets the flag and disables the button, giving Cancelled without a notice. The
        // time limit sets the flag alone, giving Failed with the text about time. An error with
        // the flag unset gives Failed with the general text.
        const bool byUser = cancel_ && !btnVazgec_->isEnabled();
        logBackup(settingsDir, QStringLiteral("günlük yedek alınamadı: %1: %2")
                                   .arg(target, byUser ? QStringLiteral("kullanıcı vazgeçti") : e.message()));
        if (byUser)
            return Cancelled;
        showOutcome(cancel_ ? QStringLiteral("Günlük yedek zamanında bitmedi ve durduruldu.")
                            : backupFailureText(target));
        return Failed;
    }
}

void TFrm_Gunluk_Yedek::showOutcome(const QString& text)
{
    // Shown for a few seconds, then the exit goes on.
    lblAdim_->setText(text);
    progress_->hide();
    adjustSize();  // the longer text shown whole
    // The old click handler would announce a stop and disable the button; from here on a click
    // only closes the notice.
    disconnect(btnVazgec_, nullptr, this, nullptr);
    btnVazgec_->setText(QStringLiteral("Tamam"));
    btnVazgec_->setObjectName(QStringLiteral("Tamam"));
    btnVazgec_->setEnabled(true);
    QEventLoop wait;
    connect(btnVazgec_, &QPushButton::clicked, &wait, &QEventLoop::quit);
    // The click or the timeout ends the wait, whichever comes first. With the loop as its context,
    // a timeout still pending after a click is dropped with the loop.
    QTimer::singleShot(failureShownMs, &wait, &QEventLoop::quit);
    wait.exec();
}

}  // namespace velora::app

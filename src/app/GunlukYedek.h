#pragma once
// The day's automatic backup of the company database as the program ends:
// once a day, into "Yedek" in the data folder, the daily backups of the last
// 14 days kept. The database is checked first (the engine's full check):
// a damaged one is not backed up (its backup would push a sound one out of
// the 14 days), the user is told, and the next login checks it again and
// refuses to open it while the damage stands. A small window shows it running and offers "Vazgeç"; the
// backup also gives up after a time limit, so the exit never waits forever.
// A failure is written to Ayarlar/Yedek.log and shown for a few seconds.

#include "platform/fb/Fb.h"

#include <QDate>
#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velora::app {

class TFrm_Gunluk_Yedek : public QDialog {
    Q_OBJECT
public:
    enum Result { NotDue, Done, Failed, Cancelled, Damaged };

    // Runs the day's backup when it is due (turned on, a local data folder,
    // none made today) and tells what happened.
    static Result runIfDue(const fb::ConnectParams& params, const QString& dataFolder, const QString& companyCode,
                           const QString& settingsDir, QWidget* parent = nullptr);

    // How long the backup may take, and how long a failure stays on the
    // screen (tests shorten them).
    static int timeLimitMs;
    static int failureShownMs;

protected:
    // Escape stops the backup as "Vazgeç" does, or ends the failure's showing.
    void reject() override;

private:
    explicit TFrm_Gunluk_Yedek(QWidget* parent);
    Result run(const fb::ConnectParams& params, const QString& target, const QString& companyCode,
               const QString& settingsDir);
    // Shows text in place of the progress until "Tamam" or a few seconds pass.
    void showOutcome(const QString& text);

    QLabel* lblAdim_;
    QProgressBar* progress_;
    QPushButton* btnVazgec_;
    std::atomic_bool cancel_ = false;
};

}  // namespace velora::app

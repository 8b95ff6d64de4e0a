#pragma once
// "Yedekle / Geri Yükle": backs the open company's database up into a file,
// restores it from one, checks the database ("Veritabanını Denetle"),
// refreshes the index statistics and turns the daily backup at exit on or
// off, with the progress of the running step.
//
// A restore asks first, naming the company, refuses while another
// workstation has the company open, backs the live database up, restores
// into a new file beside it and points the company at that file. The
// program then ends, for the user to log in again on the restored data.

#include "app/Session.h"
#include "platform/fb/Services.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velora::app {

class TFrm_Yedek : public QDialog {
    Q_OBJECT
public:
    TFrm_Yedek(Session& session, QWidget* parent = nullptr);

    // The restore finished: the company now works on the restored file.
    bool restored() const { return restored_; }
    // The session's connection to the company was closed by a restore
    // (finished or not): the program has to end, the user was told so.
    bool sessionClosed() const { return sessionClosed_; }

    void backUp();
    void restore();
    void refreshStatistics();
    // The engine's full check of the company database. Damage found stops
    // the writing into it for this session, and the next login checks it
    // again (and refuses it while the damage stands).
    void validate();

protected:
    // Escape does not close the window while a step runs.
    void reject() override;

private:
    QString companyTitle();
    QString databaseFile() const;
    // The files of this installation's databases, which no backup may replace.
    QStringList installationDatabases();
    // A new name in the data folder's "Yedek" for the next backup.
    void proposeBackupName();
    fb::ConnectParams databaseParams(const QString& file) const;
    QString pickFile(bool forSaving);
    // Runs a step beside the event loop; its lines count towards a bar of
    // expected steps (0: a busy bar), the latest shown as the current step.
    void run(const QString& step, int expected, const std::function<void(const fb::ServiceLine&)>& work);
    int tableCount();
    bool restoreInto(const QString& source);
    void dropQuietly(const QString& file);

    Session& session_;
    QLineEdit* edtYedek_;
    QLineEdit* edtGeriYukle_;
    QCheckBox* chkOtomatik_;
    QLabel* lblAdim_;
    QLabel* lblSatir_;
    QProgressBar* progress_;
    QList<QPushButton*> buttons_;
    bool restored_ = false;
    bool sessionClosed_ = false;
    bool running_ = false;
};

}  // namespace velora::app

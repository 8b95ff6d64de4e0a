#include "platform/desktop/Credentials.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace velora::desktop {

KeychainStore::KeychainStore(const QString& service, int timeoutMs)
    : service_(service)
    , timeoutMs_(timeoutMs)
{
}

// Starts the job and waits for it. The job deletes itself when it finishes,
// so one that outlives the wait (a store answering late) is still cleaned up;
// the handler is tied to the local loop and so is dropped with it. onDone
// runs only for a job that finished without error in time.
template <typename JobT, typename Done>
bool KeychainStore::run(JobT* job, Done onDone)
{
    job->setAutoDelete(true);
    if (!available_) {
        job->deleteLater();
        if (error_.isEmpty())
            error_ = QStringLiteral("No credential store answers.");
        return false;
    }
    QEventLoop loop;
    bool ok = false;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        ok = j->error() == QKeychain::NoError;
        if (ok)
            onDone(static_cast<JobT*>(j));
        else
            error_ = j->errorString();
        if (j->error() == QKeychain::NoBackendAvailable || j->error() == QKeychain::NotImplemented)
            available_ = false;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs_, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        available_ = false;
        error_ = QStringLiteral("The credential store did not answer within %1 ms.").arg(timeoutMs_);
    }
    return ok;
}

std::optional<QString> KeychainStore::read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    std::optional<QString> secret;
    run(job, [&](QKeychain::ReadPasswordJob* j) { secret = j->textData(); });
    return secret;
}

bool KeychainStore::write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(secret);
    return run(job, [](QKeychain::WritePasswordJob*) {});
}

void KeychainStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    run(job, [](QKeychain::DeletePasswordJob*) {});
}

}  // namespace velora::desktop

#pragma once
// Secrets kept in the desktop's credential store (Secret Service, KWallet,
// the Windows credential manager, the macOS keychain) instead of in files.

#include <QString>
#include <optional>

namespace velora::desktop {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The secret kept under the key; nothing when there is none or when no
    // store answers.
    virtual std::optional<QString> read(const QString& key) = 0;
    // False when the secret could not be kept; errorText() then says why.
    virtual bool write(const QString& key, const QString& secret) = 0;
    virtual void remove(const QString& key) = 0;
    // The store's own text of the latest failure.
    virtual QString errorText() const { return {}; }
};

// The desktop's store through QtKeychain. Its jobs are asynchronous; each call
// waits for its job in a local event loop, at most timeoutMs, so a store that
// never answers (no session bus, locked wallet left open) cannot hang the
// caller. Once the store has failed to answer, later calls give up at once.
class KeychainStore : public CredentialStore {
public:
    explicit KeychainStore(const QString& service, int timeoutMs = 5000);
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& secret) override;
    void remove(const QString& key) override;
    QString errorText() const override { return error_; }

    bool isAvailable() const { return available_; }

private:
    template <typename JobT, typename Done>
    bool run(JobT* job, Done onDone);

    QString service_;
    int timeoutMs_;
    bool available_ = true;
    QString error_;
};

}  // namespace velora::desktop

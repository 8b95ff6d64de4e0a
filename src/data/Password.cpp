/*
 * Hashes user passwords for storage and checks a typed password against a stored hash. Both
 * operations first make sure libsodium is initialised; the check also refuses a stored value that
 * lacks the library's hash prefix, so plain text never matches.
 */
#include "data/Password.h"

#include <sodium.h>

#include <stdexcept>

namespace velora::data {

namespace {
void ensureSodium()
{
    // A function-local static runs the initialisation once, even when threads arrive together.
    // libsodium answers 1 when it was already initialised, so 0 and 1 both count as ready.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool verifyPassword(const QString& stored, const QString& password)
{
    ensureSodium();
    if (!isPasswordHash(stored))
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    // Salt and cost are read from the stored string, so hashes made with other cost settings still
    // verify.
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size()))
        == 0;
}

}  // namespace velora::data

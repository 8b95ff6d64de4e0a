#pragma once
// User passwords are kept as salted Argon2id hashes (libsodium's string form,
// which carries its own salt and cost parameters).

#include <QString>

namespace velora::data {

QString hashPassword(const QString& password);
// True when stored is a hash made by hashPassword that matches password.
bool verifyPassword(const QString& stored, const QString& password);
// True when stored has the form of a hash made by hashPassword.
bool isPasswordHash(const QString& stored);

}  // namespace velora::data

#pragma once
// The reversible text form of a remembered password in older Acilis.ini
// files (key SIFRE): the password's bytes packed six bits at a time onto a
// table of 64 printable characters, without padding. Three characters
// become four, one or two left over become two or three.
//
// Characters up to code 255 are one byte each; a password holding any
// character above 255 (ı, ş, ğ ...) is taken as its UTF-8 bytes instead.
// Only reading such a value is still needed: remembered passwords now live
// in the desktop's credential store.

#include <QString>

namespace velora::app {

QString encodeSifre(const QString& password);
// Decoding stops at the first character that is not in the table and keeps
// what it has; an empty text gives an empty password.
QString decodeSifre(const QString& encoded);

}  // namespace velora::app

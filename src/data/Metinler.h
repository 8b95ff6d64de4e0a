#pragma once
// Texts that several windows show the user, each written once.

#include <QString>

namespace velora::data::metin {

inline const QString KayitBulunamadi = QStringLiteral("Kayıt Bulunumadı !");
inline const QString SilinecekKayitYok = QStringLiteral("Silinecek kayıt bulunumadı !");
inline const QString SilinsinMi = QStringLiteral("Seçili kaydı silmek istiyor musunuz ?");
inline const QString SiparisSilinmis = QStringLiteral("Sipariş bulunamadı; başka bir kullanıcı silmiş olabilir.");
// The command that switches a grouped list to all its rows and back.
inline const QString TumunuGoster = QStringLiteral("Tümünü Göster");
inline const QString Gruplandir = QStringLiteral("Gruplandır");

}  // namespace velora::data::metin

#pragma once
// The drivers' page as HTML for a phone's browser: plain forms, one style
// sheet served by the service, no script. Every value from the database is
// escaped; messages are the service's own texts chosen by a code, never text
// taken from a request.

#include "kurye/KuryeVerisi.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velora::kurye {

QString html(const QString& text);  // escapes & < > " '

// The login form; formToken is sent back with it.
QByteArray girisSayfasi(const QByteArray& formToken, const QString& mesaj, bool hata);

// The person's orders with their three commands each.
QByteArray siparisSayfasi(const QString& personel, const QByteArray& formToken, const QVector<Siparis>& siparisler,
                          const QList<QPair<qint64, QString>>& odemeTipleri, const QString& mesaj, bool hata);

// A short page for a refusal or an error, with a way back.
QByteArray mesajSayfasi(const QString& baslik, const QString& metin);

// The texts of the message codes a command redirects with ("?m=...").
QString mesajMetni(const QString& kod, bool* hata);

// Money as the page shows it: "1.234,50 ₺".
QString para(double v);
// A number typed on a phone: "12,5" or "12.5"; nothing when not a number.
std::optional<double> sayiOku(const QString& text);

}  // namespace velora::kurye

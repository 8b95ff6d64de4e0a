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

// Seconds after which the list asks for itself again, so that an order
// assigned meanwhile appears (the pages with a form to fill never do).
constexpr int ListeYenileme = 30;

// The person's orders with their three commands each: "Yola Çıktım" at
// once, the other two through their own page.
QByteArray siparisSayfasi(const QString& personel, const QByteArray& formToken, const QVector<Siparis>& siparisler,
                          const QString& mesaj, bool hata);

enum class Komut { Teslim, Edilemedi };
// The form of "Teslim Ettim" (amount, payment type, empties) or of "Teslim
// Edilemedi" (the reason) for one order.
QByteArray komutSayfasi(const QString& personel, const QByteArray& formToken, const Siparis& s, Komut komut,
                        const QList<QPair<qint64, QString>>& odemeTipleri);

// A short page for a refusal or an error, with a way back.
QByteArray mesajSayfasi(const QString& baslik, const QString& metin);

// The texts of the message codes a command redirects with ("?m=...").
QString mesajMetni(const QString& kod, bool* hata);

// Money as the page shows it: "1.234,50 ₺".
QString para(double v);
// A number typed on a phone: "12,5" or "12.5"; nothing when not a number.
std::optional<double> sayiOku(const QString& text);

}  // namespace velora::kurye

/*
 * Builds the pages as HTML strings and returns them as UTF-8 bytes. Small builders turn an order,
 * a form or the top band into a fragment; the page functions join the fragments and hand them to
 * sayfa(), which adds the head and the frame. Values are escaped with html() where they enter a
 * fragment, so a finished fragment is joined as it is and must not be escaped again. No call
 * leaves state behind for the next one.
 */
#include "kurye/Sayfa.h"

#include <QLocale>
#include <QUrl>

#include <cmath>

namespace velora::kurye {

namespace {

const QLocale Turkce(QLocale::Turkish, QLocale::Turkey);

// `yenile`: seconds after which the browser asks for the list again (0: never).
QByteArray sayfa(const QString& baslik, const QString& govde, int yenile = 0)
{
    // The refresh goes to "/" without a query, so a message that came with "?m=..." is gone after
    // the next reload. With 0 the element is left out and %3 below becomes empty.
    const QString tazele =
        yenile > 0 ? QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1; url=/\">").arg(yenile) : QString();
    // The title is escaped here, while govde must arrive as finished HTML. One arg() call inserts
    // all three texts and does not search them for place markers, so a body holding "%20" from a
    // map link stays whole.
    return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">%3"
                           "<title>%1</title><link rel=\"stylesheet\" href=\"/kurye.css\"></head>"
                           "<body>%2</body></html>\n")
                .arg(html(baslik), govde, tazele))
        .toUtf8();
}

// Only the value is escaped; the name goes in as given and has to be a plain ASCII word.
QString gizli(const char* name, const QString& value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(QLatin1String(name), html(value));
}

// Whole quantities are shown without decimals, others with two: 3 gives "3" and 2.5 gives "2,50".
// The tolerance lets a value such as 2.9999999999 count as whole.
QString miktar(double v) { return Turkce.toString(v, 'f', std::abs(v - std::round(v)) < 1e-9 ? 0 : 2); }

// Only 2 has a text of its own, every other status reads "Yeni". siparisKarti() tests the same 2
// before it offers "Yola Çıktım".
QString durumMetni(int durum)
{
    switch (durum) {
    case 2:
        return QStringLiteral("Yolda");
    default:
        return QStringLiteral("Yeni");
    }
}

// What the door needs of an order: customer, address and directions, the
// telephone, the lines and the amount to collect.
QString kartBilgisi(const Siparis& s)
{
    QString h = QStringLiteral("<header><span class=\"no\">%1</span>"
                               "<span class=\"saat\">%2</span><span class=\"durum d%3\">%4</span></header>")
                    .arg(s.id)
                    .arg(s.saat.toString(QStringLiteral("HH:mm")))
                    .arg(s.durum)
                    .arg(durumMetni(s.durum));
    h += QStringLiteral("<h2>%1</h2>").arg(html(s.musteri));
    if (!s.adres.isEmpty()) {
        // Encoding keeps a "&" or "#" in the address from ending the query. The result is full of
        // sequences such as %20, so it is inserted by the same arg() call as the address; a second
        // chained call could take them for place markers.
        const QString q = QString::fromLatin1(QUrl::toPercentEncoding(s.adres));
        h += QStringLiteral("<p class=\"adres\">%1</p><p><a class=\"dugme ikincil\" "
                            "href=\"https://www.google.com/maps/search/?api=1&amp;query=%2\" rel=\"noreferrer\">"
                            "Haritada Aç</a></p>")
                 .arg(html(s.adres), q);
    }
    if (!s.tarif.isEmpty())
        h += QStringLiteral("<p class=\"tarif\">%1</p>").arg(html(s.tarif));
    if (!s.telefon.isEmpty()) {
        // The link keeps the digits and a plus sign standing before the first of them: "+90 (212)
        // 000 00 00" becomes "+902120000000". The visible text stays as stored.
        QString tel;
        for (const QChar c : s.telefon)
            if (c.isDigit() || (c == u'+' && tel.isEmpty()))
                tel += c;
        h += QStringLiteral("<p><a class=\"dugme ikincil\" href=\"tel:%1\">Ara: %2</a></p>").arg(tel, html(s.telefon));
    }
    h += QStringLiteral("<ul class=\"satirlar\">");
    for (const Satir& l : s.satirlar)
        h += QStringLiteral("<li>%1 x %2</li>").arg(miktar(l.miktar), html(l.urun));
    h += QStringLiteral("</ul><p class=\"tutar\">Tahsil edilecek: <b>%1</b></p>").arg(para(s.bakiye));
    return h;
}

QString ortakAlanlar(const Siparis& s, const QString& form)
{
    // The three command forms carry these two fields: the form token, and the order's surum as it
    // stood when the page was built, so a post names the state of the order the driver saw.
    return gizli("form", form) + gizli("surum", QString::fromLatin1(s.surum));
}

// A card of the list: "Yola Çıktım" is one tap; the two commands that ask
// for values open a page of their own, which the list's refresh leaves alone.
QString siparisKarti(const Siparis& s, const QString& form)
{
    const QString yol = QStringLiteral("/siparis/%1/").arg(s.id);
    QString h = QStringLiteral("<section class=\"siparis\" id=\"s%1\">").arg(s.id) + kartBilgisi(s);
    if (s.durum != 2)
        h += QStringLiteral("<form method=\"post\" action=\"%1yola\">%2<button class=\"dugme\" name=\"komut\" "
                            "value=\"yola\">Yola Çıktım</button></form>")
                 .arg(yol, ortakAlanlar(s, form));
    h += QStringLiteral("<p class=\"komutlar\"><a class=\"dugme teslim\" href=\"%1teslim\">Teslim Ettim</a>"
                        "<a class=\"dugme uyari edilemedi\" href=\"%1edilemedi\">Teslim Edilemedi</a></p>")
             .arg(yol);
    return h + QStringLiteral("</section>");
}

QString teslimFormu(const Siparis& s, const QString& form, const QList<QPair<qint64, QString>>& tipler)
{
    QString h = QStringLiteral("<form class=\"teslim\" method=\"post\" action=\"/siparis/%1/teslim\">%2")
                    .arg(s.id)
                    .arg(ortakAlanlar(s, form));
    // The amount is proposed without group separators, because sayiOku() turns the comma into a
    // point: 1234.5 is offered as "1234,50" and reads back as 1234.5, while "1.234,50" would
    // become "1.234.50" and be refused. With nothing to collect the field starts empty.
    h += QStringLiteral("<label>Alınan tutar<input name=\"tutar\" inputmode=\"decimal\" autocomplete=\"off\" "
                        "value=\"%1\"></label>")
             .arg(s.bakiye > 0 ? Turkce.toString(s.bakiye, 'f', 2).remove(Turkce.groupSeparator()) : QString());
    h += QStringLiteral("<label>Ödeme tipi<select name=\"odeme\">");
    // No option is marked as selected, so the browser starts with the first one: the order of
    // tipler decides the proposed payment type.
    for (const auto& [id, ad] : tipler)
        h += QStringLiteral("<option value=\"%1\">%2</option>").arg(id).arg(html(ad));
    h += QStringLiteral("</select></label>");
    for (const Satir& l : s.satirlar) {
        if (!l.kapli)
            continue;
        h += QStringLiteral("<label>Alınan boş: %1<input name=\"bos_%2\" inputmode=\"decimal\" autocomplete=\"off\" "
                            "value=\"%3\"></label>")
                 .arg(html(l.urun))
                 .arg(l.id)
                 .arg(miktar(l.alinanBos));
    }
    return h + QStringLiteral("<button class=\"dugme\" name=\"komut\" value=\"teslim\">Teslim Ettim</button></form>");
}

QString edilemediFormu(const Siparis& s, const QString& form)
{
    return QStringLiteral("<form class=\"edilemedi\" method=\"post\" action=\"/siparis/%1/edilemedi\">%2"
                          "<label>Neden<input name=\"neden\" maxlength=\"200\" required></label>"
                          "<button class=\"dugme uyari\" name=\"komut\" value=\"edilemedi\">Teslim Edilemedi"
                          "</button></form>")
        .arg(s.id)
        .arg(ortakAlanlar(s, form));
}

QString ustSerit(const QString& personel, const QString& form)
{
    return QStringLiteral("<header class=\"ust\"><span>%1</span><a class=\"dugme ikincil\" href=\"/\">Yenile</a>"
                          "<form method=\"post\" action=\"/cikis\">%2<button class=\"dugme ikincil\">Çıkış"
                          "</button></form></header>")
        .arg(html(personel), gizli("form", form));
}

}  // namespace

// The apostrophe is replaced last: done before toHtmlEscaped(), the & of its code would be escaped
// in turn and the browser would show the code instead of the sign.
QString html(const QString& text) { return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;")); }

QString para(double v) { return Turkce.toString(v, 'f', 2) + QStringLiteral(" ₺"); }

std::optional<double> sayiOku(const QString& text)
{
    QString t = text.trimmed();
    // An empty field counts as 0 and not as an error; only text that does not parse gives nullopt.
    if (t.isEmpty())
        return 0.0;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString mesajMetni(const QString& kod, bool* hata)
{
    struct M {
        const char* kod;
        const char* metin;
        bool hata;
    };
    static const M mesajlar[] = {
        {"yola", "Sipariş yolda olarak işaretlendi.", false},
        {"teslim", "Sipariş teslim edildi olarak kaydedildi.", false},
        {"edilemedi", "Sipariş teslim edilemedi olarak panoya geri gönderildi.", false},
        {"yok", "Bu sipariş size atanmış açık bir sipariş değil.", true},
        {"degisti", "Sipariş bu arada değiştirildi; güncel hâli aşağıda. Lütfen tekrar bakıp işaretleyin.", true},
        {"gecersiz", "Girilen değerler geçersiz; tutarı ve boş sayılarını kontrol edin.", true},
        {"mesgul", "Sipariş şu anda başka bir yerde düzenleniyor; biraz sonra tekrar deneyin.", true},
        {"cikis", "Çıkış yapıldı.", false},
        {"sure", "Oturumun süresi doldu; tekrar giriş yapın.", true},
    };
    for (const M& m : mesajlar) {
        if (kod == QString::fromUtf8(m.kod) && *m.metin) {
            if (hata)
                *hata = m.hata;
            return QString::fromUtf8(m.metin);
        }
    }
    // An unknown code gives an empty text and leaves *hata untouched, so the caller has to give it
    // a start value. The pages show no message paragraph for an empty text.
    return {};
}

QByteArray girisSayfasi(const QByteArray& formToken, const QString& mesaj, bool hata)
{
    QString g = QStringLiteral("<main class=\"giris\"><h1>Kurye Girişi</h1>");
    if (!mesaj.isEmpty())
        g += QStringLiteral("<p class=\"mesaj%1\" role=\"status\">%2</p>")
                 .arg(hata ? QStringLiteral(" hata") : QString(), html(mesaj));
    g += QStringLiteral("<form method=\"post\" action=\"/giris\">%1"
                        "<label>Adınız<input name=\"ad\" autocomplete=\"username\" required></label>"
                        "<label>PIN<input name=\"pin\" type=\"password\" inputmode=\"numeric\" "
                        "autocomplete=\"current-password\" required></label>"
                        "<button class=\"dugme\" type=\"submit\">Giriş</button></form></main>")
             .arg(gizli("form", QString::fromLatin1(formToken)));
    return sayfa(QStringLiteral("Kurye Girişi"), g);
}

QByteArray siparisSayfasi(const QString& personel, const QByteArray& formToken, const QVector<Siparis>& siparisler,
                          const QString& mesaj, bool hata)
{
    const QString form = QString::fromLatin1(formToken);
    QString g = ustSerit(personel, form) + QStringLiteral("<main>");
    if (!mesaj.isEmpty())
        g += QStringLiteral("<p class=\"mesaj%1\" role=\"status\">%2</p>")
                 .arg(hata ? QStringLiteral(" hata") : QString(), html(mesaj));
    g += QStringLiteral("<h1>Bugünkü siparişleriniz (%1)</h1>").arg(siparisler.size());
    if (siparisler.isEmpty())
        g += QStringLiteral("<p class=\"bos\">Size atanmış açık sipariş yok.</p>");
    for (const Siparis& s : siparisler)
        g += siparisKarti(s, form);
    return sayfa(QStringLiteral("Siparişlerim"), g + QStringLiteral("</main>"), ListeYenileme);
}

QByteArray komutSayfasi(const QString& personel, const QByteArray& formToken, const Siparis& s, Komut komut,
                        const QList<QPair<qint64, QString>>& odemeTipleri)
{
    const QString form = QString::fromLatin1(formToken);
    const bool teslim = komut == Komut::Teslim;
    QString g = ustSerit(personel, form) + QStringLiteral("<main>");
    g += QStringLiteral("<h1>%1</h1>").arg(teslim ? QStringLiteral("Teslim Ettim") : QStringLiteral("Teslim Edilemedi"));
    // The same card as in the list. The section opened here is closed only after the form, so the
    // form lies inside it.
    g += QStringLiteral("<section class=\"siparis\" id=\"s%1\">").arg(s.id) + kartBilgisi(s);
    g += teslim ? teslimFormu(s, form, odemeTipleri) : edilemediFormu(s, form);
    g += QStringLiteral("</section><p><a class=\"dugme ikincil\" href=\"/\">Vazgeç, listeye dön</a></p></main>");
    return sayfa(teslim ? QStringLiteral("Teslim Ettim") : QStringLiteral("Teslim Edilemedi"), g);
}

QByteArray mesajSayfasi(const QString& baslik, const QString& metin)
{
    // sayfa() gets the plain title because it escapes it itself; the heading needs its own html().
    // Both texts go in with one arg() call, so a "%2" inside the title is not replaced by metin.
    return sayfa(baslik, QStringLiteral("<main><h1>%1</h1><p class=\"mesaj hata\">%2</p>"
                                        "<p><a class=\"dugme\" href=\"/\">Ana sayfa</a></p></main>")
                             .arg(html(baslik), html(metin)));
}

}  // namespace velora::kurye

#include "kurye/KuryeServisi.h"

#include "data/Password.h"
#include "data/datamodul.h"
#include "kurye/GuvenliDinleyici.h"
#include "kurye/Sayfa.h"
#include "platform/fb/Fb.h"

#include <QFile>
#include <QHostInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QNetworkInterface>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <stdexcept>

// The style sheet lives in the library's resources, which a static library
// registers only when asked (outside any namespace).
static void kuryeKaynaklari() { Q_INIT_RESOURCE(kurye); }

namespace velora::kurye {

const QByteArray KuryeServisi::OturumCerezi = "__Host-kurye";
const QByteArray KuryeServisi::GirisCerezi = "__Host-kurye-giris";

namespace {

using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse yanit(const QByteArray& mime, const QByteArray& body, Status status = Status::Ok)
{
    QHttpServerResponse r(mime, body, status);
    // The page's own style sheet and forms only; never framed, never cached.
    r.setHeader("Content-Security-Policy", "default-src 'none'; style-src 'self'; img-src 'self'; "
                                           "form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
    r.setHeader("X-Content-Type-Options", "nosniff");
    r.setHeader("X-Frame-Options", "DENY");
    r.setHeader("Referrer-Policy", "no-referrer");
    r.setHeader("Cache-Control", "no-store");
    r.setHeader("Strict-Transport-Security", "max-age=31536000");
    return r;
}

QHttpServerResponse htmlYanit(const QByteArray& body, Status status = Status::Ok)
{
    return yanit("text/html; charset=utf-8", body, status);
}

QHttpServerResponse yonlendir(const QByteArray& where)
{
    QHttpServerResponse r = yanit("text/plain; charset=utf-8", QByteArray(), Status::SeeOther);
    r.setHeader("Location", where);
    return r;
}

QByteArray cerez(const QByteArray& name, const QByteArray& value, int maxAge)
{
    return name + '=' + value + "; Path=/; Max-Age=" + QByteArray::number(maxAge) + "; HttpOnly; Secure; SameSite=Strict";
}

QByteArray cerezDegeri(const QHttpServerRequest& r, const QByteArray& name)
{
    for (const auto& [key, value] : r.headers()) {
        if (key.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& part : value.split(';')) {
            const QByteArray p = part.trimmed();
            if (p.startsWith(name + '='))
                return p.mid(name.size() + 1);
        }
    }
    return {};
}

QByteArray baslik(const QHttpServerRequest& r, const char* name)
{
    for (const auto& [key, value] : r.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.trimmed();
    return {};
}

// The fields of a form body (application/x-www-form-urlencoded).
QUrlQuery formu(const QHttpServerRequest& r)
{
    QByteArray body = r.body();
    body.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(body));
}

QString alan(const QUrlQuery& q, const char* name)
{
    return q.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

QHttpServerResponse reddet(const QString& baslik, const QString& metin, Status status)
{
    return htmlYanit(mesajSayfasi(baslik, metin), status);
}

QString adresMetni(const QHostAddress& a)
{
    bool v4 = false;
    const quint32 ip4 = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString() : a.toString();
}

}  // namespace

KuryeServisi::KuryeServisi(const KuryeAyar& ayar, QObject* parent)
    : QObject(parent)
    , ayar_(ayar)
    , dm_(std::make_unique<data::TFrm_DataModule>())
    , oturumlar_(ayar.oturumSuresi)
    , siniri_(ayar.girisHakki, ayar.kilitSuresi, ayar.girisGecikmesi)
{
    kuryeKaynaklari();
    dm_->connectTo(ayar_.veritabani, ayar_.kullanici, ayar_.sifre);
    veri_ = std::make_unique<KuryeVerisi>(*dm_);
    QStringList adlar {QStringLiteral("localhost"), QHostInfo::localHostName()};
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            adlar << a.toString();
    sertifika_ = Sertifika::hazirla(ayar_.klasor, adlar);
    bosOzet_ = data::hashPassword(QString::fromLatin1(rastgeleBelirtec(16)));
}

KuryeServisi::~KuryeServisi()
{
    http_.reset();
    veri_.reset();
    if (dm_)
        dm_->disconnectDb();
}

quint16 KuryeServisi::baslat()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(sertifika_.sertifika);
    tls.setPrivateKey(sertifika_.anahtar);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});

    http_ = std::make_unique<QHttpServer>();
    http_->route(QStringLiteral("/"), [this](const QHttpServerRequest& r) { return anaSayfa(r); });
    http_->route(QStringLiteral("/giris"), [this](const QHttpServerRequest& r) {
        return r.method() == QHttpServerRequest::Method::Post ? giris(r) : girisFormu(r);
    });
    http_->route(QStringLiteral("/cikis"), [this](const QHttpServerRequest& r) { return cikis(r); });
    http_->route(QStringLiteral("/siparis/<arg>/<arg>"), [this](qint64 id, const QString& ad, const QHttpServerRequest& r) {
        return r.method() == QHttpServerRequest::Method::Get ? komutFormu(id, ad, r) : komut(id, ad, r);
    });
    http_->route(QStringLiteral("/kurye.css"), [] {
        QFile f(QStringLiteral(":/kurye/kurye.css"));
        f.open(QIODevice::ReadOnly);
        QHttpServerResponse r = yanit("text/css; charset=utf-8", f.readAll());
        r.setHeader("Cache-Control", "max-age=3600");
        return r;
    });

    dinleyici_ = new GuvenliDinleyici(tls);
    if (!dinleyici_->listen(ayar_.adres, ayar_.port)) {
        const QString why = dinleyici_->errorString();
        delete dinleyici_;
        dinleyici_ = nullptr;
        throw std::runtime_error(QStringLiteral("%1:%2 dinlenemiyor: %3")
                                     .arg(ayar_.adres.toString())
                                     .arg(ayar_.port)
                                     .arg(why)
                                     .toStdString());
    }
    http_->bind(dinleyici_);
    port_ = dinleyici_->serverPort();
    veri_->servisiYaz(gorunenAdres(), sertifika_.parmakIzi());
    return port_;
}

QString KuryeServisi::gorunenAdres() const
{
    if (!ayar_.gorunenAdres.isEmpty())
        return ayar_.gorunenAdres;
    QString host;
    if (ayar_.adres != QHostAddress::Any && ayar_.adres != QHostAddress::AnyIPv4 && ayar_.adres != QHostAddress::AnyIPv6)
        host = adresMetni(ayar_.adres);
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (host.isEmpty() && a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            host = a.toString();
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return QStringLiteral("https://%1:%2/").arg(host).arg(port_ ? port_ : ayar_.port);
}

std::optional<Oturum> KuryeServisi::oturum(const QHttpServerRequest& r, QByteArray* token)
{
    const QByteArray t = cerezDegeri(r, OturumCerezi);
    if (token)
        *token = t;
    return oturumlar_.bul(t);
}

bool KuryeServisi::formIstegi(const QHttpServerRequest& r) const
{
    if (r.method() != QHttpServerRequest::Method::Post)
        return false;
    if (!baslik(r, "content-type").startsWith("application/x-www-form-urlencoded"))
        return false;
    // A browser names the page a form was sent from; another site's page is refused.
    const QByteArray origin = baslik(r, "origin");
    if (!origin.isEmpty() && origin != "null" && origin != "https://" + baslik(r, "host"))
        return false;
    return true;
}

QHttpServerResponse KuryeServisi::anaSayfa(const QHttpServerRequest& r)
{
    if (r.method() != QHttpServerRequest::Method::Get)
        return reddet(QStringLiteral("Geçersiz istek"), QStringLiteral("Bu adrese yalnız sayfa istenebilir."),
                      Status::MethodNotAllowed);
    QByteArray token;
    const auto o = oturum(r, &token);
    if (!o)
        return yonlendir(token.isEmpty() ? "/giris" : "/giris?m=sure");
    bool hata = false;
    const QString mesaj = mesajMetni(r.query().queryItemValue(QStringLiteral("m")), &hata);
    QVector<Siparis> siparisler;
    try {
        siparisler = veri_->siparisler(o->personelId);
    } catch (const fb::Error& e) {
        qWarning("Siparişler okunamadı: %s", e.what());
        return reddet(QStringLiteral("Veritabanı hatası"), QStringLiteral("Siparişler okunamadı; biraz sonra tekrar deneyin."),
                      Status::ServiceUnavailable);
    }
    return htmlYanit(siparisSayfasi(o->personel, o->formBelirteci, siparisler, mesaj, hata));
}

QHttpServerResponse KuryeServisi::komutFormu(qint64 id, const QString& ad, const QHttpServerRequest& r)
{
    const bool teslim = ad == QLatin1String("teslim");
    if (!teslim && ad != QLatin1String("edilemedi"))
        return reddet(QStringLiteral("Geçersiz istek"), QStringLiteral("Böyle bir komut yok."), Status::NotFound);
    QByteArray token;
    const auto o = oturum(r, &token);
    if (!o)
        return yonlendir(token.isEmpty() ? "/giris" : "/giris?m=sure");
    std::optional<Siparis> s;
    QList<QPair<qint64, QString>> tipler;
    try {
        s = veri_->siparis(o->personelId, id);
        if (s && teslim)
            tipler = veri_->odemeTipleri();
    } catch (const fb::Error& e) {
        qWarning("Sipariş %lld okunamadı: %s", id, e.what());
        return reddet(QStringLiteral("Veritabanı hatası"), QStringLiteral("Sipariş okunamadı; biraz sonra tekrar deneyin."),
                      Status::ServiceUnavailable);
    }
    if (!s)
        return reddet(QStringLiteral("Sipariş bulunamadı"), mesajMetni(QStringLiteral("yok"), nullptr),
                      Status::NotFound);
    return htmlYanit(komutSayfasi(o->personel, o->formBelirteci, *s, teslim ? Komut::Teslim : Komut::Edilemedi, tipler));
}

QHttpServerResponse KuryeServisi::girisFormu(const QHttpServerRequest& r, const QString& mesaj, bool hata, int status)
{
    QString m = mesaj;
    if (m.isEmpty())
        m = mesajMetni(r.query().queryItemValue(QStringLiteral("m")), &hata);
    const QByteArray form = rastgeleBelirtec();
    QHttpServerResponse resp = htmlYanit(girisSayfasi(form, m, hata), Status(status));
    resp.setHeader("Set-Cookie", cerez(GirisCerezi, form, 3600));
    return resp;
}

QHttpServerResponse KuryeServisi::giris(const QHttpServerRequest& r)
{
    if (!formIstegi(r))
        return reddet(QStringLiteral("Geçersiz istek"), QStringLiteral("İstek bu sayfadan gönderilmemiş."),
                      Status::Forbidden);
    const QUrlQuery q = formu(r);
    if (!ayniBelirtec(cerezDegeri(r, GirisCerezi), alan(q, "form").toLatin1()))
        return girisFormu(r, QStringLiteral("Giriş formunun süresi doldu; tekrar deneyin."), true, 403);
    const QString ad = alan(q, "ad").simplified().left(200);
    const QString pin = alan(q, "pin").left(100);
    const QString adres = adresMetni(r.remoteAddress());
    const GirisSiniri::Karar karar = siniri_.sor(ad, adres);
    if (karar.durum == GirisSiniri::Durum::Bekle)
        return girisFormu(r, QStringLiteral("Yanlış PIN girildi; %1 saniye bekleyip tekrar deneyin.")
                                 .arg((karar.kalanMs + 999) / 1000),
                          true, 429);
    if (karar.durum == GirisSiniri::Durum::Kilitli)
        return girisFormu(r, QStringLiteral("Çok fazla yanlış PIN girildi; giriş %1 dakika kapalı.")
                                 .arg((karar.kalanMs + 59999) / 60000),
                          true, 429);
    std::optional<Kisi> kisi;
    try {
        kisi = veri_->kisi(ad);
    } catch (const fb::Error& e) {
        qWarning("Personel okunamadı: %s", e.what());
        return reddet(QStringLiteral("Veritabanı hatası"), QStringLiteral("Giriş şu anda yapılamıyor."),
                      Status::ServiceUnavailable);
    }
    const bool dogru = kisi ? data::verifyPassword(kisi->pinOzeti, pin) : (data::verifyPassword(bosOzet_, pin), false);
    if (!dogru || pin.isEmpty()) {
        siniri_.yanlis(ad, adres);
        return girisFormu(r, QStringLiteral("Ad ya da PIN yanlış."), true, 401);
    }
    siniri_.dogru(ad, adres);
    const QByteArray token = oturumlar_.ac(kisi->id, kisi->ad);
    QHttpServerResponse resp = yonlendir("/");
    resp.addHeader("Set-Cookie", cerez(OturumCerezi, token, oturumlar_.sureSaniye()));
    resp.addHeader("Set-Cookie", cerez(GirisCerezi, "", 0));
    return resp;
}

QHttpServerResponse KuryeServisi::cikis(const QHttpServerRequest& r)
{
    QByteArray token;
    const auto o = oturum(r, &token);
    if (!formIstegi(r) || !o || !ayniBelirtec(o->formBelirteci, alan(formu(r), "form").toLatin1()))
        return reddet(QStringLiteral("Geçersiz istek"), QStringLiteral("Çıkış bu sayfadan istenmemiş."),
                      Status::Forbidden);
    oturumlar_.kapat(token);
    QHttpServerResponse resp = yonlendir("/giris?m=cikis");
    resp.setHeader("Set-Cookie", cerez(OturumCerezi, "", 0));
    return resp;
}

QHttpServerResponse KuryeServisi::komut(qint64 id, const QString& ad, const QHttpServerRequest& r)
{
    if (!formIstegi(r))
        return reddet(QStringLiteral("Geçersiz istek"), QStringLiteral("İstek bu sayfadan gönderilmemiş."),
                      Status::Forbidden);
    const auto o = oturum(r);
    if (!o)
        return reddet(QStringLiteral("Oturum yok"),
                      QStringLiteral("Oturumun süresi doldu ya da giriş yapılmamış; tekrar giriş yapın."),
                      Status::Unauthorized);
    const QUrlQuery q = formu(r);
    if (!ayniBelirtec(o->formBelirteci, alan(q, "form").toLatin1()))
        return reddet(QStringLiteral("Geçersiz istek"),
                      QStringLiteral("Form bu oturumun sayfasından gönderilmemiş; sayfayı yenileyip tekrar deneyin."),
                      Status::Forbidden);
    const Kisi kisi {o->personelId, o->personel, {}};
    const QByteArray surum = alan(q, "surum").toLatin1();
    const QString adres = adresMetni(r.remoteAddress());
    Sonuc sonuc = Sonuc::Gecersiz;
    try {
        if (ad == QLatin1String("yola")) {
            sonuc = veri_->yolaCikti(kisi, id, surum, adres);
        } else if (ad == QLatin1String("teslim")) {
            Teslimat t;
            const auto tutar = sayiOku(alan(q, "tutar"));
            bool ok = tutar.has_value();
            t.tutar = tutar.value_or(0);
            bool tipOk = false;
            const qint64 tip = alan(q, "odeme").toLongLong(&tipOk);
            if (tipOk)
                t.odemeTipi = tip;
            for (const auto& [key, value] : q.queryItems(QUrl::FullyDecoded)) {
                if (!key.startsWith(QLatin1String("bos_")))
                    continue;
                bool idOk = false;
                const qint64 satir = key.mid(4).toLongLong(&idOk);
                const auto bos = sayiOku(value);
                ok = ok && idOk && bos.has_value();
                if (idOk && bos)
                    t.bos.insert(satir, *bos);
            }
            sonuc = ok ? veri_->teslimEtti(kisi, id, surum, t, adres) : Sonuc::Gecersiz;
        } else if (ad == QLatin1String("edilemedi")) {
            sonuc = veri_->edilemedi(kisi, id, surum, alan(q, "neden"), adres);
        } else {
            return reddet(QStringLiteral("Geçersiz istek"), QStringLiteral("Böyle bir komut yok."), Status::NotFound);
        }
    } catch (const fb::Error& e) {
        qWarning("Sipariş %lld yazılamadı: %s", id, e.what());
        if (e.isConflict())
            return yonlendir("/?m=mesgul");
        return reddet(QStringLiteral("Veritabanı hatası"), QStringLiteral("Kaydedilemedi; biraz sonra tekrar deneyin."),
                      Status::ServiceUnavailable);
    } catch (const std::exception& e) {
        qWarning("Sipariş %lld yazılamadı: %s", id, e.what());
        return reddet(QStringLiteral("Hata"), QStringLiteral("Kaydedilemedi; biraz sonra tekrar deneyin."),
                      Status::InternalServerError);
    }
    switch (sonuc) {
    case Sonuc::Tamam:
        return yonlendir("/?m=" + ad.toLatin1());
    case Sonuc::Yok:
        return reddet(QStringLiteral("Sipariş bulunamadı"), mesajMetni(QStringLiteral("yok"), nullptr),
                      Status::NotFound);
    case Sonuc::Degisti:
        return yonlendir("/?m=degisti");
    case Sonuc::Gecersiz:
        break;
    }
    return yonlendir("/?m=gecersiz");
}

}  // namespace velora::kurye

/*
 * Makes the random tokens, keeps the open sessions in memory and paces the PIN attempts. Both
 * classes tell the time through simdi, by the clock handed in or else in UTC, and take no lock, so
 * one thread at a time may use an object. A login asks sor first and then reports the outcome to
 * yanlis or dogru; sor itself counts nothing.
 */
#include "kurye/Oturumlar.h"

#include <QCryptographicHash>
#include <QLocale>

#include <sodium.h>

#include <stdexcept>

namespace velora::kurye {

namespace {

QByteArray ozet(const QByteArray& token) { return QCryptographicHash::hash(token, QCryptographicHash::Sha256); }

}  // namespace

QByteArray rastgeleBelirtec(int bytes)
{
    // sodium_init may be called again and again; only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool ayniBelirtec(const QByteArray& a, const QByteArray& b)
{
    // Two empty strings do not match, so a missing token never equals another missing one;
    // sodium_memcmp needs equal lengths.
    if (a.isEmpty() || a.size() != b.size())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// ------------------------------------------------------------------ sessions

Oturumlar::Oturumlar(int sureSaniye, Saat saat)
    : sure_(sureSaniye)
    , saat_(std::move(saat))
{
}

QDateTime Oturumlar::simdi() const { return saat_ ? saat_() : QDateTime::currentDateTimeUtc(); }

void Oturumlar::temizle()
{
    const QDateTime now = simdi();
    for (auto it = oturumlar_.begin(); it != oturumlar_.end();)
        it = it->bitis <= now ? oturumlar_.erase(it) : std::next(it);
}

QByteArray Oturumlar::ac(qint64 personelId, const QString& personel)
{
    temizle();
    const QByteArray token = rastgeleBelirtec();
    oturumlar_.insert(ozet(token), Oturum {personelId, personel, rastgeleBelirtec(), simdi().addSecs(sure_)});
    return token;
}

std::optional<Oturum> Oturumlar::bul(const QByteArray& token)
{
    if (token.isEmpty())
        return std::nullopt;
    const auto it = oturumlar_.find(ozet(token));
    if (it == oturumlar_.end())
        return std::nullopt;
    if (it->bitis <= simdi()) {
        oturumlar_.erase(it);
        return std::nullopt;
    }
    return *it;
}

void Oturumlar::kapat(const QByteArray& token) { oturumlar_.remove(ozet(token)); }

// ------------------------------------------------------------- PIN attempts

GirisSiniri::GirisSiniri(int hak, int kilitSaniye, int ilkGecikmeMs, Saat saat)
    : hak_(hak)
    , kilit_(kilitSaniye)
    , gecikme_(ilkGecikmeMs)
    , saat_(std::move(saat))
{
}

QDateTime GirisSiniri::simdi() const { return saat_ ? saat_() : QDateTime::currentDateTimeUtc(); }

QString GirisSiniri::anahtar(const QString& kisi)
{
    return QLocale(QLocale::Turkish).toLower(kisi.simplified());
}

GirisSiniri::Karar GirisSiniri::karar(const Sayac& s) const
{
    // A counter never used has an invalid time, for which msecsTo gives 0: the try is free.
    const qint64 kalan = simdi().msecsTo(s.sonraki);
    if (kalan <= 0)
        return {};
    return {s.yanlis >= hak_ ? Durum::Kilitli : Durum::Bekle, kalan};
}

GirisSiniri::Karar GirisSiniri::sor(const QString& kisi, const QString& adres) const
{
    // The stricter of the two: a lock before a wait, the longer wait.
    const Karar k = karar(kisiler_.value(anahtar(kisi)));
    const Karar a = karar(adresler_.value(adres));
    // Relies on Durum being declared from mildest to strictest.
    if (k.durum != a.durum)
        return int(k.durum) > int(a.durum) ? k : a;
    return k.kalanMs >= a.kalanMs ? k : a;
}

// With 5 tries, a first wait of 1000 ms and a lock of 300 s, wrong PINs wait 1, 2, 4 and 8 s and
// the fifth locks. The doubling stops at the lock time, so a long row of tries cannot overflow.
void GirisSiniri::say(Sayac& s)
{
    ++s.yanlis;
    if (s.yanlis >= hak_) {
        s.sonraki = simdi().addSecs(kilit_);
        return;
    }
    qint64 ms = gecikme_;
    for (int i = 1; i < s.yanlis && ms < qint64(kilit_) * 1000; ++i)
        ms *= 2;
    s.sonraki = simdi().addMSecs(std::min(ms, qint64(kilit_) * 1000));
}

void GirisSiniri::yanlis(const QString& kisi, const QString& adres)
{
    // A lock that has run out starts the count again.
    for (Sayac* s : {&kisiler_[anahtar(kisi)], &adresler_[adres]}) {
        // Without this the count would stay at the limit, and a single wrong PIN after the lock
        // would lock again.
        if (s->yanlis >= hak_ && karar(*s).durum == Durum::Serbest)
            *s = {};
        say(*s);
    }
}

void GirisSiniri::dogru(const QString& kisi, const QString& adres)
{
    kisiler_.remove(anahtar(kisi));
    adresler_.remove(adres);
}

}  // namespace velora::kurye

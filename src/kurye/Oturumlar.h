#pragma once
// Who is logged in on which phone, and how often a PIN may be tried.
//
// A session is a random token of 32 bytes handed to the phone in a cookie;
// the service keeps only its SHA-256, with the person, the form token the
// session's pages carry (every command must send it back: a page of another
// site cannot know it) and the moment it ends.
//
// Wrong PINs are counted per person (the name as typed) and per address:
// after each one the next try waits longer (the first wait, doubled each
// time), and after the allowed number in a row the person or the address is
// refused for the lock time, a right PIN included. A right PIN clears the
// person's count and the address's.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace velora::kurye {

// Random bytes from the system's source, as URL-safe Base64 text.
QByteArray rastgeleBelirtec(int bytes = 32);
// Equal byte strings, compared in time independent of where they differ.
bool ayniBelirtec(const QByteArray& a, const QByteArray& b);

using Saat = std::function<QDateTime()>;

struct Oturum {
    qint64 personelId = 0;
    QString personel;
    QByteArray formBelirteci;
    QDateTime bitis;
};

class Oturumlar {
public:
    explicit Oturumlar(int sureSaniye, Saat saat = {});

    // A new session for the person; returns its token (for the cookie).
    QByteArray ac(qint64 personelId, const QString& personel);
    // The session of the token while it is valid (an expired one is dropped).
    std::optional<Oturum> bul(const QByteArray& token);
    void kapat(const QByteArray& token);
    int sureSaniye() const { return sure_; }
    int size() const { return int(oturumlar_.size()); }

private:
    QDateTime simdi() const;
    void temizle();

    int sure_;
    Saat saat_;
    QHash<QByteArray, Oturum> oturumlar_;  // SHA-256 of the token -> session
};

class GirisSiniri {
public:
    GirisSiniri(int hak, int kilitSaniye, int ilkGecikmeMs, Saat saat = {});

    enum class Durum { Serbest, Bekle, Kilitli };
    struct Karar {
        Durum durum = Durum::Serbest;
        qint64 kalanMs = 0;  // until the next try is taken
    };
    // Whether a try for the person (name as typed) from the address is taken now.
    Karar sor(const QString& kisi, const QString& adres) const;
    void yanlis(const QString& kisi, const QString& adres);
    void dogru(const QString& kisi, const QString& adres);

private:
    struct Sayac {
        int yanlis = 0;
        QDateTime sonraki;  // no try before this
    };
    QDateTime simdi() const;
    Karar karar(const Sayac& s) const;
    void say(Sayac& s);
    static QString anahtar(const QString& kisi);

    int hak_;
    int kilit_;
    int gecikme_;
    Saat saat_;
    QHash<QString, Sayac> kisiler_;
    QHash<QString, Sayac> adresler_;
};

}  // namespace velora::kurye

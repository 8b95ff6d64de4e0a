#pragma once
// The drivers' page service's settings, read from one INI file (section
// [KURYE]) that only the service's own user may read: it names the company
// database and holds the database password. A file that others can read or
// write is refused, as ssh refuses a private key left open.
//
//   VERITABANI   the company database: a file path (embedded engine) or
//                host:path through the Firebird server, as a workstation
//   KULLANICI, SIFRE   the database user and password (no built-in default
//                password; KULLANICI defaults to SYSDBA)
//   ADRES, PORT  where the service listens (0.0.0.0 and 8443 unless set)
//   GORUNEN_ADRES  the address the phones open, as shown in the program's
//                settings window (by default https://<first LAN address>:<port>/)
//   KLASOR       where the certificate and its key are kept (made at first
//                start); by default the folder systemd keeps for the
//                service (STATE_DIRECTORY), else the settings file's folder
//   OTURUM_SURESI  seconds a login stays valid (43200: 12 hours)
//   GIRIS_HAKKI  wrong PINs in a row before a person or an address is refused
//                for KILIT_SURESI seconds (5 and 900)
//   GIRIS_GECIKMESI  milliseconds of the first wait after a wrong PIN; each
//                further wrong PIN doubles it (1000)

#include <QHostAddress>
#include <QString>

namespace velora::kurye {

struct KuryeAyar {
    QString veritabani;
    QString kullanici = QStringLiteral("SYSDBA");
    QString sifre;
    QHostAddress adres {QHostAddress::Any};
    quint16 port = 8443;
    QString gorunenAdres;
    QString klasor;
    int oturumSuresi = 12 * 60 * 60;
    int girisHakki = 5;
    int kilitSuresi = 15 * 60;
    int girisGecikmesi = 1000;

    // Reads the file; throws std::runtime_error with a Turkish text when it
    // is missing, open to other users, or lacks the database.
    static KuryeAyar oku(const QString& dosya);
    // Whether the file's permissions let anyone but its owner read or write it.
    static bool baskalarinaAcik(const QString& dosya);
};

}  // namespace velora::kurye

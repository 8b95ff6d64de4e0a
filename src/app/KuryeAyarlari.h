#pragma once
// "Kurye Sayfası" from the menu "Tanımlar": where the delivery persons'
// phones find the drivers' page. The running service leaves its address and
// its certificate's fingerprint in the company database (KURYE_SERVIS); the
// window shows the address as text and as a QR code to scan with a phone's
// camera, and the fingerprint the phone's browser shows for the page the
// first time, to compare before trusting it.

#include <QDialog>
#include <QImage>

class QLabel;

namespace velora::data {
class TFrm_DataModule;
}

namespace velora::app {

class TFrm_Kurye_Ayarlari : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Kurye_Ayarlari(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Reads the service's row again.
    void yenile();

    QLabel* adres() const { return adres_; }
    QLabel* qrKod() const { return qr_; }
    QLabel* parmakIzi() const { return iz_; }

    // The text as a QR code (error correction M), each module the given
    // number of pixels, with the quiet zone of four modules around it; a
    // null image when the text cannot be encoded.
    static QImage qrResmi(const QString& text, int modul = 6);

private:
    data::TFrm_DataModule& dm_;
    QLabel* durum_;
    QLabel* adres_;
    QLabel* qr_;
    QLabel* iz_;
};

}  // namespace velora::app

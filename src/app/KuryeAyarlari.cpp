/*
 * Shows the address of the courier page as text and as a QR code, with the fingerprint of its
 * certificate to compare on the phone. Everything shown comes from one row of KURYE_SERVIS, which
 * yenile() reads when the window is built and at each press of the refresh button. Without an
 * address in that row the window explains that the service has not run yet. qrResmi() makes the
 * picture from the text alone.
 */
#include "app/KuryeAyarlari.h"

#include "data/datamodul.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <qrencode.h>

namespace velora::app {

QImage TFrm_Kurye_Ayarlari::qrResmi(const QString& text, int modul)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest code that holds the text, and QR_MODE_8 takes
    // the UTF-8 bytes as they are. The last argument keeps upper and lower case apart, which
    // matters in the path of an address. The result is null when the text cannot be encoded, for
    // example when it is too long.
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    const int n = code->width;
    // Readers need a light margin of four modules to find the code. With n = 25 and modul = 6 the
    // picture is (25 + 8) * 6 = 198 pixels a side.
    const int quiet = 4;
    QImage image((n + 2 * quiet) * modul, (n + 2 * quiet) * modul, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The library gives one byte per module, row by row. Only the lowest bit tells dark from
    // light; the others describe the module's role, so the whole byte must not be tested.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1)
                p.fillRect((x + quiet) * modul, (y + quiet) * modul, modul, modul, Qt::black);
    // The painter must let go of the image before it is returned.
    p.end();
    // The library allocated the code, so it is freed by hand; the early return above has nothing
    // to free.
    QRcode_free(code);
    return image;
}

TFrm_Kurye_Ayarlari::TFrm_Kurye_Ayarlari(data::TFrm_DataModule& dm, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("Frm_Kurye_Ayarlari"));
    setWindowTitle(QStringLiteral("Kurye Sayfası"));
    auto* layout = new QVBoxLayout(this);
    durum_ = new QLabel(this);
    durum_->setObjectName(QStringLiteral("Durum"));
    durum_->setWordWrap(true);
    layout->addWidget(durum_);
    auto* form = new QFormLayout;
    adres_ = new QLabel(this);
    adres_->setObjectName(QStringLiteral("Adres"));
    adres_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    iz_ = new QLabel(this);
    iz_->setObjectName(QStringLiteral("ParmakIzi"));
    iz_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    iz_->setWordWrap(true);
    iz_->setMinimumWidth(420);
    form->addRow(QStringLiteral("Telefonların açacağı adres :"), adres_);
    form->addRow(QStringLiteral("Sertifika parmak izi (SHA-256) :"), iz_);
    layout->addLayout(form);
    qr_ = new QLabel(this);
    qr_->setObjectName(QStringLiteral("QrKod"));
    qr_->setAlignment(Qt::AlignCenter);
    layout->addWidget(qr_);
    auto* help = new QLabel(QStringLiteral("Teslimatçı telefonun kamerasıyla kodu okutur ya da adresi tarayıcıya "
                                           "yazar. İlk açılışta tarayıcının gösterdiği sertifika parmak izi "
                                           "yukarıdakiyle aynı olmalıdır; farklıysa sayfaya girilmemelidir."),
                               this);
    help->setWordWrap(true);
    layout->addWidget(help);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* yenile = new QPushButton(QStringLiteral("Yenile"), this);
    yenile->setObjectName(QStringLiteral("Yenile"));
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("Kapat"));
    buttons->addWidget(yenile);
    buttons->addWidget(kapat);
    layout->addLayout(buttons);
    // Here yenile alone would mean the button, so the method is called through this->.
    connect(yenile, &QPushButton::clicked, this, [this] { ui::Messages::attempt(this, [this] { this->yenile(); }); });
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    ui::Messages::attempt(this, [this] { this->yenile(); });
}

void TFrm_Kurye_Ayarlari::yenile()
{
    fb::Transaction tr(dm_.Database, fb::Transaction::Mode::ReadOnly);
    const auto rows = fb::selectRows(tr, QStringLiteral("select ADRES, PARMAK_IZI, BASLANGIC from KURYE_SERVIS "
                                                        "where ID = 1"));
    // The rows are already in memory, so the transaction can end before they are used.
    tr.commit();
    // A missing row and a blank address are treated alike. The test for no rows comes first, as
    // rows[0] may not be read without one.
    if (rows.isEmpty() || rows[0][0].toString().trimmed().isEmpty()) {
        durum_->setText(QStringLiteral("Kurye servisi (velora-kurye) bu firmanın veritabanıyla henüz çalıştırılmadı. "
                                       "Kurulumu için README'deki \"Kurye sayfası\" bölümüne bakınız."));
        // An earlier refresh may have filled these, and an old address must not stay beside the
        // new status.
        adres_->clear();
        iz_->clear();
        qr_->clear();
        return;
    }
    // The indexes follow the order of the select: 0 ADRES, 1 PARMAK_IZI, 2 BASLANGIC. The same
    // trimmed address goes to the label and the code, so both lead to one page.
    const QString adres = rows[0][0].toString().trimmed();
    durum_->setText(QStringLiteral("Kurye servisi en son %1 tarihinde başlatıldı.")
                        .arg(rows[0][2].toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    adres_->setText(adres);
    iz_->setText(rows[0][1].toString().trimmed());
    qr_->setPixmap(QPixmap::fromImage(qrResmi(adres)));
}

}  // namespace velora::app

/*
 * Builds the settings window from the stored CallerIdSettings and turns its fields back into such
 * a record. Both the trial in dene() and the save in kaydet() take their values from settings(),
 * so a trial tests what is typed, saved or not. Received lines reach the view through addLine(),
 * either from the control given to watch() or from the callback of a trial. watch() and
 * setCallHandler() are called after construction; until then only trial lines appear and no test
 * notice can be sent.
 */
#include "app/CallerIdAyarlari.h"

#include "calls/CallHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace velora::app {

using callerid::CallerIdSettings;

TFrm_CallerID_Ayarlari::TFrm_CallerID_Ayarlari(const QString& settingsDir, QWidget* parent)
    : QDialog(parent)
    , dir_(settingsDir)
{
    setWindowTitle(QStringLiteral("Caller ID Cihaz Test Programı"));
    const CallerIdSettings s = CallerIdSettings::read(dir_);

    kaynak_ = new QComboBox(this);
    kaynak_->setObjectName(QStringLiteral("KAYNAK"));
    // The item data, not the label, is what settings() returns and what showKind() and dene()
    // compare, so a label can be reworded while its data has to stay.
    kaynak_->addItem(QStringLiteral("NCID sunucusu (ağ)"), QStringLiteral("NCID"));
    kaynak_->addItem(QStringLiteral("Caller ID modem (seri port)"), QStringLiteral("MODEM"));
    kaynak_->addItem(QStringLiteral("Yok"), QStringLiteral("YOK"));
    // findData() gives -1 for a stored kind that is not in the list; max() turns that into 0, so
    // the box falls back to NCID instead of standing empty.
    kaynak_->setCurrentIndex(std::max(0, kaynak_->findData(s.kind)));

    auto* ncid = new QGroupBox(QStringLiteral("NCID Sunucusu"), this);
    ncidBox_ = ncid;
    sunucu_ = new QLineEdit(s.host, ncid);
    sunucu_->setObjectName(QStringLiteral("SUNUCU"));
    port_ = new QSpinBox(ncid);
    port_->setObjectName(QStringLiteral("PORT"));
    // Set before the value: a spin box starts with the range 0 to 99 and clamps to it, so a stored
    // port of 3333 set first would become 99.
    port_->setRange(1, 65535);
    port_->setValue(s.port);
    auto* ncidForm = new QFormLayout(ncid);
    ncidForm->addRow(QStringLiteral("Sunucu"), sunucu_);
    ncidForm->addRow(QStringLiteral("Port"), port_);

    auto* modem = new QGroupBox(QStringLiteral("Caller ID Modem"), this);
    modemBox_ = modem;
    seriPort_ = new QComboBox(modem);
    seriPort_->setObjectName(QStringLiteral("MODEM_PORT"));
    // Editable, because the list holds only the ports present when the window is built. A stored
    // port whose modem is unplugged is not among them, yet setCurrentText() still shows it, and
    // another can be typed.
    seriPort_->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        seriPort_->addItem(info.systemLocation());
    seriPort_->setCurrentText(s.serialPort);
    hiz_ = new QComboBox(modem);
    hiz_->setObjectName(QStringLiteral("HIZ"));
    hiz_->setEditable(true);
    for (int b : {1200, 2400, 9600, 19200, 38400, 57600, 115200})
        hiz_->addItem(QString::number(b));
    hiz_->setCurrentText(QString::number(s.baudRate));
    init_ = new QLineEdit(s.initString, modem);
    init_->setObjectName(QStringLiteral("INIT"));
    init_->setPlaceholderText(QStringLiteral("örn. AT+GCI=AE (boş bırakılabilir)"));
    auto* modemForm = new QFormLayout(modem);
    modemForm->addRow(QStringLiteral("Seri Port"), seriPort_);
    modemForm->addRow(QStringLiteral("Hız (baud)"), hiz_);
    modemForm->addRow(QStringLiteral("Başlatma Komutu"), init_);

    // Digits only: "90", "312" (a trunk zero typed before the area code is
    // ignored when numbers are read).
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), this);
    ulkeKodu_ = new QLineEdit(s.countryCode, this);
    ulkeKodu_->setObjectName(QStringLiteral("ULKE_KODU"));
    ulkeKodu_->setValidator(digits);
    ulkeKodu_->setPlaceholderText(QStringLiteral("90"));
    alanKodu_ = new QLineEdit(s.areaCode, this);
    alanKodu_->setObjectName(QStringLiteral("ALAN_KODU"));
    alanKodu_->setValidator(digits);
    alanKodu_->setPlaceholderText(QStringLiteral("örn. 312 (boş bırakılabilir)"));
    auto* numara = new QGroupBox(QStringLiteral("Numaralar"), this);
    auto* numaraForm = new QFormLayout(numara);
    numaraForm->addRow(QStringLiteral("Ülke Kodu"), ulkeKodu_);
    numaraForm->addRow(QStringLiteral("Yerel Alan Kodu"), alanKodu_);

    sonuc_ = new QLabel(this);
    sonuc_->setObjectName(QStringLiteral("SONUC"));
    sonuc_->setWordWrap(true);

    // A test notice, shown where the calls' notices appear.
    auto* bildirim = new QGroupBox(QStringLiteral("Test Bildirimi"), this);
    testNumara_ = new QLineEdit(bildirim);
    testNumara_->setObjectName(QStringLiteral("TEST_NUMARA"));
    test_ = ui::commandButton(QStringLiteral("Test Bildirimi"), bildirim, [this] { testBildirimi(); });
    test_->setEnabled(false);
    test_->setToolTip(QStringLiteral("Gelen bir çağrı gibi bildirim gösterir; çağrı kaydına yazılmaz."));
    auto* bildirimNotu = new QLabel(QStringLiteral("Boş bırakılırsa bilinmeyen arayan bildirimi gösterilir. "
                                                   "Test bildirimi çağrı kaydına yazılmaz."),
                                    bildirim);
    bildirimNotu->setWordWrap(true);
    auto* bildirimForm = new QFormLayout(bildirim);
    bildirimForm->addRow(QStringLiteral("Telefon No"), ui::fieldRow({testNumara_, test_}));
    bildirimForm->addRow(bildirimNotu);

    auto* ayarlar = new QWidget(this);
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Çağrı Kaynağı"), kaynak_);
    auto* left = new QVBoxLayout(ayarlar);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(top);
    left->addWidget(ncid);
    left->addWidget(modem);
    left->addWidget(numara);
    left->addWidget(bildirim);
    left->addWidget(sonuc_);  // under the boxes, so nothing moves when it fills
    left->addStretch();

    // The lines as they arrive, the newest at the bottom.
    auto* gelen = new QGroupBox(QStringLiteral("Gelen Satırlar"), this);
    kaynakDurumu_ = new QLabel(QStringLiteral("Bu iş istasyonunda çalışan bir Caller ID kaynağı yok."), gelen);
    kaynakDurumu_->setObjectName(QStringLiteral("KAYNAK_DURUMU"));
    kaynakDurumu_->setWordWrap(true);
    satirlar_ = new QPlainTextEdit(gelen);
    satirlar_->setObjectName(QStringLiteral("HAM_SATIRLAR"));
    satirlar_->setReadOnly(true);
    satirlar_->setMaximumBlockCount(kLineLimit);
    satirlar_->setLineWrapMode(QPlainTextEdit::NoWrap);
    satirlar_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    satirlar_->setMinimumWidth(420);
    // this-> is needed in the lambda: the local button pointer has the same name as the method and
    // hides it. The same goes for kaydet further down.
    QPushButton* temizle = ui::commandButton(QStringLiteral("Temizle"), gelen, [this] { this->temizle(); });
    auto* right = new QVBoxLayout(gelen);
    right->addWidget(kaynakDurumu_);
    right->addWidget(satirlar_, 1);
    right->addLayout(ui::buttonRow({}, {temizle}));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(ayarlar);
    splitter->addWidget(gelen);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    auto* box = new QVBoxLayout(this);
    box->addWidget(splitter, 1);
    dene_ = ui::commandButton(QStringLiteral("Bağlantıyı Dene"), this, [this] { this->dene(); });
    QPushButton* kaydet = ui::commandButton(QStringLiteral("Kaydet"), this, [this] { this->kaydet(); });
    QPushButton* iptal = ui::commandButton(QStringLiteral("İptal"), this, [this] { reject(); });
    box->addLayout(ui::buttonRow({dene_}, {kaydet, iptal}));
    // Connected only now, since showKind() touches dene_, both boxes and sonuc_, which must exist
    // by then. The stored kind was selected earlier without reaching showKind(), so the call at
    // the end of the constructor sets the first state.
    connect(kaynak_, &QComboBox::currentIndexChanged, this, &TFrm_CallerID_Ayarlari::showKind);
    resize(960, 480);
    // Blocks the main window only: the call notices (its own test notice as
    // well) stay in reach while the window is open.
    setWindowModality(Qt::WindowModal);
    showKind();
}

// The box of the source not in use is only disabled, not emptied: settings() still reads its
// fields and kaydet() saves them, so switching from NCID to MODEM and back loses nothing.
void TFrm_CallerID_Ayarlari::showKind()
{
    const QString kind = kaynak_->currentData().toString();
    ncidBox_->setEnabled(kind == QLatin1String("NCID"));
    modemBox_->setEnabled(kind == QLatin1String("MODEM"));
    dene_->setEnabled(kind != QLatin1String("YOK"));
    sonuc_->clear();
}

// Starts from a default record, not from the stored one, so a baud rate or country code that
// cannot be used falls back to the default of CallerIdSettings and not to the value read at
// opening.
CallerIdSettings TFrm_CallerID_Ayarlari::settings() const
{
    CallerIdSettings s;
    s.kind = kaynak_->currentData().toString();
    s.host = sunucu_->text().trimmed();
    s.port = quint16(port_->value());
    s.serialPort = seriPort_->currentText().trimmed();
    bool ok = false;
    const int baud = hiz_->currentText().trimmed().toInt(&ok);
    // The box takes free text: "9600" is taken over, while "abc", "0" or "-5" leave the default
    // rate in place.
    if (ok && baud > 0)
        s.baudRate = baud;
    s.initString = init_->text().trimmed();
    // With "49" stored and the field cleared, the result is the record's default, not 49. The area
    // code below may be empty and is passed on that way.
    s.countryCode = ulkeKodu_->text().trimmed().isEmpty() ? s.countryCode : ulkeKodu_->text().trimmed();
    s.areaCode = alanKodu_->text().trimmed();
    return s;
}

void TFrm_CallerID_Ayarlari::dene()
{
    const CallerIdSettings s = settings();
    if (s.kind == QLatin1String("NCID") && s.host.isEmpty()) {
        sonuc_->setText(QStringLiteral("Sunucu adresini yazınız."));
        return;
    }
    if (s.kind == QLatin1String("MODEM") && s.serialPort.isEmpty()) {
        sonuc_->setText(QStringLiteral("Seri portu seçiniz."));
        return;
    }
    dene_->setEnabled(false);
    // Takes off the green or red of an earlier trial, so the waiting text does not look like a
    // result.
    sonuc_->setStyleSheet(QString());
    sonuc_->setText(QStringLiteral("Bağlantı deneniyor..."));
    const callerid::ConnectionTest r = callerid::testConnection(
        s, 3000, [this](const QString& line) { addLine(line, QDateTime::currentDateTime(), true); });
    dene_->setEnabled(true);
    sonuc_->setStyleSheet(r.ok ? QStringLiteral("color: #006000; font-weight: bold;")
                               : QStringLiteral("color: #b00000; font-weight: bold;"));
    sonuc_->setText(r.message);
    sonuc_->setToolTip(r.detail);
}

void TFrm_CallerID_Ayarlari::watch(callerid::CallerIdControl* control)
{
    if (!control || !control->source())
        return;
    kaynakDurumu_->setText(QStringLiteral("Bu iş istasyonunun çalışan Caller ID kaynağından gelen satırlar. "
                                          "\"Bağlantıyı Dene\" ile gelenler [Deneme] ile gösterilir."));
    // This window is the context of the connection, so Qt ends it when the window is destroyed,
    // even if the control lives on. Call watch() once per control: a second call would show each
    // of its lines twice.
    connect(control, &callerid::CallerIdControl::lineReceived, this,
            [this](const QString& line, const QDateTime& arrived) { addLine(line, arrived); });
}

void TFrm_CallerID_Ayarlari::setCallHandler(calls::CallHandler* handler)
{
    // Kept in a QPointer, which turns null if the handler is destroyed while the window is open.
    // The button does not notice that, so testBildirimi() checks the pointer before it is used.
    handler_ = handler;
    test_->setEnabled(handler != nullptr);
}

void TFrm_CallerID_Ayarlari::addLine(const QString& line, const QDateTime& arrived, bool trial)
{
    // The view follows the newest line only while it is scrolled to the
    // bottom, so a line being read does not run away.
    QString text = arrived.toString(QStringLiteral("HH:mm:ss"));
    // A line "RING" that arrived at 14:05:09 reads "14:05:09  [Deneme] RING" from a trial and
    // "14:05:09  RING" from the running source.
    text += trial ? QStringLiteral("  [Deneme] ") : QStringLiteral("  ");
    text += line;
    satirlar_->appendPlainText(text);
}

void TFrm_CallerID_Ayarlari::temizle() { satirlar_->clear(); }

void TFrm_CallerID_Ayarlari::testBildirimi()
{
    if (handler_)
        handler_->testCall(testNumara_->text().trimmed());
}

void TFrm_CallerID_Ayarlari::kaydet()
{
    const CallerIdSettings s = settings();
    QDir().mkpath(dir_);
    // On failure the window stays open with its fields as typed, so the save can be repeated, and
    // applied() is not sent, so its receivers do not take up settings that were not stored.
    if (!s.write(dir_)) {
        ui::Messages::error(this, QStringLiteral("Ayarlar kaydedilemedi."), QStringLiteral("Hata"),
                            QDir(dir_).filePath(QStringLiteral("CallerID.ini")));
        return;
    }
    emit applied(s);
    accept();
}

}  // namespace velora::app

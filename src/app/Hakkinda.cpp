#include "app/Hakkinda.h"

#include "app/AppInfo.h"
#include "platform/ui/WindowParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::app {

namespace {

// The picture at the top: the product's name on a blue band.
QPixmap banner()
{
    QPixmap pm(360, 90);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Start and end differ only in x, so the colour changes from left to right and is the same at
    // every height.
    QLinearGradient g(0, 0, pm.width(), 0);
    g.setColorAt(0, QColor(0x1F, 0x4E, 0x9A));
    g.setColorAt(1, QColor(0x5B, 0x9B, 0xD5));
    p.fillRect(pm.rect(), g);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(48, 45), 26, 26);  // a flame-coloured disc for the gas cylinders
    p.setBrush(QColor(0xD8, 0xEE, 0xFF));
    p.drawRoundedRect(QRect(30, 30, 12, 34), 4, 4);  // and a water bottle beside it
    QFont f(QStringLiteral("Tahoma"), 20, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text begins at x = 90, clear of the disc, which ends at 48 + 26 = 74. Its box is 360 -
    // 100 = 260 wide, which leaves 10 pixels free at the right.
    p.drawText(QRect(90, 0, pm.width() - 100, pm.height()), Qt::AlignVCenter, QStringLiteral("ZELNOR Velora"));
    return pm;
}

}  // namespace

TFRMHAKKINDA::TFRMHAKKINDA(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FRMHAKKINDA"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* box = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Resim"));
    picture->setPixmap(banner());
    box->addWidget(picture);

    auto* rows = new QGridLayout;
    const QList<QPair<QString, QString>> lines = {
        {QStringLiteral("Ürün Adı"), QStringLiteral(": ZELNOR Velora")},
        {QStringLiteral("Ürün Sürümü"), QStringLiteral(": 1.0.3")},
        {QStringLiteral("Telif Hakkı"), QStringLiteral(": ") + AppInfo::copyright()},
        {QStringLiteral("E-Mail"), QStringLiteral(": ") + AppInfo::makerEmail()},
        {QStringLiteral("Web Adresi"), QStringLiteral(": ") + AppInfo::makerWeb()},
        {QStringLiteral("Gsm No"), QStringLiteral(": ") + AppInfo::makerPhone2()},
        {QStringLiteral("Telefon"), QStringLiteral(": ") + AppInfo::makerPhone1()},
    };
    for (int i = 0; i < lines.size(); ++i) {
        rows->addWidget(new QLabel(lines[i].first, this), i, 0);
        // Read-only and without a frame, the line edit looks like plain text, and the Tab key
        // passes over it.
        auto* value = new QLineEdit(lines[i].second, this);
        value->setObjectName(lines[i].first);
        value->setReadOnly(true);
        value->setFrame(false);
        value->setFocusPolicy(Qt::NoFocus);
        rows->addWidget(value, i, 1);
    }
    box->addLayout(rows);

    auto* kapat = new QPushButton(QStringLiteral("&Kapat"), this);
    kapat->setObjectName(QStringLiteral("Kapat"));
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    box->addLayout(ui::buttonRow({}, {kapat}));
    box->setSizeConstraint(QLayout::SetFixedSize);
    // The value fields take no focus, so the keyboard starts on the button.
    kapat->setFocus();
    // Esc closes the window through QDialog's own handling.
}

void TFRMHAKKINDA::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline reaches one pixel past the rectangle's width and height. In a window 400
    // wide, the rectangle of 399 puts the right edge on column 399, the last visible one.
    p.drawRect(rect().adjusted(0, 0, -1, -1));  // a thin border in place of the missing frame
}

}  // namespace velora::app

/*
 * Builds a help dialog with five tabs, each holding one fixed wiring drawing. A function per kind
 * of installation lists its boxes and cables and hands them to a widget that keeps them and paints
 * them scaled to its current size. Cables name their boxes by position in the list, so the order
 * of the boxes is part of the data. The dialog's constructor makes all the drawings at once, and
 * showing the dialog goes back to the first tab.
 */
#include "app/cihaz_baglanti.h"

#include "platform/ui/WindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::app {

namespace {

// A wiring drawing: labelled boxes on a 10 x 6 grid and the cables between
// them, each from the right edge of one box to the left edge of the other.
struct Box {
    QString label;
    QRectF cell;  // in grid units
    QColor colour;
};
struct Cable {
    // Indexes into the drawing's box list, used without a range check: inserting or reordering
    // boxes means renumbering the cables.
    int from, to;
};

class WiringDrawing : public QWidget {
public:
    WiringDrawing(QList<Box> boxes, QList<Cable> cables, QWidget* parent = nullptr)
        : QWidget(parent)
        , boxes_(std::move(boxes))
        , cables_(std::move(cables))
    {
        // At this size a grid unit is 52 pixels wide and about 43 high, which leaves room for the
        // labels.
        setMinimumSize(520, 260);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        // The two scales are independent, so the drawing fills the widget and stretches with it
        // instead of keeping its proportions.
        const qreal ux = width() / 10.0, uy = height() / 6.0;
        // Turns grid units into pixels and insets the box by 4 on each side. At a width of 520, a
        // cell with x 3.5 and width 3 runs from 182 to 338 and is drawn from 186 to 334.
        auto area = [&](const Box& b) {
            return QRectF(b.cell.x() * ux, b.cell.y() * uy, b.cell.width() * ux, b.cell.height() * uy)
                .adjusted(4, 4, -4, -4);
        };
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
        // Cables go first so that the boxes cover them. With four lines, the cables from splitters
        // to telephones turn at x 6.2, inside the device's columns 5 to 7.4, and would otherwise
        // cross its label.
        for (const Cable& c : cables_) {
            const QRectF a = area(boxes_[c.from]), b = area(boxes_[c.to]);
            const QPointF start(a.right(), a.center().y()), end(b.left(), b.center().y());
            // The cable turns halfway between the two boxes: across, up or down, across again.
            // Boxes centred at the same height get a straight line.
            const qreal midX = (start.x() + end.x()) / 2;
            p.drawPolyline(QPolygonF({start, QPointF(midX, start.y()), QPointF(midX, end.y()), end}));
        }
        for (const Box& b : boxes_) {
            const QRectF r = area(b);
            p.setPen(QPen(b.colour.darker(160), 1.5));
            p.setBrush(b.colour);
            p.drawRoundedRect(r, 6, 6);
            // The outline's pen would otherwise colour the label too.
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, b.label);
        }
    }

private:
    QList<Box> boxes_;
    QList<Cable> cables_;
};

// Colours tell the role of a box; a darker kLine marks what stands between line and telephone, the
// splitters and the exchange.
const QColor kLine(0xDD, 0xEB, 0xF7);
const QColor kDevice(0xFF, 0xE6, 0x99);
const QColor kPhone(0xE2, 0xF0, 0xD9);
const QColor kComputer(0xED, 0xED, 0xED);

// Made without a parent, like the other drawings; the tab widget takes ownership when the page is
// added.
QWidget* singleLine()
{
    return new WiringDrawing({{QStringLiteral("Telefon Hattı"), QRectF(0, 2, 2, 2), kLine},
                              {QStringLiteral("Caller ID Cihazı\n(Giriş / Çıkış)"), QRectF(3.5, 2, 3, 2), kDevice},
                              {QStringLiteral("Telefon"), QRectF(8, 1, 2, 1.5), kPhone},
                              {QStringLiteral("Bilgisayar (USB)"), QRectF(8, 3.5, 2, 1.5), kComputer}},
                             {{0, 1}, {1, 2}, {1, 3}});
}

QWidget* twoLines()
{
    return new WiringDrawing({{QStringLiteral("1. Hat"), QRectF(0, 1, 2, 1.5), kLine},
                              {QStringLiteral("2. Hat"), QRectF(0, 3.5, 2, 1.5), kLine},
                              {QStringLiteral("Çift Hatlı\nCaller ID Cihazı"), QRectF(3.5, 1.5, 3, 3), kDevice},
                              {QStringLiteral("1. Telefon"), QRectF(8, 0.5, 2, 1.2), kPhone},
                              {QStringLiteral("2. Telefon"), QRectF(8, 2.4, 2, 1.2), kPhone},
                              {QStringLiteral("Bilgisayar (USB)"), QRectF(8, 4.3, 2, 1.2), kComputer}},
                             {{0, 2}, {1, 2}, {2, 3}, {2, 4}, {2, 5}});
}

QWidget* fourLines()
{
    QList<Box> boxes;
    QList<Cable> cables;
    // Rows are 1.45 units apart and 1.2 high, so the last one ends at 5.75, inside the 6 units.
    // Line i is box 2i and its splitter 2i + 1: the fourth pair is 6 and 7.
    for (int i = 0; i < 4; ++i) {
        boxes.append({QStringLiteral("%1. Hat").arg(i + 1), QRectF(0, 0.2 + i * 1.45, 1.6, 1.2), kLine});
        boxes.append({QStringLiteral("Bölücü Kutu %1").arg(i + 1), QRectF(2.2, 0.2 + i * 1.45, 2, 1.2), kLine.darker(110)});
        cables.append({2 * i, 2 * i + 1});
    }
    // After the eight boxes of the loop these three get the indexes 8, 9 and 10, which the cables
    // below rely on.
    boxes.append({QStringLiteral("4 Hatlı\nCaller ID Cihazı"), QRectF(5, 1.5, 2.4, 3), kDevice});
    boxes.append({QStringLiteral("Telefonlar / Santral"), QRectF(8.2, 0.6, 1.8, 1.6), kPhone});
    boxes.append({QStringLiteral("Bilgisayar (USB)"), QRectF(8.2, 3.8, 1.8, 1.6), kComputer});
    // Each splitter feeds one input of the device and, with its other
    // output, the telephones.
    for (int i = 0; i < 4; ++i) {
        cables.append({2 * i + 1, 8});
        cables.append({2 * i + 1, 9});
    }
    cables.append({8, 10});
    return new WiringDrawing(boxes, cables);
}

QWidget* adsl()
{
    // The device (3) hangs on the splitter (1) beside the modem (2), and feeds the telephone and
    // the computer.
    return new WiringDrawing({{QStringLiteral("Telefon Hattı\n(ADSL)"), QRectF(0, 2, 2, 2), kLine},
                              {QStringLiteral("ADSL Ayırıcı\n(Splitter)"), QRectF(2.6, 2, 2, 2), kLine.darker(110)},
                              {QStringLiteral("ADSL Modem"), QRectF(5.5, 0.3, 2, 1.5), kComputer},
                              {QStringLiteral("Caller ID Cihazı\n(ayırıcının telefon çıkışı)"), QRectF(5.2, 2.6, 2.6, 2), kDevice},
                              {QStringLiteral("Telefon"), QRectF(8.4, 2, 1.6, 1.2), kPhone},
                              {QStringLiteral("Bilgisayar (USB)"), QRectF(8.4, 4, 1.6, 1.2), kComputer}},
                             {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {3, 5}});
}

QWidget* pbx()
{
    // The device (1) comes before the exchange (2), so it is wired to the outside line; the
    // internal telephones hang on the exchange.
    return new WiringDrawing({{QStringLiteral("Dış Hatlar"), QRectF(0, 2, 1.8, 2), kLine},
                              {QStringLiteral("Caller ID Cihazı\n(santralden önce)"), QRectF(2.5, 2, 2.6, 2), kDevice},
                              {QStringLiteral("Dahili Santral\n(PBX)"), QRectF(5.8, 0.8, 2, 2.2), kLine.darker(110)},
                              {QStringLiteral("Bilgisayar (USB)"), QRectF(5.8, 4, 2, 1.4), kComputer},
                              {QStringLiteral("Dahili Telefonlar"), QRectF(8.4, 1.2, 1.6, 1.4), kPhone}},
                             {{0, 1}, {1, 2}, {1, 3}, {2, 4}});
}

}  // namespace

TFrm_Cihaz_Baglanti::TFrm_Cihaz_Baglanti(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Cihaz_Baglanti"));
    setWindowTitle(QStringLiteral("Cihaz Bağlantı Ayarları"));

    auto* box = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Caller ID Cihazı Bağlantısı"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);
    box->addWidget(heading);
    auto* text = new QLabel(
        QStringLiteral("Telefon hatları cihaz girişlerine paralel bağlanır, Tek hatlı ve çift hatlı cihazlarda "
                       "kolaylık olması amacıyla cihaz üzerinden giriş çıkış yapılabilmektedir.  4 hatlı cihazda "
                       "ise telefon hatları dışarıdan bir kutu ile bölünerek cihaz girişlerine takılır."),
        this);
    text->setWordWrap(true);
    box->addWidget(text);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Sekmeler"));
    tabs_->addTab(singleLine(), QStringLiteral("Tek Hatlı Cihaz"));
    tabs_->addTab(twoLines(), QStringLiteral("Çift Hatlı Cihaz"));
    tabs_->addTab(fourLines(), QStringLiteral("4 Hatlı Cihaz"));
    tabs_->addTab(adsl(), QStringLiteral("ADSL(internet hattı)"));
    tabs_->addTab(pbx(), QStringLiteral("Dahili santral varsa(PBX)"));
    tabs_->setUsesScrollButtons(false);  // all five tabs in sight
    // The stretch gives spare height to the tabs, so enlarging the window enlarges the drawings.
    box->addWidget(tabs_, 1);

    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("Kapat"));
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    box->addLayout(ui::buttonRow({}, {kapat}));
}

void TFrm_Cihaz_Baglanti::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so a dialog shown again does not reopen on the
    // tab last looked at.
    tabs_->setCurrentIndex(0);
    QDialog::showEvent(event);
}

}  // namespace velora::app

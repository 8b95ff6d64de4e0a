/*
 * Holds the fixed tables that link the codes of cash rows to captions, pictures, direction and
 * party. The movement type's number is the link between them: a type added to one list also needs
 * its place in the switches and in the other lists.
 */
#include "data/KasaKodlari.h"

#include "platform/ui/WindowParts.h"

#include <QPainter>

namespace velora::data {

namespace {

// A small picture of a row's origin: a coloured tile with its letter
// (voucher, order, escrow).
QIcon originPicture(const QColor& color, QChar letter)
{
    // The tile spans 1.5 to 14.5 in the 16-pixel square and the letter is centred in the whole
    // square, so both share the centre 8. The letter is drawn last, to lie on top.
    return ui::paintedPicture(16, color, 150, [letter](QPainter& p) {
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    });
}

}  // namespace

QList<HareketTipi> fisTipleri()
{
    return {
        {1, QStringLiteral("Cariden Tahsilat")},
        {2, QStringLiteral("Cariye Ödeme")},
        {3, QStringLiteral("Personele Ödeme")},
        {4, QStringLiteral("Personelden Kasaya Ödeme")},
        {5, QStringLiteral("Genel Gider Ödemesi")},
        {6, QStringLiteral("Sair Kasa Çıkış")},
        {7, QStringLiteral("Sair Kasa Giriş")},
    };
}

// Worded separately from fisTipleri: code 1 reads "Müşteriden Tahsilat" here and "Cariden
// Tahsilat" there.
QList<HareketTipi> filtreTipleri()
{
    return {
        {1, QStringLiteral("Müşteriden Tahsilat")},
        {2, QStringLiteral("Müşteriye Ödeme")},
        {3, QStringLiteral("Personele Ödeme")},
        {4, QStringLiteral("Personelden Kasa Ödeme")},
        {5, QStringLiteral("Genel Gider Ödemesi")},
        {6, QStringLiteral("Sair Kasa Çıkış")},
        {7, QStringLiteral("Sair Kasa Giriş")},
        {8, QStringLiteral("Emanet Ver")},
        {9, QStringLiteral("Emanet Geri Al")},
    };
}

// The escrow types 8 and 9 also give 0, which is no Yon value; emanetYonu answers for them.
int yonOf(int tip)
{
    switch (tip) {
    case 1:
    case 4:
    case 7:
        return Gelir;
    case 2:
    case 3:
    case 5:
    case 6:
        return Gider;
    default:
        return 0;
    }
}

Taraf tarafOf(int tip)
{
    switch (tip) {
    case 1:
    case 2:
        return Taraf::Cari;
    case 3:
    case 4:
        return Taraf::Personel;
    default:
        return Taraf::Yok;
    }
}

// Meant for the two escrow types only: every type but EmanetGeriAl yields Gider, even 1, for which
// yonOf gives Gelir.
int emanetYonu(int tip) { return tip == EmanetGeriAl ? Gelir : Gider; }

// The exact opposite of emanetYonu, so a main row and its mirror run in opposite directions; the
// two must be changed together.
int emanetKarsiYonu(int tip) { return tip == EmanetGeriAl ? Gider : Gelir; }

// Takes the voucher wording for 1 to 7, so a caption changed in fisTipleri changes in the grids as
// well.
QHash<int, grid::CodeCaption> hareketTipiCodes()
{
    QHash<int, grid::CodeCaption> codes;
    for (const HareketTipi& t : fisTipleri())
        codes.insert(t.code, {t.caption, QIcon()});
    codes.insert(EmanetVer, {QStringLiteral("Emanet Ver"), QIcon()});
    codes.insert(EmanetGeriAl, {QStringLiteral("Emanet Geri Al"), QIcon()});
    return codes;
}

QHash<int, grid::CodeCaption> gelirGiderCodes()
{
    return {
        {Gelir, {QStringLiteral("Gelir"), QIcon()}},
        {Gider, {QStringLiteral("Gider"), QIcon()}},
    };
}

QHash<int, grid::CodeCaption> kaynakCodes()
{
    return {
        {KasaFisi, {QString(), originPicture(QColor(0x2F, 0x80, 0xED), QLatin1Char('K'))}},
        {SiparisTahsilat, {QString(), originPicture(QColor(0x27, 0xAE, 0x60), QLatin1Char('S'))}},
        {Emanet, {QString(), originPicture(QColor(0xF2, 0x99, 0x4A), QLatin1Char('E'))}},
    };
}

}  // namespace velora::data

/*
 * Supplies the status codes of an order and, for grids, their captions with coloured marks; the
 * codes and the table are separate literals, so a new status has to be entered in both.
 */
#include "data/SiparisDurumu.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace velora::data {

namespace {

// A round mark in the status's colour.
QIcon picture(const QColor& colour)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    // The inset leaves room for the pen: the circle ends at 1.5 + 11 = 12.5, so its outline stays
    // inside the 14 pixels.
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return QIcon(pm);
}

}  // namespace

QList<int> siparisDurumKodlari() { return {1, 2, 3, 4}; }

QHash<int, grid::CodeCaption> siparisDurumlari()
{
    return {
        {1, {QStringLiteral("Yeni Çağrı"), picture(QColor(66, 133, 244))}},
        {2, {QStringLiteral("Anons Edildi"), picture(QColor(251, 140, 0))}},
        {3, {QStringLiteral("Tamamlandı"), picture(QColor(67, 160, 71))}},
        {4, {QStringLiteral("İptal"), picture(QColor(229, 57, 53))}},
    };
}

}  // namespace velora::data

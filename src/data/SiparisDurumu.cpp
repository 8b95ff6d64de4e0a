/*
 * Pairs each order status code with a Turkish caption and a coloured dot. The code list carries
 * the display order, because the hash that holds the captions has none.
 */
#include "data/SiparisDurumu.h"

#include "platform/ui/WindowParts.h"

#include <QColor>
#include <QPainter>

namespace velora::data {

namespace {

// A round mark in the status's colour.
QIcon picture(const QColor& colour)
{
    return ui::paintedPicture(14, colour, 140, [](QPainter& p) { p.drawEllipse(QRectF(1.5, 1.5, 11, 11)); });
}

}  // namespace

// A status added here needs its entry in siparisDurumlari() as well.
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

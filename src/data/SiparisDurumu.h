#pragma once
// The status of an order (SIPARIS.DURUM) with its caption and picture: one
// list, so that the order card's status list and every grid that shows an
// order's status draw the same picture for it.

#include "platform/grid/DataGrid.h"

#include <QHash>
#include <QIcon>
#include <QList>

namespace velora::data {

// The statuses in the order the card lists them: 1 "Yeni Çağrı",
// 2 "Anons Edildi", 3 "Tamamlandı", 4 "İptal".
QList<int> siparisDurumKodlari();
// Caption and picture by status, for a grid column of the status.
QHash<int, grid::CodeCaption> siparisDurumlari();

}  // namespace velora::data

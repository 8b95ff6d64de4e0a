#pragma once
// The codes of a cash row: its movement type (HAREKET_TIPI) with the
// direction and the party each type implies, its direction (GELIR_GIDER) and
// its origin (ISLEM_YERI), with the captions and pictures the cash windows
// show for them.

#include "platform/grid/DataGrid.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velora::data {

// Where a cash row was recorded (KASA.ISLEM_YERI).
enum Kaynak { KasaFisi = 1, SiparisTahsilat = 2, Emanet = 3, CariFis = 4 };

// Direction (KASA.GELIR_GIDER).
enum Yon { Gelir = 1, Gider = 2 };

// Escrow movement types.
enum EmanetTipi { EmanetVer = 8, EmanetGeriAl = 9 };

// Which party field a movement type lets the user fill.
enum class Taraf { Yok, Cari, Personel };

struct HareketTipi {
    int code;
    QString caption;
};

// The seven types a cash voucher offers, in list order.
QList<HareketTipi> fisTipleri();
// The nine types the cash book's type filter offers, with its captions.
QList<HareketTipi> filtreTipleri();

// The direction of a voucher type 1 to 7; 0 for any other.
int yonOf(int tip);
Taraf tarafOf(int tip);
// The direction of the main row of an escrow of the type, and of its mirror.
int emanetYonu(int tip);
int emanetKarsiYonu(int tip);

// Grid captions: the nine movement types, the direction, and the origin as
// a picture without caption.
QHash<int, grid::CodeCaption> hareketTipiCodes();
QHash<int, grid::CodeCaption> gelirGiderCodes();
QHash<int, grid::CodeCaption> kaynakCodes();

}  // namespace velora::data

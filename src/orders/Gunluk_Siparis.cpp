/*
 * Fills the shared order page with one row for each order line and tells the base which field
 * names the order. The base constructor makes the query panel and the grid first; the constructor
 * here then sets the columns and lays the page out with its buttons. A query is built from the
 * shared record by dailyListQuery and run by the base's runQuery, and its rows reach the grid
 * through the model that showList set once.
 */
#include "orders/Gunluk_Siparis.h"

#include "data/Metinler.h"
#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Sorgu.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"


namespace velora::orders {

using grid::Block;
using ui::Messages;

Gunluk_Siparis::Gunluk_Siparis(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent)
    : SiparisSayfasi(dm, record, *dm.Tbl_Gunluk_Siparis, QStringLiteral("GrdGSiparis"), parent)
{
    setObjectName(QStringLiteral("Gunluk_Siparis_Liste"));
    setupGrid();
    layOut(panel_, {}, buildCommands());
}

QWidget* Gunluk_Siparis::buildCommands()
{
    QWidget* bar = commandRow(QStringLiteral("Gunluk_Siparis_Komutlar"));
    // The base puts its two buttons first. They call the virtual duzenle() and teslimEdildi(), so
    // a click ends in the overrides below.
    addRowCommands(bar);
    addButton(bar, QStringLiteral("Kayıt Ara"), [this] { kayitAra(); });
    addButton(bar, QStringLiteral("Excel'e Aktar"), [this] { excelAktar(); });
    addButton(bar, QStringLiteral("Kolon Gizle"), [this] { kolonGizle(); });
    addButton(bar, QStringLiteral("Sipariş Ekle"), [this] { siparisEkle(); });
    endRow(bar);
    return bar;
}

void Gunluk_Siparis::setupGrid()
{
    // Amounts and quantities as the shared formats write them; the quantity
    // summed in the footer only.
    auto formatted = [](const char* field, const QString& caption, const ui::NumberFormat* format,
                        Block block = Block::Middle) {
        // The column holds a pointer to a format inside dm_, not a copy, so the data module must
        // outlive the grid.
        grid::GridColumn c = column(field, caption, 80, block);
        c.numberFormat = format;
        return c;
    };
    grid::GridColumn miktar = formatted("MIKTAR", QStringLiteral("Miktar"), &dm_.miktar_ondalik_format, Block::Right);
    miktar.footer = grid::Summary::Sum;

    const ui::NumberFormat* money = &dm_.para_ondalik_format;
    grid_->setColumns(orderColumns()
                      + QList<grid::GridColumn> {
                          column("STOK_ADI", QStringLiteral("Ürün Adı"), 150),
                          column("BIRIM", QStringLiteral("Birim"), 60),
                          formatted("BIRIM_FIYAT", QStringLiteral("Birim Fiyat"), money),
                          formatted("KDV", QStringLiteral("KDV"), money),
                          formatted("SATIR_TUTAR", QStringLiteral("Tutar"), money),
                      }
                      + addressColumns()
                      + QList<grid::GridColumn> {
                          column("CARI_NOT", QStringLiteral("Müşteri Notları"), 150),
                          column("PERSONEL", QStringLiteral("Teslimatçı"), 110),
                          kaynakColumn(),
                          miktar,
                          formatted("ALINAN_BOS", QStringLiteral("Boş"), &dm_.miktar_ondalik_format, Block::Right),
                          deliveredColumn(Block::Right),
                      });
    showList();
}

void Gunluk_Siparis::sorgula()
{
    // Building and running the query stay inside attempt, so a failed read is reported to the user
    // instead of escaping from the button's slot.
    Messages::attempt(this, [this] {
        // Cleared before the new rows arrive; a filter left from the previous result could hide
        // some of them.
        grid_->clearFilter();
        runQuery(dailyListQuery(record_));
    });
}

void Gunluk_Siparis::duzenle()
{
    // The key is the line's SIPARIS_ID: if two rows are lines of order 57, both carry 57 and open
    // the same card.
    editOrderOfRow(QStringLiteral("SIPARIS_ID"), data::metin::KayitBulunamadi);
}

void Gunluk_Siparis::teslimEdildi() { markRowDelivered(QStringLiteral("SIPARIS_ID")); }

}  // namespace velora::orders

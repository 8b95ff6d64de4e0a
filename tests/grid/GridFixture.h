/*
 * Builds the rows and columns the grid tests share and reads names back from the grid. The model
 * and the columns meet only through the names: the model's header labels are the fields the
 * columns ask for, and their orders differ, with DURUM at 3 in the model and 1 in the grid. Tests
 * expect exact rows, counts and grid column numbers, so a changed row, value or order here changes
 * their results.
 */
#pragma once
// A small order-like list for the grid tests: a plain table model whose
// header names the fields, and the grid columns the order pages use.

#include "platform/grid/DataGrid.h"

#include <QDate>
#include <QStandardItemModel>

namespace velora::test {

inline QStandardItemModel* orderModel(QObject* parent)
{
    struct Row {
        QVariant ad, sehir, tutar, durum, tarih, teslim;
    };
    // DURUM 1 stands in rows 0, 2 and 5, which makes a first group of three. İSTANBUL and Ankara
    // stand in two rows each. The last two rows leave out a date, a city and an amount, so empty
    // cells go through the same tests.
    const QList<Row> rows = {
        {"Ali Veli", "İSTANBUL", 100.5, 1, QDate(2024, 1, 5), "True"},
        {"Çelik Ahmet", "Ankara", 20.0, 2, QDate(2024, 1, 3), "False"},
        {"Cem Işık", "ISPARTA", 300.0, 1, QDate(2024, 1, 4), "True"},
        {"Dede Korkut", "Ankara", 4000.25, 4, QDate(2024, 1, 1), "False"},
        {"ılgaz iğne", "İSTANBUL", -50.0, 3, QVariant(), "True"},
        {"Zeki", QVariant(), QVariant(), 1, QDate(2024, 1, 2), "False"},
    };
    auto* m = new QStandardItemModel(int(rows.size()), 6, parent);
    m->setHorizontalHeaderLabels({"AD", "SEHIR", "TUTAR", "DURUM", "TARIH", "TESLIM_EDILDI"});
    for (int r = 0; r < rows.size(); ++r) {
        const QVariant values[] = {rows[r].ad, rows[r].sehir, rows[r].tutar, rows[r].durum, rows[r].tarih, rows[r].teslim};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QStandardItem;
            // The value goes in as a QVariant, not as text, so amounts reach the grid as numbers
            // and dates as QDate.
            item->setData(values[c], Qt::DisplayRole);
            m->setItem(r, c, item);
        }
    }
    return m;
}

inline QList<grid::GridColumn> orderColumns()
{
    using grid::Block;
    using grid::Summary;
    grid::GridColumn number;
    number.caption = "#";
    number.rowNumber = true;
    number.width = 40;
    number.block = Block::Left;
    number.footer = Summary::Count;
    number.footerPattern = "Kayıt Sayısı : ,0";

    grid::GridColumn durum;
    durum.field = "DURUM";
    durum.caption = "Durumu";
    durum.block = Block::Left;
    durum.codes = {{1, {"Yeni Çağrı", {}}}, {2, {"Anons Edildi", {}}}, {3, {"Tamamlandı", {}}}, {4, {"İptal", {}}}};

    grid::GridColumn ad;
    ad.field = "AD";
    ad.caption = "Adı/Ünvanı";
    ad.width = 150;

    grid::GridColumn sehir;
    sehir.field = "SEHIR";
    sehir.caption = "Şehir";

    grid::GridColumn tarih;
    tarih.field = "TARIH";
    tarih.caption = "Tarih";
    tarih.dateFormat = "dd.MM.yyyy";

    grid::GridColumn teslim;
    teslim.field = "TESLIM_EDILDI";
    teslim.caption = "Teslim Edildi";
    teslim.yesNo = true;

    grid::GridColumn tutar;
    tutar.field = "TUTAR";
    tutar.caption = "Sipariş Tutarı";
    tutar.block = Block::Right;
    tutar.pattern = ",0.00 ;-,0.00 ";
    tutar.footer = Summary::Sum;
    tutar.footerPattern = ",0.00";
    tutar.groupFooter = Summary::Sum;
    tutar.groupFooterPattern = ",0.00";

    return {number, durum, ad, sehir, tarih, teslim, tutar};
}

// The names (AD) of the rows as the grid shows them, top to bottom.
inline QStringList shownNames(const grid::DataGrid& g)
{
    // Display positions are turned into source rows first, because displayText takes a source row
    // and a grid column.
    QStringList out;
    const int ad = g.columnIndex("AD");
    for (int i = 0; i < g.visibleRowCount(); ++i)
        out << g.displayText(g.sourceRowAt(i), ad);
    return out;
}

}  // namespace velora::test

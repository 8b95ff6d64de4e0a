#include "customers/Zimmet_Liste.h"

#include "data/datamodul.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::customers {

using ui::Messages;

QString Zimmet_Liste::statement()
{
    // Deposit rows only, netted per customer and product by their keys; a
    // line is listed when its net count is not zero, more taken back than
    // given included. Customers (or products) that share a name keep lines
    // of their own, so each debt can be chased where it is. The names are
    // joined to the netted lines, so the engine sorts narrow keys only.
    return QStringLiteral("select"
                          "    cari.CARI_ADI, "
                          "    stok.stok_adi, "
                          "    z.zimmet "
                          "from (select cari_id, stok_id, "
                          "  coalesce(sum(cikis_bos)-sum(giris_bos),0) as zimmet "
                          "  from siparis_stok "
                          "  where siparis_stok.DEPOZITOLU=2 "
                          "  group by cari_id, stok_id "
                          "  having coalesce(sum(cikis_bos)-sum(giris_bos),0) <>0) z "
                          "   left join cari on (z.cari_id = cari.id)"
                          "   left join stok on (z.stok_id = stok.id)");
}

Zimmet_Liste::Zimmet_Liste(data::TFrm_DataModule& dm, QWidget* parent)
    : QWidget(parent)
    , dm_(dm)
    , grid_(new grid::DataGrid(this))
{
    setObjectName(QStringLiteral("Zimmet_Liste"));
    grid_->setObjectName(QStringLiteral("GrdZimmet"));

    grid::GridColumn adi = grid::makeColumn(QStringLiteral("CARI_ADI"), QStringLiteral("Adı/Ünvanı"), 300);
    adi.footer = grid::Summary::Count;
    adi.footerPattern = QStringLiteral("Kayıt Sayısı : ,0");
    grid::GridColumn urun = grid::makeColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), 220);
    grid::GridColumn zimmet = grid::makeColumn(QStringLiteral("ZIMMET"), QStringLiteral("Zimmet"), 100);
    zimmet.numberFormat = &dm_.miktar_ondalik_format;
    zimmet.footer = grid::Summary::Sum;
    zimmet.groupFooter = grid::Summary::Sum;
    grid_->setColumns({adi, urun, zimmet});
    grid_->setSortingEnabled(true);
    grid_->setUserGrouping(true);
    grid_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Siparisler, grid_));
    // Every line is read for the totals anyway; the grid puts them in order of name.
    grid_->setSortColumn(QStringLiteral("CARI_ADI"));

    auto* listele = ui::commandButton(QStringLiteral("Zimmetleri Listele"), this);
    auto* aktar = ui::commandButton(QStringLiteral("Excel'e Aktar"), this);
    connect(listele, &QPushButton::clicked, this, &Zimmet_Liste::zimmetleriListele);
    connect(aktar, &QPushButton::clicked, this, &Zimmet_Liste::excelAktar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(ui::buttonRow({listele}, {aktar}));
    layout->addWidget(grid_, 1);
}

void Zimmet_Liste::zimmetleriListele()
{
    grid_->clearFilter();
    Messages::attempt(this, [this] {
        dataset::Dataset* list = dm_.Tbl_Siparisler;
        list->close();
        list->setMaster(nullptr, {}, {});
        list->setSelectSql(statement());
        list->open();
    });
}

void Zimmet_Liste::excelAktar() { grid_->exportWithDialog(window()); }

}  // namespace velora::customers

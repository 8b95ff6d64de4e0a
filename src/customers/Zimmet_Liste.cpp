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
    // Deposit rows only. A line is one customer and one product: customers
    // (or products) that share a name keep lines of their own, so each debt
    // can be chased where it is.
    return QStringLiteral("select"
                          "    cari.CARI_ADI, "
                          "    stok.stok_adi, "
                          "  coalesce(sum(cikis_bos)-sum(giris_bos),0) as zimmet "
                          "from siparis_stok "
                          "   left join cari on (siparis_stok.cari_id = cari.id)"
                          "   left join stok on (siparis_stok.stok_id = stok.id)"
                          "   where 1=1 AND siparis_stok.DEPOZITOLU=2  "
                          "   group by stok.stok_adi,cari.CARI_ADI,siparis_stok.cari_id,siparis_stok.stok_id"
                          "  HAVING  coalesce(sum(cikis_bos)-sum(giris_bos),0) <>0 "
                          "  order by 1, 2, 3");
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

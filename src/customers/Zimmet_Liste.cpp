#include "customers/Zimmet_Liste.h"

#include "data/KapDurumu.h"
#include "data/datamodul.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::customers {

using ui::Messages;

QString Zimmet_Liste::statement()
{
    // Deposit rows only, netted per customer and product by their keys; a
    // line is listed when its net count is not zero, more taken back than
    // given included. Customers (or products) that share a name keep lines
    // of their own, so each debt can be chased where it is. The names of
    // the customers are joined to the netted lines, so the engine sorts
    // narrow keys only; the product's name comes from the page's list of
    // products (a look-up per line costs the engine as much as the rest of
    // the statement).
    return QStringLiteral("select"
                          "    cari.CARI_ADI, "
                          "    z.stok_id, "
                          "    z.zimmet "
                          "from (select cari_id, stok_id, "
                          "  coalesce(sum(cikis_bos)-sum(giris_bos),0) as zimmet "
                          "  from siparis_stok "
                          "  where siparis_stok.DEPOZITOLU=2 "
                          "  group by cari_id, stok_id "
                          "  having coalesce(sum(cikis_bos)-sum(giris_bos),0) <>0) z "
                          "   left join cari on (z.cari_id = cari.id)");
}

void Zimmet_Liste::readProducts()
{
    products_.clear();
    for (const auto& row : fb::selectRows(dm_.IBTransaction, QStringLiteral("select id, stok_adi from stok")))
        products_.insert(row.value(0).toLongLong(), row.value(1));
}

QVariant Zimmet_Liste::productName(int row) const
{
    const dataset::Dataset* list = dm_.Tbl_Siparisler;
    const int field = list->fieldIndex(QStringLiteral("STOK_ID"));
    const QVariant id = field < 0 ? QVariant() : list->value(row, field);
    // A product deleted since (or none) shows no name, as a join would.
    return id.isNull() ? QVariant() : products_.value(id.toLongLong(), QVariant(QMetaType(QMetaType::QString)));
}

Zimmet_Liste::Zimmet_Liste(data::TFrm_DataModule& dm, QWidget* parent)
    : QWidget(parent)
    , dm_(dm)
    , grid_(new grid::DataGrid(this))
    , depozitosuzGrid_(new grid::DataGrid(this))
    , depozitosuz_(new dataset::Dataset(&dm.IBTransaction, QString(), this))
    , views_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("Zimmet_Liste"));
    grid_->setObjectName(QStringLiteral("GrdZimmet"));

    // The first column counts the rows in the footer; quantities are summed
    // there and in the group footers.
    auto counted = [](const QString& field, const QString& caption, int width) {
        grid::GridColumn c = grid::makeColumn(field, caption, width);
        c.footer = grid::Summary::Count;
        c.footerPattern = QStringLiteral("Kayıt Sayısı : ,0");
        return c;
    };
    auto quantity = [this](const QString& field, const QString& caption) {
        grid::GridColumn c = grid::makeColumn(field, caption, 100);
        c.numberFormat = &dm_.miktar_ondalik_format;
        c.footer = grid::Summary::Sum;
        c.groupFooter = grid::Summary::Sum;
        return c;
    };
    // The product's name comes from the page's product list, not from a
    // join of every line.
    grid::GridColumn urun = grid::makeColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), 220);
    urun.compute = [this](int row) { return productName(row); };
    grid_->setColumns({counted(QStringLiteral("CARI_ADI"), QStringLiteral("Adı/Ünvanı"), 300), urun,
                       quantity(QStringLiteral("ZIMMET"), QStringLiteral("Zimmet"))});
    grid_->setSortingEnabled(true);
    grid_->setUserGrouping(true);
    grid_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Siparisler, grid_));
    // A save elsewhere re-reads the lines: the names of the products with them.
    connect(dm_.Tbl_Siparisler, &dataset::Dataset::aboutToReset, this, [this] {
        if (dm_.Tbl_Siparisler->selectSql() == statement())
            Messages::attempt(this, [this] { readProducts(); });
    });
    // Every line is read for the totals anyway; the grid puts them in order of name.
    grid_->setSortColumn(QStringLiteral("CARI_ADI"));

    depozitosuz_->setObjectName(QStringLiteral("Tbl_Depozitosuz_Kaplar"));
    depozitosuzGrid_->setObjectName(QStringLiteral("GrdDepozitosuz"));
    {
        grid::GridColumn ilk = grid::makeColumn(QStringLiteral("ILK_TESLIM"), QStringLiteral("İlk Depozitosuz Teslim"), 130);
        ilk.dateFormat = QStringLiteral("dd.MM.yyyy");
        depozitosuzGrid_->setColumns({counted(QStringLiteral("CARI_KODU"), QStringLiteral("Cari Kodu"), 90),
                                      grid::makeColumn(QStringLiteral("CARI_ADI"), QStringLiteral("Adı/Ünvanı"), 260),
                                      grid::makeColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), 180),
                                      quantity(QStringLiteral("MUSTERIDE"), QStringLiteral("Müşterideki Kap")),
                                      quantity(QStringLiteral("DEPOZITOSUZ"), QStringLiteral("Depozitosuz Kap")), ilk});
    }
    depozitosuzGrid_->setSortingEnabled(true);
    depozitosuzGrid_->setUserGrouping(true);
    // The statement's order: the customers holding most first.
    depozitosuzGrid_->setSourceModel(new dataset::DatasetModel(depozitosuz_, depozitosuzGrid_));

    views_->setObjectName(QStringLiteral("Zimmet_Gorunumleri"));
    views_->addTab(grid_, QStringLiteral("Zimmetler"));
    views_->addTab(depozitosuzGrid_, QStringLiteral("Depozitosuz Kaplar"));

    auto* listele = ui::commandButton(QStringLiteral("Zimmetleri Listele"), this, [this] { zimmetleriListele(); });
    auto* depozitosuz = ui::commandButton(QStringLiteral("Depozitosuz Kaplar"), this, [this] { depozitosuzKaplar(); });
    auto* aktar = ui::commandButton(QStringLiteral("Excel'e Aktar"), this, [this] { excelAktar(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(ui::buttonRow({listele, depozitosuz}, {aktar}));
    layout->addWidget(views_, 1);
}

void Zimmet_Liste::zimmetleriListele()
{
    views_->setCurrentIndex(Zimmetler);
    grid_->clearFilter();
    Messages::attempt(this, [this] {
        dataset::Dataset* list = dm_.Tbl_Siparisler;
        list->close();
        list->setMaster(nullptr, {}, {});
        list->setSelectSql(statement());
        readProducts();
        list->open();
    });
}

void Zimmet_Liste::depozitosuzKaplar()
{
    views_->setCurrentIndex(DepozitosuzKaplar);
    depozitosuzGrid_->clearFilter();
    Messages::attempt(this, [this] {
        depozitosuz_->close();
        const bool totals = dm_.keepsContainerTotals();
        if (totals)
            data::mergeContainerTotals(dm_.Database);
        depozitosuz_->setSelectSql(data::withoutDepositListSql(totals));
        depozitosuz_->open();
    });
}

// The dialog is given the top-level window as its parent, not this page.
void Zimmet_Liste::excelAktar()
{
    (views_->currentIndex() == DepozitosuzKaplar ? depozitosuzGrid_ : grid_)->exportWithDialog(window());
}

}  // namespace velora::customers

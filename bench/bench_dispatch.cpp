// The delivery page on a large company: its first screen (the page made,
// the day's open orders with their lines read and grouped by delivery
// person, the delivery times of the day and of 30 days worked out, the page
// painted), against the engine running the same three statements alone.
// The day is the latest one holding orders.

#include "common/BenchSupport.h"
#include "data/datamodul.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "teslimat/Teslimat_Sayfasi.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTextStream>

using namespace velora;

namespace {

void readAll(fb::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    fb::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    while (st.next())
        st.row();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);
    data::TFrm_DataModule dm;
    dm.connectTo(file, "SYSDBA", "masterkey");
    dm.Tbl_Tanimlar->open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    ui::Messages::Capture messages;  // a failing read must not wait for an answer
    QTemporaryDir settings;

    fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
    const QDate day = fb::selectRows(tr, QStringLiteral("select max(TARIH) from SIPARIS")).value(0).value(0).toDate();
    const QVariantMap params {{"GUN", day}, {"ILK", day.addDays(-29)}, {"SON", day}};

    std::unique_ptr<teslimat::Teslimat_Sayfasi> page;
    int rows = 0;
    bench::runScenario(
        "Teslimat page first screen",
        [&] {
            page = std::make_unique<teslimat::Teslimat_Sayfasi>(dm, settings.path());
            page->setGun(day);
            page->resize(1280, 800);
            page->show();
            page->showPage();
            QCoreApplication::processEvents();
            rows = page->grid()->visibleRowCount();
        },
        [&] {
            // The page's statements as it runs them, every row read.
            readAll(tr,
                    QStringLiteral("select s.ID, s.DURUM, s.TARIH, s.SAAT, s.PERSONEL_ID, coalesce(p.PERSONEL, "
                                   "'Atanmamış') as TESLIMATCI, c.CARI_KODU, c.CARI_ADI, iif(s.TESLIMAT_ADRESI is "
                                   "null or char_length(s.TESLIMAT_ADRESI) = 0, c.ACIK_ADRES, s.TESLIMAT_ADRESI) as "
                                   "ADRES, b.BOLGE, s.TOPLAM, s.TAHSILAT, s.BAKIYE from SIPARIS s left join CARI c "
                                   "on c.ID = s.CARI_ID left join BOLGE b on b.ID = c.BOLGE_ID left join PERSONEL p "
                                   "on p.ID = s.PERSONEL_ID where s.TARIH = :GUN and coalesce(s.DURUM, 1) not in "
                                   "(3, 4) order by s.SAAT, s.ID"),
                    params);
            readAll(tr,
                    QStringLiteral("select l.SIPARIS_ID, t.STOK_ADI, l.MIKTAR from SIPARIS s join SIPARIS_STOK l "
                                   "on l.SIPARIS_ID = s.ID and l.ISLEM_YERI = 1 left join STOK t on t.ID = "
                                   "l.STOK_ID where s.TARIH = :GUN and coalesce(s.DURUM, 1) not in (3, 4) order by "
                                   "l.SIPARIS_ID, l.ID"),
                    params);
            readAll(tr,
                    QStringLiteral("select s.PERSONEL_ID, p.PERSONEL, s.TARIH, s.SAAT, s.TESLIM, s.TESLIM_SAAT "
                                   "from SIPARIS s left join PERSONEL p on p.ID = s.PERSONEL_ID where s.TARIH "
                                   "between :ILK and :SON and (s.DURUM = 3 or s.TESLIM_EDILDI = 'True')"),
                    params);
        },
        11, [&] { page.reset(); });
    if (!messages.records().isEmpty())
        qFatal("Teslimat page failed: %s", qPrintable(messages.last().text));
    QTextStream(stderr) << QStringLiteral("Teslimat %1: %2 open orders").arg(day.toString("dd.MM.yyyy")).arg(rows)
                        << Qt::endl;
    return 0;
}

#pragma once
// Helpers of the report tests: the text of a PDF file read back with
// pdftotext, its page size with pdfinfo, and a company list positioned on
// the company in use, as the login leaves it.

#include "data/datamodul_firma.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTest>

namespace velora::test {

// The text of the PDF in reading order ("-layout" keeps a table row on one line).
inline QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning("pdftotext failed: %s", p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Pages and the size of the first page in points.
inline std::pair<int, QSizeF> pdfPages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return {pages.captured(1).toInt(), QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())};
}

// The company list of a fresh installation with the dealer's company, the
// list positioned on it.
struct CompanyList {
    TempDataFolder folder;
    data::TFrm_DataModule_Firma firma;

    CompanyList()
    {
        const auto params = TempDataFolder::params(folder.firmaFile());
        firma.connectTo(params.database, params.user, params.password);
        if (!firma.IBTransaction.isActive())
            firma.IBTransaction.start();
        firma.Tbl_Firma_Tanim->open();
        firma.Tbl_Firma_Tanim->append();
        firma.Tbl_Firma_Tanim->setValue(QStringLiteral("FIRMA_KODU"), QStringLiteral("MERKEZ"));
        firma.Tbl_Firma_Tanim->setValue(QStringLiteral("UNVANI"), QStringLiteral("YILDIZ GAZ VE SU"));
        firma.Tbl_Firma_Tanim->setValue(QStringLiteral("TELEFON_1"), QStringLiteral("02124440000"));
        firma.Tbl_Firma_Tanim->post();
        firma.IBTransaction.commitRetaining();
        firma.Tbl_Firmalar->open();
        firma.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("MERKEZ"));
    }
};

}  // namespace velora::test

/*
 * Shows the list of companies with an editor of one company, and makes a database for a company
 * being added as part of its save. The constructor builds the columns and editors and hands the
 * save its parts: hasCode() may refuse it, createDatabase() makes the database and puts its name
 * in the row, and removeCreatedDatabase() takes it away when the save fails. createdFile_ links
 * these steps: it holds a path only between the making of a database and the end of that save.
 * Whether the data folder is a server's decides both how the database is made and how it is
 * deleted.
 */
#include "app/Firma.h"

#include "data/Kolonlar.h"
#include "data/Schema.h"

#include "platform/grid/DataGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace velora::app {

using ui::Messages;
using namespace data::kolon;

namespace {

// The captions hold Turkish letters and are read back as UTF-8, the field names are plain ASCII
// read as Latin-1. The order of the table is the order of the editors.
struct Row {
    const char* caption;
    const char* field;
};

// The editor's rows; POSTA_KODU, ILCE, IL and TELEFON_2 have none.
constexpr Row kRows[] = {
    {"Firma Kodu", "FIRMA_KODU"},     {"Firma Ünvanı", "UNVANI"},       {"Adresi", "ADRES_1"},
    {"Adres Devamı", "ADRES_2"},      {"Telefon No", "TELEFON_1"},      {"Faks No", "FAKS"},
    {"Gsm No", "GSM"},                {"Vergi Dairesi", "VERGI_DAIRESI"}, {"Vergi No", "VERGI_NO"},
    {"Web Adresi", "WEB_ADRESI"},     {"E-Mail Adresi", "EMAIL_ADRESI"}, {"Banka Adı", "OZEL_ALAN_1"},
    {"Banka Şube", "OZEL_ALAN_2"},    {"Şube Kodu", "OZEL_ALAN_3"},     {"Hesap No", "OZEL_ALAN_4"},
    {"Notlar", "NOTLAR"},             {"Veri Tabanı Adı", "DATA_YOL"},
};

}  // namespace

// db_ is declared before dataFolder_ in the class, so it is initialised first; with the members
// swapped, the folder would be copied from settings not yet read.
TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(data::TFrm_DataModule_Firma& firma, const QString& settingsDir,
                                           QWidget* parent)
    : TanimPenceresi(*firma.Tbl_Firma_Tanim, QStringLiteral("Şirket Bilgisi"), QStringLiteral("Şirket Listesi"),
                     QStringLiteral("Şirket Tanımları"), parent)
    , db_(data::readDbSettings(settingsDir))
    , dataFolder_(db_.dataFolder)
{
    setObjectName(QStringLiteral("Frm_Firma_Tanimlari"));
    grid()->setColumns({grid::makeColumn(FIRMA_KODU, QStringLiteral("Firma Kodu"), 90),
                        grid::makeColumn(QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı"), 260),
                        grid::makeColumn(DATA_YOL, QStringLiteral("Veri Tabanı Adı"), 150)});
    connect(addListCommand(QStringLiteral("Firma Ekle")), &QPushButton::clicked, this,
            &TFrm_Firma_Tanimlari::firmaEkle);
    connect(addListCommand(QStringLiteral("Firma Değiştir")), &QPushButton::clicked, this,
            &TFrm_Firma_Tanimlari::firmaDegistir);

    for (const Row& row : kRows) {
        const QString field = QString::fromLatin1(row.field);
        const QString caption = QString::fromUtf8(row.caption);
        if (field == QLatin1String("NOTLAR")) {
            addEditor(caption, link()->field(new ui::MemoEdit, field));
            continue;
        }
        auto* line = addEditor(caption, link()->field(new QLineEdit, field));
        // createDatabase() gives the database its name, so the user may only see it; another name
        // typed here would part the company from its file.
        if (field == DATA_YOL) {
            line->setReadOnly(true);
            line->setFocusPolicy(Qt::NoFocus);
        }
    }
    addEditorNote(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."));

    saving().check([this] { return hasCode(); });
    saving().step([this] { createDatabase(); });
    // A company that could not be saved leaves no database file behind.
    saving().undo([this] { removeCreatedDatabase(); });
    saving().saves(firma.IBTransaction, {&list()}, {&list(), firma.Tbl_Firmalar});
    saving().followUp([this] { createdFile_.clear(); });  // the saved company keeps it
    finish({560, 600});
}

void TFrm_Firma_Tanimlari::firmaEkle() { addRow(); }

void TFrm_Firma_Tanimlari::firmaDegistir() { changeRow(QStringLiteral("Değiştirilecek firma kaydı bulunamadı !")); }

bool TFrm_Firma_Tanimlari::hasCode()
{
    const QVariant code = list().value(FIRMA_KODU);
    if (code.isValid() && !code.isNull() && !code.toString().isEmpty())
        return true;
    Messages::information(this, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    // Takes the user to the field the message speaks of.
    editor(FIRMA_KODU)->setFocus();
    return false;
}

QString TFrm_Firma_Tanimlari::unusedDatabaseName() const
{
    // The name holds the year and the time of day only, so it may already be
    // taken (by a file, or by a company whose file is missing): a suffix
    // keeps every company's file its own.
    const QString base = data::newCompanyDatabaseName(QDateTime::currentDateTime());
    const dataset::Dataset& ds = list();
    auto taken = [&](const QString& name) {
        if (QFile::exists(data::companyDatabaseFile(dataFolder_, name)))
            return true;
        // The current row is the company being saved, so its own name does not count. Case is
        // ignored because names that differ only in case mean the same file on Windows.
        for (int i = 0; i < ds.rowCount(); ++i)
            if (i != ds.currentRow() && ds.value(i, DATA_YOL).toString().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString name = base;
    // With the base name taken, n = 2 tries base_2, then n = 3 tries base_3, until a name is free.
    for (int n = 2; taken(name); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    return name;
}

void TFrm_Firma_Tanimlari::createDatabase()
{
    // Forgets the file of an earlier save, so that the undo of this one, which may only be
    // changing a company, finds nothing to delete.
    createdFile_.clear();
    if (mode() != Ekle)
        return;
    // unusedDatabaseName() compares with the rows the list holds, so they must all be read first;
    // a row not yet fetched could have the name.
    list().fetchAll();
    const QString name = unusedDatabaseName();
    const QString file = data::companyDatabaseFile(dataFolder_, name);
    if (data::isServerFolder(dataFolder_)) {
        // The server makes the file (its folder may not even be visible from
        // here) and refuses one that exists; the schema is the template's own.
        try {
            data::createCompanyDatabase({file, db_.user, db_.password});
        } catch (const fb::Error& e) {
            // The new message names the file, while the codes of the first error are kept for
            // callers that look at them.
            throw fb::Error(QStringLiteral("Şirket veritabanı sunucuda oluşturulamadı: %1\n%2").arg(file, e.message()),
                            e.gdsCode(), e.sqlCode());
        }
        // Noted only after the creation succeeded: when the server refuses because the file
        // exists, the undo must not drop that other database.
        createdFile_ = file;
        list().setValue(DATA_YOL, name);
        return;
    }
    // A copy never replaces a file: QFile::copy refuses an existing target.
    if (!QFile::copy(data::templateDatabaseFile(dataFolder_), file))
        throw fb::Error(QStringLiteral("Şirket veritabanı oluşturulamadı: %1\nŞablon: %2")
                            .arg(file, data::templateDatabaseFile(dataFolder_)));
    // Noted before the row is touched, so the undo knows the file if a later step fails.
    createdFile_ = file;
    // The copy takes over the template's permissions, so a read-only template would give a
    // database that cannot be written.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadOwner | QFile::WriteOwner);
    list().setValue(DATA_YOL, name);
}

void TFrm_Firma_Tanimlari::removeCreatedDatabase()
{
    // Clearing the member before deleting makes a second call do nothing.
    const QString file = createdFile_;
    createdFile_.clear();
    if (file.isEmpty())
        return;
    if (!data::isServerFolder(dataFolder_)) {
        QFile::remove(file);
        return;
    }
    // A file in a server's folder is deleted through a connection to it. A failure here is shown
    // and not thrown, as the save has already failed, and the message names the file left behind.
    try {
        fb::Attachment att;
        att.attach({file, db_.user, db_.password});
        att.dropDatabase();
    } catch (const fb::Error& e) {
        Messages::warning(this,
                          QStringLiteral("Kaydedilemeyen şirketin sunucuda oluşturulan veritabanı silinemedi: %1\n\n"
                                         "Dosyayı sunucunun yöneticisine sildiriniz.")
                              .arg(file),
                          QStringLiteral("Uyarı"), e.message());
    }
}

}  // namespace velora::app

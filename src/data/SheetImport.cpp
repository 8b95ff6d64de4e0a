/*
 * Imports rows of a spreadsheet file into the group chosen in a tree. The user gives a column
 * number for each field and a range of rows; readRows() then reads the file on a thread of its
 * own, checks every wanted cell and collects the values in ImportRows. Only when the whole range
 * has passed does importFile() hand the rows to the setup's write function, on the window's
 * thread. A refused cell, a read error or a cancelled reading therefore ends the import before
 * anything is written.
 */
#include "data/SheetImport.h"

#include "data/Kolonlar.h"
#include "platform/dataset/Dataset.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <atomic>
#include <cstring>
#include <optional>

namespace velora::data {

using ui::Messages;
using namespace kolon;

namespace {

constexpr int LastColumn = 16384;    // XFD
constexpr int LastRow = 1048576;
// From this many rows on the import shows its progress.
constexpr int LongImport = 200;
// A file from this size on shows the progress of its reading at once; a
// smaller one only when its reading lasts longer than ShowReadingAfter.
constexpr qint64 LargeFile = 1 << 20;
constexpr int ShowReadingAfter = 500;  // ms
const QString NothingImported = QStringLiteral("Hiçbir kayıt aktarılmadı.");

// One folder for the whole process: it is shared by all import windows and forgotten when the
// program ends.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// "A" for 1, "AA" for 27: the column as the spreadsheet names it.
QString columnLetters(int column)
{
    QString s;
    // Letters run from 1 to 26 without a zero, hence the c - 1. For 28 the first round gives 27 %
    // 26 = 1, "B", and leaves c = 1; the second puts "A" in front: "AB".
    for (int c = column; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// Messages name a field by its label on the window, less the "Kolon No :" that the label carries
// there.
QString fieldName(const ImportField& f)
{
    QString name = f.label;
    name.remove(QStringLiteral("Kolon No :"));
    return name.simplified();
}

// The busy pointer for as long as the import works; messages show the normal one.
class BusyCursor {
public:
    explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~BusyCursor() { restore(); }
    // May be called before the destructor, which then does nothing: override cursors form a stack,
    // and a second restore would take off one set by someone else.
    void restore()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

// ImportRows: slots of 64 bits, the kind in the top two.
constexpr quint64 KindShift = 62;
// The lower 62 bits, which hold the position of the value within values_.
constexpr quint64 OffsetMask = (quint64(1) << KindShift) - 1;
// NullSlot must stay 0: resize() appends blocks filled with zeros, and a slot nobody has set has
// to read as null.
enum SlotKind : quint64 { NullSlot = 0, TextSlot = 1, NumberSlot = 2 };

}  // namespace

// imported lists the indexes of the fields that have a column. A field's position in that list is
// its "place"; slots are kept per place, so fields left out take no room.
ImportRows::ImportRows(const QList<ImportField>& fields, const QVector<int>& imported)
    : imported_(imported)
{
    for (const ImportField& f : fields)
        number_ << f.number;
}

// Only grows; a smaller count is ignored. Slots are added in whole blocks, so rows_ can be less
// than the room there is, and the added rows are null until set.
void ImportRows::resize(int count)
{
    if (count <= rows_)
        return;
    rows_ = count;
    while (qsizetype(slots_.size()) * RowsPerBlock < count)
        slots_.append(QVector<quint64>(qsizetype(RowsPerBlock) * imported_.size()));
}

// The text itself goes into values_; the slot keeps the kind and the position that add() returns.
void ImportRows::setText(int r, int place, const QString& text)
{
    slot(r, place) = (quint64(TextSlot) << KindShift) | values_.add(text);
}

void ImportRows::setNumber(int r, int place, double number)
{
    // Stored as the raw bytes of the double, so that row() gives back exactly the number read,
    // with no way through text.
    slot(r, place) = (quint64(NumberSlot) << KindShift) | values_.addRaw(reinterpret_cast<const char*>(&number), sizeof number);
}

void ImportRows::setNull(int r, int place) { slot(r, place) = 0; }

// Turns places back into fields: the result has one entry per field of the setup, in the setup's
// order. Entries of fields without a column keep their default value, while an imported but empty
// cell gives a null of the field's type.
ImportRow ImportRows::row(int r) const
{
    ImportRow out(number_.size());
    for (int p = 0; p < imported_.size(); ++p) {
        const int field = imported_[p];
        // The block first, then the slot within it. With 3 imported fields, place 1 in the fifth
        // row of a block is slot 4 * 3 + 1 = 13.
        const quint64 value = slots_[r / RowsPerBlock][qsizetype(r % RowsPerBlock) * imported_.size() + p];
        switch (value >> KindShift) {
        case TextSlot:
            out[field] = values_.text(value & OffsetMask);
            break;
        case NumberSlot: {
            double d;
            // Copied instead of read through a cast pointer, since the bytes need not be aligned
            // for a double.
            std::memcpy(&d, values_.raw(value & OffsetMask), sizeof d);
            out[field] = d;
            break;
        }
        default:
            // A typed null, so the write function can still tell a number field from a text field.
            out[field] = number_[field] ? QVariant(QMetaType::fromType<double>()) : QVariant(QMetaType::fromType<QString>());
        }
    }
    return out;
}

// Tries the text twice, with the roles of point and comma exchanged the second time. The first
// reading that succeeds wins, so a text valid both ways takes the first one; no value comes back
// when both fail.
std::optional<double> parseCellNumber(const QString& text)
{
    if (auto v = ui::parseNumber(text, u'.', u','))
        return v;
    return ui::parseNumber(text, u',', u'.');
}

SheetImportWindow::SheetImportWindow(const SheetImportSetup& setup, QWidget* parent)
    : QDialog(parent, ui::CommandWindow)
    , setup_(setup)
    , groups_(setup.groups)
    , fields_(setup.fields)
    , tree_(new QTreeView(this))
{
    setObjectName(setup.name);
    const QString& treeHeader = setup.treeHeader;
    const QString& heading = setup.heading;
    setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    if (!groups_->isActive())
        groups_->open();
    treeModel_ = new ui::DatasetTreeModel(groups_, PR_ID, QStringLiteral("PR_PARENT"), -1,
                                          QStringLiteral("PR_NAME"), this);
    tree_->setObjectName(QStringLiteral("Tree_Grup"));
    tree_->setModel(treeModel_);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMinimumWidth(230);
    ui::linkTree(tree_, treeModel_);
    auto* treeHead = new QLabel(treeHeader, this);
    treeHead->setObjectName(QStringLiteral("TreeHeader"));
    tree_->setHeaderHidden(true);

    auto* headingLabel = new QLabel(heading, this);
    auto* form = new QGridLayout;
    int line = 0;
    for (const ImportField& f : fields_) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(f.field);
        // -1 and 0 both mean "not imported", as readRows() takes only columns above 0; the numbers
        // count from 1 as in the spreadsheet.
        spin->setRange(-1, LastColumn);
        spin->setValue(-1);
        // Appended in the order of fields_; readRows() relies on columns_[i] belonging to
        // fields_[i].
        columns_ << spin;
        auto* label = new QLabel(f.label, this);
        label->setBuddy(spin);
        form->addWidget(label, line, 0, Qt::AlignRight);
        form->addWidget(spin, line, 1);
        ++line;
    }
    // Continues the grid below the column fields through the shared line counter.
    auto rowEdit = [&](const QString& name, const QString& caption) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(name);
        spin->setRange(1, LastRow);
        spin->setValue(1);
        auto* label = new QLabel(QStringLiteral("Aktarım Yapılacak\n") + caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(spin);
        form->addWidget(label, line, 0, Qt::AlignRight);
        form->addWidget(spin, line, 1);
        ++line;
        return spin;
    };
    firstRow_ = rowEdit(QStringLiteral("BaslangicSatir"), QStringLiteral("Başlanğıç Satır No :"));
    lastRow_ = rowEdit(QStringLiteral("BitisSatir"), QStringLiteral("Bitiş Satır No :"));

    auto* note = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    import_ = ui::commandButton(QStringLiteral("Excel'den Aktar"), this, [this] { excelDenAktar(); });
    close_ = ui::commandButton(QStringLiteral("Kapat"), this, [this] { reject(); });

    auto* left = new QVBoxLayout;
    left->addWidget(treeHead);
    left->addWidget(tree_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(headingLabel);
    right->addLayout(form);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addWidget(note);
    box->addLayout(ui::buttonRow({}, {import_, close_}));

    ui::installEnterAsTab(this);
    // Comes after the layouts are filled; the size hint covers only what is in them by then.
    setFixedSize(sizeHint());
    tree_->setFocus();
}

// Finds the spin box by the object name the constructor took from the field; nullptr for a field
// that is not in the setup.
QSpinBox* SheetImportWindow::columnEdit(const QString& field) const
{
    for (QSpinBox* s : columns_)
        if (s->objectName() == field)
            return s;
    return nullptr;
}

void SheetImportWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tree_->setFocus();
}

// A null value when no row of the tree is current; importFile() refuses to start on it.
QVariant SheetImportWindow::focusedGroup() const
{
    const int row = treeModel_->datasetRow(tree_->currentIndex());
    return row < 0 ? QVariant() : groups_->value(row, PR_ID);
}

void SheetImportWindow::excelDenAktar()
{
    if (firstRow_->value() <= 0) {
        Messages::warning(this, QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"), QString());
        return;
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ImportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Excel Dosyaları (*.xls *.xlsx)"),
                           QStringLiteral("Excel 97-2003 Çalışma Kitabı (*.xls)"),
                           QStringLiteral("Excel Çalışma Kitabı (*.xlsx)")});
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    if (!lastFolder().isEmpty())
        dialog.setDirectory(lastFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // Remembered as soon as a file is chosen, even if the import fails afterwards.
    lastFolder() = QFileInfo(file).absolutePath();
    importFile(file);
}

// Returns false after telling the user why; rows is then empty. The thread started here works on
// this method's local variables by reference, so the method must not return before that thread has
// ended.
bool SheetImportWindow::readRows(const QString& file, ImportRows* rows)
{
    // The spin boxes are read here, before the thread starts, because widgets may be used only on
    // the GUI thread. takeRow works with these copies.
    const int first = firstRow_->value();
    const int last = lastRow_->value();
    QVector<int> columns;
    QVector<int> imported;
    // With the columns 3, -1, 0 and 5, imported becomes {0, 3}: place 0 is field 0, place 1 is
    // field 3.
    for (int i = 0; i < columns_.size(); ++i) {
        columns << columns_[i]->value();
        if (columns[i] > 0)
            imported << i;
    }
    *rows = ImportRows(fields_, imported);

    // On the reading thread: each row of the range checked and kept as it
    // comes; the first refusal ends the read.
    const QList<ImportField> fields = fields_;
    // The highest row number the reader has delivered, also outside the range. This and refusal
    // are written by the reading thread and looked at here only after wait().
    int lastFilled = 0;
    QString refusal;
    QVector<const QVariant*> found(imported.size());
    // Called once per delivered row; true asks for the next one, false ends the reading. Rows and
    // columns arrive counted from 0, while the user's numbers start at 1.
    auto takeRow = [&](int row, const sheet::SheetRow& cells) {
        const int r = row + 1;
        lastFilled = std::max(lastFilled, r);
        if (r < first || r > last)
            return true;
        // Rows are kept relative to the range: with first = 5, row 7 goes to index 2. Rows that
        // the reader skips in between stay null.
        const int at = r - first;
        rows->resize(at + 1);
        std::fill(found.begin(), found.end(), nullptr);
        for (const sheet::SheetCell& cell : cells)
            for (int p = 0; p < imported.size(); ++p)
                if (columns[imported[p]] == cell.column + 1)
                    found[p] = &cell.value;
        for (int p = 0; p < imported.size(); ++p) {
            // A cell the row does not have is no error; its slot stays null.
            if (!found[p])
                continue;
            const QVariant& cell = *found[p];
            const ImportField& f = fields[imported[p]];
            const int c = columns[imported[p]];
            auto refuse = [&](const QString& why) {
                refusal = QStringLiteral("%1. satır, %2. kolon (%3), %4: %5\n%6")
                              .arg(r)
                              .arg(c)
                              .arg(columnLetters(c), fieldName(f), why, NothingImported);
                return false;
            };
            // A number field takes a numeric cell as it is and a text cell if parseCellNumber()
            // understands it. Anything else refuses the whole import.
            if (f.number) {
                if (cell.typeId() == QMetaType::Double)
                    rows->setNumber(at, p, cell.toDouble());
                else if (const auto n = cell.typeId() == QMetaType::QString ? parseCellNumber(cell.toString())
                                                                            : std::nullopt)
                    rows->setNumber(at, p, *n);
                else
                    return refuse(QStringLiteral("\"%1\" bir sayı değil.").arg(sheet::Workbook::textOf(cell)));
            } else {
                const QString text = sheet::Workbook::textOf(cell);
                // A maxLength of 0 means no limit. Too long a text is refused, not cut.
                if (f.maxLength > 0 && text.size() > f.maxLength)
                    return refuse(QStringLiteral("metin %1 karakterden uzun.").arg(f.maxLength));
                if (text.isEmpty())
                    rows->setNull(at, p);
                else
                    rows->setText(at, p, text);
            }
        }
        return true;
    };

    // The reading, aside, with its progress and "Vazgeç".
    BusyCursor busy(Qt::BusyCursor);
    // Set on the GUI thread by "Vazgeç" and read by the reading thread through control, hence
    // atomic.
    std::atomic_bool cancel = false;
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("AktarimOkuma"));
    progress.setWindowTitle(windowTitle());
    progress.setLabelText(QStringLiteral("\"%1\" okunuyor...").arg(QFileInfo(file).fileName()));
    progress.setCancelButtonText(QStringLiteral("Vazgeç"));
    progress.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching 1000, although the thread may
    // still be at work.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setRange(0, 1000);
    connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });
    if (QFileInfo(file).size() >= LargeFile) {
        progress.setMinimumDuration(0);
        progress.show();
    } else {
        progress.setMinimumDuration(ShowReadingAfter);
        // Starts the dialog's clock; it appears by itself once ShowReadingAfter has passed.
        progress.setValue(0);
    }
    std::atomic_int shown = 0;
    sheet::ReadControl control;
    control.cancel = &cancel;
    // Runs on the reading thread, so it must not touch the dialog directly; the value is queued to
    // the GUI thread. 512 of 2048 gives 250, and an update is sent only when that figure changes,
    // which keeps the event queue short however often the reader reports.
    control.progress = [&progress, &shown](qint64 done, qint64 total) {
        const int permille = total > 0 ? int(done * 1000 / total) : 0;
        if (shown.exchange(permille) != permille)
            QMetaObject::invokeMethod(
                &progress,
                [&progress, permille] {
                    // An update may still be waiting in the queue when the user gives up; it must
                    // not move a cancelled dialog.
                    if (!progress.wasCanceled())
                        progress.setValue(permille);
                },
                Qt::QueuedConnection);
    };
    std::optional<sheet::WorkbookError> failure;
    QThread* thread = QThread::create([&] {
        // No exception may leave the thread's function, as that would end the program. It is kept
        // in failure and reported after the thread has ended.
        try {
            sheet::Workbook::read(file, takeRow, control);
        } catch (const sheet::WorkbookError& e) {
            failure = e;
        } catch (const std::exception& e) {
            failure = sheet::WorkbookError(sheet::WorkbookError::Kind::Damaged, QString::fromUtf8(e.what()));
        }
    });
    // Keeps this window's events running while the thread reads: without the loop the progress
    // would not be drawn and "Vazgeç" could not be clicked. The connection is made before the
    // start so that an early end is not missed.
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    // A QThread must have ended before it is deleted; from here on the thread's results may be
    // read without locking.
    thread->wait();
    delete thread;
    progress.hide();
    busy.restore();

    // Given up: nothing is kept, whatever the reading came to.
    if (cancel || (failure && failure->kind() == sheet::WorkbookError::Kind::Cancelled)) {
        *rows = ImportRows();
        Messages::information(this, QStringLiteral("Dosyanın okunmasından vazgeçildi.\n") + NothingImported);
        return false;
    }
    if (failure) {
        *rows = ImportRows();
        Messages::error(this, failure->message() + u'\n' + NothingImported, QStringLiteral("Hata"), failure->detail());
        return false;
    }
    // Must come before the check of the end row: a refusal stops the reading early, and lastFilled
    // then says nothing about where the file ends.
    if (!refusal.isEmpty()) {
        *rows = ImportRows();
        Messages::error(this, refusal);
        return false;
    }
    // An end row before the start row is an empty range, not an error: the import goes on with no
    // rows.
    if (last < first) {
        *rows = ImportRows();
        return true;
    }
    // With an end row of 50 and 40 as the last row delivered, the import is refused instead of
    // adding ten empty rows.
    if (last > lastFilled) {
        *rows = ImportRows();
        Messages::error(this, QStringLiteral("Bitiş satırı (%1), dosyanın son dolu satırından (%2) sonra geliyor.\n%3")
                                  .arg(last)
                                  .arg(lastFilled)
                                  .arg(NothingImported));
        return false;
    }
    // Rows missing at the end of the range were never delivered, so the count is brought up here:
    // 2 to 10 gives 9 rows, the missing ones null.
    rows->resize(last - first + 1);
    return true;
}

void SheetImportWindow::importFile(const QString& file)
{
    const QVariant group = focusedGroup();
    // Tested before the file is read, so nobody waits for a long reading only to learn that no
    // group is chosen.
    if (group.isNull()) {
        Messages::warning(this, QStringLiteral("Aktarım yapılacak grubu seçiniz."));
        return;
    }
    ImportRows rows;
    if (!readRows(file, &rows))
        return;
    BusyCursor busy;

    std::unique_ptr<QProgressDialog> progress;
    if (rows.size() >= LongImport) {
        progress = std::make_unique<QProgressDialog>(this);
        progress->setObjectName(QStringLiteral("AktarimIlerleme"));
        progress->setWindowTitle(windowTitle());
        // Unlike the reading, the writing offers no way to cancel.
        progress->setCancelButton(nullptr);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setRange(0, int(rows.size()));
        progress->setValue(0);
    }
    const int total = int(rows.size());
    // Passed to the write function, which calls it with the number of rows done. The dialog
    // follows at every hundredth row and at the last: with 250 rows at 100, 200 and 250. Short
    // imports have no dialog, and the call does nothing.
    auto report = [&](int done) {
        if (!progress || (done % 100 != 0 && done != total))
            return;
        progress->setLabelText(QStringLiteral("%1 / %2 satır aktarılıyor...").arg(done).arg(total));
        progress->setValue(done);
    };
    const bool written = Messages::attempt(this, [&] { setup_.write(*this, group, rows, report); });
    // Dialog and busy pointer go before the closing message appears.
    progress.reset();
    busy.restore();
    if (!written)
        return;
    Messages::information(this, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    // The rows are written by now, so the result is not looked at: the window closes as accepted
    // even if the lists cannot be re-read.
    Messages::attempt(this, [&] { dataset::reread(setup_.lists); });
    accept();
}

}  // namespace velora::data

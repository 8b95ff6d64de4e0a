/*
 * Shows modal message boxes and turns the exceptions of a command step into readable Turkish
 * errors. The public calls fill a Record and pass it to show(), which hands it to the innermost
 * Capture if one is installed and otherwise runs a box and waits for the user. attempt() runs a
 * step, picks the text for what it throws and reports it through standardError(). Captures
 * register themselves in a shared list for as long as they live, so their lifetime decides whether
 * a box appears.
 */
#include "platform/ui/Messages.h"

#include "platform/fb/Fb.h"

#include <QGuiApplication>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace velora::ui {

namespace {

// Installed captures, innermost last. Only the user-interface thread shows
// messages, so no lock is needed.
std::vector<Messages::Capture*>& captures()
{
    // Built on first use, so a Capture can be created at any time, even during static
    // initialisation.
    static std::vector<Messages::Capture*> list;
    return list;
}

// Both show() and Capture::take() rely on this, so a real box and a captured one agree on which
// kinds expect an answer. A new Yes/No kind must be added here.
bool isYesNo(Messages::Kind kind)
{
    return kind == Messages::Kind::Confirm || kind == Messages::Kind::Question;
}

}  // namespace

// True only when Yes was given; OK boxes give false. A capture ignores defaultYes, so with no
// answer queued even a question() comes back as No.
bool Messages::show(QWidget* parent, Record record, bool defaultYes)
{
    // Checked before any widget is made, so a captured call neither blocks nor needs a window.
    if (Capture* capture = Capture::current())
        return capture->take(std::move(record));

    QMessageBox box(record.icon, record.title, record.text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);  // database messages may contain '<'
    if (!record.detail.isEmpty())
        box.setDetailedText(record.detail);
    QPushButton* yes = nullptr;
    if (isYesNo(record.kind)) {
        yes = box.addButton(QMessageBox::Yes);
        yes->setText(QStringLiteral("Evet"));
        QPushButton* no = box.addButton(QMessageBox::No);
        no->setText(QStringLiteral("Hayır"));
        box.setDefaultButton(defaultYes ? yes : no);
        // Escape or closing the window counts as No, also where Yes is the default button.
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        ok->setText(QStringLiteral("Tamam"));
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    // For OK boxes yes is still null, which makes the result false.
    return yes && box.clickedButton() == yes;
}

void Messages::information(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, {Kind::Information, title, text, QMessageBox::Information});
}

void Messages::warning(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, {Kind::Warning, title, text, QMessageBox::Warning});
}

void Messages::error(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, {Kind::Error, title, text, QMessageBox::Critical});
}

void Messages::warning(QWidget* parent, const QString& text, const QString& title, const QString& detail)
{
    Record record{Kind::Warning, title, text, QMessageBox::Warning};
    // Set by name because detail comes after answered and yes in Record; a longer brace list would
    // have to fill those two first.
    record.detail = detail;
    show(parent, std::move(record));
}

void Messages::error(QWidget* parent, const QString& text, const QString& title, const QString& detail)
{
    Record record{Kind::Error, title, text, QMessageBox::Critical};
    record.detail = detail;
    show(parent, std::move(record));
}

void Messages::plain(QWidget* parent, const QString& text)
{
    show(parent, {Kind::Plain, programTitle(), text, QMessageBox::NoIcon});
}

bool Messages::rowChosen(QWidget* parent, int row, const QString& text)
{
    // Row 0 is a valid choice; only negative indexes, such as the -1 Qt uses for no row, bring up
    // the message.
    if (row >= 0)
        return true;
    information(parent, text);
    return false;
}

bool Messages::confirm(QWidget* parent, const QString& text, const QString& title)
{
    // Enter answers No here but Yes in question(), so this one suits steps that must not be
    // confirmed by accident.
    return show(parent, {Kind::Confirm, title, text, QMessageBox::Warning}, false);
}

bool Messages::question(QWidget* parent, const QString& text, const QString& title,
                        QMessageBox::Icon icon)
{
    return show(parent, {Kind::Question, title, text, icon}, true);
}

void Messages::standardError(QWidget* parent, const QString& message, const QString& detail)
{
    Record r {Kind::StandardError, programTitle(), message, QMessageBox::Critical};
    r.detail = detail;
    show(parent, r);
}

namespace {

constexpr long EngineException = 335544517L;  // an exception raised by the schema with its own text
// The engine could not read or write its file (a full disk, a read-only
// folder or file); the system's reason follows in the status.
constexpr long IoError = 335544344L;
constexpr long IoWriteError = 335544737L;
constexpr long ReadOnlyDatabase = 335544765L;

// The Turkish message of an engine error; the engine's text is its detail.
QString engineErrorText(const fb::Error& e)
{
    // The first match wins, so the order of these tests is part of the result: an error that is
    // both damage and a lost connection is reported as damage, with the advice to restore a backup
    // instead of trying again.
    if (e.isDamage())
        return QStringLiteral("Veritabanı dosyası hasarlı; işlem yapılamadı.\n\nKayıtların zarar görmemesi için "
                              "programı kapatıp veritabanını son yedekten geri yükleyiniz.");
    // A file that cannot be written says so, whatever the engine did with
    // the connection afterwards.
    if (e.hasCode(IoError) || e.hasCode(IoWriteError) || e.hasCode(ReadOnlyDatabase))
        return QStringLiteral("Veritabanı dosyasına yazılamadı; değişikliğiniz kaydedilmedi.\n\nDiskte yer "
                              "kalmamış ya da veri klasörü salt okunur olabilir. Diskte yer açıp ya da yazma "
                              "iznini düzeltip yeniden deneyiniz.");
    // Tested before isConnectionLost(), so an error that satisfies both gets the wording about the
    // server.
    if (e.isNetworkLost())
        return QStringLiteral("Veritabanı sunucusuyla bağlantı kesildi; bu işlem yapılamadı.\n\nAçık "
                              "pencerelerde girdikleriniz duruyor. Program sunucuya kendiliğinden yeniden "
                              "bağlanacak; bağlantı geri gelince işlemi yeniden deneyiniz (örneğin Kaydet).");
    if (e.isConnectionLost())
        return QStringLiteral("Veritabanı bağlantısı kapandı; bu işlem yapılamadı.\n\nAçık pencerelerde "
                              "girdikleriniz duruyor. Program veritabanını kendiliğinden yeniden açacak; sonra "
                              "işlemi yeniden deneyiniz (örneğin Kaydet).");
    if (e.isConflict())
        return QStringLiteral("Bu kayıt şu anda başka bir iş istasyonunda değiştiriliyor; değişikliğiniz "
                              "yazılmadı.\n\nBiraz sonra yeniden deneyiniz ya da vazgeçiniz.");
    if (e.hasCode(EngineException)) {
        // "exception N", "-NAME", "-the text", "-At trigger ...".
        const QStringList lines = e.message().split(QLatin1Char('\n'));
        // For "exception 7", "-E_STOCK", "-Stok yetersiz", "-At trigger T" the third line is taken
        // and its dash cut off, giving "Stok yetersiz". With fewer than three lines, or no dash
        // there, the general text below is used.
        if (lines.size() > 2 && lines[2].startsWith(QLatin1Char('-')))
            return lines[2].mid(1).trimmed();
    }
    return QStringLiteral("İşlem veritabanında tamamlanamadı.\n\nAyrıntıdaki veritabanı iletisini teknik desteğe "
                          "iletiniz.");
}

}  // namespace

// True only when the step ran to its end. Nothing is undone here after a failure: whatever the
// step did before throwing stays, and the caller decides how to go on. Exceptions not derived from
// std::exception pass through to the caller.
bool Messages::attempt(QWidget* parent, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const fb::Error& e) {
        // Errors of our own (no engine code) already speak the user's language.
        if (e.gdsCode() == 0)
            standardError(parent, e.message(), e.detail());
        else
            standardError(parent, engineErrorText(e), e.message());
    } catch (const std::exception& e) {
        standardError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

QString Messages::programTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Hata") : name;
}

Messages::Capture::Capture()
{
    // The list holds plain pointers. The destructor takes this one out again, and copying is
    // deleted so that no unregistered twin can exist.
    captures().push_back(this);
}

Messages::Capture::~Capture()
{
    // Captures normally end innermost first; one that ends out of order is
    // simply taken out of the list.
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Messages::Capture* Messages::Capture::current()
{
    const auto& list = captures();
    return list.empty() ? nullptr : list.back();
}

void Messages::Capture::answer(bool yes)
{
    answers_.append(yes);
}

// The reference points into the record list or to a shared empty record; use or copy it before the
// next message or clear(), which may invalidate it.
const Messages::Record& Messages::Capture::last() const
{
    static const Record none{Kind::Information, {}, {}, QMessageBox::NoIcon};
    return records_.isEmpty() ? none : records_.last();
}

void Messages::Capture::clear()
{
    records_.clear();
}

// Answers are used up in the order they were queued, and only by Yes/No kinds. After a single
// answer(true), an information() leaves the queue alone, the next confirm() returns true, and the
// one after it returns false and is recorded with answered = false.
bool Messages::Capture::take(Record record)
{
    if (isYesNo(record.kind)) {
        record.answered = !answers_.isEmpty();
        record.yes = record.answered && answers_.takeFirst();
    }
    // Read before the record is moved into the list.
    const bool yes = record.yes;
    records_.append(std::move(record));
    return yes;
}

}  // namespace velora::ui

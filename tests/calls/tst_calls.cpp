// Incoming calls: the number looked up among the customers, the notice with
// its kinds, size, slide timing and commands, a known caller's facts on it, the device status line, and
// bursts of calls: repeats merged, the open notices limited, the rest counted
// on the "+N çağrı" notice, also under a flood from a real NCID server. Open
// notices never cover each other, and a notice whose order was saved says so
// and closes itself.

#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "data/datamodul.h"
#include "platform/callerid/CallerIdControl.h"
#include "data/OrderEvents.h"
#include "platform/ui/Messages.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#ifdef VELORA_SANITIZE
// The checker's count of heap bytes allocated and not freed (GCC ships no
// header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace velora;
using calls::TMsgForm;
using ui::Messages;

namespace {

// A customer database in a temporary folder with a data module connected to it. The order of the
// fields matters: file is made from folder, and since members are destroyed in reverse, dm is gone
// before the folder that holds its database.
struct Company {
    test::TempDataFolder folder;
    QString file = folder.addCompanyFile();
    data::TFrm_DataModule dm;
    Company()
    {
        dm.connectTo(file, "SYSDBA", "masterkey");
        fb::Transaction tr(dm.Database);
        // The customer code is the first three letters of the name, so ORTAK 1 and ORTAK 2 both
        // get ORT. Tests therefore tell customers apart by name, not by code.
        auto add = [&](const QString& name, const QString& tel1, const QString& tel4) {
            fb::exec(tr,
                     "insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, TELEFON_4, ACIK_ADRES) "
                     "values (gen_id(GEN_CARI_ID, 1), 1, :kod, :ad, :t1, :t4, 'ÇARŞI MAH. 1')",
                     {{"kod", name.left(3)}, {"ad", name}, {"t1", tel1}, {"t4", tel4}});
        };
        add("AYŞE", "05321234567", QString());
        add("MEHMET", "02125550100", "05001112233");
        // The same number stands in the first field of one customer and the fourth of the next.
        // The lookup must settle on ORTAK 1, the one inserted first.
        add("ORTAK 1", "03120000000", QString());
        add("ORTAK 2", QString(), "03120000000");
        // Stored with blanks, so a call from 05050000005 finds this customer only if both sides
        // are brought to one form.
        add("YÜZDE", "0505 000 00 05", QString());
        // Percent is a wildcard in an SQL LIKE. A lookup by pattern would let this entry, or a
        // call with this text, match customers it has nothing to do with.
        add("KISA", "05%", QString());
        // Stored in other forms than the caller ID sends.
        add("ANKARA", QString(), "(0312) 444 55 66");
        add("YEREL", "444 55 66", QString());
        add("YEREL 2", QString(), "7654321");
        add("ULUSLARARASI", "+90 533 111 22 33", QString());
        // The handler reads in transactions of its own, which see these rows only once they are
        // committed.
        tr.commit();
    }
};

// Stands in for the order and customer cards. Each command that reaches it leaves a line in log,
// so a test can tell a command carried out from one the notice refused.
struct FakeActions : calls::CallActions {
    bool orderOpen = false;
    bool customerOpen = false;
    // What addCustomerFromCall() answers. -1 plays a card the user cancelled; a test sets a real
    // id to play a saved one.
    int newCustomerId = -1;
    qint64 nextOrderId = 500;
    QStringList log;
    bool isOrderCardOpen() const override { return orderOpen; }
    qint64 openNewOrder(const QString& line, const QString& number, int id) override
    {
        log << QStringLiteral("order %1 %2 %3").arg(line, number).arg(id);
        // Incremented before it is returned, so the first order is 501 and each order has a new
        // id. 0 is not given out, because a notice without an order reports 0.
        return ++nextOrderId;
    }
    bool isCustomerCardOpen() const override { return customerOpen; }
    void editCustomer(int id) override { log << QStringLiteral("edit %1").arg(id); }
    int addCustomerFromCall(const QString& number) override
    {
        log << "add " + number;
        return newCustomerId;
    }
};

// The notice must hold a QLabel with this object name, since the result of findChild is used at
// once.
QString labelText(QWidget* n, const char* name) { return n->findChild<QLabel*>(name)->text(); }
// isHidden() asks whether the button itself was hidden. isVisible() would also depend on the
// notice being on the screen.
bool buttonShown(TMsgForm* n, const QString& name) { return !n->findChild<QToolButton*>(name)->isHidden(); }

// "line|number|calls|name" of each open notice of the handler, oldest first.
QStringList shownCalls(const calls::CallHandler& handler)
{
    QStringList list;
    for (TMsgForm* n : handler.notices())
        list << QStringLiteral("%1|%2|%3|%4").arg(n->line(), n->number()).arg(n->calls()).arg(labelText(n, "name"));
    return list;
}

// The handler's open notices and its "+N çağrı" notice cover none of each
// other, and those at rest lie inside the work area (one sliding in comes
// from below its bottom edge).
bool placesApart(const calls::CallHandler& handler)
{
    // Two lists kept in step: resting[i] belongs to places[i]. A notice still sliding is checked
    // for overlap but not for lying inside the work area.
    QList<QRect> places;
    QList<bool> resting;
    for (TMsgForm* n : handler.notices()) {
        places << n->geometry();
        resting << (n->phase() == TMsgForm::Phase::Displayed);
    }
    if (handler.foldNotice() && handler.foldNotice()->isVisible()) {
        places << handler.foldNotice()->geometry();
        // The fold notice has no sliding phase to wait for here: once visible it must lie inside
        // the work area.
        resting << true;
    }
    for (int i = 0; i < places.size(); ++i) {
        if (resting[i] && !TMsgForm::workArea().contains(places[i])) {
            qWarning() << "outside the work area:" << places[i];
            return false;
        }
        // Starting at i + 1 compares each pair once. QRect::intersects() needs a shared pixel, so
        // notices that merely touch, one ending at y 799 and the next starting at 800, count as
        // apart.
        for (int j = i + 1; j < places.size(); ++j)
            if (places[i].intersects(places[j])) {
                qWarning() << "covering:" << places[i] << places[j];
                return false;
            }
    }
    return true;
}

// True as well when no notice is open, so callers check the number of notices separately.
bool allResting(const calls::CallHandler& handler)
{
    for (TMsgForm* n : handler.notices())
        if (n->phase() != TMsgForm::Phase::Displayed)
            return false;
    return true;
}

// Counts the notices of the whole program, not those of one handler. A closed notice can still be
// listed until it is freed, so those in the Closed phase are left out.
int openCallNotices()
{
    int open = 0;
    for (TMsgForm* n : TMsgForm::openNotices())
        open += n->phase() != TMsgForm::Phase::Closed;
    return open;
}

// The memory the program holds: its resident size. Under the memory
// checkers that mostly shows their own keeping (freed blocks held back to
// catch late use, shadow pages), so there it is the heap blocks still
// allocated, which the checker counts exactly.
qint64 heldBytes()
{
#ifdef VELORA_SANITIZE
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    QFile f(QStringLiteral("/proc/self/statm"));
    // -1 cannot pass for a measurement: the flood test demands a baseline above 0.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The second field of statm is the resident size in pages. 2500 pages of 4096 bytes give
    // 10240000 bytes.
    return f.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
#endif
}

// Sales of a company written as the windows write them; the triggers derive
// the amounts, the in/out quantities and the order sums.
struct Sales {
    // Everything is written in the caller's transaction. The caller commits it and must keep it
    // alive as long as this object is used.
    fb::Transaction& tr;

    int customer(const QString& name)
    {
        return fb::selectValue(tr, "select id from cari where cari_adi = :ad", {{"ad", name}}).toInt();
    }
    int product(const QString& name, bool deposit)
    {
        // The id is drawn before the insert so that it can be returned and used in order lines and
        // deposits. order() does the same.
        const int id = int(tr.generatorValue("GEN_STOK_ID"));
        fb::exec(tr,
                 "insert into STOK (ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, KDV_ORANI, KDV_DAHIL, DEPOZITOLU) "
                 "values (:id, 1, :ad, :ad, 0, 'False', :dep)",
                 {{"id", id}, {"ad", name}, {"dep", deposit ? "True" : "False"}});
        return id;
    }
    // An order `daysAgo` days before today (negative: later), with its state.
    int order(int cari, int daysAgo, const QString& time, int durum, bool delivered)
    {
        const int id = int(tr.generatorValue("GEN_SIPARIS_ID"));
        // TARIH is today minus daysAgo, so 3 is three days back and -1 is tomorrow. In
        // openOrderWarning_data() an undelivered order in state 1 or 2, dated today or earlier,
        // brings the warning; states 3 and 4 do not.
        fb::exec(tr,
                 "insert into SIPARIS (ID, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TESLIM_EDILDI) "
                 "values (:id, 1, :durum, :tarih, :saat, :cari, :teslim)",
                 {{"id", id}, {"durum", durum}, {"tarih", QDate::currentDate().addDays(-daysAgo)}, {"saat", QTime::fromString(time, "HH:mm")},
                  {"cari", cari}, {"teslim", delivered ? "True" : "False"}});
        return id;
    }
    void line(int order, int cari, int stok, double quantity, double price)
    {
        // Only quantity and unit price are written. In callerFacts() 2 at 100 must come out as 200
        // in the customer's balance.
        fb::exec(tr,
                 "insert into SIPARIS_STOK (ID, SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, CARI_ID, "
                 "TESLIM_YERI) values (gen_id(GEN_SIPARIS_STOK_ID, 1), :sid, :stok, :q, :f, 1, :cari, 1)",
                 {{"sid", order}, {"stok", stok}, {"q", quantity}, {"f", price}, {"cari", cari}});
    }
    // Containers given to (out) or taken back from the customer on deposit.
    void deposit(int cari, int stok, bool out, double count)
    {
        // This row belongs to no order: SIPARIS_ID is left out. GIRIS_CIKIS is 2 for containers
        // going out to the customer and 1 for those coming back, so 3 out and 1 back leave 2 with
        // the customer.
        fb::exec(tr,
                 "insert into SIPARIS_STOK (ID, STOK_ID, ALINAN_BOS, ISLEM_YERI, GIRIS_CIKIS, DEPOZITOLU, CARI_ID, "
                 "TESLIM_YERI, TARIH) values (gen_id(GEN_SIPARIS_STOK_ID, 1), :stok, :n, 6, :yon, 2, :cari, 1, "
                 "current_date)",
                 {{"stok", stok}, {"n", count}, {"yon", out ? 2 : 1}, {"cari", cari}});
    }
    void payment(int cari, double amount)
    {
        // Money received from the customer lowers the balance: 260 of sales less a payment of 50
        // leaves 210.
        fb::exec(tr,
                 "insert into KASA (ID, TARIH, CARI_ID, GELIR_GIDER, TUTAR, TESLIM_YERI, HAREKET_TIPI, ISLEM_YERI, "
                 "ODEME_TIPI) values (gen_id(GEN_KASA_ID, 1), current_date, :cari, 1, :t, 1, 1, 1, 1)",
                 {{"cari", cari}, {"t", amount}});
    }
};

// The texts of the fact lines on a notice, by their names; absent lines are
// missing.
QMap<QString, QString> factTexts(TMsgForm* n)
{
    QMap<QString, QString> texts;
    // A label that exists but is hidden counts as absent, the same as one that was not made. Tests
    // can so compare the set of keys with the lines the user sees.
    for (const char* name : {"bakiye", "kaplar", "sonSiparis", "sonSiparisSatirlari", "acikSiparis", "not"})
        if (auto* l = n->findChild<QLabel*>(name); l && !l->isHidden())
            texts.insert(QString::fromLatin1(name), l->text());
    return texts;
}

// Writes a date the way the fact lines do. A negative number of days gives a date to come.
QString daysAgoText(int days) { return QDate::currentDate().addDays(-days).toString("dd.MM.yyyy"); }

}  // namespace

// Qt Test runs init() and cleanup() around each test function, and for a function with a _data()
// partner around each of its rows. The work area, the actions and the closing time are static in
// TMsgForm, so a value set by one test would reach the next if it were not put back here.
class TestCalls : public QObject {
    Q_OBJECT
private slots:
    // A fixed work area makes the expected positions, such as 1280 - 328, independent of the
    // screen the tests run on.
    void init() { TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000); }
    void cleanup()
    {
        // Several tests count the open notices of the whole program, so a notice left over from
        // one test would spoil the count in the next.
        for (TMsgForm* n : TMsgForm::openNotices())
            delete n;
        // Tests point this at a FakeActions on their own stack, which no longer exists by the time
        // cleanup() runs.
        TMsgForm::actions = nullptr;
        // Two tests change this time, one to 50 ms and one to ten minutes. The others rely on the
        // value restored here.
        TMsgForm::savedCloseMs = 4000;
    }
    void lookup_data();
    void lookup();
    void databaseWithoutKeys();
    void callShowsNotice();
    void emptyNumberChangesNothing();
    void noticeKinds();
    void longAddressGrows();
    void callerFacts();
    void openOrderWarning_data();
    void openOrderWarning();
    void slideTiming();
    void closeDuringSlideInReverses();
    void commands();
    void statusLine();
    void burst_data();
    void burst();
    void repeatsAndLimit();
    void callsAtOnceSideBySide_data();
    void callsAtOnceSideBySide();
    void newestCallAlwaysShown();
    void savedOrderClosesNotice();
    void floodFromNcidServer_data();
    void floodFromNcidServer();
};

// The rows vary three things against the customers in Company: how the number is written by the
// caller ID, how it is stored, and which area code the workstation has. lookup() sets the country
// code to 90 for all of them.
void TestCalls::lookup_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("area");     // the workstation's local area code
    QTest::addColumn<QStringList>("names");  // acceptable results; empty: unknown
    QTest::newRow("as stored") << "05321234567" << "" << QStringList {"AYŞE"};
    QTest::newRow("surrounding blanks") << "  05321234567 " << "" << QStringList {"AYŞE"};
    QTest::newRow("fourth number") << "05001112233" << "" << QStringList {"MEHMET"};
    QTest::newRow("grouped") << "0532 123 45 67" << "" << QStringList {"AYŞE"};
    QTest::newRow("inner blank") << "0532 1234567" << "" << QStringList {"AYŞE"};
    // The stored number begins with the trunk zero that is missing here, so a plain comparison of
    // the digits would fail.
    QTest::newRow("without trunk zero") << "5321234567" << "" << QStringList {"AYŞE"};
    QTest::newRow("plus country code") << "+90 532 123 4567" << "" << QStringList {"AYŞE"};
    // Without the leading 00 and the country code 90, 5321234567 remains, which is the stored
    // 05321234567 less its trunk zero.
    QTest::newRow("double zero country code") << "00905321234567" << "" << QStringList {"AYŞE"};
    QTest::newRow("country code, 12 digits") << "905321234567" << "" << QStringList {"AYŞE"};
    QTest::newRow("parentheses") << "(0532) 123 45 67" << "" << QStringList {"AYŞE"};
    // Here it is the stored side that carries the country code: +90 533 111 22 33 must equal
    // 05331112233.
    QTest::newRow("stored with plus") << "05331112233" << "" << QStringList {"ULUSLARARASI"};
    QTest::newRow("stored with parentheses") << "03124445566" << "" << QStringList {"ANKARA"};
    QTest::newRow("stored with parentheses, received with area code") << "(0312) 444 55 66" << "312"
                                                                       << QStringList {"ANKARA"};
    // A seven-digit call: with the area code before it first, then as dialled.
    QTest::newRow("local call, stored with area code") << "4445566" << "312" << QStringList {"ANKARA"};
    // The same digits as in the row above, but with no area code they stand for themselves and
    // match YEREL, stored as 444 55 66. With 312 set, ANKARA's full number is the better match.
    QTest::newRow("local call, no area code set") << "4445566" << "" << QStringList {"YEREL"};
    // Nobody has 0312 765 43 21, so the number is tried as dialled and finds the bare 7654321.
    QTest::newRow("local call, stored bare") << "7654321" << "312" << QStringList {"YEREL 2"};
    // The reverse case: a full number from the workstation's own area also matches a customer
    // stored without the area code.
    QTest::newRow("own area, stored bare") << "03127654321" << "312" << QStringList {"YEREL 2"};
    QTest::newRow("own area without zero, stored bare") << "3127654321" << "312" << QStringList {"YEREL 2"};
    // A bare stored number is taken to lie in the workstation's own area. 0212 is another area
    // than 312, so YEREL 2 must not be found.
    QTest::newRow("other area, stored bare") << "02127654321" << "312" << QStringList {};
    // With no area code set, nothing says that 0312 is the own area, so the bare number does not
    // match.
    QTest::newRow("own area, no area code set") << "03127654321" << "" << QStringList {};
    QTest::newRow("two customers: the first") << "03120000000" << "" << QStringList {"ORTAK 1"};
    QTest::newRow("nobody's") << "05559999999" << "" << QStringList {};
    QTest::newRow("empty") << "" << "312" << QStringList {};
    // Caller ID can send a word in place of a number. It holds no digit to look up, so the caller
    // is unknown.
    QTest::newRow("garbage") << "PRIVATE" << "312" << QStringList {};
    QTest::newRow("too short") << "12345" << "312" << QStringList {};
    // KISA is stored with exactly this text and still must not be found: the length rule comes
    // before an equal text.
    QTest::newRow("too short, stored so") << "05%" << "" << QStringList {};
    // Underscore stands for any one character in an SQL LIKE, so as a pattern this would match
    // AYŞE's 05321234567.
    QTest::newRow("underscore") << "0532123456_" << "" << QStringList {};
}

// Checks one number through lookup() and again through lookupMany(), so that single calls and
// batches cannot come to differ.
void TestCalls::lookup()
{
    QFETCH(QString, number);
    QFETCH(QString, area);
    QFETCH(QStringList, names);
    Company c;
    // The lookup needs no main window, so none is given.
    calls::CallHandler handler(c.dm, nullptr);
    handler.setNumberSettings(QStringLiteral("90"), area);
    const calls::Caller caller = handler.lookup(number);
    if (names.isEmpty()) {
        // The id is text, and "-1" marks an unknown caller. The same value is what the notices
        // report as their customer.
        QCOMPARE(caller.id, QStringLiteral("-1"));
        QVERIFY(caller.name.isEmpty() && caller.code.isEmpty() && caller.address.isEmpty());
    } else {
        QVERIFY2(names.contains(caller.name), qPrintable(caller.name));
        QVERIFY(caller.id.toInt() > 0);
        QCOMPARE(caller.address, QStringLiteral("ÇARŞI MAH. 1"));
    }
    // A batch of calls finds the same, beside another caller.
    const QString other = QStringLiteral("05001112233");
    // The result is keyed by the number without surrounding blanks, so the same trimmed form goes
    // in and is asked for. In the row "fourth number" both entries are equal, which also covers a
    // batch that holds a number twice.
    const QHash<QString, calls::Caller> many = handler.lookupMany({number.trimmed(), other});
    QCOMPARE(many.value(number.trimmed()).id, caller.id);
    QCOMPARE(many.value(other).name, QStringLiteral("MEHMET"));
}

void TestCalls::databaseWithoutKeys()
{
    // A company database made before the telephone keys: every caller is
    // unknown, and the call is shown all the same, without an error.
    test::TempDataFolder folder;
    const QString file = folder.addCompanyFile();
    {
        // The bare attachment lives in its own block and is detached before the data module
        // connects to the same file.
        fb::Attachment att;
        att.attach(test::TempDataFolder::params(file));
        // The trigger goes first, then the table, and only then is the customer inserted. AYŞE is
        // thus in the database, but without a telephone key.
        att.executeDdl(QStringLiteral("drop trigger CARI_TELEFON_AIUD0"));
        att.executeDdl(QStringLiteral("drop table CARI_TELEFON"));
        att.executeDdl(QStringLiteral("insert into CARI (ID, CARI_GRUP_ID, CARI_ADI, TELEFON_1) "
                                      "values (gen_id(GEN_CARI_ID, 1), 1, 'AYŞE', '05321234567')"));
        att.detach();
    }
    data::TFrm_DataModule dm;
    dm.connectTo(file, "SYSDBA", "masterkey");
    // Collects the program's messages instead of showing them, so the last check can prove that
    // the failed lookup raised none.
    Messages::Capture capture;
    QWidget main;
    calls::CallHandler handler(dm, &main);
    // The number is exactly the stored one, so it is the lack of keys alone that makes the caller
    // unknown.
    QCOMPARE(handler.lookup(QStringLiteral("05321234567")).id, QStringLiteral("-1"));
    handler.onCallerID("1", "05321234567");
    QCOMPARE(TMsgForm::openNotices().size(), 1);
    QCOMPARE(handler.lastNotice()->customerId(), QStringLiteral("-1"));
    QVERIFY(capture.records().isEmpty());
}

void TestCalls::callShowsNotice()
{
    Company c;
    QWidget main;
    // Minimized first, so that the check below shows that the call brought the window back.
    main.showMinimized();
    calls::CallHandler handler(c.dm, &main);
    // The leading blank is ignored by the lookup, which finds AYŞE, but kept in what the notice
    // and lastNumber() show.
    handler.onCallerID("2", " 05321234567");
    QCOMPARE(TMsgForm::openNotices().size(), 1);
    TMsgForm* n = handler.lastNotice();
    QCOMPARE(labelText(n, "number"), QStringLiteral(" 05321234567"));  // as received
    QCOMPARE(labelText(n, "name"), QStringLiteral("AYŞE"));
    QCOMPARE(labelText(n, "line"), QStringLiteral("HAT: 2"));
    QCOMPARE(n->kind(), calls::mkInfo);
    QVERIFY(!main.isMinimized());
    QCOMPARE(handler.lastNumber(), QStringLiteral(" 05321234567"));

    handler.onCallerID("1", "09999");
    QCOMPARE(TMsgForm::openNotices().size(), 2);  // one notice per call
    QCOMPARE(handler.lastNotice()->customerId(), QStringLiteral("-1"));
}

void TestCalls::emptyNumberChangesNothing()
{
    Company c;
    QWidget main;
    // Minimized so that a window wrongly brought back by an empty call would be noticed.
    main.showMinimized();
    calls::CallHandler handler(c.dm, &main);
    // A number of blanks only is treated as empty: no notice, and the main window is left alone.
    handler.onCallerID("3", "   ");
    QVERIFY(TMsgForm::openNotices().isEmpty());
    QVERIFY(main.isMinimized());
    QCOMPARE(handler.lastLine(), QStringLiteral("3"));  // still remembered
}

void TestCalls::noticeKinds()
{
    struct Row {
        calls::TMsgKind kind;
        const char* title;
        QColor end;
        bool edit, add;
    };
    // The title, the colour at the right edge and the edit and add buttons expected for each kind.
    // Error and warning differ only in colour here.
    const Row rows[] = {{calls::mkError, "(Bilinmeyen Arama)", QColor(240, 128, 128), false, true},
                        {calls::mkWarning, "(Bilinmeyen Arama)", QColor(224, 240, 128), false, true},
                        {calls::mkInfo, "(Kayıtlı Arama)", QColor(128, 224, 240), true, false}};
    for (const Row& r : rows) {
        auto* n = new TMsgForm(r.kind, "ADRES");
        // Each kind gets customer id 5, even those for unknown callers. The title and the buttons
        // must therefore follow the kind and not the id.
        n->present("1", "123", "5", "AD");
        QCOMPARE(labelText(n, "title"), QString::fromUtf8(r.title));
        QCOMPARE(buttonShown(n, "Cari Düzenle"), r.edit);
        QCOMPARE(buttonShown(n, "Cari Ekle"), r.add);
        const QImage& bg = n->background();
        QCOMPARE(bg.format(), QImage::Format_RGB888);
        // The frame is one pixel wide, so x = 1 is the first pixel of the gradient and width - 2
        // the last.
        QCOMPARE(QColor(bg.pixel(1, 50)), QColor(Qt::white));  // left: white
        const QColor right = bg.pixel(bg.width() - 2, 50);
        // A gradient need not end on the exact colour at its last pixel, so each channel may be
        // off by 2.
        QVERIFY(qAbs(right.red() - r.end.red()) <= 2 && qAbs(right.green() - r.end.green()) <= 2
                && qAbs(right.blue() - r.end.blue()) <= 2);
        QCOMPARE(QColor(bg.pixel(0, 0)), QColor(119, 119, 119));  // frame
    }
}

void TestCalls::longAddressGrows()
{
    calls::ShowCallPopup("1", "123", "-1", "", "", "KISA");
    // 200 is the height of a notice whose address fits. The other tests build their expected
    // positions on it.
    QCOMPARE(TMsgForm::openNotices().last()->height(), 200);
    const QString longAddress = QString("ÇOK UZUN BİR ADRES SATIRI ").repeated(12);
    TMsgForm* n = calls::ShowCallPopup("1", "123", "-1", "", "", longAddress);
    QVERIFY(n->height() > 200);
    auto* message = n->findChild<QLabel*>("message");
    // All the extra height goes to the address: it has 51 pixels in a notice of 200, so a notice
    // of 240 must give it 91.
    QCOMPARE(message->height(), 51 + (n->height() - 200));
    // The commands stay below the address.
    QVERIFY(n->findChild<QToolButton*>("Sipariş Ekle")->y() >= message->geometry().bottom());
}

void TestCalls::callerFacts()
{
    Company c;
    int ayse = 0;
    double balance = 0;
    {
        // The block ends the transaction before the handler is made, so the notice reads committed
        // data.
        fb::Transaction tr(c.dm.Database);
        Sales s {tr};
        ayse = s.customer("AYŞE");
        const int tup = s.product("Tüp 12 kg", true);
        const int damacana = s.product("Damacana 19 L", true);
        const int delivered = s.order(ayse, 3, "10:30", 3, true);
        s.line(delivered, ayse, tup, 2, 100);
        // Has no lines and is older than the delivered order above. If it were taken for the last
        // order, the notice would say 8 days in place of 3.
        s.order(ayse, 8, "09:00", 3, true);  // earlier still: not the last order
        // Still open, so it appears as the warning. The last-order line keeps to the delivered
        // order, though this one is newer.
        const int open = s.order(ayse, 0, "14:05", 1, false);
        s.line(open, ayse, damacana, 1, 60);
        s.payment(ayse, 50);
        // For the cylinder, 3 out and 1 back leave 2 on deposit. With the 2 from the order line
        // the notice shows 4, of which 2 are without deposit. The carboy has 1 of each, shown as 2
        // with 1 without deposit.
        s.deposit(ayse, tup, true, 3);
        s.deposit(ayse, tup, false, 1);
        s.deposit(ayse, damacana, true, 1);
        // The note begins with an empty line and has blanks around its text and a second line. The
        // notice must show the first line that holds text, trimmed, and nothing of the rest.
        fb::exec(tr, "update CARI set NOTLAR = :n where ID = :id",
                 {{"n", "\n  Kapı zili bozuk, telefon edin.  \nİkinci satır"}, {"id", ayse}});
        // The balance as the customer list computes it.
        balance = fb::selectValue(tr, "select bakiye from (" + data::TFrm_DataModule::customerStatement(false)
                                          + ") where id = :id",
                                  {{"id", ayse}})
                      .toDouble();
        tr.commit();
    }
    // 2 cylinders at 100 and 1 carboy at 60, less the payment of 50, make 210. Checking the
    // customer list's own sum first separates an error in the test data from one in the notice.
    QCOMPARE(balance, 200.0 + 60.0 - 50.0);
    // The table is opened before Para_Ondalik() is called, as the money format comes from the
    // company's settings. The notice is then expected to write 210 as 210,00.
    c.dm.Tbl_Tanimlar->open();  // the company's money format, as at login
    c.dm.Para_Ondalik();

    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    handler.onCallerID("1", "05321234567");  // AYŞE
    TMsgForm* known = handler.lastNotice();
    const QMap<QString, QString> facts = factTexts(known);
    QCOMPARE(facts.value("bakiye"), QStringLiteral("Bakiye: 210,00"));
    // On deposit 2 cylinders and 1 carboy; the order lines delivered 2
    // cylinders and 1 carboy full with no empty back.
    // The line is cut to the notice's width; its whole text is kept.
    const QString kaplar = QStringLiteral("Kaplar: Damacana 19 L: 2 (1 depozitosuz), Tüp 12 kg: 4 (2 depozitosuz)");
    QCOMPARE(known->findChild<QLabel*>("kaplar")->accessibleName(), kaplar);
    // What is left of a cut text depends on the font, so only its beginning is compared.
    QVERIFY(facts.value("kaplar").startsWith("Kaplar: Damacana 19 L: 2 (1 depozitosuz), "));
    QCOMPARE(facts.value("sonSiparis"), "Son sipariş: " + daysAgoText(3) + ", 3 gün önce, teslim edildi");
    QCOMPARE(facts.value("sonSiparisSatirlari"), QStringLiteral("   Tüp 12 kg × 2"));
    QCOMPARE(facts.value("acikSiparis"), QStringLiteral("Teslim edilmemiş siparişi var: 14:05"));
    QCOMPARE(facts.value("not"), QStringLiteral("Not: Kapı zili bozuk, telefon edin."));
    // Each line takes its own row between the address and the commands,
    // inside the notice.
    auto* message = known->findChild<QLabel*>("message");
    QVERIFY(message->height() >= QFontMetrics(message->font()).height());  // the address keeps its room
    int top = message->geometry().bottom();
    // The names stand in the order of the rows from top to bottom. QRect::bottom() is the last
    // pixel row inside, so the next label may start directly at bottom() + 1 and still pass.
    for (const char* name : {"bakiye", "kaplar", "sonSiparis", "sonSiparisSatirlari", "acikSiparis", "not"}) {
        const QRect r = known->findChild<QLabel*>(name)->geometry();
        QVERIFY2(r.top() > top && known->rect().contains(r), name);
        top = r.bottom();
    }
    QVERIFY(known->findChild<QToolButton*>("Sipariş Ekle")->y() > top);
    // The address gives up 18 px of its empty room; six lines at most.
    QCOMPARE(known->height(), 200 - 18 + 6 * TMsgForm::kFactLineHeight);

    // A known caller without orders, containers or notes: the balance only.
    handler.onCallerID("1", "02125550100");  // MEHMET
    TMsgForm* plain = handler.lastNotice();
    // The balance is shown even when it is zero, while the other lines are left out when they have
    // nothing to tell.
    QCOMPARE(factTexts(plain).keys(), QStringList {"bakiye"});
    QCOMPARE(factTexts(plain).value("bakiye"), QStringLiteral("Bakiye: 0,00"));
    QCOMPARE(plain->height(), 200 - 18 + TMsgForm::kFactLineHeight);

    // An unknown caller: none of it.
    handler.onCallerID("1", "09999");
    TMsgForm* unknown = handler.lastNotice();
    QCOMPARE(unknown->kind(), calls::mkError);
    QVERIFY(factTexts(unknown).isEmpty());
    QCOMPARE(unknown->height(), 200);
    QVERIFY(placesApart(handler));
}

// Each row makes one order for a customer who has no other. An order shows up either as the
// open-order warning or as the last order, not as both.
void TestCalls::openOrderWarning_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("durum");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QString>("warning");    // empty: none
    QTest::addColumn<QString>("lastOrder");  // empty: no last-order line
    const QString today = daysAgoText(0);
    // An order of today is named by its time alone. The next row, two days old, puts the date
    // before the time.
    QTest::newRow("new today") << 0 << 1 << false << "Teslim edilmemiş siparişi var: 14:05" << "";
    QTest::newRow("announced two days ago")
        << 2 << 2 << false << "Teslim edilmemiş siparişi var: " + daysAgoText(2) + " 14:05" << "";
    // The delivered mark alone is enough here, though the state is still 1. In the next row state
    // 3 is enough without the mark.
    QTest::newRow("ticked delivered") << 0 << 1 << true << "" << "Son sipariş: " + today + ", bugün, teslim edildi";
    QTest::newRow("completed") << 0 << 3 << false << "" << "Son sipariş: " + today + ", bugün, teslim edildi";
    QTest::newRow("cancelled yesterday") << 1 << 4 << false << "" << "Son sipariş: " + daysAgoText(1) + ", dün, iptal";
    // Not delivered, but not due before tomorrow, so it brings no warning and is shown as the last
    // order, one day ahead.
    QTest::newRow("for tomorrow")
        << -1 << 1 << false << "" << "Son sipariş: " + daysAgoText(-1) + ", 1 gün sonra, teslim edilmedi";
}

void TestCalls::openOrderWarning()
{
    QFETCH(int, daysAgo);
    QFETCH(int, durum);
    QFETCH(bool, delivered);
    QFETCH(QString, warning);
    QFETCH(QString, lastOrder);
    Company c;
    {
        fb::Transaction tr(c.dm.Database);
        Sales s {tr};
        const int mehmet = s.customer("MEHMET");
        s.order(mehmet, daysAgo, "14:05", durum, delivered);  // an order without lines
        tr.commit();
    }
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    handler.onCallerID("1", "05001112233");
    const QMap<QString, QString> facts = factTexts(handler.lastNotice());
    // value() gives an empty string for a line that is not on the notice, which is how the rows
    // write "none".
    QCOMPARE(facts.value("acikSiparis"), warning);
    QCOMPARE(facts.value("sonSiparis"), lastOrder);
    QVERIFY(!facts.contains("sonSiparisSatirlari"));
    if (!warning.isEmpty()) {
        // Drawn as a strip of its own colour, not on the notice's gradient.
        auto* strip = handler.lastNotice()->findChild<QLabel*>("acikSiparis");
        QVERIFY(strip->autoFillBackground());
        QCOMPARE(strip->palette().color(QPalette::Window), QColor(200, 30, 30));
    }
}

// The ticks are called by hand and the event loop does not run meanwhile, so the count does not
// depend on timers or on the speed of the machine.
void TestCalls::slideTiming()
{
    TMsgForm* n = calls::ShowCallPopup("1", "123", "-1", "", "", "");
    // Five thousand million does not fit in 32 bits, where the largest signed value is 2147483647.
    // The display time has to stay a 64-bit number on its whole way.
    QCOMPARE(n->displayMilliseconds(), Q_INT64_C(5000000000));  // no wrap
    QCOMPARE(n->y(), 1000 - 1);                                  // one pixel row inside
    QCOMPARE(n->x(), 1280 - 328);
    int ticks = 0;
    // The notice climbs from y = 999 to 800, that is 199 pixels. The loop waits for exactly 800,
    // so a last step that went too far would run into the limit of 100 ticks and fail.
    while (n->y() != 1000 - 200) {
        n->slideInTick();
        ++ticks;
        QVERIFY(ticks < 100);
    }
    QCOMPARE(ticks, 36);
    QCOMPARE(n->phase(), TMsgForm::Phase::SlidingIn);
    n->slideInTick();  // the next tick ends the slide-in
    QCOMPARE(n->phase(), TMsgForm::Phase::Displayed);
}

void TestCalls::closeDuringSlideInReverses()
{
    TMsgForm* n = calls::ShowCallPopup("1", "123", "5", "", "AD", "");
    // Ten of the 36 ticks of a full slide-in, so the notice is still moving when it is closed.
    for (int i = 0; i < 10; ++i)
        n->slideInTick();
    const int y = n->y();
    n->cagriKapat();
    QCOMPARE(n->phase(), TMsgForm::Phase::SlidingOut);
    n->slideOutTick();
    // The way out begins at the speed reached on the way in, one step lower: after ten ticks step
    // 9 gives 27 / 11 = 2 in whole numbers, plus 1 makes 3 pixels down.
    QCOMPARE(n->y(), y + ((9 * 3) / 11 + 1));  // from the speed reached
    // The notice deletes itself once it is out, so n must not be used after this. The QPointer
    // turns null at that moment, and the wait runs the event loop that moves the notice.
    QPointer<TMsgForm> guard(n);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);  // slides out and is freed
}

// Follows the commands of an unknown and a known caller. Refusals are read from the captured
// messages, and commands carried out from the log of the fake actions.
void TestCalls::commands()
{
    FakeActions actions;
    TMsgForm::actions = &actions;
    Messages::Capture capture;

    TMsgForm* unknown = calls::ShowCallPopup("2", "0555", "-1", "", "", "");
    // An order needs a customer. For an unknown caller the command answers with a message and
    // opens no card.
    unknown->siparisEkle();
    QCOMPARE(capture.last().text, QStringLiteral("Önce Cariyi Ekleyiniz !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    unknown->cariDuzenle();
    QCOMPARE(capture.last().text, QStringLiteral("Rehber Kaydı Bulunamadı !"));
    unknown->cariEkle();  // cancelled card: stays unknown
    QCOMPARE(unknown->customerId(), QStringLiteral("-1"));
    actions.newCustomerId = 77;
    // The notice takes over the id of the customer just added, so the order that follows is opened
    // for 77 and no longer refused.
    unknown->cariEkle();
    QCOMPARE(unknown->customerId(), QStringLiteral("77"));
    unknown->siparisEkle();
    QCOMPARE(actions.log.last(), QStringLiteral("order 2 0555 77"));

    actions.orderOpen = true;
    actions.customerOpen = true;
    TMsgForm* known = calls::ShowCallPopup("1", "0532", "5", "", "AD", "");
    // Both cards are now open. The log must keep this length, which shows that neither command got
    // past its message.
    const int before = int(actions.log.size());
    known->siparisEkle();
    QCOMPARE(capture.last().text, QStringLiteral("Tamamlanmayan siparişiniz var !"));
    known->cariDuzenle();
    QCOMPARE(capture.last().text, QStringLiteral("Tamamlanmayan cari işleminiz var !"));
    QCOMPARE(actions.log.size(), before);
    // The order card stays open. Editing the customer is held up only by an open customer card, so
    // it goes through now.
    actions.customerOpen = false;
    known->cariDuzenle();
    QCOMPARE(actions.log.last(), QStringLiteral("edit 5"));
}

void TestCalls::statusLine()
{
    callerid::CallerIdSettings s;
    s.port = 9;  // nothing listens there
    // The control is not started, so it answers as one whose device is not connected.
    callerid::CallerIdControl control(s, nullptr);
    // statusText() gets its answers through a function, so the connected case below can be tested
    // without a device.
    auto command = [&](const QString& c) { return control.Command(c); };
    QCOMPARE(calls::CallHandler::statusText(command), QStringLiteral("  Cihaz bağlantısı bekleniyor..."));
    // Gives the model for "devicemodel" and the address for any other question. A model name is
    // enough for the line to report a connection.
    auto connected = [](const QString& c) { return c == "devicemodel" ? QString("ncidd (NCID) 1.14") : QString("127.0.0.1:3333"); };
    QCOMPARE(calls::CallHandler::statusText(connected),
             QStringLiteral("ncidd (NCID) 1.14  Cihaz Bağlı.  Cihaz Seri No : 127.0.0.1:3333"));
}

void TestCalls::burst_data()
{
    QTest::addColumn<QStringList>("received");  // "line|number", in the order they came
    QTest::addColumn<QStringList>("shown");     // "line|number|calls|name", oldest first
    QTest::addColumn<int>("folded");
    QTest::newRow("repeats update one notice")
        << QStringList {"1|05321234567", "1|05321234567", "1|05321234567"}
        << QStringList {"1|05321234567|3|AYŞE"} << 0;
    QTest::newRow("blanks make no other caller")
        << QStringList {"1| 05321234567", "1|05321234567"} << QStringList {"1|05321234567|2|AYŞE"} << 0;
    // A repeat needs the same number and the same line. One caller on two lines gets two notices,
    // each counting one call.
    QTest::newRow("other line, other notice")
        << QStringList {"1|05001112233", "2|05001112233"}
        << QStringList {"1|05001112233|1|MEHMET", "2|05001112233|1|MEHMET"} << 0;
    // Eight callers and room for five: the first three are folded, and the five newest keep the
    // order in which they came.
    QTest::newRow("newest shown, older folded")
        << QStringList {"1|0900000001", "1|0900000002", "1|0900000003", "1|0900000004", "2|0900000005",
                        "3|05321234567", "4|05001112233", "1|05050000005"}
        << QStringList {"1|0900000004|1|", "2|0900000005|1|", "3|05321234567|1|AYŞE", "4|05001112233|1|MEHMET",
                        "1|05050000005|1|YÜZDE"}
        << 3;
    // The folded notice stood for three calls, so the count rises by 3 and not by 1. Eight calls
    // received are the five shown plus these three.
    QTest::newRow("a folded caller counts every call")
        << QStringList {"1|0900000001", "1|0900000001", "1|0900000001", "1|0900000002", "1|0900000003",
                        "1|0900000004", "1|0900000005", "1|0900000006"}
        << QStringList {"1|0900000002|1|", "1|0900000003|1|", "1|0900000004|1|", "1|0900000005|1|",
                        "1|0900000006|1|"}
        << 3;
    QTest::newRow("empty numbers are no calls") << QStringList {"1|  ", "2|"} << QStringList {} << 0;
}

void TestCalls::burst()
{
    QFETCH(QStringList, received);
    QFETCH(QStringList, shown);
    QFETCH(int, folded);
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    QSignalSpy drained(&handler, &calls::CallHandler::drained);
    // The part before the bar is the line and the rest is the number. receive() only puts the call
    // in the queue; the notices come with the event loop.
    for (const QString& call : received)
        handler.receive(call.section('|', 0, 0), call.section('|', 1));
    // The last line is set at once, and even by a call without a number.
    QCOMPARE(handler.lastLine(), received.last().section('|', 0, 0));
    // Calls without a number are not queued, so there is no batch to wait for and the handler is
    // idle already.
    if (shown.isEmpty()) {
        QVERIFY(handler.isIdle());
        QCOMPARE(openCallNotices(), 0);
        return;
    }
    QCOMPARE(openCallNotices(), 0);  // handled on the event loop, all together
    QVERIFY(drained.wait(5000));
    // All calls arrived before the event loop ran, so they must be handled as one batch.
    QCOMPARE(drained.count(), 1);
    QCOMPARE(shownCalls(handler), shown);
    QCOMPARE(handler.foldedCalls(), folded);
    QCOMPARE(handler.foldNotice() != nullptr, folded > 0);
    if (folded > 0) {
        QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+%1 çağrı").arg(folded));
        QVERIFY(handler.foldNotice()->isVisible());
    }
    for (TMsgForm* n : handler.notices())
        if (n->calls() > 1)
            QVERIFY(labelText(n, "title").endsWith(QStringLiteral(" ×%1").arg(n->calls())));
}

void TestCalls::repeatsAndLimit()
{
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    Messages::Capture capture;

    // A repeat within the window updates the notice; after it, a new one.
    handler.onCallerID("1", "0900000001");
    handler.onCallerID("1", "0900000001");
    QCOMPARE(shownCalls(handler), QStringList {"1|0900000001|2|"});
    QCOMPARE(labelText(handler.lastNotice(), "title"), QStringLiteral("(Bilinmeyen Arama) ×2"));
    // With a window of 0 the same call is no longer a repeat and opens a second notice.
    handler.setRepeatWindow(0);
    handler.onCallerID("1", "0900000001");
    QCOMPARE(handler.notices().size(), 2);
    handler.setRepeatWindow(calls::CallHandler::kRepeatWindowMs);
    // Leaves only the newer notice open. Folding a notice directly like this does not add to
    // foldedCalls(), which must be 1 further down after the first call over the limit.
    handler.notices().first()->fold();
    // A notice being closed takes no repeats.
    TMsgForm* closing = handler.lastNotice();
    closing->cagriKapat();
    // Same line and number within the window, but its notice is on its way out. Counted there, the
    // call would vanish with it, so it gets a new notice that starts at 1.
    handler.onCallerID("1", "0900000001");
    QVERIFY(handler.lastNotice() != closing);
    QCOMPARE(handler.lastNotice()->calls(), 1);
    QPointer<TMsgForm> closingGuard(closing);
    QTRY_VERIFY_WITH_TIMEOUT(closingGuard.isNull(), 5000);
    for (TMsgForm* n : handler.notices())
        n->fold();
    QTRY_COMPARE(TMsgForm::openNotices().size(), 0);

    // Five open at most: the oldest one nobody has worked with gives way.
    for (int i = 1; i <= 5; ++i)
        handler.onCallerID("1", QStringLiteral("090000010%1").arg(i));
    // The command is refused for want of a customer, and yet the attempt is enough to mark the
    // notice as worked with.
    handler.notices().first()->siparisEkle();  // worked with: stays
    QCOMPARE(capture.last().text, QStringLiteral("Önce Cariyi Ekleyiniz !"));
    QPointer<TMsgForm> second(handler.notices().at(1));
    // The sixth call. The oldest notice is protected, so the second, 0900000102, gives way and
    // becomes the latest one named on the fold notice.
    handler.onCallerID("2", "0900000106");
    QCOMPARE(handler.notices().size(), 5);
    QCOMPARE(handler.notices().first()->number(), QStringLiteral("0900000101"));
    QVERIFY(!handler.notices().contains(second.data()));
    QTRY_VERIFY(second.isNull());  // freed, not left behind
    QCOMPARE(handler.foldedCalls(), 1);
    QPointer<calls::FoldNotice> fold(handler.foldNotice());
    QCOMPARE(labelText(fold, "count"), QStringLiteral("+1 çağrı"));
    QCOMPARE(labelText(fold, "latest"), QStringLiteral("Son: 0900000102   HAT: 1"));
    QCOMPARE(openCallNotices(), 5);

    // Clicking the fold notice dismisses it; the count starts again.
    QTest::mouseClick(fold, Qt::LeftButton);
    QTRY_VERIFY(fold.isNull());
    QCOMPARE(handler.foldedCalls(), 0);
    // Five notices are still open, so this call folds one more, and the count begins at 1 again
    // after the dismissal.
    handler.onCallerID("1", "0900000107");
    QCOMPARE(handler.foldedCalls(), 1);
    QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+1 çağrı"));

    // Every open notice worked with: the oldest still gives way, the new
    // call has its own notice.
    for (TMsgForm* n : handler.notices())
        n->siparisEkle();
    // Kept to show that exactly the oldest left: the four after it must now be the first four, in
    // the same order.
    const QList<TMsgForm*> before = handler.notices();
    handler.onCallerID("3", "0900000108");
    QCOMPARE(handler.notices().size(), 5);
    QCOMPARE(handler.notices().mid(0, 4), before.mid(1));
    QCOMPARE(handler.lastNotice()->number(), QStringLiteral("0900000108"));
    // One call folded since the dismissal and now one more. The one named is 0900000101, protected
    // until all the others were worked with too.
    QCOMPARE(handler.foldedCalls(), 2);
    QCOMPARE(labelText(handler.foldNotice(), "latest"), QStringLiteral("Son: 0900000101   HAT: 1"));
}

// A notice without facts is 328 by 200 pixels. A height of 1000 holds five in a column, 600 or 740
// hold three, and 500 holds two, so four notices there need two columns, 656 of the 700 pixels in
// width.
void TestCalls::callsAtOnceSideBySide_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("columns");  // columns the notices take
    QTest::newRow("three, one column") << QRect(0, 0, 1280, 1000) << 3 << 1;
    QTest::newRow("five fill a column") << QRect(0, 0, 1280, 1000) << 5 << 1;
    QTest::newRow("five, low screen") << QRect(0, 0, 800, 600) << 5 << 2;
    QTest::newRow("area not at the origin") << QRect(200, 40, 700, 500) << 4 << 2;
    QTest::newRow("more than the limit") << QRect(0, 0, 1024, 740) << 7 << 2;
}

void TestCalls::callsAtOnceSideBySide()
{
    QFETCH(QRect, area);
    QFETCH(int, calls);
    QFETCH(int, columns);
    // Replaces the area set by init(), and must come before the first notice is placed.
    TMsgForm::workAreaOverride = area;
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    QSignalSpy drained(&handler, &calls::CallHandler::drained);
    for (int i = 0; i < calls; ++i)
        handler.receive(QString::number(i % 4 + 1), QStringLiteral("09000003%1").arg(i, 2, 10, QLatin1Char('0')));
    QVERIFY(drained.wait(5000));
    QCOMPARE(drained.count(), 1);  // all in one batch
    const int shown = std::min(calls, int(calls::CallHandler::kNoticeLimit));
    QCOMPARE(handler.notices().size(), shown);
    // Waiting runs the event loop, so the notices can finish sliding before their places are
    // checked.
    QTRY_VERIFY(allResting(handler));
    QVERIFY(placesApart(handler));
    // The first rests in the corner; the others rise from it, column by column.
    const QRect first = handler.notices().first()->geometry();
    QCOMPARE(first.bottomRight(), area.bottomRight());
    // Notices in one column share their x, so the number of different values is the number of
    // columns.
    QSet<int> lefts;
    for (TMsgForm* n : handler.notices())
        lefts << n->x();
    QCOMPARE(int(lefts.size()), columns);
    QCOMPARE(handler.foldedCalls(), calls - shown);

    // A notice closed gives its place to the next call.
    TMsgForm* second = handler.notices().at(1);
    const QRect freed = second->geometry();
    if (calls <= int(calls::CallHandler::kNoticeLimit)) {
        QPointer<TMsgForm> guard(second);
        second->cagriKapat();
        QTRY_VERIFY(guard.isNull());
        handler.onCallerID("1", "0900000399");
        // Compared straight after the call, without waiting. The new caller is unknown too, so its
        // notice has the same size as the one that left.
        QCOMPARE(handler.lastNotice()->geometry(), freed);
        QVERIFY(placesApart(handler));
    }
}

// Fixes the order in which notices give way when a call comes over the limit: first one whose
// order is saved, then one with an order taken, then the oldest nobody has worked with. The new
// call gets a full notice each time.
void TestCalls::newestCallAlwaysShown()
{
    FakeActions actions;
    TMsgForm::actions = &actions;
    TMsgForm::savedCloseMs = 600000;  // the saved notice stays for this test
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    handler.onCallerID("1", "05321234567");  // AYŞE
    handler.onCallerID("2", "02125550100");  // MEHMET
    handler.onCallerID("3", "0900000201");
    handler.onCallerID("4", "0900000202");
    handler.onCallerID("1", "05050000005");  // YÜZDE
    QCOMPARE(handler.notices().size(), 5);
    handler.notices().at(1)->siparisEkle();  // an order taken from MEHMET's call
    TMsgForm* yuzde = handler.notices().at(4);
    yuzde->siparisEkle();
    // The signal that the order was saved, sent by hand with the id this notice got from the fake
    // actions.
    emit data::OrderEvents::instance().saved(yuzde->orderId());
    QVERIFY(yuzde->orderSaved());
    // The fake card answers -1, as if cancelled. The notice is still unknown but counts as worked
    // with, so it outlasts the untouched ones, even those that come later.
    handler.notices().at(3)->cariEkle();  // worked with, no order

    struct Step {
        const char* call;    // "line|number" of the new call
        const char* folded;  // number of the notice that gives way
    };
    // Each step starts from the notices left by the one before. After the fourth, 0900000202 to
    // 0900000206 are open; 0900000202 was worked with, so 0900000203 and then 0900000204 go before
    // it.
    const Step steps[] = {{"2|0900000203", "05050000005"},           // its order saved
                          {"3|0900000204", "02125550100"},   // an order taken
                          {"4|0900000205", "05321234567"},   // oldest nobody worked with
                          {"1|0900000206", "0900000201"},
                          {"2|0900000207", "0900000203"},
                          {"3|0900000208", "0900000204"}};  // still before the one worked with
    int folded = 0;
    for (const Step& step : steps) {
        const QString call = QString::fromUtf8(step.call);
        handler.onCallerID(call.section('|', 0, 0), call.section('|', 1));
        QCOMPARE(handler.notices().size(), 5);
        QCOMPARE(handler.lastNotice()->number(), call.section('|', 1));  // its own full notice
        QCOMPARE(handler.lastNotice()->height(), 200);
        QCOMPARE(handler.foldedCalls(), ++folded);
        // The blank after the number makes sure that it is compared to its end and not just by its
        // first digits.
        QVERIFY2(labelText(handler.foldNotice(), "latest").startsWith(QStringLiteral("Son: %1 ").arg(step.folded)),
                 qPrintable(labelText(handler.foldNotice(), "latest")));
        QVERIFY(placesApart(handler));
    }
    QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+6 çağrı"));
    QTRY_VERIFY(allResting(handler));
    QVERIFY(placesApart(handler));
}

void TestCalls::savedOrderClosesNotice()
{
    FakeActions actions;
    TMsgForm::actions = &actions;
    TMsgForm::savedCloseMs = 50;
    auto& events = data::OrderEvents::instance();
    TMsgForm* n = calls::ShowCallPopup("1", "0532", "5", "", "AD", "");
    // A second notice that takes no order. It must stay as it is while the first one reacts and
    // closes.
    TMsgForm* other = calls::ShowCallPopup("2", "0533", "6", "", "BAŞKA", "");
    QPointer<TMsgForm> guard(n);
    QCOMPARE(n->orderId(), 0);
    // 0 is also what a notice without an order holds. An event with id 0 must not be taken for the
    // order of such a notice.
    emit events.saved(0);  // an order not taken from a notice
    QVERIFY(!n->orderSaved());

    n->siparisEkle();
    const qint64 id = n->orderId();
    QVERIFY(id > 0);
    // Orders saved elsewhere are announced to each notice, so a notice may answer only to its own
    // id.
    emit events.saved(id + 1);  // another order
    QVERIFY(!n->orderSaved());
    QCOMPARE(labelText(n, "title"), QStringLiteral("(Kayıtlı Arama)"));

    // A cancelled order answers nothing; the next one taken from the same
    // notice does.
    emit events.cancelled(id);
    QCOMPARE(n->orderId(), 0);
    // After the cancelling, the old id means nothing to the notice, even if a saved event for it
    // still comes.
    emit events.saved(id);
    QVERIFY(!n->orderSaved());
    // The fake actions give this order the next id, so the event that follows cannot be mistaken
    // for the cancelled one.
    n->siparisEkle();
    emit events.saved(n->orderId());
    QVERIFY(n->orderSaved());
    QCOMPARE(labelText(n, "title"), QStringLiteral("Sipariş Alındı"));
    QTRY_VERIFY(guard.isNull());  // closes itself
    QCOMPARE(other->phase(), TMsgForm::Phase::Displayed);
    QCOMPARE(labelText(other, "title"), QStringLiteral("(Kayıtlı Arama)"));
}

void TestCalls::floodFromNcidServer_data()
{
    QTest::addColumn<int>("rate");  // calls a second, for two seconds, over 40 numbers on four lines
    QTest::newRow("300 a second") << 300;
    QTest::newRow("2000 a second") << 2000;
}

// Runs the real path from a server process over the network source and the control to the handler,
// and checks four things: the window stays responsive, memory stays bounded, the limit on open
// notices holds, and no call is lost from the counts.
void TestCalls::floodFromNcidServer()
{
    QFETCH(int, rate);
    Company c;
    {
        fb::Transaction tr(c.dm.Database);
        // Makes the numbers 05320000000 to 05320000003 customers, this time in TELEFON_2. The
        // other 36 numbers of the flood stay unknown.
        for (int k = 0; k < 4; ++k)
            fb::exec(tr,
                     "insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_2) "
                     "values (gen_id(GEN_CARI_ID, 1), 1, :kod, :ad, :tel)",
                     {{"kod", QStringLiteral("F%1").arg(k)}, {"ad", QStringLiteral("FLOOD %1").arg(k)},
                      {"tel", QStringLiteral("0532000%1").arg(k, 4, 10, QLatin1Char('0'))}});
        tr.commit();
    }
    QWidget main;
    calls::CallHandler handler(c.dm, &main);

    QProcess server;
    server.start(QStringLiteral(VELORA_BIN_DIR "/velora-cid-test"),
                 {"--port", "0", "--flood", QString::number(rate), "2", "40"});
    QVERIFY(server.waitForReadyRead(10000));
    // The port must be known before the source can be made, so the first line of output is read
    // here.
    const QByteArray first = server.readLine().trimmed();
    QVERIFY2(first.startsWith("PORT "), first.constData());
    auto* source = new callerid::NcidSource("127.0.0.1", quint16(first.mid(5).toUInt()));
    callerid::CallerIdControl control(source, nullptr);
    int received = 0;
    // Counts the calls as they leave the control, apart from the handler, to have a figure the
    // handler's own counts can be held against.
    connect(&control, &callerid::CallerIdControl::OnCallerID, this, [&] { ++received; });
    handler.attach(&control);

    // A timer that must keep firing, and the notices counted on every tick
    // and after every batch.
    int maxOpen = 0, ticks = 0;
    qint64 maxGap = 0, baseline = 0;
    QElapsedTimer sinceTick, flood;
    QTimer watch;
    watch.setInterval(10);
    // Late ticks show how long the event loop was blocked. restart() returns the time since the
    // last tick and begins the next measurement in one step.
    connect(&watch, &QTimer::timeout, this, [&] {
        ++ticks;
        maxGap = std::max(maxGap, sinceTick.restart());
        maxOpen = std::max(maxOpen, openCallNotices());
    });
    connect(&handler, &calls::CallHandler::drained, this, [&] {
        maxOpen = std::max(maxOpen, openCallNotices());
        // Measured once the first notices, the fonts and the statements exist.
        if (baseline == 0 && received >= 100)
            baseline = heldBytes();
    });
    // Started last, when the handler, the counter and the measurements are all connected, so that
    // no call comes in unseen.
    control.Start();
    flood.start();
    sinceTick.start();
    watch.start();

    // The server ends by itself once it has sent everything, and while waiting the event loop goes
    // on handling calls.
    QTRY_VERIFY_WITH_TIMEOUT(server.state() == QProcess::NotRunning, 30000);
    const QByteArray output = server.readAllStandardOutput();
    const qsizetype at = output.indexOf("SENT ");
    QVERIFY2(at >= 0, output.constData());
    // The number follows directly after the five characters of "SENT ", so "SENT 600" gives 600.
    const int sent = output.mid(at + 5).trimmed().toInt();
    QCOMPARE(sent, rate * 2);
    // All calls must have arrived and the queue must be empty. Either one alone could be true
    // while the other still has work left.
    QTRY_VERIFY_WITH_TIMEOUT(received == sent && handler.isIdle(), 30000);
    watch.stop();
    const qint64 elapsed = flood.elapsed();

    // Fails if no batch ended after the first 100 calls or if the memory could not be read, as the
    // growth would then mean nothing.
    QVERIFY(baseline > 0);
    const qint64 growth = heldBytes() - baseline;
    qInfo("flood: %d calls in %lld ms, %d ticks, longest gap %lld ms, memory growth %lld KB", received, elapsed,
          ticks, maxGap, growth / 1024);
    QVERIFY2(growth < 24 * 1024 * 1024, qPrintable(QString::number(growth / 1024) + " KB"));
    QVERIFY(maxOpen <= calls::CallHandler::kNoticeLimit);
    // Forty callers are far more than the limit, so at the end it must be used in full.
    QCOMPARE(handler.notices().size(), calls::CallHandler::kNoticeLimit);
    QVERIFY2(maxGap < 1000, qPrintable(QString::number(maxGap)));
    // The timer would tick once in 10 ms at best, and a quarter of that is asked for: 2000 ms
    // could give 200 ticks and must give at least 50.
    QVERIFY(ticks >= elapsed / 10 / 4);

    // Every call is on an open notice or counted on the fold notice.
    int onNotices = 0;
    for (TMsgForm* n : handler.notices()) {
        onNotices += n->calls();
        const int k = n->number().right(4).toInt();
        QCOMPARE(n->line(), QString::number(k % 4 + 1));
        QCOMPARE(labelText(n, "name"), k < 4 ? QStringLiteral("FLOOD %1").arg(k) : QString());
    }
    // Repeats raise the count of a notice, and a folded notice hands its whole count on, so the
    // two sums together must give each call received exactly once.
    QCOMPARE(handler.foldedCalls() + onNotices, received);
    QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+%1 çağrı").arg(handler.foldedCalls()));
}

// Supplies main() with the application object that the widgets need. TestCalls is declared in a
// source file and uses Q_OBJECT, so the code moc makes for it has to be included below.
QTEST_MAIN(TestCalls)
#include "tst_calls.moc"

#include "platform/fb/Attachment.h"
#include "platform/fb/Engine.h"
#include "platform/fb/Script.h"
#include "platform/fb/Statement.h"

using namespace Firebird;

namespace velora::fb {

using namespace detail;

namespace {

void fillDpb(Xpb& dpb, const ConnectParams& p)
{
    if (!p.user.isEmpty())
        dpb.string(isc_dpb_user_name, p.user);
    if (!p.password.isEmpty())
        dpb.string(isc_dpb_password, p.password);
    if (!p.role.isEmpty())
        dpb.string(isc_dpb_sql_role_name, p.role);
    dpb.string(isc_dpb_lc_ctype, p.charset.isEmpty() ? QStringLiteral("UTF8") : p.charset);
    dpb.integer(isc_dpb_sql_dialect, SQL_DIALECT_V6);
}

// Attaches to the database, or creates it with the page size given.
IAttachment* openDatabase(const ConnectParams& params, bool create, int pageSize)
{
    Xpb dpb(IXpbBuilder::DPB);
    fillDpb(dpb, params);
    if (create) {
        dpb.integer(isc_dpb_page_size, pageSize);
        dpb.string(isc_dpb_set_db_charset, QStringLiteral("UTF8"));
    }
    Status st;
    IProvider* prov = master()->getDispatcher();
    const QByteArray path = params.database.toUtf8();
    IAttachment* att = create ? prov->createDatabase(&st, path.constData(), dpb.length(), dpb.buffer())
                              : prov->attachDatabase(&st, path.constData(), dpb.length(), dpb.buffer());
    prov->release();
    if (st.failed())
        st.raise();
    return att;
}

// Ends the connection by the call given (detach or drop), its kept
// statements freed first; on failure the handle is let go or kept.
template <typename End>
void endConnection(IAttachment*& att, const Attachment* owner, End end, bool releaseOnFailure)
{
    if (!att)
        return;
    KeptStatements::instance().closing(owner, true);
    Status st;
    end(att, &st);
    if (st.failed()) {
        if (releaseOnFailure) {
            att->release();
            att = nullptr;
        }
        st.raise();
    }
    att = nullptr;
}

}  // namespace

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    try {
        detach();
    } catch (...) {
        // A failed detach leaves nothing we could still free.
    }
}

void Attachment::attach(const ConnectParams& params) { open(params, false, 0); }

void Attachment::create(const ConnectParams& params, int pageSize) { open(params, true, pageSize); }

void Attachment::open(const ConnectParams& params, bool create, int pageSize)
{
    if (att_)
        throw Error(QStringLiteral("Veritabanı bağlantısı zaten açık."));
    att_ = openDatabase(params, create, pageSize);
    params_ = params;
    KeptStatements::instance().opened(this);
}

void Attachment::detach()
{
    // A failed detach leaves the handle only to be let go.
    endConnection(att_, this, [](IAttachment* a, CheckStatusWrapper* st) { a->detach(st); }, true);
}

void Attachment::reconnect()
{
    if (params_.database.isEmpty())
        throw Error(QStringLiteral("Veritabanı bağlantısı hiç açılmamış."));
    if (att_) {
        // The lost connection is only given up: detaching would ask the
        // server that is gone. What was made on it sees that at once.
        KeptStatements::instance().closing(this, false);
        att_->release();
        att_ = nullptr;
        ++generation_;
    }
    const ConnectParams params = params_;
    attach(params);
    try {
        advanceGenerators();
    } catch (const Error& e) {
        // Not yet safe to draw keys on: given up again, and tried again by
        // the next reconnect (a connection lost meanwhile is only let go).
        if (!e.isConnectionLost()) {
            try {
                detach();
            } catch (const Error&) {
            }
        }
        throw;
    }
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        l.second();
}

Error Attachment::checked(const Error& e)
{
    if (!e.isDamage())
        return e;
    if (damage_.isEmpty()) {
        damage_ = damageNotice_ ? damageNotice_() : QString();
        if (damage_.isEmpty())
            damage_ = QStringLiteral("Veritabanı dosyası hasarlı: \"%1\". Kayıtların zarar görmemesi için bu "
                                     "veritabanına kayıt yazılması durduruldu.\n\nProgramı kapatıp veritabanını "
                                     "son yedekten geri yükleyiniz.")
                          .arg(params_.database);
        damageDetail_ = e.message();
    }
    return Error(damage_).withDetail(e.message());
}

void Attachment::refuseWriteWhenDamaged() const
{
    if (!damage_.isEmpty())
        throw Error(damage_).withDetail(damageDetail_);
}

void Attachment::drew(const QString& generator, qint64 value)
{
    std::lock_guard lock(drawnLock_);
    auto it = drawn_.find(generator);
    if (it == drawn_.end())
        drawn_.insert(generator, value);
    else if (*it < value)
        *it = value;
}

// Every generator a key was drawn from on this attachment, on any earlier
// connection too (a second loss may take back an advance the first reconnect
// made), is read; those below the highest key drawn are moved past it. One
// round trip reads them all and one moves those behind; gen_id adds
// atomically, so a key drawn meanwhile by another workstation only makes
// the step overshoot, which is harmless.
void Attachment::advanceGenerators()
{
    QHash<QString, qint64> drawn;
    {
        std::lock_guard lock(drawnLock_);
        drawn = drawn_;
    }
    if (drawn.isEmpty())
        return;
    QStringList names = drawn.keys();
    names.sort();
    QStringList current;
    for (const QString& name : names)
        current << QStringLiteral("gen_id(\"%1\", 0)").arg(generatorName(name));
    Transaction tr(*this);
    Statement read(tr, QStringLiteral("select %1 from rdb$database").arg(current.join(QStringLiteral(", "))));
    read.execute();
    if (!read.next())
        throw Error(QStringLiteral("Üreteç değerleri okunamadı."));
    QStringList moves;
    for (int i = 0; i < names.size(); ++i) {
        const qint64 now = read.value(i).toLongLong();
        const qint64 wanted = drawn.value(names[i]);
        if (now < wanted)
            moves << QStringLiteral("gen_id(\"%1\", %2)").arg(names[i]).arg(wanted - now);
    }
    read.close();
    if (!moves.isEmpty())
        selectValue(tr, QStringLiteral("select %1 from rdb$database").arg(moves.join(QStringLiteral(", "))));
    tr.commit();
}

int Attachment::addReconnectListener(std::function<void()> listener)
{
    listeners_.append({++nextListener_, std::move(listener)});
    return nextListener_;
}

void Attachment::removeReconnectListener(int id)
{
    listeners_.removeIf([id](const auto& l) { return l.first == id; });
}

void Attachment::dropDatabase()
{
    // A failed drop keeps the connection as it was.
    endConnection(att_, this, [](IAttachment* a, CheckStatusWrapper* st) { a->dropDatabase(st); }, false);
}

void Attachment::executeDdl(const QString& sql)
{
    Transaction tr(*this);
    executeIn(tr, sql);
    tr.commit();
}

void executeIn(Transaction& tr, const QString& sql)
{
    Status st;
    tr.attachment().handle()->execute(&st, tr.handle(), 0, sql.toUtf8().constData(), SQL_DIALECT_V6, nullptr,
                                      nullptr, nullptr, nullptr);
    st.check();
}

bool isReadOnlyDatabase(Attachment& attachment)
{
    Transaction tr(attachment, Transaction::Mode::ReadOnly);
    const bool readOnly = selectValue(tr, QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt() != 0;
    tr.commit();
    return readOnly;
}

}  // namespace velora::fb

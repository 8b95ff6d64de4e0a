#pragma once
// Versioned schema upgrades. Each company database (and FIRMA.FDB) records
// its schema version in the one-row table SURUM; a database without that
// table is of version 0, the schema the first version shipped. Every schema
// change since is a numbered step, an SQL script of schema/, and a database
// of version n is brought up to date by the steps after n, each committed
// with its version number. A new database is made the same way: the first
// schema (data.sql, firma.sql) and then every step (data/Schema), so each
// change is written once, in its step.

#include "platform/fb/Fb.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace velora::data {

struct UpgradeStep {
    int version = 0;  // the version the database has once the step is done
    QString script;   // the script's text
    QString title;    // what it brings, in the user's words
    // A table or index the step makes. A database without a recorded
    // version (made before versions were kept, perhaps brought up to date
    // by hand with some of the scripts) already holds the step when it has
    // this object; the step is then only recorded, not run again.
    QString marker;
};

// The steps of the company databases and of FIRMA.FDB, in order.
QList<UpgradeStep> companyUpgradeSteps();
QList<UpgradeStep> firmaUpgradeSteps();
// The version a list of steps brings a database to (0 for none).
int latestVersion(const QList<UpgradeStep>& steps);

// The database's schema version: 0 without the table SURUM.
int schemaVersion(fb::Attachment& att);

// The other attachments to the database, one line each: the address and the
// name of the computer (or "bu bilgisayar" for the engine in-process), the
// user and the program. Only attachments the connection's user may see are
// listed: the owner or SYSDBA sees all.
QStringList otherAttachments(fb::Attachment& att);

// A step failed: the steps before it stay done (the database is of version
// reached), the failed one was rolled back, or, where its script had to be
// committed in parts (schema first, then the rows made from it), stopped
// with its first part written (partial).
class UpgradeError : public fb::Error {
public:
    UpgradeError(const UpgradeStep& step, int reached, bool partial, const fb::Error& cause);
    const UpgradeStep& step() const { return step_; }
    int reached() const { return reached_; }
    bool partial() const { return partial_; }

private:
    UpgradeStep step_;
    int reached_;
    bool partial_;
};

// Runs the steps after the database's version, in order, each in a
// transaction of its own together with its version number. A step whose
// script fills a table it creates runs in two: the schema changes, then the
// rows and the version (the engine uses a new table only once committed).
// before is called ahead of each step. Throws UpgradeError when a step
// fails; the version table made for a database of version 0 goes again when
// the first step fails whole.
void applyUpgradeSteps(fb::Attachment& att, const QList<UpgradeStep>& steps,
                       const std::function<void(const UpgradeStep&)>& before = {});

}  // namespace velora::data

#pragma once
// Reading and running SQL scripts statement by statement.

#include "platform/fb/Transaction.h"

#include <QStringList>

namespace velora::fb {

// The statements of a script in order, as Attachment::executeScript reads
// them: "SET TERM" understood and dropped, comments outside PSQL bodies
// dropped, a "COMMIT" (or "COMMIT WORK") given as the word "COMMIT".
QStringList splitScript(const QString& script);

// Runs one statement without parameters or result (DDL, PSQL blocks) inside
// tr, started when not active; tr stays open.
void executeIn(Transaction& tr, const QString& sql);

}  // namespace velora::fb

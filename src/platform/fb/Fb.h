#pragma once
// Firebird access over the engine's object-oriented C++ interface; this
// header gathers its parts for those who use them.
//
// Attachment  - one connection (embedded file path or "host:path"), UTF8, dialect 3
// Transaction - explicit TPB: read committed + rec_version + nowait, write or read only
// Statement   - prepared SQL with :name parameters (a name may repeat), typed values
//               to and from QVariant, cursor fetching, BLOB text and binary
// Error       - the one exception type, carrying Firebird's own message text
// EventWatcher, the services (validation, backup, restore, statistics) and
// the reading of SQL text have headers of their own, included here too.
//
// Objects are RAII: a Statement releases its cursor and handle, a Transaction
// that is still active is rolled back, an Attachment detaches. The Attachment
// must outlive its transactions, and a Transaction its statements.

#include "platform/fb/Attachment.h"
#include "platform/fb/Blob.h"
#include "platform/fb/Error.h"
#include "platform/fb/Events.h"
#include "platform/fb/Services.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

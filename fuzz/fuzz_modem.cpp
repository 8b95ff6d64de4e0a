// Caller-ID modem lines: "KEY = value" blocks over arbitrary bytes, arriving
// in pieces of any length, with the source's flush after the last piece.
#include "FuzzInput.h"
#include "platform/callerid/CallerIdParsers.h"

#include <cstdlib>

using velora::callerid::Call;
using velora::callerid::ModemParser;

namespace {
void check(const QVector<Call>& calls)
{
    for (const Call& call : calls)
        if (!call.isPlausible() || call.name.size() > Call::MaxTextLength)
            abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModemParser parser;
    for (const QByteArray& piece : fuzz::chunks(data, size)) {
        check(parser.feed(piece));
        (void)parser.takeOtherLines();
    }
    check(parser.flush());
    if (parser.hasPendingFields())
        abort();
    return 0;
}

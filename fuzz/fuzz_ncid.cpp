// NCID client lines: the parser and the field splitter over arbitrary bytes,
// arriving in pieces of any length.
#include "FuzzInput.h"
#include "platform/callerid/CallerIdParsers.h"

#include <cstdlib>

using velora::callerid::NcidParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NcidParser parser;
    for (const QByteArray& piece : fuzz::chunks(data, size)) {
        const NcidParser::Result r = parser.feed(piece);
        for (const auto& call : r.calls) {
            // A reported call is always one a caller-ID source could send.
            if (!call.isPlausible() || call.name.size() > velora::callerid::Call::MaxTextLength)
                abort();
        }
    }
    (void)parser.serverModel();
    (void)NcidParser::fields(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}

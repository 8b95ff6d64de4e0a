/*
 * Moves whole BLOB values between memory and the engine in pieces of at most kSegment bytes,
 * writing under a new id and reading back by a BlobId. Both directions work inside the caller's
 * transaction, and an engine failure is raised only after the blob handle has been given up.
 */
#include "platform/fb/Engine.h"
#include "platform/fb/Transaction.h"

#include <algorithm>

using namespace Firebird;

namespace velora::fb {

using namespace detail;

namespace {

constexpr unsigned kSegment = 32768;

void closeBlob(IBlob*& blob)
{
    closeOrRelease(blob, [](IBlob* b, CheckStatusWrapper* s) { b->close(s); });
}

}  // namespace

namespace detail {

ISC_QUAD quadOf(const BlobId& b)
{
    ISC_QUAD id;
    id.gds_quad_high = ISC_LONG(b.high);
    id.gds_quad_low = ISC_ULONG(b.low);
    return id;
}

ISC_QUAD writeBlob(Transaction& tr, const QByteArray& bytes)
{
    Status st;
    ISC_QUAD id;
    IBlob* blob = tr.attachment().handle()->createBlob(&st, tr.handle(), &id, 0, nullptr);
    st.check();
    for (qsizetype pos = 0; pos < bytes.size();) {
        // 70000 bytes go out as 32768, 32768 and 4464; empty input skips the loop and still yields
        // an id.
        const unsigned chunk = unsigned(std::min<qsizetype>(kSegment, bytes.size() - pos));
        blob->putSegment(&st, chunk, bytes.constData() + pos);
        if (st.failed()) {
            // The cancel reports into a Status of its own, so st still holds the putSegment error
            // raised next.
            closeOrRelease(blob, [](IBlob* b, CheckStatusWrapper* s) { b->cancel(s); });
            st.raise();
        }
        pos += chunk;
    }
    // Closing writes what the engine still holds of the blob: a failure
    // there (a full disk) leaves no blob to refer to.
    blob->close(&st);
    if (st.failed()) {
        blob->release();
        st.raise();
    }
    return id;
}

}  // namespace detail

QVariant Transaction::readBlob(const BlobId& blobId)
{
    ISC_QUAD id = quadOf(blobId);
    Status st;
    IBlob* blob = att_.handle()->openBlob(&st, handle(), &id, 0, nullptr);
    if (st.failed())
        st.raise();
    QByteArray bytes;
    char chunk[kSegment];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (st.failed()) {
            closeBlob(blob);
            st.raise();
        }
        // RESULT_SEGMENT means the segment was longer than the buffer; the next call brings its
        // remainder.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            bytes.append(chunk, int(got));
        else
            break;
    }
    closeBlob(blob);
    // Decoded only once joined, since a UTF-8 character may straddle two chunks.
    if (blobId.text)
        return QString::fromUtf8(bytes);
    return bytes;
}

}  // namespace velora::fb

#pragma once
// BLOB values: the id that stands for one until it is read. Reading goes
// through Transaction::readBlob(); a statement writes one from a text or
// bytes parameter, or hands back the id it read.

#include <QMetaType>
#include <QtGlobal>

namespace velora::fb {

// A BLOB field's id standing for its value until the value is wanted. A
// statement asked to defer its BLOBs gives these in place of texts and bytes,
// and Transaction::readBlob() reads one. Through a server each BLOB read costs
// several round trips, so a list reads only the BLOBs it shows.
struct BlobId {
    quint32 high = 0;
    quint32 low = 0;
    bool text = false;
    bool operator==(const BlobId&) const = default;
};

}  // namespace velora::fb

Q_DECLARE_METATYPE(velora::fb::BlobId)

/*
 * Turns the two panels' settings into 12-byte records and back. Reading fills a fresh local record
 * and assigns it only after the reader reports success, so a short or failed read leaves the
 * caller's settings as they were.
 */
#include "plugins/subghz/ui/simpletests/simpletestsettings.h"

vnt::io::Bytes CSimpleRxSettings::ToBytes() const
{
    vnt::io::RecordWriter w;
    w.I32(0).I32(dataFormat).I32(manualInit);
    return w.data();
}

bool CSimpleRxSettings::FromBytes(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kSize)
        return false;
    vnt::io::RecordReader r(data, size);
    CSimpleRxSettings s;
    // Skipping the word that ToBytes writes as 0 makes dataFormat come from byte 4.
    r.Skip(4);
    r.I32(s.dataFormat);
    r.I32(s.manualInit);
    if (!r.ok())
        return false;
    *this = s;
    return true;
}

vnt::io::Bytes CSimpleTxSettings::ToBytes() const
{
    vnt::io::RecordWriter w;
    w.I32(pktFormat).I32(unmodulated).I32(manualInit);
    return w.data();
}

bool CSimpleTxSettings::FromBytes(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < kSize)
        return false;
    vnt::io::RecordReader r(data, size);
    CSimpleTxSettings s;
    r.I32(s.pktFormat);
    r.I32(s.unmodulated);
    r.I32(s.manualInit);
    if (!r.ok())
        return false;
    *this = s;
    return true;
}

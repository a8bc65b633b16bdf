#pragma once

#include <QList>
#include <QString>

namespace zephlin {

// The dotted form a.b.c.d to the decimal text of a*16777216 + b*65536 +
// c*256 + d; empty when the text has fewer than three dots.
QString addresstonumber(const QString& dotted);

// The address field of our own offers: an IPv4 address as its number, an
// IPv6 address as text (peers that speak IPv6 DCC read it so).
QString offerAddressField(const QString& localAddress);

// The host to connect to for an offer's address field: a decimal number
// gives dotted IPv4, IPv6 text is kept; anything else gives an empty text.
QString hostFromOfferAddress(const QString& field);

// The first port from first to last (1060 and up by default) that none of
// the taken ports uses; 0 when the range is used up.
int choosedccport(const QList<int>& taken, int first = 1060, int last = 65535);

} // namespace zephlin

// The bytes of the framework's binary file formats as tests write them by
// hand: integers little-endian, two or four bytes.
#ifndef TESTS_SUPPORT_BYTES_H
#define TESTS_SUPPORT_BYTES_H

#include <string>

typedef std::string Bytes;

Bytes le16(int v);
Bytes le32(int v);

#endif

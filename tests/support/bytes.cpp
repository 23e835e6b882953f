// Little-endian integers for hand-written files; see bytes.h.
#include "support/bytes.h"

#include <stdint.h>

Bytes le16(int v)
{
	return Bytes{ (char)(v & 0xff), (char)((v >> 8) & 0xff) };
}

Bytes le32(int v)
{
	uint32_t u = (uint32_t)v;
	return Bytes{ (char)(u & 0xff), (char)((u >> 8) & 0xff), (char)((u >> 16) & 0xff), (char)(u >> 24) };
}

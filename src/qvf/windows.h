// The window icon, and turning 8-bit (Latin-1) text into UTF-8.
#ifndef QVF_WINDOWS_H
#define QVF_WINDOWS_H

// The icon picture in the data tree, set as the window's icon.
#define QVF_ICON_FILE "data/graphics/icon.png"

// Gives the window of `qvf_display` its icon; a missing picture leaves it as it is.
void qvf_set_windows_icon(const char *resource_name);
// Writes `text` (one code point per byte) as UTF-8 into `buffer` of `size`
// bytes, as many whole characters as fit before the terminator; returns `buffer`.
char *qvf_windows_text_to_utf8(const char *text, char *buffer, int size);

#endif

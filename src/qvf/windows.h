// Window icon and 8-bit (Latin-1) text conversion.
#ifndef QVF_WINDOWS_H
#define QVF_WINDOWS_H

void qvf_set_windows_icon(const char *resource_name);
char *qvf_windows_text_to_utf8(const char *text, char *buffer, int size);

#endif

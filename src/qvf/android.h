// Platform hooks that other platforms fill and this one leaves empty, and
// opening a web address in the user's browser.
#ifndef QVF_ANDROID_H
#define QVF_ANDROID_H

void qvf_android_support_helper(void);
void qvf_open_edit_box(void);
void qvf_show_soft_keyboard(void);

// Hands the address to the desktop's handler for web addresses; returns
// whether the handler could be started.
bool qvf_open_url(const char *url);

#endif
